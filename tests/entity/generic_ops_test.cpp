// The remaining generic bodies of the curve base on curves that supply only
// the pure operations: membership and parameter queries, closedness, the
// planarity, linearity and coplanarity tests, the farthest point, the
// reverse projection, 2D containment and orientation, evaluation beside a
// parameter and the intersection-point filter. Truth comes from the closed
// forms of the test shapes, dense sampling and a winding number on a dense
// polygon; geometric tables also run translated and scaled.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/geom_compare.h"
#include "support/test_curves.h"
#include "support/test_curves_more.h"
#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const ZyGeTol& tol() { return ZyGeContext::gTol; }

ZyGeTol pointTol(double t) {
  ZyGeTol r;
  r.pointTol = t;
  return r;
}

using zyge_test::near;

double dot(const ZyGePoint3d& p, const ZyGeVector3d& d) {
  return p.x * d.x + p.y * d.y + p.z * d.z;
}

// Placements every geometric table runs in: as built, moved, and moved and
// scaled up tenfold (a uniform positive scale keeps parameters, orientation
// and the farthest parameter along any direction).
struct Frame {
  std::string name;
  ZyGeMatrix3d m;
  double scale;
};

std::vector<Frame> frames() {
  return {{"identity", ZyGeMatrix3d::kIdentity, 1.0},
          {"translated", ZyGeMatrix3d::translation(ZyGeVector3d(3.0, -2.0, 5.0)), 1.0},
          {"scaled",
           ZyGeMatrix3d::translation(ZyGeVector3d(-40.0, 25.0, 7.0)) * ZyGeMatrix3d::scaling(10.0),
           10.0}};
}

// ---- Shapes with closed forms ---------------------------------------------------------

// (r cos t, r sin t, pitch t): the twisted test curve.
TestShapeFn helixShape(double r, double pitch) {
  return [r, pitch](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    const double c = std::cos(t), s = std::sin(t);
    p.set(r * c, r * s, pitch * t);
    d[1].set(-r * s, r * c, pitch);
    d[2].set(-r * c, -r * s, 0.0);
    d[3].set(r * s, -r * c, 0.0);
  };
}

// centre + a cos t u + b sin t v.
TestShapeFn ellipseShape(const ZyGePoint3d& centre, double a, double b,
                         const ZyGeVector3d& u = ZyGeVector3d(1, 0, 0),
                         const ZyGeVector3d& v = ZyGeVector3d(0, 1, 0)) {
  return [=](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    const double c = std::cos(t), s = std::sin(t);
    p = centre + u * (a * c) + v * (b * s);
    d[1] = u * (-a * s) + v * (b * c);
    d[2] = u * (-a * c) + v * (-b * s);
    d[3] = u * (a * s) + v * (-b * c);
  };
}

// The five-lobed star r(t) = 1 + 0.35 cos 5t: a non-convex closed curve.
TestShapeFn starShape() {
  return [](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    const double r = 1.0 + 0.35 * std::cos(5.0 * t);
    const double r1 = -1.75 * std::sin(5.0 * t);
    const double r2 = -8.75 * std::cos(5.0 * t);
    const double c = std::cos(t), s = std::sin(t);
    p.set(r * c, r * s, 0.0);
    d[1].set(r1 * c - r * s, r1 * s + r * c, 0.0);
    d[2].set(r2 * c - 2.0 * r1 * s - r * c, r2 * s + 2.0 * r1 * c - r * s, 0.0);
    d[3].set(0.0, 0.0, 0.0);
  };
}

// The graph (t, c3 t^3 + c2 t^2 + c1 t + c0, 0).
TestShapeFn cubicShape(double c3, double c2, double c1, double c0) {
  return [=](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    p.set(t, ((c3 * t + c2) * t + c1) * t + c0, 0.0);
    d[1].set(1.0, (3.0 * c3 * t + 2.0 * c2) * t + c1, 0.0);
    d[2].set(0.0, 6.0 * c3 * t + 2.0 * c2, 0.0);
    d[3].set(0.0, 6.0 * c3, 0.0);
  };
}

TestShapeFn lineShape(const ZyGePoint3d& p0, const ZyGeVector3d& dir) {
  return [p0, dir](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    p = p0 + dir * t;
    d[1] = dir;
    d[2] = ZyGeVector3d();
    d[3] = ZyGeVector3d();
  };
}

// The closed form placed by m.
ZyGePoint3d at(const TestShapeFn& shape, const ZyGeMatrix3d& m, double t) {
  ZyGePoint3d p;
  ZyGeVector3d d[4];
  shape(t, p, d);
  return m * p;
}
ZyGeVector3d tangentAt(const TestShapeFn& shape, const ZyGeMatrix3d& m, double t) {
  ZyGePoint3d p;
  ZyGeVector3d d[4];
  shape(t, p, d);
  return m * d[1];
}

TestFnCurve placed(const TestShapeFn& shape, double lo, double hi, const ZyGeMatrix3d& m) {
  TestFnCurve curve(shape, lo, hi);
  curve.transformBy(m);
  return curve;
}

// A unit vector across the tangent (any one, for a 3D curve).
ZyGeVector3d across(const ZyGeVector3d& tangent) {
  return tangent.crossProduct(tangent.perpVector()).normal();
}

// ---- Membership and parameters ------------------------------------------------------------

struct OnCase {
  const char* name;
  TestShapeFn shape;
  double lo;
  double hi;
};

std::vector<OnCase> onCases() {
  return {
      {"parabola", cubicShape(0.0, 1.0, 0.0, 0.0), -2.0, 2.0},
      {"cubic", cubicShape(1.0, -1.0, 0.5, 0.2), -1.5, 1.5},
      {"tilted arc",
       ellipseShape(ZyGePoint3d(1, 2, 3), 1.5, 1.5, ZyGeVector3d(0.6, 0, 0.8),
                    ZyGeVector3d(0, 1, 0)),
       0.3, 2.5},
      {"helix", helixShape(2.0, 0.5), 0.0, 3.0 * kPi},
  };
}

