#include "cli/stop_signals.h"

namespace cli {
namespace {

// Written by the handler only; one StopSignals at a time sets it back.
volatile std::sig_atomic_t caught = 0;

void Note(int signal) {
  if (caught == 0) caught = signal;
}

}  // namespace

StopSignals::StopSignals() {
  caught = 0;
  struct sigaction note {};
  note.sa_handler = Note;
  sigemptyset(&note.sa_mask);
  // A write to the printer that the signal interrupts goes on: the label
  // it belongs to is finished before the batch stops.
  note.sa_flags = SA_RESTART;
  sigaction(SIGINT, &note, &int_);
  sigaction(SIGTERM, &note, &term_);
  sigaction(SIGHUP, &note, &hup_);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &int_, nullptr);
  sigaction(SIGTERM, &term_, nullptr);
  sigaction(SIGHUP, &hup_, nullptr);
}

int StopSignals::Caught() const { return caught; }

std::string StopName(int signal) {
  switch (signal) {
    case SIGINT: return "Ctrl-C";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signal);
  }
}

}  // namespace cli
