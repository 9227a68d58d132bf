// Composite curves of growing piece counts: the area of a closed polygon
// (one quadrature per piece), exploding over a range that cuts both end
// pieces, and splitting (two full copies).
#include <benchmark/benchmark.h>

#include <cmath>

#include "zyge_curve_int_data.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_linear.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A star polygon of n segments round the origin, the radius alternating.
ZyGeImpCompositeCurve3d* star(int n) {
  ZyArray<void*> segs;
  const auto at = [n](int i) {
    const double a = kTwoPi * i / n, r = (i % 2 == 0) ? 10.0 : 7.0;
    return ZyGePoint3d(r * std::cos(a), r * std::sin(a), 0);
  };
  for (int i = 0; i < n; ++i) segs.append(new ZyGeImpLinearEnt3d(at(i), at(i + 1), true, true));
  auto* c = new ZyGeImpCompositeCurve3d(segs, false);
  for (int i = 0; i < segs.length(); ++i) static_cast<ZyGeImpCurve3d*>(segs[i])->deleteIfNotUsed();
  return c;
}

void BM_CompositeArea(benchmark::State& state) {
  ZyGeImpCompositeCurve3d* c = star(static_cast<int>(state.range(0)));
  ZyArray<double> p;
  c->getSegParams(p);
  for (auto _ : state) {
    double area = 0.0;
    benchmark::DoNotOptimize(c->area(p[0], p[p.length() - 1], area, ZyGeContext::gTol));
    benchmark::DoNotOptimize(area);
  }
  state.SetComplexityN(state.range(0));
  delete c;
}
BENCHMARK(BM_CompositeArea)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CompositeExplodeRange(benchmark::State& state) {
  ZyGeImpCompositeCurve3d* c = star(static_cast<int>(state.range(0)));
  ZyArray<double> p;
  c->getSegParams(p);
  const double span = p[p.length() - 1] - p[0];
  const ZyGeImpInterval range(p[0] + 0.01 * span, p[0] + 0.99 * span, 1e-12);
  ZyArray<void*> curves;
  ZyArray<int> isNew;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c->explode(curves, isNew, &range));
    for (int i = 0; i < curves.length(); ++i) {
      if (isNew[i] != 0) delete static_cast<ZyGeImpCurve3d*>(curves[i]);
    }
  }
  state.SetComplexityN(state.range(0));
  delete c;
}
BENCHMARK(BM_CompositeExplodeRange)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CompositeSplit(benchmark::State& state) {
  ZyGeImpCompositeCurve3d* c = star(static_cast<int>(state.range(0)));
  ZyArray<double> p;
  c->getSegParams(p);
  const double t = 0.5 * (p[0] + p[p.length() - 1]);
  for (auto _ : state) {
    ZyGeImpCurve3d *a = nullptr, *b = nullptr;
    c->getSplitCurves(t, a, b);
    benchmark::DoNotOptimize(a);
    delete a;
    delete b;
  }
  state.SetComplexityN(state.range(0));
  delete c;
}
BENCHMARK(BM_CompositeSplit)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A zigzag of n segments along x (height +-1, unit steps), owned by its
// composite.
ZyGeImpCompositeCurve3d* zigzag(int n) {
  ZyArray<void*> segs;
  const auto at = [](int i) { return ZyGePoint3d(i, (i % 2 == 0) ? -1.0 : 1.0, 0); };
  for (int i = 0; i < n; ++i) segs.append(new ZyGeImpLinearEnt3d(at(i), at(i + 1), true, true));
  auto* c = new ZyGeImpCompositeCurve3d(segs, false);
  for (int i = 0; i < segs.length(); ++i) static_cast<ZyGeImpCurve3d*>(segs[i])->deleteIfNotUsed();
  return c;
}

// Two n-piece zigzags along the same axis, one shifted by half a step:
// every piece crosses about two of the other's, about 2n crossings, none
// at a joint. The piece pairs are pruned by their boxes first.
void BM_CompositeIntersectZigzags(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ZyGeImpCompositeCurve3d* a = zigzag(n);
  ZyGeImpCompositeCurve3d* b = zigzag(n);
  b->translateBy(ZyGeVector3d(0.5, 0.0, 0.0));
  const ZyGeVector3d z(0, 0, 1);
  int found = 0;
  for (auto _ : state) {
    ZyGeCurveIntData rec;
    benchmark::DoNotOptimize(a->intersectWith(*b, z, rec, ZyGeContext::gTol));
    found = rec.numIntPoints();
  }
  state.counters["points"] = found;
  state.SetComplexityN(n);
  delete a;
  delete b;
}
BENCHMARK(BM_CompositeIntersectZigzags)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace
