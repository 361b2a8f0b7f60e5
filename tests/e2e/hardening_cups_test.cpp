// The CUPS printer failing in the real program: no server where CUPS_SERVER
// points, a server whose connection breaks or goes silent in the middle of a
// 300-label run, and a queue that the label printer's own failure stopped.
// Each ends in the run-time error stop within the printer's time-out: the
// terminal given back, then the one-line message, exit code 160, and the
// jobs finished before the failure printed whole.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/hardening_support.h"
#include "system/cups_server.h"

namespace {

namespace fs = std::filesystem;
using namespace hardening;
using namespace std::chrono_literals;
using cupstest::ByteSink;
using cupstest::PrivateCups;
using cupstest::TempDir;

// The stop as the user sees it; returns the message.
std::string ExpectPrinterStop(e2e::Session& s, const std::string& messageStart) {
  auto exit = s.WaitExit(ExitWait);
  if (!exit) {
    ADD_FAILURE() << "the program did not end:\n" << s.Screen();
    return {};
  }
  EXPECT_EQ(*exit, 160);
  ExpectRestored(s);
  std::string after = AfterRestore(s);
  EXPECT_EQ(after.rfind(messageStart, 0), 0u) << after;
  EXPECT_EQ(Count(after, "\n"), 1u) << "not one line: " << after;
  EXPECT_EQ(after.substr(after.size() < 2 ? 0 : after.size() - 2), ")\n") << after;
  return after;
}

e2e::Options ForServer(const std::string& server) {
  e2e::Options o;
  WithoutCups(o);
  o.Env.push_back({"CUPS_SERVER", server});
  return o;
}

// ------------------------------------------------------------ no server

TEST(HardeningCups, ServerThatIsNotThereStopsAtTheFirstLine) {
  TempDir where;
  const std::string socket = (where.Path() / "cups.sock").string();
  auto s = Start(ForServer(socket));
  auto started = std::chrono::steady_clock::now();
  PrintLargeLabels(*s, 3, true);
  std::string message = ExpectPrinterStop(*s, "Runtime error 160: device write fault on printer " + socket + " (");
  EXPECT_EQ(message, "Runtime error 160: device write fault on printer " + socket + " (No such file or directory)\n");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
  // The file is no stand-in for a server the user named.
  EXPECT_TRUE(Listing(s->Dir()).empty());
}

// --------------------------------------------------- a server that breaks

// Stands between the program and cupsd on a socket of its own.  Once a
// connection has carried more than a given number of bytes from the program
// it breaks (both sides closed, as a server that dies), goes silent (read
// no more, answer nothing, as a server that hangs) or holds the server's
// answers back until released (a slow server), still taking the program's
// bytes.
class BreakingProxy {
 public:
  enum class Mode { Close, Stall, Hold };

  BreakingProxy(fs::path listenAt, std::string target, std::size_t after, Mode mode)
      : path_(std::move(listenAt)), target_(std::move(target)), after_(after), mode_(mode) {
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a = Address(path_.string());
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listenFd_, 16) != 0)
      throw std::runtime_error("proxy: cannot listen on " + path_.string());
    if (::pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    thread_ = std::thread([this] { Serve(); });
  }
  ~BreakingProxy() {
    ::close(stop_[1]);
    thread_.join();
    ::close(stop_[0]);
    ::close(listenFd_);
    ::unlink(path_.c_str());
  }
  std::string Socket() const { return path_.string(); }
  bool Broke() const { return broke_.load(); }
  // Hold: the answers held back go on from now.
  void Release() { released_ = true; }

 private:
  struct Pair {
    int Client = -1, Server = -1;
    std::size_t FromClient = 0;
    bool Stalled = false;
    bool Holding = false;
  };

  static sockaddr_un Address(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    return a;
  }

