#include "batch/free_text.h"

#include "platform/cp437.h"

namespace batch {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// Code points of UTF-8 text; a byte that starts no valid sequence is
// U+FFFD, which the code page has no letter for.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = lead;
    if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      cp = lead & 0x07U;
    } else if (lead >= 0xE0) {
      extra = lead <= 0xEF ? 2 : -1;
      cp = lead & 0x0FU;
    } else if (lead >= 0xC2) {
      extra = 1;
      cp = lead & 0x1FU;
    } else if (lead >= 0x80) {
      extra = -1;
    }
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      ok = (next & 0xC0U) == 0x80U;
      cp = (cp << 6U) | (next & 0x3FU);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no text.
    if (ok && extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok && extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ok = false;
    if (!ok) {
      out.push_back(Replacement);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string Utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t cp : text) {
    char buf[4];
    int len = 0;
    cp437::AppendUtf8(cp, buf, len);
    out.append(buf, static_cast<std::size_t>(len));
  }
  return out;
}

// Each character of `chars` quoted, separated by blanks.
std::string Listed(std::u32string_view chars) {
  std::string out;
  for (const char32_t cp : chars) {
    if (!out.empty()) out += ' ';
    out += "'" + Utf8(std::u32string_view(&cp, 1)) + "'";
  }
  return out;
}

}  // namespace

bool LabelText(std::string_view utf8, std::size_t width, std::string& line, std::vector<std::string>& notes,
               std::string& problem) {
  const std::u32string text = DecodeUtf8(utf8);
  for (const char32_t cp : text) {
    if (cp < 0x20 || cp == 0x7F) {
      problem = "a control character is no label text";
      return false;
    }
  }
  cp437::Transliteration t = cp437::FromUnicodeText(text);
  if (!t.Transliterated.empty()) notes.push_back(Listed(t.Transliterated) + " printed as the nearest letters");
  if (!t.Unknown.empty()) notes.push_back(Listed(t.Unknown) + " not in code page 437, printed as '?'");
  if (t.Text.size() > width) {
    t.Text.resize(width);
    notes.push_back("cut to " + std::to_string(width) + " characters");
  }
  line = std::move(t.Text);
  return true;
}

}  // namespace batch
