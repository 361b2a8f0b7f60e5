#include "popup/dialogs.h"

#include "platform/console.h"
#include "platform/keys.h"
#include "popup/events.h"
#include "popup/popup.h"

namespace popup {

using namespace platform;

void AskYesNo(int x, int y) {
  FlushInput();
  OpenBox(x, y);
  do {
    LastKey = UpCase(ReadEvent());
    if (LastKey == EvSelect) LastKey = 'Y';
    if (LastKey == EvCancel) LastKey = 'N';
  } while (LastKey != 'Y' && LastKey != 'N');
  Response = std::string(1, static_cast<char>(LastKey));
  CloseBox();
}

void AskText(int x, int y) {
  MeasureItems();
  // The field takes the line after the last prompt; with all 46 lines
  // filled there is none after it, and the field replaces line 46.
  if (PopupCount < MaxItems) ++PopupCount;
  PopupItems[PopupCount] = " ";
  OpenBox(x, y);
  SetForeground(ItemFg);
  SetBackground(BoxBg);
  Response = EntryField(BoxX + 2, BoxY + PopupCount, PopupWidth);
  CloseBox();
}

String80 EntryField(int x, int y, int maxLen) {
  TextInputScope typing;
  String80 text;
  LastKey = 0;
  while (LastKey != key::Enter && LastKey != key::Esc) {
    PlaceCursor(x + static_cast<int>(text.size()), y);
    LastKey = ReadEvent();
    // A cursor or function key is no text: its scan code is not a letter.
    if (LastKey == key::Extended) {
      GetKey();
      continue;
    }
    if (LastKey == EvSelect) LastKey = key::Enter;
    if (LastKey == EvCancel) LastKey = key::Esc;
    // Text is what the keyboard types: the printable codes up to 128.
    if (LastKey >= key::Space && LastKey <= 128 && static_cast<int>(text.size()) < maxLen)
      text.Append(static_cast<char>(LastKey));
    if (LastKey == key::Backspace) {
      PlaceCursor(x, y);
      for (int i = 0; i < maxLen; ++i) PutChar(' ');
      text.PopBack();
    }
    PlaceCursor(x, y);
    PutText(text);
  }
  return text;
}

std::int16_t ParseNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == s.size()) return 0;
  long value = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return 0;
    value = value * base + digit;
    // A number past the 16-bit range is refused, not wrapped around.
    if (value > 32768) return 0;
  }
  if (negative) value = -value;
  if (value > 32767) return 0;
  return static_cast<std::int16_t>(value);
}

std::int16_t ResponseNumber() { return ParseNumber(Response); }

}  // namespace popup
