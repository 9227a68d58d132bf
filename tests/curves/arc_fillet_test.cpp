// Fillet arcs and circles tangent to three curves, checked by their
// defining properties: the centre at the radius from every curve, the arc
// ends at the curves' closest points to the centre with equal tangent
// directions there, and the named closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/plane_frames.h"
#include "zyge_array.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_point.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;

ZyGeImpLinearEnt3d line(const P3& p, const V3& d, bool as2d) {
  ZyGeImpLinearEnt3d l(p, d, false, false);
  if (as2d) l.entityTag = -ZyGe::kLine2d;
  return l;
}

ZyGeImpEllipArc3d circle(const P3& c, double r, bool as2d = false) {
  ZyGeImpEllipArc3d e(c, V3(1, 0, 0), V3(0, 1, 0), r, r);
  if (as2d) e.entityTag = -ZyGe::kCircArc2d;
  return e;
}

P3 arcPoint(const ZyGeImpEllipArc3d& a, double t) { return a.evalPoint(t); }

V3 arcTangent(const ZyGeImpEllipArc3d& a, double t) {
  ZyArray<V3> d;
  a.evalPoint(t, 1, d);
  return d[0];
}

// Both centre routes (the 2D-line circle construction and the offsets'
// local intersection), with a signed radius.
TEST(ArcFillet, TwoPerpendicularLines) {
  for (bool as2d : {true, false})
    for (double radius : {1.0, -1.0})
      for (const PlaneFrame& f : planeFrames()) {
        SCOPED_TRACE(std::string(f.name) + (as2d ? " 2d" : " 3d"));
        const ZyGeImpLinearEnt3d l1 = line(f.map(P3(0, 0, 0)), V3(1, 0, 0), as2d);
        const ZyGeImpLinearEnt3d l2 = line(f.map(P3(0, 0, 0)), V3(0, 1, 0), as2d);
        double t1 = 2 * f.k, t2 = 2 * f.k;
        bool ok = false;
        ZyGeImpEllipArc3d arc;
        arc.set(l1, l2, radius * f.k, t1, t2, ok);
        ASSERT_TRUE(ok);
        EXPECT_NEAR(arc.center().distanceTo(f.map(P3(1, 1, 0))), 0.0, 1e-9 * f.k);
        EXPECT_NEAR(t1, f.k, 1e-9 * f.k);
        EXPECT_NEAR(t2, f.k, 1e-9 * f.k);
        EXPECT_NEAR(arc.majorRadius(), f.k, 1e-9 * f.k);
        EXPECT_NEAR(arc.minorRadius(), f.k, 1e-9 * f.k);
        const V3 n = arc.majorAxis().crossProduct(arc.minorAxis());
        EXPECT_NEAR(n.z, -1.0, 1e-12);
        EXPECT_NEAR(arc.endAngle() - arc.startAngle(), kPi / 2, 1e-9);
        EXPECT_NEAR(arcPoint(arc, arc.startAngle()).distanceTo(f.map(P3(1, 0, 0))), 0.0,
                    1e-9 * f.k);
        EXPECT_NEAR(arcPoint(arc, arc.endAngle()).distanceTo(f.map(P3(0, 1, 0))), 0.0, 1e-9 * f.k);
        const double h = 1 - std::sqrt(0.5);
        const double mid = 0.5 * (arc.startAngle() + arc.endAngle());
        EXPECT_NEAR(arcPoint(arc, mid).distanceTo(f.map(P3(h, h, 0))), 0.0, 1e-9 * f.k);
      }
}

// Properties of a fillet between c1 and c2 of radius rho.
void expectFillet(const ZyGeImpEllipArc3d& arc, const ZyGeImpCurve3d& c1, double t1,
                  const ZyGeImpCurve3d& c2, double t2, double rho) {
  const P3 Q = arc.center();
  EXPECT_NEAR(arc.majorRadius(), rho, 1e-9);
  const P3 s = arcPoint(arc, arc.startAngle()), e = arcPoint(arc, arc.endAngle());
  // Arc ends at the curve points of the returned parameters, which are the
  // curves' closest points to the centre (at distance rho).
  EXPECT_NEAR(s.distanceTo(c1.evalPoint(t1)), 0.0, 1e-9);
  EXPECT_NEAR(e.distanceTo(c2.evalPoint(t2)), 0.0, 1e-9);
  ZyGeImpPointOnCurve3d k1(c1, false), k2(c2, false);
  c1.getClosestPointTo(Q, k1, ZyGeContext::gTol);
  c2.getClosestPointTo(Q, k2, ZyGeContext::gTol);
  EXPECT_NEAR(k1.point().distanceTo(s), 0.0, 1e-7);
  EXPECT_NEAR(k2.point().distanceTo(e), 0.0, 1e-7);
  EXPECT_NEAR(Q.distanceTo(k1.point()), rho, 1e-9);
  EXPECT_NEAR(Q.distanceTo(k2.point()), rho, 1e-9);
  // Tangent continuity: the arc's tangent at each end parallel to the curve's.
  ZyArray<V3> d1, d2;
  c1.evalPoint(t1, 1, d1);
  c2.evalPoint(t2, 1, d2);
  EXPECT_NEAR(arcTangent(arc, arc.startAngle()).normal().crossProduct(d1[0].normal()).length(), 0.0,
              1e-9);
  EXPECT_NEAR(arcTangent(arc, arc.endAngle()).normal().crossProduct(d2[0].normal()).length(), 0.0,
              1e-9);
}

