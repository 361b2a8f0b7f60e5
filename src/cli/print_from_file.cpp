#include "cli/print_from_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "addressbook/exchange/contact_reading.h"
#include "addressbook/exchange/messages.h"
#include "cli/exchange_jobs.h"
#include "cli/exit_codes.h"

namespace cli {

FromFile ReadAddressesFrom(const std::string& name, const std::function<void(const std::string&)>& say) {
  FromFile from;
  const int fd = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    say("cannot read '" + name + "': " + std::strerror(errno));
    from.Code = Exit::NoInput;
    return from;
  }

  addressbook::ReadOptions options;
  options.HomeCountry = LocaleCountryNames();
  addressbook::MessageLog log([&](const addressbook::Message& m) { say(addressbook::FormatMessage(m, false)); });
  addressbook::RepeatFilter repeats;
  const addressbook::ReadContacts read =
      addressbook::ReadContactsOf({{name, {}, fd}}, options, repeats, log, [&](addressbook::ReadContact&& c) {
        from.Addresses.push_back(c.Mapped.Record);
        return true;
      });
  if (fd != STDIN_FILENO) ::close(fd);
  if (!read.ReadFailure.empty()) {
    say("cannot read '" + name + "': " + read.ReadFailure);
    from.Addresses.clear();
    from.Code = Exit::NoInput;
    return from;
  }
  if (log.Count(addressbook::Severity::Error) > 0) {
    say("'" + name + "' cannot be read as addresses: nothing was printed");
    from.Addresses.clear();
    from.Code = Exit::DataError;
  }
  return from;
}

}  // namespace cli
