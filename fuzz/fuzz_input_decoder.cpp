// The terminal input decoder fed arbitrary bytes in arbitrary pieces and at
// arbitrary times: nothing crashes, every event is a key, a mouse report or
// the break key, an extended key carries a scan code, a pointer event its
// cell when cells are reported, and once the clock has run out nothing is
// left half-decoded.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/input_decoder.h"
#include "platform/keys.h"

using platform::InputDecoder;
using platform::InputEvent;

namespace {
void Check(const InputEvent& e, bool cells) {
  switch (e.What) {
    case InputEvent::Kind::Key:
      if (e.Ch == platform::key::Extended && e.Scan == 0) std::abort();  // an extended key always names its key
      if (e.Ch == platform::key::CtrlC) std::abort();                    // Ctrl-C is the break key, never a typed code
      break;
    case InputEvent::Kind::Mouse:
      if (e.Buttons < -1 || e.Buttons > 3) std::abort();
      // Reporting cells, every pointer event says where it is; else none does.
      if (cells ? (e.Col < 1 || e.Row < 1) : (e.Col != 0 || e.Row != 0)) std::abort();
      break;
    case InputEvent::Kind::Break: break;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool cells = (data[0] & 2) != 0;
  InputDecoder d(data[0] & 1, cells);
  std::int64_t now = 0;
  std::size_t i = 1;
  while (i < size) {
    // Each piece: a length byte, a time step, then the bytes.
    std::size_t len = data[i++] % 16;
    if (i < size) now += data[i++] % 64;
    if (len > size - i) len = size - i;
    d.Feed(std::string_view(reinterpret_cast<const char*>(data + i), len), now);
    i += len;
    while (d.HasEvent()) Check(d.TakeEvent(), cells);
  }
  now += InputDecoder::SequenceTimeoutMs + 1;
  d.Tick(now);
  while (d.HasEvent()) Check(d.TakeEvent(), cells);
  if (d.Deadline()) std::abort();
  return 0;
}
