#include "labels/copy_loop.h"

#include <cstdint>

#include "popup/dialogs.h"
#include "print/printer.h"

namespace labels {

void PrintCopies(print::Label (*layout)()) {
  const std::int16_t n = popup::ResponseNumber();
  if (n < 1) return;
  const print::Label label = layout();
  // A 16-bit counter that stops on n before it steps, so the top quantity of
  // 32767 ends instead of wrapping round.
  for (std::int16_t copy = 1;; ++copy) {
    print::PrintLabel(label);
    if (copy == n) break;
  }
}

}  // namespace labels
