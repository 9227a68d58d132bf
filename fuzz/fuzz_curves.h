// Curves built from raw fuzz input, as a host could hand them over: lines,
// rays and segments, elliptical arcs, NURBS curves, polylines and
// composites of those. Nothing is checked here beyond what keeps the
// harness's own work finite (counts); every value goes to the library as
// it came.
#ifndef ZYGE_FUZZ_FUZZ_CURVES_H
#define ZYGE_FUZZ_FUZZ_CURVES_H

#include <memory>
#include <vector>

#include "fuzz_input.h"
#include "zyge_array.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_point.h"
#include "zyge_imp_polyline.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"
#include "zyge_tol.h"

namespace fuzzcurves {

using CurvePtr = std::unique_ptr<ZyGeImpCurve3d>;

// Arc angles: ranges of many turns are the arc's own closed forms' concern
// and are bounded here so that one call stays one call's work.
constexpr double kMaxAngle = 1e3;

inline CurvePtr makeLine(FuzzInput& in) {
  const ZyGePoint3d base = in.point();
  const ZyGeVector3d dir = in.vector();
  const int kind = in.range(0, 3);
  if (kind == 3) return CurvePtr(new ZyGeImpLinearEnt3d(base, base + dir, true, true));
  return CurvePtr(new ZyGeImpLinearEnt3d(base, dir, kind >= 1, kind >= 2));
}

inline CurvePtr makeArc(FuzzInput& in) {
  const ZyGePoint3d centre = in.point();
  switch (in.range(0, 2)) {
    case 0: {
      const ZyGeVector3d normal = in.vector();
      return CurvePtr(new ZyGeImpEllipArc3d(centre, normal, in.real()));
    }
    case 1: {
      const ZyGeVector3d major = in.vector();
      const ZyGeVector3d minor = in.vector();
      const double r1 = in.real();
      const double r2 = in.real();
      const double a0 = in.bounded(kMaxAngle);
      const double a1 = in.bounded(kMaxAngle);
      return CurvePtr(new ZyGeImpEllipArc3d(centre, major, minor, r1, r2, a0, a1));
    }
    default: {
      const ZyGePoint3d p2 = in.point();
      const ZyGePoint3d p3 = in.point();
      return CurvePtr(new ZyGeImpEllipArc3d(centre, p2, p3));
    }
  }
}

// Degree, knots, points and weights in one of the forms setDefinitionData
// tells apart by the counts, or counts that fit none. Knots are raw, or
// running sums of raw steps (so that they mostly increase).
inline CurvePtr makeNurb(FuzzInput& in) {
  const int degree = in.range(1, 6);
  const int n = in.range(1, 12);
  int m = n + degree + 1;
  switch (in.range(0, 3)) {
    case 1:
      m = n + 1;
      break;
    case 2:
      m = n;
      break;
    case 3:
      m = in.range(0, 20);
      break;
    default:
      break;
  }
  const bool running = in.flag();
  ZyArray<double> knots;
  double t = 0.0;
  for (int i = 0; i < m; ++i) {
    const double k = in.real();
    t = running ? t + (k < 0 ? -k : k) : k;
    knots.append(t);
  }
  ZyArray<ZyGePoint3d> points;
  for (int i = 0; i < n; ++i) points.append(in.point());
  const bool rational = in.flag();
  ZyArray<double> weights;
  if (rational) {
    for (int i = 0; i < n; ++i) weights.append(in.real());
  }
  const double tol = in.real();
  return CurvePtr(new ZyGeImpNurbCurve3d(degree, ZyGeKnotVector(knots, tol), points,
                                         rational ? &weights : nullptr, in.flag()));
}

inline CurvePtr makePolyline(FuzzInput& in) {
  const int n = in.range(0, 16);
  ZyArray<ZyGePoint3d> points;
  for (int i = 0; i < n; ++i) points.append(in.point());
  return CurvePtr(new ZyGeImpPolyline3d(points, in.flag()));
}

// A simple curve of any kind but composite.
inline CurvePtr makeSimple(FuzzInput& in) {
  switch (in.range(0, 3)) {
    case 0:
      return makeLine(in);
    case 1:
      return makeArc(in);
    case 2:
      return makeNurb(in);
    default:
      return makePolyline(in);
  }
}

// A composite of up to four simple pieces, often chained end to start.
// The pieces live in `pieces`, which must outlive the composite.
inline CurvePtr makeComposite(FuzzInput& in, std::vector<CurvePtr>& pieces) {
  const int n = in.range(0, 4);
  ZyArray<void*> list;
  for (int i = 0; i < n; ++i) {
    pieces.push_back(makeSimple(in));
    list.append(pieces.back().get());
  }
  return CurvePtr(new ZyGeImpCompositeCurve3d(list, in.flag()));
}

inline CurvePtr makeCurve(FuzzInput& in, std::vector<CurvePtr>& pieces) {
  if (in.range(0, 4) == 4) return makeComposite(in, pieces);
  return makeSimple(in);
}

// The caller's tolerance: mostly the default, sometimes raw.
inline ZyGeTol makeTol(FuzzInput& in) {
  ZyGeTol tol;
  if (in.range(0, 3) == 3) {
    tol.pointTol = in.real();
    tol.vectorTol = in.real();
  }
  return tol;
}

// A parameter: raw, or a raw fraction of the curve's interval.
inline double makeParam(FuzzInput& in, const ZyGeImpCurve3d& curve) {
  if (in.flag()) return in.real();
  ZyGeImpInterval iv;
  curve.getInterval(iv, false, false);
  const double lo = iv.isBoundedBelow() ? iv.lowerBound() : -1e6;
  const double hi = iv.isBoundedAbove() ? iv.upperBound() : 1e6;
  const double f = in.real();
  return lo + f * (hi - lo);
}

// The queries of one curve a host runs on drawing data: points and
// derivatives, closest points, membership, lengths and their inverse,
// sampling. Results are only read; the harness looks for crashes,
// sanitizer reports, leaks and hangs, not for wrong answers.
inline void exerciseCurve(FuzzInput& in, ZyGeImpCurve3d& curve) {
  const ZyGeTol tol = makeTol(in);
  const int ops = in.range(1, 6);
  for (int op = 0; op < ops && !in.empty(); ++op) {
    switch (in.range(0, 7)) {
      case 0: {
        ZyArray<ZyGeVector3d> derivs;
        const double t = makeParam(in, curve);
        static_cast<void>(curve.evalPoint(t, in.range(0, 3), derivs));
        break;
      }
      case 1: {
        double param = 0.0;
        static_cast<void>(curve.closestPointTo(in.point(), param, tol));
        break;
      }
      case 2:
        static_cast<void>(curve.isOn(in.point(), tol));
        break;
      case 3: {
        const double a = makeParam(in, curve);
        const double b = makeParam(in, curve);
        static_cast<void>(curve.length(a, b, in.real()));
        break;
      }
      case 4: {
        const double datum = makeParam(in, curve);
        const double len = in.real();
        const bool forward = in.flag();
        static_cast<void>(curve.paramAtLength(datum, len, forward, in.real()));
        break;
      }
      case 5: {
        const double from = makeParam(in, curve);
        const double to = makeParam(in, curve);
        ZyGeImpPointOnCurve3d cursor(curve, false);
        ZyArray<ZyGePoint3d> points;
        ZyArray<double> params;
        ZyArray<ZyGeVector3d> d1;
        const double eps = in.real();
        curve.getSamplePoints(from, to, eps, cursor, points, params, in.flag() ? &d1 : nullptr,
                              nullptr);
        break;
      }
      case 6: {
        ZyArray<ZyGePoint3d> points;
        ZyArray<double> params;
        curve.getSamplePoints(in.range(0, 64), points, &params);
        break;
      }
      default: {
        double param = 0.0;
        static_cast<void>(curve.isOn(in.point(), param, tol));
        break;
      }
    }
  }
}

}  // namespace fuzzcurves

#endif  // ZYGE_FUZZ_FUZZ_CURVES_H
