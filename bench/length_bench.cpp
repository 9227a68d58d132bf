// Arc length by quadrature and its inversion, on the generic curve base
// (parabola, evaluated through the cursor) and on the elliptical arc
// (closed form for a circle, quadrature through the arc's evaluator cache
// for an ellipse).
#include <benchmark/benchmark.h>
#include <zyge.h>

#include "../tests/support/test_curves.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

void BM_GenericLengthParabola(benchmark::State& state) {
  const TestParabola curve;
  for (auto _ : state) benchmark::DoNotOptimize(curve.length(-2.0, 2.0, 1e-10));
}
BENCHMARK(BM_GenericLengthParabola);

void BM_GenericParamAtLengthParabola(benchmark::State& state) {
  const TestParabola curve;
  for (auto _ : state) benchmark::DoNotOptimize(curve.paramAtLength(-2.0, 5.0, true, 1e-10));
}
BENCHMARK(BM_GenericParamAtLengthParabola);

void BM_EllipseLength(benchmark::State& state) {
  const ZyGeImpEllipArc3d ellipse(ZyGePoint3d::kOrigin, ZyGeVector3d(1, 0, 0),
                                  ZyGeVector3d(0, 1, 0), 3.0, 1.0);
  for (auto _ : state) benchmark::DoNotOptimize(ellipse.length(0.0, kTwoPi, 1e-10));
}
BENCHMARK(BM_EllipseLength);

void BM_EllipseParamAtLength(benchmark::State& state) {
  const ZyGeImpEllipArc3d ellipse(ZyGePoint3d::kOrigin, ZyGeVector3d(1, 0, 0),
                                  ZyGeVector3d(0, 1, 0), 3.0, 1.0);
  for (auto _ : state) benchmark::DoNotOptimize(ellipse.paramAtLength(0.0, 7.0, true, 1e-10));
}
BENCHMARK(BM_EllipseParamAtLength);

void BM_CircleLength(benchmark::State& state) {
  const ZyGeImpEllipArc3d circle;
  for (auto _ : state) benchmark::DoNotOptimize(circle.length(0.25, 2.0, 1e-10));
}
BENCHMARK(BM_CircleLength);

// One cursor walked along the arc: the cache is made once and reused.
void BM_EllipseCursorWalk(benchmark::State& state) {
  const ZyGeImpEllipArc3d ellipse(ZyGePoint3d::kOrigin, ZyGeVector3d(1, 0, 0),
                                  ZyGeVector3d(0, 1, 0), 3.0, 1.0);
  ZyGeImpPointOnCurve3d cursor(ellipse, true);
  double t = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cursor.deriv(1, t));
    t += 1e-3;
  }
}
BENCHMARK(BM_EllipseCursorWalk);

}  // namespace
