// The pieces of `wrenlet print` on their own: the record list and the
// free-style lines, each a table of what they take and what they refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addressbook/record_selection.h"
#include "cli/label_text.h"

namespace {

struct SelectionCase {
  const char* Name;
  const char* Text;
  int Count;
  std::vector<int> Records;
  const char* Problem;  // nullptr when the list selects Records
};

const SelectionCase SelectionCases[] = {
    {"One", "2", 3, {2}, nullptr},
    {"Range", "1-3", 3, {1, 2, 3}, nullptr},
    {"OpenRange", "2-", 5, {2, 3, 4, 5}, nullptr},
    {"RangeOfOne", "3-3", 3, {3}, nullptr},
    {"InTheOrderWritten", "3,1-2", 3, {3, 1, 2}, nullptr},
    {"TwiceIsTwice", "1,1", 1, {1, 1}, nullptr},
    {"LastRecord", "201", 201, {201}, nullptr},
    {"OpenRangeFromTheLast", "3-", 3, {3}, nullptr},
    {"LeadingZeros", "007", 9, {7}, nullptr},

    {"AboveTheCount", "4", 3, {}, "there is no record 4: the book holds records 1 to 3"},
    {"RangeEndAboveTheCount", "2-9", 3, {}, "there is no record 9: the book holds records 1 to 3"},
    {"OpenRangeStartingPastTheEnd", "4-", 3, {}, "there is no record 4: the book holds records 1 to 3"},
    {"FirstBadNumberIsNamed", "1,5,7", 3, {}, "there is no record 5: the book holds records 1 to 3"},
    {"Zero", "0", 3, {}, "'0' is no record number or range of them"},
    {"Negative", "-2", 3, {}, "'-2' is no record number or range of them"},
    {"Word", "all", 3, {}, "'all' is no record number or range of them"},
    {"SignedNumber", "+1", 3, {}, "'+1' is no record number or range of them"},
    {"Blank", "1, 2", 3, {}, "' 2' is no record number or range of them"},
    {"TwoDashes", "1-2-3", 3, {}, "'1-2-3' is no record number or range of them"},
    {"NoStart", "-", 3, {}, "'-' is no record number or range of them"},
    {"HugeNumber", "99999999999", 3, {}, "'99999999999' is no record number or range of them"},
    {"Backwards", "3-1", 3, {}, "the range '3-1' runs backwards"},
    {"Empty", "", 3, {}, "empty record number in ''"},
    {"EmptyPart", "1,,2", 3, {}, "empty record number in '1,,2'"},
    {"TrailingComma", "1,", 3, {}, "empty record number in '1,'"},
};

class Selection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(Selection, Case) {
  const SelectionCase& c = GetParam();
  std::vector<addressbook::RecordRange> ranges;
  std::vector<int> records = {99};
  std::string problem;
  const bool ok = addressbook::ParseSelection(c.Text, ranges, &problem) &&
                  addressbook::SelectRecords(ranges, c.Count, records, &problem);
  if (c.Problem) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(problem, c.Problem);
    return;
  }
  ASSERT_TRUE(ok) << problem;
  EXPECT_EQ(records, c.Records);
}

INSTANTIATE_TEST_SUITE_P(Lists, Selection, ::testing::ValuesIn(SelectionCases),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) {
                           return std::string(info.param.Name);
                         });

struct TextCase {
  const char* Name;
  std::string Utf8;
  std::string Line;  // code page 437
  std::vector<std::string> Notes;
  const char* Problem = nullptr;
};

const TextCase TextCases[] = {
    {"Ascii", "Handle with care", "Handle with care", {}},
    {"Empty", "", "", {}},
    {"CodePageLetters", "M\xC3\xBCller \xC2\xBD \xE2\x94\x80", "M\x81ller \xAB \xC4", {}},
    {"ScreenGlyphIsItsCode", "\xE2\x98\xBA", "\x01", {}},
    {"LookAlike",
     "\xC5\x81\xC3\xB3\x64\xC5\xBA",
     "L\xA2"
     "dz",
     {"'\xC5\x81' '\xC5\xBA' printed as the nearest letters"}},
    {"NotInTheCodePage", "\xF0\x9F\x98\x80!", "?!", {"'\xF0\x9F\x98\x80' not in code page 437, printed as '?'"}},
    {"OtherScripts",
     "\xD0\x9C\xD0\xB8\xD1\x80 \xE6\x97\xA5 \xC5\x81",
     "Mir Ri L",
     {"Cyrillic in Latin letters, Chinese characters as pinyin", "'\xC5\x81' printed as the nearest letters"}},
    {"BrokenUtf8",
     "a\xFF"
     "b\xC3",
     "a?b?",
     {"'\xEF\xBF\xBD' not in code page 437, printed as '?'"}},
    {"OverlongForm", "\xC0\xAF", "??", {"'\xEF\xBF\xBD' not in code page 437, printed as '?'"}},
    {"Sixty", std::string(60, 'x'), std::string(60, 'x'), {}},
    {"CutAtSixty", std::string(59, 'x') + "\xC3\xA9yz", std::string(59, 'x') + "\x82", {"cut to 60 characters"}},
    {"LineBreak", "one\ntwo", "", {}, "a control character is no label text"},
    {"Tab", "a\tb", "", {}, "a control character is no label text"},
    {"Delete", "a\x7F", "", {}, "a control character is no label text"},
};

class FreeText : public ::testing::TestWithParam<TextCase> {};

TEST_P(FreeText, Case) {
  const TextCase& c = GetParam();
  std::string line = "left over", problem;
  std::vector<std::string> notes;
  const bool ok = cli::LabelText(c.Utf8, 60, line, notes, &problem);
  if (c.Problem) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(problem, c.Problem);
    return;
  }
  ASSERT_TRUE(ok) << problem;
  EXPECT_EQ(line, c.Line);
  EXPECT_EQ(notes, c.Notes);
}

INSTANTIATE_TEST_SUITE_P(Lines, FreeText, ::testing::ValuesIn(TextCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.Name); });

}  // namespace
