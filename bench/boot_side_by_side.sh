#!/usr/bin/env bash
# boot_bench of this tree beside the same benchmark of an earlier commit, in
# one run: three alternating rounds, each pinned to one core and reporting
# the median of 5 repetitions; prints the median of the rounds, ns per output
# element. Usage: bash bench/boot_side_by_side.sh [COMMIT] (default HEAD~1)
set -euo pipefail
cd "$(dirname "$0")/.."
before=${1:-HEAD~1}
work=$(mktemp -d)
trap 'git worktree remove --force "$work/before" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

git worktree add -q --detach "$work/before" "$before"
# The earlier tree's benchmark, built the way its own presets build it.
cmake -S "$work/before" --preset release -DMEX_BUILD_OCTAVE=OFF >/dev/null
cmake --build "$work/before/build/release" --target boot_bench >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target boot_bench >/dev/null

filter='CountTree|Floor'
core=$(($(nproc) - 1))
for round in 1 2 3; do
  for side in before after; do
    bench=./build/release/bench/boot_bench
    [ "$side" = before ] && bench="$work/before/build/release/bench/boot_bench"
    taskset -c "$core" "$bench" --benchmark_filter="$filter" \
      --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
      2>/dev/null | awk -v side="$side" '/_median/ {
        value = $NF; gsub(/ns_per_element=|ns/, "", value)
        name = $1; sub(/_median/, "", name); print side, name, value }'
  done
done | python3 -c '
import collections, statistics, sys
rounds = collections.defaultdict(list)
for line in sys.stdin:
    side, name, value = line.split()
    rounds[(name, side)].append(float(value))
for (name, side), values in sorted(rounds.items()):
    print(f"{side:7}{name:45}{statistics.median(values):6.1f}  rounds:",
          *values)
'
echo "Processor: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-)"
