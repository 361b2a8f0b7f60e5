#include "labels/copy_loop.h"

#include <cstdint>

#include "platform/printer.h"
#include "popup/dialogs.h"

namespace labels {

using namespace popup;

void PrintCopies(void (*oneCopy)()) {
  const std::int16_t n = ResponseNumber();
  if (n < 1) return;
  // A 16-bit counter that stops on n before it steps, so the top quantity of
  // 32767 ends instead of wrapping round.
  for (std::int16_t copy = 1;; ++copy) {
    oneCopy();
    if (copy == n) break;
  }
}

void PrintCopies(platform::LabelStock stock, void (*oneCopy)()) {
  platform::SelectLabelStock(stock);
  PrintCopies(oneCopy);
}

}  // namespace labels
