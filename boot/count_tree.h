// The pool's counts for the draws: "the first observation whose running
// count sum exceeds u", and the update of one count, in O(log n) steps
// instead of a walk over the counts from the first one, inside the counts'
// own storage.
//
// Every count fits 32 bits (they sum to N * NBOOT < 2^31), so the n 64-bit
// entries hold 2n 32-bit slots. They hold a tree of fan-out F (16, or 32
// where the processor compares 32 lanes in four 256-bit vectors): level 0
// has one entry per observation, each level above one entry per group of F
// below, up to a root level of at most F entries. Within each group of F an
// entry holds the running sum of the counts under the group's entries up to
// itself, so that a draw settles a level with one vector comparison against
// u. Running sums never fall along a group, so the entries above u are
// exactly the chosen entry and those after it: taking a unit out adds the
// comparison's all-ones lanes (-1) to the group, with no wait for the
// chosen entry's position.
//
// Every group is F lanes: a level's last group is filled up with entries of
// count 0, which hold the group's total and so are never chosen. The root
// group, which every draw reads and changes, lives in the tree object; the
// levels below it, so filled, take at most n + F - 1 + n / F + F + ...
// slots, which the 2n slots hold for every n above F (at most F
// observations need only the root).
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>

#include "cpu_features.h"
#endif

namespace boot {

// A group's 32-bit slots, through memcpy: the storage is the count vector's.
inline std::int32_t loadSlot(const unsigned char* slots, std::uint32_t slot) {
  std::int32_t v;
  std::memcpy(&v, slots + 4 * std::size_t{slot}, sizeof v);
  return v;
}
inline void storeSlot(unsigned char* slots, std::uint32_t slot,
                      std::int32_t v) {
  std::memcpy(slots + 4 * std::size_t{slot}, &v, sizeof v);
}

// One level of a draw in a group of FanOut running sums, u below the last:
// settle returns the first entry j whose running sum exceeds u, and with
// Remove takes one from every running sum above u (entry j's and those
// after it). Each kind below gives the same choices.

// One lane at a time: any processor.
template <std::uint32_t FanOut>
struct PlainGroup {
  static constexpr std::uint32_t kFanOut = FanOut;
  template <bool Remove>
  static std::uint32_t settle(unsigned char* group, std::int32_t u) {
    std::uint32_t j = 0;
    for (std::uint32_t k = 0; k < kFanOut; ++k) {
      const std::int32_t sum = loadSlot(group, k);
      const std::int32_t above = sum > u ? 1 : 0;
      j += static_cast<std::uint32_t>(1 - above);
      if (Remove) storeSlot(group, k, sum - above);
    }
    return j;
  }
};

#if defined(__SSE2__)
// Sixteen lanes in four 128-bit vectors: every x86-64 processor.
struct Sse2Group {
  static constexpr std::uint32_t kFanOut = 16;
  template <bool Remove>
  static std::uint32_t settle(unsigned char* group, std::int32_t u) {
    // Written out, not looped: the vectors then stay in registers at -O2.
    auto* p = reinterpret_cast<__m128i*>(group);
    const __m128i limit = _mm_set1_epi32(u);
    const __m128i v0 = _mm_loadu_si128(p + 0);
    const __m128i v1 = _mm_loadu_si128(p + 1);
    const __m128i v2 = _mm_loadu_si128(p + 2);
    const __m128i v3 = _mm_loadu_si128(p + 3);
    const __m128i a0 = _mm_cmpgt_epi32(v0, limit);
    const __m128i a1 = _mm_cmpgt_epi32(v1, limit);
    const __m128i a2 = _mm_cmpgt_epi32(v2, limit);
    const __m128i a3 = _mm_cmpgt_epi32(v3, limit);
    if (Remove) {
      _mm_storeu_si128(p + 0, _mm_add_epi32(v0, a0));
      _mm_storeu_si128(p + 1, _mm_add_epi32(v1, a1));
      _mm_storeu_si128(p + 2, _mm_add_epi32(v2, a2));
      _mm_storeu_si128(p + 3, _mm_add_epi32(v3, a3));
    }
    // Sixteen lanes of all ones or all zeros narrow to sixteen bytes.
    const __m128i bytes =
        _mm_packs_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(a2, a3));
    return static_cast<std::uint32_t>(
        __builtin_ctz(static_cast<unsigned>(_mm_movemask_epi8(bytes))));
  }
};
using NarrowGroup = Sse2Group;
#else
using NarrowGroup = PlainGroup<16>;
#endif

