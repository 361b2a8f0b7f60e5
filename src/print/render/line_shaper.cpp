#include "print/render/line_shaper.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <unordered_map>

#include "platform/utf8.h"

namespace print {
namespace {

// Lines kept shaped for a run: a return address repeats on every label of
// it.  Past this many the cache starts again.
constexpr std::size_t CachedLines = 2048;

// Scripts whose letters join or stack: their glyphs keep the advances
// shaping gave them, or the joins would break.
bool Joined(GUnicodeScript script) {
  switch (script) {
    case G_UNICODE_SCRIPT_ARABIC:
    case G_UNICODE_SCRIPT_SYRIAC:
    case G_UNICODE_SCRIPT_THAANA:
    case G_UNICODE_SCRIPT_NKO:
    case G_UNICODE_SCRIPT_MONGOLIAN:
    case G_UNICODE_SCRIPT_MANDAIC:
    case G_UNICODE_SCRIPT_ADLAM:
    case G_UNICODE_SCRIPT_HANIFI_ROHINGYA:
    case G_UNICODE_SCRIPT_DEVANAGARI:
    case G_UNICODE_SCRIPT_BENGALI:
    case G_UNICODE_SCRIPT_GURMUKHI:
    case G_UNICODE_SCRIPT_GUJARATI:
    case G_UNICODE_SCRIPT_ORIYA:
    case G_UNICODE_SCRIPT_TAMIL:
    case G_UNICODE_SCRIPT_TELUGU:
    case G_UNICODE_SCRIPT_KANNADA:
    case G_UNICODE_SCRIPT_MALAYALAM:
    case G_UNICODE_SCRIPT_SINHALA:
    case G_UNICODE_SCRIPT_THAI:
    case G_UNICODE_SCRIPT_LAO:
    case G_UNICODE_SCRIPT_TIBETAN:
    case G_UNICODE_SCRIPT_MYANMAR:
    case G_UNICODE_SCRIPT_KHMER: return true;
    default: return false;
  }
}

// The columns a stretch of text takes, and whether a wide character is
// among them.
struct Columns {
  int Count = 0;
  bool Wide = false;
};
Columns ColumnsOf(std::string_view utf8) {
  Columns n;
  for (const char32_t c : platform::DecodeUtf8(utf8)) {
    const int k = platform::ColumnsOf(c);
    n.Count += k;
    n.Wide = n.Wide || k > 1;
  }
  return n;
}

double Points(int units) { return static_cast<double>(units) / PANGO_SCALE; }

bool Monospace(PangoFont* font) {
  PangoFontFace* face = pango_font_get_face(font);
  PangoFontFamily* family = face ? pango_font_face_get_family(face) : nullptr;
  return family && pango_font_family_is_monospace(family);
}

}  // namespace

void ShapedLine::Draw(cairo_t* c, double x, double baseline, double scale) const {
  for (const Run& r : runs_) {
    if (!r.Font || r.Glyphs.empty()) continue;
    cairo_save(c);
    cairo_translate(c, x, baseline);
    cairo_scale(c, scale, scale);
    cairo_set_scaled_font(c, r.Font.get());
    // With its text, cluster by cluster, so that the PDF's text is the
    // line as written, in the order it is read.
    cairo_show_text_glyphs(c, r.Text.data(), static_cast<int>(r.Text.size()), r.Glyphs.data(),
                           static_cast<int>(r.Glyphs.size()), r.Clusters.data(), static_cast<int>(r.Clusters.size()),
                           r.Flags);
    cairo_restore(c);
  }
}

struct LineShaper::State {
  double pitch = 0;
  PangoFontMap* map = nullptr;
  PangoContext* context = nullptr;
  PangoLayout* layout = nullptr;
  std::unordered_map<std::string, std::shared_ptr<const ShapedLine>> lines;
  std::string key;
  std::string han;  // the language of Han characters alone

  // A cluster of a run: its glyphs [First, End) in the run's visual order,
  // its text [Start, Finish) in bytes of the line.
  struct Cluster {
    int First = 0, End = 0;
    int Start = 0, Finish = 0;
    int Drawn = 0;  // glyphs that are drawn
  };
  std::vector<Cluster> clusters;
  std::vector<double> pens;

