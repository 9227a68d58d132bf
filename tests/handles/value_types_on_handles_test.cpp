// The value-type members that read line and plane handles: mirroring,
// projection and plane coordinates of points and vectors, the matrices built
// from planes and lines, and the point-set fits written to handles. Each is
// checked against an independent form: involutions (mirror twice is the
// identity), the geometric defining property (a projection lands on the
// plane along its direction), round trips through the plane's coordinates,
// and agreement between the point and the matrix forms.
#include <gtest/gtest.h>

#include <cmath>

#include "support/geom_compare.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_linear_handles.h"
#include "zyge_matrix2d.h"
#include "zyge_matrix3d.h"
#include "zyge_plane_handles.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_util.h"

namespace {

constexpr double kPi = 3.141592653589793;

using zyge_test::by_distance::near;
bool nearIdentity(const ZyGeMatrix3d& m, double eps = 1e-12) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (std::fabs(m.entry[r][c] - (r == c ? 1.0 : 0.0)) > eps) return false;
    }
  }
  return true;
}

// A plane with non-orthogonal, non-unit stored axes, away from the origin.
ZyGePlane skewPlane() {
  return ZyGePlane(ZyGePoint3d(3.0, -1.0, 2.0), ZyGeVector3d(2.0, 0.0, 1.0),
                   ZyGeVector3d(1.0, 3.0, -1.0));
}

const ZyGePoint3d kProbe[] = {ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(1.0, 2.0, 3.0),
                              ZyGePoint3d(-7.5, 4.0, 0.25), ZyGePoint3d(100.0, -30.0, 12.0)};

// ---- 2D mirror in a line ----------------------------------------------------------------

// The image of p in the line through p0 along unit d: 2·foot − p, foot the
// orthogonal projection onto the line.
ZyGePoint2d reflect2d(const ZyGePoint2d& p, const ZyGePoint2d& p0, const ZyGeVector2d& d) {
  const ZyGeVector2d u = d / d.length();
  const ZyGePoint2d foot = p0 + u * ((p - p0).dotProduct(u));
  return ZyGePoint2d(2.0 * foot.x - p.x, 2.0 * foot.y - p.y);
}

TEST(MirrorOnHandles, Point2dInALine) {
  const ZyGeLine2d line(ZyGePoint2d(1.0, 2.0), ZyGeVector2d(3.0, 1.0));
  for (const ZyGePoint2d& p : {ZyGePoint2d(0.0, 0.0), ZyGePoint2d(5.0, -3.0), ZyGePoint2d(1.0, 2.0),
                               ZyGePoint2d(-40.0, 17.0)}) {
    ZyGePoint2d q = p;
    q.mirror(line);
    EXPECT_TRUE(near(q, reflect2d(p, ZyGePoint2d(1.0, 2.0), ZyGeVector2d(3.0, 1.0)), 1e-12));
    EXPECT_TRUE(near(q, ZyGeMatrix2d::mirroring(line) * p, 1e-12));
    q.mirror(line);
    EXPECT_TRUE(near(q, p, 1e-12));  // an involution
  }
  // The mirror line through (0, 1) along X maps (3, 5) to (3, -3).
  const ZyGeLine2d horizontal(ZyGePoint2d(0.0, 1.0), ZyGeVector2d(1.0, 0.0));
  ZyGePoint2d p(3.0, 5.0);
  EXPECT_TRUE(near(p.mirror(horizontal), ZyGePoint2d(3.0, -3.0)));
  ZyGeMatrix2d m;
  m.setToMirroring(horizontal);
  EXPECT_TRUE(near(m * ZyGePoint2d(3.0, 5.0), ZyGePoint2d(3.0, -3.0)));
  // A line of zero direction defines no mirror.
  const ZyGeLine2d none(ZyGePoint2d(1.0, 1.0), ZyGeVector2d(0.0, 0.0));
  ZyGePoint2d r(4.0, 4.0);
  EXPECT_TRUE(near(r.mirror(none), ZyGePoint2d(4.0, 4.0)));
}

