// How far quorvane's estimate lies from the exact minimiser of the
// smoothed-median objective, in tolerances, over 600 random slices of
// awkward kinds: the figure the help text and the README state. The exact
// minimiser comes from another method in another precision: bisection on
// the sign of S'(m), computed in long double, to the last bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "harness.h"

namespace {

long double slope(const std::vector<double>& x, long double m) {
  long double g = 0;
  for (std::size_t k = 1; k < x.size(); ++k) {
    for (std::size_t l = 0; l < k; ++l) {
      const long double a = x[k] - m, b = x[l] - m;
      const long double r = a * a + b * b;
      if (r > 0) g -= (a + b) / std::sqrt(r);
    }
  }
  return g;
}

// S is convex, so S' does not fall: the point where it changes sign.
double exactMinimiser(const std::vector<double>& x) {
  long double lo = *std::min_element(x.begin(), x.end());
  long double hi = *std::max_element(x.begin(), x.end());
  for (int i = 0; i < 200 && lo < hi; ++i) {
    const long double mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    (slope(x, mid) < 0 ? lo : hi) = mid;
  }
  return static_cast<double>(lo + (hi - lo) / 2);
}

// Normal, skewed, heavy-tailed, tied, with an outlier, and tiny values.
std::vector<double> slice(std::mt19937_64& rng, int kind, int n) {
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> x(static_cast<std::size_t>(n));
  for (double& v : x) {
    switch (kind) {
      case 0:
        v = normal(rng);
        break;
      case 1:
        v = std::exp(normal(rng));
        break;
      case 2:
        v = std::tan(3.14159265358979 * (unit(rng) - 0.5));
        break;
      case 3:
        v = std::floor(unit(rng) * 4);
        break;
      case 4:
        v = normal(rng);
        break;
      default:
        v = 1e-9 * normal(rng);
        break;
    }
  }
  if (kind == 4) x[0] = 1000;
  return x;
}

struct Worst {
  double tolerances = 0;
  int beyondTwo = 0;
};

TEST(Accuracy, WithinTheStatedNumberOfTolerancesOfTheExactMinimiser) {
  const harness::Module module(QUORVANE_MODULE);
  std::mt19937_64 rng(20261212);
  Worst byDefault, givenTol;
  const double tol = 0.01;
  for (int k = 0; k < 600; ++k) {
    const int n = 2 + static_cast<int>(rng() % 59);
    const std::vector<double> x = slice(rng, k % 6, n);
    const double exact = exactMinimiser(x);
    const double range = *std::max_element(x.begin(), x.end()) -
                         *std::min_element(x.begin(), x.end());
    for (bool given : {false, true}) {
      const harness::CallResult r =
          given ? harness::run(module, harness::argsOf(harness::column(x),
                                                       harness::empty(),
                                                       harness::scalar(tol)))
                : harness::run(module, harness::argsOf(harness::column(x)));
      ASSERT_FALSE(r.failed) << r.message;
      const double estimate = harness::valuesOf(r.out.get())[0];
      const double unit = given ? tol : 1e-4 * range;
      const double distance = unit > 0 ? std::fabs(estimate - exact) / unit : 0;
      Worst& w = given ? givenTol : byDefault;
      w.tolerances = std::max(w.tolerances, distance);
      w.beyondTwo += distance > 2;
    }
  }
  std::printf(
      "distance from the exact minimiser, in tolerances, worst of 600 "
      "slices: default TOL %.2f (%d beyond 2), TOL = 0.01 %.2f (%d beyond "
      "2)\n",
      byDefault.tolerances, byDefault.beyondTwo, givenTol.tolerances,
      givenTol.beyondTwo);
  // The bounds the help and the README state (measured here: 2.91 and
  // 4.79; 1 and 3 of the 600 slices beyond 2 tolerances).
  EXPECT_LE(byDefault.tolerances, 3.0);
  EXPECT_LE(givenTol.tolerances, 5.0);
}

}  // namespace
