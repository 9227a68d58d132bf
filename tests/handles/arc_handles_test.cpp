// Circular and elliptical arc handles: constructors against closed forms,
// the three-point form and its error codes, the tangent pre-checks, the lazy
// default 2D arc, tags and z = 0 of 2D arcs.
#include <gtest/gtest.h>

#include <cmath>

#include "zyge_arc_handles.h"
#include "zyge_entity.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_linear_handles.h"
#include "zyge_point_handles.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The cast is unchecked, so h must be an arc handle whose object already exists. A default
// ZyGeCircArc2d has none until its first query, so query it before passing it here. Tests use this
// to read the centre's z, which the 2D handles do not return.
const ZyGeImpEllipArc3d& impOf(const ZyGeEntity2d& h) {
  return *static_cast<const ZyGeImpEllipArc3d*>(h.imp);
}

TEST(ArcHandles, HandlesAreTheFrameOnly) {
  // Checked at compile time, so the body does nothing at run time. A data member that makes one of
  // these handles larger stops the build.
  static_assert(sizeof(ZyGeCircArc3d) == 16 && sizeof(ZyGeCircArc2d) == 16, "");
  static_assert(sizeof(ZyGeEllipArc3d) == 16 && sizeof(ZyGeEllipArc2d) == 16, "");
}

TEST(ArcHandles, Tags) {
  ZyGeCircArc3d c3;
  ZyGeEllipArc3d e3;
  ZyGeEllipArc2d e2;
  // Built from a centre and radius because a default ZyGeCircArc2d has no object yet, and reading
  // its tag through imp would not be valid. The default 2D ellipse above is not lazy, so its tag
  // can be read at once.
  ZyGeCircArc2d c2(ZyGePoint2d(1, 1), 2.0);
  EXPECT_EQ(c3.imp->entityTag, 11);
  EXPECT_EQ(e3.imp->entityTag, 17);
  // The 2D tags are negative but are not the 3D tags negated: 17 pairs with -16, and 11 with -10.
  EXPECT_EQ(e2.imp->entityTag, -16);
  EXPECT_EQ(c2.imp->entityTag, -10);
}

// The lazy default: no object until the first query, then the unit circle
// with tag -10; a copy made before then is lazy too.
TEST(ArcHandles, DefaultCircArc2dIsLazyUnitCircle) {
  ZyGeCircArc2d a;
  EXPECT_TRUE(isInPreInitState(a.imp));
  ZyGeCircArc2d copy(a);
  EXPECT_TRUE(isInPreInitState(copy.imp));
  // This query is what builds the object, so the lazy checks must come before it and the tag check
  // after it.
  EXPECT_DOUBLE_EQ(a.radius(), 1.0);
  EXPECT_FALSE(isInPreInitState(a.imp));
  EXPECT_EQ(a.imp->entityTag, -10);
  EXPECT_EQ(a.center().x, 0.0);
  EXPECT_EQ(a.center().y, 0.0);
  EXPECT_FALSE(a.isClockWise());
  // Used as a curve argument it is the unit circle.
  ZyGePointOnCurve2d cursor(copy, kPi / 2);
  // Nothing has queried copy itself before the cursor takes it. Comparing the distance from the
  // origin keeps the check independent of where the parameter π/2 falls on the circle.
  const ZyGePoint2d p = cursor.point();
  EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12);
  // The braces matter: with ZyGeCircArc2d() instead, the line would declare a function named e.
  // The temporary is still lazy when the ellipse constructor receives it.
  ZyGeEllipArc2d e(ZyGeCircArc2d{});
  EXPECT_DOUBLE_EQ(e.majorRadius(), 1.0);
  EXPECT_DOUBLE_EQ(e.minorRadius(), 1.0);
}

