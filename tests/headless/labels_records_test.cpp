#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "address_data/address_menu.h"
#include "addressbook/address_file.h"
#include "labels/address_layout.h"
#include "labels/from_records.h"
#include "labels_fixture.h"
#include "shell/program_state.h"
#include "support/address_book.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;
using namespace shell;
using namespace addressbook;
using namespace address_data;
using namespace labels;

using headless::Outcome;
using labels_test::Blanks;
using labels_test::CountLines;
using labels_test::LabelFixture;
using labels_test::LargeAddress;
using labels_test::Lines;
using labels_test::SmallAddress;
using labels_test::Times;
using support::ForEachCase;
using support::book::Address;
using support::book::Header;
using support::book::Record;

namespace {

const Address Book[5] = {
    {"Ann Lee", "12 Oak St", "Dover", "DE", "19901", "302-555-0101"},
    {"Bob Roe", "9 Elm Rd", "Erie", "PA", "16501", "814-555-0102"},
    {"Cy Young-Smithers", "400 North Main Street", "Oklahoma City", "Oklahoma", "73102-1234", "405-555-0103"},
    {"Di Fox", "1 Pine Ave", "Reno", "NV", "89501", "775-555-0104"},
    {"Ed Moe", "77 Bay Blvd", "Tampa", "FL", "33602", "813-555-0105"},
};

int OpenFiles() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

std::vector<std::string> ReturnLines(int n) {
  const Address& a = Book[n - 1];
  return {a.Name, a.Street, a.City + " " + a.State, a.Zip};
}
std::vector<std::string> ToLines(int n) {
  const Address& a = Book[n - 1];
  return {a.Name, a.Street, a.City + "  " + a.State, a.Zip};
}

class LabelRecords : public LabelFixture {
 protected:
  LabelRecords() {
    static_assert(sizeof(AddressRecord) == 137);
    file = Header(5);
    for (const auto& a : Book) file += Record(a);
    EXPECT_EQ(file.size(), 6u * 137u);
    m.WriteFile("ADDRESS.DAT", file);
    // As the Address Data menu leaves it: the book loaded, the page clear.
    m.Run(LoadAddresses);
    ClearPage();
  }
  void Answer(const std::string& typed) { m.Type(typed).Key(key::Enter); }
  std::string RowText(int row) const { return m.RowText(row); }
  bool ScreenHas(std::string_view text) const { return m.ScreenHas(text); }
  // The red notice is up at row 10 with these lines, after the buzz.
  void ExpectRedNotice(const std::vector<std::string>& lines, const std::string& what) {
    std::size_t width = 0;
    for (const auto& l : lines) width = std::max(width, l.size());
    EXPECT_EQ(BoxX, 38 - static_cast<int>(width) / 2) << what;
    EXPECT_EQ(BoxY, 10) << what;
    EXPECT_EQ(m.Bg(BoxX, BoxY), 4) << what;
    EXPECT_EQ(m.Text(BoxX, BoxY, 1), "\xC9") << what;
    EXPECT_EQ(m.Text(BoxX + static_cast<int>(width) + 3, BoxY + static_cast<int>(lines.size()) + 1, 1), "\xBC") << what;
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(m.Text(BoxX + 2, BoxY + 1 + static_cast<int>(i), static_cast<int>(width)),
                lines[i] + std::string(width - lines[i].size(), ' '))
          << what << " line " << i + 1;
    bool buzzed = false;
    for (const auto& [hz, ms] : m.Melody()) buzzed = buzzed || (hz == 120 && ms == 200);
    EXPECT_TRUE(buzzed) << what;
  }
  std::string file;
};

// ---- the stock each flow names -------------------------------------------

TEST_F(LabelRecords, EachFlowNamesItsStockBeforeItsFirstLine) {
  Answer("2");
  Answer("5");
  Answer("2");
  m.Key(key::Enter);
  ASSERT_EQ(m.Run(PrintLargeFromRecords), Outcome::Returned);
  Again();
  Answer("3");
  Answer("4");
  m.Key(key::Enter);
  ASSERT_EQ(m.Run(PrintSmallFromRecord), Outcome::Returned);
  ASSERT_EQ(m.Stocks().size(), 2u);
  EXPECT_EQ(m.Stocks()[0].Stock, print::LabelStock::Large);
  EXPECT_EQ(m.Stocks()[0].PrintedBefore, 0u);
  EXPECT_EQ(m.Stocks()[1].Stock, print::LabelStock::Small);
  EXPECT_EQ(m.Stocks()[1].PrintedBefore, m.Jobs()[0].size());
  ASSERT_EQ(m.Jobs().size(), 2u);
  EXPECT_EQ(CountLines(m.Jobs()[1]), 4 * 6);
}

// ---- the large label from two records ------------------------------------

TEST_F(LabelRecords, ReturnTwoToFiveTwiceIsThirtySixLines) {
  Answer("2");
  Answer("5");
  Answer("2");
  m.Key(key::Enter);
  ASSERT_EQ(m.Run(PrintLargeFromRecords), Outcome::Returned);
  EXPECT_EQ(m.Printed(), Times(2, LargeAddress(ReturnLines(2), ToLines(5))));
  EXPECT_EQ(CountLines(m.Printed()), 36);
  ASSERT_EQ(m.Jobs().size(), 1u);
  // Blanks between city and state: one for the sender, two for the receiver.
  EXPECT_NE(m.Printed().find("\r\nErie PA\r\n"), std::string::npos);
  EXPECT_NE(m.Printed().find("\r\n" + Blanks(12) + "Tampa  FL\r\n"), std::string::npos);
  EXPECT_EQ(m.Printed().find("555"), std::string::npos);  // no phone
  EXPECT_EQ(LabelLines[3], "Erie PA");
  EXPECT_EQ(LabelLines[7], "Tampa  FL");
  EXPECT_EQ(LastKey, key::Enter);
  EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), file);
}

