#include <sys/resource.h>

#include <string>

#include "address_fixture.h"

using headless::Outcome;

namespace {

class AddressSaveFailure : public AddressBook {};

// Files of this process may not grow past limit bytes while it lives, as on
// a disk that fills up.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lower = old_;
    lower.rlim_cur = limit;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }
  bool Ok() const { return ok_; }

 private:
  rlimit old_{};
  bool ok_ = false;
};

TEST_F(AddressSaveFailure, AFullDiskStopsTheSaveAndLeavesBothFilesAsTheyWere) {
  const std::string book = book::NumberedBook(5);
  const std::string backup = book::NumberedBook(1);
  struct Case {
    const char* what;
    rlim_t limit;  // bytes the new file may reach
  } cases[] = {
      {"nothing written", 0},
      {"cut inside the header", 60},
      {"cut after three records", 3 * 137},
      {"cut inside the last record", 6 * 137 - 1},
  };
  for (const auto& c : cases) {
    m.WriteFile("ADDRESS.DAT", book);
    m.WriteFile("ADDRESS.BAK", backup);
    Again();
    m.Key('S');
    headless::Result r;
    {
      FileSizeLimit limit(c.limit);
      ASSERT_TRUE(limit.Ok());
      r = Menu();
    }
    EXPECT_EQ(r, Outcome::Stopped) << c.what;
    EXPECT_EQ(r.Code, 101) << c.what;
    EXPECT_EQ(r.Message, "Runtime error 101: disk write error on ADDRESS.DAT") << c.what;
    EXPECT_TRUE(ScreenHas("Writing 5 address(es).")) << c.what;
    EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), book) << c.what;
    EXPECT_EQ(m.ReadFile("ADDRESS.BAK"), backup) << c.what;
    EXPECT_FALSE(m.FileExists("ADDRESS.TMP")) << c.what;
  }
}

TEST_F(AddressSaveFailure, AfterAFailedSaveTheNextSaveWorks) {
  const std::string book = book::NumberedBook(5);
  m.WriteFile("ADDRESS.DAT", book);
  m.Key('S');
  {
    FileSizeLimit limit(137);
    ASSERT_TRUE(limit.Ok());
    ASSERT_EQ(Menu(), Outcome::Stopped);
  }
  Again();
  m.Key('S').Key(27);
  ASSERT_EQ(Menu(), Outcome::Returned);
  EXPECT_EQ(m.ReadFile("ADDRESS.BAK"), book);
  EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), book);
}

}  // namespace
