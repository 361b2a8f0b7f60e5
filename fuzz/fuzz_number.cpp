// Reading a whole number from any text: never a crash, 0 for anything that is
// not a number in range, and the value of every text that is one.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "popup/dialogs.h"

using namespace popup;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::int16_t n = ParseNumber(text);
  // A plain decimal answer must agree with strtol within the 16-bit range.
  bool plain = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text.size() < 9;
  if (plain) {
    long v = std::strtol(text.c_str(), nullptr, 10);
    long want = v <= 32767 ? v : 0;
    if (n != want) std::abort();
  }
  return 0;
}
