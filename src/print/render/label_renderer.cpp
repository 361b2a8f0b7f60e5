#include "print/render/label_renderer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/utf8.h"
#include "print/print_options.h"
#include "print/render/line_shaper.h"

namespace print {
namespace {

// A text line's baseline sits this far down its 1/6 in: room for capitals
// and accents above it, for descenders below.
constexpr double BaselineAt = 0.75;
// The smallest text a label gets before lines are cut.
constexpr double SmallestFontSize = 6;
// Sheets hold at most this many different labels (copies of one count
// once) before they are drawn: a run of more is drawn in parts, each part
// at one size.
constexpr std::size_t HeldLabels = 4096;

bool Blank(unsigned char code) { return code == 0 || code == ' ' || code == 0xFF; }
bool Blank(char32_t c) { return c == 0 || c == ' ' || c == 0xA0; }

bool Ascii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Columns up to the last one that shows ink.
std::size_t VisibleLength(const std::string& line) {
  std::size_t n = line.size();
  while (n > 0 && Blank(static_cast<unsigned char>(line[n - 1]))) --n;
  return n;
}

std::size_t Indent(const std::string& line) {
  std::size_t n = 0;
  while (n < line.size() && Blank(static_cast<unsigned char>(line[n]))) ++n;
  return n;
}

struct Box {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  double Width() const { return Right - Left; }
  double Height() const { return Bottom - Top; }
  bool Holds(const Box& b) const {
    constexpr double Slack = 1e-6;
    return b.Left >= Left - Slack && b.Top >= Top - Slack && b.Right <= Right + Slack && b.Bottom <= Bottom + Slack;
  }
};

Box Inside(const Box& a, const Box& b) {
  Box r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  return r;
}

Box Printable(double width, double height, const MediaMargins& m) {
  return {m.Left, m.Top, width - m.Right, height - m.Bottom};
}

// A line of a label ready to draw: the blank columns before its text, and
// the text either as the code page bytes the monospace face's own table
// draws, or shaped (other scripts, and what the face lacks).
struct TextLine {
  std::size_t Indent = 0;
  double Width = 0;  // points from the indent to the end of the ink, at full size; 0: no ink
  std::string CodePage;
  std::shared_ptr<const ShapedLine> Shaped;
};

// The lines of a label that carry ink, what their text takes across (from
// the least indent to the longest line's end) and how many lines that is.
struct TextBlock {
  std::size_t First = 0, Last = 0;  // [First, Last)
  std::size_t Indent = 0;           // columns
  double Across = 0;                // points from the indent
  bool Empty() const { return First == Last; }
  double Width() const { return Across; }
  double Height() const { return static_cast<double>(Last - First) * LinePitch; }
};

TextBlock BlockOf(const std::vector<TextLine>& lines) {
  TextBlock b;
  b.Last = lines.size();
  while (b.First < b.Last && lines[b.First].Width == 0) ++b.First;
  while (b.Last > b.First && lines[b.Last - 1].Width == 0) --b.Last;
  b.Indent = SIZE_MAX;
  for (std::size_t k = b.First; k < b.Last; ++k)
    if (lines[k].Width > 0) b.Indent = std::min(b.Indent, lines[k].Indent);
  if (b.Empty()) b.Indent = 0;
  for (std::size_t k = b.First; k < b.Last; ++k)
    if (lines[k].Width > 0)
      b.Across = std::max(b.Across, static_cast<double>(lines[k].Indent - b.Indent) * CharPitch + lines[k].Width);
  return b;
}

// The most a block may be scaled to fit the room from its top left corner.
double FitScale(const TextBlock& b, double width, double height) {
  return std::min({1.0, width / b.Width(), height / b.Height()});
}

// The entry CAIRO_DEBUG_PDF that print::PreparePrintingEnvironment put in
// the environment, or nullptr (not prepared, or the user's own).
char* PlainStreamsEntry() {
  for (char** e = environ; *e; ++e)
    if (std::strcmp(*e, PlainPdfStreamsEntry) == 0) return *e;
  return nullptr;
}

// While it lives, cairo deflates the streams of the documents it starts:
// the entry's name is changed in place for that time, one letter, without
// touching the environment's table (which another thread may be reading).
class DeflatedStreams {
 public:
  DeflatedStreams() : entry_(PlainStreamsEntry()) {
    if (entry_) entry_[0] = 'c';
  }
  ~DeflatedStreams() {
    if (entry_) entry_[0] = 'C';
  }
  DeflatedStreams(const DeflatedStreams&) = delete;
  DeflatedStreams& operator=(const DeflatedStreams&) = delete;

