// The traits of each format, one small file each: what the readers make of
// it, and what they say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addressbook/exchange/csv_columns.h"
#include "addressbook/exchange/csv_parser.h"
#include "addressbook/exchange/vcard_lines.h"
#include "exchange/exchange_fixture.h"
#include "support/cases.h"

using namespace exchange_test;
using addressbook::ImportOptions;
using addressbook::ImportPlan;
using addressbook::Severity;

namespace {

struct Trait {
  const char* what;
  std::string Bytes;
  std::vector<Fields> Expected;
};

const Trait VCardTraits[] = {
    {"a fold inside a UTF-8 character is undone on bytes",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ren\xC3\r\n \xA9"
     "e Roy\r\nEND:VCARD\r\n",
     {{"Renée Roy", "", "", "", "", ""}}},
    {"a fold may start with a tab",
     "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\n\t Lee\nEND:VCARD\n",
     {{"Ann Lee", "", "", "", "", ""}}},
    {"quoted-printable with a soft line break, the bare 2.1 parameter in lower case",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;quoted-printable;CHARSET=UTF-8:J=C3=BCr=\r\ngen\r\n"
     "ADR;HOME;ENCODING=QUOTED-PRINTABLE:;;1 Main St=0D=0ABack;Town;;12345;\r\nEND:VCARD\r\n",
     {{"Jürgen", "1 Main St, Back", "Town", "", "12345", ""}}},
    {"CHARSET through iconv: ISO-8859-2",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=ISO-8859-2:\xA3ucja\r\nEND:VCARD\r\n",
     {{"Lucja", "", "", "", "", ""}}},
    {"3.0 escapes",
     "BEGIN:VCARD\nVERSION:3.0\nFN:Smith\\, Jones \\\\ Co\\; Ltd\n"
     "ADR:;;1 A St\\nRear;B\\,C;;9;\nEND:VCARD\n",
     {{"Smith, Jones \\ Co; Ltd", "1 A St, Rear", "B,C", "", "9", ""}}},
    {"names in any case, a group prefix, VERSION last, no blank line needed",
     "begin:vcard\nfn:Ida\nItem7.Adr;Type=Home:;;7 Oak;Elm;;5;\nTel;type=cell:55\nversion:4.0\nend:vcard\n",
     {{"Ida", "7 Oak", "Elm", "", "5", "55"}}},
    {"several cards, blank lines between, LF and CRLF mixed",
     "\r\nBEGIN:VCARD\r\nFN:One\r\nEND:VCARD\n\n\nBEGIN:VCARD\nFN:Two\nEND:VCARD\r\n\r\n",
     {{"One", "", "", "", "", ""}, {"Two", "", "", "", "", ""}}},
    {"without FN: given, additional and family from N",
     "BEGIN:VCARD\nVERSION:3.0\nN:Public;John;Quincy;Mr.;Jr.\nEND:VCARD\n",
     {{"John Quincy Public", "", "", "", "", ""}}},
    {"without FN or N: the company",
     "BEGIN:VCARD\nVERSION:3.0\nFN:\nN:;;;;\nORG:Acme GmbH;Sales\nEND:VCARD\n",
     {{"Acme GmbH", "", "", "", "", ""}}},
    {"the preferred address before the home one before the first",
     "BEGIN:VCARD\nFN:A\nADR;TYPE=work:;;1 Work;W;;1;\nADR;TYPE=home:;;2 Home;H;;2;\n"
     "ADR;TYPE=work,pref:;;3 Pref;P;;3;\nEND:VCARD\n"
     "BEGIN:VCARD\nFN:B\nADR;TYPE=work:;;1 Work;W;;1;\nADR;TYPE=home:;;2 Home;H;;2;\nEND:VCARD\n"
     "BEGIN:VCARD\nFN:C\nADR;TYPE=work:;;1 Work;W;;1;\nADR;TYPE=other:;;2 Other;O;;2;\nEND:VCARD\n",
     {{"A", "3 Pref", "P", "", "3", ""}, {"B", "2 Home", "H", "", "2", ""}, {"C", "1 Work", "W", "", "1", ""}}},
    {"the PO box only where there is no street, the extended part after the street",
     "BEGIN:VCARD\nFN:A\nADR:PO Box 9;;;Town;;1;\nEND:VCARD\n"
     "BEGIN:VCARD\nFN:B\nADR:PO Box 9;Flat 2;3 High St;Town;;1;\nEND:VCARD\n",
     {{"A", "PO Box 9", "Town", "", "1", ""}, {"B", "3 High St, Flat 2", "Town", "", "1", ""}}},
    {"phones: the preferred, then home, mobile, work; never fax or pager",
     "BEGIN:VCARD\nFN:A\nTEL;TYPE=work:1\nTEL;TYPE=cell:2\nTEL;TYPE=home:3\nTEL;TYPE=fax,pref:4\nEND:VCARD\n"
     "BEGIN:VCARD\nFN:B\nTEL;TYPE=work:1\nTEL;TYPE=cell:2\nEND:VCARD\n"
     "BEGIN:VCARD\nFN:C\nTEL;WORK:1\nTEL;PAGER:5\nTEL;FAX:4\nEND:VCARD\n"
     "BEGIN:VCARD\nFN:D\nTEL;TYPE=work:1\nTEL;PREF=1;TYPE=work:6\nEND:VCARD\n"
     "BEGIN:VCARD\nFN:E\nTEL;FAX:4\nTEL;TYPE=pager:5\nEND:VCARD\n",
     {{"A", "", "", "", "", "3"},
      {"B", "", "", "", "", "2"},
      {"C", "", "", "", "", "1"},
      {"D", "", "", "", "", "6"},
      {"E", "", "", "", "", ""}}},
    {"tel: URIs lose the scheme, ;ext= becomes x",
     "BEGIN:VCARD\nVERSION:4.0\nFN:A\nTEL;VALUE=uri:tel:+1-555-0100;ext=42\nEND:VCARD\n",
     {{"A", "", "", "", "", "+1-555-0100 x42"}}},
    {"a card inside a card (2.1's AGENT) is not an address",
     "BEGIN:VCARD\nVERSION:2.1\nFN:Boss\nAGENT:\nBEGIN:VCARD\nFN:Helper\nEND:VCARD\nEND:VCARD\n",
     {{"Boss", "", "", "", "", ""}}},
};

TEST(ExchangeVCard, EachTraitReadsAsItsFields) {
  support::ForEachCase(VCardTraits, [](const Trait& t) {
    ImportPlan plan = ImportText("t.vcf", t.Bytes);
    EXPECT_EQ(CountOf(plan, Severity::Error), 0) << Printed(plan);
    EXPECT_EQ(Of(plan.Added), t.Expected) << Printed(plan);
  });
}

struct Broken {
  const char* what;
  std::string Bytes;
  std::string Error;  // the whole error line
  std::vector<Fields> Kept;
};

const Broken BrokenVCards[] = {
    {"a card that never ends",
     "BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCARD\nFN:B\n",
     "t.vcf: card 2: error: begins on line 4 and has no END:VCARD",
     {{"A", "", "", "", "", ""}}},
    {"no card at all", "FN:A\n", "t.vcf: error: no vCard in the file (no BEGIN:VCARD line)", {}},
    {"a line that is no property",
     "BEGIN:VCARD\nFN:A\nthis is not a property\nEND:VCARD\n",
     "t.vcf: card 1: error: line 3: not a property (no ':'): \"this is not a property\"",
     {}},
    {"an END without a BEGIN",
     "BEGIN:VCARD\nFN:A\nEND:VCARD\nEND:VCARD\n",
     "t.vcf: line 4: error: END:VCARD without BEGIN:VCARD",
     {{"A", "", "", "", "", ""}}},
    {"a character set nobody knows",
     "BEGIN:VCARD\nFN;CHARSET=x-nonesuch:A\nEND:VCARD\n",
     "t.vcf: card 1: error: line 2: FN: unknown character set \"x-nonesuch\"",
     {}},
};

// A broken card or file is an error naming where; the import is refused,
// but what could be read is shown, never a half-read contact.
TEST(ExchangeVCard, ABrokenFileOrCardIsAnErrorNamingWhere) {
  ImportOptions vcard;
  vcard.Format = addressbook::ExchangeFormat::VCard;
  support::ForEachCase(BrokenVCards, [&](const Broken& b) {
    ImportPlan plan = ImportText("t.vcf", b.Bytes, vcard);
    EXPECT_TRUE(plan.Refused);
    EXPECT_NE(Printed(plan).find(b.Error + "\n"), std::string::npos) << Printed(plan);
    EXPECT_EQ(Of(plan.Added), b.Kept);
    EXPECT_TRUE(plan.Book.empty());
  });
}

const Trait CsvTraits[] = {
    {"quoted fields with commas, doubled quotes and line breaks, CRLF",
     "Name,Street,City\r\n\"Lee, Ann\",\"1 \"\"A\"\" St\r\nRear\",X\r\n",
     {{"Lee, Ann", "1 \"A\" St, Rear", "X", "", "", ""}}},
    {"LF and a UTF-8 byte order mark", "\xEF\xBB\xBFName,Zip\nAnn,123\n", {{"Ann", "", "", "", "123", ""}}},
    {"semicolons found from the header line outside quotes",
     "Name;Street;Ort;\"a,b,c,d\"\nAnn;\"1, A St\";Bonn;x\n",
     {{"Ann", "1, A St", "Bonn", "", "", ""}}},
    {"tabs", "Name\tCity\tPhone\nAnn\tBonn\t5\n", {{"Ann", "", "Bonn", "", "", "5"}}},
    {"plain and German names in any case",
     "NAME,straße,PLZ,ort,Bundesland,TELEFON\nAnn,1 A St,12345,Bonn,NRW,5\n",
     {{"Ann", "1 A St", "Bonn", "NRW", "12345", "5"}}},
    {"not UTF-8: Windows-1252", "Name,City\n\x93M\xFCller\x94,K\xF6ln\n", {{"\"Müller\"", "", "Köln", "", "", ""}}},
    {"Google's ::: between values: the first",
     "Name,Phone 1 - Type,Phone 1 - Value,Address 1 - Street\nAnn,Mobile,1 ::: 2,3 A St ::: 4 B St\n",
     {{"Ann", "3 A St", "", "", "", "1"}}},
    {"first, middle and last name; the company without them",
     "First Name,Middle Name,Last Name,Company\nAnn,B.,Lee,X\n,,,Acme\n",
     {{"Ann B. Lee", "", "", "", "", ""}, {"Acme", "", "", "", "", ""}}},
    {"no known column name: the book's order",
     "Ann,1 A St,Bonn,NRW,12345,5\n",
     {{"Ann", "1 A St", "Bonn", "NRW", "12345", "5"}}},
};

TEST(ExchangeCsv, EachTraitReadsAsItsFields) {
  support::ForEachCase(CsvTraits, [](const Trait& t) {
    ImportPlan plan = ImportText("t.csv", t.Bytes);
    EXPECT_EQ(CountOf(plan, Severity::Error), 0) << Printed(plan);
    EXPECT_EQ(Of(plan.Added), t.Expected) << Printed(plan);
  });
}

TEST(ExchangeCsv, TheOptionsOverrideWhatIsFound) {
  ImportOptions semicolon;
  semicolon.Delimiter = ';';
  EXPECT_EQ(Of(ImportText("t.csv", "Name,x;City\nAnn,y;Bonn\n", semicolon).Added),
            (std::vector<Fields>{{"", "", "Bonn", "", "", ""}}));
  ImportOptions latin2;
  latin2.Encoding = "ISO-8859-2";
  EXPECT_EQ(Of(ImportText("t.csv", "Name\n\xA3ucja\n", latin2).Added),
            (std::vector<Fields>{{"Lucja", "", "", "", "", ""}}));
  ImportOptions vcard;
  vcard.Format = addressbook::ExchangeFormat::VCard;
  EXPECT_TRUE(ImportText("t.csv", "Name\nAnn\n", vcard).Refused);
}

TEST(ExchangeCsv, AQuoteThatNeverEndsIsAnErrorNamingItsLine) {
  ImportPlan plan = ImportText("t.csv", "Name,City\nAnn,Bonn\n\"Bo,Rome\n");
  EXPECT_TRUE(plan.Refused);
  EXPECT_NE(Printed(plan).find("t.csv: line 3: error: a quoted field that never ends (its closing quote is missing)\n"),
            std::string::npos)
      << Printed(plan);
}

// A picture or an archive given by mistake is not read as rows of garbage.
TEST(ExchangeCsv, AFileThatIsNotTextIsRefusedWhole) {
  struct NotText {
    const char* what;
    std::string Bytes;
    std::string Error;
  };
  const NotText cases[] = {
      {"a NUL byte, even under a header", std::string("Name,City\nAnn,Bonn\nB\0b,x\n", 25),
       "t.csv: line 3: error: a NUL byte: this is neither a CSV nor a vCard file; nothing of it is read\n"},
      {"control characters without a header", "\x89PNG\r\n\x1A\n\x01\x02IHDR,x\n",
       "t.csv: line 2: error: a control character, and no header line naming the columns: this is neither a CSV "
       "nor a vCard file; nothing of it is read\n"},
  };
  support::ForEachCase(cases, [](const NotText& c) {
    ImportPlan plan = ImportText("t.csv", c.Bytes);
    EXPECT_TRUE(plan.Refused);
    EXPECT_TRUE(plan.Added.empty());
    EXPECT_NE(Printed(plan).find(c.Error), std::string::npos) << Printed(plan);
  });
}

TEST(ExchangeCsv, AFirstRowOfNoKnownNameIsDataWithAWarning) {
  ImportPlan plan = ImportText("t.csv", "Ann,1 A St\n");
  EXPECT_EQ(Printed(plan),
            "t.csv: line 1: no known column name in the first row; read as "
            "Name,Street,City,State,Zip,Phone\n");
}

// The messages as the issue of a cut shows them, and the summary's counts.
TEST(ExchangeMessages, CutsTransliterationsRepeatsAndTheSummary) {
  const std::string file =
      "BEGIN:VCARD\nFN:Ann\nEND:VCARD\n"
      "BEGIN:VCARD\nFN:  ANN \nEND:VCARD\n"
      "BEGIN:VCARD\nFN:Acme GmbH\nTEL:+49 30 5550100 12345\nEND:VCARD\n"
      "BEGIN:VCARD\nFN:Łódź Office\nADR:;;1 A St;;;;Polska\nEND:VCARD\n"
      "BEGIN:VCARD\nFN:Old Friend\nADR:;;9 Z St;;;77;\nEND:VCARD\n";
  ImportOptions options;
  options.HomeCountry = {"Deutschland"};
  ImportPlan plan = Import({{"contacts.vcf", file}}, options, {Record("old friend", "9  Z St", "Elsewhere", "", "77")});
  EXPECT_EQ(Printed(plan),
            "contacts.vcf: card 2 'ANN': repeat of card 1 of contacts.vcf, skipped\n"
            "contacts.vcf: card 3 'Acme GmbH': Phone cut to 15: \"+49305550100123\"\n"
            "contacts.vcf: card 4 'Łódź Office': Name transliterated (Ł→L, ź→z): \"Lódz Office\"\n"
            "contacts.vcf: card 4 'Łódź Office': country \"Polska\" dropped: the book has no field for it\n"
            "contacts.vcf: card 5 'Old Friend': repeat of address 1 in the book, skipped\n");
  EXPECT_EQ(plan.Summary, "imported 3, skipped 2 repeats, 1 cut, 1 transliterated; the book now holds 4 of 201");
  EXPECT_FALSE(plan.Refused);

  options.Strict = true;
  ImportPlan strict = Import({{"contacts.vcf", file}}, options);
  EXPECT_TRUE(strict.Refused);
  EXPECT_NE(Printed(strict, true).find("contacts.vcf: card 3 'Acme GmbH': error: Phone cut to 15:"), std::string::npos)
      << Printed(strict, true);
  EXPECT_EQ(strict.Summary, "import refused: nothing was changed; the book holds 0 of 201");
}

// A number too long for its 15 characters loses its blanks, dots and
// dashes before anything is cut, which is only told; a cut of any field
// never leaves a blank at its end.
TEST(ExchangeMessages, ALongNumberIsSqueezedBeforeItIsCutAndNoCutEndsInABlank) {
  struct Case {
    const char* what;
    std::string Csv;  // one row under Name,Street,Phone
    Fields Kept;
    std::string Said;  // every message
  };
  const Case cases[] = {
      {"a number that fits as written", "Ann,,217-555-0100", {"Ann", "", "", "", "", "217-555-0100"}, ""},
      {"a number that fits without its blanks",
       "Ann,,+49 221 5550 1377",
       {"Ann", "", "", "", "", "+4922155501377"},
       "t.csv: line 2 'Ann': Phone written without its blanks, dots and dashes to fit 15: \"+4922155501377\"\n"},
      {"dots and dashes too",
       "Ann,,+1.217.555-0100 77",
       {"Ann", "", "", "", "", "+1217555010077"},
       "t.csv: line 2 'Ann': Phone written without its blanks, dots and dashes to fit 15: \"+1217555010077\"\n"},
      {"a number that does not fit even so",
       "Ann,,+1 (217) 555-0100 ext. 1234",
       {"Ann", "", "", "", "", "+1(217)5550100e"},
       "t.csv: line 2 'Ann': Phone cut to 15: \"+1(217)5550100e\"\n"},
      {"a name cut at a blank",
       "Abcdefghijklmnopqrstuvwxyzabc Smith,,",
       {"Abcdefghijklmnopqrstuvwxyzabc", "", "", "", "", ""},
       "t.csv: line 2 'Abcdefghijklmnopqrstuvwxyzabc Smith': Name cut to 30: \"Abcdefghijklmnopqrstuvwxyzabc\"\n"},
      {"a street cut among blanks",
       "Bo,12 Long Road                  Flat 9,",
       {"Bo", "12 Long Road", "", "", "", ""},
       "t.csv: line 2 'Bo': Street cut to 30: \"12 Long Road\"\n"},
  };
  support::ForEachCase(cases, [](const Case& c) {
    ImportPlan plan = ImportText("t.csv", "Name,Street,Phone\n" + c.Csv + "\n");
    ASSERT_EQ(plan.Added.size(), 1U) << Printed(plan);
    EXPECT_EQ(Of(plan.Added[0]), c.Kept);
    EXPECT_EQ(Printed(plan), c.Said);
    EXPECT_EQ(plan.Cut, c.Said.find(" cut to ") != std::string::npos ? 1 : 0);
  });
}

// Past the limit nothing more is read: with --partial the words said and
// the summary are about the addresses imported and nothing else, so
// --strict refuses only for those; without it the first address that does
// not fit refuses the import.
TEST(ExchangeMessages, PastTheLimitNothingMoreIsReadOrSaid) {
  const std::vector<AddressRecord> book(addressbook::MaxAddresses - 2, Record("Someone"));
  const std::string file =
      "Name,Street\nAnn,1 A St\nBo,2 B St\n"
      "A name far too long for the thirty characters,3 C St\n"
      "\"Broken\"quote,4 D St\n";
  ImportOptions partial;
  partial.Partial = true;
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "--partial --strict" : "--partial");
    partial.Strict = strict;
    ImportPlan plan = Import({{"t.csv", file}}, partial, book);
    EXPECT_FALSE(plan.Refused);
    EXPECT_EQ(Of(plan.Added),
              (std::vector<Fields>{{"Ann", "1 A St", "", "", "", ""}, {"Bo", "2 B St", "", "", "", ""}}));
    EXPECT_EQ(Printed(plan, strict),
              "the book is full: the files were read up to line 3 'Bo' of t.csv, and the rest is left out\n");
    EXPECT_EQ(
        plan.Summary,
        "imported 2, skipped 0 repeats, 0 cut, 0 transliterated, the rest left out; the book now holds 201 of 201");
  }
  // A file that ends with the last address that fits leaves nothing out.
  ImportPlan whole = Import({{"t.csv", "Name\nAnn\nBo\n\n"}}, partial, book);
  EXPECT_EQ(Printed(whole), "");
  EXPECT_FALSE(whole.LeftOut);

  ImportPlan refused = Import({{"t.csv", file}}, {}, book);
  EXPECT_TRUE(refused.Refused);
  EXPECT_EQ(Printed(refused),
            "t.csv: line 4 'A name far too long for the thirty characters': Name cut to 30: \"A name far too long for "
            "the th\"\n"
            "error: more new addresses than fit: the book holds 199 of 201, so 2 more fit, and line 4 'A name far too "
            "long for the thirty characters' of t.csv is one too many (--partial imports the first 2)\n");
}

