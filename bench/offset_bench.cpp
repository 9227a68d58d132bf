// Offsets: the procedural offset curve's point and two derivatives against
// its base's own evaluation; composite exact offsets of growing polygons by
// join kind; the planar self-intersection test on closed polylines.
#include <benchmark/benchmark.h>

#include <cmath>

#include "zyge_imp_composite.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_imp_point.h"
#include "zyge_imp_polyline.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

const ZyGeImpEllipArc3d& ellipse() {
  static const ZyGeImpEllipArc3d e(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0),
                                   ZyGeVector3d(0, 1, 0), 2.0, 1.0);
  return e;
}

// Arg 0: the base ellipse itself; 1: its offset curve.
void BM_OffsetCurvePointAndTwoDerivs(benchmark::State& state) {
  const ZyGeImpOffsetCurve3d offset(ellipse(), ZyGeVector3d(0, 0, 1), 0.3, true);
  const ZyGeImpCurve3d& curve =
      state.range(0) == 0 ? static_cast<const ZyGeImpCurve3d&>(ellipse()) : offset;
  ZyGeImpPointOnCurve3d cursor(curve, 0.0, false);
  double t = 0.0;
  for (auto _ : state) {
    t += 0.001;
    if (t > kTwoPi) t = 0.0;
    cursor.setParameter(t);
    benchmark::DoNotOptimize(cursor.deriv(2));
    benchmark::DoNotOptimize(cursor.point());
    benchmark::DoNotOptimize(cursor.deriv(1));
  }
}
BENCHMARK(BM_OffsetCurvePointAndTwoDerivs)->Arg(0)->Arg(1);

// A convex n-gon of segments (counter-clockwise), offset outwards.
ZyGeImpCompositeCurve3d* polygon(int n) {
  ZyArray<void*> segs;
  for (int i = 0; i < n; ++i) {
    const double a0 = kTwoPi * i / n, a1 = kTwoPi * (i + 1) / n;
    segs.append(new ZyGeImpLinearEnt3d(ZyGePoint3d(10 * std::cos(a0), 10 * std::sin(a0), 0),
                                       ZyGePoint3d(10 * std::cos(a1), 10 * std::sin(a1), 0),
                                       true, true));
  }
  auto* c = new ZyGeImpCompositeCurve3d(segs, false);
  for (int i = 0; i < segs.length(); ++i) static_cast<ZyGeImpCurve3d*>(segs[i])->deleteIfNotUsed();
  return c;
}

// Args: pieces, join kind.
void BM_CompositeExactOffset(benchmark::State& state) {
  ZyGeImpCompositeCurve3d* poly = polygon(static_cast<int>(state.range(0)));
  const auto ext = static_cast<ZyGe::OffsetCrvExtType>(state.range(1));
  for (auto _ : state) {
    ZyGeImpEntity3d* e =
        poly->exactOffset(-0.5, ZyGeVector3d(0, 0, 1), nullptr, nullptr, ext, ZyGeContext::gTol);
    benchmark::DoNotOptimize(e);
    delete e;
  }
  state.SetComplexityN(state.range(0));
  delete poly;
}
BENCHMARK(BM_CompositeExactOffset)
    ->ArgsProduct({{10, 100, 1000}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

// A closed polyline of n vertices round a circle, the radius alternating
// between 1 and 1 - depth: simple, and turning at every vertex so that no
// sample is simplified away. A shallow zig-zag is the common case; a deep
// one (a star) makes the chord boxes of many nearby segments overlap.
void BM_IsSelfIntersecting(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double depth = state.range(1) == 0 ? 1e-3 : 0.1;
  ZyArray<ZyGePoint3d> pts;
  for (int i = 0; i <= n; ++i) {
    const double a = kTwoPi * i / n, r = (i % 2 == 0) ? 1.0 : 1.0 - depth;
    pts.append(ZyGePoint3d(r * std::cos(a), r * std::sin(a), 0));
  }
  const ZyGeImpPolyline3d star(pts, false);
  bool result = true;
  for (auto _ : state) {
    result = star.isSelfIntersecting(ZyGeContext::gTol);
    benchmark::DoNotOptimize(result);
  }
  state.counters["crossing"] = result ? 1 : 0;
}
// Args: vertices, deep zig-zag.
BENCHMARK(BM_IsSelfIntersecting)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
