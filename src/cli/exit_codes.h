// The exit codes of the command line and the commands, the sysexits numbers
// scripts already know.  The menus keep theirs (0, 255, a run-time error's
// number, 128 + a signal), and a run-time error stop inside a command keeps
// its number too.
#pragma once

#include <sysexits.h>

namespace cli::Exit {

inline constexpr int Ok = EX_OK;                    // 0: the job is done
inline constexpr int Usage = EX_USAGE;              // 64: a bad option, command or argument
inline constexpr int DataError = EX_DATAERR;        // 65: the input is not what the command reads
inline constexpr int NoInput = EX_NOINPUT;          // 66: an input (or the folder of -C) cannot be opened
inline constexpr int Unavailable = EX_UNAVAILABLE;  // 69: a server cannot be reached or does not answer in time
inline constexpr int CantCreate = EX_CANTCREAT;     // 73: an output cannot be made
inline constexpr int IoError = EX_IOERR;            // 74: reading or writing failed part-way
inline constexpr int TempFail = EX_TEMPFAIL;        // 75: another WrenLet has the book open; try again later
// 77: the book's mode or owner keep it from being read or changed; a server
// refused the credentials
inline constexpr int NoPermission = EX_NOPERM;

}  // namespace cli::Exit
