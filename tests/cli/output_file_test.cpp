// The file of every -o the commands take, `print -o` (the raw bytes) and
// `export -o`, under faults: whatever kind of file it names, a refusal, a
// step that fails, a full disk and a kill at any step leave the file that was
// there or the new one whole, never part of one, and no temporary file
// beside it but after a kill.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands.h"
#include "cli/program.h"
#include "cli_support.h"
#include "headless/fixture.h"
#include "platform/records.h"
#include "support/address_book.h"
#include "support/cases.h"
#include "support/file_size_limit.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using support::ForEachCase;

constexpr char Out[] = "out.txt";
const std::string Old = "what an earlier run wrote\n";

struct Result {
  int Code;
  std::string Err;
};

// The two commands that write a file of the user's: the raw labels of the
// book, and the book as CSV.
struct Writer {
  const char* what;
  std::vector<std::string> Args;  // -o and its file follow
  const char* Said;               // how the command names the file in a message
};
const Writer Writers[] = {
    {"print", {"print", "small"}, "wrenlet print: cannot %s out.txt: "},
    {"export", {"export"}, "wrenlet export: cannot %s 'out.txt': "},
};

std::string Said(const Writer& w, const char* verb) {
  char text[128];
  std::snprintf(text, sizeof text, w.Said, verb);
  return text;
}

using support::FileSizeLimit;

class OutputFaults : public Headless {
 protected:
  OutputFaults() {
    // A write past the file-size limit must come back as an error.
    std::signal(SIGXFSZ, SIG_IGN);
    m.WriteFile("ADDRESS.DAT", support::book::NumberedBook(3));
  }
  ~OutputFaults() override { platform::SetFileStepHook(nullptr); }

  static Result Run(const Writer& w, const std::string& file) {
    std::vector<std::string> args = w.Args;
    args.insert(args.end(), {"-o", file});
    clitest::Captured out, err;
    const int code = cli::Run(args, {cli::Commands(), nullptr}, out.File(), err.File());
    return {code, err.Text()};
  }

  // What the writer puts into a file of its own.
  std::string Fresh(const Writer& w) {
    const Result r = Run(w, "fresh.txt");
    EXPECT_EQ(r.Code, 0) << r.Err;
    std::string bytes = m.ReadFile("fresh.txt");
    fs::remove(fs::path(m.Dir()) / "fresh.txt");
    return bytes;
  }

  // The folder's files but the book.
  std::set<std::string> Others() const {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(m.Dir()))
      if (e.path().filename() != "ADDRESS.DAT") names.insert(e.path().lexically_relative(m.Dir()).string());
    return names;
  }
  void Clear() const {
    for (const std::string& name : Others()) fs::remove_all(fs::path(m.Dir()) / name);
  }

  // The steps the writer takes on out.txt, run to their end: replacing the
  // file before, or making it new.
  std::vector<std::string> StepsOf(const Writer& w, bool fileBefore = true) {
    Clear();
    if (fileBefore) m.WriteFile(Out, Old);
    std::vector<std::string> steps;
    platform::SetFileStepHook([&](std::string_view op, std::string_view name) {
      if (name == Out) steps.emplace_back(op);
      return 0;
    });
    EXPECT_EQ(Run(w, Out).Code, 0);
    platform::SetFileStepHook(nullptr);
    return steps;
  }
};

