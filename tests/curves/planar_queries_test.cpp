// Planes and bounded planes: the bounds test, the sides, closest points to
// points, curves and planes, and intersections with lines, planes and arcs,
// against closed forms and dense sampling of the point-to-rectangle
// distance written out here.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "support/geom_compare.h"
#include "support/similarity_frames.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_planar.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"

namespace {

// The unit square [0, 1]² in the XY plane.
ZyGeImpPlanarEnt unitSquare() {
  return ZyGeImpPlanarEnt(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), true);
}

// Distance from p to the rectangle [x0, x1] × [y0, y1] at z = 0.
double distanceToRect(const ZyGePoint3d& p, double x0, double x1, double y0, double y1) {
  const double cx = std::fmin(std::fmax(p.x, x0), x1);
  const double cy = std::fmin(std::fmax(p.y, y0), y1);
  return std::sqrt((p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) + p.z * p.z);
}

TEST(PlaneBounds, WithinBoundsAndSides) {
  const ZyGeImpPlanarEnt sq = unitSquare();
  const ZyGeTol& tol = ZyGeContext::gTol;
  EXPECT_TRUE(sq.isWithinBounds(ZyGePoint3d(0.5, 0.5, 3), tol));  // height does not count
  EXPECT_TRUE(sq.isWithinBounds(ZyGePoint3d(1, 1, 0), tol));
  EXPECT_TRUE(sq.isWithinBounds(ZyGePoint3d(1 + 1e-11, 0.5, 0), tol));
  EXPECT_FALSE(sq.isWithinBounds(ZyGePoint3d(1.1, 0.5, 0), tol));
  EXPECT_FALSE(sq.isWithinBounds(ZyGePoint3d(0.5, -0.1, 0), tol));
  // Bounded below in v only: side 0 set, the others null.
  ZyGeImpPlanarEnt half(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), false);
  half.setEnvelope(ZyGeImpInterval(1e-12), ZyGeImpInterval(true, 0.0, 1e-12));
  ZyGeImpLinearEnt3d lines[4];
  ZyGeImpCurve3d* sides[4] = {&lines[0], &lines[1], &lines[2], &lines[3]};
  EXPECT_TRUE(half.boundary(sides));
  EXPECT_EQ(sides[0], &lines[0]);
  EXPECT_EQ(sides[1], nullptr);
  EXPECT_EQ(sides[2], nullptr);
  EXPECT_EQ(sides[3], nullptr);
  // The square's four sides run once around it, inside on the left.
  ZyGeImpCurve3d* all[4] = {&lines[0], &lines[1], &lines[2], &lines[3]};
  EXPECT_TRUE(sq.boundary(all));
  const ZyGePoint3d corners[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(all[i], nullptr);
    ZyGePoint3d s, e;
    ZyGeImpInterval iv;
    all[i]->getInterval(iv, s, e);
    EXPECT_TRUE(zyge_test::near(s, corners[i], 1e-15)) << i;
    EXPECT_TRUE(zyge_test::near(e, corners[i + 1], 1e-15)) << i;
  }
  const ZyGeImpPlanarEnt open;
  EXPECT_FALSE(open.boundary(all));
}

TEST(PlaneClosestPoint, PointsInsideAndOutside) {
  for (const TestFrame& f : similarityFrames()) {
    ZyGeImpPlanarEnt sq = unitSquare();
    sq.transformBy(f.m);
    const ZyGeTol& tol = ZyGeContext::gTol;
    EXPECT_TRUE(zyge_test::near(sq.closestPointTo(f.map(ZyGePoint3d(0.3, 0.6, 2)), tol),
                                f.map(ZyGePoint3d(0.3, 0.6, 0)), 1e-12 * f.k));
    EXPECT_TRUE(zyge_test::near(sq.closestPointTo(f.map(ZyGePoint3d(2, 0.5, 1)), tol),
                                f.map(ZyGePoint3d(1, 0.5, 0)), 1e-12 * f.k));
    EXPECT_TRUE(zyge_test::near(sq.closestPointTo(f.map(ZyGePoint3d(-1, 3, -1)), tol),
                                f.map(ZyGePoint3d(0, 1, 0)), 1e-12 * f.k));
  }
}

