#include "print/render/xml_tags.h"

#include <algorithm>
#include <cstdint>

namespace print {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

void AppendUtf8(std::uint32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The value with &amp; &lt; &gt; &quot; &apos; and &#N; &#xN; decoded; an
// entity it does not know stays as written.
std::string Decode(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      out.push_back(raw[i]);
      continue;
    }
    std::size_t end = raw.find(';', i);
    if (end == std::string_view::npos) {
      out.append(raw.substr(i));
      break;
    }
    std::string_view name = raw.substr(i + 1, end - i - 1);
    static constexpr std::pair<std::string_view, char> Named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    const auto* known = std::find_if(std::begin(Named), std::end(Named), [&](auto& n) { return n.first == name; });
    if (known != std::end(Named)) {
      out.push_back(known->second);
    } else if (name.size() > 1 && name[0] == '#') {
      bool hex = name[1] == 'x' || name[1] == 'X';
      std::uint32_t cp = 0;
      bool ok = name.size() > (hex ? 2u : 1u);
      for (char c : name.substr(hex ? 2 : 1)) {
        int d = c >= '0' && c <= '9'          ? c - '0'
                : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
        if (d < 0 || cp > 0x10FFFF) {
          ok = false;
          break;
        }
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
      }
      if (ok && cp <= 0x10FFFF) AppendUtf8(cp, &out);
      else out.append(raw.substr(i, end - i + 1));
    } else {
      out.append(raw.substr(i, end - i + 1));
    }
    i = end;
  }
  return out;
}

}  // namespace

const std::string* XmlTag::Attribute(std::string_view name) const {
  for (const auto& [key, value] : Attributes)
    if (key == name) return &value;
  return nullptr;
}

int XmlTagReader::LineAt(std::size_t pos) const {
  return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

bool XmlTagReader::Fail(const std::string& what) {
  error_ = "line " + std::to_string(LineAt(pos_)) + ": " + what;
  pos_ = text_.size();
  return false;
}

bool XmlTagReader::Next(XmlTag* tag) {
  for (;;) {
    pos_ = text_.find('<', pos_);
    if (pos_ == std::string_view::npos) {
      pos_ = text_.size();
      return false;
    }
    std::string_view rest = text_.substr(pos_);
    std::string_view skipTo;
    if (rest.starts_with("<!--")) skipTo = "-->";
    else if (rest.starts_with("<![CDATA[")) skipTo = "]]>";
    else if (rest.starts_with("<?")) skipTo = "?>";
    else if (rest.starts_with("<!")) skipTo = ">";
    if (!skipTo.empty()) {
      std::size_t end = text_.find(skipTo, pos_);
      if (end == std::string_view::npos) return Fail("unterminated markup");
      pos_ = end + skipTo.size();
      continue;
    }
    break;
  }
  std::size_t p = pos_ + 1;
  *tag = XmlTag{};
  if (p < text_.size() && text_[p] == '/') {
    tag->Closing = true;
    ++p;
  }
  std::size_t nameStart = p;
  while (p < text_.size() && IsNameChar(text_[p])) ++p;
  if (p == nameStart) return Fail("a tag without a name");
  tag->Name = std::string(text_.substr(nameStart, p - nameStart));
  for (;;) {
    while (p < text_.size() && IsSpace(text_[p])) ++p;
    if (p >= text_.size()) return Fail("unterminated tag <" + tag->Name + ">");
    if (text_[p] == '>') {
      pos_ = p + 1;
      return true;
    }
    if (text_[p] == '/' && p + 1 < text_.size() && text_[p + 1] == '>' && !tag->Closing) {
      tag->SelfClosing = true;
      pos_ = p + 2;
      return true;
    }
    if (tag->Closing) return Fail("attributes in the end tag </" + tag->Name + ">");
    std::size_t keyStart = p;
    while (p < text_.size() && IsNameChar(text_[p])) ++p;
    if (p == keyStart) return Fail("a stray character in <" + tag->Name + ">");
    std::string key(text_.substr(keyStart, p - keyStart));
    while (p < text_.size() && IsSpace(text_[p])) ++p;
    if (p >= text_.size() || text_[p] != '=') return Fail("attribute " + key + " without a value");
    ++p;
    while (p < text_.size() && IsSpace(text_[p])) ++p;
    if (p >= text_.size() || (text_[p] != '"' && text_[p] != '\'')) return Fail("attribute " + key + " not quoted");
    char quote = text_[p++];
    std::size_t end = text_.find(quote, p);
    if (end == std::string_view::npos) return Fail("unterminated value of " + key);
    tag->Attributes.emplace_back(std::move(key), Decode(text_.substr(p, end - p)));
    p = end + 1;
  }
}

}  // namespace print
