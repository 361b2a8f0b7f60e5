// The built program's PDF of a file's addresses in other scripts, one small
// file a script (data/exchange/scripts): label pages and sheets show each
// address as the file writes it, right to left where it reads so, each
// character drawn in an embedded font that has it, a wide character in two
// columns of the label.  The book and raw printers get the same addresses
// in Latin letters (tests/exchange/scripts_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "print/print_fixture.h"
#include "printlab/device_decoders.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace {

using printtest::FindIn;

struct Script {
  const char* what;
  const char* File;                // in data/exchange/scripts
  std::vector<std::string> Lines;  // of the small label, as written
  const char* Font;                // part of the name of a font that draws it
};

const Script Scripts[] = {
    {"Cyrillic", "cyrillic.csv", {"Иван Петров", "ул. Ленина 5", "Москва", "101000"}, "DejaVuSansMono"},
    {"Greek", "greek.csv", {"Γιώργος Παπαδόπουλος", "Οδός Ερμού 10", "Αθήνα", "10563"}, "DejaVuSansMono"},
    {"Chinese", "chinese.vcf", {"王小明", "建国路88号", "朝阳区  北京市", "100022"}, "CJKsc"},
    {"Japanese", "japanese.csv", {"やまだ たろう", "まるのうち 1-1", "ちよだく  とうきょうと", "100-0001"}, "CJKjp"},
    {"Korean", "korean.vcf", {"김민준", "테헤란로 152", "강남구  서울특별시", "06236"}, "CJKkr"},
    {"Hebrew", "hebrew.csv", {"דוד כהן", "רחוב הרצל 10", "תל אביב", "6100000"}, "Hebrew"},
    {"Arabic", "arabic.csv", {"محمد علي", "شارع التحرير 5", "القاهرة", "11511"}, "DejaVuSansMono"},
};

// `wrenlet print small --from FILE` with `options` into a PDF file in a
// fresh folder, FILE holding `contents`; the PDF, what the program said
// into *said.
std::string PrintedPdf(const std::string& file, const std::string& contents, const std::string& options,
                       std::string* said = nullptr) {
  const support::TempDir dir("wrenlet-scripts");
  support::WriteFile(dir.Path() / file, contents);
  const support::Ran ran =
      support::RunShell("HOME='" + dir.Name() + "' XDG_CONFIG_HOME='" + dir.Name() + "' '" + WRENLET_BINARY + "' -C '" +
                        dir.Name() + "' print small --from " + file + " " + options + " -o x.pdf 2>&1");
  EXPECT_EQ(ran.Status, 0) << ran.Output;
  if (said) *said = ran.Output;
  return support::ReadFile(dir.Path() / "x.pdf");
}

std::string PrintedPdf(const Script& s, const std::string& options) {
  return PrintedPdf(s.File, support::ReadFile(std::string(WRENLET_SCRIPTS_DATA) + "/" + s.File), options);
}

TEST(ScriptsInThePdf, AFilesAddressesShowAsWrittenOnLabelPagesAndSheets) {
  support::ForEachCase(Scripts, [](const Script& s) {
    std::vector<std::string> expected;
    for (const std::string& line : s.Lines) expected.push_back(printtest::Squeezed(line));
    for (const char* options : {"", "--sheet 'Avery 5160'"}) {
      SCOPED_TRACE(*options ? options : "label pages");
      const std::string pdf = PrintedPdf(s, options);
      ASSERT_EQ(printlab::ReadPdf(pdf).Error, "");
      EXPECT_EQ(printtest::TextLines(pdf), expected);
      EXPECT_EQ(printlab::CharactersWithoutGlyphs(pdf), std::vector<std::string>{});
      EXPECT_TRUE(printtest::HasFont(pdf, s.Font)) << s.Font;
    }
  });
}

// The "To" address of a small label starts at column 12: a wide character
// takes two columns after it, and a right-to-left line reads from the
// right of the stretch it takes from there.
TEST(ScriptsInThePdf, WideAndRightToLeftLinesKeepTheLabelsColumns) {
  const printlab::PdfReport chinese = printlab::ReadPdf(PrintedPdf(Scripts[2], ""));
  ASSERT_EQ(chinese.Pages.size(), 1u);
  const printlab::PdfWord* digits = FindIn(chinese.Pages[0], "88");
  const printlab::PdfWord* hao = FindIn(chinese.Pages[0], "号");
  ASSERT_TRUE(digits && hao);
  // 建国路 in columns 12 to 17, 88 in 18 and 19, 号 in 20 and 21.
  EXPECT_GE(digits->XMin, 18 * 7.2 - 0.05);
  EXPECT_LE(digits->XMin, 18 * 7.2 + 0.7);
  EXPECT_NEAR((hao->XMin + hao->XMax) / 2, 21 * 7.2, 0.3);

  const printlab::PdfReport hebrew = printlab::ReadPdf(PrintedPdf(Scripts[5], ""));
  ASSERT_EQ(hebrew.Pages.size(), 1u);
  // רחוב הרצל 10 reads from the right: the number at the line's start.
  const printlab::PdfWord* number = FindIn(hebrew.Pages[0], "10");
  ASSERT_TRUE(number);
  EXPECT_NEAR(number->XMin, 12 * 7.2, 0.05);
  for (const printlab::PdfWord& w : hebrew.Pages[0].Words)
    if (std::abs(w.YMin - number->YMin) < 3 && &w != number) {
      EXPECT_GT(w.XMin, number->XMax - 0.05) << w.Text;
      EXPECT_LE(w.XMax, (12 + 12) * 7.2 + 0.05) << w.Text;
    }
}

// A character that no installed font has (one of the private use area) is
// drawn as a box, and the run says so at its end.
TEST(ScriptsInThePdf, ACharacterNoFontHasIsToldAtTheEnd) {
  std::string said;
  const std::string pdf = PrintedPdf("private.csv", "Name,Street,City,Zip\nA\uE000B,1 Main St,Erie,16501\n", "", &said);
  EXPECT_NE(said.find("wrenlet print: 1 label has characters that no installed font has, drawn as boxes "
                      "(fonts-noto-core and fonts-noto-cjk have most scripts)\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(printlab::CharactersWithoutGlyphs(pdf).size(), 1u);
}

}  // namespace
