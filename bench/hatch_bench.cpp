// Hatching: a boundary of loops (circles in closed form, 10-gons of line
// segments) by the number of lines and of loops, and a boundary of NURBS
// circles through the general search.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_hatch.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_knot_vector.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Boundary {
  std::vector<std::unique_ptr<ZyGeImpCurve3d>> curves;
  ZyArray<void*> list;
  ZyArray<double> starts, ends;
  void add(ZyGeImpCurve3d* c, double t0, double t1) {
    curves.emplace_back(c);
    list.append(c);
    starts.append(t0);
    ends.append(t1);
  }
};

// `loops` loops on a grid inside [0, 100] x [0, 100]: circles and 10-gons
// in turn.
Boundary loopBoundary(int loops) {
  Boundary b;
  const int side = int(std::ceil(std::sqrt(double(loops))));
  const double cell = 100.0 / side, r = 0.4 * cell;
  for (int i = 0; i < loops; ++i) {
    const ZyGePoint3d c((i % side + 0.5) * cell, (i / side + 0.5) * cell, 0);
    if (i % 2 == 0) {
      b.add(new ZyGeImpEllipArc3d(c, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), r, r), 0,
            kTwoPi);
    } else {
      for (int j = 0; j < 10; ++j) {
        const double a0 = kTwoPi * j / 10, a1 = kTwoPi * (j + 1) / 10;
        b.add(
            new ZyGeImpLinearEnt3d(c + ZyGeVector3d(std::cos(a0), std::sin(a0), 0) * r,
                                   c + ZyGeVector3d(std::cos(a1), std::sin(a1), 0) * r, true, true),
            0, 1);
      }
    }
  }
  return b;
}

ZyGeImpNurbCurve3d* nurbCircle(const ZyGePoint3d& c, double r) {
  const double w = std::sqrt(0.5);
  const double unit[9][2] = {{1, 0},   {1, 1},  {0, 1},  {-1, 1}, {-1, 0},
                             {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  ZyArray<ZyGePoint3d> pts;
  ZyArray<double> weights, knots;
  for (const auto& u : unit) pts.append(ZyGePoint3d(c.x + r * u[0], c.y + r * u[1], 0));
  for (int i = 0; i < 9; ++i) weights.append(i % 2 == 0 ? 1.0 : w);
  for (double k : {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}) knots.append(k);
  return new ZyGeImpNurbCurve3d(2, ZyGeKnotVector(knots, 1e-9), pts, &weights, false);
}

// Hatches the boundary with range(0) lines across [0, 100].
void runHatch(benchmark::State& state, const Boundary& b) {
  const double s = 100.0 / double(state.range(0));
  ZyGeImpHatch h(ZyGePoint3d(0.5 * s * 0.37, 0, 0), ZyGeVector3d(0, 1, 0), ZyGeVector3d(1, 0, 0),
                 s);
  for (auto _ : state) {
    h.set(b.list, b.starts, b.ends);
    benchmark::DoNotOptimize(h.numCrossings());
  }
  state.counters["crossings"] = h.numCrossings();
}

// Arg 0: number of lines across [0, 100]; arg 1: number of loops.
void BM_HatchLoops(benchmark::State& state) { runHatch(state, loopBoundary(int(state.range(1)))); }
BENCHMARK(BM_HatchLoops)
    ->Args({1000, 100})
    ->Args({100, 100})
    ->Args({10000, 100})
    ->Args({1000, 10})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMicrosecond);

// Arg 0: number of lines; a boundary of 100 NURBS circles.
void BM_HatchNurbBoundary(benchmark::State& state) {
  Boundary b;
  for (int i = 0; i < 100; ++i)
    b.add(nurbCircle(ZyGePoint3d((i % 10 + 0.5) * 10, (i / 10 + 0.5) * 10, 0), 4), 0, 4);
  runHatch(state, b);
}
BENCHMARK(BM_HatchNurbBoundary)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
