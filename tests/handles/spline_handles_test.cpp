// NURBS curve handles against a de Boor evaluation written here (homogeneous
// coordinates, the textbook triangle), in 3D and in the plane z = 0, and the
// spline base members on the same curves.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "support/geom_compare.h"
#include "zyge_array.h"
#include "zyge_imp_nurb.h"
#include "zyge_knot_vector.h"
#include "zyge_spline_handles.h"

namespace {

using zyge_test::near;

// The handles are the frame only: the curve lives in the implementation.
static_assert(sizeof(ZyGeNurbCurve3d) == 16 && sizeof(ZyGeNurbCurve2d) == 16, "");
static_assert(sizeof(ZyGeCubicSplineCurve3d) == 16 && sizeof(ZyGeCubicSplineCurve2d) == 16, "");

struct Homog {
  double x, y, z, w;
};

// The point at t of the rational B-spline of the degree over clamped knots,
// by de Boor's triangle on the weighted control points.
ZyGePoint3d deBoor(int degree, const std::vector<double>& knots,
                   const std::vector<ZyGePoint3d>& points, const std::vector<double>& weights,
                   double t) {
  const int n = static_cast<int>(points.size());
  int span = degree;
  while (span < n - 1 && t >= knots[span + 1]) ++span;
  std::vector<Homog> d(degree + 1);
  for (int j = 0; j <= degree; ++j) {
    const int i = span - degree + j;
    const double w = weights[i];
    d[j] = {points[i].x * w, points[i].y * w, points[i].z * w, w};
  }
  for (int r = 1; r <= degree; ++r) {
    for (int j = degree; j >= r; --j) {
      const int i = span - degree + j;
      const double a = (t - knots[i]) / (knots[i + degree + 1 - r] - knots[i]);
      d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y,
              (1 - a) * d[j - 1].z + a * d[j].z, (1 - a) * d[j - 1].w + a * d[j].w};
    }
  }
  return ZyGePoint3d(d[degree].x / d[degree].w, d[degree].y / d[degree].w,
                     d[degree].z / d[degree].w);
}

ZyGeKnotVector knotsOf(const std::vector<double>& k) {
  ZyArray<double> a;
  for (double x : k) a.append(x);
  return ZyGeKnotVector(a, 1e-9);
}

template <class P>
ZyArray<P> arrayOf(const std::vector<P>& v) {
  ZyArray<P> a;
  for (const P& p : v) a.append(p);
  return a;
}

ZyArray<double> arrayOf(const std::vector<double>& v) {
  ZyArray<double> a;
  for (double x : v) a.append(x);
  return a;
}

// Placements of the quarter circle: the table also runs moved and scaled.
struct Placement {
  ZyGePoint3d center;
  double radius;
};
const Placement kPlacements[] = {{{0, 0, 0}, 1.0}, {{12.5, -7.25, 0}, 1.0}, {{-3, 4, 0}, 250.0}};

const double kHalfRoot2 = std::sqrt(0.5);
const std::vector<double> kQuarterKnots = {0, 0, 0, 1, 1, 1};
const std::vector<double> kQuarterWeights = {1, kHalfRoot2, 1};

std::vector<ZyGePoint3d> quarterPoints(const Placement& p) {
  const ZyGePoint3d& c = p.center;
  const double r = p.radius;
  return {ZyGePoint3d(c.x + r, c.y, 0), ZyGePoint3d(c.x + r, c.y + r, 0),
          ZyGePoint3d(c.x, c.y + r, 0)};
}

