#include "print/render/job_plan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace print {
namespace {

constexpr double Mm = 72 / 25.4;
// Sizes within a millimetre are the same size: PWG names round to a
// hundredth of a millimetre, PPDs to a point.
constexpr double SameSize = 1 * Mm;
// A named label at most this much larger than the stock, each way, still
// takes it: the text keeps its place from the top left corner.
constexpr double LabelSlack = 6.35 * Mm;
// printer-type: the queue prints custom sizes.
constexpr int VariableSize = 0x8000;

bool Near(double a, double b) { return std::fabs(a - b) <= SameSize; }

bool IsCustomRange(std::string_view name) { return name.starts_with("custom_min_") || name.starts_with("custom_max_"); }

std::optional<double> Number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string copy(text);
  char* end = nullptr;
  double v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !(v > 0)) return std::nullopt;
  return v;
}

std::optional<Paper> PaperOf(const MediaSize& s) {
  if (Near(s.Width, 612) && Near(s.Height, 792)) return Paper::Letter;
  if (Near(s.Width, 210 * Mm) && Near(s.Height, 297 * Mm)) return Paper::A4;
  return std::nullopt;
}

std::string Trimmed(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// "58.76 x 101.6 mm" from a name, or the name itself.
std::string Readable(std::string_view name) {
  std::size_t cut = name.rfind('_');
  std::string_view dims = cut == std::string_view::npos ? name : name.substr(cut + 1);
  std::size_t x = dims.find('x');
  if (!SizeOfMediaName(name) || x == std::string_view::npos) return std::string(name);
  std::string_view unit = dims.substr(dims.size() - 2);
  return std::string(dims.substr(0, x)) + " x " + std::string(dims.substr(x + 1, dims.size() - x - 3)) + " " +
         std::string(unit);
}

struct Fit {
  std::string Media;
  bool Turned = false;
};

// The stock as one of the queue's named sizes, either way round: the same
// size (exact), or else the smallest label a little larger than the stock.
std::optional<Fit> NamedFit(const QueueFacts& q, const StockSize& stock, bool exact) {
  std::optional<Fit> best;
  double bestArea = 0;
  for (bool turned : {false, true}) {
    const double w = turned ? stock.Height : stock.Width, h = turned ? stock.Width : stock.Height;
    for (const std::string& name : q.MediaSupported) {
      if (IsCustomRange(name)) continue;
      auto s = SizeOfMediaName(name);
      if (!s) continue;
      if (exact) {
        if (Near(s->Width, w) && Near(s->Height, h)) return Fit{name, turned};
        continue;
      }
      const bool takes = s->Width >= w - SameSize && s->Height >= h - SameSize && s->Width <= w + LabelSlack &&
                         s->Height <= h + LabelSlack;
      if (takes && (!best || s->Width * s->Height < bestArea)) {
        best = Fit{name, turned};
        bestArea = s->Width * s->Height;
      }
    }
  }
  return best;
}

// The stock as a custom size inside the queue's custom_min_ / custom_max_.
std::optional<Fit> CustomFit(const QueueFacts& q, const StockSize& stock) {
  std::optional<MediaSize> low, high;
  for (const std::string& name : q.MediaSupported) {
    if (name.starts_with("custom_min_")) low = SizeOfMediaName(name);
    if (name.starts_with("custom_max_")) high = SizeOfMediaName(name);
  }
  if (!low || !high) return std::nullopt;
  for (bool turned : {false, true}) {
    const double w = turned ? stock.Height : stock.Width, h = turned ? stock.Width : stock.Height;
    if (w >= low->Width - SameSize && h >= low->Height - SameSize && w <= high->Width + SameSize &&
        h <= high->Height + SameSize)
      return Fit{"Custom." + CustomMediaSize(w, h), turned};
  }
  return std::nullopt;
}

// The name among the queue's media for a paper of this size.
std::optional<std::string> PaperName(const QueueFacts& q, const MediaSize& paper) {
  for (const std::string& name : q.MediaSupported) {
    if (IsCustomRange(name)) continue;
    auto s = SizeOfMediaName(name);
    if (s && Near(s->Width, paper.Width) && Near(s->Height, paper.Height)) return name;
  }
  return std::nullopt;
}

JobPlan LabelPlan(const QueueFacts& q, const Fit& fit) {
  JobPlan plan;
  plan.Kind = JobKind::LabelPages;
  plan.Media = fit.Media;
  plan.Orientation = !fit.Turned ? 3 : q.LandscapeMinus90 ? 5 : 4;
  return plan;
}

bool IsRawQueue(const QueueFacts& q) {
  if (q.MakeAndModel == RawMakeAndModel) return true;
  if (q.MakeAndModel.find("Text-Only") != std::string::npos) return true;
  return !q.HasPpd && q.MediaSupported.empty();
}

}  // namespace

