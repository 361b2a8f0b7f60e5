#include "addressbook/netrc.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace addressbook {
namespace {

// The words of a .netrc, one at a time.
class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}

  // The next word into `word` (cleared first); false at the end.
  bool Next(Password& word) {
    word.Clear();
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
    if (at_ == text_.size()) return false;
    if (text_[at_] == '"') {
      for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
        char c = text_[at_];
        if (c == '\\' && at_ + 1 < text_.size()) {
          c = text_[++at_];
          c = c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        }
        word.Append(c);
      }
      if (at_ < text_.size()) ++at_;
      return true;
    }
    for (; at_ < text_.size() && !IsBlank(text_[at_]); ++at_) word.Append(text_[at_]);
    return true;
  }

  // A macro's body runs to the next empty line.
  void SkipMacro() {
    const std::size_t end = text_.find("\n\n", at_);
    at_ = end == std::string_view::npos ? text_.size() : end + 2;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  std::string_view text_;
  std::size_t at_ = 0;
};

bool Is(const Password& word, const char* keyword) { return std::strcmp(word.Text(), keyword) == 0; }

bool SameHost(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

bool FindNetrcEntry(std::string_view text, std::string_view host, std::string_view user, std::string& login,
                    Password& password) {
  Words words(text);
  Password word;
  // The entry being read: whether it is for this host, its login and password.
  bool inEntry = false, forHost = false, isDefault = false, defaultTaken = false;
  std::string entryLogin;
  Password entryPassword;
  std::string defaultLogin;
  Password defaultPassword;
  const auto finish = [&] {
    const bool fits = !entryPassword.Empty() && (user.empty() || entryLogin == user);
    if (inEntry && fits && forHost) {
      login = entryLogin;
      password.Assign(entryPassword.Text());
      return true;
    }
    if (inEntry && fits && isDefault && !defaultTaken) {
      defaultTaken = true;
      defaultLogin = entryLogin;
      defaultPassword.Assign(entryPassword.Text());
    }
    return false;
  };
  const auto start = [&](bool machine, bool matches) {
    inEntry = true;
    forHost = machine && matches;
    isDefault = !machine;
    entryLogin.clear();
    entryPassword.Clear();
  };
  while (words.Next(word)) {
    if (Is(word, "machine")) {
      if (finish()) return true;
      const bool any = words.Next(word);
      start(true, any && SameHost(word.Text(), host));
    } else if (Is(word, "default")) {
      if (finish()) return true;
      start(false, false);
    } else if (Is(word, "login") && words.Next(word)) {
      entryLogin = word.Text();
    } else if (Is(word, "password") && words.Next(word)) {
      entryPassword.Assign(word.Text());
    } else if (Is(word, "account")) {
      words.Next(word);
    } else if (Is(word, "macdef")) {
      if (finish()) return true;
      inEntry = false;
      words.SkipMacro();
    }
  }
  if (finish()) return true;
  if (!defaultTaken) return false;
  login = defaultLogin;
  password.Assign(defaultPassword.Text());
  return true;
}

bool LookUpNetrc(std::string_view host, std::string_view user, std::string& login, Password& password) {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return false;
  const std::string path = std::string(home) + "/.netrc";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Read into a buffer that is cleared afterwards, as the password is.
  constexpr std::size_t Most = 1 << 20;
  std::unique_ptr<char[]> text(new char[Most]);
  std::size_t size = 0;
  for (;;) {
    const ssize_t n = ::read(fd, text.get() + size, Most - size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size += static_cast<std::size_t>(n);
    if (size == Most) break;
  }
  ::close(fd);
  const bool found = FindNetrcEntry(std::string_view(text.get(), size), host, user, login, password);
  ::explicit_bzero(text.get(), size);
  return found;
}

}  // namespace addressbook
