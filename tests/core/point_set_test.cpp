// Point-set utilities: centroid and moments against closed forms, the
// principal-axis and extreme-point fits of lines and planes against known
// lines and planes (noisy and exact data, moved and scaled), their fixed
// answers for degenerate sets, and the polygon normal by vertex order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "support/geom_compare.h"
#include "support/test_data.h"
#include "zyge_array.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_matrix3d.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_util.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using zyge_test::near;
// Equal up to sign: fitted axes have no preferred orientation.
::testing::AssertionResult parallel(const ZyGeVector3d& a, const ZyGeVector3d& b, double eps) {
  if (near(a, b, eps) || near(a, -b, eps)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") not +-("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

using zyge_test::Noise;
using zyge_test::pts2;
using zyge_test::pts3;

// The placements every exact table also runs under: identity, far away,
// small and large, each rotated about a skew axis.
struct Placement {
  const char* name;
  ZyGeMatrix3d matrix;
  double scale;
};

std::vector<Placement> placements() {
  const ZyGeVector3d axis = ZyGeVector3d(1.0, 2.0, 2.0) / 3.0;
  auto place = [&](double s, const ZyGeVector3d& t) {
    return ZyGeMatrix3d::translation(t) * ZyGeMatrix3d::scaling(s) *
           ZyGeMatrix3d::rotation(0.7, axis);
  };
  return {{"identity", ZyGeMatrix3d(), 1.0},
          {"far", place(1.0, ZyGeVector3d(4e4, -2e4, 3e4)), 1.0},
          {"tiny", place(1e-3, ZyGeVector3d(0.5, 0.25, -0.125)), 1e-3},
          {"huge", place(1e3, ZyGeVector3d(-7e5, 2e5, 1e5)), 1e3}};
}

ZyArray<ZyGePoint3d> transformed(const ZyArray<ZyGePoint3d>& a, const ZyGeMatrix3d& m) {
  ZyArray<ZyGePoint3d> r;
  for (int i = 0; i < a.length(); ++i) r.append(m * a[i]);
  return r;
}

double maxAbs(const ZyArray<ZyGePoint3d>& a) {
  double m = 0.0;
  for (int i = 0; i < a.length(); ++i)
    m = std::fmax(m, std::fmax(std::fabs(a[i].x), std::fmax(std::fabs(a[i].y), std::fabs(a[i].z))));
  return m;
}

// Sentinels: a line and a plane that no fit produces, to see "untouched".
const ZyGePoint3d kSentinelPoint(7.0, 8.0, 9.0);
ZyGeImpLinearEnt3d sentinelLine() {
  return ZyGeImpLinearEnt3d(kSentinelPoint, ZyGeVector3d(0.0, 0.0, 3.0), false, false);
}
ZyGeImpPlanarEnt sentinelPlane() { return ZyGeImpPlanarEnt(kSentinelPoint, ZyGeVector3d(0, 1, 0)); }

::testing::AssertionResult isSentinel(const ZyGeImpLinearEnt3d& line) {
  if (near(line.pointOnLine(), kSentinelPoint, 0.0) &&
      near(line.direction(), ZyGeVector3d::kZAxis, 0.0))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "line was written";
}
::testing::AssertionResult isSentinel(const ZyGeImpPlanarEnt& plane) {
  if (near(plane.pointOnPlane(), kSentinelPoint, 0.0) &&
      near(plane.normal(), ZyGeVector3d::kYAxis, 1e-15))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "plane was written";
}

double distanceToLine(const ZyGeImpLinearEnt3d& line, const ZyGePoint3d& p) {
  const ZyGeVector3d d = line.direction();
  const ZyGeVector3d w = p - line.pointOnLine();
  return (w - d * w.dotProduct(d)).length();
}

// ---- Centroid and moments -----------------------------------------------------------

TEST(PointSetCentroid, ArithmeticMean) {
  const ZyGePoint2d c2 = ZyGeUtil::centroidOf(pts2({{0, 0}, {2, 0}, {1, 3}}));
  EXPECT_DOUBLE_EQ(c2.x, 1.0);
  EXPECT_DOUBLE_EQ(c2.y, 1.0);
  const ZyGePoint3d c3 = ZyGeUtil::centroidOf(pts3({{1, 2, 3}, {3, -2, 5}, {-1, 6, 1}, {5, 2, 3}}));
  EXPECT_TRUE(near(c3, ZyGePoint3d(2.0, 2.0, 3.0), 1e-15));
}

// The empty set has no mean; it gives the origin rather than 0/0.
TEST(PointSetCentroid, EmptySetGivesOrigin) {
  const ZyGePoint2d c2 = ZyGeUtil::centroidOf(ZyArray<ZyGePoint2d>());
  EXPECT_EQ(c2.x, 0.0);
  EXPECT_EQ(c2.y, 0.0);
  EXPECT_TRUE(near(ZyGeUtil::centroidOf(ZyArray<ZyGePoint3d>()), ZyGePoint3d::kOrigin, 0.0));
}

TEST(PointSetMoments, TwoDimensionalSums) {
  // d = (-1, -1), (1, -1), (0, 2): sums, not means.
  double m[2][2] = {{9, 9}, {9, 9}};
  ZyGeUtil::getMomentsOfInertiaOf(pts2({{0, 0}, {2, 0}, {1, 3}}), m);
  EXPECT_NEAR(m[0][0], 2.0, 1e-15);
  EXPECT_NEAR(m[0][1], 0.0, 1e-15);
  EXPECT_NEAR(m[1][0], 0.0, 1e-15);
  EXPECT_NEAR(m[1][1], 6.0, 1e-15);

  // A tilted pair: d = ±(1, 2) gives [[2, 4], [4, 8]].
  ZyGeUtil::getMomentsOfInertiaOf(pts2({{4, 5}, {6, 9}}), m);
  EXPECT_NEAR(m[0][0], 2.0, 1e-14);
  EXPECT_NEAR(m[0][1], 4.0, 1e-14);
  EXPECT_NEAR(m[1][1], 8.0, 1e-14);

  ZyGeUtil::getMomentsOfInertiaOf(ZyArray<ZyGePoint2d>(), m);
  for (auto& row : m)
    for (double v : row) EXPECT_EQ(v, 0.0);
}

// The eight corners of a box of half-sides (a, b, c) have the moments
// diag(8a², 8b², 8c²); turned by R they become R·D·Rᵀ, wherever the box is.
// A one-pass Σp² - n·c² form loses the small moments far from the origin.
TEST(PointSetMoments, RotatedBoxCornersAgainstClosedForm) {
  const double h[3] = {0.5, 1.5, 2.5};
  for (const Placement& pl : placements()) {
    SCOPED_TRACE(pl.name);
    ZyArray<ZyGePoint3d> corners;
    for (int i = 0; i < 8; ++i) {
      const ZyGePoint3d p((i & 1 ? 1 : -1) * h[0], (i & 2 ? 1 : -1) * h[1],
                          (i & 4 ? 1 : -1) * h[2]);
      corners.append(pl.matrix * p);
    }
    double m[3][3];
    ZyGeUtil::getMomentsOfInertiaOf(corners, m);
    const double s2 = pl.scale * pl.scale;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        double expect = 0.0;
        for (int k = 0; k < 3; ++k) {
          // Column k of the placement's linear part is s·R·e_k.
          expect += pl.matrix.entry[i][k] * pl.matrix.entry[j][k] * 8.0 * h[k] * h[k];
        }
        EXPECT_NEAR(m[i][j], expect, 1e-12 * 8.0 * 6.25 * s2) << i << "," << j;
        EXPECT_EQ(m[i][j], m[j][i]);
      }
    }
  }
  double m[3][3];
  ZyGeUtil::getMomentsOfInertiaOf(ZyArray<ZyGePoint3d>(), m);
  for (auto& row : m)
    for (double v : row) EXPECT_EQ(v, 0.0);
}

