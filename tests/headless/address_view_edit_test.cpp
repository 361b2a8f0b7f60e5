#include <filesystem>
#include <functional>
#include <string>

#include "address_fixture.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;
using namespace shell;
using namespace addressbook;

using headless::Outcome;
using support::ForEachCase;

namespace {

class AddressViewEdit : public AddressBook {
 protected:
  // Five addresses; the second has old characters behind every field.
  void WriteBook() {
    file = book::Header(5);
    for (int n = 1; n <= 5; ++n) file += n == 2 ? book::Record(Second, '~', 'R') : book::Record(book::Numbered(n));
    m.WriteFile("ADDRESS.DAT", file);
  }
  const book::Address Second{"Bobby Long-Name", "7 Main St", "Dover", "Delaware", "19901", "302-555-0199"};
  std::string file;
};

TEST_F(AddressViewEdit, ViewShowsNameStreetCityStateAndZipButNoPhone) {
  WriteBook();
  m.Key('V');
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(RowText(2), "View Address");
  EXPECT_EQ(m.Fg(1, 2), 4);
  EXPECT_EQ(RowText(3), "5 addresses");
  EXPECT_TRUE(ScreenHas("Enter Record Number You"));

  Again();
  m.Key('V');
  Answer("-3");  // ignored: asked again over the same page
  Answer("2");
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(RowText(1), "");
  EXPECT_EQ(RowText(2), "Bobby Long-Name");
  EXPECT_EQ(RowText(3), "7 Main St");
  EXPECT_EQ(RowText(4), "Dover  Delaware");
  EXPECT_EQ(RowText(5), "           19901");
  EXPECT_FALSE(ScreenHas("302-555"));
  EXPECT_FALSE(ScreenHas("~"));
  EXPECT_TRUE(ScreenHas("Wish To View"));  // the question again, over the address
  EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), file);
}

TEST_F(AddressViewEdit, ViewEndsWithTheExitNoticeThenTheMenu) {
  WriteBook();
  m.Key('V');
  Answer("5");
  Answer("");  // no number: the end
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_TRUE(ScreenHas("     Your Response = ''  "));
  EXPECT_TRUE(ScreenHas("Exiting"));
  EXPECT_EQ(RowText(2), "N5");  // the last address stays under the notice
}

int OpenFiles() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Numbers the view and the edit refuse: above the count, or naming an
// address that is not in the file.  Nothing is shown or written, the file is
// closed, the table keeps its unsaved addresses, and the menu comes back
// after the notice.
TEST_F(AddressViewEdit, RefusedNumbersShowTheInvalidNotice) {
  struct Case {
    const char* what;
    bool saved;          // a book of two on disk
    const char* number;  // typed
    int count;           // the table's count after: the unsaved address stays
  } cases[] = {
      {"above the count", true, "4", 3},
      {"added, not saved", true, "3", 3},
      {"no file, added", false, "1", 1},
      {"no file, above the count", false, "2", 1},
  };
  ForEachCase(cases, [&](const auto& c) {
    for (char op : {'V', 'E'}) {
      SCOPED_TRACE(std::string("op ") + op);
      std::string saved = book::NumberedBook(2);
      auto script = [&](bool closeNotice) {
        std::filesystem::remove("ADDRESS.DAT");
        if (c.saved) m.WriteFile("ADDRESS.DAT", saved);
        Again();
        m.Key('A');
        TypeAddress({"Unsaved", "", "", "", "", ""});
        m.Key('N').Key('N').Key(op);
        Answer(c.number);
        if (closeNotice) m.Key(' ');
      };

      script(false);
      int before = OpenFiles();
      ASSERT_EQ(Menu(), Outcome::InputExhausted);
      EXPECT_EQ(OpenFiles(), before);
      std::string line = "      '" + std::string(c.number) + "' Invalid Response";
      ASSERT_TRUE(ScreenHas(line));
      EXPECT_EQ(m.Row(11).find(line), m.Row(11).find_first_not_of(' ') + 2);  // top border on row 10
      EXPECT_EQ(m.Bg(m.Row(11).find(line) + 1, 11), 4);
      EXPECT_FALSE(ScreenHas("Unsaved"));
      EXPECT_FALSE(ScreenHas("N1"));
      EXPECT_FALSE(ScreenHas("Name...."));

      script(true);
      ASSERT_EQ(Menu(), Outcome::InputExhausted);
      EXPECT_TRUE(ScreenHas(" A = Add Record "));
      EXPECT_EQ(AddressCount, c.count);
      EXPECT_EQ(m.FileExists("ADDRESS.DAT"), c.saved);
      if (c.saved) {
        EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), saved);
      }
    }
  });
}