// ---- 3D points on planes -------------------------------------------------------------

TEST(PlaneCoordinates, Point3dRoundTripsWithTheStoredAxes) {
  const ZyGePlane plane = skewPlane();
  ZyGePoint3d o;
  ZyGeVector3d u, v;
  plane.get(o, u, v);
  // o + 2u + 3v has the coordinates (2, 3), whatever the axes' angle.
  const ZyGePoint3d p = o + u * 2.0 + v * 3.0;
  EXPECT_TRUE(near(p.convert2d(plane), ZyGePoint2d(2.0, 3.0), 1e-12));
  EXPECT_TRUE(near(ZyGePoint3d(plane, ZyGePoint2d(2.0, 3.0)), p, 1e-12));
  for (const ZyGePoint2d& c :
       {ZyGePoint2d(0.0, 0.0), ZyGePoint2d(-1.5, 7.0), ZyGePoint2d(1e3, -2e3)}) {
    ZyGePoint3d q;
    q.set(plane, c);
    EXPECT_NEAR(plane.signedDistanceTo(q), 0.0, 1e-9);
    EXPECT_TRUE(near(q.convert2d(plane), c, 1e-9));
  }
  // A point off the plane gives the coordinates of its projection along the
  // normal (the coefficients of its in-plane part).
  const ZyGePoint3d off = p + plane.normal() * 5.0;
  EXPECT_TRUE(near(off.convert2d(plane), ZyGePoint2d(2.0, 3.0), 1e-12));
}

TEST(PlaneCoordinates, Vector3dRoundTripsAndAngleOnPlane) {
  const ZyGePlane plane = skewPlane();
  ZyGePoint3d o;
  ZyGeVector3d u, v;
  plane.get(o, u, v);
  const ZyGeVector3d w = u * -0.5 + v * 4.0;
  EXPECT_TRUE(near(w.convert2d(plane), ZyGeVector2d(-0.5, 4.0), 1e-12));
  EXPECT_TRUE(near(ZyGeVector3d(plane, ZyGeVector2d(-0.5, 4.0)), w, 1e-12));
  ZyGeVector3d s;
  s.set(plane, ZyGeVector2d(1.0, 0.0));
  EXPECT_TRUE(near(s, u, 0.0));  // no origin in a vector

  // angleOnPlane measures from the first orthonormal axis towards the second.
  ZyGePoint3d c;
  ZyGeVector3d x, y;
  plane.getCoordSystem(c, x, y);
  EXPECT_NEAR(x.angleOnPlane(plane), 0.0, 1e-12);
  EXPECT_NEAR(y.angleOnPlane(plane), kPi / 2.0, 1e-12);
  EXPECT_NEAR((x * -2.0).angleOnPlane(plane), kPi, 1e-12);
  EXPECT_NEAR((x - y).angleOnPlane(plane), 1.75 * kPi, 1e-12);
  // On the XY plane it is the polar angle; the z part does not count.
  EXPECT_NEAR(ZyGeVector3d(-1.0, -1.0, 9.0).angleOnPlane(ZyGePlane::kXYPlane), 1.25 * kPi, 1e-12);
}

TEST(MirrorOnHandles, Point3dInAPlane) {
  const ZyGePlane plane = skewPlane();
  const ZyGeMatrix3d m = ZyGeMatrix3d::mirroring(plane);
  for (const ZyGePoint3d& p : kProbe) {
    ZyGePoint3d q = p;
    q.mirror(plane);
    // The midpoint lies on the plane and the step is along the normal.
    const ZyGePoint3d mid(0.5 * (p.x + q.x), 0.5 * (p.y + q.y), 0.5 * (p.z + q.z));
    EXPECT_NEAR(plane.signedDistanceTo(mid), 0.0, 1e-10);
    EXPECT_NEAR((q - p).crossProduct(plane.normal()).length(), 0.0, 1e-10);
    EXPECT_NEAR(plane.signedDistanceTo(q), -plane.signedDistanceTo(p), 1e-10);
    EXPECT_TRUE(near(m * p, q, 1e-10));
    q.mirror(plane);
    EXPECT_TRUE(near(q, p, 1e-10));
  }
  EXPECT_TRUE(nearIdentity(m * m, 1e-12));
}

