#include "addressbook/exchange/contact_parts.h"

#include "addressbook/exchange/text_codec.h"

namespace addressbook {
namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string PercentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
      out += static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

bool IsBlank(std::string_view s) { return TrimBlanks(s).empty(); }

std::string JoinParts(const std::vector<std::string>& parts, std::string_view sep) {
  std::vector<std::string_view> kept;
  for (const std::string& p : parts)
    if (!IsBlank(p)) kept.push_back(p);
  if (kept.size() == 1) return std::string(kept[0]);
  // Nothing but blanks: the blanks as written, which a field may hold.
  if (kept.empty()) {
    for (const std::string& p : parts)
      if (!p.empty()) return p;
    return {};
  }
  std::string out;
  for (std::string_view p : kept) {
    if (!out.empty()) out += sep;
    out += TrimBlanks(p);
  }
  return out;
}

std::string JoinLines(std::string_view text) {
  if (text.find_first_of("\r\n") == std::string_view::npos) return std::string(text);
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\r' || c == '\n') lines.emplace_back();
    else lines.back() += c;
  }
  std::string out;
  for (const std::string& line : lines) {
    if (IsBlank(line)) continue;
    if (!out.empty()) out += ", ";
    out += TrimBlanks(line);
  }
  return out;
}

std::string StreetOf(const std::string& street, const std::string& extended, const std::string& poBox) {
  return JoinParts({IsBlank(street) && !IsBlank(poBox) ? poBox : street, extended}, ", ");
}

std::string CleanPhone(std::string_view value) {
  std::string_view v = TrimBlanks(value);
  if (!StartsWithNoCase(v, "tel:")) return std::string(value);
  v.remove_prefix(4);
  std::size_t semi = v.find(';');
  std::string number = PercentDecoded(v.substr(0, semi));
  while (semi != std::string_view::npos) {
    v.remove_prefix(semi + 1);
    semi = v.find(';');
    std::string_view param = v.substr(0, semi);
    if (StartsWithNoCase(param, "ext=")) number += " x" + PercentDecoded(param.substr(4));
  }
  return number;
}

}  // namespace addressbook
