#include "system/cups_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "support/files.h"

namespace cupstest {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using support::ReadFile;
using support::WriteFile;

namespace {

void MakePipe(int fds[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
}

void ClosePair(int fds[2]) {
  for (int i = 0; i < 2; ++i)
    if (fds[i] >= 0) ::close(fds[i]), fds[i] = -1;
}

// Waits for the listening socket or the stop pipe; false when stopped.
bool WaitReadable(int fd, int stopFd) {
  pollfd p[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
  for (;;) {
    int n = ::poll(p, 2, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (p[1].revents & (POLLIN | POLLHUP))) return false;
    if (p[0].revents) return true;
  }
}

// The environment of this process with CUPS_SERVER replaced.
std::vector<std::string> EnvironmentFor(const std::string& server) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "CUPS_SERVER=", 12) != 0) env.emplace_back(*e);
  env.push_back("CUPS_SERVER=" + server);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Spawns argv with its output in logPath; the child's pid, or -1.
int Spawn(std::vector<std::string> argv, std::vector<std::string> env, const fs::path& logPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  auto args = Pointers(argv);
  auto envp = Pointers(env);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

bool CanConnect(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

// ---------------------------------------------------------------- TempDir

TempDir::TempDir() : support::TempDir("wl-cups") { ::chmod(Path().c_str(), 0755); }

// ---------------------------------------------------------------- ByteSink

ByteSink::ByteSink() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listenFd_, 16) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("sink: cannot listen on 127.0.0.1");
  port_ = ntohs(a.sin_port);
  MakePipe(stopPipe_);
  thread_ = std::thread([this] { Serve(); });
}

ByteSink::~ByteSink() {
  ::close(stopPipe_[1]);
  stopPipe_[1] = -1;
  thread_.join();
  ClosePair(stopPipe_);
  ::close(listenFd_);
}

void ByteSink::Serve() {
  while (WaitReadable(listenFd_, stopPipe_[0])) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::string bytes;
    char buf[65536];
    bool stopped = false;
    for (;;) {
      if (!WaitReadable(fd, stopPipe_[0])) {
        stopped = true;
        break;
      }
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (stopped) return;
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(bytes));
    changed_.notify_all();
  }
}

std::vector<std::string> ByteSink::WaitForJobs(std::size_t n, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, limit, [&] { return jobs_.size() >= n; });
  return jobs_;
}

std::vector<std::string> ByteSink::Jobs() {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_;
}

// ------------------------------------------------------------ SilentServer

SilentServer::SilentServer(fs::path socketPath) : path_(std::move(socketPath)) {
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path_.c_str());
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listenFd_, 16) != 0)
    throw std::runtime_error("silent server: cannot listen on " + path_.string());
  MakePipe(stopPipe_);
  thread_ = std::thread([this] { Serve(); });
}

SilentServer::~SilentServer() {
  ::close(stopPipe_[1]);
  stopPipe_[1] = -1;
  thread_.join();
  ClosePair(stopPipe_);
  ::close(listenFd_);
  ::unlink(path_.c_str());
}

void SilentServer::Serve() {
  std::vector<int> clients;
  for (;;) {
    std::vector<pollfd> p;
    p.push_back({stopPipe_[0], POLLIN, 0});
    p.push_back({listenFd_, POLLIN, 0});
    for (int c : clients) p.push_back({c, POLLIN, 0});
    if (::poll(p.data(), p.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (p[0].revents) break;
    if (p[1].revents & POLLIN) {
      int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        clients.push_back(fd);
        ++connections_;
      }
    }
    // Swallow requests so the client's writes never block; answer nothing.
    char buf[4096];
    for (std::size_t i = 2; i < p.size(); ++i)
      if (p[i].revents) (void)!::read(p[i].fd, buf, sizeof buf);
  }
  for (int c : clients) ::close(c);
}

// ------------------------------------------------------------- PrivateCups

PrivateCups::PrivateCups(fs::path dir) : dir_(std::move(dir)) {}

PrivateCups::~PrivateCups() { Stop(); }

bool PrivateCups::Start(std::string* why) {
  std::string cupsd = FindTool("cupsd");
  if (cupsd.empty()) {
    *why = "cupsd is not installed (Debian package cups-daemon)";
    return false;
  }
  for (const char* sub : {"etc", "spool", "spool/tmp", "state", "cache", "log"}) fs::create_directories(dir_ / sub);
  const std::string d = dir_.string();
  // No browsing, no web pages, no authentication: a server for this test
  // only, reachable through its socket alone.
  // clang-format off
  WriteFile(dir_ / "cupsd.conf",
            "LogLevel info\n"
            "Listen " + d + "/cups.sock\n"
            "Browsing No\n"
            "WebInterface No\n"
            "DefaultAuthType None\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
  WriteFile(dir_ / "cups-files.conf",
            "ServerRoot " + d + "/etc\n"
            "RequestRoot " + d + "/spool\n"
            "TempDir " + d + "/spool/tmp\n"
            "StateDir " + d + "/state\n"
            "CacheDir " + d + "/cache\n"
            "ErrorLog " + d + "/log/error_log\n"
            "AccessLog " + d + "/log/access_log\n"
            "PageLog " + d + "/log/page_log\n"
            "Printcap " + d + "/printcap\n"
            "FileDevice Yes\n");
  // clang-format on
  std::vector<std::string> argv = {cupsd, "-f", "-c", d + "/cupsd.conf", "-s", d + "/cups-files.conf"};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  pid_ = Spawn(argv, env, dir_ / "cupsd.out");
  if (pid_ < 0) {
    *why = "cannot start " + cupsd;
    return false;
  }
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (CanConnect(Socket())) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      *why = "cupsd exited: " + ReadFile(dir_ / "cupsd.out") + ErrorLog();
      return false;
    }
    std::this_thread::sleep_for(10ms);
  }
  *why = "cupsd did not listen within 10 s: " + ErrorLog();
  Stop();
  return false;
}

void PrivateCups::Stop() {
  if (pid_ < 0) return;
  ::kill(pid_, SIGCONT);
  ::kill(pid_, SIGTERM);
  auto deadline = std::chrono::steady_clock::now() + 5s;
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  pid_ = -1;
}

void PrivateCups::Freeze() const {
  if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void PrivateCups::Thaw() const {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
}

std::string PrivateCups::ErrorLog() const { return ReadFile(dir_ / "log" / "error_log"); }

bool PrivateCups::Admin(const std::vector<std::string>& argv, std::string* output) {
  std::vector<std::string> full = argv;
  std::string tool = FindTool(full[0]);
  if (tool.empty()) {
    *output = full[0] + " is not installed";
    return false;
  }
  full[0] = tool;
  fs::path log = dir_ / "admin.out";
  int pid = Spawn(full, EnvironmentFor(Socket()), log);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
    *output = "cannot run " + tool;
    return false;
  }
  *output = ReadFile(log);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PrivateCups::AddRawQueue(const std::string& name, int sinkPort, std::string* output) {
  return Admin({"lpadmin", "-p", name, "-E", "-v", "socket://127.0.0.1:" + std::to_string(sinkPort), "-m", "raw"},
               output);
}

std::string FindTool(const std::string& name) {
  const char* inherited = std::getenv("PATH");
  std::string path = inherited ? inherited : "";
  path += ":/usr/sbin:/sbin:/usr/local/sbin";
  std::istringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    fs::path p = fs::path(dir) / name;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

}  // namespace cupstest
