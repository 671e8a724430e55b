// The random source, the count tree and the resampling loop of boot, called
// directly with scripted and real engines, against a plain linear walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "balanced_resampling.h"
#include "count_tree.h"
#include "glibc_random.h"
#include "random_source.h"

namespace {

using boot::uniformInt;

// An engine that hands out a fixed script of outputs and counts them.
struct ScriptedEngine {
  using result_type = std::uint32_t;
  std::vector<std::uint32_t> script;
  std::size_t used = 0;
  std::uint32_t operator()() { return script.at(used++); }
};

TEST(Engine, IsTheStandardMt19937) {
  boot::Engine engine;  // default seed 5489
  std::mt19937 reference;
  for (int i = 1; i < 10000; ++i) ASSERT_EQ(engine(), reference());
  // The standard's check value for the 10000th output.
  EXPECT_EQ(engine(), 4123659995u);
}

// The block engine against the library's engine over many blocks, for seeds
// at the edges of the seed range.
TEST(Engine, MatchesStdMt19937OverManyBlocks) {
  for (std::uint32_t seed : {0u, 1u, 4357u, 5489u, 0x7fffffffu, 0xffffffffu}) {
    boot::Engine engine(seed);
    std::mt19937 reference(seed);
    for (int i = 0; i < 1000000; ++i)
      ASSERT_EQ(engine(), reference()) << "seed " << seed << " output " << i;
  }
}

// The Windows builds' generator against this process's own rand(), the GNU
// C library's: the same values after the same srand, over 10^6 values, for
// seeds at the edges of the 16807 step's range (0 counts as 1; above 2^31
// the seed's signed view is negative).
TEST(GlibcRandom, GivesTheCLibrarysRandAfterTheSameSrand) {
  for (std::uint32_t seed :
       {0u, 1u, 2u, 9u, 20078u, 127773u, 2147483646u, 2147483647u, 2147483648u,
        3000000000u, 4294967295u}) {
    boot::GlibcRandom ours;
    ours.seed(seed);
    std::srand(seed);
    int differing = 0;
    for (int k = 0; k < 1000000; ++k)
      differing += ours.next() != static_cast<std::uint32_t>(std::rand());
    EXPECT_EQ(differing, 0) << "seed " << seed;
  }
}

// SEED 9 and SEED 20078 gave the same first value with the Windows C
// library's 15-bit rand; here they must not.
TEST(GlibcRandom, SeedsThatCollidedOnWindowsDiffer) {
  boot::GlibcRandom a, b;
  a.seed(9);
  b.seed(20078);
  EXPECT_NE(a.next(), b.next());
}

TEST(UniformInt, MaskedRejectionTakesTheScriptedOutputs) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const struct {
    std::int32_t lo, hi;
    std::vector<std::uint32_t> script;
    std::int32_t result;
    std::size_t used;
  } cases[] = {
      {0, 0, {}, 0, 0},
      {5, 5, {}, 5, 0},
      {0, 1, {0xFFFFFFFEu}, 0, 1},
      {0, 1, {7}, 1, 1},
      {0, 2, {3, 0xFFu, 6}, 2, 3},  // mask 3: low bits 11 are rejected
      {0, 4, {5, 6, 7, 12}, 4, 4},  // mask 7: 5, 6, 7 are rejected
      {0, 1023, {0xABCDEu}, 0xDE, 1},
      {0, 1024, {0x7FFu, 0x400u}, 1024, 2},
      {-3, 3, {7, 2}, -1, 2},
      {kMin, kMax, {0}, kMin, 1},
      {kMin, kMax, {0xFFFFFFFFu}, kMax, 1},
      {0, 2147483646, {0xFFFFFFFFu, 0x8000000Cu}, 12, 2},
  };
  for (const auto& c : cases) {
    ScriptedEngine engine{c.script};
    EXPECT_EQ(uniformInt(c.lo, c.hi, engine), c.result) << c.lo << ".." << c.hi;
    EXPECT_EQ(engine.used, c.used) << c.lo << ".." << c.hi;
  }
}

TEST(UniformInt, AgreesWithRawMt19937Outputs) {
  for (std::int32_t hi : {1, 2, 4, 6, 1023, 1000, 65537}) {
    boot::Engine engine(12345);
    std::mt19937 raw(12345);
    std::uint32_t mask = 1;
    while (mask < static_cast<std::uint32_t>(hi)) mask = mask * 2 + 1;
    for (int i = 0; i < 2000; ++i) {
      std::uint32_t v;
      do {
        v = static_cast<std::uint32_t>(raw()) & mask;
      } while (v > static_cast<std::uint32_t>(hi));
      ASSERT_EQ(uniformInt(0, hi, engine), static_cast<std::int32_t>(v));
    }
    EXPECT_EQ(engine(), static_cast<std::uint32_t>(raw()));  // same position
  }
}