std::string_view KindName(JobKind kind) {
  switch (kind) {
    case JobKind::Raw: return "raw";
    case JobKind::LabelPages: return "label pages";
    case JobKind::Sheets: return "sheets";
  }
  return "raw";
}

std::optional<JobKind> ParseJobKind(std::string_view word) {
  if (word == "raw") return JobKind::Raw;
  if (word == "labels") return JobKind::LabelPages;
  if (word == "sheets") return JobKind::Sheets;
  return std::nullopt;
}

std::optional<MediaSize> SizeOfMediaName(std::string_view name) {
  std::size_t cut = name.rfind('_');
  if (cut == std::string_view::npos) return std::nullopt;
  std::string_view dims = name.substr(cut + 1);
  double scale;
  if (dims.ends_with("in")) scale = 72;
  else if (dims.ends_with("mm")) scale = Mm;
  else return std::nullopt;
  dims.remove_suffix(2);
  std::size_t x = dims.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto w = Number(dims.substr(0, x)), h = Number(dims.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return MediaSize{*w * scale, *h * scale};
}

std::string CustomMediaSize(double width, double height) {
  return Trimmed(width / 72) + "x" + Trimmed(height / 72) + "in";
}

JobDecision ChooseJob(const QueueFacts& q, LabelStock stockKind, const JobRequest& request) {
  const StockSize& stock = SizeOf(stockKind);
  const std::optional<MediaSize> defaultPaper = SizeOfMediaName(q.MediaDefault);
  const bool custom = (q.PrinterType & VariableSize) != 0 ||
                      std::any_of(q.MediaSupported.begin(), q.MediaSupported.end(),
                                  [](const std::string& n) { return n.starts_with("custom_max_"); });
  // The stock's own size, then a custom size (drawn to the edge, where a
  // larger named label may keep margins of its own), then a larger label.
  auto labelFit = [&]() -> std::optional<Fit> {
    if (auto exact = NamedFit(q, stock, true)) return exact;
    if (custom)
      if (auto c = CustomFit(q, stock)) return c;
    return NamedFit(q, stock, false);
  };
  // Sheets go on the named template's paper, else on the default paper when
  // a default template is made for it.
  auto sheetPlan = [&](bool forced) -> std::optional<JobPlan> {
    JobPlan plan;
    plan.Kind = JobKind::Sheets;
    if (request.NamedSheetPaper) {
      plan.SheetPaper = PaperOf(*request.NamedSheetPaper).value_or(Paper::Other);
      if (auto name = PaperName(q, *request.NamedSheetPaper)) plan.Media = *name;
      else if (!forced) return std::nullopt;
      return plan;
    }
    if (defaultPaper) {
      if (auto paper = PaperOf(*defaultPaper)) {
        plan.SheetPaper = *paper;
        plan.Media = q.MediaDefault;
        return plan;
      }
    }
    if (!forced) return std::nullopt;
    plan.SheetPaper = Paper::Letter;
    plan.Media = PaperName(q, {612, 792}).value_or("");
    return plan;
  };

  JobDecision d;
  if (request.Forced) {
    switch (*request.Forced) {
      case JobKind::Raw: d.Plan = JobPlan{}; return d;
      case JobKind::LabelPages:
        if (auto fit = labelFit()) d.Plan = LabelPlan(q, *fit);
        else d.Plan = LabelPlan(q, Fit{"Custom." + CustomMediaSize(stock.Width, stock.Height), false});
        return d;
      case JobKind::Sheets: d.Plan = sheetPlan(true); return d;
    }
  }
  if (IsRawQueue(q)) {
    d.Plan = JobPlan{};
    return d;
  }
  if (auto fit = labelFit()) {
    d.Plan = LabelPlan(q, *fit);
    return d;
  }
  if ((d.Plan = sheetPlan(false))) return d;
  d.Refusal = "it takes neither " + std::string(stock.Name) + " labels nor sheets of them on ";
  if (request.NamedSheetPaper)
    d.Refusal += "the named sheet's paper (" +
                 CustomMediaSize(request.NamedSheetPaper->Width, request.NamedSheetPaper->Height) + ")";
  else if (!q.MediaDefault.empty() && q.MediaDefault != "unknown")
    d.Refusal += "its paper (" + Readable(q.MediaDefault) + ")";
  else d.Refusal += "its paper (none set)";
  return d;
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
    std::vector<std::string_view> words;
    std::string_view value = line.substr(open + 1, close - open - 1);
    for (std::size_t w = value.find_first_not_of(" \t"); w != std::string_view::npos;
         w = value.find_first_not_of(" \t", w)) {
      const std::size_t end = std::min(value.size(), value.find_first_of(" \t", w));
      words.push_back(value.substr(w, end - w));
      w = end;
    }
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

bool TakesSeveralDocuments(const QueueFacts& queue, const JobPlan& plan) {
  return plan.Kind == JobKind::LabelPages && queue.RasterDriver;
}

}  // namespace print
