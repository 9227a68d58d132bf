// The arc handles' intersection, projection, plane and tangent members:
// each forwards to the closed forms of the implementation, in 3D and at
// z = 0 in 2D; checked against the geometry written out here.
#include <gtest/gtest.h>

#include <cmath>

#include "zyge_arc_handles.h"
#include "zyge_linear_handles.h"
#include "zyge_plane_handles.h"

namespace {

// The comparison includes eps itself, so passing 0.0 asks for exact equality instead of never
// matching.
bool near3(const ZyGePoint3d& a, const ZyGePoint3d& b, double eps = 1e-12) {
  return a.distanceTo(b) <= eps;
}
bool near2(const ZyGePoint2d& a, const ZyGePoint2d& b, double eps = 1e-12) {
  return std::hypot(a.x - b.x, a.y - b.y) <= eps;
}

TEST(ArcQueryHandles, CircArc3d) {
  // Half the chord that y = 0.5 cuts from the unit circle: sqrt(1 - 0.25), about 0.866.
  const double h = std::sqrt(0.75);
  const ZyGeCircArc3d unit;
  // Starts at -1, a count no query should return, so a member that forgets to write n is caught.
  int n = -1;
  ZyGePoint3d p1, p2;
  ASSERT_TRUE(
      unit.intersectWith(ZyGeLine3d(ZyGePoint3d(0, 0.5, 0), ZyGeVector3d(1, 0, 0)), n, p1, p2));
  EXPECT_EQ(n, 2);
  // Either crossing may come first, so p1 is tested against both and p2 must then mirror it in x.
  EXPECT_TRUE(near3(p1, ZyGePoint3d(-h, 0.5, 0)) || near3(p1, ZyGePoint3d(h, 0.5, 0)));
  EXPECT_NEAR(p1.x, -p2.x, 1e-12);
  // The centres are 2 apart and the radii add up to 2, so the circles touch at (1,0,0), and that
  // contact must count once.
  const ZyGeCircArc3d other(ZyGePoint3d(2, 0, 0), ZyGeVector3d(0, 0, 1), 1.0);
  ASSERT_TRUE(unit.intersectWith(other, n, p1, p2));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(near3(p1, ZyGePoint3d(1, 0, 0)));
  ASSERT_TRUE(
      unit.intersectWith(ZyGePlane(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0)), n, p1, p2));
  EXPECT_EQ(n, 2);
  ZyGePoint3d a1, a2, l1, l2;
  // The line runs at z = 7 and does not meet the circle; the two cross only when projected along
  // z. Each crossing is returned twice, as a point on the arc (z = 0) and as one on the line (z =
  // 7).
  ASSERT_TRUE(unit.projIntersectWith(ZyGeLine3d(ZyGePoint3d(0, 0.5, 7), ZyGeVector3d(1, 0, 0)),
                                     ZyGeVector3d(0, 0, 1), n, a1, a2, l1, l2));
  EXPECT_EQ(n, 2);
  EXPECT_NEAR(l1.z, 7.0, 1e-12);
  EXPECT_NEAR(a1.z, 0.0, 1e-12);
  // The plane z = 3 over the circle: every point equally near.
  ZyGePoint3d onPlane;
  const ZyGePoint3d onArc =
      unit.closestPointToPlane(ZyGePlane(ZyGePoint3d(0, 0, 3), ZyGeVector3d(0, 0, 1)), onPlane);
  EXPECT_NEAR(onArc.distanceTo(onPlane), 3.0, 1e-12);
  EXPECT_NEAR(onArc.distanceTo(ZyGePoint3d(0, 0, 0)), 1.0, 1e-12);
  // A tilted plane crossing the circle: distance 0.
  EXPECT_NEAR(
      unit.closestPointToPlane(ZyGePlane(ZyGePoint3d(0.5, 0, 0), ZyGeVector3d(1, 0, 1)), onPlane)
          .distanceTo(onPlane),
      0.0, 1e-12);
  ZyGePlane plane;
  unit.getPlane(plane);
  EXPECT_TRUE(plane.normal().isParallelTo(ZyGeVector3d(0, 0, 1)));
  EXPECT_TRUE(near3(plane.pointOnPlane(), ZyGePoint3d(0, 0, 0)));
  EXPECT_TRUE(unit.isInside(ZyGePoint3d(0.5, 0, 0)));
  // A point on the circle is not inside, and neither is one within the radius but 0.1 off the
  // plane.
  EXPECT_FALSE(unit.isInside(ZyGePoint3d(1, 0, 0)));
  EXPECT_FALSE(unit.isInside(ZyGePoint3d(0.5, 0, 0.1)));
  ZyGeLine3d line;
  // Without st, a point on the circle is valid and yields the tangent there. The overload with st,
  // called next with the same point, refuses it.
  ASSERT_TRUE(unit.tangent(ZyGePoint3d(1, 0, 0), line));
  EXPECT_TRUE(line.direction().isParallelTo(ZyGeVector3d(0, 1, 0)));
  EXPECT_TRUE(near3(line.pointOnLine(), ZyGePoint3d(1, 0, 0)));
  ZyGe::ErrorCondition st = ZyGe::kErrNone;
  EXPECT_FALSE(unit.tangent(ZyGePoint3d(1, 0, 0), line, ZyGeContext::gTol, st));
  EXPECT_EQ(st, ZyGe::kErrPointOnCurve);
  // st still holds kErrPointOnCurve from the call above, so the check that follows proves success
  // resets it.
  EXPECT_TRUE(unit.tangent(ZyGePoint3d(2, 0, 0), line, ZyGeContext::gTol, st));
  EXPECT_EQ(st, ZyGe::kErrNone);
  // From outside: the line touches the circle (see ArcTangentHandles).
  EXPECT_NEAR(line.distanceTo(ZyGePoint3d(0, 0, 0)), 1.0, 1e-12);
}

