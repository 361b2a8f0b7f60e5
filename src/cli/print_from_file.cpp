#include "cli/print_from_file.h"

#include "addressbook/exchange/contact_reading.h"
#include "addressbook/exchange/messages.h"
#include "cli/exchange_jobs.h"
#include "cli/exit_codes.h"
#include "cli/usage.h"

namespace cli {
namespace {

constexpr char Who[] = "wrenlet print";

// Both forms of a field: as the file writes it, and as the book holds it.
labels::LabelText TextOf(const std::string& written, std::string_view codePage) {
  return {written, std::string(codePage)};
}

}  // namespace

int ReadAddressesFrom(const std::string& source, const ServerOptions& server, labels::AddressLayout layout,
                      const std::vector<std::string>& homeCountry, std::FILE* err,
                      std::vector<labels::MailAddress>& addresses) {
  SourceDocuments documents;
  if (const int code = ReadSources({source}, server, Who, "nothing was printed", documents, err); code != Exit::Ok)
    return code;
  addressbook::ReadOptions options;
  options.HomeCountry = homeCountry;
  options.CountryLeftOut =
      layout == labels::AddressLayout::Classic ? "not printed: the classic layout has no line for it" : "";
  addressbook::MessageLog log(
      [&](const addressbook::Message& m) { SayError(err, Who, addressbook::FormatMessage(m, false)); });
  addressbook::RepeatFilter repeats;
  const addressbook::ReadContacts read =
      addressbook::ReadContactsOf(documents.Files, options, repeats, log, [&](addressbook::ReadContact&& c) {
        const addressbook::AddressRecord& r = c.Mapped.Record;
        const addressbook::WrittenContact& w = c.Mapped.Written;
        addresses.push_back({TextOf(w.Name, r.Name.View()), TextOf(w.Street, r.Street.View()),
                             TextOf(w.City, r.City.View()), TextOf(w.State, r.State.View()),
                             TextOf(w.Zip, r.Zip.View()), w.Country});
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
