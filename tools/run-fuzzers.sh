#!/bin/sh
# Runs every fuzz target in BUILD/fuzz for SECONDS each, starting from its
# corpus in fuzz/corpus/NAME (copied, so the checkout stays clean).  A crash
# fails the run and leaves its input in BUILD/fuzz/crashes; keep it as a
# regression case by adding it to the corpus.
set -e
build=$1
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build/fuzz/crashes"
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin" | sed 's/^fuzz_//')
  work=$(mktemp -d)
  [ -d "$root/fuzz/corpus/$name" ] && cp "$root/fuzz/corpus/$name"/* "$work"/ 2>/dev/null || true
  echo "fuzzing $name for ${seconds}s"
  "$bin" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$build/fuzz/crashes/$name-" "$work" \
    >"$build/fuzz/$name.log" 2>&1 || { tail -40 "$build/fuzz/$name.log"; rm -rf "$work"; exit 1; }
  tail -1 "$build/fuzz/$name.log"
  rm -rf "$work"
done