// ---- Principal-axis fits of noisy data ----------------------------------------------

// Points of the plane through p0 spanned by (u, v), each pushed off by up to
// delta along the normal. The fitted plane must come within a small angle of
// the true one, leave residuals of the noise's size, and pass or fail by tol.
TEST(PointSetPlaneDefinedBy, NoisyPlaneAgainstKnownPlane) {
  const ZyGePoint3d p0(3.0, -2.0, 5.0);
  const ZyGeVector3d u = ZyGeVector3d(2.0, 1.0, -2.0) / 3.0;
  const ZyGeVector3d v = ZyGeVector3d(1.0, 2.0, 2.0) / 3.0;
  const ZyGeVector3d n = u.crossProduct(v);
  for (double delta : {1e-3, 1e-6}) {
    Noise noise(42);
    ZyArray<ZyGePoint3d> pts;
    for (int i = 0; i < 15; ++i) {
      for (int j = 0; j < 11; ++j) {
        pts.append(p0 + u * (i - 7.0) + v * (j - 5.0) * 0.8 + n * (delta * noise.next()));
      }
    }
    ZyGeImpPlanarEnt plane;
    EXPECT_TRUE(ZyGeUtil::getPlaneDefinedBy(pts, plane, 3.0 * delta));
    const ZyGeVector3d fitted = plane.normal();
    // Tilt bound: noise delta over a half-extent of about 4 units.
    EXPECT_LT(std::acos(std::fmin(1.0, std::fabs(fitted.dotProduct(n)))), delta / 4.0);
    EXPECT_LT(std::fabs((plane.pointOnPlane() - p0).dotProduct(n)), delta);
    double worst = 0.0;
    for (int i = 0; i < pts.length(); ++i)
      worst = std::fmax(worst, std::fabs(plane.signedDistanceTo(pts[i])));
    EXPECT_LT(worst, 2.0 * delta);
    EXPECT_GT(worst, 0.5 * delta);  // the noise is really there

    // A tolerance below the noise fails, and the fit is written all the same.
    ZyGeImpPlanarEnt strict = sentinelPlane();
    EXPECT_FALSE(ZyGeUtil::getPlaneDefinedBy(pts, strict, 0.1 * delta));
    EXPECT_TRUE(near(strict.pointOnPlane(), plane.pointOnPlane(), 1e-12));
    EXPECT_TRUE(near(strict.normal(), fitted, 1e-12));
  }
}

