// The line editor fed random keys: nothing crashes, a line never holds more
// than 126 characters, and no control code is ever stored.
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
  for (std::size_t i = 0; i < size; ++i) {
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
      ReadText(s, 255);
      if (s.size() > 126) std::abort();
      for (char c : s)
        if (static_cast<std::uint8_t>(c) < key::Space) std::abort();
      SkipLine();
    }
  });
  return 0;
}
