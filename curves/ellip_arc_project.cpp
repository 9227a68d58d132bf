// Elliptical arcs: parallel projection onto a plane, the inverse of an
// affine map of the arc's points, and the arc/line meeting seen along a
// direction.
//
// A parallel projection is affine: the image of C + M cos θ + m sin θ is
// C' + M' cos θ + m' sin θ with M', m' the projected semi-axis vectors,
// conjugate semi-diameters of the image ellipse. Its principal axes follow
// in closed form (principalAxes), and the parameter offset absorbs their
// angle, so that the image of the point at t is the new arc's point at t.
#include <cmath>
#include <cstdint>
#include <memory>

#include "curves/arc_turns.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_matrix3d.h"
#include "zyge_tol.h"

namespace {

// The parallel projection p -> p - d·((p - O)·N)/(d·N) onto the plane
// through O with unit normal N. A direction in the plane (d·N = 0 within
// the tolerance) would divide by zero: it is replaced by the normal, as the
// point projection and the projection matrix do.
struct Projector {
  ZyGePoint3d origin;
  ZyGeVector3d n;
  ZyGeVector3d d;
  double dn;
  Projector(const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction, const ZyGeTol& tol)
      : origin(plane.pointOnPlane()), n(plane.normal()), d(direction), dn(0.0) {
    if (d.isZeroLength(tol) || d.isPerpendicularTo(n, tol)) d = n;
    dn = d.dotProduct(n);
  }
  ZyGePoint3d point(const ZyGePoint3d& p) const {
    return p - d * ((p - origin).dotProduct(n) / dn);
  }
  ZyGeVector3d vector(const ZyGeVector3d& v) const { return v - d * (v.dotProduct(n) / dn); }
  ZyGeMatrix3d matrix() const {
    ZyGeMatrix3d m;
    const double c[3] = {n.x, n.y, n.z};
    const double e[3] = {d.x, d.y, d.z};
    const double on = origin.asVector().dotProduct(n);
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) m.entry[r][k] = (r == k ? 1.0 : 0.0) - e[r] * c[k] / dn;
      m.entry[r][3] = e[r] * on / dn;
    }
    return m;
  }
};

ZyGePoint3d mapped(const ZyGeMatrix3d& m, const ZyGePoint3d& p) {
  ZyGePoint3d r(p);
  return r.transformBy(m);
}

ZyGeVector3d mapped(const ZyGeMatrix3d& m, const ZyGeVector3d& v) {
  ZyGeVector3d r(v);
  return r.transformBy(m);
}

}  // namespace

ZyGeImpEntity3d* ZyGeImpEllipArc3d::project(const ZyGeImpPlanarEnt& plane,
                                            const ZyGeVector3d& direction,
                                            const ZyGeTol& tol) const {
  const Projector proj(plane, direction, tol);
  if (!(std::fabs(proj.dn) > 0.0)) return nullptr;  // a plane without a normal
  ZyGe::EntityId kind = ZyGe::kEllipArc3d;
  if (isDegenerate(kind, tol)) {
    if (kind == ZyGe::kPosition2d || kind == ZyGe::kPosition3d) {
      return new ZyGeImpPosition3d(proj.point(m_center));
    }
    ZyGeImpEntity3d* entity = nullptr;
    if (!isDegenerate(entity, tol) || entity == nullptr) return nullptr;
    std::unique_ptr<ZyGeImpEntity3d> holder(entity);
    auto* curve = dynamic_cast<ZyGeImpCurve3d*>(entity);
    return curve != nullptr ? curve->project(plane, direction, tol) : nullptr;
  }
  const ZyGeVector3d narc = normal();
  const ZyGeVector3d mp = proj.vector(m_majorAxis * m_majorRadius);
  const ZyGeVector3d np = proj.vector(m_minorAxis * m_minorRadius);
  const ZyGeTol& gTol = ZyGeContext::gTol;

  if (!proj.d.isPerpendicularTo(narc, tol) && !mp.isZeroLength(tol) && !np.isZeroLength(tol)) {
    ZyGeVector3d major, minor;
    double theta0 = 0.0;
    zyge_arc::principalAxes(mp, np, major, minor, theta0);
    if (!major.isZeroLength(tol) && !minor.isZeroLength(tol)) {
      const double ra = major.length();
      const double rb = minor.length();
      const ZyGeVector3d u1 = major / ra;
      // Exactly perpendicular to the major axis, in the sense of mp × np.
      ZyGeVector3d u2 = u1.crossProduct(minor).crossProduct(u1);
      u2 = u2.isZeroLength(gTol) ? minor / rb : u2.normal(gTol);
      auto result = std::make_unique<ZyGeImpEllipArc3d>();
      result->m_center = proj.point(m_center);
      result->m_majorAxis = u1;
      result->m_minorAxis = u2;
      result->m_majorRadius = ra;
      result->m_minorRadius = rb;
      result->m_startParam = m_startParam;
      result->m_endParam = m_endParam;
      // The old angle θ = t + o is the new angle θ - θ0.
      result->m_paramOffset = zyge_arc::toSymmetricTurn(m_paramOffset - theta0);
      const bool circle = (result->m_center + u2 * ra).isEqualTo(result->m_center + u2 * rb, tol);
      if (circle && recordedHandle() != nullptr) result->entityTag = ZyGe::kCircArc3d;
      return result.release();
    }
  }

  // The image is a segment: the extremes of the full ellipse across the
  // direction, replaced by the nearer projected end where the arc does not
  // reach them.
  const ZyGeVector3d w = proj.d.crossProduct(narc);
  const ZyGeVector3d M = m_majorAxis * m_majorRadius;
  const ZyGeVector3d m = m_minorAxis * m_minorRadius;
  const double a = w.dotProduct(m), b = w.dotProduct(M);
  const double h = std::hypot(a, b);
  const ZyGeVector3d v = h > 0.0 ? (M * (-b) - m * a) / h : M;
  const ZyGePoint3d e1 = m_center + v, e2 = m_center - v;
  ZyGePoint3d pr1 = proj.point(e1), pr2 = proj.point(e2);
  const ZyGePoint3d s = proj.point(startPoint()), e = proj.point(endPoint());
  if (!isWithinBounds(e1, tol)) pr1 = s.distanceTo(pr1) < e.distanceTo(pr1) ? s : e;
  if (!isWithinBounds(e2, tol)) pr2 = s.distanceTo(pr2) < e.distanceTo(pr2) ? s : e;
  return new ZyGeImpLinearEnt3d(pr1, pr2, true, true);
}

