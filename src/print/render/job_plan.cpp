#include "print/render/job_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace print {
namespace {

constexpr double Mm = 72 / 25.4;
// Sizes within a millimetre are the same size: PWG names round to a
// hundredth of a millimetre, PPDs to a point, a label's own size to what
// its maker prints on the box.
constexpr double SameSize = 1 * Mm;
// The narrowest office sheet, a half-letter (5 1/2 in; A5 is 148 mm):
// anything narrower is a label.
constexpr double NarrowestSheet = 5.5 * 72;
// printer-type: the queue prints custom sizes.
constexpr int VariableSize = 0x8000;

bool Near(double a, double b) { return std::fabs(a - b) <= SameSize; }
bool SameMediaSize(const MediaSize& a, const MediaSize& b) {
  return Near(a.Width, b.Width) && Near(a.Height, b.Height);
}

bool IsCustomRange(std::string_view name) { return name.starts_with("custom_min_") || name.starts_with("custom_max_"); }

std::optional<double> Number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string copy(text);
  char* end = nullptr;
  double v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !(v > 0) || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<Paper> PaperOf(const MediaSize& s) {
  if (Near(s.Width, 612) && Near(s.Height, 792)) return Paper::Letter;
  if (Near(s.Width, 210 * Mm) && Near(s.Height, 297 * Mm)) return Paper::A4;
  return std::nullopt;
}

std::string Trimmed(double v, int decimals = 4) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

bool Takes(const QueueFacts& q, std::string_view format) {
  return q.DocumentFormats.empty() ||
         std::find(q.DocumentFormats.begin(), q.DocumentFormats.end(), format) != q.DocumentFormats.end();
}

bool IsRawQueue(const QueueFacts& q) {
  if (q.MakeAndModel == RawMakeAndModel) return true;
  if (q.MakeAndModel.find("Text-Only") != std::string::npos) return true;
  if (q.RawFiltersOnly) return true;
  // A queue that lists its formats and takes no PDF takes raw bytes only.
  if (!Takes(q, PdfFormat) && Takes(q, RawFormat)) return true;
  return !q.HasPpd && q.MediaSupported.empty();
}

// The name among the queue's media for a paper of this size.
std::optional<std::string> PaperName(const QueueFacts& q, const MediaSize& paper) {
  for (const std::string& name : q.MediaSupported) {
    if (IsCustomRange(name)) continue;
    auto s = SizeOfMediaName(name);
    if (s && SameMediaSize(*s, paper)) return name;
  }
  return std::nullopt;
}

// The stock's own size as one of the queue's named sizes or inside its
// custom range, either way round: for a queue that cannot say what it has
// loaded.
struct StockFit {
  std::string Media;
  bool Turned = false;
};

std::optional<StockFit> NamedStockFit(const QueueFacts& q, const StockSize& stock) {
  for (bool turned : {false, true}) {
    const MediaSize want = turned ? MediaSize{stock.Height, stock.Width} : MediaSize{stock.Width, stock.Height};
    if (auto name = PaperName(q, want)) return StockFit{*name, turned};
  }
  return std::nullopt;
}

std::optional<StockFit> CustomStockFit(const QueueFacts& q, const StockSize& stock) {
  std::optional<MediaSize> low, high;
  for (const std::string& name : q.MediaSupported) {
    if (name.starts_with("custom_min_")) low = SizeOfMediaName(name);
    if (name.starts_with("custom_max_")) high = SizeOfMediaName(name);
  }
  // A range the queue cannot state (custom_max_13x-490.-931in) is no range.
  if (!low || !high) return std::nullopt;
  for (bool turned : {false, true}) {
    const double w = turned ? stock.Height : stock.Width, h = turned ? stock.Width : stock.Height;
    if (w >= low->Width - SameSize && h >= low->Height - SameSize && w <= high->Width + SameSize &&
        h <= high->Height + SameSize)
      return StockFit{"Custom." + CustomMediaSize(w, h), turned};
  }
  return std::nullopt;
}

int OrientationFor(const QueueFacts& q, bool turned) { return !turned ? 3 : q.LandscapeMinus90 ? 5 : 4; }

// A page of the stock's own size, for a queue that says nothing of its
// margins.
JobPlan StockPlan(const QueueFacts& q, const StockSize& stock, const StockFit& fit) {
  JobPlan plan;
  plan.Kind = JobKind::LabelPages;
  plan.Media = fit.Media;
  plan.Orientation = OrientationFor(q, fit.Turned);
  plan.Page = {stock.Width, stock.Height};
  return plan;
}

// Where the stock goes on a loaded medium: across the head as it reads
// (false) or turned (true), whichever fits the medium and its printable
// width, the stock's own way first.  On continuous tape only the width
// counts.
std::optional<bool> Placement(const StockSize& stock, const Media& m, bool continuous) {
  const double printable = m.Size.Width - m.Margins.Left - m.Margins.Right;
  for (bool turned : {false, true}) {
    const double across = turned ? stock.Height : stock.Width, along = turned ? stock.Width : stock.Height;
    if (across > printable + SameSize) continue;
    if (!continuous && along > m.Size.Height + SameSize) continue;
    return turned;
  }
  return std::nullopt;
}

JobPlan LabelPlan(const QueueFacts& q, const StockSize& stock, const Media& m, bool turned) {
  JobPlan plan;
  plan.Kind = JobKind::LabelPages;
  MediaSize medium = m.Size;
  plan.Media = m.Name;
  if (q.Continuous) {
    // The tape's width, and as long as the label.
    medium.Height = turned ? stock.Width : stock.Height;
    plan.Media = "Custom." + CustomMediaSize(medium.Width, medium.Height);
  }
  plan.Orientation = OrientationFor(q, turned);
  plan.Page = turned ? MediaSize{medium.Height, medium.Width} : medium;
  plan.Unprintable = PageMargins(m.Margins, plan.Orientation);
  return plan;
}

std::string LabelRefusal(const QueueFacts& q, const StockSize& stock, const Media& m) {
  std::string takes = q.Continuous ? "it takes " + ReadableSize({m.Name, {m.Size.Width, 0}, {}}) + " tape"
                                   : "it takes " + ReadableSize(m) + " labels";
  // The medium would take it, but not what the printer prints of it.
  const MediaMargins none;
  if (Placement(stock, {m.Name, m.Size, none}, q.Continuous)) {
    const double printable = m.Size.Width - m.Margins.Left - m.Margins.Right;
    takes = "it prints " + ReadableSize({m.Name, {printable, 0}, {}}) + " across its " +
            (q.Continuous ? ReadableSize({m.Name, {m.Size.Width, 0}, {}}) + " tape" : ReadableSize(m) + " labels");
  }
  return takes + "; a " + std::string(stock.Name) + " label does not fit";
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

bool IsLabelSized(const MediaSize& size) { return std::min(size.Width, size.Height) < NarrowestSheet - SameSize; }

std::optional<Media> LoadedMedia(const QueueFacts& q) {
  std::optional<Media> deflt;
  const bool named = !q.MediaDefault.empty() && q.MediaDefault != "unknown";
  if (q.DefaultCol && q.DefaultCol->Size.Width > 0 && q.DefaultCol->Size.Height > 0) {
    deflt = q.DefaultCol;
    if (named) deflt->Name = q.MediaDefault;
  } else if (named) {
    if (auto size = SizeOfMediaName(q.MediaDefault)) deflt = Media{q.MediaDefault, *size, {}};
  }
  if (!deflt && q.PpdDefault) {
    deflt = q.PpdDefault;
    // Asked for by the name the queue lists for that size, where it lists one.
    if (auto name = PaperName(q, deflt->Size)) deflt->Name = *name;
  }
  if (q.Ready.empty()) return deflt;
  if (!deflt) return q.Ready.front();
  for (const Media& m : q.Ready)
    if (SameMediaSize(m.Size, deflt->Size)) {
      // The ready entry may be the one that knows the margins.
      if (!q.DefaultCol) deflt->Margins = m.Margins;
      break;
    }
  return deflt;
}

MediaMargins PageMargins(const MediaMargins& m, int orientation) {
  switch (orientation) {
    case 4: return {m.Bottom, m.Top, m.Left, m.Right};
    case 5: return {m.Top, m.Bottom, m.Right, m.Left};
    default: return m;
  }
}

std::string CustomMediaSize(double width, double height) {
  return Trimmed(width / 72) + "x" + Trimmed(height / 72) + "in";
}

std::string ReadableSize(const Media& media) {
  const bool inches = media.Name.ends_with("in") && SizeOfMediaName(media.Name);
  auto one = [&](double points) { return inches ? Trimmed(points / 72, 3) : Trimmed(points / Mm, 0); };
  const std::string unit = inches ? " in" : " mm";
  if (media.Size.Height <= 0) return one(media.Size.Width) + unit;
  return one(media.Size.Width) + " x " + one(media.Size.Height) + unit;
}

JobDecision ChooseJob(const QueueFacts& q, LabelStock stockKind, const JobRequest& request) {
  const StockSize& stock = SizeOf(stockKind);
  const std::optional<Media> loaded = LoadedMedia(q);
  const bool labelPrinter = q.LabelDriver || (loaded && IsLabelSized(loaded->Size));
  JobDecision d;

  // Sheets go on the named template's paper, else on the loaded paper when
  // a default template is made for it; the text keeps to what the printer
  // prints of it.
  auto sheetPlan = [&](bool forced) -> std::optional<JobPlan> {
    JobPlan plan;
    plan.Kind = JobKind::Sheets;
    if (loaded) plan.Unprintable = loaded->Margins;
    if (request.NamedSheetPaper) {
      plan.SheetPaper = PaperOf(*request.NamedSheetPaper).value_or(Paper::Other);
      plan.Page = *request.NamedSheetPaper;
      if (auto name = PaperName(q, *request.NamedSheetPaper)) plan.Media = *name;
      else if (!forced) return std::nullopt;
      return plan;
    }
    if (loaded) {
      if (auto paper = PaperOf(loaded->Size)) {
        plan.SheetPaper = *paper;
        plan.Media = loaded->Name;
        plan.Page = loaded->Size;
        return plan;
      }
    }
    if (!forced) return std::nullopt;
    plan.SheetPaper = Paper::Letter;
    plan.Page = {612, 792};
    plan.Media = PaperName(q, plan.Page).value_or("");
    if (!loaded || !PaperOf(loaded->Size)) plan.Unprintable = {};
    return plan;
  };
  // The stock on the loaded label, when it fits.
  auto loadedLabelPlan = [&]() -> std::optional<JobPlan> {
    if (!loaded) return std::nullopt;
    if (auto turned = Placement(stock, *loaded, q.Continuous)) return LabelPlan(q, stock, *loaded, *turned);
    return std::nullopt;
  };
  // The stock's own size, by a name the queue lists or inside its custom
  // range.
  auto stockPlan = [&]() -> std::optional<JobPlan> {
    if (auto fit = NamedStockFit(q, stock)) return StockPlan(q, stock, *fit);
    const bool custom = (q.PrinterType & VariableSize) != 0 ||
                        std::any_of(q.MediaSupported.begin(), q.MediaSupported.end(),
                                    [](const std::string& n) { return n.starts_with("custom_max_"); });
    if (custom)
      if (auto fit = CustomStockFit(q, stock)) return StockPlan(q, stock, *fit);
    return std::nullopt;
  };

  const bool pdf = Takes(q, PdfFormat), raw = Takes(q, RawFormat);
  if (!pdf && !raw) {
    d.Refusal = "it takes neither PDF documents nor raw bytes";
    return d;
  }
  if (request.Forced) {
    if (*request.Forced == JobKind::Raw) {
      if (raw) d.Plan = JobPlan{};
      else d.Refusal = "it takes no raw bytes";
      return d;
    }
    if (!pdf) {
      d.Refusal = "it takes no PDF documents";
      return d;
    }
    if (*request.Forced == JobKind::Sheets) {
      d.Plan = sheetPlan(true);
      return d;
    }
    if (labelPrinter) d.Plan = loadedLabelPlan();
    if (!d.Plan) d.Plan = stockPlan();
    if (!d.Plan) d.Plan = StockPlan(q, stock, {"Custom." + CustomMediaSize(stock.Width, stock.Height), false});
    return d;
  }
  if (IsRawQueue(q)) {
    d.Plan = JobPlan{};
    return d;
  }
  if (loaded && labelPrinter) {
    if (!(d.Plan = loadedLabelPlan())) d.Refusal = LabelRefusal(q, stock, *loaded);
    return d;
  }
  if (!loaded && (d.Plan = stockPlan())) return d;
  if ((d.Plan = sheetPlan(false))) return d;
  if (labelPrinter) {
    d.Refusal = "it has no label size set, and takes no " + std::string(stock.Name) + " labels";
    return d;
  }
  d.Refusal = "it takes neither " + std::string(stock.Name) + " labels nor sheets of them on ";
  if (request.NamedSheetPaper)
    d.Refusal += "the named sheet's paper (" +
                 CustomMediaSize(request.NamedSheetPaper->Width, request.NamedSheetPaper->Height) + ")";
  else if (loaded) d.Refusal += "its paper (" + ReadableSize(*loaded) + ")";
  else d.Refusal += "its paper (none set)";
  return d;
}

bool TakesSeveralDocuments(const QueueFacts& queue, const JobPlan& plan) {
  return plan.Kind == JobKind::LabelPages && queue.RasterDriver;
}

}  // namespace print
