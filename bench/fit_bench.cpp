// Interpolation through fit points: the cubic C2 fit (a tridiagonal solve)
// and global cubic interpolation (a banded solve, bordered when periodic),
// both expected linear in the point count; and Hermite fit data sampled
// from a rational circle.
#include <benchmark/benchmark.h>
#include <zyge.h>

#include <cmath>

#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"

namespace {

// Points along a wavy helix, closed on request (the last repeats the first).
ZyArray<ZyGePoint3d> wavyPoints(int n, bool closed) {
  ZyArray<ZyGePoint3d> p;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * M_PI * i / n;
    p.append(ZyGePoint3d(std::cos(a) * (1.0 + 0.1 * std::sin(17 * a)),
                         std::sin(a) * (1.0 + 0.1 * std::sin(17 * a)), 0.05 * std::cos(5 * a)));
  }
  if (closed) p.append(p[0]);
  return p;
}

void BM_FitPointInterpolation(benchmark::State& state) {
  const ZyArray<ZyGePoint3d> p = wavyPoints(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    ZyGeImpNurbCurve3d c(p, ZyGeContext::gTol);
    benchmark::DoNotOptimize(c.numControlPoints());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FitPointInterpolation)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// Arg 1: periodic (0/1).
void BM_GlobalCubicInterpolation(benchmark::State& state) {
  const bool periodic = state.range(1) != 0;
  const ZyArray<ZyGePoint3d> p = wavyPoints(static_cast<int>(state.range(0)), periodic);
  for (auto _ : state) {
    ZyGeImpNurbCurve3d c(3, p, ZyGeContext::gTol, periodic);
    benchmark::DoNotOptimize(c.numControlPoints());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GlobalCubicInterpolation)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1});

void BM_FitDataFromCircle(benchmark::State& state) {
  const double w = std::sqrt(0.5);
  ZyArray<ZyGePoint3d> cps;
  ZyArray<double> ws;
  const double xy[9][2] = {{1, 0},   {1, 1},  {0, 1},  {-1, 1}, {-1, 0},
                           {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  for (int i = 0; i < 9; ++i) {
    cps.append(ZyGePoint3d(xy[i][0], xy[i][1], 0));
    ws.append(i % 2 ? w : 1.0);
  }
  const double k[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
  const ZyGeImpNurbCurve3d circle(2, ZyGeKnotVector(12, k, 1e-9), cps, &ws, false);
  for (auto _ : state) {
    ZyGeImpFitData3d fit(circle, 1e-6);
    benchmark::DoNotOptimize(fit.numFitPoints());
  }
}
BENCHMARK(BM_FitDataFromCircle);

}  // namespace