 private:
  char* entry_;
};

}  // namespace

struct LabelRenderer::State {
  explicit State(ByteOut& o) : out(o) {}

  ByteOut& out;
  bool sheets = false;
  LabelPageLayout page;
  SheetLayout layout;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  cairo_scaled_font_t* font = nullptr;
  unsigned long glyph[256] = {};
  bool inked[256] = {};
  double fontSize = 12;  // the size whose advance is one column at 10 cpi
  std::exception_ptr failure;
  bool discard = false;
  bool finished = false;
  bool pageOpen = false;
  std::size_t nextCell = 0;
  int pages = 0;
  int documents = 0;
  int pagesPerDocument = 0;             // 0: no bound
  int documentPages = 0;                // in the document being written
  double moveAcross = 0, moveDown = 0;  // the user's nudge of every page
  int lastCell = 0;                     // sheets: the cell of the label last added, from 1
  int cut = 0;
  int missing = 0;      // labels with characters no font has
  std::set<int> moved;  // cells, from 1
  double lastFontSize = 0;
  std::vector<cairo_glyph_t> run;
  std::unique_ptr<LineShaper> shaper;  // from the first line the table cannot draw

  static cairo_status_t WriteOut(void* self, const unsigned char* data, unsigned int length) {
    auto* s = static_cast<State*>(self);
    if (s->discard || s->failure) return s->failure ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
    // An exception must not cross cairo's C frames: it waits here and is
    // thrown again once cairo has returned.
    try {
      s->out.Write(std::string_view(reinterpret_cast<const char*>(data), length));
    } catch (...) {
      s->failure = std::current_exception();
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }

  void Check() const {
    if (failure) {
      std::exception_ptr f = failure;
      std::rethrow_exception(f);
    }
    cairo_status_t status = surface ? cairo_surface_status(surface) : CAIRO_STATUS_SUCCESS;
    if (status == CAIRO_STATUS_SUCCESS && cr) status = cairo_status(cr);
    if (status != CAIRO_STATUS_SUCCESS)
      throw std::runtime_error(std::string("cannot make the PDF: ") + cairo_status_to_string(status));
  }

  // A document of pages this size; the font is opened with the first.
  // Sheets are a few pages of many glyphs each, and deflating them costs
  // little; a label page is a few bytes, for which zlib's set-up would cost
  // more than the page (see print::PreparePrintingEnvironment).
  void Start(double width, double height) {
    if (documents > 0) out.NextDocument();
    {
      std::optional<DeflatedStreams> deflated;
      if (sheets) deflated.emplace();
      surface = cairo_pdf_surface_create_for_stream(&State::WriteOut, this, width, height);
    }
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "WrenLet Label");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Labels");
    cr = cairo_create(surface);
    // The one place the nudge is applied: every page of the document is
    // drawn through it, outlines and text alike.
    cairo_translate(cr, moveAcross, moveDown);
    ++documents;
    documentPages = 0;
    Check();
    if (!font) OpenFont();
    cairo_set_scaled_font(cr, font);
    cairo_set_source_rgb(cr, 0, 0, 0);
  }

  // The document so far goes out whole; the next page starts another.
  void EndDocument() {
    cairo_surface_finish(surface);
    Check();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cr = nullptr;
    surface = nullptr;
  }

