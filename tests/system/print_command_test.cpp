// `wrenlet print`, the built program, through a private cupsd: a whole book
// many times over as one job with every byte, a destination named with
// --printer, one that is not there, and Ctrl-C, SIGTERM or SIGHUP in the
// middle of a long run leaving whole labels only and saying how many.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/address_book.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/printed_labels.h"
#include "system/cups_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using cupstest::ByteSink;
using cupstest::PrivateCups;
using cupstest::TempDir;
using support::ReadFile;

constexpr auto JobArrival = 60s;
constexpr int LabelsPerRun = 201 * 100;

// A full book: 201 addresses, each different, with bytes above 127.
std::string FullBook() {
  std::string file = support::book::Header(201);
  for (int n = 1; n <= 201; ++n) {
    const std::string k = std::to_string(n);
    file += support::book::Record(
        {"Name \x81\x94 " + k, k + " Main Street", "City " + k, "ST", std::to_string(10000 + n), "555"});
  }
  return file;
}

// The program started in `dir` with `args`, standard output and standard
// error each into a file there, and CUPS_SERVER set to `server` (unset
// when empty: the server any CUPS client finds, or none).
class Program {
 public:
  Program(const fs::path& dir, const std::vector<std::string>& args, const std::string& server,
          const std::vector<std::pair<std::string, std::string>>& env = {})
      : dir_(dir) {
    std::vector<std::string> argv = {WRENLET_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      const int out = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || err < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
      ::dup2(out, 1);
      ::dup2(err, 2);
      if (server.empty()) {
        ::unsetenv("CUPS_SERVER");
      } else {
        ::setenv("CUPS_SERVER", server.c_str(), 1);
      }
      ::unsetenv("LPDEST");
      ::unsetenv("PRINTER");
      for (const char* name : {"WRENLET_JOB", "WRENLET_SHEET", "WRENLET_PRINT_FILE"}) ::unsetenv(name);
      for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> raw;
      for (auto& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      ::execv(raw[0], raw.data());
      ::_exit(127);
    }
  }
  ~Program() {
    if (pid_ > 0 && !code_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  void Signal(int signal) const { ::kill(pid_, signal); }
  int Wait() {
    if (!code_) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return *code_;
  }
  std::string Out() const { return ReadFile(dir_ / "out"); }
  std::string Err() const { return ReadFile(dir_ / "err"); }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
  std::optional<int> code_;
};

class PrintThroughCups : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(cups_.Start(&why)) << why;
    support::WriteFile(work_.Path() / "ADDRESS.DAT", FullBook());
  }
  void TearDown() override { cups_.Stop(); }

  void AddQueue(const std::string& name, const ByteSink& sink, bool byDefault) {
    std::string out;
    ASSERT_TRUE(cups_.AddRawQueue(name, sink.Port(), &out)) << out;
    if (byDefault) {
      ASSERT_TRUE(cups_.Admin({"lpadmin", "-d", name}, &out)) << out;
    }
  }

  // The bytes of `args` written with -o instead, by the same program.
  std::string Expected(std::vector<std::string> args) {
    args.insert(args.end(), {"-o", "expected.prn"});
    Program p(work_.Path(), args, cups_.Socket());
    EXPECT_EQ(p.Wait(), 0) << p.Err();
    std::string bytes = ReadFile(work_.Path() / "expected.prn");
    fs::remove(work_.Path() / "expected.prn");
    return bytes;
  }

  // Waits until cupsd has taken `bytes` of a job's document: it writes what
  // comes to a file of its temporary folder, and makes that the job's
  // document file when the document is complete.
  // Files there before are not looked at.
  std::set<fs::path> Spooled() const {
    std::set<fs::path> files;
    for (const fs::path& folder : {cupsDir_.Path() / "spool" / "tmp", cupsDir_.Path() / "spool"}) {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(folder, ec)) files.insert(e.path());
    }
    return files;
  }
  bool SpooledAtLeast(std::uintmax_t bytes, const std::set<fs::path>& before) const {
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end) {
      for (const fs::path& folder : {cupsDir_.Path() / "spool" / "tmp", cupsDir_.Path() / "spool"}) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) {
          if (!before.contains(e.path()) && e.is_regular_file(ec) && !e.path().filename().string().starts_with("c") &&
              e.file_size(ec) >= bytes)
            return true;
        }
      }
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }

  TempDir cupsDir_;
  PrivateCups cups_{cupsDir_.Path()};
  TempDir work_;
};

