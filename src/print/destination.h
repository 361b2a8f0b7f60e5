// Where the labels go, and the one place that turns it into a printer.  The
// menus take it from the settings and the environment, the command line
// from its options as well; both end in OpenPrinter.
#pragma once

#include <memory>
#include <string>

#include "print/print_options.h"
#include "print/printer.h"

namespace print {

class PrinterSettings;

struct Destination {
  enum class Kind {
    Cups,       // a CUPS queue (Name, or the user's default when empty); LPT1.PRN when there is none
    PdfFile,    // the PDF a queue would get, into the file Name; each run replaces it
    PdfOutput,  // the same into the user's output file Name: a failed write is OutputFailed
    RawFile,    // the raw bytes appended to the file Name, as to LPT1.PRN
    RawOutput,  // the raw bytes into the file Name, in place when whole ("-": standard output)
  };
  Kind Is = Kind::Cups;
  std::string Name;
  PrintOptions Layout;
};

// The menus' destination: WRENLET_PRINT_FILE, a PDF file (with
// WRENLET_JOB=raw the raw bytes appended to it); else the user's default
// CUPS destination when LPDEST or PRINTER names one; else the one the
// settings keep; else CUPS.  The layout from WRENLET_SHEET and WRENLET_JOB
// (the destination's own settings are added by PrinterSettings::AddTo).
Destination DestinationFromEnvironment(const PrinterSettings& settings);

// LPDEST, then PRINTER (but not the catch-all "lp"): the CUPS destination
// the user named in the environment, as lp and lpr read it; nullptr when
// neither names one.
const char* CupsDestinationInEnvironment();

// The command line's -o FILE: the PDF when a rendered job is asked for (a
// sheet option given, WRENLET_JOB labels or sheets) or the name ends in
// .pdf and raw is not asked for; else the raw bytes.
Destination OutputDestination(std::string path, PrintOptions layout, bool layoutGiven);

// Cheap: nothing is opened, loaded or contacted until the first label, or
// Prepare.
std::unique_ptr<Printer> OpenPrinter(const Destination& destination);

}  // namespace print
