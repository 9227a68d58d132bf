// NURBS definition editing: degree elevation of a 50-span clamped cubic by
// one and by two (span-by-span power-basis conversion, linear in spans).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "../tests/support/test_nurb_curves.h"
#include "zyge_imp_nurb.h"

namespace {

ZyGeImpNurbCurve3d wavy50() {
  std::vector<ZyGePoint3d> points;
  for (int i = 0; i < 53; ++i)
    points.emplace_back(i, 2.0 * std::sin(0.7 * i), 0.5 * std::cos(0.3 * i));
  return makeNurbCubic(points);
}

// Arg: the number of degrees added.
void BM_NurbElevateDegree(benchmark::State& state) {
  const int by = static_cast<int>(state.range(0));
  const ZyGeImpNurbCurve3d curve = wavy50();
  for (auto _ : state) {
    ZyGeImpNurbCurve3d c(curve);
    c.elevateDegree(by);
    benchmark::DoNotOptimize(c.numControlPoints());
  }
}
BENCHMARK(BM_NurbElevateDegree)->Arg(1)->Arg(2);

}  // namespace