TEST_F(OutputFaults, WhateverTheFileIsItGetsTheBytesAndStaysWhatItWas) {
  const fs::path dir = m.Dir();
  struct Kind {
    const char* what;
    void (*make)(const fs::path& dir);
    const char* written;  // the file that gets the bytes
    bool straight;        // read by a reader as they come, not replaced
  } kinds[] = {
      {"no file yet", [](const fs::path&) {}, "out.txt", false},
      {"a file", [](const fs::path& d) { support::WriteFile(d / Out, Old); }, "out.txt", false},
      {"a link to a file in another folder",
       [](const fs::path& d) {
         fs::create_directory(d / "sub");
         support::WriteFile(d / "sub" / "real.txt", Old);
         fs::create_symlink("sub/real.txt", d / Out);
       },
       "sub/real.txt", false},
      {"a link to a file not there yet", [](const fs::path& d) { fs::create_symlink("later.txt", d / Out); },
       "later.txt", false},
      {"a FIFO", [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / Out).c_str(), 0600), 0); }, "out.txt", true},
  };
  ForEachCase(Writers, [&](const Writer& w) {
    const std::string fresh = Fresh(w);
    ASSERT_FALSE(fresh.empty());
    ForEachCase(kinds, [&](const Kind& k) {
      Clear();
      k.make(dir);
      const fs::file_status before = fs::symlink_status(dir / Out);
      std::string read;
      std::thread reader;
      if (k.straight) reader = std::thread([&] { read = support::ReadFile(dir / Out); });
      const Result r = Run(w, Out);
      if (reader.joinable()) reader.join();
      EXPECT_EQ(r.Code, 0) << r.Err;
      EXPECT_EQ(k.straight ? read : m.ReadFile(k.written), fresh);
      // A link stays a link, a FIFO a FIFO; a file made anew is a file.
      EXPECT_EQ(fs::symlink_status(dir / Out).type(),
                fs::exists(before) || fs::is_symlink(before) ? before.type() : fs::file_type::regular);
      for (const std::string& name : Others())
        EXPECT_EQ(name.find(".txt."), std::string::npos) << "a temporary file is left: " << name;
    });
    // A device takes the bytes as they come and stays a device.
    EXPECT_EQ(Run(w, "/dev/null").Code, 0);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
  });
}

// A file that was there keeps its mode: only its bytes are new.
TEST_F(OutputFaults, AFileReplacedKeepsItsMode) {
  ForEachCase(Writers, [&](const Writer& w) {
    m.WriteFile(Out, Old);
    fs::permissions(fs::path(m.Dir()) / Out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(Run(w, Out).Code, 0);
    EXPECT_EQ(fs::status(fs::path(m.Dir()) / Out).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  });
}

TEST_F(OutputFaults, AFileThatCannotBeMadeIsRefusedAndWhatIsThereStays) {
  const fs::path dir = m.Dir();
  struct Refusal {
    const char* what;
    void (*make)(const fs::path& dir);
    const char* file;
    const char* reason;
  } refusals[] = {
      {"a folder", [](const fs::path& d) { fs::create_directory(d / Out); }, Out, "Is a directory"},
      {"a folder not there", [](const fs::path&) {}, "none/out.txt", "No such file or directory"},
      {"a link that loops",
       [](const fs::path& d) {
         fs::create_symlink("b.txt", d / Out);
         fs::create_symlink(Out, d / "b.txt");
       },
       Out, "Too many levels of symbolic links"},
      {"a file that may not be written",
       [](const fs::path& d) {
         support::WriteFile(d / Out, Old);
         fs::permissions(d / Out, fs::perms::owner_read);
       },
       Out, "Permission denied"},
  };
  ForEachCase(Writers, [&](const Writer& w) {
    ForEachCase(refusals, [&](const Refusal& r) {
      // The superuser may write any file.
      if (::geteuid() == 0 && std::string(r.reason) == "Permission denied") return;
      Clear();
      r.make(dir);
      const std::set<std::string> before = Others();
      std::error_code ec;
      const std::string bytes = fs::is_regular_file(dir / Out, ec) ? m.ReadFile(Out) : "";
      const Result got = Run(w, r.file);
      EXPECT_EQ(got.Code, 73);
      std::string said = Said(w, "make") + r.reason + "\n";
      if (std::string(r.file) != Out) said.replace(said.find(Out), std::strlen(Out), r.file);
      EXPECT_EQ(got.Err, said);
      EXPECT_EQ(Others(), before);
      if (!bytes.empty()) {
        EXPECT_EQ(m.ReadFile(Out), bytes);
      }
    });
  });
}

// The disk fills up before the file is made, at its first byte, part-way
// and at its last byte.
TEST_F(OutputFaults, AFullDiskIs74AndLeavesTheFileBefore) {
  ForEachCase(Writers, [&](const Writer& w) {
    const std::string fresh = Fresh(w);
    for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{fresh.size() / 2}, rlim_t{fresh.size() - 1}}) {
      SCOPED_TRACE(limit);
      Clear();
      m.WriteFile(Out, Old);
      Result r;
      {
        FileSizeLimit lower(limit);
        ASSERT_TRUE(lower.Ok());
        r = Run(w, Out);
      }
      EXPECT_EQ(r.Code, 74);
      EXPECT_EQ(r.Err, Said(w, "write") + "File too large\n");
      EXPECT_EQ(m.ReadFile(Out), Old);
      EXPECT_EQ(Others(), std::set<std::string>{Out});
    }
  });
}

