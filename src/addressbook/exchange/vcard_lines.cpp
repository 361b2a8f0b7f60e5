#include "addressbook/exchange/vcard_lines.h"

#include <algorithm>
#include <cstdlib>

#include "addressbook/exchange/text_codec.h"

namespace addressbook {
namespace {

// Where the name and parameters end: the first ':' outside double quotes.
std::size_t ValueColon(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    else if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

bool QuotedPrintable(std::string_view line) {
  std::size_t colon = ValueColon(line);
  std::string head = AsciiUpper(line.substr(0, colon == std::string_view::npos ? line.size() : colon));
  return head.find("QUOTED-PRINTABLE") != std::string::npos;
}

// Splits at sep outside double quotes.
std::vector<std::string_view> SplitOutsideQuotes(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') quoted = !quoted;
    else if (s[i] == sep && !quoted) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(s.substr(start));
  return parts;
}

std::string Unquoted(std::string_view s) {
  s = TrimBlanks(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return std::string(s);
}

bool IsEncodingName(const std::string& upper) {
  return upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "B" || upper == "8BIT" || upper == "7BIT";
}

void AddPref(VCardProperty& p, int rank) {
  if (rank < 1) rank = 1;
  if (p.Pref == 0 || rank < p.Pref) p.Pref = rank;
}

void AddType(VCardProperty& p, std::string upper) {
  if (upper.empty()) return;
  if (upper == "PREF") return AddPref(p, 1);
  p.Types.push_back(std::move(upper));
}

void TakeParameter(VCardProperty& p, std::string_view param) {
  std::size_t eq = param.find('=');
  if (eq == std::string_view::npos) {
    // vCard 2.1 writes bare values: "TEL;HOME;PREF", "ADR;QUOTED-PRINTABLE".
    std::string upper = AsciiUpper(Unquoted(param));
    if (IsEncodingName(upper)) p.Encoding = upper;
    else AddType(p, upper);
    return;
  }
  std::string key = AsciiUpper(TrimBlanks(param.substr(0, eq)));
  std::string_view value = param.substr(eq + 1);
  if (key == "TYPE") {
    // TYPE=home,pref and TYPE="voice,work" alike.
    for (std::string_view t : SplitOutsideQuotes(value, ',')) {
      const std::string unquoted = Unquoted(t);
      for (std::string_view u : SplitOutsideQuotes(unquoted, ',')) AddType(p, AsciiUpper(TrimBlanks(u)));
    }
  } else if (key == "PREF") {
    AddPref(p, std::atoi(Unquoted(value).c_str()));
  } else if (key == "ENCODING") {
    p.Encoding = AsciiUpper(Unquoted(value));
  } else if (key == "CHARSET") {
    p.Charset = Unquoted(value);
  } else if (key == "VALUE") {
    p.ValueType = AsciiUpper(Unquoted(value));
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string DecodeQuotedPrintable(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '=' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);  // a stray '=' is kept as it stands
    }
  }
  return out;
}

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool DecodeBase64(std::string_view s, std::string& out) {
  unsigned bits = 0;
  int count = 0;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '=') continue;
    int d = Base64Digit(c);
    if (d < 0) return false;
    bits = (bits << 6) | static_cast<unsigned>(d);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return true;
}

}  // namespace

bool VCardProperty::HasType(std::string_view type) const {
  return std::find(Types.begin(), Types.end(), type) != Types.end();
}

VCardUnfolder::VCardUnfolder(ByteReader& in) : in_(in) {
  if (in_.Ahead(3).substr(0, 3) == "\xEF\xBB\xBF") in_.Take(3);
}

bool VCardUnfolder::AppendPhysical(VCardLine& line) {
  if (in_.InHand().empty()) return false;
  ++number_;
  const std::size_t start = line.Text.size();
  bool cut = false;
  for (std::string_view hand; !(hand = in_.InHand()).empty();) {
    const std::size_t end = hand.find('\n');
    const std::string_view part = hand.substr(0, end);
    if (!part.empty()) last_ = part.back();
    line.Nul = line.Nul || part.find('\0') != std::string_view::npos;
    const std::size_t room = MaxLineBytes - std::min(MaxLineBytes, line.Text.size());
    if (part.size() > room) cut = line.TooLong = true;
    line.Text.append(part.substr(0, room));
    in_.Take(end == std::string_view::npos ? part.size() : end + 1);
    if (end != std::string_view::npos) break;
  }
  if (last_ == '\r' && !cut && line.Text.size() > start) {
    line.Text.pop_back();
    last_ = line.Text.size() > start ? line.Text.back() : 0;
  }
  return true;
}

bool VCardUnfolder::Next(VCardLine& line) {
  line = VCardLine{};
  last_ = 0;
  if (!AppendPhysical(line)) return false;
  line.Line = number_;
  for (;;) {
    if (last_ == '=' && QuotedPrintable(line.Text)) {
      // A soft line break: the '=' goes, the next line follows on.
      if (in_.InHand().empty()) break;
      if (!line.TooLong) line.Text.pop_back();
      last_ = line.Text.empty() ? 0 : line.Text.back();
      AppendPhysical(line);
      continue;
    }
    const int next = in_.Peek();
    if ((next == ' ' || next == '\t') && !line.Text.empty()) {
      in_.Take(1);
      AppendPhysical(line);
      continue;
    }
    return true;
  }
  return true;
}

std::vector<VCardLine> UnfoldVCard(std::string_view bytes) {
  const std::unique_ptr<ByteSource> source = DocumentSource(bytes);
  ByteReader in(*source);
  VCardUnfolder unfolder(in);
  std::vector<VCardLine> out;
  for (VCardLine line; unfolder.Next(line);) out.push_back(std::move(line));
  return out;
}

std::string PropertyNameOf(std::string_view line) {
  const std::size_t colon = ValueColon(line);
  if (colon == std::string_view::npos) return {};
  std::string_view name = line.substr(0, colon);
  bool quoted = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '"') quoted = !quoted;
    else if (name[i] == ';' && !quoted) name = name.substr(0, i);
  }
  name = TrimBlanks(name);
  if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  return AsciiUpper(name);
}

