#include <string>

#include "address_fixture.h"
#include "platform/glyphs.h"

using namespace platform;
using namespace popup;
using namespace shell;
using namespace addressbook;

using headless::Outcome;

namespace {

class AddressAdd : public AddressBook {};

// The add page: a caption per field, typing from column 10, and the
// question box with its top left corner at (40, 15).
TEST_F(AddressAdd, ThePageOfCaptionsAndTheNextQuestion) {
  m.Key('A');
  for (int i = 0; i < 5; ++i) m.Key(key::Enter);
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(RowText(1), "Add New address");
  const std::string captions[] = {
      "Name    :                             ] ",
      "Street  :                             ] ",
      "City    :                             ] ",
      "State   :              ]",
      "Zip Code:          ]",
      "Phone   :              ]",
  };
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(m.Text(1, 2 + i, static_cast<int>(captions[i].size()) + 1), captions[i] + " ") << i;
  EXPECT_EQ(m.CursorCol(), 10);  // waiting for the phone number
  EXPECT_EQ(m.CursorRow(), 7);

  Again();
  m.Key('A');
  for (int i = 0; i < 6; ++i) m.Key(key::Enter);
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(m.Char(40, 15), glyph::DoubleTopLeft);
  EXPECT_EQ(m.Text(42, 16, 26), "Add Another Address? (Y/N)");

  Again();
  m.Key('A');
  for (int i = 0; i < 6; ++i) m.Key(key::Enter);
  m.Key('N');
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(m.Char(40, 15), glyph::DoubleTopLeft);
  EXPECT_EQ(m.Text(42, 16, 35), "DO YOU WISH TO SAVE YOUR ADDRESSES?");
  EXPECT_EQ(m.Text(42, 17, 18), "             (Y/N)");
}

// What is typed past a field's size is dropped with the rest of its line;
// the next field takes the next line.
TEST_F(AddressAdd, ALongAnswerIsCutAndItsRestDropped) {
  m.Key('A');
  TypeAddress(
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "s", "c", "0123456789ABCDEFGH", "12345678901234", "0123456789ABCDEFGH"});
  m.Key('N').Key('N');
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  ASSERT_EQ(AddressCount, 1);
  const AddressRecord& r = AddressTable[1];
  EXPECT_EQ(r.Name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  EXPECT_EQ(r.Street, "s");
  EXPECT_EQ(r.City, "c");
  EXPECT_EQ(r.State, "0123456789ABCDE");
  EXPECT_EQ(r.Zip, "1234567890");
  EXPECT_EQ(r.Phone, "0123456789ABCDE");
}

}  // namespace