TEST(PlaneClosestPoint, Lines) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGeImpPlanarEnt plane;  // unbounded XY
  ZyGePoint3d onLine;
  const ZyGeImpLinearEnt3d crossing(ZyGePoint3d(1, 1, -1), ZyGePoint3d(2, 3, 1), true, true);
  EXPECT_TRUE(
      zyge_test::near(plane.closestPointTo(crossing, onLine, tol), ZyGePoint3d(1.5, 2, 0), 1e-15));
  EXPECT_TRUE(zyge_test::near(onLine, ZyGePoint3d(1.5, 2, 0), 1e-15));
  const ZyGeImpLinearEnt3d parallel(ZyGePoint3d(1, 1, 2), ZyGePoint3d(3, 1, 2), true, true);
  EXPECT_TRUE(
      zyge_test::near(plane.closestPointTo(parallel, onLine, tol), ZyGePoint3d(1, 1, 0), 1e-15));
  EXPECT_TRUE(zyge_test::near(onLine, ZyGePoint3d(1, 1, 2), 1e-15));
  const ZyGeImpLinearEnt3d tilted(ZyGePoint3d(1, 1, 2), ZyGePoint3d(3, 1, 1), true, true);
  plane.closestPointTo(tilted, onLine, tol);
  EXPECT_TRUE(zyge_test::near(onLine, ZyGePoint3d(3, 1, 1), 1e-15));  // the strictly nearer end
  // A bounded square against segments: dense truth.
  const ZyGeImpPlanarEnt sq = unitSquare();
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-2.0, 3.0);
  for (int i = 0; i < 200; ++i) {
    const ZyGePoint3d a(u(rng), u(rng), u(rng) - 0.5), b(u(rng), u(rng), u(rng) - 0.5);
    const ZyGeImpLinearEnt3d seg(a, b, true, true);
    ZyGePoint3d q;
    const ZyGePoint3d p = sq.closestPointTo(seg, q, tol);
    double truth = 1e300;
    for (int k = 0; k <= 20000; ++k) {
      truth = std::fmin(truth, distanceToRect(a + (b - a) * (k / 20000.0), 0, 1, 0, 1));
    }
    // Never farther than the sampled truth; nearer only by the sampling
    // step (a steep crossing hides between samples).
    EXPECT_LE(p.distanceTo(q), truth + 1e-9) << i;
    EXPECT_GE(p.distanceTo(q), truth - a.distanceTo(b) / 20000.0) << i;
    EXPECT_TRUE(sq.isWithinBounds(p, tol));
    EXPECT_TRUE(seg.isOn(q, tol));
  }
}

