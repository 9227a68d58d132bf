// The surface cursor: on the XY plane it is (u, v, 0) with normal (0, 0, 1);
// moved onto a general plane by getClosestPointTo it sits at the orthogonal
// projection, computed here in closed form.
#include <gtest/gtest.h>

#include <utility>

#include "support/geom_compare.h"
#include "zyge_plane_handles.h"
#include "zyge_surface_point_handles.h"

namespace {

using zyge_test::near;

static_assert(sizeof(ZyGePointOnSurface) == 16, "");

TEST(PointOnSurfaceHandles, DefaultIsOnTheXYPlane) {
  ZyGePointOnSurface cursor;
  EXPECT_EQ(cursor.type(), ZyGe::kPointOnSurface);
  EXPECT_EQ(cursor.surface(), &ZyGePlane::kXYPlane);
  const ZyGePoint2d params[] = {{0, 0}, {1.5, -2}, {-300, 1e4}, {1e-9, 7}};
  for (const ZyGePoint2d& uv : params) {
    EXPECT_TRUE(near(cursor.point(uv), ZyGePoint3d(uv.x, uv.y, 0)));
    EXPECT_TRUE(near(cursor.parameter(), uv));
    EXPECT_TRUE(near(cursor.point3d(), ZyGePoint3d(uv.x, uv.y, 0)));
    EXPECT_TRUE(near(cursor.normal(), ZyGeVector3d(0, 0, 1)));
    EXPECT_TRUE(near(cursor.uDeriv(1), ZyGeVector3d(1, 0, 0)));
    EXPECT_TRUE(near(cursor.vDeriv(1), ZyGeVector3d(0, 1, 0)));
    EXPECT_TRUE(near(cursor.uDeriv(2), ZyGeVector3d(0, 0, 0)));
    EXPECT_TRUE(near(cursor.mixedPartial(), ZyGeVector3d(0, 0, 0)));
  }
  EXPECT_TRUE(near(cursor.tangentVector(ZyGeVector2d(2, 3)), ZyGeVector3d(2, 3, 0)));
  EXPECT_TRUE(near(cursor.inverseTangentVector(ZyGeVector3d(2, 3, 9)), ZyGeVector2d(2, 3)));
}

// Catches a cursor left where it was, put at the point itself rather than
// its projection, or parameters taken along the wrong axes.
TEST(PointOnSurfaceHandles, ClosestPointOnAPlane) {
  const ZyGePoint3d origin(1, 2, 3);
  const ZyGeVector3d u(2, 0, 0), v(0, 1, 1);  // v not unit: parameters follow the axes
  const ZyGePlane plane(origin, u, v);
  const ZyGeVector3d n = u.crossProduct(v).normal();
  const ZyGePoint3d queries[] = {{0, 0, 0}, {5, -4, 10}, {1, 2, 3}, {-7, 100, -50}};
  for (const ZyGePoint3d& q : queries) {
    ZyGePointOnSurface cursor;
    plane.getClosestPointTo(q, cursor);
    const ZyGePoint3d expected = q - ((q - origin).dotProduct(n)) * n;
    EXPECT_TRUE(near(cursor.point(), expected, 1e-12 * (1 + q.distanceTo(origin))));
    const ZyGePoint2d uv = cursor.parameter();
    EXPECT_TRUE(near(origin + uv.x * u + uv.y * v, expected, 1e-12 * (1 + q.distanceTo(origin))));
    EXPECT_EQ(cursor.surface(), &plane);
  }
}

TEST(PointOnSurfaceHandles, SurfaceArgumentsMoveTheCursor) {
  const ZyGePlane raised(ZyGePoint3d(0, 0, 5), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0));
  ZyGePointOnSurface cursor(raised, ZyGePoint2d(1, 2));
  EXPECT_TRUE(near(cursor.point(), ZyGePoint3d(1, 2, 5)));
  EXPECT_TRUE(near(cursor.point(ZyGePlane::kXYPlane, ZyGePoint2d(3, 4)), ZyGePoint3d(3, 4, 0)));
  EXPECT_EQ(cursor.surface(), &ZyGePlane::kXYPlane);
  cursor.setSurface(raised).setParameter(ZyGePoint2d(-1, 0));
  EXPECT_TRUE(near(cursor.point(), ZyGePoint3d(-1, 0, 5)));
}

TEST(PointOnSurfaceHandles, MovedFromCursor) {
  ZyGePointOnSurface a;
  ZyGePointOnSurface b(std::move(a));
  EXPECT_TRUE(near(b.point(ZyGePoint2d(1, 1)), ZyGePoint3d(1, 1, 0)));
  (void)a.point();
  (void)a.normal();
  (void)a.parameter();
  (void)a.surface();
  // getClosestPointTo and the setters give it a cursor again.
  ZyGePlane::kXYPlane.getClosestPointTo(ZyGePoint3d(2, 3, 4), a);
  EXPECT_TRUE(near(a.point(), ZyGePoint3d(2, 3, 0)));
  ZyGePointOnSurface c;
  ZyGePointOnSurface d(std::move(c));
  c.setParameter(ZyGePoint2d(5, 6));
  EXPECT_TRUE(near(c.point(), ZyGePoint3d(5, 6, 0)));
}

}  // namespace