// A setting of the postal layout: the records follow the home country's
// rules, in the preview's lines and on the label, with no line indented
// further than the block.
TEST_F(LabelRecords, WithThePostalLayoutSetTheRecordsFollowTheHomeCountry) {
  RecordLabels = {AddressLayout::Postal, "DE"};
  Answer("2");
  Answer("5");
  Answer("1");
  m.Key(key::Enter);
  ASSERT_EQ(m.Run(PrintLargeFromRecords), Outcome::Returned);
  EXPECT_EQ(LabelLines[3], "16501 Erie");
  EXPECT_EQ(LabelLines[4], "");
  EXPECT_EQ(m.Printed(), Lines({"", "", "", "Bob Roe", "9 Elm Rd", "16501 Erie", "", "", "",  //
                                "", Blanks(12) + "Ed Moe", Blanks(12) + "77 Bay Blvd", Blanks(12) + "33602 Tampa", "",
                                "", "", "", ""}));
  // Back at the start of the program, the labels from records are classic.
  shell::ResetProgramState();
  EXPECT_EQ(RecordLabels.Layout, AddressLayout::Classic);
}

TEST_F(LabelRecords, LargePreviewUnderTheQuantityQuestion) {
  Answer("3");
  Answer("2");
  ASSERT_EQ(m.Run(PrintLargeFromRecords), Outcome::InputExhausted);
  EXPECT_EQ(BoxX, 47);  // the quantity question waits
  EXPECT_EQ(BoxY, 17);
  // clang-format off
  const std::vector<std::string> want = {
      "",
      "Cy Young-Smithers",
      "400 North Main Street",
      "Oklahoma City Oklahoma",
      "     73102-1234",
      "",
      "",
      Blanks(10) + "Bob Roe",
      Blanks(10) + "9 Elm Rd",
      Blanks(10) + "Erie  PA",
      Blanks(19) + "16501",
      "",
      "",
  };
  // clang-format on
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(RowText(static_cast<int>(i) + 1), want[i]) << i + 1;
  EXPECT_EQ(m.Fg(1, 2), 15);
  EXPECT_EQ(m.Bg(1, 2), 1);
  EXPECT_EQ(m.Bg(70, 8), 1);
}

