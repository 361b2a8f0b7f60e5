// How a run ends, as the program entry sees it.
#include <new>
#include <string>

#include "fixture.h"
#include "platform/runtime.h"
#include "popup/menus.h"

using namespace platform;
using namespace popup;

using headless::Outcome;

namespace {

class Runtime : public Headless {};

// Memory running out in the middle of an operation (here, one that a menu
// line runs) stops the program with the run-time error the README lists,
// not with an abort.
TEST_F(Runtime, RunningOutOfMemoryAnywhereIsRunTimeError203) {
  static const MenuLine lines[] = {
      {" G = Grow ", 'G', [] { throw std::bad_alloc(); }},
      {" Q = Quit ", 'Q', QuitMenu},
  };
  m.Key('g');
  headless::Result r = m.Run([] { RunMenu(lines, -1, -1); });
  EXPECT_EQ(r, Outcome::Stopped);
  EXPECT_EQ(r.Code, IoErr::OutOfMemory);
  EXPECT_EQ(r.Message, "Runtime error 203: out of memory");
}

TEST_F(Runtime, RunToEndTellsAReturnFromAnEnd) {
  EXPECT_FALSE(RunToEnd([] {}));
  auto ended = RunToEnd([] { EndProgram(0); });
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->Code, 0);
  auto stopped = RunToEnd([] { RunError(IoErr::ReadPastEnd, "of ADDRESS.DAT"); });
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->Code, IoErr::ReadPastEnd);
  EXPECT_EQ(stopped->Message, "Runtime error 100: read past end of ADDRESS.DAT");
}

}  // namespace
