// NURBS curves from raw degree, knots, control points and weights (through
// the constructor and setDefinitionData), then edited point by point and
// knot by knot, with knots inserted, and queried: evaluation, closest
// point, length, paramAtLength, sampling; intersected with a segment and
// with itself (the cuts at breaks and cusps); and gridded as a discrete
// spline.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_curves.h"
#include "fuzz_input.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_discrete_spline.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  fuzzcurves::CurvePtr made = fuzzcurves::makeNurb(in);
  auto& curve = static_cast<ZyGeImpNurbCurve3d&>(*made);
  const int edits = in.range(0, 4);
  for (int e = 0; e < edits && !in.empty(); ++e) {
    switch (in.range(0, 3)) {
      case 0: {
        const int i = in.range(-1, 12);
        curve.setControlPointAt(i, in.point());
        break;
      }
      case 1: {
        const int i = in.range(-1, 20);
        curve.setKnotAt(i, in.real());
        break;
      }
      case 2: {
        const double t = fuzzcurves::makeParam(in, curve);
        curve.insertKnot(t, in.range(-1, 8));
        break;
      }
      default: {
        // A second definition over the first one, from fresh raw data.
        fuzzcurves::CurvePtr other = fuzzcurves::makeNurb(in);
        int degree = 0;
        bool rational = false, periodic = false;
        ZyGeKnotVector knots(1e-9);
        ZyArray<ZyGePoint3d> points;
        ZyArray<double> weights;
        static_cast<const ZyGeImpNurbCurve3d&>(*other).getDefinitionData(degree, rational, periodic,
                                                                         knots, points, weights);
        if (in.flag() && points.length() > 0) points[0] = in.point();
        static_cast<void>(curve.setDefinitionData(degree, knots, points,
                                                  rational ? &weights : nullptr, periodic));
        break;
      }
    }
  }
  fuzzcurves::exerciseCurve(in, curve);
  if (!in.empty() && in.flag()) {
    ZyGeCurveIntData record;
    const ZyGeTol tol = fuzzcurves::makeTol(in);
    if (in.flag()) {
      const ZyGeImpLinearEnt3d line(in.point(), in.point(), true, true);
      static_cast<void>(curve.intersectWith(line, ZyGeVector3d(0, 0, 1), record, tol));
      static_cast<void>(line.intersectWith(curve, ZyGeVector3d(0, 0, 1), record, tol));
    } else {
      static_cast<void>(curve.intersectWith(curve, ZyGeVector3d(0, 0, 1), record, tol));
    }
  }
  if (!in.empty() && in.flag()) {
    ZyGeImpDiscreteSpline3d grid(curve, in.real());
    if (in.flag()) grid.setDeviation(in.real());
    // Grids of ordinary size only: the cap of 1000 steps per span is legal
    // and only costs memory.
    const int n = grid.numGridPoints();
    if (n > 0 && n <= 100000) {
      std::vector<ZyGePoint3d> out(static_cast<std::size_t>(n));
      static_cast<void>(grid.evalPointArray(out.data()));
      const int i = in.range(-2, 14), j = in.range(-2, 14);
      if (grid.numGridPointsAt(i, j) <= n) {
        static_cast<void>(grid.evalPointArray(i, j, out.data()));
      }
    }
  }
  return 0;
}