TEST(ProjectionOnHandles, PointLandsOnThePlaneAlongTheDirection) {
  const ZyGePlane plane = skewPlane();
  const ZyGeVector3d dir(1.0, 1.0, 2.0);
  const ZyGeMatrix3d m = ZyGeMatrix3d::projection(plane, dir);
  for (const ZyGePoint3d& p : kProbe) {
    const ZyGePoint3d q = p.project(plane, dir);
    EXPECT_NEAR(plane.signedDistanceTo(q), 0.0, 1e-10);
    EXPECT_NEAR((q - p).crossProduct(dir).length(), 0.0, 1e-9);
    EXPECT_TRUE(near(m * p, q, 1e-10));
    const ZyGePoint3d r = p.orthoProject(plane);
    EXPECT_NEAR(plane.signedDistanceTo(r), 0.0, 1e-10);
    EXPECT_NEAR((r - p).crossProduct(plane.normal()).length(), 0.0, 1e-10);
  }
  // (1, 1, 1) onto the XY plane along (1, 0, 1) is (0, 1, 0); along Z (1, 1, 0).
  const ZyGePlane xy(ZyGePoint3d(0.0, 0.0, 0.0), ZyGeVector3d(0.0, 0.0, 1.0));
  EXPECT_TRUE(near(ZyGePoint3d(1.0, 1.0, 1.0).project(xy, ZyGeVector3d(1.0, 0.0, 1.0)),
                   ZyGePoint3d(0.0, 1.0, 0.0)));
  EXPECT_TRUE(near(ZyGePoint3d(1.0, 1.0, 1.0).orthoProject(xy), ZyGePoint3d(1.0, 1.0, 0.0)));
  ZyGeMatrix3d pm;
  pm.setToProjection(xy, ZyGeVector3d(1.0, 0.0, 1.0));
  EXPECT_TRUE(near(pm * ZyGePoint3d(1.0, 1.0, 1.0), ZyGePoint3d(0.0, 1.0, 0.0)));
  // A direction parallel to the plane never reaches it: along the normal
  // instead, as the projection matrix does (no division by zero).
  const ZyGePoint3d q = ZyGePoint3d(1.0, 1.0, 1.0).project(xy, ZyGeVector3d(1.0, 0.0, 0.0));
  EXPECT_TRUE(near(q, ZyGePoint3d(1.0, 1.0, 0.0)));
}

// ---- Matrices from planes and lines ----------------------------------------------------

TEST(MatrixOnHandles, MirrorInTheXYPlaneIsDiagonal) {
  ZyGeMatrix3d m;
  m.setToMirroring(ZyGePlane::kXYPlane);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const double expected = r != c ? 0.0 : (r == 2 ? -1.0 : 1.0);
      EXPECT_NEAR(m.entry[r][c], expected, 1e-15) << r << c;
    }
  }
}

