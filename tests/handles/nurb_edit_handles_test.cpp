// NURBS and cubic spline handle members that edit a curve or build one from
// fit data or another curve. Shape-keeping edits are checked against an
// untouched copy at many parameters; fitted curves against the data they
// must reproduce (points, derivatives, a parabola a cubic contains).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/test_placements.h"
#include "zyge_array.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"
#include "zyge_knot_vector.h"
#include "zyge_linear_handles.h"
#include "zyge_polyline_handles.h"
#include "zyge_spline_handles.h"

namespace {

ZyGeKnotVector knotsOf(std::initializer_list<double> k) {
  ZyArray<double> a;
  for (double x : k) a.append(x);
  return ZyGeKnotVector(a, 1e-9);
}
template <class P>
ZyArray<P> arrayOf(std::initializer_list<P> pts) {
  ZyArray<P> a;
  for (const P& p : pts) a.append(p);
  return a;
}

// The rational quarter circle of radius 1 about the origin.
ZyGeNurbCurve3d quarter3d() {
  const double w = std::sqrt(0.5);
  return ZyGeNurbCurve3d(
      2, knotsOf({0, 0, 0, 1, 1, 1}),
      arrayOf<ZyGePoint3d>({ZyGePoint3d(1, 0, 0), ZyGePoint3d(1, 1, 0), ZyGePoint3d(0, 1, 0)}),
      arrayOf<double>({1, w, 1}));
}
ZyGeNurbCurve2d quarter2d() {
  const double w = std::sqrt(0.5);
  return ZyGeNurbCurve2d(
      2, knotsOf({0, 0, 0, 1, 1, 1}),
      arrayOf<ZyGePoint2d>({ZyGePoint2d(1, 0), ZyGePoint2d(1, 1), ZyGePoint2d(0, 1)}),
      arrayOf<double>({1, w, 1}));
}

// The same point set at 50 parameters of [a, b].
template <class C>
void expectSameCurve(const C& got, const C& want, double a, double b, double eps) {
  for (int i = 0; i <= 50; ++i) {
    const double t = a + (b - a) * i / 50.0;
    EXPECT_LE(got.evalPoint(t).distanceTo(want.evalPoint(t)), eps) << t;
  }
}

// Shape-keeping edits, moved and scaled: an edit that only bookkept counts
// (or dropped the weights) changes points; one that did nothing misses the
// counts.
TEST(NurbEditHandles, EditsKeepTheShape3d) {
  for (const TestPlacement& pl : testPlacements()) {
    SCOPED_TRACE(pl.name);
    ZyGeNurbCurve3d original = quarter3d();
    original.transformBy(pl.m);
    const double eps = 1e-12 * pl.k;
    {
      ZyGeNurbCurve3d c(original);
      c.addKnot(0.3);
      EXPECT_EQ(c.numKnots(), 7);
      EXPECT_EQ(c.numControlPoints(), 4);
      expectSameCurve(c, original, 0, 1, eps);
      c.addKnot(0.3);  // a knot already: nothing
      EXPECT_EQ(c.numKnots(), 7);
    }
    {
      ZyGeNurbCurve3d c(original);
      c.elevateDegree(2);
      EXPECT_EQ(c.degree(), 4);
      EXPECT_EQ(c.numControlPoints(), 5);
      EXPECT_TRUE(c.isRational());
      expectSameCurve(c, original, 0, 1, eps);
    }
    {
      ZyGeNurbCurve3d c(original);
      c.makeRational(3.0);
      EXPECT_NEAR(c.weightAt(0), 3.0, 1e-15);
      expectSameCurve(c, original, 0, 1, eps);
    }
    {
      ZyGeNurbCurve3d c(original);
      c.hardTrimByParams(0.25, 0.75);
      EXPECT_EQ(c.startParam(), 0.25);
      EXPECT_EQ(c.endParam(), 0.75);
      expectSameCurve(c, original, 0.25, 0.75, eps);
      c.hardTrimByParams(0.5, 0.4);  // reversed: nothing
      EXPECT_EQ(c.startParam(), 0.25);
    }
  }
}

TEST(NurbEditHandles, EditsKeepTheShape2d) {
  const ZyGeNurbCurve2d original = quarter2d();
  ZyGeNurbCurve2d c(original);
  c.addKnot(0.5).elevateDegree(1).makeRational(0.5);
  EXPECT_EQ(c.degree(), 3);
  expectSameCurve(c, original, 0, 1, 1e-12);
  for (int i = 0; i <= 20; ++i) {
    const ZyGePoint2d p = c.evalPoint(i / 20.0);
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12);  // still on the circle
  }
  c.hardTrimByParams(0.1, 0.6);
  expectSameCurve(c, original, 0.1, 0.6, 1e-12);
}

