#include <string>

#include "address_fixture.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;
using namespace shell;
using namespace addressbook;
using namespace address_data;

using headless::Outcome;
using support::ForEachCase;

namespace {

class AddressFile : public AddressBook {};

const book::Address Ann{"Ann Arbor-Smith", "12 Elm Street", "Springfield", "Illinois", "62704", "217-555-0100"};
const book::Address Bo{"Bo", "1 A St", "Rome", "NY", "13440", ""};

TEST_F(AddressFile, AddTwoSaveAndReload) {
  m.Key('A');
  TypeAddress(Ann);
  m.Key('Y');
  TypeAddress(Bo);
  m.Key('N').Key('Y');  // no more; save
  m.Key(key::Esc);
  ASSERT_EQ(Menu(), Outcome::Returned);
  EXPECT_EQ(LastKey, EvCancel);
  EXPECT_FALSE(m.FileExists("ADDRESS.BAK"));  // there was no book to keep
  EXPECT_FALSE(m.FileExists("ADDRESS.TMP"));

  std::string file = m.ReadFile("ADDRESS.DAT");
  ASSERT_EQ(file.size(), 411u);
  EXPECT_EQ(file[0], 0);
  EXPECT_EQ(file[1], 2);
  EXPECT_EQ(file[2], 0);
  const book::Address* want[] = {&Ann, &Bo};
  for (int n = 1; n <= 2; ++n) {
    const book::Address& a = *want[n - 1];
    const std::string* values[] = {&a.Name, &a.Street, &a.City, &a.State, &a.Zip, &a.Phone};
    for (int i = 0; i < 6; ++i) {
      int at = 137 * n + book::Fields[i].Offset;
      EXPECT_EQ(static_cast<std::uint8_t>(file[at]), values[i]->size()) << n << " field " << i;
      EXPECT_EQ(file.substr(at + 1, values[i]->size()), *values[i]) << n << " field " << i;
    }
  }

  // A fresh table learns the book from the file alone.
  for (auto& slot : AddressTable) slot = AddressRecord{};
  AddressCount = 0;
  m.Key('L');
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(RowText(1), "1 : Ann Arbor-Smith/12 Elm Street/Springfield/Illinois/62704/217-555-0100");
  EXPECT_EQ(RowText(2), "2 : Bo/1 A St/Rome/NY/13440/");
}

TEST_F(AddressFile, EachSaveKeepsThePreviousFileAsBackup) {
  m.Key('A');
  TypeAddress(Bo);
  m.Key('N').Key('Y').Key(key::Esc);
  ASSERT_EQ(Menu(), Outcome::Returned);
  std::string first = m.ReadFile("ADDRESS.DAT");
  ASSERT_EQ(first.size(), 274u);

  m.Key('A');
  TypeAddress(Ann);
  m.Key('N').Key('N');  // not saved here: the S line does it
  m.Extended(scan::Down).Extended(scan::Down).Extended(scan::Down).Extended(scan::Down).Key(key::Enter);
  m.Key(key::Esc);
  ASSERT_EQ(Menu(), Outcome::Returned);
  EXPECT_EQ(m.ReadFile("ADDRESS.BAK"), first);
  std::string second = m.ReadFile("ADDRESS.DAT");
  ASSERT_EQ(second.size(), 411u);
  EXPECT_EQ(book::Slice(second, 1), book::Slice(first, 1));
  EXPECT_EQ(second[1], 2);
}

TEST_F(AddressFile, StatusLinesOfLoadAndSave) {
  m.Key('S');
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(m.Text(25, 4, 18), "Reading - New File");
  EXPECT_EQ(m.Fg(25, 4), 15);
  EXPECT_EQ(m.Bg(25, 4), 0);  // on the shadow colour the frame's drawing left
  // The save writes where the cursor stood, below the status line.
  EXPECT_EQ(m.Text(1, 5, 22), "Writing 0 address(es).");
  EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), book::Header(0).substr(0, 3) + std::string(134, '\0'));

  // Loading that book again.
  Again();
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(m.Text(25, 4, 29), "Reading - Reading 0 addresses");
}