// Catches: weights dropped (a parabola, off the circle), weights applied to
// the wrong points, z or a coordinate lost in the 2D conversion.
TEST(NurbCurveHandles, RationalQuarterCircleMatchesDeBoor3d) {
  for (const Placement& pl : kPlacements) {
    const std::vector<ZyGePoint3d> pts = quarterPoints(pl);
    const ZyGeNurbCurve3d c(2, knotsOf(kQuarterKnots), arrayOf(pts), arrayOf(kQuarterWeights));
    EXPECT_EQ(c.type(), ZyGe::kNurbCurve3d);
    EXPECT_TRUE(c.isRational());
    EXPECT_EQ(c.degree(), 2);
    EXPECT_EQ(c.order(), 3);
    EXPECT_EQ(c.numKnots(), 6);
    EXPECT_EQ(c.numControlPoints(), 3);
    EXPECT_EQ(c.numWeights(), 3);
    EXPECT_NEAR(c.weightAt(1), kHalfRoot2, 1e-15);
    EXPECT_DOUBLE_EQ(c.startParam(), 0.0);
    EXPECT_DOUBLE_EQ(c.endParam(), 1.0);
    EXPECT_TRUE(near(c.controlPointAt(1), pts[1], 1e-12 * pl.radius));
    EXPECT_TRUE(near(c.startPoint(), pts[0], 1e-12 * pl.radius));
    EXPECT_TRUE(near(c.endPoint(), pts[2], 1e-12 * pl.radius));
    for (int i = 0; i <= 20; ++i) {
      const double t = i / 20.0;
      const ZyGePoint3d p = c.evalPoint(t);
      EXPECT_TRUE(near(p, deBoor(2, kQuarterKnots, pts, kQuarterWeights, t), 1e-12 * pl.radius))
          << t;
      EXPECT_NEAR(p.distanceTo(pl.center), pl.radius, 1e-12 * pl.radius) << t;
    }
  }
}

