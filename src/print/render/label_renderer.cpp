#include "print/render/label_renderer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/cp437.h"

namespace print {
namespace {

// A text line's baseline sits this far down its 1/6 in: room for capitals
// and accents above it, for descenders below.
constexpr double BaselineAt = 0.75;
// The smallest text a sheet's cell gets before lines are cut.
constexpr double SmallestFontSize = 6;

bool Blank(unsigned char code) { return code == 0 || code == ' ' || code == 0xFF; }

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

}  // namespace

struct LabelRenderer::State {
  explicit State(ByteOut& o) : out(o) {}

  ByteOut& out;
  bool sheets = false;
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
  double lastFontSize = 0;
  std::vector<cairo_glyph_t> run;
  std::vector<std::string> codePageLines;  // the label being added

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
  void Start(double width, double height) {
    if (documents > 0) out.NextDocument();
    // Plain or deflated streams: as print::PreparePrintingEnvironment
    // left CAIRO_DEBUG_PDF at the program's start.
    surface = cairo_pdf_surface_create_for_stream(&State::WriteOut, this, width, height);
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
      char utf8[8];
      int len = 0;
      cp437::AppendUtf8(cp437::ToUnicode(static_cast<std::uint8_t>(code)), utf8, len);
      utf8[len] = 0;
      cairo_glyph_t* glyphs = nullptr;
      int n = 0;
      if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8, len, &glyphs, &n, nullptr, nullptr, nullptr) ==
              CAIRO_STATUS_SUCCESS &&
          n >= 1) {
        glyph[code] = glyphs[0].index;
        inked[code] = true;
      }
      cairo_glyph_free(glyphs);
    }
  }

  // A label's drawing, recorded once and painted for each copy of it that
  // follows: the PDF then holds the label's text once, as a form every page
  // uses, and a run of copies costs little more than its pages.
  cairo_surface_t* stamp = nullptr;
  std::string stampKey, key;

  // The label's lines as one string, each with its length.
  const std::string& KeyOf(char kind, const std::vector<std::string>& lines) {
    key.assign(1, kind);
    for (const std::string& l : lines) {
      key += std::to_string(l.size());
      key += ':';
      key += l;
    }
    return key;
  }

  template <typename Draw>
  void PaintStamp(double width, double height, double x, double y, Draw draw) {
    if (!stamp || key != stampKey) {
      if (stamp) cairo_surface_destroy(stamp);
      cairo_rectangle_t extents{0, 0, width, height};
      stamp = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
      cairo_t* rc = cairo_create(stamp);
      cairo_set_scaled_font(rc, font);
      cairo_set_source_rgb(rc, 0, 0, 0);
      draw(rc);
      cairo_destroy(rc);
      stampKey = key;
    }
    cairo_set_source_surface(cr, stamp, x, y);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
  }

  // Lines [first, first + count) with their top left corner at x, y.
  void DrawLines(cairo_t* cr, const std::vector<std::string>& lines, std::size_t first, std::size_t count,
                 std::size_t indent, double x, double y, double scale) {
    const double pitch = CharPitch * scale, lead = LinePitch * scale;
    run.clear();
    for (std::size_t k = 0; k < count; ++k) {
      const std::string& line = lines[first + k];
      const double baseline = y + (static_cast<double>(k) + BaselineAt) * lead;
      for (std::size_t col = indent; col < line.size(); ++col) {
        auto code = static_cast<unsigned char>(line[col]);
        if (!inked[code]) continue;
        run.push_back({glyph[code], x + static_cast<double>(col - indent) * pitch, baseline});
      }
    }
    if (run.empty()) return;
    if (scale != 1) {
      cairo_save(cr);
      cairo_set_font_size(cr, fontSize * scale);
    }
    cairo_show_glyphs(cr, run.data(), static_cast<int>(run.size()));
    if (scale != 1) cairo_restore(cr);
  }

  void EndPage() {
    cairo_show_page(cr);
    pageOpen = false;
    ++pages;
    ++documentPages;
    Check();
    if (pagesPerDocument > 0 && documentPages >= pagesPerDocument) EndDocument();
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

  void AddLabelPage(LabelStock stock, const std::vector<std::string>& lines) {
    const StockSize& size = SizeOf(stock);
    if (!surface) Start(size.Width, size.Height);
    else cairo_pdf_surface_set_size(surface, size.Width, size.Height);
    lastFontSize = fontSize;
    KeyOf(stock == LabelStock::Small ? 's' : 'l', lines);
    PaintStamp(size.Width, size.Height, 0, 0, [&](cairo_t* rc) { DrawLines(rc, lines, 0, lines.size(), 0, 0, 0, 1); });
    EndPage();
  }

  void AddToSheet(const std::vector<std::string>& lines) {
    const SheetTemplate& t = layout.Sheet;
    if (nextCell >= t.Cells.size()) {
      EndPage();
      nextCell = 0;
    }
    if (!surface) Start(t.PaperWidth, t.PaperHeight);
    if (!pageOpen) {
      pageOpen = true;
      if (layout.Outline) DrawOutlines();
    }
    const SheetCell cell = t.Cells[nextCell++];
    lastCell = static_cast<int>(nextCell);

    // The lines that carry text, without the blank lines and the indent
    // that placed them on continuous stock: the cell has margins of its own.
    std::size_t first = 0, last = lines.size();
    while (first < last && VisibleLength(lines[first]) == 0) ++first;
    while (last > first && VisibleLength(lines[last - 1]) == 0) --last;
    lastFontSize = fontSize;
    if (first == last) return;
    std::size_t indent = SIZE_MAX, longest = 0;
    for (std::size_t k = first; k < last; ++k) {
      if (VisibleLength(lines[k]) == 0) continue;
      indent = std::min(indent, Indent(lines[k]));
    }
    for (std::size_t k = first; k < last; ++k) longest = std::max(longest, VisibleLength(lines[k]));
    longest -= std::min(longest, indent);
    const std::size_t count = last - first;

    const double margin = std::min({t.MarkupMargin, t.CellWidth / 4, t.CellHeight / 4});
    const double width = t.CellWidth - 2 * margin, height = t.CellHeight - 2 * margin;
    const double wide = static_cast<double>(longest) * CharPitch, tall = static_cast<double>(count) * LinePitch;
    double scale = std::min({1.0, width / wide, height / tall});
    const double smallest = SmallestFontSize / fontSize;
    if (scale < smallest - 1e-9) {
      scale = smallest;
      ++cut;
    }
    lastFontSize = fontSize * scale;
    const double y = margin + std::max(0.0, (height - tall * scale) / 2);
    // The recording ends at the cell's edge: what does not fit is cut there.
    KeyOf('c', lines);
    PaintStamp(t.CellWidth, t.CellHeight, cell.X, cell.Y,
               [&](cairo_t* rc) { DrawLines(rc, lines, first, count, indent, margin, y, scale); });
    Check();
  }
};

