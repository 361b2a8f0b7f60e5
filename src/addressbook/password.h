// A password for a server, held in a buffer of its own that is cleared as
// soon as it is done with (and never copied into a std::string, whose
// growth would leave copies behind), and the way to ask for one: on the
// controlling terminal with echo off, never from the command line or the
// environment.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace addressbook {

class Password {
 public:
  static constexpr std::size_t Capacity = 1024;

  Password();
  ~Password();  // clears it
  Password(const Password&) = delete;
  Password& operator=(const Password&) = delete;

  // False when it does not fit (it is then left empty).
  bool Assign(std::string_view text);
  // One more character; false when full.
  bool Append(char c);
  void Clear();

  bool Empty() const { return length_ == 0; }
  const char* Text() const { return text_.get(); }  // NUL-terminated

 private:
  std::unique_ptr<char[]> text_;
  std::size_t length_ = 0;
};

enum class Asked {
  Read,        // the password is in `password`
  NoTerminal,  // no controlling terminal to ask on
  Stopped,     // Ctrl-C, SIGTERM or SIGHUP while asking (the signal is raised again once the terminal is back)
};

// Writes `prompt` on /dev/tty, reads one line there with echo off, and
// gives the terminal back as it was, however the reading ends.
Asked AskPassword(std::string_view prompt, Password& password);

}  // namespace addressbook