// Points of the curve are on it with their own parameter; points a little
// across the curve are not, and still get that parameter; points beyond an
// end get the end's parameter. Catches a paramOf that reports the cursor's
// start value instead of the search result, an isOn that ignores the
// distance, and a lost end candidate.
TEST(GenericOpsMembership, IsOnAndParamOfRoundTrip) {
  for (const Frame& f : frames()) {
    for (const OnCase& c : onCases()) {
      SCOPED_TRACE(f.name + " " + c.name);
      const TestFnCurve curve = placed(c.shape, c.lo, c.hi, f.m);
      const double span = c.hi - c.lo;
      const double off = 1e-5 * f.scale;
      for (const double t : {c.lo, c.lo + 1e-6, c.lo + 0.13 * span, c.lo + 0.5 * span,
                             c.lo + 0.77 * span, c.hi - 1e-6, c.hi}) {
        const ZyGePoint3d p = at(c.shape, f.m, t);
        double param = kNaN;
        EXPECT_TRUE(curve.isOn(p, param, tol())) << "t = " << t;
        EXPECT_NEAR(param, t, 1e-7) << "t = " << t;
        EXPECT_TRUE(curve.isOn(p, tol()));
        EXPECT_TRUE(curve.isWithinBounds(p, tol()));
        EXPECT_NEAR(curve.paramOf(p, tol()), t, 1e-7);

        const ZyGePoint3d q = p + across(tangentAt(c.shape, f.m, t)) * off;
        param = kNaN;
        EXPECT_FALSE(curve.isOn(q, param, tol())) << "t = " << t;
        EXPECT_NEAR(param, t, 1e-6) << "t = " << t;
        EXPECT_NEAR(curve.paramOf(q, tol()), t, 1e-6);
        // A tolerance wider than the offset accepts the point.
        ZyGeTol wide = tol();
        wide.pointTol = 2.0 * off;
        EXPECT_TRUE(curve.isOn(q, wide));
      }
      // Beyond the ends along the tangent: the end points are nearest.
      const ZyGePoint3d pastEnd =
          at(c.shape, f.m, c.hi) + tangentAt(c.shape, f.m, c.hi).normal() * (1e-3 * f.scale);
      const ZyGePoint3d beforeStart =
          at(c.shape, f.m, c.lo) - tangentAt(c.shape, f.m, c.lo).normal() * (1e-3 * f.scale);
      double param = kNaN;
      EXPECT_FALSE(curve.isOn(pastEnd, param, tol()));
      EXPECT_NEAR(param, c.hi, 1e-9);
      EXPECT_FALSE(curve.isOn(beforeStart, param, tol()));
      EXPECT_NEAR(param, c.lo, 1e-9);
    }
  }
}

// A parameter outside the interval is on the curve only when it names an
// end point: catches a test that looks at the bounds alone, or one that
// evaluates without comparing with the ends.
TEST(GenericOpsMembership, IsOnParameter) {
  const TestCircle circle;  // [0, 2 pi], closed
  EXPECT_TRUE(circle.isOn(0.0, tol()));
  EXPECT_TRUE(circle.isOn(kPi, tol()));
  EXPECT_TRUE(circle.isOn(kTwoPi, tol()));
  EXPECT_TRUE(circle.isOn(-kTwoPi, tol()));  // its point is the start point
  EXPECT_TRUE(circle.isOn(2.0 * kTwoPi, tol()));
  EXPECT_FALSE(circle.isOn(7.0, tol()));
  EXPECT_FALSE(circle.isOn(-0.5, tol()));

  const TestFnCurve arc = makeTestCircle(ZyGePoint3d::kOrigin, 1.0, ZyGeVector3d(1, 0, 0),
                                         ZyGeVector3d(0, 1, 0), 0.0, 1.0);
  EXPECT_TRUE(arc.isOn(0.5, tol()));
  EXPECT_TRUE(arc.isOn(1.0, tol()));
  EXPECT_FALSE(arc.isOn(1.5, tol()));
  EXPECT_FALSE(arc.isOn(-1e-3, tol()));
  EXPECT_TRUE(arc.isOn(kTwoPi, tol()));  // the carrier passes the start again
  EXPECT_TRUE(arc.isOn(1.0 + 1e-6, pointTol(1e-5)));

  // An interval open above accepts every parameter above its lower bound.
  TestParabola ray;
  ASSERT_TRUE(ray.setInterval(ZyGeImpInterval(true, 1.0, 1e-12), false));
  EXPECT_TRUE(ray.isOn(1e6, tol()));
  EXPECT_FALSE(ray.isOn(0.5, tol()));
  EXPECT_TRUE(ray.isOn(1.0, tol()));
}

// Start and end points of one-sided, two-sided and unbounded intervals.
TEST(GenericOpsMembership, EndPoints) {
  TestParabola p;  // [-2, 2]
  ZyGePoint3d start(kNaN, 0, 0), end(kNaN, 0, 0);
  ZyGeImpInterval interval;
  p.getInterval(interval, start, end);
  EXPECT_TRUE(near(start, ZyGePoint3d(-2, 4, 0), 1e-15));
  EXPECT_TRUE(near(end, ZyGePoint3d(2, 4, 0), 1e-15));
  ZyGePoint3d q;
  EXPECT_TRUE(p.hasStartPoint(q));
  EXPECT_TRUE(near(q, ZyGePoint3d(-2, 4, 0), 1e-15));
  EXPECT_TRUE(p.hasEndPoint(q));
  EXPECT_TRUE(near(q, ZyGePoint3d(2, 4, 0), 1e-15));

  // Bounded below only: both points are the start point.
  ASSERT_TRUE(p.setInterval(ZyGeImpInterval(true, 1.0, 1e-12), false));
  p.getInterval(interval, start, end);
  EXPECT_TRUE(near(start, ZyGePoint3d(1, 1, 0), 1e-15));
  EXPECT_TRUE(near(end, ZyGePoint3d(1, 1, 0), 1e-15));
  EXPECT_TRUE(p.hasStartPoint(q));
  q = ZyGePoint3d(7, 7, 7);
  EXPECT_FALSE(p.hasEndPoint(q));
  EXPECT_TRUE(near(q, ZyGePoint3d(1, 1, 0), 1e-15));
  EXPECT_FALSE(p.isClosed(tol()));

  // Unbounded: nothing is written.
  ASSERT_TRUE(p.setInterval(ZyGeImpInterval(), false));
  start = ZyGePoint3d(7, 8, 9);
  end = start;
  p.getInterval(interval, start, end);
  EXPECT_TRUE(near(start, ZyGePoint3d(7, 8, 9), 0.0));
  EXPECT_TRUE(near(end, ZyGePoint3d(7, 8, 9), 0.0));
  EXPECT_FALSE(p.hasStartPoint(q));
  EXPECT_FALSE(p.hasEndPoint(q));
}

