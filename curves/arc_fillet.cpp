// Arcs built tangent to other curves: the fillet of a given radius between
// two coplanar curves, and the circle tangent to three 2D curves or lines.
#include <algorithm>
#include <cmath>

#include "zyge_imp_curve_curve_int.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_tangent.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kMaxCircleIterations = 66;

ZyGePoint2d xy(const ZyGePoint3d& p) { return ZyGePoint2d(p.x, p.y); }

// The 2D line of a linear entity: its base point and that point plus its
// unit direction.
void lineOf(const ZyGeImpLinearEnt3d& l, ZyGePoint2d& a, ZyGePoint2d& b) {
  const ZyGePoint3d p = l.pointOnLine();
  const ZyGeVector3d d = l.direction();
  a = ZyGePoint2d(p.x, p.y);
  b = ZyGePoint2d(p.x + d.x, p.y + d.y);
}

// The root of smaller magnitude of a·δ² + b·δ + c (the first on a tie); 0
// without a real root. The pair comes from q = -(b + sgn(b)·sqrt(D))/2,
// which never cancels.
double smallerRoot(double a, double b, double c) {
  if (a == 0.0) return b != 0.0 ? -c / b : 0.0;
  const double D = b * b - 4.0 * a * c;
  if (!(D >= 0.0)) return 0.0;
  const double q = -(b + (b >= 0.0 ? 1.0 : -1.0) * std::sqrt(D)) / 2.0;
  if (q == 0.0) return 0.0;
  const double r1 = q / a, r2 = c / q;
  return std::fabs(r2) < std::fabs(r1) ? r2 : r1;
}

}  // namespace

// As the other defining constructors: zero fields, then the set form.
#define ZYGE_ELLIP_ZERO_FIELDS                                                               \
  ZyGeImpCurve3d(), m_center(0.0, 0.0, 0.0), m_majorAxis(0.0, 0.0, 0.0),                     \
      m_minorAxis(0.0, 0.0, 0.0), m_minorRadius(0.0), m_majorRadius(0.0), m_startParam(0.0), \
      m_endParam(0.0), m_paramOffset(0.0)

ZyGeImpEllipArc3d::ZyGeImpEllipArc3d(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                                     double radius, double& param1, double& param2, bool& success)
    : ZYGE_ELLIP_ZERO_FIELDS {
  entityTag = ZyGe::kEllipArc3d;
  set(curve1, curve2, radius, param1, param2, success);
}

ZyGeImpEllipArc3d::ZyGeImpEllipArc3d(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                                     const ZyGeImpCurve3d& curve3, double& param1, double& param2,
                                     double& param3, bool& success)
    : ZYGE_ELLIP_ZERO_FIELDS {
  entityTag = ZyGe::kEllipArc3d;
  set(curve1, curve2, curve3, param1, param2, param3, success);
}

#undef ZYGE_ELLIP_ZERO_FIELDS

