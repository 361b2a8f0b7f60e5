// Contacts read from other programs' files, as the book's six fields: each
// file parsed (vCard or CSV), each contact mapped to a record with the words
// about what did not go in as written, and repeats found.  An import merges
// what this reads into the book (import_plan.h); `print --from` prints it.
// Each input is read as it comes, one contact at a time, and never held
// whole.  Nothing here opens or writes a file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "addressbook/address_file.h"
#include "addressbook/exchange/field_mapping.h"
#include "addressbook/exchange/input_stream.h"
#include "addressbook/exchange/messages.h"

namespace addressbook {

enum class ExchangeFormat { Detect, Csv, VCard };

// One input: an open file read in pieces to its end, or a whole document
// held in memory.
struct ImportFile {
  std::string Name;   // for messages; "-" is standard input
  std::string Bytes;  // the whole document, when there is no Fd
  int Fd = -1;        // the open file to read; its owner closes it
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

// The files' format when not forced, from the opening of the file: a vCard
// begins with BEGIN:VCARD.
ExchangeFormat DetectFormat(std::string_view opening);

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
  int Empty = 0;                             // left out: nothing for the book's six fields
  ReadEnd End = ReadEnd::Whole;              // Stopped or Cut: take asked for no more
  std::vector<std::string> WithoutContacts;  // files read whole that gave no contact (nor any error)
  std::string FailedFile, ReadFailure;       // a read failed ("Input/output error"): reading stopped there
};

// Takes each contact as it is read; false to read no further.
using TakeReadContact = std::function<bool(ReadContact&&)>;

// Every contact of the files but those with nothing for the book and the
// repeats `repeats` finds, each handed to take as soon as it is read; what
// they have to say goes to log, contact by contact in the files' order.
// When take asks for no more, nothing more is read: the end says whether
// anything but blanks was left (in that file or in a later one).
ReadContacts ReadContactsOf(const std::vector<ImportFile>& files, const ReadOptions& options, RepeatFilter& repeats,
                            MessageLog& log, const TakeReadContact& take);

}  // namespace addressbook
