// Turns the bytes a terminal sends into the PC's keys and mouse reports.
// A plain class: bytes and the time go in, events come out, so it is tested
// from strings and knows nothing of ncurses or file descriptors.
//
// The parser is the state machine of DEC's VT500-series terminals as Paul
// Williams documents it (vt100.net/emu/dec_ansi_parser): ground; escape;
// CSI entry and parameter states that collect parameter and intermediate
// bytes until a final byte (40-7E) dispatches the sequence.  The escape and
// sequence states take their next step from one table of byte classes
// (input_decoder.cpp).  It reads a keyboard, not a screen, and departs from
// the model where keyboards do:
//  - In ground, bytes from 80 up are UTF-8 (or Latin-1), not C1 controls.
//    A character the code page lacks is transliterated (cp437.h) into keys
//    that only text input takes; a combining mark composes with the letter
//    before it when that letter came in the same read.
//  - Esc and a printable byte is Alt with that key (Meta sends Esc), not an
//    escape sequence.
//  - SS3 (Esc O) is a state of its own and takes digits and ';': xterm sends
//    Esc O 5 S for a modified F4.
//  - CSI keeps parameter and intermediate bytes together, in any order, and
//    has no ignore state: the dispatch reads the numbers it needs.  One that
//    opens with a private marker (< = > ?) has a state of its own, where '$'
//    is collected; elsewhere '$' is a final, as rxvt ends shifted keys with it.
//  - A control byte inside a sequence cuts it off and counts as typed; DEL
//    or a byte from 80 up cuts it off and is dropped.  The model carries out
//    a control byte and goes on with the sequence.
//  - Esc [ [ and a letter is the Linux console's F1 to F5, and Esc [ M and
//    three raw bytes an X10 mouse report: each has a state that counts bytes.
//  - Time: a lone Esc is a key only when nothing follows it within
//    EscapeDelayMs, and a sequence cut short is dropped after
//    SequenceTimeoutMs.
//  - No string states (OSC, DCS and the like): no key sends them.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace platform {

struct InputEvent {
  enum class Kind { Key, Mouse, Break };
  Kind What = Kind::Key;
  // Key: a character code, or 0 and a PC scan code for an extended key.
  std::uint8_t Ch = 0;
  std::uint8_t Scan = 0;
  // Mouse: movement in driver units, and the buttons now held (bit 0 left,
  // bit 1 right) or -1 when they did not change.
  int Dx = 0, Dy = 0, Buttons = -1;
  // Key: the code stands for a typed character the code page lacks (its
  // transliteration, or '?'), and only text input takes it.
  bool TextOnly = false;
  // Mouse, from a decoder that reports cells: the terminal's cell the
  // pointer is on, 1-based; 0 when not reported.
  int Col = 0, Row = 0;

  static InputEvent Key(std::uint8_t ch, std::uint8_t scan = 0) { return {Kind::Key, ch, scan, 0, 0, -1, false, 0, 0}; }
  static InputEvent Text(std::uint8_t ch) { return {Kind::Key, ch, 0, 0, 0, -1, true, 0, 0}; }
  static InputEvent Mouse(int dx, int dy, int buttons = -1) {
    return {Kind::Mouse, 0, 0, dx, dy, buttons, false, 0, 0};
  }
  static InputEvent MouseAt(int col, int row, int dx, int dy, int buttons = -1) {
    return {Kind::Mouse, 0, 0, dx, dy, buttons, false, col, row};
  }
  static InputEvent BreakKey() { return {Kind::Break, 0, 0, 0, 0, -1, false, 0, 0}; }
  bool operator==(const InputEvent&) const = default;
};

class InputDecoder {
 public:
  // A lone Esc is only an Esc when nothing follows it this quickly; a
  // terminal sends the rest of a sequence in the same write.  Kept short so
  // that Esc, with the menu's 10 ms key click after it, closes a box within
  // 30 ms.
  static constexpr int EscapeDelayMs = 15;
  // A sequence cut short (its introducer seen, no final byte yet) is given
  // longer before it is thrown away: only a slow link splits one.
  static constexpr int SequenceTimeoutMs = 250;
  // Driver units per character cell for pointer movement, on both axes.  More
  // than the joystick's dead zone of 8, so one cell is one movement.
  static constexpr int UnitsPerCell = 16;

  // utf8: the terminal sends UTF-8; otherwise bytes from 128 up are Latin-1.
  // cells: each mouse event also says which cell the pointer is on, and the
  // pointer arriving on another cell is an event of its own, the first
  // report too (the terminal shows its pointer, and the menus follow it);
  // without, only movement and buttons count.
  explicit InputDecoder(bool utf8 = true, bool cells = false) : utf8_(utf8), cells_(cells) {}

  // Decodes bytes that arrived at nowMs.
  void Feed(std::string_view bytes, std::int64_t nowMs);
  // Lets the clock run to nowMs: a lone Esc or a stale partial sequence
  // whose deadline has passed is settled.
  void Tick(std::int64_t nowMs);
  // When Tick must next be called, if something is waiting on the clock.
  std::optional<std::int64_t> Deadline() const;

  bool HasEvent() const { return !events_.empty(); }
  InputEvent TakeEvent();  // precondition: HasEvent()

 private:
  // The states from Escape on step by the table, in its column order.
  enum class State { Ground, Utf8, LinuxFKey, X10Mouse, Escape, CsiEntry, CsiParam, CsiPrivate, Ss3 };

  void Byte(std::uint8_t b);
  void Ground(std::uint8_t b);
  void Sequence(std::uint8_t b);  // a byte in one of the table's states
  void Collect(std::uint8_t b);
  void Settle();  // the clock ran out on a pending Esc or sequence
  bool CursorOrFunctionKey(std::uint8_t final);
  void EndCsi(std::uint8_t final);
  void EndSs3(std::uint8_t final);
  void Tilde(int code);
  void SgrMouse(std::string_view params, bool press);
  void X10Mouse(std::string_view bytes);
  void PointerAt(int col, int row, int buttons, int wheel);
  void Typed(char32_t cp);
  bool ComposeWithLast(char32_t cp);
  void Extended(std::uint8_t scan) { events_.push_back(InputEvent::Key(key::Extended, scan)); }
  void Reset() {
    state_ = State::Ground;
    seq_.clear();
  }

  bool utf8_;
  bool cells_;
  State state_ = State::Ground;
  std::string seq_;  // parameter and intermediate bytes of the sequence so far
  char32_t utf8Cp_ = 0;
  int utf8Left_ = 0;
  std::int64_t lastByteMs_ = 0;
  std::deque<InputEvent> events_;

  bool havePointer_ = false;
  int pointerCol_ = 0, pointerRow_ = 0;
  int buttons_ = 0;
};

}  // namespace platform
