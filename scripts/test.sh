#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: one CMake
# workflow (configure, build, CTest) per configuration.
# Usage: bash scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages "${BUILD_PACKAGES[@]}" "${OCTAVE_PACKAGES[@]}" "${CROSS_PACKAGES[@]}"
need_zig
try_wine32
ensure_i386_runs

# clang:    every target warning-free with Clang; the suites, and under Valgrind
# cross:    every other target's modules from its toolchain file, run under
#           Wine and in the arm64 emulator; the release files and their checks
# fuzz:     both fuzzers, 60 s each, from the committed seeds
# sanitize: the whole suite under ASan and UBSan, and the Octave tests
for workflow in clang cross fuzz sanitize; do
  echo "=== workflow $workflow"
  cmake --workflow --preset "$workflow"
done