// The countries of the user's own country go without a word.
TEST(ExchangeMessages, AHomeCountryIsDroppedSilently) {
  ImportOptions options;
  options.HomeCountry = {"Germany", "Deutschland", "DE"};
  for (const char* country : {"Deutschland", "germany", "DE", " Germany "}) {
    ImportPlan plan =
        ImportText("t.vcf", std::string("BEGIN:VCARD\nFN:A\nADR:;;1 A St;B;;1;") + country + "\nEND:VCARD\n", options);
    EXPECT_EQ(Printed(plan), "") << country;
  }
}

TEST(ExchangeVCardLines, UnfoldingKeepsTheFirstLinesNumber) {
  auto lines = addressbook::UnfoldVCard("A:1\r\n 2\r\nB:3\n\t4\nC=\n");
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0].Text, "A:12");
  EXPECT_EQ(lines[0].Line, 1);
  EXPECT_EQ(lines[1].Text, "B:34");
  EXPECT_EQ(lines[1].Line, 3);
  EXPECT_EQ(lines[2].Text, "C=");  // not quoted-printable: the '=' stays
}

}  // namespace

namespace {

// A name or a property written to move the terminal's cursor or change its
// colours is shown with U+FFFD for each control character.
TEST(ExchangeMessages, NoControlCharacterOfAFileReachesTheMessages) {
  ImportPlan plan =
      ImportText("t.vcf", "BEGIN:VCARD\nFN:Eve\x1B[2J\nN\x1B[31m;CHARSET=x\x07:a\nTEL:123456789012345678\nEND:VCARD\n");
  const std::string printed = Printed(plan);
  EXPECT_EQ(printed.find('\x1B'), std::string::npos) << printed;
  EXPECT_EQ(printed.find('\x07'), std::string::npos) << printed;
  EXPECT_NE(printed.find("card 1 'Eve\xEF\xBF\xBD[2J': "), std::string::npos) << printed;
}

}  // namespace
