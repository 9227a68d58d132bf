// Adaptive chord sampling of the generic curve base, at a coarse and a fine
// tolerance, on a circle (constant curvature: evenly refined) and a parabola
// (curvature concentrated at its vertex).
#include <benchmark/benchmark.h>
#include <zyge.h>

#include "../tests/support/test_curves.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

template <class Curve>
void adaptive(benchmark::State& state, double from, double to) {
  const Curve curve;
  const double eps = state.range(0) == 3 ? 1e-3 : 1e-6;
  const bool withDerivs = state.range(1) != 0;
  ZyGeImpPointOnCurve3d cursor;
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  ZyArray<ZyGeVector3d> d1;
  for (auto _ : state) {
    curve.getSamplePoints(from, to, eps, cursor, points, params, withDerivs ? &d1 : nullptr,
                          nullptr);
    benchmark::DoNotOptimize(points.asArrayPtr());
  }
  state.counters["samples"] = points.length();
}

void BM_AdaptiveCircle(benchmark::State& state) { adaptive<TestCircle>(state, 0.0, kTwoPi); }
void BM_AdaptiveParabola(benchmark::State& state) { adaptive<TestParabola>(state, -2.0, 2.0); }

// Args: tolerance exponent (1e-3 or 1e-6), first derivatives wanted.
BENCHMARK(BM_AdaptiveCircle)->Args({3, 0})->Args({6, 0})->Args({3, 1})->Args({6, 1});
BENCHMARK(BM_AdaptiveParabola)->Args({3, 0})->Args({6, 0})->Args({3, 1})->Args({6, 1});

}  // namespace
