// differential <quorvane|boot> <module> <calls> <seed> [options]: makes
// that many random calls of the function (random shapes, NaN and Inf, ties,
// DIM and TOL; boot's N or X, NBOOT, LOO, SEED and WEIGHTS; now and then a
// bad argument) and writes one line per call: the call, then its message or
// the result's shape, a hash of its bits and what it printed. The calls
// depend only on the seed, so two builds of a module, run on two platforms,
// must give the same lines.
//   --any-nan          every NaN counts as one, for comparing x86 with arm64,
//                      whose operations make NaNs of the other sign
//   --against <ref>    compare, line for line, with a module this process
//                      runs too, or with a transcript file (<ref>.txt) that
//                      another platform's run wrote; exit 1 on a difference
//   --count-against <module>  report, not judge, how many lines differ
//   --out <file>       write the transcript there, not to standard output
#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness.h"
#include "report.h"

namespace {

using harness::Array;

// SplitMix64: the same sequence on every platform, unlike the standard
// library's distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n - 1
  int below(int n) {
    return static_cast<int>(next() % static_cast<unsigned>(n));
  }
  bool chance(int percent) { return below(100) < percent; }
  // Uniform in [0, 1), exactly representable.
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }

 private:
  std::uint64_t state_;
};

constexpr double kNaN = harness::kNaN;
constexpr double kInf = harness::kInf;

// A value for X: mostly ordinary, with ties, zeros of both signs, NaN, the
// infinities and extremes.
double value(Random& r, int style) {
  switch (style) {
    case 0: {  // skewed, continuous; only IEEE basic operations, which
               // round alike everywhere (a library exp may not)
      const double u = r.unit();
      return u * u * u * 8 - 0.5;
    }
    case 1:  // small integers: ties
      return r.below(7) - 3;
    default: {
      const double specials[] = {kNaN,  kInf,   -kInf,  0.0,     -0.0,
                                 1e300, -1e300, 5e-324, 1.7e308, 1};
      if (r.chance(30)) return specials[r.below(10)];
      return (r.unit() - 0.5) * 1000;
    }
  }
}

Array matrix(Random& r, std::vector<std::size_t> dims) {
  Array a = harness::ofClass(mxDOUBLE_CLASS, dims);
  auto* p = static_cast<double*>(standin::realData(a.get()));
  const int style = r.below(3);
  for (std::size_t i = 0; i < standin::storedElements(a.get()); ++i)
    p[i] = value(r, style);
  return a;
}

// Now and then an argument of the wrong class, shape or value.
Array badArgument(Random& r) {
  switch (r.below(6)) {
    case 0:
      return harness::ofClass(mxINT8_CLASS, {1, 1});
    case 1:
      return harness::complexScalar(1, 1);
    case 2:
      return harness::row({1, 2});
    case 3:
      return harness::scalar(kNaN);
    case 4:
      return harness::scalar(-1);
    default:
      return harness::logical(true);
  }
}

std::vector<Array> quorvaneCall(Random& r, std::string& what) {
  std::vector<Array> in;
  std::vector<std::size_t> dims = {static_cast<std::size_t>(r.below(25)),
                                   static_cast<std::size_t>(r.below(13))};
  if (r.chance(10)) dims[0] = 1;
  if (r.chance(5)) dims.push_back(2);
  in.push_back(r.chance(3) ? badArgument(r) : matrix(r, dims));
  what = std::to_string(dims[0]) + "x" + std::to_string(dims[1]);
  const int extra = r.below(3);
  if (extra >= 1) {
    const double dimValues[] = {1, 2, 1.5, 2.5, 1, 2};
    const int pick = r.below(8);
    in.push_back(pick < 6   ? harness::scalar(dimValues[pick])
                 : pick < 7 ? harness::empty()
                            : badArgument(r));
  }
  if (extra >= 2) {
    const double tolValues[] = {0, 1e-12, 1e-6, 1e-3, 0.5, 10};
    const int pick = r.below(8);
    in.push_back(pick < 6   ? harness::scalar(tolValues[pick])
                 : pick < 7 ? harness::empty()
                            : badArgument(r));
  }
  return in;
}

