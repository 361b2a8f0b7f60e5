#include "platform/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <string_view>

#include "platform/machine.h"

namespace platform {

void TerminalInput::Start(int inFd, const SignalRelay& signals, bool utf8, unsigned char suspendKey, UndoList& undo) {
  inFd_ = inFd;
  suspendKey_ = suspendKey;
  signals_ = &signals;
  decoder_ = InputDecoder(utf8, true);
  listening_ = true;
  undo.Push([this] { listening_ = false; });
}

std::int64_t TerminalInput::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - epoch_).count();
}

// Hands decoded events to the machine; true when any reached it.
bool TerminalInput::Deliver() {
  decoder_.Tick(NowMs());
  bool any = false;
  while (decoder_.HasEvent()) {
    InputEvent e = decoder_.TakeEvent();
    switch (e.What) {
      case InputEvent::Kind::Break:
        machine::DeliverBreak();
        any = true;
        break;
      case InputEvent::Kind::Key:
        if (suspendKey_ && e.Ch == suspendKey_ && e.Scan == 0) {
          // The keys are raw, so the line discipline does not see it: send
          // what it would have sent, to the whole job, and take it through
          // the relay like any other stop.
          kill(0, SIGTSTP);
          break;
        }
        if (!owner_.ScreenShown()) break;  // typed at a screen the user cannot see
        if (e.TextOnly) machine::DeliverText(e.Ch);
        else machine::DeliverKey(e.Ch, e.Scan);
        any = true;
        break;
      case InputEvent::Kind::Mouse:
        if (!owner_.ScreenShown()) {
          // Only letting go of the buttons gets through, so none sticks.
          if (e.Buttons == 0) {
            machine::DeliverMouse(0, 0, 0);
            any = true;
          }
          break;
        }
        if (e.Col > 0) {
          machine::Cell origin = owner_.ScreenOrigin();
          machine::DeliverMouse(e.Dx, e.Dy, e.Buttons, {e.Col - 1 - origin.Col, e.Row - 1 - origin.Row});
        } else {
          machine::DeliverMouse(e.Dx, e.Dy, e.Buttons);
        }
        any = true;
        break;
    }
  }
  return any;
}

// Waits at most timeoutNs (negative: no limit) for the terminal or a
// signal.  Input goes to the machine before a signal is acted on, so keys
// typed before a resize count at the size they were typed at.
TerminalInput::Woke TerminalInput::WaitOnce(std::int64_t timeoutNs) {
  if (auto d = decoder_.Deadline()) {
    std::int64_t untilEsc = std::max<std::int64_t>(0, (*d - NowMs()) * 1'000'000);
    if (timeoutNs < 0 || untilEsc < timeoutNs) timeoutNs = untilEsc;
  }
  pollfd fds[2] = {{inFd_, POLLIN, 0}, {signals_->Fd(), POLLIN, 0}};
  timespec ts{};
  if (timeoutNs >= 0) {
    ts = {static_cast<time_t>(timeoutNs / 1'000'000'000), static_cast<long>(timeoutNs % 1'000'000'000)};
  }
  // n < 0: a signal interrupted the wait; its byte is in the pipe for the next one.
  int n = ppoll(fds, 2, timeoutNs >= 0 ? &ts : nullptr, signals_->WaitMask());
  Woke w;
  // A signal that cut the wait short has put its byte in the pipe: look again.
  w.Any = n > 0 || (n < 0 && errno == EINTR);
  if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    char buf[4096];
    ssize_t got = read(inFd_, buf, sizeof buf);
    if (got > 0) {
      decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(got)), NowMs());
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      owner_.HungUp();
    }
  }
  w.Delivered = Deliver();  // also settles a lone Esc whose time is up
  if (n > 0 && (fds[1].revents & POLLIN)) signals_->Drain([this](int sig) { owner_.Signalled(sig); });
  return w;
}

void TerminalInput::WaitInput(int timeoutMs) {
  if (!listening_) return;
  std::int64_t end = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
  for (;;) {
    std::int64_t left = end < 0 ? -1 : std::max<std::int64_t>(0, end - NowMs()) * 1'000'000;
    Woke w = WaitOnce(left);
    if (w.Delivered) return;
    if (end >= 0 && !w.Any && NowMs() >= end) return;
  }
}

void TerminalInput::PollInput() {
  if (!listening_) return;
  while (WaitOnce(0).Any) {}
}

void TerminalInput::PollInputWhileBusy() {
  // Often enough that a stop is taken at once as the user sees it; seldom
  // enough that a print run of short lines costs no more than its writes.
  constexpr auto Every = std::chrono::milliseconds(2);
  constexpr unsigned ClockEvery = 16;  // even the clock costs, at half a million lines
  if (++busyCalls_ % ClockEvery != 0) return;
  auto now = SteadyClock::now();
  if (now < nextBusyPoll_) return;
  nextBusyPoll_ = now + Every;
  PollInput();
}

void TerminalInput::SleepUntil(std::int64_t deadlineMs) {
  auto until = epoch_ + std::chrono::milliseconds(deadlineMs);
  for (;;) {
    auto now = SteadyClock::now();
    if (now >= until) break;
    if (!listening_) {
      std::int64_t ns = std::min<std::int64_t>((until - now) / std::chrono::nanoseconds(1), 999'999'999);
      timespec ts{0, static_cast<long>(ns)};
      nanosleep(&ts, nullptr);
      continue;
    }
    WaitOnce((until - now) / std::chrono::nanoseconds(1));
  }
}

}  // namespace platform
