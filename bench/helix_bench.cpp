// Helices: the closest point searched turn by turn (for 1, 10 and 100
// turns; the cost grows with the turns that can hold the answer) and
// sampling at 1e-3.
#include <benchmark/benchmark.h>
#include <zyge.h>

#include <vector>

#include "zyge_imp_helix.h"
#include "zyge_imp_point.h"

namespace {

constexpr int kQueries = 256;

// A fixed spread of query points around the helix's cylinder.
std::vector<ZyGePoint3d> queries(double height, unsigned seed) {
  std::vector<ZyGePoint3d> v;
  v.reserve(kQueries);
  unsigned state = seed;
  const auto next = [&state](double lo, double hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * ((state >> 8) / 16777216.0);
  };
  for (int i = 0; i < kQueries; ++i)
    v.emplace_back(next(-4.0, 4.0), next(-4.0, 4.0), next(-0.5, height + 0.5));
  return v;
}

void BM_HelixClosestPoint(benchmark::State& state) {
  const double turns = static_cast<double>(state.range(0));
  const double height = turns;  // one unit of rise per turn
  const ZyGeImpHelix helix(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 3.0,
                           1.0, height, turns, true);
  const std::vector<ZyGePoint3d> pts = queries(height, 7u);
  ZyGeImpPointOnCurve3d cursor;
  for (auto _ : state) {
    for (const ZyGePoint3d& p : pts) {
      helix.getClosestPointTo(p, cursor, ZyGeContext::gTol);
      benchmark::DoNotOptimize(cursor.parameter());
    }
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_HelixClosestPoint)->Arg(1)->Arg(10)->Arg(100);

void BM_HelixSampling(benchmark::State& state) {
  const ZyGeImpHelix helix(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 3.0,
                           1.0, 10.0, 10.0, true);
  ZyGeImpPointOnCurve3d cursor;
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  ZyArray<ZyGeVector3d> d1;
  for (auto _ : state) {
    helix.getSamplePoints(0.0, helix.period(), 1e-3, cursor, points, params, &d1, nullptr);
    benchmark::DoNotOptimize(points.length());
  }
  state.SetItemsProcessed(state.iterations() * points.length());
}
BENCHMARK(BM_HelixSampling);

}  // namespace