// The half-turn about a line fixes its points, sends others to 2·foot − p,
// and is an involution.
TEST(MatrixOnHandles, MirrorInALineIsTheHalfTurn) {
  const ZyGeLine3d line(ZyGePoint3d(1.0, 2.0, 3.0), ZyGeVector3d(1.0, -1.0, 2.0));
  ZyGeMatrix3d m;
  m.setToMirroring(line);
  EXPECT_TRUE(nearIdentity(m * m, 1e-12));
  EXPECT_TRUE(near(m * ZyGePoint3d(1.0, 2.0, 3.0), ZyGePoint3d(1.0, 2.0, 3.0), 1e-12));
  EXPECT_TRUE(near(m * ZyGePoint3d(3.0, 0.0, 7.0), ZyGePoint3d(3.0, 0.0, 7.0), 1e-12));
  const ZyGeVector3d u = line.direction();
  for (const ZyGePoint3d& p : kProbe) {
    const ZyGePoint3d foot = line.pointOnLine() + u * (p - line.pointOnLine()).dotProduct(u);
    const ZyGePoint3d expected(2.0 * foot.x - p.x, 2.0 * foot.y - p.y, 2.0 * foot.z - p.z);
    EXPECT_TRUE(near(m * p, expected, 1e-10));
  }
  EXPECT_TRUE(near(ZyGeMatrix3d::mirroring(line) * kProbe[2], m * kProbe[2], 0.0));
}

// World-to-plane and plane-to-world are inverse; the former takes the plane
// to z = 0 and its origin to the world origin.
TEST(MatrixOnHandles, WorldToPlaneAndBack) {
  for (const ZyGePlane& plane :
       {skewPlane(), ZyGePlane(ZyGePoint3d(1.0, 2.0, 3.0), ZyGeVector3d(0.0, 0.0, 5.0))}) {
    const ZyGeMatrix3d toPlane = ZyGeMatrix3d::worldToPlane(plane);
    const ZyGeMatrix3d toWorld = ZyGeMatrix3d::planeToWorld(plane);
    EXPECT_TRUE(nearIdentity(toPlane * toWorld, 1e-12));
    EXPECT_TRUE(nearIdentity(toWorld * toPlane, 1e-12));
    EXPECT_TRUE(near(toPlane * plane.pointOnPlane(), ZyGePoint3d(0.0, 0.0, 0.0), 1e-12));
    ZyGePoint3d o;
    ZyGeVector3d u, v;
    plane.get(o, u, v);
    EXPECT_NEAR((toPlane * (o + u * 3.0 - v * 2.0)).z, 0.0, 1e-12);
    EXPECT_NEAR((toPlane * (o + plane.normal() * 4.0)).z, 4.0, 1e-12);
    ZyGeMatrix3d a, b;
    a.setToWorldToPlane(plane);
    b.setToPlaneToWorld(plane);
    EXPECT_TRUE(nearIdentity(a * b, 1e-12));
  }
}

// ---- Generic mirror of implementation entities ------------------------------------------

TEST(MirrorOnHandles, ImplementationMirrorAgreesWithThePointForm) {
  const ZyGePlane plane = skewPlane();
  ZyGeLineSeg3d seg(ZyGePoint3d(1.0, 2.0, 3.0), ZyGePoint3d(-4.0, 0.0, 9.0));
  ZyGePoint3d a = seg.startPoint(), b = seg.endPoint();
  seg.mirror(plane);
  EXPECT_TRUE(near(seg.startPoint(), a.mirror(plane), 1e-10));
  EXPECT_TRUE(near(seg.endPoint(), b.mirror(plane), 1e-10));
  // A reversed normal names the same plane: the same mirror.
  ZyGePlane reversed(plane);
  reversed.reverseNormal();
  seg.mirror(reversed);
  EXPECT_TRUE(near(seg.startPoint(), ZyGePoint3d(1.0, 2.0, 3.0), 1e-10));
}

// ---- Point-set fits written to handles -----------------------------------------------

