// Every sample file, from abook, khard and the layouts made here, imports
// into the six fields the way the mapping says, or is refused where it is
// broken.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "exchange/exchange_fixture.h"

using namespace exchange_test;
using addressbook::ImportPlan;
using addressbook::Severity;

namespace {

struct Sample {
  const char* File;
  std::vector<Fields> Expected;  // as UTF-8 of the code page 437 bytes
};

// The seven contacts khard wrote, as both of its vCard versions give them.
const std::vector<Fields> Khard = {
    {"Acme Widget Corporation", "1234 North Industrial Parkway", "Rancho Cucamonga", "California", "91730-1234",
     "+1(909)5550123e"},
    {"John Q. Public", "742 Evergreen Terrace", "Springfield", "IL", "62704", "217-555-0173"},
    {"José Ñúñez García", "Calle Mayor, 5, 3º B", "Madrid", "Comunidad de Ma", "28013", "+34915551234"},
    {"Patrick \"Pat\" O'Brien ?", "17 Grand Canal Street Upper, B", "Dublin 4", "Co. Dublin", "D04 Y7R5",
     "+353875550111"},
    {"Renée Müller-Lüdenscheidt", "Hauptstraße 12, Hinterhaus, 3.", "Köln", "Nordrhein-Westf", "50667",
     "+49 170 5550199"},
    {"Lukasz Zólkiewski", "ul. Swietokrzyska 12, m. 5", "Warszawa", "mazowieckie", "00-916", "+48 601 555 321"},
    {"Shan Tian Tai Lang", "Qian Dai Tian1-1-1, Qian Dai T", "Qian Dai Tian Qu", "Dong Jing Dou", "100-0001",
     "+81 3-5555-0100"},
};

const Sample Samples[] = {
    {"khard/khard-v3.vcf", Khard},
    {"khard/khard-v4.vcf", Khard},
    {"abook/export.vcard",
     {
         {"Renée Müller-Lüdenscheidt", "Hauptstraße 12, Hinterhaus, 3.", "Köln", "Nordrhein-Westf", "50667",
          "+492215550134"},
         {"John Q. Public", "742 Evergreen Terrace", "Springfield", "IL", "62704", "(217) 555-0142"},
         {"Lukasz Zólkiewski", "ul. Swietokrzyska 12 m. 5", "Warszawa", "mazowieckie", "00-916", "+48 601 555 321"},
         {"José Ñúñez García", "Calle Mayor, 5, 3º B", "Madrid", "", "28013", "+34915551234"},
         {"Shan Tian Tai Lang", "Qian Dai Tian1-1-1, Qian Dai T", "Qian Dai Tian Qu", "Dong Jing Dou", "100-0001",
          "+81 3-5555-0100"},
         {"Patrick \"Pat\" O'Brien ?", "Apartment 4B, Riverside House,", "Dublin 4", "", "D04 Y7R5", "+353875550111"},
         {"Maximiliane Theodora von Schwa", "Schloßallee 1", "Bad Homburg vor der Höhe", "Hessen", "61348", ""},
         {"Acme Widget Corporation, Accou", "1234 North Industrial Parkway", "Rancho Cucamonga", "California",
          "91730-1234", "+1(909)5550123e"},
         {"Soren Æroe", "Vestergade 3, st. th.", "Æroskobing", "", "5970", "+45 62 55 55 55"},
         {"Emma Thompson", "", "", "", "", "07700 900123"},
     }},
    {"own/apple-30.vcf",
     {
         {"Amélie Fähnrich", "Rue de la Fontaïne 3, Bâtiment", "Genève", "GE", "1204", "+41795550123"},
         {"Café \"Zur Linde\"", "Postfach 12", "Zürich", "ZH", "8021", "044 555 12 12"},
     }},
    {"own/contacts-40.vcf",
     {{"Dr. Erin O'Connor", "1 Main Street, Floor 3", "Glasgow", "", "G1 1AA", "+44 7700 900123"}}},
    {"own/outlook-21.vcf",
     {{"Jürgen Müller", "Straße des 17. Juni 135, Aufga", "Berlin", "", "10623", "+49 30 5550199"}}},
    {"own/outlook-korean.vcf", {{"Gimminjun", "12 Sejong-daero", "Seoul", "", "04524", "010-5555-0123"}}},
    {"own/google.csv",
     {
         {"Ana Luísa Ferreira", "Rua Augusta 5, 2º Esq.", "Porto", "", "4000-001", "+351915550123"},
         {"Northwind Traders", "1 Pike St", "Seattle", "WA", "98101", "(206) 555-0100"},
     }},
    {"own/google-legacy.csv", {{"Marta Nowak", "ul. Piekna 2", "Warszawa", "mazowieckie", "00-549", "601 555 321"}}},
    {"own/outlook.csv",
     {
         {"François Lefèvre", "29 bd Haussmann", "Paris", "", "75009", "01 45 55 01 02"},
         {"Smith - Sons, Ltd.", "10 High St, Unit 4", "Leeds", "", "LS1 4AP", "0113 496 0000"},
     }},
    {"own/thunderbird.csv", {{"Jan Jansen", "Damrak 1, 2e verdieping", "Amsterdam", "NH", "1012 LG", "06 5555 0123"}}},
    {"own/german-excel.csv",
     {
         {"Jürgen Groß", "Königsallee 92a", "Düsseldorf", "", "40212", "0211 5550123"},
         {"Anna Schmidt", "Hauptstr. 1", "Berlin", "", "10115", ""},
     }},
    {"own/plain-tabs.tsv",
     {
         {"Mary Major", "12 Oak St, Apt 3", "Springfield", "IL", "62704", "(217) 555-0101"},
         {"Bob \"The Builder\" Baker", "1 Long Road, Back Entrance", "Madison", "WI", "53703", ""},
     }},
    {"own/headerless.csv",
     {
         {"Tom Thumb", "1 Small Way", "Tiny Town", "TX", "75001", "214-555-0100"},
         {"Ann Other", "2 Big Road", "Large City", "CA", "90001", ""},
     }},
};

TEST(ExchangeSamples, EverySampleGivesItsContacts) {
  for (const Sample& s : Samples) {
    ImportPlan plan = ImportText(s.File, ReadData(s.File));
    EXPECT_FALSE(plan.Refused) << s.File << "\n" << Printed(plan);
    EXPECT_EQ(CountOf(plan, Severity::Error), 0) << s.File << "\n" << Printed(plan);
    EXPECT_EQ(Of(plan.Added), s.Expected) << s.File << "\n" << Printed(plan);
  }
}

// One file a contact gives what the same cards in one file give.
TEST(ExchangeSamples, KhardsFolderOfCardsIsItsConcatenation) {
  for (const char* folder : {"khard/vdir-v3", "khard/vdir-v4"}) {
    std::vector<addressbook::ImportFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(WRENLET_EXCHANGE_DATA) + "/" + folder)) {
      std::string path = std::string(folder) + "/" + entry.path().filename().string();
      files.push_back({path, ReadData(path)});
    }
    ASSERT_EQ(files.size(), 7U) << folder;
    std::vector<Fields> got = Of(Import(files).Added);
    std::vector<Fields> want = Khard;
    auto byName = [](const Fields& a, const Fields& b) { return a.Name < b.Name; };
    std::sort(got.begin(), got.end(), byName);
    std::sort(want.begin(), want.end(), byName);
    EXPECT_EQ(got, want) << folder;
  }
}

