// A fresh emulated PC with the toolkit started, for every headless test.
#pragma once

#include <gtest/gtest.h>

#include "support/headless.h"
#include "platform/machine.h"
#include "popup/events.h"
#include "popup/popup.h"

class Headless : public ::testing::Test {
 protected:
  explicit Headless(bool withMouse = true) : m(withMouse) { popup::PopupInit(); }
  headless::Machine m;
};

class HeadlessNoMouse : public Headless {
 protected:
  HeadlessNoMouse() : Headless(false) {}
};
