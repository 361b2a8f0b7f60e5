#include "addressbook/exchange/field_mapping.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "addressbook/exchange/contact_parts.h"
#include "addressbook/exchange/text_codec.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace addressbook {

using platform::DecodeUtf8;
using platform::EncodeUtf8;
namespace {

// Line breaks and tabs are blanks: a field is one line on a label.
std::u32string OneLine(std::string_view utf8) {
  std::u32string text = DecodeUtf8(utf8);
  for (char32_t& c : text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return text;
}

std::string Quoted(std::string_view cp437) { return std::string("\"").append(Cp437ToUtf8(cp437)).append("\""); }

// "Ł→L, ż→z"
std::string Replacements(const std::u32string& chars) {
  std::string out;
  for (char32_t c : chars) {
    if (!out.empty()) out += ", ";
    std::u32string one(1, c);
    out += EncodeUtf8(one) + "\u2192" + Cp437ToUtf8(cp437::FromUnicodeText(one).Text);
  }
  return out;
}

// "Cyrillic in Latin letters, Ł→L"
std::string HowTransliterated(const cp437::Transliteration& t) {
  std::string out;
  for (const std::string& script : t.Romanised) out += (out.empty() ? "" : ", ") + script;
  if (!t.Transliterated.empty()) out += (out.empty() ? "" : ", ") + Replacements(t.Transliterated);
  return out;
}

// At most `columns` columns of text, never a mark without its letter.
std::u32string CutToColumns(std::u32string text, std::size_t columns) {
  std::size_t used = 0, end = 0;
  for (; end < text.size(); ++end) {
    used += static_cast<std::size_t>(platform::ColumnsOf(text[end]));
    if (used > columns) break;
  }
  text.resize(end);
  return text;
}

std::string Characters(const std::u32string& chars) {
  std::string out;
  for (char32_t c : chars) {
    if (!out.empty()) out += ' ';
    out += EncodeUtf8(std::u32string(1, c));
  }
  return out;
}

// A number too long for its field loses what only spaces it out; what then
// fits is only told, what still does not is cut below.
void Squeeze(std::string& number, std::size_t max, const char* name, const Place& at, MessageLog& log) {
  std::string digits;
  for (char c : number)
    if (c != ' ' && c != '.' && c != '-') digits += c;
  if (digits.size() == number.size()) return;
  number = digits;
  if (number.size() <= max)
    log.Note(at, std::string(name) + " written without its blanks, dots and dashes to fit " + std::to_string(max) +
                     ": " + Quoted(number));
}

template <std::size_t Max>
void Fill(platform::PString<Max>& field, std::string& written, const char* name, const std::string& utf8,
          const Place& at, MessageLog& log, MappedContact& m, bool number = false) {
  const std::u32string line = OneLine(utf8);
  std::u32string shown = CutToColumns(line, Max);
  if (shown.size() < line.size())
    while (!shown.empty() && shown.back() == U' ') shown.pop_back();
  written = EncodeUtf8(shown);
  // Printable ASCII, what most fields hold, is the code page's as it is.
  const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  cp437::Transliteration t = ascii ? cp437::Transliteration{utf8, {}, {}, {}} : cp437::FromUnicodeText(line);
  if (!t.Transliterated.empty() || !t.Romanised.empty()) {
    log.Warn(at, std::string(name) + " transliterated (" + HowTransliterated(t) + "): " + Quoted(t.Text));
    m.Transliterated = true;
  }
  if (!t.Unknown.empty()) {
    log.Warn(at, std::string(name) + " has characters the book cannot hold, written as '?' (" + Characters(t.Unknown) +
                     "): " + Quoted(t.Text));
    m.Transliterated = true;
  }
  if (number && t.Text.size() > Max) Squeeze(t.Text, Max, name, at, log);
  if (t.Text.size() > Max) {
    // A cut never ends the field in a blank.
    t.Text.resize(Max);
    while (!t.Text.empty() && (t.Text.back() == ' ' || t.Text.back() == '\xFF')) t.Text.pop_back();
    log.Warn(at, std::string(name) + " cut to " + std::to_string(Max) + ": " + Quoted(t.Text));
    m.Cut = true;
  }
  field = t.Text;
}

}  // namespace

MappedContact MapContact(const Contact& c, const std::vector<std::string>& homeCountry, std::string_view countryLeftOut,
                         MessageLog& log) {
  MappedContact m;
  AddressRecord& r = m.Record;
  WrittenContact& w = m.Written;
  std::string phone;  // never printed
  Fill(r.Name, w.Name, "Name", c.Name, c.At, log, m);
  Fill(r.Street, w.Street, "Street", JoinLines(c.Street), c.At, log, m);
  Fill(r.City, w.City, "City", c.City, c.At, log, m);
  Fill(r.State, w.State, "State", c.State, c.At, log, m);
  Fill(r.Zip, w.Zip, "Zip", c.Zip, c.At, log, m);
  Fill(r.Phone, phone, "Phone", c.Phone, c.At, log, m, true);
  w.Country = EncodeUtf8(OneLine(TrimBlanks(c.Country)));
  // Blanks alone are nothing to address a label to.
  m.Empty =
      IsBlank(r.Name) && IsBlank(r.Street) && IsBlank(r.City) && IsBlank(r.State) && IsBlank(r.Zip) && IsBlank(r.Phone);
  if (!countryLeftOut.empty() && !IsBlank(c.Country) && !m.Empty) {
    bool home = false;
    for (const std::string& h : homeCountry) home = home || (!IsBlank(h) && CountryKey(h) == CountryKey(c.Country));
    if (!home)
      log.Warn(c.At,
               "country \"" + ShownText(std::string(TrimBlanks(c.Country)), 60) + "\" " + std::string(countryLeftOut));
  }
  return m;
}

}  // namespace addressbook
