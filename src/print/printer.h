// The printer the program prints its labels on: whole labels in, sent the
// way the destination takes them (raw bytes, label pages, sheets).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "print/byte_out.h"
#include "print/label.h"
#include "print/print_options.h"
#include "print/print_report.h"

namespace print {

// A cell of a sheet of labels: the sheet template's name, how many cells a
// sheet of it has, and the cell, from 1.
struct SheetPlace {
  std::string Sheet;
  int Cells = 0;
  int Cell = 1;
  bool operator==(const SheetPlace&) const = default;
};

class Printer {
 public:
  virtual ~Printer() = default;
  // Makes ready what can fail before anything prints (an output file that
  // cannot be made): false with the reason.  Printing without it makes
  // ready at the first label.
  virtual bool Prepare(std::string* why) {
    (void)why;
    return true;
  }
  // One label, in the job that its first label started.  A failure stops
  // the program with a device write fault naming the printer (the user's
  // output file throws OutputFailed instead).
  virtual void PrintLabel(const Label& label) = 0;
  // Finishes the current job, if one is open (the program is about to wait
  // for input, or is ending).
  virtual void EndJob() {}
  // How the jobs that start from now on lay out their labels; a printer
  // that prints raw lines has no use for it.
  virtual void SetLayout(const PrintOptions& layout) { (void)layout; }
  // What the user should know once the program has ended (labels cut to
  // fit a sheet's cells), one line each, or empty.
  virtual std::string Remarks() const { return {}; }
  // Where everything printed so far went, one entry a job.
  virtual std::vector<PrintedJob> PrintedJobs() const { return {}; }
  // For the last job that went on sheets: the cell its next label would
  // have taken, 1 when its last label filled a sheet.
  virtual std::optional<SheetPlace> LastJobEnd() const { return std::nullopt; }
  // Where a run of this stock that starts now begins, when it goes on
  // sheets and the printer goes on from where its last run ended; nothing
  // when every run starts where the layout says.
  virtual std::optional<SheetPlace> RunStart(LabelStock stock) {
    (void)stock;
    return std::nullopt;
  }
};

// Makes p the program's printer (nullptr: none), whose job ends each time
// the program is about to wait for input.
void InstallPrinter(Printer* p);
Printer& CurrentPrinter();

// Prints `label` on the current printer; the break key and a signal to stop
// act once it is printed, not when the whole run has gone: a run stops
// after whole labels.
void PrintLabel(const Label& label);

// The raw bytes of `label`: each line's code page 437 bytes, then a
// carriage return and a line feed, nothing else.
void AppendRawLines(const Label& label, std::string* bytes);
// The same to `out` in one Write.
void WriteRawLines(const Label& label, ByteOut& out);

// The raw bytes of a run's labels, gathered into blocks of about BlockSize
// bytes, each one Write to `out`: a run costs what its bytes cost, not a
// write a line.  Only whole labels go out.  The printer that holds it
// flushes it at the end of each job, which a stop also ends.
class RawBlocks {
 public:
  static constexpr std::size_t BlockSize = 128 * 1024;

  explicit RawBlocks(ByteOut& out) : out_(out) {}
  void Add(const Label& label);
  // Sends what is held; a failed Write keeps nothing of it.
  void Flush();
  // Forgets what is held: its job has failed.
  void Drop() {
    block_.clear();
    ends_.clear();
    held_ = 0;
  }
  // Lines written to out so far.
  long SentLines() const { return sent_; }
  // While out writes a block: how much of its first `written` bytes are
  // whole labels, for an out that can keep only part of it.
  std::size_t WholeLabels(std::size_t written) const;

 private:
  ByteOut& out_;
  std::string block_;
  std::vector<std::size_t> ends_;  // where each label of the block ends
  long held_ = 0, sent_ = 0;
  // The last label and its bytes: the copies of a run follow each other.
  std::vector<std::string> lastLines_, lastCodePage_;
  std::string lastBytes_;
};

}  // namespace print
