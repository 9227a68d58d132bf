// Segments tangent to curves, against closed forms: the common tangent of two
// circles, the tangent from a point to a circle (|Q - P|² + r² = |P - C|²)
// and to an ellipse (the polar of the point), and the 2D tangent-line
// constructions as a second method.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/plane_frames.h"
#include "zyge_arc_handles.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_tangent.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

ZyGeImpEllipArc3d circle(const ZyGePoint3d& c, double r) {
  return ZyGeImpEllipArc3d(c, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), r, r);
}

double planarCross(const ZyGeVector3d& a, const ZyGeVector3d& b) { return a.x * b.y - a.y * b.x; }

// A Newton that stops on its step alone, or leaves the segment one step
// behind the parameters, fails the residual and end-point checks.
TEST(LinearTangent, CommonTangentOfTwoCircles) {
  for (const PlaneFrame& f : planeFrames()) {
    SCOPED_TRACE(f.name);
    const ZyGeImpEllipArc3d c1 = circle(f.map(ZyGePoint3d(0, 0, 0)), f.k);
    const ZyGeImpEllipArc3d c2 = circle(f.map(ZyGePoint3d(4, 0, 0)), f.k);
    double t1 = 1.4, t2 = 1.8;
    bool ok = false;
    ZyGeImpLinearEnt3d seg;
    seg.set(c1, c2, t1, t2, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(seg.type(true), ZyGe::kLineSeg3d);
    EXPECT_NEAR(t1, kPi / 2, 1e-9);
    EXPECT_NEAR(t2, kPi / 2, 1e-9);
    const ZyGePoint3d a = seg.evalPoint(0.0), b = seg.evalPoint(1.0);
    EXPECT_NEAR(a.distanceTo(f.map(ZyGePoint3d(0, 1, 0))), 0.0, 1e-9 * f.k);
    EXPECT_NEAR(b.distanceTo(f.map(ZyGePoint3d(4, 1, 0))), 0.0, 1e-9 * f.k);
    // The segment sits at the returned parameters and is tangent there.
    EXPECT_NEAR(a.distanceTo(c1.evalPoint(t1)), 0.0, 1e-12 * f.k);
    EXPECT_NEAR(b.distanceTo(c2.evalPoint(t2)), 0.0, 1e-12 * f.k);
    ZyArray<ZyGeVector3d> d1, d2;
    c1.evalPoint(t1, 1, d1);
    c2.evalPoint(t2, 1, d2);
    const ZyGeVector3d D = b - a;
    EXPECT_LT(std::fabs(planarCross(d1[0], D)) / (d1[0].length() * D.length()), 1e-12);
    EXPECT_LT(std::fabs(planarCross(d2[0], D)) / (d2[0].length() * D.length()), 1e-12);
  }
  // The constructor form runs the same search.
  const ZyGeImpEllipArc3d c1 = circle(ZyGePoint3d(0, 0, 0), 1.0),
                          c2 = circle(ZyGePoint3d(4, 0, 0), 1.0);
  double t1 = 1.4, t2 = 1.8;
  const ZyGeImpLinearEnt3d built(c1, c2, t1, t2);
  EXPECT_NEAR(built.evalPoint(1.0).distanceTo(ZyGePoint3d(4, 1, 0)), 0.0, 1e-9);
}

// Concentric circles have no common tangent. Starting at equal angles the
// Jacobian vanishes and every step is zero: a search that trusts a settled
// step reports the radial segment as a tangent.
TEST(LinearTangent, NoCommonTangent) {
  const ZyGeImpEllipArc3d c1 = circle(ZyGePoint3d(0, 0, 0), 1.0),
                          c2 = circle(ZyGePoint3d(0, 0, 0), 3.0);
  for (double s : {0.3, 1.0, 2.5})
    for (double gap : {0.0, 0.2}) {
      double t1 = s, t2 = s + gap;
      bool ok = true;
      ZyGeImpLinearEnt3d seg;
      seg.set(c1, c2, t1, t2, ok);
      EXPECT_FALSE(ok) << s << " " << gap;
      EXPECT_EQ(seg.type(true), ZyGe::kLineSeg3d);
    }
}

// From (2, 0, 0) to the unit circle near t = 1: the tangency at π/3.
TEST(LinearTangent, FromPointToCircle) {
  for (const PlaneFrame& f : planeFrames()) {
    SCOPED_TRACE(f.name);
    const ZyGePoint3d C = f.map(ZyGePoint3d(0, 0, 0)), P = f.map(ZyGePoint3d(2, 0, 0));
    const ZyGeImpEllipArc3d c = circle(C, f.k);
    double t = 1.0;
    bool ok = false;
    ZyGeImpLinearEnt3d seg;
    seg.set(c, P, t, ok);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(t, kPi / 3, 1e-9);
    const ZyGePoint3d a = seg.evalPoint(0.0), q = seg.evalPoint(1.0);
    EXPECT_NEAR(a.distanceTo(P), 0.0, 1e-12 * f.k);
    EXPECT_NEAR(q.distanceTo(f.map(ZyGePoint3d(0.5, std::sqrt(3.0) / 2, 0))), 0.0, 1e-9 * f.k);
    const double lhs = (q - P).lengthSqrd() + f.k * f.k, rhs = (P - C).lengthSqrd();
    EXPECT_NEAR(lhs, rhs, 1e-9 * rhs);
  }
}

// Tangency at a parameter the walk samples (π/2, a dyadic point of
// [0, 2π]) and at one between samples: both at the closed-form point.
TEST(LinearTangent, AtAndBetweenSamples) {
  const ZyGeImpEllipArc3d c = circle(ZyGePoint3d(0, 0, 0), 1.0);
  for (double at : {kPi / 2, kPi / 2 + 0.0123457}) {
    const ZyGePoint3d Q(std::cos(at), std::sin(at), 0);
    const ZyGePoint3d P = Q + ZyGeVector3d(-std::sin(at), std::cos(at), 0) * 2.0;
    double t = at + 0.05;
    bool ok = false;
    ZyGeImpLinearEnt3d seg;
    seg.set(c, P, t, ok);
    ASSERT_TRUE(ok) << at;
    EXPECT_NEAR(t, at, 1e-9);
    EXPECT_NEAR(seg.evalPoint(1.0).distanceTo(Q), 0.0, 1e-9);
  }
}

// A seam-blind distance picks the far tangency; across the seam the one
// just above the lower bound is nearest to a start just below the upper.
TEST(LinearTangent, AcrossTheSeam) {
  const ZyGeImpEllipArc3d c = circle(ZyGePoint3d(0, 0, 0), 1.0);
  const double at = 0.05;
  const ZyGePoint3d Q(std::cos(at), std::sin(at), 0);
  const ZyGePoint3d P = Q + ZyGeVector3d(-std::sin(at), std::cos(at), 0) * 1.5;
  double t = 2 * kPi - 0.02;
  bool ok = false;
  ZyGeImpLinearEnt3d seg;
  seg.set(c, P, t, ok);
  ASSERT_TRUE(ok);
  EXPECT_NEAR(t, at, 1e-9);
}

// Cross-check with the 2D construction: ellipse radii 2 and 1 from (4, 0)
// touches at (1, ±√3/2).
TEST(LinearTangent, EllipseAgreesWithTangentLines) {
  const ZyGeImpEllipArc3d e(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2.0,
                            1.0);
  const ZyGeEllipArc2d e2(ZyGePoint2d(0, 0), ZyGeVector2d(1, 0), ZyGeVector2d(0, 1), 2.0, 1.0);
  const ZyGeLines lines(e2, ZyGePoint2d(4, 0));
  ASSERT_EQ(lines.count, 2);
  for (double hint : {1.0, -1.0}) {
    double t = hint;
    bool ok = false;
    ZyGeImpLinearEnt3d seg;
    seg.set(e, ZyGePoint3d(4, 0, 0), t, ok);
    ASSERT_TRUE(ok);
    const ZyGePoint3d q = seg.evalPoint(1.0);
    EXPECT_NEAR(q.x, 1.0, 1e-9);
    EXPECT_NEAR(q.y, hint * std::sqrt(3.0) / 2, 1e-9);
    const int k = hint > 0 ? 0 : 1;
    const ZyGePoint2d q2 = lines.points[k] + lines.directions[k] * lines.params2[k];
    EXPECT_NEAR(q.x, q2.x, 1e-9);
    EXPECT_NEAR(q.y, q2.y, 1e-9);
  }
}

TEST(LinearTangent, PointOnCurveAndOffPlane) {
  const ZyGeImpEllipArc3d c = circle(ZyGePoint3d(0, 0, 0), 1.0);
  double t = 0.3;
  bool ok = false;
  ZyGeImpLinearEnt3d seg(ZyGePoint3d(5, 5, 5), ZyGeVector3d(1, 2, 3), false, false);
  seg.set(c, ZyGePoint3d(1, 0, 0), t, ok);
  EXPECT_TRUE(ok);
  EXPECT_NEAR(seg.evalPoint(0.0).distanceTo(ZyGePoint3d(1, 0, 0)), 0.0, 1e-9);
  EXPECT_NEAR(seg.evalPoint(1.0).distanceTo(ZyGePoint3d(1, 0, 0)), 0.0, 1e-9);

  ZyGeImpLinearEnt3d off(ZyGePoint3d(5, 5, 5), ZyGeVector3d(1, 2, 3), false, false);
  t = 1.0;
  off.set(c, ZyGePoint3d(2, 0, 1), t, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(off.type(true), ZyGe::kLineSeg3d);
  EXPECT_NEAR(off.pointOnLine().distanceTo(ZyGePoint3d(5, 5, 5)), 0.0, 0.0);
  EXPECT_NEAR(t, 1.0, 0.0);

  // Inside the circle there is no tangent.
  t = 1.0;
  seg.set(c, ZyGePoint3d(0.2, 0.1, 0), t, ok);
  EXPECT_FALSE(ok);
}

TEST(LinearTangent, BadInputIsContained) {
  const ZyGeImpEllipArc3d c = circle(ZyGePoint3d(0, 0, 0), 1.0);
  double t = 1.0;
  bool ok = true;
  ZyGeImpLinearEnt3d seg;
  seg.set(c, ZyGePoint3d(kNaN, 0, 0), t, ok);
  EXPECT_FALSE(ok);
  t = kNaN;
  seg.set(c, ZyGePoint3d(2, 0, 0), t, ok);  // any answer, but it returns
  double t1 = kNaN, t2 = 0.0;
  seg.set(c, circle(ZyGePoint3d(4, 0, 0), 1.0), t1, t2, ok);
  EXPECT_FALSE(ok);
  // An unbounded line: the walk is bounded.
  const ZyGeImpLinearEnt3d line(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), false, false);
  t = 3.0;
  seg.set(line, ZyGePoint3d(0, 2, 0), t, ok);
  EXPECT_FALSE(ok);
}

}  // namespace
