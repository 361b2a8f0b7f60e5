// The labels as PDF: one page a label for label printers, or the labels
// placed in the cells of a sheet template for office printers.  A label's
// lines are drawn as written (UTF-8) at 10 characters and 6 lines an inch,
// where the printed layout puts them: the characters of the code page in
// the monospace face, as the raw path prints them; a line of any other
// script shaped with Pango in the fonts fontconfig falls back to, on the
// same grid (see line_shaper.h).  Text is kept inside what the printer
// prints: moved in from an edge it cannot print, shrunk to fit (as wide as
// its glyphs are) down to 6 pt, and only then cut, and counted.
// Label pages leave as they are made, page by page.  cairo still keeps a
// few dozen bytes a page for the document's cross-reference table, so a
// caller that can take several documents bounds their pages to keep a run
// of any length in the same memory.  Sheets wait for the end of the run
// (or for many different labels), so that every label of it is drawn at
// the one size that fits them all.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "print/byte_out.h"
#include "print/label.h"
#include "print/render/job_plan.h"
#include "print/render/sheet_template.h"
#include "print/render/stock.h"

namespace print {

// A label page: the medium's size as the text reads, the label at its top
// left corner.  A zero Page is the stock's own size.
struct LabelPageLayout {
  MediaSize Page;
  MediaMargins Unprintable;
};

struct SheetLayout {
  SheetTemplate Sheet;
  int StartCell = 1;         // the first cell of the first sheet to use, from 1
  bool Outline = false;      // draw every cell's edge, for a test print
  MediaMargins Unprintable;  // of the paper, which the text keeps clear of
};

class LabelRenderer {
 public:
  // Label pages.
  explicit LabelRenderer(ByteOut& out, LabelPageLayout page = {});
  // Sheets.
  LabelRenderer(ByteOut& out, SheetLayout sheet);
  // Without Finish, the document is dropped: nothing more is written.
  ~LabelRenderer();
  LabelRenderer(const LabelRenderer&) = delete;
  LabelRenderer& operator=(const LabelRenderer&) = delete;

  // At most `pages` pages a document (0, as at the start: one document for
  // the whole run).  A new document starts only when a page follows a
  // full one, so no document is empty.
  void BoundDocuments(int pages);
  // Moves everything drawn on every page by this many points, right and
  // down for positive values.  Before the first label.
  void MoveDrawing(double across, double down);

  void AddLabel(const Label& label);
  // The labels still held and the end of the document go out.
  void Finish();

  int Pages() const;
  int Documents() const;
  // Labels whose text did not fit even at the smallest size, and so was cut
  // at the edge of the cell or of what the printer prints of the label.
  int CutLabels() const;
  // Labels with characters that no installed font has, drawn as boxes.
  int LabelsMissingGlyphs() const;
  // The cells, numbered from 1, in which the text had to move in or shrink
  // because the cell lies partly outside what the printer prints.
  std::vector<int> MovedCells() const;
  // The size text was drawn at, in points, for the label last drawn.
  double LastFontSize() const;
  // Sheets: the cell the label last added went into, from 1; 0 before the
  // first.
  int LastCell() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace print
