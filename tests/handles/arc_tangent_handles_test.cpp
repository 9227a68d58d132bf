// Arc handles built or queried against other curves: tangent lines from a
// point, the fillet arc between two curves and the circle tangent to three.
// Checked by the tangency itself (distance from the centre to each curve
// equals the radius, the touching point on both), not by stored numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "support/test_placements.h"
#include "zyge_arc_handles.h"
#include "zyge_linear_handles.h"

namespace {

const double kHalfRoot3 = std::sqrt(3.0) / 2.0;

// A tangent from an outside point must touch the circle: a line only
// perpendicular to the radius through the point (distance 2 from the centre
// here) is caught by the distance check; one touching the wrong side or a
// point off the arc by the touching point.
TEST(ArcTangentHandles, TangentFromOutsideTouchesTheCircle3d) {
  for (const TestPlacement& pl : testPlacements()) {
    SCOPED_TRACE(pl.name);
    const ZyGeTol tol = testScaledTol(pl.k);
    const ZyGePoint3d from = pl.m * ZyGePoint3d(2, 0, 0);
    struct Row {
      double start, end;
      ZyGePoint3d touch;
    };
    const Row rows[] = {
        {0.0, 2.0 * M_PI, ZyGePoint3d(0.5, -kHalfRoot3, 0)},  // first of the two
        {0.0, M_PI, ZyGePoint3d(0.5, kHalfRoot3, 0)},         // the other lies off the arc
    };
    for (const Row& r : rows) {
      ZyGeCircArc3d arc(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 1.0,
                        r.start, r.end);
      arc.transformBy(pl.m);
      ZyGeLine3d line;
      ZyGe::ErrorCondition st = ZyGe::kErrPointsColinear;
      ASSERT_TRUE(arc.tangent(from, line, tol, st));
      EXPECT_EQ(st, ZyGe::kErrNone);
      const ZyGePoint3d touch = pl.m * r.touch;
      EXPECT_NEAR(line.distanceTo(arc.center()), pl.k, 1e-12 * pl.k);
      EXPECT_NEAR(line.distanceTo(touch), 0.0, 1e-12 * pl.k);
      EXPECT_NEAR(line.distanceTo(from), 0.0, 1e-12 * pl.k);
      ZyGeLine3d plain;
      ASSERT_TRUE(arc.tangent(from, plain, tol));
      EXPECT_NEAR(plain.distanceTo(touch), 0.0, 1e-12 * pl.k);
    }
    // Both tangency points off the arc: no tangent.
    ZyGeCircArc3d small(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 1.0,
                        2.0, 4.0);
    small.transformBy(pl.m);
    ZyGeLine3d line;
    EXPECT_FALSE(small.tangent(from, line, tol));
  }
}

TEST(ArcTangentHandles, TangentFromOutsideTouchesTheCircle2d) {
  const ZyGeCircArc2d unit;  // lazy unit circle
  ZyGeLine2d line;
  ZyGe::ErrorCondition st = ZyGe::kErrPointsColinear;
  ASSERT_TRUE(unit.tangent(ZyGePoint2d(2, 0), line, ZyGeContext::gTol, st));
  EXPECT_EQ(st, ZyGe::kErrNone);
  EXPECT_NEAR(line.distanceTo(ZyGePoint2d(0.5, -kHalfRoot3)), 0.0, 1e-12);
  EXPECT_NEAR(line.distanceTo(ZyGePoint2d(0, 0)), 1.0, 1e-12);
  const ZyGeCircArc2d upper(ZyGePoint2d(3, 4), 2.0, 0.0, M_PI);
  ASSERT_TRUE(upper.tangent(ZyGePoint2d(7, 4), line));
  EXPECT_NEAR(line.distanceTo(ZyGePoint2d(4, 4 + 2 * kHalfRoot3)), 0.0, 1e-12);
  EXPECT_NEAR(line.distanceTo(ZyGePoint2d(3, 4)), 2.0, 1e-12);
  // At a point of the circle: the tangent there, through the point.
  ASSERT_TRUE(unit.tangent(ZyGePoint2d(0, 1), line));
  EXPECT_TRUE(line.direction().isParallelTo(ZyGeVector2d(1, 0)));
  EXPECT_NEAR(line.distanceTo(ZyGePoint2d(0, 1)), 0.0, 1e-15);
  // Inside: none.
  EXPECT_FALSE(unit.tangent(ZyGePoint2d(0.5, 0), line));
}

// The fillet of two axes: centre (r, r) in the quadrant of the hints, the
// tangency points (r, 0) and (0, r). Both argument orders; an arc that
// missed a tangency, or took the wrong quadrant, fails the point checks.
TEST(ArcTangentHandles, FilletBetweenTwoLines) {
  struct Row {
    double hx, hy;  // hints: (hx, 0) on the X axis, (0, hy) on the Y axis
    ZyGePoint2d center;
  };
  const double r = 0.75;
  const Row rows[] = {{5, 5, ZyGePoint2d(r, r)},
                      {-5, 5, ZyGePoint2d(-r, r)},
                      {-5, -5, ZyGePoint2d(-r, -r)},
                      {5, -5, ZyGePoint2d(r, -r)}};
  const ZyGeLine2d xAxis(ZyGePoint2d(0, 0), ZyGeVector2d(1, 0));
  const ZyGeLine2d yAxis(ZyGePoint2d(0, 0), ZyGeVector2d(0, 1));
  for (const Row& row : rows) {
    for (int order = 0; order < 2; ++order) {
      SCOPED_TRACE(testing::Message() << row.hx << " " << row.hy << " order " << order);
      ZyGeCircArc2d arc;
      double p1 = order == 0 ? row.hx : row.hy;
      double p2 = order == 0 ? row.hy : row.hx;
      bool ok = false;
      arc.set(order == 0 ? xAxis : yAxis, order == 0 ? yAxis : xAxis, r, p1, p2, ok);
      ASSERT_TRUE(ok);
      EXPECT_NEAR(arc.center().distanceTo(row.center), 0.0, 1e-12);
      EXPECT_NEAR(arc.radius(), r, 1e-12);
      const ZyGePoint2d onX(row.center.x, 0), onY(0, row.center.y);
      const ZyGePoint2d first = order == 0 ? onX : onY, second = order == 0 ? onY : onX;
      EXPECT_NEAR(arc.startPoint().distanceTo(first), 0.0, 1e-12);
      EXPECT_NEAR(arc.endPoint().distanceTo(second), 0.0, 1e-12);
      // A quarter circle: the short way past the corner.
      EXPECT_NEAR(arc.length(arc.startAng(), arc.endAng()), M_PI * r / 2, 1e-12);
      // The parameters come back at the tangency points.
      const ZyGeLine2d& c1 = order == 0 ? xAxis : yAxis;
      const ZyGeLine2d& c2 = order == 0 ? yAxis : xAxis;
      EXPECT_NEAR(c1.evalPoint(p1).distanceTo(first), 0.0, 1e-12);
      EXPECT_NEAR(c2.evalPoint(p2).distanceTo(second), 0.0, 1e-12);
    }
  }
  // Parallel lines: no fillet, the arc kept.
  ZyGeCircArc2d arc(ZyGePoint2d(9, 9), 2.0);
  double p1 = 0, p2 = 0;
  bool ok = true;
  arc.set(xAxis, ZyGeLine2d(ZyGePoint2d(0, 1), ZyGeVector2d(1, 0)), 0.5, p1, p2, ok);
  EXPECT_FALSE(ok);
  EXPECT_NEAR(arc.center().distanceTo(ZyGePoint2d(9, 9)), 0.0, 0.0);
}

// The same fillet in 3D, in a tilted plane: coplanar curves of any plane.
TEST(ArcTangentHandles, FilletIn3dFollowsThePlacement) {
  for (const TestPlacement& pl : testPlacements()) {
    SCOPED_TRACE(pl.name);
    ZyGeLine3d a(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0));
    ZyGeLine3d b(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 1, 0));
    a.transformBy(pl.m);
    b.transformBy(pl.m);
    double p1 = 5 * pl.k, p2 = 5 * pl.k;
    bool ok = false;
    ZyGeCircArc3d arc;
    arc.set(a, b, 0.75 * pl.k, p1, p2, ok);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(arc.center().distanceTo(pl.m * ZyGePoint3d(0.75, 0.75, 0)), 0.0, 1e-12 * pl.k);
    EXPECT_NEAR(a.distanceTo(arc.startPoint()), 0.0, 1e-12 * pl.k);
    EXPECT_NEAR(b.distanceTo(arc.endPoint()), 0.0, 1e-12 * pl.k);
  }
}

