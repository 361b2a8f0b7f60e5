// The printer through a real CUPS server: a private cupsd whose raw queue
// feeds a TCP sink, plus servers that are missing or never answer.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "platform/runtime.h"
#include "print/cups/cups_printer.h"
#include "print/printer.h"
#include "support/files.h"
#include "system/cups_server.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using cupstest::ByteSink;
using cupstest::PrivateCups;
using cupstest::SilentServer;
using cupstest::TempDir;
using print::CupsPrinter;
using print::CupsPrinterSettings;
using print::PrintedJob;
using support::ReadFile;

// A stall must end well inside this; it only guards against a hang.
constexpr auto HangGuard = 15s;
// The documented bound of a run to a server that has stopped answering.
constexpr auto SilenceBound = 20s;
constexpr auto JobArrival = 20s;

// libcups reads HOME (for ~/.cups/lpoptions) and CUPS_SERVERROOT (for
// client.conf and the system lpoptions) once per thread, at its first call.
// Pointing both at empty folders before any test keeps a developer's own
// printer settings out of the results.
class IsolatedCupsClient : public testing::Environment {
 public:
  void SetUp() override {
    dir_.emplace();
    fs::create_directories(dir_->Path() / "home");
    fs::create_directories(dir_->Path() / "serverroot");
    setenv("HOME", (dir_->Path() / "home").c_str(), 1);
    setenv("CUPS_SERVERROOT", (dir_->Path() / "serverroot").c_str(), 1);
    // A write to a server that has gone must be an error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
  }
  void TearDown() override { dir_.reset(); }

