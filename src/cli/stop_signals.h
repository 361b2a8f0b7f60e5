// Ctrl-C (SIGINT) and SIGTERM during a batch: while a StopSignals lives they
// only note that they came, so the batch can finish the label it is
// printing, end the job and say how far it got.  Afterwards they act as
// they did before.
#pragma once

#include <csignal>

namespace cli {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The first of the two signals that came, 0 while none has.
  int Caught() const;

 private:
  struct sigaction int_ {};
  struct sigaction term_ {};
};

}  // namespace cli
