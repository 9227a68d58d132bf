// Closed-form queries of lines, rays and segments: closest points,
// membership, intersections and overlaps with other lines and planes,
// projections, offsets and joins. Non-linear partners are handed to their
// own classes (with the roles or the record order exchanged) so that the
// curve with the better closed form answers.
#include <cmath>
#include <limits>

#include "zyge_curve_int_data.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Open sides of a line's bound block reach this far along the parameter.
constexpr double kBlockReach = 1e12;
// Temporary intervals made inside geometric operations.
constexpr double kTempIntervalTol = 1e-12;

const ZyGeImpLinearEnt3d& asLinear(const ZyGeImpCurve3d& curve) {
  return static_cast<const ZyGeImpLinearEnt3d&>(curve);
}

// The parameter of the point on a line, 0 for a zero direction (whose
// parameter is meaningless; any value names the single point).
double safeParam(const ZyGeImpLinearEnt3d& line, const ZyGePoint3d& point) {
  const ZyGeVector3d d = line.evalPoint(1.0) - line.pointOnLine();
  const double dd = d.dotProduct(d);
  if (!(dd > 0.0)) return 0.0;
  return (point - line.pointOnLine()).dotProduct(d) / dd;
}

// An interval from two bounds, either of which may be infinite (open side).
ZyGeImpInterval makeRange(double lo, double hi) {
  ZyGeImpInterval range(kTempIntervalTol);
  const bool hasLo = std::isfinite(lo);
  const bool hasHi = std::isfinite(hi);
  if (hasLo && hasHi)
    range.set(lo, hi);
  else if (hasLo)
    range.set(true, lo);
  else if (hasHi)
    range.set(false, hi);
  return range;
}

}  // namespace

// ---------------------------------------------------------------------------
// Closest and normal points

double ZyGeImpLinearEnt3d::closestParamTo(const ZyGePoint3d& point, ZyGePoint3d& closest,
                                          const ZyGeTol& tol) const {
  // A point that is not finite has no foot: the clamping below would turn
  // an infinite parameter into a confident end point.
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    closest.set(nan, nan, nan);
    return nan;
  }
  double t = 0.0;
  if (!m_direction.isZeroLength(tol))
    t = (point - m_base).dotProduct(m_direction) / m_direction.dotProduct(m_direction);
  if (m_interval.isBoundedBelow() && t < m_interval.lowerBound()) t = m_interval.lowerBound();
  if (m_interval.isBoundedAbove() && t > m_interval.upperBound()) t = m_interval.upperBound();
  closest = m_base + t * m_direction;
  return t;
}

ZyGePoint3d ZyGeImpLinearEnt3d::closestPointTo(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  ZyGePoint3d closest;
  closestParamTo(point, closest, tol);
  return closest;
}

ZyGePoint3d ZyGeImpLinearEnt3d::closestPointTo(const ZyGePoint3d& point, double& param,
                                               const ZyGeTol& tol) const {
  ZyGePoint3d closest;
  param = closestParamTo(point, closest, tol);
  return closest;
}

void ZyGeImpLinearEnt3d::getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                                           const ZyGeTol& tol) const {
  ZyGePoint3d closest;
  const double t = closestParamTo(point, closest, tol);
  cursor.setCurve(*this, true);
  cursor.setPoint(t, closest);
}

bool ZyGeImpLinearEnt3d::getNormalPoint(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                                        const ZyGeTol& tol) const {
  ZyGePoint3d foot;
  const double t = closestParamTo(point, foot, tol);
  const ZyGeVector3d across = point - foot;
  // A clamped foot leaves a component along d: the true foot is off the range.
  if (!across.isZeroLength(tol) && !across.isPerpendicularTo(m_direction, tol)) return false;
  cursor.setPoint(t, foot);
  return true;
}

