// The content lines of a vCard file: unfolded, split into name, parameters
// and value, and the value decoded into UTF-8 text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "addressbook/exchange/input_stream.h"

namespace addressbook {

// One line of the file after unfolding, with the number of its first line.
struct VCardLine {
  std::string Text;
  int Line = 0;
  bool TooLong = false;  // longer than MaxLineBytes: Text holds its beginning
  bool Nul = false;      // it holds a NUL byte, which no text file does
};

// Unfolds on bytes, before any decoding, since a fold may fall inside a
// UTF-8 character: a line starting with a blank or a tab continues the one
// before; a quoted-printable value ending in '=' continues on the next line.
// LF or CRLF; a UTF-8 byte order mark at the start is dropped.  Reads the
// input as it goes, holding one line at a time.
class VCardUnfolder {
 public:
  explicit VCardUnfolder(ByteReader& in);
  // The next line; false at the end of the input.
  bool Next(VCardLine& line);

 private:
  // Appends the next line of the file to line; false at the end.
  bool AppendPhysical(VCardLine& line);

  ByteReader& in_;
  int number_ = 0;
  char last_ = 0;  // the last byte of the line so far, also when it was too long to keep
};

// Every line of a whole file.
std::vector<VCardLine> UnfoldVCard(std::string_view bytes);

struct VCardProperty {
  std::string Name;                // upper case, without its group ("item1.ADR" is ADR)
  std::vector<std::string> Types;  // upper case: HOME, WORK, CELL, FAX, ...
  int Pref = 0;                    // 1 is the most preferred; 0 is not preferred
  std::string Encoding;            // upper case: QUOTED-PRINTABLE, B, BASE64, or empty
  std::string Charset;
  std::string ValueType;  // upper case: URI, TEXT, or empty
  std::string Value;      // as in the file, still encoded and escaped
  int Line = 0;

  bool HasType(std::string_view type) const;
};

// The property's name, upper case and without its group, or empty when the
// line has no ':' outside quotes (it is no property).
std::string PropertyNameOf(std::string_view line);

// False when the line has no ':' outside quotes, or no name before it.
bool ParseVCardProperty(const VCardLine& line, VCardProperty& p);

// The value's bytes after its ENCODING, still escaped.  False when the
// encoding is broken, with why set.
bool DecodeTransfer(const VCardProperty& p, std::string& bytes, std::string* why);

// Splits at sep where it is not escaped with a backslash; the parts keep
// their escapes.
std::vector<std::string> SplitUnescaped(std::string_view value, char sep);
// \n and \N are a line break; \, \; \: and \\ their second character.
std::string UnescapeVCard(std::string_view value);

}  // namespace addressbook
