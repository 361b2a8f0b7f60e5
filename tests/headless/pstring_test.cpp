#include <gtest/gtest.h>

#include <cstring>

#include "platform/pstring.h"

using namespace platform;

namespace {

TEST(PString, AssignmentKeepsTheFirstMaxAndTheOldTail) {
  String10 s;
  s = "abcdefghijklmno";
  EXPECT_EQ(s.View(), "abcdefghij");
  s = "xy";
  EXPECT_EQ(s.View(), "xy");
  EXPECT_EQ(std::string(s.Chars, 10), "xycdefghij");  // as a Pascal string buffer keeps it
}

TEST(PString, ALengthByteBeyondTheMaximumEndsAtTheMaximum) {
  // Laid out as in a record: the field, then the next field's bytes.
  struct {
    String10 Field;
    char Next[8];
  } rec;
  std::memset(static_cast<void*>(&rec), 'N', sizeof rec);
  rec.Field.Len = 200;
  std::memcpy(rec.Field.Chars, "0123456789", 10);
  EXPECT_EQ(rec.Field.View(), "0123456789");
  EXPECT_EQ(rec.Field.size(), 10u);
  EXPECT_EQ(rec.Field.Len, 200);  // kept as read until the text changes
  EXPECT_FALSE(rec.Field.Append('x'));
  rec.Field.PopBack();
  EXPECT_EQ(rec.Field.View(), "012345678");
  EXPECT_EQ(rec.Field.Len, 9);
}

}  // namespace
