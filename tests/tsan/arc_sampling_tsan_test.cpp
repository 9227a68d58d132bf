// Two threads sampling one elliptical arc and asking for its bound blocks
// at the same time. The arc's bound block sets the requested range on the
// arc itself (announcing it to the arc's links, which drops cached sample
// polylines) and puts the old range back, all under the curve's cache lock;
// under ThreadSanitizer any access outside the lock shows up as a race, and
// the samples and blocks must still be right.
//
// The workers check their results against the ellipse x²/4 + y² = 1
// themselves and report failure counts, which the main thread checks.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "zyge_array.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_interval.h"

namespace {

constexpr int kRounds = 60;

struct Report {
  int failures = 0;
  int calls = 0;
};

ZyGePoint3d ellipse(double t) { return ZyGePoint3d(2.0 * std::cos(t), std::sin(t), 0.0); }

bool onEllipse(const ZyGePoint3d& p) {
  return std::fabs(p.x * p.x / 4.0 + p.y * p.y - 1.0) < 1e-12 && p.z == 0.0;
}

double distanceToSegment(const ZyGePoint3d& p, const ZyGePoint3d& a, const ZyGePoint3d& b) {
  const ZyGeVector3d ab = b - a;
  const double len2 = ab.dotProduct(ab);
  double s = len2 > 0.0 ? (p - a).dotProduct(ab) / len2 : 0.0;
  s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
  return p.distanceTo(a + ab * s);
}

bool samplesAreRight(const ZyArray<ZyGePoint3d>& points, const ZyArray<double>& params, double from,
                     double to, double eps) {
  const int n = points.length();
  if (n < 2 || params.length() != n) return false;
  if (std::fabs(params[0] - from) > 1e-12 || std::fabs(params[n - 1] - to) > 1e-12) return false;
  for (int i = 0; i < n; ++i) {
    if (!onEllipse(points[i]) || points[i].distanceTo(ellipse(params[i])) > 1e-12) return false;
    if (i + 1 == n) break;
    if (!(params[i] < params[i + 1])) return false;
    const double mid = 0.5 * (params[i] + params[i + 1]);
    if (!(distanceToSegment(ellipse(mid), points[i], points[i + 1]) < eps)) return false;
  }
  return true;
}

bool blockHolds(const ZyGeImpBoundBlock3d& block, double from, double to) {
  for (int k = 0; k <= 40; ++k) {
    if (!block.contains(ellipse(from + (to - from) * k / 40.0), 0.0)) return false;
  }
  return true;
}

void sampler(const ZyGeImpEllipArc3d& arc, Report& report) {
  const double ranges[][2] = {{0.5, 4.5}, {1.0, 2.0}};
  const double tolerances[] = {1e-3, 2e-3, 0.05, 1e-3};
  for (int round = 0; round < kRounds; ++round) {
    const double* r = ranges[round % 2];
    const double eps = tolerances[round % 4];
    ZyArray<ZyGePoint3d> points;
    ZyArray<double> params;
    arc.getSamplePoints(r[0], r[1], eps, points, params, nullptr, nullptr, round % 7 == 6);
    ++report.calls;
    if (!samplesAreRight(points, params, r[0], r[1], eps)) ++report.failures;
  }
}

void blocker(const ZyGeImpEllipArc3d& arc, Report& report) {
  const double ranges[][2] = {{0.5, 4.5}, {1.0, 2.0}, {2.5, 3.5}};
  for (int round = 0; round < kRounds; ++round) {
    const double* r = ranges[round % 3];
    const ZyGeImpBoundBlock3d block =
        arc.boundBlock(3, ZyGeImpInterval(r[0], r[1], 1e-12), round % 2 == 0);
    ++report.calls;
    if (!blockHolds(block, r[0], r[1])) ++report.failures;
    const ZyGeImpBoundBlock3d whole = arc.boundBlock(3, round % 2 == 1);
    ++report.calls;
    if (!blockHolds(whole, 0.0, 5.0)) ++report.failures;
  }
}

TEST(ArcSamplingConcurrency, SamplesAndBlocksOnOneArc) {
  const ZyGeImpEllipArc3d arc(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                              2.0, 1.0, 0.0, 5.0);
  Report a, b, c;
  std::thread t1([&] { sampler(arc, a); });
  std::thread t2([&] { blocker(arc, b); });
  std::thread t3([&] { blocker(arc, c); });
  t1.join();
  t2.join();
  t3.join();
  EXPECT_EQ(a.calls, kRounds);
  EXPECT_EQ(b.calls, 2 * kRounds);
  EXPECT_EQ(a.failures, 0);
  EXPECT_EQ(b.failures, 0);
  EXPECT_EQ(c.failures, 0);
  // The range is the arc's own again.
  ZyGeImpInterval iv;
  arc.getInterval(iv, false, false);
  EXPECT_EQ(iv.lowerBound(), 0.0);
  EXPECT_EQ(iv.upperBound(), 5.0);
}

}  // namespace
