// Elliptical arcs: the closest point to a point (closed form for a circle,
// the multiplier equation of the ellipse otherwise), the closest pairs with
// a line and with a coplanar circle, and the normal foot on a circle.
#include <cmath>
#include <limits>

#include "curves/arc_turns.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_tol.h"

using zyge_arc::addTurnsWhileBelow;
using zyge_arc::kHalfPi;
using zyge_arc::kPi;
using zyge_arc::subtractTurnsWhileAbove;

namespace {

// The multiplier search: a bracket is closed to this width (one ulp at 1)
// and Newton stops when |F| falls below half of it.
constexpr double kBracketWidth = 2.220446049250313e-16;
constexpr double kNewtonStop = 1.1102230246251565e-15;
constexpr int kNewtonSteps = 44;
// Halving the distance to the pole -B² from any finite start reaches a
// value where S exceeds 1 long before this many steps (each halves a double
// distance: 2100 halvings span every exponent); a cap keeps NaN from
// looping.
constexpr int kHalvingCap = 2100;

// The line search in the closest pair of an arc and a line: nine pieces of
// the range, each minimised on its own.
constexpr int kLinePieces = 9;
constexpr double kFarParam = 1e22;

// Roles exchanged with another class in the curve/curve closest pair: at
// most once, so that two classes deferring to each other cannot recurse.
thread_local int tArcRoleExchanges = 0;

// S(t) = U/(A² + t)² + V/(B² + t)², the squared distance ratio of the
// multiplier equation S = 1, with F = S - 1 and F'.
struct Multiplier {
  double A2, B2, U, V;
  double S(double t) const {
    const double p = A2 + t, q = B2 + t;
    return U / (p * p) + V / (q * q);
  }
  double dF(double t) const {
    const double p = A2 + t, q = B2 + t;
    return -2.0 * U / (p * p * p) - 2.0 * V / (q * q * q);
  }
  // From t towards the pole -B² until S(t) ≥ 1; hi receives the last t
  // with S < 1 (the start itself when it already has S ≥ 1).
  double towardsPole(double t, double& hi) const {
    hi = t;
    for (int i = 0; i < kHalvingCap && !(S(t) >= 1.0); ++i) {
      hi = t;
      t = (t - B2) / 2.0;
    }
    return t;
  }
  // Safeguarded Newton on a bracket with S(a) ≥ 1 > S(b): a Newton step
  // where it stays inside and shrinks fast enough, bisection otherwise.
  double refine(double a, double b) const {
    double x = 0.5 * (a + b);
    double f = S(x) - 1.0;
    double df = dF(x);
    double dxOld = std::fabs(b - a);
    double dx = dxOld;
    for (int i = 0; i < kNewtonSteps; ++i) {
      if (((x - a) * df - f) * ((x - b) * df - f) < 0.0 &&
          std::fabs(2.0 * f) <= std::fabs(dxOld * df)) {
        dxOld = dx;
        dx = f / df;
        x -= dx;
        if (std::fabs(f) < kNewtonStop) break;
      } else {
        dxOld = dx;
        dx = 0.5 * (b - a);
        const double mid = a + dx;
        if (std::fabs(dx) < kNewtonStop || mid == a || mid == b) {
          x = mid;
          break;
        }
        x = mid;
      }
      f = S(x) - 1.0;
      df = dF(x);
      if (!std::isfinite(f)) break;
      if (f < 0.0) {
        b = x;
      } else {
        a = x;
      }
    }
    return x;
  }
};

bool finitePoint(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

// ---------------------------------------------------------------------------
// Closest point to a point

ZyGePoint3d ZyGeImpEllipArc3d::closestPointTo(const ZyGePoint3d& point, double& param,
                                              const ZyGeTol& tol) const {
  param = m_startParam;
  // No point of the arc is nearest to a point that is not finite: the answer
  // is a NaN parameter and point, as for every other curve.
  if (!finitePoint(point)) {
    param = std::numeric_limits<double>::quiet_NaN();
    return ZyGePoint3d(param, param, param);
  }
  const ZyGeVector3d d = point - m_center;
  double X = d.dotProduct(m_majorAxis);
  double Y = d.dotProduct(m_minorAxis);
  const auto planeCoords = [&](const ZyGePoint3d& p, double& x, double& y) {
    const ZyGeVector3d e = p - m_center;
    x = e.dotProduct(m_majorAxis);
    y = e.dotProduct(m_minorAxis);
  };
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  planeCoords(startPoint(), x0, y0);
  planeCoords(endPoint(), x1, y1);
  double best = std::hypot(X - x0, Y - y0);
  const double toEnd = std::hypot(X - x1, Y - y1);
  if (toEnd < best) {
    param = m_endParam;
    best = toEnd;
  }
  const double pt = tol.pointTol;
  const auto inRange = [&](double a) { return a >= m_startParam && a <= m_endParam; };

  if (std::fabs(m_majorRadius - m_minorRadius) < pt * m_majorRadius) {
    // A circle: the radial foot is the nearest point whenever the arc holds it.
    if (std::hypot(X, Y) > pt) {
      double a = std::atan2(Y, X) - m_paramOffset;
      normalizeParam(a);
      if (inRange(a)) param = a;
    }
    return evalPoint(param);
  }

  // Canonical frame: A ≥ B along the first axis; the angle φ in it belongs
  // to the parameter φ - ω.
  double A = m_majorRadius, B = m_minorRadius, omega = m_paramOffset;
  if (m_majorRadius < m_minorRadius) {
    A = m_minorRadius;
    B = m_majorRadius;
    omega = m_paramOffset + kHalfPi;
    // The point at φ of the stored frame is (A cos φ', B sin φ') with
    // φ' = φ + π/2: (X, Y) becomes (-Y, X).
    const double x = X;
    X = -Y;
    Y = x;
  }
  const auto consider = [&](double a, double cx, double cy) {
    normalizeParam(a);
    const double dist = std::hypot(X - cx, Y - cy);
    if (inRange(a) && dist < best) {
      param = a;
      best = dist;
    }
  };
  // The mirror of the angle φ across the major axis: -φ, as a parameter.
  const auto mirrored = [&](double a) {
    double m = -(a + omega) - omega;
    normalizeParam(m);
    return m;
  };

  if (std::fabs(X) < pt * A) {
    // On the minor-axis line: the distance to (A cos φ, B sin φ) is concave
    // in sin φ, so the nearest point is a minor vertex.
    double phi = Y >= -pt * B ? kHalfPi : -kHalfPi;
    double a = phi - omega;
    normalizeParam(a);
    if (!inRange(a)) {
      a = mirrored(a);
      phi = -phi;
    }
    consider(a, 0.0, B * std::sin(phi));
    return evalPoint(param);
  }
  if (std::fabs(Y) < pt * B) {
    if (std::fabs(X) >= (A * A - B * B) / A) {
      // Beyond the centre of curvature of the vertex: the vertex.
      const double phi = X >= -pt * A ? 0.0 : -kPi;
      consider(phi - omega, A * std::cos(phi), 0.0);
    } else {
      const double xf = A * A * X / (A * A - B * B);
      const double yf = B * std::sqrt(std::fmax(0.0, 1.0 - xf * xf / (A * A)));
      double a = std::atan2(yf / B, xf / A) - omega;
      normalizeParam(a);
      double cy = yf;
      if (!inRange(a)) {
        a = mirrored(a);
        cy = -yf;
      }
      consider(a, xf, cy);
    }
    return evalPoint(param);
  }

  // General position: the foot (A²X/(A² + t), B²Y/(B² + t)) for the root
  // t > -B² of S(t) = 1, where S falls from +inf to 0.
  const Multiplier f{A * A, B * B, A * A * X * X, B * B * Y * Y};
  const auto footCandidate = [&](double t) {
    const double xf = f.A2 * X / (f.A2 + t);
    const double yf = f.B2 * Y / (f.B2 + t);
    return std::atan2(yf / B, xf / A) - omega;
  };
  const auto footPoint = [&](double a, double& cx, double& cy) {
    const double phi = a + omega;
    cx = A * std::cos(phi);
    cy = B * std::sin(phi);
  };
  // Each term of S is at most 1/2 at t_up, so S(t_up) ≤ 1.
  const double tUp = std::fmax(std::sqrt(2.0 * f.U) - f.A2, std::sqrt(2.0 * f.V) - f.B2);
  double hi = tUp;
  double lo = f.towardsPole(tUp, hi);
  if (hi - lo > kBracketWidth) {
    double dd = hi - lo;
    double t = lo;
    for (int i = 0; i < kHalvingCap && f.S(t) >= 1.0; ++i) {
      lo = t;
      dd /= 2.0;
      t += dd;
    }
    hi = t;
  }
  double a = footCandidate(f.refine(lo, hi));
  {
    double an = a;
    normalizeParam(an);
    if (inRange(an)) {
      double cx = 0.0, cy = 0.0;
      footPoint(an, cx, cy);
      consider(an, cx, cy);
      return evalPoint(param);
    }
  }
  // The arc misses the global foot: the local minimum across the major
  // axis, a root of S = 1 between the poles, nearer to -B² than the least
  // value of S there (at t2, from S' = 0: (A² + t)/(B² + t) = -(U/V)^(1/3)).
  const double s = std::cbrt(f.U / f.V);
  const double t2 = -(f.A2 + s * f.B2) / (1.0 + s);
  if (!(f.S(t2) < 1.0)) return evalPoint(param);
  double hi2 = t2;
  const double lo2 = f.towardsPole(t2, hi2);
  a = footCandidate(f.refine(lo2, hi2));
  normalizeParam(a);
  double cx = 0.0, cy = 0.0;
  footPoint(a, cx, cy);
  consider(a, cx, cy);
  return evalPoint(param);
}

void ZyGeImpEllipArc3d::getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                                          const ZyGeTol& tol) const {
  double param = m_startParam;
  static_cast<void>(closestPointTo(point, param, tol));
  cursor.setCurve(*this, true);
  cursor.setParameter(param);
}

// ---------------------------------------------------------------------------
// Closest pairs

void ZyGeImpEllipArc3d::getClosestPointTo(const ZyGeImpCurve3d& curve,
                                          ZyGeImpPointOnCurve3d& onThis,
                                          ZyGeImpPointOnCurve3d& onOther,
                                          const ZyGeTol& tol) const {
  if (curve.isKindOf(ZyGe::kLinearEnt3d, false)) {
    getClosestPointToLine(static_cast<const ZyGeImpLinearEnt3d&>(curve), onThis, onOther, tol);
    return;
  }
  if (curve.isKindOf(ZyGe::kEllipArc3d, false)) {
    getClosestPointToArc(static_cast<const ZyGeImpEllipArc3d&>(curve), onThis, onOther, tol);
    return;
  }
  if (tArcRoleExchanges > 0) {
    ZyGeImpCurve3d::getClosestPointTo(curve, onThis, onOther, tol);
    return;
  }
  ++tArcRoleExchanges;
  curve.getClosestPointTo(*this, onOther, onThis, tol);
  --tArcRoleExchanges;
}

void ZyGeImpEllipArc3d::getClosestPointToLine(const ZyGeImpLinearEnt3d& line,
                                              ZyGeImpPointOnCurve3d& onThis,
                                              ZyGeImpPointOnCurve3d& onLine,
                                              const ZyGeTol& tol) const {
  onThis.setCurve(*this, true);
  onLine.setCurve(line, true);
  const ZyGePoint3d l0 = onLine.point(0.0);
  const ZyGeVector3d ld = onLine.deriv(1);
  const double g = ld.dotProduct(ld);
  ZyGeImpInterval range(1e-12);
  line.getInterval(range, false, false);
  const double lo = range.isBoundedBelow() ? range.lowerBound() : -kFarParam;
  const double hi = range.isBoundedAbove() ? range.upperBound() : kFarParam;

  double t1 = m_startParam, s1 = 0.0, best = std::numeric_limits<double>::infinity();
  const auto offer = [&](double t, double s, double dist) {
    if (dist < best) {
      best = dist;
      t1 = t;
      s1 = s;
    }
  };
  if (g > 0.0 && std::isfinite(g)) {
    // The distance to the unbounded line, minimised on each of nine pieces
    // (a piece of an ellipse holds at most one interior minimum of it for
    // all but the flattest arcs); a foot outside the line's range is left
    // to the line ends below. The index loop gives an empty range its one
    // piece.
    const double h = (m_endParam - m_startParam) / kLinePieces;
    for (int i = 1; i <= kLinePieces; ++i) {
      const double right = m_startParam + i * h;
      const double tp = minimalPoint(l0, right - h, right, ld, tol.pointTol);
      if (!std::isfinite(tp)) continue;
      const ZyGePoint3d q = onThis.point(tp);
      const double s = (q - l0).dotProduct(ld) / g;
      if (s >= lo && s <= hi) offer(tp, s, (q - (l0 + ld * s)).length());
    }
  }
  // The arc's ends against the line, then the line's ends against the arc.
  for (const double e : {m_startParam, m_endParam}) {
    const ZyGePoint3d q = onThis.point(e);
    line.getClosestPointTo(q, onLine, ZyGeContext::gTol);
    offer(e, onLine.parameter(), q.distanceTo(onLine.point()));
  }
  for (const double end : {lo, hi}) {
    if (!(std::fabs(end) < kFarParam)) continue;
    const ZyGePoint3d pl = l0 + ld * end;
    double tp = m_startParam;
    const ZyGePoint3d q = closestPointTo(pl, tp, tol);
    offer(tp, end, q.distanceTo(pl));
  }
  onThis.setParameter(t1);
  onLine.setParameter(s1);
}

void ZyGeImpEllipArc3d::getClosestPointToArc(const ZyGeImpEllipArc3d& other,
                                             ZyGeImpPointOnCurve3d& onThis,
                                             ZyGeImpPointOnCurve3d& onOther,
                                             const ZyGeTol& tol) const {
  ZyGeImpPlanarEnt plane;
  if (!isCircular(tol) || !other.isCircular(tol) || !isCoplanarWith(other, plane, tol)) {
    ZyGeImpCurve3d::getClosestPointTo(other, onThis, onOther, tol);
    return;
  }
  const ZyGePoint3d& c1 = m_center;
  const ZyGePoint3d& c2 = other.m_center;
  const double r1 = m_majorRadius, r2 = other.m_majorRadius;
  ZyGePoint3d pa, pb;
  double ta = m_startParam, tb = other.m_startParam;
  int n = 0;
  if (!c1.isEqualTo(c2, tol)) {
    // The full circles first: a crossing within both arcs is a pair at
    // distance 0.
    ZyGeImpEllipArc3d full1(*this), full2(other);
    full1.m_startParam = -m_paramOffset;
    full1.m_endParam = zyge_arc::kTwoPi - m_paramOffset;
    full2.m_startParam = -other.m_paramOffset;
    full2.m_endParam = zyge_arc::kTwoPi - other.m_paramOffset;
    ZyGePoint3d pts[2];
    bool tangentFlag = false;
    if (full1.intersectWithArc(full2, n, pts[0], pts[1], tangentFlag, tol) && n > 0) {
      testIntPoints(other, n, pts, tol);
      if (n > 0) pa = pb = pts[0];
    } else {
      // Apart or nested: the points on the centre line facing each other.
      const ZyGeVector3d u = (c2 - c1).normal(ZyGeContext::gTol);
      pa = c1 + u * r1;
      if (other.isInside(pa, tol)) pa = c1 - u * r1;
      pb = c2 - u * r2;
      if (isInside(pb, tol)) pb = c2 + u * r2;
      n = 1;
      testIntPoints(other, n, &pa, &pb, tol);
    }
    if (n >= 1) {
      ta = paramOf(pa, tol);
      tb = other.paramOf(pb, tol);
    }
  }
  if (n == 0 && !boundaryClosestPoints(other, pa, pb, ta, tb, tol)) {
    pa = startPoint();
    pb = other.startPoint();
  }
  onThis.setCurve(*this, true);
  onOther.setCurve(other, true);
  onThis.setPoint(ta, pa);
  onOther.setPoint(tb, pb);
}

// ---------------------------------------------------------------------------
// Normal point

bool ZyGeImpEllipArc3d::getNormalPoint(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                                       const ZyGeTol& tol) const {
  if (!isCircular(tol)) return ZyGeImpCurve3d::getNormalPoint(point, cursor, tol);
  if (!finitePoint(point)) return false;
  const ZyGeImpPlanarEnt plane(m_center, m_majorAxis, m_minorAxis, false);
  if (!plane.isOn(point, tol) || point.isEqualTo(m_center, tol)) return false;
  const ZyGeVector3d u = (point - m_center).normal(ZyGeContext::gTol);
  const ZyGePoint3d q1 = m_center + u * m_majorRadius;
  const ZyGePoint3d q2 = m_center - u * m_majorRadius;
  const ZyGePoint3d x = cursor.point();
  const double d1 = x.distanceTo(q1), d2 = x.distanceTo(q2);
  const ZyGePoint3d start = startPoint(), end = endPoint();
  const auto usable = [&](const ZyGePoint3d& q, double& t) {
    t = paramOf(q, tol);
    t = addTurnsWhileBelow(t, m_startParam);
    t = subtractTurnsWhileAbove(t, m_endParam);
    return t >= m_startParam || q.isEqualTo(start, tol) || q.isEqualTo(end, tol);
  };
  double t1 = 0.0, t2 = 0.0;
  const bool ok1 = usable(q1, t1), ok2 = usable(q2, t2);
  if (!ok1 && !ok2) return false;
  const bool takeSecond = ok1 && ok2 ? d1 >= d2 : ok2;
  cursor.setPoint(takeSecond ? t2 : t1, takeSecond ? q2 : q1);
  return true;
}
