// NURBS and cubic spline handle members over fit data, closing, joining and
// conversion from arcs and segments. Fitted curves are checked by the data
// they must pass (fit points, end tangents, derivatives at the fit knots),
// conversions against the source curve's own points.
#include <gtest/gtest.h>

#include <cmath>

#include "zyge_arc_handles.h"
#include "zyge_array.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"
#include "zyge_knot_vector.h"
#include "zyge_linear_handles.h"
#include "zyge_spline_handles.h"

namespace {

template <class P>
ZyArray<P> arrayOf(std::initializer_list<P> pts) {
  ZyArray<P> a;
  for (const P& p : pts) a.append(p);
  return a;
}

const ZyArray<ZyGePoint3d> kPoints = arrayOf<ZyGePoint3d>(
    {ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 2, 0.5), ZyGePoint3d(3, 2, 1), ZyGePoint3d(4, 0, 0)});

template <class C, class P>
void expectPasses(const C& c, const ZyArray<P>& pts) {
  for (int i = 0; i < pts.length(); ++i) {
    double t = 0;
    EXPECT_TRUE(c.isOn(pts[i], t)) << i;
  }
}

// Every fit-data edit reaches the curve: it passes the edited points and
// tangents afterwards (an edit that only changed the stored data, without
// regenerating, fails the isOn checks).
TEST(NurbFitHandles, FitDataEdits3d) {
  ZyGeNurbCurve3d c(kPoints);
  ASSERT_EQ(c.numFitPoints(), 4);
  ZyGePoint3d p;
  ASSERT_TRUE(c.getFitPointAt(2, p));
  EXPECT_EQ(p.distanceTo(kPoints[2]), 0.0);
  ASSERT_TRUE(c.setFitPointAt(1, ZyGePoint3d(1, 3, 0)));
  expectPasses(c, arrayOf<ZyGePoint3d>({ZyGePoint3d(1, 3, 0)}));
  ASSERT_TRUE(c.addFitPointAt(4, ZyGePoint3d(5, 1, 0)));
  EXPECT_EQ(c.numFitPoints(), 5);
  expectPasses(c, arrayOf<ZyGePoint3d>({ZyGePoint3d(5, 1, 0), ZyGePoint3d(0, 0, 0)}));
  ASSERT_TRUE(c.deleteFitPointAt(0));
  EXPECT_EQ(c.numFitPoints(), 4);
  EXPECT_NEAR(c.startPoint().distanceTo(ZyGePoint3d(1, 3, 0)), 0.0, 1e-12);
  EXPECT_FALSE(c.getFitPointAt(9, p));

  ASSERT_TRUE(c.setFitTangents(ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, -1, 0)));
  ZyArray<ZyGeVector3d> d;
  c.evalPoint(c.startParam(), 1, d);
  EXPECT_TRUE(d[0].isCodirectionalTo(ZyGeVector3d(1, 0, 0)));
  ZyGeVector3d s, e;
  bool hasS = false, hasE = false;
  ASSERT_TRUE(c.getFitTangents(s, e, hasS, hasE));
  EXPECT_TRUE(hasS && hasE);
  ASSERT_TRUE(c.setFitTangents(s, e, false, true));
  ASSERT_TRUE(c.getFitTangents(s, e, hasS, hasE));
  EXPECT_FALSE(hasS);
  EXPECT_TRUE(hasE);

  ZyGeTol tol;
  ASSERT_TRUE(c.getFitTolerance(tol));
  EXPECT_EQ(tol.equalPoint(), ZyGeContext::gTol.equalPoint());
  ASSERT_TRUE(c.setFitKnotParameterization(ZyGe::kUniformKnots));
  ZyGe::KnotParameterization kp = ZyGe::kChordKnots;
  ASSERT_TRUE(c.getFitKnotParameterization(kp));
  EXPECT_EQ(kp, ZyGe::kUniformKnots);

  ZyArray<ZyGePoint3d> pts;
  bool exist = false;
  ASSERT_TRUE(c.getFitData(pts, tol, exist, s, e, kp));
  EXPECT_TRUE(exist);
  EXPECT_EQ(pts.length(), 4);
  EXPECT_EQ(kp, ZyGe::kUniformKnots);
  ASSERT_TRUE(c.getFitData(pts, tol, exist, s, e));
}

