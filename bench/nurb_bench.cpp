// Evaluation of a cubic NURBS curve at 10^6 increasing parameters: points by
// de Boor on the cached span (mode off) and through the power basis (mode
// on), points with two derivatives, and through a point-on-curve cursor.
// Rational and non-rational; 40 spans, so the span cache is hit most of the
// time and reloaded at every knot.
#include <benchmark/benchmark.h>
#include <zyge.h>

#include <vector>

namespace {

constexpr int kEvaluations = 1000000;
constexpr int kSpans = 40;

ZyGeImpNurbCurve3d makeCubic(bool rational) {
  std::vector<double> k(4, 0.0);
  for (int i = 1; i < kSpans; ++i) k.push_back(i);
  k.insert(k.end(), 4, static_cast<double>(kSpans));
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> weights;
  const int n = static_cast<int>(k.size()) - 4;
  for (int i = 0; i < n; ++i) {
    points.append(ZyGePoint3d(i, (i % 3) - 1.0, (i % 5) * 0.25));
    weights.append(1.0 + 0.5 * (i % 2));
  }
  ZyGeImpNurbCurve3d curve;
  const ZyGeKnotVector knots(static_cast<int>(k.size()), k.data(), 1e-9);
  if (!curve.setDefinitionData(3, knots, points, rational ? &weights : nullptr)) {
    curve = ZyGeImpNurbCurve3d();
  }
  return curve;
}

// Args: rational (0/1), evaluation mode (0 de Boor, 1 power basis).
void BM_NurbPoints(benchmark::State& state) {
  ZyGeImpNurbCurve3d curve = makeCubic(state.range(0) != 0);
  curve.setEvalMode(state.range(1) != 0);
  const double step = static_cast<double>(kSpans) / kEvaluations;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kEvaluations; ++i) sum += curve.evalPoint(i * step).x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}

void BM_NurbPointsAndDerivatives(benchmark::State& state) {
  const ZyGeImpNurbCurve3d curve = makeCubic(state.range(0) != 0);
  const double step = static_cast<double>(kSpans) / kEvaluations;
  ZyArray<ZyGeVector3d> derivs;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kEvaluations; ++i) sum += curve.evalPoint(i * step, 2, derivs).x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}

void BM_NurbCursor(benchmark::State& state) {
  const ZyGeImpNurbCurve3d curve = makeCubic(state.range(0) != 0);
  const double step = static_cast<double>(kSpans) / kEvaluations;
  ZyGeImpPointOnCurve3d cursor(curve, false);
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kEvaluations; ++i) {
      sum += cursor.point(i * step).x + cursor.deriv(1).y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}

BENCHMARK(BM_NurbPoints)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});
BENCHMARK(BM_NurbPointsAndDerivatives)->Arg(0)->Arg(1);
BENCHMARK(BM_NurbCursor)->Arg(0)->Arg(1);

}  // namespace
