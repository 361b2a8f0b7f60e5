// Where the printed lines went, told once on the terminal after the program
// has given it back: the user sees the file that grew or the CUPS job to
// look for, instead of wondering why no label came out.
#pragma once

#include <string>
#include <vector>

namespace print {

// One job as the printer sent it.  A run to the fallback file is a single
// entry however many runs went into it.  A new way of printing (another
// kind of job, a file of its own) adds its fields here and its words in
// DescribeJob.
struct PrintedJob {
  enum class Way { File, Cups };
  Way Went = Way::File;
  std::string Destination;  // the file's path or the CUPS queue's name
  std::string WhyFile;      // for the file: why it was not a printer
  int JobId = 0;            // for CUPS: the server's job number
  long Lines = 0;
  std::string Kind;  // "raw", "label pages" or "sheets"; empty for the fallback file
};

// "36 lines of labels were written to LPT1.PRN (no CUPS printer found)",
// or for CUPS "... were sent to the CUPS printer labels as job labels-7";
// a rendered job adds its kind: "... as job office-3, as sheets";
// empty when nothing was printed.
std::string DescribePrinting(const std::vector<PrintedJob>& jobs);

}  // namespace print
