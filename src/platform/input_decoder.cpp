#include "platform/input_decoder.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace platform {
namespace {

// Longer parameter strings are legal but never come from a key or a mouse;
// they are still swallowed up to their final byte, just not kept.
constexpr std::size_t MaxSequence = 32;

// The classes of bytes that the escape and sequence states tell apart.
enum class ByteClass : std::uint8_t {
  Control,       // 00-1F, Esc among them
  Intermediate,  // 20-2F but '$'
  Dollar,        // '$'
  Colon,         // ':'
  Param,         // 0-9 and ';'
  Private,       // < = > ?
  Bracket,       // '['
  LetterO,       // 'O'
  Final,         // the rest of 40-7E
  Other,         // DEL and 80-FF
};

ByteClass ClassOf(std::uint8_t b) {
  if (b < 0x20) return ByteClass::Control;
  if (b == '$') return ByteClass::Dollar;
  if (b < 0x30) return ByteClass::Intermediate;
  if (b == ':') return ByteClass::Colon;
  if (b < 0x3C) return ByteClass::Param;
  if (b < 0x40) return ByteClass::Private;
  if (b == '[') return ByteClass::Bracket;
  if (b == 'O') return ByteClass::LetterO;
  if (b < 0x7F) return ByteClass::Final;
  return ByteClass::Other;
}

// What a byte does in one of those states.
enum class Step : std::uint8_t {
  Collect,      // keep it, stay
  ToParam,      // keep it, on to CSI parameters
  ToPrivate,    // keep it, on to a private CSI sequence
  ToCsi,        // Esc [
  ToSs3,        // Esc O
  ToLinuxFKey,  // Esc [ [
  Dispatch,     // a final byte: the sequence is complete
  Alt,          // Esc and a key: Alt with it
  LoneEsc,      // the Esc was a key of its own; the byte counts as typed
  CutOff,       // the sequence is dropped; the byte counts as typed
  Drop,         // the sequence and the byte are dropped
};

constexpr int SequenceStates = 5;

// Rows: byte classes.  Columns: Escape, CSI entry, CSI parameters, private
// CSI, SS3.
Step StepOf(ByteClass c, int column) {
  using enum Step;
  // clang-format off
  static constexpr Step Steps[][SequenceStates] = {
      //                  Escape   CsiEntry     CsiParam  CsiPrivate  Ss3
      /* Control      */ {LoneEsc, CutOff,      CutOff,   CutOff,     CutOff},
      /* Intermediate */ {Alt,     ToParam,     Collect,  Collect,    Drop},
      /* '$'          */ {Alt,     Dispatch,    Dispatch, Collect,    Drop},
      /* ':'          */ {Alt,     ToParam,     Collect,  Collect,    Drop},
      /* 0-9 ;        */ {Alt,     ToParam,     Collect,  Collect,    Collect},
      /* < = > ?      */ {Alt,     ToPrivate,   Collect,  Collect,    Drop},
      /* '['          */ {ToCsi,   ToLinuxFKey, Dispatch, Dispatch,   Dispatch},
      /* 'O'          */ {ToSs3,   Dispatch,    Dispatch, Dispatch,   Dispatch},
      /* Final        */ {Alt,     Dispatch,    Dispatch, Dispatch,   Dispatch},
      /* DEL, 80-FF   */ {LoneEsc, Drop,        Drop,     Drop,       Drop},
  };
  // clang-format on
  return Steps[static_cast<int>(c)][column];
}

// Alt with a letter or digit: what the PC keyboard gives, 0 and these codes.
std::uint8_t AltScan(std::uint8_t c) {
  static constexpr std::uint8_t Letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                               49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'a' && c <= 'z') return Letters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return Letters[c - 'A'];
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(scan::AltDigit1 + (c - '1'));
  if (c == '0') return scan::AltDigit0;
  if (c == '-') return scan::AltMinus;
  if (c == '=') return scan::AltEquals;
  return 0;
}

// The numbers of a parameter string such as "1;5" or "<0;12;7"; a missing
// number is 0.
std::vector<int> Params(std::string_view s) {
  std::vector<int> out{0};
  for (char c : s) {
    if (c == ';') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9') {
      int& v = out.back();
      if (v < 100000) v = v * 10 + (c - '0');
    }
  }
  return out;
}

// A private marker ("<", "=", ">", "?") opens a parameter string that no key sends.
bool HasPrivateMarker(std::string_view s) { return !s.empty() && s[0] >= '<' && s[0] <= '?'; }

