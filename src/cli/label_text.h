// Free-style label lines given on the command line (UTF-8, as the terminal
// and the shell pass them) as the code page 437 lines a label prints.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The code page 437 form of `utf8`, cut to `width` characters.  What was
// not kept as typed (characters written as look-alikes or as '?', and a
// cut) is added to `notes`, one sentence each, for the user.  False with
// the problem when the text holds a control character (a line break or a
// tab would move the label's lines).
bool LabelText(std::string_view utf8, std::size_t width, std::string& line, std::vector<std::string>& notes,
               std::string* why);

}  // namespace cli