// Weights and control points: setWeightAt keeps the control point where
// it is and changes the curve; control points come and go with a knot.
TEST(NurbEditHandles, WeightsAndControlPoints) {
  ZyGeNurbCurve3d c = quarter3d();
  const ZyGePoint3d p1 = c.controlPointAt(1);
  c.setWeightAt(1, 1.0);
  EXPECT_EQ(c.weightAt(1), 1.0);
  EXPECT_NEAR(c.controlPointAt(1).distanceTo(p1), 0.0, 1e-15);
  // Weights (1, 1, 1): the parabola's midpoint (0.75, 0.75).
  EXPECT_NEAR(c.evalPoint(0.5).distanceTo(ZyGePoint3d(0.75, 0.75, 0)), 0.0, 1e-15);
  c.setWeightAt(1, -2.0).setWeightAt(7, 2.0);  // refused
  EXPECT_EQ(c.weightAt(1), 1.0);

  ZyGeNurbCurve2d d = quarter2d();
  ASSERT_TRUE(d.addControlPointAt(0.5, ZyGePoint2d(2, 2), 1.0));
  EXPECT_EQ(d.numControlPoints(), 4);
  EXPECT_EQ(d.numKnots(), 7);
  bool found = false;
  for (int i = 0; i < d.numControlPoints(); ++i) {
    found = found || d.controlPointAt(i).distanceTo(ZyGePoint2d(2, 2)) < 1e-15;
  }
  EXPECT_TRUE(found);
  EXPECT_FALSE(d.addControlPointAt(5.0, ZyGePoint2d(0, 0), 1.0));  // outside the domain
  ASSERT_TRUE(d.deleteControlPointAt(1));
  EXPECT_EQ(d.numControlPoints(), 3);
  EXPECT_FALSE(d.deleteControlPointAt(3));
  EXPECT_FALSE(d.deleteControlPointAt(-1));
}

// Fit constructors: through every fit point, in 2D and 3D; the end
// tangents where given; fit data kept.
TEST(NurbEditHandles, FitConstructors) {
  const ZyArray<ZyGePoint3d> pts = arrayOf<ZyGePoint3d>(
      {ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 2, 0.5), ZyGePoint3d(3, 2, 1), ZyGePoint3d(4, 0, 0)});
  const ZyGeNurbCurve3d natural(pts);
  const ZyGeNurbCurve3d tangents(pts, ZyGeVector3d(0, 1, 0), ZyGeVector3d(0, -1, 0));
  const ZyGeNurbCurve3d uniform(pts, ZyGeVector3d(0, 1, 0), ZyGeVector3d(0, -1, 0), true, true,
                                ZyGe::kUniformKnots);
  for (const ZyGeNurbCurve3d* c : {&natural, &tangents, &uniform}) {
    EXPECT_EQ(c->degree(), 3);
    EXPECT_TRUE(c->hasFitData());
    for (int i = 0; i < pts.length(); ++i) {
      double t = 0;
      EXPECT_TRUE(c->isOn(pts[i], t)) << i;
    }
  }
  ZyArray<ZyGeVector3d> d;
  tangents.evalPoint(tangents.startParam(), 1, d);
  EXPECT_TRUE(d[0].isCodirectionalTo(ZyGeVector3d(0, 1, 0)));
  tangents.evalPoint(tangents.endParam(), 1, d);
  EXPECT_TRUE(d[0].isCodirectionalTo(ZyGeVector3d(0, -1, 0)));
  // Uniform knots: the fit points at 0, 1, 2, 3 of the parameter.
  for (int i = 0; i < pts.length(); ++i) {
    EXPECT_NEAR(
        uniform
            .evalPoint(uniform.startParam() + i * (uniform.endParam() - uniform.startParam()) / 3.0)
            .distanceTo(pts[i]),
        0.0, 1e-12);
  }

  const ZyArray<ZyGePoint2d> pts2 = arrayOf<ZyGePoint2d>(
      {ZyGePoint2d(0, 0), ZyGePoint2d(1, 2), ZyGePoint2d(3, 2), ZyGePoint2d(4, 0)});
  const ZyGeNurbCurve2d natural2(pts2);
  const ZyGeNurbCurve2d tangents2(pts2, ZyGeVector2d(0, 1), ZyGeVector2d(0, -1));
  for (const ZyGeNurbCurve2d* c : {&natural2, &tangents2}) {
    for (int i = 0; i < pts2.length(); ++i) {
      double t = 0;
      EXPECT_TRUE(c->isOn(pts2[i], t)) << i;
    }
  }
  // Tangent per point: C1 Hermite through each point with its direction.
  const ZyArray<ZyGeVector2d> dirs = arrayOf<ZyGeVector2d>(
      {ZyGeVector2d(1, 1), ZyGeVector2d(1, 0), ZyGeVector2d(1, -0.2), ZyGeVector2d(0.5, -1)});
  const ZyGeNurbCurve2d hermite(pts2, dirs);
  ZyArray<ZyGeVector2d> d2;
  for (int i = 0; i < pts2.length(); ++i) {
    double t = 0;
    ASSERT_TRUE(hermite.isOn(pts2[i], t)) << i;
    hermite.evalPoint(t, 1, d2);
    EXPECT_TRUE(d2[0].isCodirectionalTo(dirs[i])) << i;
  }
}

