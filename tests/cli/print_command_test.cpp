// `wrenlet print` as the command line runs it, on a book of three in a
// fresh folder: every refusal with its words and exit code before anything
// prints, the listing of --dry-run, the closing word, and outputs that
// cannot be made or written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/print_from_file.h"
#include "cli/print_run.h"
#include "cli/program.h"
#include "cli_support.h"
#include "headless/fixture.h"
#include "headless/labels_fixture.h"
#include "labels/address_layout.h"
#include "print/printer.h"
#include "print/render/pdf_pages.h"
#include "print/sheet_catalog.h"
#include "support/address_book.h"
#include "support/cases.h"
#include "support/files.h"

namespace {

std::string Book(const std::vector<support::book::Address>& addresses) {
  std::string file = support::book::Header(static_cast<int>(addresses.size()));
  for (const auto& a : addresses) file += support::book::Record(a);
  return file;
}

const std::string Three = Book({{"Ann Lee", "12 Oak St", "Dover", "DE", "19901", "302-555-0101"},
                                {"Bob Roe", "9 Elm Rd", "Erie", "PA", "16501", "814-555-0102"},
                                {"J\x81rgen", "1 Pine Ave", "Reno", "NV", "89501", "775-555-0104"}});

struct Result {
  int Code;
  std::string Out, Err;
};

// The user's own sheet templates are in the test's folder, and the
// template reader is linked in where the program loads it from its plugin.
class PrintCommand : public Headless {
 protected:
  PrintCommand() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config) config_ = config;
    ::setenv("XDG_CONFIG_HOME", (m.Dir() + "/config").c_str(), 1);
    print::UseLinkedSheetReader(print::CheckSheetLayout, print::ListSheetTemplates);
  }
  ~PrintCommand() override {
    print::UseLinkedSheetReader(nullptr, nullptr);
    if (config_) {
      ::setenv("XDG_CONFIG_HOME", config_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }

  // A file of the user's own templates.
  void UserTemplates(const std::string& name, const std::string& xml) const {
    const std::string folder = m.Dir() + "/config/libglabels-3.0/templates";
    std::filesystem::create_directories(folder);
    support::WriteFile(folder + "/" + name, xml);
  }

  Result Go(std::vector<std::string> args) {
    args.insert(args.begin(), "print");
    clitest::Captured out, err;
    const int code = cli::Run(args, {cli::Commands(), nullptr}, out.File(), err.File());
    return {code, out.Text(), err.Text()};
  }

 private:
  std::optional<std::string> config_;
};

struct Refusal {
  const char* Name;
  std::vector<std::string> Args;
  int Code;
  const char* Said;  // the first line on standard error
};

const Refusal Refusals[] = {
    {"NoStock", {}, 64, "wrenlet print: missing operand"},
    {"UnknownStock", {"medium"}, 64, "wrenlet print: unknown label stock 'medium': small or large"},
    {"ExtraArgument", {"small", "x"}, 64, "wrenlet print: extra argument 'x'"},
    {"LargeWithoutReturn",
     {"large"},
     64,
     "wrenlet print: large address labels need --return=N, the record of the return address"},
    {"SmallWithReturn", {"small", "--return=1"}, 64, "wrenlet print: small labels carry no return address"},
    {"ReturnNotANumber", {"large", "--return", "one"}, 64, "wrenlet print: 'one' is no record number"},
    {"ReturnZero", {"large", "--return=0"}, 64, "wrenlet print: '0' is no record number"},
    {"NoCopies", {"small", "--copies=0"}, 64, "wrenlet print: '0' is no number of copies from 1 to 32767"},
    {"TooManyCopies", {"small", "-c", "32768"}, 64, "wrenlet print: '32768' is no number of copies from 1 to 32767"},
    {"CopiesNotANumber", {"small", "-c2x"}, 64, "wrenlet print: '2x' is no number of copies from 1 to 32767"},
    {"BadRecords", {"small", "-r", "1-x"}, 64, "wrenlet print: '1-x' is no record number or range of them"},
    {"TextWithoutLines", {"small", "--text"}, 64, "wrenlet print: --text needs the lines of the label"},
    {"FiveLinesOnSmall",
     {"small", "--text", "1", "2", "3", "4", "5"},
     64,
     "wrenlet print: a small label takes at most 4 lines"},
    {"SeventeenLinesOnLarge",
     {"large", "--text", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17"},
     64,
     "wrenlet print: a large label takes at most 16 lines"},
    {"TextWithRecords",
     {"small", "--text", "-r", "1", "x"},
     64,
     "wrenlet print: --text prints no addresses: no --records, --return or --from with it"},
    {"TextFromAFile",
     {"small", "--text", "--from=x.csv", "x"},
     64,
     "wrenlet print: --text prints no addresses: no --records, --return or --from with it"},
    {"OutputAndPrinter",
     {"small", "-o", "x", "--printer", "q"},
     64,
     "wrenlet print: -o and --printer do not go together"},
    {"UnknownOption", {"small", "--bogus"}, 64, "wrenlet print: unrecognized option '--bogus'"},
    {"UnknownLayout", {"small", "--layout=dense"}, 64, "wrenlet print: unknown layout 'dense': classic or postal"},
    {"FromAFileNotThere",
     {"small", "--from", "x.csv"},
     66,
     "wrenlet print: cannot open 'x.csv': No such file or directory; nothing was printed"},
    {"PdfToStandardOutput",
     {"small", "--sheet", "Avery 5160", "-o", "-"},
     64,
     "wrenlet print: the PDF goes to a file: -o - writes the raw bytes only"},
    {"NoCellZero", {"small", "--start=0"}, 64, "wrenlet print: '0' is no cell number"},
    {"CellNotANumber", {"small", "--start", "first"}, 64, "wrenlet print: 'first' is no cell number"},
    {"RecordNotInTheBook",
     {"small", "-r", "2,4"},
     65,
     "wrenlet print: there is no record 4: the book holds records 1 to 3"},
    {"ReturnNotInTheBook",
     {"large", "--return=9"},
     65,
     "wrenlet print: there is no record 9 for the return address: the book holds records 1 to 3"},
    {"ControlCharacterInText",
     {"small", "--text", "a", "b\nc"},
     65,
     "wrenlet print: line 2: a control character is no label text"},
    {"OutputInAFolderNotThere",
     {"small", "-o", "no/such/file"},
     73,
     "wrenlet print: cannot make no/such/file: No such file or directory"},
    {"OutputThatCannotBeWritten",
     {"small", "-o", "/dev/full"},
     74,
     "wrenlet print: cannot write /dev/full: No space left on device"},
    {"SheetNotInstalled",
     {"small", "--sheet", "No Such 1", "-o", "x.pdf"},
     64,
     "wrenlet print: no sheet template is named No Such 1 ('wrenlet print --list-sheets' lists the sheets)"},
    {"StartPastTheDefaultSheet",
     {"small", "--start=31", "-o", "x.pdf"},
     64,
     "wrenlet print: cell 31 is not on a sheet of Avery 5160 (1 to 30) ('wrenlet print --list-sheets' lists the "
     "sheets)"},
    {"StartPastTheSheetNamedForAQueue",
     {"large", "--return=1", "--sheet=Avery 5164", "--start=7"},
     64,
     "wrenlet print: cell 7 is not on a sheet of Avery 5164 (1 to 6) ('wrenlet print --list-sheets' lists the "
     "sheets)"},
    {"ListSheetsWithAStock", {"--list-sheets", "small"}, 64, "wrenlet print: extra argument 'small'"},
};

class PrintRefusal : public PrintCommand, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PrintRefusal, SaysWhyAndPrintsNothing) {
  const Refusal& c = GetParam();
  m.WriteFile("ADDRESS.DAT", Three);
  m.WriteFile("x.pdf", "%PDF-1.5 an earlier run's labels");
  const Result r = Go(c.Args);
  EXPECT_EQ(m.ReadFile("x.pdf"), "%PDF-1.5 an earlier run's labels");
  EXPECT_EQ(r.Code, c.Code);
  EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), c.Said) << r.Err;
  if (c.Code == cli::Exit::Usage) {
    EXPECT_TRUE(r.Err.ends_with("\nTry 'wrenlet print --help'.\n")) << r.Err;
  }
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(m.Printed(), "");
  EXPECT_FALSE(m.FileExists("LPT1.PRN"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintRefusal, ::testing::ValuesIn(Refusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.Name); });

