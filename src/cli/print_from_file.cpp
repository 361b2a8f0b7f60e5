#include "cli/print_from_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/exchange_jobs.h"
#include "cli/exit_codes.h"
#include "addressbook/exchange/import_plan.h"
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

}  // namespace

FromFile ReadAddressesFrom(const std::string& name) {
  FromFile from;
  addressbook::ImportFile file{name, {}};
  const int fd = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || !ReadAll(fd, file.Bytes)) {
    from.Said.push_back("cannot read '" + name + "': " + std::strerror(errno));
    if (fd > STDIN_FILENO) ::close(fd);
    from.Code = cli::Exit::NoInput;
    return from;
  }
  if (fd != STDIN_FILENO) ::close(fd);

  addressbook::ImportOptions options;
  options.Replace = true;
  options.HomeCountry = cli::LocaleCountryNames();
  const addressbook::ImportPlan plan = addressbook::PlanImport({}, {file}, options);
  for (const addressbook::Message& m : plan.Messages) from.Said.push_back(addressbook::FormatMessage(m, false));
  if (plan.Refused) {
    from.Said.push_back(plan.Summary);
    from.Code = cli::Exit::DataError;
    return from;
  }
  from.Addresses = plan.Added;
  return from;
}

}  // namespace cli
