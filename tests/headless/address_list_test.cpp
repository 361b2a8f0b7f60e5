#include <string>

#include "address_fixture.h"
#include "platform/glyphs.h"

using namespace platform;
using namespace popup;
using namespace shell;
using namespace addressbook;

using headless::Outcome;

namespace {

class AddressList : public AddressBook {};

std::string Line(int n) {
  book::Address a = book::Numbered(n);
  return std::to_string(n) + " : " + a.Name + "/" + a.Street + "/" + a.City + "/" + a.State + "/" + a.Zip + "/" +
         a.Phone;
}

// Pages reached with "Y" to each page question; the page on screen then
// holds first to last and ends with the end notice or another question.
TEST_F(AddressList, PagesOverlapByOneAddress) {
  struct Case {
    int count;
    int yes;
    int first, last;
    bool end;
  } cases[] = {
      {0, 0, 1, 0, true},    {17, 0, 1, 17, true},  {18, 0, 1, 17, false},  {18, 1, 17, 18, true},
      {34, 1, 17, 34, true}, {35, 0, 1, 17, false}, {35, 1, 17, 34, false}, {35, 2, 34, 35, true},
  };
  for (const auto& c : cases) {
    std::string what = std::to_string(c.count) + " addresses, " + std::to_string(c.yes) + " Y";
    m.WriteFile("ADDRESS.DAT", book::NumberedBook(c.count));
    Again();
    m.Key('L');
    for (int i = 0; i < c.yes; ++i) m.Key('Y');
    ASSERT_EQ(Menu(), Outcome::InputExhausted) << what;
    int row = 1;
    for (int n = c.first; n <= c.last; ++n, ++row) EXPECT_EQ(RowText(row), Line(n)) << what;
    EXPECT_EQ(RowText(row), "") << what;
    const int lines = c.last - c.first + 1;
    EXPECT_EQ(lines, c.first == 1 ? std::min(c.count, 17) : std::min(18, c.count - c.first + 1)) << what;
    // Both boxes are centred with their top border on row 22.
    std::string box = RowText(23);
    if (c.end) {
      EXPECT_NE(box.find("END OF FILE -- Press Any Key"), std::string::npos) << what;
    } else {
      EXPECT_NE(box.find("View Another Page?  (Y/N)"), std::string::npos) << what;
    }
    EXPECT_EQ(m.Char(box.find_first_not_of(' ') + 1, 22), glyph::DoubleTopLeft) << what;
  }
}

TEST_F(AddressList, NoEndsTheListWithoutTheEndNotice) {
  m.WriteFile("ADDRESS.DAT", book::NumberedBook(18));
  m.Key('L').Key('N');
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_FALSE(ScreenHas("END OF FILE"));
  EXPECT_TRUE(ScreenHas(" A = Add Record "));  // the menu again, over page 1
  EXPECT_EQ(RowText(1), Line(1));
}

TEST_F(AddressList, UnsavedAddressesAreListedAndDropOutAtTheNextLoad) {
  m.WriteFile("ADDRESS.DAT", book::NumberedBook(1));
  m.Key('A');
  TypeAddress({"New One", "", "", "", "", ""});
  m.Key('N').Key('n');  // not saved
  m.Key('L');
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(RowText(1), Line(1));
  EXPECT_EQ(RowText(2), "2 : New One/////");

  Again();
  m.Key('L');
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(RowText(2), "");
}

}  // namespace
