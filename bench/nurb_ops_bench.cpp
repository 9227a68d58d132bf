// The NURBS operations that bench/peers compares with Open CASCADE, on the
// same inputs but without the peer, so that a later change can be measured
// with --benchmark_filter: random-access evaluation (point, first and second
// derivatives), closest point (kept index, first query, growing span
// counts), length at a 1e-10 tolerance and the 2D intersection of two cubics.
#include <benchmark/benchmark.h>
#include <zyge.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "../tests/support/test_curves_int.h"
#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"

namespace {

constexpr int kBatch = 1024;

struct Lcg {
  unsigned state = 2463534242u;
  double next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  }
};

// Clamped uniform cubic through a wavy space polygon, knots 0 .. spans.
ZyGeImpNurbCurve3d wavyCubic(int spans) {
  std::vector<double> k(4, 0.0);
  for (int i = 1; i < spans; ++i) k.push_back(i);
  k.insert(k.end(), 4, static_cast<double>(spans));
  ZyArray<ZyGePoint3d> points;
  for (int i = 0; i < spans + 3; ++i) {
    points.append(
        ZyGePoint3d(i, 2.0 * std::sin(0.7 * i) + 0.3 * std::cos(2.1 * i), 0.5 * std::sin(0.3 * i)));
  }
  ZyGeImpNurbCurve3d curve;
  if (!curve.setDefinitionData(3, ZyGeKnotVector(static_cast<int>(k.size()), k.data(), 1e-9),
                               points, nullptr)) {
    curve = ZyGeImpNurbCurve3d();
  }
  return curve;
}

