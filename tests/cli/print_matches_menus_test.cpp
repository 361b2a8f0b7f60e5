// `wrenlet print` against the menus on the same book: the bytes of a batch
// are the bytes the Labels and Address Data screens print for the same
// records, quantity and text, one label after another, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addressbook/address_file.h"
#include "cli/commands.h"
#include "cli/print_run.h"
#include "cli/program.h"
#include "cli_support.h"
#include "headless/fixture.h"
#include "headless/labels_fixture.h"
#include "labels/address_layout.h"
#include "labels/from_records.h"
#include "labels/label_flows.h"
#include "platform/keys.h"
#include "shell/main_menu.h"
#include "support/address_book.h"

namespace {

using headless::Outcome;

using support::book::Address;

// A name of the full 30 characters and bytes above 127, so a cut or a
// translation on either side shows.
const Address Book[3] = {
    {"Ann Lee", "12 Oak St", "Dover", "DE", "19901", "302-555-0101"},
    {"Bj\x94rn M\x81ller-Lindqvist-Larssen", "400 North Main Street Apt 12", "Oklahoma City", "Oklahoma", "73102-1234",
     "405-555-0103"},
    {"Di Fox", "1 Pine Ave", "Reno", "NV", "89501", "775-555-0104"},
};

std::string BookFile() {
  std::string file = support::book::Header(3);
  for (const Address& a : Book) file += support::book::Record(a);
  return file;
}

class PrintMatchesMenus : public Headless {
 protected:
  PrintMatchesMenus() {
    shell::SetShellColours();
    m.WriteFile("ADDRESS.DAT", BookFile());
  }

  void Answer(const std::string& typed) { m.Type(typed).Key(platform::key::Enter); }

  // What the menus print, run by run, as a user would ask for it.
  void Menus(void (*flow)(), const std::vector<std::string>& answers) {
    m.ClearScript();
    popup::ResetState();
    shell::SetShellColours();
    m.Run(addressbook::LoadAddresses);
    for (const auto& a : answers) Answer(a);
    m.Key(platform::key::Enter);  // closes the quantity notice: the labels print
    ASSERT_EQ(m.Run(flow), Outcome::Returned);
  }

  // What the command writes with -o, and its exit code.
  std::string Command(std::vector<std::string> args) {
    args.insert(args.end(), {"-o", "batch.out"});
    clitest::Captured out, err;
    const int code = cli::Run(args, {cli::Commands(), nullptr}, out.File(), err.File());
    EXPECT_EQ(code, 0) << err.Text();
    return m.ReadFile("batch.out");
  }
};

TEST_F(PrintMatchesMenus, SmallLabelsOfEveryRecordAreThoseOfEachRecordInTurn) {
  for (const char* n : {"1", "2", "3"}) Menus(labels::PrintSmallFromRecord, {n, "1"});
  const std::string menus = m.Printed();
  ASSERT_EQ(labels_test::CountLines(menus), 3 * 6);
  EXPECT_EQ(Command({"print", "small"}), menus);
}

TEST_F(PrintMatchesMenus, LargeLabelsFromOneReturnAddressAreThoseOfTheRecordPairs) {
  Menus(labels::PrintLargeFromRecords, {"1", "2", "1"});
  Menus(labels::PrintLargeFromRecords, {"1", "3", "1"});
  EXPECT_EQ(Command({"print", "large", "--return", "1", "--records", "2-3"}), m.Printed());
}

TEST_F(PrintMatchesMenus, CopiesAreTheMenusQuantityForEachRecord) {
  Menus(labels::PrintSmallFromRecord, {"3", "3"});
  Menus(labels::PrintSmallFromRecord, {"1", "3"});
  EXPECT_EQ(Command({"print", "small", "-r", "3,1", "--copies=3"}), m.Printed());
}

TEST_F(PrintMatchesMenus, FreeTextIsTheFreeStyleEntrysLabel) {
  struct Case {
    const char* Stock;
    void (*Flow)();
    std::vector<std::string> Lines;  // as typed; the entry screens ask for every line
    int Asked;
  };
  const std::string full(35, 'x');  // as wide as the large screen's border takes
  for (const Case& c :
       {Case{"small", labels::SmallFreeStyleFlow, {"Fragile", "", "Handle with care"}, 4},
        Case{"large",
             labels::LargeFreeStyleFlow,
             {"Top", full, "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "last"},
             16}}) {
    SCOPED_TRACE(c.Stock);
    const std::size_t before = m.Printed().size();
    std::vector<std::string> answers = c.Lines;
    answers.resize(static_cast<std::size_t>(c.Asked));
    answers.emplace_back("2");
    Menus(c.Flow, answers);
    std::vector<std::string> args = {"print", c.Stock, "--text", "-c2"};
    args.insert(args.end(), c.Lines.begin(), c.Lines.end());
    EXPECT_EQ(Command(args), m.Printed().substr(before));
  }
}

// A batch stopped after a label has sent that many whole labels.
TEST_F(PrintMatchesMenus, AStopBetweenLabelsLeavesOnlyWholeLabels) {
  Menus(labels::PrintSmallFromRecord, {"1", "2"});
  Menus(labels::PrintSmallFromRecord, {"2", "1"});
  const std::string menus = m.Printed();
  std::vector<addressbook::AddressRecord> book(3);
  {
    platform::RecordFile f;
    ASSERT_TRUE(addressbook::OpenAddressFile(f));
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(addressbook::ReadAddressRecord(f, n, book[n - 1]));
  }
  cli::PrintRun run;
  for (const addressbook::AddressRecord& r : book) run.Addresses.push_back(labels::AddressOfRecord(r));
  run.Copies = 2;
  long last = 0;
  ASSERT_EQ(m.Run([&] { EXPECT_EQ(cli::PrintLabels(run, [&](long n) { return (last = n) < 3; }), 3); }),
            Outcome::Returned);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(m.Printed().substr(menus.size()), menus);
}

}  // namespace
