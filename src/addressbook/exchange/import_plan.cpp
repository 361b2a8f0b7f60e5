#include "addressbook/exchange/import_plan.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "addressbook/exchange/contact.h"
#include "addressbook/exchange/csv_reader.h"
#include "addressbook/exchange/field_mapping.h"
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

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

ExchangeFormat DetectFormat(const std::string& bytes) {
  std::string_view s = bytes;
  if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
  s = TrimBlanks(s);
  return StartsWithNoCase(s, "BEGIN:VCARD") ? ExchangeFormat::VCard : ExchangeFormat::Csv;
}

ImportPlan PlanImport(const std::vector<AddressRecord>& book, const std::vector<ImportFile>& files,
                      const ImportOptions& options) {
  ImportPlan plan;
  MessageLog log;
  if (!options.Replace) plan.Book = book;
  // Each key with where it was first met: "address 12 in the book", "card 2 of a.vcf".
  std::unordered_map<std::string, std::string> seen;
  for (std::size_t n = 0; n < plan.Book.size(); ++n)
    seen.emplace(RepeatKey(plan.Book[n]), "address " + std::to_string(n + 1) + " in the book");

  struct Candidate {
    MappedContact Mapped;
    Place At;
  };
  std::vector<Candidate> fresh;
  for (const ImportFile& file : files) {
    ExchangeFormat format = options.Format == ExchangeFormat::Detect ? DetectFormat(file.Bytes) : options.Format;
    std::vector<Contact> contacts = format == ExchangeFormat::VCard
                                        ? ReadVCards(file.Name, file.Bytes, log)
                                        : ReadCsv(file.Name, file.Bytes, {options.Delimiter, options.Encoding}, log);
    for (const Contact& c : contacts) {
      MappedContact m = MapContact(c, options.HomeCountry, log);
      if (m.Empty) {
        ++plan.Empty;
        log.Note(c.At, "nothing for the book's six fields, skipped");
        continue;
      }
      auto [earlier, first] = seen.emplace(RepeatKey(m.Record), c.At.Where + " of " + c.At.File);
      if (!first) {
        ++plan.Repeats;
        log.Note(c.At, "repeat of " + earlier->second + ", skipped");
        continue;
      }
      fresh.push_back({m, c.At});
    }
  }

  const int errors = log.Count(Severity::Error) + (options.Strict ? log.Count(Severity::Warning) : 0);
  const int room = MaxAddresses - static_cast<int>(plan.Book.size());
  int taken = static_cast<int>(fresh.size());
  std::string limitLine;
  if (errors == 0 && taken > room) {
    const Place none{};
    if (!options.Partial) {
      log.Fail(none, Plural(taken, "new address does", "new addresses do") + " not fit: the book holds " +
                         std::to_string(plan.Book.size()) + " of " + std::to_string(MaxAddresses) + ", so " +
                         Plural(room, "more fits", "more fit") + " (--partial imports the first " +
                         std::to_string(room) + ")");
    } else {
      plan.LeftOut = taken - room;
      taken = room;
      const Place& first = fresh[room].At;
      std::string name = first.Label.empty() ? "" : " '" + first.Label + "'";
      log.Warn(none, "the book is full: " + Plural(plan.LeftOut, "address was", "addresses were") +
                         " left out, the first of them " + first.Where + name + " of " + first.File);
    }
  }
  plan.Refused = log.Count(Severity::Error) > 0 || (options.Strict && log.Count(Severity::Warning) > 0);

  for (int n = 0; n < taken; ++n) {
    const MappedContact& m = fresh[n].Mapped;
    plan.Cut += m.Cut;
    plan.Transliterated += m.Transliterated;
    plan.Added.push_back(m.Record);
  }
  if (!plan.Refused) plan.Book.insert(plan.Book.end(), plan.Added.begin(), plan.Added.end());
  else plan.Book = book;

  const int holds = static_cast<int>(plan.Book.size());
  if (plan.Refused) {
    plan.Summary = "import refused: nothing was changed; the book holds " + std::to_string(book.size()) + " of " +
                   std::to_string(MaxAddresses);
  } else {
    std::string counts = std::to_string(plan.Added.size()) + ", " + (options.DryRun ? "skip " : "skipped ") +
                         Plural(plan.Repeats, "repeat", "repeats") + ", " + std::to_string(plan.Cut) + " cut, " +
                         std::to_string(plan.Transliterated) + " transliterated";
    if (plan.LeftOut > 0) counts += ", " + std::to_string(plan.LeftOut) + " left out";
    plan.Summary = options.DryRun ? "dry run: would import " + counts + "; the book would hold " +
                                        std::to_string(holds) + " of " + std::to_string(MaxAddresses)
                                  : "imported " + counts + "; the book now holds " + std::to_string(holds) + " of " +
                                        std::to_string(MaxAddresses);
  }
  plan.Messages = log.All();
  return plan;
}

}  // namespace addressbook