// Each change is saved as every save is: the book from before the edit is
// the backup, and stays the backup for the rest of the edit.
TEST_F(AddressViewEdit, EditSavesEachChangeKeepingWhatLiesBehindTheFields) {
  WriteBook();
  m.Key('E');
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(m.Text(34, 3, 12), "Edit Address");
  EXPECT_EQ(m.Text(34, 4, 11), "5 Addresses");
  EXPECT_EQ(m.Fg(34, 3), 15);
  EXPECT_EQ(m.Bg(34, 3), 2);
  EXPECT_TRUE(ScreenHas("Enter Record Number to Edit - (0 to Quit)"));

  // Each change is in the file before the next field is offered.
  m.WriteFile("ADDRESS.BAK", "an older backup");
  Again();
  m.Key('E');
  Answer("2");
  m.Type("y").Key(key::Enter).Type("Al").Key(key::Enter);
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(RowText(2), "Name....Bobby Long-Name");
  EXPECT_EQ(RowText(3), "Change it?   Y/N y");
  EXPECT_EQ(RowText(4), "New Name? Al");
  EXPECT_EQ(RowText(6), "Street....7 Main St");
  EXPECT_EQ(RowText(7), "Change it?   Y/N");
  std::string want = file;
  std::string rec = book::Slice(want, 2);
  book::Put(rec, book::Name, "Al");
  EXPECT_EQ(book::Slice(m.ReadFile("ADDRESS.DAT"), 2), rec);
  EXPECT_EQ(m.ReadFile("ADDRESS.BAK"), file);
  const std::string afterFirstEdit = m.ReadFile("ADDRESS.DAT");

  // The rest of the record; then 0 ends the edit.
  Again();
  m.Key('E');
  Answer("2");
  m.Type("Yes").Key(key::Enter).Type("Al").Key(key::Enter);             // Name
  m.Type("n").Key(key::Enter);                                          // Street kept
  m.Type("Y").Key(key::Enter).Type("Nome").Key(key::Enter);             // City
  m.Type("q").Key(key::Enter);                                          // State kept
  m.Type("y").Key(key::Enter).Type("123456789012345").Key(key::Enter);  // Zip, cut to 10
  m.Type("y").Key(key::Enter).Key(key::Enter);                          // Phone emptied
  Answer("0");
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  book::Put(rec, book::City, "Nome");
  book::Put(rec, book::Zip, "1234567890");
  book::Put(rec, book::Phone, "");
  want.replace(2 * 137, 137, rec);
  EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), want);
  EXPECT_EQ(m.ReadFile("ADDRESS.BAK"), afterFirstEdit);  // the second edit's own backup
  EXPECT_EQ(rec[0], 'R');
  EXPECT_EQ(rec.substr(book::Name.Offset + 3, 13), "bby Long-Name");
  // Nothing is reloaded: the page is cleared for the exit notice.
  EXPECT_EQ(RowText(1), "");
  EXPECT_FALSE(ScreenHas("Writing"));
  EXPECT_TRUE(ScreenHas("     Your Response = '0'  "));

  // The end of the edit brought the table in line: the list, in the same
  // menu, shows the change.
  Again();
  m.Key('E');
  Answer("2");
  m.Type("y").Key(key::Enter).Type("Zed").Key(key::Enter);
  for (int i = 0; i < 5; ++i) m.Type("n").Key(key::Enter);
  Answer("0");
  m.Key(' ').Key('L');
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(RowText(2), "2 : Zed/7 Main St/Nome/Delaware/1234567890/");
}

TEST_F(AddressViewEdit, AnEmptyChangeAnswerKeepsTheFieldAndTakesOneMoreLine) {
  WriteBook();
  m.Key('E');
  Answer("2");
  m.Key(key::Enter);                                        // empty answer: kept ...
  m.Type("y").Key(key::Enter);                              // ... and the next line goes with it
  m.Type("y").Key(key::Enter).Type("Elm").Key(key::Enter);  // Street
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  std::string rec = book::Slice(file, 2);
  book::Put(rec, book::Street, "Elm");
  EXPECT_EQ(book::Slice(m.ReadFile("ADDRESS.DAT"), 2), rec);
}

// Addresses added and not saved stay in the book through an edit, as
// unsaved as they were: the edit saves the book as its file holds it.
TEST_F(AddressViewEdit, EditKeepsTheAddressesAddedAndNotSaved) {
  WriteBook();
  m.Key('A');
  TypeAddress({"Unsaved", "", "", "", "", ""});
  m.Key('N').Key('N').Key('E');
  Answer("x");  // not a number: 0
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(AddressCount, 6);
  EXPECT_TRUE(ScreenHas("     Your Response = 'x'  "));
  EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), file);
  EXPECT_FALSE(m.FileExists("ADDRESS.BAK"));

  Again();
  m.Key('A');
  TypeAddress({"Unsaved", "", "", "", "", ""});
  m.Key('N').Key('N').Key('E');
  Answer("2");
  m.Type("y").Key(key::Enter).Type("Al").Key(key::Enter);
  for (int i = 0; i < 5; ++i) m.Type("n").Key(key::Enter);
  Answer("0");
  m.Key(' ').Key('L');
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(RowText(2), "2 : Al/7 Main St/Dover/Delaware/19901/302-555-0199");
  EXPECT_EQ(RowText(6), "6 : Unsaved/////");
  EXPECT_EQ(static_cast<std::uint8_t>(m.ReadFile("ADDRESS.DAT")[1]), 5);
  EXPECT_EQ(m.ReadFile("ADDRESS.BAK"), file);
}

// A new value is typed into a field of the record's width: what is typed
// past it beeps and never shows, so the screen shows what is kept.
TEST_F(AddressViewEdit, ANewValueStopsAtTheFieldsWidth) {
  WriteBook();
  m.Key('E');
  Answer("2");
  const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  m.Type("y").Key(key::Enter).Type(typed).Key(key::Enter);
  ASSERT_EQ(Menu(), Outcome::InputExhausted);
  EXPECT_EQ(RowText(4), "New Name? " + typed.substr(0, 30));
  std::size_t beeps = 0;
  for (const auto& [hz, ms] : m.Melody()) beeps += hz == 800 && ms == 100;
  EXPECT_EQ(beeps, typed.size() - 30);
}

}  // namespace