// The handle keeps its object and kind; only the geometry changes.
TEST(PointSetOnHandles, LineFits) {
  ZyArray<ZyGePoint2d> pts2;
  for (const ZyGePoint2d& p : {ZyGePoint2d(0.0, 0.0), ZyGePoint2d(0.0, 0.1), ZyGePoint2d(2.0, 0.0),
                               ZyGePoint2d(2.0, 0.1)}) {
    pts2.append(p);
  }
  ZyGeLine2d line2(ZyGePoint2d(5.0, 5.0), ZyGeVector2d(0.0, 1.0));
  const ZyGeImpEntity3d* const object2 = line2.imp;
  EXPECT_TRUE(ZyGeUtil::getLineDefinedBy(pts2, line2, 0.05));
  EXPECT_EQ(line2.imp, object2);
  EXPECT_EQ(object2->entityTag, -ZyGe::kLine2d);
  EXPECT_NEAR(line2.pointOnLine().y, 0.05, 1e-12);
  EXPECT_NEAR(std::fabs(line2.direction().x), 1.0, 1e-12);
  ZyGeLine2d untouched(ZyGePoint2d(5.0, 5.0), ZyGeVector2d(0.0, 1.0));
  EXPECT_FALSE(ZyGeUtil::getLineDefinedBy(pts2, untouched, 0.04));
  EXPECT_TRUE(near(untouched.pointOnLine(), ZyGePoint2d(5.0, 5.0)));

  ZyArray<ZyGePoint3d> pts;
  pts.append(ZyGePoint3d(0.0, 0.0, 0.0));
  pts.append(ZyGePoint3d(2.0, 0.0, 0.0));
  pts.append(ZyGePoint3d(1.0, 1e-4, 0.0));
  ZyGeLine3d line;
  EXPECT_TRUE(ZyGeUtil::getLineFromPoints(pts, line, 1e-3));
  EXPECT_TRUE(near(line.pointOnLine(), ZyGePoint3d(1.0, 0.0, 0.0)));
  EXPECT_TRUE(near(line.direction(), ZyGeVector3d(1.0, 0.0, 0.0)));
  EXPECT_EQ(line.imp->entityTag, ZyGe::kLine3d);
  EXPECT_FALSE(ZyGeUtil::getLineFromPoints(pts, line, 1e-5));

  ZyGeLine3d fitted;
  EXPECT_TRUE(ZyGeUtil::getLineDefinedBy(pts, fitted, 1e-3));
  for (int i = 0; i < pts.length(); ++i) EXPECT_LE(fitted.distanceTo(pts[i]), 1e-3);
}

TEST(PointSetOnHandles, PlaneFits) {
  ZyArray<ZyGePoint3d> pts;
  for (const ZyGePoint3d& p : {ZyGePoint3d(0.0, 0.0, 5.0), ZyGePoint3d(3.0, 0.0, 5.0),
                               ZyGePoint3d(0.0, 2.0, 5.0), ZyGePoint3d(4.0, 4.0, 5.0)}) {
    pts.append(p);
  }
  ZyGePlane plane(ZyGePoint3d(9.0, 9.0, 9.0), ZyGeVector3d(1.0, 0.0, 0.0));
  const ZyGeImpEntity3d* const object = plane.imp;
  EXPECT_TRUE(ZyGeUtil::getPlaneDefinedBy(pts, plane, 1e-9));
  EXPECT_EQ(plane.imp, object);
  EXPECT_NEAR(std::fabs(plane.normal().z), 1.0, 1e-12);
  EXPECT_TRUE(near(plane.pointOnPlane(), ZyGePoint3d(1.75, 1.5, 5.0), 1e-12));

  ZyArray<ZyGePoint3d> tri;
  tri.append(ZyGePoint3d(0.0, 0.0, 0.0));
  tri.append(ZyGePoint3d(1.0, 0.0, 0.0));
  tri.append(ZyGePoint3d(0.0, -1.0, 0.0));
  EXPECT_TRUE(ZyGeUtil::getPlaneFromPoints(tri, plane, 1e-9, true));
  EXPECT_TRUE(near(plane.normal(), ZyGeVector3d(0.0, 0.0, 1.0), 1e-12));
  EXPECT_TRUE(near(plane.pointOnPlane(), ZyGePoint3d(1.0 / 3.0, -1.0 / 3.0, 0.0), 1e-12));
  EXPECT_EQ(plane.imp->entityTag, ZyGe::kPlane);
}

}  // namespace