TEST_F(OutputFaults, AStepThatFailsIs74AndLeavesTheFileBefore) {
  ForEachCase(Writers, [&](const Writer& w) {
    // The file before goes only for one on the disk; a new one need not wait.
    const std::vector<std::string> made = StepsOf(w, false);
    EXPECT_EQ(std::count(made.begin(), made.end(), "sync"), 0);
    const std::vector<std::string> steps = StepsOf(w);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "sync"), 1);
    ASSERT_GE(steps.size(), 5u);  // create, write..., sync, close, replace
    for (std::size_t k = 0; k < steps.size(); ++k) {
      SCOPED_TRACE(steps[k] + " failing");
      Clear();
      m.WriteFile(Out, Old);
      std::size_t step = 0;
      platform::SetFileStepHook(
          [&](std::string_view, std::string_view name) { return name == Out && step++ == k ? EIO : 0; });
      const Result r = Run(w, Out);
      platform::SetFileStepHook(nullptr);
      EXPECT_EQ(r.Code, 74);
      EXPECT_EQ(r.Err, Said(w, "write") + "Input/output error\n");
      EXPECT_EQ(m.ReadFile(Out), Old);
      EXPECT_EQ(Others(), std::set<std::string>{Out});
    }
  });
}

// Killed before each step, the way a killed program ends: at once, nothing
// closed or taken away.  The file is the one before until the new one is
// whole and put in its place; a temporary file may stay beside it.
TEST_F(OutputFaults, AKillAtAnyStepLeavesTheFileBeforeOrTheNewOneWhole) {
  ForEachCase(Writers, [&](const Writer& w) {
    const std::string fresh = Fresh(w);
    Clear();
    const std::vector<std::string> steps = StepsOf(w);
    bool replaced = false;
    for (std::size_t k = 0; k <= steps.size(); ++k) {
      SCOPED_TRACE(k < steps.size() ? "killed before " + steps[k] : "not killed");
      Clear();
      m.WriteFile(Out, Old);
      std::fflush(nullptr);
      const pid_t pid = ::fork();
      if (pid == 0) {
        std::size_t step = 0;
        platform::SetFileStepHook([&](std::string_view, std::string_view name) {
          if (name == Out && step++ == k) ::_exit(70);
          return 0;
        });
        ::_exit(Run(w, Out).Code);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), k < steps.size() ? 70 : 0);
      const std::string now = m.ReadFile(Out);
      if (now == fresh) {
        replaced = true;
      } else {
        EXPECT_EQ(now, Old);
        EXPECT_FALSE(replaced) << "the file before came back after a later kill had the new one";
      }
      for (const std::string& name : Others())
        if (name != Out) {
          EXPECT_TRUE(name.starts_with("out.txt.") && name.size() == 14) << name;
        }
    }
    EXPECT_TRUE(replaced);
  });
}

}  // namespace