bool ParseVCardProperty(const VCardLine& line, VCardProperty& p) {
  std::string_view text = line.Text;
  std::size_t colon = ValueColon(text);
  if (colon == std::string_view::npos) return false;
  std::vector<std::string_view> head = SplitOutsideQuotes(text.substr(0, colon), ';');
  p = VCardProperty{};
  p.Name = PropertyNameOf(text);
  for (std::size_t i = 1; i < head.size(); ++i) TakeParameter(p, head[i]);
  p.Value = std::string(text.substr(colon + 1));
  p.Line = line.Line;
  return !p.Name.empty();
}

bool DecodeTransfer(const VCardProperty& p, std::string& bytes, std::string* why) {
  if (p.Encoding == "QUOTED-PRINTABLE") {
    bytes = DecodeQuotedPrintable(p.Value);
  } else if (p.Encoding == "B" || p.Encoding == "BASE64") {
    bytes.clear();
    if (!DecodeBase64(p.Value, bytes)) {
      *why = "broken base64 value";
      return false;
    }
  } else {
    bytes = p.Value;
  }
  return true;
}

std::vector<std::string> SplitUnescaped(std::string_view value, char sep) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      parts.back() += value.substr(i, 2);
      ++i;
    } else if (value[i] == sep) {
      parts.emplace_back();
    } else {
      parts.back() += value[i];
    }
  }
  return parts;
}

std::string UnescapeVCard(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    char next = value[++i];
    if (next == 'n' || next == 'N') out += '\n';
    else if (next == ',' || next == ';' || next == ':' || next == '\\') out += next;
    else out += value.substr(i - 1, 2);  // not an escape: kept as written
  }
  return out;
}

}  // namespace addressbook
