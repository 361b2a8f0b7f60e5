// Bursts of typed or pasted input: nothing crashes, nothing beyond a field's
// limit is stored, and what does not fit the keyboard buffer is dropped.
#include <random>
#include <string>

#include "address_data/address_menu.h"
#include "addressbook/address_file.h"
#include "fixture.h"
#include "labels/label_lines.h"
#include "labels/labels_menu.h"
#include "labels/read_label_line.h"
#include "platform/console.h"
#include "popup/dialogs.h"
#include "shell/main_menu.h"
#include "shell/settings.h"

using namespace platform;
using namespace popup;
using namespace shell;
using namespace addressbook;
using namespace address_data;
using namespace labels;

using headless::Outcome;

namespace {

class Paste : public Headless {};

std::string Text(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

TEST_F(Paste, TheKeyboardBufferDropsWhatDoesNotFit) {
  m.TypeAhead(Text(20000));
  EXPECT_LE(machine::PendingKeyCount(), 8192);
  EXPECT_GT(machine::PendingKeyCount(), 8000);
}

TEST_F(Paste, TextEntryKeepsItsLimitAndLeavesTheRestPending) {
  PopupItems[1] = "  How many labels do you  ";
  m.Keys(Text(5000) + "\r");
  ASSERT_EQ(m.Run([] { AskText(-1, -1); }), Outcome::Returned);
  EXPECT_EQ(Response.View(), Text(26));
  EXPECT_EQ(LastKey, key::Enter);
  EXPECT_EQ(PopupCount, 0);
}

TEST_F(Paste, LineInputStoresAtMostTheLabelLine) {
  m.Keys(Text(3000) + "\r" + "second\r");
  ASSERT_EQ(m.Run([] {
    ReadLabelLine(1, 60);
    ReadLabelLine(2, 60);
  }),
            Outcome::Returned);
  EXPECT_EQ(LabelLines[1].View(), Text(60));
  EXPECT_EQ(LabelLines[2].View(), "second");
}

TEST_F(Paste, RandomBurstsThroughTheWholeProgram) {
  // Random printable bytes, Enter, Esc, Backspace and extended keys, pasted
  // in bursts into whatever screen is up.  The program must keep running or
  // end normally through its exit notice; a stop or a crash is a fault.
  std::mt19937 rng(12345);
  std::size_t printed = 0;
  int saved = 0;
  for (int round = 0; round < 40; ++round) {
    headless::Machine run;
    for (int burst = 0; burst < 30; ++burst) {
      std::string keys;
      int len = static_cast<int>(rng() % 400);
      for (int i = 0; i < len; ++i) {
        unsigned r = rng() % 100;
        if (r < 5) keys += '\r';
        else if (r < 7) keys += '\x1b';
        else if (r < 9) keys += '\b';
        else if (r < 12) keys += std::string{'\0', static_cast<char>(59 + rng() % 25)};
        else keys += static_cast<char>(32 + rng() % 224);
      }
      run.Keys(keys);
      if (rng() % 4 == 0) run.Mouse(static_cast<int>(rng() % 64) - 32, static_cast<int>(rng() % 64) - 32);
      if (rng() % 8 == 0) run.Click(rng() % 2 ? headless::Left : headless::Right);
    }
    // Half the rounds start in the main menu, where an early E or Esc soon
    // ends the run; the others go round the three sub-menus for as long as
    // the input lasts.
    auto r = run.Run([round] {
      if (round % 2 == 0) StartUp();
      PopupInit();
      for (;;) {
        LabelsMenu();
        AddressDataMenu();
        SettingsMenu();
      }
    });
    ASSERT_TRUE(r == Outcome::InputExhausted || (r == Outcome::Ended && r.Code == 0))
        << "round " << round << ": code " << r.Code << " " << r.Message;
    if (round % 2 == 1) {
      EXPECT_EQ(r, Outcome::InputExhausted);
      printed += run.Printed().size();
      saved += run.FileExists("ADDRESS.DAT");
    }
    for (int i = 1; i <= 16; ++i) EXPECT_LE(LabelLines[i].size(), 60u);
    EXPECT_LE(AddressCount, MaxAddresses);
    EXPECT_LE(ScreenDepth, 1);
  }
  // The bursts reach deep enough to print labels and save address books.
  EXPECT_GT(printed, 0u);
  EXPECT_GT(saved, 0);
}

}  // namespace