// Points along p0 + t·d, each pushed off sideways by up to delta.
TEST(PointSetLineDefinedBy, NoisyLineAgainstKnownLine) {
  const ZyGePoint3d p0(-1.0, 4.0, 2.0);
  const ZyGeVector3d d = ZyGeVector3d(2.0, -1.0, 2.0) / 3.0;
  const ZyGeVector3d s1 = d.perpVector();
  const ZyGeVector3d s2 = d.crossProduct(s1);
  const double delta = 1e-4;
  Noise noise(7);
  ZyArray<ZyGePoint3d> pts;
  for (int i = 0; i < 41; ++i) {
    const double a = delta * noise.next() * 0.7;
    const double b = delta * noise.next() * 0.7;
    pts.append(p0 + d * (0.25 * (i - 20)) + s1 * a + s2 * b);
  }
  ZyGeImpLinearEnt3d line;
  EXPECT_TRUE(ZyGeUtil::getLineDefinedBy(pts, line, 3.0 * delta));
  const ZyGeVector3d fitted = line.direction();
  EXPECT_LT(std::acos(std::fmin(1.0, std::fabs(fitted.dotProduct(d)))), delta / 2.0);
  EXPECT_LT(distanceToLine(line, p0), delta);
  for (int i = 0; i < pts.length(); ++i) EXPECT_LT(distanceToLine(line, pts[i]), 2.0 * delta);

  ZyGeImpLinearEnt3d strict = sentinelLine();
  EXPECT_FALSE(ZyGeUtil::getLineDefinedBy(pts, strict, 0.05 * delta));
  EXPECT_TRUE(near(strict.pointOnLine(), line.pointOnLine(), 1e-12));
  EXPECT_TRUE(near(strict.direction(), fitted, 1e-12));
}

