// A small text file of settings, one "key = value" a line, as the user may
// read and edit it: the lines the program does not know (comments, keys of
// a later version, lines it cannot read) are kept as they are when it is
// written again.  A file is written whole or not at all.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace print {

class SettingsFile {
 public:
  // `header` is the comment a new file begins with, one "# " line each.
  SettingsFile(std::filesystem::path path, std::vector<std::string> header);

  // Reads the file again.  A missing file is an empty one; false with the
  // reason when it is there but cannot be read, and then it counts as empty.
  bool Load(std::string* why);
  // Writes every line to a temporary file beside it and renames that over
  // it, so the file is either the old one or the new one; the folders are
  // made as needed.  False with the reason.
  bool Save(std::string* why) const;

  // The value of the last line with this key.
  std::optional<std::string> Get(std::string_view key) const;
  // Replaces the key's line where it stands (dropping any repeats of it),
  // or adds one at the end.
  void Set(std::string_view key, std::string_view value);
  void Erase(std::string_view key);

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::vector<std::string> header_;
  std::vector<std::string> lines_;
};

// A text as one part of a key or a value: '%' and what would end or split
// a line or a key ('=', '[', ']', '#', control characters, blanks at either
// end) become %XX.  Unescape reads it back and leaves a '%' that starts no
// such pair as it is.
std::string Escape(std::string_view text);
std::string Unescape(std::string_view text);

// The folder of the user's settings, $XDG_CONFIG_HOME/wrenlet (else
// ~/.config/wrenlet), and of the program's state between runs,
// $XDG_STATE_HOME/wrenlet (else ~/.local/state/wrenlet).  Empty when
// neither the variable nor HOME gives an absolute folder.
std::filesystem::path ConfigFolder();
std::filesystem::path StateFolder();

}  // namespace print