TEST(NurbFitHandles, SetFitDataForms) {
  ZyGeNurbCurve3d c;  // no fit data
  EXPECT_EQ(c.numFitPoints(), 0);
  ZyGePoint3d p(7, 7, 7);
  EXPECT_FALSE(c.getFitPointAt(0, p));
  EXPECT_EQ(p.x, 7.0);
  c.setFitData(kPoints, ZyGeVector3d(0, 1, 0), ZyGeVector3d(0, -1, 0));
  EXPECT_TRUE(c.hasFitData());
  expectPasses(c, kPoints);
  ZyGe::KnotParameterization kp = ZyGe::kCustomKnots;
  ASSERT_TRUE(c.getFitKnotParameterization(kp));
  EXPECT_EQ(kp, ZyGe::kChordKnots);  // the short form uses chord knots

  ZyArray<double> k;
  for (double x : {0.0, 1.0, 2.5, 4.0}) k.append(x);
  c.setFitData(ZyGeKnotVector(k, 1e-9), kPoints, ZyGeVector3d(0, 0, 0), ZyGeVector3d(0, 0, 0));
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(c.evalPoint(k[i]).distanceTo(kPoints[i]), 0.0, 1e-10) << i;
  }
  c.setFitData(3, kPoints);
  EXPECT_EQ(c.degree(), 3);
  expectPasses(c, kPoints);

  // buildFitData() gives no parameterization hint: the knots tell, and a
  // curve fitted at chord-length knots reads back as chord length.
  ZyGeNurbCurve3d cubic(kPoints);
  ASSERT_TRUE(cubic.purgeFitData());
  ASSERT_TRUE(cubic.buildFitData());
  ASSERT_TRUE(cubic.getFitKnotParameterization(kp));
  EXPECT_EQ(kp, ZyGe::kChordKnots);
  EXPECT_EQ(cubic.numFitPoints(), 4);
}

// 2D: points and tangents converted back; tangents not present come back
// as zero vectors.
TEST(NurbFitHandles, FitData2d) {
  const ZyArray<ZyGePoint2d> pts =
      arrayOf<ZyGePoint2d>({ZyGePoint2d(0, 0), ZyGePoint2d(1, 2), ZyGePoint2d(3, 2)});
  ZyGeNurbCurve2d c(pts);
  ZyGeVector2d s(5, 5), e(5, 5);
  c.getFitTangents(s, e);
  EXPECT_EQ(s.length(), 0.0);
  EXPECT_EQ(e.length(), 0.0);
  ZyGePoint2d p;
  ASSERT_TRUE(c.getFitPointAt(1, p));
  EXPECT_EQ(p.distanceTo(ZyGePoint2d(1, 2)), 0.0);
  EXPECT_FALSE(c.getFitPointAt(9, p));
  EXPECT_EQ(p.distanceTo(ZyGePoint2d(0, 0)), 0.0);
  ASSERT_TRUE(c.setFitPointAt(1, ZyGePoint2d(1, 3)));
  double t = 0;
  EXPECT_TRUE(c.isOn(ZyGePoint2d(1, 3), t));
  ASSERT_TRUE(c.setFitTangents(ZyGeVector2d(1, 1), ZyGeVector2d(1, -1)));
  ASSERT_TRUE(c.getFitTangents(s, e));
  EXPECT_TRUE(s.isCodirectionalTo(ZyGeVector2d(1, 1)));
  ZyArray<ZyGePoint2d> back;
  ZyGeTol tol;
  bool exist = false;
  ASSERT_TRUE(c.getFitData(back, tol, exist, s, e));
  ASSERT_EQ(back.length(), 3);
  EXPECT_EQ(back[1].distanceTo(ZyGePoint2d(1, 3)), 0.0);
  c.setFitData(pts, ZyGeVector2d(0, 0), ZyGeVector2d(0, 0));
  expectPasses(c, pts);
}

// Cubic splines read and edit their fit points and derivatives.
TEST(NurbFitHandles, CubicFitPointsAndDerivatives) {
  ZyArray<double> k;
  ZyArray<ZyGePoint2d> pts;
  ZyArray<ZyGeVector2d> ders;
  for (double x : {-1.0, 0.0, 0.5, 2.0}) {
    k.append(x);
    pts.append(ZyGePoint2d(x, x * x));
    ders.append(ZyGeVector2d(1, 2 * x));
  }
  ZyGeCubicSplineCurve2d c(ZyGeKnotVector(k, 1e-9), pts, ders);
  ASSERT_EQ(c.numFitPoints(), 4);
  EXPECT_EQ(c.fitPointAt(2).distanceTo(ZyGePoint2d(0.5, 0.25)), 0.0);
  EXPECT_EQ((c.firstDerivAt(3) - ZyGeVector2d(1, 4)).length(), 0.0);
  c.setFirstDerivAt(1, ZyGeVector2d(1, 1));
  ZyArray<ZyGeVector2d> d;
  c.evalPoint(0.0, 1, d);
  EXPECT_NEAR((d[0] - ZyGeVector2d(1, 1)).length(), 0.0, 1e-12);
  c.setFitPointAt(2, ZyGePoint2d(0.5, 1.0));
  EXPECT_NEAR(c.evalPoint(0.5).distanceTo(ZyGePoint2d(0.5, 1.0)), 0.0, 1e-12);
  EXPECT_EQ(c.fitPointAt(9).distanceTo(ZyGePoint2d(0, 0)), 0.0);
}