bool ZyGeImpEllipArc3d::reverseMap(const ZyGePoint3d& point, const ZyGeMatrix3d& matrix,
                                   ZyGeImpPointOnCurve3d& cursor, const ZyGeTol& tol) const {
  const ZyGePoint3d cx = mapped(matrix, m_center);
  const ZyGeVector3d mx = mapped(matrix, m_majorAxis) * m_majorRadius;
  const ZyGeVector3d nx = mapped(matrix, m_minorAxis) * m_minorRadius;
  if ((cx + mx).isEqualTo(cx, tol) || (cx + nx).isEqualTo(cx, tol)) return false;
  // Least squares for δ = mx c + nx s through the 2 by 2 Gram system; the
  // angle comes from atan2, which takes (c, s) of any length (the
  // least-squares c may exceed 1 by rounding near the vertices).
  const ZyGeVector3d delta = point - cx;
  const double g11 = mx.dotProduct(mx), g12 = mx.dotProduct(nx), g22 = nx.dotProduct(nx);
  const double b1 = delta.dotProduct(mx), b2 = delta.dotProduct(nx);
  const double det = g11 * g22 - g12 * g12;
  if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) return false;
  const double c = (b1 * g22 - b2 * g12) / det;
  const double s = (b2 * g11 - b1 * g12) / det;
  if (!std::isfinite(c) || !std::isfinite(s)) return false;
  double t = std::atan2(s, c) - m_paramOffset;
  normalizeParam(t);
  cursor.setCurve(*this, true);
  cursor.setParameter(t);
  if (!(t >= m_startParam && t <= m_endParam)) return false;
  return mapped(matrix, cursor.point()).isEqualTo(point, tol);
}

bool ZyGeImpEllipArc3d::reverseProject(const ZyGeImpPointOnCurve3d& pointOnProjection,
                                       const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                                       ZyGeImpPointOnCurve3d& cursor, const ZyGeTol& tol) const {
  const Projector proj(plane, direction, tol);
  if (!(std::fabs(proj.dn) > 0.0)) return false;
  return reverseMap(pointOnProjection.point(), proj.matrix(), cursor, tol);
}

bool ZyGeImpEllipArc3d::projIntersectWith(const ZyGeImpLinearEnt3d& line,
                                          const ZyGeVector3d& direction, int& count,
                                          ZyGePoint3d& onArc1, ZyGePoint3d& onArc2,
                                          ZyGePoint3d& onLine1, ZyGePoint3d& onLine2,
                                          const ZyGeTol& tol) const {
  const ZyGeTol& gTol = ZyGeContext::gTol;
  const ZyGeVector3d dl = line.direction();
  const ZyGePoint3d l0 = line.pointOnLine();
  if (direction.isZeroLength(gTol) || dl.isZeroLength(gTol)) {
    count = 0;
    return false;
  }
  bool tangentFlag = false;
  if (dl.isParallelTo(direction, gTol)) {
    // Seen end-on: the arc points on the line's carrier.
    const ZyGeImpLinearEnt3d carrier(l0, dl, false, false);
    static_cast<void>(intersectWithLine(carrier, count, onArc1, onArc2, tangentFlag, tol));
    onLine1 = l0;
    if (count >= 2) onLine2 = l0;
    return count > 0;
  }
  // The plane holding the line and the viewing direction, cut with the
  // arc's plane: the arc points that project onto the line lie on the cut.
  const ZyGeImpPlanarEnt sight(l0, dl.crossProduct(direction));
  ZyGeImpPlanarEnt own;
  getPlane(own);
  ZyGeImpLinearEnt3d common;
  if (!own.intersectWith(sight, common, tol)) return false;
  if (!intersectWithLine(common, count, onArc1, onArc2, tangentFlag, tol) || count == 0) {
    count = 0;
    return false;
  }
  const auto match = [&](const ZyGePoint3d& onArc, ZyGePoint3d& onLine) {
    const ZyGeImpLinearEnt3d ray(onArc, direction, false, false);
    return ray.intersectWithLine(line, onLine, tol);
  };
  if (count == 2 && !match(onArc2, onLine2)) count = 1;
  if (count > 0 && !match(onArc1, onLine1)) {
    --count;
    if (count == 1) {
      onArc1 = onArc2;
      onLine1 = onLine2;
    }
  }
  return count > 0;
}
