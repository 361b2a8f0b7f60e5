#include "cli/label_text.h"

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace cli {
namespace {

// Each character of `chars` quoted, separated by blanks.
std::string Listed(std::u32string_view chars) {
  std::string out;
  for (const char32_t cp : chars) {
    if (!out.empty()) out += ' ';
    out.append("'").append(platform::EncodeUtf8(std::u32string_view(&cp, 1))).append("'");
  }
  return out;
}

}  // namespace

bool LabelText(std::string_view utf8, std::size_t width, std::string& line, std::vector<std::string>& notes,
               std::string* why) {
  const std::u32string text = platform::DecodeUtf8(utf8);
  for (const char32_t cp : text) {
    if (cp < 0x20 || cp == 0x7F) {
      *why = "a control character is no label text";
      return false;
    }
  }
  cp437::Transliteration t = cp437::FromUnicodeText(text);
  if (!t.Romanised.empty()) {
    std::string scripts;
    for (const std::string& script : t.Romanised) scripts += (scripts.empty() ? "" : ", ") + script;
    notes.push_back(scripts);
  }
  if (!t.Transliterated.empty()) notes.push_back(Listed(t.Transliterated) + " printed as the nearest letters");
  if (!t.Unknown.empty()) notes.push_back(Listed(t.Unknown) + " not in code page 437, printed as '?'");
  if (t.Text.size() > width) {
    t.Text.resize(width);
    notes.push_back("cut to " + std::to_string(width) + " characters");
  }
  line = std::move(t.Text);
  return true;
}

}  // namespace cli
