// Sheets of labels as the glabels-data package describes them: a page of a
// paper size with rectangular cells laid out in rows and columns.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/render/stock.h"

namespace print {

// A length as template files write it: a number followed by in, mm, cm, pc
// or pt, or a bare number, which counts as points.  In points.
std::optional<double> ParseLength(std::string_view text);

struct SheetCell {
  double X = 0, Y = 0;  // the cell's top left corner, points from the sheet's top left
};

struct SheetTemplate {
  std::string Brand;                       // "Avery"
  std::string Part;                        // "5160"; for an equivalent part, its own number
  std::string Description;                 // "Address Labels"
  std::string PaperId;                     // "US-Letter", "A4", ... or "Other"
  double PaperWidth = 0, PaperHeight = 0;  // points
  double CellWidth = 0, CellHeight = 0;
  double Round = 0;              // corner radius, for outlines
  double MarkupMargin = 0;       // the inner margin text keeps from the cell's edge
  std::vector<SheetCell> Cells;  // across, then down, one layout after the other

  std::string Name() const { return Brand + " " + Part; }
};

// The sheet a stock goes on when the user names none: Avery 5160 (Letter)
// or 7160 (A4) for small labels, 5164 (Letter) or 7165 (A4) for large ones.
// A paper that is neither gets the Letter sheet.
std::string_view DefaultSheetName(LabelStock stock, Paper paper);

// Every template of some template files, found by name.  Files are read
// whole when loaded; nothing is read again.  A file that cannot be read or
// is no template file, and a template of absurd sizes (a page larger than a
// PDF page can be, labels larger than their page, sizes of zero or less, more
// labels than any sheet has), are left out, each with one line in Skipped();
// one bad file in the user's folder keeps no sheet from printing.
class TemplateCatalog {
 public:
  // Where glabels-data installs its templates, then the user's own folder
  // of glabels templates.
  static std::vector<std::filesystem::path> DefaultFolders();

  // Reads every *.xml file of the folder: paper sizes first, then the
  // templates.  A missing folder holds none.
  void LoadFolder(const std::filesystem::path& folder);
  // One file's text; origin names it in messages.  False with the reason
  // when it is not a template file: nothing of it is kept.
  bool LoadTemplates(std::string_view xml, std::string_view origin, std::string* why);
  bool LoadPaperSizes(std::string_view xml, std::string_view origin, std::string* why);

  // A template by "Brand Part" ("Avery 5160", "avery-5160"), or by its part
  // alone when one brand has that part; case, hyphens and underscores do
  // not matter.  nullopt with the reason in *why.
  std::optional<SheetTemplate> Find(std::string_view name, std::string* why) const;
  // Every template that can be used, equivalent parts too, by name.
  std::vector<SheetTemplate> Sheets() const;

  std::size_t Size() const { return entries_.size(); }
  // What was left out, one line each: "skipped sheet template file FILE:
  // line 3: ...", "skipped sheet template Brand Part of FILE: ...".
  const std::vector<std::string>& Skipped() const { return skipped_; }

 private:
  struct Entry {
    std::optional<SheetTemplate> Sheet;  // empty when not usable
    std::string Unusable;                // why not
    std::string Brand, Part, Equiv;      // Equiv: the part this one is the same as
  };
  std::optional<SheetTemplate> Resolve(const Entry& entry, std::string* why) const;

  std::vector<Entry> entries_;
  std::map<std::string, std::size_t> byName_;                // normalised "brand part"
  std::map<std::string, std::pair<double, double>> papers_;  // id -> width, height
  std::vector<std::string> skipped_;
};

// The templates of the installed glabels-data and of the user's own
// template folder.
TemplateCatalog InstalledTemplates();

// A template by name from the installed glabels-data and the user's own
// template folder; nullopt with the reason in *why.
std::optional<SheetTemplate> FindInstalledSheet(std::string_view name, std::string* why);

}  // namespace print
