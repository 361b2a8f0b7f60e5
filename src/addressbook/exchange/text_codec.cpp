#include "addressbook/exchange/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace addressbook {

using platform::DecodeUtf8;
using platform::EncodeUtf8;
using platform::IsValidUtf8;

namespace {

// Windows-1252's codes 0x80 to 0x9F; the five it leaves unassigned are
// read as the C1 controls of Latin-1, as browsers do.
constexpr char16_t High1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::string NormalCharset(std::string_view name) {
  std::string s;
  for (char c : name)
    if (c != '-' && c != '_' && c != ' ') s += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

bool ThroughIconv(std::string_view bytes, const std::string& charset, std::string& out, std::string* why) {
  iconv_t cd = iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    *why = "unknown character set \"" + charset + "\"";
    return false;
  }
  std::vector<char> in(bytes.begin(), bytes.end());
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  std::string result;
  char buf[4096];
  bool ok = true;
  while (inLeft > 0) {
    char* outPtr = buf;
    std::size_t outLeft = sizeof buf;
    std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    result.append(buf, outPtr - buf);
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      *why = "bytes that are not " + charset;
      ok = false;
      break;
    }
  }
  if (ok) {
    char* outPtr = buf;
    std::size_t outLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    result.append(buf, outPtr - buf);
    out = std::move(result);
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  for (char ch : bytes) {
    auto b = static_cast<std::uint8_t>(ch);
    text.push_back(b >= 0x80 && b < 0xA0 ? High1252[b - 0x80] : b);
  }
  return EncodeUtf8(text);
}

CharsetKind KindOfCharset(std::string_view charset) {
  const std::string name = NormalCharset(charset);
  if (name == "utf8") return CharsetKind::Utf8;
  if (name == "windows1252" || name == "cp1252" || name == "iso88591" || name == "latin1" || name == "usascii" ||
      name == "ascii")
    return CharsetKind::Windows1252;
  return CharsetKind::Other;
}

std::string IconvName(std::string_view charset) {
  // The name Outlook gives Korean text is not one iconv knows.
  return NormalCharset(charset) == "ksc56011987" ? "CP949" : std::string(charset);
}

bool ConvertToUtf8(std::string_view bytes, std::string_view charset, std::string& out, std::string* why) {
  switch (KindOfCharset(charset)) {
    case CharsetKind::Utf8:
      if (!IsValidUtf8(bytes)) {
        *why = "bytes that are not UTF-8";
        return false;
      }
      out = std::string(bytes);
      return true;
    case CharsetKind::Windows1252: out = Windows1252ToUtf8(bytes); return true;
    case CharsetKind::Other: break;
  }
  return ThroughIconv(bytes, IconvName(charset), out, why);
}

bool IsKnownCharset(std::string_view charset) {
  std::string out, why;
  // An empty text converts in any set iconv can open.
  return ConvertToUtf8({}, charset, out, &why);
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) platform::AppendUtf8(cp437::ToUnicode(static_cast<std::uint8_t>(ch)), out);
  return out;
}

std::string PrintableText(std::string_view bytes) { return ShownText(bytes, std::u32string::npos); }

std::string ShownText(std::string_view bytes, std::size_t max) {
  std::u32string text = DecodeUtf8(bytes);
  bool longer = text.size() > max;
  if (longer) text.resize(max);
  for (char32_t& c : text)
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) c = 0xFFFD;
  return EncodeUtf8(text) + (longer ? "..." : "");
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

std::string CountryKey(std::string_view name) {
  std::string key;
  for (char c : TrimBlanks(name))
    if (c != '.') key += c;
  return AsciiLower(key);
}

std::string_view TrimBlanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace addressbook
