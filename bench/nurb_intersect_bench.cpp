// Intersection of a degree-1 NURBS of many vertices, cut at every vertex
// (as a kinked curve is), with a line crossing it a few times and with
// itself (a Lissajous figure with a handful of crossings). The cost should
// follow the pieces that can meet, not the number of piece pairs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "../tests/support/test_nurb_curves.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_tol.h"

namespace {

// The open Lissajous figure x = sin 3t, y = sin 2t, t in [0, 2 pi * 0.99],
// through n vertices as a degree-1 NURBS with knots 0..n-1.
BrokenNurb lissajous(int n) {
  std::vector<ZyGePoint3d> v;
  for (int i = 0; i < n; ++i) {
    const double t = 2.0 * 3.141592653589793 * 0.99 * i / (n - 1);
    v.emplace_back(std::sin(3.0 * t), std::sin(2.0 * t), 0.0);
  }
  return makeBrokenPolygon(v);
}

void BM_KinkedNurbAgainstLine(benchmark::State& state) {
  const BrokenNurb curve = lissajous(static_cast<int>(state.range(0)));
  const ZyGeImpLinearEnt3d line(ZyGePoint3d(-2, -0.5, 0), ZyGePoint3d(2, 0.7, 0), true, true);
  ZyGeTol tol;
  for (auto _ : state) {
    ZyGeCurveIntData rec;
    benchmark::DoNotOptimize(curve.intersectWith(line, ZyGeVector3d(0, 0, 1), rec, tol));
    benchmark::DoNotOptimize(rec.numIntPoints());
  }
}
BENCHMARK(BM_KinkedNurbAgainstLine)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_KinkedNurbAgainstItself(benchmark::State& state) {
  const BrokenNurb curve = lissajous(static_cast<int>(state.range(0)));
  ZyGeTol tol;
  for (auto _ : state) {
    ZyGeCurveIntData rec;
    benchmark::DoNotOptimize(curve.intersectWith(curve, ZyGeVector3d(0, 0, 1), rec, tol));
    benchmark::DoNotOptimize(rec.numIntPoints());
  }
}
BENCHMARK(BM_KinkedNurbAgainstItself)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