 private:
  std::optional<TempDir> dir_;
};
testing::Environment* const Isolation = testing::AddGlobalTestEnvironment(new IsolatedCupsClient);

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  ~ScopedEnv() {
    for (auto& [name, old] : saved_) {
      if (old) setenv(name.c_str(), old->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  void Set(const std::string& name, const char* value) {
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name.c_str(), value, 1);
    else unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

struct Stop {
  int Code;
  std::string Message;
  std::chrono::steady_clock::duration Took;
};

// Runs f and reports the run-time error stop it ends in, if any.
std::optional<Stop> StopOf(const std::function<void()>& f) {
  auto start = std::chrono::steady_clock::now();
  try {
    f();
  } catch (const ProgramExit& e) {
    return Stop{e.Code, e.Message, std::chrono::steady_clock::now() - start};
  }
  return std::nullopt;
}

// Each test works in a folder of its own (LPT1.PRN lands in the current
// directory), with no printer named in the environment.
class PrinterTestBase : public testing::Test {
 protected:
  void SetUp() override {
    oldCwd_ = fs::current_path();
    fs::current_path(dir_.Path());
    env_.Set("LPDEST", nullptr);
    env_.Set("PRINTER", nullptr);
    env_.Set("CUPS_SERVER", nullptr);
  }
  void TearDown() override {
    print::InstallPrinter(nullptr);
    fs::current_path(oldCwd_);
  }

  // The lines as one label, as the label layouts send them.
  static void PrintLines(const std::vector<std::string>& lines) {
    print::PrintLabel(print::LabelFromCodePage(print::LabelStock::Small, lines));
  }
  static std::string AsPrinted(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
  }

  TempDir dir_;
  ScopedEnv env_;
  fs::path oldCwd_;
};

// A label whose lines carry every code page 437 byte from 128 to 255 and an
// empty line, so any translation or trimming on the way shows.
std::vector<std::string> HighBytesLabel() {
  std::string high;
  for (int c = 128; c <= 255; ++c) high.push_back(static_cast<char>(c));
  return {"", "Jos\x82 M\x81ller", high.substr(0, 64), high.substr(64), "", "      12345   ", ""};
}

// ------------------------------------------------------------ with cupsd

class CupsServerTest : public PrinterTestBase {
 protected:
  void SetUp() override {
    PrinterTestBase::SetUp();
    std::string why;
    // No skip: a machine without cupsd cannot show that printing works.
    ASSERT_TRUE(cups_.Start(&why)) << why;
    env_.Set("CUPS_SERVER", cups_.Socket().c_str());
  }
  void TearDown() override {
    PrinterTestBase::TearDown();
    cups_.Stop();
  }

  void AddDefaultQueue(const std::string& name = "labels") {
    std::string out;
    ASSERT_TRUE(cups_.AddRawQueue(name, sink_.Port(), &out)) << out;
    ASSERT_TRUE(cups_.Admin({"lpadmin", "-d", name}, &out)) << out;
  }

  TempDir cupsDir_;
  PrivateCups cups_{cupsDir_.Path()};
  ByteSink sink_;
};

TEST_F(CupsServerTest, EachBurstArrivesAsOneJobWithEveryByteUnchanged) {
  AddDefaultQueue();
  CupsPrinter printer;
  print::InstallPrinter(&printer);

  const auto first = HighBytesLabel();
  const std::vector<std::string> second = {"second run", "", "\x01\x1b@ control bytes \x7f"};
  auto stop = StopOf([&] {
    PrintLines(first);
    PrintLines(first);
    printer.EndJob();
    PrintLines(second);
    printer.EndJob();
    printer.EndJob();  // nothing open: no empty job
  });
  ASSERT_FALSE(stop) << stop->Message;
  EXPECT_EQ(printer.Destination(), "labels");
  EXPECT_FALSE(printer.UsesFile());

  auto jobs = sink_.WaitForJobs(2, JobArrival);
  ASSERT_EQ(jobs.size(), 2u) << cups_.ErrorLog();
  EXPECT_EQ(jobs[0], AsPrinted(first) + AsPrinted(first));
  EXPECT_EQ(jobs[1], AsPrinted(second));
  EXPECT_FALSE(fs::exists(dir_.Path() / "LPT1.PRN"));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(sink_.Jobs().size(), 2u) << "the second EndJob sent an empty job";
}

// lp's own rule: LPDEST names the destination before the server's default.
TEST_F(CupsServerTest, LpdestChoosesTheQueueOverTheServerDefault) {
  AddDefaultQueue();
  ByteSink other;
  std::string out;
  ASSERT_TRUE(cups_.AddRawQueue("other", other.Port(), &out)) << out;
  env_.Set("LPDEST", "other");

  CupsPrinter printer;
  print::InstallPrinter(&printer);
  auto stop = StopOf([&] {
    PrintLines({"to the other queue"});
    printer.EndJob();
  });
  ASSERT_FALSE(stop) << stop->Message;
  EXPECT_EQ(printer.Destination(), "other");
  auto jobs = other.WaitForJobs(1, JobArrival);
  ASSERT_EQ(jobs.size(), 1u) << cups_.ErrorLog();
  EXPECT_EQ(jobs[0], "to the other queue\r\n");
  EXPECT_TRUE(sink_.Jobs().empty());
}

// A queue that would not print stops the program at the first line; none of
// the label reaches the printer.
TEST_F(CupsServerTest, QueueThatWillNotPrintStopsTheProgram) {
  struct Case {
    const char* tool;
    const char* queue;
    const char* reason;
  };
  for (const Case& c :
       {Case{"cupsreject", "rejecting", "not accepting jobs"}, Case{"cupsdisable", "disabled", "stopped"}}) {
    SCOPED_TRACE(c.tool);
    std::string out;
    AddDefaultQueue(c.queue);
    ASSERT_TRUE(cups_.Admin({c.tool, c.queue}, &out)) << out;

    CupsPrinter printer;
    print::InstallPrinter(&printer);
    auto stop = StopOf([&] { PrintLines(HighBytesLabel()); });
    ASSERT_TRUE(stop) << "printing to a " << c.tool << " queue went through";
    EXPECT_EQ(stop->Code, IoErr::DeviceWriteFault);
    EXPECT_EQ(stop->Message.rfind("Runtime error 160: device write fault on printer " + std::string(c.queue) + " (", 0),
              0u)
        << stop->Message;
    EXPECT_NE(stop->Message.find(c.reason), std::string::npos) << stop->Message;
    EXPECT_LT(stop->Took, HangGuard);
    // The program's end finishes the job again; nothing is left to fail.
    EXPECT_FALSE(StopOf([&] { printer.EndJob(); }));
  }
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(sink_.Jobs().empty());
}

// The state of a job on the server, or 0 when it has none of that id.
int JobState(const std::string& socket, int id) {
  http_t* http = httpConnect2(socket.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (!http) return 0;
  cups_job_t* jobs = nullptr;
  const int n = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  int state = 0;
  for (int i = 0; i < n; ++i)
    if (jobs[i].id == id) state = jobs[i].state;
  cupsFreeJobs(n, jobs);
  httpClose(http);
  return state;
}

// The server freezes (SIGSTOP: its socket still takes connections and
// bytes into its buffers) before a run or while a job's labels go out: the
// run ends within the documented bound, saying what it was doing, and a
// job it made is cancelled once the server runs again.  The program's own
// time-outs, as the menus use them.
TEST_F(CupsServerTest, AFrozenServerEndsTheRunWithinTheBoundAndItsJobIsCancelled) {
  AddDefaultQueue();
  const std::vector<std::string> label = {"", std::string(60, 'x'), std::string(60, 'y'), "", "", ""};
  for (bool midJob : {false, true}) {
    SCOPED_TRACE(midJob ? "frozen while the labels go out" : "frozen before the run");
    CupsPrinter printer;
    print::InstallPrinter(&printer);
    if (midJob) {
      auto made = StopOf([&] { PrintLines(label); });
      ASSERT_FALSE(made) << "the job was not made: " << made->Message << "\n" << cups_.ErrorLog();
    }
    cups_.Freeze();
    auto stop = StopOf([&] {
      for (int k = 0; k < 100000; ++k) PrintLines(label);
      printer.EndJob();
    });
    cups_.Thaw();
    ASSERT_TRUE(stop) << "a frozen server was taken for a printer";
    EXPECT_EQ(stop->Code, IoErr::DeviceWriteFault);
    EXPECT_LE(stop->Took, SilenceBound);
    const int job = printer.LastJobId();
    if (!midJob) {
      EXPECT_EQ(job, 0);
      EXPECT_TRUE(std::regex_search(
          stop->Message, std::regex(R"(\(no answer from the server for [5-9] s while looking for the printer\)$)")))
          << stop->Message << "\n"
          << cups_.ErrorLog();
      continue;
    }
    ASSERT_GT(job, 0);
    EXPECT_NE(stop->Message.find("(no answer from the server for 5 s while sending the labels; the job labels-" +
                                 std::to_string(job) + " it made is asked to be cancelled, with no answer yet)"),
              std::string::npos)
        << stop->Message;
    // The request waited in the server's socket: running again, it cancels.
    const auto deadline = std::chrono::steady_clock::now() + JobArrival;
    while (JobState(cups_.Socket(), job) != IPP_JSTATE_CANCELED && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(100ms);
    EXPECT_EQ(JobState(cups_.Socket(), job), IPP_JSTATE_CANCELED) << cups_.ErrorLog();
  }
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(sink_.Jobs().empty());
}

// A queue whose filter fails at once: the server stops the job just after
// it took it whole, and the run says so in the printer's words, not that
// the labels were sent.
TEST_F(CupsServerTest, AJobTheServerStopsAtOnceFailsWithThePrintersWords) {
  const fs::path ppd = cupsDir_.Path() / "failing.ppd";
  support::WriteFile(ppd,
                     "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                     "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"FAILING.PPD\"\n"
                     "*Manufacturer: \"Test\"\n*Product: \"(Failing)\"\n*ModelName: \"Failing Printer\"\n"
                     "*ShortNickName: \"Failing Printer\"\n*NickName: \"Failing Printer\"\n"
                     "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
                     "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
                     "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
                     "*cupsFilter: \"application/pdf 0 /bin/false\"\n"
                     "*OpenUI *PageSize: PickOne\n*DefaultPageSize: Letter\n"
                     "*PageSize Letter: \"<</PageSize[612 792]>>setpagedevice\"\n*CloseUI: *PageSize\n"
                     "*OpenUI *PageRegion: PickOne\n*DefaultPageRegion: Letter\n"
                     "*PageRegion Letter: \"<</PageSize[612 792]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
                     "*DefaultImageableArea: Letter\n*ImageableArea Letter: \"18 36 594 756\"\n"
                     "*DefaultPaperDimension: Letter\n*PaperDimension Letter: \"612 792\"\n");
  std::string out;
  ASSERT_TRUE(cups_.Admin({"lpadmin", "-p", "failing", "-E", "-v",
                           "socket://127.0.0.1:" + std::to_string(sink_.Port()) + "/?snmp=false", "-P", ppd.string()},
                          &out))
      << out;
  env_.Set("LPDEST", "failing");
  CupsPrinter printer;
  print::InstallPrinter(&printer);
  auto stop = StopOf([&] {
    PrintLines({"", "Zoe Muller", "Geneva", "", "", ""});
    printer.EndJob();
  });
  ASSERT_TRUE(stop) << "a job the server stopped was reported as sent";
  EXPECT_EQ(stop->Message, "Runtime error 160: device write fault on printer failing (the job failing-" +
                               std::to_string(printer.LastJobId()) + " was stopped: Filter failed)");
  EXPECT_LT(stop->Took, HangGuard);
}

// A server that is there but has no printer: the labels go to LPT1.PRN, as
// on a machine without CUPS.
TEST_F(CupsServerTest, ServerWithoutDestinationFallsBackToTheFile) {
  CupsPrinter printer;
  print::InstallPrinter(&printer);
  auto stop = StopOf([&] {
    PrintLines(HighBytesLabel());
    printer.EndJob();
  });
  ASSERT_FALSE(stop) << stop->Message;
  EXPECT_TRUE(printer.UsesFile());
  EXPECT_EQ(ReadFile(dir_.Path() / "LPT1.PRN"), AsPrinted(HighBytesLabel()));
}

// What the printer tells of its jobs: one entry a job, with the server's
// number and the lines it carried; the file stands for a server without a
// default printer as one entry, with that reason.
TEST_F(CupsServerTest, EachJobIsRecordedWithItsNumberAndLines) {
  AddDefaultQueue();
  CupsPrinter toQueue;
  print::InstallPrinter(&toQueue);
  ASSERT_FALSE(StopOf([&] {
    PrintLines(HighBytesLabel());
    toQueue.EndJob();
    PrintLines({"second run"});
    toQueue.EndJob();
  }));
  ASSERT_EQ(sink_.WaitForJobs(2, JobArrival).size(), 2u) << cups_.ErrorLog();
  std::string out;
  ASSERT_TRUE(cups_.Admin({"lpstat", "-W", "all", "-o", "labels"}, &out)) << out;
  auto jobs = toQueue.PrintedJobs();
  ASSERT_EQ(jobs.size(), 2u);
  for (const PrintedJob& job : jobs) {
    EXPECT_EQ(job.Went, PrintedJob::Way::Cups);
    EXPECT_EQ(job.Destination, "labels");
    EXPECT_NE(out.find("labels-" + std::to_string(job.JobId) + " "), std::string::npos) << out;
  }
  EXPECT_LT(jobs[0].JobId, jobs[1].JobId);
  EXPECT_EQ(jobs[0].Lines, static_cast<long>(HighBytesLabel().size()));
  EXPECT_EQ(jobs[1].Lines, 1);

  ASSERT_TRUE(cups_.Admin({"lpadmin", "-x", "labels"}, &out)) << out;
  CupsPrinter toFile;
  print::InstallPrinter(&toFile);
  ASSERT_FALSE(StopOf([&] {
    PrintLines(HighBytesLabel());
    toFile.EndJob();
    PrintLines({"next run"});
    toFile.EndJob();
  }));
  jobs = toFile.PrintedJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].Went, PrintedJob::Way::File);
  EXPECT_EQ(jobs[0].Destination, "LPT1.PRN");
  EXPECT_EQ(jobs[0].WhyFile, "the CUPS server has no default printer");
  EXPECT_EQ(jobs[0].Lines, static_cast<long>(HighBytesLabel().size()) + 1);
}

TEST_F(CupsServerTest, NamedDestinationThatDoesNotExistStopsTheProgram) {
  AddDefaultQueue();
  env_.Set("LPDEST", "nosuchqueue");
  CupsPrinter printer;
  print::InstallPrinter(&printer);
  auto stop = StopOf([&] { PrintLines({"x"}); });
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->Code, IoErr::DeviceWriteFault);
  EXPECT_NE(stop->Message.find("on printer nosuchqueue ("), std::string::npos) << stop->Message;
  EXPECT_FALSE(fs::exists(dir_.Path() / "LPT1.PRN"));
}

// The server goes away while the program waits for the user: the next
// run's first line is the error, not a silent switch to the file.
TEST_F(CupsServerTest, ServerGoneBeforeTheNextRunStopsTheProgram) {
  AddDefaultQueue();
  CupsPrinter printer;
  print::InstallPrinter(&printer);
  ASSERT_FALSE(StopOf([&] {
    PrintLines({"first run"});
    printer.EndJob();
  }));
  ASSERT_EQ(sink_.WaitForJobs(1, JobArrival).size(), 1u) << cups_.ErrorLog();
  cups_.Stop();

  auto stop = StopOf([&] { PrintLines({"second run"}); });
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->Code, IoErr::DeviceWriteFault);
  EXPECT_EQ(stop->Message.rfind("Runtime error 160: device write fault on printer labels (", 0), 0u) << stop->Message;
  EXPECT_LT(stop->Took, HangGuard);
  EXPECT_FALSE(fs::exists(dir_.Path() / "LPT1.PRN"));
}

// ---------------------------------------------------------- without cupsd

using NoServerTest = PrinterTestBase;

TEST_F(NoServerTest, ChosenServerThatIsMissingStopsTheProgram) {
  const std::string socket = (dir_.Path() / "missing.sock").string();
  env_.Set("CUPS_SERVER", socket.c_str());
  auto printer = std::make_unique<CupsPrinter>();
  print::InstallPrinter(printer.get());
  auto stop = StopOf([&] { PrintLines({"x"}); });
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->Code, IoErr::DeviceWriteFault);
  EXPECT_EQ(stop->Message,
            "Runtime error 160: device write fault on printer " + socket + " (No such file or directory)");
  EXPECT_LT(stop->Took, HangGuard);
  EXPECT_FALSE(fs::exists(dir_.Path() / "LPT1.PRN"));
}

