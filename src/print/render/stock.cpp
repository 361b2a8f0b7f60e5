#include "print/render/stock.h"

namespace print {
namespace {

constexpr StockSize Small{3.5 * 72, 15.0 / 16 * 72, 6, "3 1/2 x 15/16 in"};
constexpr StockSize Large{3.875 * 72, 2.875 * 72, 18, "3 7/8 x 2 7/8 in"};

}  // namespace

const StockSize& SizeOf(LabelStock stock) { return stock == LabelStock::Small ? Small : Large; }

}  // namespace print
