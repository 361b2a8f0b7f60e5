#include "fixture.h"
#include "platform/console.h"

using namespace platform;
using namespace popup;

using headless::Outcome;

namespace {

class Events : public Headless {};

TEST_F(Events, MouseThresholdsAroundTheCentre) {
  struct Case {
    int dx, dy;
    int want;  // -1: nothing, so the following key comes through
  } cases[] = {
      {9, 0, EvRight}, {8, 0, -1},  {-9, 0, EvLeft}, {-8, 0, -1},     {0, 9, EvDown},    {0, 8, -1},
      {0, -9, EvUp},   {0, -8, -1}, {9, -9, EvUp},   {-9, 9, EvDown}, {400, 0, EvRight},
  };
  for (const auto& c : cases) {
    m.ClearScript();
    m.Mouse(c.dx, c.dy).Key('k');
    std::uint8_t got = 0;
    ASSERT_EQ(m.Run([&] { got = ReadEvent(); }), Outcome::Returned);
    EXPECT_EQ(got, c.want < 0 ? 'k' : c.want) << c.dx << "," << c.dy;
    EXPECT_EQ(LastKey, got);
    machine::DrainMouse();
    while (KeyWaiting()) GetKey();
  }
}

TEST_F(Events, PrecedenceKeyOverRightOverLeftOverMovement) {
  // One pass sees all of them at once.
  machine::DeliverMouse(0, 30, headless::Left | headless::Right);
  EXPECT_EQ(ReadEvent(), EvCancel);
  machine::DeliverMouse(0, 0, 0);
  machine::DeliverMouse(30, 0, headless::Left);
  EXPECT_EQ(ReadEvent(), EvSelect);
  machine::DeliverMouse(0, 0, 0);
  machine::DeliverMouse(0, 30, headless::Right);
  m.TypeAhead("z");
  EXPECT_EQ(ReadEvent(), 'z');
}

TEST_F(Events, AfterAClickNothingIsReportedUntilTheButtonIsUp) {
  m.Press(headless::Left);
  EXPECT_EQ(m.Run([] { ReadEvent(); }), Outcome::Returned);
  EXPECT_EQ(LastKey, EvSelect);
  m.TypeAhead("a");
  // The key waits, but the held button comes first.
  EXPECT_EQ(m.Run([] { ReadEvent(); }), Outcome::InputExhausted);
  m.Release();
  EXPECT_EQ(m.Run([] { ReadEvent(); }), Outcome::Returned);
  EXPECT_EQ(LastKey, 'a');
}

TEST_F(Events, ASteadyPushGivesOneMovementPerCall) {
  m.Mouse(0, 40);
  ASSERT_EQ(m.Run([] { ReadEvent(); }), Outcome::Returned);
  EXPECT_EQ(LastKey, EvDown);
  // Recentred: the same push is used up; nothing more until new movement.
  EXPECT_EQ(m.Run([] { ReadEvent(); }), Outcome::InputExhausted);
}

TEST_F(Events, TypedCodesInTheEventRangeLookLikeEvents) {
  m.TypeAhead("\xae");
  EXPECT_EQ(ReadEvent(), EvSelect);
}

TEST_F(Events, FlushInputEmptiesTheKeyBuffer) {
  m.TypeAhead("abc");
  machine::DeliverKey(0, 59);
  FlushInput();
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(LastKey, FlushedKey);
}

TEST_F(Events, MousePresenceFollowsTheVector) {
  EXPECT_TRUE(MousePresent());
  machine::SetMouseDriver(machine::MouseDriver::VectorToIret);
  EXPECT_FALSE(MousePresent());
  machine::SetMouseDriver(machine::MouseDriver::NullVector);
  EXPECT_FALSE(MousePresent());
}

TEST_F(Events, DriverCallsThroughMouseCall) {
  MouseMoveTo(100, 50);
  MouseState();
  EXPECT_EQ(MouseX, 100);
  EXPECT_EQ(MouseY, 50);
  MouseMoveTo(1000, 1000);  // the driver keeps the pointer on its screen
  MouseState();
  EXPECT_EQ(MouseX, 639);
  EXPECT_EQ(MouseY, 199);
  machine::DeliverMouse(-5, 0, headless::Right);
  MouseState();
  EXPECT_TRUE(RightDown);
  EXPECT_FALSE(LeftDown);
  EXPECT_EQ(MouseX, 634);
}

class EventsNoMouse : public HeadlessNoMouse {};

TEST_F(EventsNoMouse, ReadEventIsAPlainKeyRead) {
  m.Mouse(0, 50).Click();  // no driver: these go nowhere
  m.Extended(scan::Up).Key('x');
  std::vector<int> got;
  auto r = m.Run([&] {
    for (;;) got.push_back(ReadEvent());
  });
  EXPECT_EQ(r, Outcome::InputExhausted);
  EXPECT_EQ(got, (std::vector<int>{key::Extended, scan::Up, 'x'}));
}

}  // namespace