// abook's CSV files are not RFC 4180 and have no header: its columns are
// name, e-mail, phone, notes, nick (or 21 of them), which read in the book's
// order would put an e-mail address into Street.  Nothing of them goes in,
// and the message says why: the first row already shows it, and the
// reading stops there.
TEST(ExchangeSamples, AbooksBrokenCsvIsRefusedWithItsFaults) {
  struct Refusal {
    const char* File;
    std::vector<std::string> Errors;  // the start of each error, in order
  };
  const Refusal refusals[] = {
      {"abook/export.csv",
       {"abook/export.csv: line 1: error: an e-mail address where Name,Street,City,State,Zip,Phone has none"}},
      {"abook/export.palmcsv",
       {"abook/export.palmcsv: line 1: error: an e-mail address where Name,Street,City,State,Zip,Phone has none"}},
  };
  for (const Refusal& r : refusals) {
    ImportPlan plan = ImportText(r.File, ReadData(r.File));
    EXPECT_TRUE(plan.Refused) << r.File;
    EXPECT_TRUE(plan.Added.empty() && plan.Book.empty()) << r.File;
    std::vector<std::string> errors;
    for (const addressbook::Message& m : plan.Messages)
      if (m.Level == Severity::Error) errors.push_back(addressbook::FormatMessage(m, false));
    ASSERT_EQ(errors.size(), r.Errors.size()) << Printed(plan);
    for (std::size_t n = 0; n < errors.size(); ++n)
      EXPECT_EQ(errors[n].substr(0, r.Errors[n].size()), r.Errors[n]) << Printed(plan);
  }
}

}  // namespace

namespace {

// The file sent through a socket in packets of `piece` bytes, each read on
// its own: the reader's pieces end anywhere, inside a fold, a CR LF, a
// UTF-8 or UTF-16 character, a quoted field.
addressbook::ImportPlan ImportInPieces(const std::string& name, const std::string& bytes, std::size_t piece) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) throw std::runtime_error("socketpair");
  std::thread writer([&] {
    for (std::size_t at = 0; at < bytes.size(); at += piece)
      if (::write(pair[1], bytes.data() + at, std::min(piece, bytes.size() - at)) < 0) break;
    ::close(pair[1]);
  });
  addressbook::ImportPlan plan = addressbook::PlanImport({}, {{name, {}, pair[0]}}, {});
  writer.join();
  ::close(pair[0]);
  return plan;
}

// UTF-16 as spreadsheets save "Unicode text", with its byte order mark.
std::string Utf16(const std::u16string& text) {
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

TEST(ExchangeSamples, AFileReadInPiecesOfAnySizeReadsAsTheWholeDocument) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(WRENLET_EXCHANGE_DATA))
    if (e.is_regular_file() && e.path().extension() != ".md")
      files.emplace_back(e.path().filename().string(),
                         ReadData(std::filesystem::relative(e.path(), WRENLET_EXCHANGE_DATA)));
  files.emplace_back("unicode.csv", Utf16(u"Name\tCity\r\nRen\u00E9e\tK\u00F6ln\r\n\u0141ukasz\tWarszawa\r\n"));
  files.emplace_back("windows.csv", "Name,City\n\"Ann\nLee\",Bonn\n\x93M\xFCller\x94,K\xF6ln\n");
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const addressbook::ImportPlan whole = addressbook::PlanImport({}, {{name, bytes}}, {});
    if (name == "unicode.csv" || name == "windows.csv") {
      EXPECT_EQ(whole.Added.size(), 2U) << Printed(whole);
    }
    for (std::size_t piece : {1, 2, 3, 7, 4096}) {
      const addressbook::ImportPlan pieces = ImportInPieces(name, bytes, piece);
      EXPECT_EQ(Of(pieces.Added), Of(whole.Added)) << "pieces of " << piece;
      EXPECT_EQ(Printed(pieces), Printed(whole)) << "pieces of " << piece;
      EXPECT_EQ(pieces.Summary, whole.Summary) << "pieces of " << piece;
    }
  }
}

}  // namespace