ZyGeImpEllipArc3d& ZyGeImpEllipArc3d::set(const ZyGeImpCurve3d& c1, const ZyGeImpCurve3d& c2,
                                          double radius, double& t1, double& t2, bool& success) {
  success = false;
  try {
    const ZyGeTol& gTol = ZyGeContext::gTol;
    const double t10 = t1, t20 = t2;
    ZyGeImpPointOnCurve3d k1(c1, true), k2(c2, true);
    ZyGeImpPlanarEnt plane;
    if (!c1.isCoplanarWith(c2, plane, gTol)) return *this;
    const ZyGeVector3d nrm = plane.normal();

    const ZyGePoint3d P1 = k1.point(t1), P2 = k2.point(t2);
    const ZyGeVector3d D1 = k1.deriv(1, t1), D2 = k2.deriv(1, t2);
    ZyGePoint3d X;
    {
      const ZyGeImpLinearEnt3d L1(P1, D1, false, false), L2(P2, D2, false, false);
      if (!L1.intersectWithLine(L2, X, gTol)) return *this;  // parallel tangents
    }
    const double rho = std::fabs(radius);
    if (!(rho > 0.0) || !std::isfinite(rho)) return *this;
    const ZyGeVector3d d = P2 - P1;
    const ZyGeVector3d w1 = nrm.crossProduct(D1), w2 = nrm.crossProduct(D2);
    const bool side1 = w1.dotProduct(d) >= 0.0, side2 = w2.dotProduct(d) >= 0.0;
    // Each curve moved toward the other's hint point.
    const ZyGeImpOffsetCurve3d O1(c1, nrm, side1 ? rho : -rho, true);
    const ZyGeImpOffsetCurve3d O2(c2, nrm, side2 ? -rho : rho, true);

    ZyGePoint3d Q;
    bool found = false;
    const bool lines2d =
        c1.isKindOf(ZyGe::kLinearEnt2d, true) && c2.isKindOf(ZyGe::kLinearEnt2d, true);
    if (!lines2d) {
      double s1 = t1, s2 = t2;
      if (O1.intersectLocal(O2, s1, s2, 3, Q, gTol)) {
        t1 = s1;
        t2 = s2;
        found = true;
      }
    } else {
      ZyGePoint2d a1, b1, a2, b2;
      lineOf(static_cast<const ZyGeImpLinearEnt3d&>(c1), a1, b1);
      lineOf(static_cast<const ZyGeImpLinearEnt3d&>(c2), a2, b2);
      const ZyGeCircles circles(a1, b1, a2, b2, rho);
      if (circles.count > 0) {
        // The centre nearest to the mean of the hint points moved off their
        // curves by ρ along the unit normals toward each other.
        const ZyGeVector3d u1 = w1.normal(gTol), u2 = w2.normal(gTol);
        const ZyGePoint3d H1 = P1 + u1 * (side1 ? rho : -rho);
        const ZyGePoint3d H2 = P2 + u2 * (side2 ? -rho : rho);
        const ZyGePoint2d mean((H1.x + H2.x) / 2.0, (H1.y + H2.y) / 2.0);
        const int i = circles.selectCircleNearCenter(mean);
        Q = ZyGePoint3d(circles.centers[i].x, circles.centers[i].y, 0.0);
        t1 = O1.paramOf(Q, gTol);
        t2 = O2.paramOf(Q, gTol);
        found = true;
      }
    }
    if (!found) {
      // Every meeting of the offsets; the one nearest the hints in
      // parameters wins (the first on a tie).
      ZyGeImpCurveCurveInt3d ints(O1, O2, ZyGeVector3d(0.0, 0.0, 0.0), gTol);
      double best = 0.0;
      for (int i = 0; i < ints.numberOfIntPnts(); ++i) {
        double u = 0.0, v = 0.0;
        ints.getIntParams(i, u, v);
        const double score = std::fabs(u - t10) + std::fabs(v - t20);
        if (!found || score < best) {
          best = score;
          t1 = u;
          t2 = v;
          Q = O1.evalPoint(u);
          found = true;
        }
      }
    }
    if (!found) return *this;

    const ZyGePoint3d E1 = k1.point(t1), E2 = k2.point(t2);
    const ZyGeVector3d a = E1 - Q, b = E2 - Q;
    const ZyGeVector3d u = (X - Q).normal(gTol);
    // The sense whose arc passes Q + ρu, the point facing the corner X: the
    // short way past the corner.
    const double c = (u * rho - a).crossProduct(b - a).dotProduct(nrm);
    if (c > 0.0) {
      set(Q, a, nrm.crossProduct(a), rho, rho, 0.0, a.angleTo(b, nrm));
    } else {
      set(Q, a, a.crossProduct(nrm), rho, rho, 0.0, b.angleTo(a, nrm));
    }
    ZyGe::EntityId kind;
    success = !isDegenerate(kind, gTol) && !isClosed(gTol);
    notifyModified();
  } catch (...) {
    success = false;
  }
  return *this;
}