// Closedness compares the end points under the tolerance. Catches a test
// that answers from periodicity, or compares parameters.
TEST(GenericOpsMembership, IsClosed) {
  for (const Frame& f : frames()) {
    SCOPED_TRACE(f.name);
    TestCircle periodic;
    periodic.transformBy(f.m);
    EXPECT_TRUE(periodic.isClosed(tol()));
    periodic.reverseParam();
    EXPECT_TRUE(periodic.isClosed(tol()));

    const TestShapeFn circle = ellipseShape(ZyGePoint3d(1, -1, 0), 2.0, 2.0);
    EXPECT_TRUE(placed(circle, 0.4, 0.4 + kTwoPi, f.m).isClosed(tol()));
    EXPECT_FALSE(placed(circle, 0.0, 3.0, f.m).isClosed(tol()));
    // A gap of 1e-6 in parameter is about 2e-6 scale long at the closure.
    const TestFnCurve nearlyClosed = placed(circle, 0.0, kTwoPi - 1e-6, f.m);
    EXPECT_FALSE(nearlyClosed.isClosed(tol()));
    EXPECT_TRUE(nearlyClosed.isClosed(pointTol(1e-5 * f.scale)));

    EXPECT_FALSE(placed(cubicShape(0, 1, 0, 0), -2, 2, f.m).isClosed(tol()));
    // One full turn of a helix returns above its start.
    EXPECT_FALSE(placed(helixShape(1.0, 0.2), 0.0, kTwoPi, f.m).isClosed(tol()));
    EXPECT_TRUE(placed(helixShape(1.0, 0.0), 0.0, kTwoPi, f.m).isClosed(tol()));
  }
}

// ---- Evaluation --------------------------------------------------------------------------

// The one-sided parameters step by the smallest doubled step from 1e-20
// that changes the parameter, which at these values is one unit in the
// last place. Catches a fixed offset (lost in rounding at 1e10) and a step
// that overshoots.
TEST(GenericOpsEvaluation, BesideTheParameter) {
  const TestFnCurve line =
      makeTestLine(ZyGePoint3d::kOrigin, ZyGeVector3d(1, 0, 0), -1e11, 1e11);  // x = t exactly
  ZyArray<ZyGeVector3d> derivs;
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(line.evalPointOnLeft(1e10, 0, derivs).x, std::nextafter(1e10, -inf));
  EXPECT_EQ(line.evalPointOnRight(1e10, 0, derivs).x, std::nextafter(1e10, inf));
  EXPECT_EQ(line.evalPointOnLeft(1.0, 0, derivs).x, std::nextafter(1.0, -inf));
  EXPECT_EQ(line.evalPointOnRight(1.0, 0, derivs).x, std::nextafter(1.0, inf));
  EXPECT_EQ(line.evalPointOnLeft(0.0, 0, derivs).x, -1e-20);
  EXPECT_EQ(line.evalPointOnRight(0.0, 0, derivs).x, 1e-20);

  // Derivatives 1 to n, the array emptied first.
  const TestParabola p;
  derivs.append(ZyGeVector3d(9, 9, 9));
  const ZyGePoint3d q = p.evalPoint(1.5, 2, derivs);
  EXPECT_TRUE(near(q, ZyGePoint3d(1.5, 2.25, 0), 1e-15));
  ASSERT_EQ(derivs.length(), 2);
  EXPECT_TRUE(
      near(ZyGePoint3d(derivs[0].x, derivs[0].y, derivs[0].z), ZyGePoint3d(1, 3, 0), 1e-15));
  EXPECT_TRUE(
      near(ZyGePoint3d(derivs[1].x, derivs[1].y, derivs[1].z), ZyGePoint3d(0, 2, 0), 1e-15));
  EXPECT_TRUE(near(p.evalPoint(-1.0), ZyGePoint3d(-1, 1, 0), 1e-15));
  p.evalPoint(0.5, 0, derivs);
  EXPECT_EQ(derivs.length(), 0);
}

// ---- Shape tests ----------------------------------------------------------------------------

bool pointOnPlane(const ZyGeImpPlanarEnt& plane, const ZyGePoint3d& p, double eps) {
  return std::fabs(plane.signedDistanceTo(p)) <= eps;
}

