#include "print/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace print {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view Blanks = " \t\r";

std::string_view Trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(Blanks) - first + 1);
}

// The key of a "key = value" line, or nothing for a comment, a blank line
// or a line without '='.
std::optional<std::string_view> KeyOf(std::string_view line) {
  const std::string_view t = Trimmed(line);
  if (t.empty() || t.front() == '#') return std::nullopt;
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return Trimmed(t.substr(0, eq));
}

std::string Line(std::string_view key, std::string_view value) { return std::string(key) + " = " + std::string(value); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// An absolute folder from the variable, else from HOME and `underHome`.
fs::path Folder(const char* variable, const char* underHome) {
  const char* v = std::getenv(variable);
  // A relative value is to be ignored, as for every XDG variable.
  if (v && *v == '/') return fs::path(v) / "wrenlet";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return fs::path(home) / underHome / "wrenlet";
  return {};
}

std::string Problem(const fs::path& path, const char* doing, int err) {
  return std::string("cannot ") + doing + " " + path.string() + ": " + std::strerror(err);
}

}  // namespace

SettingsFile::SettingsFile(fs::path path, std::vector<std::string> header)
    : path_(std::move(path)), header_(std::move(header)) {}

bool SettingsFile::Load(std::string* why) {
  lines_.clear();
  if (path_.empty()) return true;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return true;
    *why = Problem(path_, "read", errno);
    return false;
  }
  std::string text;
  char buf[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) text.append(buf, static_cast<std::size_t>(n));
  const int err = n < 0 ? errno : 0;
  ::close(fd);
  if (err != 0) {
    *why = Problem(path_, "read", err);
    return false;
  }
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines_.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

bool SettingsFile::Save(std::string* why) const {
  if (path_.empty()) {
    *why = "there is no home folder to keep settings in";
    return false;
  }
  std::error_code ec;
  fs::create_directories(path_.parent_path(), ec);
  if (ec) {
    *why = Problem(path_.parent_path(), "make", ec.value());
    return false;
  }
  std::string text;
  if (lines_.empty())
    for (const std::string& h : header_) text += "# " + h + "\n";
  for (const std::string& l : lines_) text += l + "\n";

  std::string temp = path_.string() + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    *why = Problem(path_.parent_path(), "write in", errno);
    return false;
  }
  ::fchmod(fd, 0644);
  std::size_t done = 0;
  int err = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), path_.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    *why = Problem(path_, "write", err);
    return false;
  }
  return true;
}

std::optional<std::string> SettingsFile::Get(std::string_view key) const {
  std::optional<std::string> value;
  for (const std::string& l : lines_) {
    if (KeyOf(l) != key) continue;
    value = std::string(Trimmed(std::string_view(l).substr(l.find('=') + 1)));
  }
  return value;
}

void SettingsFile::Set(std::string_view key, std::string_view value) {
  bool placed = false;
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (KeyOf(*it) != key) {
      ++it;
    } else if (!placed) {
      *it++ = Line(key, value);
      placed = true;
    } else {
      it = lines_.erase(it);
    }
  }
  if (placed) return;
  // A new file keeps its header above the settings.
  if (lines_.empty())
    for (const std::string& h : header_) lines_.push_back("# " + h);
  lines_.push_back(Line(key, value));
}

void SettingsFile::Erase(std::string_view key) {
  std::erase_if(lines_, [&](const std::string& l) { return KeyOf(l) == key; });
}

std::string Escape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool edge = (c == ' ' || c == '\t') && (i == 0 || i + 1 == text.size());
    if (c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == '[' || c == ']' || c == '#' || edge) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

fs::path ConfigFolder() { return Folder("XDG_CONFIG_HOME", ".config"); }
fs::path StateFolder() { return Folder("XDG_STATE_HOME", ".local/state"); }

}  // namespace print