TEST_F(PrintCommand, WithoutABookThereIsNothingToRead) {
  const Result r = Go({"small"});
  EXPECT_EQ(r.Code, cli::Exit::NoInput);
  EXPECT_EQ(r.Err, "wrenlet print: no address book here: no ADDRESS.DAT\n");
  EXPECT_FALSE(m.FileExists("ADDRESS.DAT"));
}

TEST_F(PrintCommand, AnEmptyBookSelectsNothing) {
  m.WriteFile("ADDRESS.DAT", Book({}));
  const Result r = Go({"small"});
  EXPECT_EQ(r.Code, cli::Exit::DataError);
  EXPECT_EQ(r.Err, "wrenlet print: the address book is empty\n");
}

TEST_F(PrintCommand, ABookShorterThanItsCountCannotBeRead) {
  m.WriteFile("ADDRESS.DAT", Three.substr(0, 3 * 137));
  const Result r = Go({"small", "-o", "out"});
  EXPECT_EQ(r.Code, cli::Exit::IoError);
  EXPECT_EQ(r.Err, "wrenlet print: read past end of ADDRESS.DAT (its header counts 3 addresses)\n");
  EXPECT_FALSE(m.FileExists("out"));
}

// A save cut short after its new book was complete: the batch prints that
// book, as the next open would finish it, and leaves every file as it is.
TEST_F(PrintCommand, ABookBeingSavedIsReadAsItWillBeAndNothingChanges) {
  m.WriteFile("ADDRESS.DAT", Book({{"Old One", "1 A St", "Old", "OO", "1", "1"}}));
  m.WriteFile("ADDRESS.NEW", Three);
  const Result r = Go({"small", "-n"});
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_TRUE(r.Out.ends_with("3 labels for 3 addresses, 1 copy each\n")) << r.Out;
  EXPECT_EQ(m.ReadFile("ADDRESS.NEW"), Three);
  EXPECT_FALSE(m.FileExists("ADDRESS.BAK"));
  EXPECT_FALSE(m.FileExists("ADDRESS.LCK"));
}

