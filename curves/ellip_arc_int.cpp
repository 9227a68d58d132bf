// Elliptical arcs: the arc's plane and inside test, the closed-form
// intersections with a plane, a line and a circle, the intersection records
// with crossing configurations, the self-intersection of the offset and the
// coincidence of two arcs' carriers.
//
// The plane cut is the kernel: with M = R·majorAxis and m = r·minorAxis the
// full ellipse is C + M cos φ + m sin φ, and its height over a plane of unit
// normal N is c + a cos φ + b sin φ with a = M·N, b = m·N, c the centre's
// height; it vanishes where (a cos φ + b sin φ)/h = -c/h, h = hypot(a, b).
#include <cmath>
#include <memory>

#include "curves/arc_turns.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_interval.h"
#include "zyge_tol.h"

using zyge_arc::kPi;
using zyge_arc::kTwoPi;

namespace {

// Below this height ratio the arc's plane is taken as parallel to the
// cutting plane: h is measured against the arc's size, so that the test
// does not depend on the drawing's units.
constexpr double kParallelRatio = 1e-15;
// Above this fraction of the way to a tangency the tangent point is tried
// as well: a cut this close to it is within tolerance of touching for any
// reasonable tolerance-to-size ratio, and the exact crossings then stand
// only as extras.
constexpr double kNearTangency = 0.99;
// An arc winding more than this is searched on one turn by the generic
// engine: the same points repeat every turn.
constexpr double kOneTurnSlack = 1e-9;

bool finitePoint(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool allZeroZ(const ZyGeImpEllipArc3d& arc) {
  return arc.center().z == 0.0 && arc.majorAxis().z == 0.0 && arc.minorAxis().z == 0.0;
}

// Up to two accepted points into p1, p2.
struct PointPair {
  int& count;
  ZyGePoint3d& p1;
  ZyGePoint3d& p2;
  void add(const ZyGePoint3d& q) {
    if (count == 0) {
      p1 = q;
    } else {
      p2 = q;
    }
    ++count;
  }
};

// The sense of a crossing of tangents t1 and t2 about the normal:
// (t1 × t2)·normal. Curves that cross out of the normal's plane (circles
// in two planes through one line) give 0 there; the largest component of
// t1 × t2 decides instead, which keeps the answer antisymmetric, so that
// the two orders of a pair agree.
double crossingSense(const ZyGeVector3d& t1, const ZyGeVector3d& t2, const ZyGeVector3d& normal) {
  const ZyGeVector3d c = t1.crossProduct(t2);
  const double s = c.dotProduct(normal);
  if (std::fabs(s) > 1e-12 * c.length() * normal.length()) return s;
  const double ax = std::fabs(c.x), ay = std::fabs(c.y), az = std::fabs(c.z);
  return ax >= ay && ax >= az ? c.x : (ay >= az ? c.y : c.z);
}

// The arc's parameter of a meeting point, inside its range; a meeting at the
// seam of a full turn is reported once, at the lower bound (the angle of the
// start point rounds to either end of the range).
double meetingParam(const ZyGeImpEllipArc3d& arc, const ZyGePoint3d& q, const ZyGeTol& tol) {
  ZyGeImpInterval range;
  arc.getInterval(range, false, false);
  const double lo = range.lowerBound(), hi = range.upperBound();
  double t = arc.paramOf(q, ZyGeContext::gTol);
  t = zyge_arc::addTurnsWhileBelow(t, lo);
  t = zyge_arc::subtractTurnsWhileAbove(t, hi);
  // Left in the gap below lo: the meeting is at an end whose angle rounded
  // past the range (an end point's angle a hair above hi wraps to a turn
  // below). The end nearer in angle is the one meant; its bound is reported,
  // not the gap value a turn away, which names no point of the range.
  if (t < lo && std::isfinite(t)) t = (t + zyge_arc::kTwoPi - hi < lo - t) ? hi : lo;
  if (hi - lo >= zyge_arc::kTwoPi && q.isEqualTo(arc.startPoint(), tol)) t = lo;
  return t;
}

}  // namespace

// ---------------------------------------------------------------------------
// Plane and inside test

void ZyGeImpEllipArc3d::getPlane(ZyGeImpPlanarEnt& plane) const {
  plane.set(m_center + m_majorAxis, m_center, m_center + m_minorAxis, false);
}

bool ZyGeImpEllipArc3d::isInside(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  if (!finitePoint(point) || !(m_majorRadius > 0.0) || !(m_minorRadius > 0.0)) return false;
  ZyGeImpPlanarEnt plane;
  getPlane(plane);
  const ZyGePoint2d uv = plane.paramOf(point, tol);
  const double x = uv.x / m_majorRadius, y = uv.y / m_minorRadius;
  if (!(x * x + y * y < 1.0)) return false;
  if (!plane.isOn(point, tol)) return false;
  ZyGeImpEllipArc3d full(*this);
  full.m_startParam = -m_paramOffset;
  full.m_endParam = kTwoPi - m_paramOffset;
  double param = 0.0;
  return !full.isOn(point, param, tol);
}

// ---------------------------------------------------------------------------
// Plane

bool ZyGeImpEllipArc3d::intersectWithPlane(const ZyGeImpPlanarEnt& plane, int& count,
                                           ZyGePoint3d& p1, ZyGePoint3d& p2, int& extraCount,
                                           ZyGePoint3d& extra1, ZyGePoint3d& extra2, bool& tangent,
                                           const ZyGeTol& tol) const {
  count = 0;
  extraCount = 0;
  const ZyGeVector3d nrm = plane.normal();
  const ZyGePoint3d o = plane.pointOnPlane();
  const ZyGeVector3d M = m_majorAxis * m_majorRadius;
  const ZyGeVector3d m = m_minorAxis * m_minorRadius;
  const double a = M.dotProduct(nrm);
  const double b = m.dotProduct(nrm);
  const double h = std::hypot(a, b);
  const double size = std::fmax(m_majorRadius, m_minorRadius);
  if (!(h >= kParallelRatio * size) || !(h > 0.0) || !std::isfinite(h)) return false;
  const double c = (m_center - o).dotProduct(nrm);
  if (!std::isfinite(c)) return false;
  const double hs = c < 0.0 ? -h : h;
  const double ca = a / hs, cb = b / hs, k = c / hs;  // k = |c|/h ≥ 0

  ZyGePoint3d list[4];
  int n = 0;
  if (k > kNearTangency) {
    // The point reaching furthest towards the plane, and its foot on it.
    const ZyGePoint3d t = m_center - M * ca - m * cb;
    const ZyGePoint3d tp = t + nrm * (o - t).dotProduct(nrm);
    if (t.isEqualTo(tp, tol)) {
      list[n++] = t;
      list[n++] = t;
    }
  }
  if (n == 0 || k < 1.0) {
    const double s = k <= 1.0 ? std::sqrt(1.0 - k * k) : 0.0;
    const double kk = std::fmin(k, 1.0);
    list[n++] = m_center + M * (s * cb - kk * ca) + m * (-s * ca - kk * cb);
    list[n++] = m_center + M * (-s * cb - kk * ca) + m * (s * ca - kk * cb);
  }
  tangent = list[0].isEqualTo(list[1], tol);
  PointPair regular{count, p1, p2};
  PointPair extras{extraCount, extra1, extra2};
  for (int i = 0; i < n; ++i) {
    const ZyGePoint3d& e = list[i];
    if (!isWithinBounds(e, tol)) continue;
    if (k <= 1.0 ? !plane.isWithinBounds(e, tol) : !plane.isOn(e, tol)) continue;
    if (count <= 1) {
      regular.add(e);
      if (i >= 2) tangent = false;
    } else if (extraCount <= 1) {
      extras.add(e);
    }
  }
  if (tangent && count == 2) count = 1;
  return count > 0;
}

bool ZyGeImpEllipArc3d::intersectWithPlane(const ZyGeImpPlanarEnt& plane, int& count,
                                           ZyGePoint3d& p1, ZyGePoint3d& p2, bool& tangent,
                                           const ZyGeTol& tol) const {
  int extraCount = 0;
  ZyGePoint3d e1, e2;
  return intersectWithPlane(plane, count, p1, p2, extraCount, e1, e2, tangent, tol);
}

// ---------------------------------------------------------------------------
// Line

bool ZyGeImpEllipArc3d::intersectWithLine(const ZyGeImpLinearEnt3d& line, int& count,
                                          ZyGePoint3d& p1, ZyGePoint3d& p2, bool& tangent,
                                          const ZyGeTol& tol) const {
  count = 0;
  const ZyGePoint3d l0 = line.pointOnLine();
  const ZyGeVector3d dir = line.direction();
  if (!finitePoint(l0) || dir.isZeroLength(ZyGeContext::gTol)) return false;
  const bool xy = l0.z == 0.0 && dir.z == 0.0 && allZeroZ(*this);
  ZyGeVector3d n;
  if (xy) {
    n.set(-dir.y, dir.x, 0.0);  // the vertical plane through the line
  } else {
    const ZyGeVector3d axis = normal();
    if (axis.isParallelTo(dir, tol)) {
      // Along the arc's axis: the plane through the line and the centre,
      // unless the line runs through the centre (no point of the arc).
      const ZyGeImpLinearEnt3d through(l0, dir, false, false);
      if (through.isOn(m_center, tol)) return false;
      n = dir.crossProduct(l0 - m_center);
    } else {
      n = dir.crossProduct(axis);  // through the line, across the arc's plane
    }
  }
  ZyGeImpPlanarEnt cut;
  cut.set(l0, n);
  int k = 0, ke = 0;
  ZyGePoint3d q[2], e[2];
  static_cast<void>(intersectWithPlane(cut, k, q[0], q[1], ke, e[0], e[1], tangent, tol));
  ZyGeTol wide = tol;
  if (wide.pointTol < 1e-9) wide.pointTol = 1e-9;
  PointPair out{count, p1, p2};
  const auto accept = [&](const ZyGePoint3d& p, const ZyGeTol& t) {
    return xy ? ZyGeImpCurve3d::isWithinBounds(line, p, t) : line.isOn(p, tol);
  };
  for (int i = 0; i < k; ++i) {
    if (accept(q[i], wide)) out.add(q[i]);
  }
  if (count == 0) {
    tangent = false;
    for (int i = 0; i < ke; ++i) {
      if (accept(e[i], tol)) out.add(e[i]);
    }
  }
  return count > 0;
}

// ---------------------------------------------------------------------------
// Circle

bool ZyGeImpEllipArc3d::intersectWithArc(const ZyGeImpEllipArc3d& other, int& count,
                                         ZyGePoint3d& p1, ZyGePoint3d& p2, bool& tangent,
                                         const ZyGeTol& tol) const {
  count = 0;
  const bool xy = allZeroZ(*this) && allZeroZ(other);
  const ZyGePoint3d& c1 = m_center;
  const ZyGePoint3d& c2 = other.m_center;
  const double r1 = m_majorRadius, r2 = other.m_majorRadius;
  if (!finitePoint(c1) || !finitePoint(c2) || !std::isfinite(r1) || !std::isfinite(r2)) {
    return false;
  }
  PointPair out{count, p1, p2};
  if (!c1.isEqualTo(c2, tol)) {
    // The radical plane: equal power to both spheres. Built through its
    // point on the centre line, C1 + u·(D² + R1² - R2²)/(2D), rather than
    // from |C1|² - |C2|², which cancels far from the origin.
    const ZyGeVector3d w = c2 - c1;
    const double dist = w.length();
    const ZyGeVector3d u = w / dist;
    const double x = (dist * dist + r1 * r1 - r2 * r2) / (2.0 * dist);
    const ZyGeVector3d n1 = normal();
    if (n1.isParallelTo(other.normal(), tol) && std::fabs(n1.dotProduct(w)) <= tol.pointTol) {
      // Circles in one plane, directly in it: the chord's half-length h
      // from h² = (r1 - x)(r1 + x), with r1 - x = (r2 - e)(r2 + e) / 2D and
      // e = D - r1. That form keeps h when the chord is tiny against r1 (a
      // small circle on a large one), where the radical plane's cut of the
      // large circle rounds to a tangency at the small circle's centre.
      const double e = dist - r1;
      const double gap = (r2 - e) * (r2 + e) / (2.0 * dist);
      const double h2 = gap * (2.0 * r1 - gap);
      const double reach = tol.pointTol * (tol.pointTol + 2.0 * std::fmax(r1, r2));
      if (!(h2 >= -reach)) return false;
      const ZyGePoint3d foot = c1 + u * (r1 - gap);
      const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
      const auto accept = [&](const ZyGePoint3d& p) {
        return isWithinBounds(p, tol) && other.isWithinBounds(p, tol);
      };
      tangent = h <= tol.pointTol;
      if (tangent) {
        if (accept(foot)) out.add(foot);
        return count > 0;
      }
      const ZyGeVector3d v = n1.crossProduct(u).normal();
      for (const ZyGePoint3d& q : {foot + v * h, foot - v * h}) {
        if (accept(q)) out.add(q);
      }
      return count > 0;
    }
    ZyGeImpPlanarEnt radical;
    radical.set(c1 + u * x, u);
    // Cut the arc whose plane is not parallel to the radical plane; the
    // points then lie on both spheres and the cut arc's circle, and the
    // other arc's test decides.
    const bool cutOther = normal().isParallelTo(u, tol);
    const ZyGeImpEllipArc3d& cut = cutOther ? other : *this;
    const ZyGeImpEllipArc3d& test = cutOther ? *this : other;
    int k = 0, ke = 0;
    ZyGePoint3d q[2], e[2];
    static_cast<void>(cut.intersectWithPlane(radical, k, q[0], q[1], ke, e[0], e[1], tangent, tol));
    const auto accept = [&](const ZyGePoint3d& p) {
      if (xy) return test.isWithinBounds(p, tol) && (!cutOther || cut.isWithinBounds(p, tol));
      return test.isOn(p, tol) && (!cutOther || cut.isWithinBounds(p, tol));
    };
    for (int i = 0; i < k; ++i) {
      if (accept(q[i])) out.add(q[i]);
    }
    if (count > 0) return true;
    tangent = false;
    for (int i = 0; i < ke; ++i) {
      if (accept(e[i])) out.add(e[i]);
    }
    return count > 0;
  }
  // One centre.
  if (!(c1 + m_majorAxis * r1).isEqualTo(c1 + m_majorAxis * r2, tol)) return false;
  ZyGeCurveIntData record;
  if (overlap(other, record, tol)) {
    for (int i = 0; i < record.numIntPoints() && i < 2; ++i) out.add(record.intPnt(i));
    tangent = false;
    return count > 0;
  }
  ZyGeImpPlanarEnt common;
  if (!xy && !isCoplanarWith(other, common, tol)) {
    // One sphere, two planes through its centre: the common line's points.
    ZyGeImpPlanarEnt plane1, plane2;
    getPlane(plane1);
    other.getPlane(plane2);
    ZyGeImpLinearEnt3d line;
    if (plane1.intersectWith(plane2, line, tol)) {
      const ZyGeVector3d u = line.direction();
      for (const ZyGePoint3d& q : {c1 + u * r1, c1 - u * r1}) {
        if (isWithinBounds(q, tol) && other.isOn(q, tol)) out.add(q);
      }
    }
  }
  tangent = false;
  return count > 0;
}

// ---------------------------------------------------------------------------
// Intersection records

bool ZyGeImpEllipArc3d::intersectWith(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normalDir,
                                      ZyGeCurveIntData& record, const ZyGeTol& tol) const {
  record.reset();
  const bool up = normal().dotProduct(normalDir) > 0.0;
  const ZyGeTol& gTol = ZyGeContext::gTol;
  const auto tangentAt = [](const ZyGeImpEllipArc3d& arc, double t) {
    ZyArray<ZyGeVector3d> derivs;
    static_cast<void>(arc.evalPoint(t, 1, derivs));
    return derivs[0];
  };
  if (curve.isKindOf(ZyGe::kLinearEnt3d, false)) {
    const auto& line = static_cast<const ZyGeImpLinearEnt3d&>(curve);
    int k = 0;
    ZyGePoint3d q[2];
    bool tangentFlag = false;
    const bool found = intersectWithLine(line, k, q[0], q[1], tangentFlag, tol);
    const ZyGeVector3d dir = line.direction();
    for (int i = 0; i < k; ++i) {
      const double t1 = meetingParam(*this, q[i], tol);
      const double t2 = line.paramOf(q[i], gTol);
      const ZyGeVector3d tan = tangentAt(*this, t1);
      int c1 = 0, c2 = 0;
      if (tangentFlag) {
        c1 = up != (tan.dotProduct(dir) <= 0.0) ? ZyGe::kXInLeftOutLeft : ZyGe::kXInRightOutRight;
        c2 = up ? ZyGe::kXInRightOutRight : ZyGe::kXInLeftOutLeft;
      } else if (tan.crossProduct(dir).dotProduct(normalDir) > 0.0) {
        c1 = ZyGe::kXInLeftOutRight;
        c2 = ZyGe::kXInRightOutLeft;
      } else {
        c1 = ZyGe::kXInRightOutLeft;
        c2 = ZyGe::kXInLeftOutRight;
      }
      record.addIntPoint(q[i], t1, t2, c1, c2, tol.pointTol);
    }
    return found;
  }
  if (curve.isKindOf(ZyGe::kEllipArc3d, false)) {
    const auto& other = static_cast<const ZyGeImpEllipArc3d&>(curve);
    if (isCircular(tol) && other.isCircular(tol)) {
      // One centre: coincident stretches are the overlap's (stored in the
      // caller's order by the record); circles in two planes about it meet
      // on the planes' common line, below.
      if (m_center.isEqualTo(other.m_center, tol) && overlap(other, record, tol)) return true;
      record.reset();
      int k = 0;
      ZyGePoint3d q[2];
      bool tangentFlag = false;
      const bool found = intersectWithArc(other, k, q[0], q[1], tangentFlag, tol);
      for (int i = 0; i < k; ++i) {
        const double t1 = meetingParam(*this, q[i], tol);
        const double t2 = meetingParam(other, q[i], tol);
        int c1 = 0, c2 = 0;
        if (tangentFlag) {
          const bool up2 = other.normal().dotProduct(normalDir) > 0.0;
          c2 =
              up != isInside(other.m_center, tol) ? ZyGe::kXInRightOutRight : ZyGe::kXInLeftOutLeft;
          c1 = other.isInside(m_center, tol) != up2 ? ZyGe::kXInRightOutRight
                                                    : ZyGe::kXInLeftOutLeft;
        } else if (crossingSense(tangentAt(*this, t1), tangentAt(other, t2), normalDir) > 0.0) {
          c1 = ZyGe::kXInLeftOutRight;
          c2 = ZyGe::kXInRightOutLeft;
        } else {
          c1 = ZyGe::kXInRightOutLeft;
          c2 = ZyGe::kXInLeftOutRight;
        }
        record.addIntPoint(q[i], t1, t2, c1, c2, tol.pointTol);
      }
      return found;
    }
  }
  // Every other pair: the partner class first, then the generic engine,
  // on one turn of an arc that winds more than once.
  // The turn is cut once: where the start angle is large, start + 2 pi
  // rounds to more than a turn, and cutting again would not shorten it.
  const ZyGeImpEllipArc3d* arc = this;
  ZyGeImpEllipArc3d oneTurn;
  if (m_endParam - m_startParam > kTwoPi + kOneTurnSlack) {
    oneTurn = *this;
    oneTurn.m_endParam = m_startParam + kTwoPi;
    arc = &oneTurn;
  }
  if (record.orderReversed()) {
    return arc->ZyGeImpCurve3d::intersectWith(curve, normalDir, record, tol);
  }
  record.reverseOrder();
  const bool found = curve.intersectWith(*arc, normalDir, record, tol);
  record.reverseOrder();
  return found;
}

bool ZyGeImpEllipArc3d::intersectWith(const ZyGeImpInterval& /*range1*/,
                                      const ZyGeImpInterval& /*range2*/,
                                      const ZyGeVector3d& /*normal*/, ZyGeCurveIntData& record,
                                      const ZyGeTol& /*tol*/) const {
  record.reset();
  return false;
}

bool ZyGeImpEllipArc3d::intersectSelf(ZyGeCurveIntData& record, const ZyGeVector3d& normalDir,
                                      double distance, const ZyGeTol& tol) const {
  record.reset();
  if (isCircular(tol) || !std::isfinite(distance)) return false;
  // Only an offset towards the concave side can form loops.
  if (!(normalDir.crossProduct(m_minorAxis).dotProduct(m_majorAxis) * distance < 0.0)) return false;
  const double a = std::fabs(distance);
  const double R = m_majorRadius, r = m_minorRadius;
  if (!(R > 0.0) || !(r > 0.0) || R == r) return false;
  // Pairs of angles whose offset points coincide; the inner offset's loops
  // close on the axes.
  double pairs[4][2];
  int numPairs = 0;
  if ((m_center + m_minorAxis * (a - r)).isEqualTo(m_center - m_minorAxis * (a - r), tol)) {
    pairs[numPairs][0] = kPi / 2.0;
    pairs[numPairs++][1] = 3.0 * kPi / 2.0;
  } else {
    const double w = (r * r - a * a) / (R * R - r * r);
    if (w > 0.0 && std::sqrt(w) * R / r < 1.0) {
      const double th = std::acos(std::sqrt(w) * R / r);
      pairs[numPairs][0] = kTwoPi - th;
      pairs[numPairs++][1] = th;
      pairs[numPairs][0] = kPi - th;
      pairs[numPairs++][1] = kPi + th;
    }
  }
  if ((m_center + m_majorAxis * (a - R)).isEqualTo(m_center - m_majorAxis * (a - R), tol)) {
    pairs[numPairs][0] = 0.0;
    pairs[numPairs++][1] = kPi;
  } else {
    const double w = (a * a - R * R) / (R * R - r * r);
    if (w > 0.0 && std::sqrt(w) * r / R < 1.0) {
      const double th = std::asin(std::sqrt(w) * r / R);
      pairs[numPairs][0] = th;
      pairs[numPairs++][1] = kPi - th;
      pairs[numPairs][0] = kPi + th;
      pairs[numPairs++][1] = kTwoPi - th;
    }
  }
  const ZyGeVector3d narc = normal();
  for (int i = 0; i < numPairs; ++i) {
    double ta = pairs[i][0] - m_paramOffset;
    double tb = pairs[i][1] - m_paramOffset;
    ZyArray<ZyGeVector3d> derivs;
    const ZyGePoint3d pa = evalPoint(ta, 1, derivs);
    const ZyGeVector3d u = narc.crossProduct(derivs[0]).normal(ZyGeContext::gTol);
    const ZyGePoint3d q = pa + u * a;
    const ZyGePoint3d pb = evalPoint(tb);
    if (!isWithinBounds(pa, tol) || !isWithinBounds(pb, tol) || pa.isEqualTo(pb, tol)) continue;
    const int c1 = numPairs > 1 ? ZyGe::kXInLeftOutRight : ZyGe::kXInRightOutRight;
    const int c2 = numPairs > 1 ? ZyGe::kXInRightOutLeft : ZyGe::kXInRightOutRight;
    normalizeParam(ta);
    normalizeParam(tb);
    record.addIntPoint(q, ta, tb, c1, c2, tol.pointTol);
  }
  return record.numIntPoints() > 0;
}

bool ZyGeImpEllipArc3d::isSelfIntersecting(const ZyGeTol& /*tol*/) const { return false; }

bool ZyGeImpEllipArc3d::unboundedOverlap(const ZyGeImpCurve3d& curve, bool& sameDirection,
                                         const ZyGeTol& tol) const {
  if (!curve.isKindOf(ZyGe::kEllipArc3d, false)) return false;
  const auto& other = static_cast<const ZyGeImpEllipArc3d&>(curve);
  if (!m_center.isEqualTo(other.m_center, tol)) return false;
  const ZyGePoint3d a1 = m_center + m_majorAxis * m_majorRadius;
  const ZyGeVector3d n1 = normal(), n2 = other.normal();
  if (isCircular(tol)) {
    if (!other.isCircular(tol)) return false;
    if (!(m_center + m_majorAxis * other.m_majorRadius).isEqualTo(a1, tol)) return false;
    if (!n1.isParallelTo(n2, tol)) return false;
  } else {
    ZyGeVector3d M2 = other.m_majorAxis * other.m_majorRadius;
    if (M2.dotProduct(m_majorAxis) < 0.0) M2.negate();
    ZyGeVector3d m2 = other.m_minorAxis * other.m_minorRadius;
    if (m2.dotProduct(m_minorAxis) < 0.0) m2.negate();
    if (!a1.isEqualTo(other.m_center + M2, tol)) return false;
    if (!(m_center + m_minorAxis * m_minorRadius).isEqualTo(other.m_center + m2, tol)) return false;
  }
  sameDirection = n1.dotProduct(n2) > 0.0;
  return true;
}
