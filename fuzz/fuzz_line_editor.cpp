// The line editor fed random keys into a field of a random width: nothing
// crashes, a line never holds more than its field takes (126 characters at
// most: a field reads all of it), and no control code is ever stored.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/keys.h"
#include "shell/program_state.h"
#include "support/headless.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static headless::Machine* m = new headless::Machine(false);
  shell::ResetProgramState();
  m->ClearScript();
  if (size == 0) return 0;
  // The first byte is the field's width.
  const std::size_t width = data[0];
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size) {
      m->Extended(data[++i]);
    } else {
      m->Key(data[i]);
    }
  }
  m->Key(key::Enter);
  std::string s;
  m->Run([&] {
    for (;;) {
      ReadText(s, width);
      if (s.size() > 126) std::abort();
      for (char c : s)
        if (static_cast<std::uint8_t>(c) < key::Space) std::abort();
      // The editor took no more than the field: its line ends right there.
      const std::uint8_t end = ReadChar();
      const std::uint8_t feed = ReadChar();
      if (end != ctl::CarriageReturn || feed != ctl::LineFeed) std::abort();
    }
  });
  return 0;
}