#if defined(__x86_64__)
#define BOOT_HAVE_WIDE_TREE 1
// Thirty-two lanes in four 256-bit vectors, for processors with AVX2: the
// only code compiled for AVX2 is this and the wide tree's draw below, and
// it runs only where the processor has it.
struct Avx2Group {
  static constexpr std::uint32_t kFanOut = 32;
  template <bool Remove>
  __attribute__((target("avx2"))) static std::uint32_t settle(
      unsigned char* group, std::int32_t u) {
    auto* p = reinterpret_cast<__m256i*>(group);
    const __m256i limit = _mm256_set1_epi32(u);
    const __m256i v0 = _mm256_loadu_si256(p + 0);
    const __m256i v1 = _mm256_loadu_si256(p + 1);
    const __m256i v2 = _mm256_loadu_si256(p + 2);
    const __m256i v3 = _mm256_loadu_si256(p + 3);
    const __m256i a0 = _mm256_cmpgt_epi32(v0, limit);
    const __m256i a1 = _mm256_cmpgt_epi32(v1, limit);
    const __m256i a2 = _mm256_cmpgt_epi32(v2, limit);
    const __m256i a3 = _mm256_cmpgt_epi32(v3, limit);
    if (Remove) {
      _mm256_storeu_si256(p + 0, _mm256_add_epi32(v0, a0));
      _mm256_storeu_si256(p + 1, _mm256_add_epi32(v1, a1));
      _mm256_storeu_si256(p + 2, _mm256_add_epi32(v2, a2));
      _mm256_storeu_si256(p + 3, _mm256_add_epi32(v3, a3));
    }
    // The packs work within 128-bit halves, leaving the lanes' 4-byte
    // blocks in the order 0, 2, 4, 6, 1, 3, 5, 7; one permutation puts them
    // back in lane order.
    const __m256i packed = _mm256_packs_epi16(_mm256_packs_epi32(a0, a1),
                                              _mm256_packs_epi32(a2, a3));
    const __m256i bytes = _mm256_permutevar8x32_epi32(
        packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    return static_cast<std::uint32_t>(
        __builtin_ctz(static_cast<unsigned>(_mm256_movemask_epi8(bytes))));
  }
};
#endif

// Whether a batch's draws descend level by level in waves (see drawWave):
// automatic from the tree's size, or forced either way (the choices are the
// same; the tests compare them).
enum class Waves { automatic, always, never };

template <typename Group>
class BasicCountTree {
 public:
  static constexpr std::uint32_t kFanOut = Group::kFanOut;
  static constexpr int kMaxLevels = 8;  // 16^8 > 2^31
  // From this many observations level 0 (4 bytes each) outgrows the
  // nearest cache and a draw waits for its group; below it the waves cost
  // more than they save.
  static constexpr std::int32_t kWavesFrom = 8192;
  // Draws per wave: enough misses at once to fill the processor's line
  // buffers.
  static constexpr std::int32_t kWave = 16;

