#include "shell/printer_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cues/cues.h"
#include "labels/address_layout.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "popup/dialogs.h"
#include "popup/menus.h"
#include "popup/popup.h"
#include "print/menu_printer.h"
#include "print/printer_choices.h"
#include "print/printer_settings.h"
#include "shell/choice_list.h"

namespace shell {

using namespace platform;
using namespace popup;
using print::RunPlan;

namespace {

namespace fs = std::filesystem;

// Where the menu and the page's account of the printer stand.
constexpr int MenuTop = 3;
constexpr int StatusTop = 13;
constexpr int StatusBottom = 21;
// The widest line a box takes.
constexpr std::size_t LineWidth = 72;
// Template lines a sheet list shows at once; typing narrows the rest.
constexpr std::size_t SheetsShown = 14;

constexpr char RawFileName[] = "LPT1.PRN";

// The destination as last described, for the page and for every line of
// the menu; described again on entry and after each change.
struct Described {
  bool Known = false;
  std::string Problem;
  print::DestinationFacts Facts;
};
Described Now;

print::MenuPrinter& ThePrinter() { return *print::TheMenuPrinter(); }

void Describe() {
  Now = Described{};
  Now.Known = ThePrinter().Describe(&Now.Facts, true, &Now.Problem);
}

std::string Cut(std::string text, std::size_t width = LineWidth) {
  if (text.size() > width) text.resize(width);
  return text;
}

std::string Shown(const std::string& utf8) { return cp437::FromUtf8(utf8); }

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Lines of at most `width` characters, broken at blanks.
std::vector<std::string> Wrapped(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  for (std::string& l : lines) l = Cut(l, width);
  return lines;
}

// A red notice: what happened, and why in the program's own words.
void ShowProblem(const std::string& what, const std::string& why) {
  int k = 0;
  PopupItems[++k] = " " + Shown(what) + " ";
  for (const std::string& l : Wrapped(Shown(why), LineWidth - 2)) PopupItems[++k] = " " + l + " ";
  PopupItems[++k] = " ";
  PopupItems[++k] = " Press Any Key To Continue... ";
  cues::ShowRefusal(-1, 8);
}

void ShowNoteLines(const std::vector<std::string>& lines) {
  int k = 0;
  for (const std::string& l : lines) PopupItems[++k] = " " + Cut(Shown(l), LineWidth - 2) + " ";
  PopupItems[++k] = " ";
  PopupItems[++k] = " Press Any Key To Continue... ";
  ShowNotice(-1, 8);
}

void Kept(bool saved, const std::string& why) {
  if (!saved) ShowProblem("This is not kept for the next run of WrenLet:", why);
}

// ---- what the page says -------------------------------------------------

std::string DestinationText() {
  const print::Destination& d = ThePrinter().Current();
  switch (d.Is) {
    case print::Destination::Kind::Cups:
      if (!d.Name.empty()) return d.Name + ", a CUPS printer";
      if (!ThePrinter().DefaultName().empty()) return "the default CUPS printer, now " + ThePrinter().DefaultName();
      return "the default CUPS printer";
    case print::Destination::Kind::PdfFile:
    case print::Destination::Kind::PdfOutput: return "the PDF file " + d.Name;
    case print::Destination::Kind::RawFile:
      if (d.Name == RawFileName) return std::string(RawFileName) + " in the working folder";
      return "the file " + d.Name + ", raw";
    case print::Destination::Kind::RawOutput: return d.Name + ", raw";
  }
  return d.Name;
}

std::string WayText(const RunPlan& plan, const print::DestinationFacts& facts) {
  std::string text = print::WayName(plan.Goes);
  if (plan.Goes == RunPlan::Way::Sheets && !facts.Paper.empty()) text += " on " + facts.Paper;
  return text;
}

// "sheets on Letter", "label pages, small labels only", "small labels as
// label pages, large as sheets on A4".
std::string WaysText(const print::DestinationFacts& facts) {
  std::string small = WayText(facts.Small, facts), large = WayText(facts.Large, facts);
  if (small == large) return small;
  if (facts.Large.Goes == RunPlan::Way::Refused) return small + ", small labels only";
  if (facts.Small.Goes == RunPlan::Way::Refused) return large + ", large labels only";
  return "small labels as " + small + ", large as " + large;
}

// The sheets runs to the destination go on: one, or one for each stock.
struct SheetInUse {
  print::LabelStock Stock;
  print::SheetPlace Sheet;
};
std::vector<SheetInUse> SheetsInUse() {
  std::vector<SheetInUse> sheets;
  for (print::LabelStock stock : {print::LabelStock::Small, print::LabelStock::Large}) {
    const RunPlan& plan = Now.Facts.For(stock);
    if (plan.Goes != RunPlan::Way::Sheets) continue;
    if (!sheets.empty() && sheets.front().Sheet.Sheet == plan.Sheet.Sheet) continue;
    sheets.push_back({stock, plan.Sheet});
  }
  return sheets;
}

bool Raw() {
  return Now.Known && Now.Facts.Small.Goes == RunPlan::Way::Raw && Now.Facts.Large.Goes == RunPlan::Way::Raw;
}

std::string SheetText() {
  if (!Now.Known) return "not known";
  const std::vector<SheetInUse> sheets = SheetsInUse();
  if (sheets.empty() && ThePrinter().Current().Is == print::Destination::Kind::PdfFile)
    return "none: label pages, or a sheet S chooses";
  if (sheets.empty()) return "none: it prints " + WaysText(Now.Facts);
  const std::string named = ThePrinter().Layout().Sheet;
  if (!named.empty()) return sheets.front().Sheet.Sheet;
  std::string text = "the default, " + sheets.front().Sheet.Sheet;
  if (sheets.size() > 1) text += " for small labels, " + sheets.back().Sheet.Sheet + " for large";
  return text;
}

std::string NextCellText() {
  const std::vector<SheetInUse> sheets = SheetsInUse();
  if (sheets.empty()) return "none";
  std::string text;
  for (const SheetInUse& s : sheets) {
    if (!text.empty()) text += ", ";
    const int cell = ThePrinter().NextCell(s.Sheet.Sheet);
    text += std::to_string(cell > s.Sheet.Cells ? 1 : cell) + " of " + std::to_string(s.Sheet.Cells) + " on " +
            s.Sheet.Sheet;
  }
  return text;
}

std::string OffsetText() {
  if (Raw()) return "none: raw printing is not moved";
  const print::PageOffset o = ThePrinter().Layout().Offset;
  return print::OffsetText(o.Across) + " mm across, " + print::OffsetText(o.Down) + " mm down";
}

std::string LayoutText() {
  if (labels::RecordLabels.Layout == labels::AddressLayout::Classic) return "classic";
  return "postal, the book's addresses in " + labels::RecordHomeCountry();
}

void StatusRow(int row, const char* name, const std::string& text) {
  PlaceCursor(3, row);
  PutText(Padded(name, 13));
  PutText(Cut(Shown(text), 64));
}

void DrawStatus() {
  SetWindow(1, StatusTop, 80, StatusBottom);
  SetBackground(ScreenBg);
  SetForeground(ScreenFg);
  ClearWindow();
  SetWindow(1, 1, 80, 25);
  StatusRow(StatusTop, "Destination", DestinationText());
  StatusRow(StatusTop + 1, "", Now.Known ? "prints " + WaysText(Now.Facts) : "cannot be asked: " + Now.Problem);
  StatusRow(StatusTop + 3, "Sheet", SheetText());
  StatusRow(StatusTop + 4, "Next cell", NextCellText());
  StatusRow(StatusTop + 5, "Offset", OffsetText());
  StatusRow(StatusTop + 6, "Layout", LayoutText());
  HideCursor();
}

// Each line's work ends with the page brought up to date, and with no key
// left for the menu's letter step: Esc in a list goes back to this menu,
// not out of it.
void Done() {
  Describe();
  DrawStatus();
  LastKey = 0;
}

// ---- D = Destination ----------------------------------------------------

// The letters of the CUPS destinations, in order: every letter but those
// of the lines after them.
std::vector<std::uint8_t> QueueLetters() {
  std::vector<std::uint8_t> letters;
  for (char c = 'A'; c <= 'Z'; ++c)
    if (c != 'F' && c != 'L' && c != 'Q') letters.push_back(static_cast<std::uint8_t>(c));
  return letters;
}

void AskPdfFile() {
  PopupItems[1] = "  The PDF file to write the labels into (each run replaces it).";
  PopupItems[2] = Padded("  A name without a folder is in the working folder:", LineWidth);
  AskText(-1, 8);
  if (LastKey == key::Esc || Response.size() == 0) return;
  std::error_code ec;
  const fs::path path = fs::absolute(cp437::ToUtf8(Response.Str()), ec).lexically_normal();
  if (ec || !fs::is_directory(path.parent_path(), ec)) {
    ShowProblem("No PDF file can be made there:", "there is no folder " + path.parent_path().string());
    return;
  }
  std::string why;
  Kept(ThePrinter().Choose({print::Destination::Kind::PdfFile, path.string(), {}}, &why), why);
}

}  // namespace

void ChooseDestination() {
  std::vector<print::DestinationFacts> queues;
  std::string why;
  const bool cups = print::ListCupsDestinations(ThePrinter().Current().Layout, &queues, &why);
  const std::vector<std::uint8_t> letters = QueueLetters();
  if (queues.size() > letters.size()) queues.resize(letters.size());

  std::vector<ChoiceLine> lines;
  std::vector<print::Destination> targets;
  if (!cups) {
    lines.push_back({Cut(" No CUPS printers: " + Shown(why) + " "), 0, false});
    targets.push_back({});
  }
  std::size_t nameWidth = 0;
  for (const print::DestinationFacts& q : queues) nameWidth = std::max(nameWidth, q.Name.size());
  const print::Destination& current = ThePrinter().Current();
  int first = 0;
  for (std::size_t i = 0; i < queues.size(); ++i) {
    const print::DestinationFacts& q = queues[i];
    const std::string text = std::string(" ") + static_cast<char>(letters[i]) + " = " + Padded(q.Name, nameWidth) +
                             "  " + WaysText(q) + (q.IsDefault ? ", the default" : "") + " ";
    lines.push_back({Cut(Shown(text)), letters[i], true});
    targets.push_back({print::Destination::Kind::Cups, q.Name, {}});
    if (current.Is == print::Destination::Kind::Cups &&
        (current.Name == q.Name || (current.Name.empty() && q.IsDefault)))
      first = static_cast<int>(lines.size());
  }
  lines.push_back({" F = PDF file... ", 'F', true});
  targets.push_back({print::Destination::Kind::PdfFile, "", {}});
  if (current.Is == print::Destination::Kind::PdfFile) first = static_cast<int>(lines.size());
  lines.push_back({" L = LPT1.PRN ", 'L', true});
  targets.push_back({print::Destination::Kind::RawFile, RawFileName, {}});
  if (current.Is == print::Destination::Kind::RawFile && current.Name == RawFileName)
    first = static_cast<int>(lines.size());
  lines.push_back({" Q = Quit ", 'Q', true});
  if (first == 0) first = cups ? 1 : 2;

  const int chosen = ChooseLine(lines, first, -1, MenuTop);
  if (chosen == 0 || chosen == static_cast<int>(lines.size())) return Done();
  const print::Destination& target = targets[static_cast<std::size_t>(chosen - 1)];
  if (target.Is == print::Destination::Kind::PdfFile) {
    AskPdfFile();
  } else {
    Kept(ThePrinter().Choose(target, &why), why);
  }
  Done();
}

// ---- S = Sheet ------------------------------------------------------------

namespace {

// Case, blanks and hyphens do not matter when a name is typed.
std::string Folded(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '-' || c == '_') continue;
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return out;
}

bool SamePaper(const print::SheetChoice& s, const print::DestinationFacts& f) {
  constexpr double Mm = 72 / 25.4;
  return std::abs(s.PaperWidth - f.PaperWidth) <= Mm && std::abs(s.PaperHeight - f.PaperHeight) <= Mm;
}

std::string SheetLine(const print::SheetChoice& s, const std::string& current) {
  const std::string mark = s.Name == current ? "* " : "  ";
  return Cut(
      Shown(mark + Padded(s.Name, 20) + " " + Padded(std::to_string(s.Cells) + " a sheet", 11) + " " + s.Description) +
      " ");
}

}  // namespace

