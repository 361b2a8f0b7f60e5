#include "addressbook/exchange/import_plan.h"

#include <cstring>
#include <string>

namespace addressbook {
namespace {

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

bool SameBook(const std::vector<AddressRecord>& a, const std::vector<AddressRecord>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

std::string Name(const Place& at) { return at.Label.empty() ? "" : " '" + at.Label + "'"; }

}  // namespace

ImportPlan PlanImport(const std::vector<AddressRecord>& book, const std::vector<ImportFile>& files,
                      const ImportOptions& options, const MessageSink& sink) {
  ImportPlan plan;
  MessageLog log(sink);
  if (!options.Replace) plan.Book = book;
  RepeatFilter repeats;
  for (std::size_t n = 0; n < plan.Book.size(); ++n)
    repeats.Know(plan.Book[n], "address " + std::to_string(n + 1) + " in the book");
  const std::size_t room = MaxAddresses - plan.Book.size();
  const Place none{};

  // Past the limit nothing more is read: with --partial the reading stops
  // after the last address that fits, so that every word said is about an
  // address imported; without it, at the first that does not fit.  A book
  // already full takes nothing, and nothing it would not take has its say.
  MessageLog quiet([](const Message&) {});
  MessageLog& reading = options.Partial && room == 0 ? quiet : log;
  Place last;
  bool turnedAway = false;
  const ReadContacts read = ReadContactsOf(files, options, repeats, reading, [&](ReadContact&& c) {
    if (plan.Added.size() == room) {
      turnedAway = true;
      if (!options.Partial)
        log.Fail(none, "more new addresses than fit: the book holds " + std::to_string(plan.Book.size()) + " of " +
                           std::to_string(MaxAddresses) + ", so " +
                           Plural(static_cast<int>(room), "more fits", "more fit") + ", and " + c.At.Where +
                           Name(c.At) + " of " + c.At.File + " is one too many (--partial imports the first " +
                           std::to_string(room) + ")");
      return false;
    }
    plan.Cut += c.Mapped.Cut;
    plan.Transliterated += c.Mapped.Transliterated;
    plan.Added.push_back(c.Mapped.Record);
    last = c.At;
    return !(options.Partial && plan.Added.size() == room);
  });
  plan.Empty = read.Empty;
  plan.Repeats = repeats.Count();
  if (!read.ReadFailure.empty())
    plan.ReadFailure = "cannot read " + (read.FailedFile == "-" ? "standard input" : "'" + read.FailedFile + "'") +
                       ": " + read.ReadFailure;
  plan.LeftOut = options.Partial && (turnedAway || read.End == ReadEnd::Cut);
  if (plan.LeftOut) {
    // Told, not warned: --partial asked for it, and --strict looks only at
    // what is imported.
    log.Note(none, plan.Added.empty() ? "the book is full: nothing of the files was read"
                                      : "the book is full: the files were read up to " + last.Where + Name(last) +
                                            " of " + last.File + ", and the rest is left out");
  }
  for (const std::string& file : read.WithoutContacts) log.Fail(Place{file, "", ""}, "no contacts in the file");
  plan.Refused = !plan.ReadFailure.empty() || log.Count(Severity::Error) > 0 ||
                 (options.Strict && log.Count(Severity::Warning) > 0);

  if (plan.Refused) {
    plan.Book = book;
  } else {
    plan.Book.insert(plan.Book.end(), plan.Added.begin(), plan.Added.end());
  }
  plan.Changed = !SameBook(plan.Book, book);

  const int holds = static_cast<int>(plan.Book.size());
  if (plan.Refused) {
    plan.Summary = "import refused: nothing was changed; the book holds " + std::to_string(book.size()) + " of " +
                   std::to_string(MaxAddresses);
  } else {
    std::string counts = std::to_string(plan.Added.size()) + ", " + (options.DryRun ? "skip " : "skipped ") +
                         Plural(plan.Repeats, "repeat", "repeats") + ", " + std::to_string(plan.Cut) + " cut, " +
                         std::to_string(plan.Transliterated) + " transliterated";
    if (plan.LeftOut) counts += ", the rest left out";
    plan.Summary = options.DryRun ? "dry run: would import " + counts + "; the book would hold " +
                                        std::to_string(holds) + " of " + std::to_string(MaxAddresses)
                                  : "imported " + counts + "; the book now holds " + std::to_string(holds) + " of " +
                                        std::to_string(MaxAddresses);
  }
  plan.Messages = log.All();
  return plan;
}

}  // namespace addressbook
