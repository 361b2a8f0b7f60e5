// A fresh emulated PC with the toolkit started, for every headless test.
#pragma once

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "popup/events.h"
#include "popup/popup.h"
#include "support/headless.h"

class Headless : public ::testing::Test {
 protected:
  explicit Headless(bool withMouse = true) : m(withMouse) { popup::PopupInit(); }
  headless::Machine m;
};

// The main menu's four lines as item lines: the box they make has its frame
// at columns 29 and 50, rows 10 and 15, and the bar covers columns 30 to 49
// of rows 11 to 14.
inline void FourLines() {
  popup::PopupItems[1] = " L = Labels ";
  popup::PopupItems[2] = " D = Address Data ";
  popup::PopupItems[3] = " S = Set Up ";
  popup::PopupItems[4] = " E = Exit Program ";
}

class HeadlessNoMouse : public Headless {
 protected:
  HeadlessNoMouse() : Headless(false) {}
};
