// The two label stocks the program prints on.  The labels layer says which
// one the next label is on; a printer that lays out pages needs to know it,
// a raw printer ignores it.
#pragma once

namespace platform {

enum class LabelStock {
  Small,  // 3 1/2 x 15/16 in, 6 printer lines
  Large,  // 3 7/8 x 2 7/8 in, 18 printer lines
};

}  // namespace platform
