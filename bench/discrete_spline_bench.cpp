// Discrete splines of a 50-span cubic: building the tables, producing the
// grid by forward differencing, and for comparison evaluating the curve
// itself at the same parameters.
#include <benchmark/benchmark.h>
#include <zyge.h>

#include <cmath>
#include <vector>

#include "zyge_imp_discrete_spline.h"
#include "zyge_imp_nurb.h"

namespace {

// A clamped cubic of 50 spans whose control points wind along a wavy
// circle of radius 10.
ZyGeImpNurbCurve3d fiftySpans() {
  const int n = 53;
  ZyArray<ZyGePoint3d> cps;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * M_PI * i / n;
    const double r = 10.0 * (1.0 + 0.2 * std::sin(7 * a));
    cps.append(ZyGePoint3d(r * std::cos(a), r * std::sin(a), std::cos(3 * a)));
  }
  ZyArray<double> knots;
  for (int i = 0; i < 4; ++i) knots.append(0.0);
  for (int i = 1; i < 50; ++i) knots.append(i);
  for (int i = 0; i < 4; ++i) knots.append(50.0);
  return ZyGeImpNurbCurve3d(3, ZyGeKnotVector(knots, 1e-9), cps, nullptr, false);
}

// Arg: the deviation as 10^-arg.
void BM_DiscreteSplineBuild(benchmark::State& state) {
  ZyGeImpNurbCurve3d curve = fiftySpans();
  const double dev = std::pow(10.0, -static_cast<double>(state.range(0)));
  for (auto _ : state) {
    ZyGeImpDiscreteSpline3d d(curve, dev);
    benchmark::DoNotOptimize(d.numGridPoints());
  }
}
BENCHMARK(BM_DiscreteSplineBuild)->Arg(2)->Arg(4);

void BM_DiscreteSplineGrid(benchmark::State& state) {
  ZyGeImpNurbCurve3d curve = fiftySpans();
  const ZyGeImpDiscreteSpline3d d(curve, std::pow(10.0, -static_cast<double>(state.range(0))));
  std::vector<ZyGePoint3d> out(static_cast<std::size_t>(d.numGridPoints()));
  for (auto _ : state) benchmark::DoNotOptimize(d.evalPointArray(out.data()));
  state.counters["points"] = static_cast<double>(out.size());
  state.SetItemsProcessed(static_cast<long>(state.iterations()) * static_cast<long>(out.size()));
}
BENCHMARK(BM_DiscreteSplineGrid)->Arg(2)->Arg(4);

// The same points by evaluating the curve: what the grid saves.
void BM_DiscreteSplineEvaluatedInstead(benchmark::State& state) {
  ZyGeImpNurbCurve3d curve = fiftySpans();
  const ZyGeImpDiscreteSpline3d d(curve, std::pow(10.0, -static_cast<double>(state.range(0))));
  std::vector<double> params;
  for (int i = 0; i < d.numIntervals(); ++i) {
    for (int s = 0; s < d.stepsAt(i); ++s)
      params.push_back(i + static_cast<double>(s) / d.stepsAt(i));
  }
  params.push_back(50.0);
  std::vector<ZyGePoint3d> out(params.size());
  for (auto _ : state) {
    for (std::size_t k = 0; k < params.size(); ++k) out[k] = curve.evalPoint(params[k]);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<long>(state.iterations()) * static_cast<long>(out.size()));
}
BENCHMARK(BM_DiscreteSplineEvaluatedInstead)->Arg(2)->Arg(4);

}  // namespace
