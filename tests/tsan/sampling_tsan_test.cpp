// Two threads sampling one curve and asking for its bound blocks at the same
// time. Both fill and replace the curve's linked caches (sample polylines,
// range bound blocks) and link cursors to the curve, all under the curve's
// cache lock; run under ThreadSanitizer, any unguarded access to the link
// chain or a cache shows up as a race, and the results must still be right.
//
// The worker threads check their results against the closed form of the
// curve themselves (no gtest assertions off the main thread, and no
// evaluation that would link a cursor outside the lock) and report counts of
// failures, which the main thread checks.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "support/geom_compare.h"
#include "support/test_curves.h"
#include "zyge_array.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_curve.h"
#include "zyge_interval.h"

namespace {

constexpr int kRounds = 60;

struct Report {
  int samplingFailures = 0;
  int blockFailures = 0;
  int calls = 0;
};

using zyge_test::distanceToSegment;

ZyGePoint3d parabola(double t) { return ZyGePoint3d(t, t * t, 0.0); }

// Samples of [from, to]: ends right, parameters increasing, points on the
// parabola, chords within eps, first derivatives (1, 2t, 0).
bool samplesAreRight(const ZyArray<ZyGePoint3d>& points, const ZyArray<double>& params,
                     const ZyArray<ZyGeVector3d>* d1, double from, double to, double eps) {
  const int n = points.length();
  if (n < 2 || params.length() != n) return false;
  if (params[0] != from || params[n - 1] != to) return false;
  if (d1 != nullptr && d1->length() != n) return false;
  for (int i = 0; i < n; ++i) {
    if (points[i].distanceTo(parabola(params[i])) > 1e-14) return false;
    if (d1 != nullptr && ((*d1)[i] - ZyGeVector3d(1.0, 2.0 * params[i], 0.0)).length() > 1e-14) {
      return false;
    }
    if (i + 1 == n) break;
    if (!(params[i] < params[i + 1])) return false;
    for (int k = 1; k < 4; ++k) {
      const double t = params[i] + (params[i + 1] - params[i]) * k / 4.0;
      if (!(distanceToSegment(parabola(t), points[i], points[i + 1]) < eps)) return false;
    }
  }
  return true;
}

bool blockHoldsTheCurve(const ZyGeImpBoundBlock3d& block, double from, double to) {
  for (int k = 0; k <= 40; ++k) {
    if (!block.contains(parabola(from + (to - from) * k / 40.0), 0.0)) return false;
  }
  return true;
}

// Cached samples over two ranges with tolerances that alternately reuse and
// replace the cached polyline, derivatives now and then, and a forced
// rebuild every few rounds.
void sampler(const ZyGeImpCurve3d& curve, Report& report) {
  const double ranges[][2] = {{-2.0, 2.0}, {-1.0, 0.5}};
  const double tolerances[] = {1e-3, 2e-3, 0.5, 1e-3};
  for (int round = 0; round < kRounds; ++round) {
    const double* r = ranges[round % 2];
    const double eps = tolerances[round % 4];
    ZyArray<ZyGePoint3d> points;
    ZyArray<double> params;
    ZyArray<ZyGeVector3d> d1;
    const bool withD1 = round % 3 == 0;
    curve.getSamplePoints(r[0], r[1], eps, points, params, withD1 ? &d1 : nullptr, nullptr,
                          round % 7 == 6);
    ++report.calls;
    if (!samplesAreRight(points, params, withD1 ? &d1 : nullptr, r[0], r[1], eps)) {
      ++report.samplingFailures;
    }
    // The equal samples of the whole interval [-2, 2].
    ZyArray<ZyGePoint3d> even;
    ZyArray<double> evenParams;
    curve.getSamplePoints(5, even, &evenParams);
    ++report.calls;
    if (even.length() != 5 || evenParams[4] != 2.0 ||
        even[3].distanceTo(parabola(evenParams[3])) > 1e-15) {
      ++report.samplingFailures;
    }
  }
}

// Range blocks over a few ranges (cached after the first fit of each), the
// whole-curve block, and now and then a cached sampling as well.
void blocker(const ZyGeImpCurve3d& curve, Report& report) {
  const double ranges[][2] = {{-2.0, 2.0}, {-1.0, 0.5}, {0.25, 1.75}};
  for (int round = 0; round < kRounds; ++round) {
    const double* r = ranges[round % 3];
    const bool oriented = round % 2 == 0;
    const ZyGeImpBoundBlock3d block =
        curve.boundBlock(3, ZyGeImpInterval(r[0], r[1], 1e-12), oriented);
    ++report.calls;
    if (!blockHoldsTheCurve(block, r[0], r[1])) ++report.blockFailures;
    const ZyGeImpBoundBlock3d whole = curve.boundBlock(3, !oriented);
    ++report.calls;
    if (!blockHoldsTheCurve(whole, -2.0, 2.0)) ++report.blockFailures;
    if (round % 5 == 0) {
      ZyArray<ZyGePoint3d> points;
      ZyArray<double> params;
      curve.getSamplePoints(-2.0, 2.0, 1e-3, points, params, nullptr, nullptr, false);
      ++report.calls;
      if (!samplesAreRight(points, params, nullptr, -2.0, 2.0, 1e-3)) ++report.samplingFailures;
    }
  }
}

TEST(SamplingConcurrency, TwoThreadsOnOneCurve) {
  TestParabola curve;
  Report a, b;
  std::thread first([&] { sampler(curve, a); });
  std::thread second([&] { blocker(curve, b); });
  first.join();
  second.join();
  EXPECT_EQ(a.calls, 2 * kRounds);
  EXPECT_GT(b.calls, 2 * kRounds);
  EXPECT_EQ(a.samplingFailures, 0);
  EXPECT_EQ(b.samplingFailures, 0);
  EXPECT_EQ(b.blockFailures, 0);
  // Each range keeps one cache of each kind: nothing piled up.
  EXPECT_LE(curve.numMembers(kLinkSamplePolyline), 2);
  EXPECT_EQ(curve.numMembers(kLinkIntervalBoundBlock), 3);
}

// Both threads doing the same thing: every call fights over the same cache
// entries.
TEST(SamplingConcurrency, SameRequestsFromBothThreads) {
  TestParabola curve;
  Report a, b, c, d;
  std::thread t1([&] { sampler(curve, a); });
  std::thread t2([&] { sampler(curve, b); });
  t1.join();
  t2.join();
  std::thread t3([&] { blocker(curve, c); });
  std::thread t4([&] { blocker(curve, d); });
  t3.join();
  t4.join();
  for (const Report* r : {&a, &b, &c, &d}) {
    EXPECT_EQ(r->samplingFailures, 0);
    EXPECT_EQ(r->blockFailures, 0);
  }
}

}  // namespace
