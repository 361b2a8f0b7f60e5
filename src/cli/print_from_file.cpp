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
  std::vector<addressbook::ImportFile> files;
  if (const int code = ReadSources({source}, server, Who, "nothing was printed", files, err); code != Exit::Ok)
    return code;
  addressbook::ReadOptions options;
  options.HomeCountry = LocaleCountryNames();
  addressbook::MessageLog log;
  addressbook::RepeatFilter repeats;
  addressbook::ReadContacts read = addressbook::ReadContactsOf(files, options, repeats, log);
  for (const addressbook::Message& m : log.All()) SayError(err, Who, addressbook::FormatMessage(m, false));
  if (log.Count(addressbook::Severity::Error) > 0) {
    SayError(err, Who, "'" + source + "' cannot be read as addresses: nothing was printed");
    return Exit::DataError;
  }
  for (addressbook::ReadContact& c : read.Contacts) addresses.push_back(c.Mapped.Record);
  return Exit::Ok;
}

}  // namespace cli