  BasicCountTree(std::int64_t* counts, std::int32_t n,
                 Waves waves = Waves::automatic)
      : slots_(reinterpret_cast<unsigned char*>(counts)),
        interleave_(waves == Waves::always ||
                   (waves == Waves::automatic && n >= kWavesFrom)) {
    // Where each level below the root starts: after the filled groups of
    // the levels before it.
    std::uint32_t size[kMaxLevels];
    size[0] = static_cast<std::uint32_t>(n);
    for (levels_ = 1; size[levels_ - 1] > kFanOut; ++levels_) {
      const std::uint32_t groups = (size[levels_ - 1] + kFanOut - 1) / kFanOut;
      offset_[levels_] = offset_[levels_ - 1] + groups * kFanOut;
      size[levels_] = groups;
    }
    // Level 0: the counts as 32-bit slots; slot i overlaps entry i / 2,
    // which has been read by then.
    unsigned char* level0 = groupAt(0, 0);
    for (std::uint32_t i = 0; i < size[0]; ++i) {
      std::int64_t wide;
      std::memcpy(&wide, slots_ + 8 * std::size_t{i}, sizeof wide);
      storeSlot(level0, i, static_cast<std::int32_t>(wide));
    }
    for (int level = 0; level < levels_; ++level) {
      unsigned char* slots = groupAt(level, 0);
      const std::uint32_t filled =
          (size[level] + kFanOut - 1) / kFanOut * kFanOut;
      for (std::uint32_t e = size[level]; e < filled; ++e)
        storeSlot(slots, e, 0);
      // Running sums within each group.
      for (std::uint32_t e = 0; e < filled; ++e) {
        if (e % kFanOut != 0)
          storeSlot(slots, e, loadSlot(slots, e) + loadSlot(slots, e - 1));
      }
      // The level above: each group's total, its last running sum.
      if (level + 1 < levels_) {
        unsigned char* up = groupAt(level + 1, 0);
        for (std::uint32_t g = 0; g < filled / kFanOut; ++g)
          storeSlot(up, g, loadSlot(slots, g * kFanOut + kFanOut - 1));
      }
    }
  }

  std::int32_t find(std::int64_t u) { return drawOne(u, false); }
  std::int32_t take(std::int64_t u) { return drawOne(u, true); }

  // Each u[r], for r from 0 to count - 1, a rank below the pool's total,
  // becomes the observation it chooses; with remove that observation loses
  // a unit before the next rank is looked up.
  void draw(std::int32_t* u, std::int32_t count, bool remove) {
    drawRanks(u, count, remove);
  }

  void add(std::int32_t i, std::int64_t delta) {
    auto e = static_cast<std::uint32_t>(i);
    for (int level = 0; level < levels_; ++level, e /= kFanOut) {
      unsigned char* group = groupAt(level, e - e % kFanOut);
      for (std::uint32_t k = e % kFanOut; k < kFanOut; ++k)
        storeSlot(group, k,
                  loadSlot(group, k) + static_cast<std::int32_t>(delta));
    }
  }

  std::int64_t countAt(std::int32_t i) const {
    const auto e = static_cast<std::uint32_t>(i);
    const unsigned char* group = groupAt(0, e - e % kFanOut);
    const std::uint32_t k = e % kFanOut;
    return loadSlot(group, k) - (k != 0 ? loadSlot(group, k - 1) : 0);
  }

 private:
  std::int32_t drawOne(std::int64_t rank, bool remove) {
    auto u = static_cast<std::int32_t>(rank);
    draw(&u, 1, remove);
    return u;
  }

  // The descent, unrolled for the tree's number of levels. Always inlined,
  // down to each level's settle: the wide tree's draw, compiled for AVX2,
  // then holds its whole descent.
  __attribute__((always_inline)) void drawRanks(std::int32_t* u,
                                                std::int32_t count,
                                                bool remove) {
    if (remove) return drawRanks<true>(u, count);
    drawRanks<false>(u, count);
  }
  template <bool Remove>
  __attribute__((always_inline)) void drawRanks(std::int32_t* u,
                                                std::int32_t count) {
    switch (levels_) {
      case 1:
        return drawAt<1, Remove>(u, count);
      case 2:
        return drawAt<2, Remove>(u, count);
      case 3:
        return drawAt<3, Remove>(u, count);
      case 4:
        return drawAt<4, Remove>(u, count);
      case 5:
        return drawAt<5, Remove>(u, count);
      case 6:
        return drawAt<6, Remove>(u, count);
      case 7:
        return drawAt<7, Remove>(u, count);
      default:
        return drawAt<8, Remove>(u, count);
    }
  }
  template <int Levels, bool Remove>
  __attribute__((always_inline)) void drawAt(std::int32_t* ranks,
                                             std::int32_t count) {
    if (Levels > 1 && interleave_) {
      for (std::int32_t first = 0; first < count; first += kWave)
        drawWave<Levels, Remove>(ranks + first,
                                 count - first < kWave ? count - first : kWave);
      return;
    }
    for (std::int32_t r = 0; r < count; ++r) {
      std::int32_t u = ranks[r];
      const std::uint32_t e = step<Remove>(root_, u) * kFanOut;
      ranks[r] = static_cast<std::int32_t>(descend<Levels - 2, Remove>(e, u));
    }
  }

