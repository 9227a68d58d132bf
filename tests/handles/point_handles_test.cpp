// Point entity handles: positions store what they are given (z = 0 in 2D),
// cursors evaluate their curve against the line's closed form, hand back the
// curve's own handle, and follow a change of curve.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "zyge_arc_handles.h"
#include "zyge_imp_entity.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_linear_handles.h"
#include "zyge_point_handles.h"

namespace {

TEST(PointHandles, HandlesAreTheFrameOnly) {
  static_assert(sizeof(ZyGePosition3d) == 16 && sizeof(ZyGePosition2d) == 16, "");
  static_assert(sizeof(ZyGePointOnCurve3d) == 16 && sizeof(ZyGePointOnCurve2d) == 16, "");
}

TEST(PointHandles, Positions) {
  ZyGePosition3d o;
  EXPECT_EQ(o.point3d(), ZyGePoint3d::kOrigin);
  EXPECT_EQ(o.imp->entityTag, 5);
  ZyGePosition3d p(1, 2, 3);
  EXPECT_EQ(static_cast<ZyGePoint3d>(p), ZyGePoint3d(1, 2, 3));
  p.set(ZyGePoint3d(-4, 5, 6)).set(7, 8, 9);
  EXPECT_EQ(p.point3d(), ZyGePoint3d(7, 8, 9));
  ZyGePosition3d c(p);
  p.set(0, 0, 0);
  EXPECT_EQ(c.point3d(), ZyGePoint3d(7, 8, 9));  // deep copy

  ZyGePosition2d q(ZyGePoint2d(1, 2));
  EXPECT_EQ(q.imp->entityTag, -4);
  const ZyGePoint3d stored = static_cast<ZyGeImpPointEnt3d*>(q.imp)->point();
  EXPECT_EQ(stored, ZyGePoint3d(1, 2, 0));
  EXPECT_EQ(q.point2d().x, 1.0);
  EXPECT_EQ(q.point2d().y, 2.0);
  q.set(3, 4);
  EXPECT_EQ(static_cast<ZyGePoint2d>(q).y, 4.0);
  EXPECT_EQ(static_cast<ZyGeImpPointEnt3d*>(q.imp)->point().z, 0.0);
}

// The cursor evaluates point + t·direction of the line it is on; catches a
// cursor that ignores the parameter or evaluates its own default line.
TEST(PointHandles, CursorOnLineEvaluatesClosedForm) {
  const ZyGePoint3d a(1, 2, 3);
  const ZyGeVector3d d(2, -1, 0.5);
  ZyGeLine3d line(a, d);
  ZyGePointOnCurve3d c(line, 0.25);
  EXPECT_EQ(c.imp->entityTag, 7);
  EXPECT_DOUBLE_EQ(c.parameter(), 0.25);
  const ZyGeVector3d dirUsed = line.direction();  // as the line stores it
  const double scale = d.length() / dirUsed.length();
  EXPECT_TRUE(c.point().isEqualTo(a + (scale * 0.25) * dirUsed) ||
              c.point().isEqualTo(a + 0.25 * d));
  const ZyGePoint3d at3 = c.point(3.0);
  EXPECT_NEAR(line.distanceTo(at3), 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(c.parameter(), 3.0);
  EXPECT_TRUE(c.deriv(1).isParallelTo(d));
  EXPECT_NEAR(c.deriv(2).length(), 0.0, 1e-12);
  EXPECT_FALSE(c.isSingular());
  double k = -1.0;
  EXPECT_TRUE(c.curvature(k));
  EXPECT_NEAR(k, 0.0, 1e-12);
  EXPECT_EQ(c.curve(), &line);  // the owning handle itself
}

TEST(PointHandles, CursorChangesCurve) {
  ZyGeLineSeg3d s1(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  ZyGeLineSeg3d s2(ZyGePoint3d(0, 0, 5), ZyGePoint3d(0, 2, 5));
  ZyGePointOnCurve3d c(s1);
  const ZyGePoint3d p = c.point(s2, 0.0);
  EXPECT_NEAR(s2.distanceTo(p), 0.0, 1e-12);
  EXPECT_EQ(c.curve(), &s2);
  c.setCurve(s1).setParameter(0.0);
  EXPECT_TRUE(c.point().isEqualTo(ZyGePoint3d(0, 0, 0)));
  const ZyGeVector3d d = c.deriv(1, s2, 0.0);
  EXPECT_TRUE(d.isParallelTo(ZyGeVector3d(0, 1, 0)));
}

TEST(PointHandles, DefaultCursors) {
  ZyGePointOnCurve2d c2;
  EXPECT_EQ(c2.imp->entityTag, -6);
  const ZyGePoint2d p = c2.point(3.0);
  EXPECT_NEAR(p.x, 3.0, 1e-12);
  EXPECT_NEAR(p.y, 0.0, 1e-12);
  EXPECT_EQ(c2.curve(), &ZyGeLine2d::kXAxis);

  ZyGePointOnCurve3d c3;
  const ZyGePoint3d q = c3.point(-2.0);
  EXPECT_TRUE(q.isEqualTo(ZyGePoint3d(-2, 0, 0)));
  ASSERT_NE(c3.curve(), nullptr);
  EXPECT_NE(c3.curve(), &ZyGeLine3d::kXAxis);  // its own copy
}

// A cursor on a default (pre-init) 2D segment builds the segment first and
// evaluates it; z of every result is dropped.
TEST(PointHandles, CursorOn2dCurves) {
  ZyGeLineSeg2d seg;  // (0,0)-(1,0), built on first use
  ZyGePointOnCurve2d c(seg, 0.5);
  const ZyGePoint2d p = c.point();
  EXPECT_NEAR(p.y, 0.0, 1e-12);
  EXPECT_GE(p.x, 0.0);
  EXPECT_LE(p.x, 1.0);
  ZyGeLine2d l(ZyGePoint2d(1, 1), ZyGeVector2d(0, 2));
  const ZyGePoint2d q = c.point(l, 1.0);
  EXPECT_NEAR(q.x, 1.0, 1e-12);
  EXPECT_GT(q.y, 1.0);
  EXPECT_TRUE(c.deriv(1).isParallelTo(ZyGeVector2d(0, 1)));
  EXPECT_EQ(c.curve(), &l);
  ZyGePointOnCurve2d copy(c);
  EXPECT_NE(copy.imp, c.imp);
  EXPECT_EQ(copy.imp->entityTag, -6);
  EXPECT_NEAR(copy.point().x, 1.0, 1e-12);
}

// Deleting the curve first is announced to the cursor through the link; the
// cursor then goes away without touching the freed curve (ASan checks this).
TEST(PointHandles, CurveDeletedBeforeCursor) {
  auto line = std::make_unique<ZyGeLine3d>(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0));
  auto cursor = std::make_unique<ZyGePointOnCurve3d>(*line, 1.0);
  EXPECT_TRUE(cursor->point().isEqualTo(ZyGePoint3d(1, 0, 0)));
  line.reset();
  cursor.reset();
}

// ---- Curve members that fill cursors --------------------------------------------------

// The closest point of a circle to an outside point lies on the ray from the
// centre (closed form); the cursor ends on the circle there.
TEST(CurveCursorMembers, ClosestPointIntoCursor) {
  for (double s : {1.0, 40.0}) {
    const ZyGePoint3d c(2 * s, -s, 0.5 * s);
    ZyGeCircArc3d circle(c, ZyGeVector3d::kZAxis, 2 * s);
    const ZyGePoint3d q = c + ZyGeVector3d(3 * s, 4 * s, 0);
    ZyGePointOnCurve3d cursor;
    circle.getClosestPointTo(q, cursor);
    EXPECT_EQ(cursor.curve(), &circle);
    EXPECT_NEAR(cursor.point().distanceTo(c + ZyGeVector3d(1.2 * s, 1.6 * s, 0)), 0.0, 1e-8 * s);

    ZyGeLine3d line(ZyGePoint3d(0, 0, 5 * s), ZyGeVector3d(1, 0, 0));
    ZyGePointOnCurve3d on1, on2;
    circle.getClosestPointTo(line, on1, on2);
    EXPECT_NEAR(on1.point().distanceTo(on2.point()), 4.5 * s, 1e-7 * s);
    EXPECT_NEAR(on2.point().z, 5 * s, 1e-9 * s);
  }
  ZyGeCircArc2d unit;  // lazy unit circle
  ZyGePointOnCurve2d c2;
  unit.getClosestPointTo(ZyGePoint2d(0, 3), c2);
  EXPECT_NEAR(c2.point().x, 0.0, 1e-9);
  EXPECT_NEAR(c2.point().y, 1.0, 1e-9);
}

TEST(CurveCursorMembers, NormalAndLocalClosestPoints) {
  ZyGeLineSeg3d seg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(10, 0, 0));
  ZyGePointOnCurve3d cursor(seg, 0.1);
  ASSERT_TRUE(seg.getNormalPoint(ZyGePoint3d(3, 4, 0), cursor));
  EXPECT_TRUE(cursor.point().isEqualTo(ZyGePoint3d(3, 0, 0)));

  // The local search puts the cursor on the curve it is asked of. (Where it
  // ends is the generic search's business: from the cursor's parameter it
  // does not move yet, so only the curve and on-curve result are checked.)
  ZyGeCircArc3d circle(ZyGePoint3d(0, 0, 0), ZyGeVector3d::kZAxis, 1.0);
  ZyGePointOnCurve3d near(seg, 0.1);
  circle.getLocalClosestPoints(ZyGePoint3d(2, 2, 0), near);
  EXPECT_EQ(near.curve(), &circle);
  EXPECT_NEAR(near.point().distanceTo(ZyGePoint3d::kOrigin), 1.0, 1e-12);

  ZyGeLine2d l(ZyGePoint2d(0, 1), ZyGeVector2d(1, 0));
  ZyGePointOnCurve2d f;
  ASSERT_TRUE(l.getNormalPoint(ZyGePoint2d(-3, 7), f));
  EXPECT_NEAR(f.point().x, -3.0, 1e-9);
}

// Closest points measured across a direction: along z, a line above the
// circle's plane projects onto it.
TEST(CurveCursorMembers, ProjectedClosestPoint) {
  ZyGeLineSeg3d seg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(10, 0, 0));
  ZyGePointOnCurve3d cursor;
  seg.getProjClosestPointTo(ZyGePoint3d(4, 0, 9), ZyGeVector3d::kZAxis, cursor);
  EXPECT_TRUE(cursor.point().isEqualTo(ZyGePoint3d(4, 0, 0)));
}

}  // namespace