// libcups' own calls would wait for ever here.
TEST_F(NoServerTest, ServerThatNeverAnswersStopsTheProgramInSeconds) {
  const std::string socket = (dir_.Path() / "hung.sock").string();
  SilentServer hung(socket);
  env_.Set("CUPS_SERVER", socket.c_str());
  // The program's own printer, with its own time-out.
  auto printer = std::make_unique<CupsPrinter>();
  print::InstallPrinter(printer.get());
  // Nothing is contacted before the first line.
  EXPECT_EQ(hung.Connections(), 0);

  auto stop = StopOf([&] { PrintLines({"x"}); });
  ASSERT_TRUE(stop) << "a server that never answers was taken for a printer";
  EXPECT_GE(hung.Connections(), 1);
  EXPECT_EQ(stop->Code, IoErr::DeviceWriteFault);
  EXPECT_EQ(stop->Message.rfind("Runtime error 160: device write fault on printer " + socket + " (", 0), 0u)
      << stop->Message;
  EXPECT_NE(stop->Message.find("no answer"), std::string::npos) << stop->Message;
  EXPECT_LT(stop->Took, HangGuard);
}

// The local socket libcups would look for is not there: no CUPS on this
// machine, so the stream appends to LPT1.PRN, keeping what it held.
TEST_F(NoServerTest, NoServerAtAllAppendsToTheFile) {
  {
    std::ofstream old(dir_.Path() / "LPT1.PRN", std::ios::binary);
    old << "earlier\r\n";
  }
  CupsPrinterSettings settings;
  settings.Server = (dir_.Path() / "no-cupsd-here.sock").string();
  settings.ServerExplicit = false;
  CupsPrinter printer(settings);
  print::InstallPrinter(&printer);
  auto stop = StopOf([&] {
    PrintLines(HighBytesLabel());
    printer.EndJob();
    PrintLines({"next run"});
    printer.EndJob();
  });
  ASSERT_FALSE(stop) << stop->Message;
  EXPECT_TRUE(printer.UsesFile());
  EXPECT_EQ(printer.Destination(), "LPT1.PRN");
  EXPECT_EQ(ReadFile(dir_.Path() / "LPT1.PRN"), "earlier\r\n" + AsPrinted(HighBytesLabel()) + "next run\r\n");
}

}  // namespace