// Batches of draws with falling or fixed ranges take the same outputs as
// one uniformInt call each: runs across mask changes, block ends, ranges of
// one value, and the widest ranges.
TEST(UniformInts, SameDrawsAsOneCallEach) {
  std::mt19937 random(2024);
  const struct {
    std::int32_t top, count;
  } edges[] = {{0, 5},          {1, 2},
               {2, 3},          {3, 4},
               {1024, 40},      {1025, 1026},
               {65540, 700},    {4096, 4097},
               {100, 2000},     {2147483646, 1500},
               {1073741825, 64}};
  for (int trial = 0; trial < 600; ++trial) {
    std::int32_t top, count;
    if (trial < 2 * static_cast<int>(std::size(edges))) {
      top = edges[trial / 2].top;
      count = edges[trial / 2].count;
    } else {
      top =
          static_cast<std::int32_t>(random() % (trial % 3 == 0 ? 70000 : 300));
      count = 1 + static_cast<std::int32_t>(random() % 200);
    }
    const bool deplete = trial % 2 == 0;
    if (deplete && count > top + 1) count = top + 1;
    const std::uint32_t seed = random();
    boot::Engine engine(seed);
    std::mt19937 reference(seed);
    // Start anywhere in a block.
    for (std::uint32_t skip = random() % 700; skip > 0; --skip) {
      engine();
      reference();
    }
    std::vector<std::int32_t> batch(count), single(count);
    boot::uniformInts(batch.data(), count, top, deplete, engine);
    for (std::int32_t r = 0; r < count; ++r)
      single[r] = uniformInt(0, top - (deplete ? r : 0), reference);
    ASSERT_EQ(batch, single) << "top=" << top << " count=" << count;
    ASSERT_EQ(engine(), reference()) << "top=" << top << " count=" << count;
  }
  // Ranges wider than 2^31 - 1 keep to one output at a time.
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  boot::Engine engine(77);
  std::mt19937 reference(77);
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(uniformInt(kMin, kMax, engine),
              static_cast<std::int32_t>(reference() - 0x80000000u));
    ASSERT_EQ(uniformInt(-1, kMax, engine), uniformInt(-1, kMax, reference));
  }
}

// The first observation whose running count sum exceeds u.
std::int32_t linearFind(const std::vector<std::int64_t>& counts,
                        std::int64_t u) {
  std::int64_t sum = 0;
  for (std::size_t l = 0;; ++l) {
    sum += counts[l];
    if (sum > u) return static_cast<std::int32_t>(l);
  }
}

// Every kind of tree against the linear walk, at sizes around the levels of
// both fan-outs (16 and 32).
template <typename Tree>
void findsAndUpdatesAsTheLinearWalk() {
  std::mt19937 random(7);
  for (std::int32_t n : {1, 2, 3, 5, 8, 15, 16, 17, 32, 33, 100, 255, 256, 257,
                         1024, 1025, 4096, 4097, 70000}) {
    std::vector<std::int64_t> counts(n);
    for (auto& c : counts) c = random() % 4;  // zeros included
    counts[random() % n] += 1;
    std::vector<std::int64_t> tree = counts;
    Tree pool(tree.data(), n);
    for (int step = 0; step < 300; ++step) {
      std::int64_t total = 0;
      for (auto c : counts) total += c;
      if (total == 0) break;
      const std::int64_t u = static_cast<std::int64_t>(random() % total);
      // take finds and removes in one descent; find then add does the same.
      const std::int32_t l = step % 2 == 0 ? pool.take(u) : pool.find(u);
      ASSERT_EQ(l, linearFind(counts, u)) << "n=" << n;
      if (step % 2 != 0) pool.add(l, -1);
      --counts[l];
      const auto i = static_cast<std::int32_t>(random() % n);
      ASSERT_EQ(pool.countAt(i), counts[i]);
      if (step % 7 == 0) {
        pool.add(i, 3);
        counts[i] += 3;
      }
    }
  }
}

// Skips a test of the wide tree where the processor cannot run it.
#if defined(BOOT_HAVE_WIDE_TREE)
#define SKIP_WITHOUT_AVX2()         \
  if (!mexhost::processorHasAvx2()) \
  GTEST_SKIP() << "this processor has no AVX2: the wide tree is not used"
