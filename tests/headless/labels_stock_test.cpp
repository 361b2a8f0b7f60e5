// Every flow of the Labels menu tells the printer which stock its copies are
// for before the first line, so a printer that lays out pages cuts the
// stream into labels of the right size; a raw printer gets the same bytes.
#include <string>
#include <vector>

#include "labels/label_flows.h"
#include "labels_fixture.h"
#include "support/cases.h"

using namespace platform;
using namespace labels;

using headless::Outcome;
using labels_test::CountLines;
using labels_test::LabelFixture;
using support::ForEachCase;

namespace {

class LabelStocks : public LabelFixture {};

TEST_F(LabelStocks, EachFlowNamesItsStockBeforeItsFirstLine) {
  struct Case {
    const char* what;
    void (*flow)();
    int typedLines;
    print::LabelStock stock;
    int linesALabel;
  } cases[] = {
      {"large address label", LargeAddressFlow, 8, print::LabelStock::Large, 18},
      {"small address label", SmallAddressFlow, 4, print::LabelStock::Small, 6},
      {"large free style", LargeFreeStyleFlow, 16, print::LabelStock::Large, 18},
      {"small free style", SmallFreeStyleFlow, 4, print::LabelStock::Small, 6},
  };
  ForEachCase(cases, [](const Case& c) {
    headless::Machine fresh;
    popup::PopupInit();
    shell::SetShellColours();
    for (int k = 1; k <= c.typedLines; ++k) fresh.Type("Zo\x89 " + std::to_string(k)).Key(key::Enter);
    fresh.Type("3").Key(key::Enter).Key(key::Enter);
    ASSERT_EQ(fresh.Run(c.flow), Outcome::Returned);
    ASSERT_EQ(fresh.Stocks().size(), 1u);
    EXPECT_EQ(fresh.Stocks()[0].Stock, c.stock);
    EXPECT_EQ(fresh.Stocks()[0].PrintedBefore, 0u);
    EXPECT_EQ(CountLines(fresh.Printed()), 3 * c.linesALabel);
  });
}

}  // namespace