TEST(ArcQueryHandles, CircArc2d) {
  const ZyGeCircArc2d unit;  // lazy: built on first use
  int n = -1;
  // Starts away from the origin so that the (0,0) expected in p2 must have been written by the
  // call.
  ZyGePoint2d p1(9, 9), p2(9, 9);
  ASSERT_TRUE(unit.intersectWith(ZyGeLine2d(ZyGePoint2d(0, 1), ZyGeVector2d(1, 0)), n, p1, p2));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(near2(p1, ZyGePoint2d(0, 1)));
  EXPECT_TRUE(near2(p2, ZyGePoint2d(0, 0), 0.0));  // not found: (0,0)
  const ZyGeCircArc2d other(ZyGePoint2d(1, 0), 1.0);
  ASSERT_TRUE(unit.intersectWith(other, n, p1, p2));
  EXPECT_EQ(n, 2);
  // The circles cross at (0.5, ±0.866), so checking x alone does not depend on which point comes
  // first.
  EXPECT_NEAR(p1.x, 0.5, 1e-12);
  EXPECT_TRUE(unit.isInside(ZyGePoint2d(0.2, 0.2)));
  ZyGeLine2d line;
  ASSERT_TRUE(unit.tangent(ZyGePoint2d(0, 1), line));
  EXPECT_TRUE(line.direction().isParallelTo(ZyGeVector2d(1, 0)));
}

TEST(ArcQueryHandles, EllipArcs) {
  const ZyGeEllipArc3d e(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2.0,
                         1.0);
  int n = -1;
  ZyGePoint3d p1, p2;
  ASSERT_TRUE(e.intersectWith(ZyGeLine3d(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0)), n, p1, p2));
  EXPECT_EQ(n, 2);
  EXPECT_NEAR(std::fabs(p1.x), 2.0, 1e-12);
  ASSERT_TRUE(e.intersectWith(ZyGePlane(ZyGePoint3d(1, 0, 0), ZyGeVector3d(1, 0, 0)), n, p1, p2));
  EXPECT_EQ(n, 2);
  // At x = 1 the ellipse gives 1/4 + y² = 1, so y is ±sqrt(0.75).
  EXPECT_NEAR(std::fabs(p1.y), std::sqrt(0.75), 1e-12);
  // The same distance 1.5 is inside along the major axis (radius 2) and outside along the minor
  // (radius 1), so a test against a single radius would fail one of the two.
  EXPECT_TRUE(e.isInside(ZyGePoint3d(1.5, 0, 0)));
  EXPECT_FALSE(e.isInside(ZyGePoint3d(0, 1.5, 0)));
  ZyGePlane plane;
  e.getPlane(plane);
  EXPECT_TRUE(plane.normal().isParallelTo(ZyGeVector3d(0, 0, 1)));
  const ZyGeEllipArc2d e2(ZyGePoint2d(0, 0), ZyGeVector2d(1, 0), ZyGeVector2d(0, 1), 2.0, 1.0);
  ZyGePoint2d q1, q2;
  ASSERT_TRUE(e2.intersectWith(ZyGeLine2d(ZyGePoint2d(0, 0), ZyGeVector2d(0, 1)), n, q1, q2));
  EXPECT_EQ(n, 2);
  // The line along y meets the ellipse at the ends of the minor axis, y = ±1, in either order.
  EXPECT_NEAR(std::fabs(q1.y), 1.0, 1e-12);
  EXPECT_TRUE(e2.isInside(ZyGePoint2d(1.9, 0)));
}

}  // namespace
