#include <sys/resource.h>

#include <string>
#include <vector>

#include "address_fixture.h"
#include "support/file_size_limit.h"

using namespace platform;
using namespace popup;
using namespace shell;
using namespace addressbook;

using headless::Outcome;

namespace {

class AddressSaveFailure : public AddressBook {};

using support::FileSizeLimit;

// The disk fills up at every record boundary of the new book and one byte
// into every record.
TEST_F(AddressSaveFailure, AFullDiskStopsTheSaveAndLeavesBothFilesAsTheyWere) {
  const std::string book = book::NumberedBook(5);
  const std::string backup = book::NumberedBook(1);
  std::vector<rlim_t> limits;  // bytes the new file may reach
  for (rlim_t record = 0; record <= 5; ++record) {
    limits.push_back(record * 137);
    limits.push_back(record * 137 + 1);
  }
  for (rlim_t limit : limits) {
    const std::string what = "a limit of " + std::to_string(limit) + " bytes";
    m.WriteFile("ADDRESS.DAT", book);
    m.WriteFile("ADDRESS.BAK", backup);
    Again();
    m.Key('S');
    headless::Result r;
    {
      FileSizeLimit lower(limit);
      ASSERT_TRUE(lower.Ok());
      r = Menu();
    }
    EXPECT_EQ(r, Outcome::Stopped) << what;
    EXPECT_EQ(r.Code, 101) << what;
    EXPECT_EQ(r.Message, "Runtime error 101: disk write error on ADDRESS.DAT") << what;
    EXPECT_TRUE(ScreenHas("Writing 5 address(es).")) << what;
    EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), book) << what;
    EXPECT_EQ(m.ReadFile("ADDRESS.BAK"), backup) << what;
    for (const char* other : {"ADDRESS.TMP", "ADDRESS.NEW", "ADDRESS.1ST"}) EXPECT_FALSE(m.FileExists(other)) << what;
  }
}

// The disk fills up while an edit saves its change: the edit stops with the
// error, and the book and its backup are as they were.
TEST_F(AddressSaveFailure, AFullDiskStopsAnEditAndLeavesBothFilesAsTheyWere) {
  const std::string book = book::NumberedBook(5);
  const std::string backup = book::NumberedBook(1);
  for (rlim_t record = 0; record <= 5; ++record) {
    for (rlim_t limit : {record * 137, record * 137 + 1}) {
      const std::string what = "a limit of " + std::to_string(limit) + " bytes";
      m.WriteFile("ADDRESS.DAT", book);
      m.WriteFile("ADDRESS.BAK", backup);
      Again();
      m.Key('E');
      Answer("2");
      m.Type("y").Key(key::Enter).Type("Al").Key(key::Enter);
      headless::Result r;
      {
        FileSizeLimit lower(limit);
        ASSERT_TRUE(lower.Ok());
        r = Menu();
      }
      EXPECT_EQ(r, Outcome::Stopped) << what;
      EXPECT_EQ(r.Message, "Runtime error 101: disk write error on ADDRESS.DAT") << what;
      EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), book) << what;
      EXPECT_EQ(m.ReadFile("ADDRESS.BAK"), backup) << what;
      for (const char* other : {"ADDRESS.TMP", "ADDRESS.NEW", "ADDRESS.1ST"}) EXPECT_FALSE(m.FileExists(other)) << what;
    }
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
  m.Key('S').Key(key::Esc);
  ASSERT_EQ(Menu(), Outcome::Returned);
  EXPECT_EQ(m.ReadFile("ADDRESS.BAK"), book);
  EXPECT_EQ(m.ReadFile("ADDRESS.DAT"), book);
}

}  // namespace
