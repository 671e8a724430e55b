#!/usr/bin/env bash
# The cost of the Ctrl-C checks in the Octave modules: quorvane and boot
# built from BASE (default: the commit before the checks came in) and from
# this tree, with the same flags, timed side by side in one Octave session,
# alternately, best of 5 each. quorvane: a 1000 x 1000 matrix (long
# slices) and a 40 x 20000 one (short slices, where a look per outer step
# of the pair sums weighs most); boot(1000, 20000) and boot(10, 2e6). The
# results must be equal bit for bit.
# Usage: bash bench/interrupt_cost_octave.sh [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-$(git log --diff-filter=A --format=%H -- host/interrupt.h | tail -n 1)^}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# build <source tree> <module> <output .mex>: the module with the tree's
# own list of sources and flags.
build() {
  local tree=$1 name=$2 out=$3 flags sources
  flags=$(make -s -f "$tree/cmake/modules.mk" -f - print-flags <<<'print-flags: ; @echo $(MEX_CXXFLAGS)')
  sources=$(make -s -f "$tree/cmake/modules.mk" -f - print-sources \
            <<<"print-sources: ; @echo \$(${name^^}_SOURCES)")
  (cd "$tree" && CXXFLAGS="$flags" mkoctfile --mex -DMEXHOST_OCTAVE -Ihost -I"$name" \
     $sources -o "$out" >/dev/null)
}
mkdir "$work/base"
git archive "$base" | tar -x -C "$work/base"
for name in quorvane boot; do
  build "$work/base" $name "$work/${name}_before.mex"
  build "$PWD" $name "$work/${name}_after.mex"
done
rm -f "$work"/*.o "$work"/*/*.o

cd "$work"
octave-cli --no-gui --no-init-file --no-history --quiet --eval '
randn ("seed", 1);
X1 = exp (randn (1000)); X2 = exp (randn (40, 20000));
calls = {@(f) f (X1), @(f) f (X2), @(f) f (1000, 20000, false, 1), @(f) f (10, 2e6, false, 1)};
names = {"quorvane 1000 x 1000", "quorvane 40 x 20000", "boot (1000, 20000)", "boot (10, 2e6)"};
modules = {{@quorvane_before, @quorvane_after}, {@quorvane_before, @quorvane_after}, ...
           {@boot_before, @boot_after}, {@boot_before, @boot_after}};
for c = 1:4
  old = modules{c}{1}; new = modules{c}{2};
  if (! isequal (calls{c} (old), calls{c} (new)))
    error ("the two builds disagree");
  end
  before = Inf; after = Inf;
  for rep = 1:5
    tic; calls{c} (old); before = min (before, toc);
    tic; calls{c} (new); after = min (after, toc);
  end
  printf ("%-22s before %.4f s, after %.4f s: %+.2f%%\n", names{c}, before, after, ...
          100 * (after / before - 1));
end'
