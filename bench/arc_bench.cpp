// The elliptical arc's closed forms: arc/line and circle/circle
// intersections into records, the ellipse's closest point (the multiplier
// equation, no allocation) over 10^4 query points, and arc sampling at
// 1e-3.
#include <benchmark/benchmark.h>
#include <zyge.h>

#include <vector>

#include "zyge_curve_int_data.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"

namespace {

constexpr int kQueries = 10000;

// A fixed spread of values in [lo, hi] (a linear congruential sequence, so
// every run uses the same ones).
std::vector<double> spread(int n, double lo, double hi, unsigned seed) {
  std::vector<double> v;
  v.reserve(n);
  unsigned state = seed;
  for (int i = 0; i < n; ++i) {
    // Unsigned arithmetic wraps modulo 2^32. The shift drops the low 8 bits, the least random ones
    // of such a sequence, and dividing the remaining 24 by 2^24 gives a fraction in [0, 1): state
    // 2^31 yields 0.5, the middle of the range.
    state = state * 1664525u + 1013904223u;
    v.push_back(lo + (hi - lo) * ((state >> 8) / 16777216.0));
  }
  return v;
}

void BM_ArcLineIntersection(benchmark::State& state) {
  const ZyGeImpEllipArc3d arc(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                              2.0, 1.0, 0.3, 5.5);
  // The lines climb 0.1 per unit of x, so they touch the full ellipse at |y| = sqrt(1 + 0.2^2),
  // about 1.02. Going up to 1.2 mixes hits with misses.
  const std::vector<double> ys = spread(256, -1.2, 1.2, 7u);
  std::vector<ZyGeImpLinearEnt3d> lines;
  for (double y : ys)
    lines.emplace_back(ZyGePoint3d(0, y, 0), ZyGeVector3d(1, 0.1, 0), false, false);
  const ZyGeVector3d up(0, 0, 1);
  ZyGeCurveIntData record;
  size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index correctly only because there are 256 lines, a power of two.
    benchmark::DoNotOptimize(arc.intersectWith(lines[i++ & 255], up, record, ZyGeContext::gTol));
  }
}
BENCHMARK(BM_ArcLineIntersection);

void BM_CircleCircleIntersection(benchmark::State& state) {
  const ZyGeImpEllipArc3d a(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), 1.0);
  const std::vector<double> xs = spread(256, -2.5, 2.5, 11u);
  std::vector<ZyGeImpEllipArc3d> others;
  // Centre distances start at 0.3, above the radius difference of 0.2, so neither circle contains
  // the other. They meet up to distance 2.2, or |x| of about 2.18; beyond that the pairs are
  // disjoint.
  for (double x : xs) others.emplace_back(ZyGePoint3d(x, 0.3, 0), ZyGeVector3d(0, 0, 1), 1.2);
  const ZyGeVector3d up(0, 0, 1);
  ZyGeCurveIntData record;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.intersectWith(others[i++ & 255], up, record, ZyGeContext::gTol));
  }
}
BENCHMARK(BM_CircleCircleIntersection);

void BM_EllipseClosestPoint(benchmark::State& state) {
  const ZyGeImpEllipArc3d arc(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                              3.0, 1.0, 0.5, 4.0);
  // The box reaches past the half axes 3 and 1, so queries fall both inside and outside the
  // ellipse.
  const std::vector<double> xs = spread(kQueries, -5.0, 5.0, 3u);
  const std::vector<double> ys = spread(kQueries, -3.0, 3.0, 5u);
  for (auto _ : state) {
    for (int i = 0; i < kQueries; ++i) {
      double t = 0.0;
      benchmark::DoNotOptimize(
          arc.closestPointTo(ZyGePoint3d(xs[i], ys[i], 0.0), t, ZyGeContext::gTol));
    }
  }
  // One iteration is a whole pass, so the reported rate is per query.
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_EllipseClosestPoint);

void BM_ArcSampling(benchmark::State& state) {
  const ZyGeImpEllipArc3d arc(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                              2.0, 1.0, 0.0, 6.283185307179586);
  ZyGeImpPointOnCurve3d cursor;
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  for (auto _ : state) {
    arc.getSamplePoints(0.0, 6.283185307179586, 1e-3, cursor, points, params, nullptr, nullptr);
    benchmark::DoNotOptimize(points.length());
  }
}
BENCHMARK(BM_ArcSampling);

}  // namespace