// Arg: number of derivatives (0, 1, 2), at random parameters of 50 spans.
void BM_NurbRandomAccess(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ZyGeImpNurbCurve3d curve = wavyCubic(50);
  Lcg g;
  std::vector<double> t(kBatch);
  for (double& v : t) v = 50.0 * g.next();
  ZyArray<ZyGeVector3d> derivs;
  derivs.setPhysicalLength(4);
  for (auto _ : state) {
    double sum = 0.0;
    for (double u : t) {
      sum += n == 0 ? curve.evalPoint(u).x : curve.evalPoint(u, n, derivs).x + derivs[n - 1].y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_NurbRandomAccess)->DenseRange(0, 2);

std::vector<ZyGePoint3d> queryPoints(int spans) {
  Lcg g;
  g.state = 97531u;
  std::vector<ZyGePoint3d> q(kBatch);
  for (ZyGePoint3d& p : q) {
    p.set(-1.0 + (spans + 4.0) * g.next(), -3.5 + 7.0 * g.next(), -1.5 + 3.0 * g.next());
  }
  return q;
}

// Arg: spans. One query per iteration on a curve whose index is kept.
void BM_NurbClosest(benchmark::State& state) {
  const int spans = static_cast<int>(state.range(0));
  const ZyGeImpNurbCurve3d curve = wavyCubic(spans);
  const std::vector<ZyGePoint3d> q = queryPoints(spans);
  const ZyGeTol tol;
  ZyGeImpPointOnCurve3d cursor(curve, true);
  curve.getClosestPointTo(q[0], cursor, tol);
  size_t i = 0;
  for (auto _ : state) {
    curve.getClosestPointTo(q[i], cursor, tol);
    benchmark::DoNotOptimize(cursor.parameter());
    i = (i + 1) % q.size();
  }
}
BENCHMARK(BM_NurbClosest)->Arg(10)->Arg(50)->Arg(100)->Arg(1000)->Arg(10000);

// Arg: spans. isOn of points on the curve, one per iteration, the span
// index kept between queries (it must not sample every span per query).
void BM_NurbIsOn(benchmark::State& state) {
  const int spans = static_cast<int>(state.range(0));
  const ZyGeImpNurbCurve3d curve = wavyCubic(spans);
  std::vector<ZyGePoint3d> on;
  for (int i = 0; i < 64; ++i) on.push_back(curve.evalPoint(spans * (i + 0.5) / 64.0));
  const ZyGeTol tol;
  double t = 0.0;
  static_cast<void>(curve.isOn(on[0], t, tol));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(curve.isOn(on[i], t, tol));
    i = (i + 1) % on.size();
  }
}
BENCHMARK(BM_NurbIsOn)->Arg(10)->Arg(1000)->Arg(10000);

// The first query of a fresh copy (the copy keeps no caches), and the copy
// alone for reference.
void BM_NurbClosestFirst(benchmark::State& state) {
  const ZyGeImpNurbCurve3d prototype = wavyCubic(50);
  const std::vector<ZyGePoint3d> q = queryPoints(50);
  const ZyGeTol tol;
  const bool query = state.range(0) != 0;
  size_t i = 0;
  for (auto _ : state) {
    const ZyGeImpNurbCurve3d curve(prototype);
    if (query) {
      ZyGeImpPointOnCurve3d cursor(curve, true);
      curve.getClosestPointTo(q[i], cursor, tol);
      benchmark::DoNotOptimize(cursor.parameter());
    }
    benchmark::DoNotOptimize(&curve);
    i = (i + 1) % q.size();
  }
}
BENCHMARK(BM_NurbClosestFirst)->Arg(0)->Arg(1);

// The first query alone, at 50 spans: each iteration makes a fresh copy
// and its cursor, and times only the copy's first query (building the span
// index, samples and span table) with the clock read around it (two reads,
// some 40 ns, against microseconds); making and destroying the copy are
// not timed. Compare with BM_NurbClosest/50.
void BM_NurbClosestFirstQuery(benchmark::State& state) {
  const ZyGeImpNurbCurve3d prototype = wavyCubic(50);
  const std::vector<ZyGePoint3d> q = queryPoints(50);
  const ZyGeTol tol;
  size_t i = 0;
  for (auto _ : state) {
    const ZyGeImpNurbCurve3d curve(prototype);
    // Bound to the copy beforehand, as the cached benchmark's cursor is.
    ZyGeImpPointOnCurve3d cursor(curve, true);
    const auto start = std::chrono::steady_clock::now();
    curve.getClosestPointTo(q[i], cursor, tol);
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(cursor.parameter());
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    i = (i + 1) % q.size();
  }
}
BENCHMARK(BM_NurbClosestFirstQuery)->UseManualTime();

void BM_NurbLength(benchmark::State& state) {
  const ZyGeImpNurbCurve3d curve = wavyCubic(50);
  for (auto _ : state) benchmark::DoNotOptimize(curve.length(0.0, 50.0, 1e-10));
}
BENCHMARK(BM_NurbLength);

// A 20-span clamped planar cubic through the control points f(0) .. f(22).
template <class F>
ZyGeImpNurbCurve3d planarCubic(F f) {
  std::vector<double> kv(4, 0.0);
  for (int i = 1; i < 20; ++i) kv.push_back(i);
  kv.insert(kv.end(), 4, 20.0);
  ZyArray<ZyGePoint3d> points;
  for (int i = 0; i < 23; ++i) points.append(f(i));
  ZyGeImpNurbCurve3d curve;
  if (!curve.setDefinitionData(3, ZyGeKnotVector(static_cast<int>(kv.size()), kv.data(), 1e-9),
                               points, nullptr)) {
    curve = ZyGeImpNurbCurve3d();
  }
  return curve;
}

// The pair of the 2D intersection benchmarks: a 20-span wave with 5 or 9
// crossings of a tilted 20-span cubic, both as planar curves.
struct WavePair {
  ZyGeImpNurbCurve3d wave;
  ZyGeImpNurbCurve3d tilted;
  explicit WavePair(int crossings) {
    const double k = crossings == 5 ? 0.75 : 1.33;
    wave = planarCubic([k](int i) { return ZyGePoint3d(i, 2.0 * std::sin(k * i), 0.0); });
    tilted = planarCubic(
        [](int i) { return ZyGePoint3d(i, 0.07 * (i - 10.3) + 0.2 * std::cos(0.9 * i), 0.0); });
    as2d(wave);
    as2d(tilted);
  }
  int intersect() const {
    const ZyGeImpInterval r(0.0, 20.0, 1e-12);
    ZyGeCurveIntData data;
    benchmark::DoNotOptimize(ZyGeCurveIntersection::intersect3d(
        wave, tilted, r, r, ZyGeVector3d::kZAxis, data, ZyGeTol()));
    return data.numIntPoints();
  }
};

// Arg: crossings (5 or 9). The curves keep their samples between calls.
void BM_NurbIntersect2d(benchmark::State& state) {
  const WavePair pair(static_cast<int>(state.range(0)));
  int roots = 0;
  for (auto _ : state) roots = pair.intersect();
  if (roots != state.range(0)) state.SkipWithError("wrong number of crossings");
}
BENCHMARK(BM_NurbIntersect2d)->Arg(5)->Arg(9);

// The same pair built afresh for every call: no samples kept from an
// earlier call (the building included).
void BM_NurbIntersect2dFirst(benchmark::State& state) {
  int roots = 0;
  for (auto _ : state) roots = WavePair(static_cast<int>(state.range(0))).intersect();
  if (roots != state.range(0)) state.SkipWithError("wrong number of crossings");
}
BENCHMARK(BM_NurbIntersect2dFirst)->Arg(5)->Arg(9);

}  // namespace