TEST(NurbCurveHandles, RationalQuarterCircleMatchesDeBoor2d) {
  for (const Placement& pl : kPlacements) {
    const std::vector<ZyGePoint3d> pts = quarterPoints(pl);
    std::vector<ZyGePoint2d> pts2;
    for (const ZyGePoint3d& p : pts) pts2.emplace_back(p.x, p.y);
    const ZyGeNurbCurve2d c(2, knotsOf(kQuarterKnots), arrayOf(pts2), arrayOf(kQuarterWeights));
    EXPECT_EQ(c.type(), ZyGe::kNurbCurve2d);
    EXPECT_TRUE(c.isRational());
    EXPECT_EQ(c.degree(), 2);
    EXPECT_EQ(c.numKnots(), 6);
    EXPECT_EQ(c.numControlPoints(), 3);
    EXPECT_TRUE(near(c.controlPointAt(2), pts2[2], 1e-12 * pl.radius));
    EXPECT_TRUE(near(c.endPoint(), pts2[2], 1e-12 * pl.radius));
    const ZyGePoint2d center(pl.center.x, pl.center.y);
    for (int i = 0; i <= 20; ++i) {
      const double t = i / 20.0;
      const ZyGePoint2d p = c.evalPoint(t);
      const ZyGePoint3d q = deBoor(2, kQuarterKnots, pts, kQuarterWeights, t);
      EXPECT_TRUE(near(p, ZyGePoint2d(q.x, q.y), 1e-12 * pl.radius)) << t;
      EXPECT_NEAR(p.distanceTo(center), pl.radius, 1e-12 * pl.radius) << t;
    }
    int degree = 0;
    bool rational = false, periodic = true;
    ZyGeKnotVector knots(1e-9);
    ZyArray<ZyGePoint2d> back;
    ZyArray<double> weights;
    c.getDefinitionData(degree, rational, periodic, knots, back, weights);
    EXPECT_EQ(degree, 2);
    EXPECT_TRUE(rational);
    EXPECT_FALSE(periodic);
    ASSERT_EQ(back.length(), 3);
    ASSERT_EQ(weights.length(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(near(back[i], pts2[static_cast<std::size_t>(i)], 1e-12 * pl.radius));
      EXPECT_NEAR(weights[i], kQuarterWeights[static_cast<std::size_t>(i)], 1e-15);
    }
  }
}

// A clamped cubic with one interior knot, for the editing tests.
const std::vector<double> kCubicKnots = {0, 0, 0, 0, 1, 2, 2, 2, 2};
const std::vector<ZyGePoint3d> kCubicPoints = {
    {0, 0, 0}, {1, 2, 0.5}, {2, -1, 1}, {3, 3, -1}, {4, 0, 0}};
const std::vector<double> kUnitWeights(5, 1.0);

// Catches: knots() returning a copy taken at construction, and a knot edit
// that leaves the evaluation cache of the old knots (the spline base's
// setter on a NURBS curve).
TEST(NurbCurveHandles, KnotsFollowEdits) {
  ZyGeNurbCurve3d c(3, knotsOf(kCubicKnots), arrayOf(kCubicPoints));
  EXPECT_FALSE(c.isRational());
  const ZyGeKnotVector& knots = c.knots();
  ASSERT_EQ(knots.length(), 9);
  const ZyGePoint3d before = c.evalPoint(1.3);  // fills the evaluation cache
  c.setKnotAt(4, 1.25);
  EXPECT_DOUBLE_EQ(knots[4], 1.25);
  EXPECT_DOUBLE_EQ(c.knotAt(4), 1.25);
  std::vector<double> edited = kCubicKnots;
  edited[4] = 1.25;
  EXPECT_TRUE(near(c.evalPoint(1.3), deBoor(3, edited, kCubicPoints, kUnitWeights, 1.3), 1e-12));
  EXPECT_FALSE(near(c.evalPoint(1.3), before, 1e-6));

  // A knot out of order is refused.
  c.setKnotAt(4, 3.0);
  EXPECT_DOUBLE_EQ(knots[4], 1.25);

  // Inserting a knot keeps the shape and shows in the same vector.
  c.insertKnot(0.5);
  EXPECT_EQ(c.numKnots(), 10);
  EXPECT_EQ(knots.length(), 10);
  EXPECT_DOUBLE_EQ(knots[4], 0.5);
  EXPECT_EQ(c.numControlPoints(), 6);
  for (int i = 0; i <= 16; ++i) {
    const double t = i / 8.0;
    EXPECT_TRUE(near(c.evalPoint(t), deBoor(3, edited, kCubicPoints, kUnitWeights, t), 1e-12)) << t;
  }

  // Moving a control point: the curve follows in the same way.
  ZyGeNurbCurve3d d(3, knotsOf(kCubicKnots), arrayOf(kCubicPoints));
  (void)d.evalPoint(0.7);
  d.setControlPointAt(2, ZyGePoint3d(2, 5, 1));
  std::vector<ZyGePoint3d> moved = kCubicPoints;
  moved[2] = ZyGePoint3d(2, 5, 1);
  EXPECT_TRUE(near(d.controlPointAt(2), moved[2]));
  EXPECT_TRUE(near(d.evalPoint(0.7), deBoor(3, kCubicKnots, moved, kUnitWeights, 0.7), 1e-12));
}

TEST(NurbCurveHandles, KnotsFollowEdits2d) {
  std::vector<ZyGePoint3d> flat;
  std::vector<ZyGePoint2d> pts2;
  for (const ZyGePoint3d& p : kCubicPoints) {
    flat.emplace_back(p.x, p.y, 0.0);
    pts2.emplace_back(p.x, p.y);
  }
  ZyGeNurbCurve2d c(3, knotsOf(kCubicKnots), arrayOf(pts2));
  const ZyGeKnotVector& knots = c.knots();
  (void)c.evalPoint(1.3);
  c.setKnotAt(4, 0.75);
  EXPECT_DOUBLE_EQ(knots[4], 0.75);
  std::vector<double> edited = kCubicKnots;
  edited[4] = 0.75;
  const ZyGePoint3d q = deBoor(3, edited, flat, kUnitWeights, 1.3);
  EXPECT_TRUE(near(c.evalPoint(1.3), ZyGePoint2d(q.x, q.y), 1e-12));
  c.setControlPointAt(0, ZyGePoint2d(-1, -1));
  EXPECT_TRUE(near(c.startPoint(), ZyGePoint2d(-1, -1), 1e-12));
}

// The evaluation mode is the caller's flag: off by default, kept when set.
TEST(NurbCurveHandles, DefaultCurveAndEvalMode) {
  ZyGeNurbCurve3d c3;
  EXPECT_EQ(c3.degree(), 1);
  EXPECT_TRUE(near(c3.startPoint(), ZyGePoint3d(0, 0, 0)));
  EXPECT_TRUE(near(c3.endPoint(), ZyGePoint3d(1, 0, 0)));
  EXPECT_FALSE(c3.evalMode());
  EXPECT_FALSE(c3.hasFitData());
  EXPECT_FALSE(c3.purgeFitData());
  EXPECT_TRUE(c3.setEvalMode(true).evalMode());

  ZyGeNurbCurve2d c2;
  EXPECT_EQ(c2.type(), ZyGe::kNurbCurve2d);
  EXPECT_FALSE(c2.evalMode());
  EXPECT_TRUE(c2.setEvalMode(true).evalMode());
  EXPECT_TRUE(near(c2.evalPoint(0.25), ZyGePoint2d(0.25, 0)));
}

// A cubic spline is a NURBS curve in evaluation mode from the start.
TEST(NurbCurveHandles, DefaultCubicSplines) {
  const ZyGeCubicSplineCurve3d c3;
  EXPECT_EQ(c3.type(), ZyGe::kCubicSplineCurve3d);
  EXPECT_TRUE(c3.isKindOf(ZyGe::kSplineEnt3d));
  EXPECT_TRUE(near(c3.endPoint(), ZyGePoint3d(1, 0, 0)));
  const ZyGeCubicSplineCurve2d c2;
  EXPECT_EQ(c2.type(), ZyGe::kCubicSplineCurve2d);
  EXPECT_TRUE(c2.isKindOf(ZyGe::kSplineEnt2d));
  EXPECT_TRUE(near(c2.evalPoint(0.5), ZyGePoint2d(0.5, 0)));
  // The handles have no mode member of their own: read it on the objects.
  EXPECT_TRUE(static_cast<const ZyGeImpNurbCurve3d*>(c3.imp)->evalMode());
  EXPECT_TRUE(static_cast<const ZyGeImpNurbCurve3d*>(c2.imp)->evalMode());
}

// Catches a periodic flag set without the periodic storage: an open curve
// cannot be periodic and must keep its form and shape.
// makePeriodic closes an open curve first and gives it the periodic form
// (the spline base's flag alone would claim a form the knots and points do
// not have: the definition would read periodic with clamped counts).
// makeNonPeriodic then keeps the shape.
TEST(NurbCurveHandles, MakePeriodicClosesAndConverts) {
  ZyGeNurbCurve3d c(3, knotsOf(kCubicKnots), arrayOf(kCubicPoints));
  ASSERT_FALSE(c.isClosed());
  c.makePeriodic();
  EXPECT_TRUE(c.isClosed());
  int degree = 0;
  bool rational = true, periodic = false;
  ZyGeKnotVector knots(1e-9);
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> weights;
  c.getDefinitionData(degree, rational, periodic, knots, points, weights);
  EXPECT_TRUE(periodic);
  EXPECT_FALSE(rational);
  EXPECT_EQ(knots.length(), points.length() + 1);  // the periodic storage form
  const ZyGeNurbCurve3d periodicCopy(c);
  c.makeNonPeriodic();
  c.getDefinitionData(degree, rational, periodic, knots, points, weights);
  EXPECT_FALSE(periodic);
  EXPECT_EQ(knots.length(), points.length() + degree + 1);
  for (int i = 0; i <= 20; ++i) {
    const double t = c.startParam() + (c.endParam() - c.startParam()) * i / 20.0;
    EXPECT_TRUE(near(c.evalPoint(t), periodicCopy.evalPoint(t), 1e-12)) << t;
  }
}

// Counts that fit no form give the empty curve, not a read past the arrays.
TEST(NurbCurveHandles, MismatchedCountsGiveTheEmptyCurve) {
  const std::vector<ZyGePoint3d> two = {{0, 0, 0}, {1, 1, 1}};
  const ZyGeNurbCurve3d c(3, knotsOf(kCubicKnots), arrayOf(two));
  EXPECT_EQ(c.numControlPoints(), 0);
  EXPECT_TRUE(near(c.evalPoint(0.5), ZyGePoint3d(0, 0, 0)));
}

// A moved-from spline handle answers defaults; its setters build the
// default curve first.
TEST(NurbCurveHandles, MovedFromHandles) {
  ZyGeNurbCurve3d a(3, knotsOf(kCubicKnots), arrayOf(kCubicPoints));
  ZyGeNurbCurve3d b(std::move(a));
  EXPECT_EQ(b.numControlPoints(), 5);
  EXPECT_EQ(a.numKnots(), a.knots().length());
  (void)a.degree();
  (void)a.isRational();
  (void)a.controlPointAt(0);
  (void)a.knotAt(0);
  (void)a.continuityAtKnot(0);
  (void)a.startPoint();
  (void)a.numWeights();
  (void)a.evalMode();
  (void)a.purgeFitData();
  a.setEvalMode(true);
  EXPECT_TRUE(a.evalMode());
  EXPECT_EQ(a.degree(), 1);
  EXPECT_TRUE(near(a.endPoint(), ZyGePoint3d(1, 0, 0)));

  ZyGeNurbCurve2d c;
  ZyGeNurbCurve2d d(std::move(c));
  (void)c.numControlPoints();
  (void)c.startPoint();
  c.setControlPointAt(1, ZyGePoint2d(2, 3));  // the base has no class to rebuild: lost
  c.insertKnot(0.5);
  EXPECT_EQ(c.type(), ZyGe::kNurbCurve2d);
  EXPECT_EQ(c.numKnots(), 5);
}

}  // namespace