// Arcs against the unit square: the distance against dense sampling of the
// arc, including the circle whose first crossing of the square's plane lies
// outside the square and the second inside (distance 0, not 0.2).
TEST(PlaneClosestPoint, Arcs) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGeImpPlanarEnt sq = unitSquare();
  const ZyGeImpEllipArc3d second(ZyGePoint3d(0.5, 1.2, 0), ZyGeVector3d(1, 0, 0), 1.0);
  ZyGePoint3d q;
  const ZyGePoint3d p = sq.closestPointTo(second, q, tol);
  EXPECT_NEAR(p.distanceTo(q), 0.0, 1e-12);
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int i = 0; i < 150; ++i) {
    ZyGeVector3d m(u(rng), u(rng), u(rng)), n(u(rng), u(rng), u(rng));
    if (m.crossProduct(n).isZeroLength(ZyGeTol())) continue;
    m.normalize();
    n = m.crossProduct(n).crossProduct(m).normalize();
    const double s = 3.0 * u(rng);
    const ZyGeImpEllipArc3d arc(ZyGePoint3d(0.5 + u(rng), 0.5 + u(rng), 0.6 * u(rng)), m, n,
                                0.3 + std::fabs(u(rng)), 0.2 + 0.5 * std::fabs(u(rng)), s,
                                s + 0.2 + 3.0 * std::fabs(u(rng)));
    ZyGePoint3d onArc;
    const ZyGePoint3d onSq = sq.closestPointTo(arc, onArc, tol);
    ZyGeImpInterval iv;
    arc.getInterval(iv, false, false);
    double truth = 1e300;
    for (int k = 0; k <= 20000; ++k) {
      const double t = iv.lowerBound() + (iv.upperBound() - iv.lowerBound()) * k / 20000.0;
      truth = std::fmin(truth, distanceToRect(arc.evalPoint(t), 0, 1, 0, 1));
    }
    EXPECT_LE(onSq.distanceTo(onArc), truth + 1e-7) << i;
    EXPECT_GE(onSq.distanceTo(onArc), truth - 1e-3) << i;
    EXPECT_TRUE(arc.isOn(onArc, tol)) << i;
    EXPECT_TRUE(sq.isWithinBounds(onSq, tol)) << i;
  }
}

// A curve of another class (a NURBS parabola) against the square.
TEST(PlaneClosestPoint, OtherCurves) {
  const double knots[] = {0, 0, 0, 1, 1, 1};
  struct Case {
    ZyGePoint3d a, b, c;
  };
  const Case cases[] = {{{-1, 0.5, 1}, {0.5, 0.5, -1}, {2, 0.5, 1}},    // dips through
                        {{-1, 0.5, 1}, {0.5, 0.5, 0.2}, {2, 0.5, 1}},   // dips above
                        {{2, 2, 0}, {3, 1, 0.5}, {4, 2, 1}},            // beside, off a corner
                        {{-1, -1, 0.3}, {0.5, 3, 0.3}, {2, -1, 0.3}}};  // parallel, over it
  const ZyGeImpPlanarEnt sq = unitSquare();
  for (const Case& c : cases) {
    ZyArray<ZyGePoint3d> pts;
    pts.append(c.a);
    pts.append(c.b);
    pts.append(c.c);
    const ZyGeImpNurbCurve3d nurb(2, ZyGeKnotVector(6, knots, 1e-9), pts, nullptr, false);
    ZyGePoint3d q;
    const ZyGePoint3d p = sq.closestPointTo(nurb, q, ZyGeContext::gTol);
    double truth = 1e300;
    for (int k = 0; k <= 20000; ++k) {
      truth = std::fmin(truth, distanceToRect(nurb.evalPoint(k / 20000.0), 0, 1, 0, 1));
    }
    EXPECT_LE(p.distanceTo(q), truth + 1e-7) << c.b.z;
    EXPECT_GE(p.distanceTo(q), truth - 1e-3) << c.b.z;
  }
}

