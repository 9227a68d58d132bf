// Curves of every kind the harnesses build (lines, arcs, NURBS, polylines,
// composites), then what is derived from them: exact offsets with each
// kind of gap filling, trimmed offsets (results released), the
// self-intersection test and hatch lines across the curve.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_curves.h"
#include "fuzz_input.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_hatch.h"
#include "zyge_imp_spline.h"

namespace {

// The diagonal of the box from lo to hi, scaled by its largest side so
// that coordinates past 1e154 do not overflow the squares; not finite when
// a side is not (a box from -1e308 to 1e308).
double diagonal(const ZyGePoint3d& lo, const ZyGePoint3d& hi) {
  double m = 0.0;
  for (unsigned k = 0; k < 3; ++k) m = std::fmax(m, std::fabs(hi[k] - lo[k]));
  if (!(m > 0.0) || !std::isfinite(m)) return m > 0.0 ? HUGE_VAL : 0.0;
  double s = 0.0;
  for (unsigned k = 0; k < 3; ++k) s += ((hi[k] - lo[k]) / m) * ((hi[k] - lo[k]) / m);
  return m * std::sqrt(s);
}

// The diagonal of the box of a few samples of the curve; 0 when it has
// none, not finite when they are not.
double sampledExtent(const ZyGeImpCurve3d& curve) {
  ZyArray<ZyGePoint3d> points;
  curve.getSamplePoints(16, points, nullptr);
  if (points.length() == 0) return 0.0;
  ZyGePoint3d lo = points[0], hi = points[0];
  for (int i = 1; i < points.length(); ++i) {
    for (unsigned k = 0; k < 3; ++k) {
      lo[k] = std::fmin(lo[k], points[i][k]);
      hi[k] = std::fmax(hi[k], points[i][k]);
    }
  }
  return diagonal(lo, hi);
}

// The larger of the sampled extent and the diagonal of the curve's box (a
// curve whose samples coincide can still span its box). Not finite when the
// extent cannot be measured: the samples or the control points are not
// finite, or so far apart that their distance is not.
// A spline counts the box of its control points too: its curve lies in
// their hull (with positive weights), and a spike between the samples is
// still inside it. A rational spline with a weight that is not positive may
// run off anywhere between samples: no measurable extent.
double curveExtent(const ZyGeImpCurve3d& curve) {
  ZyGePoint3d lo, hi;
  curve.boundBlock(3, false).getMinMaxPoints(lo, hi);
  const double box = diagonal(lo, hi);
  double extent = sampledExtent(curve);
  if (!std::isfinite(extent)) return HUGE_VAL;
  if (std::isfinite(box) && box > extent) extent = box;
  if (const auto* spline = dynamic_cast<const ZyGeImpSplineEnt3d*>(&curve)) {
    const auto* nurb = dynamic_cast<const ZyGeImpNurbCurve3d*>(spline);
    if (nurb != nullptr && nurb->isRational()) {
      for (int i = 0; i < nurb->numWeights(); ++i) {
        if (!(nurb->weightAt(i) > 0.0)) return HUGE_VAL;
      }
    }
    const int n = spline->numControlPoints();
    if (n > 0) {
      ZyGePoint3d cpLo = spline->controlPointAt(0), cpHi = cpLo;
      for (int i = 1; i < n; ++i) {
        const ZyGePoint3d p = spline->controlPointAt(i);
        for (unsigned k = 0; k < 3; ++k) {
          cpLo[k] = std::fmin(cpLo[k], p[k]);
          cpHi[k] = std::fmax(cpHi[k], p[k]);
        }
      }
      const double hull = diagonal(cpLo, cpHi);
      if (!std::isfinite(hull)) return HUGE_VAL;
      extent = std::fmax(extent, hull);
    }
  }
  return extent;
}

// How many times the curve may cross one line, at most about: twice per
// turn of an arc, once per control point of a spline (a polyline of many
// vertices zigzags across every line), once for anything else.
double crossingsPerLine(const ZyGeImpCurve3d& curve) {
  if (curve.isKindOf(ZyGe::kEllipArc3d, false) || curve.isKindOf(ZyGe::kCircArc3d, false)) {
    ZyGeImpInterval range;
    curve.getInterval(range, false, false);
    const double turns = (range.upperBound() - range.lowerBound()) / (2.0 * M_PI);
    return std::isfinite(turns) ? 2.0 * std::fabs(turns) + 2.0 : HUGE_VAL;
  }
  if (const auto* spline = dynamic_cast<const ZyGeImpSplineEnt3d*>(&curve))
    return std::fmax(1.0, spline->numControlPoints());
  return 1.0;
}

void hatch(FuzzInput& in, const ZyGeImpCurve3d& curve) {
  const ZyGePoint3d origin = in.point();
  const ZyGeVector3d direction = in.vector();
  const ZyGeVector3d front = in.vector();
  double space = in.real();
  // At most a hundred lines across the curve (the hatch makes its front a
  // unit vector, so the lines lie |space| apart), and fewer
  // across curves that cross each line many times, so that the crossings
  // stay some 20,000: solving and sorting close to the hatch's own cap (a
  // million crossings) is seconds of work under the sanitizers, the work the
  // caller asked for, not a fault. A curve of no measurable extent is left
  // out: its line count is unknown. A composite is crossed piece by piece
  // over the pieces' own intervals, which may reach far beyond the
  // composite's own extent (pieces that do not chain): the largest piece
  // counts too.
  double extent = curveExtent(curve);
  double perLine = crossingsPerLine(curve);
  if (curve.isKindOf(ZyGe::kCompositeCurve3d, false)) {
    const auto& composite = static_cast<const ZyGeImpCompositeCurve3d&>(curve);
    perLine = 0.0;
    for (int i = 0; i < composite.numCurves(); ++i) {
      if (composite.curve(i) != nullptr) {
        extent = std::fmax(extent, curveExtent(*composite.curve(i)));
        perLine += crossingsPerLine(*composite.curve(i));
      }
    }
  }
  // A curve, or a piece, of no measurable extent leaves the line count
  // unknown: no hatch.
  if (!(extent > 0.0) || !std::isfinite(extent) || !(perLine <= 20000.0)) return;
  const double lines = std::fmin(100.0, 20000.0 / std::fmax(perLine, 1.0));
  const double least = extent / lines;
  if (!std::isfinite(least)) return;
  if (!(std::fabs(space) >= least)) {
    space = std::copysign(least, std::isfinite(space) ? space : 1.0);
  }
  ZyGeImpHatch h(origin, direction, front, space);
  ZyArray<void*> curves;
  curves.append(const_cast<ZyGeImpCurve3d*>(&curve));
  h.setCurves(curves);
  int first = 0, last = 0;
  if (!h.getIndexRange(first, last)) return;
  int k = first - 1;
  for (int steps = 0; steps < 4096 && k <= last; ++steps) {
    ZyGePoint3d p;
    ZyGe::ZyGeXConfig config = ZyGe::kXNotClassified;
    int curveIndex = 0;
    h.getNextPoint(k, p, config, curveIndex);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  std::vector<fuzzcurves::CurvePtr> pieces;  // outlive a composite
  fuzzcurves::CurvePtr curve = fuzzcurves::makeCurve(in, pieces);
  const int ops = in.range(1, 4);
  for (int op = 0; op < ops && !in.empty(); ++op) {
    const ZyGeTol tol = fuzzcurves::makeTol(in);
    switch (in.range(0, 3)) {
      case 0: {
        const double distance = in.real();
        const ZyGeVector3d normal = in.vector();
        const auto join = static_cast<ZyGe::OffsetCrvExtType>(in.range(0, 2));
        ZyArray<double> lowers, uppers;
        delete curve->exactOffset(distance, normal, &lowers, &uppers, join, tol);
        break;
      }
      case 1:
        static_cast<void>(curve->isSelfIntersecting(tol));
        break;
      case 2:
        hatch(in, *curve);
        break;
      default: {
        const double distance = in.real();
        const ZyGeVector3d normal = in.vector();
        const auto join = static_cast<ZyGe::OffsetCrvExtType>(in.range(0, 2));
        ZyArray<void*> results;
        curve->getTrimmedOffset(distance, normal, results, join, tol);
        for (int i = 0; i < results.length(); ++i) delete static_cast<ZyGeImpCurve3d*>(results[i]);
        break;
      }
    }
  }
  return 0;
}