TEST_F(AddressFile, OldTailsAndHeaderByteTwoSurviveLoadAndSave) {
  std::string file = book::Header(2, '#', 7);
  file += book::Record({"Al", "Road", "Ur", "X", "1", "9"}, '~', 'R');
  file += book::Record({"Bea Long", "", "City", "", "", ""}, '@', '\x5a');
  file += book::Record({"Not counted", "", "", "", "", ""});
  m.WriteFile("ADDRESS.DAT", file);
  m.WriteFile("ADDRESS.BAK", "older");
  m.Key('L').Key(' ').Key('S');
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(AddressCount, 2);  // offset 1 alone, not 7 * 256 + 2

  std::string saved = m.ReadFile("ADDRESS.DAT");
  EXPECT_EQ(m.ReadFile("ADDRESS.BAK"), file);
  ASSERT_EQ(saved.size(), 3u * 137);  // the uncounted record is gone
  std::string header = book::Slice(file, 0);
  header[2] = 0;
  EXPECT_EQ(book::Slice(saved, 0), header);
  EXPECT_EQ(book::Slice(saved, 1), book::Slice(file, 1));
  EXPECT_EQ(book::Slice(saved, 2), book::Slice(file, 2));
}

TEST_F(AddressFile, ListShowsOnlyTheCountedText) {
  std::string file = book::Header(1);
  file += book::Record({"Al", "Road", "Ur", "X", "1", "9"}, '~');
  m.WriteFile("ADDRESS.DAT", file);
  m.Key('L');
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(RowText(1), "1 : Al/Road/Ur/X/1/9");
}

TEST_F(AddressFile, HeaderCountAboveTheTableLoadsTheFirst201) {
  m.WriteFile("ADDRESS.DAT", book::NumberedBook(210, 250));
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(AddressCount, 201);
  EXPECT_EQ(AddressTable[201].Name, "N201");
  EXPECT_EQ(m.Text(25, 4, 32), "Reading - Reading 201 addresses.");
  Again();
  m.Key('A');
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(RowText(1), "File is full");
}

TEST_F(AddressFile, TheBookHoldsAtMost201) {
  m.WriteFile("ADDRESS.DAT", book::NumberedBook(200));
  m.Key('A');
  TypeAddress(Bo);
  m.Key('Y');  // another: the book is full now
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(AddressCount, 201);
  EXPECT_EQ(AddressTable[201].Name, "Bo");
  EXPECT_EQ(RowText(1), "File is full");
  EXPECT_EQ(RowText(2), "");
  EXPECT_TRUE(ScreenHas("Add Another Address? (Y/N)"));

  // Still full on every further "Y"; the save writes 202 records.
  Again();
  m.Key('A').Key('Y').Key('N').Key('Y');
  ASSERT_EQ(m.Run([] { AddAddresses(); }), Outcome::Returned);
  EXPECT_EQ(AddressCount, 201);
  EXPECT_EQ(m.ReadFile("ADDRESS.DAT").size(), 202u * 137);
}

TEST_F(AddressFile, AFileShorterThanItsHeaderStops) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"header cut", book::Header(1).substr(0, 100)},
      {"one record missing", book::NumberedBook(2, 3)},
      {"last record cut", book::NumberedBook(3).substr(0, 4 * 137 - 1)},
  };
  ForEachCase(cases, [&](const auto& c) {
    m.WriteFile("ADDRESS.DAT", c.bytes);
    Again();
    m.Key(key::Esc);
    auto r = Menu();
    EXPECT_EQ(r, Outcome::Stopped);
    EXPECT_EQ(r.Code, 100);
    EXPECT_EQ(r.Message, "Runtime error 100: read past end of ADDRESS.DAT");
    EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), c.bytes);
  });
}

TEST_F(AddressFile, ABookInLowerCaseIsFoundAndReplacedInUpperCase) {
  std::string file = book::NumberedBook(2);
  m.WriteFile("address.dat", file);
  m.WriteFile("address.bak", "old backup");
  m.Key('V');
  Answer("2");
  Answer("0");
  m.Key(' ').Key('S');
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(AddressCount, 2);
  EXPECT_EQ(m.ReadFile("ADDRESS.BAK"), file);
  EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), file);
  EXPECT_FALSE(m.FileExists("address.dat"));
  EXPECT_FALSE(m.FileExists("address.bak"));
}

// A backup without its book may be the last copy of a book whose
// ADDRESS.DAT was lost: the first save beside it leaves it as it is.
TEST_F(AddressFile, SavingWithNoBookKeepsTheBackup) {
  m.WriteFile("ADDRESS.BAK", "old backup");
  m.Key('S').Key(key::Esc);
  ASSERT_EQ(Menu(), Outcome::Returned);
  EXPECT_EQ(m.ReadFile("ADDRESS.BAK"), "old backup");
  EXPECT_EQ(m.ReadFile("ADDRESS.DAT").size(), 137u);
}

}  // namespace
