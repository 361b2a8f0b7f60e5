// Loading a damaged or hostile ADDRESS.DAT: the loader either reads it or
// stops with the read-past-end error; it never fills a slot past 201, and
// what it fills is the file's own bytes, record for record.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "addressbook/address_file.h"
#include "shell/program_state.h"
#include "support/headless.h"

using namespace addressbook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static headless::Machine* m = new headless::Machine(false);
  shell::ResetProgramState();
  m->WriteFile(AddressFileName, std::string_view(reinterpret_cast<const char*>(data), size));
  auto r = m->Run([] { LoadAddresses(); });
  if (r.Kind == headless::Outcome::InputExhausted) std::abort();
  if (r.Kind == headless::Outcome::Stopped) {
    if (r.Code != 100) std::abort();
    return 0;
  }
  // A file too short for its header is an empty book only when it does not open.
  if (size < AddressRecordSize) std::abort();
  const int stored = data[1];
  if (AddressCount != (stored > MaxAddresses ? MaxAddresses : stored)) std::abort();
  for (int n = 0; n <= AddressCount; ++n)
    if (std::memcmp(&AddressTable[n], data + n * AddressRecordSize, AddressRecordSize) != 0) std::abort();
  return 0;
}
