#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "fixture.h"
#include "platform/records.h"
#include "support/cases.h"

using namespace platform;
using namespace popup;

using headless::Outcome;
using support::ForEachCase;

namespace {

class Records : public Headless {};

struct Rec {
  char Bytes[5];
};

TEST_F(Records, WriteSeekReadRoundTrip) {
  RecordFile f;
  CreateRecords(f, "R.DAT", sizeof(Rec));
  for (char c : {'a', 'b', 'c'}) {
    Rec r;
    std::memset(r.Bytes, c, sizeof r.Bytes);
    WriteRecord(f, &r);
  }
  SeekRecord(f, 1);
  Rec r{};
  ReadRecord(f, &r);
  EXPECT_EQ(r.Bytes[0], 'b');
  ReadRecord(f, &r);
  EXPECT_EQ(r.Bytes[4], 'c');
  SeekRecord(f, 0);
  std::memset(r.Bytes, 'z', sizeof r.Bytes);
  WriteRecord(f, &r);  // replaces record 0 in place
  CloseRecords(f);
  EXPECT_EQ(m.ReadFile("R.DAT"), "zzzzzbbbbbccccc");
}

TEST_F(Records, UntestedFailuresStopWithTheirNumber) {
  struct Case {
    const char* what;
    std::function<void()> body;
    int code;
    const char* message;
  } cases[] = {
      {"open missing",
       [] {
         RecordFile f;
         OpenRecords(f, "NONE.DAT", 5);
       },
       2, "Runtime error 2: file not found of NONE.DAT"},
      {"read past end",
       [] {
         RecordFile f;
         OpenRecords(f, "SHORT.DAT", 5);
         Rec r;
         ReadRecord(f, &r);
         ReadRecord(f, &r);
       },
       100, "Runtime error 100: read past end of SHORT.DAT"},
      {"erase missing", [] { EraseFile("NONE.DAT"); }, 2, nullptr},
  };
  ForEachCase(cases, [&](const auto& c) {
    m.WriteFile("SHORT.DAT", "1234567");  // one record and a piece
    auto r = m.Run(c.body);
    EXPECT_EQ(r, Outcome::Stopped);
    EXPECT_EQ(r.Code, c.code);
    if (c.message) {
      EXPECT_EQ(r.Message, c.message);
    }
  });
}

TEST_F(Records, TestedFailuresOnlyRecordTheirNumber) {
  {
    TestedIo tested;
    RecordFile f;
    OpenRecords(f, "NONE.DAT", 5);
    EXPECT_EQ(TakeIoError(), 2);
    EXPECT_EQ(TakeIoError(), 0);
    m.WriteFile("A", "1");
    ReplaceFile("B", "C");
    EXPECT_EQ(TakeIoError(), 2);
    ReplaceFile("A", "C");
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_TRUE(m.FileExists("C"));
    EraseFile("C");
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_FALSE(m.FileExists("C"));
  }
  // Outside the scope a failure stops again.
  EXPECT_EQ(m.Run([] { EraseFile("C"); }), Outcome::Stopped);
}

TEST_F(Records, AFileIsFoundUnderAnyCase) {
  m.WriteFile("address.dat", "abcde");
  RecordFile f;
  OpenRecords(f, "ADDRESS.DAT", 5);
  Rec r;
  ReadRecord(f, &r);
  CloseRecords(f);
  EXPECT_EQ(std::string(r.Bytes, 5), "abcde");
  EXPECT_EQ(FindFileAnyCase("Address.Dat"), "address.dat");
  EXPECT_EQ(FindFileAnyCase("NEW.DAT"), "NEW.DAT");
}

TEST_F(Records, AWriteThatCannotLandIsADiskWriteError) {
  m.WriteFile("RO.DAT", "");
  RecordFile f;
  OpenRecords(f, "RO.DAT", 5);
  ::close(f.Fd);  // the descriptor is gone underneath: the write fails
  f.Fd = ::open("/dev/full", O_WRONLY);
  Rec r{};
  auto res = m.Run([&] { WriteRecord(f, &r); });
  EXPECT_EQ(res, Outcome::Stopped);
  EXPECT_EQ(res.Code, 101);
  EXPECT_EQ(res.Message, "Runtime error 101: disk write error on RO.DAT");
}

}  // namespace