TEST_F(LabelRecords, OneAddressCanBeSenderAndReceiver) {
  Answer("4");
  Answer("4");
  Answer("1");
  m.Key(key::Enter);
  ASSERT_EQ(m.Run(PrintLargeFromRecords), Outcome::Returned);
  EXPECT_EQ(m.Printed(), LargeAddress(ReturnLines(4), ToLines(4)));
}

TEST_F(LabelRecords, NumberBoxesAndWhereTheNumbersAreTyped) {
  m.Type("12");
  ASSERT_EQ(m.Run(PrintLargeFromRecords), Outcome::InputExhausted);
  EXPECT_EQ(BoxX, 19);
  EXPECT_EQ(BoxY, 5);
  EXPECT_EQ(m.Picture(19, 5, 60, 9),
            "╔════════════════════════════════════════╗\n"
            "║            RETURN ADDRESS              ║\n"
            "║ Enter Record Number for Return Address ║\n"
            "║ 12                                     ║\n"
            "╚════════════════════════════════════════╝");
  EXPECT_EQ(m.CursorCol(), 23);
  EXPECT_EQ(m.CursorRow(), 8);
  EXPECT_EQ(m.Bg(19, 5), 2);

  // At most 38 characters go into the field.
  Again();
  m.Type(std::string(45, '1'));
  m.Run(PrintLargeFromRecords);
  EXPECT_EQ(m.Text(21, 8, 40), std::string(38, '1') + " \xBA");

  Again();
  Answer("1");
  m.Type("5");
  ASSERT_EQ(m.Run(PrintLargeFromRecords), Outcome::InputExhausted);
  EXPECT_EQ(BoxX, 20);
  EXPECT_EQ(BoxY, 8);
  EXPECT_EQ(m.Picture(20, 8, 59, 12),
            "╔══════════════════════════════════════╗\n"
            "║             TO ADDRESS               ║\n"
            "║ Enter Record Number For \"To\" Address ║\n"
            "║ 5                                    ║\n"
            "╚══════════════════════════════════════╝");
}

TEST_F(LabelRecords, RefusedNumbersForTheLargeLabel) {
  const std::vector<std::string> zero = {"Alpha or Zero is an invalid Record Number...Press Any Key"};
  struct Case {
    std::vector<std::string> answers;
    std::vector<std::string> notice;
  } cases[] = {
      {{"9"}, {"   '9'", "Invalid Response", "Press Any Key To Continue..."}},
      {{"6"}, {"   '6'", "Invalid Response", "Press Any Key To Continue..."}},
      {{"2", "6"}, {"  '6'", "Invalid Response", "Press Any Key To Continue..."}},
      {{"2", "300"}, {"  '300'", "Invalid Response", "Press Any Key To Continue..."}},
      {{""}, zero},
      {{"0"}, zero},
      {{"abc"}, zero},
      {{"-2"}, zero},
      {{"1", ""}, zero},
      {{"1", "0"}, zero},
      {{"1", "xyz"}, zero},
      {{"1", "-5"}, zero},
  };
  for (const auto& c : cases) {
    const std::string what = c.answers.back() + (c.answers.size() == 2 ? " for To" : " for return");
    Again();
    for (const auto& a : c.answers) Answer(a);
    ASSERT_EQ(m.Run(PrintLargeFromRecords), Outcome::InputExhausted) << what;
    ExpectRedNotice(c.notice, what);
    // A refused return number ends the operation before the "To" question.
    if (c.answers.size() == 1) {
      EXPECT_FALSE(ScreenHas("TO ADDRESS")) << what;
    }

    Again();
    for (const auto& a : c.answers) Answer(a);
    m.Key('x');
    const int filesBefore = OpenFiles();
    ASSERT_EQ(m.Run(PrintLargeFromRecords), Outcome::Returned) << what;
    EXPECT_EQ(LastKey, 'x') << what;
    EXPECT_EQ(BoxBg, 2) << what;
    EXPECT_EQ(OpenFiles(), filesBefore) << what;
  }
  EXPECT_EQ(m.Printed(), "");

  // After all of them a print still works.
  Again();
  const int filesBefore = OpenFiles();
  Answer("1");
  Answer("2");
  Answer("1");
  m.Key(key::Enter);
  ASSERT_EQ(m.Run(PrintLargeFromRecords), Outcome::Returned);
  EXPECT_EQ(m.Printed(), LargeAddress(ReturnLines(1), ToLines(2)));
  EXPECT_EQ(OpenFiles(), filesBefore);
  EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), file);
}