LabelRenderer::LabelRenderer(ByteOut& out) : s_(std::make_unique<State>(out)) {}

LabelRenderer::LabelRenderer(ByteOut& out, SheetLayout sheet) : s_(std::make_unique<State>(out)) {
  if (sheet.Sheet.Cells.empty()) throw std::invalid_argument("a sheet without cells");
  s_->sheets = true;
  s_->layout = std::move(sheet);
  const std::size_t cells = s_->layout.Sheet.Cells.size();
  s_->nextCell = static_cast<std::size_t>(std::max(1, s_->layout.StartCell) - 1) % cells;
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
  // The font's glyphs are those of the code page's characters.
  std::vector<std::string>& lines = s_->codePageLines;
  lines.resize(label.Lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) lines[k] = CodePageLine(label.Lines[k]);
  if (s_->sheets) s_->AddToSheet(lines);
  else s_->AddLabelPage(label.Stock, lines);
}

void LabelRenderer::Finish() {
  if (s_->finished) return;
  if (s_->pageOpen) s_->EndPage();
  s_->finished = true;
  if (!s_->surface) return;
  cairo_surface_finish(s_->surface);
  s_->Check();
}

int LabelRenderer::Pages() const { return s_->pages; }
int LabelRenderer::Documents() const { return s_->documents; }
int LabelRenderer::CutLabels() const { return s_->cut; }
double LabelRenderer::LastFontSize() const { return s_->lastFontSize; }
int LabelRenderer::LastCell() const { return s_->lastCell; }

}  // namespace print