TEST(ArcFillet, LineAndCircle) {
  // The line y = 0 and the unit circle about (0, 1.5): fillets of radius 0.5
  // on either side of the circle's foot.
  const ZyGeImpLinearEnt3d l(P3(0, 0, 0), V3(1, 0, 0), false, false);
  const ZyGeImpEllipArc3d c = circle(P3(0, 1.5, 0), 1.0);
  for (double side : {1.0, -1.0}) {
    double t1 = side * 1.5, t2 = side > 0 ? 2 * kPi - 0.5 : kPi + 0.5;
    bool ok = false;
    ZyGeImpEllipArc3d arc;
    arc.set(l, c, 0.5, t1, t2, ok);
    ASSERT_TRUE(ok) << side;
    // Centre at height 0.5 and at 1.5 from (0, 1.5): x = ±sqrt(1.25).
    EXPECT_NEAR(arc.center().distanceTo(P3(side * std::sqrt(1.25), 0.5, 0)), 0.0, 1e-9);
    expectFillet(arc, l, t1, c, t2, 0.5);
  }
}

TEST(ArcFillet, TwoCircles) {
  const ZyGeImpEllipArc3d c1 = circle(P3(0, 0, 0), 1.0), c2 = circle(P3(3, 0, 0), 1.0);
  double t1 = 0.5, t2 = kPi - 0.5;
  bool ok = false;
  ZyGeImpEllipArc3d arc;
  arc.set(c1, c2, 1.0, t1, t2, ok);
  ASSERT_TRUE(ok);
  // Externally tangent to both: centre at distance 2 from both centres.
  EXPECT_NEAR(arc.center().distanceTo(P3(1.5, std::sqrt(4 - 2.25), 0)), 0.0, 1e-9);
  expectFillet(arc, c1, t1, c2, t2, 1.0);
}

TEST(ArcFillet, FailuresKeepTheArc) {
  const ZyGeImpEllipArc3d before(P3(7, 7, 0), V3(1, 0, 0), V3(0, 1, 0), 3.0, 3.0, 0.2, 1.1);
  const ZyGeImpLinearEnt3d x0(P3(0, 0, 0), V3(1, 0, 0), false, false);
  const ZyGeImpLinearEnt3d y0(P3(0, 0, 0), V3(0, 1, 0), false, false);
  const ZyGeImpLinearEnt3d skew(P3(0, 0, 1), V3(0, 1, 0), false, false);
  const ZyGeImpLinearEnt3d x2(P3(0, 2, 0), V3(1, 0, 0), false, false);
  struct Row {
    const char* name;
    const ZyGeImpLinearEnt3d& l1;
    const ZyGeImpLinearEnt3d& l2;
    double radius, t1, t2;
  } rows[] = {
      {"skew lines", x0, skew, 1.0, 1.0, 1.0}, {"parallel tangents", x0, x2, 1.0, 1.0, 1.0},
      {"NaN hint", x0, y0, 1.0, kNaN, 1.0},    {"NaN radius", x0, y0, kNaN, 1.0, 1.0},
      {"zero radius", x0, y0, 0.0, 1.0, 1.0},
  };
  for (const Row& row : rows) {
    ZyGeImpEllipArc3d arc(before);
    double t1 = row.t1, t2 = row.t2;
    bool ok = true;
    arc.set(row.l1, row.l2, row.radius, t1, t2, ok);
    EXPECT_FALSE(ok) << row.name;
    EXPECT_TRUE(arc.center().isEqualTo(before.center()) &&
                arc.majorRadius() == before.majorRadius() &&
                arc.startAngle() == before.startAngle() && arc.endAngle() == before.endAngle())
        << row.name;
  }
}

// Three unit circles at the corners of an equilateral triangle of side 4:
// the circle touching all three from outside is centred at the centroid.
TEST(ArcTangentCircle, ThreeCircles) {
  const double s3 = std::sqrt(3.0);
  for (const PlaneFrame& f : planeFrames()) {
    SCOPED_TRACE(f.name);
    const ZyGeImpEllipArc3d c1 = circle(f.map(P3(0, 0, 0)), f.k, true);
    const ZyGeImpEllipArc3d c2 = circle(f.map(P3(4, 0, 0)), f.k, true);
    const ZyGeImpEllipArc3d c3 = circle(f.map(P3(2, 2 * s3, 0)), f.k, true);
    double t1 = kPi / 6 + 0.1, t2 = 5 * kPi / 6 - 0.1, t3 = 3 * kPi / 2 + 0.05;
    bool ok = false;
    const ZyGeImpEllipArc3d arc(c1, c2, c3, t1, t2, t3, ok);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(arc.center().distanceTo(f.map(P3(2, 2 / s3, 0))), 0.0, 1e-9 * f.k);
    EXPECT_NEAR(arc.majorRadius(), (4 / s3 - 1) * f.k, 1e-9 * f.k);
    EXPECT_NEAR(t1, kPi / 6, 1e-9);
    EXPECT_NEAR(t2, 5 * kPi / 6, 1e-9);
    EXPECT_NEAR(t3, 3 * kPi / 2, 1e-9);
  }
}

