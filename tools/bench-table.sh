#!/bin/sh
# Runs the benchmarks and prints their closing table: each figure of WrenLet
# beside its peer's, the ratio and the target.  Google Benchmark's own
# report of every run is kept in BUILD/bench/benchmarks.txt.
# Usage: tools/bench-table.sh [BUILD]    (default: build)
set -e
build=${1:-build}
bin="$build/bench/wrenlet_bench"
log="$build/bench/benchmarks.txt"
if [ ! -x "$bin" ]; then
  echo "no $bin: build the wrenlet_bench target first" >&2
  exit 1
fi
echo "Running $bin (about a minute and a half) ..."
status=0
"$bin" >"$log" 2>&1 || status=$?
# The figures a run could not take are named, not hidden.
grep 'ERROR OCCURRED' "$log" >&2 || true
sed -n '/^WrenLet Label beside its peers/,$p' "$log"
echo "(every run: $log)"
exit $status