// Planarity holds for planar curves, with the plane holding every point of
// the curve (checked off the samples), and fails for the helix. Catches a
// fit through too few points and a plane that is not written.
TEST(GenericOpsShape, IsPlanar) {
  const ZyGeVector3d u(0.6, 0.0, 0.8), v(0.0, 1.0, 0.0);
  for (const Frame& f : frames()) {
    SCOPED_TRACE(f.name);
    struct Case {
      const char* name;
      TestShapeFn shape;
      double lo, hi;
      bool planar;
    };
    const std::vector<Case> cases = {
        {"tilted circle", ellipseShape(ZyGePoint3d(1, 2, 3), 1.5, 1.5, u, v), 0.0, kTwoPi, true},
        {"tilted ellipse arc", ellipseShape(ZyGePoint3d(-1, 0, 2), 3.0, 1.0, u, v), 0.2, 2.0, true},
        {"parabola", cubicShape(0, 1, 0, 0), -2.0, 2.0, true},
        {"line", lineShape(ZyGePoint3d(1, 1, 1), ZyGeVector3d(1, 2, 3)), -1.0, 2.0, true},
        {"helix", helixShape(2.0, 0.5), 0.0, 3.0 * kPi, false},
        // Only 0.01 out of plane over one turn.
        {"flat helix", helixShape(2.0, 0.01 / kTwoPi), 0.0, kTwoPi, false},
        // Off the plane z = 0 except at every sample (t = k / 16): would
        // catch planarity read off the samples alone.
        {"wave out of plane at the samples",
         [](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
           const double w = 16.0 * kPi;
           p.set(t, t * t, 0.1 * std::sin(w * t));
           d[1].set(1.0, 2.0 * t, 0.1 * w * std::cos(w * t));
           d[2].set(0.0, 2.0, -0.1 * w * w * std::sin(w * t));
           d[3].set(0.0, 0.0, -0.1 * w * w * w * std::cos(w * t));
         },
         0.0, 1.0, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const TestFnCurve curve = placed(c.shape, c.lo, c.hi, f.m);
      ZyGeImpPlanarEnt plane;
      ASSERT_EQ(curve.isPlanar(plane, tol()), c.planar);
      if (!c.planar) continue;
      for (int i = 0; i <= 40; ++i) {
        const double t = c.lo + (c.hi - c.lo) * i / 40.0;
        EXPECT_TRUE(pointOnPlane(plane, at(c.shape, f.m, t), 1e-9 * f.scale)) << "t = " << t;
      }
    }
    ZyGeImpPlanarEnt plane;
    ASSERT_TRUE(placed(cases[0].shape, 0.0, kTwoPi, f.m).isPlanar(plane, tol()));
    EXPECT_TRUE(plane.normal().isParallelTo(f.m * u.crossProduct(v)));
  }
}

// Linearity holds for straight curves only, with the line through them.
TEST(GenericOpsShape, IsLinear) {
  for (const Frame& f : frames()) {
    SCOPED_TRACE(f.name);
    const ZyGeVector3d dir(1, 2, -3);
    const TestShapeFn straight = lineShape(ZyGePoint3d(1, 1, 1), dir);
    ZyGeImpLinearEnt3d line;
    ASSERT_TRUE(placed(straight, -1.0, 2.0, f.m).isLinear(line, tol()));
    EXPECT_TRUE(line.direction().isParallelTo(f.m * dir));
    for (const double t : {-1.0, 0.3, 2.0, 10.0}) {
      const ZyGePoint3d p = at(straight, f.m, t);
      EXPECT_LT(p.distanceTo(line.closestPointTo(p, tol())), 1e-9 * f.scale);
    }

    EXPECT_FALSE(placed(cubicShape(0, 1, 0, 0), -2.0, 2.0, f.m).isLinear(line, tol()));
    EXPECT_FALSE(
        placed(ellipseShape(ZyGePoint3d::kOrigin, 1, 1), 0.0, 0.1, f.m).isLinear(line, tol()));
    EXPECT_FALSE(placed(helixShape(2.0, 0.5), 0.0, kPi, f.m).isLinear(line, tol()));
    // A bow of 1e-6 across a chord of 2 is straight only under a wide
    // tolerance.
    const TestShapeFn bow = cubicShape(0, -1e-6, 0, 1e-6);
    EXPECT_FALSE(placed(bow, -1.0, 1.0, f.m).isLinear(line, tol()));
    EXPECT_TRUE(placed(bow, -1.0, 1.0, f.m).isLinear(line, pointTol(2e-6 * f.scale)));
    // A wave whose zeros fall on every sample (t = k / 10): the samples are
    // collinear, the curve is not. Would catch: linearity read off the
    // samples alone.
    const TestShapeFn zeros = [](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
      const double w = 10.0 * kPi;
      p.set(t, 0.1 * std::sin(w * t), 0.0);
      d[1].set(1.0, 0.1 * w * std::cos(w * t), 0.0);
      d[2].set(0.0, -0.1 * w * w * std::sin(w * t), 0.0);
      d[3].set(0.0, -0.1 * w * w * w * std::cos(w * t), 0.0);
    };
    EXPECT_FALSE(placed(zeros, 0.0, 1.0, f.m).isLinear(line, tol()));
  }
}

bool lineInPlane(const TestShapeFn& shape, const ZyGeMatrix3d& m, const ZyGeImpPlanarEnt& plane,
                 double eps) {
  return pointOnPlane(plane, at(shape, m, -5.0), eps) &&
         pointOnPlane(plane, at(shape, m, 7.0), eps);
}

// Coplanarity of pairs of lines, lines and planar curves, two planar curves
// and a twisted curve; the plane returned holds both curves. Catches the
// skew/parallel cases being confused, a line tested against the wrong plane,
// and nearly parallel skew lines passing the unnormalised triple product.
TEST(GenericOpsShape, IsCoplanarWith) {
  const ZyGeVector3d u(0.6, 0.0, 0.8), v(0.0, 1.0, 0.0);
  const ZyGeVector3d n = u.crossProduct(v);
  const ZyGePoint3d c0(1, 2, 3);
  for (const Frame& f : frames()) {
    SCOPED_TRACE(f.name);
    const double eps = 1e-9 * f.scale;
    const auto line = [](const ZyGePoint3d& p, const ZyGeVector3d& d) { return lineShape(p, d); };
    // Lines: crossing in the plane of u, v through c0; parallel; coincident;
    // skew; nearly parallel and skew.
    const TestShapeFn la = line(c0, u);
    const TestShapeFn lb = line(c0 + v * 0.5, u + v);
    const TestShapeFn lParallel = line(c0 + v * 2.0, u * 3.0);
    const TestShapeFn lSame = line(c0 + u * 4.0, u * -2.0);
    const TestShapeFn lSkew = line(c0 + n * 0.5, v);
    const TestShapeFn lNearlyParallel = line(c0 + n * 1e-4, u + v * 1e-7);
    const TestShapeFn circle = ellipseShape(c0, 1.5, 1.5, u, v);
    const TestShapeFn circleSamePlane = ellipseShape(c0 + u * 0.5 + v * 0.2, 0.7, 0.7, v, u);
    const TestShapeFn circleParallelPlane = ellipseShape(c0 + n * 0.01, 1.5, 1.5, u, v);
    const TestShapeFn circleOtherPlane =
        ellipseShape(c0, 1.5, 1.5, u, ZyGeVector3d(0, 0.8, 0.6).crossProduct(u).normal());
    const TestShapeFn helix = helixShape(2.0, 0.5);

    struct Case {
      const char* name;
      TestShapeFn a, b;
      bool aLine, bLine;
      bool coplanar;
    };
    const std::vector<Case> cases = {
        {"crossing lines", la, lb, true, true, true},
        {"parallel lines", la, lParallel, true, true, true},
        {"coincident lines", la, lSame, true, true, true},
        {"skew lines", la, lSkew, true, true, false},
        {"nearly parallel skew lines", la, lNearlyParallel, true, true, false},
        {"line in the circle's plane", lb, circle, true, false, true},
        {"circle and a line in its plane", circle, lb, false, true, true},
        {"line beside the circle's plane", lSkew, circle, true, false, false},
        {"line piercing the circle's plane", line(c0, n + u), circle, true, false, false},
        {"circles in one plane", circle, circleSamePlane, false, false, true},
        {"circles in parallel planes", circle, circleParallelPlane, false, false, false},
        {"circles in crossing planes", circle, circleOtherPlane, false, false, false},
        {"circle and helix", circle, helix, false, false, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const double aHi = c.aLine ? 1.0 : kTwoPi, bHi = c.bLine ? 1.0 : kTwoPi;
      const TestFnCurve a = placed(c.a, 0.0, aHi, f.m);
      const TestFnCurve b = placed(c.b, 0.0, bHi, f.m);
      ZyGeImpPlanarEnt plane;
      ASSERT_EQ(a.isCoplanarWith(b, plane, tol()), c.coplanar);
      if (!c.coplanar) continue;
      for (const auto& [shape, isLine] : {std::pair<TestShapeFn, bool>{c.a, c.aLine},
                                          std::pair<TestShapeFn, bool>{c.b, c.bLine}}) {
        if (isLine) {
          EXPECT_TRUE(lineInPlane(shape, f.m, plane, eps));
        } else {
          for (int i = 0; i < 12; ++i) {
            EXPECT_TRUE(pointOnPlane(plane, at(shape, f.m, kTwoPi * i / 12.0), eps));
          }
        }
      }
    }
  }

  // Two curves of 2D handles lie in the XY plane whatever their points.
  TestFnCurve a = makeTestCircle(ZyGePoint3d(0, 0, 0), 1.0);
  TestFnCurve b = makeTestLine(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 1, 0), 0.0, 1.0);
  a.entityTag = -ZyGe::kCurve3d;
  b.entityTag = -ZyGe::kCurve3d;
  ZyGeImpPlanarEnt plane(ZyGePoint3d(5, 5, 5), ZyGeVector3d(1, 0, 0));
  ASSERT_TRUE(a.isCoplanarWith(b, plane, tol()));
  EXPECT_TRUE(plane.normal().isParallelTo(ZyGeVector3d::kZAxis));
  EXPECT_TRUE(pointOnPlane(plane, ZyGePoint3d::kOrigin, 1e-15));
}

// ---- Farthest point --------------------------------------------------------------------------

// The largest projection over 400001 equally spaced parameters.
double denseMax(const TestShapeFn& shape, const ZyGeMatrix3d& m, double lo, double hi,
                const ZyGeVector3d& d, double& argmax) {
  const int n = 400000;
  double best = -std::numeric_limits<double>::infinity();
  for (int i = 0; i <= n; ++i) {
    const double t = lo + (hi - lo) * i / n;
    const double a = dot(at(shape, m, t), d);
    if (a > best) {
      best = a;
      argmax = t;
    }
  }
  return best;
}

// The farthest point agrees with dense sampling, also where the maximum
// lies next to an end sample or across the closure of a closed curve.
// Catches a search that returns the best sample unrefined and one that
// never looks across the closure.
TEST(GenericOpsFarthest, AgreesWithDenseSampling) {
  struct Case {
    const char* name;
    TestShapeFn shape;
    double lo, hi;
    ZyGeVector3d d;
  };
  const std::vector<Case> cases = {
      {"circle inside", ellipseShape(ZyGePoint3d::kOrigin, 1, 1), 0.0, kTwoPi,
       ZyGeVector3d(std::cos(2.0), std::sin(2.0), 0)},
      // The maximum at 2 pi - 0.1, beside the closure.
      {"circle across the closure", ellipseShape(ZyGePoint3d::kOrigin, 1, 1), 0.0, kTwoPi,
       ZyGeVector3d(std::cos(-0.1), std::sin(-0.1), 0)},
      {"ellipse across the closure", ellipseShape(ZyGePoint3d(1, 1, 0), 3, 1), 0.0, kTwoPi,
       ZyGeVector3d(std::cos(0.05), std::sin(0.05), 0)},
      // The maximum at 0.05, inside the first span of samples.
      {"arc next to its start", ellipseShape(ZyGePoint3d::kOrigin, 1, 1), 0.0, kPi,
       ZyGeVector3d(std::cos(0.05), std::sin(0.05), 0)},
      {"arc beyond its end", ellipseShape(ZyGePoint3d::kOrigin, 1, 1), 0.0, 2.0,
       ZyGeVector3d(-1, 0.2, 0)},
      {"cubic", cubicShape(1.0, -1.0, -2.0, 0.0), -1.5, 2.0, ZyGeVector3d(0, 1, 0)},
      {"helix", helixShape(2.0, 0.5), 0.0, 3.0 * kPi, ZyGeVector3d(0.3, 0.9, 0.1)},
      {"helix upwards", helixShape(2.0, 0.5), 0.0, 3.0 * kPi, ZyGeVector3d(0, 0, 1)},
  };
  for (const Frame& f : frames()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(f.name + " " + c.name);
      TestFnCurve curve = placed(c.shape, c.lo, c.hi, f.m);
      const ZyGeVector3d d = c.d.normal();
      double argmax = 0.0;
      const double best = denseMax(c.shape, f.m, c.lo, c.hi, d, argmax);
      double param = kNaN;
      EXPECT_TRUE(curve.getFarthestPoint(d, param));
      EXPECT_GE(param, c.lo);
      EXPECT_LE(param, c.hi);
      EXPECT_NEAR(dot(at(c.shape, f.m, param), d), best, 1e-8 * f.scale);
      EXPECT_NEAR(param, argmax, 1e-3);
    }
  }

  // The periodic test circle: the wrap is searched on both sides.
  TestCircle circle;
  double param = kNaN;
  EXPECT_TRUE(circle.getFarthestPoint(ZyGeVector3d(std::cos(-0.1), std::sin(-0.1), 0), param));
  EXPECT_NEAR(param, kTwoPi - 0.1, 1e-4);
  EXPECT_TRUE(circle.getFarthestPoint(ZyGeVector3d(std::cos(0.1), std::sin(0.1), 0), param));
  EXPECT_NEAR(param, 0.1, 1e-4);
}