TEST_F(LabelRecords, RefusalNoticeBoxes) {
  Answer("2");
  Answer("6");
  ASSERT_EQ(m.Run(PrintLargeFromRecords), Outcome::InputExhausted);
  EXPECT_EQ(m.Picture(24, 10, 56, 15),
            "╔══════════════════════════════╗ \n"
            "║   '6'                        ║ \n"
            "║ Invalid Response             ║ \n"
            "║ Press Any Key To Continue... ║ \n"
            "╚══════════════════════════════╝ \n"
            "                                 ");
  EXPECT_EQ(m.Bg(56, 11), 0);  // shadow
  EXPECT_EQ(m.Bg(40, 12), 4);

  Again();
  Answer("abc");
  ASSERT_EQ(m.Run(PrintLargeFromRecords), Outcome::InputExhausted);
  std::string bar;
  for (int i = 0; i < 59; ++i) bar += "═";
  // clang-format off
  EXPECT_EQ(m.Picture(10, 10, 70, 12), "╔" + bar + "╗\n" +
                                           "║ Alpha or Zero is an invalid Record Number...Press Any Key ║\n" +
                                           "╚" + bar + "╝");
  // clang-format on
  EXPECT_EQ(m.Bg(10, 10), 4);
  EXPECT_EQ(m.Bg(71, 13), 0);
}

TEST_F(LabelRecords, EveryRefusalBuzzesOnceWithSoundOnAndNeverWithSoundOff) {
  using Melody = std::vector<std::pair<int, std::int64_t>>;
  struct Case {
    const char* what;
    void (*op)();
    std::vector<std::string> answers;
  } cases[] = {
      // clang-format off
      {"echo, return", PrintLargeFromRecords, {"9"}},
      {"echo, To", PrintLargeFromRecords, {"2", "6"}},
      {"zero, return", PrintLargeFromRecords, {"0"}},
      {"zero, To", PrintLargeFromRecords, {"1", "abc"}},
      {"negative, return", PrintLargeFromRecords, {"-4"}},
      {"small, too large", PrintSmallFromRecord, {"6"}},
      {"small, zero", PrintSmallFromRecord, {"0"}},
  };
  // clang-format on
  for (bool sound : {true, false}) {
    ForEachCase(cases, [&](const auto& c) {
      SCOPED_TRACE(sound ? "sound on" : "sound off");
      Again();
      SoundOn = sound;
      const std::size_t tonesBefore = m.Tones().size();
      for (const auto& a : c.answers) Answer(a);
      ASSERT_EQ(m.Run(c.op), Outcome::InputExhausted);
      // The red notice is up either way.
      EXPECT_EQ(BoxY, 10);
      EXPECT_EQ(m.Bg(BoxX, BoxY), 4);
      // Each tone and silence, timed from the first one heard.
      Melody heard;
      const auto& tones = m.Tones();
      for (std::size_t i = tonesBefore; i < tones.size(); ++i)
        heard.push_back({tones[i].Hz, tones[i].AtMs - tones[tonesBefore].AtMs});
      EXPECT_EQ(heard, sound ? (Melody{{120, 0}, {0, 200}}) : Melody{});
    });
  }
  EXPECT_EQ(m.Printed(), "");
}