TEST_F(PrintThroughCups, AWholeBookAHundredTimesIsOneJobWithEveryByte) {
  ByteSink sink;
  AddQueue("labels", sink, true);
  const std::string expected = Expected({"print", "small", "--copies=100"});
  ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), LabelsPerRun * 6);

  Program p(work_.Path(), {"print", "small", "--copies=100"}, cups_.Socket());
  ASSERT_EQ(p.Wait(), 0) << p.Err();
  EXPECT_TRUE(
      std::regex_match(p.Err(), std::regex("sent 20100 labels for 201 addresses to labels as job labels-[0-9]+\n")))
      << p.Err();
  const auto jobs = sink.WaitForJobs(1, JobArrival);
  ASSERT_EQ(jobs.size(), 1u) << cups_.ErrorLog();
  EXPECT_TRUE(jobs[0] == expected) << jobs[0].size() << " bytes arrived of " << expected.size();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(sink.Jobs().size(), 1u) << "more than one job";
  EXPECT_FALSE(fs::exists(work_.Path() / "LPT1.PRN"));
}

TEST_F(PrintThroughCups, PrinterChoosesTheDestinationOverTheDefault) {
  ByteSink usual, other;
  AddQueue("labels", usual, true);
  AddQueue("other", other, false);
  Program p(work_.Path(), {"print", "large", "--return=1", "-r", "2", "--printer", "other"}, cups_.Socket());
  ASSERT_EQ(p.Wait(), 0) << p.Err();
  EXPECT_TRUE(std::regex_match(p.Err(), std::regex("sent 1 label for 1 address to other as job other-[0-9]+\n")))
      << p.Err();
  const auto jobs = other.WaitForJobs(1, JobArrival);
  ASSERT_EQ(jobs.size(), 1u) << cups_.ErrorLog();
  EXPECT_EQ(jobs[0], Expected({"print", "large", "--return=1", "-r", "2"}));
  EXPECT_TRUE(usual.Jobs().empty());
}

// A destination asked for that is not there, on a server or with no server
// at all, is the printer failing, never a silent switch to LPT1.PRN.
TEST_F(PrintThroughCups, APrinterThatIsNotThereStopsWithError160) {
  ByteSink sink;
  AddQueue("labels", sink, true);
  struct Case {
    std::string Server;
    const char* Reason;
  };
  for (const Case& c : {Case{cups_.Socket(), "The printer or class does not exist."},
                        Case{(work_.Path() / "no-server.sock").string(), "No such file or directory"}, Case{"", ""}}) {
    SCOPED_TRACE(c.Server);
    Program p(work_.Path(), {"print", "small", "--printer=nosuch"}, c.Server);
    EXPECT_EQ(p.Wait(), 160);
    EXPECT_EQ(p.Err().rfind("Runtime error 160: device write fault on printer nosuch (", 0), 0u) << p.Err();
    EXPECT_NE(p.Err().find(c.Reason), std::string::npos) << p.Err();
    EXPECT_FALSE(fs::exists(work_.Path() / "LPT1.PRN"));
  }
  // A name with an escape sequence in it is shown, not obeyed.
  Program p(work_.Path(), {"print", "small", "--printer=evil\x1b[2J"}, cups_.Socket());
  EXPECT_EQ(p.Wait(), 160);
  EXPECT_EQ(p.Err().rfind("Runtime error 160: device write fault on printer evil\xEF\xBF\xBD[2J (", 0), 0u) << p.Err();
  EXPECT_EQ(p.Err().find('\x1b'), std::string::npos);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(sink.Jobs().empty());
}

// A run far too long to finish, stopped once the server has a good part of
// it: the job that arrives is the labels the message counts, each whole,
// exactly as they would have printed.
TEST_F(PrintThroughCups, AStoppedRunSendsTheWholeLabelsItCounts) {
  ByteSink sink;
  AddQueue("labels", sink, true);
  // One label of each address, as the long run prints them.
  const std::string once = Expected({"print", "small"});
  const std::vector<std::string> labels = support::SplitLabels(once, 6);
  ASSERT_EQ(labels.size(), 201u);

  struct Case {
    int Signal;
    int Code;
    const char* By;
  };
  for (const Case& c : {Case{SIGINT, 130, "Ctrl-C"}, Case{SIGTERM, 143, "SIGTERM"}, Case{SIGHUP, 129, "SIGHUP"}}) {
    SCOPED_TRACE(c.By);
    const std::size_t before = sink.Jobs().size();
    const std::set<fs::path> spooled = Spooled();
    Program p(work_.Path(), {"print", "small", "--copies=32767"}, cups_.Socket());
    ASSERT_TRUE(SpooledAtLeast(256 * 1024, spooled)) << p.Err() << cups_.ErrorLog();
    p.Signal(c.Signal);
    ASSERT_EQ(p.Wait(), c.Code) << p.Err() << cups_.ErrorLog();
    std::smatch m;
    const std::string err = p.Err();
    ASSERT_TRUE(
        std::regex_match(err, m,
                         std::regex(std::string("wrenlet print: stopped by ") + c.By +
                                    " after ([0-9]+) labels of 6586167, sent to labels as job labels-[0-9]+\n")))
        << err;
    const long printed = std::stol(m[1]);
    const auto jobs = sink.WaitForJobs(before + 1, JobArrival);
    ASSERT_EQ(jobs.size(), before + 1) << cups_.ErrorLog();
    const std::string& job = jobs.back();
    std::string want;
    want.reserve(job.size());
    for (long n = 0; n < printed; ++n) want += labels[static_cast<std::size_t>(n / 32767)];
    EXPECT_EQ(job.size(), want.size());
    EXPECT_TRUE(job == want) << "the job is not the " << printed << " labels counted";
  }
}