// A farthest end sample of an open curve gives that end's parameter
// exactly; a direction that is not a number gives false and leaves the
// parameter.
TEST(GenericOpsFarthest, EndsAndBadInput) {
  TestParabola parabola;  // [-2, 2]
  double param = kNaN;
  ZyArray<ZyGePoint3d> samples;
  ZyArray<double> params;
  parabola.getSamplePoints(20, samples, &params);
  ASSERT_EQ(params.length(), 20);
  // The end sample's own parameter (stepped to, so 2 within rounding).
  EXPECT_TRUE(parabola.getFarthestPoint(ZyGeVector3d(0.1, 1, 0), param));
  EXPECT_EQ(param, params[19]);
  EXPECT_NEAR(param, 2.0, 1e-14);
  EXPECT_TRUE(parabola.getFarthestPoint(ZyGeVector3d(-0.1, 1, 0), param));
  EXPECT_EQ(param, -2.0);

  param = 0.25;
  EXPECT_FALSE(parabola.getFarthestPoint(ZyGeVector3d(kNaN, 1, 0), param));
  EXPECT_EQ(param, 0.25);

  TestFnCurve broken = makeTestNanCurve(0.0, 1.0);
  param = 0.25;
  static_cast<void>(broken.getFarthestPoint(ZyGeVector3d(1, 0, 0), param));  // returns at all
}

