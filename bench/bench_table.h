// The closing table of the benchmarks: each figure of WrenLet beside its
// peer's (dialog in the same pseudo-terminal, plain write() for printing),
// their ratio and the figure aimed at.  Benchmarks fill it as they finish;
// it is printed once, when the program ends.  A figure never fails a run.
#pragma once

#include <string>

namespace bench {

struct Target {
  enum class Kind { None, AtMostPeer, AtMost, AtMostPeerTimes } What = Kind::None;
  double Value = 0;

  static Target None() { return {}; }
  static Target AtMostPeer() { return {Kind::AtMostPeer, 1}; }
  static Target AtMost(double v) { return {Kind::AtMost, v}; }
  static Target AtMostPeerTimes(double v) { return {Kind::AtMostPeerTimes, v}; }
};

struct Row {
  int Order = 0;       // place in the table
  std::string Metric;  // what is measured, with its unit
  double Ours = 0;
  std::string Peer;  // empty when there is none
  double Theirs = 0;
  Target Aim;
  std::string Format = "%.1f";
};

// Adds the row, or replaces an earlier one of the same metric.
void Report(const Row& row);

}  // namespace bench
