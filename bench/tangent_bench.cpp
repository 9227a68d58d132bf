// Tangency constructions: the circles tangent to three lines (a triangle's
// in- and excircles), the circles centred at a point tangent to an ellipse
// (the quartic of the normal feet), and a fillet arc between a line and a
// circle (offsets intersected near the hints).
#include <benchmark/benchmark.h>

#include <cmath>

#include "zyge_arc_handles.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_tangent.h"

namespace {

void BM_CirclesThreeLines(benchmark::State& state) {
  const ZyGePoint2d a(0, 0), b(4, 0), c(0.5, 3);
  double shift = 0.0;
  for (auto _ : state) {
    shift += 1e-3;
    if (shift > 1.0) shift = 0.0;
    const ZyGePoint2d cc(c.x + shift, c.y);
    ZyGeCircles circles(a, b, b, cc, cc, a);
    benchmark::DoNotOptimize(circles.centers[3]);
  }
}
BENCHMARK(BM_CirclesThreeLines);

void BM_CirclesEllipsePoint(benchmark::State& state) {
  const ZyGeEllipArc2d e(ZyGePoint2d(0, 0), ZyGeVector2d(1, 0), ZyGeVector2d(0, 1), 2.0, 1.0);
  double t = 0.0;
  for (auto _ : state) {
    t += 1e-3;
    if (t > 6.0) t = 0.0;
    // Points inside the evolute (four feet) and outside (two).
    const ZyGePoint2d p(0.9 * std::cos(t) * (state.range(0) ? 3.0 : 1.0),
                        0.3 * std::sin(t) * (state.range(0) ? 6.0 : 1.0));
    ZyGeCircles circles(e, p);
    benchmark::DoNotOptimize(circles.radii[0]);
  }
}
BENCHMARK(BM_CirclesEllipsePoint)->Arg(0)->Arg(1);

void BM_FilletLineCircle(benchmark::State& state) {
  const ZyGeImpLinearEnt3d line(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), false, false);
  const ZyGeImpEllipArc3d circle(ZyGePoint3d(0, 1.5, 0), ZyGeVector3d(1, 0, 0),
                                 ZyGeVector3d(0, 1, 0), 1.0, 1.0);
  ZyGeImpEllipArc3d arc;
  for (auto _ : state) {
    double t1 = 1.5, t2 = 2 * 3.141592653589793 - 0.5;
    bool ok = false;
    arc.set(line, circle, 0.5, t1, t2, ok);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(t1);
  }
}
BENCHMARK(BM_FilletLineCircle);

}  // namespace