// The circle through three points is equidistant from its centre; run
// translated and scaled. Catches a wrong circumcentre formula.
TEST(ArcHandles, ThreePointCircleThroughPoints) {
  // Tolerances below are multiplied by s, because rounding error grows with the coordinates: at s
  // = 250 the offset t is already (750, -1750, 500).
  for (double s : {1.0, 250.0}) {
    const ZyGeVector3d t(3 * s, -7 * s, 2 * s);
    const ZyGePoint3d p1 = ZyGePoint3d(s, 0, 0) + t, p2 = ZyGePoint3d(0, 2 * s, 0.5 * s) + t,
                      p3 = ZyGePoint3d(-s, -s, s) + t;
    ZyGeCircArc3d a;
    // Starts as an error so that the kErrNone check proves set() writes st on success.
    ZyGe::ErrorCondition st = ZyGe::kErrPointsColinear;
    a.set(p1, p2, p3, st);
    EXPECT_EQ(st, ZyGe::kErrNone);
    const double r = a.radius();
    for (const ZyGePoint3d& p : {p1, p2, p3}) {
      EXPECT_NEAR(a.center().distanceTo(p), r, 1e-9 * s);
      // This matters most for p2, which lies between the end points: it is at distance 0 only if
      // the arc sweeps through it and not round the other side.
      EXPECT_NEAR(a.distanceTo(p), 0.0, 1e-9 * s);
    }
    EXPECT_NEAR(a.startPoint().distanceTo(p1), 0.0, 1e-9 * s);
    EXPECT_NEAR(a.endPoint().distanceTo(p3), 0.0, 1e-9 * s);
    // p2 - p1 is a chord in the circle's plane, so the normal must be perpendicular to it.
    EXPECT_NEAR(a.normal().dotProduct(p2 - p1), 0.0, 1e-9 * s);
  }
  // Three points on the unit circle give the unit circle's arc.
  ZyGeCircArc2d u;
  ZyGe::ErrorCondition st;
  u.set(ZyGePoint2d(1, 0), ZyGePoint2d(0, 1), ZyGePoint2d(-1, 0), st);
  EXPECT_EQ(st, ZyGe::kErrNone);
  EXPECT_NEAR(u.radius(), 1.0, 1e-12);
  EXPECT_NEAR(u.center().x, 0.0, 1e-12);
  EXPECT_NEAR(u.center().y, 0.0, 1e-12);
  // Tolerance 0 asks for exactly z = 0, read from the implementation because the 2D centre has no
  // z.
  EXPECT_NEAR(impOf(u).center().z, 0.0, 0.0);
  EXPECT_FALSE(u.isClockWise());
  // From (1,0) through (0,1) to (-1,0) is a counter-clockwise half turn, hence a sweep of π.
  EXPECT_NEAR(u.endAng() - u.startAng(), kPi, 1e-12);
}

TEST(ArcHandles, ThreePointErrorCodes) {
  const ZyGePoint3d p(1, 1, 1), q(2, 3, 1), r(0, 4, 2);
  struct Case {
    ZyGePoint3d a, b, c;
    ZyGe::ErrorCondition want;
  };
  // The order of the checks is part of the contract: with all three points equal, the code is the
  // one for points 1 and 2. The collinear row uses distinct points on the diagonal x = y = z, so
  // no equality code applies.
  const Case cases[] = {{p, p, q, ZyGe::kErrPoints12Equal},
                        {p, q, p, ZyGe::kErrPoints13Equal},
                        {p, q, q, ZyGe::kErrPoints23Equal},
                        {p, p, p, ZyGe::kErrPoints12Equal},
                        {p, ZyGePoint3d(2, 2, 2), ZyGePoint3d(5, 5, 5), ZyGe::kErrPointsColinear},
                        {p, q, r, ZyGe::kErrNone}};
  for (const Case& c : cases) {
    // A fresh arc for each case, with a centre and radius unrelated to the points, so that a
    // partial update by a failed set() shows up.
    ZyGeCircArc3d arc(ZyGePoint3d(9, 9, 9), ZyGeVector3d::kZAxis, 3.0);
    // Starts as kErrNone so that each failing case must write its own code.
    ZyGe::ErrorCondition st = ZyGe::kErrNone;
    arc.set(c.a, c.b, c.c, st);
    EXPECT_EQ(st, c.want);
    if (c.want != ZyGe::kErrNone) {  // the arc is left unchanged
      EXPECT_EQ(arc.center(), ZyGePoint3d(9, 9, 9));
      EXPECT_EQ(arc.radius(), 3.0);
    }
  }
  ZyGeCircArc2d a2(ZyGePoint2d(5, 5), 2.0);
  ZyGe::ErrorCondition st;
  a2.set(ZyGePoint2d(0, 0), ZyGePoint2d(1, 1), ZyGePoint2d(3, 3), st);
  EXPECT_EQ(st, ZyGe::kErrPointsColinear);
  EXPECT_EQ(a2.radius(), 2.0);
  // Reuses the arc that the collinear call has just left unchanged; a failed set() does not stop
  // later ones.
  a2.set(ZyGePoint2d(0, 0), ZyGePoint2d(0, 0), ZyGePoint2d(3, 3), st);
  EXPECT_EQ(st, ZyGe::kErrPoints12Equal);
}