ZyGePoint3d ZyGeImpLinearEnt3d::closestPointToLine(const ZyGeImpLinearEnt3d& other,
                                                   ZyGePoint3d& pointOnOther,
                                                   const ZyGeTol& tol) const {
  const ZyGeVector3d& d1 = m_direction;
  const ZyGeVector3d& d2 = other.m_direction;
  if (d1.isZeroLength(tol)) {
    pointOnOther = other.closestPointTo(m_base, tol);
    return m_base;
  }
  if (d2.isZeroLength(tol)) {
    pointOnOther = other.m_base;
    return closestPointTo(other.m_base, tol);
  }
  if (!d1.isParallelTo(d2, ZyGeContext::gTol)) {
    // Stationary pair of the unbounded lines: (w + t d1 - s d2) is
    // perpendicular to both directions (w = B1 - B2); Cramer on the 2x2
    // normal equations, whose determinant |d1 x d2|^2 is non-zero here.
    const ZyGeVector3d w = m_base - other.m_base;
    const double a = d1.dotProduct(d1), b = d1.dotProduct(d2), c = d2.dotProduct(d2);
    const double e = d1.dotProduct(w), f = d2.dotProduct(w);
    const double det = d1.crossProduct(d2).dotProduct(d1.crossProduct(d2));
    if (det > 0.0 && std::isfinite(det)) {
      const double t = (b * f - c * e) / det;
      const double s = (a * f - b * e) / det;
      const ZyGePoint3d q1 = m_base + t * d1;
      const ZyGePoint3d q2 = other.m_base + s * d2;
      if (isWithinBounds(q1, ZyGeContext::gTol) && other.isWithinBounds(q2, ZyGeContext::gTol)) {
        pointOnOther = q2;
        return q1;
      }
    }
  }
  // Parallel, or the stationary pair lies beyond a bound: the distance is
  // convex in (t, s), so the minimum over the bounded ranges is on an edge,
  // i.e. involves an end point of one of the lines.
  ZyGePoint3d p1, p2;
  double t1 = 0.0, t2 = 0.0;
  if (boundaryClosestPoints(other, p1, p2, t1, t2, tol)) {
    pointOnOther = p2;
    return p1;
  }
  pointOnOther = other.closestPointTo(m_base, ZyGeContext::gTol);
  return m_base;
}

ZyGePoint3d ZyGeImpLinearEnt3d::closestPointTo(const ZyGeImpCurve3d& curve,
                                               ZyGePoint3d& pointOnOther,
                                               const ZyGeTol& tol) const {
  if (curve.isKindOf(ZyGe::kLinearEnt3d, false))
    return closestPointToLine(asLinear(curve), pointOnOther, tol);
  ZyGePoint3d onThis;
  pointOnOther = curve.closestPointTo(*this, onThis, tol);
  return onThis;
}

void ZyGeImpLinearEnt3d::getClosestPointTo(const ZyGeImpCurve3d& curve,
                                           ZyGeImpPointOnCurve3d& onThis,
                                           ZyGeImpPointOnCurve3d& onOther,
                                           const ZyGeTol& tol) const {
  onThis.setCurve(*this, true);
  onOther.setCurve(curve, true);
  if (!curve.isKindOf(ZyGe::kLinearEnt3d, false)) {
    curve.getClosestPointTo(*this, onOther, onThis, tol);
    return;
  }
  const ZyGeImpLinearEnt3d& other = asLinear(curve);
  ZyGePoint3d p2;
  const ZyGePoint3d p1 = closestPointToLine(other, p2, tol);
  // safeParam rather than paramOf: a zero direction must not put a
  // non-finite parameter into a cursor.
  onThis.setPoint(safeParam(*this, p1), p1);
  onOther.setPoint(safeParam(other, p2), p2);
}

// ---------------------------------------------------------------------------
// Membership and parameters

double ZyGeImpLinearEnt3d::paramOf(const ZyGePoint3d& point, const ZyGeTol& /*tol*/) const {
  return (point - m_base).dotProduct(m_direction) / m_direction.dotProduct(m_direction);
}

bool ZyGeImpLinearEnt3d::isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  return closestPointTo(point, tol).isEqualTo(point, tol);
}

bool ZyGeImpLinearEnt3d::isOn(const ZyGePoint3d& point, double& param, const ZyGeTol& tol) const {
  if (!isOn(point, tol)) return false;
  param = paramOf(point, ZyGeContext::gTol);
  return true;
}

