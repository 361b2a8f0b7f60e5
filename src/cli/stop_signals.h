// Ctrl-C (SIGINT), SIGTERM and SIGHUP (the terminal closed) during a command
// that writes: while a StopSignals lives they only note that they came, so
// the command can finish the label it is printing, end the job (or drop a
// file it has not finished) and say how far it got.  Afterwards they act as
// they did before.
#pragma once

#include <csignal>
#include <string>

namespace cli {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The first of the signals that came, 0 while none has.
  int Caught() const;

 private:
  struct sigaction int_ {};
  struct sigaction term_ {};
  struct sigaction hup_ {};
};

// How the user knows a stop signal: "Ctrl-C", "SIGTERM", "SIGHUP".
std::string StopName(int signal);

}  // namespace cli
