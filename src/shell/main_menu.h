// Start-up, the title, the main menu and the way out.
#pragma once

namespace shell {

// The year mark of the title's version line (7 characters) and of the exit
// notice (13 characters), and the exit notice's author credit (21).
inline constexpr char TitleYearMark[] = "(c)2026";
inline constexpr char ExitYearMark[] = "(c) 1993-2026";
inline constexpr char AuthorCredit[] = " by WrenLet Software ";

// Everything after the platform has started: the toolkit, the colours, the
// title and the main menu.  Never returns; the program ends by ProgramExit.
[[noreturn]] void StartUp();

// The shell's colour scheme over the toolkit's defaults, set at start-up.
void SetShellColours();
void DrawTitle();
[[noreturn]] void MainMenu();
[[noreturn]] void ExitProgram();
void MenuChirp();

}  // namespace shell
