#include "addressbook/exchange/import_plan.h"

#include <string>

namespace addressbook {
namespace {

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

ImportPlan PlanImport(const std::vector<AddressRecord>& book, const std::vector<ImportFile>& files,
                      const ImportOptions& options) {
  ImportPlan plan;
  MessageLog log;
  if (!options.Replace) plan.Book = book;
  RepeatFilter repeats;
  for (std::size_t n = 0; n < plan.Book.size(); ++n)
    repeats.Know(plan.Book[n], "address " + std::to_string(n + 1) + " in the book");
  const ReadContacts read = ReadContactsOf(files, options, repeats, log);
  const std::vector<ReadContact>& fresh = read.Contacts;
  plan.Empty = read.Empty;
  plan.Repeats = repeats.Count();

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
