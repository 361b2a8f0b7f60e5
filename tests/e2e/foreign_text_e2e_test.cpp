// Characters from outside the PC's code page typed in a real terminal: each
// kind of them into a small free-style label, and what the printer gets.
// The program's own ICU plugin romanises the other scripts.
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/hardening_support.h"
#include "support/cases.h"

namespace {

namespace fs = std::filesystem;
using namespace hardening;
using support::ForEachCase;

TEST(ForeignText, EachKindIsTypedAsTheImportReadsIt) {
  struct Line {
    const char* what;
    std::string typed;    // UTF-8, as the terminal sends it
    std::string printed;  // code page 437
  };
  const std::vector<Line> lines = {
      {"letters the code page has and lacks", "\xc5\x81ukasz \xc5\xbb\xc3\xb3\xc5\x82\xc4\x87", "Lukasz Z\xa2lc"},
      {"composed forms, Œ and ø", "Jose\xcc\x81 \xc5\x92uvre \xc3\xb8", "Jos\x82 OEuvre o"},
      {"quotes, dashes and the euro", "\xe2\x80\x9cHi\xe2\x80\x9d \xe2\x80\x93 5\xe2\x82\xac", "\"Hi\" - 5EUR"},
      // ICU from its plugin, loaded at the first of them, a letter at a time
      {"Han, Cyrillic and Greek in Latin letters, and an emoji",
       "\xe6\xbc\xa2\xe5\xad\x97 \xd0\x9c\xd0\xb8\xd1\x80 \xce\x93\xce\xb1 \xf0\x9f\x98\x80", "HanZi Mir Ga ?"},
  };
  e2e::Options o;
  WithoutCups(o);
  auto s = Start(o);
  std::vector<std::string> typed;
  for (const Line& l : lines) typed.push_back(l.typed);
  ASSERT_NO_FATAL_FAILURE(PrintSmallFreeStyle(*s, typed));
  ASSERT_TRUE(WaitText(*s, "A = 3 7/8 by 2 7/8 Address Label")) << s->Screen();

  const std::string printed = ReadFile(fs::path(s->Dir()) / "LPT1.PRN");
  ForEachCase(lines, [&](const Line& l) {
    EXPECT_NE(printed.find("\r\n" + l.printed + "\r\n"), std::string::npos) << testing::PrintToString(printed);
  });
  s->Send("\x03");
  EXPECT_EQ(s->WaitExit(ExitWait), 255);
}

}  // namespace