TEST_F(PrintCommand, DryRunListsEachLabelAndTheCountAndPrintsNothing) {
  m.WriteFile("ADDRESS.DAT", Three);
  struct Case {
    std::vector<std::string> Args;
    std::string Listing;
  };
  for (const Case& c : {
           Case{{"small", "-n"},
                "to    Ann Lee / 12 Oak St / Dover  DE / 19901\n"
                "to    Bob Roe / 9 Elm Rd / Erie  PA / 16501\n"
                "to    J\xC3\xBCrgen / 1 Pine Ave / Reno  NV / 89501\n"
                "3 labels for 3 addresses, 1 copy each\n"},
           Case{{"large", "--dry-run", "--return=2", "-r", "3,1", "-c", "5"},
                "from  Bob Roe / 9 Elm Rd / Erie PA / 16501\n"
                "to    J\xC3\xBCrgen / 1 Pine Ave / Reno  NV / 89501\n"
                "to    Ann Lee / 12 Oak St / Dover  DE / 19901\n"
                "10 labels for 2 addresses, 5 copies each\n"},
           Case{{"small", "--text", "-n", "one", "", "three"}, "text  one /  / three\n1 label, 1 copy each\n"},
       }) {
    const Result r = Go(c.Args);
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, c.Listing);
    EXPECT_EQ(r.Err, "");
  }
  EXPECT_EQ(m.Printed(), "");
  EXPECT_FALSE(m.FileExists("LPT1.PRN"));
}

