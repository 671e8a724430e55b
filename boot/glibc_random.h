// The GNU C library's rand() and srand() (its default generator, TYPE_3),
// written from the algorithm's published description: an additive lagged
// Fibonacci generator over 31 words, r[i] = r[i - 31] + r[i - 3] modulo
// 2^32, each output r[i] >> 1 (31 bits). srand(s) (s = 0 counts as 1) sets
// r[0] = s and r[i] = 16807 r[i - 1] modulo 2^31 - 1 for i = 1..30 (on the
// 32-bit signed view of s, as the C library computes it), then discards
// the first 310 outputs. A process starts in the state of srand(1).
#pragma once

#include <cstdint>

namespace boot {

class GlibcRandom {
 public:
  constexpr GlibcRandom() { seed(1); }

  constexpr void seed(std::uint32_t s) {
    if (s == 0) s = 1;
    r_[0] = s;
    // The multiplications run on the seed's signed 32-bit view, without
    // overflow (Schrage's method), as the C library's do.
    std::int64_t word =
        s < 0x80000000u ? std::int64_t{s} : std::int64_t{s} - 0x100000000;
    for (int i = 1; i < kDegree; ++i) {
      const std::int64_t hi = word / 127773;
      const std::int64_t lo = word % 127773;
      word = 16807 * lo - 2836 * hi;
      if (word < 0) word += 2147483647;
      r_[i] = static_cast<std::uint32_t>(word);
    }
    front_ = kSeparation;
    rear_ = 0;
    for (int i = 0; i < 10 * kDegree; ++i) next();
  }

  // 0 to 2^31 - 1.
  constexpr std::uint32_t next() {
    r_[front_] += r_[rear_];
    const std::uint32_t value = r_[front_] >> 1;
    front_ = front_ + 1 == kDegree ? 0 : front_ + 1;
    rear_ = rear_ + 1 == kDegree ? 0 : rear_ + 1;
    return value;
  }

 private:
  static constexpr int kDegree = 31;
  static constexpr int kSeparation = 3;
  std::uint32_t r_[kDegree] = {};
  int front_ = kSeparation;
  int rear_ = 0;
};

}  // namespace boot
