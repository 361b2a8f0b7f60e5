#include "cli/print_from_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/exit_codes.h"
#include "addressbook/exchange/contact_reading.h"
#include "addressbook/exchange/messages.h"

namespace cli {
namespace {

// All of fd; false with errno set when a read fails.
bool ReadAll(int fd, std::string& bytes) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
}

// Both forms of a field: as the file writes it, and as the book holds it.
labels::LabelText TextOf(const std::string& written, std::string_view codePage) {
  return {written, std::string(codePage)};
}

}  // namespace

FromFile ReadAddressesFrom(const std::string& name, labels::AddressLayout layout,
                           const std::vector<std::string>& homeCountry) {
  FromFile from;
  addressbook::ImportFile file{name, {}};
  const int fd = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || !ReadAll(fd, file.Bytes)) {
    from.Said.push_back("cannot read '" + name + "': " + std::strerror(errno));
    if (fd > STDIN_FILENO) ::close(fd);
    from.Code = Exit::NoInput;
    return from;
  }
  if (fd != STDIN_FILENO) ::close(fd);

  addressbook::ReadOptions options;
  options.HomeCountry = homeCountry;
  options.CountryLeftOut =
      layout == labels::AddressLayout::Classic ? "not printed: the classic layout has no line for it" : "";
  addressbook::MessageLog log;
  addressbook::RepeatFilter repeats;
  addressbook::ReadContacts read = addressbook::ReadContactsOf({file}, options, repeats, log);
  for (const addressbook::Message& m : log.All()) from.Said.push_back(addressbook::FormatMessage(m, false));
  if (log.Count(addressbook::Severity::Error) > 0) {
    from.Said.push_back("'" + name + "' cannot be read as addresses: nothing was printed");
    from.Code = Exit::DataError;
    return from;
  }
  for (const addressbook::ReadContact& c : read.Contacts) {
    const addressbook::AddressRecord& r = c.Mapped.Record;
    const addressbook::WrittenContact& w = c.Mapped.Written;
    from.Addresses.push_back({TextOf(w.Name, r.Name), TextOf(w.Street, r.Street), TextOf(w.City, r.City),
                              TextOf(w.State, r.State), TextOf(w.Zip, r.Zip), w.Country});
  }
  return from;
}

}  // namespace cli