// 2D: the line runs through the middle of the band of offsets, so that the
// band half-width, not the centroid's offset, decides.
TEST(PointSetLineDefinedBy, TwoDimensionalBand) {
  const auto pts = pts2({{0, 0}, {0, 0.1}, {2, 0}, {2, 0.1}});
  ZyGeImpLinearEnt3d line = sentinelLine();
  EXPECT_TRUE(ZyGeUtil::getLineDefinedBy(pts, line, 0.05));
  EXPECT_TRUE(parallel(line.direction(), ZyGeVector3d::kXAxis, 1e-15));
  EXPECT_NEAR(line.pointOnLine().y, 0.05, 1e-15);
  EXPECT_EQ(line.pointOnLine().z, 0.0);

  line = sentinelLine();
  EXPECT_FALSE(ZyGeUtil::getLineDefinedBy(pts, line, 0.04));
  EXPECT_TRUE(isSentinel(line));

  // An asymmetric band: offsets -0.1 (one point) and +0.05 (two points) about
  // the centroid's line; the middle of the band is not the centroid.
  const auto skew = pts2({{0, 0}, {1, 0.15}, {2, 0.15}, {3, 0.15}, {4, 0}, {2, 0.0}});
  ZyGeImpLinearEnt3d mid;
  ASSERT_TRUE(ZyGeUtil::getLineDefinedBy(skew, mid, 0.08));
  double lo = 1e300, hi = -1e300;
  const ZyGeVector3d nrm(-mid.direction().y, mid.direction().x, 0.0);
  for (int i = 0; i < skew.length(); ++i) {
    const double s = (ZyGePoint3d(skew[i].x, skew[i].y, 0.0) - mid.pointOnLine()).dotProduct(nrm);
    lo = std::fmin(lo, s);
    hi = std::fmax(hi, s);
  }
  EXPECT_NEAR(lo, -hi, 1e-12);  // centred in the band
}

// ---- Exact data, moved and scaled -------------------------------------------------

TEST(PointSetExactFits, LinesThroughExactPointsEveryPlacement) {
  const ZyGeVector3d d = ZyGeVector3d(1.0, 2.0, 3.0);
  const auto base = pts3({{0, 0, 0}, {0.5, 1, 1.5}, {-1, -2, -3}, {2, 4, 6}, {0.25, 0.5, 0.75}});
  for (const Placement& pl : placements()) {
    SCOPED_TRACE(pl.name);
    const ZyArray<ZyGePoint3d> pts = transformed(base, pl.matrix);
    const ZyGeVector3d dm = (pl.matrix * d).normal();
    const double tol = 1e-9 * pl.scale;
    const double eps = 1e-14 * (pl.scale * 8.0 + maxAbs(pts));

    ZyGeImpLinearEnt3d extreme;
    ASSERT_TRUE(ZyGeUtil::getLineFromPoints(pts, extreme, tol));
    EXPECT_TRUE(parallel(extreme.direction(), dm, 1e-10));
    // Through the midpoint of the extreme points (-1, -2, -3) and (2, 4, 6).
    EXPECT_TRUE(near(extreme.pointOnLine(), pl.matrix * ZyGePoint3d(0.5, 1, 1.5), eps));

    ZyGeImpLinearEnt3d fitted;
    EXPECT_TRUE(ZyGeUtil::getLineDefinedBy(pts, fitted, tol));
    EXPECT_TRUE(parallel(fitted.direction(), dm, 1e-10));
    for (int i = 0; i < pts.length(); ++i) EXPECT_LT(distanceToLine(fitted, pts[i]), tol);
  }
}

TEST(PointSetExactFits, PlanesThroughExactPointsEveryPlacement) {
  // An irregular planar set in z = 0.
  const auto base = pts3({{0, 0, 0}, {3, 0.5, 0}, {1, 2, 0}, {-1, 1.5, 0}, {2.5, -1, 0}});
  for (const Placement& pl : placements()) {
    SCOPED_TRACE(pl.name);
    const ZyArray<ZyGePoint3d> pts = transformed(base, pl.matrix);
    ZyGeVector3d nm = pl.matrix * ZyGeVector3d::kZAxis;
    nm.normalize();
    const double tol = 1e-9 * pl.scale;
    const ZyGePoint3d centroid = pl.matrix * ZyGePoint3d(5.5 / 5, 3.0 / 5, 0.0);
    const double eps = 1e-14 * (pl.scale * 4.0 + maxAbs(pts));

    ZyGeImpPlanarEnt extreme;
    ASSERT_TRUE(ZyGeUtil::getPlaneFromPoints(pts, extreme, tol, true));
    EXPECT_TRUE(parallel(extreme.normal(), nm, 1e-10));
    EXPECT_TRUE(near(extreme.pointOnPlane(), centroid, eps));

    ZyGeImpPlanarEnt fitted;
    EXPECT_TRUE(ZyGeUtil::getPlaneDefinedBy(pts, fitted, tol));
    EXPECT_TRUE(parallel(fitted.normal(), nm, 1e-10));
    EXPECT_TRUE(near(fitted.pointOnPlane(), centroid, eps));
  }
}

