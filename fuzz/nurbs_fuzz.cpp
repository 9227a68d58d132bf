// NURBS curves from raw degree, knots, control points and weights (through
// the constructor and setDefinitionData), then edited point by point and
// knot by knot, with knots inserted, and queried: evaluation, closest
// point, length, paramAtLength, sampling.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_curves.h"
#include "fuzz_input.h"
#include "nurbs_cuts.h"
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
  exerciseCutsAndGrid(in, curve);
  return 0;
}