// Each call here must fail before a line is computed, return false and report the reason in st.
TEST(ArcHandles, TangentPreChecks) {
  ZyGeCircArc2d c(ZyGePoint2d(0, 0), 1.0);
  ZyGeLine2d l2;
  ZyGe::ErrorCondition st = ZyGe::kErrNone;
  EXPECT_FALSE(c.tangent(ZyGePoint2d(0.5, 0), l2, ZyGeContext::gTol, st));
  EXPECT_EQ(st, ZyGe::kErrPointInsideCircle);
  // This overload rejects a point on the circle. The overload without st accepts one and returns
  // the tangent there, as the query handle tests show.
  EXPECT_FALSE(c.tangent(ZyGePoint2d(0, 1), l2, ZyGeContext::gTol, st));
  EXPECT_EQ(st, ZyGe::kErrPointOnCurve);
  EXPECT_FALSE(c.tangent(ZyGePoint2d(1e70, 0), l2, ZyGeContext::gTol, st));
  EXPECT_EQ(st, ZyGe::kErrPointAtInfinity);

  ZyGeCircArc3d c3;
  ZyGeLine3d l3;
  // The negative sign checks that the size of the coordinate counts, not its signed value.
  EXPECT_FALSE(c3.tangent(ZyGePoint3d(-1e70, 0, 0), l3, ZyGeContext::gTol, st));
  EXPECT_EQ(st, ZyGe::kErrPointAtInfinity);
  EXPECT_FALSE(c3.tangent(ZyGePoint3d(0, 0.5, 0), l3, ZyGeContext::gTol, st));
  EXPECT_EQ(st, ZyGe::kErrPointInsideCircle);
  // Comparisons with NaN are false, so a test of the form x > limit would let it through; it must
  // be reported as a point at infinity.
  EXPECT_FALSE(c3.tangent(ZyGePoint3d(std::nan(""), 0, 0), l3, ZyGeContext::gTol, st));
  EXPECT_EQ(st, ZyGe::kErrPointAtInfinity);
}

