// Loading a damaged or hostile ADDRESS.DAT: the loader either reads it or
// stops with the read-past-end error; it never fills a slot past 201.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "addressbook/file/address_file.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static headless::Machine* m = new headless::Machine(false);
  machine::Reset();
  platform::ResetConsole();
  m->WriteFile(AddressFileName, std::string_view(reinterpret_cast<const char*>(data), size));
  auto r = m->Run([] { LoadAddresses(); });
  if (r.Kind == headless::Outcome::Stopped && r.Code != 100) std::abort();
  if (r.Kind == headless::Outcome::InputExhausted) std::abort();
  if (AddressCount > MaxAddresses) std::abort();
  for (int i = 1; i <= AddressCount; ++i)
    if (AddressTable[i].Name.size() > 30 || AddressTable[i].Phone.size() > 15) std::abort();
  return 0;
}
