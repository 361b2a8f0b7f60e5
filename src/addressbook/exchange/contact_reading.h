// Contacts read from other programs' files, as the book's six fields: each
// file parsed (vCard or CSV), each contact mapped to a record with the words
// about what did not go in as written, and repeats found.  An import merges
// what this reads into the book (import_plan.h); `print --from` prints it.
// Nothing here touches a file.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "addressbook/address_file.h"
#include "addressbook/exchange/field_mapping.h"
#include "addressbook/exchange/messages.h"

namespace addressbook {

enum class ExchangeFormat { Detect, Csv, VCard };

struct ImportFile {
  std::string Name;   // for messages; "-" is standard input
  std::string Bytes;  // the whole file
};

struct ReadOptions {
  ExchangeFormat Format = ExchangeFormat::Detect;
  char Delimiter = 0;                    // CSV: 0 finds it from the header line
  std::string Encoding;                  // CSV: empty is UTF-8, else Windows-1252
  std::vector<std::string> HomeCountry;  // names of the user's country: dropped without a warning
  // What a warning says of another country: the import drops it; empty
  // when the reader keeps it (print --from prints it), and says nothing.
  std::string CountryLeftOut = "dropped: the book has no field for it";
};

// One contact as read and mapped, with where it was read.
struct ReadContact {
  MappedContact Mapped;
  Place At;
};

// The files' format when not forced: a vCard begins with BEGIN:VCARD.
ExchangeFormat DetectFormat(const std::string& bytes);

// Repeats: an address whose name, street and zip are those of one met
// before, compared without case and with runs of blanks as one.
class RepeatFilter {
 public:
  // An address already there, which a repeat names as `where` ("address 12
  // in the book").
  void Know(const AddressRecord& r, std::string where);
  // Whether c repeats an address met before, saying so in log; if not, c is
  // remembered.
  bool Repeats(const ReadContact& c, MessageLog& log);
  int Count() const { return repeats_; }

 private:
  std::unordered_map<std::string, std::string> seen_;  // each key with where it was first met
  int repeats_ = 0;
};

struct ReadContacts {
  std::vector<ReadContact> Contacts;  // in the order of the files and their contacts
  int Empty = 0;                      // left out: nothing for the book's six fields
};

// Every contact of the files but those with nothing for the book and the
// repeats `repeats` finds; what they have to say goes to log, contact by
// contact in the files' order.
ReadContacts ReadContactsOf(const std::vector<ImportFile>& files, const ReadOptions& options, RepeatFilter& repeats,
                            MessageLog& log);

}  // namespace addressbook
