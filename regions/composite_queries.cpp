// Composite curves: the questions a composite answers by asking its pieces
// (closedness, planarity, linearity, length, parameter at length, degeneracy,
// equality), its samples and bound blocks, and the covering of a parameter
// range by pieces that the bound block (and the explode) build on.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "entity/curve_area.h"
#include "nm_func.h"
#include "zyge_curve_length.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_polyline.h"

namespace {

// Distance of a point from the unbounded carrier of a line.
double distanceToCarrier(const ZyGePoint3d& p, const ZyGeImpLinearEnt3d& line) {
  const ZyGeVector3d u = line.direction();
  return (p - line.pointOnLine()).crossProduct(u).length();
}

// Two lines on one carrier: parallel directions, and a point of the one on
// the other.
bool colinear(const ZyGeImpLinearEnt3d& a, const ZyGeImpLinearEnt3d& b, const ZyGeTol& tol) {
  return a.direction().isParallelTo(b.direction(), tol) &&
         distanceToCarrier(a.pointOnLine(), b) <= tol.pointTol;
}

// The plane of two lines that are not colinear, through a's point: normal
// a x b for crossing lines, a x (b's point - a's point) for parallel ones;
// false for skew lines.
bool planeOfLines(const ZyGeImpLinearEnt3d& a, const ZyGeImpLinearEnt3d& b, ZyGeImpPlanarEnt& plane,
                  const ZyGeTol& tol) {
  const ZyGeVector3d da = a.direction();
  const ZyGeVector3d db = b.direction();
  const ZyGeVector3d w = b.pointOnLine() - a.pointOnLine();
  if (da.isParallelTo(db, tol)) {
    plane.set(a.pointOnLine(), da.crossProduct(w));
    return true;
  }
  const ZyGeVector3d n = da.crossProduct(db);
  // Measured along the unit common normal, so that nearly parallel lines far
  // apart out of plane are not taken for crossing.
  if (std::fabs(n.normal(ZyGeContext::gTol).dotProduct(w)) > tol.pointTol) return false;
  plane.set(a.pointOnLine(), n);
  return true;
}

// The line lies in the plane: its point on it, its direction across the normal.
bool lineOnPlane(const ZyGeImpLinearEnt3d& line, const ZyGeImpPlanarEnt& plane,
                 const ZyGeTol& tol) {
  return std::fabs(plane.signedDistanceTo(line.pointOnLine())) <= tol.pointTol &&
         plane.isParallelTo(line, tol);
}

void addCorners(const ZyGeImpBoundBlock3d& block, ZyArray<ZyGePoint3d>& corners) {
  ZyGePoint3d base;
  ZyGeVector3d d[3];
  block.get(base, d[0], d[1], d[2]);
  for (int m = 0; m < 8; ++m) {
    ZyGePoint3d c = base;
    for (int k = 0; k < 3; ++k)
      if ((m >> k) & 1) c += d[k];
    corners.append(c);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Covering of a range

bool ZyGeImpCompositeCurve3d::getIntervalCurves(const ZyGeImpInterval& range, int& first, int& last,
                                                ZyGeImpInterval& firstRange,
                                                ZyGeImpInterval& lastRange, ZyGePoint3d& startPoint,
                                                ZyGePoint3d& firstStart, ZyGePoint3d& endPoint,
                                                ZyGePoint3d& lastEnd, const ZyGeTol& tol) const {
  const int n = numCurves();
  if (n == 0) return false;

  // A degenerate range lies on one piece, the one its parameter finds (a
  // joint goes to the lower piece): stepping its ends apart would have it
  // cover the pieces on either side.
  if (range.isSingleton()) {
    double s = 1.0;
    int i = -1;
    const double u = globalToLocalParam(range.lowerBound(), i, s, false);
    if (i < 0 || i >= n) return false;
    ZyGeImpCurve3d* pi = curve(i);
    startPoint = pi->evalPoint(u);
    endPoint = startPoint;
    pi->getInterval(firstRange, firstStart, lastEnd);
    firstRange.set(u, u);
    lastRange.set(u, u);
    first = i;
    last = i;
    return true;
  }

  // Lower end. A range that begins at the end of piece i (where a joint
  // parameter lands) begins with the next piece. The parameter decides
  // which end it is, so that a closed piece is not skipped at its start.
  double s = 1.0;
  int i = -1;
  const double u = globalToLocalParam(range.lowerBound(), i, s, false);
  if (i < 0 || i >= n) return false;
  ZyGeImpCurve3d* pi = curve(i);
  startPoint = pi->evalPoint(u);
  ZyGePoint3d e;
  pi->getInterval(firstRange, firstStart, e);
  // The chain's parameters do not wrap: a range starting at the end of the
  // last piece stays on it.
  if (i + 1 < n && startPoint.isEqualTo(e, tol) &&
      std::fabs(u - firstRange.upperBound()) <= std::fabs(u - firstRange.lowerBound())) {
    i = i + 1;
    curve(i)->getInterval(firstRange, false, false);
    firstStart = startPoint;
  } else {
    firstRange.set(u, firstRange.upperBound());
  }

  // Upper end, the mirror image.
  int j = -1;
  const double v = globalToLocalParam(range.upperBound(), j, s, false);
  if (j < 0 || j >= n) return false;
  ZyGeImpCurve3d* pj = curve(j);
  endPoint = pj->evalPoint(v);
  ZyGePoint3d st;
  pj->getInterval(lastRange, st, lastEnd);
  if (j > 0 && endPoint.isEqualTo(st, tol) &&
      std::fabs(v - lastRange.lowerBound()) <= std::fabs(v - lastRange.upperBound())) {
    j = j - 1;
    curve(j)->getInterval(lastRange, false, false);
    lastEnd = endPoint;
  } else {
    lastRange.set(lastRange.lowerBound(), v);
  }

  if (i == j) {
    const double lo = firstRange.lowerBound();
    const double hi = lastRange.upperBound();
    firstRange.set(lo, hi);
    lastRange.set(lo, hi);
  }
  first = i;
  last = j;
  return true;
}

// ---------------------------------------------------------------------------
// Shape

bool ZyGeImpCompositeCurve3d::isClosed(const ZyGeTol& tol) const {
  const int n = numCurves();
  // A narrowed (or unbounded) interval is judged by the points at its ends.
  if (m_segParams.isEmpty() || n == 0 || !m_interval.isBounded() ||
      m_segParams[0] != m_interval.lowerBound() || m_segParams[n] != m_interval.upperBound()) {
    return ZyGeImpCurve3d::isClosed(tol);
  }
  ZyGePoint3d start, end;
  if (!curve(0)->hasStartPoint(start) || !curve(n - 1)->hasEndPoint(end)) return false;
  return start.isEqualTo(end, tol);
}

bool ZyGeImpCompositeCurve3d::isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const {
  bool haveLine = false;
  bool havePlane = false;
  ZyGeImpLinearEnt3d first;
  ZyGeImpPlanarEnt found;
  for (int i = 0; i < numCurves(); ++i) {
    const ZyGeImpCurve3d* c = curve(i);
    ZyGeImpPlanarEnt q;
    if (!c->isPlanar(q, tol)) return false;
    ZyGeImpLinearEnt3d line;
    if (c->isLinear(line, tol)) {
      if (havePlane) {
        if (!lineOnPlane(line, found, tol)) return false;
        continue;
      }
      ZyGe::EntityId kind = ZyGe::kCurve3d;
      if (c->isDegenerate(kind, tol)) continue;
      if (!haveLine) {
        first = line;
        haveLine = true;
        continue;
      }
      if (colinear(line, first, tol)) continue;
      if (!planeOfLines(line, first, found, tol)) return false;
      havePlane = true;
      continue;
    }
    if (havePlane) {
      if (!q.isCoplanarTo(found, tol)) return false;
      continue;
    }
    if (haveLine && !lineOnPlane(first, q, tol)) return false;
    found = q;
    havePlane = true;
  }
  // All pieces on one line (or none): any plane through it will do, and the
  // caller's stays.
  if (havePlane) plane = found;
  return true;
}

bool ZyGeImpCompositeCurve3d::isLinear(ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const {
  const int n = numCurves();
  if (n == 0) return false;
  ZyGeImpLinearEnt3d carrier;
  if (!curve(0)->isLinear(carrier, tol)) return false;
  for (int i = 1; i < n; ++i) {
    ZyGeImpLinearEnt3d other;
    if (!curve(i)->isLinear(other, tol) || !colinear(other, carrier, tol)) return false;
  }
  line = carrier;
  return true;
}

bool ZyGeImpCompositeCurve3d::isPeriodic(double& /*period*/, bool /*flag*/) const { return false; }

// ---------------------------------------------------------------------------
// Area

namespace {

// The area integrand ((Q - P) x Q') . N plus a constant. The quadrature's
// tolerance is relative to the running integral; a span whose swept area
// is near zero (a straight span in line with P, whose integrand is pure
// rounding noise) could never settle. The constant lifts the integral to the
// size of the span's own triangle about P, so the tolerance bounds the
// error relative to the span's size; it is taken off again exactly as
// shift x (b - a).
struct ShiftedArea {
  CurveArea rec;
  double shift;
  static double eval(void* handle, double t) {
    auto* self = static_cast<ShiftedArea*>(handle);
    return CurveArea::halfDiffArea(&self->rec, t) + self->shift;
  }
};

// Twice the area swept from P by the piece over the local range [a, b] (no
// factor 1/2), split at the knots of a spline piece, where a polyline or a
// NURBS curve may kink.
bool sweptTwice(const ZyGeImpCurve3d& piece, const ZyGePoint3d& base, const ZyGeVector3d& normal,
                double a, double b, double tol, double& twice) {
  // A straight piece sweeps the triangle P, Q(a), Q(b) exactly.
  if (piece.isKindOf(ZyGe::kLinearEnt3d, false)) {
    const ZyGePoint3d q0 = piece.evalPoint(a);
    const ZyGePoint3d q1 = piece.evalPoint(b);
    twice = (q0 - base).crossProduct(q1 - base).dotProduct(normal);
    return std::isfinite(twice);
  }
  ZyArray<double> cuts;
  cuts.append(a);
  if (piece.isKindOf(ZyGe::kSplineEnt3d, false)) {
    const ZyGeKnotVector& k = static_cast<const ZyGeImpSplineEnt3d&>(piece).knots();
    for (int i = 0; i < k.length(); ++i) {
      if (k[i] > cuts[cuts.length() - 1] && k[i] < b) cuts.append(k[i]);
    }
  }
  cuts.append(b);
  ZyGeImpPointOnCurve3d cursor(piece, true);
  twice = 0.0;
  for (int i = 0; i + 1 < cuts.length(); ++i) {
    const double lo = cuts[i];
    const double hi = cuts[i + 1];
    if (!(hi > lo)) continue;
    const ZyGePoint3d q0 = cursor.point(lo);
    const ZyGePoint3d q1 = cursor.point(hi);
    const ZyGePoint3d qm = cursor.point(0.5 * (lo + hi));
    const double reach = std::max({q0.distanceTo(base), q1.distanceTo(base), qm.distanceTo(base)});
    const double size = reach * (q0.distanceTo(qm) + qm.distanceTo(q1));
    ShiftedArea f{CurveArea(base, cursor, normal), size / (hi - lo)};
    if (!std::isfinite(f.shift)) return false;
    const NmFunc func(&f, ShiftedArea::eval, lo, hi);
    double value = 0.0, error = 0.0, trouble = 0.0;
    if (!func.quadra(lo, hi, value, tol, error, trouble)) return false;
    twice += value - f.shift * (hi - lo);
  }
  return std::isfinite(twice);
}

}  // namespace

bool ZyGeImpCompositeCurve3d::area(double from, double to, double& result,
                                   const ZyGeTol& tol) const {
  // Measured about the fixed direction -z (the XY plane's normal reversed),
  // whatever plane the chain lies in: a chain running clockwise seen from
  // +z has positive area.
  return area(from, to, ZyGeVector3d(0.0, 0.0, -1.0), result, tol);
}

bool ZyGeImpCompositeCurve3d::area(double from, double to, const ZyGeVector3d& normal,
                                   double& result, const ZyGeTol& tol) const {
  const int n = numCurves();
  if (n == 0 || !std::isfinite(from) || !std::isfinite(to)) return false;
  const auto inRange = [this](double t) {
    return (!m_interval.isBoundedBelow() || t >= m_interval.lowerBound()) &&
           (!m_interval.isBoundedAbove() || t <= m_interval.upperBound());
  };
  if (!inRange(from) || !inRange(to)) return false;
  const double lo = std::min(from, to);
  const double hi = std::max(from, to);
  const ZyGePoint3d p0 = evalPoint(lo);
  const ZyGePoint3d p1 = evalPoint(hi);
  // From the chord's midpoint the closing chord sweeps nothing.
  const ZyGePoint3d mid = p0 + (p1 - p0) * 0.5;
  double s = 1.0;
  int i = -1;
  int j = -1;
  const double u = globalToLocalParam(lo, i, s, false);
  const double v = globalToLocalParam(hi, j, s, false);
  double twice = 0.0;
  for (int k = i; k <= j; ++k) {
    double a = 0.0, b = 0.0;
    pieceBounds(k, a, b);
    const double pa = k == i ? u : a;
    const double pb = k == j ? v : b;
    if (!(pb > pa)) continue;
    double part = 0.0;
    if (!sweptTwice(*curve(k), mid, normal, pa, pb, tol.pointTol, part)) return false;
    twice += part;
  }
  result = from > to ? -0.5 * twice : 0.5 * twice;
  return true;
}

// ---------------------------------------------------------------------------
// Length

double ZyGeImpCompositeCurve3d::length(double from, double to, double tol) const {
  const int n = numCurves();
  // Nothing to measure without pieces.
  if (n == 0) return 0.0;
  double s = 1.0;
  int i = -1;
  int j = -1;
  const double u = globalToLocalParam(from, i, s, false);
  const double v = globalToLocalParam(to, j, s, false);
  if (i > j) return 0.0;
  double sum = 0.0;
  for (int k = i; k <= j; ++k) {
    double a = 0.0, b = 0.0;
    pieceBounds(k, a, b);
    const double lo = k == i ? u : a;
    const double hi = k == j ? v : b;
    sum += curve(k)->length(lo, hi, tol);
  }
  return sum;
}

double ZyGeImpCompositeCurve3d::paramAtLength(double start, double length, bool forward,
                                              double tol) const {
  const int n = numCurves();
  if (!std::isfinite(start) || !std::isfinite(length)) return start;
  if (length < 0.0) {
    forward = !forward;
    length = -length;
  }
  const double pointTol = ZyGeContext::gTol.pointTol;
  if (length <= pointTol || n == 0) return start;

  double s = 1.0;
  int i = -1;
  const double u = globalToLocalParam(start, i, s, false);
  double remaining = length;
  for (int k = i; k >= 0 && k < n; k += forward ? 1 : -1) {
    double a = 0.0, b = 0.0;
    pieceBounds(k, a, b);
    const double f = k == i ? u : (forward ? a : b);
    const double g = forward ? b : a;
    const ZyGeImpCurve3d* c = curve(k);
    const double part = c->length(std::min(f, g), std::max(f, g), tol);
    if (remaining - part <= pointTol) {
      // Within the point tolerance of the piece's end (either side) the end
      // is the answer: the piece, asked under the caller's tolerance, could
      // refuse a length that just overshoots it.
      if (remaining >= part - pointTol) return localToGlobalParam(g, k);
      const double t = c->paramAtLength(f, remaining, forward, tol);
      // A piece answers its datum when it fails (the length left is above
      // the point tolerance, so the datum is no answer): the composite
      // fails likewise, with its start, rather than map it as a parameter.
      if (t == f || !std::isfinite(t)) return start;
      return localToGlobalParam(t, k);
    }
    remaining -= part;
  }
  return forward ? m_segParams[n] : start;
}

// ---------------------------------------------------------------------------
// Degeneracy and equality

bool ZyGeImpCompositeCurve3d::isDegenerate(ZyGe::EntityId& kind, const ZyGeTol& tol) const {
  bool degenerate = true;
  for (int i = 0; i < numCurves() && degenerate; ++i)
    degenerate = curve(i)->isDegenerate(kind, tol);
  return degenerate;
}

bool ZyGeImpCompositeCurve3d::isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol& tol) const {
  ZyGe::EntityId kind = ZyGe::kCurve3d;
  if (!isDegenerate(kind, tol)) return false;
  ZyGePoint3d start;
  if (!hasStartPoint(start)) return false;
  auto* position = new ZyGeImpPosition3d(start);
  position->entityTag =
      static_cast<std::int16_t>(entityTag < 0 ? -ZyGe::kPosition2d : ZyGe::kPosition3d);
  entity = position;
  return true;
}

bool ZyGeImpCompositeCurve3d::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  if (other.type(true) != type(true) || !other.isKindOf(ZyGe::kCompositeCurve3d, false)) {
    return false;
  }
  const auto& o = static_cast<const ZyGeImpCompositeCurve3d&>(other);
  if (m_interval != o.m_interval || numCurves() != o.numCurves()) return false;
  for (int i = 0; i < numCurves(); ++i)
    if (!curve(i)->isEqualTo(*o.curve(i), tol)) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Samples and bound blocks

void ZyGeImpCompositeCurve3d::getSamplePoints(double from, double to, double approxEps,
                                              ZyGeImpPointOnCurve3d& /*cursor*/,
                                              ZyArray<ZyGePoint3d>& points, ZyArray<double>& params,
                                              ZyArray<ZyGeVector3d>* d1,
                                              ZyArray<ZyGeVector3d>* d2) const {
  // No chord meets a tolerance that is not positive, and a range with a
  // non-finite end has no samples.
  if (!(approxEps > 0.0) || !std::isfinite(from) || !std::isfinite(to)) return;
  const std::lock_guard<std::recursive_mutex> lock(cacheMutex());
  const int numDerivs = d2 != nullptr ? 2 : (d1 != nullptr ? 1 : 0);
  bool sampledBefore = false;
  ZyGePoint3d lastPoint;
  for (int k = 0; k < numCurves(); ++k) {
    if (m_segParams[k + 1] < from) continue;
    if (m_segParams[k] > to) break;
    // A range that only touches a piece at a joint takes nothing from it but
    // a repeat of the joint.
    if (from < to && (m_segParams[k + 1] == from || (m_segParams[k] == to && sampledBefore))) {
      continue;
    }
    double s = 1.0;
    double lower = 0.0, upper = 0.0;
    globalToLocalIParam(std::max(m_segParams[k], from), k, s, lower);
    globalToLocalIParam(std::min(m_segParams[k + 1], to), k, s, upper);

    auto* polyline = new ZyGeImpAugPolyline3d(*curve(k), lower, upper, approxEps, numDerivs);
    ZyArray<ZyGePoint3d> pts;
    ZyArray<ZyGeVector3d> v1, v2;
    polyline->getPoints(pts);
    const ZyGeKnotVector& knots = polyline->knots();
    if (numDerivs > 1) polyline->getD2Vectors(v2);
    if (numDerivs > 0) polyline->getD1Vectors(v1);
    int count = std::min(pts.length(), knots.length());
    // A joint shared with the previous piece is sampled once; a gap
    // between pieces keeps both ends.
    const int skip =
        sampledBefore && count > 0 && pts[0].isEqualTo(lastPoint, ZyGeContext::gTol) ? 1 : 0;
    const int added = count - skip;
    if (added > 0) {
      const int at = params.length();
      params.setLogicalLength(at + added);
      points.setLogicalLength(at + added);
      if (d1 != nullptr) d1->setLogicalLength(at + added);
      if (d2 != nullptr) d2->setLogicalLength(at + added);
      // Derivatives with respect to the global parameter: d^k/dt^k = s^k d^k/du^k.
      for (int m = 0; m < added; ++m) {
        const int src = m + skip;
        points[at + m] = pts[src];
        params[at + m] = localToGlobalParam(knots[src], k);
        if (d1 != nullptr) {
          (*d1)[at + m] = src < v1.length() ? v1[src] * s : ZyGeVector3d::kIdentity;
        }
        if (d2 != nullptr) {
          (*d2)[at + m] = src < v2.length() ? v2[src] * (s * s) : ZyGeVector3d::kIdentity;
        }
      }
    }
    if (count > 0) {
      lastPoint = pts[count - 1];
      sampledBefore = true;
    }
    static_cast<void>(polyline->deleteIfNotUsed());
  }
}

ZyGeImpBoundBlock3d ZyGeImpCompositeCurve3d::boundBlock(int dim, const ZyGeImpInterval& range,
                                                        bool keepOriented) const {
  const std::lock_guard<std::recursive_mutex> lock(cacheMutex());
  ZyGeImpBoundBlock3d result;
  int first = 0, last = -1;
  ZyGeImpInterval firstRange, lastRange;
  ZyGePoint3d startPoint, firstStart, endPoint, lastEnd;
  if (!getIntervalCurves(range, first, last, firstRange, lastRange, startPoint, firstStart,
                         endPoint, lastEnd, ZyGeContext::gTol)) {
    return result;
  }
  ZyArray<ZyGePoint3d> corners(8 * (last >= first ? last - first + 1 : 0));
  for (int k = first; k <= last; ++k) {
    ZyGeImpInterval local;
    if (k == first) {
      local = firstRange;
    } else if (k == last) {
      local = lastRange;
    } else {
      curve(k)->getInterval(local, false, false);
    }
    addCorners(curve(k)->boundBlock(dim, local, keepOriented), corners);
  }
  // A range that covers no piece has nothing to bound.
  if (corners.isEmpty()) return result;
  if (keepOriented) {
    result.set(corners, ZyGeContext::gTol.pointTol);
  } else {
    ZyGePoint3d lo = corners[0], hi = corners[0];
    for (int m = 1; m < corners.length(); ++m) {
      const ZyGePoint3d& c = corners[m];
      lo.set(std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z));
      hi.set(std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z));
    }
    result.set(lo, hi);
  }
  result.swell(1e-8);
  return result;
}