// ---- Extreme-point fits: the fixed answers ---------------------------------------

TEST(PointSetLineFromPoints, FixedAnswers) {
  ZyGeImpLinearEnt3d line = sentinelLine();
  ASSERT_TRUE(ZyGeUtil::getLineFromPoints(pts3({{1, 2, 3}}), line, 1e-3));
  EXPECT_TRUE(near(line.pointOnLine(), ZyGePoint3d(1, 2, 3), 0.0));
  EXPECT_TRUE(near(line.direction(), ZyGeVector3d::kXAxis, 0.0));

  // Two equal points: spread 0 below tol.
  line = sentinelLine();
  EXPECT_FALSE(ZyGeUtil::getLineFromPoints(pts3({{0, 0, 0}, {0, 0, 0}}), line, 1e-3));
  EXPECT_TRUE(isSentinel(line));

  const auto bent = pts3({{0, 0, 0}, {2, 0, 0}, {1, 1e-4, 0}});
  line = sentinelLine();
  ASSERT_TRUE(ZyGeUtil::getLineFromPoints(bent, line, 1e-3));
  EXPECT_TRUE(near(line.pointOnLine(), ZyGePoint3d(1, 0, 0), 0.0));
  EXPECT_TRUE(near(line.direction(), ZyGeVector3d::kXAxis, 0.0));
  line = sentinelLine();
  EXPECT_FALSE(ZyGeUtil::getLineFromPoints(bent, line, 1e-5));
  EXPECT_TRUE(isSentinel(line));

  line = sentinelLine();
  EXPECT_FALSE(ZyGeUtil::getLineFromPoints(ZyArray<ZyGePoint3d>(), line, 1e-3));
  EXPECT_TRUE(isSentinel(line));
}

// X and Y spreads tie at 1 (tol 1 lets that spread pass and the third
// point, 0.67 off the line, stay within it): X keeps its extreme points (0, .5, 0) and
// (1, 0, 0). Y's would be (1, 0, 0) and (.5, 1, 0), through (.75, .5, 0).
TEST(PointSetLineFromPoints, TiedSpreadsKeepTheEarlierAxis) {
  ZyGeImpLinearEnt3d line;
  ASSERT_TRUE(ZyGeUtil::getLineFromPoints(pts3({{0, 0.5, 0}, {1, 0, 0}, {0.5, 1, 0}}), line, 1));
  EXPECT_TRUE(near(line.pointOnLine(), ZyGePoint3d(0.5, 0.25, 0), 1e-15));
  EXPECT_TRUE(near(line.direction(), ZyGeVector3d(2, -1, 0).normal(), 1e-15));
}

