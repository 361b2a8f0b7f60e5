#include "addressbook/password.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace addressbook {
namespace {

volatile std::sig_atomic_t interrupted = 0;

void NoteSignal(int signal) { interrupted = signal; }

// SIGINT, SIGTERM and SIGHUP only interrupt the read while the terminal's
// echo is off, so that it is always turned back on.
class Interruptible {
 public:
  Interruptible() {
    interrupted = 0;
    struct sigaction note {};
    note.sa_handler = NoteSignal;
    sigemptyset(&note.sa_mask);
    note.sa_flags = 0;  // no SA_RESTART: the read returns
    for (std::size_t i = 0; i < std::size(Signals); ++i) sigaction(Signals[i], &note, &before_[i]);
  }
  ~Interruptible() {
    for (std::size_t i = 0; i < std::size(Signals); ++i) sigaction(Signals[i], &before_[i], nullptr);
  }
  Interruptible(const Interruptible&) = delete;
  Interruptible& operator=(const Interruptible&) = delete;

 private:
  static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction before_[3]{};
};

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

Password::Password() : text_(new char[Capacity + 1]) { text_[0] = '\0'; }

Password::~Password() { Clear(); }

bool Password::Assign(std::string_view text) {
  Clear();
  if (text.size() > Capacity) return false;
  std::memcpy(text_.get(), text.data(), text.size());
  length_ = text.size();
  text_[length_] = '\0';
  return true;
}

bool Password::Append(char c) {
  if (length_ == Capacity) return false;
  text_[length_++] = c;
  text_[length_] = '\0';
  return true;
}

void Password::Clear() {
  ::explicit_bzero(text_.get(), Capacity + 1);
  length_ = 0;
}

Asked AskPassword(std::string_view prompt, Password& password) {
  password.Clear();
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return Asked::NoTerminal;
  termios before{};
  if (::tcgetattr(tty, &before) != 0) {
    ::close(tty);
    return Asked::NoTerminal;
  }
  int signal = 0;
  {
    const Interruptible during;
    termios quiet = before;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    quiet.c_lflag |= ICANON | ISIG;
    ::tcsetattr(tty, TCSAFLUSH, &quiet);
    WriteAll(tty, prompt);
    bool full = false;
    for (;;) {
      char c = 0;
      const ssize_t n = ::read(tty, &c, 1);
      if (n < 0 && errno == EINTR && interrupted == 0) continue;
      if (n <= 0 || c == '\n' || c == '\r') break;
      if (!full && !password.Append(c)) full = true;
      ::explicit_bzero(&c, 1);
    }
    signal = interrupted;
    ::tcsetattr(tty, TCSAFLUSH, &before);
    WriteAll(tty, "\n");
  }
  ::close(tty);
  if (signal != 0) {
    password.Clear();
    // Now that the terminal is as it was: the signal does what it would
    // have done (a batch's handler notes it, else the program ends).
    ::raise(signal);
    return Asked::Stopped;
  }
  return Asked::Read;
}

}  // namespace addressbook
