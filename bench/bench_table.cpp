#include "bench_table.h"

#include <cstdio>
#include <map>
#include <string>

namespace bench {
namespace {

std::string Formatted(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

std::string TargetText(const Row& r) {
  switch (r.Aim.What) {
    case Target::Kind::None: return "";
    case Target::Kind::AtMostPeer: return "<= " + r.Peer;
    case Target::Kind::AtMost: return r.Aim.Value == 0 ? "0" : "<= " + Formatted("%g", r.Aim.Value);
    case Target::Kind::AtMostPeerTimes: return "<= " + Formatted("%g", r.Aim.Value) + " x " + r.Peer;
  }
  return "";
}

const char* Verdict(const Row& r) {
  switch (r.Aim.What) {
    case Target::Kind::None: return "";
    case Target::Kind::AtMostPeer: return r.Ours <= r.Theirs ? "met" : "MISSED";
    case Target::Kind::AtMost: return r.Ours <= r.Aim.Value ? "met" : "MISSED";
    case Target::Kind::AtMostPeerTimes: return r.Ours <= r.Aim.Value * r.Theirs ? "met" : "MISSED";
  }
  return "";
}

// Printed when the program ends, after Google Benchmark's own report.
class Table {
 public:
  ~Table() {
    if (rows_.empty()) return;
    std::printf("\n%-44s %10s  %-14s %10s %7s  %s\n", "WrenLet Label beside its peers", "wrenlet", "peer", "peer's",
                "ratio", "target");
    for (const auto& [key, r] : rows_) {
      std::string theirs = r.Peer.empty() ? "" : Formatted(r.Format.c_str(), r.Theirs);
      std::string ratio = r.Peer.empty() || r.Theirs == 0 ? "-" : Formatted("%.2f", r.Ours / r.Theirs);
      std::printf("%-44s %10s  %-14s %10s %7s  %-26s %s\n", r.Metric.c_str(),
                  Formatted(r.Format.c_str(), r.Ours).c_str(), r.Peer.c_str(), theirs.c_str(), ratio.c_str(),
                  TargetText(r).c_str(), Verdict(r));
    }
    std::printf("(terminal figures: medians of the runs; \"idle\" counts from the first frame)\n");
    std::fflush(stdout);
  }
  void Add(const Row& r) { rows_[{r.Order, r.Metric}] = r; }

 private:
  std::map<std::pair<int, std::string>, Row> rows_;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

void Report(const Row& row) { TheTable().Add(row); }

}  // namespace bench