TEST(PointSetPlaneFromPoints, FixedAnswers) {
  const ZyGeVector3d z = ZyGeVector3d::kZAxis;
  ZyGeImpPlanarEnt plane = sentinelPlane();
  ASSERT_TRUE(ZyGeUtil::getPlaneFromPoints(pts3({{1, 2, 3}}), plane, 1e-3, true));
  EXPECT_TRUE(near(plane.pointOnPlane(), ZyGePoint3d(1, 2, 3), 0.0));
  EXPECT_TRUE(near(plane.normal(), z, 1e-15));

  // Two points: contains both; two equal points: normal Z through the first.
  const auto two = pts3({{1, 1, 1}, {2, 3, 1.5}});
  ASSERT_TRUE(ZyGeUtil::getPlaneFromPoints(two, plane, 1e-3, true));
  EXPECT_NEAR(plane.signedDistanceTo(two[0]), 0.0, 1e-15);
  EXPECT_NEAR(plane.signedDistanceTo(two[1]), 0.0, 1e-15);
  ASSERT_TRUE(ZyGeUtil::getPlaneFromPoints(pts3({{4, 5, 6}, {4, 5, 6}}), plane, 1e-3, true));
  EXPECT_TRUE(near(plane.pointOnPlane(), ZyGePoint3d(4, 5, 6), 0.0));
  EXPECT_TRUE(near(plane.normal(), z, 1e-15));

  // Collinear: through the first extreme point, normal u × perp(u).
  const auto line = pts3({{1, 1, 0}, {0, 0, 0}, {2, 2, 0}});
  ASSERT_TRUE(ZyGeUtil::getPlaneFromPoints(line, plane, 1e-6, true));
  const ZyGeVector3d u = ZyGeVector3d(1, 1, 0).normal();
  EXPECT_TRUE(near(plane.pointOnPlane(), ZyGePoint3d(0, 0, 0), 0.0));
  EXPECT_TRUE(near(plane.normal(), u.crossProduct(u.perpVector()).normal(), 1e-15));

  ASSERT_TRUE(
      ZyGeUtil::getPlaneFromPoints(pts3({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), plane, 1e-6, true));
  EXPECT_TRUE(near(plane.pointOnPlane(), ZyGePoint3d(1.0 / 3, 1.0 / 3, 0), 1e-15));
  EXPECT_TRUE(near(plane.normal(), z, 1e-15));
  // The computed normal (0, 0, -1) is turned round.
  ASSERT_TRUE(
      ZyGeUtil::getPlaneFromPoints(pts3({{0, 0, 0}, {1, 0, 0}, {0, -1, 0}}), plane, 1e-6, true));
  EXPECT_TRUE(near(plane.pointOnPlane(), ZyGePoint3d(1.0 / 3, -1.0 / 3, 0), 1e-15));
  EXPECT_TRUE(near(plane.normal(), z, 1e-15));
}

// The fourth point lies 1e-2 above the plane of the other three.
TEST(PointSetPlaneFromPoints, CheckAllRejectsAnOutlier) {
  const auto pts = pts3({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.01}});
  ZyGeImpPlanarEnt plane = sentinelPlane();
  EXPECT_FALSE(ZyGeUtil::getPlaneFromPoints(pts, plane, 1e-3, true));
  EXPECT_TRUE(isSentinel(plane));
  EXPECT_TRUE(ZyGeUtil::getPlaneFromPoints(pts, plane, 1e-3, false));
  EXPECT_TRUE(near(plane.pointOnPlane(), ZyGePoint3d(0.5, 0.5, 0.0025), 1e-15));
}

TEST(PointSetPlaneDefinedBy, LevelPointsAndCollinearPoints) {
  const auto level = pts3({{0, 0, 5}, {3, 1, 5}, {-2, 4, 5}, {1, -3, 5}});
  ZyGeImpPlanarEnt plane;
  ASSERT_TRUE(ZyGeUtil::getPlaneDefinedBy(level, plane, 1e-12));
  EXPECT_TRUE(parallel(plane.normal(), ZyGeVector3d::kZAxis, 1e-15));
  EXPECT_TRUE(near(plane.pointOnPlane(), ZyGePoint3d(0.5, 0.5, 5), 1e-15));

  // A collinear set has a pencil of planes; the fit picks one of them that
  // holds the line.
  const auto line = pts3({{1, 2, 3}, {2, 4, 6}, {0, 0, 0}, {-1, -2, -3}});
  ASSERT_TRUE(ZyGeUtil::getPlaneDefinedBy(line, plane, 1e-12));
  EXPECT_NEAR(plane.normal().dotProduct(ZyGeVector3d(1, 2, 3).normal()), 0.0, 1e-14);
  for (int i = 0; i < line.length(); ++i) EXPECT_NEAR(plane.signedDistanceTo(line[i]), 0.0, 1e-14);

  // Collinear points through the extreme-point fit: the collinear answer.
  ZyGeImpPlanarEnt extreme;
  ASSERT_TRUE(ZyGeUtil::getPlaneFromPoints(line, extreme, 1e-9, true));
  for (int i = 0; i < line.length(); ++i)
    EXPECT_NEAR(extreme.signedDistanceTo(line[i]), 0.0, 1e-14);
}

// ---- Degenerate sets ---------------------------------------------------------------