// The button number and flags of a mouse report, X10 and SGR alike.
constexpr int ButtonBits = 3;
constexpr int LeftButton = 0;
constexpr int RightButton = 2;
constexpr int NoButton = 3;  // a release, when the report cannot say which
constexpr int WheelUp = 0;   // with the wheel flag; 1 is down, 2 and 3 sideways
constexpr int WheelDown = 1;
constexpr int MotionFlag = 32;
constexpr int WheelFlag = 64;
constexpr int MoreButtonsFlag = 128;  // buttons 8 and up
// Each byte of an X10 report is its number plus this, so that it prints.
constexpr int X10Offset = 32;
// The mouse driver's bits for the buttons held.
constexpr int DriverLeft = 1;
constexpr int DriverRight = 2;

int WheelOf(int cb) {
  int b = cb & ButtonBits;
  return b == WheelUp ? -1 : b == WheelDown ? 1 : 0;
}

}  // namespace

void InputDecoder::Feed(std::string_view bytes, std::int64_t nowMs) {
  // Bytes that arrive after the deadline of what is pending do not belong
  // to it: settle it first.
  if (auto d = Deadline(); d && !bytes.empty() && nowMs >= *d) Settle();
  for (char c : bytes) Byte(static_cast<std::uint8_t>(c));
  if (!bytes.empty()) lastByteMs_ = nowMs;
}

void InputDecoder::Tick(std::int64_t nowMs) {
  if (auto d = Deadline(); d && nowMs >= *d) Settle();
}

std::optional<std::int64_t> InputDecoder::Deadline() const {
  switch (state_) {
    case State::Ground: return std::nullopt;
    case State::Escape: return lastByteMs_ + EscapeDelayMs;
    default: return lastByteMs_ + SequenceTimeoutMs;
  }
}

InputEvent InputDecoder::TakeEvent() {
  InputEvent e = events_.front();
  events_.pop_front();
  return e;
}

void InputDecoder::Settle() {
  State was = state_;
  bool bare = seq_.empty();
  Reset();
  if (was == State::Escape) events_.push_back(InputEvent::Key(key::Esc));
  // Esc O alone was Alt with a capital O.
  else if (was == State::Ss3 && bare) Extended(AltScan('O'));
  // Any other part of a sequence, or half a character, is dropped.
}

void InputDecoder::Byte(std::uint8_t b) {
  switch (state_) {
    case State::Ground: Ground(b); return;

    case State::Utf8:
      if ((b & 0xC0) == 0x80) {
        utf8Cp_ = (utf8Cp_ << 6) | (b & 0x3F);
        if (--utf8Left_ == 0) {
          state_ = State::Ground;
          Typed(utf8Cp_);
        }
        return;
      }
      // A broken character: forget it, and read this byte afresh.
      state_ = State::Ground;
      Ground(b);
      return;

    case State::LinuxFKey:
      Reset();
      if (b >= 'A' && b <= 'E') Extended(static_cast<std::uint8_t>(scan::F1 + (b - 'A')));
      return;

    case State::X10Mouse:
      seq_.push_back(static_cast<char>(b));
      if (seq_.size() == 3) {
        std::string bytes = std::move(seq_);
        Reset();
        X10Mouse(bytes);
      }
      return;

    case State::Escape:
    case State::CsiEntry:
    case State::CsiParam:
    case State::CsiPrivate:
    case State::Ss3: Sequence(b); return;
  }
}

void InputDecoder::Ground(std::uint8_t b) {
  if (b >= 0x80) {
    if (!utf8_) {
      Typed(b);  // Latin-1
    } else if (b >= 0xC2 && b <= 0xDF) {
      utf8Cp_ = b & 0x1F, utf8Left_ = 1, state_ = State::Utf8;
    } else if (b >= 0xE0 && b <= 0xEF) {
      utf8Cp_ = b & 0x0F, utf8Left_ = 2, state_ = State::Utf8;
    } else if (b >= 0xF0 && b <= 0xF4) {
      utf8Cp_ = b & 0x07, utf8Left_ = 3, state_ = State::Utf8;
    }
    // A stray continuation byte or an impossible lead byte is nothing.
    return;
  }
  switch (b) {
    case '\0': return;  // Ctrl-Space: the PC's 0, 3 is of no use here
    case key::CtrlC: events_.push_back(InputEvent::BreakKey()); return;
    case key::LineFeed:  // a line feed is Enter too
    case key::Enter: events_.push_back(InputEvent::Key(key::Enter)); return;
    case key::Esc:
      state_ = State::Escape;
      seq_.clear();
      return;
    case key::Del: events_.push_back(InputEvent::Key(key::Backspace)); return;  // as most terminals send it
    default: events_.push_back(InputEvent::Key(b)); return;                     // Ctrl-letters, Tab, Backspace, text
  }
}

