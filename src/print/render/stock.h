// The geometry of the label stocks and of the printed text: what the
// dot-matrix layout meant on continuous stock, in PDF points (1/72 in).
#pragma once

#include <string_view>

#include "print/label.h"

namespace print {

// 10 characters an inch, 6 lines an inch.
inline constexpr double CharPitch = 72.0 / 10;
inline constexpr double LinePitch = 72.0 / 6;

struct StockSize {
  double Width;           // across the text, points
  double Height;          // along the lines, points
  int Lines;              // printer lines one label takes on continuous stock
  std::string_view Name;  // as the program's menus say it
};

const StockSize& SizeOf(LabelStock stock);

// The office papers the default sheets are made for.
enum class Paper { Letter, A4, Other };

}  // namespace print