void ChooseSheet() {
  // The paper and the default sheets are those of the destination itself,
  // whatever sheet is named now.
  print::DestinationFacts own;
  std::string why;
  const bool file = ThePrinter().Current().Is == print::Destination::Kind::PdfFile;
  if (!ThePrinter().Describe(&own, false, &why)) {
    ShowProblem("The printer cannot be asked which sheets it takes:", why);
    return Done();
  }
  if (!file && !own.TakesSheets()) {
    ShowNoteLines({DestinationText() + " takes no sheets:", "it prints " + WaysText(own) + "."});
    return Done();
  }
  print::SheetFindings found;
  if (!print::ListSheets(&found)) {
    ShowProblem("The sheet templates cannot be read:", found.Why);
    return Done();
  }
  const std::vector<print::SheetChoice>& all = found.Sheets;
  // A PDF file takes any sheet, on that sheet's paper.
  std::vector<print::SheetChoice> sheets;
  for (const print::SheetChoice& s : all)
    if (file || SamePaper(s, own)) sheets.push_back(s);

  const std::string current = ThePrinter().Layout().Sheet;
  std::string defaultText = file ? " No sheet: label pages " : " The default: " + own.Small.Sheet.Sheet;
  if (!file && own.Large.Sheet.Sheet != own.Small.Sheet.Sheet)
    defaultText += " for small labels, " + own.Large.Sheet.Sheet + " for large ";
  std::vector<const print::SheetChoice*> shown;
  const auto linesFor = [&](const std::string& filter) {
    // The parts that begin with what is typed come first: "516" puts
    // Avery 5160 before Avery 15160.
    const std::string typed = Folded(filter);
    std::vector<const print::SheetChoice*> leading, others;
    for (const print::SheetChoice& s : sheets) {
      if (Folded(s.Part).starts_with(typed)) leading.push_back(&s);
      else if (Folded(s.Name + " " + s.Description).find(typed) != std::string::npos) others.push_back(&s);
    }
    leading.insert(leading.end(), others.begin(), others.end());
    shown.assign(leading.begin(), leading.begin() + static_cast<long>(std::min(leading.size(), SheetsShown)));
    const std::size_t more = leading.size() - shown.size();
    std::vector<ChoiceLine> lines;
    lines.push_back({Padded(" Type to narrow the list: " + filter + "_", 40), 0, false});
    // Typing looks for a template: the default is offered while nothing is.
    if (filter.empty()) lines.push_back({(current.empty() ? "*" : " ") + Shown(defaultText), 0, true});
    for (const print::SheetChoice* s : shown) lines.push_back({SheetLine(*s, current), 0, true});
    if (more > 0) lines.push_back({" ... and " + std::to_string(more) + " more: type more of the name ", 0, false});
    if (shown.empty())
      lines.push_back({" (no sheet of " + (file ? std::string("that name") : own.Paper) + ") ", 0, false});
    return lines;
  };
  // The bar starts on the sheet named now when the whole list shows it.
  int first = 2;
  for (std::size_t i = 0; i < sheets.size() && i < SheetsShown; ++i)
    if (sheets[i].Name == current) first = static_cast<int>(i) + 3;
  std::string filter;
  const int chosen = ChooseNarrowing(filter, linesFor, first, -1, MenuTop);
  if (chosen == 0) return Done();
  const int firstShown = filter.empty() ? 3 : 2;
  const std::string sheet =
      chosen < firstShown ? std::string() : shown[static_cast<std::size_t>(chosen - firstShown)]->Name;
  Kept(ThePrinter().SetSheet(sheet, &why), why);
  Done();
}