bool ZyGeImpLinearEnt3d::isOn(double param, const ZyGeTol& tol) const {
  const bool belowLo = m_interval.isBoundedBelow() && param < m_interval.lowerBound();
  const bool aboveHi = m_interval.isBoundedAbove() && param > m_interval.upperBound();
  if (!belowLo && !aboveHi) return !std::isnan(param);
  const ZyGePoint3d at = evalPoint(param);
  if (belowLo) return at.isEqualTo(startPoint(), tol);
  return at.isEqualTo(endPoint(), tol);
}

bool ZyGeImpLinearEnt3d::isOn(const ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const {
  const ZyGeVector3d n = plane.normal();
  // Foot of B on the unbounded plane.
  const ZyGePoint3d foot = m_base - plane.signedDistanceTo(m_base) * n;
  return foot.isEqualTo(m_base, tol) && m_direction.isPerpendicularTo(n, tol);
}

bool ZyGeImpLinearEnt3d::isWithinBounds(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  if (m_interval.isUnBounded()) return true;
  const double t = paramOf(point, tol);
  if (m_interval.isBoundedBelow() && t < m_interval.lowerBound())
    return point.isEqualTo(startPoint(), tol);
  if (m_interval.isBoundedAbove() && t > m_interval.upperBound())
    return point.isEqualTo(endPoint(), tol);
  return true;
}

bool ZyGeImpLinearEnt3d::isClosed(const ZyGeTol& /*tol*/) const { return false; }

// ---------------------------------------------------------------------------
// Intersections and overlaps

namespace {

// Records the common part of two parallel lines: an overlap when it has
// length beyond the point tolerance, a touching point when the lines only
// meet end to end, nothing when they are apart or not colinear.
void parallelOverlap(const ZyGeImpLinearEnt3d& l1, const ZyGeImpLinearEnt3d& l2,
                     ZyGeCurveIntData& record, const ZyGeTol& tol) {
  const ZyGePoint3d b1 = l1.pointOnLine();
  const ZyGeVector3d d1 = l1.evalPoint(1.0) - b1;
  const ZyGeVector3d d2 = l2.evalPoint(1.0) - l2.pointOnLine();
  const double dd = d1.dotProduct(d1);
  if (!(dd > 0.0) || !std::isfinite(dd)) return;
  // Colinear: l2's base on l1 extended.
  const double t0 = (l2.pointOnLine() - b1).dotProduct(d1) / dd;
  if (!(b1 + t0 * d1).isEqualTo(l2.pointOnLine(), tol)) return;
  const double r = d2.dotProduct(d1) / dd;  // dt/ds
  if (r == 0.0 || !std::isfinite(r)) return;

  ZyGeImpInterval i1(kTempIntervalTol), i2(kTempIntervalTol);
  l1.getInterval(i1, false, false);
  l2.getInterval(i2, false, false);
  const double lo1 = i1.isBoundedBelow() ? i1.lowerBound() : -kInf;
  const double hi1 = i1.isBoundedAbove() ? i1.upperBound() : kInf;
  const double lo2 = i2.isBoundedBelow() ? t0 + r * i2.lowerBound() : (r > 0 ? -kInf : kInf);
  const double hi2 = i2.isBoundedAbove() ? t0 + r * i2.upperBound() : (r > 0 ? kInf : -kInf);
  const double a = std::fmax(lo1, std::fmin(lo2, hi2));
  const double b = std::fmin(hi1, std::fmax(lo2, hi2));
  const double speed = std::sqrt(dd);
  if ((a - b) * speed > tol.pointTol) return;  // apart
  auto sOf = [&](double t) { return (t - t0) / r; };
  if ((b - a) * speed <= tol.pointTol) {
    // End-to-end contact (both ends finite here): a lone touching point of
    // two curves on one carrier, which has the carrier on both sides.
    const double t = 0.5 * (a + b);
    const ZyGePoint3d p = l1.evalPoint(t);
    record.addIntPoint(p, t, sOf(t), ZyGe::kXInOverlapOutOverlap, ZyGe::kXInOverlapOutOverlap,
                       tol.pointTol);
    return;
  }
  const ZyGeImpInterval range1 = makeRange(a, b);
  const double sa = std::isfinite(a) ? sOf(a) : (r > 0 ? -kInf : kInf);
  const double sb = std::isfinite(b) ? sOf(b) : (r > 0 ? kInf : -kInf);
  const ZyGeImpInterval range2 = makeRange(std::fmin(sa, sb), std::fmax(sa, sb));
  const ZyGePoint3d start = std::isfinite(a) ? l1.evalPoint(a) : b1;
  const ZyGePoint3d end = std::isfinite(b) ? l1.evalPoint(b) : b1;
  record.addOverlap(range1, range2, start, end, r > 0);
}

// A line of zero direction is a point: its meeting with the other line.
bool pointMeeting(const ZyGeImpLinearEnt3d& l1, const ZyGeImpLinearEnt3d& l2, bool firstIsPoint,
                  ZyGeCurveIntData& record, const ZyGeTol& tol) {
  const ZyGeImpLinearEnt3d& pointLine = firstIsPoint ? l1 : l2;
  const ZyGeImpLinearEnt3d& other = firstIsPoint ? l2 : l1;
  const ZyGePoint3d p = pointLine.pointOnLine();
  double s = 0.0;
  if (!other.isOn(p, tol)) return false;
  s = safeParam(other, p);
  if (firstIsPoint)
    record.addIntPoint(p, 0.0, s, ZyGe::kXUnresolved, ZyGe::kXUnresolved, tol.pointTol);
  else
    record.addIntPoint(p, s, 0.0, ZyGe::kXUnresolved, ZyGe::kXUnresolved, tol.pointTol);
  return true;
}

}  // namespace

bool ZyGeImpLinearEnt3d::intersectWith(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal,
                                       ZyGeCurveIntData& record, const ZyGeTol& tol) const {
  record.reset();
  if (curve.isKindOf(ZyGe::kLinearEnt3d, false)) {
    const ZyGeImpLinearEnt3d& other = asLinear(curve);
    if (m_direction.isZeroLength(tol)) return pointMeeting(*this, other, true, record, tol);
    if (other.m_direction.isZeroLength(tol)) return pointMeeting(*this, other, false, record, tol);
    if (m_direction.isParallelTo(other.m_direction, tol)) {
      parallelOverlap(*this, other, record, tol);
      return record.numIntPoints() + record.numOverlap() > 0;
    }
    ZyGePoint3d p;
    if (!intersectNonParallel(other, p, tol)) return false;
    const double s = m_direction.crossProduct(other.m_direction).dotProduct(normal);
    const int c1 = s > 0.0 ? ZyGe::kXInLeftOutRight : ZyGe::kXInRightOutLeft;
    const int c2 = s > 0.0 ? ZyGe::kXInRightOutLeft : ZyGe::kXInLeftOutRight;
    record.addIntPoint(p, paramOf(p, tol), other.paramOf(p, tol), c1, c2, tol.pointTol);
    return true;
  }
  if (record.orderReversed()) return ZyGeImpCurve3d::intersectWith(curve, normal, record, tol);
  record.reverseOrder();
  const bool found = curve.intersectWith(*this, normal, record, tol);
  record.reverseOrder();
  return found;
}

bool ZyGeImpLinearEnt3d::intersectWith(const ZyGeImpInterval& /*range1*/,
                                       const ZyGeImpInterval& /*range2*/,
                                       const ZyGeVector3d& /*normal*/, ZyGeCurveIntData& record,
                                       const ZyGeTol& /*tol*/) const {
  record.reset();
  return false;
}

bool ZyGeImpLinearEnt3d::intersectSelf(ZyGeCurveIntData& record, const ZyGeVector3d& /*normal*/,
                                       double /*distance*/, const ZyGeTol& /*tol*/) const {
  record.reset();
  return false;
}

bool ZyGeImpLinearEnt3d::isSelfIntersecting(const ZyGeTol& /*tol*/) const { return false; }

bool ZyGeImpLinearEnt3d::intersectNonParallel(const ZyGeImpLinearEnt3d& other, ZyGePoint3d& point,
                                              const ZyGeTol& tol) const {
  const ZyGeVector3d& d1 = m_direction;
  const ZyGeVector3d& d2 = other.m_direction;
  const ZyGeVector3d c = d1.crossProduct(d2);
  // Solve in the coordinate plane most nearly perpendicular to c, where the
  // projected lines cross at the largest angle.
  const unsigned m = c.largestElement();
  const unsigned k = (m + 1) % 3, j = (k + 1) % 3;
  const double den = d2[k] * d1[j] - d1[k] * d2[j];
  if (den == 0.0 || !std::isfinite(den)) return false;
  const double s =
      (d1[j] * (m_base[k] - other.m_base[k]) - d1[k] * (m_base[j] - other.m_base[j])) / den;
  if (!std::isfinite(s)) return false;
  point = other.m_base + s * d2;
  if (!other.isWithinBounds(point, tol)) return false;
  const bool planar = m_base.z == 0.0 && other.m_base.z == 0.0 && d1.z == 0.0 && d2.z == 0.0;
  // Off the z = 0 plane the lines may be skew: P must lie on this line too.
  return planar ? isWithinBounds(point, tol) : isOn(point, tol);
}

bool ZyGeImpLinearEnt3d::intersectWithLine(const ZyGeImpLinearEnt3d& other, ZyGePoint3d& point,
                                           const ZyGeTol& tol) const {
  if (!m_direction.isParallelTo(other.m_direction, tol) && !m_direction.isZeroLength(tol) &&
      !other.m_direction.isZeroLength(tol))
    return intersectNonParallel(other, point, tol);
  ZyGeCurveIntData record;
  if (!intersectWith(other, ZyGeVector3d(0.0, 0.0, 1.0), record, tol)) return false;
  if (record.numIntPoints() > 0) {
    point = record.intPnt(0);
    return true;
  }
  if (record.numOverlap() > 0) {
    ZyGeImpInterval r1, r2;
    ZyGePoint3d start, end;
    bool same = true;
    record.getOverlap(0, r1, r2, start, end, same);
    point = start;
    return true;
  }
  return false;
}

bool ZyGeImpLinearEnt3d::intersectWithPlane(const ZyGeImpPlanarEnt& plane, ZyGePoint3d& point,
                                            const ZyGeTol& tol) const {
  // The plane answers: its bounds and the line's are both tested there.
  return plane.intersectWith(*this, point, tol);
}

bool ZyGeImpLinearEnt3d::projIntersectWith(const ZyGeImpLinearEnt3d& other,
                                           const ZyGeVector3d& viewDir, ZyGePoint3d& p1,
                                           ZyGePoint3d& p2, const ZyGeTol& tol) const {
  if (viewDir.isZeroLength(ZyGeContext::gTol)) return false;
  const ZyGeVector3d& d1 = m_direction;
  const ZyGeVector3d& d2 = other.m_direction;
  if (d1.isParallelTo(viewDir, ZyGeContext::gTol)) {
    const ZyGeImpLinearEnt3d seen(m_base, d1, false, false);
    if (!other.intersectWithLine(seen, p2, tol)) return false;
    p1 = m_base;
    return true;
  }
  if (d2.isParallelTo(viewDir, ZyGeContext::gTol)) {
    const ZyGeImpLinearEnt3d seen(other.m_base, d2, false, false);
    if (!intersectWithLine(seen, p1, tol)) return false;
    p2 = other.m_base;
    return true;
  }
  const ZyGeVector3d n = d2.crossProduct(viewDir);
  const ZyGeImpPlanarEnt sweep(other.m_base, n);
  if (!d1.isPerpendicularTo(sweep.normal(), tol)) {
    if (!intersectWithPlane(sweep, p1, tol)) return false;
    const ZyGeImpLinearEnt3d sight(p1, viewDir, false, false);
    return other.intersectWithLine(sight, p2, tol);
  }
  if (!isOn(sweep, tol)) return false;
  // Both lines in one plane that contains the view direction: they overlap
  // as seen, and only end-to-end contact counts.
  const double s = d1.crossProduct(viewDir).dotProduct(n);
  ZyGeImpInterval i1(kTempIntervalTol), i2(kTempIntervalTol);
  ZyGePoint3d s1, e1, s2, e2;
  getInterval(i1, s1, e1);
  other.getInterval(i2, s2, e2);
  const bool hs1 = i1.isBoundedBelow(), he1 = i1.isBoundedAbove();
  const bool hs2 = i2.isBoundedBelow(), he2 = i2.isBoundedAbove();
  auto tryPair = [&](const ZyGePoint3d& a, const ZyGePoint3d& b) {
    const ZyGeImpLinearEnt3d sight(a, viewDir, false, false);
    if (!sight.closestPointTo(b, tol).isEqualTo(b, tol)) return false;
    p1 = a;
    p2 = b;
    return true;
  };
  if (s > 0.0) {
    if (hs1 && he2) return tryPair(s1, e2);
    if (he1 && hs2) return tryPair(e1, s2);
    return false;
  }
  if (hs1 && hs2) return tryPair(s1, s2);
  if (he1 && he2) return tryPair(e1, e2);
  return false;
}

bool ZyGeImpLinearEnt3d::overlap(const ZyGeImpLinearEnt3d& other, ZyGeImpLinearEnt3d*& result,
                                 const ZyGeTol& tol) const {
  result = nullptr;
  if (m_direction.isZeroLength(tol) || other.m_direction.isZeroLength(tol)) return false;
  if (!m_direction.isParallelTo(other.m_direction, tol)) return false;
  ZyGeCurveIntData record;
  parallelOverlap(*this, other, record, tol);
  if (record.numOverlap() == 0) return false;
  ZyGeImpInterval r1(kTempIntervalTol), r2(kTempIntervalTol);
  ZyGePoint3d start, end;
  bool same = true;
  record.getOverlap(0, r1, r2, start, end, same);
  result = copy();
  result->setInterval(r1, true);
  return true;
}

bool ZyGeImpLinearEnt3d::unboundedOverlap(const ZyGeImpCurve3d& curve, bool& sameDirection,
                                          const ZyGeTol& tol) const {
  if (!curve.isKindOf(ZyGe::kLinearEnt3d, false)) return false;
  const ZyGeImpLinearEnt3d& other = asLinear(curve);
  if (!m_direction.isParallelTo(other.m_direction, tol)) return false;
  ZyGeImpLinearEnt3d line;
  getLine(line);
  if (!line.closestPointTo(other.m_base, tol).isEqualTo(other.m_base, tol)) return false;
  sameDirection = m_direction.dotProduct(other.m_direction) > 0.0;
  return true;
}

// ---------------------------------------------------------------------------
// Relations and derived objects

bool ZyGeImpLinearEnt3d::isParallelTo(const ZyGeImpLinearEnt3d& other, const ZyGeTol& tol) const {
  return m_direction.isParallelTo(other.m_direction, tol);
}

bool ZyGeImpLinearEnt3d::isPerpendicularTo(const ZyGeImpLinearEnt3d& other,
                                           const ZyGeTol& tol) const {
  return m_direction.isPerpendicularTo(other.m_direction, tol);
}

bool ZyGeImpLinearEnt3d::isParallelTo(const ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const {
  return m_direction.isPerpendicularTo(plane.normal(), tol);
}

bool ZyGeImpLinearEnt3d::isPerpendicularTo(const ZyGeImpPlanarEnt& plane,
                                           const ZyGeTol& tol) const {
  return m_direction.isParallelTo(plane.normal(), tol);
}

bool ZyGeImpLinearEnt3d::isColinearTo(const ZyGeImpLinearEnt3d& other, const ZyGeTol& tol) const {
  ZyGeImpLinearEnt3d line;
  getLine(line);
  return line.isOn(other.m_base, tol) && m_direction.isParallelTo(other.m_direction, tol);
}

void ZyGeImpLinearEnt3d::getPerpPlane(const ZyGePoint3d& point, ZyGeImpPlanarEnt& plane) const {
  plane.set(point, m_direction);
}

void ZyGeImpLinearEnt3d::getBisector(ZyGeImpPlanarEnt& plane) const {
  plane.set(evalPoint(0.5 * (m_interval.lowerBound() + m_interval.upperBound())), m_direction);
}

bool ZyGeImpLinearEnt3d::isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol& /*tol*/) const {
  plane.set(m_base, m_direction.perpVector());
  return true;
}

bool ZyGeImpLinearEnt3d::isLinear(ZyGeImpLinearEnt3d& line, const ZyGeTol& /*tol*/) const {
  line.set(m_base, m_direction, false, false);
  return true;
}

// The distance between the points at the two parameters, taken as
// |to - from|·|d|: subtracting the two evaluated points would cancel away the
// precision of short pieces far from the origin.
double ZyGeImpLinearEnt3d::length(double from, double to, double /*tol*/) const {
  return std::fabs(to - from) * m_direction.length();
}

double ZyGeImpLinearEnt3d::paramAtLength(double datum, double length, bool forward,
                                         double /*tol*/) const {
  const double speed = m_direction.length();
  // A zero direction has no parameter at any length: the datum, as on failure.
  if (!(speed > 0.0) || !std::isfinite(speed)) return datum;
  return forward ? datum + length / speed : datum - length / speed;
}

bool ZyGeImpLinearEnt3d::area(double /*from*/, double /*to*/, double& result,
                              const ZyGeTol& /*tol*/) const {
  result = 0.0;
  return true;
}

bool ZyGeImpLinearEnt3d::getFarthestPoint(const ZyGeVector3d& direction, double& param) {
  if (!m_interval.isBounded()) return false;
  const double lo = m_interval.lowerBound(), hi = m_interval.upperBound();
  const double a = evalPoint(lo).asVector().dotProduct(direction);
  const double b = evalPoint(hi).asVector().dotProduct(direction);
  param = a > b ? lo : hi;
  return true;
}

ZyGeImpBoundBlock3d ZyGeImpLinearEnt3d::boundBlock(int /*dim*/, const ZyGeImpInterval& range,
                                                   bool keepOriented) const {
  const double lo = range.isBoundedBelow() ? range.lowerBound() : -kBlockReach;
  const double hi = range.isBoundedAbove() ? range.upperBound() : kBlockReach;
  const ZyGePoint3d p0 = evalPoint(lo), p1 = evalPoint(hi);
  ZyGeImpBoundBlock3d block;
  if (keepOriented) {
    const ZyGeVector3d zero(0.0, 0.0, 0.0);
    block.set(p0, p1 - p0, zero, zero);
  } else {
    block.set(p0, p1);
  }
  block.swell(1e-8);
  return block;
}

void ZyGeImpLinearEnt3d::projectBlockTo(const ZyGeImpBoundBlock3d& block,
                                        ZyGeImpInterval& range) const {
  ZyGePoint3d base, scratch;
  ZyGeVector3d e1, e2, e3;
  block.get(base, e1, e2, e3);
  const double t0 = closestParamTo(base, scratch, ZyGeContext::gTol);
  range.set(t0, t0);
  for (int i = 1; i < 8; ++i) {
    const ZyGePoint3d corner = base + ((i & 1) ? e1 : ZyGeVector3d()) +
                               ((i & 2) ? e2 : ZyGeVector3d()) + ((i & 4) ? e3 : ZyGeVector3d());
    range.extend(closestParamTo(corner, scratch, ZyGeContext::gTol));
  }
}

// ---------------------------------------------------------------------------
// Projection, offsets and joining

ZyGeImpEntity3d* ZyGeImpLinearEnt3d::project(const ZyGeImpPlanarEnt& plane,
                                             const ZyGeVector3d& direction,
                                             const ZyGeTol& tol) const {
  const ZyGeVector3d n = plane.normal();
  const double across = direction.dotProduct(n);
  // A projection direction lying in the plane (or zero) reaches no point.
  if (direction.isZeroLength(tol) || n.isZeroLength(tol) || direction.isPerpendicularTo(n, tol) ||
      across == 0.0)
    return nullptr;
  const ZyGePoint3d base = m_base - (plane.signedDistanceTo(m_base) / across) * direction;
  if (m_direction.isParallelTo(direction, tol) || m_direction.isZeroLength(tol))
    return new ZyGeImpPosition3d(base);
  // Oblique projection of d onto the plane's direction space along `direction`.
  const ZyGeVector3d dir = m_direction - (m_direction.dotProduct(n) / across) * direction;
  auto* line =
      new ZyGeImpLinearEnt3d(base, dir, m_interval.isBoundedBelow(), m_interval.isBoundedAbove());
  line->setInterval(m_interval, false);
  return line;
}

bool ZyGeImpLinearEnt3d::reverseProject(const ZyGeImpPointOnCurve3d& pointOnProjection,
                                        const ZyGeImpPlanarEnt& /*plane*/,
                                        const ZyGeVector3d& /*direction*/,
                                        ZyGeImpPointOnCurve3d& cursor,
                                        const ZyGeTol& /*tol*/) const {
  const double t = pointOnProjection.parameter();
  cursor.setCurve(*this, true);
  cursor.setPoint(t, evalPoint(t));
  return true;
}

ZyGeImpEntity3d* ZyGeImpLinearEnt3d::exactOffset(double distance, const ZyGeVector3d& normal,
                                                 ZyArray<double>* lowers, ZyArray<double>* uppers,
                                                 ZyGe::OffsetCrvExtType /*extType*/,
                                                 const ZyGeTol& tol) const {
  if (lowers != nullptr) lowers->setLogicalLength(0);
  if (uppers != nullptr) uppers->setLogicalLength(0);
  ZyGeImpLinearEnt3d* offset = copy();
  if (std::fabs(distance) > tol.pointTol)
    offset->translateBy(distance * normal.crossProduct(m_direction).normal(ZyGeContext::gTol));
  offset->createLink(*this, kLinkOffsetBase);
  return offset;
}

void ZyGeImpLinearEnt3d::getTrimmedOffset(double distance, const ZyGeVector3d& normal,
                                          ZyArray<void*>& curves,
                                          ZyGe::OffsetCrvExtType /*extType*/,
                                          const ZyGeTol& tol) const {
  curves.setLogicalLength(0);
  curves.append(
      exactOffset(distance, normal, nullptr, nullptr, static_cast<ZyGe::OffsetCrvExtType>(0), tol));
}

bool ZyGeImpLinearEnt3d::joinWith(ZyGeImpCurve3d* other, const ZyGeTol& tol) {
  if (other == nullptr || !other->isKindOf(ZyGe::kLinearEnt3d, true)) return false;
  const ZyGeImpLinearEnt3d& line = asLinear(*other);
  ZyGePoint3d s1, e1, s2, e2;
  if (!hasStartPoint(s1) || !hasEndPoint(e1) || !other->hasStartPoint(s2) ||
      !other->hasEndPoint(e2))
    return false;
  if (!isColinearTo(line, tol) || !(m_direction.dotProduct(line.m_direction) > 0.0)) return false;
  if (e2.isEqualTo(s1, tol)) return false;
  // The other must follow this line: it starts at or beyond this start and
  // ends beyond this end, measured along the common direction. Otherwise the
  // segment from this start to its end would drop part of either line.
  const ZyGeVector3d u = m_direction.normal(ZyGeContext::gTol);
  if (!((s2 - s1).dotProduct(u) >= -tol.pointTol) || !((e2 - e1).dotProduct(u) > tol.pointTol)) {
    return false;
  }
  set(s1, e2, true, true);
  return true;
}

ZyGeImpCurve3d* ZyGeImpLinearEnt3d::join(ZyGeImpCurve3d* curve, const ZyGeTol& tol) const {
  ZyGePoint3d scratch;
  if (curve == nullptr || !hasStartPoint(scratch) || !hasEndPoint(scratch) ||
      !curve->hasStartPoint(scratch) || !curve->hasEndPoint(scratch))
    return nullptr;
  ZyGeImpLinearEnt3d joined(*this);
  if (joined.joinWith(curve, tol)) return joined.copy();
  if (curve->isKindOf(ZyGe::kCompositeCurve3d, true)) {
    ZyArray<void*> pieces;
    static_cast<const ZyGeImpCompositeCurve3d*>(curve)->getCurveList(pieces);
    if (pieces.length() > 0 && joined.joinWith(static_cast<ZyGeImpCurve3d*>(pieces[0]), tol)) {
      ZyArray<void*> list;
      list.append(joined.copy());
      for (int i = 1; i < pieces.length(); ++i)
        list.append(static_cast<ZyGeImpCurve3d*>(pieces[i])->copy());
      auto* composite = new ZyGeImpCompositeCurve3d(list, false);
      for (int i = 0; i < list.length(); ++i)
        static_cast<ZyGeImpCurve3d*>(list[i])->deleteIfNotUsed();
      return composite;
    }
  }
  return ZyGeImpCurve3d::join(curve, tol);
}
