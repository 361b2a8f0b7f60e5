// A label as a value, from the layouts that make it to every printer: its
// stock and its printed lines.  A raw device gets the lines as code page
// 437 bytes, byte for byte what the layout made them from; a printer that
// lays out pages sees one whole label at a time.
#pragma once

#include <string>
#include <vector>

namespace print {

enum class LabelStock {
  Small,  // 3 1/2 x 15/16 in, 6 printer lines
  Large,  // 3 7/8 x 2 7/8 in, 18 printer lines
};

struct Label {
  LabelStock Stock = LabelStock::Small;
  // The lines as a dot-matrix printer puts them on continuous stock, top to
  // bottom, empty ones included, in UTF-8: blanks before the text indent it
  // as the layout does.  6 lines for a small label, 18 for a large one.
  std::vector<std::string> Lines;
  // The same lines as code page 437 bytes, as a raw device prints them,
  // when the layout made them itself: the book's own bytes, or the fields
  // of a file each transliterated and cut as the book would hold it (a
  // line of text in another script is longer in Latin letters).  Empty:
  // each line of Lines as CodePageLine makes it.
  std::vector<std::string> CodePage;
};

// A label of the code page 437 lines the screens and the book hold.
Label LabelFromCodePage(LabelStock stock, const std::vector<std::string>& lines);

// The line as code page 437 bytes.
std::string CodePageLine(const std::string& line);
// Line k of the label as a raw device prints it.
std::string CodePageLine(const Label& label, std::size_t k);

}  // namespace print