void InputDecoder::Sequence(std::uint8_t b) {
  static_assert(static_cast<int>(State::Ss3) - static_cast<int>(State::Escape) == SequenceStates - 1);
  switch (StepOf(ClassOf(b), static_cast<int>(state_) - static_cast<int>(State::Escape))) {
    case Step::Collect: Collect(b); return;
    case Step::ToParam:
      state_ = State::CsiParam;
      Collect(b);
      return;
    case Step::ToPrivate:
      state_ = State::CsiPrivate;
      Collect(b);
      return;
    case Step::ToCsi: state_ = State::CsiEntry; return;
    case Step::ToSs3: state_ = State::Ss3; return;
    case Step::ToLinuxFKey: state_ = State::LinuxFKey; return;
    case Step::Dispatch:
      if (state_ == State::Ss3) EndSs3(b);
      else EndCsi(b);
      return;
    case Step::Alt:
      Reset();
      if (std::uint8_t s = AltScan(b)) Extended(s);  // those the PC has no code for are dropped
      return;
    case Step::LoneEsc:
      Reset();
      events_.push_back(InputEvent::Key(key::Esc));
      Ground(b);  // another Esc may start something
      return;
    case Step::CutOff:
      Reset();
      Ground(b);
      return;
    case Step::Drop: Reset(); return;
  }
}

void InputDecoder::Collect(std::uint8_t b) {
  if (seq_.size() < MaxSequence) seq_.push_back(static_cast<char>(b));
}

void InputDecoder::Typed(char32_t cp) {
  if (cp >= 0xD800 && cp <= 0xDFFF) return;
  // C1 controls (a Latin-1 terminal's bytes 80 to 9F) are nobody's text.
  if (cp >= 0x80 && cp <= 0x9F) return;
  // A Greek letter is Greek text even where the code page has its shape as
  // a mathematical symbol: it is typed in Latin letters, as the other
  // scripts' letters are.
  const bool otherScript = cp437::IsOtherScript(cp);
  const int code = otherScript ? -1 : cp437::FromUnicode(cp);
  if (code >= 0) {
    // The glyphs of the control codes (a typed or pasted "♪" would be Enter)
    // are not text.
    if (code >= key::Space) events_.push_back(InputEvent::Key(static_cast<std::uint8_t>(code)));
    return;
  }
  if (!otherScript && ComposeWithLast(cp)) return;
  // The same table the address book's import reads text with.
  const std::u32string_view one(&cp, 1);
  const cp437::Transliteration t = otherScript ? cp437::RomaniseRun(one) : cp437::FromUnicodeText(one);
  for (const char c : t.Text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= key::Space) events_.push_back(InputEvent::Text(b));
  }
}

// A mark or an invisible character after a letter still waiting to be
// taken: the letter becomes what the two make together, when that is one
// character (e and a combining acute are é; a zero-width joiner leaves the
// letter as it was).  A letter taken already, from an earlier read, has
// been acted on: the mark is then dropped as on its own.
bool InputDecoder::ComposeWithLast(char32_t cp) {
  if (events_.empty()) return false;
  InputEvent& last = events_.back();
  if (last.What != InputEvent::Kind::Key || last.Ch < key::Space) return false;
  const char32_t pair[] = {cp437::ToUnicode(last.Ch), cp};
  const cp437::Transliteration t = cp437::FromUnicodeText(std::u32string_view(pair, 2));
  if (t.Text.size() != 1) return false;
  last.Ch = static_cast<std::uint8_t>(t.Text[0]);
  return true;
}

// The finals that CSI and SS3 share: the arrows (lower case from rxvt with
// a modifier), Home, End and F1 to F4.
bool InputDecoder::CursorOrFunctionKey(std::uint8_t final) {
  switch (final) {
    case 'A':
    case 'a': Extended(scan::Up); return true;
    case 'B':
    case 'b': Extended(scan::Down); return true;
    case 'C':
    case 'c': Extended(scan::Right); return true;
    case 'D':
    case 'd': Extended(scan::Left); return true;
    case 'H': Extended(scan::Home); return true;
    case 'F': Extended(scan::End); return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': Extended(static_cast<std::uint8_t>(scan::F1 + (final - 'P'))); return true;
    default: return false;
  }
}

void InputDecoder::EndCsi(std::uint8_t final) {
  std::string seq = std::move(seq_);
  Reset();
  if (!seq.empty() && seq[0] == '<') {
    if (final == 'M' || final == 'm') SgrMouse(std::string_view(seq).substr(1), final == 'M');
    return;
  }
  if (HasPrivateMarker(seq)) return;  // replies to queries, never keys
  std::vector<int> p = Params(seq);
  if (CursorOrFunctionKey(final)) return;  // xterm F1-F4 with modifiers, rxvt's shifted arrows
  switch (final) {
    case 'Z': Extended(scan::ShiftTab); return;
    case 'M':
      if (seq.empty()) {
        state_ = State::X10Mouse;  // three raw bytes follow
      }
      return;
    case '~':
    case '$':
    case '^':
    case '@': Tilde(p[0]); return;
    default: return;  // focus reports and everything else
  }
}