// ---- C = Next cell ----------------------------------------------------------

namespace {

// The sheet a line of the menu works on: the one in use, or when the two
// stocks go on different sheets, the one the user picks.  Nothing when
// the destination takes no sheets (said) or the user goes back.
std::optional<SheetInUse> PickSheet(const char* doing) {
  const std::vector<SheetInUse> sheets = SheetsInUse();
  if (sheets.empty()) {
    ShowNoteLines({DestinationText() + " takes no sheets:", "it prints " + WaysText(Now.Facts) + "."});
    return std::nullopt;
  }
  if (sheets.size() == 1) return sheets.front();
  const int chosen = ChooseLine({{std::string(" ") + doing + " ", 0, false},
                                 {" S = " + Shown(sheets[0].Sheet.Sheet) + ", for small labels ", 'S', true},
                                 {" L = " + Shown(sheets[1].Sheet.Sheet) + ", for large labels ", 'L', true}},
                                2, -1, 8);
  if (chosen == 0) return std::nullopt;
  return sheets[static_cast<std::size_t>(chosen - 2)];
}

}  // namespace

void ChangeNextCell() {
  Describe();
  const std::optional<SheetInUse> sheet = PickSheet("The next cell of which sheet?");
  if (!sheet) return Done();
  const print::SheetPlace& s = sheet->Sheet;
  int now = ThePrinter().NextCell(s.Sheet);
  if (now > s.Cells) now = 1;
  PopupItems[1] = Cut(" The next run on " + Shown(s.Sheet) + " begins at cell " + std::to_string(now) + ". ");
  PopupItems[2] = Padded(" The cell it begins at from now, 1 to " + std::to_string(s.Cells) + ":", 46);
  AskText(-1, 8);
  if (LastKey == key::Esc || Response.size() == 0) return Done();
  const std::int16_t cell = ResponseNumber();
  if (cell < 1 || cell > s.Cells) {
    cues::ShowInvalidResponse();
    return Done();
  }
  std::string why;
  Kept(ThePrinter().SetNextCell(s.Sheet, cell, &why), why);
  Done();
}

