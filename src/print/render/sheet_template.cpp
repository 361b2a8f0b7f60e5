#include "print/render/sheet_template.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "print/render/xml_tags.h"

namespace print {
namespace {

namespace fs = std::filesystem;

// Brand and part as a user may type them: case, hyphens, underscores and
// repeated blanks do not count.
std::string Normalised(std::string_view text) {
  std::string out;
  for (char c : text) {
    char k = c == '-' || c == '_' || c == '\t' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (k == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(k);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A hundred times the largest file of glabels-data.
constexpr std::uintmax_t MaxFileSize = 16 << 20;

bool ReadFile(const fs::path& path, std::string* text, std::string* why) {
  std::error_code ec;
  // A FIFO would never end, a device not either.
  if (!fs::is_regular_file(path, ec)) {
    *why = path.string() + ": it is not a file";
    return false;
  }
  if (const std::uintmax_t size = fs::file_size(path, ec); !ec && size > MaxFileSize) {
    *why = path.string() + ": it is larger than a template file can be";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  if (!in && !in.eof()) {
    *why = path.string() + ": it cannot be read";
    return false;
  }
  *text = s.str();
  return true;
}

std::optional<int> ParseCount(const std::string* text) {
  if (!text) return std::nullopt;
  int n = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
  if (ec != std::errc() || end != text->data() + text->size() || n < 1 || n > 1000) return std::nullopt;
  return n;
}

// The largest page a PDF may have: 14400 units, 200 inches, a side.
constexpr double MaxPage = 14400;
// More labels than any sheet has: a template that claims them is no sheet.
constexpr std::size_t MaxCells = 10000;

std::string Inches(double points) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", points / 72);
  return text;
}

std::string Size(double width, double height) { return Inches(width) + " x " + Inches(height) + " in"; }

// Why a template's sizes make no sheet, or empty when they do.  A size that
// is no number (a length of 1e999in) fails the upper bounds.
std::string AbsurdSizes(const SheetTemplate& s) {
  if (s.PaperWidth <= 0 || s.PaperHeight <= 0) return "its page size is zero or less";
  if (!(s.PaperWidth <= MaxPage && s.PaperHeight <= MaxPage))
    return "its page (" + Size(s.PaperWidth, s.PaperHeight) + ") is larger than a PDF page can be (" +
           Size(MaxPage, MaxPage) + ")";
  if (s.CellWidth <= 0 || s.CellHeight <= 0) return "its label size is zero or less";
  if (!(s.CellWidth <= s.PaperWidth && s.CellHeight <= s.PaperHeight))
    return "its labels (" + Size(s.CellWidth, s.CellHeight) + ") are larger than its page (" +
           Size(s.PaperWidth, s.PaperHeight) + ")";
  if (!(s.Round >= 0 && s.Round < MaxPage && s.MarkupMargin >= 0 && s.MarkupMargin < MaxPage))
    return "its corner radius or its text margin is out of range";
  for (const SheetCell& c : s.Cells)
    if (!(std::fabs(c.X) <= MaxPage && std::fabs(c.Y) <= MaxPage)) return "its labels lie far off the page";
  return {};
}

std::optional<double> LengthOf(const XmlTag& tag, std::string_view name) {
  const std::string* v = tag.Attribute(name);
  return v ? ParseLength(*v) : std::nullopt;
}

}  // namespace

std::optional<double> ParseLength(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::size_t unitAt = text.size();
  while (unitAt > 0 && std::isalpha(static_cast<unsigned char>(text[unitAt - 1]))) --unitAt;
  std::string_view number = text.substr(0, unitAt), unit = text.substr(unitAt);
  if (number.empty()) return std::nullopt;
  // strtod reads the C locale's decimal point; the files always use '.'.
  std::string copy(number);
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  double scale;
  if (unit.empty() || unit == "pt") scale = 1;
  else if (unit == "in") scale = 72;
  else if (unit == "mm") scale = 72 / 25.4;
  else if (unit == "cm") scale = 72 / 2.54;
  else if (unit == "pc") scale = 12;
  else return std::nullopt;
  return value * scale;
}

std::string_view DefaultSheetName(LabelStock stock, Paper paper) {
  const bool a4 = paper == Paper::A4;
  if (stock == LabelStock::Small) return a4 ? "Avery 7160" : "Avery 5160";
  return a4 ? "Avery 7165" : "Avery 5164";
}

std::vector<fs::path> TemplateCatalog::DefaultFolders() {
  std::vector<fs::path> folders = {"/usr/share/libglabels-3.0/templates"};
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (config && *config) folders.push_back(fs::path(config) / "libglabels-3.0" / "templates");
  else if (home && *home) folders.push_back(fs::path(home) / ".config" / "libglabels-3.0" / "templates");
  return folders;
}

void TemplateCatalog::LoadFolder(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".xml") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  // Templates name their paper by id: the sizes come first.
  std::stable_partition(files.begin(), files.end(),
                        [](const fs::path& p) { return p.filename() == "paper-sizes.xml"; });
  for (const auto& file : files) {
    std::string text, why;
    const bool ok = ReadFile(file, &text, &why) &&
                    (file.filename() == "paper-sizes.xml" ? LoadPaperSizes(text, file.string(), &why)
                                                          : LoadTemplates(text, file.string(), &why));
    if (!ok) skipped_.push_back("skipped sheet template file " + why);
  }
}

bool TemplateCatalog::LoadPaperSizes(std::string_view xml, std::string_view origin, std::string* why) {
  XmlTagReader reader(xml);
  XmlTag tag;
  std::map<std::string, std::pair<double, double>> read;
  while (reader.Next(&tag)) {
    if (tag.Closing || tag.Name != "Paper-size") continue;
    const std::string* id = tag.Attribute("id");
    auto w = LengthOf(tag, "width"), h = LengthOf(tag, "height");
    if (id && w && h && *w > 0 && *h > 0) read[*id] = {*w, *h};
  }
  if (!reader.Error().empty()) {
    *why = std::string(origin) + ": " + reader.Error();
    return false;
  }
  for (const auto& [id, size] : read) papers_[id] = size;
  return true;
}

bool TemplateCatalog::LoadTemplates(std::string_view xml, std::string_view origin, std::string* why) {
  if (papers_.empty()) {
    // The two sizes every default sheet needs, should paper-sizes.xml be gone.
    papers_["US-Letter"] = {8.5 * 72, 11 * 72};
    papers_["A4"] = {210 * 72 / 25.4, 297 * 72 / 25.4};
  }
  XmlTagReader reader(xml);
  XmlTag tag;
  // Kept only once the whole file has been read.
  std::vector<Entry> read;
  std::vector<std::string> skipped;
  std::optional<Entry> current;
  std::string absurd;  // why the current template is no sheet at all
  bool inShape = false, shapeSeen = false;
  auto finish = [&] {
    Entry& e = *current;
    if (e.Equiv.empty() && e.Unusable.empty() && absurd.empty()) {
      SheetTemplate& s = *e.Sheet;
      if (!shapeSeen) e.Unusable = "it has no label shape";
      else if (s.Cells.empty()) e.Unusable = "it has no layout of its labels";
      if (e.Unusable.empty()) {
        absurd = AbsurdSizes(s);
        std::sort(s.Cells.begin(), s.Cells.end(),
                  [](const SheetCell& a, const SheetCell& b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
      }
    }
    if (!absurd.empty()) {
      skipped.push_back("skipped sheet template " + e.Brand + " " + e.Part + " of " + std::string(origin) + ": " +
                        absurd);
    } else {
      if (!e.Unusable.empty()) e.Sheet.reset();
      read.push_back(std::move(e));
    }
    current.reset();
    absurd.clear();
  };
  while (reader.Next(&tag)) {
    if (tag.Name == "Template") {
      if (tag.Closing) {
        if (current) finish();
        continue;
      }
      if (current) finish();
      const std::string* brand = tag.Attribute("brand");
      const std::string* part = tag.Attribute("part");
      if (!brand || !part) continue;  // not a template this program can name
      current.emplace();
      current->Brand = *brand;
      current->Part = *part;
      inShape = shapeSeen = false;
      if (const std::string* equiv = tag.Attribute("equiv")) {
        current->Equiv = *equiv;
      } else {
        SheetTemplate& s = current->Sheet.emplace();
        s.Brand = *brand;
        s.Part = *part;
        const std::string* d = tag.Attribute("_description");
        if (!d) d = tag.Attribute("description");
        if (d) s.Description = *d;
        const std::string* size = tag.Attribute("size");
        s.PaperId = size ? *size : "Other";
        if (s.PaperId == "Other") {
          auto w = LengthOf(tag, "width"), h = LengthOf(tag, "height");
          if (w && h) {
            s.PaperWidth = *w;
            s.PaperHeight = *h;
          } else {
            current->Unusable = "its page size is not given";
          }
        } else if (auto p = papers_.find(s.PaperId); p != papers_.end()) {
          s.PaperWidth = p->second.first;
          s.PaperHeight = p->second.second;
        } else {
          current->Unusable = "its paper size " + s.PaperId + " is unknown";
        }
      }
      if (tag.SelfClosing) finish();
      continue;
    }
    if (!current || !current->Sheet) continue;
    SheetTemplate& s = *current->Sheet;
    if (tag.Name.starts_with("Label-")) {
      if (tag.Closing) {
        inShape = false;
        continue;
      }
      if (shapeSeen) continue;  // a second shape is not one of this sheet's cells
      shapeSeen = true;
      inShape = !tag.SelfClosing;
      if (tag.Name != "Label-rectangle") {
        current->Unusable = "its labels are not rectangles (" + tag.Name.substr(6) + ")";
        continue;
      }
      auto w = LengthOf(tag, "width"), h = LengthOf(tag, "height");
      if (!w || !h) {
        current->Unusable = "its label size is not given";
        continue;
      }
      s.CellWidth = *w;
      s.CellHeight = *h;
      s.Round = LengthOf(tag, "round").value_or(0);
      continue;
    }
    if (!inShape || tag.Closing) continue;
    if (tag.Name == "Markup-margin") {
      s.MarkupMargin = LengthOf(tag, "size").value_or(0);
    } else if (tag.Name == "Layout") {
      auto nx = ParseCount(tag.Attribute("nx")), ny = ParseCount(tag.Attribute("ny"));
      auto x0 = LengthOf(tag, "x0"), y0 = LengthOf(tag, "y0");
      auto dx = LengthOf(tag, "dx").value_or(0), dy = LengthOf(tag, "dy").value_or(0);
      if (!nx || !ny || !x0 || !y0) {
        current->Unusable = "a layout of its labels is incomplete";
        continue;
      }
      if (s.Cells.size() + static_cast<std::size_t>(*nx) * static_cast<std::size_t>(*ny) > MaxCells) {
        absurd = "it has more than " + std::to_string(MaxCells) + " labels on a sheet";
        s.Cells.clear();
        continue;
      }
      for (int iy = 0; iy < *ny; ++iy)
        for (int ix = 0; ix < *nx; ++ix) s.Cells.push_back({*x0 + ix * dx, *y0 + iy * dy});
    }
  }
  if (current) finish();
  if (!reader.Error().empty()) {
    *why = std::string(origin) + ": " + reader.Error();
    return false;
  }
  for (Entry& e : read) {
    byName_[Normalised(e.Brand + " " + e.Part)] = entries_.size();
    entries_.push_back(std::move(e));
  }
  skipped_.insert(skipped_.end(), skipped.begin(), skipped.end());
  return true;
}

std::optional<SheetTemplate> TemplateCatalog::Resolve(const Entry& entry, std::string* why) const {
  const Entry* e = &entry;
  // An equivalent part names another of the same brand; a few steps at most.
  for (int step = 0; step < 8 && !e->Equiv.empty(); ++step) {
    auto it = byName_.find(Normalised(e->Brand + " " + e->Equiv));
    if (it == byName_.end()) {
      *why = "sheet template " + entry.Brand + " " + entry.Part + " is the same as " + e->Brand + " " + e->Equiv +
             ", which is not there";
      return std::nullopt;
    }
    e = &entries_[it->second];
  }
  if (!e->Sheet) {
    *why = "sheet template " + e->Brand + " " + e->Part +
           " cannot be used: " + (e->Unusable.empty() ? std::string("it refers to itself") : e->Unusable);
    return std::nullopt;
  }
  SheetTemplate s = *e->Sheet;
  s.Brand = entry.Brand;
  s.Part = entry.Part;
  return s;
}

std::optional<SheetTemplate> TemplateCatalog::Find(std::string_view name, std::string* why) const {
  const std::string key = Normalised(name);
  if (auto it = byName_.find(key); it != byName_.end()) return Resolve(entries_[it->second], why);
  std::vector<const Entry*> byPart;
  for (const auto& [full, index] : byName_) {
    const Entry& e = entries_[index];
    if (Normalised(e.Part) == key) byPart.push_back(&e);
  }
  if (byPart.size() == 1) return Resolve(*byPart.front(), why);
  if (byPart.empty()) {
    *why = "no sheet template is named " + std::string(name);
  } else {
    *why = "several brands make part " + std::string(name) + " (";
    for (std::size_t i = 0; i < byPart.size() && i < 4; ++i)
      *why += (i ? ", " : "") + byPart[i]->Brand + " " + byPart[i]->Part;
    *why += byPart.size() > 4 ? ", ...): name the brand too" : "): name the brand too";
  }
  return std::nullopt;
}

std::vector<SheetTemplate> TemplateCatalog::Sheets() const {
  std::vector<SheetTemplate> sheets;
  std::string why;
  // By name, once each: a template read again later stands for the earlier.
  for (const auto& [name, index] : byName_)
    if (auto s = Resolve(entries_[index], &why)) sheets.push_back(std::move(*s));
  return sheets;
}

TemplateCatalog InstalledTemplates() {
  TemplateCatalog catalog;
  for (const fs::path& folder : TemplateCatalog::DefaultFolders()) catalog.LoadFolder(folder);
  return catalog;
}

std::optional<SheetTemplate> FindInstalledSheet(std::string_view name, std::string* why) {
  const TemplateCatalog catalog = InstalledTemplates();
  if (catalog.Size() == 0) {
    *why = "no sheet templates are installed (Debian package glabels-data)";
    return std::nullopt;
  }
  return catalog.Find(name, why);
}

}  // namespace print