  void OpenFont() {
    cairo_font_face_t* face =
        cairo_toy_font_face_create("monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_font_options_t* options = cairo_font_options_create();
    // Outlines as drawn, advances unrounded: the grid is exact.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_matrix_t unit, identity;
    cairo_matrix_init_scale(&unit, 1, 1);
    cairo_matrix_init_identity(&identity);
    cairo_scaled_font_t* probe = cairo_scaled_font_create(face, &unit, &identity, options);
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(probe, "0", &extents);
    cairo_scaled_font_destroy(probe);
    if (extents.x_advance > 0) fontSize = CharPitch / extents.x_advance;
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, fontSize, fontSize);
    font = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
    if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS)
      throw std::runtime_error("cannot open the monospace font");

    for (int code = 0; code < 256; ++code) {
      if (Blank(static_cast<unsigned char>(code))) continue;
      std::string utf8;
      platform::AppendUtf8(cp437::ToUnicode(static_cast<std::uint8_t>(code)), utf8);
      cairo_glyph_t* glyphs = nullptr;
      int n = 0;
      if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.c_str(), static_cast<int>(utf8.size()), &glyphs, &n,
                                           nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
          n >= 1 && glyphs[0].index != 0) {
        glyph[code] = glyphs[0].index;
        inked[code] = true;
      }
      cairo_glyph_free(glyphs);
    }
  }

  // The scale below which text is cut rather than shrunk further.
  double SmallestScale() const { return SmallestFontSize / fontSize; }

  // The label's UTF-8 lines ready to draw.  A line of characters the face
  // has in its table is drawn from it, as the code page's glyphs always
  // were; any other is shaped.
  std::vector<TextLine> Prepare(const std::vector<std::string>& utf8) {
    if (!font) OpenFont();
    std::vector<TextLine> lines(utf8.size());
    std::vector<std::u32string> text(utf8.size());
    std::vector<std::size_t> toShape;
    for (std::size_t k = 0; k < utf8.size(); ++k) {
      TextLine& line = lines[k];
      if (Ascii(utf8[k])) {
        line.CodePage = utf8[k];
      } else {
        text[k] = platform::DecodeUtf8(utf8[k]);
        for (const char32_t c : text[k]) {
          const int code = cp437::FromUnicode(c);
          if (code < 0 || !(Blank(static_cast<unsigned char>(code)) || inked[code])) {
            toShape.push_back(k);
            break;
          }
          line.CodePage.push_back(static_cast<char>(code));
        }
      }
      line.Indent = Indent(line.CodePage);
      const std::size_t end = VisibleLength(line.CodePage);
      line.Width = end > line.Indent ? static_cast<double>(end - line.Indent) * CharPitch : 0;
    }
    if (toShape.empty()) return lines;
    if (!shaper) shaper = std::make_unique<LineShaper>(fontSize, CharPitch);
    const std::string_view language = shaper->LanguageOf(text);
    for (const std::size_t k : toShape) {
      TextLine& line = lines[k];
      line.CodePage.clear();
      std::u32string_view t = text[k];
      line.Indent = 0;
      while (!t.empty() && Blank(t.front())) {
        t.remove_prefix(1);
        ++line.Indent;
      }
      while (!t.empty() && Blank(t.back())) t.remove_suffix(1);
      std::u32string clean(t);
      // Control codes (a tab, a NUL) take a column as a blank does.
      for (char32_t& c : clean)
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) c = ' ';
      line.Shaped = shaper->Shape(platform::EncodeUtf8(clean), language);
      line.Width = line.Shaped->Width();
    }
    return lines;
  }

  static bool Missing(const std::vector<TextLine>& lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const TextLine& l) { return l.Shaped && l.Shaped->Missing() > 0; });
  }

  // The block's lines from its indent on, its top left corner at x, y, the
  // text scaled, clipped to the box: the one place glyphs are drawn.
  void DrawLines(cairo_t* c, const std::vector<TextLine>& lines, const TextBlock& b, double x, double y, double scale,
                 const Box& clip) {
    const double pitch = CharPitch * scale, lead = LinePitch * scale;
    const auto baseline = [&](std::size_t k) { return y + (static_cast<double>(k - b.First) + BaselineAt) * lead; };
    run.clear();
    bool shaped = false;
    for (std::size_t k = b.First; k < b.Last; ++k) {
      const TextLine& line = lines[k];
      shaped = shaped || line.Shaped;
      for (std::size_t col = b.Indent; col < line.CodePage.size(); ++col) {
        auto code = static_cast<unsigned char>(line.CodePage[col]);
        if (!inked[code]) continue;
        run.push_back({glyph[code], x + static_cast<double>(col - b.Indent) * pitch, baseline(k)});
      }
    }
    if (run.empty() && !shaped) return;
    cairo_save(c);
    cairo_rectangle(c, clip.Left, clip.Top, clip.Width(), clip.Height());
    cairo_clip(c);
    if (!run.empty()) {
      if (scale != 1) cairo_set_font_size(c, fontSize * scale);
      cairo_show_glyphs(c, run.data(), static_cast<int>(run.size()));
    }
    for (std::size_t k = b.First; k < b.Last; ++k)
      if (lines[k].Shaped)
        lines[k].Shaped->Draw(c, x + static_cast<double>(lines[k].Indent - b.Indent) * pitch, baseline(k), scale);
    cairo_restore(c);
  }

  void EndPage() {
    cairo_show_page(cr);
    pageOpen = false;
    ++pages;
    ++documentPages;
    Check();
    if (pagesPerDocument > 0 && documentPages >= pagesPerDocument) EndDocument();
  }

  // ------------------------------------------------------------ label pages

  // A label's drawing, recorded once and painted for each copy of it that
  // follows: the PDF then holds the label's text once, as a form every page
  // uses (once a page), and a run of copies costs little more than its
  // pages.
  cairo_surface_t* stamp = nullptr;
  std::string stampKey, key;

  // The label's lines as one string, each with its length.
  const std::string& KeyOf(const std::vector<std::string>& lines) {
    key.clear();
    for (const std::string& l : lines) {
      key += std::to_string(l.size());
      key += ':';
      key += l;
    }
    return key;
  }

  // The text where the layout puts it on the stock, the stock at the page's
  // top left corner; moved in from an edge the printer cannot print, and
  // shrunk to what it prints of the label.
  void DrawLabel(cairo_t* c, LabelStock stock, const std::vector<std::string>& utf8, const MediaSize& size,
                 bool ownSize) {
    const StockSize& s = SizeOf(stock);
    const Box room = Inside({0, 0, s.Width, s.Height}, ownSize ? Box{0, 0, size.Width, size.Height}
                                                               : Printable(size.Width, size.Height, page.Unprintable));
    const std::vector<TextLine> lines = Prepare(utf8);
    if (Missing(lines)) ++missing;
    const TextBlock b = BlockOf(lines);
    lastFontSize = fontSize;
    if (b.Empty()) return;
    const double x = std::max(static_cast<double>(b.Indent) * CharPitch, room.Left);
    const double y = std::max(static_cast<double>(b.First) * LinePitch, room.Top);
    double scale = FitScale(b, room.Right - x, room.Bottom - y);
    if (scale < SmallestScale() - 1e-9) {
      scale = SmallestScale();
      ++cut;
    }
    lastFontSize = fontSize * scale;
    DrawLines(c, lines, b, x, y, scale, room);
  }

  void AddLabelPage(LabelStock stock, const std::vector<std::string>& lines) {
    // A label of another stock than the job's has a page of its own size.
    const bool ownSize = page.Page.Width <= 0 || stock != pageStock;
    const MediaSize size = ownSize ? MediaSize{SizeOf(stock).Width, SizeOf(stock).Height} : page.Page;
    if (!surface) Start(size.Width, size.Height);
    else cairo_pdf_surface_set_size(surface, size.Width, size.Height);
    KeyOf(lines);
    key += ownSize ? 'o' : 'j';
    if (!stamp || key != stampKey) {
      if (stamp) cairo_surface_destroy(stamp);
      cairo_rectangle_t extents{0, 0, size.Width, size.Height};
      stamp = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
      cairo_t* rc = cairo_create(stamp);
      cairo_set_scaled_font(rc, font);
      cairo_set_source_rgb(rc, 0, 0, 0);
      const int cutBefore = cut, missingBefore = missing;
      DrawLabel(rc, stock, lines, size, ownSize);
      stampCut = cut > cutBefore;
      stampMissing = missing > missingBefore;
      stampSize = lastFontSize;
      cairo_destroy(rc);
      stampKey = key;
    } else {
      if (stampCut) ++cut;
      if (stampMissing) ++missing;
      lastFontSize = stampSize;
    }
    cairo_set_source_surface(cr, stamp, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    EndPage();
  }

  LabelStock pageStock = LabelStock::Small;  // the stock page.Page is for
  bool stampCut = false;                     // the stamp's text was cut
  bool stampMissing = false;                 // it has characters no font has
  double stampSize = 0;                      // and drawn at this size

  // ----------------------------------------------------------------- sheets

  // Labels wait here until the end of the run, copies of one label as one
  // entry, and are then drawn at the smallest size any of them needs.
  struct Held {
    std::vector<std::string> Utf8;
    std::vector<TextLine> Lines;
    TextBlock Block;
    int Copies = 0;
    bool Missing = false;
  };
  std::vector<Held> held;
  std::size_t heldCell = 0;  // the cell the next label added will take
  double runScale = 1;       // the size of the run's text so far, as a scale
  int heldCut = 0;           // copies held that do not fit even at the smallest size
  int heldMissing = 0;       // copies held with characters no font has

  // What the text of a cell may take: the cell inside its margin, and
  // inside what the printer prints of the paper.
  Box CellBox(std::size_t index) const {
    const SheetTemplate& t = layout.Sheet;
    const SheetCell& c = t.Cells[index];
    const double margin = std::min({t.MarkupMargin, t.CellWidth / 4, t.CellHeight / 4});
    return {c.X + margin, c.Y + margin, c.X + t.CellWidth - margin, c.Y + t.CellHeight - margin};
  }
  Box Room(std::size_t index) const {
    const SheetTemplate& t = layout.Sheet;
    return Inside(CellBox(index), Printable(t.PaperWidth, t.PaperHeight, layout.Unprintable));
  }

  void HoldForSheet(const std::vector<std::string>& utf8) {
    if (held.empty() || held.back().Utf8 != utf8) {
      if (held.size() >= HeldLabels) DrawHeld();
      std::vector<TextLine> lines = Prepare(utf8);
      const TextBlock block = BlockOf(lines);
      const bool noFont = Missing(lines);
      held.push_back({utf8, std::move(lines), block, 0, noFont});
    }
    Held& h = held.back();
    ++h.Copies;
    if (h.Missing) ++heldMissing;
    if (!h.Block.Empty()) {
      const Box room = Room(heldCell);
      const double need = FitScale(h.Block, room.Width(), room.Height());
      if (need < SmallestScale() - 1e-9) ++heldCut;
      runScale = std::min(runScale, std::max(need, SmallestScale()));
    }
    lastCell = static_cast<int>(heldCell) + 1;
    heldCell = (heldCell + 1) % layout.Sheet.Cells.size();
  }

  // Every label held, at the run's size, cell after cell.
  void DrawHeld() {
    const SheetTemplate& t = layout.Sheet;
    const Box paper = Printable(t.PaperWidth, t.PaperHeight, layout.Unprintable);
    for (const Held& h : held)
      for (int copy = 0; copy < h.Copies; ++copy) {
        if (nextCell >= t.Cells.size()) {
          EndPage();
          nextCell = 0;
        }
        if (!surface) Start(t.PaperWidth, t.PaperHeight);
        if (!pageOpen) {
          pageOpen = true;
          if (layout.Outline) DrawOutlines();
        }
        const std::size_t index = nextCell++;
        lastFontSize = fontSize * runScale;
        if (h.Block.Empty()) continue;
        const Box cell = CellBox(index), room = Room(index);
        const double tall = h.Block.Height() * runScale;
        // Left in the room, and half way down it.
        const double x = room.Left, y = room.Top + std::max(0.0, (room.Height() - tall) / 2);
        // The printer's edge moved the text, or made it smaller than the
        // cell alone would.
        if (room.Left > cell.Left || room.Top > cell.Top ||
            FitScale(h.Block, room.Width(), room.Height()) < FitScale(h.Block, cell.Width(), cell.Height()) - 1e-9 ||
            !paper.Holds({x, y, x + h.Block.Width() * runScale, y + tall}))
          moved.insert(static_cast<int>(index) + 1);
        DrawLines(cr, h.Lines, h.Block, x, y, runScale, room);
      }
    cut += heldCut;
    heldCut = 0;
    missing += heldMissing;
    heldMissing = 0;
    held.clear();
    Check();
  }

  void DrawOutlines() const {
    const SheetTemplate& t = layout.Sheet;
    const double r = std::min({t.Round, t.CellWidth / 2, t.CellHeight / 2});
    cairo_save(cr);
    cairo_set_line_width(cr, 0.5);
    for (const SheetCell& c : t.Cells) {
      cairo_new_sub_path(cr);
      if (r > 0) {
        cairo_arc(cr, c.X + t.CellWidth - r, c.Y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, c.X + t.CellWidth - r, c.Y + t.CellHeight - r, r, 0, M_PI / 2);
        cairo_arc(cr, c.X + r, c.Y + t.CellHeight - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, c.X + r, c.Y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
      } else {
        cairo_rectangle(cr, c.X, c.Y, t.CellWidth, t.CellHeight);
      }
    }
    cairo_stroke(cr);
    cairo_restore(cr);
  }
};

LabelRenderer::LabelRenderer(ByteOut& out, LabelPageLayout page) : s_(std::make_unique<State>(out)) { s_->page = page; }

LabelRenderer::LabelRenderer(ByteOut& out, SheetLayout sheet) : s_(std::make_unique<State>(out)) {
  if (sheet.Sheet.Cells.empty()) throw std::invalid_argument("a sheet without cells");
  s_->sheets = true;
  s_->layout = std::move(sheet);
  const std::size_t cells = s_->layout.Sheet.Cells.size();
  s_->nextCell = s_->heldCell = static_cast<std::size_t>(std::max(1, s_->layout.StartCell) - 1) % cells;
}

LabelRenderer::~LabelRenderer() {
  if (!s_->finished) s_->discard = true;
  if (s_->stamp) cairo_surface_destroy(s_->stamp);
  if (s_->font) cairo_scaled_font_destroy(s_->font);
  if (s_->cr) cairo_destroy(s_->cr);
  if (s_->surface) cairo_surface_destroy(s_->surface);
}

void LabelRenderer::BoundDocuments(int pages) { s_->pagesPerDocument = std::max(0, pages); }

void LabelRenderer::MoveDrawing(double across, double down) {
  s_->moveAcross = across;
  s_->moveDown = down;
}

void LabelRenderer::AddLabel(const Label& label) {
  if (s_->finished) throw std::logic_error("a label after the end of the document");
  if (s_->sheets) {
    s_->HoldForSheet(label.Lines);
    return;
  }
  // The layout's page is for the job's stock, that of its first label.
  if (s_->pages == 0 && !s_->surface) s_->pageStock = label.Stock;
  s_->AddLabelPage(label.Stock, label.Lines);
}

void LabelRenderer::Finish() {
  if (s_->finished) return;
  if (!s_->held.empty()) s_->DrawHeld();
  if (s_->pageOpen) s_->EndPage();
  s_->finished = true;
  if (!s_->surface) return;
  cairo_surface_finish(s_->surface);
  s_->Check();
}

int LabelRenderer::Pages() const { return s_->pages; }
int LabelRenderer::Documents() const { return s_->documents; }
int LabelRenderer::CutLabels() const { return s_->cut; }
int LabelRenderer::LabelsMissingGlyphs() const { return s_->missing; }
std::vector<int> LabelRenderer::MovedCells() const { return {s_->moved.begin(), s_->moved.end()}; }
double LabelRenderer::LastFontSize() const { return s_->lastFontSize; }
int LabelRenderer::LastCell() const { return s_->lastCell; }

}  // namespace print
