// Where a printer's bytes go, a piece at a time: a file, a CUPS job's
// document, a test's buffer.
#pragma once

#include <string_view>

namespace print {

class ByteOut {
 public:
  virtual ~ByteOut() = default;
  // Takes all of bytes, or fails by stopping the program (throwing its
  // ProgramExit) or, for the user's output file, by throwing OutputFailed.
  virtual void Write(std::string_view bytes) = 0;
  // A document has ended whole and another one begins (rendered jobs bounded
  // to a number of pages a document only): the next Write is the new
  // document's first.
  virtual void NextDocument() {}
};

}  // namespace print