TEST_F(LabelRecords, ManyRefusalsInARowLeaveNoFileOpen) {
  const int filesBefore = OpenFiles();
  for (int round = 0; round < 10; ++round) {
    Again();
    for (const char* a : {"9"}) Answer(a);
    m.Key(key::Enter);
    Answer("0");
    m.Key(key::Enter);
    Answer("1");
    Answer("7");
    m.Key(key::Enter);
    Answer("2");
    Answer("");
    m.Key(key::Enter);
    m.Run(PrintLargeFromRecords);
    m.Run(PrintLargeFromRecords);
    m.Run(PrintLargeFromRecords);
    m.Run(PrintLargeFromRecords);
    Answer("8");
    m.Key(key::Enter);
    Answer("abc");
    m.Key(key::Enter);
    m.Run(PrintSmallFromRecord);
    ASSERT_EQ(m.Run(PrintSmallFromRecord), Outcome::Returned);
    ASSERT_EQ(m.StepsLeft(), 0u);
  }
  EXPECT_EQ(OpenFiles(), filesBefore);
  EXPECT_EQ(m.Printed(), "");
  Answer("5");
  Answer("4");
  Answer("1");
  m.Key(key::Enter);
  ASSERT_EQ(m.Run(PrintLargeFromRecords), Outcome::Returned);
  EXPECT_EQ(m.Printed(), LargeAddress(ReturnLines(5), ToLines(4)));
  EXPECT_EQ(OpenFiles(), filesBefore);
}

TEST_F(LabelRecords, RefusedToNumberLeavesTheLabelLinesAlone) {
  for (int k = 1; k <= 8; ++k) LabelLines[k] = "keep";
  Answer("2");
  Answer("6");
  m.Key(key::Enter);
  ASSERT_EQ(m.Run(PrintLargeFromRecords), Outcome::Returned);
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(LabelLines[k], "keep") << k;
}

// ---- the small label from one record -------------------------------------

TEST_F(LabelRecords, SmallFromRecordThreeLeavesTheReturnLines) {
  for (int k = 1; k <= 4; ++k) LabelLines[k] = "keep " + std::to_string(k);
  Answer("3");
  Answer("3");
  m.Key(key::Enter);
  ASSERT_EQ(m.Run(PrintSmallFromRecord), Outcome::Returned);
  EXPECT_EQ(m.Printed(), Times(3, SmallAddress(ToLines(3))));
  EXPECT_EQ(CountLines(m.Printed()), 18);
  ASSERT_EQ(m.Jobs().size(), 1u);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(LabelLines[k], "keep " + std::to_string(k)) << k;
  EXPECT_EQ(LabelLines[7], "Oklahoma City  Oklahoma");
}

TEST_F(LabelRecords, SmallPreviewAndNumberBox) {
  m.Type("5");
  ASSERT_EQ(m.Run(PrintSmallFromRecord), Outcome::InputExhausted);
  EXPECT_EQ(BoxX, 23);
  EXPECT_EQ(BoxY, 5);
  EXPECT_EQ(m.Picture(23, 5, 57, 8),
            "╔═════════════════════════════════╗\n"
            "║ Enter Record Number For Address ║\n"
            "║ 5                               ║\n"
            "╚═════════════════════════════════╝");

  Again();
  Answer("5");
  ASSERT_EQ(m.Run(PrintSmallFromRecord), Outcome::InputExhausted);
  const std::vector<std::string> want = {
      "", Blanks(10) + "Ed Moe", Blanks(10) + "77 Bay Blvd", Blanks(10) + "Tampa  FL", Blanks(19) + "33602", "", ""};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(RowText(static_cast<int>(i) + 1), want[i]) << i + 1;
  EXPECT_EQ(BoxY, 17);  // the quantity question over the preview
}

