// What the printer tests run against: a private cupsd in a temporary folder,
// a TCP sink that plays a network label printer, and a socket that takes
// connections but never answers.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace cupstest {

// A fresh folder, removed with everything in it, that cupsd's backends can
// reach: when the tests run as root, cupsd runs them as lp, and lp must be
// able to read the spooled files below it.
class TempDir : public support::TempDir {
 public:
  TempDir();
};

// Listens on 127.0.0.1 at a free port; every connection's bytes, read to the
// end, become one entry of Jobs().
class ByteSink {
 public:
  ByteSink();
  ~ByteSink();
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;
  int Port() const { return port_; }
  // Waits until n connections have closed or the time is up; returns all
  // finished ones.
  std::vector<std::string> WaitForJobs(std::size_t n, std::chrono::milliseconds limit);
  std::vector<std::string> Jobs();

 private:
  void Serve();
  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> jobs_;
  std::thread thread_;
};

// A Unix socket server that accepts connections and reads whatever comes,
// but never sends a byte back: a hung print server.
class SilentServer {
 public:
  explicit SilentServer(std::filesystem::path socketPath);
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  int Connections() const { return connections_.load(); }

 private:
  void Serve();
  std::filesystem::path path_;
  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// cupsd -f with its own ServerRoot, spool, cache, state and logs under dir,
// listening only on dir/cups.sock.  Works as root (jobs then run as lp) and
// as an ordinary user.
class PrivateCups {
 public:
  explicit PrivateCups(std::filesystem::path dir);
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // Starts the daemon and waits until it takes connections.
  bool Start(std::string* why);
  void Stop();
  // SIGSTOP and SIGCONT: a server that freezes, its sockets still taking
  // connections and bytes into their buffers, and that comes back.
  void Freeze() const;
  void Thaw() const;
  std::string Socket() const { return (dir_ / "cups.sock").string(); }
  std::string ErrorLog() const;

  // Runs a CUPS command line tool (lpadmin, cupsreject, ...) against this
  // server; false with its output in *output when it fails.
  bool Admin(const std::vector<std::string>& argv, std::string* output);

  // A raw queue whose device is the sink.
  bool AddRawQueue(const std::string& name, int sinkPort, std::string* output);

 private:
  std::filesystem::path dir_;
  int pid_ = -1;
};

// Where a tool lives: PATH, then the sbin folders that PATH often lacks for
// an ordinary user.  Empty when it is not installed.
std::string FindTool(const std::string& name);

}  // namespace cupstest
