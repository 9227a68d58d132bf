// Part of the NURBS harness: the curve intersected with a segment (both
// argument orders) and with itself, which cuts it at its breaks and cusps,
// and gridded as a discrete spline (with a second deviation and a range of
// spans).
#ifndef ZYGE_FUZZ_NURBS_CUTS_H
#define ZYGE_FUZZ_NURBS_CUTS_H

#include <cstddef>
#include <vector>

#include "fuzz_curves.h"
#include "fuzz_input.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_discrete_spline.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"

inline void exerciseCutsAndGrid(FuzzInput& in, ZyGeImpNurbCurve3d& curve) {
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
}

#endif