// ---- Reverse projection ----------------------------------------------------------------------

// A test curve that intersects through the engine directly, standing in for
// the partner classes' own intersections.
class EngineCurve : public TestFnCurve {
 public:
  explicit EngineCurve(const TestFnCurve& base) : TestFnCurve(base) {}
  using ZyGeImpCurve3d::intersectWith;
  bool intersectWith(const ZyGeImpCurve3d& other, const ZyGeVector3d& normal,
                     ZyGeCurveIntData& record, const ZyGeTol& t) const override {
    ZyGeImpInterval r1, r2;
    getInterval(r1, false, false);
    other.getInterval(r2, false, false);
    return ZyGeCurveIntersection::intersect3d(*this, other, r1, r2, normal, record, t);
  }
};

// The point of the projection maps back to the curve point it came from.
// Catches a cursor left on the projection, the second curve's parameter
// taken for this one's, and a missing fallback.
TEST(GenericOpsReverseProject, MapsProjectionBack) {
  const TestShapeFn helix = helixShape(2.0, 0.5);
  const ZyGeVector3d dir = ZyGeVector3d(0.3, -0.2, 1.0);
  for (const Frame& f : frames()) {
    SCOPED_TRACE(f.name);
    const EngineCurve curve(placed(helix, 0.0, 3.0 * kPi, f.m));
    // The projection onto z = 0 along dir of the placed helix.
    const ZyGeMatrix3d m = f.m;
    const TestFnCurve image(
        [helix, m, dir](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
          ZyGePoint3d q;
          ZyGeVector3d e[4];
          helix(t, q, e);
          q = m * q;
          p = q - dir * (q.z / dir.z);
          for (int k = 1; k <= 3; ++k) {
            const ZyGeVector3d w = m * e[k];
            d[k] = w - dir * (w.z / dir.z);
          }
        },
        0.0, 3.0 * kPi);
    const ZyGeImpPlanarEnt plane(ZyGePoint3d::kOrigin, ZyGeVector3d::kZAxis);
    for (const double t : {0.4, 2.0, 5.5, 8.0}) {
      ZyGeImpPointOnCurve3d onImage(image, t, true);
      ZyGeImpPointOnCurve3d onCurve;
      ASSERT_TRUE(curve.reverseProject(onImage, plane, dir, onCurve, tol())) << "t = " << t;
      EXPECT_EQ(onCurve.curve(), &curve);
      EXPECT_NEAR(onCurve.parameter(), t, 1e-7);
      EXPECT_TRUE(near(onCurve.point(), at(helix, f.m, t), 1e-7 * f.scale));
    }

    // A point whose line misses the curve: the cursor stands at the upper
    // bound.
    ZyGeImpPointOnCurve3d off(image, 1.0, true);
    off.setPoint(
        1.0, ZyGePoint3d(50.0, 50.0, 0.0) + (f.m * ZyGePoint3d::kOrigin - ZyGePoint3d::kOrigin));
    ZyGeImpPointOnCurve3d onCurve;
    EXPECT_FALSE(curve.reverseProject(off, plane, dir, onCurve, tol()));
    EXPECT_EQ(onCurve.curve(), &curve);
    EXPECT_EQ(onCurve.parameter(), 3.0 * kPi);

    // No direction, no line.
    ZyGeImpPointOnCurve3d onImage(image, 2.0, true);
    EXPECT_FALSE(curve.reverseProject(onImage, plane, ZyGeVector3d::kIdentity, onCurve, tol()));
    EXPECT_EQ(onCurve.parameter(), 3.0 * kPi);

    // The non-virtual form asks the given curve.
    const TestParabola other;
    ZyGeImpPointOnCurve3d viaOther;
    ASSERT_TRUE(other.reverseProject(curve, onImage, plane, dir, viaOther, tol()));
    EXPECT_EQ(viaOther.curve(), &curve);
    EXPECT_NEAR(viaOther.parameter(), 2.0, 1e-7);
  }
}

// ---- Containment and orientation -------------------------------------------------------------

// Winding number of the closed polygon about (px, py).
int winding(const std::vector<ZyGePoint3d>& poly, double px, double py) {
  int w = 0;
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    const ZyGePoint3d& a = poly[i];
    const ZyGePoint3d& b = poly[(i + 1) % n];
    const double cross = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
    if (a.y <= py) {
      if (b.y > py && cross > 0) ++w;
    } else if (b.y <= py && cross < 0) {
      --w;
    }
  }
  return w;
}

double distanceToPolygon(const std::vector<ZyGePoint3d>& poly, double px, double py) {
  double best = std::numeric_limits<double>::infinity();
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    const ZyGePoint3d& a = poly[i];
    const ZyGePoint3d& b = poly[(i + 1) % n];
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double len2 = ex * ex + ey * ey;
    double s = len2 > 0 ? ((px - a.x) * ex + (py - a.y) * ey) / len2 : 0.0;
    s = std::fmin(1.0, std::fmax(0.0, s));
    best = std::fmin(best, std::hypot(px - a.x - s * ex, py - a.y - s * ey));
  }
  return best;
}

struct ClosedCase {
  const char* name;
  TestShapeFn shape;
  double lo, hi;
  bool reversed;
  bool ccw;  // about +Z, seen in XY
};

