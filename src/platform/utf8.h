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

// The columns c takes on a grid of characters, as a terminal gives them: 2
// for the wide characters of East Asian text (Han, Kana, Hangul, the
// full-width forms), 0 for combining marks and the zero-width characters,
// 1 for the rest.
int ColumnsOf(char32_t c);

}  // namespace platform
