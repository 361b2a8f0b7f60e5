// A file of the user's choice (or standard output) instead of a printer or
// the terminal: the one way the program writes a file the user named, for
// the labels (the raw lines or a PDF) and for an export.  What was there
// stays whole until the new file is: a failed or stopped write never leaves
// half a file in its place.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "print/byte_out.h"
#include "print/printer.h"

namespace print {

// What stops writing the bytes, thrown by OutputFile::Write and Commit.
struct OutputFailed {
  std::string Reason;
};

class OutputFile final : public ByteOut {
 public:
  OutputFile() = default;
  // Takes away a temporary file that was not committed.
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Gets ready to write `path`: "-" is standard output; a symbolic link is
  // followed to the file it names, which is replaced and the link kept.  A
  // regular file, or one not there yet, is written as a temporary file
  // beside it (NAME.XXXXXX, made at the first Write) that Commit renames
  // over it.  Anything else (a FIFO, a terminal, a device) takes the bytes
  // straight as they come, and is opened here.  False with the reason when
  // the file cannot be made: its folder is not there or not writable, it is
  // a folder, it may not be written.
  bool Open(const std::string& path, std::string* why);
  bool IsOpen() const { return open_; }
  // Writes all of `bytes` or throws OutputFailed.
  void Write(std::string_view bytes) override;
  // The file is complete: put in place of the one before (forced to disk
  // first when there was one), or closed when written straight.  Throws
  // OutputFailed when that fails; the file before then stays as it was, and
  // no temporary file is left.
  void Commit();
  // The bytes written are not wanted: the temporary file goes, the file
  // before stays.
  void Discard();
  // The file's path as the user named it, or "standard output".
  const std::string& Name() const { return name_; }

 private:
  void MakeTemporary();

  std::string name_;    // as named
  std::string target_;  // the file replaced: name_ or the end of its links
  std::string temp_;    // while a temporary file is open
  int fd_ = -1;
  bool open_ = false;
  bool straight_ = false;  // written as it comes, not replaced
  bool owned_ = false;     // fd_ is closed here
  mode_t mode_ = 0666;     // of the new file: the old one's, or 0666 less the umask
  bool replaces_ = false;  // a file is there: the new one is synced before it goes
};

// The raw bytes of the labels into an output file, in place once its job
// has ended.
class RawOutputPrinter final : public Printer {
 public:
  explicit RawOutputPrinter(std::string path) : path_(std::move(path)) {}

  bool Prepare(std::string* why) override { return file_.Open(path_, why); }
  void PrintLabel(const Label& label) override;
  // Writes what is held and puts the file in place: its one job is done.
  void EndJob() override;
  std::vector<PrintedJob> PrintedJobs() const override;

 private:
  std::string path_;
  OutputFile file_;
  RawBlocks blocks_{file_};
};

}  // namespace print
