// NURBS splitting and joining of a 50-span clamped cubic (one knot
// insertion triangle, then copies: linear in spans), and the conversion of
// a helix to a NURBS curve within 1e-6 (Hermite sampling plus the quarter
// point check, linear in turns).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "../tests/support/test_nurb_curves.h"
#include "zyge_imp_helix.h"
#include "zyge_imp_nurb.h"

namespace {

ZyGeImpNurbCurve3d wavy50(double shift = 0.0) {
  std::vector<ZyGePoint3d> points;
  for (int i = 0; i < 53; ++i)
    points.emplace_back(i + shift, 2.0 * std::sin(0.7 * i), 0.5 * std::cos(0.3 * i));
  return makeNurbCubic(points);
}

void BM_NurbSplit(benchmark::State& state) {
  const ZyGeImpNurbCurve3d curve = wavy50();
  for (auto _ : state) {
    ZyGeImpCurve3d* a = nullptr;
    ZyGeImpCurve3d* b = nullptr;
    curve.getSplitCurves(25.5, a, b);
    benchmark::DoNotOptimize(a);
    delete a;
    delete b;
  }
}
BENCHMARK(BM_NurbSplit);

void BM_NurbJoin(benchmark::State& state) {
  const ZyGeImpNurbCurve3d first = wavy50();
  // The second curve starts where the first ends.
  ZyGeImpNurbCurve3d second = wavy50();
  second.translateBy(first.endPoint() - second.startPoint());
  for (auto _ : state) {
    ZyGeImpNurbCurve3d c(first);
    c.joinWith(second, ZyGeContext::gTol);
    benchmark::DoNotOptimize(c.numControlPoints());
  }
}
BENCHMARK(BM_NurbJoin);

// Arg: turns of a cylindrical helix of radius 5.
void BM_HelixToNurb(benchmark::State& state) {
  const double turns = static_cast<double>(state.range(0));
  const ZyGeImpHelix h(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 5.0,
                       5.0, 2.0 * turns, turns, true);
  for (auto _ : state) {
    const ZyGeImpNurbCurve3d n(h, 1e-6);
    benchmark::DoNotOptimize(n.numControlPoints());
  }
}
BENCHMARK(BM_HelixToNurb)->Arg(1)->Arg(10);

}  // namespace