ZyGeImpEllipArc3d& ZyGeImpEllipArc3d::set(const ZyGeImpCurve3d& c1, const ZyGeImpCurve3d& c2,
                                          const ZyGeImpCurve3d& c3, double& t1, double& t2,
                                          double& t3, bool& success) {
  success = false;
  if (!c1.isKindOf(ZyGe::kCurve2d, true) || !c2.isKindOf(ZyGe::kCurve2d, true) ||
      !c3.isKindOf(ZyGe::kCurve2d, true)) {
    return *this;
  }
  if (c1.isKindOf(ZyGe::kLinearEnt2d, true) && c2.isKindOf(ZyGe::kLinearEnt2d, true) &&
      c3.isKindOf(ZyGe::kLinearEnt2d, true)) {
    return set(static_cast<const ZyGeImpLinearEnt3d&>(c1),
               static_cast<const ZyGeImpLinearEnt3d&>(c2),
               static_cast<const ZyGeImpLinearEnt3d&>(c3), t1, t2, t3, success);
  }
  try {
    ZyGeImpPointOnCurve3d k[3] = {ZyGeImpPointOnCurve3d(c1, true), ZyGeImpPointOnCurve3d(c2, true),
                                  ZyGeImpPointOnCurve3d(c3, true)};
    double* t[3] = {&t1, &t2, &t3};
    for (int it = 0; it < kMaxCircleIterations; ++it) {
      ZyGePoint2d P[3];
      ZyGeVector2d D[3], m[3];
      for (int i = 0; i < 3; ++i) {
        k[i].setParameter(*t[i]);
        P[i] = xy(k[i].point());
        const ZyGeVector3d d = k[i].deriv(1);
        D[i] = ZyGeVector2d(d.x, d.y);
        m[i] = ZyGeVector2d(-d.y, d.x).normal(ZyGeContext::gTol);
      }
      // Each normal toward the other two points.
      for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, l = (i + 2) % 3;
        if (m[i].dotProduct(P[j] - P[i]) < 0.0 || m[i].dotProduct(P[l] - P[i]) < 0.0) {
          m[i] = -m[i];
        }
      }
      // The centre at equal signed distance along the three normals.
      const ZyGeVector2d r1 = m[0] - m[1], r2 = m[1] - m[2];
      const double b1 = m[0].dotProduct(P[0].asVector()) - m[1].dotProduct(P[1].asVector());
      const double b2 = m[1].dotProduct(P[1].asVector()) - m[2].dotProduct(P[2].asVector());
      const double det = r1.x * r2.y - r1.y * r2.x;
      const ZyGePoint2d X((b1 * r2.y - b2 * r1.y) / det, (r1.x * b2 - r2.x * b1) / det);
      // Scale of the coordinates: rounding in the points and in δ grows with
      // it, so the thresholds below are relative to it (absolute ones never
      // settle, or fail the checks, for a figure far from the origin).
      double scale = std::max({1.0, std::fabs(X.x), std::fabs(X.y)});
      for (int i = 0; i < 3; ++i) scale = std::max({scale, std::fabs(P[i].x), std::fabs(P[i].y)});
      double delta[3];
      bool settled = true;
      for (int i = 0; i < 3; ++i) {
        const ZyGeVector2d E = X - P[i];
        const ZyGeVector3d a = k[i].deriv(2);
        const ZyGeVector2d Ei(a.x, a.y);
        // Newton on (X - C(t))·C'(t) = 0 with the second-order term kept.
        delta[i] = smallerRoot(D[i].dotProduct(Ei), D[i].lengthSqrd() - E.dotProduct(Ei),
                               -E.dotProduct(D[i]));
        // Settled when the step moves the point by rounding only.
        if (!(std::fabs(delta[i]) < 1e-15 || std::fabs(delta[i]) * D[i].length() < 1e-14 * scale)) {
          settled = false;
        }
      }
      if (settled) {
        double dist[3];
        for (int i = 0; i < 3; ++i) dist[i] = P[i].distanceTo(X);
        const double eq = 1e-12 * scale;
        const bool equal = std::fabs(dist[0] - dist[1]) < eq && std::fabs(dist[1] - dist[2]) < eq &&
                           std::fabs(dist[0] - dist[2]) < eq;
        bool normal = true;
        for (int i = 0; i < 3; ++i)
          normal = normal && std::fabs(D[i].dotProduct(X - P[i])) < 1e-10 * scale * D[i].length();
        if (!equal || !normal) return *this;
        const double r = (dist[0] + dist[1] + dist[2]) / 3.0;
        set(ZyGePoint3d(X.x, X.y, 0.0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), r, r, 0.0,
            kTwoPi);
        success = true;
        return *this;
      }
      for (int i = 0; i < 3; ++i) *t[i] += delta[i];
    }
  } catch (...) {
    success = false;
  }
  return *this;
}

ZyGeImpEllipArc3d& ZyGeImpEllipArc3d::set(const ZyGeImpLinearEnt3d& l1,
                                          const ZyGeImpLinearEnt3d& l2,
                                          const ZyGeImpLinearEnt3d& l3, double& t1, double& t2,
                                          double& t3, bool& success) {
  success = false;
  try {
    ZyGePoint2d p[6];
    lineOf(l1, p[0], p[1]);
    lineOf(l2, p[2], p[3]);
    lineOf(l3, p[4], p[5]);
    const ZyGeCircles circles(p[0], p[1], p[2], p[3], p[4], p[5]);
    if (circles.count < 1) return *this;
    const ZyGePoint2d h1 = xy(l1.evalPoint(t1)), h2 = xy(l2.evalPoint(t2)),
                      h3 = xy(l3.evalPoint(t3));
    const int i = circles.selectCircleNear(h1, h2, h3);
    const ZyGePoint3d c(circles.centers[i].x, circles.centers[i].y, 0.0);
    set(c, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), circles.radii[i], circles.radii[i], 0.0,
        kTwoPi);
    const ZyGeImpLinearEnt3d* lines[3] = {&l1, &l2, &l3};
    double* t[3] = {&t1, &t2, &t3};
    for (int j = 0; j < 3; ++j) {
      ZyGeImpPointOnCurve3d cursor(*lines[j], false);
      lines[j]->getClosestPointTo(c, cursor, ZyGeContext::gTol);
      *t[j] = cursor.parameter();
    }
    success = true;
  } catch (...) {
    success = false;
  }
  return *this;
}