// Cubic splines: evaluation mode true; the Hermite form on the parabola
// y = x² (knots x, derivatives (1, 2x)) is the parabola itself.
TEST(NurbEditHandles, CubicSplineConstructors) {
  const ZyGeKnotVector knots = knotsOf({-1, 0, 0.5, 2});
  ZyArray<ZyGePoint2d> pts;
  ZyArray<ZyGeVector2d> ders;
  for (double x : {-1.0, 0.0, 0.5, 2.0}) {
    pts.append(ZyGePoint2d(x, x * x));
    ders.append(ZyGeVector2d(1, 2 * x));
  }
  const ZyGeCubicSplineCurve2d parabola(knots, pts, ders);
  EXPECT_TRUE(static_cast<const ZyGeImpNurbCurve3d*>(parabola.imp)->evalMode());
  EXPECT_EQ(parabola.type(), ZyGe::kCubicSplineCurve2d);
  EXPECT_EQ(parabola.degree(), 3);
  for (double t = -1; t <= 2; t += 0.125) {
    EXPECT_NEAR(parabola.evalPoint(t).distanceTo(ZyGePoint2d(t, t * t)), 0.0, 1e-12) << t;
  }
  ZyArray<ZyGePoint3d> p3;
  ZyArray<ZyGeVector3d> d3;
  for (int i = 0; i < pts.length(); ++i) {
    p3.append(ZyGePoint3d(pts[i].x, pts[i].y, 2 * pts[i].x));
    d3.append(ZyGeVector3d(ders[i].x, ders[i].y, 2));
  }
  const ZyGeCubicSplineCurve3d parabola3(knots, p3, d3);
  for (double t = -1; t <= 2; t += 0.125) {
    EXPECT_NEAR(parabola3.evalPoint(t).distanceTo(ZyGePoint3d(t, t * t, 2 * t)), 0.0, 1e-12);
  }
  // Equally spaced points of a line: the natural cubic is the line.
  const ZyArray<ZyGePoint3d> line = arrayOf<ZyGePoint3d>(
      {ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 1), ZyGePoint3d(2, 2, 2), ZyGePoint3d(3, 3, 3)});
  const ZyGeCubicSplineCurve3d straight(line);
  EXPECT_EQ(straight.type(), ZyGe::kCubicSplineCurve3d);
  for (int i = 0; i <= 30; ++i) {
    const double t =
        straight.startParam() + (straight.endParam() - straight.startParam()) * i / 30.;
    const ZyGePoint3d p = straight.evalPoint(t);
    EXPECT_NEAR(p.x - p.y, 0.0, 1e-12);
    EXPECT_NEAR(p.y - p.z, 0.0, 1e-12);
  }
  const ZyGeCubicSplineCurve2d ended(pts, ZyGeVector2d(1, -2), ZyGeVector2d(1, 4));
  ZyArray<ZyGeVector2d> d;
  ended.evalPoint(ended.startParam(), 1, d);
  EXPECT_TRUE(d[0].isCodirectionalTo(ZyGeVector2d(1, -2)));
  ended.evalPoint(ended.endParam(), 1, d);
  EXPECT_TRUE(d[0].isCodirectionalTo(ZyGeVector2d(1, 4)));
}