// ---- O = Offset ---------------------------------------------------------------

namespace {

// One of the two distances; false when the answer is refused.  An empty
// answer or Esc keeps it.
bool AskDistance(const char* way, const char* positive, double& mm) {
  PopupItems[1] = std::string(" Move the labels ") + way + " by how many mm, " + print::OffsetText(-print::MaxOffset) +
                  " to " + print::OffsetText(print::MaxOffset) + "? ";
  PopupItems[2] = std::string(" (more than 0 moves them ") + positive + "; now " + print::OffsetText(mm) + ")";
  AskText(-1, 8);
  if (LastKey == key::Esc || Response.size() == 0) return true;
  const std::optional<double> typed = print::ParseOffset(Response.Str());
  if (!typed) {
    cues::ShowInvalidResponse();
    return false;
  }
  mm = *typed;
  return true;
}

}  // namespace

void ChangeOffset() {
  Describe();
  if (Raw()) {
    ShowNoteLines({DestinationText() + " prints raw lines,", "which an offset does not move."});
    return Done();
  }
  print::PageOffset offset = ThePrinter().Layout().Offset;
  if (!AskDistance("across", "to the right", offset.Across) || !AskDistance("down", "down", offset.Down)) return Done();
  if (offset == ThePrinter().Layout().Offset) return Done();
  std::string why;
  Kept(ThePrinter().SetOffset(offset, &why), why);
  Done();
}

