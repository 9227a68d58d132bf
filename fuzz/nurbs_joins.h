// Part of the NURBS harness: the curve split, joined (with a NURBS curve or
// any simple curve), cut at its breaks, differentiated, and replaced by a
// conversion (any curve within a tolerance kept above 1e-4 so that one
// input stays fast, unit arcs, connecting and Hermite cubics).
#ifndef ZYGE_FUZZ_NURBS_JOINS_H
#define ZYGE_FUZZ_NURBS_JOINS_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "fuzz_curves.h"
#include "fuzz_input.h"
#include "zyge_imp_nurb.h"
#include "zyge_interval.h"

// Applies one to four steps to curve in place, so each step works on what the one before left. The
// loop also ends once the input is used up, since further reads would all be zeros.
inline void exerciseJoinsAndConversions(FuzzInput& in, ZyGeImpNurbCurve3d& curve) {
  const int steps = in.range(1, 4);
  for (int s = 0; s < steps && !in.empty(); ++s) {
    // The selector runs over 4 to 8, five values: a byte of 7 gives 4 + 7 % 5 = 6, the explode
    // case.
    switch (in.range(4, 8)) {
      case 4: {
        ZyGeImpCurve3d* a = nullptr;
        ZyGeImpCurve3d* b = nullptr;
        curve.getSplitCurves(fuzzcurves::makeParam(in, curve), a, b);
        // Only the first half is queried; the second is just released. With no first half the flag
        // is not read, so no byte is used for it.
        if (a != nullptr && in.flag()) fuzzcurves::exerciseCurve(in, *a);
        delete a;
        delete b;
        break;
      }
      case 5: {
        fuzzcurves::CurvePtr other = fuzzcurves::makeNurb(in);
        const ZyGeTol tol = fuzzcurves::makeTol(in);
        if (in.flag()) {
          curve.joinWith(static_cast<const ZyGeImpNurbCurve3d&>(*other), tol);
        } else {
          // join returns a curve the caller must free. The temporary from makeSimple outlives the
          // call because temporaries last until the end of the full statement.
          delete curve.join(in.flag() ? other.get() : fuzzcurves::makeSimple(in).get(), tol);
        }
        break;
      }
      case 6: {
        ZyArray<void*> pieces;
        ZyArray<int> flags;
        ZyArray<double> breaks;
        const ZyGeTol tol = fuzzcurves::makeTol(in);
        static_cast<void>(curve.getParamsOfC1Discontinuity(breaks, tol));
        static_cast<void>(curve.getParamsOfG1Discontinuity(breaks, tol));
        const double a = fuzzcurves::makeParam(in, curve);
        const double b = fuzzcurves::makeParam(in, curve);
        const ZyGeImpInterval range(std::min(a, b), std::max(a, b), 1e-12);
        // explodeAtParams takes the breaks collected above and always the range, while explode
        // gets the range only when a second flag is set.
        const bool exploded = in.flag() ? curve.explode(pieces, flags, in.flag() ? &range : nullptr)
                                        : curve.explodeAtParams(breaks, pieces, &range);
        static_cast<void>(exploded);
        // Freed even when the call reports failure, so partial results do not leak.
        for (int i = 0; i < pieces.length(); ++i) delete static_cast<ZyGeImpCurve3d*>(pieces[i]);
        break;
      }
      case 7: {
        ZyGeImpNurbCurve3d d;
        curve.getDerivativeCurve(in.range(-1, 6), d);
        // Taking the derivative over makes later steps work on it, so repeated draws can
        // differentiate again.
        if (in.flag()) curve = d;
        break;
      }
      case 8: {
        // Conversions: any curve within a tolerance (kept above 1e-4 of the
        // unit so that one input stays fast), arcs, cubics.
        switch (in.range(0, 3)) {
          case 0: {
            std::vector<fuzzcurves::CurvePtr> pieces;
            fuzzcurves::CurvePtr source = fuzzcurves::makeCurve(in, pieces);
            const double tol = std::max(std::fabs(in.real()), 1e-4);
            // An infinite or NaN tolerance survives std::max above and is replaced by the floor.
            ZyGeImpNurbCurve3d converted(*source, std::isfinite(tol) ? tol : 1e-4);
            curve = converted;
            break;
          }
          case 1: {
            const double a0 = in.real();
            curve.setToUnitArc(a0, a0 + in.real());
            static_cast<void>(curve.setNaturalInterval());
            break;
          }
          case 2: {
            const ZyGePoint3d p0 = in.point(), p1 = in.point();
            const ZyGeVector3d t0 = in.point().asVector(), t1 = in.point().asVector();
            const double a = in.real();
            curve = ZyGeImpNurbCurve3d(p0, t0, p1, t1, a, a + in.real());
            break;
          }
          default: {
            const ZyGePoint3d p0 = in.point(), p1 = in.point();
            const ZyGeVector3d d0 = in.point().asVector(), d1 = in.point().asVector();
            const double a = in.real();
            // The end parameter is a plus a raw offset, so it may equal a or lie before it.
            curve.setToHermiteCubic(p0, p1, d0, d1, a, a + in.real());
            static_cast<void>(curve.setNaturalInterval());
            break;
          }
        }
        break;
      }
      default:
        break;
    }
  }
}

#endif
