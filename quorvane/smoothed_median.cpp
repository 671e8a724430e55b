#include "smoothed_median.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "convert.h"
#include "interrupt.h"
#include "mex_api.h"
#include "pair_sums.h"

namespace quorvane {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// (a + b) * 0.5: the mean of the two middle values, and the bracket's
// midpoint. The plain form overflows when the sum passes the largest double;
// only then is the halved form used, so that every other result keeps the
// plain form's bits.
double midpoint(double a, double b) {
  const double mean = (a + b) * 0.5;
  if (std::isinf(mean) && std::isfinite(a) && std::isfinite(b)) {
    return 0.5 * a + 0.5 * b;
  }
  return mean;
}

// The powers of two are built from their bits, not by ldexp and ilogb: the
// modules import nothing from the C library's maths beyond what they did
// (the macOS bundles are loaded by our own runner, which serves a fixed
// list of imports).

// 2^k for k from -1022 to 1023, a normal double.
double powerOfTwo(int k) {
  const std::uint64_t bits = static_cast<std::uint64_t>(k + 1023) << 52;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// v * 2^e rounded once, as ldexp gives it, for e from -2100 to 2100. Where
// 2^e is no normal double the product is taken in two steps; the first is
// exact unless the result is below the smallest subnormal either way.
double timesPowerOfTwo(double v, int e) {
  if (e >= -1022 && e <= 1023) return v * powerOfTwo(e);
  const int half = e / 2;
  return (v * powerOfTwo(half)) * powerOfTwo(e - half);
}

// The exponent of a finite nonzero x: floor(log2(|x|)), as ilogb gives it.
int binaryExponent(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int field = static_cast<int>((bits >> 52) & 0x7ff);
  if (field != 0) return field - 1023;
  return binaryExponent(x * powerOfTwo(64)) - 64;  // subnormal
}

// The power of two that brings a finite, nonzero range upper - lower into
// [1, 2), or 0 where the range is already within 2^+-kSafeExponent (or is 0,
// infinite or NaN: nothing to scale). A range that overflows is halved
// first.
int scaleExponent(double lower, double upper) {
  if (!(std::isfinite(lower) && std::isfinite(upper) && lower < upper)) {
    return 0;
  }
  const double range = upper - lower;
  const int e = std::isinf(range) ? binaryExponent(0.5 * upper - 0.5 * lower) + 1
                                  : binaryExponent(range);
  return e < -kSafeExponent || e >= kSafeExponent ? e : 0;
}

}  // namespace

PreparedSlice prepareSlice(const double* x, std::int32_t i,
                           std::int32_t sliceCount, std::int32_t sliceLength,
                           int dim, std::optional<double> tol,
                           std::vector<double>& scratch) {
  // Gather and drop NaNs in one pass; the kept values stay in slice order.
  // The gateway has checked that every index fits 32 bits.
  for (std::int32_t j = 0; j < sliceLength; ++j) {
    const std::int32_t index =
        dim == kColumnWise ? i * sliceLength + j : i + sliceCount * j;
    const double value = x[index];
    if (!mxIsNaN(value)) scratch.push_back(value);
  }

  double* v = scratch.data();
  const auto n = static_cast<std::int32_t>(scratch.size());
  PreparedSlice slice{v, n, kNaN, kNaN, kNaN, kNaN};
  if (n > 0) {
    const double half = n * 0.5;
    const auto k = mexhost::truncateToInt<std::int32_t>(half);
    std::nth_element(v, v + k, v + n);

    // Below k: the minimum and the largest value under the middle; from k on:
    // the maximum. Strict comparisons keep the first extreme found.
    double lower = v[0];
    double belowMax = v[0];
    for (std::int32_t j = 1; j < k; ++j) {
      if (v[j] < lower) lower = v[j];
      if (belowMax < v[j]) belowMax = v[j];
    }
    double upper = v[k];
    for (std::int32_t j = k + 1; j < n; ++j) {
      if (upper < v[j]) upper = v[j];
    }
    slice.lower = k == 0 ? v[0] : lower;
    slice.upper = upper;
    slice.exponent = scaleExponent(slice.lower, slice.upper);
    if (slice.exponent != 0) {
      // A power of two scales every value exactly (short of values so far
      // below the range that they round to it, and to 0, in any scale), so
      // the refinement meets the operations the same data meet at an
      // ordinary scale, and the result scales back exactly. The median is
      // taken from the scaled values, for the same reason.
      const int e = -slice.exponent;
      for (std::int32_t j = 0; j < n; ++j) v[j] = timesPowerOfTwo(v[j], e);
      belowMax = timesPowerOfTwo(belowMax, e);
      slice.lower = timesPowerOfTwo(slice.lower, e);
      slice.upper = timesPowerOfTwo(slice.upper, e);
      if (tol) tol = timesPowerOfTwo(*tol, e);
    }
    slice.estimate = half == k ? midpoint(belowMax, v[k]) : v[k];
  }
  slice.tolerance = tol ? *tol : (slice.upper - slice.lower) * 0.0001;
  return slice;
}

namespace {

double refineInSliceScale(const PreparedSlice& slice, std::int32_t sliceNumber,
                          int dim, int* iterations) {
  int unused = 0;
  int& iteration = iterations ? *iterations : unused;
  iteration = 0;
  double m = slice.estimate;
  double lower = slice.lower;
  double upper = slice.upper;
  const double tolerance = slice.tolerance;
  // Every test is a plain IEEE comparison: a NaN never satisfies one.
  if (upper - lower <= tolerance) return m;

  for (iteration = 1;; ++iteration) {
    double gradient = 0.0;
    double curvature = 0.0;
    pairSums(slice.values, slice.n, m, gradient, curvature);
    // A pending signal cut the sums short: Ctrl-C ends the call here (Octave
    // throws); after any other signal the sums are taken again, whole.
    while (mexhost::interruptPending()) {
      mexhost::pollInterrupt();
      pairSums(slice.values, slice.n, m, gradient, curvature);
    }
    const double ratio = gradient / curvature;
    if (std::fabs(ratio) <= tolerance) return m;

    // The new end lies one tolerance beyond m; this may invert the bracket,
    // which the width test below then ends.
    if (ratio < 0.0) {
      lower = m + tolerance;
    } else if (ratio > 0.0) {
      upper = m - tolerance;
    }
    const double proposal = m - ratio;
    if (lower < proposal && proposal < upper) {
      m = proposal;
    } else {
      m = midpoint(upper, lower);
    }

    if (iteration == kMaxIterations) {
      mexPrintf(dim == kColumnWise
                    ? "warning: Root finding failed to reach tolerance for "
                      "column %d \n"
                    : "warning: Root finding failed to reach tolerance for "
                      "row %d \n",
                sliceNumber);
      return m;
    }
    if (upper - lower <= tolerance) return m;
  }
}

}  // namespace

double refineSmoothedMedian(const PreparedSlice& slice,
                            std::int32_t sliceNumber, int dim,
                            int* iterations) {
  const double m = refineInSliceScale(slice, sliceNumber, dim, iterations);
  return slice.exponent == 0 ? m : timesPowerOfTwo(m, slice.exponent);
}

}  // namespace quorvane