// Circle constructors take the minor axis as normal × refVec: a clockwise 2D
// arc has normal -z, so its quarter from angle 0 to π/2 runs from refVec to
// -perp(refVec).
TEST(ArcHandles, OrientationAndAxes) {
  // With centre (2,3) and radius 2, angle 0 is (4,3), and a clockwise quarter ends at (2,3-2) =
  // (2,1). The counter-clockwise arc below ends at (2,5).
  ZyGeCircArc2d cw(ZyGePoint2d(2, 3), 2.0, 0.0, kPi / 2, ZyGeVector2d(1, 0), true);
  EXPECT_TRUE(cw.isClockWise());
  EXPECT_NEAR(cw.endPoint().x, 2.0, 1e-12);
  EXPECT_NEAR(cw.endPoint().y, 1.0, 1e-12);
  EXPECT_NEAR(cw.startPoint().x, 4.0, 1e-12);
  ZyGeCircArc2d ccw(ZyGePoint2d(2, 3), 2.0, 0.0, kPi / 2);
  EXPECT_FALSE(ccw.isClockWise());
  EXPECT_NEAR(ccw.endPoint().y, 5.0, 1e-12);

  const ZyGeVector3d n(0, 0, 1), ref(0, 1, 0);
  ZyGeCircArc3d a(ZyGePoint3d(1, 1, 1), n, ref, 3.0, 0.0, kPi / 2);
  EXPECT_TRUE(a.refVec().isParallelTo(ref));
  EXPECT_TRUE(a.normal().isCodirectionalTo(n));
  // n × ref is (-1,0,0), so the quarter ends at (1,1,1) + 3·(-1,0,0) = (-2,1,1). Swapping the
  // factors would give (4,1,1).
  EXPECT_TRUE(a.endPoint().isEqualTo(ZyGePoint3d(1, 1, 1) + 3.0 * n.crossProduct(ref)));
  // The setters chain on the same arc and keep its axes, so angle π lands at -ref = (0,-1,0).
  a.setRadius(1.0).setCenter(ZyGePoint3d(0, 0, 0)).setAngles(0.0, kPi);
  EXPECT_TRUE(a.endPoint().isEqualTo(ZyGePoint3d(0, -1, 0)));
  // The arguments are the normal, then the reference vector. The start angle is still 0, so the
  // start point moves to the new reference vector.
  a.setAxes(ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 0, 1));
  EXPECT_TRUE(a.normal().isCodirectionalTo(ZyGeVector3d(1, 0, 0)));
  EXPECT_TRUE(a.startPoint().isEqualTo(ZyGePoint3d(0, 0, 1)));
}

TEST(ArcHandles, Ellipses) {
  ZyGeEllipArc3d e(ZyGePoint3d(1, 2, 3), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 3.0, 1.0,
                   0.0, kPi / 2);
  EXPECT_FALSE(e.isCircular());
  EXPECT_TRUE(e.startPoint().isEqualTo(ZyGePoint3d(4, 2, 3)));
  EXPECT_TRUE(e.endPoint().isEqualTo(ZyGePoint3d(1, 3, 3)));
  // The major radius is 3, so equal radii now make the ellipse circular. Setting the major radius
  // next must leave the minor at 3.
  e.setMinorRadius(3.0);
  EXPECT_TRUE(e.isCircular());
  e.setMajorRadius(5.0);
  EXPECT_DOUBLE_EQ(e.minorRadius(), 3.0);
  EXPECT_DOUBLE_EQ(e.majorRadius(), 5.0);
  ZyGeCircArc3d c(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 2.0, 0.0,
                  kPi);
  // Replaces the angles as well as the radii: the end moves from a quarter turn to c's half turn,
  // at (-2,0,0).
  e.set(c);
  EXPECT_DOUBLE_EQ(e.majorRadius(), 2.0);
  EXPECT_TRUE(e.endPoint().isEqualTo(c.endPoint()));
  ZyGeEllipArc3d fromCirc(c);
  EXPECT_EQ(fromCirc.imp->entityTag, 17);
  // The ellipse gets an object of its own, so it does not share the circle's, which has a
  // different tag.
  EXPECT_NE(fromCirc.imp, c.imp);
  EXPECT_TRUE(fromCirc.startPoint().isEqualTo(c.startPoint()));

  // The direction comes from the two axes: (1,0) to (0,-1) turns clockwise. The axes set below,
  // (0,1) to (-1,0), turn counter-clockwise.
  ZyGeEllipArc2d e2(ZyGePoint2d(0, 0), ZyGeVector2d(1, 0), ZyGeVector2d(0, -1), 2.0, 1.0);
  EXPECT_TRUE(e2.isClockWise());
  EXPECT_EQ(impOf(e2).center().z, 0.0);
  e2.setAxes(ZyGeVector2d(0, 1), ZyGeVector2d(-1, 0)).setCenter(ZyGePoint2d(1, 1));
  EXPECT_FALSE(e2.isClockWise());
  e2.set(ZyGeCircArc2d(ZyGePoint2d(4, 4), 1.5));
  EXPECT_TRUE(e2.isCircular());
  EXPECT_NEAR(e2.center().x, 4.0, 0.0);
}

