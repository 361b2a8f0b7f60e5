#include "addressbook/exchange/contact_reading.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "addressbook/exchange/contact.h"
#include "addressbook/exchange/csv_reader.h"
#include "addressbook/exchange/text_codec.h"
#include "addressbook/exchange/vcard_reader.h"

namespace addressbook {
namespace {

// Code page 437's lower-case letters for its upper-case ones.
std::uint8_t FoldCase(std::uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A' + 'a');
  switch (c) {
    case 0x80: return 0x87;  // Ç
    case 0x8E: return 0x84;  // Ä
    case 0x8F: return 0x86;  // Å
    case 0x90: return 0x82;  // É
    case 0x92: return 0x91;  // Æ
    case 0x99: return 0x94;  // Ö
    case 0x9A: return 0x81;  // Ü
    case 0xA5: return 0xA4;  // Ñ
    default: return c;
  }
}

bool IsBlankCode(std::uint8_t c) { return c == ' ' || c == 0xFF || c == 0; }

// Case-folded with runs of blanks as one and none at the ends.
std::string Folded(std::string_view field) {
  std::string out;
  bool blank = false;
  for (char ch : field) {
    auto c = static_cast<std::uint8_t>(ch);
    if (IsBlankCode(c)) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += static_cast<char>(FoldCase(c));
  }
  return out;
}

// Name, Street and Zip as compared for a repeat.
std::string RepeatKey(const AddressRecord& r) {
  return Folded(r.Name.View()) + '\x01' + Folded(r.Street.View()) + '\x01' + Folded(r.Zip.View());
}

}  // namespace

ExchangeFormat DetectFormat(std::string_view opening) {
  std::string_view s = opening;
  if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
  s = TrimBlanks(s);
  return StartsWithNoCase(s, "BEGIN:VCARD") ? ExchangeFormat::VCard : ExchangeFormat::Csv;
}

ReadContacts ReadContactsOf(const std::vector<ImportFile>& files, const ReadOptions& options, RepeatFilter& repeats,
                            MessageLog& log, const TakeReadContact& take) {
  ReadContacts read;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const ImportFile& file = files[k];
    const std::unique_ptr<ByteSource> source = file.Fd >= 0 ? FileSource(file.Fd) : DocumentSource(file.Bytes);
    ByteReader in(*source);
    const ExchangeFormat format =
        options.Format == ExchangeFormat::Detect ? DetectFormat(in.Ahead(OpeningBytes)) : options.Format;
    const int errors = log.Count(Severity::Error);
    int contacts = 0;
    const TakeContact mapped = [&](Contact&& c) {
      MappedContact m = MapContact(c, options.HomeCountry, options.CountryLeftOut, log);
      if (m.Empty) {
        ++read.Empty;
        log.Note(c.At, "nothing for the book's six fields, skipped");
        return true;
      }
      ++contacts;
      ReadContact contact{m, std::move(c.At)};
      return repeats.Repeats(contact, log) || take(std::move(contact));
    };
    read.End = format == ExchangeFormat::VCard
                   ? ReadVCards(file.Name, in, log, mapped)
                   : ReadCsv(file.Name, in, {options.Delimiter, options.Encoding}, log, mapped);
    if (std::string why = in.ReadFailure(); !why.empty()) {
      read.FailedFile = file.Name;
      read.ReadFailure = why;
      return read;
    }
    if (read.End != ReadEnd::Whole) {
      if (k + 1 < files.size()) read.End = ReadEnd::Cut;
      return read;
    }
    if (contacts == 0 && log.Count(Severity::Error) == errors) read.WithoutContacts.push_back(file.Name);
  }
  return read;
}

void RepeatFilter::Know(const AddressRecord& r, std::string where) { seen_.emplace(RepeatKey(r), std::move(where)); }

bool RepeatFilter::Repeats(const ReadContact& c, MessageLog& log) {
  auto [earlier, first] = seen_.emplace(RepeatKey(c.Mapped.Record), c.At.Where + " of " + c.At.File);
  if (first) return false;
  ++repeats_;
  log.Note(c.At, "repeat of " + earlier->second + ", skipped");
  return true;
}

}  // namespace addressbook
