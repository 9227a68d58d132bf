// The cost of the public handle layer: a 2D cubic NURBS curve (40 spans)
// evaluated at 10^5 increasing parameters through ZyGeNurbCurve2d (the 2D
// point lifted to z = 0 and back, the call forwarded) and through its
// implementation object directly, points alone and with one derivative.
#include <benchmark/benchmark.h>
#include <zyge.h>

#include <vector>

namespace {

constexpr int kEvaluations = 100000;
constexpr int kSpans = 40;

ZyGeNurbCurve2d makeCubic2d() {
  std::vector<double> k(4, 0.0);
  for (int i = 1; i < kSpans; ++i) k.push_back(i);
  k.insert(k.end(), 4, static_cast<double>(kSpans));
  ZyArray<ZyGePoint2d> points;
  const int n = static_cast<int>(k.size()) - 4;
  for (int i = 0; i < n; ++i) points.append(ZyGePoint2d(i, (i % 3) - 1.0));
  const ZyGeKnotVector knots(static_cast<int>(k.size()), k.data(), 1e-9);
  return ZyGeNurbCurve2d(3, knots, points);
}

// Arg: 0 through the handle, 1 through the implementation.
void BM_Nurb2dPoints(benchmark::State& state) {
  const ZyGeNurbCurve2d curve = makeCubic2d();
  const ZyGeImpNurbCurve3d& imp = *static_cast<const ZyGeImpNurbCurve3d*>(curve.imp);
  const bool direct = state.range(0) != 0;
  const double step = static_cast<double>(kSpans) / kEvaluations;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kEvaluations; ++i) {
      const double t = i * step;
      sum += direct ? imp.evalPoint(t).x : curve.evalPoint(t).x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(BM_Nurb2dPoints)->Arg(0)->Arg(1);

void BM_Nurb2dDerivs(benchmark::State& state) {
  const ZyGeNurbCurve2d curve = makeCubic2d();
  const ZyGeImpNurbCurve3d& imp = *static_cast<const ZyGeImpNurbCurve3d*>(curve.imp);
  const bool direct = state.range(0) != 0;
  const double step = static_cast<double>(kSpans) / kEvaluations;
  ZyArray<ZyGeVector2d> d2;
  ZyArray<ZyGeVector3d> d3;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kEvaluations; ++i) {
      const double t = i * step;
      if (direct) {
        sum += imp.evalPoint(t, 1, d3).x + d3[0].y;
      } else {
        sum += curve.evalPoint(t, 1, d2).x + d2[0].y;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(BM_Nurb2dDerivs)->Arg(0)->Arg(1);

}  // namespace
