// Addresses in other scripts, one small file a script: the import writes
// them into the book in Latin letters, saying so field by field, and a raw
// printer gets the same bytes from the file as from the book.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/program.h"
#include "exchange/exchange_fixture.h"
#include "headless/fixture.h"
#include "support/cases.h"

namespace {

using exchange_test::Fields;
using exchange_test::ReadData;

struct Script {
  const char* what;
  const char* File;  // in data/exchange/scripts
  Fields Book;       // as UTF-8 of the code page 437 bytes
  const char* Said;  // how the warnings name the script
};

const Script Scripts[] = {
    {"Cyrillic",
     "cyrillic.csv",
     {"Ivan Petrov", "ul. Lenina 5", "Moskva", "", "101000", ""},
     "Cyrillic in Latin letters"},
    {"Greek",
     "greek.csv",
     {"Giorgos Papadopoulos", "Odos Ermou 10", "Athina", "", "10563", ""},
     "Greek in Latin letters"},
    {"Korean",
     "korean.vcf",
     {"Gimminjun", "Tehelanlo 152", "Gangnamgu", "Seoulteugbyeols", "06236", ""},
     "Hangul in Latin letters"},
    {"Japanese",
     "japanese.csv",
     {"Yamada Tarou", "Marunouchi 1-1", "Chiyodaku", "Toukyouto", "100-0001", ""},
     "Kana in Latin letters"},
    {"Chinese",
     "chinese.vcf",
     {"Wang Xiao Ming", "Jian Guo Lu88Hao", "Chao Yang Qu", "Bei Jing Shi", "100022", ""},
     "Chinese characters as pinyin"},
    {"Hebrew", "hebrew.csv", {"Dwd Khn", "Rhwb Hrzl 10", "Tl 'byb", "", "6100000", ""}, "Hebrew in Latin letters"},
    {"Arabic", "arabic.csv", {"Mhmd 'ly", "Shar' Althryr 5", "Alqahrt", "", "11511", ""}, "Arabic in Latin letters"},
    {"Devanagari",
     "devanagari.csv",
     {"Rama Sarma", "Gali 12", "Na'i Dilli", "", "110001", ""},
     "Devanagari in Latin letters"},
    {"Thai",
     "thai.csv",
     {"Smchay Cidi", "Thnn Sukhumwith 10", "Krungthephmhankhr", "", "10110", ""},
     "Thai in Latin letters"},
    {"Armenian",
     "armenian.csv",
     {"Aram Petrosyan", "Abovyan 5", "Erevan", "", "0010", ""},
     "Armenian in Latin letters"},
    {"Georgian",
     "georgian.csv",
     {"Giorgi Beridze", "Rustavelis 12", "Tbilisi", "", "0108", ""},
     "Georgian in Latin letters"},
};

class ScriptFixtures : public Headless {
 protected:
  // The command's exit code; what it said on standard error into *said.
  static int Run(std::vector<std::string> args, std::string* said) {
    clitest::Captured out, err;
    const int code = cli::Run(args, {cli::Commands(), nullptr}, out.File(), err.File());
    *said = err.Text();
    return code;
  }
};

// The small label the classic layout prints of a record's fields.
std::string SmallLabel(const std::string& name, const std::string& street, const std::string& cityState,
                       const std::string& zip) {
  const std::string indent(12, ' ');
  return "\r\n" + indent + name + "\r\n" + indent + street + "\r\n" + indent + cityState + "\r\n" +
         std::string(20, ' ') + zip + "\r\n\r\n";
}

TEST_F(ScriptFixtures, TheBookAndARawPrinterGetTheLatinLetters) {
  support::ForEachCase(Scripts, [&](const Script& s) {
    m.WriteFile(s.File, ReadData(std::string("scripts/") + s.File));
    std::string said;
    ASSERT_EQ(Run({"import", "--replace", s.File}, &said), 0) << said;
    EXPECT_NE(said.find("Name transliterated (" + std::string(s.Said) + "): \"" + s.Book.Name + "\""),
              std::string::npos)
        << said;

    addressbook::AddressRecord header;
    std::vector<addressbook::AddressRecord> book;
    addressbook::BookProblem problem;
    ASSERT_EQ(addressbook::ReadAddressFile(header, book, &problem), addressbook::BookOpened::Yes) << problem.Reason;
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(exchange_test::Of(book[0]), s.Book);

    ASSERT_EQ(Run({"print", "small", "-o", "book.prn"}, &said), 0) << said;
    ASSERT_EQ(Run({"print", "small", "--from", s.File, "-o", "file.prn"}, &said), 0) << said;
    const std::string printed = m.ReadFile("book.prn");
    const addressbook::AddressRecord& r = book[0];
    EXPECT_EQ(printed, SmallLabel(r.Name.Str(), r.Street.Str(), r.City.Str() + "  " + r.State.Str(), r.Zip.Str()));
    EXPECT_EQ(m.ReadFile("file.prn"), printed);
  });
}

}  // namespace