std::vector<Array> bootCall(Random& r, std::string& what, int& nlhs) {
  std::vector<Array> in;
  const int n = 1 + r.below(40);
  const int nboot = 1 + r.below(25);
  const bool vectorForm = n >= 2 && r.chance(40);
  if (r.chance(3)) {
    in.push_back(badArgument(r));
  } else if (vectorForm) {
    // Either orientation; now and then a matrix (refused).
    const bool asRow = r.chance(50);
    const std::size_t other = r.chance(5) ? 2 : 1;
    in.push_back(matrix(r, {asRow ? other : static_cast<std::size_t>(n),
                            asRow ? static_cast<std::size_t>(n) : other}));
  } else {
    in.push_back(harness::scalar(n));
  }
  const std::size_t rows = mxGetNumberOfElements(in[0].get()) < 2
                               ? static_cast<std::size_t>(n)
                               : mxGetNumberOfElements(in[0].get());
  in.push_back(r.chance(3) ? badArgument(r)
                           : harness::scalar(nboot + (r.chance(20) ? 0.7 : 0)));
  what = std::to_string(rows) + " obs, " + std::to_string(nboot) + " resamples";
  const int extra = r.below(4);  // LOO, SEED, WEIGHTS
  if (extra >= 1)
    in.push_back(r.chance(30)  ? harness::empty()
                 : r.chance(5) ? badArgument(r)
                               : harness::logical(r.chance(40)));
  if (extra >= 2) {
    if (r.chance(10)) {
      in.push_back(harness::empty());
    } else if (r.chance(4)) {
      in.push_back(badArgument(r));
    } else {
      const double seeds[] = {0, -7, 3.7, 4294967295.0, 1e12};
      in.push_back(harness::scalar(
          r.chance(20) ? seeds[r.below(5)]
                       : static_cast<double>(r.next() & 0xFFFFFFFF)));
    }
  }
  if (extra >= 3) {
    if (r.chance(15)) {
      in.push_back(harness::empty());
    } else {
      // A random split of rows * nboot units, sometimes with fractions (which
      // truncate) or a fault.
      std::vector<double> w(rows, 0);
      for (long u = 0; u < static_cast<long>(rows) * nboot; ++u)
        w[static_cast<std::size_t>(r.below(static_cast<int>(rows)))] += 1;
      if (r.chance(20)) w[0] += 0.9;
      if (r.chance(5)) w[w.size() - 1] = -1;
      if (r.chance(5)) w[0] += 1;
      if (r.chance(3)) w.push_back(1);
      in.push_back(harness::row(w));
    }
  }
  nlhs = r.chance(5) ? 2 : r.chance(5) ? 0 : 1;
  return in;
}

bool gAnyNan = false;

double canonical(double x) { return gAnyNan && x != x ? kNaN : x; }

// FNV-1a over the bits of the values.
std::uint64_t hashOf(const std::vector<double>& v) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (double value : v) {
    const double x = canonical(value);
    unsigned char bytes[sizeof x];
    std::memcpy(bytes, &x, sizeof x);
    for (unsigned char b : bytes) h = (h ^ b) * 0x100000001b3ull;
  }
  return h;
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

// One line per call.
std::string line(long k, const std::string& what, std::size_t inputs,
                 const harness::CallResult& r) {
  char buffer[96];
  // Plain integer formats: the Windows C library has its own printf.
  std::snprintf(buffer, sizeof buffer, "%ld %s (%d inputs): ", k, what.c_str(),
                static_cast<int>(inputs));
  std::string out = buffer;
  if (r.failed) {
    out += "error \"" + r.message + "\"";
  } else {
    const std::vector<std::size_t> dims = harness::dimsOf(r.out.get());
    const std::vector<double> v = harness::valuesOf(r.out.get());
    std::snprintf(buffer, sizeof buffer, "%lux%lu %016" PRIx64,
                  static_cast<unsigned long>(dims[0]),
                  static_cast<unsigned long>(dims[1]), hashOf(v));
    out += buffer;
    if (!v.empty()) {
      std::uint64_t bits;
      const double first = canonical(v[0]);
      std::memcpy(&bits, &first, sizeof bits);
      std::snprintf(buffer, sizeof buffer, " first %016" PRIx64, bits);
      out += buffer;
    }
  }
  std::snprintf(buffer, sizeof buffer, "\" left %ld", r.leaked);
  return out + " printed \"" + escaped(r.printed) + buffer;
}

