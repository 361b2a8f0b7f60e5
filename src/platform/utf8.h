// UTF-8, the text of files, the terminal and the command line, as code
// points and back.
#pragma once

#include <string>
#include <string_view>

namespace platform {

bool IsValidUtf8(std::string_view bytes);
// Invalid sequences (a stray byte, an overlong form, a surrogate, a code
// point past U+10FFFF) become U+FFFD, one a byte.
std::u32string DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(char32_t cp, std::string& out);

}  // namespace platform
