// Lines of any script on the label's grid.  Pango shapes a line
// (HarfBuzz), takes the monospace face or, for what it lacks, the font
// fontconfig falls back to, and orders its runs as the bidirectional
// algorithm does, left to right as they are seen: a right-to-left run
// reads from the right of the stretch it takes, the line starting at its
// first column.  In a monospace face, and in East Asian text, each cluster
// takes the columns of its characters (platform::ColumnsOf: two for the
// wide characters of East Asia) at 10 an inch, its glyphs in the middle of
// them; the letters of a proportional face, and of the scripts that join
// or stack (Arabic, the Indic scripts), keep their shaped advances, so
// that they read as words and still join, and only their wide characters
// take two columns.  A cluster wider than its columns pushes the rest of
// the line on: a line is as wide as its glyphs need.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace print {

// The glyphs of a line in the fonts that draw them, with the text they
// stand for, at full size from the line's start on its baseline.
class ShapedLine {
 public:
  // Drawn from x on the baseline, at `scale` times its full size.
  void Draw(cairo_t* c, double x, double baseline, double scale) const;
  // Points at full size, from the first column to the end of the last
  // cluster.
  double Width() const { return width_; }
  // Characters that no installed font has, drawn as the face's box.
  int Missing() const { return missing_; }

 private:
  friend class LineShaper;
  struct FontRelease {
    void operator()(cairo_scaled_font_t* f) const { cairo_scaled_font_destroy(f); }
  };
  struct Run {
    std::unique_ptr<cairo_scaled_font_t, FontRelease> Font;  // none: nothing to draw
    std::vector<cairo_glyph_t> Glyphs;
    std::vector<cairo_text_cluster_t> Clusters;
    std::string Text;
    cairo_text_cluster_flags_t Flags{};
  };
  std::vector<Run> runs_;
  double width_ = 0;
  int missing_ = 0;
};

class LineShaper {
 public:
  // Text of the monospace face at `size` points, `pitch` points a column.
  LineShaper(double size, double pitch);
  ~LineShaper();
  LineShaper(const LineShaper&) = delete;
  LineShaper& operator=(const LineShaper&) = delete;

  // The text of a line from its first column on, valid UTF-8 without
  // blanks at either end or control codes.  `language` (as LanguageOf
  // gives it) chooses the forms of Han characters.  A text shaped before
  // is the same line again.
  std::shared_ptr<const ShapedLine> Shape(std::string_view text, std::string_view language);

  // The language a label's Han characters are drawn for, from the letters
  // beside them on the label: "ja" beside Kana, "ko" beside Hangul;
  // alone, Chinese, unless the locale is Japanese, Korean or Chinese.
  // Empty: the locale's.
  std::string_view LanguageOf(const std::vector<std::u32string>& lines) const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace print
