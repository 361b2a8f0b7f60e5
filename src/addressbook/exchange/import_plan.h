// What an import does to the book, worked out before anything is written:
// the files read and mapped, repeats skipped, the book's limit kept, and
// the counts of the summary.  The command prints the messages and saves
// the book; nothing here touches a file.
#pragma once

#include <string>
#include <vector>

#include "addressbook/exchange/messages.h"
#include "addressbook/address_file.h"

namespace addressbook {

enum class ExchangeFormat { Detect, Csv, VCard };

struct ImportFile {
  std::string Name;   // for messages; "-" is standard input
  std::string Bytes;  // the whole file
};

struct ImportOptions {
  ExchangeFormat Format = ExchangeFormat::Detect;
  char Delimiter = 0;                    // CSV: 0 finds it from the header line
  std::string Encoding;                  // CSV: empty is UTF-8, else Windows-1252
  bool Replace = false;                  // the files replace the book instead of joining it
  bool Partial = false;                  // over the limit, import the addresses that fit
  bool Strict = false;                   // a warning refuses the import as an error does
  bool DryRun = false;                   // only changes the words of the summary
  std::vector<std::string> HomeCountry;  // names of the user's country: dropped without a warning
};

struct ImportPlan {
  std::vector<Message> Messages;     // in the order of the files and their contacts
  std::vector<AddressRecord> Added;  // the new addresses, in order
  std::vector<AddressRecord> Book;   // the whole book after the import
  bool Refused = false;              // nothing is to be written
  int Repeats = 0, Cut = 0, Transliterated = 0, Empty = 0, LeftOut = 0;
  std::string Summary;  // the closing line
};

// The files' format when not forced: a vCard begins with BEGIN:VCARD.
ExchangeFormat DetectFormat(const std::string& bytes);

ImportPlan PlanImport(const std::vector<AddressRecord>& book, const std::vector<ImportFile>& files,
                      const ImportOptions& options);

}  // namespace addressbook
