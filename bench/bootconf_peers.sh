#!/usr/bin/env bash
# bootconf against R's boot.ci and scipy's stats.bootstrap, side by side in
# one run: the 95% BCa interval of the mean and of the median of one
# log-normal sample, 2000 resamples, at n = 40, 1000, 10^4 and 10^5.
# bootconf vectorized; R boot(sim = "balanced") + boot.ci with jackknife
# influence values; scipy method = 'BCa', vectorized (batch at 10^5).
# Seconds, best of 3 runs below 10^4, one run from there. R and scipy are
# installed when missing and skipped when they cannot be; an R or scipy
# case that runs past PEER_SECONDS (default 600) is reported as such.
# Also bootconf's peak memory at the largest n, in a fresh Octave.
# Usage: bash bench/bootconf_peers.sh [n ...]   (from the source tree)
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages r-cran-boot python3-scipy >/dev/null 2>&1 || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(40 1000 10000 100000)
limit=${PEER_SECONDS:-600}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --preset release >/dev/null && cmake --build --preset release --target quorvane_octave boot_octave >/dev/null ||
  { echo "the Octave modules did not build"; exit 1; }
octave=(octave-cli --no-gui --no-init-file --no-history --quiet)
# A peer stopped at the time limit: its statistics without a time are over.
overrun() {
  local stat
  for stat in mean median; do
    grep -q "^$1 $2 $stat " "$3" || echo "$1 $2 $stat over" >>"$3"
  done
}

echo "processor: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
for n in "${sizes[@]}"; do
  (cd build/octave && "${octave[@]}" --eval "bootconf_peers_data($n, '$work/x$n.txt')" \
     --path "$PWD/../../bench") || exit 1
done
(cd build/octave && "${octave[@]}" --path "$PWD/../../bench" \
   --eval "bootconf_peers_octave('$work', [${sizes[*]}])") >"$work/octave.out" || exit 1
if Rscript -e 'library(boot)' >/dev/null 2>&1; then
  for n in "${sizes[@]}"; do
    timeout "$limit" Rscript bench/bootconf_peers.R "$work" "$n" >>"$work/r.out" ||
      overrun R "$n" "$work/r.out"
  done
else
  echo "R's boot package is missing: R skipped"
fi
if /usr/bin/python3 -c 'import scipy.stats' 2>/dev/null; then
  for n in "${sizes[@]}"; do
    env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE timeout "$limit" \
      /usr/bin/python3 bench/bootconf_peers.py "$work" "$n" >>"$work/py.out" ||
      overrun scipy "$n" "$work/py.out"
  done
else
  echo "scipy is missing: scipy skipped"
fi
touch "$work/r.out" "$work/py.out"
n=${sizes[${#sizes[@]}-1]}
(cd build/octave && "${octave[@]}" --path "$PWD/../../bench" \
   --eval "bootconf_peers_memory('$work/x$n.txt', $n)") | grep '^memory'

/usr/bin/python3 - "$work" "$limit" <<'PY'
import sys
work, limit = sys.argv[1], sys.argv[2]
times = {}
for name in ("octave.out", "r.out", "py.out"):
    for line in open(f"{work}/{name}"):
        f = line.split()
        if len(f) == 4 and f[0] in ("bootconf", "R", "scipy"):
            times[(f[0], int(f[1]), f[2])] = f[3]
def cell(tool, n, stat):
    v = times.get((tool, n, stat))
    if v is None:
        return "-"
    if v == "over":
        return f"> {limit}"
    return f"{float(v):.3f}"
def ratio(tool, n, stat):
    a, b = times.get(("bootconf", n, stat)), times.get((tool, n, stat))
    if a is None or b is None or a == "over":
        return "-"
    if b == "over":
        return f"< {float(a) / float(limit):.2f}"
    return f"{float(a) / float(b):.2f}"
print("| n | statistic | bootconf | R | scipy | bootconf / R | bootconf / scipy |")
print("|---|---|---|---|---|---|---|")
for n in sorted({k[1] for k in times}):
    for stat in ("mean", "median"):
        print(f"| {n} | {stat} | {cell('bootconf', n, stat)} | {cell('R', n, stat)} | "
              f"{cell('scipy', n, stat)} | {ratio('R', n, stat)} | {ratio('scipy', n, stat)} |")
PY
