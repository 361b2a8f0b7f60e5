// Length-counted byte strings with a fixed maximum, laid out as a length byte
// followed by exactly Max character bytes, so a record on disk can hold them
// as they are.  Characters are code page 437 bytes, never UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

template <std::size_t Max>
struct PString {
  static_assert(Max >= 1 && Max <= 255, "a length byte counts at most 255");

  std::uint8_t Len = 0;
  char Chars[Max] = {};

  PString() = default;
  PString(std::string_view s) { Assign(s); }  // NOLINT: assignment from text is the point
  template <std::size_t Other>
  PString(const PString<Other>& s) {  // NOLINT
    Assign(s.View());
  }

  PString& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  template <std::size_t Other>
  PString& operator=(const PString<Other>& s) {
    Assign(s.View());
    return *this;
  }

  // Keeps the first Max characters; the bytes behind the new length keep what
  // they held before, as a Pascal string buffer does.
  void Assign(std::string_view s) {
    std::size_t n = s.size() < Max ? s.size() : Max;
    std::memmove(Chars, s.data(), n);
    Len = static_cast<std::uint8_t>(n);
  }

  // Appends when there is room; returns whether the character was kept.
  bool Append(char c) {
    if (size() >= Max) return false;
    Len = static_cast<std::uint8_t>(size());
    Chars[Len++] = c;
    return true;
  }
  void PopBack() {
    if (size() > 0) Len = static_cast<std::uint8_t>(size() - 1);
  }
  void Clear() { Len = 0; }

  // A length byte read from a damaged file may claim more than Max; the text
  // then ends at Max and never runs into the bytes behind it.  Len itself is
  // kept as read, so an untouched record is written back as it was.
  std::size_t size() const { return Len < Max ? Len : Max; }
  bool empty() const { return Len == 0; }
  static constexpr std::size_t capacity() { return Max; }
  char operator[](std::size_t i) const { return Chars[i]; }
  std::string_view View() const { return {Chars, size()}; }
  std::string Str() const { return std::string(View()); }
  operator std::string_view() const { return View(); }  // NOLINT

  friend bool operator==(const PString& a, std::string_view b) { return a.View() == b; }
};

using String10 = PString<10>;
using String15 = PString<15>;
using String30 = PString<30>;
using String60 = PString<60>;
using String76 = PString<76>;
using String80 = PString<80>;

static_assert(sizeof(String30) == 31 && sizeof(String15) == 16 && sizeof(String10) == 11);

}  // namespace platform
