// NURBS curves from raw degree, knots, control points and weights (through
// the constructor and setDefinitionData), then edited point by point and
// knot by knot, with knots inserted, and queried: evaluation, closest
// point, length, paramAtLength, sampling. Input left over then closes,
// opens and makes the curve periodic under either rule set, repairs its
// ends, edits it through fit data and offsets it, and queries it again.

// knot by knot, with knots inserted, split, joined, exploded, differentiated
// and converted from other curves, and queried: evaluation, closest point,
// length, paramAtLength, sampling.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz_curves.h"
#include "fuzz_input.h"
#include "nurbs_cuts.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_offset_curve.h"

namespace {

// Picks a knot parameterization by index; the last entry is a plain 7 cast to the enum rather than
// a named constant. An exhausted stream picks index 0, chord knots.
ZyGe::KnotParameterization makeParameterization(FuzzInput& in) {
  static const ZyGe::KnotParameterization kinds[] = {
      ZyGe::kChordKnots,  ZyGe::kSqrtChordKnots, ZyGe::kUniformKnots,
      ZyGe::kCustomKnots, ZyGe::kUndefinedKnots, static_cast<ZyGe::KnotParameterization>(7)};
  // The bounds must match the six entries: a longer table needs a higher upper bound, a shorter
  // one a lower one.
  return kinds[in.range(0, 5)];
}

void reshape(FuzzInput& in, ZyGeImpNurbCurve3d& curve) {
  const ZyGeTol tol = fuzzcurves::makeTol(in);
  // The rule set is a global, and the fuzzer calls the entry point many times in one process.
  // Without the saved value, one input's choice would leak into the next.
  const unsigned char rules = gGeOldPeriodicBehavior;
  const int steps = in.range(1, 6);
  for (int s = 0; s < steps && !in.empty(); ++s) {
    // Drawn anew for each step, so a curve made periodic under one rule set can be opened under
    // the other.
    gGeOldPeriodicBehavior = in.flag() ? 1 : 0;
    switch (in.range(0, 9)) {
      case 0:
        curve.makeClosed();
        break;
      case 1:
        curve.makeOpen();
        break;
      case 2:
        static_cast<void>(curve.makePeriodic());
        break;
      case 3:
        static_cast<void>(curve.removeDuplicateControlPoints(in.flag(), tol));
        break;
      case 4: {
        // This overload returns a separate curve that the caller owns; it is released at the end
        // of the case and not put in place of curve.
        std::unique_ptr<ZyGeImpNurbCurve3d> repaired(curve.removeDuplicateControlPoints(tol));
        break;
      }
      case 5: {
        const int n = in.range(0, 8);
        ZyArray<ZyGePoint3d> points;
        for (int i = 0; i < n; ++i) points.append(in.point());
        const ZyGeVector3d start = in.vector();
        const ZyGeVector3d end = in.vector();
        const ZyGe::KnotParameterization param = makeParameterization(in);
        const ZyGeTol fitTol = fuzzcurves::makeTol(in);
        curve.setFitData(points, start, end, param, fitTol);
        break;
      }
      case 6: {
        const int i = in.range(-1, 10);
        static_cast<void>(curve.addFitPointAt(i, in.point()));
        break;
      }
      case 7:
        static_cast<void>(curve.deleteFitPointAt(in.range(-1, 10)));
        break;
      case 8:
        if (in.flag()) {
          static_cast<void>(curve.setFitKnotParameterization(makeParameterization(in)));
        } else {
          const ZyGeVector3d start = in.vector();
          const ZyGeVector3d end = in.vector();
          const bool useStart = in.flag();
          const bool useEnd = in.flag();
          static_cast<void>(curve.setFitTangents(start, end, useStart, useEnd));
        }
        break;
      default: {
        // The cap holds the distance within 1000 either way: 1e300 becomes 1000 and NaN becomes 0.
        const double d = in.bounded(1e3);
        const ZyGeVector3d normal = in.flag() ? ZyGeVector3d(0, 0, 1) : in.vector();
        // The smoothed curve is only built and freed; the offset below starts from curve itself.
        std::unique_ptr<ZyGeImpNurbCurve3d> smoothed(curve.smoothForOffset(d, normal, tol));
        ZyArray<double> lowers, uppers;
        const bool ranges = in.flag();
        std::unique_ptr<ZyGeImpEntity3d> offset(
            curve.exactOffset(d, normal, ranges ? &lowers : nullptr, ranges ? &uppers : nullptr,
                              ZyGe::kOffsetJoinArc, tol));
        break;
      }
    }
  }
  // Put back before the last queries, which therefore run under the caller's rules even if the
  // curve was shaped under the others.
  gGeOldPeriodicBehavior = rules;
  if (!in.empty()) fuzzcurves::exerciseCurve(in, curve);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  fuzzcurves::CurvePtr made = fuzzcurves::makeNurb(in);
  // The cast is unchecked and relies on makeNurb building a ZyGeImpNurbCurve3d. curve refers into
  // made, which keeps ownership to the end.
  auto& curve = static_cast<ZyGeImpNurbCurve3d&>(*made);
  const int edits = in.range(0, 4);
  for (int e = 0; e < edits && !in.empty(); ++e) {
    switch (in.range(0, 8)) {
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
      case 4: {
        // Both start as null so that the deletes below are harmless if the split sets neither
        // half.
        ZyGeImpCurve3d* a = nullptr;
        ZyGeImpCurve3d* b = nullptr;
        curve.getSplitCurves(fuzzcurves::makeParam(in, curve), a, b);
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
          // A curve from makeSimple is a temporary that lives to the end of this whole statement,
          // so its raw pointer stays valid through the join and the delete of the joined result.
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
        // The two parameters may come in either order, so they are sorted: 3 and 1 give the range
        // 1 to 3.
        const ZyGeImpInterval range(std::min(a, b), std::max(a, b), 1e-12);
        // The first flag picks the method; a second is read only for explode, so the two paths use
        // up different numbers of bytes.
        const bool exploded = in.flag() ? curve.explode(pieces, flags, in.flag() ? &range : nullptr)
                                        : curve.explodeAtParams(breaks, pieces, &range);
        static_cast<void>(exploded);
        // The pieces are owned here whatever the call returned. They must be cast back from void*
        // before delete, since deleting a void pointer is undefined.
        for (int i = 0; i < pieces.length(); ++i) delete static_cast<ZyGeImpCurve3d*>(pieces[i]);
        break;
      }
      case 7: {
        ZyGeImpNurbCurve3d d;
        curve.getDerivativeCurve(in.range(-1, 6), d);
        if (in.flag()) curve = d;
        break;
      }
      case 8: {
        // Conversions: any curve within a tolerance (kept above 1e-4 of the
        // unit so that one input stays fast), arcs, cubics.
        switch (in.range(0, 3)) {
          case 0: {
            // Declared before source so that it is destroyed after it: a composite source may
            // still refer to these pieces.
            std::vector<fuzzcurves::CurvePtr> pieces;
            fuzzcurves::CurvePtr source = fuzzcurves::makeCurve(in, pieces);
            const double tol = std::max(std::fabs(in.real()), 1e-4);
            // std::max lets infinity and NaN through, so those fall back to 1e-4 here; a raw -0.5
            // gives 0.5 and 1e-9 gives 1e-4.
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
            curve.setToHermiteCubic(p0, p1, d0, d1, a, a + in.real());
            static_cast<void>(curve.setNaturalInterval());
            break;
          }
        }
        break;
      }
      // A draw of 3 has no case of its own and lands here.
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
        // The flag is read first, so its byte is used up even when there are no points.
        if (in.flag() && points.length() > 0) points[0] = in.point();
        static_cast<void>(curve.setDefinitionData(degree, knots, points,
                                                  rational ? &weights : nullptr, periodic));
        break;
      }
    }
  }
  fuzzcurves::exerciseCurve(in, curve);
  exerciseCutsAndGrid(in, curve);
  // Comes last, since it reshapes the curve in place; inputs already used up skip it.
  if (!in.empty()) reshape(in, curve);
  return 0;
}