TEST(NurbFitHandles, CloseAndOpen) {
  ZyGeNurbCurve3d c(kPoints);
  ASSERT_FALSE(c.isClosed());
  c.makeClosed();
  EXPECT_TRUE(c.isClosed());
  c.makeOpen();
  EXPECT_FALSE(c.isClosed());
}

// Segments and arcs convert exactly; two segments join into one curve with
// a G1 break at the joint.
TEST(NurbFitHandles, FromSegmentsAndArcsAndJoin) {
  const ZyGeLineSeg2d unit;  // lazy (0,0)-(1,0)
  const ZyGeNurbCurve2d u(unit);
  EXPECT_NEAR(u.startPoint().distanceTo(ZyGePoint2d(0, 0)), 0.0, 1e-15);
  EXPECT_NEAR(u.endPoint().distanceTo(ZyGePoint2d(1, 0)), 0.0, 1e-15);

  const ZyGeEllipArc3d arc(ZyGePoint3d(1, 2, 3), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 3.0,
                           1.0, 0.2, 2.5);
  const ZyGeNurbCurve3d n(arc);
  EXPECT_TRUE(n.isRational());
  // On the ellipse ((x-1)/3)² + (y-2)² = 1 in z = 3, from the arc's start to
  // its end over the arc's angles (the rational form is not parameterized
  // by angle inside).
  EXPECT_NEAR(n.startParam(), 0.2, 1e-15);
  EXPECT_NEAR(n.endParam(), 2.5, 1e-15);
  EXPECT_NEAR(n.startPoint().distanceTo(arc.startPoint()), 0.0, 1e-12);
  EXPECT_NEAR(n.endPoint().distanceTo(arc.endPoint()), 0.0, 1e-12);
  for (double t = 0.2; t <= 2.5; t += 0.1) {
    const ZyGePoint3d p = n.evalPoint(t);
    EXPECT_NEAR(std::pow((p.x - 1) / 3, 2) + std::pow(p.y - 2, 2), 1.0, 1e-12) << t;
    EXPECT_NEAR(p.z, 3.0, 1e-12);
  }

  ZyGeNurbCurve3d a(ZyGeLineSeg3d(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0)));
  const ZyGeNurbCurve3d b(ZyGeLineSeg3d(ZyGePoint3d(1, 0, 0), ZyGePoint3d(1, 1, 0)));
  a.joinWith(b);
  EXPECT_NEAR(a.startPoint().distanceTo(ZyGePoint3d(0, 0, 0)), 0.0, 1e-12);
  EXPECT_NEAR(a.endPoint().distanceTo(ZyGePoint3d(1, 1, 0)), 0.0, 1e-12);
  ZyArray<double> breaks;
  ASSERT_TRUE(a.getParamsOfG1Discontinuity(breaks));
  ASSERT_EQ(breaks.length(), 1);
  EXPECT_NEAR(a.evalPoint(breaks[0]).distanceTo(ZyGePoint3d(1, 0, 0)), 0.0, 1e-12);
  ASSERT_TRUE(a.getParamsOfC1Discontinuity(breaks));
  EXPECT_EQ(breaks.length(), 1);

  // (curve, epsilon) of a segment: degree 3, evaluation mode on.
  const ZyGeLineSeg3d seg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 1, 0));
  const ZyGeNurbCurve3d fromSeg(seg, 1e-9);
  EXPECT_EQ(fromSeg.degree(), 3);
  EXPECT_TRUE(fromSeg.evalMode());
  EXPECT_NEAR(fromSeg.endPoint().distanceTo(ZyGePoint3d(2, 1, 0)), 0.0, 1e-12);
  const ZyGeCubicSplineCurve2d fromSeg2(unit, 1e-9);
  EXPECT_EQ(fromSeg2.degree(), 3);
}

}  // namespace