// ---- L = Layout -----------------------------------------------------------------

void ChooseLayout() {
  const bool postal = labels::RecordLabels.Layout == labels::AddressLayout::Postal;
  const int chosen = ChooseLine({{" How addresses from the book are laid out on their labels: ", 0, false},
                                 {" C = Classic: the name, the street, city and state, the zip ", 'C', true},
                                 {" P = Postal: the last lines as the country's post writes them ", 'P', true}},
                                postal ? 3 : 2, -1, 8);
  if (chosen == 0) return Done();
  const labels::AddressLayout layout = chosen == 3 ? labels::AddressLayout::Postal : labels::AddressLayout::Classic;
  labels::RecordLabels.Layout = layout;
  std::string why;
  Kept(ThePrinter().SetAddressLayout(std::string(labels::LayoutName(layout)), &why), why);
  Done();
}

// ---- T = Test sheet -------------------------------------------------------------

namespace {

// One label of the stock, framed by its edge, saying what it is: the test
// of a label printer or a raw one.
print::Label FramedLabel(print::LabelStock stock) {
  const bool small = stock == print::LabelStock::Small;
  // Columns and lines at 10 and 6 an inch inside 3 1/2 x 15/16 in or
  // 3 7/8 x 2 7/8 in, the last line of the 6 or 18 left for the gap.
  const std::size_t width = small ? 35 : 38, framed = small ? 5 : 17, lines = small ? 6 : 18;
  const print::PageOffset o = ThePrinter().Layout().Offset;
  const std::vector<std::string> text = {
      "WrenLet Label test label",
      small ? "3 1/2 by 15/16 in" : "3 7/8 by 2 7/8 in",
      "offset " + print::OffsetText(o.Across) + " / " + print::OffsetText(o.Down) + " mm",
  };
  std::string bar;
  for (std::size_t i = 0; i + 2 < width; ++i) bar += "═";
  print::Label label{stock, {}, {}};
  label.Lines.push_back("╔" + bar + "╗");
  for (std::size_t k = 1; k + 1 < framed; ++k) {
    std::string inside = k - 1 < text.size() ? " " + text[k - 1] : "";
    inside.resize(width - 2, ' ');
    label.Lines.push_back("║" + inside + "║");
  }
  label.Lines.push_back("╚" + bar + "╝");
  label.Lines.resize(lines);
  return label;
}

// Every cell of the sheet with its number.
std::vector<print::Label> NumberedCells(const SheetInUse& sheet) {
  std::vector<print::Label> labels;
  const std::size_t lines = sheet.Stock == print::LabelStock::Small ? 6 : 18;
  for (int cell = 1; cell <= sheet.Sheet.Cells; ++cell) {
    print::Label label{sheet.Stock, std::vector<std::string>(lines), {}};
    label.Lines[1] = std::to_string(cell);
    labels.push_back(std::move(label));
  }
  return labels;
}

}  // namespace