TEST(PlaneClosestPoint, Planes) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  // Two bounded parallel squares one above the other: their separation.
  const ZyGeImpPlanarEnt a = unitSquare();
  ZyGeImpPlanarEnt b(ZyGePoint3d(0.5, 0.5, 2), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), true);
  ZyGePoint3d onB;
  EXPECT_NEAR(a.closestPointTo(b, onB, tol).distanceTo(onB), 2.0, 1e-12);
  // A bounded plane whose origin lies outside its ranges, parallel to an
  // unbounded one: the pair lies within the bounds.
  ZyGeImpPlanarEnt shifted = unitSquare();
  shifted.setEnvelope(ZyGeImpInterval(2.0, 3.0, 1e-12), ZyGeImpInterval(2.0, 3.0, 1e-12));
  const ZyGeImpPlanarEnt high(ZyGePoint3d(0, 0, 5), ZyGeVector3d(0, 0, 1));
  for (const bool swap : {false, true}) {
    ZyGePoint3d other;
    const ZyGePoint3d p =
        swap ? high.closestPointTo(shifted, other, tol) : shifted.closestPointTo(high, other, tol);
    const ZyGePoint3d onShifted = swap ? other : p;
    EXPECT_TRUE(shifted.isWithinBounds(onShifted, tol)) << swap;
    EXPECT_NEAR(p.distanceTo(other), 5.0, 1e-12);
  }
  // Crossing squares: distance 0.
  ZyGeImpPlanarEnt cross(ZyGePoint3d(0.5, -0.5, -0.5), ZyGeVector3d(0, 1, 0), ZyGeVector3d(0, 0, 1),
                         true);
  cross.setEnvelope(ZyGeImpInterval(0.0, 2.0, 1e-12), ZyGeImpInterval(0.0, 1.0, 1e-12));
  EXPECT_NEAR(a.closestPointTo(cross, onB, tol).distanceTo(onB), 0.0, 1e-12);
}

TEST(PlaneIntersection, Lines) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGeImpPlanarEnt sq = unitSquare();
  ZyGePoint3d p;
  const ZyGeImpLinearEnt3d through(ZyGePoint3d(0.5, 0.5, 1), ZyGeVector3d(0.1, 0, -1), false,
                                   false);
  ASSERT_TRUE(sq.intersectWith(through, p, tol));
  EXPECT_TRUE(zyge_test::near(p, ZyGePoint3d(0.6, 0.5, 0), 1e-15));
  // The line's own query answers through the plane.
  ZyGePoint3d p2;
  ASSERT_TRUE(through.intersectWithPlane(sq, p2, tol));
  EXPECT_TRUE(zyge_test::near(p2, p, 0.0));
  const ZyGeImpLinearEnt3d beside(ZyGePoint3d(1.5, 0.5, 1), ZyGeVector3d(0, 0, -1), false, false);
  EXPECT_FALSE(sq.intersectWith(beside, p, tol));
  const ZyGeImpLinearEnt3d shortSeg(ZyGePoint3d(0.5, 0.5, 1), ZyGePoint3d(0.5, 0.5, 0.5), true,
                                    true);
  EXPECT_FALSE(sq.intersectWith(shortSeg, p, tol));
  const ZyGeImpLinearEnt3d flat(ZyGePoint3d(0.5, 0.5, 1), ZyGeVector3d(1, 0, 0), false, false);
  EXPECT_FALSE(sq.intersectWith(flat, p, tol));
}

