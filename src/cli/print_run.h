// A run of the print command: many addresses, or one free-style label, each
// label printed any number of times through the program's printer, with
// exactly the layouts and lines the menus print.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "labels/address_layout.h"
#include "print/label.h"

namespace cli {

// The most free-style lines a stock takes, as its entry screen reads them,
// and the characters a line takes.
int FreeStyleLines(print::LabelStock stock);
inline constexpr int LineWidth = 60;

struct PrintRun {
  print::LabelStock Stock = print::LabelStock::Small;
  // Address labels: one label for each, in this order.
  std::vector<labels::MailAddress> Addresses;
  // Large address labels: the return address on every one.
  labels::MailAddress ReturnAddress;
  // How the addresses are laid out, and the country whose rules an address
  // without one follows and whose addresses have no country line (a name or
  // a code; empty when none is known).
  labels::AddressLayout Layout = labels::AddressLayout::Classic;
  std::string HomeCountry;
  // Free-style lines instead of addresses when not empty: code page 437 lines, at
  // most FreeStyleLines(Stock) of at most LineWidth characters.
  std::vector<std::string> Text;
  int Copies = 1;  // of each label, 1 to 32767 as the quantity prompt takes

  bool FreeStyle() const { return !Text.empty(); }
  long Labels() const;
};

// The "To" lines of an address as this run prints them, for a listing, in
// UTF-8.
std::vector<std::string> LinesOf(const PrintRun& run, const labels::MailAddress& to);
// The return address's lines on this run's large address labels.
std::vector<std::string> ReturnLinesOf(const PrintRun& run);

// Called after each whole label with the number printed so far; false stops
// the run there.
using AfterLabel = std::function<bool(long printed)>;

// Prints the run on print::CurrentPrinter(): each address its copies back
// to back, as the menus print a quantity.  `after` is asked only between
// labels, so a stop never leaves part of one.  Returns the number of labels
// printed.  A printer that fails stops the program, as in the menus.  The
// job is not ended here.
long PrintLabels(const PrintRun& run, const AfterLabel& after);

}  // namespace cli