// The incircle of the triangle x = 0, y = 0, x + y = 2 (radius 2 - √2), and
// a circle tangent to two lines and a circle. Each result is checked by its
// distances to the three curves.
TEST(ArcTangentHandles, CircleTangentToThreeCurves) {
  const ZyGeLine2d xAxis(ZyGePoint2d(0, 0), ZyGeVector2d(1, 0));
  const ZyGeLine2d yAxis(ZyGePoint2d(0, 0), ZyGeVector2d(0, 1));
  const ZyGeLine2d slant(ZyGePoint2d(2, 0), ZyGeVector2d(-1, 1));
  const double r = 2.0 - std::sqrt(2.0);
  {
    ZyGeCircArc2d arc;
    double p1 = 0.5, p2 = 0.5, p3 = 0.7;
    bool ok = false;
    arc.set(xAxis, yAxis, slant, p1, p2, p3, ok);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(arc.radius(), r, 1e-12);
    EXPECT_NEAR(arc.center().distanceTo(ZyGePoint2d(r, r)), 0.0, 1e-12);
    EXPECT_NEAR(xAxis.evalPoint(p1).distanceTo(arc.center()), r, 1e-12);
    EXPECT_NEAR(yAxis.evalPoint(p2).distanceTo(arc.center()), r, 1e-12);
    EXPECT_NEAR(slant.evalPoint(p3).distanceTo(arc.center()), r, 1e-12);
  }
  {
    // Two axes and the unit circle about (4, 4): the circle between them
    // touching all three (Newton path), checked by distances.
    const ZyGeCircArc2d round(ZyGePoint2d(4, 4), 1.0);
    ZyGeCircArc2d arc;
    double p1 = 1.5, p2 = 1.5, p3 = 1.25 * M_PI;
    bool ok = false;
    arc.set(xAxis, yAxis, round, p1, p2, p3, ok);
    ASSERT_TRUE(ok);
    const ZyGePoint2d c = arc.center();
    const double rr = arc.radius();
    EXPECT_NEAR(std::fabs(c.y), rr, 1e-10);
    EXPECT_NEAR(std::fabs(c.x), rr, 1e-10);
    EXPECT_NEAR(std::fabs(c.distanceTo(ZyGePoint2d(4, 4)) - 1.0), rr, 1e-10);
    EXPECT_NEAR(round.evalPoint(p3).distanceTo(c), rr, 1e-10);
  }
  {
    // The 3D form works on 2D curves only: it reports failure.
    const ZyGeLine3d a(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0));
    const ZyGeLine3d b(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 1, 0));
    const ZyGeLine3d c(ZyGePoint3d(2, 0, 0), ZyGeVector3d(-1, 1, 0));
    ZyGeCircArc3d arc;
    double p1 = 0.5, p2 = 0.5, p3 = 0.7;
    bool ok = true;
    arc.set(a, b, c, p1, p2, p3, ok);
    EXPECT_FALSE(ok);
    EXPECT_NEAR(arc.radius(), 1.0, 0.0);
  }
}

}  // namespace
