// The program's version: the title's version line, the exit notice and
// `wrenlet --version` all show this one string.
#pragma once

namespace shell {

inline constexpr char Version[] = "2.14";

}  // namespace shell
