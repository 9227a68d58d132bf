// Trimmed offsets of zigzag polylines of growing size on both sides (the
// junction set-up intersects the loop's pieces in pairs), and the outer
// boundary of star polygons with a growing number of self-crossings.
#include <benchmark/benchmark.h>

#include <cmath>

#include "zyge_decompose_self_intersect.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_interval.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

ZyGeImpCompositeCurve3d* chainOf(const ZyArray<ZyGePoint3d>& p, bool close) {
  ZyArray<void*> segs;
  const int n = p.length();
  for (int i = 0; i + 1 < n + (close ? 1 : 0); ++i)
    segs.append(new ZyGeImpLinearEnt3d(p[i], p[(i + 1) % n], true, true));
  auto* c = new ZyGeImpCompositeCurve3d(segs, false);
  for (int i = 0; i < segs.length(); ++i) static_cast<ZyGeImpCurve3d*>(segs[i])->deleteIfNotUsed();
  return c;
}

// Args: vertices, side (+1 / -1). Distance 0.3 on a zigzag of unit steps
// turning by a right angle at every vertex.
void BM_TrimmedOffsetZigzag(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ZyArray<ZyGePoint3d> p;
  for (int i = 0; i < n; ++i) p.append(ZyGePoint3d(i, (i % 2) * 1.0, 0));
  ZyGeImpCompositeCurve3d* zig = chainOf(p, false);
  const double d = 0.3 * static_cast<double>(state.range(1));
  for (auto _ : state) {
    ZyArray<void*> list;
    zig->getTrimmedOffset(d, ZyGeVector3d(0, 0, 1), list, ZyGe::kOffsetJoinArc, ZyGeContext::gTol);
    benchmark::DoNotOptimize(list.length());
    for (int i = 0; i < list.length(); ++i) delete static_cast<ZyGeImpCurve3d*>(list[i]);
  }
  delete zig;
  state.SetComplexityN(n);
}
BENCHMARK(BM_TrimmedOffsetZigzag)
    ->ArgsProduct({{10, 100, 1000}, {1, -1}})
    ->Unit(benchmark::kMillisecond);

// Arg: p, odd; the star polygon {p/2} crosses itself p times.
void BM_OuterBoundaryOfStar(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ZyArray<ZyGePoint3d> p;
  for (int i = 0; i < n; ++i) {
    const double a = kTwoPi * ((2 * i) % n) / n;
    p.append(ZyGePoint3d(10 * std::cos(a), 10 * std::sin(a), 0));
  }
  ZyGeImpCompositeCurve3d* star = chainOf(p, true);
  for (auto _ : state) {
    ZyArray<ZyGeInterval, ZyArrayObjectCopyReallocator<ZyGeInterval>> intervals;
    ZyArray<int> flags;
    star->getOutBoundaryFromSelfIntersectingCurve(intervals, flags);
    benchmark::DoNotOptimize(intervals.length());
  }
  delete star;
}
BENCHMARK(BM_OuterBoundaryOfStar)->Arg(11)->Arg(101)->Unit(benchmark::kMillisecond);

}  // namespace
