// The rules both readers share for putting another program's parts of a
// name, an address and a number into the book's six fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace addressbook {

bool IsBlank(std::string_view s);

// The parts that are not blank, each without blanks at its ends, joined by
// sep.  A single part is kept exactly as written; when every part is blank,
// the first that is not empty is.
std::string JoinParts(const std::vector<std::string>& parts, std::string_view sep);

// The lines of a multi-line value joined with ", ".
std::string JoinLines(std::string_view text);

// The street, or the PO box when there is no street, then the extended part
// (the flat, the floor, c/o) after ", ".
std::string StreetOf(const std::string& street, const std::string& extended, const std::string& poBox);

// A number as written, without a "tel:" scheme; a URI's ";ext=" becomes
// " x" and its other parameters go.
std::string CleanPhone(std::string_view value);

}  // namespace addressbook