TEST(ArcTangentCircle, ThreeLinesOfATriangle) {
  // Sides of (0, 0), (4, 0), (0, 3) as 2D lines; hints near the incircle's
  // tangency points (1, 0), (3.4, 1.2)... on the hypotenuse, and (0, 1).
  const ZyGeImpLinearEnt3d a = line(P3(0, 0, 0), V3(1, 0, 0), true);
  const ZyGeImpLinearEnt3d b = line(P3(4, 0, 0), V3(-4, 3, 0), true);
  const ZyGeImpLinearEnt3d c = line(P3(0, 3, 0), V3(0, -1, 0), true);
  double t1 = 1.2, t2 = 0.45, t3 = 1.9;
  bool ok = false;
  ZyGeImpEllipArc3d arc;
  arc.set(static_cast<const ZyGeImpCurve3d&>(a), b, c, t1, t2, t3, ok);
  ASSERT_TRUE(ok);
  EXPECT_NEAR(arc.center().distanceTo(P3(1, 1, 0)), 0.0, 1e-12);
  EXPECT_NEAR(arc.majorRadius(), 1.0, 1e-12);
  // The tangency points (1, 0), (1.6, 1.8) and (0, 1).
  EXPECT_NEAR(a.evalPoint(t1).distanceTo(P3(1, 0, 0)), 0.0, 1e-12);
  EXPECT_NEAR(b.evalPoint(t2).distanceTo(P3(1.6, 1.8, 0)), 0.0, 1e-12);
  EXPECT_NEAR(c.evalPoint(t3).distanceTo(P3(0, 1, 0)), 0.0, 1e-12);
  // Hints near an excircle choose it instead: the one opposite (0, 0)
  // touches y = 0 at x = 6.
  t1 = 6.2, t2 = 0.42, t3 = -3.1;
  arc.set(a, b, c, t1, t2, t3, ok);
  ASSERT_TRUE(ok);
  EXPECT_NEAR(arc.center().distanceTo(P3(6, 6, 0)), 0.0, 1e-9);
  EXPECT_NEAR(arc.majorRadius(), 6.0, 1e-9);
}

TEST(ArcTangentCircle, Failures) {
  const ZyGeImpEllipArc3d before(P3(7, 7, 0), V3(1, 0, 0), V3(0, 1, 0), 3.0, 3.0, 0.2, 1.1);
  auto same = [&](const ZyGeImpEllipArc3d& a) {
    return a.center().isEqualTo(before.center()) && a.majorRadius() == before.majorRadius() &&
           a.startAngle() == before.startAngle();
  };
  {
    // One 3D curve among 2D ones.
    const ZyGeImpEllipArc3d c1 = circle(P3(0, 0, 0), 1, true), c2 = circle(P3(4, 0, 0), 1, true),
                            c3 = circle(P3(2, 3, 0), 1, false);
    ZyGeImpEllipArc3d arc(before);
    double t1 = 0.5, t2 = 2.5, t3 = 4.7;
    bool ok = true;
    arc.set(c1, c2, c3, t1, t2, t3, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(same(arc));
  }
  {
    // Concentric circles of radii 1, 2, 4: no circle touches all three.
    const ZyGeImpEllipArc3d c1 = circle(P3(0, 0, 0), 1, true), c2 = circle(P3(0, 0, 0), 2, true),
                            c3 = circle(P3(0, 0, 0), 4, true);
    ZyGeImpEllipArc3d arc(before);
    double t1 = 0.5, t2 = 2.5, t3 = 4.7;
    bool ok = true;
    arc.set(c1, c2, c3, t1, t2, t3, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(same(arc));
    t1 = kNaN;
    arc.set(c1, c2, c3, t1, t2, t3, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(same(arc));
  }
  {
    // Three lines through one point.
    const ZyGeImpLinearEnt3d a = line(P3(0, 0, 0), V3(1, 0, 0), true),
                             b = line(P3(0, 0, 0), V3(0, 1, 0), true),
                             c = line(P3(0, 0, 0), V3(1, 1, 0), true);
    ZyGeImpEllipArc3d arc(before);
    double t1 = 1, t2 = 1, t3 = 1;
    bool ok = true;
    arc.set(a, b, c, t1, t2, t3, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(same(arc));
  }
}

}  // namespace