#endif

TEST(CountTree, FindsAndUpdatesAsTheLinearWalk) {
  findsAndUpdatesAsTheLinearWalk<boot::CountTree>();
}
TEST(CountTree, PlainGroupsFindAndUpdateAsTheLinearWalk) {
  findsAndUpdatesAsTheLinearWalk<boot::BasicCountTree<boot::PlainGroup<16>>>();
  findsAndUpdatesAsTheLinearWalk<boot::BasicCountTree<boot::PlainGroup<32>>>();
}
#if defined(BOOT_HAVE_WIDE_TREE)
TEST(CountTree, WideTreeFindsAndUpdatesAsTheLinearWalk) {
  SKIP_WITHOUT_AVX2();
  findsAndUpdatesAsTheLinearWalk<boot::WideCountTree>();
}
#endif

// The resampling loop as first written: a linear walk per draw.
template <typename Urbg>
void referenceFill(std::int32_t n, std::int32_t nboot, bool loo,
                   const double* x, double* out,
                   std::vector<std::int64_t> counts, std::int64_t remaining,
                   Urbg& engine) {
  const std::int32_t q = nboot / n;
  bool on = loo;
  for (std::int32_t b = 0; b < nboot; ++b) {
    std::int32_t m = 0;
    std::int64_t t = 0;
    if (on) {
      m = b / n == q ? uniformInt(0, n - 1, engine) : b % n;
      t = counts[m];
      counts[m] = 0;
    }
    for (std::int32_t k = 0; k < n; ++k) {
      if (on && remaining == t) {
        counts[m] = t;
        t = 0;
        on = false;
      }
      const std::int32_t u =
          uniformInt(0, static_cast<std::int32_t>(remaining - t - 1), engine);
      const std::int32_t l = linearFind(counts, u);
      out[k + static_cast<std::int64_t>(n) * b] = x ? x[l] : l + 1.0;
      if (nboot != 1) {
        --counts[l];
        --remaining;
      }
    }
    if (on) {
      counts[m] = t;
      t = 0;
    }
  }
}

// fill(n, nboot, loo, x, out, counts, total, engine) against the linear
// walk on several hundred configurations: the same output bits and the same
// number of engine outputs.
template <typename Fill>
void sameDrawsAsTheLinearWalk(Fill fill) {
  std::mt19937 random(99);
  int configurations = 0;
  for (std::int32_t n : {1, 2, 3, 4, 7, 10, 31, 64, 100, 257, 300}) {
    for (std::int32_t nboot : {1, 2, 3, n - 1, n, 2 * n, 3 * n + 1, 5}) {
      if (nboot < 1) continue;
      for (int variant = 0; variant < 4; ++variant) {
        const bool loo = variant & 1;
        const bool weighted = variant & 2;
        std::vector<std::int64_t> counts(n, nboot);
        if (weighted) {
          // Uneven counts with zeros, summing to n * nboot.
          std::fill(counts.begin(), counts.end(), 0);
          for (std::int64_t u = 0; u < std::int64_t{n} * nboot; ++u)
            ++counts[random() % ((n + 1) / 2)];
        }
        std::vector<double> x(n);
        for (auto& v : x) v = static_cast<double>(random()) / 7.0;
        const double* xs = variant == 3 ? x.data() : nullptr;
        const std::int64_t total = std::int64_t{n} * nboot;
        const std::uint32_t seed = random();
        std::vector<double> fast(total), slow(total);
        boot::Engine e1(seed), e2(seed);
        std::vector<std::int64_t> c1 = counts;
        fill(n, nboot, loo, xs, fast.data(), c1, total, e1);
        referenceFill(n, nboot, loo, xs, slow.data(), counts, total, e2);
        ASSERT_EQ(fast, slow)
            << "n=" << n << " nboot=" << nboot << " variant=" << variant;
        ASSERT_TRUE(e1 == e2);  // the same number of engine outputs
        ++configurations;
      }
    }
  }
  EXPECT_GT(configurations, 300);
}

TEST(FillBalancedResamples, SameDrawsAsTheLinearWalk) {
  sameDrawsAsTheLinearWalk(
      [](auto&&... args) { boot::fillBalancedResamples(args...); });
}

// Each kind of tree through the same loop; fillBalancedResamples chooses one.
template <typename Tree>
void fillOnTree(std::int32_t n, std::int32_t nboot, bool loo, const double* x,
                double* out, std::vector<std::int64_t>& counts,
                std::int64_t total, boot::Engine& engine) {
  Tree pool(counts.data(), n);
  boot::drawResamples(pool, n, nboot, loo, x, out, total, engine);
}