TEST(PointSetDegenerate, EmptySetsFailUntouched) {
  const ZyArray<ZyGePoint3d> none;
  ZyGeImpLinearEnt3d line = sentinelLine();
  ZyGeImpPlanarEnt plane = sentinelPlane();
  EXPECT_FALSE(ZyGeUtil::getLineDefinedBy(none, line, 1.0));
  EXPECT_FALSE(ZyGeUtil::getLineDefinedBy(ZyArray<ZyGePoint2d>(), line, 1.0));
  EXPECT_FALSE(ZyGeUtil::getLineFromPoints(none, line, 1.0));
  EXPECT_TRUE(isSentinel(line));
  EXPECT_FALSE(ZyGeUtil::getPlaneDefinedBy(none, plane, 1.0));
  EXPECT_FALSE(ZyGeUtil::getPlaneFromPoints(none, plane, 1.0, true));
  EXPECT_TRUE(isSentinel(plane));
  ZyGeVector3d n(5, 5, 5);
  EXPECT_FALSE(ZyGeUtil::computePolygonNormal(none, n));
  EXPECT_TRUE(near(n, ZyGeVector3d(5, 5, 5), 0.0));
}

// One point, or many equal points: the principal-axis fits answer true with a
// line and plane through the point; the extreme-point fits need a spread.
TEST(PointSetDegenerate, CoincidentPoints) {
  const ZyGePoint3d p(2, -3, 4);
  for (int count : {1, 5}) {
    SCOPED_TRACE(count);
    ZyArray<ZyGePoint3d> pts;
    for (int i = 0; i < count; ++i) pts.append(p);

    ZyGeImpLinearEnt3d line;
    ASSERT_TRUE(ZyGeUtil::getLineDefinedBy(pts, line, 1e-9));
    EXPECT_TRUE(near(line.pointOnLine(), p, 0.0));
    EXPECT_NEAR(line.direction().length(), 1.0, 1e-15);

    ZyGeImpPlanarEnt plane;
    ASSERT_TRUE(ZyGeUtil::getPlaneDefinedBy(pts, plane, 1e-9));
    EXPECT_TRUE(near(plane.pointOnPlane(), p, 0.0));
    EXPECT_NEAR(plane.normal().length(), 1.0, 1e-15);

    ZyArray<ZyGePoint2d> flat;
    for (int i = 0; i < count; ++i) flat.append(ZyGePoint2d(p.x, p.y));
    ZyGeImpLinearEnt3d line2;
    ASSERT_TRUE(ZyGeUtil::getLineDefinedBy(flat, line2, 1e-9));
    EXPECT_TRUE(near(line2.pointOnLine(), ZyGePoint3d(p.x, p.y, 0), 0.0));

    ZyGeVector3d n(5, 5, 5);
    EXPECT_FALSE(ZyGeUtil::computePolygonNormal(pts, n));
  }
  // Five equal points: no spread, so no line and (three or more) no plane.
  ZyArray<ZyGePoint3d> pts;
  for (int i = 0; i < 5; ++i) pts.append(p);
  ZyGeImpLinearEnt3d line = sentinelLine();
  EXPECT_FALSE(ZyGeUtil::getLineFromPoints(pts, line, 1e-9));
  EXPECT_TRUE(isSentinel(line));
  ZyGeImpPlanarEnt plane = sentinelPlane();
  EXPECT_FALSE(ZyGeUtil::getPlaneFromPoints(pts, plane, 1e-9, true));
  EXPECT_TRUE(isSentinel(plane));
  // With tol 0 the zero spread passes, and the equal extreme points give the
  // plane through them with normal Z.
  ASSERT_TRUE(ZyGeUtil::getPlaneFromPoints(pts, plane, 0.0, true));
  EXPECT_TRUE(near(plane.pointOnPlane(), p, 0.0));
  EXPECT_TRUE(near(plane.normal(), ZyGeVector3d::kZAxis, 1e-15));
}

