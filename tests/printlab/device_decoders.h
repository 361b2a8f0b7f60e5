// Reading back what a printer device got: the PDF a PDF printer is sent
// (through poppler's pdfinfo and pdftotext), the LabelWriter stream of a
// Dymo queue, the raster of a Brother QL (printer-driver-ptouch), the ZPL
// graphics of a Zebra (CUPS' rastertolabel), the PCL raster of an HP
// LaserJet (hpcups) and the URF or PWG raster of a driverless printer.
// Each report says how many pages or labels came out, how large, and where
// the ink is, so a test can tell a label that came out right from one that
// was cut, turned, shrunk or put on the wrong paper.
#pragma once

#include <string>
#include <vector>

namespace printlab {

// One word of pdftotext -bbox, in points from the page's top left corner.
struct PdfWord {
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  std::string Text;  // UTF-8
};

struct PdfPage {
  double Width = 0, Height = 0;  // points
  std::vector<PdfWord> Words;
  // The words joined into lines (words whose tops are within a point of
  // each other), top to bottom, single blanks between words.
  std::vector<std::string> Lines() const;
};

struct PdfReport {
  std::string Error;  // empty when the document could be read
  std::string Pjl;    // the PJL job header in front of the PDF, if any
  std::vector<PdfPage> Pages;
};

PdfReport ReadPdf(const std::string& bytes);

// The PDF's text as pdftotext writes it without -bbox, as it is read:
// right-to-left text in the order it is written, without the marks of
// direction pdftotext puts around it.  Pages end in a form feed.
std::string PdfText(const std::string& bytes);

// The fonts pdffonts lists: their PostScript names without the subset tag.
struct PdfFont {
  std::string Name;
  bool Embedded = false;
};
std::vector<PdfFont> PdfFonts(const std::string& bytes);

// The characters of the PDF's text that are drawn in a font without a
// glyph for them (its box), each as "U+E000 in DejaVuSansMono": the text
// and the font of each piece as pdftohtml -xml reads them, and what the
// installed font of that name has as fontconfig says.  Empty when every
// character is drawn with its own glyph.
std::vector<std::string> CharactersWithoutGlyphs(const std::string& bytes);

// A page of ink: one byte a dot, 1 where the device prints.
struct InkMap {
  int Width = 0, Height = 0;
  std::vector<unsigned char> Dots;

  bool At(int x, int y) const { return Dots[static_cast<std::size_t>(y) * Width + x] != 0; }
  // The first and last inked row and column, -1 when blank.
  int Top() const;
  int Bottom() const;
  int Left() const;
  int Right() const;
  // Runs of inked rows (text lines laid across the page) or of inked
  // columns (text lines laid along the page, when it is turned).
  int RowBands() const;
  int ColumnBands() const;
};

// One page of a PDF drawn by pdftoppm in gray at dpi dots an inch; dots
// darker than half are ink.  Error says why when it could not be drawn.
struct PdfPicture {
  std::string Error;
  InkMap Ink;
};
PdfPicture DrawPdfPage(const std::string& bytes, int page, int dpi);

struct DymoLabel {
  int LengthDots = 0;  // ESC L: the label's length along the feed, 300 dots an inch
  InkMap Ink;          // rows along the feed, columns across the head
};

struct DymoReport {
  std::string Error;
  std::vector<DymoLabel> Labels;
};

DymoReport ReadDymo(const std::string& d);

struct RasterPage {
  int XDpi = 0, YDpi = 0, BitsPerPixel = 0;
  InkMap Ink;
  double WidthInches() const { return XDpi ? double(Ink.Width) / XDpi : 0; }
  double HeightInches() const { return YDpi ? double(Ink.Height) / YDpi : 0; }
};

struct RasterReport {
  std::string Error;
  std::string Format;  // "URF" or "PWG"
  std::vector<RasterPage> Pages;
};

RasterReport ReadRaster(const std::string& d);

// A Brother QL label as it leaves the printer: rows along the feed, columns
// across the head (the driver's mirroring undone), 300 dots an inch.
struct BrotherPage {
  // From the ESC i z that announced it: "continuous" or "die-cut", and the
  // medium's width and length in millimetres (0 for continuous tape).
  std::string Kind;
  int WidthMm = 0, LengthMm = 0;
  InkMap Ink;
};

struct BrotherReport {
  std::string Error;
  std::vector<BrotherPage> Pages;
};

BrotherReport ReadBrotherQl(const std::string& d);

// A Zebra label of ZPL: the ~DG graphic it recalls, 203 dots an inch, and
// the ^PW print width it is printed at.
struct ZplLabel {
  int PrintWidthDots = 0;
  InkMap Ink;
};

struct ZplReport {
  std::string Error;
  std::vector<ZplLabel> Labels;
};

ZplReport ReadZpl(const std::string& d);

// A page of PCL raster laid on the whole paper (widthMm x heightMm) at its
// resolution, the raster's left edge leftMm from the paper's (the logical
// page's offset; the raster's top is the paper's top).
struct PclPage {
  int Dpi = 0;
  InkMap Ink;
};

struct PclReport {
  std::string Error;
  std::vector<PclPage> Pages;
};

PclReport ReadPcl(const std::string& d, double widthMm, double heightMm, double leftMm);

}  // namespace printlab
