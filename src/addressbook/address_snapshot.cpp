#include "addressbook/address_snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/records.h"

namespace addressbook {
namespace {

enum class Opened { Yes, Missing, Failed };

// A FIFO or a device of the name is not waited on: it is no book.
Opened ReadWhole(const std::string& name, std::string& bytes, std::string* why, bool* noPermission) {
  int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    struct stat st {};
    if (err == ENOENT && ::lstat(name.c_str(), &st) != 0) return Opened::Missing;
    *noPermission = err == EACCES || err == EPERM;
    *why = "cannot open " + name + ": " +
           (err == ENOENT ? std::string("a link to a file that does not exist") : std::strerror(err));
    return Opened::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = "cannot open " + name + ": " + (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file");
    close(fd);
    return Opened::Failed;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  bytes.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = "cannot read " + name + ": " + std::strerror(errno);
      close(fd);
      return Opened::Failed;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return Opened::Yes;
}

}  // namespace

bool ReadAddressSnapshot(std::vector<AddressRecord>& book, std::string* why, bool* noPermission) {
  bool denied = false;
  if (!noPermission) noPermission = &denied;
  *noPermission = false;
  book.clear();
  std::string bytes, name;
  bool found = false;
  // A save renames the new book into place while this looks: a second round
  // finds it under the name it has by then.
  for (int round = 0; round < 2 && !found; ++round) {
    for (const std::string& candidate :
         {std::string("ADDRESS.NEW"), std::string("ADDRESS.1ST"), platform::FindFileAnyCase(AddressFileName)}) {
      Opened r = ReadWhole(candidate, bytes, why, noPermission);
      if (r == Opened::Failed) return false;
      if (r == Opened::Yes) {
        name = candidate;
        found = true;
        break;
      }
    }
  }
  if (!found) return true;
  if (bytes.size() < AddressRecordSize) {
    *why = "read past end of " + name + " (it has no header record)";
    return false;
  }
  std::size_t count = static_cast<std::uint8_t>(bytes[1]);
  if (count > static_cast<std::size_t>(MaxAddresses)) count = MaxAddresses;
  if (bytes.size() < AddressRecordSize * (count + 1)) {
    *why = "read past end of " + name + " (its header counts " + std::to_string(count) + " addresses)";
    return false;
  }
  book.resize(count);
  for (std::size_t n = 0; n < count; ++n)
    std::memcpy(static_cast<void*>(&book[n]), bytes.data() + AddressRecordSize * (n + 1), AddressRecordSize);
  return true;
}

}  // namespace addressbook