TEST(PlaneIntersection, Planes) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGeImpPlanarEnt xy, xz(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 1, 0));
  ZyGeImpLinearEnt3d line;
  ASSERT_TRUE(xy.intersectWith(xz, line, tol));
  EXPECT_TRUE(line.direction().isParallelTo(xy.normal().crossProduct(xz.normal())));
  EXPECT_NEAR(line.pointOnLine().y, 0.0, 1e-15);
  EXPECT_NEAR(line.pointOnLine().z, 0.0, 1e-15);
  // The square cut through its diagonal: the diagonal segment, the corner
  // crossings merged.
  const ZyGeImpPlanarEnt sq = unitSquare();
  const ZyGeImpPlanarEnt diagonal(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, -1, 0));
  ASSERT_TRUE(sq.intersectWith(diagonal, line, tol));
  ZyGePoint3d s, e;
  ZyGeImpInterval iv;
  line.getInterval(iv, s, e);
  EXPECT_TRUE(iv.isBounded());
  EXPECT_NEAR(s.distanceTo(e), std::sqrt(2.0), 1e-12);
  // Touching a corner only.
  const ZyGeImpPlanarEnt corner(ZyGePoint3d(1, 0, 0), ZyGeVector3d(1, -1, 0));
  EXPECT_FALSE(sq.intersectWith(corner, line, tol));
  // A half-plane (v ≥ 0) cut across its side: the ray into it.
  ZyGeImpPlanarEnt half(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), false);
  half.setEnvelope(ZyGeImpInterval(1e-12), ZyGeImpInterval(true, 0.0, 1e-12));
  const ZyGeImpPlanarEnt across(ZyGePoint3d(2, 0, 0), ZyGeVector3d(1, 0.5, 0));
  ASSERT_TRUE(half.intersectWith(across, line, tol));
  line.getInterval(iv, s, e);
  EXPECT_TRUE(iv.isBoundedBelow());
  EXPECT_FALSE(iv.isBoundedAbove());
  EXPECT_TRUE(zyge_test::near(s, ZyGePoint3d(2, 0, 0), 1e-12));
  EXPECT_GT(line.evalPoint(iv.lowerBound() + 1.0).y, 0.0);
  // A line inside the half-plane or a strip that crosses no side: whole.
  const ZyGeImpPlanarEnt along(ZyGePoint3d(0, 3, 0), ZyGeVector3d(0, 1, 0));
  ASSERT_TRUE(half.intersectWith(along, line, tol));
  line.getInterval(iv, s, e);
  EXPECT_FALSE(iv.isBoundedBelow());
  EXPECT_FALSE(iv.isBoundedAbove());
  EXPECT_NEAR(line.pointOnLine().y, 3.0, 1e-12);
  ZyGeImpPlanarEnt strip = half;
  strip.setEnvelope(ZyGeImpInterval(1e-12), ZyGeImpInterval(0.0, 5.0, 1e-12));
  EXPECT_TRUE(strip.intersectWith(along, line, tol));
  const ZyGeImpPlanarEnt outside(ZyGePoint3d(0, 7, 0), ZyGeVector3d(0, 1, 0));
  EXPECT_FALSE(strip.intersectWith(outside, line, tol));
  EXPECT_FALSE(
      xy.intersectWith(ZyGeImpPlanarEnt(ZyGePoint3d(0, 0, 1), ZyGeVector3d(0, 0, 1)), line, tol));
}

// Arcs and planes: only the second crossing inside the bounds gives count
// 1 with that crossing; each reported point is at distance 0 from both.
TEST(PlaneIntersection, Arcs) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGeImpPlanarEnt sq = unitSquare();
  // The circle in the plane y = 0.5 about (0.5 - 0.8, 0.5, 0), radius 1:
  // crossings of z = 0 at x = -1.1 (outside) and 0.5 (inside).
  const ZyGeImpEllipArc3d arc(ZyGePoint3d(-0.3, 0.5, 0), ZyGeVector3d(0, 1, 0), 0.8);
  int count = 0;
  ZyGePoint3d p1, p2;
  ASSERT_TRUE(sq.intersectWith(arc, count, p1, p2, tol));
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(zyge_test::near(p1, ZyGePoint3d(0.5, 0.5, 0), 1e-12));
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int i = 0; i < 200; ++i) {
    ZyGeVector3d n(u(rng), u(rng), u(rng));
    if (n.isZeroLength(ZyGeTol())) continue;
    const ZyGeImpEllipArc3d c(ZyGePoint3d(0.5 + u(rng), 0.5 + u(rng), 0.5 * u(rng)), n,
                              0.2 + std::fabs(u(rng)));
    if (!sq.intersectWith(c, count, p1, p2, tol)) continue;
    const ZyGePoint3d pts[2] = {p1, p2};
    for (int k = 0; k < count; ++k) {
      const ZyGePoint3d& p = pts[k];
      ZyGePoint3d onArc;
      const ZyGePoint3d onSq = sq.closestPointTo(c, onArc, tol);
      EXPECT_LE(onSq.distanceTo(onArc), 1e-10) << i;
      EXPECT_TRUE(c.isOn(p, tol));
      EXPECT_TRUE(sq.isWithinBounds(p, tol));
      EXPECT_NEAR(p.z, 0.0, 1e-12);
    }
  }
}

}  // namespace