// The calls through the module at path, as a fresh process makes them: the
// C library's generator, which boot seeds and draws from, starts in its
// start-up state (that of seed 1) whatever ran before in this process.
std::vector<std::string> transcript(bool quorvane, const std::string& path,
                                    long calls, std::uint64_t seed) {
  const std::unique_ptr<harness::Runner> module = harness::openModule(path);
  Random random(seed);
  std::srand(1);
  std::vector<std::string> lines;
  if (!quorvane) {
    // First, calls whose whole matrices are shown: two SEEDs that a 15-bit
    // generator would not tell apart.
    for (double seed : {9.0, 20078.0}) {
      const std::vector<Array> in =
          harness::argsOf(harness::scalar(5), harness::scalar(4),
                          harness::logical(false), harness::scalar(seed));
      const harness::CallResult r = harness::run(*module, in, 1);
      std::string shown =
          "boot(5, 4, false, " + std::to_string(static_cast<long>(seed)) + "):";
      if (r.failed || !r.out) {
        shown += " failed";
      } else {
        for (double v : harness::valuesOf(r.out.get()))
          shown += " " + std::to_string(static_cast<int>(v));
      }
      lines.push_back(shown);
    }
  }
  for (long k = 0; k < calls; ++k) {
    std::string what;
    int nlhs = 1;
    const std::vector<Array> in =
        quorvane ? quorvaneCall(random, what) : bootCall(random, what, nlhs);
    lines.push_back(line(k, what, in.size(), harness::run(*module, in, nlhs)));
  }
  return lines;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() &&
         s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A reference: a transcript file another platform's run wrote, or a module
// this process runs itself.
std::vector<std::string> reference(bool quorvane, const std::string& path,
                                   long calls, std::uint64_t seed) {
  if (!endsWith(path, ".txt")) return transcript(quorvane, path, calls, seed);
  std::vector<std::string> lines;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw std::runtime_error("cannot read " + path);
  std::string current;
  for (int c; (c = std::fgetc(f)) != EOF;) {
    if (c == '\n') {
      lines.push_back(current);
      current.clear();
    } else if (c != '\r') {
      current += static_cast<char>(c);
    }
  }
  std::fclose(f);
  return lines;
}

std::string baseName(const std::string& path) {
  return path.substr(path.find_last_of("/\\") + 1);
}

long differing(const std::vector<std::string>& a,
               const std::vector<std::string>& b) {
  long n = 0;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    n += i >= a.size() || i >= b.size() || a[i] != b[i];
  return n;
}

// The verdict: both runs give every line, equal line for line.
void compare(report::Tally& tally, const std::string& label, long calls,
             const std::vector<std::string>& expected,
             const std::vector<std::string>& got) {
  using std::to_string;
  if (expected.size() != got.size()) {
    tally.check(false, label + ": the reference gave " +
                           to_string(expected.size()) + " lines, not " +
                           to_string(got.size()));
    return;
  }
  if (expected == got) {
    for (const std::string& l : got)
      if (l.rfind("boot(", 0) == 0) std::printf("  %s\n", l.c_str());
    long messages = 0, warnings = 0;
    for (const std::string& l : expected) {
      messages += l.find(" error ") != std::string::npos;
      warnings += l.find("warning") != std::string::npos;
    }
    tally.check(true, label + ": " + to_string(calls) +
                          " random calls, transcript equal to the "
                          "reference's (" +
                          to_string(messages) + " messages, " +
                          to_string(warnings) + " with warnings)");
    return;
  }
  tally.check(false, label + ": " + to_string(differing(expected, got)) +
                         " of " + to_string(calls) +
                         " lines differ; the first:");
  int shown = 0;
  for (std::size_t i = 0; i < expected.size() && shown < 5; ++i) {
    if (i < got.size() && expected[i] == got[i]) continue;
    std::printf("< %s\n> %s\n", expected[i].c_str(),
                i < got.size() ? got[i].c_str() : "(nothing)");
    ++shown;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string against, countAgainst, out;
  bool usage = argc < 5 || (std::strcmp(argv[1], "quorvane") != 0 &&
                            std::strcmp(argv[1], "boot") != 0);
  for (int i = 5; i < argc && !usage; ++i) {
    const std::string option = argv[i];
    if (option == "--any-nan") {
      gAnyNan = true;
    } else if (i + 1 < argc && option == "--against") {
      against = argv[++i];
    } else if (i + 1 < argc && option == "--count-against") {
      countAgainst = argv[++i];
    } else if (i + 1 < argc && option == "--out") {
      out = argv[++i];
    } else {
      usage = true;
    }
  }
  if (usage) {
    std::fprintf(stderr,
                 "usage: differential <quorvane|boot> <module> <calls> <seed> "
                 "[--any-nan] [--against <module or transcript.txt>] "
                 "[--count-against <module>] [--out <transcript.txt>]\n");
    return 2;
  }
  const bool quorvane = std::strcmp(argv[1], "quorvane") == 0;
  const std::string module = argv[2];
  const long calls = std::strtol(argv[3], nullptr, 10);
  const std::uint64_t seed = std::strtoull(argv[4], nullptr, 10);
  try {
    const std::vector<std::string> lines =
        transcript(quorvane, module, calls, seed);
    if (against.empty()) {
      std::FILE* f = out.empty() ? stdout : std::fopen(out.c_str(), "wb");
      if (f == nullptr) throw std::runtime_error("cannot write " + out);
      for (const std::string& l : lines) std::fprintf(f, "%s\n", l.c_str());
      if (f != stdout) std::fclose(f);
      return 0;
    }
    report::Tally tally("differential");
    compare(tally, baseName(module) + " against " + baseName(against), calls,
            reference(quorvane, against, calls, seed), lines);
    if (!countAgainst.empty())
      std::printf(
          "(against %s, %ld of %ld calls differ: the last bits of sums taken "
          "in another selection order)\n",
          countAgainst.c_str(),
          differing(reference(quorvane, countAgainst, calls, seed), lines),
          calls);
    return tally.finish();
  } catch (const std::exception& e) {
    std::printf("FAIL load: %s\n", e.what());
    return 1;
  }
}