// A NaN or infinite coordinate compares false with every tolerance; without
// the check the fits would pass every distance test and report success.
TEST(PointSetDegenerate, NonFinitePointsFailUntouched) {
  for (double bad : {kNaN, kInf, -kInf}) {
    SCOPED_TRACE(bad);
    const auto pts = pts3({{0, 0, 0}, {1, 0, 0}, {bad, 1, 0}, {0, 1, 0}});
    ZyGeImpLinearEnt3d line = sentinelLine();
    ZyGeImpPlanarEnt plane = sentinelPlane();
    EXPECT_FALSE(ZyGeUtil::getLineDefinedBy(pts, line, 1e9));
    EXPECT_FALSE(ZyGeUtil::getLineFromPoints(pts, line, 1e9));
    EXPECT_FALSE(ZyGeUtil::getLineDefinedBy(pts2({{0, 0}, {bad, 1}}), line, 1e9));
    EXPECT_TRUE(isSentinel(line));
    EXPECT_FALSE(ZyGeUtil::getPlaneDefinedBy(pts, plane, 1e9));
    EXPECT_FALSE(ZyGeUtil::getPlaneFromPoints(pts, plane, 1e9, false));
    EXPECT_TRUE(isSentinel(plane));
    ZyGeVector3d n(5, 5, 5);
    EXPECT_FALSE(ZyGeUtil::computePolygonNormal(pts, n));
    EXPECT_TRUE(near(n, ZyGeVector3d(5, 5, 5), 0.0));
  }
  // Finite coordinates whose squares overflow.
  ZyGeImpLinearEnt3d line = sentinelLine();
  EXPECT_FALSE(ZyGeUtil::getLineDefinedBy(pts3({{-1e300, 0, 0}, {1e300, 1, 0}}), line, 1.0));
  EXPECT_TRUE(isSentinel(line));
}

// ---- Polygon normal ----------------------------------------------------------------

TEST(PointSetPolygonNormal, VertexOrderGivesTheSign) {
  struct Case {
    const char* name;
    ZyArray<ZyGePoint3d> pts;
    ZyGeVector3d normal;
  };
  const Case cases[] = {
      // Four points: the cross product of the diagonals.
      {"square ccw", pts3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), {0, 0, 1}},
      {"square cw", pts3({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}), {0, 0, -1}},
      // Newell's method.
      {"triangle ccw", pts3({{0, 0, 0}, {2, 0, 0}, {1, 1, 0}}), {0, 0, 1}},
      {"triangle cw", pts3({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), {0, 0, -1}},
      // Non-convex: an L-shape of six vertices (signed area 3 by the shoelace
      // formula) and a dart of four (the diagonals still give twice the area).
      {"L ccw",
       pts3({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}),
       {0, 0, 1}},
      {"L cw",
       pts3({{0, 2, 0}, {1, 2, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}, {0, 0, 0}}),
       {0, 0, -1}},
      {"dart ccw", pts3({{0, 0, 0}, {4, 0, 0}, {1, 1, 0}, {0, 4, 0}}), {0, 0, 1}},
      // A pentagon in the plane x = 3, counter-clockwise seen from +X.
      {"pentagon x", pts3({{3, 0, 0}, {3, 2, 0}, {3, 3, 1}, {3, 2, 2}, {3, 0, 2}}), {1, 0, 0}},
  };
  for (const Case& c : cases) {
    for (const Placement& pl : placements()) {
      SCOPED_TRACE(std::string(c.name) + " " + pl.name);
      ZyGeVector3d n;
      ASSERT_TRUE(ZyGeUtil::computePolygonNormal(transformed(c.pts, pl.matrix), n));
      ZyGeVector3d expect = pl.matrix * c.normal;
      expect.normalize();
      EXPECT_TRUE(near(n, expect, 1e-9));
    }
  }
}

// Too few points leave the normal alone; a zero-area polygon leaves the zero
// vector behind.
TEST(PointSetPolygonNormal, DegeneratePolygons) {
  ZyGeVector3d n(5, 5, 5);
  EXPECT_FALSE(ZyGeUtil::computePolygonNormal(pts3({{0, 0, 0}, {1, 0, 0}}), n));
  EXPECT_TRUE(near(n, ZyGeVector3d(5, 5, 5), 0.0));
  EXPECT_FALSE(ZyGeUtil::computePolygonNormal(pts3({{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}), n));
  EXPECT_TRUE(near(n, ZyGeVector3d::kIdentity, 1e-12));
  // Four collinear points: the diagonals are parallel.
  n.set(5, 5, 5);
  EXPECT_FALSE(
      ZyGeUtil::computePolygonNormal(pts3({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), n));
}

}  // namespace