  // The run laid from x on; where the next one starts.
  double Place(ShapedLine& line, std::string_view text, PangoGlyphItem* item, double x) {
    const PangoItem* it = item->item;
    const PangoGlyphString* g = item->glyphs;
    const bool rtl = (it->analysis.level & 1) != 0;
    clusters.clear();
    PangoGlyphItemIter iter;
    for (gboolean more = pango_glyph_item_iter_init_start(&iter, item, text.data()); more;
         more = pango_glyph_item_iter_next_cluster(&iter)) {
      // A right-to-left run's glyphs go from its end: start_glyph is the
      // cluster's last.
      if (rtl) clusters.push_back({iter.end_glyph + 1, iter.start_glyph + 1, iter.start_index, iter.end_index, 0});
      else clusters.push_back({iter.start_glyph, iter.end_glyph, iter.start_index, iter.end_index, 0});
    }
    const auto advance = [g](int k) { return Points(g->glyphs[k].geometry.width); };
    const auto columns = [text](int start, int finish) {
      return ColumnsOf(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(finish - start)));
    };
    PangoFont* font = it->analysis.font;
    // A monospace face keeps to the grid cluster by cluster, and so does
    // East Asian text, whose narrow characters (a digit, a blank) are half
    // its wide ones.  The letters of a proportional face, or of a script
    // that joins, go as shaped, and only wide characters take their two
    // columns.
    bool wide = false;
    for (const Cluster& c : clusters) wide = wide || columns(c.Start, c.Finish).Wide;
    const bool grid = font && !Joined(static_cast<GUnicodeScript>(it->analysis.script)) && (wide || Monospace(font));
    pens.assign(static_cast<std::size_t>(g->num_glyphs), 0);
    for (std::size_t n = 0; n < clusters.size(); ++n) {
      const Cluster& c = clusters[rtl ? clusters.size() - 1 - n : n];
      double natural = 0;
      for (int k = c.First; k < c.End; ++k) natural += advance(k);
      const Columns cells = columns(c.Start, c.Finish);
      const double width = grid || cells.Wide ? std::max(natural, cells.Count * pitch) : natural;
      double pen = x + (width - natural) / 2;
      for (int k = c.First; k < c.End; ++k) {
        pens[static_cast<std::size_t>(k)] = pen;
        pen += advance(k);
      }
      x += width;
    }
    ShapedLine::Run run;
    if (font) run.Font.reset(cairo_scaled_font_reference(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font))));
    run.Text.assign(text.substr(static_cast<std::size_t>(it->offset), static_cast<std::size_t>(it->length)));
    // The glyphs left to right, the clusters in the order of the text: a
    // backward run's first cluster is its last glyphs.
    run.Flags = rtl ? CAIRO_TEXT_CLUSTER_FLAG_BACKWARD : cairo_text_cluster_flags_t{};
    for (std::size_t n = 0; n < clusters.size(); ++n) {
      Cluster& c = clusters[rtl ? clusters.size() - 1 - n : n];
      bool missing = !run.Font;
      for (int k = c.First; k < c.End; ++k) {
        const PangoGlyphInfo& info = g->glyphs[k];
        if (info.glyph == PANGO_GLYPH_EMPTY) continue;
        // A character no font has: the face's own box for it (glyph 0),
        // where Pango would draw its code.
        const bool unknown = (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0;
        missing = missing || unknown;
        run.Glyphs.push_back({unknown ? 0 : info.glyph,
                              pens[static_cast<std::size_t>(k)] + Points(info.geometry.x_offset),
                              Points(info.geometry.y_offset)});
        ++c.Drawn;
      }
      if (missing) ++line.missing_;
    }
    for (const Cluster& c : clusters) run.Clusters.push_back({c.Finish - c.Start, c.Drawn});
    line.runs_.push_back(std::move(run));
    return x;
  }
};

LineShaper::LineShaper(double size, double pitch) : s_(std::make_unique<State>()) {
  s_->pitch = pitch;
  // The thread's own font map, which keeps the fonts it has opened and the
  // fallbacks it has sorted for the runs after this one.
  s_->map = PANGO_FONT_MAP(g_object_ref(pango_cairo_font_map_get_default()));
  s_->context = pango_font_map_create_context(s_->map);
  // Points are the PDF's units; outlines as drawn and advances unrounded,
  // as the monospace face's own table has them.
  pango_cairo_context_set_resolution(s_->context, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(s_->context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(s_->context, FALSE);
  PangoFontDescription* face = pango_font_description_from_string("monospace");
  pango_font_description_set_absolute_size(face, size * PANGO_SCALE);
  pango_context_set_font_description(s_->context, face);
  pango_font_description_free(face);
  // Han characters alone are Chinese, unless the locale is one of East
  // Asia's, whose forms of them its reader expects.
  const char* tag = pango_language_to_string(pango_language_get_default());
  const std::string_view locale = tag ? tag : "";
  if (!locale.starts_with("zh") && !locale.starts_with("ja") && !locale.starts_with("ko")) s_->han = "zh-cn";
  s_->layout = pango_layout_new(s_->context);
  pango_layout_set_single_paragraph_mode(s_->layout, TRUE);
}

LineShaper::~LineShaper() {
  s_->lines.clear();
  g_object_unref(s_->layout);
  g_object_unref(s_->context);
  g_object_unref(s_->map);
}

std::shared_ptr<const ShapedLine> LineShaper::Shape(std::string_view text, std::string_view language) {
  std::string& key = s_->key;
  key.assign(language);
  key += '\n';
  key.append(text);
  if (auto found = s_->lines.find(key); found != s_->lines.end()) return found->second;
  if (s_->lines.size() >= CachedLines) s_->lines.clear();

  PangoAttrList* attributes = pango_attr_list_new();
  if (!language.empty())
    pango_attr_list_insert(attributes,
                           pango_attr_language_new(pango_language_from_string(std::string(language).c_str())));
  pango_layout_set_attributes(s_->layout, attributes);
  pango_attr_list_unref(attributes);
  pango_layout_set_text(s_->layout, text.data(), static_cast<int>(text.size()));

  auto line = std::make_shared<ShapedLine>();
  double x = 0;
  // The runs of the line left to right, as it is seen.
  for (GSList* r = pango_layout_get_line_readonly(s_->layout, 0)->runs; r; r = r->next)
    x = s_->Place(*line, text, static_cast<PangoGlyphItem*>(r->data), x);
  line->width_ = x;
  s_->lines.emplace(key, line);
  return line;
}

std::string_view LineShaper::LanguageOf(const std::vector<std::u32string>& lines) const {
  bool hangul = false, han = false;
  for (const std::u32string& line : lines)
    for (const char32_t c : line) {
      if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F)) return "ja";
      hangul = hangul || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
      han = han || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
            (c >= 0x20000 && c <= 0x3FFFF);
    }
  if (hangul) return "ko";
  return han ? s_->han : std::string_view();
}

}  // namespace print
