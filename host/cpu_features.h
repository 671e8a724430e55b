// Whether this processor, and the operating system on it, run AVX2 code:
// our own test with cpuid and xgetbv, the same in every x86 build on every
// platform (a runtime library's processor record is not on every platform:
// macOS has no __cpu_model).
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>

#include <atomic>

namespace mexhost {

inline bool askProcessorForAvx2() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  // AVX, and the operating system's use of xsave to keep the registers.
  if (!(c & bit_AVX) || !(c & bit_OSXSAVE)) return false;
  unsigned lo = 0, hi = 0;
  __asm__ __volatile__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  // The operating system saves the 128-bit and the 256-bit register halves.
  if ((lo & 0x6u) != 0x6u) return false;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return (b & bit_AVX2) != 0;
}

#if defined(MEXHOST_NO_AVX2)
// A test build: the SSE2 paths on any processor, so that a test machine with
// AVX2 runs them too.
inline bool processorHasAvx2() { return false; }
#else
// Asked once per module and kept: the answer never changes in a process,
// and cpuid costs a trip to the hypervisor in a virtual machine. A constant
// initial value, so no guard or start-up code.
inline bool processorHasAvx2() {
  static std::atomic<int> known{-1};
  int has = known.load(std::memory_order_relaxed);
  if (has < 0) {
    has = askProcessorForAvx2() ? 1 : 0;
    known.store(has, std::memory_order_relaxed);
  }
  return has != 0;
}
#endif

}  // namespace mexhost
#endif