// -o with a sheet option or WRENLET_JOB asking for a rendered job: the PDF
// the printer would get, one page a label or the labels on sheets, made
// from the batch's lines as the menus' are; no server is asked.
TEST_F(PrintThroughCups, AskedForPagesTheOutputIsTheirPdf) {
  struct Case {
    const char* what;
    std::vector<std::string> Args;
    std::vector<std::pair<std::string, std::string>> Env;
    const char* Kind;
    int Pages;
  };
  const Case cases[] = {
      {"sheets of a template", {"-r", "1-3", "--sheet", "Avery 5160"}, {}, "sheets", 1},
      {"from a later cell", {"-r", "1-3", "--sheet=Avery 5160", "--start=29", "--outline"}, {}, "sheets", 2},
      {"a start cell alone asks for sheets", {"-r", "1-3", "--start=29"}, {}, "sheets", 2},
      {"outlines alone ask for sheets", {"-r", "1-3", "--outline"}, {}, "sheets", 1},
      {"a file named as a PDF", {"-r", "1-3"}, {}, "label pages", 3},
      {"label pages", {"-r", "1-3"}, {{"WRENLET_JOB", "labels"}}, "label pages", 3},
      {"label pages, copies", {"-r", "2", "-c", "4"}, {{"WRENLET_JOB", "labels"}}, "label pages", 4},
  };
  support::ForEachCase(cases, [&](const Case& c) {
    std::vector<std::string> args = {"print", "small", "-o", "labels.pdf"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    Program p(work_.Path(), args, (work_.Path() / "no-server.sock").string(), c.Env);
    ASSERT_EQ(p.Wait(), 0) << p.Err();
    EXPECT_NE(p.Err().find(std::string("to labels.pdf, as ") + c.Kind + "\n"), std::string::npos) << p.Err();
    const std::string pdf = ReadFile(work_.Path() / "labels.pdf");
    ASSERT_TRUE(pdf.starts_with("%PDF-")) << pdf.substr(0, 40);
    const std::regex page(R"(/Type\s*/Page[^s])");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), c.Pages);
  });
  // Raw asked for: the file gets the raw bytes whatever its name.
  {
    Program p(work_.Path(), {"print", "small", "-r", "1", "-o", "raw.pdf"}, (work_.Path() / "no-server.sock").string(),
              {{"WRENLET_JOB", "raw"}});
    ASSERT_EQ(p.Wait(), 0) << p.Err();
    EXPECT_FALSE(ReadFile(work_.Path() / "raw.pdf").starts_with("%PDF-"));
  }
  // A sheet that is not there, or a start past its cells, is a usage error
  // before anything prints, and the file there before stays as it was.
  struct Refused {
    std::vector<std::string> Args;
    const char* Said;
  };
  for (const Refused& r :
       {Refused{{"--sheet", "No Such 1"}, "no sheet template is named No Such 1"},
        Refused{{"--start=31"}, "cell 31 is not on a sheet of Avery 5160 (1 to 30)"},
        Refused{{"--sheet=Avery 5164", "--start", "7"}, "cell 7 is not on a sheet of Avery 5164 (1 to 6)"}}) {
    SCOPED_TRACE(r.Said);
    support::WriteFile(work_.Path() / "kept.pdf", "%PDF-1.5 an earlier run's labels");
    std::vector<std::string> args = {"print", "small", "-o", "kept.pdf"};
    args.insert(args.end(), r.Args.begin(), r.Args.end());
    Program p(work_.Path(), args, cups_.Socket());
    EXPECT_EQ(p.Wait(), 64);
    EXPECT_EQ(p.Err(), std::string("wrenlet print: ") + r.Said +
                           " ('wrenlet print --list-sheets' lists the sheets)\nTry 'wrenlet print --help'.\n");
    EXPECT_EQ(ReadFile(work_.Path() / "kept.pdf"), "%PDF-1.5 an earlier run's labels");
  }
  for (const auto& e : fs::directory_iterator(work_.Path()))
    EXPECT_FALSE(e.path().filename().string().starts_with("kept.pdf.")) << "a temporary file is left: " << e.path();
}

}  // namespace
