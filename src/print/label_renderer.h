// The labels as PDF: one page a label at the stock's size for label
// printers, or the labels placed in the cells of a sheet template for
// office printers.  The label's lines are the bytes the raw path prints
// (code page 437, without CR LF); they are drawn in the monospace face at
// 10 characters and 6 lines an inch, where the printed layout puts them.
// The PDF leaves as it is made, page by page.  cairo still keeps a few
// dozen bytes a page for the document's cross-reference table, so a caller
// that can take several documents bounds their pages to keep a run of any
// length in the same memory.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "print/sheet_template.h"
#include "print/stock.h"

namespace print {

// Where the PDF goes, a piece at a time.  Write may stop the program (throw
// its ProgramExit): the renderer lets cairo go first and passes it on from
// the call that was writing.
class ByteOut {
 public:
  virtual ~ByteOut() = default;
  virtual void Write(std::string_view bytes) = 0;
  // A document has ended whole and another one begins (documents bounded
  // by BoundDocuments only): the next Write is the new document's first.
  virtual void NextDocument() {}
};

struct SheetLayout {
  SheetTemplate Sheet;
  int StartCell = 1;     // the first cell of the first sheet to use, from 1
  bool Outline = false;  // draw every cell's edge, for a test print
};

class LabelRenderer {
 public:
  // Label pages.
  explicit LabelRenderer(ByteOut& out);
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

  void AddLabel(LabelStock stock, const std::vector<std::string>& lines);
  // The last sheet and the end of the document go out.
  void Finish();

  int Pages() const;
  int Documents() const;
  // Labels whose text did not fit its cell even at the smallest size, and
  // so was cut at the cell's edge (sheets only).
  int CutLabels() const;
  // The size text was drawn at, in points, for the label last added.
  double LastFontSize() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace print
