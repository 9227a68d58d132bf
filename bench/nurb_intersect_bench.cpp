// Intersection of a degree-1 NURBS of many vertices, cut at every vertex
// (as a kinked curve is), with a line crossing it a few times and with
// itself (a Lissajous figure with a handful of crossings). The cost should
// follow the pieces that can meet, not the number of piece pairs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

#include "zyge_curve_int_data.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_tol.h"

namespace {

// A NURBS that reports its given parameters as first-derivative jumps.
class KinkedNurb : public ZyGeImpNurbCurve3d {
 public:
  KinkedNurb(const ZyGeImpNurbCurve3d& curve, std::vector<double> breaks)
      : ZyGeImpNurbCurve3d(curve), m_breaks(std::move(breaks)) {}
  bool getParamsOfC1Discontinuity(ZyArray<double>& params, const ZyGeTol&) const override {
    for (double t : m_breaks) params.append(t);
    return !m_breaks.empty();
  }

 private:
  std::vector<double> m_breaks;
};

// The open Lissajous figure x = sin 3t, y = sin 2t, t in [0, 2 pi * 0.99],
// through n vertices as a degree-1 NURBS with knots 0..n-1.
KinkedNurb lissajous(int n) {
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> knots;
  knots.append(0.0);
  std::vector<double> breaks;
  for (int i = 0; i < n; ++i) {
    const double t = 2.0 * 3.141592653589793 * 0.99 * i / (n - 1);
    points.append(ZyGePoint3d(std::sin(3.0 * t), std::sin(2.0 * t), 0.0));
    knots.append(i);
    if (i > 0 && i < n - 1) breaks.push_back(i);
  }
  knots.append(n - 1);
  return KinkedNurb(ZyGeImpNurbCurve3d(1, ZyGeKnotVector(knots, 1e-9), points, nullptr, false),
                    breaks);
}

void BM_KinkedNurbAgainstLine(benchmark::State& state) {
  const KinkedNurb curve = lissajous(static_cast<int>(state.range(0)));
  const ZyGeImpLinearEnt3d line(ZyGePoint3d(-2, -0.5, 0), ZyGePoint3d(2, 0.7, 0), true, true);
  ZyGeTol tol;
  for (auto _ : state) {
    ZyGeCurveIntData rec;
    benchmark::DoNotOptimize(curve.intersectWith(line, ZyGeVector3d(0, 0, 1), rec, tol));
    benchmark::DoNotOptimize(rec.numIntPoints());
  }
}
BENCHMARK(BM_KinkedNurbAgainstLine)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_KinkedNurbAgainstItself(benchmark::State& state) {
  const KinkedNurb curve = lissajous(static_cast<int>(state.range(0)));
  ZyGeTol tol;
  for (auto _ : state) {
    ZyGeCurveIntData rec;
    benchmark::DoNotOptimize(curve.intersectWith(curve, ZyGeVector3d(0, 0, 1), rec, tol));
    benchmark::DoNotOptimize(rec.numIntPoints());
  }
}
BENCHMARK(BM_KinkedNurbAgainstItself)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