TEST_F(LabelRecords, RefusedNumbersForTheSmallLabel) {
  for (const std::string typed : {"6", "0", "-1", "abc", "", "99999"}) {
    Again();
    Answer(typed);
    ASSERT_EQ(m.Run(PrintSmallFromRecord), Outcome::InputExhausted) << typed;
    ExpectRedNotice({"      '" + typed + "' Invalid Response", "    Press Any Key To Continue..."}, typed);

    Again();
    Answer(typed);
    m.Click(headless::Right);
    const int filesBefore = OpenFiles();
    ASSERT_EQ(m.Run(PrintSmallFromRecord), Outcome::Returned) << typed;
    EXPECT_EQ(LastKey, EvCancel) << typed;
    EXPECT_EQ(OpenFiles(), filesBefore) << typed;
  }
  EXPECT_EQ(m.Printed(), "");
  Again();
  Answer("1");
  Answer("1");
  m.Key(key::Enter);
  ASSERT_EQ(m.Run(PrintSmallFromRecord), Outcome::Returned);
  EXPECT_EQ(m.Printed(), SmallAddress(ToLines(1)));
}

// ---- records the file does not hold --------------------------------------

TEST_F(LabelRecords, NoBookOnDiskOrARecordNotSavedYetIsRefused) {
  struct Case {
    const char* what;
    std::string onDisk;  // empty: no ADDRESS.DAT at all
    int count;
    void (*op)();
    std::vector<std::string> answers;
    std::string echoed;
  } cases[] = {
      // clang-format off
      {"no file, large", "", 3, PrintLargeFromRecords, {"2"}, "2"},
      {"no file, small", "", 3, PrintSmallFromRecord, {"1"}, "1"},
      {"short file, large return", Header(5) + Record(Book[0]) + Record(Book[1]), 5, PrintLargeFromRecords,
       {"4"}, "4"},
      {"short file, large To", Header(5) + Record(Book[0]) + Record(Book[1]), 5, PrintLargeFromRecords,
       {"1", "3"}, "3"},
      {"short file, small", Header(5) + Record(Book[0]) + Record(Book[1]), 5, PrintSmallFromRecord, {"5"}, "5"},
      {"record cut short, small", Header(5) + Record(Book[0]) + Record(Book[1]).substr(0, 100), 5,
       PrintSmallFromRecord, {"2"}, "2"},
  };
  // clang-format on
  ForEachCase(cases, [&](const auto& c) {
    std::filesystem::remove("ADDRESS.DAT");
    if (!c.onDisk.empty()) m.WriteFile("ADDRESS.DAT", c.onDisk);
    AddressCount = static_cast<std::uint8_t>(c.count);
    Again();
    for (const auto& a : c.answers) Answer(a);
    ASSERT_EQ(m.Run(c.op), Outcome::InputExhausted);
    ExpectRedNotice({"      '" + c.echoed + "' Invalid Response", "    Press Any Key To Continue..."}, c.what);

    Again();
    for (const auto& a : c.answers) Answer(a);
    m.Key(key::Enter);
    const int filesBefore = OpenFiles();
    ASSERT_EQ(m.Run(c.op), Outcome::Returned);
    EXPECT_EQ(OpenFiles(), filesBefore);
    EXPECT_EQ(m.FileExists("ADDRESS.DAT"), !c.onDisk.empty());
    if (!c.onDisk.empty()) {
      EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), c.onDisk);
    }
  });
  EXPECT_EQ(m.Printed(), "");
}

// ---- several records at once ---------------------------------------------

// A list where the "To" record is asked, as the print command's --records
// takes it: each record's copies in the order listed, all in one run.
TEST_F(LabelRecords, AListOfRecordsPrintsEachOfThemInOneRun) {
  struct Case {
    const char* what;
    void (*op)();
    std::vector<std::string> answers;  // the quantity last
    std::string printed;
  } cases[] = {
      {"large, a range and a record",
       PrintLargeFromRecords,
       {"1", "2-3,5", "2"},
       Times(2, LargeAddress(ReturnLines(1), ToLines(2))) + Times(2, LargeAddress(ReturnLines(1), ToLines(3))) +
           Times(2, LargeAddress(ReturnLines(1), ToLines(5)))},
      {"small, to the last record",
       PrintSmallFromRecord,
       {"4-", "1"},
       SmallAddress(ToLines(4)) + SmallAddress(ToLines(5))},
      {"small, one record twice", PrintSmallFromRecord, {"2,2", "1"}, Times(2, SmallAddress(ToLines(2)))},
  };
  ForEachCase(cases, [&](const auto& c) {
    headless::Machine fresh;
    shell::SetShellColours();
    fresh.WriteFile("ADDRESS.DAT", file);
    fresh.Run(LoadAddresses);
    for (const auto& a : c.answers) fresh.Type(a).Key(key::Enter);
    fresh.Key(key::Enter);
    ASSERT_EQ(fresh.Run(c.op), Outcome::Returned);
    EXPECT_EQ(fresh.Printed(), c.printed);
    EXPECT_EQ(fresh.Jobs().size(), 1u);
  });
}

