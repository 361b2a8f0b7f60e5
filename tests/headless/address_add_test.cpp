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

// Each field takes what its bracket holds: typing stops at the bracket with
// a beep, the screen shows exactly what the record keeps, and the rest of
// the typed line is dropped; the next field takes the next line.
TEST_F(AddressAdd, AFieldTakesWhatItsBracketHoldsAndBeepsAtTheEdge) {
  const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";  // 40
  m.Key('A');
  TypeAddress({typed, typed, typed, typed, typed, typed});
  m.Key('N').Key('N');
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  ASSERT_EQ(AddressCount, 1);
  const AddressRecord& r = AddressTable[1];
  const struct {
    const char* what;
    int row;
    std::size_t width;  // columns 10 to the one before the bracket
    std::string kept;
  } fields[] = {
      {"name", 2, 29, r.Name.Str()},   {"street", 3, 29, r.Street.Str()}, {"city", 4, 29, r.City.Str()},
      {"state", 5, 14, r.State.Str()}, {"zip", 6, 10, r.Zip.Str()},       {"phone", 7, 14, r.Phone.Str()},
  };
  std::size_t beeps = 0;
  for (const auto& f : fields) {
    EXPECT_EQ(f.kept, typed.substr(0, f.width)) << f.what;
    EXPECT_EQ(m.Text(10, f.row, static_cast<int>(f.width)), f.kept) << f.what;
    EXPECT_EQ(m.Char(10 + static_cast<int>(f.width), f.row), ']') << f.what << ": the bracket is written over";
    beeps += typed.size() - f.width;
  }
  std::size_t heard = 0;
  for (const auto& [hz, ms] : m.Melody()) heard += hz == 800 && ms == 100;
  EXPECT_EQ(heard, beeps);
}

}  // namespace
