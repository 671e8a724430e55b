// The process-wide generator that SEED reseeds and whose one value per call
// seeds the call's engine: the C library's srand and rand, except on
// Windows. There the C library's rand gives 15 bits, so at most 32 768
// different resample matrices could come out whatever SEED is; the Windows
// builds draw instead from a copy of the GNU C library's generator of their
// own (31 bits), so a SEED gives on Windows the matrix it gives on Linux.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#include "glibc_random.h"
#else
#include <cstdlib>
#endif

namespace boot {

#if defined(_WIN32)
// The module's own state: unloading the module (clear mex) returns it to the
// start-up state, that of seed 1. Constant-initialised: no start-up code.
inline GlibcRandom gSystemRandom;

inline void systemSrand(std::uint32_t seed) { gSystemRandom.seed(seed); }
inline std::uint32_t systemRand() { return gSystemRandom.next(); }
#else
inline void systemSrand(std::uint32_t seed) { std::srand(seed); }
inline std::uint32_t systemRand() {
  return static_cast<std::uint32_t>(std::rand());
}
#endif

}  // namespace boot
