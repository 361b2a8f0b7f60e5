// What an import does to the book, worked out before anything is written:
// the contacts the files hold merged into it, repeats skipped, the book's
// limit kept, and the counts of the summary.  The command prints the
// messages and saves the book; nothing here opens or writes a file.
#pragma once

#include <string>
#include <vector>

#include "addressbook/address_file.h"
#include "addressbook/exchange/contact_reading.h"
#include "addressbook/exchange/messages.h"

namespace addressbook {

struct ImportOptions : ReadOptions {
  bool Replace = false;  // the files replace the book instead of joining it
  bool Partial = false;  // over the limit, import the addresses that fit
  bool Strict = false;   // a warning refuses the import as an error does
  bool DryRun = false;   // only changes the words of the summary
};

struct ImportPlan {
  std::vector<Message> Messages;     // in the order of the files and their contacts, unless they went to a sink
  std::vector<AddressRecord> Added;  // the new addresses, in order (when refused, those read before it)
  std::vector<AddressRecord> Book;   // the whole book after the import
  bool Refused = false;              // nothing is to be written
  bool Changed = false;              // the book after differs from the book before
  bool LeftOut = false;              // --partial: the book was full before the files ended
  std::string ReadFailure;           // "cannot read 'x.vcf': Input/output error": nothing is to be written
  int Repeats = 0, Cut = 0, Transliterated = 0, Empty = 0;
  std::string Summary;  // the closing line
};

// Reads the files as it merges them, and stops at the first address that
// does not fit: with --partial, after the last that does.  Each message
// goes to sink as it is made when there is one, else into Messages.
ImportPlan PlanImport(const std::vector<AddressRecord>& book, const std::vector<ImportFile>& files,
                      const ImportOptions& options, const MessageSink& sink = {});

}  // namespace addressbook
