#include "cli/print_from_file.h"

#include "addressbook/exchange/contact_reading.h"
#include "addressbook/exchange/messages.h"
#include "cli/exchange_jobs.h"
#include "cli/exit_codes.h"
#include "cli/usage.h"

namespace cli {
namespace {

constexpr char Who[] = "wrenlet print";

}  // namespace

int ReadAddressesFrom(const std::string& source, const ServerOptions& server, std::FILE* err,
                      std::vector<addressbook::AddressRecord>& addresses) {
  SourceDocuments documents;
  if (const int code = ReadSources({source}, server, Who, "nothing was printed", documents, err); code != Exit::Ok)
    return code;
  addressbook::ReadOptions options;
  options.HomeCountry = LocaleCountryNames();
  addressbook::MessageLog log(
      [&](const addressbook::Message& m) { SayError(err, Who, addressbook::FormatMessage(m, false)); });
  addressbook::RepeatFilter repeats;
  const addressbook::ReadContacts read =
      addressbook::ReadContactsOf(documents.Files, options, repeats, log, [&](addressbook::ReadContact&& c) {
        addresses.push_back(c.Mapped.Record);
        return true;
      });
  if (!read.ReadFailure.empty()) {
    SayError(err, Who, "cannot read '" + read.FailedFile + "': " + read.ReadFailure + "; nothing was printed");
    addresses.clear();
    return Exit::NoInput;
  }
  if (log.Count(addressbook::Severity::Error) > 0) {
    SayError(err, Who, "'" + source + "' cannot be read as addresses: nothing was printed");
    addresses.clear();
    return Exit::DataError;
  }
  return Exit::Ok;
}

}  // namespace cli