// Bulge 1 on the chord (0,0)-(2,0) is a half circle of radius 1 through
// (1,-1); translated and scaled alike. Catches a bulge applied to the left.
TEST(ArcHandles, BulgeForm) {
  for (double s : {1.0, 30.0}) {
    const ZyGeVector2d t(-4 * s, 9 * s);
    // With the flag false the bulge is a ratio, arc height over half chord: 1.0 gives radius s at
    // both scales.
    ZyGeCircArc2d a(ZyGePoint2d(0, 0) + t, ZyGePoint2d(2 * s, 0) + t, 1.0, false);
    EXPECT_EQ(a.imp->entityTag, -10);
    EXPECT_NEAR(a.radius(), s, 1e-9 * s);
    EXPECT_NEAR(a.center().x, s + t.x, 1e-9 * s);
    EXPECT_NEAR(a.center().y, t.y, 1e-9 * s);
    EXPECT_NEAR(a.distanceTo(ZyGePoint2d(s, -s) + t), 0.0, 1e-9 * s);
    // (s, s) is the top of the half circle on the wrong side. From the correct arc its nearest
    // points are the chord's ends, about 1.414·s away.
    EXPECT_GT(a.distanceTo(ZyGePoint2d(s, s) + t), s);
    // With the flag true the bulge is the arc height as a length, so it must scale with s. Half
    // chord s and height 0.5·s give radius 1.25·s.
    ZyGeCircArc2d b(ZyGePoint2d(0, 0) + t, ZyGePoint2d(2 * s, 0) + t, 0.5 * s, true);
    EXPECT_NEAR(b.distanceTo(ZyGePoint2d(s, -0.5 * s) + t), 0.0, 1e-9 * s);
  }
}

// The complement of the counter-clockwise quarter is the clockwise
// three-quarter arc between the same end points; twice gives the start.
TEST(ArcHandles, Complement) {
  ZyGeCircArc2d a(ZyGePoint2d(0, 0), 1.0, 0.0, kPi / 2);
  // Saved first because setToComplement() changes the arc in place.
  const ZyGePoint2d s0 = a.startPoint(), e0 = a.endPoint();
  a.setToComplement();
  EXPECT_TRUE(a.isClockWise());
  // The absolute value leaves the sign of the sweep open; its size is 2π - π/2.
  EXPECT_NEAR(std::fabs(a.endAng() - a.startAng()), 1.5 * kPi, 1e-9);  // radius 1
  EXPECT_NEAR(a.startPoint().x, s0.x, 1e-12);
  EXPECT_NEAR(a.startPoint().y, s0.y, 1e-12);
  EXPECT_NEAR(a.endPoint().x, e0.x, 1e-12);
  EXPECT_NEAR(a.endPoint().y, e0.y, 1e-12);
  // The middle of the old quarter is now in the gap, about 0.765 from either end point.
  EXPECT_GT(a.distanceTo(ZyGePoint2d(std::sqrt(0.5), std::sqrt(0.5))), 0.5);
  EXPECT_NEAR(a.distanceTo(ZyGePoint2d(-1, 0)), 0.0, 1e-12);
  a.setToComplement();
  EXPECT_FALSE(a.isClockWise());
  EXPECT_NEAR(std::fabs(a.endAng() - a.startAng()), 0.5 * kPi, 1e-9);
  EXPECT_NEAR(a.distanceTo(ZyGePoint2d(std::sqrt(0.5), std::sqrt(0.5))), 0.0, 1e-12);
}

}  // namespace
