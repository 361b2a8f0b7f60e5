#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace platform {
namespace {

// The handler knows only this, so it lives outside the relay.
int Pipe[2] = {-1, -1};

void Relay(int sig) {
  int saved = errno;
  unsigned char b = static_cast<unsigned char>(sig);
  [[maybe_unused]] ssize_t n = write(Pipe[1], &b, 1);
  errno = saved;
}

}  // namespace

bool SignalRelay::Take(std::span<const int> signals, UndoList& undo, std::string* why) {
  if (pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    if (why) *why = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  unanswered_.clear();
  undo.Push([this] {
    // What is still in the pipe was never acted on: keep it for the end.
    for (;;) {
      unsigned char b = 0;
      if (read(Pipe[0], &b, 1) != 1) break;
      unanswered_.push_back(b);
    }
    for (int& fd : Pipe) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
  });

  signals_.assign(signals.begin(), signals.end());
  for (int sig : signals_) {
    struct sigaction found {};
    sigaction(sig, nullptr, &found);
    undo.Push([sig, found] { sigaction(sig, &found, nullptr); });
  }

  // Threads started later (the sound output's) inherit the block, so a
  // handler never runs on a thread whose file table may lack the pipe.
  sigset_t ours;
  sigemptyset(&ours);
  for (int sig : signals_) sigaddset(&ours, sig);
  sigset_t found;
  pthread_sigmask(SIG_BLOCK, &ours, &found);
  undo.Push([found] { pthread_sigmask(SIG_SETMASK, &found, nullptr); });
  waitMask_ = found;
  for (int sig : signals_) sigdelset(&waitMask_, sig);
  return true;
}

void SignalRelay::Catch() const {
  struct sigaction sa {};
  sa.sa_handler = Relay;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : signals_) sigaction(sig, &sa, nullptr);
}

namespace {

constexpr int Fatal[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

// What the handler needs, ready before any signal can come: it may only
// write, set the modes and put the handler back.
struct FatalState {
  int OutFd = -1, InFd = -1;
  std::string Restore;
  termios Modes{};
  struct sigaction Found[NSIG] = {};
  bool Armed = false;
};
FatalState Fatals;

// Its own stack, so that a stack that overflowed can still be given back.
alignas(16) char FatalStack[1 << 16];

void OnFatal(int sig, siginfo_t* info, void* /*context*/) {
  if (Fatals.Armed) {
    Fatals.Armed = false;
    std::size_t left = Fatals.Restore.size();
    const char* at = Fatals.Restore.data();
    while (left > 0) {
      ssize_t n = write(Fatals.OutFd, at, left);
      if (n <= 0) break;
      at += n;
      left -= static_cast<std::size_t>(n);
    }
    tcsetattr(Fatals.InFd, TCSADRAIN, &Fatals.Modes);
  }
  sigaction(sig, &Fatals.Found[sig], nullptr);
  // A fault the processor raised comes again when the handler returns, now
  // to the handler found; one that was sent is sent again.
  if (info && info->si_code > 0 && sig != SIGQUIT && sig != SIGABRT) return;
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, sig);
  pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
  raise(sig);
}

}  // namespace

void FatalSignals::Take(int outFd, int inFd, std::string restore, const termios& modes, UndoList& undo) {
  Fatals.OutFd = outFd;
  Fatals.InFd = inFd;
  Fatals.Restore = std::move(restore);
  Fatals.Modes = modes;

  stack_t ours{};
  ours.ss_sp = FatalStack;
  ours.ss_size = sizeof FatalStack;
  stack_t found{};
  if (sigaltstack(&ours, &found) == 0) undo.Push([found] { sigaltstack(&found, nullptr); });

  struct sigaction sa {};
  sa.sa_sigaction = OnFatal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (int sig : Fatal) {
    sigaction(sig, &sa, &Fatals.Found[sig]);
    undo.Push([sig] { sigaction(sig, &Fatals.Found[sig], nullptr); });
  }
  Fatals.Armed = true;
  undo.Push([] { Fatals.Armed = false; });
}

int SignalRelay::Fd() const { return Pipe[0]; }

void SignalRelay::Drain(const std::function<void(int sig)>& each) const {
  unsigned char sigs[16];
  ssize_t got = read(Pipe[0], sigs, sizeof sigs);
  for (ssize_t i = 0; i < got; ++i) each(sigs[i]);
}

}  // namespace platform
