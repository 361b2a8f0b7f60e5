#include "print/render/ppd_facts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace print {
namespace {

// One main keyword line of a PPD: "*Keyword Option/Translation: Value".
struct PpdLine {
  std::string_view Keyword, Option, Translation, Value;
};

std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Every line that starts with "*" and is not a comment.  A quoted value
// runs to its closing quote, over line ends (*FoomaticRIPCommandLine).
std::vector<PpdLine> Lines(std::string_view ppd) {
  std::vector<PpdLine> lines;
  std::size_t at = 0;
  while (at < ppd.size()) {
    std::size_t end = ppd.find('\n', at);
    if (end == std::string_view::npos) end = ppd.size();
    std::string_view line = ppd.substr(at, end - at);
    const std::size_t colon = line.find(':');
    if (line.starts_with("*") && !line.starts_with("*%") && colon != std::string_view::npos) {
      PpdLine l;
      std::string_view head = line.substr(1, colon - 1);
      const std::size_t space = head.find_first_of(" \t");
      l.Keyword = Trim(head.substr(0, space));
      if (space != std::string_view::npos) {
        std::string_view option = Trim(head.substr(space));
        const std::size_t slash = option.find('/');
        l.Option = Trim(option.substr(0, slash));
        if (slash != std::string_view::npos) l.Translation = Trim(option.substr(slash + 1));
      }
      std::string_view value = Trim(line.substr(colon + 1));
      if (value.starts_with('"')) {
        const std::size_t open = at + colon + 1 + line.substr(colon + 1).find('"');
        std::size_t close = ppd.find('"', open + 1);
        if (close == std::string_view::npos) close = ppd.size();
        value = ppd.substr(open + 1, close - open - 1);
        if (close > end && close != ppd.size()) {
          end = ppd.find('\n', close);
          if (end == std::string_view::npos) end = ppd.size();
        }
      }
      l.Value = value;
      lines.push_back(l);
    }
    at = end + 1;
  }
  return lines;
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  for (std::size_t w = s.find_first_not_of(" \t\r\n"); w != std::string_view::npos;
       w = s.find_first_not_of(" \t\r\n", w)) {
    const std::size_t end = std::min(s.size(), s.find_first_of(" \t\r\n", w));
    words.push_back(s.substr(w, end - w));
    w = end;
  }
  return words;
}

std::vector<double> Numbers(std::string_view s) {
  std::vector<double> out;
  for (std::string_view w : Words(s)) {
    std::string copy(w);
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return {};
    out.push_back(v);
  }
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The drivers of the label printers Debian packages: CUPS' own for Dymo,
// Zebra and Intellitech (label.drv), printer-driver-dymo's, and
// printer-driver-ptouch's for the Brother QL and P-touch, which foomatic-rip
// runs.
constexpr std::string_view LabelDrivers[] = {"rastertolabel", "raster2dymolw", "raster2dymolm", "rastertoptch"};

bool NamesLabelDriver(std::string_view text) {
  const std::string lower = Lower(text);
  return std::any_of(std::begin(LabelDrivers), std::end(LabelDrivers),
                     [&](std::string_view d) { return lower.find(d) != std::string::npos; });
}

// The option's entry for the choice, or for a choice its maker extended
// ("88.9x23.81mm" and its "88.9x23.81mm.Borderless").
const PpdLine* EntryFor(const std::vector<PpdLine>& lines, std::string_view keyword, std::string_view choice) {
  const PpdLine* extended = nullptr;
  for (const PpdLine& l : lines) {
    if (l.Keyword != keyword) continue;
    if (l.Option == choice) return &l;
    if (!extended && l.Option.size() > choice.size() && l.Option.starts_with(choice) && l.Option[choice.size()] == '.')
      extended = &l;
  }
  return extended;
}

// "88.9x23.81mm", "4x6in": a size a PPD's name carries, in points.
std::optional<MediaSize> SizeInName(std::string_view name) {
  const std::size_t dot = name.find('.', name.find_first_not_of("0123456789.x"));
  return SizeOfMediaName("_" + std::string(name.substr(0, dot)));
}

}  // namespace

void ReadPpdFacts(std::string_view ppd, QueueFacts* facts) {
  facts->HasPpd = true;
  facts->RasterDriver = RasterDriverFilters(ppd);
  const std::vector<PpdLine> lines = Lines(ppd);
  std::string_view defaultSize, defaultType;
  bool filters = false, rawOnly = true;
  for (const PpdLine& l : lines) {
    if (l.Keyword == "LandscapeOrientation") facts->LandscapeMinus90 = l.Value == "Minus90";
    if (l.Keyword == "DefaultPageSize") defaultSize = l.Value;
    if (l.Keyword == "DefaultMediaType") defaultType = l.Value;
    if (l.Keyword == "FoomaticRIPCommandLine" && NamesLabelDriver(l.Value)) facts->LabelDriver = true;
    if (l.Keyword == "cupsFilter" || l.Keyword == "cupsFilter2") {
      const std::vector<std::string_view> words = Words(l.Value);
      if (words.size() < 3) continue;
      filters = true;
      if (words[0] != RawFormat) rawOnly = false;
      const std::string_view program = words.back();
      if (NamesLabelDriver(program.substr(program.rfind('/') + 1))) facts->LabelDriver = true;
    }
  }
  facts->RawFiltersOnly = filters && rawOnly;

  if (!defaultType.empty()) {
    const PpdLine* type = EntryFor(lines, "MediaType", defaultType);
    facts->Continuous = Lower(defaultType).find("continuous") != std::string::npos ||
                        (type && Lower(type->Translation).find("continuous") != std::string::npos);
  }

  if (defaultSize.empty()) return;
  Media m;
  m.Name = std::string(defaultSize);
  if (const PpdLine* dim = EntryFor(lines, "PaperDimension", defaultSize)) {
    const std::vector<double> wh = Numbers(dim->Value);
    if (wh.size() == 2 && wh[0] > 0 && wh[1] > 0) m.Size = {wh[0], wh[1]};
  }
  if (m.Size.Width <= 0)
    if (auto s = SizeInName(defaultSize)) m.Size = *s;
  if (m.Size.Width <= 0) return;
  // llx lly urx ury, from the bottom left corner.
  if (const PpdLine* area = EntryFor(lines, "ImageableArea", defaultSize)) {
    const std::vector<double> box = Numbers(area->Value);
    if (box.size() == 4)
      m.Margins = {std::max(0.0, box[0]), std::max(0.0, m.Size.Width - box[2]), std::max(0.0, m.Size.Height - box[3]),
                   std::max(0.0, box[1])};
  }
  facts->PpdDefault = m;
}

bool RasterDriverFilters(std::string_view ppd) {
  bool driver = false;
  for (std::size_t at = ppd.find("*cupsFilter"); at != std::string_view::npos; at = ppd.find("*cupsFilter", at + 1)) {
    if (at > 0 && ppd[at - 1] != '\n') continue;
    std::string_view line = ppd.substr(at, ppd.find('\n', at) - at);
    const bool two = line.starts_with("*cupsFilter2:");
    if (!two && !line.starts_with("*cupsFilter:")) continue;
    // "source cost program" or "source destination cost program".
    const std::size_t open = line.find('"'), close = line.rfind('"');
    if (open == std::string_view::npos || close <= open) continue;
    const std::vector<std::string_view> words = Words(line.substr(open + 1, close - open - 1));
    if (words.size() < (two ? 4u : 3u)) continue;
    const std::string_view source = words[0], program = words.back();
    const std::string_view made = two ? words[1] : std::string_view();
    auto isDocument = [](std::string_view type) {
      return type == "application/pdf" || type == "application/vnd.cups-pdf" || type == "application/postscript" ||
             type == "application/vnd.cups-postscript" || type.starts_with("image/");
    };
    if (isDocument(source) || isDocument(made)) return false;
    if (source == "application/vnd.cups-raster" && program != "-") driver = true;
  }
  return driver;
}

}  // namespace print
