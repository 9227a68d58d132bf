// Generic bodies of the curve base: planarity and linearity by sampling,
// coplanarity of two curves, the farthest point along a direction, the
// reverse projection, the 2D containment count and orientation, and the
// filter of candidate intersection points.
#include <cmath>

#include "nm_bound.h"
#include "nm_func.h"
#include "nm_list.h"
#include "nm_vector.h"
#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"
#include "zyge_util.h"

namespace {

// ---- Farthest point ------------------------------------------------------------------

double along(const ZyGePoint3d& p, const ZyGeVector3d& d) {
  return p.x * d.x + p.y * d.y + p.z * d.z;
}

// Client record of the farthest-point function: the curve and the direction.
// eval gives -(C(t) . d), so that a minimum is a farthest point along d.
struct ZyGeFarthestPointEval {
  const ZyGeImpCurve3d* curve;
  ZyGeVector3d direction;

  static double eval(void* record, double t) {
    const auto* self = static_cast<const ZyGeFarthestPointEval*>(record);
    return -along(self->curve->evalPoint(t), self->direction);
  }
};

// The minimiser of the farthest-point function on [a, b] from a guess that
// is at least as far along as both ends; false when the minimisation does
// not settle.
bool farthestIn(ZyGeFarthestPointEval& record, double a, double guess, double b, double& t) {
  NmFunc f(&record, &ZyGeFarthestPointEval::eval, a, b);
  double x = guess;
  double fx = 0.0;
  if (!f.minimum(x, fx, ZyGeContext::gTol.pointTol)) return false;
  t = x;
  return true;
}

// An end span is re-sampled at most this many times, each time in eight
// parts, while its best sample stays at the end: the maximum is then known
// to within 8^-8 of the span.
constexpr int kMaxEndLevels = 8;
constexpr int kEndParts = 8;

// The farthest point of the span [a, b] whose lower (atLower) or upper end
// is the best sample. The end itself when the projection falls away from
// it into the span; otherwise the span is re-sampled until a sample inside
// beats both its neighbours, which brackets the maximum for farthestIn.
bool farthestAtEnd(ZyGeFarthestPointEval& record, double a, double b, bool atLower, double& t) {
  const double end = atLower ? a : b;
  ZyArray<ZyGeVector3d> derivs;
  record.curve->evalPoint(end, 1, derivs);
  const double inward =
      derivs.length() > 0 ? (atLower ? 1.0 : -1.0) * derivs[0].dotProduct(record.direction) : 0.0;
  if (!(inward > 0.0)) {
    t = end;
    return true;
  }
  double lo = a, hi = b;
  for (int level = 0; level < kMaxEndLevels; ++level) {
    double s[kEndParts + 1];
    int best = 0;
    double bestValue = 0.0;
    for (int k = 0; k <= kEndParts; ++k) {
      s[k] = k == kEndParts ? hi : lo + (hi - lo) * k / kEndParts;
      const double v = -ZyGeFarthestPointEval::eval(&record, s[k]);
      if (k == 0 || v > bestValue) {
        best = k;
        bestValue = v;
      }
    }
    if (best > 0 && best < kEndParts)
      return farthestIn(record, s[best - 1], s[best], s[best + 1], t);
    if (best != (atLower ? 0 : kEndParts)) {
      // The far end of the span wins after all (within rounding).
      t = s[best];
      return true;
    }
    if (atLower) {
      hi = s[1];
    } else {
      lo = s[kEndParts - 1];
    }
  }
  t = end;
  return true;
}

// ---- Containment count ---------------------------------------------------------------

// The count of a piece on which the point lies.
constexpr int kOnCurve = 11111;
// A sample whose height is this close to the ray's counts as on the ray's
// line at the curve's own ends, so that a closed curve starting on the ray
// counts its closure once.
constexpr double kEndHeightTol = 1e-7;
// The pieces are halved in parameter at each level; past this depth the
// halves no longer differ in double precision, and a point that could not
// be separated from the curve by then is taken to be on it.
constexpr int kMaxContainDepth = 60;
// Refinements of one piece whose block fit keeps failing (each doubles its
// samples): past this the piece is counted by its sample polygon instead.
constexpr int kMaxFitRefinements = 8;
// Minimum sample count of a piece before its block is fitted.
constexpr int kMinPieceSamples = 5;
// Orientation: the interval is searched in 17 steps for a point whose
// tangent is not horizontal.
constexpr int kOrientationSteps = 17;
constexpr double kFlatTangent = 1e-7;

struct ContainContext {
  ZyGeImpPointOnCurve3d& cursor;
  NmList& list;
  NmVector point;  // the ray's origin (x, y)
  double lower;    // the curve's interval
  double upper;
  double tol;
};

// Half crossings of the ray from P towards +x with the chord polygon of the
// samples first..last: +2 for each chord that crosses upwards, -2 downwards,
// a vertex on the ray's line counting half. Used only where no block can be
// fitted to a piece (a curve that does not evaluate to finite points gives
// no crossing at all).
int polygonCount(const ContainContext& c, int first, int last) {
  const double px = c.point[0], py = c.point[1];
  NmVector a, b;
  c.list.object(first, a);
  int count = 0;
  c.list.atLocus(first);
  for (int step = 0; step < c.list.count() && c.list.locus() >= 0 && c.list.locus() != last;
       ++step) {
    ++c.list;
    if (c.list.locus() < 0) break;
    c.list.object(b);
    // Where the chord meets the line y = py, when it does.
    const double lo = std::fmin(a[1], b[1]), hi = std::fmax(a[1], b[1]);
    if (lo <= py && py <= hi && lo < hi) {
      const double x = a[0] + (b[0] - a[0]) * (py - a[1]) / (b[1] - a[1]);
      if (x > px) {
        const int sa = a[1] < py ? 1 : (a[1] > py ? -1 : 0);
        const int sb = b[1] > py ? 1 : (b[1] < py ? -1 : 0);
        count += sa + sb;
      }
    }
    a = b;
  }
  return count;
}

// Signed half crossings of the ray from the context's point towards +x with
// the piece [t0, t1] of the curve, sampled in the list from first to last;
// kOnCurve when the point lies on the piece.
int containCount(ContainContext& c, double t0, double t1, int first, int last, int depth) {
  int n = c.list.count(first, last);
  double step = n > 1 ? (t1 - t0) / (n - 1) : 0.0;
  int middle = -1;
  int refinements = 0;
  while (n < kMinPieceSamples && n >= 2 && refinements < kMaxFitRefinements) {
    ZyGeCurveIntersection::getSampleList(c.cursor, t0, t1, 2, c.list, first, last, middle);
    n = c.list.count(first, last);
    step *= 0.5;
    ++refinements;
  }
  NmBoundBlock block;
  bool fitted = false;
  for (int attempt = 0;; ++attempt) {
    if (getBoundBlock(c.list, 2, first, last, step, block, c.tol)) {
      fitted = true;
      break;
    }
    if (attempt == kMaxFitRefinements) break;
    ZyGeCurveIntersection::getSampleList(c.cursor, t0, t1, 2, c.list, first, last, middle);
    step *= 0.5;
  }
  if (!fitted) return polygonCount(c, first, last);

  if (!block.contains(c.point, c.tol)) {
    // The block meets the ray's line only right of the point (it is convex
    // and does not hold the point), so the piece crosses the ray exactly as
    // often as its ends say.
    if (!block.traceXRay(c.point, c.tol)) return 0;
    NmVector a, b;
    c.list.object(first, a);
    c.list.object(last, b);
    const double py = c.point[1];
    int sa = a[1] < py ? 1 : (a[1] > py ? -1 : 0);
    if (std::fabs(a[1] - py) < kEndHeightTol && t0 == c.lower) sa = 0;
    int sb = b[1] > py ? 1 : (b[1] < py ? -1 : 0);
    if (std::fabs(b[1] - py) < kEndHeightTol && t1 == c.upper) sb = 0;
    return sa + sb;
  }

  // The block holds the point: a piece that is still wide is halved, a thin
  // one (straight within tol) has the point on it.
  const auto edgeLength = [&block](int j) { return std::sqrt(block.edge(j) * block.edge(j)); };
  if (block.numEdges() < 2 || !(edgeLength(0) >= c.tol) || !(edgeLength(1) >= c.tol)) {
    return kOnCurve;
  }
  if (depth >= kMaxContainDepth) return kOnCurve;
  const int mid = c.list.middle(first, last);
  const double tm = 0.5 * (t0 + t1);
  const int c1 = containCount(c, t0, tm, first, mid, depth + 1);
  if (c1 == kOnCurve) return kOnCurve;
  const int c2 = containCount(c, tm, t1, mid, last, depth + 1);
  if (c2 == kOnCurve) return kOnCurve;
  return c1 + c2;
}

// containCount of [t0, t1] on fresh samples.
int containCountFresh(ZyGeImpPointOnCurve3d& cursor, const NmVector& point, double t0, double t1,
                      double lower, double upper, double tol) {
  NmList list(4);
  int first = -1, last = -1, middle = -1;
  ZyGeCurveIntersection::getSampleList(cursor, t0, t1, 2, list, first, last, middle);
  if (first < 0 || last < 0) return 0;
  ContainContext c{cursor, list, point, lower, upper, tol};
  return containCount(c, t0, t1, first, last, 0);
}

// The curve's interval bounds, when bounded on both sides and finite.
bool finiteBounds(const ZyGeImpCurve3d& curve, double& t0, double& t1) {
  ZyGeImpInterval interval;
  curve.getInterval(interval, false, false);
  if (!interval.isBounded()) return false;
  t0 = interval.lowerBound();
  t1 = interval.upperBound();
  return std::isfinite(t0) && std::isfinite(t1) && t0 < t1;
}

bool isFinite(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool isFinite(const ZyGeVector3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Whether the line lies in the plane: its point on the plane and its
// direction across the normal.
bool lineOnPlane(const ZyGeImpLinearEnt3d& line, const ZyGeImpPlanarEnt& plane,
                 const ZyGeTol& tol) {
  return std::fabs(plane.signedDistanceTo(line.pointOnLine())) <= tol.pointTol &&
         plane.isParallelTo(line, tol);
}

// Whether the curve stays within tol of the line or plane its samples lie
// on between the samples too: the samples alone can all fall on it while
// the curve leaves in between (a wave sampled at its zeros). A step of h
// from a sample moves the curve off by about h times the tangent's
// component off the line or plane (offOf), which must stay within tol.
// Without parameters (no samples) the samples' verdict stands.
template <class OffOf>
bool stepsStayWithin(const ZyGeImpCurve3d& curve, const ZyArray<double>& params, double tol,
                     OffOf offOf) {
  const int n = params.length();
  double h = 0.0;
  for (int i = 0; i + 1 < n; ++i) h = std::fmax(h, std::fabs(params[i + 1] - params[i]));
  if (!(h > 0.0) || !std::isfinite(h)) return true;
  ZyArray<ZyGeVector3d> derivs;
  for (int i = 0; i < n; ++i) {
    static_cast<void>(curve.evalPoint(params[i], 1, derivs));
    if (derivs.length() < 1) return true;
    if (!(h * offOf(derivs[0]) <= tol)) return false;
  }
  return true;
}

}  // namespace

// ---- Shape tests ---------------------------------------------------------------------

bool ZyGeImpCurve3d::isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const {
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  getSamplePoints(17, points, &params);
  if (!ZyGeUtil::getPlaneFromPoints(points, plane, tol.pointTol, true)) return false;
  const ZyGeVector3d n = plane.normal();
  return stepsStayWithin(*this, params, tol.pointTol,
                         [&n](const ZyGeVector3d& d) { return std::fabs(d.dotProduct(n)); });
}

bool ZyGeImpCurve3d::isLinear(ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const {
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  getSamplePoints(11, points, &params);
  if (!ZyGeUtil::getLineFromPoints(points, line, tol.pointTol)) return false;
  const ZyGeVector3d u = line.direction().normal(ZyGeContext::gTol);
  return stepsStayWithin(*this, params, tol.pointTol,
                         [&u](const ZyGeVector3d& d) { return d.crossProduct(u).length(); });
}

bool ZyGeImpCurve3d::isCoplanarWith(const ZyGeImpCurve3d& curve, ZyGeImpPlanarEnt& plane,
                                    const ZyGeTol& tol) const {
  if (isKindOf(ZyGe::kCurve2d, true) && curve.isKindOf(ZyGe::kCurve2d, true)) {
    plane.set(ZyGePoint3d::kOrigin, ZyGeVector3d::kZAxis);
    return true;
  }
  ZyGeImpLinearEnt3d line1, line2;
  const bool linear1 = isLinear(line1, tol);
  const bool linear2 = curve.isLinear(line2, tol);

  if (linear1 && linear2) {
    const ZyGePoint3d p1 = line1.pointOnLine();
    const ZyGeVector3d d1 = line1.direction();
    const ZyGeVector3d d2 = line2.direction();
    const ZyGeVector3d n = d1.crossProduct(d2);
    const ZyGeVector3d w = line2.pointOnLine() - p1;
    if (n.length() < tol.pointTol) {
      // Parallel: the plane through both, or any plane through the one line
      // when they coincide.
      if (w.length() >= tol.pointTol && !d1.isParallelTo(w, tol)) {
        plane.set(p1, w.crossProduct(d1));
      } else {
        plane.set(p1, d1.perpVector());
      }
      return true;
    }
    // Crossing or skew: the distance between the lines along their common
    // normal decides. Measured with the unit normal, so that nearly parallel
    // lines far apart out of plane are not taken for coplanar.
    if (std::fabs(n.normal(ZyGeContext::gTol).dotProduct(w)) < tol.pointTol) {
      plane.set(p1, n);
      return true;
    }
    return false;
  }
  if (linear1) return curve.isPlanar(plane, tol) && lineOnPlane(line1, plane, tol);
  if (linear2) return isPlanar(plane, tol) && lineOnPlane(line2, plane, tol);

  ZyGeImpPlanarEnt other;
  if (!isPlanar(plane, tol) || !curve.isPlanar(other, tol)) return false;
  return plane.isCoplanarTo(other, tol);
}

// ---- Farthest point ----------------------------------------------------------------

bool ZyGeImpCurve3d::getFarthestPoint(const ZyGeVector3d& direction, double& param) {
  if (!isFinite(direction)) return false;
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  getSamplePoints(20, points, &params);
  int n = points.length();
  if (n == 0 || params.length() != n) return false;

  // A closed curve drops the sample that repeats its start; it is put back,
  // so that the spans on both sides of the closure are searched.
  double period = 0.0;
  const bool periodic = isPeriodic(period, false);
  bool wraps = periodic;
  if (n < 20) {
    double t0 = 0.0, t1 = 0.0;
    if (finiteBounds(*this, t0, t1)) {
      points.append(evalPoint(t1));
      params.append(t1);
      ++n;
      wraps = true;
    }
  }

  int best = 0;
  double bestAlong = along(points[0], direction);
  for (int i = 1; i < n; ++i) {
    const double a = along(points[i], direction);
    if (a > bestAlong) {
      best = i;
      bestAlong = a;
    }
  }
  if (n == 1) {
    param = params[0];
    return true;
  }

  ZyGeFarthestPointEval record{this, direction};
  double t = 0.0;
  if (best > 0 && best < n - 1) {
    if (farthestIn(record, params[best - 1], params[best], params[best + 1], t)) {
      param = t;
      return true;
    }
    param = params[best];
    return false;
  }
  if (!wraps) {
    // An end sample of an open curve: the maximum may still lie inside the
    // adjoining span.
    const bool ok = best == 0 ? farthestAtEnd(record, params[0], params[1], true, t)
                              : farthestAtEnd(record, params[n - 2], params[n - 1], false, t);
    param = ok ? t : params[best];
    return ok;
  }
  // Both spans at the closure of a periodic or closed curve.
  double ta = 0.0, tb = 0.0;
  const bool okA = farthestAtEnd(record, params[0], params[1], true, ta);
  const bool okB = farthestAtEnd(record, params[n - 2], params[n - 1], false, tb);
  if (okA && okB) {
    param = along(evalPoint(ta), direction) > along(evalPoint(tb), direction) ? ta : tb;
    return true;
  }
  param = params[best];
  return false;
}

// ---- Reverse projection --------------------------------------------------------------

bool ZyGeImpCurve3d::reverseProject(const ZyGeImpPointOnCurve3d& pointOnProjection,
                                    const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                                    ZyGeImpPointOnCurve3d& cursor, const ZyGeTol& tol) const {
  // The plane is implied by the projection; only the direction matters.
  static_cast<void>(plane);
  cursor.setCurve(*this, true);
  const ZyGePoint3d q = pointOnProjection.point();
  if (isFinite(q) && isFinite(direction) && !direction.isZeroLength(ZyGeContext::gTol)) {
    const ZyGeImpLinearEnt3d line(q, direction, false, false);
    ZyGeCurveIntData record;
    static_cast<void>(intersectWith(line, ZyGeVector3d::kIdentity, record, tol));
    if (record.numIntPoints() > 0) {
      double onThis = 0.0, onLine = 0.0;
      record.getIntParams(0, onThis, onLine);
      cursor.setPoint(onThis, record.intPnt(0));
      return true;
    }
  }
  ZyGeImpInterval interval;
  getInterval(interval, false, false);
  cursor.setParameter(interval.element());
  return false;
}

bool ZyGeImpCurve3d::reverseProject(const ZyGeImpCurve3d& curve,
                                    const ZyGeImpPointOnCurve3d& pointOnProjection,
                                    const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                                    ZyGeImpPointOnCurve3d& cursor, const ZyGeTol& tol) const {
  return curve.reverseProject(pointOnProjection, plane, direction, cursor, tol);
}

// ---- Intersection point filter ------------------------------------------------------

void ZyGeImpCurve3d::testIntPoints(const ZyGeImpCurve3d& curve, int& count, ZyGePoint3d* points1,
                                   ZyGePoint3d* points2, const ZyGeTol& tol) const {
  if (points1 == nullptr || points2 == nullptr) return;
  int i = 0;
  while (i < count) {
    if (isWithinBounds(points1[i], tol) && curve.isWithinBounds(points2[i], tol)) {
      ++i;
      continue;
    }
    --count;
    for (int j = i; j < count; ++j) {
      points1[j] = points1[j + 1];
      if (points2 != points1) points2[j] = points2[j + 1];
    }
  }
}

void ZyGeImpCurve3d::testIntPoints(const ZyGeImpCurve3d& curve, int& count, ZyGePoint3d* points,
                                   const ZyGeTol& tol) const {
  testIntPoints(curve, count, points, points, tol);
}

// ---- 2D containment and orientation --------------------------------------------------

int ZyGeImpCurve3d::contains(const ZyGePoint3d& point, bool& counterClockwise,
                             const ZyGeTol& tol) const {
  double t0 = 0.0, t1 = 0.0;
  // An open-ended curve encloses nothing, and no point is inside a curve
  // when either has no finite coordinates.
  if (!isFinite(point) || !finiteBounds(*this, t0, t1)) return 1;
  ZyGeImpPointOnCurve3d cursor(*this, true);
  NmVector p(2);
  p[0] = point.x;
  p[1] = point.y;
  const int c = containCountFresh(cursor, p, t0, t1, t0, t1, tol.pointTol);
  if (c == kOnCurve) return 2;
  if ((c & 3) != 0) {
    counterClockwise = c > 0;
    return 0;
  }
  return 1;
}

bool ZyGeImpCurve3d::isCounterClock() const {
  double t0 = 0.0, t1 = 0.0;
  if (!finiteBounds(*this, t0, t1)) return false;
  const double h = (t1 - t0) / kOrientationSteps;
  const double mid = 0.5 * (t0 + t1);

  // A point whose tangent is not horizontal, from the middle outwards
  // (downwards first); the step count bounds the walk also when h is too
  // small to move t.
  ZyGeImpPointOnCurve3d cursor(*this, true);
  double t = mid;
  bool found = false;
  for (int i = 0; i < kOrientationSteps && t > t0 + h; ++i, t -= h) {
    if (std::fabs(cursor.deriv(1, t).y) > kFlatTangent) {
      found = true;
      break;
    }
  }
  if (!found) {
    t = mid;
    for (int i = 0; i < kOrientationSteps && t < t1 - h; ++i, t += h) {
      if (std::fabs(cursor.deriv(1, t).y) > kFlatTangent) {
        found = true;
        break;
      }
    }
  }
  if (!found) return false;

  const ZyGeVector3d d1 = cursor.deriv(1, t);
  const ZyGeVector3d d2 = cursor.deriv(2);
  const ZyGePoint3d at = cursor.point();
  // The gap around t stays within the stretch where C'.y keeps its sign, so
  // that the curve leaves the point's height on opposite sides of the gap.
  double e = 0.5 * h;
  if (d2.y != 0.0) {
    const double r = std::fabs(d1.y / d2.y);
    if (r < e) e = r;
  }
  NmVector p(2);
  p[0] = at.x;
  p[1] = at.y;
  constexpr double kOrientationTol = 1e-12;
  const int c1 = containCountFresh(cursor, p, t0, t - e, t0, t1, kOrientationTol);
  const int c2 = containCountFresh(cursor, p, t + e, t1, t0, t1, kOrientationTol);
  // The point touches the curve elsewhere: no orientation can be read.
  if (c1 == kOnCurve || c2 == kOnCurve) return false;
  // From a point of the curve, the ray starts inside or outside depending on
  // which way the curve runs there. Counter-clockwise: T is 2 where the curve
  // runs down (the ray leaves the inside upwards) and 1 where it runs up;
  // clockwise: -1 and 0. So the residue mod 4 is 1 or 2 exactly for
  // counter-clockwise curves.
  const int T = c1 + c2 + (d1.y > 0.0 ? 1 : 0);
  const int m = T & 3;
  return m == 1 || m == 2;
}
