// The terminal's signal relay on its own, with real signals to this process.
#include "platform/terminal_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/terminal_takeover.h"

namespace {

using platform::SignalRelay;
using platform::UndoList;

constexpr int Taken[] = {SIGTERM, SIGHUP};

// A signal that arrives while no wait is there to take it (the program is
// ending its last print job) is still pending when the terminal is given
// back: it must not be lost with the pipe.
TEST(SignalRelay, ASignalStillPendingAtTheRestoreIsKept) {
  for (int sig : Taken) {
    SCOPED_TRACE(strsignal(sig));
    UndoList undo;
    SignalRelay relay;
    std::string why;
    ASSERT_TRUE(relay.Take(Taken, undo, &why)) << why;
    relay.Catch();
    ASSERT_EQ(raise(sig), 0);  // blocked: it waits for the mask to come back
    undo.Run();
    EXPECT_EQ(relay.Unanswered(), std::vector<int>{sig});
    // The handlers found are back: nothing of ours is left on the signal.
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
  }
}

TEST(SignalRelay, ASignalAlreadyActedOnIsNotReportedAgain) {
  UndoList undo;
  SignalRelay relay;
  ASSERT_TRUE(relay.Take(Taken, undo, nullptr));
  relay.Catch();
  ASSERT_EQ(raise(SIGHUP), 0);
  // The wait lets it through and reads it.
  timespec zero{};
  sigset_t mask = *relay.WaitMask();
  pselect(0, nullptr, nullptr, nullptr, &zero, &mask);
  std::vector<int> seen;
  relay.Drain([&](int sig) { seen.push_back(sig); });
  EXPECT_EQ(seen, std::vector<int>{SIGHUP});
  undo.Run();
  EXPECT_TRUE(relay.Unanswered().empty());
}

}  // namespace
