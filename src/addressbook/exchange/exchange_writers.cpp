#include "addressbook/exchange/exchange_writers.h"

#include <string_view>

#include "addressbook/exchange/text_codec.h"

namespace addressbook {
namespace {

std::string CsvField(std::string_view cp437) {
  std::string text = Cp437ToUtf8(cp437);
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string Escaped(std::string_view cp437) {
  std::string out;
  for (char c : Cp437ToUtf8(cp437)) {
    if (c == ',' || c == ';' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// At most 75 octets a line, the leading blank of a continuation counted,
// and never between the bytes of one UTF-8 character.
void AddFolded(std::string& out, std::string_view line) {
  std::size_t limit = 75;
  while (line.size() > limit) {
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line.substr(0, cut));
    out += "\r\n ";
    line.remove_prefix(cut);
    limit = 74;
  }
  out.append(line);
  out += "\r\n";
}

}  // namespace

std::string WriteCsv(const std::vector<AddressRecord>& book, bool bom) {
  std::string out = bom ? "\xEF\xBB\xBF" : "";
  out += "Name,Street,City,State,Zip,Phone\r\n";
  for (const AddressRecord& r : book) {
    out += CsvField(r.Name) + ',' + CsvField(r.Street) + ',' + CsvField(r.City) + ',' + CsvField(r.State) + ',' +
           CsvField(r.Zip) + ',' + CsvField(r.Phone) + "\r\n";
  }
  return out;
}

std::string WriteVCards(const std::vector<AddressRecord>& book) {
  std::string out;
  for (const AddressRecord& r : book) {
    std::string_view name = r.Name.View();
    std::size_t blank = name.find_last_of(' ');
    std::string_view given = blank == std::string_view::npos ? std::string_view() : name.substr(0, blank);
    std::string_view family = blank == std::string_view::npos ? name : name.substr(blank + 1);
    AddFolded(out, "BEGIN:VCARD");
    AddFolded(out, "VERSION:3.0");
    AddFolded(out, "FN:" + Escaped(name));
    AddFolded(out, "N:" + Escaped(family) + ";" + Escaped(given) + ";;;");
    if (!r.Street.empty() || !r.City.empty() || !r.State.empty() || !r.Zip.empty())
      AddFolded(out, "ADR;TYPE=home:;;" + Escaped(r.Street) + ";" + Escaped(r.City) + ";" + Escaped(r.State) + ";" +
                         Escaped(r.Zip) + ";");
    if (!r.Phone.empty()) AddFolded(out, "TEL;TYPE=voice:" + Escaped(r.Phone));
    AddFolded(out, "END:VCARD");
  }
  return out;
}

}  // namespace addressbook