// Each kind of tree drawing in waves, as large pools do, forced on at small
// sizes: against the linear walk, with waves cut short by the batch's end.
template <typename Tree>
void fillInWaves(std::int32_t n, std::int32_t nboot, bool loo,
                 const double* x, double* out,
                 std::vector<std::int64_t>& counts, std::int64_t total,
                 boot::Engine& engine) {
  Tree pool(counts.data(), n, boot::Waves::always);
  boot::drawResamples(pool, n, nboot, loo, x, out, total, engine);
}

TEST(FillBalancedResamples, EveryTreeDrawsAsTheLinearWalk) {
  sameDrawsAsTheLinearWalk(fillOnTree<boot::CountTree>);
  sameDrawsAsTheLinearWalk(
      fillOnTree<boot::BasicCountTree<boot::PlainGroup<16>>>);
  sameDrawsAsTheLinearWalk(fillInWaves<boot::CountTree>);
  sameDrawsAsTheLinearWalk(
      fillInWaves<boot::BasicCountTree<boot::PlainGroup<16>>>);
}
#if defined(BOOT_HAVE_WIDE_TREE)
TEST(FillBalancedResamples, WideTreeDrawsAsTheLinearWalk) {
  SKIP_WITHOUT_AVX2();
  sameDrawsAsTheLinearWalk(fillOnTree<boot::WideCountTree>);
  sameDrawsAsTheLinearWalk(fillInWaves<boot::WideCountTree>);
}
#endif

// Large pools, where the waves start by themselves: around where they start,
// and trees of 4, 5 and 6 levels (fan-out 16) or 3, 4 and 5 (32). The linear
// walk is quadratic there, so the reference is the same tree without waves,
// which the tests above hold to the linear walk. NBOOT = 2
// runs the pool down to one unit; with LOO, weights with zeros, values, and
// NBOOT = 1 (nothing taken out).
template <typename Tree>
void wavesKeepTheDraws() {
  std::mt19937 random(31);
  for (std::int32_t n : {8191, 8192, 10000, 100003, 1100000}) {
    for (int variant = 0; variant < (n > 1000000 ? 1 : 4); ++variant) {
      const std::int32_t nboot = variant == 3 ? 1 : 2;
      const bool loo = variant == 1;
      std::vector<std::int64_t> counts(n, nboot);
      if (variant == 2) {
        std::fill(counts.begin(), counts.end(), 0);
        for (std::int64_t u = 0; u < std::int64_t{n} * nboot; ++u)
          ++counts[random() % (n / 3)];
      }
      std::vector<double> x(n);
      for (auto& v : x) v = static_cast<double>(random());
      const std::int64_t total = std::int64_t{n} * nboot;
      const std::uint32_t seed = random();
      std::vector<double> ahead(total), plain(total);
      boot::Engine e1(seed), e2(seed);
      std::vector<std::int64_t> c1 = counts, c2 = counts;
      {
        Tree pool(c1.data(), n);  // automatic: on from kWavesFrom
        boot::drawResamples(pool, n, nboot, loo, variant == 2 ? x.data() : nullptr,
                            ahead.data(), total, e1);
      }
      {
        Tree pool(c2.data(), n, boot::Waves::never);
        boot::drawResamples(pool, n, nboot, loo, variant == 2 ? x.data() : nullptr,
                            plain.data(), total, e2);
      }
      ASSERT_EQ(ahead, plain) << "n=" << n << " variant=" << variant;
      ASSERT_TRUE(e1 == e2);
      if (nboot > 1 && variant != 2) {
        // Every unit drawn: each observation as often as its count.
        std::vector<std::int64_t> seen(n, 0);
        for (double v : ahead) ++seen[static_cast<std::size_t>(v) - 1];
        ASSERT_EQ(seen, counts) << "n=" << n;
      }
    }
  }
}

TEST(FillBalancedResamples, WavesKeepTheDrawsOfLargePools) {
  wavesKeepTheDraws<boot::CountTree>();
  wavesKeepTheDraws<boot::BasicCountTree<boot::PlainGroup<16>>>();
}
#if defined(BOOT_HAVE_WIDE_TREE)
TEST(FillBalancedResamples, WideTreeWavesKeepTheDrawsOfLargePools) {
  SKIP_WITHOUT_AVX2();
  wavesKeepTheDraws<boot::WideCountTree>();
}
#endif

}  // namespace