  // Up to kWave draws level by level: all of them settle the root in their
  // order, then the next level, and so on. A draw still reads each level
  // after the draws before it have changed that level, and reads no other
  // level's state there, so every choice is the one-at-a-time descent's;
  // but the loads of the lower levels, which miss the caches in a large
  // tree, now stand next to each other and wait for memory together.
  template <int Levels, bool Remove>
  __attribute__((always_inline)) void drawWave(std::int32_t* ranks,
                                               std::int32_t count) {
    std::int32_t u[kWave];
    std::uint32_t e[kWave];
    for (std::int32_t r = 0; r < count; ++r) {
      u[r] = ranks[r];
      e[r] = step<Remove>(root_, u[r]) * kFanOut;
    }
    descendWave<Levels - 2, Remove>(e, u, count);
    for (std::int32_t r = 0; r < count; ++r)
      ranks[r] = static_cast<std::int32_t>(e[r] / kFanOut);
  }
  template <int Level, bool Remove>
  __attribute__((always_inline)) void descendWave(std::uint32_t* e,
                                                  std::int32_t* u,
                                                  std::int32_t count) {
    if constexpr (Level >= 0) {
      unsigned char* level = slots_ + 4 * std::size_t{offset_[Level]};
      for (std::int32_t r = 0; r < count; ++r)
        e[r] = (e[r] + step<Remove>(level + 4 * std::size_t{e[r]}, u[r])) *
               kFanOut;
      descendWave<Level - 1, Remove>(e, u, count);
    }
  }

  // From entry e of a level down to level 0: the chosen observation.
  template <int Level, bool Remove>
  __attribute__((always_inline)) std::uint32_t descend(std::uint32_t e,
                                                       std::int32_t& u) {
    if constexpr (Level < 0) {
      return e / kFanOut;
    } else {
      e += step<Remove>(slots_ + 4 * std::size_t{offset_[Level] + e}, u);
      return descend<Level - 1, Remove>(e * kFanOut, u);
    }
  }

  // One level of a draw: u becomes the rank within the chosen entry.
  template <bool Remove>
  __attribute__((always_inline)) static std::uint32_t step(unsigned char* group,
                                                           std::int32_t& u) {
    const std::uint32_t j = Group::template settle<Remove>(group, u);
    // Less the running sum before entry j (none before the first), which
    // the removal left as it was.
    const std::uint32_t before = j > 0 ? 1 : 0;
    u -= loadSlot(group, j - before) & -static_cast<std::int32_t>(before);
    return j;
  }

  unsigned char* groupAt(int level, std::uint32_t first) const {
    if (level == levels_ - 1) return const_cast<unsigned char*>(root_);
    return slots_ + 4 * std::size_t{offset_[level] + first};
  }

  unsigned char* slots_;
  bool interleave_;
  alignas(64) unsigned char root_[4 * kFanOut] = {};
  int levels_ = 0;
  std::uint32_t offset_[kMaxLevels] =
      {};  // each level's first slot (not the root's)
};

using CountTree = BasicCountTree<NarrowGroup>;

#if defined(BOOT_HAVE_WIDE_TREE)
using WideCountTree = BasicCountTree<Avx2Group>;

// The wide tree's descent is compiled here for AVX2, the whole of it
// inlined: no function compiled for AVX2 is shared with the code that runs
// on other processors.
template <>
__attribute__((target("avx2"))) inline void WideCountTree::draw(
    std::int32_t* u, std::int32_t count, bool remove) {
  drawRanks(u, count, remove);
}
#endif

}  // namespace boot