void InputDecoder::EndSs3(std::uint8_t final) {
  Reset();
  if (CursorOrFunctionKey(final)) return;  // rxvt's lower case: with Ctrl
  switch (final) {
    case 'M': events_.push_back(InputEvent::Key(key::Enter)); return;  // keypad Enter
    case 'X': events_.push_back(InputEvent::Key('=')); return;
    default:
      // The keypad in application mode: j..y are * + , - . / 0..9.
      if (final >= 'j' && final <= 'y') {
        static constexpr char Keypad[] = "*+,-./0123456789";
        events_.push_back(InputEvent::Key(static_cast<std::uint8_t>(Keypad[final - 'j'])));
      }
      return;
  }
}

// The VT220 numbers of the editing and function keys: Esc [ n ~.
void InputDecoder::Tilde(int code) {
  switch (code) {
    case 1:
    case 7: Extended(scan::Home); return;  // 7 and 8: rxvt
    case 2: Extended(scan::Insert); return;
    case 3: Extended(scan::Delete); return;
    case 4:
    case 8: Extended(scan::End); return;
    case 5: Extended(scan::PgUp); return;
    case 6: Extended(scan::PgDn); return;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: Extended(static_cast<std::uint8_t>(scan::F1 + (code - 11))); return;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: Extended(static_cast<std::uint8_t>(scan::F1 + 5 + (code - 17))); return;
    case 23: Extended(scan::F11); return;
    case 24: Extended(scan::F12); return;
    default: return;  // paste markers 200 and 201, and keys the PC lacks
  }
}

void InputDecoder::SgrMouse(std::string_view params, bool press) {
  std::vector<int> p = Params(params);
  if (p.size() < 3) return;
  int cb = p[0], col = p[1], row = p[2];
  int buttons = buttons_;
  int wheel = 0;
  int button = cb & ButtonBits;
  if (cb & MoreButtonsFlag) {
    // Only where the pointer is counts.
  } else if (cb & WheelFlag) {
    wheel = WheelOf(cb);
  } else if (cb & MotionFlag) {
    // Moving with no button held says that none is, whatever was missed.
    if (button == NoButton) buttons = 0;
  } else {
    // The middle button is not the driver's.
    int bit = button == LeftButton ? DriverLeft : button == RightButton ? DriverRight : 0;
    if (press) buttons |= bit;
    else if (button == NoButton) buttons = 0;
    else buttons &= ~bit;
  }
  PointerAt(col, row, buttons, wheel);
}

void InputDecoder::X10Mouse(std::string_view bytes) {
  int cb = static_cast<std::uint8_t>(bytes[0]) - X10Offset;
  int col = static_cast<std::uint8_t>(bytes[1]) - X10Offset;
  int row = static_cast<std::uint8_t>(bytes[2]) - X10Offset;
  int button = cb & ButtonBits;
  // The old encoding cannot say which button went up.
  int buttons = buttons_;
  int wheel = 0;
  if (cb & WheelFlag) {
    wheel = WheelOf(cb);
  } else if (button == NoButton) {
    buttons = 0;
  } else if (!(cb & MotionFlag)) {
    if (button == LeftButton) buttons |= DriverLeft;
    if (button == RightButton) buttons |= DriverRight;
  }
  PointerAt(col, row, buttons, wheel);
}

void InputDecoder::PointerAt(int col, int row, int buttons, int wheel) {
  // Cells count from 1; a report that says 0 (or less, in X10) means the first.
  col = std::max(col, 1);
  row = std::max(row, 1);
  int dx = 0, dy = 0;
  bool moved = !havePointer_ || col != pointerCol_ || row != pointerRow_;
  if (havePointer_) {
    dx = (col - pointerCol_) * UnitsPerCell;
    dy = (row - pointerRow_) * UnitsPerCell;
  }
  havePointer_ = true;
  pointerCol_ = col;
  pointerRow_ = row;
  dy += wheel * UnitsPerCell;
  bool changed = buttons != buttons_;
  buttons_ = buttons;
  if (cells_) {
    if (moved || dy != 0 || changed) events_.push_back(InputEvent::MouseAt(col, row, dx, dy, changed ? buttons : -1));
    return;
  }
  if (dx == 0 && dy == 0 && !changed) return;
  events_.push_back(InputEvent::Mouse(dx, dy, changed ? buttons : -1));
}

}  // namespace platform