std::vector<ClosedCase> closedCases() {
  return {
      {"circle", ellipseShape(ZyGePoint3d(0.5, -0.3, 0), 2, 2), 0.0, kTwoPi, false, true},
      {"reversed circle", ellipseShape(ZyGePoint3d(0.5, -0.3, 0), 2, 2), 0.0, kTwoPi, true, false},
      {"ellipse from 0.7", ellipseShape(ZyGePoint3d(0, 0, 1), 3, 1.2), 0.7, 0.7 + kTwoPi, false,
       true},
      {"star", starShape(), 0.0, kTwoPi, false, true},
      {"reversed star", starShape(), 0.0, kTwoPi, true, false},
      // Seen from above a tilted circle is an ellipse; z plays no part.
      {"tilted circle",
       ellipseShape(ZyGePoint3d(0, 0, 0), 1.5, 1.5, ZyGeVector3d(0.8, 0, 0.6),
                    ZyGeVector3d(0.8, 0, 0.6).crossProduct(ZyGeVector3d(0, 0.6, -0.8)).normal()),
       0.0, kTwoPi, false, true},
      // Starting at the top, where the tangent is horizontal.
      {"circle from the top", ellipseShape(ZyGePoint3d::kOrigin, 1, 1), 0.5 * kPi, 2.5 * kPi, false,
       true},
  };
}

TestFnCurve closedCurve(const ClosedCase& c, const ZyGeMatrix3d& m) {
  TestFnCurve curve = placed(c.shape, c.lo, c.hi, m);
  if (c.reversed) curve.reverseParam();
  return curve;
}

// Inside and outside agree with the winding number of a dense polygon on a
// grid around each curve; the flag gives the orientation. Catches
// mis-signed half crossings at samples on the ray's line, a ray that counts
// crossings left of the point, and z taking part.
TEST(GenericOpsContains, AgreesWithWindingNumber) {
  for (const Frame& f : frames()) {
    for (const ClosedCase& c : closedCases()) {
      SCOPED_TRACE(f.name + " " + c.name);
      const TestFnCurve curve = closedCurve(c, f.m);
      std::vector<ZyGePoint3d> poly;
      const int n = 6000;
      double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
      for (int i = 0; i < n; ++i) {
        const ZyGePoint3d p = at(c.shape, ZyGeMatrix3d::kIdentity, c.lo + (c.hi - c.lo) * i / n);
        poly.push_back(p);
        xmin = std::fmin(xmin, p.x);
        xmax = std::fmax(xmax, p.x);
        ymin = std::fmin(ymin, p.y);
        ymax = std::fmax(ymax, p.y);
      }
      int inside = 0, outside = 0;
      const int g = 17;
      for (int i = 0; i <= g; ++i) {
        for (int j = 0; j <= g; ++j) {
          // In the curve's own coordinates; placed with the curve, off z = 0.
          const double px = xmin - 0.4 + (xmax - xmin + 0.8) * i / g;
          const double py = ymin - 0.4 + (ymax - ymin + 0.8) * j / g;
          if (distanceToPolygon(poly, px, py) < 1e-3) continue;
          const int w = winding(poly, px, py);
          const ZyGePoint3d p = f.m * ZyGePoint3d(px, py, 0.37);
          bool ccw = !c.ccw;
          const int r = curve.contains(p, ccw, tol());
          if (w != 0) {
            ++inside;
            EXPECT_EQ(r, 0) << "(" << px << ", " << py << ")";
            EXPECT_EQ(ccw, c.ccw) << "(" << px << ", " << py << ")";
          } else {
            ++outside;
            EXPECT_EQ(r, 1) << "(" << px << ", " << py << ")";
          }
        }
      }
      EXPECT_GT(inside, 10);
      EXPECT_GT(outside, 10);
    }
  }
}

// Points of the curve are on it (2); points 1e-6 to either side are inside
// and outside as the curve's direction says. Catches blocks that are not
// subdivided down to the point and a tolerance test on the wrong side.
TEST(GenericOpsContains, OnAndJustBeside) {
  for (const Frame& f : frames()) {
    for (const ClosedCase& c : closedCases()) {
      SCOPED_TRACE(f.name + " " + c.name);
      const TestFnCurve curve = closedCurve(c, f.m);
      const double sign = c.reversed ? -1.0 : 1.0;
      for (int i = 0; i < 9; ++i) {
        const double t = c.lo + (c.hi - c.lo) * (i + 0.31) / 9.0;
        const ZyGePoint3d p = at(c.shape, f.m, t);
        bool ccw = false;
        EXPECT_EQ(curve.contains(p, ccw, tol()), 2) << "t = " << t;
        // The left side of the direction of travel, in XY.
        const ZyGeVector3d d = tangentAt(c.shape, f.m, t) * sign;
        const ZyGeVector3d left = ZyGeVector3d(-d.y, d.x, 0.0).normal();
        const double off = 1e-6 * f.scale;
        const ZyGePoint3d toLeft = p + left * off;
        const ZyGePoint3d toRight = p - left * off;
        const ZyGePoint3d in = c.ccw ? toLeft : toRight;
        const ZyGePoint3d out = c.ccw ? toRight : toLeft;
        ccw = !c.ccw;
        EXPECT_EQ(curve.contains(in, ccw, tol()), 0) << "t = " << t;
        EXPECT_EQ(ccw, c.ccw);
        EXPECT_EQ(curve.contains(out, ccw, tol()), 1) << "t = " << t;
      }
    }
  }
}

// The ray from the point passes exactly through the closure of a circle
// that starts on it; the closure counts once.
TEST(GenericOpsContains, RayThroughTheClosure) {
  const TestCircle circle;  // starts and ends at (1, 0)
  bool ccw = false;
  EXPECT_EQ(circle.contains(ZyGePoint3d(0.0, 0.0, 0.0), ccw, tol()), 0);
  EXPECT_TRUE(ccw);
  EXPECT_EQ(circle.contains(ZyGePoint3d(0.5, 0.0, 0.0), ccw, tol()), 0);
  EXPECT_EQ(circle.contains(ZyGePoint3d(-0.999, 0.0, 0.0), ccw, tol()), 0);
  EXPECT_EQ(circle.contains(ZyGePoint3d(-2.0, 0.0, 0.0), ccw, tol()), 1);
  EXPECT_EQ(circle.contains(ZyGePoint3d(1.5, 0.0, 0.0), ccw, tol()), 1);
  EXPECT_EQ(circle.contains(ZyGePoint3d(1.0, 0.0, 0.0), ccw, tol()), 2);
  EXPECT_EQ(circle.contains(ZyGePoint3d(-1.0, 0.0, 0.0), ccw, tol()), 2);
  // Through the top and bottom, where the circle is tangent to the ray.
  EXPECT_EQ(circle.contains(ZyGePoint3d(-3.0, 1.0, 0.0), ccw, tol()), 1);
  EXPECT_EQ(circle.contains(ZyGePoint3d(-3.0, -1.0, 0.0), ccw, tol()), 1);

  TestCircle reversed;
  reversed.reverseParam();
  ccw = true;
  EXPECT_EQ(reversed.contains(ZyGePoint3d(0.2, 0.0, 0.0), ccw, tol()), 0);
  EXPECT_FALSE(ccw);  // inside a clockwise curve
}

