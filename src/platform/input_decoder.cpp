#include "platform/input_decoder.h"

#include <cctype>
#include <vector>

#include "platform/cp437.h"

namespace platform {
namespace {

// PC scan codes of the extended keys.
enum Scan : std::uint8_t {
  ShiftTab = 15,
  F1 = 59,
  F10 = 68,
  Home = 71,
  Up = 72,
  PgUp = 73,
  Left = 75,
  Right = 77,
  End = 79,
  Down = 80,
  PgDn = 81,
  Insert = 82,
  Delete = 83,
  F11 = 133,
  F12 = 134,
};

// Longer parameter strings are legal but never come from a key or a mouse;
// they are still swallowed up to their final byte, just not kept.
constexpr std::size_t MaxSequence = 32;

// Alt with a letter or digit: what the PC keyboard gives, 0 and these codes.
std::uint8_t AltScan(std::uint8_t c) {
  static constexpr std::uint8_t Letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                               49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'a' && c <= 'z') return Letters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return Letters[c - 'A'];
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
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
    case State::Esc: return lastByteMs_ + EscapeDelayMs;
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
  if (was == State::Esc) events_.push_back(InputEvent::Key(27));
  // ESC O alone was Alt with a capital O.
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

    case State::Esc:
      state_ = State::Ground;
      if (b == '[') {
        state_ = State::Csi;
      } else if (b == 'O') {
        state_ = State::Ss3;
      } else if (b == 0x1B) {
        // Esc pressed twice: the first is a key, the second may start something.
        events_.push_back(InputEvent::Key(27));
        state_ = State::Esc;
      } else if (b >= 0x20 && b < 0x7F) {
        // Meta sends Esc: Alt with a key.  Those the PC has no code for are dropped.
        if (std::uint8_t s = AltScan(b)) Extended(s);
      } else {
        events_.push_back(InputEvent::Key(27));
        Ground(b);
      }
      return;

    case State::Csi:
      if (b == '[' && seq_.empty()) {
        state_ = State::LinuxF;
      } else if (b >= 0x30 && b <= 0x3F) {
        if (seq_.size() < MaxSequence) seq_.push_back(static_cast<char>(b));
      } else if (b == '$' && !HasPrivateMarker(seq_)) {
        EndCsi(b);  // rxvt ends shifted keys with '$'
      } else if (b >= 0x20 && b <= 0x2F) {
        if (seq_.size() < MaxSequence) seq_.push_back(static_cast<char>(b));
      } else if (b >= 0x40 && b <= 0x7E) {
        EndCsi(b);
      } else {
        // A control byte or a high byte cuts the sequence off; what was
        // collected is dropped, the byte itself counts.
        Reset();
        if (b < 0x20) Ground(b);
      }
      return;

    case State::Ss3:
      if ((b >= '0' && b <= '9') || b == ';') {
        if (seq_.size() < MaxSequence) seq_.push_back(static_cast<char>(b));
      } else if (b >= 0x40 && b <= 0x7E) {
        EndSs3(b);
      } else {
        Reset();
        if (b < 0x20) Ground(b);
      }
      return;

    case State::LinuxF:
      Reset();
      if (b >= 'A' && b <= 'E') Extended(static_cast<std::uint8_t>(F1 + (b - 'A')));
      return;

