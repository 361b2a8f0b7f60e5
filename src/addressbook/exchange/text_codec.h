// Bytes from other programs as UTF-8, and the book's code page 437 bytes as
// UTF-8 for files and messages.
#pragma once

#include <string>
#include <string_view>

namespace addressbook {

std::string Windows1252ToUtf8(std::string_view bytes);

enum class CharsetKind {
  Utf8,
  Windows1252,  // with Latin-1 and ASCII, which it contains
  Other,        // through iconv
};
CharsetKind KindOfCharset(std::string_view charset);
// The name iconv knows a set by (Outlook's "ks_c_5601-1987" is CP949).
std::string IconvName(std::string_view charset);

// Converts text in the named character set to UTF-8: UTF-8 and
// Windows-1252 (with Latin-1 and ASCII, which Windows-1252 contains) here,
// every other set through iconv (Outlook's "ks_c_5601-1987" is CP949).
// False, with why set, for an unknown set or bytes invalid in it.
bool ConvertToUtf8(std::string_view bytes, std::string_view charset, std::string& out, std::string* why);
// Whether ConvertToUtf8 knows the set.
bool IsKnownCharset(std::string_view charset);

// Each code page 437 byte as the character the screen shows for it: control
// codes as their glyphs, never raw.
std::string Cp437ToUtf8(std::string_view bytes);

// Bytes from a file as text fit for a message: invalid UTF-8 and control
// characters become U+FFFD, and at most max characters are kept.
std::string ShownText(std::string_view bytes, std::size_t max = 40);
// The same without the cut.
std::string PrintableText(std::string_view bytes);

// ASCII case folding, for keywords of the formats.
std::string AsciiLower(std::string_view s);
std::string AsciiUpper(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view s, std::string_view prefix);

// Without blanks (space, tab, CR, LF) at either end.
std::string_view TrimBlanks(std::string_view s);
// A country's name as names of it are compared: without blanks at the ends
// and dots, in lower case ("U.S.A. " and "usa").
std::string CountryKey(std::string_view name);

}  // namespace addressbook