// What cannot enclose anything answers "outside" and returns.
TEST(GenericOpsContains, BadInput) {
  const TestCircle circle;
  bool ccw = true;
  EXPECT_EQ(circle.contains(ZyGePoint3d(kNaN, 0.0, 0.0), ccw, tol()), 1);
  EXPECT_TRUE(ccw);
  TestParabola open;
  ASSERT_TRUE(open.setInterval(ZyGeImpInterval(true, 0.0, 1e-12), false));
  EXPECT_EQ(open.contains(ZyGePoint3d(0.0, 5.0, 0.0), ccw, tol()), 1);
  const TestFnCurve broken = makeTestNanCurve(0.0, 1.0);
  EXPECT_EQ(broken.contains(ZyGePoint3d(0.0, 0.0, 0.0), ccw, tol()), 1);
  EXPECT_FALSE(broken.isCounterClock());
}

// Orientation follows the direction of travel about +Z: reversing or
// mirroring flips it, moving and scaling keeps it. Catches the clockwise
// count of -1 being read as counter-clockwise, and a search that stops at a
// horizontal tangent.
TEST(GenericOpsContains, IsCounterClock) {
  for (const Frame& f : frames()) {
    for (const ClosedCase& c : closedCases()) {
      SCOPED_TRACE(f.name + " " + c.name);
      TestFnCurve curve = closedCurve(c, f.m);
      EXPECT_EQ(curve.isCounterClock(), c.ccw);
      curve.reverseParam();
      EXPECT_EQ(curve.isCounterClock(), !c.ccw);
      ZyGeMatrix3d mirror;
      mirror.entry[1][1] = -1.0;
      curve.transformBy(mirror);
      EXPECT_EQ(curve.isCounterClock(), c.ccw);
    }
  }
  TestCircle circle;
  EXPECT_TRUE(circle.isCounterClock());
  circle.reverseParam();
  EXPECT_FALSE(circle.isCounterClock());
  // Nothing but horizontal tangents: no orientation.
  EXPECT_FALSE(
      makeTestLine(ZyGePoint3d(0, 1, 0), ZyGeVector3d(1, 0, 0), 0.0, 1.0).isCounterClock());
}

// ---- Intersection point filter ---------------------------------------------------------------

// Rejected entries close up in order. Catches an index that advances past
// the entry moved into a rejected place, and both lists moved twice when
// they are one.
TEST(GenericOpsFilter, TestIntPoints) {
  const TestFnCurve a = makeTestSegment(ZyGePoint3d(0, 0, 0), ZyGePoint3d(4, 0, 0));
  const TestFnCurve b = makeTestSegment(ZyGePoint3d(0, -1, 0), ZyGePoint3d(0, 3, 0));
  // One list: entries 0 and 2 lie off the segment a.
  ZyGePoint3d pts[5] = {ZyGePoint3d(5, 0, 0), ZyGePoint3d(1, 0, 0), ZyGePoint3d(2, 1, 0),
                        ZyGePoint3d(3, 0, 0), ZyGePoint3d(4, 0, 0)};
  int count = 5;
  a.testIntPoints(a, count, pts, tol());
  ASSERT_EQ(count, 3);
  EXPECT_TRUE(near(pts[0], ZyGePoint3d(1, 0, 0), 0.0));
  EXPECT_TRUE(near(pts[1], ZyGePoint3d(3, 0, 0), 0.0));
  EXPECT_TRUE(near(pts[2], ZyGePoint3d(4, 0, 0), 0.0));

  // Two lists: an entry goes when either of its points is off its curve.
  ZyGePoint3d on1[4] = {ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0), ZyGePoint3d(9, 0, 0),
                        ZyGePoint3d(2, 0, 0)};
  ZyGePoint3d on2[4] = {ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 0), ZyGePoint3d(0, 1, 0),
                        ZyGePoint3d(0, 2, 0)};
  count = 4;
  a.testIntPoints(b, count, on1, on2, tol());
  ASSERT_EQ(count, 2);
  EXPECT_TRUE(near(on1[0], ZyGePoint3d(0, 0, 0), 0.0));
  EXPECT_TRUE(near(on2[0], ZyGePoint3d(0, 0, 0), 0.0));
  EXPECT_TRUE(near(on1[1], ZyGePoint3d(2, 0, 0), 0.0));
  EXPECT_TRUE(near(on2[1], ZyGePoint3d(0, 2, 0), 0.0));

  count = 0;
  a.testIntPoints(b, count, on1, on2, tol());
  EXPECT_EQ(count, 0);
}

// ---- NaN input never hangs ---------------------------------------------------------------------

TEST(GenericOpsRobustness, NanCurveAndPoints) {
  const TestFnCurve broken = makeTestNanCurve(0.0, 1.0);
  ZyGeImpPlanarEnt plane;
  ZyGeImpLinearEnt3d line;
  EXPECT_FALSE(broken.isPlanar(plane, tol()));
  EXPECT_FALSE(broken.isLinear(line, tol()));
  EXPECT_FALSE(broken.isClosed(tol()));
  const TestParabola parabola;
  EXPECT_FALSE(broken.isCoplanarWith(parabola, plane, tol()));
  double param = 0.0;
  EXPECT_FALSE(parabola.isOn(ZyGePoint3d(kNaN, 0, 0), param, tol()));
  EXPECT_FALSE(broken.isOn(ZyGePoint3d(0, 0, 0), param, tol()));
}

}  // namespace
