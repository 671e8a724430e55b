# The modules' sources and compile flags, each written here once. The CMake
# build, the Octave package's Makefile (which includes this file) and
# build_quorvane.m all read them. Paths are relative to the source root.
# A module's first source is its gateway (mexFunction); the rest are its
# routines, which the tests also link.

# IEEE double throughout: no fused multiply-add, no fast-math.
MEX_CXXFLAGS = -std=c++17 -O2 -ffp-contract=off -Wall -Wextra

QUORVANE_SOURCES = quorvane/quorvane.cpp quorvane/smoothed_median.cpp quorvane/pair_sums.cpp quorvane/pair_sums_sse2.cpp quorvane/pair_sums_avx2.cpp quorvane/pair_sums_neon.cpp
BOOT_SOURCES = boot/boot.cpp