TEST_F(PrintCommand, TheClosingWordSaysHowManyLabelsAndWhere) {
  m.WriteFile("ADDRESS.DAT", Three);
  const Result small = Go({"small", "-c", "2", "-o", "labels.prn"});
  EXPECT_EQ(small.Code, 0);
  EXPECT_EQ(small.Err, "printed 6 labels for 3 addresses to labels.prn\n");  // no progress: not a terminal
  const Result one = Go({"large", "--return=1", "-r", "2", "-o", "labels.prn"});
  EXPECT_EQ(one.Err, "printed 1 label for 1 address to labels.prn\n");
  EXPECT_EQ(labels_test::CountLines(m.ReadFile("labels.prn")), 18) << "made anew, not appended to";
  const Result text = Go({"small", "--text", "-c3", "-o", "labels.prn", "\xC5\x81\xC3\xB3\x64\xC5\xBA"});
  EXPECT_EQ(text.Err,
            "wrenlet print: line 1: '\xC5\x81' '\xC5\xBA' printed as the nearest letters\n"
            "printed 3 labels to labels.prn\n");
  const std::string label =
      "\r\nL\xA2"
      "dz\r\n\r\n\r\n\r\n\r\n";
  EXPECT_EQ(m.ReadFile("labels.prn"), label + label + label);
}

// --from: a file's addresses printed as if imported into an empty book and
// printed from it, with the import's words about them, and no book made.
TEST_F(PrintCommand, FromAFileIsWhatImportingItAndPrintingTheBookGives) {
  const std::string csv =
      "Name,Street,City,State,Zip,Phone\n"
      "Ann Lee,12 Oak St,Dover,DE,19901,302\n"
      "\xC5\x81ukasz Nowak,1 Long Street,Gda\xC5\x84sk,PM,80-001,48\n"
      "A Very Long Name That Goes On And On,9 Elm Rd,Erie,PA,16501,814\n"
      "Ann Lee,12 Oak St,Dover,DE,19901,302\n";
  m.WriteFile("contacts.csv", csv);
  const Result from = Go({"large", "--from", "contacts.csv", "--return=2", "-r", "1,3", "-o", "from.prn"});
  ASSERT_EQ(from.Code, 0) << from.Err;
  EXPECT_FALSE(m.FileExists("ADDRESS.DAT"));

  clitest::Captured out, err;
  ASSERT_EQ(
      cli::Run(std::vector<std::string>{"import", "contacts.csv"}, {cli::Commands(), nullptr}, out.File(), err.File()),
      0)
      << err.Text();
  const Result book = Go({"large", "--return=2", "-r", "1,3", "-o", "book.prn"});
  ASSERT_EQ(book.Code, 0) << book.Err;
  EXPECT_EQ(m.ReadFile("from.prn"), m.ReadFile("book.prn"));
  EXPECT_EQ(labels_test::CountLines(m.ReadFile("from.prn")), 2 * 18);

  // Every word the import said of the file's contacts, the batch said too.
  const std::string imported = err.Text();
  std::size_t lines = 0;
  for (std::size_t at = 0, end; (end = imported.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = imported.substr(at, end - at);
    if (!line.starts_with("contacts.csv: ")) continue;
    ++lines;
    EXPECT_NE(from.Err.find("wrenlet print: " + line + "\n"), std::string::npos) << line << "\n" << from.Err;
  }
  EXPECT_GE(lines, 3u) << imported;

  const Result past = Go({"small", "--from", "contacts.csv", "-r", "4"});
  EXPECT_EQ(past.Code, cli::Exit::DataError);
  EXPECT_NE(past.Err.find("wrenlet print: there is no record 4: 'contacts.csv' holds records 1 to 3\n"),
            std::string::npos)
      << past.Err;
}

}  // namespace

