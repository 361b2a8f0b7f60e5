// What the export writes, line by line: the vCard's folds, escapes and name
// split, and no raw control character in either format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addressbook/exchange/exchange_writers.h"
#include "addressbook/exchange/text_codec.h"
#include "exchange/exchange_fixture.h"
#include "platform/utf8.h"

using namespace exchange_test;
using addressbook::WriteCsv;
using addressbook::WriteVCards;

namespace {

std::vector<std::string> CrlfLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(ExchangeWriters, TheVCardOfOneAddress) {
  EXPECT_EQ(WriteVCards({Record("Mary Ann Lee", "1 Elm St, Apt 2", "Spring;field", "IL", "62704", "555\\0100")}),
            "BEGIN:VCARD\r\n"
            "VERSION:3.0\r\n"
            "FN:Mary Ann Lee\r\n"
            "N:Lee;Mary Ann;;;\r\n"
            "ADR;TYPE=home:;;1 Elm St\\, Apt 2;Spring\\;field;IL;62704;\r\n"
            "TEL;TYPE=voice:555\\\\0100\r\n"
            "END:VCARD\r\n");
  // A name of one word is the family name; no address, no phone: no lines for them.
  EXPECT_EQ(WriteVCards({Record("Cher")}), "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cher\r\nN:Cher;;;;\r\nEND:VCARD\r\n");
}

// Thirty two-byte characters in each of four fields: the ADR line is far
// over 75 octets, and a fold between the two bytes of one character would
// leave lines that are not UTF-8.
TEST(ExchangeWriters, FoldsAtSeventyFiveOctetsOnCharacterBoundaries) {
  const std::string wide(30, '\x81');  // ü
  const std::string text = WriteVCards({Record(wide, wide, wide, std::string(15, '\x81'), std::string(10, '\x81'))});
  int continued = 0;
  for (const std::string& line : CrlfLines(text)) {
    EXPECT_LE(line.size(), 75U) << line;
    EXPECT_TRUE(platform::IsValidUtf8(line)) << line;
    continued += !line.empty() && line[0] == ' ';
  }
  EXPECT_GE(continued, 2);
  // Unfolded, the ADR line is whole again.
  std::string unfolded;
  for (const std::string& line : CrlfLines(text)) unfolded += line[0] == ' ' ? line.substr(1) : "\n" + line;
  std::string u30;
  for (int n = 0; n < 30; ++n) u30 += "\xC3\xBC";
  EXPECT_NE(unfolded.find("\nADR;TYPE=home:;;" + u30 + ";" + u30 + ";"), std::string::npos) << unfolded;
}

// The control codes of the code page come out as the screen's glyphs, so
// neither format holds a raw control character but its own line ends.
TEST(ExchangeWriters, ControlCodesComeOutAsTheirGlyphs) {
  std::string controls;
  for (int c = 1; c < 32; ++c) controls += static_cast<char>(c);
  std::vector<addressbook::AddressRecord> book = {Record(controls.substr(0, 30), "\x7F", "", "", "", "\x0D\x0A")};
  for (const std::string& text : {WriteCsv(book, false), WriteVCards(book)}) {
    for (const std::string& line : CrlfLines(text))
      for (char c : line) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) << line;
  }
  EXPECT_NE(WriteCsv(book, false).find(",\xE2\x99\xAA\xE2\x97\x99\r\n"), std::string::npos);  // ♪◙ for 13 and 10
}

}  // namespace