    case State::X10Mouse:
      seq_.push_back(static_cast<char>(b));
      if (seq_.size() == 3) {
        int cb = static_cast<std::uint8_t>(seq_[0]) - 32;
        int col = static_cast<std::uint8_t>(seq_[1]) - 32;
        int row = static_cast<std::uint8_t>(seq_[2]) - 32;
        Reset();
        bool motion = (cb & 32) != 0;
        // The old encoding cannot say which button went up.
        int buttons = buttons_;
        int wheel = 0;
        if (cb & 64) {
          wheel = (cb & 3) == 0 ? -1 : (cb & 3) == 1 ? 1 : 0;
        } else if ((cb & 3) == 3) {
          buttons = 0;
        } else if (!motion) {
          if ((cb & 3) == 0) buttons |= 1;
          if ((cb & 3) == 2) buttons |= 2;
        }
        PointerAt(col, row, buttons, wheel);
      }
      return;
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
    case 0x00: return;  // Ctrl-Space: the PC's 0, 3 is of no use here
    case 0x03: events_.push_back(InputEvent::BreakKey()); return;
    case 0x0A:  // a line feed is Enter too
    case 0x0D: events_.push_back(InputEvent::Key(13)); return;
    case 0x1B:
      state_ = State::Esc;
      seq_.clear();
      return;
    case 0x7F: events_.push_back(InputEvent::Key(8)); return;  // Backspace as most terminals send it
    default: events_.push_back(InputEvent::Key(b)); return;   // Ctrl-letters, Tab, Backspace, text
  }
}

void InputDecoder::Typed(char32_t cp) {
  if (cp >= 0xD800 && cp <= 0xDFFF) return;
  int code = cp437::FromUnicode(cp);
  // The glyphs of the control codes (a typed or pasted "♪" would be Enter)
  // are not text.
  if (code < 32) return;
  events_.push_back(InputEvent::Key(static_cast<std::uint8_t>(code)));
}

// The finals that CSI and SS3 share: the arrows (lower case from rxvt with
// a modifier), Home, End and F1 to F4.
bool InputDecoder::CursorOrFunctionKey(std::uint8_t final) {
  switch (final) {
    case 'A':
    case 'a': Extended(Up); return true;
    case 'B':
    case 'b': Extended(Down); return true;
    case 'C':
    case 'c': Extended(Right); return true;
    case 'D':
    case 'd': Extended(Left); return true;
    case 'H': Extended(Home); return true;
    case 'F': Extended(End); return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': Extended(static_cast<std::uint8_t>(F1 + (final - 'P'))); return true;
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
    case 'Z': Extended(ShiftTab); return;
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
    case 'M': events_.push_back(InputEvent::Key(13)); return;  // keypad Enter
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

void InputDecoder::Tilde(int code) {
  switch (code) {
    case 1:
    case 7: Extended(Home); return;  // 7 and 8: rxvt
    case 2: Extended(Insert); return;
    case 3: Extended(Delete); return;
    case 4:
    case 8: Extended(End); return;
    case 5: Extended(PgUp); return;
    case 6: Extended(PgDn); return;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: Extended(static_cast<std::uint8_t>(F1 + (code - 11))); return;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: Extended(static_cast<std::uint8_t>(F1 + 5 + (code - 17))); return;
    case 23: Extended(F11); return;
    case 24: Extended(F12); return;
    default: return;  // paste markers 200 and 201, and keys the PC lacks
  }
}

void InputDecoder::SgrMouse(std::string_view params, bool press) {
  std::vector<int> p = Params(params);
  if (p.size() < 3) return;
  int cb = p[0], col = p[1], row = p[2];
  int buttons = buttons_;
  int wheel = 0;
  bool motion = (cb & 32) != 0;
  if (cb & 128) {
    // Buttons 8 and up: only where the pointer is counts.
  } else if (cb & 64) {
    wheel = (cb & 3) == 0 ? -1 : (cb & 3) == 1 ? 1 : 0;  // 2 and 3 are sideways
  } else if (motion) {
    // Moving with no button held says that none is, whatever was missed.
    if ((cb & 3) == 3) buttons = 0;
  } else {
    int bit = (cb & 3) == 0 ? 1 : (cb & 3) == 2 ? 2 : 0;  // the middle button is not the driver's
    if (press) buttons |= bit;
    else if ((cb & 3) == 3) buttons = 0;
    else buttons &= ~bit;
  }
  PointerAt(col, row, buttons, wheel);
}

void InputDecoder::PointerAt(int col, int row, int buttons, int wheel) {
  int dx = 0, dy = 0;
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
  if (dx == 0 && dy == 0 && !changed) return;
  events_.push_back(InputEvent::Mouse(dx, dy, changed ? buttons : -1));
}

}  // namespace platform
