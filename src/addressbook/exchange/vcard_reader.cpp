#include "addressbook/exchange/vcard_reader.h"

#include <string>
#include <tuple>

#include "addressbook/exchange/contact_parts.h"
#include "addressbook/exchange/text_codec.h"
#include "addressbook/exchange/vcard_lines.h"
#include "platform/utf8.h"

namespace addressbook {

using platform::IsValidUtf8;
namespace {

struct Card {
  int Number = 0;
  std::vector<VCardProperty> Properties;
};

class CardReader {
 public:
  CardReader(std::string_view file, const Card& card, MessageLog& log)
      : card_(card), log_(log), at_{std::string(file), "card " + std::to_string(card.Number), ""} {}

  // False when a value of the card cannot be read.
  bool Read(Contact& c);

 private:
  // The value as UTF-8 text, still escaped; false when it cannot be decoded.
  bool Text(const VCardProperty& p, std::string& out);
  // The components of a structured value, each a list of unescaped items.
  bool Structured(const VCardProperty& p, std::vector<std::vector<std::string>>& out);
  const VCardProperty* First(std::string_view name) const;
  void ChooseName(Contact& c);
  void ChooseAddress(Contact& c);
  void ChoosePhone(Contact& c);

  const Card& card_;
  MessageLog& log_;
  Place at_;
  bool broken_ = false;
};

bool CardReader::Text(const VCardProperty& p, std::string& out) {
  std::string bytes, why;
  if (!DecodeTransfer(p, bytes, &why)) {
    log_.Fail(at_, "line " + std::to_string(p.Line) + ": " + p.Name + ": " + why);
    broken_ = true;
    return false;
  }
  if (!p.Charset.empty()) {
    if (!ConvertToUtf8(bytes, p.Charset, out, &why)) {
      log_.Fail(at_, "line " + std::to_string(p.Line) + ": " + p.Name + ": " + why);
      broken_ = true;
      return false;
    }
    return true;
  }
  if (IsValidUtf8(bytes)) {
    out = std::move(bytes);
  } else {
    // No CHARSET and not UTF-8: what a Windows program writes.
    out = Windows1252ToUtf8(bytes);
    log_.Warn(at_, "line " + std::to_string(p.Line) + ": " + p.Name +
                       " is not UTF-8 and names no CHARSET; read as Windows-1252");
  }
  return true;
}

bool CardReader::Structured(const VCardProperty& p, std::vector<std::vector<std::string>>& out) {
  std::string text;
  if (!Text(p, text)) return false;
  out.clear();
  for (const std::string& component : SplitUnescaped(text, ';')) {
    std::vector<std::string> items;
    for (const std::string& item : SplitUnescaped(component, ',')) items.push_back(UnescapeVCard(item));
    out.push_back(std::move(items));
  }
  return true;
}

const VCardProperty* CardReader::First(std::string_view name) const {
  for (const VCardProperty& p : card_.Properties)
    if (p.Name == name) return &p;
  return nullptr;
}

void CardReader::ChooseName(Contact& c) {
  std::string text;
  if (const VCardProperty* fn = First("FN"); fn && Text(*fn, text) && !IsBlank(UnescapeVCard(text))) {
    c.Name = JoinLines(UnescapeVCard(text));
    return;
  }
  std::vector<std::vector<std::string>> parts;
  if (const VCardProperty* n = First("N"); n && Structured(*n, parts)) {
    // family; given; additional; prefix; suffix
    parts.resize(5);
    std::string given = JoinParts(parts[1], " "), additional = JoinParts(parts[2], " "),
                family = JoinParts(parts[0], " ");
    c.Name = JoinParts({given, additional, family}, " ");
    if (!IsBlank(c.Name)) return;
  }
  // A company's card may have nothing but its organisation.
  if (const VCardProperty* org = First("ORG"); org && Structured(*org, parts)) c.Name = JoinParts(parts[0], " ");
}

void CardReader::ChooseAddress(Contact& c) {
  // The preferred address, else the home one, else the first.
  std::tuple<int, int, int> best{3, 0, 0};
  bool found = false;
  int order = 0;
  for (const VCardProperty& p : card_.Properties) {
    if (p.Name != "ADR") continue;
    std::vector<std::vector<std::string>> parts;
    if (!Structured(p, parts)) continue;
    parts.resize(7);
    std::vector<std::string> fields;
    for (const auto& items : parts) fields.push_back(JoinLines(JoinParts(items, ", ")));
    bool empty = true;
    for (const std::string& f : fields) empty = empty && IsBlank(f);
    if (empty) continue;
    std::tuple<int, int, int> rank{p.Pref > 0 ? 0 : p.HasType("HOME") ? 1 : 2, p.Pref, order++};
    if (found && !(rank < best)) continue;
    found = true;
    best = rank;
    // PO box; extended; street; locality; region; postal code; country
    c.Street = StreetOf(fields[2], fields[1], fields[0]);
    c.City = fields[3];
    c.State = fields[4];
    c.Zip = fields[5];
    c.Country = fields[6];
  }
}

void CardReader::ChoosePhone(Contact& c) {
  // The preferred voice number, then home, mobile, work, any other; never a
  // fax or a pager.
  std::tuple<int, int, int> best{9, 0, 0};
  bool found = false;
  int order = 0;
  for (const VCardProperty& p : card_.Properties) {
    if (p.Name != "TEL" || p.HasType("FAX") || p.HasType("PAGER")) continue;
    std::string text;
    if (!Text(p, text)) continue;
    std::string number = CleanPhone(UnescapeVCard(text));
    if (IsBlank(number)) continue;
    int kind = p.HasType("HOME")                                                 ? 1
               : p.HasType("CELL") || p.HasType("MOBILE") || p.HasType("IPHONE") ? 2
               : p.HasType("WORK")                                               ? 3
                                                                                 : 4;
    std::tuple<int, int, int> rank{p.Pref > 0 ? 0 : kind, p.Pref, order++};
    if (found && !(rank < best)) continue;
    found = true;
    best = rank;
    c.Phone = JoinLines(number);
  }
}

bool CardReader::Read(Contact& c) {
  c = Contact{};
  ChooseName(c);
  at_.Label = std::string(TrimBlanks(c.Name));
  ChooseAddress(c);
  ChoosePhone(c);
  c.At = at_;
  return !broken_;
}

// The properties a contact is made of; the others are not kept.
bool Used(std::string_view name) {
  return name == "FN" || name == "N" || name == "ORG" || name == "ADR" || name == "TEL";
}

}  // namespace

ReadEnd ReadVCards(std::string_view file, ByteReader& in, MessageLog& log, const TakeContact& take) {
  const Place whole{std::string(file), "", ""};
  auto lineAt = [&](int line) { return Place{std::string(file), "line " + std::to_string(line), ""}; };
  auto cardAt = [&](int number) { return Place{std::string(file), "card " + std::to_string(number), ""}; };
  Card card;
  bool inCard = false, brokenCard = false;
  int nested = 0, cards = 0, cardLine = 0;
  std::size_t cardBytes = 0;
  // A file that is not text is refused before any card of it is read.
  if (int nul = LineOfNul(in.Ahead(OpeningBytes))) {
    log.Fail(lineAt(nul), NulByteFound);
    return ReadEnd::Whole;
  }
  VCardUnfolder unfolder(in);
  for (VCardLine line; unfolder.Next(line);) {
    if (line.Nul) {
      log.Fail(lineAt(line.Line), NulByteFound);
      return ReadEnd::Whole;
    }
    if (IsBlank(line.Text)) continue;
    const std::string name = PropertyNameOf(line.Text);
    const bool kept = inCard && nested == 0 && Used(name);
    if (line.TooLong && (kept || name.empty() || name == "BEGIN" || name == "END" || !inCard)) {
      log.Fail(lineAt(line.Line), "a line longer than " + std::to_string(MaxLineBytes >> 20) +
                                      " MiB: this is not a vCard file; nothing more of it is read");
      return ReadEnd::Whole;
    }
    VCardProperty p;
    const bool parsed = (kept || name == "BEGIN" || name == "END") && ParseVCardProperty(line, p);
    std::string value = parsed ? AsciiUpper(TrimBlanks(p.Value)) : "";
    if (parsed && p.Name == "BEGIN" && value == "VCARD") {
      if (inCard) {
        ++nested;  // a card inside a card (vCard 2.1's AGENT) is not an address
        continue;
      }
      inCard = true;
      brokenCard = false;
      card = Card{++cards, {}};
      cardBytes = 0;
      cardLine = line.Line;
      continue;
    }
    if (parsed && p.Name == "END" && value == "VCARD") {
      if (nested > 0) {
        --nested;
      } else if (!inCard) {
        log.Fail(lineAt(line.Line), "END:VCARD without BEGIN:VCARD");
      } else {
        inCard = false;
        Contact c;
        CardReader reader(file, card, log);
        if (reader.Read(c) && !brokenCard && !take(std::move(c))) return StopReading(in);
      }
      continue;
    }
    if (!inCard) {
      log.Warn(lineAt(line.Line), "outside any card, ignored");
      continue;
    }
    if (nested > 0) continue;
    if (name.empty()) {
      log.Fail(cardAt(card.Number),
               "line " + std::to_string(line.Line) + ": not a property (no ':'): \"" + ShownText(line.Text) + "\"");
      brokenCard = true;
      continue;
    }
    if (!kept || brokenCard) continue;
    cardBytes += line.Text.size();
    if (cardBytes > MaxLineBytes) {
      log.Fail(cardAt(card.Number), "more than " + std::to_string(MaxLineBytes >> 20) +
                                        " MiB of names, addresses and numbers; the card is left out");
      brokenCard = true;
      card.Properties.clear();
      continue;
    }
    card.Properties.push_back(std::move(p));
  }
  if (inCard) log.Fail(cardAt(card.Number), "begins on line " + std::to_string(cardLine) + " and has no END:VCARD");
  if (cards == 0) log.Fail(whole, "no vCard in the file (no BEGIN:VCARD line)");
  return ReadEnd::Whole;
}

}  // namespace addressbook
