// The yes/no question, the one-line text entry, and reading a number from
// the answer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pstring.h"

namespace popup {

void AskYesNo(int x, int y);
void AskText(int x, int y);
platform::String80 EntryField(int x, int y, int maxLen);
// The whole number in Response, 0 when it is none; a number outside the
// 16-bit range gives 0 too.
std::int16_t ResponseNumber();
// The same reading on any text.
std::int16_t ParseNumber(std::string_view s);

}  // namespace popup
