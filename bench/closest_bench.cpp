// The generic closest-point search of the curve base (all stationary points
// of the squared distance, then the ends) over 10^4 query points, on the
// parabola of the test curves and on a cubic graph given as a function
// curve. The points are spread over a box around each curve, so that near,
// far, inside and outside queries all occur.
#include <benchmark/benchmark.h>
#include <zyge.h>

#include <vector>

#include "../tests/support/test_curves.h"
#include "../tests/support/test_curves_more.h"

namespace {

constexpr int kQueries = 10000;

// A fixed lattice-like spread of points over [x0, x1] x [y0, y1] x [-1, 1]
// (a linear congruential sequence, so every run queries the same points).
std::vector<ZyGePoint3d> queryPoints(double x0, double x1, double y0, double y1) {
  std::vector<ZyGePoint3d> points;
  points.reserve(kQueries);
  unsigned state = 12345u;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  };
  for (int i = 0; i < kQueries; ++i) {
    const double x = x0 + (x1 - x0) * next();
    const double y = y0 + (y1 - y0) * next();
    const double z = -1.0 + 2.0 * next();
    points.emplace_back(x, y, z);
  }
  return points;
}

void closestToPoints(benchmark::State& state, const ZyGeImpCurve3d& curve,
                     const std::vector<ZyGePoint3d>& points) {
  const ZyGeTol tol;
  ZyGeImpPointOnCurve3d cursor(curve, true);
  for (auto _ : state) {
    double sum = 0.0;
    for (const ZyGePoint3d& p : points) {
      curve.getClosestPointTo(p, cursor, tol);
      sum += cursor.parameter();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(points.size()));
}

void BM_ClosestPointParabola(benchmark::State& state) {
  const TestParabola parabola;
  closestToPoints(state, parabola, queryPoints(-3.0, 3.0, -1.0, 5.0));
}

void BM_ClosestPointCubicGraph(benchmark::State& state) {
  const TestFnCurve cubic = makeTestCubicGraph(1.0, 0.0, -1.0, 0.0, -1.5, 1.5);
  closestToPoints(state, cubic, queryPoints(-2.5, 2.5, -2.5, 2.5));
}

}  // namespace

BENCHMARK(BM_ClosestPointParabola)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosestPointCubicGraph)->Unit(benchmark::kMillisecond);
