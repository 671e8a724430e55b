// The smoothed median of one slice (Brown, Hall and Young, Biometrika 2001):
// the m that minimises S(m) = sum over pairs l < k of
// sqrt((x_l - m)^2 + (x_k - m)^2), found as the zero of S' by Newton steps
// kept inside a shrinking bracket.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvane {

constexpr int kColumnWise = 1;
constexpr int kRowWise = 2;
constexpr int kMaxIterations = 25;

// The starting point of the refinement of one slice. A slice whose range
// lies outside [2^-kSafeExponent, 2^kSafeExponent] is held divided by
// 2^exponent (values, estimate, bracket and tolerance alike), so that its
// pair terms neither overflow nor sink into subnormals; every other slice
// has exponent 0 and is held as it is.
struct PreparedSlice {
  const double* values;  // the non-NaN values, in the order selection left
  std::int32_t n;
  double estimate;  // ordinary median
  double lower;     // smallest value
  double upper;     // largest value
  double tolerance;
  int exponent = 0;  // the result is the refined estimate times 2^exponent
};

// R * R in the curvature term is the fourth power of the spread: outside
// 2^+-255 it leaves the double range. Within 2^+-64 there is ample room
// also for pairs much closer to m than the spread.
constexpr int kSafeExponent = 64;

// Gathers slice i of the column-major data x into scratch (whose capacity must
// be at least sliceLength), drops NaNs and takes median, bracket and
// tolerance. tol is the caller's TOL, or empty for the per-slice default.
// A slice of extreme range is scaled by a power of two (see PreparedSlice).
PreparedSlice prepareSlice(const double* x, std::int32_t i,
                           std::int32_t sliceCount, std::int32_t sliceLength,
                           int dim, std::optional<double> tol,
                           std::vector<double>& scratch);

// Moves the estimate to the smoothed median, in the data's own scale; prints
// the warning for slice sliceNumber (1-based) when 25 iterations do not
// reach the tolerance.
// iterations, when given, receives the number of pair-sum evaluations.
double refineSmoothedMedian(const PreparedSlice& slice,
                            std::int32_t sliceNumber, int dim,
                            int* iterations = nullptr);

}  // namespace quorvane