void PrintTestSheet() {
  Describe();
  if (!Now.Known) {
    ShowProblem("The printer cannot be asked what it prints:", Now.Problem);
    return Done();
  }
  std::vector<std::string> said;
  if (Now.Facts.TakesSheets()) {
    const std::optional<SheetInUse> sheet = PickSheet("The test of which sheet?");
    if (!sheet) return Done();
    ThePrinter().PrintTest(NumberedCells(*sheet));
    said = {"The test sheet has gone to " + DestinationText() + ":", "the " + std::to_string(sheet->Sheet.Cells) +
                                                                         " cells of " + sheet->Sheet.Sheet +
                                                                         ", each with its edge and number."};
  } else {
    const print::LabelStock stock =
        Now.Facts.Small.Goes != RunPlan::Way::Refused ? print::LabelStock::Small : print::LabelStock::Large;
    if (Now.Facts.For(stock).Goes == RunPlan::Way::Refused) {
      ShowProblem(DestinationText() + " cannot print these labels:", Now.Facts.Small.Refusal);
      return Done();
    }
    ThePrinter().PrintTest({FramedLabel(stock)});
    said = {
        "The test label has gone to " + DestinationText() + ":",
        std::string("one ") + (stock == print::LabelStock::Small ? "small" : "large") + " label, framed by its edge."};
  }
  ShowNoteLines(said);
  Done();
}

// ---- the menu -----------------------------------------------------------

namespace {

// Extended keys arrive at the letter step as scan codes, as in every menu.
constexpr MenuLine PrinterLines[] = {
    {" D = Destination ", 'D', ChooseDestination},
    {" S = Sheet ", 'S', ChooseSheet},
    {" C = Next cell ", 'C', ChangeNextCell},
    {" O = Offset ", 'O', ChangeOffset},
    {" L = Layout ", 'L', ChooseLayout},
    {" T = Test sheet ", 'T', PrintTestSheet},
    {" Q = Quit ", 'Q', QuitMenu},
};

}  // namespace

void PrinterMenu() {
  ClearPage();
  if (!print::TheMenuPrinter()) {
    ShowNoteLines({"There is no printer to set up here."});
    LastKey = EvCancel;
    return;
  }
  MenuChoice = 1;
  Describe();
  DrawStatus();
  RunMenu(PrinterLines, -1, MenuTop);
}

}  // namespace shell