// The NURBS of a polyline through its points at its knots (0, 5, 9 for
// (0,0), (3,4), (3,0)).
TEST(NurbEditHandles, FromPolyline) {
  const ZyGePolyline2d poly(
      arrayOf<ZyGePoint2d>({ZyGePoint2d(0, 0), ZyGePoint2d(3, 4), ZyGePoint2d(3, 0)}));
  const ZyGeNurbCurve2d c(2, poly);
  EXPECT_EQ(c.degree(), 2);
  EXPECT_NEAR(c.evalPoint(0).distanceTo(ZyGePoint2d(0, 0)), 0.0, 1e-12);
  EXPECT_NEAR(c.evalPoint(5).distanceTo(ZyGePoint2d(3, 4)), 0.0, 1e-12);
  EXPECT_NEAR(c.evalPoint(9).distanceTo(ZyGePoint2d(3, 0)), 0.0, 1e-12);
  const ZyGePolyline3d poly3(arrayOf<ZyGePoint3d>(
      {ZyGePoint3d(0, 0, 0), ZyGePoint3d(3, 4, 0), ZyGePoint3d(3, 0, 0), ZyGePoint3d(3, 0, 2)}));
  const ZyGeNurbCurve3d c3(3, poly3);
  EXPECT_EQ(c3.degree(), 3);
  EXPECT_NEAR(c3.evalPoint(9).distanceTo(ZyGePoint3d(3, 0, 0)), 0.0, 1e-12);
  EXPECT_NEAR(c3.evalPoint(11).distanceTo(ZyGePoint3d(3, 0, 2)), 0.0, 1e-12);
}

// From another curve: degree at least 3, evaluation mode true, the same
// shape. A quadratic source is raised; a cubic stays cubic.
TEST(NurbEditHandles, FromAnotherCurve) {
  const ZyGeNurbCurve3d q = quarter3d();
  const ZyGeNurbCurve3d c(q, 1e-9);
  EXPECT_EQ(c.degree(), 3);
  EXPECT_TRUE(c.evalMode());
  EXPECT_EQ(c.type(), ZyGe::kNurbCurve3d);
  expectSameCurve(c, q, 0, 1, 1e-12);
  const ZyGeCubicSplineCurve3d cubic(q, 1e-9);
  EXPECT_EQ(cubic.degree(), 3);
  EXPECT_EQ(cubic.type(), ZyGe::kCubicSplineCurve3d);
  const ZyGeNurbCurve3d again(cubic, 1e-9);
  EXPECT_EQ(again.degree(), 3);
  const ZyGeNurbCurve2d q2 = quarter2d();
  const ZyGeNurbCurve2d c2(q2, 1e-9);
  EXPECT_EQ(c2.degree(), 3);
  EXPECT_TRUE(c2.evalMode());
  expectSameCurve(c2, q2, 0, 1, 1e-12);
  const ZyGeCubicSplineCurve2d cubic2(q2, 1e-9);
  EXPECT_EQ(cubic2.type(), ZyGe::kCubicSplineCurve2d);
}

// buildFitData needs a cubic: the short form uses the undefined
// parameterization.
TEST(NurbEditHandles, BuildFitData) {
  ZyGeNurbCurve3d c = quarter3d();
  EXPECT_FALSE(c.buildFitData());
  EXPECT_FALSE(c.hasFitData());
  c.elevateDegree(1);
  ASSERT_TRUE(c.buildFitData());
  EXPECT_TRUE(c.hasFitData());
  EXPECT_TRUE(c.purgeFitData());
  ZyGeNurbCurve2d d = quarter2d();
  d.elevateDegree(1);
  ASSERT_TRUE(d.buildFitData(ZyGe::kChordKnots));
  EXPECT_TRUE(d.hasFitData());
}

}  // namespace