  static bool Forward(int from, int to, std::size_t* count) {
    char buf[16384];
    ssize_t n = ::read(from, buf, sizeof buf);
    if (n <= 0) return false;
    if (count) *count += static_cast<std::size_t>(n);
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(to, buf + done, static_cast<std::size_t>(n - done));
      if (w <= 0) return false;
      done += w;
    }
    return true;
  }

  void Serve() {
    std::vector<Pair> pairs;
    auto drop = [](Pair& p) {
      for (int* fd : {&p.Client, &p.Server})
        if (*fd >= 0) ::shutdown(*fd, SHUT_RDWR), ::close(*fd), *fd = -1;
    };
    for (;;) {
      std::vector<pollfd> fds = {{stop_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
      for (Pair& p : pairs) {
        if (released_) p.Holding = false;
        fds.push_back({p.Client, static_cast<short>(p.Stalled ? 0 : POLLIN), 0});
        fds.push_back({p.Server, static_cast<short>(p.Stalled || p.Holding ? 0 : POLLIN), 0});
      }
      // Held answers are looked at again now and then, for the release.
      if (::poll(fds.data(), fds.size(), mode_ == Mode::Hold ? 20 : -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[0].revents) break;
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        Pair& p = pairs[i];
        const pollfd& c = fds[2 + 2 * i];
        const pollfd& v = fds[3 + 2 * i];
        bool ok = true;
        if (c.revents & (POLLIN | POLLHUP | POLLERR)) ok = Forward(p.Client, p.Server, &p.FromClient);
        if (ok && (v.revents & (POLLIN | POLLHUP | POLLERR))) ok = Forward(p.Server, p.Client, nullptr);
        if (ok && p.FromClient > after_) {
          broke_ = true;
          if (mode_ == Mode::Stall) p.Stalled = true;
          else if (mode_ == Mode::Hold) p.Holding = !released_;
          else ok = false;
        }
        if (!ok) drop(p);
      }
      std::erase_if(pairs, [](const Pair& p) { return p.Client < 0; });
      // Only now: the pairs above are those the poll was asked about.
      if (fds[1].revents & POLLIN) {
        Pair p;
        p.Client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        p.Server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a = Address(target_);
        if (p.Client >= 0 && p.Server >= 0 && ::connect(p.Server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
          pairs.push_back(p);
        else drop(p);
      }
    }
    for (Pair& p : pairs) drop(p);
  }

  fs::path path_;
  std::string target_;
  std::size_t after_;
  Mode mode_;
  int listenFd_ = -1;
  int stop_[2] = {-1, -1};
  std::atomic<bool> broke_{false};
  std::atomic<bool> released_{false};
  std::thread thread_;
};

class HardeningCupsServer : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // No skip: without cupsd these failures cannot be shown.
    ASSERT_TRUE(cups_.Start(&why)) << why;
    std::string out;
    ASSERT_TRUE(cups_.AddRawQueue("labels", sink_.Port(), &out)) << out;
    ASSERT_TRUE(cups_.Admin({"lpadmin", "-d", "labels"}, &out)) << out;
  }

  TempDir dir_;
  PrivateCups cups_{dir_.Path()};
  ByteSink sink_;
};

// The first run prints whole; the connection of the 300-label run breaks
// after some 16 KiB of its labels.  The program stops at once (closed) or
// within its 5 s time-out and the Cancel-Job after it (silent), and the
// first job is on paper.
TEST_F(HardeningCupsServer, ServerLostInTheMiddleOfTheRunStops) {
  struct Case {
    const char* what;
    BreakingProxy::Mode mode;
    const char* reason;  // part of the message; empty: whatever the system says
  };
  // cupsd prints what it had of a run whose connection broke, in its own
  // time, which may be after the next case has begun.  Each case therefore
  // has the queue afresh, on a sink of its own: deleting the queue drops
  // what is still waiting in it, and a job already on its way goes to the
  // sink of the case before, kept until the end.
  std::vector<std::unique_ptr<ByteSink>> sinks;
  for (const Case& c : {Case{"the connection closes", BreakingProxy::Mode::Close, ""},
                        Case{"the server stops answering", BreakingProxy::Mode::Stall,
                             "no answer from the server for 5 s while sending the labels"}}) {
    SCOPED_TRACE(c.what);
    ByteSink& sink = *sinks.emplace_back(std::make_unique<ByteSink>());
    std::string out;
    ASSERT_TRUE(cups_.Admin({"lpadmin", "-x", "labels"}, &out)) << out;
    ASSERT_TRUE(cups_.AddRawQueue("labels", sink.Port(), &out)) << out;
    ASSERT_TRUE(cups_.Admin({"lpadmin", "-d", "labels"}, &out)) << out;
    BreakingProxy proxy(dir_.Path() / (std::string("proxy-") + std::to_string(int(c.mode)) + ".sock"), cups_.Socket(),
                        16 * 1024, c.mode);
    auto s = Start(ForServer(proxy.Socket()));
    PrintLargeLabels(*s, 2, true);
    ASSERT_TRUE(WaitText(*s, "A = 3 7/8 by 2 7/8 Address Label")) << s->Screen();
    auto jobs = sink.WaitForJobs(1, 30s);
    ASSERT_EQ(jobs.size(), 1u) << cups_.ErrorLog();
    EXPECT_EQ(jobs.back(), LargeLabels(2));
    EXPECT_FALSE(proxy.Broke());

    auto started = std::chrono::steady_clock::now();
    PrintLargeLabels(*s, 300, false);
    std::string message = ExpectPrinterStop(*s, "Runtime error 160: device write fault on printer labels (");
    EXPECT_TRUE(proxy.Broke());
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    EXPECT_TRUE(Listing(s->Dir()).empty()) << "the labels went to a file";
  }
}

// Ctrl-C in the middle of a run stops it; the job so far is then ended as
// the program ends, and the server is slow to answer that.  A SIGHUP (the
// terminal closed) in that wait is not lost: the exit code is SIGHUP's.
TEST_F(HardeningCupsServer, AHangupWhileTheLastJobIsEndedAtExitIsTheExitCode) {
  BreakingProxy proxy(dir_.Path() / "proxy-hold.sock", cups_.Socket(), 64 * 1024, BreakingProxy::Mode::Hold);
  auto s = Start(ForServer(proxy.Socket()));
  PrintLargeLabels(*s, 32767, true);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(s->WaitFor([&] { return proxy.Broke(); }, ScreenWait)) << s->Screen();
  s->Send("\x03");
  ASSERT_TRUE(WaitText(*s, "^C")) << s->Screen();
  s->Pump(300);  // ending the job, waiting for the answer held back
  EXPECT_FALSE(s->WaitExit(0));
  s->Signal(SIGHUP);
  s->Pump(100);
  proxy.Release();
  auto exit = s->WaitExit(ExitWait);
  ASSERT_TRUE(exit) << "the program did not end:\n" << s->Screen();
  EXPECT_EQ(*exit, 128 + SIGHUP);
  ExpectRestored(*s);
  // The labels printed before the stop are the job, whole lines of the run.
  auto jobs = sink_.WaitForJobs(1, 30s);
  ASSERT_EQ(jobs.size(), 1u) << cups_.ErrorLog();
  EXPECT_GT(jobs[0].size(), 64u * 1024);
  EXPECT_EQ(LargeLabels(32767).compare(0, jobs[0].size(), jobs[0]), 0);
}

// A label printer on the network whose first job never ends: it takes the
// bytes but never closes the connection, as one still busy printing them.
// Every later connection is read to its end and kept as a job, as
// ByteSink does.
class BusyPrinter {
 public:
  BusyPrinter() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("printer: cannot listen on 127.0.0.1");
    port_ = ntohs(a.sin_port);
    if (::pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    thread_ = std::thread([this] { Serve(); });
  }
  ~BusyPrinter() {
    ::close(stop_[1]);
    thread_.join();
    ::close(stop_[0]);
    ::close(fd_);
  }
  int Port() const { return port_; }
  // Bytes of the first job so far, and the jobs finished after it.
  std::size_t BusyBytes() const { return busyBytes_.load(); }
  std::vector<std::string> WaitForJobs(std::size_t n, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return jobs_.size() >= n; });
    return jobs_;
  }

 private:
  void Serve() {
    int busy = -1;
    std::vector<std::pair<int, std::string>> open;
    for (;;) {
      std::vector<pollfd> fds = {{stop_[0], POLLIN, 0}, {fd_, POLLIN, 0}};
      if (busy >= 0 && !busyEof_) fds.push_back({busy, POLLIN, 0});
      for (const auto& c : open) fds.push_back({c.first, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[0].revents) break;
      std::size_t next = 2;
      char buf[65536];
      if (busy >= 0 && !busyEof_ && fds[next++].revents) {
        // Read to the end, but never close: the printer is still at it, and
        // the backend waits for it to finish.
        ssize_t n = ::read(busy, buf, sizeof buf);
        if (n > 0) busyBytes_ += static_cast<std::size_t>(n);
        else busyEof_ = true;
      }
      for (auto it = open.begin(); it != open.end(); ++next) {
        if (!fds[next].revents) {
          ++it;
          continue;
        }
        ssize_t n = ::read(it->first, buf, sizeof buf);
        if (n > 0) {
          it->second.append(buf, static_cast<std::size_t>(n));
          ++it;
          continue;
        }
        ::close(it->first);
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(it->second));
        changed_.notify_all();
        it = open.erase(it);
      }
      if (fds[1].revents & POLLIN) {
        int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0 && busy == -1) busy = c;
        else if (c >= 0) open.push_back({c, {}});
      }
    }
    if (busy >= 0) ::close(busy);
    for (auto& c : open) ::close(c.first);
  }

  int fd_ = -1;
  int port_ = 0;
  int stop_[2] = {-1, -1};
  std::atomic<std::size_t> busyBytes_{0};
  bool busyEof_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> jobs_;
  std::thread thread_;
};

