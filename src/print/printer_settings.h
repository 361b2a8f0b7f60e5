// What the program keeps about printing from one run to the next, as
// wrenlet(5) describes it: in the settings file wrenlet.conf the
// destination the menus print to and, for each destination, its sheet and
// its offset, and how addresses are laid out; in the state file
// wrenlet.state the next cell of each sheet
// of each destination.  The menus and the commands read the same files;
// only the Printer menu and the menus' runs write them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "print/destination.h"
#include "print/print_options.h"
#include "print/settings_file.h"

namespace print {

inline constexpr char SettingsFileName[] = "wrenlet.conf";
inline constexpr char StateFileName[] = "wrenlet.state";

// A destination as the files name it: "cups:office", "pdf:/home/ann/labels.pdf"
// (a PDF file, its path made absolute), "file:LPT1.PRN" (raw bytes appended
// to a file, relative to the working folder), "output:PATH" (the command
// line's raw output).  "cups:" is the user's default CUPS destination.
std::string DestinationKey(const Destination& d);
// The destination a key names, with an empty layout; nothing for a key that
// names none.
std::optional<Destination> DestinationOfKey(std::string_view key);

// Reads "0.5" or "-1": a number of millimetres from -MaxOffset to MaxOffset,
// rounded to tenths.
std::optional<double> ParseOffset(std::string_view text);
// "0.5", "-1.0", "0.0".
std::string OffsetText(double mm);

class PrinterSettings {
 public:
  // The user's files, in ConfigFolder() and StateFolder().
  PrinterSettings();
  PrinterSettings(std::filesystem::path config, std::filesystem::path state);

  // Reads both files again.  False with the reason when one is there but
  // cannot be read; what it holds then counts as not set.
  bool Load(std::string* why);

  // The destination the Printer menu chose, if any.
  std::optional<Destination> ChosenDestination() const;
  // A destination's sheet by name ("" for the default sheets of its paper)
  // and its offset; `key` as DestinationKey gives it.
  std::string Sheet(std::string_view key) const;
  PageOffset Offset(std::string_view key) const;
  // The cell the next run on that sheet of the destination begins on, from
  // 1; 1 when none is kept.
  int NextCell(std::string_view key, std::string_view sheet) const;
  // How addresses are laid out on the labels ("classic", "postal"), the
  // same for every destination; empty when none is kept.
  std::string AddressLayout() const;

  // Each sets one setting and writes its file at once.  The file is read
  // again just before, so that what another program wrote into it since
  // stays.  False with the reason when it cannot be written; the setting
  // still holds for this run.
  bool ChooseDestination(const Destination& d, std::string* why);
  bool SetSheet(std::string_view key, std::string_view sheet, std::string* why);
  bool SetOffset(std::string_view key, PageOffset offset, std::string* why);
  bool SetNextCell(std::string_view key, std::string_view sheet, int cell, std::string* why);
  bool SetAddressLayout(std::string_view name, std::string* why);

  // The destination's sheet and offset into its layout.  A sheet the layout
  // names already (from the environment or an option) stays.
  void AddTo(Destination& d) const;

  const std::filesystem::path& ConfigPath() const { return config_.Path(); }
  const std::filesystem::path& StatePath() const { return state_.Path(); }

 private:
  // Changes the setting in `file`, then in the file as it is now on disk,
  // which it writes.
  template <typename Change>
  bool Update(SettingsFile& file, Change change, std::string* why);

  SettingsFile config_;
  SettingsFile state_;
};

}  // namespace print