TEST_F(LabelRecords, TheFirstOfSeveralIsPreviewedWithHowManyMore) {
  Answer("1");
  Answer("3,2");
  ASSERT_EQ(m.Run(PrintLargeFromRecords), Outcome::InputExhausted);
  EXPECT_EQ(RowText(8), Blanks(10) + "Cy Young-Smithers");
  EXPECT_EQ(RowText(13), Blanks(10) + "and 1 more address, records 3,2");
  Again();
  ClearPage();
  Answer("2-5");
  ASSERT_EQ(m.Run(PrintSmallFromRecord), Outcome::InputExhausted);
  EXPECT_EQ(RowText(2), Blanks(10) + "Bob Roe");
  EXPECT_EQ(RowText(7), Blanks(10) + "and 3 more addresses, records 2-5");
}

// A list that names a record the book lacks, or is no list, is refused as
// a single number is: nothing prints.
TEST_F(LabelRecords, RefusedListsPrintNothing) {
  const std::vector<std::string> zero = {"Alpha or Zero is an invalid Record Number...Press Any Key"};
  struct Case {
    const char* what;
    void (*op)();
    std::vector<std::string> answers;
    std::vector<std::string> notice;
  } cases[] = {
      {"large, past the book",
       PrintLargeFromRecords,
       {"1", "2-9"},
       {"  '2-9'", "Invalid Response", "Press Any Key To Continue..."}},
      {"large, no list", PrintLargeFromRecords, {"1", "2-x"}, zero},
      {"large, from 0", PrintLargeFromRecords, {"1", "0-2"}, zero},
      {"large, backwards", PrintLargeFromRecords, {"1", "4-2"}, zero},
      {"small, past the book",
       PrintSmallFromRecord,
       {"5,6"},
       {"      '5,6' Invalid Response", "    Press Any Key To Continue..."}},
      {"small, an empty part",
       PrintSmallFromRecord,
       {"1,,2"},
       {"      '1,,2' Invalid Response", "    Press Any Key To Continue..."}},
  };
  ForEachCase(cases, [&](const auto& c) {
    Again();
    for (const auto& a : c.answers) Answer(a);
    ASSERT_EQ(m.Run(c.op), Outcome::InputExhausted);
    ExpectRedNotice(c.notice, c.what);
    Again();
    for (const auto& a : c.answers) Answer(a);
    m.Key('x');
    const int filesBefore = OpenFiles();
    ASSERT_EQ(m.Run(c.op), Outcome::Returned);
    EXPECT_EQ(OpenFiles(), filesBefore);
  });
  EXPECT_EQ(m.Printed(), "");
}

// ---- from the Address Data menu ------------------------------------------

TEST_F(LabelRecords, TheAddressDataMenuRunsBothAndSeesTheClosingKey) {
  // R by its line, its printer notice closed with p: the letter step then
  // runs the large label at once.
  m.Extended(scan::Up).Extended(scan::Up).Key(key::Enter);
  Answer("2");
  Answer("1");
  m.Key('p');
  Answer("1");
  Answer("3");
  Answer("1");
  m.Key('Q');
  ASSERT_EQ(m.Run(AddressDataMenu), Outcome::InputExhausted);
  EXPECT_EQ(m.Printed(), SmallAddress(ToLines(2)) + LargeAddress(ReturnLines(1), ToLines(3)));
  EXPECT_EQ(m.Jobs().size(), 2u);
}

}  // namespace