// The queue is stopped while the 300 labels print.  cupsd had the whole job
// by then (it spools before it prints), so the program's run ended well and
// the job waits in the stopped queue; the program's next run stops at its
// first line, before anything of it is sent.  Started again, the queue
// prints the waiting job whole.
TEST(HardeningCupsQueue, QueueStoppedWhileTheRunPrintsStopsTheNextRun) {
  TempDir dir;
  PrivateCups cups(dir.Path());
  std::string why, out;
  ASSERT_TRUE(cups.Start(&why)) << why;
  BusyPrinter printer;
  ASSERT_TRUE(cups.AddRawQueue("labels", printer.Port(), &out)) << out;
  ASSERT_TRUE(cups.Admin({"lpadmin", "-d", "labels"}, &out)) << out;

  auto s = Start(ForServer(cups.Socket()));
  PrintLargeLabels(*s, 300, true);
  ASSERT_TRUE(WaitText(*s, "A = 3 7/8 by 2 7/8 Address Label")) << s->Screen();
  ASSERT_TRUE(s->WaitFor([&] { return printer.BusyBytes() > 0; }, ExitWait)) << cups.ErrorLog();
  ASSERT_TRUE(cups.Admin({"cupsdisable", "labels"}, &out)) << out;

  PrintLargeLabels(*s, 1, false);
  ExpectPrinterStop(*s, "Runtime error 160: device write fault on printer labels (stopped");
  EXPECT_TRUE(Listing(s->Dir()).empty()) << "the labels went to a file";
  ASSERT_TRUE(cups.Admin({"lpstat", "-o", "labels"}, &out)) << out;
  EXPECT_EQ(Count(out, "labels-"), 1u) << "not just the stopped job in the queue:\n" << out;

  ASSERT_TRUE(cups.Admin({"cupsenable", "labels"}, &out)) << out;
  auto jobs = printer.WaitForJobs(1, 30s);
  ASSERT_EQ(jobs.size(), 1u) << cups.ErrorLog();
  EXPECT_EQ(jobs[0], LargeLabels(300));
}

}  // namespace