namespace {

// A file printed directly is not a book: a mailing of more addresses than
// the book holds prints whole, and nothing speaks of the book's limit.
TEST_F(PrintCommand, FromAFileHasNoLimitOfTheBook) {
  std::string csv = "Name,Street,City,State,Zip\n";
  for (int n = 1; n <= 250; ++n)
    csv += "Person " + std::to_string(n) + "," + std::to_string(n) + " Main St,Erie,PA,16501\n";
  m.WriteFile("mailing.csv", csv);
  const Result r = Go({"small", "--from", "mailing.csv", "-o", "labels.prn"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Err, "printed 250 labels for 250 addresses to labels.prn\n");
  EXPECT_EQ(labels_test::CountLines(m.ReadFile("labels.prn")), 250 * 6);
}

// --layout: classic is what the command has always printed, the country
// left off with a word; postal writes each country's last lines, and the
// country in capitals when it is not the home one, in Latin letters for a
// raw printer.
TEST_F(PrintCommand, ThePostalLayoutWritesEachCountrysLinesAndTheClassicOneIsAsAlways) {
  m.WriteFile("world.csv",
              "Name,Street,City,State,Zip,Country\n"
              "Ann Lee,12 Oak St,Dover,DE,19901,USA\n"
              "J\xC3\xBCrgen M\xC3\xBCller,Hauptstr. 5,K\xC3\xB6ln,,50667,Deutschland\n"
              "Erin Shaw,10 Downing St,London,,SW1A 2AA,UK\n"
              "\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E,\xE4\xB8\xB8\xE3\x81\xAE\xE5\x86\x85"
              "1-1-1,\xE5\x8D\x83\xE4\xBB\xA3\xE7\x94\xB0\xE5\x8C\xBA,\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD,"
              "100-0001,\xE6\x97\xA5\xE6\x9C\xAC\n");
  const Result plain = Go({"small", "--from", "world.csv", "--home-country=DE", "-o", "plain.prn"});
  ASSERT_EQ(plain.Code, 0) << plain.Err;
  const Result classic =
      Go({"small", "--from", "world.csv", "--layout=classic", "--home-country=DE", "-o", "classic.prn"});
  ASSERT_EQ(classic.Code, 0) << classic.Err;
  EXPECT_EQ(m.ReadFile("classic.prn"), m.ReadFile("plain.prn"));
  EXPECT_TRUE(m.ReadFile("classic.prn")
                  .starts_with("\r\n            Ann Lee\r\n            12 Oak St\r\n            Dover  DE\r\n"
                               "                    19901\r\n\r\n"));
  EXPECT_NE(classic.Err.find(": country \"USA\" not printed: the classic layout has no line for it\n"),
            std::string::npos)
      << classic.Err;
  EXPECT_EQ(classic.Err.find("\"Deutschland\""), std::string::npos) << "the home country is no news";

  const Result postal =
      Go({"small", "--from", "world.csv", "--layout", "postal", "--home-country", "Germany", "-o", "postal.prn"});
  ASSERT_EQ(postal.Code, 0) << postal.Err;
  EXPECT_EQ(postal.Err.find("country"), std::string::npos) << postal.Err;
  const auto label = [](const std::vector<std::string>& lines) {
    std::string out = "\r\n";
    for (const std::string& l : lines) out += (l.empty() ? "" : "            " + l) + "\r\n";
    return out;
  };
  EXPECT_EQ(m.ReadFile("postal.prn"),
            label({"Ann Lee", "12 Oak St", "Dover DE 19901", "UNITED STATES", ""}) +
                label({"J\x81rgen M\x81ller", "Hauptstr. 5", "50667 K\x94ln", "", ""}) +
                label({"Erin Shaw", "10 Downing St", "London", "SW1A 2AA", "UNITED KINGDOM"}) +
                label({"100-0001", "Dong Jing Dou Qian Dai Tian Qu", "Wanno Nei1-1-1", "Shan Tian Tai Lang", "JAPAN"}));
  // What a printer that draws the text shows, as the listing gives it.
  const Result listed = Go({"small", "--from", "world.csv", "--layout=postal", "--home-country=DE", "-n", "-r", "4"});
  EXPECT_EQ(listed.Out,
            "to    100-0001 / \xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\xE5\x8D\x83\xE4\xBB\xA3\xE7\x94\xB0\xE5\x8C\xBA"
            " / \xE4\xB8\xB8\xE3\x81\xAE\xE5\x86\x85"
            "1-1-1 / \xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E / JAPAN\n"
            "1 label for 1 address, 1 copy each\n");
}

// The layout the Printer menu keeps in the settings file is the command's
// too, unless --layout says another.
TEST_F(PrintCommand, TheSettingsFilesLayoutIsTheDefault) {
  m.WriteFile("world.csv", "Name,Street,City,State,Zip,Country\nAnn Lee,12 Oak St,Dover,DE,19901,USA\n");
  // The fixture's XDG_CONFIG_HOME.
  std::filesystem::create_directories(std::filesystem::path(m.Dir()) / "config/wrenlet");
  m.WriteFile("config/wrenlet/wrenlet.conf", "layout = postal\n");
  ASSERT_EQ(Go({"small", "--from", "world.csv", "--layout=postal", "--home-country=DE", "-o", "asked.prn"}).Code, 0);
  ASSERT_EQ(Go({"small", "--from", "world.csv", "--home-country=DE", "-o", "kept.prn"}).Code, 0);
  EXPECT_EQ(m.ReadFile("kept.prn"), m.ReadFile("asked.prn"));
  EXPECT_NE(m.ReadFile("kept.prn").find("UNITED STATES"), std::string::npos);
  ASSERT_EQ(Go({"small", "--from", "world.csv", "--layout=classic", "--home-country=DE", "-o", "classic.prn"}).Code, 0);
  EXPECT_EQ(m.ReadFile("classic.prn").find("UNITED STATES"), std::string::npos);
}

// The book has no country: its labels follow the home country's rules, the
// return address's as well, and have no country line.
TEST_F(PrintCommand, TheBooksPostalLabelsFollowTheHomeCountry) {
  m.WriteFile("ADDRESS.DAT", Three);
  EXPECT_EQ(Go({"small", "-n", "-r", "1", "--layout=postal", "--home-country=US"}).Out,
            "to    Ann Lee / 12 Oak St / Dover DE 19901\n1 label for 1 address, 1 copy each\n");
  EXPECT_EQ(Go({"small", "-n", "-r", "1", "--layout=postal", "--home-country=DE"}).Out,
            "to    Ann Lee / 12 Oak St / 19901 Dover\n1 label for 1 address, 1 copy each\n");
  ASSERT_EQ(Go({"large", "--return=1", "-r", "2", "--layout=postal", "--home-country=US", "-o", "large.prn"}).Code, 0);
  EXPECT_EQ(m.ReadFile("large.prn"),
            "\r\n\r\n\r\nAnn Lee\r\n12 Oak St\r\nDover DE 19901\r\n\r\n\r\n\r\n"
            "\r\n            Bob Roe\r\n            9 Elm Rd\r\n            Erie PA 16501\r\n\r\n\r\n"
            "\r\n\r\n\r\n");
}

// A printer that keeps every label it is given.
class KeepingPrinter : public print::Printer {
 public:
  void PrintLabel(const print::Label& label) override { Labels.push_back(label); }
  std::vector<print::Label> Labels;
};

// A label of a file's address holds its text as written for a printer that
// draws it, and the code page's Latin letters for a raw one.
TEST_F(PrintCommand, ALabelFromAFileHoldsTheTextAsWrittenAndInTheCodePage) {
  m.WriteFile("ru.csv",
              "Name,Street,City,State,Zip,Country\n"
              "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD,\xD1\x83\xD0\xBB. 5,\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0,,"
              "101000,\xD0\xA0\xD0\xBE\xD1\x81\xD1\x81\xD0\xB8\xD1\x8F\n");
  cli::PrintRun run;
  run.Layout = labels::AddressLayout::Postal;
  run.HomeCountry = "US";
  ASSERT_EQ(cli::ReadAddressesFrom("ru.csv", {}, run.Layout, {"US"}, stderr, run.Addresses), 0);
  ASSERT_EQ(run.Addresses.size(), 1u);
  KeepingPrinter printer;
  print::InstallPrinter(&printer);
  cli::PrintLabels(run, [](long) { return true; });
  print::InstallPrinter(&m);
  ASSERT_EQ(printer.Labels.size(), 1u);
  const print::Label& label = printer.Labels[0];
  const std::string indent(12, ' ');
  EXPECT_EQ(label.Lines,
            (std::vector<std::string>{"", indent + "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", indent + "\xD1\x83\xD0\xBB. 5",
                                      indent + "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", indent + "101000",
                                      indent + "RUSSIA"}));
  std::vector<std::string> raw;
  for (std::size_t k = 0; k < label.Lines.size(); ++k) raw.push_back(print::CodePageLine(label, k));
  EXPECT_EQ(raw, (std::vector<std::string>{"", indent + "Ivan", indent + "ul. 5", indent + "Moskva", indent + "101000",
                                           indent + "RUSSIA"}));
}

}  // namespace

namespace {

// The return address is the sender, not one of the addresses: it gets a
// label of its own only when --records names it.
TEST_F(PrintCommand, TheReturnAddressGetsNoLabelUnlessTheRecordsNameIt) {
  m.WriteFile("ADDRESS.DAT", Three);
  const Result every = Go({"large", "--return=2", "-n"});
  EXPECT_EQ(every.Code, 0) << every.Err;
  EXPECT_EQ(every.Out,
            "from  Bob Roe / 9 Elm Rd / Erie PA / 16501\n"
            "to    Ann Lee / 12 Oak St / Dover  DE / 19901\n"
            "to    J\xC3\xBCrgen / 1 Pine Ave / Reno  NV / 89501\n"
            "2 labels for 2 addresses, 1 copy each\n");
  const Result named = Go({"large", "--return=2", "-r", "2-", "-n"});
  EXPECT_EQ(named.Code, 0) << named.Err;
  EXPECT_TRUE(
      named.Out.ends_with("to    Bob Roe / 9 Elm Rd / Erie  PA / 16501\n"
                          "to    J\xC3\xBCrgen / 1 Pine Ave / Reno  NV / 89501\n"
                          "2 labels for 2 addresses, 1 copy each\n"))
      << named.Out;

  m.WriteFile("ADDRESS.DAT", Book({{"Ann Lee", "12 Oak St", "Dover", "DE", "19901", ""}}));
  const Result alone = Go({"large", "--return=1", "-o", "out"});
  EXPECT_EQ(alone.Code, cli::Exit::DataError);
  EXPECT_EQ(alone.Err,
            "wrenlet print: record 1 is the return address and the book holds no other: --records=1 prints its "
            "label\n");
  EXPECT_FALSE(m.FileExists("out"));
}

const char GoodTemplate[] = R"(<Glabels-templates>
  <Template brand="Mine" part="1" size="US-Letter" _description="Jar Labels">
    <Label-rectangle id="0" width="2in" height="1in"><Layout nx="2" ny="2" x0="0" y0="0" dx="2in" dy="1in"/></Label-rectangle>
  </Template>
</Glabels-templates>
)";

// The user's own folder holds a file that is no template file, one whose
// page no PDF can have, and one with labels larger than their page that
// names itself Avery 5160: each is left out with one line, and the
// installed Avery 5160 prints on.
TEST_F(PrintCommand, BadTemplatesOfTheUserAreLeftOutWithOneLineEach) {
  m.WriteFile("ADDRESS.DAT", Three);
  UserTemplates("good.xml", GoodTemplate);
  UserTemplates("broken.xml", "<Glabels-templates>\n<Template brand=\"B\" part=\"1\"\n");
  UserTemplates("huge.xml",
                "<Template brand=\"Huge\" part=\"1\" size=\"Other\" width=\"300in\" height=\"11in\">"
                "<Label-rectangle id=\"0\" width=\"1in\" height=\"1in\"><Layout nx=\"1\" ny=\"1\" x0=\"0\" y0=\"0\"/>"
                "</Label-rectangle></Template>");
  UserTemplates("mine-5160.xml",
                "<Template brand=\"Avery\" part=\"5160\" size=\"US-Letter\">"
                "<Label-rectangle id=\"0\" width=\"9in\" height=\"1in\"><Layout nx=\"1\" ny=\"1\" x0=\"0\" y0=\"0\"/>"
                "</Label-rectangle></Template>");
  const std::string folder = m.Dir() + "/config/libglabels-3.0/templates/";
  const std::string skipped = "wrenlet print: skipped sheet template file " + folder +
                              "broken.xml: line 3: Couldn't find end of Start Tag Template\n" +
                              "wrenlet print: skipped sheet template Huge 1 of " + folder +
                              "huge.xml: its page (300 x 11 in) is larger than a PDF page can be (200 x 200 in)\n" +
                              "wrenlet print: skipped sheet template Avery 5160 of " + folder +
                              "mine-5160.xml: its labels (9 x 1 in) are larger than its page (8.5 x 11 in)\n";

  const Result list = Go({"--list-sheets"});
  EXPECT_EQ(list.Code, 0) << list.Err;
  EXPECT_EQ(list.Err, skipped);
  EXPECT_NE(list.Out.find("\nAvery 5160       US-Letter  30 labels of 2.625 x 1 in    Address Labels\n"),
            std::string::npos)
      << list.Out.substr(0, 400);
  EXPECT_NE(list.Out.find("\nMine 1           US-Letter   4 labels of 2 x 1 in        Jar Labels\n"),
            std::string::npos);
  EXPECT_EQ(list.Out.find("Huge 1"), std::string::npos);

  const Result sheet = Go({"small", "--sheet", "Avery 5160", "--start=30", "-o", "x.pdf", "-n"});
  EXPECT_EQ(sheet.Code, 0) << sheet.Err;
  EXPECT_EQ(sheet.Err, skipped);
}

// Names the user typed come back through the filter the contacts' words go
// through: an escape sequence in them never reaches the terminal.
TEST_F(PrintCommand, NamesTheUserTypedAreShownPrintable) {
  m.WriteFile("ADDRESS.DAT", Three);
  struct Case {
    const char* what;
    std::vector<std::string> Args;
    int Code;
    const char* Said;
  } cases[] = {
      {"an output file",
       {"print", "small", "-o", "no/\x1b[2J/x"},
       73,
       "wrenlet print: cannot make no/\xEF\xBF\xBD[2J/x: No such file or directory\n"},
      {"a file to print from",
       {"print", "small", "--from", "a\x1b]0;owned\x07.csv"},
       66,
       "wrenlet print: cannot open 'a\xEF\xBF\xBD]0;owned\xEF\xBF\xBD.csv': No such file or directory; nothing was "
       "printed\n"},
      {"a file to export to",
       {"export", "-o",
        "x/\x9b"
        "31m"},
       73,
       "wrenlet export: cannot make 'x/\xEF\xBF\xBD"
       "31m': No such file or directory\n"},
      {"a file to import",
       {"import", "\x1b[H.vcf"},
       66,
       "wrenlet import: cannot open '\xEF\xBF\xBD[H.vcf': No such file or directory; nothing was imported\n"},
  };
  support::ForEachCase(cases, [&](const Case& c) {
    clitest::Captured out, err;
    EXPECT_EQ(cli::Run(c.Args, {cli::Commands(), nullptr}, out.File(), err.File()), c.Code);
    EXPECT_EQ(err.Text(), c.Said);
  });
}

}  // namespace
