// Helices: length against Gauss quadrature of the speed, sampling counts
// and positions, bound blocks, closest points against brute force,
// projection along the axis and the offsets of flat spirals.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/geom_compare.h"
#include "support/reference_integrals.h"
#include "support/test_placements.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_helix.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"

namespace {

using zyge_test::expectPoint;
using zyge_test::expectVector;

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

ZyGeImpHelix helix(double r0, double r1, double h, double turns, bool ccw = true) {
  return ZyGeImpHelix(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), r0, r1, h,
                      turns, ccw);
}

// The speed |P'(t)| from the class's own derivative, integrated by an
// independent long-double Gauss rule.
double quadratureLength(const ZyGeImpCurve3d& c, double from, double to) {
  return static_cast<double>(referenceIntegral(
      [&](long double t) {
        ZyArray<ZyGeVector3d> d;
        c.evalPoint(static_cast<double>(t), 1, d);
        return static_cast<long double>(d[0].length());
      },
      from, to, 400));
}

TEST(HelixLength, ClosedFormsAndQuadrature) {
  // 2π√2: radius 1, height 2π, one turn.
  EXPECT_NEAR(helix(1, 1, kTwoPi, 1).length(0, kTwoPi, 0), kTwoPi * std::sqrt(2.0), 1e-14);
  // The conical helix r 1 to 2, height 3, one turn.
  const ZyGeImpHelix cone = helix(1, 2, 3, 1);
  EXPECT_NEAR(cone.length(0, kTwoPi, 0), 9.958819056889906, 1e-13);
  EXPECT_NEAR(cone.length(0, kTwoPi, 0), quadratureLength(cone, 0, kTwoPi), 1e-13);

  struct Row {
    double r0, r1, h, turns, from, to;
  };
  // Nearly equal radii (the plain antiderivative loses about 1e-7 there),
  // shrinking and growing cones, a radius law through zero, a flat spiral.
  const Row rows[] = {
      {1.0, 1.0 + 1e-9, 3.0, 1.0, 0.0, kTwoPi}, {5.0, 5.0 - 3e-8, 0.5, 4.0, 1.0, 20.0},
      {3.0, 0.5, 2.0, 2.5, 0.5, 14.0},          {0.2, 4.0, 10.0, 6.0, 0.0, 37.0},
      {1.0, 2.0, 0.0, 3.0, 2.0, 18.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.r0);
    const ZyGeImpHelix h = helix(r.r0, r.r1, r.h, r.turns);
    const double ref = quadratureLength(h, r.from, r.to);
    EXPECT_NEAR(h.length(r.from, r.to, 0), ref, 1e-13 * ref);
    EXPECT_NEAR(h.length(r.to, r.from, 0), -ref, 1e-13 * ref);
    // Moved and scaled: the length scales with the placement.
    for (const TestPlacement& pl : testPlacements()) {
      std::unique_ptr<ZyGeImpCurve3d> moved = testPlaced(h, pl.m);
      EXPECT_NEAR(moved->length(r.from, r.to, 0), ref * pl.k, 1e-12 * ref * pl.k);
    }
  }
  // A trimmed helix whose radius law changes sign inside the range (the
  // trimmed setters may give negative radii).
  ZyGeImpHelix s = helix(1, 2, 3, 2);
  ASSERT_TRUE(s.setInterval(ZyGeImpInterval(1.0, 4.0, 1e-12), false));
  s.setStartRadius(0.0);
  s.setEndRadius(1.0);
  EXPECT_LT(s.storedStartRadius(), 0.0);
  const double ref = quadratureLength(s, 0.0, 4.0);
  EXPECT_NEAR(s.length(0.0, 4.0, 0), ref, 1e-13 * ref);
  EXPECT_TRUE(std::isnan(s.length(0.0, std::nan(""), 0)));
}

TEST(HelixSampling, CountsAndPositions) {
  const ZyGeImpHelix h = helix(1, 2, 3, 2);
  ZyArray<ZyGePoint3d> pts;
  ZyArray<double> prm;
  ZyArray<ZyGeVector3d> d1, d2;
  struct Row {
    double from, to;
    int count;
  };
  const Row rows[] = {{0, kTwoPi, 9}, {0, kTwoPi + 0.1, 10}, {0, 0.5, 2}, {1.0, 10.0, 13}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.to);
    h.getSamplePoints(8.0, r.from, r.to, pts, prm, &d1, &d2);
    ASSERT_EQ(pts.length(), r.count);
    ASSERT_EQ(d1.length(), r.count);
    EXPECT_EQ(prm[0], r.from);
    EXPECT_EQ(prm[r.count - 1], r.to);
    for (int i = 0; i < r.count; ++i) {
      if (i < r.count - 1) {
        EXPECT_NEAR(prm[i], r.from + i * kPi / 4, 1e-14);
      }
      ZyArray<ZyGeVector3d> d;
      expectPoint(pts[i], h.evalPoint(prm[i], 2, d), 1e-13);
      expectVector(d1[i], d[0], 1e-13);
      expectVector(d2[i], d[1], 1e-13);
    }
  }
  // Long runs stay on the curve (the rotation does not drift): within the
  // rounding of the stored parameter itself (an ulp of t times the speed).
  h.getSamplePoints(1000.0, 0.0, 4000.0, pts, prm, nullptr, nullptr);
  for (int i = 0; i < pts.length(); i += 997) {
    const ZyGePoint3d p = h.evalPoint(prm[i]);
    const double scale = 1.0 + p.distanceTo(ZyGePoint3d(0, 0, 0));
    expectPoint(pts[i], p, (1e-14 + 4e-16 * prm[i]) * scale);
  }
  h.getSamplePoints(5, pts);
  ASSERT_EQ(pts.length(), 5);
  expectPoint(pts[4], h.evalPoint(2 * kTwoPi), 1e-13);
}

TEST(HelixSampling, ToleranceRates) {
  const ZyGeImpHelix h = helix(1, 2, 3, 2);
  ZyGeImpPointOnCurve3d cursor;
  ZyArray<ZyGePoint3d> pts;
  ZyArray<double> prm;
  // approxEps 0: rate 64; larger than both radii: 8.
  h.getSamplePoints(0.0, kTwoPi, 0.0, cursor, pts, prm, nullptr, nullptr);
  EXPECT_EQ(pts.length(), 65);
  h.getSamplePoints(0.0, kTwoPi, 5.0, cursor, pts, prm, nullptr, nullptr);
  EXPECT_EQ(pts.length(), 9);
  // Within the tolerance: every chord midpoint stays within eps of the curve
  // midpoint (the sagitta of the larger radius bounds the helix's).
  const double eps = 1e-3;
  h.getSamplePoints(0.0, 2 * kTwoPi, eps, cursor, pts, prm, nullptr, nullptr);
  ASSERT_GT(pts.length(), 2);
  for (int i = 0; i + 1 < pts.length(); ++i) {
    const ZyGePoint3d mid = pts[i] + (pts[i + 1] - pts[i]) * 0.5;
    EXPECT_LT(mid.distanceTo(h.evalPoint(0.5 * (prm[i] + prm[i + 1]))), eps * 1.01);
  }
  // Capped at 1500 per turn: R = 1 at 1e-9 over 1000 turns would ask 7e7.
  const ZyGeImpHelix many = helix(1, 1, 1, 1000);
  many.getSamplePoints(0.0, 1000 * kTwoPi, 1e-9, cursor, pts, prm, nullptr, nullptr);
  EXPECT_EQ(pts.length(), 1500 * 1000 + 1);
  // No samples for a bad tolerance, range or rate.
  for (double e : {-1.0, std::nan(""), HUGE_VAL}) {
    h.getSamplePoints(0.0, kTwoPi, e, cursor, pts, prm, nullptr, nullptr);
    EXPECT_EQ(pts.length(), 0);
  }
  h.getSamplePoints(0.0, std::nan(""), 1e-3, cursor, pts, prm, nullptr, nullptr);
  EXPECT_EQ(pts.length(), 0);
  h.getSamplePoints(8.0, 1.0, 0.0, pts, prm, nullptr, nullptr);
  EXPECT_EQ(pts.length(), 0);
  h.getSamplePoints(1e300, 0.0, 1.0, pts, prm, nullptr, nullptr);
  EXPECT_EQ(pts.length(), 0);
  h.getSamplePoints(8.0, 0.0, 1e300, pts, prm, nullptr, nullptr);
  EXPECT_EQ(pts.length(), 0);
}

TEST(HelixBounds, ParallelepipedAndBox) {
  const ZyGeImpHelix h = helix(1, 1, 1, 1);
  ZyGeImpInterval range(0.0, kTwoPi, 1e-12);
  const ZyGeImpBoundBlock3d b = h.boundBlock(3, range, true);
  ZyGePoint3d base;
  ZyGeVector3d e1, e2, e3;
  b.get(base, e1, e2, e3);
  // Swelled by 1e-8 around base (-1, -1, 0) with edges 2X, 2Y, Z.
  expectPoint(base, ZyGePoint3d(-1 - 1e-8, -1 - 1e-8, -1e-8), 1e-12);
  expectVector(e1, ZyGeVector3d(2 + 2e-8, 0, 0), 1e-12);
  expectVector(e3, ZyGeVector3d(0, 0, 1 + 2e-8), 1e-12);
  // Every point of a tapered, moved piece lies in both forms of its block.
  ZyGeImpHelix c = helix(0.5, 3.0, 4.0, 2.7, false);
  c.transformBy(testPlacements()[1].m);
  const ZyGeImpInterval piece(1.0, 9.0, 1e-12);
  for (bool oriented : {true, false}) {
    const ZyGeImpBoundBlock3d blk = c.boundBlock(3, piece, oriented);
    for (int i = 0; i <= 400; ++i) EXPECT_TRUE(blk.contains(c.evalPoint(1.0 + 8.0 * i / 400), 0));
  }
}

// Brute force: dense samples, then golden-section refinement around the
// best one.
double bruteDistance(const ZyGeImpCurve3d& c, double lo, double hi, const ZyGePoint3d& p) {
  const int n = 20000;
  double best = 1e300, bt = lo;
  for (int i = 0; i <= n; ++i) {
    const double t = lo + (hi - lo) * i / n;
    const double d = c.evalPoint(t).distanceTo(p);
    if (d < best) best = d, bt = t;
  }
  double a = std::max(lo, bt - (hi - lo) / n), b = std::min(hi, bt + (hi - lo) / n);
  const double g = 0.3819660112501051;
  for (int i = 0; i < 200; ++i) {
    const double x1 = a + g * (b - a), x2 = b - g * (b - a);
    if (c.evalPoint(x1).distanceTo(p) < c.evalPoint(x2).distanceTo(p))
      b = x2;
    else
      a = x1;
  }
  return std::min(best, c.evalPoint(0.5 * (a + b)).distanceTo(p));
}

TEST(HelixClosest, AgainstBruteForceOnACone) {
  // 3.1 turns: the remainder joins the last of three turns. Catches a
  // search confined to one turn and a skipped turn that held the answer.
  const ZyGeImpHelix cone = helix(3.0, 0.5, 6.0, 3.1);
  const ZyGePoint3d queries[] = {{0, 0, 3},  {4, 1, 0.2}, {-2, 2, 5.9}, {0.3, -0.2, 7},
                                 {5, 5, -3}, {1, 0, 2.9}, {-0.7, 0, 4}, {0, 10, 3}};
  for (const TestPlacement& pl : testPlacements()) {
    SCOPED_TRACE(pl.name);
    std::unique_ptr<ZyGeImpCurve3d> c = testPlaced(cone, pl.m);
    const double T = 3.1 * kTwoPi;
    for (ZyGePoint3d q : queries) {
      q.transformBy(pl.m);
      ZyGeImpPointOnCurve3d cursor;
      c->getClosestPointTo(q, cursor, testScaledTol(pl.k));
      EXPECT_EQ(cursor.curve(), c.get());
      const double got = cursor.point().distanceTo(q);
      const double ref = bruteDistance(*c, 0.0, T, q);
      EXPECT_NEAR(got, ref, 1e-9 * pl.k);
    }
  }
  // A trimmed helix stays in its interval.
  ZyGeImpHelix t(cone);
  ASSERT_TRUE(t.setInterval(ZyGeImpInterval(2.0, 9.0, 1e-12), false));
  ZyGeImpPointOnCurve3d cursor;
  t.getClosestPointTo(ZyGePoint3d(3, 0, 0), cursor, ZyGeContext::gTol);
  EXPECT_GE(cursor.parameter(), 2.0);
  EXPECT_LE(cursor.parameter(), 9.0);
  EXPECT_NEAR(cursor.point().distanceTo(ZyGePoint3d(3, 0, 0)),
              bruteDistance(t, 2.0, 9.0, ZyGePoint3d(3, 0, 0)), 1e-9);
  // A non-finite point gives the start, without hanging.
  t.getClosestPointTo(ZyGePoint3d(std::nan(""), 0, 0), cursor, ZyGeContext::gTol);
  EXPECT_EQ(cursor.parameter(), 2.0);
  // Straight degenerate helix: the foot on the segment.
  const ZyGeImpHelix line = helix(0, 0, 5, 2);
  line.getClosestPointTo(ZyGePoint3d(1, 1, 2), cursor, ZyGeContext::gTol);
  expectPoint(cursor.point(), ZyGePoint3d(0, 0, 2), 1e-12);
}

TEST(HelixProjection, AlongTheAxis) {
  const ZyGeImpPlanarEnt plane(ZyGePoint3d(0, 0, -2), ZyGeVector3d(0, 0, 1));
  const ZyGeTol& tol = ZyGeContext::gTol;
  // A cone gives a flat spiral in the plane.
  const ZyGeImpHelix cone = helix(1, 3, 5, 1.5);
  std::unique_ptr<ZyGeImpEntity3d> s(cone.project(plane, ZyGeVector3d(0, 0, -1), tol));
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->isKindOf(ZyGe::kHelix, false));
  const auto* spiral = static_cast<const ZyGeImpHelix*>(s.get());
  EXPECT_EQ(spiral->storedHeight(), 0.0);
  for (int i = 0; i <= 12; ++i) {
    const double t = 1.5 * kTwoPi * i / 12;
    ZyGePoint3d p = cone.evalPoint(t);
    p.z = -2;
    expectPoint(spiral->evalPoint(t), p, 1e-12);
  }
  // A cylinder gives an arc of at most one turn, clockwise ones too.
  for (bool ccw : {true, false}) {
    const ZyGeImpHelix cyl = helix(2, 2, 5, 1.5, ccw);
    std::unique_ptr<ZyGeImpEntity3d> a(cyl.project(plane, ZyGeVector3d(0, 0, 1), tol));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isKindOf(ZyGe::kEllipArc3d, false));
    const auto* arc = static_cast<const ZyGeImpEllipArc3d*>(a.get());
    ZyGeImpInterval iv;
    arc->getInterval(iv, false, false);
    EXPECT_NEAR(iv.upperBound() - iv.lowerBound(), kTwoPi, 1e-12);
    for (int i = 0; i <= 8; ++i) {
      const double t = kTwoPi * i / 8;
      ZyGePoint3d p = cyl.evalPoint(t);
      p.z = -2;
      expectPoint(arc->evalPoint(iv.lowerBound() + t), p, 1e-12);
    }
  }
  // A point helix projects to a position along the direction.
  const ZyGeImpHelix point = helix(0, 0, 0, 1);
  std::unique_ptr<ZyGeImpEntity3d> q(point.project(plane, ZyGeVector3d(1, 0, 1), tol));
  ASSERT_NE(q, nullptr);
  ASSERT_TRUE(q->isKindOf(ZyGe::kPosition3d, false));
  expectPoint(static_cast<const ZyGeImpPosition3d*>(q.get())->point(), ZyGePoint3d(-2, 0, -2),
              1e-14);
}

// Oblique projections (direction or axis off the plane normal) go through
// the NURBS approximation: the image lies in the plane and within pointTol
// of each projected helix point, compared at equal parameters and by
// closest point. Catches an approximation taken at pointTol itself (the
// projector stretches errors by 1 / cos) and a direction along the plane.
TEST(HelixProjection, ObliqueWithinPointTol) {
  const ZyGeImpHelix tilted(ZyGePoint3d(1, 0, 3), ZyGeVector3d(1, 0, 2), ZyGeVector3d(0, 1, 0), 2.0,
                            2.0, 4.0, 2.0, true);
  const struct {
    const char* name;
    ZyGeImpHelix h;
    ZyGeVector3d dir;
  } rows[] = {{"cone, slanted direction", helix(1, 3, 5, 1.5), ZyGeVector3d(1, 0, 1)},
              {"tilted axis, along the normal", tilted, ZyGeVector3d(0, 0, 1)},
              {"grazing direction", helix(2, 2, 3, 1.25, false), ZyGeVector3d(1, 0.5, 0.1)}};
  const ZyGePoint3d origin(0, 0, -2);
  const ZyGeVector3d n(0, 0, 1);
  const ZyGeImpPlanarEnt plane(origin, n);
  for (const auto& r : rows) {
    for (double pointTol : {1e-4, 1e-6}) {
      SCOPED_TRACE(::testing::Message() << r.name << " " << pointTol);
      ZyGeTol tol;
      tol.pointTol = pointTol;
      std::unique_ptr<ZyGeImpEntity3d> e(r.h.project(plane, r.dir, tol));
      ASSERT_NE(e, nullptr);
      ASSERT_TRUE(e->isKindOf(ZyGe::kCurve3d, false));
      const auto* c = static_cast<const ZyGeImpCurve3d*>(e.get());
      ZyGeImpInterval iv;
      r.h.getInterval(iv, false, false);
      for (int i = 0; i <= 400; ++i) {
        const double t = iv.lowerBound() + iv.length() * i / 400;
        const ZyGePoint3d p = r.h.evalPoint(t);
        const ZyGePoint3d q = p + r.dir * ((origin - p).dotProduct(n) / r.dir.dotProduct(n));
        const ZyGePoint3d at = c->evalPoint(t);
        EXPECT_NEAR(at.z, -2.0, 1e-12);
        EXPECT_LE(at.distanceTo(q), pointTol) << t;
        EXPECT_LE(c->closestPointTo(q, ZyGeContext::gTol).distanceTo(q), pointTol) << t;
      }
    }
  }
}

TEST(HelixOffset, FlatSpiralNegativeRangeAndTrimmedOffset) {
  // r 2 to 0.5 over one flat turn, offset by 1 towards the axis: radii 1 and
  // -0.5, zero at t0 = 2π / 1.5.
  const ZyGeImpHelix s = helix(2.0, 0.5, 0.0, 1.0);
  const ZyGeVector3d up(0, 0, 1);
  const ZyGeTol& tol = ZyGeContext::gTol;
  const double t0 = kTwoPi / 1.5;
  ZyArray<double> lo, hi;
  std::unique_ptr<ZyGeImpEntity3d> e(s.exactOffset(1.0, up, &lo, &hi, ZyGe::kOffsetJoinArc, tol));
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->isKindOf(ZyGe::kHelix, false));
  ASSERT_EQ(lo.length(), 1);
  EXPECT_NEAR(lo[0], t0, 1e-12);
  EXPECT_NEAR(hi[0], kTwoPi, 1e-12);
  // Each point moved by 1 towards the axis (the circle case is exact).
  const auto* oh = static_cast<const ZyGeImpHelix*>(e.get());
  for (double t : {0.0, 1.0, 3.0}) {
    const ZyGePoint3d p = s.evalPoint(t);
    const double r = std::hypot(p.x, p.y);
    expectPoint(oh->evalPoint(t), ZyGePoint3d(p.x * (r - 1) / r, p.y * (r - 1) / r, 0), 1e-12);
  }

  ZyArray<void*> list;
  s.getTrimmedOffset(1.0, up, list, ZyGe::kOffsetJoinArc, tol);
  ASSERT_EQ(list.length(), 1);
  std::unique_ptr<ZyGeImpCurve3d> whole(static_cast<ZyGeImpCurve3d*>(list[0]));
  ASSERT_TRUE(whole->isKindOf(ZyGe::kHelix, false));
  ZyGeImpInterval iv;
  ZyGePoint3d a, b;
  whole->getInterval(iv, a, b);
  EXPECT_NEAR(iv.upperBound(), t0, 1e-12);
  expectPoint(a, oh->evalPoint(0.0), 1e-12);
  expectPoint(b, ZyGePoint3d(0, 0, 0), 1e-12);
  EXPECT_EQ(static_cast<const ZyGeImpHelix*>(whole.get())->storedEndRadius(), 0.0);

  // A trimmed spiral's trimmed offset starts at the offset of its own start
  // (not at parameter 0) and stops at the zero crossing.
  ZyGeImpHelix t(s);
  ASSERT_TRUE(t.setInterval(ZyGeImpInterval(kPi / 2, 3 * kPi / 2, 1e-12), false));
  t.getTrimmedOffset(1.0, up, list, ZyGe::kOffsetJoinArc, tol);
  ASSERT_EQ(list.length(), 1);
  std::unique_ptr<ZyGeImpCurve3d> part(static_cast<ZyGeImpCurve3d*>(list[0]));
  part->getInterval(iv, a, b);
  expectPoint(a, oh->evalPoint(kPi / 2), 1e-12);
  expectPoint(b, ZyGePoint3d(0, 0, 0), 1e-12);
  EXPECT_NEAR(iv.upperBound() - iv.lowerBound(), t0 - kPi / 2, 1e-12);
  // Wholly negative: nothing survives.
  s.getTrimmedOffset(5.0, up, list, ZyGe::kOffsetJoinArc, tol);
  EXPECT_EQ(list.length(), 0);
  // Collapsing circle: a position at the axis point.
  const ZyGeImpHelix circle = helix(1.0, 1.0, 0.0, 1.0);
  std::unique_ptr<ZyGeImpEntity3d> pos(
      circle.exactOffset(1.0, up, nullptr, nullptr, ZyGe::kOffsetJoinArc, tol));
  ASSERT_NE(pos, nullptr);
  EXPECT_TRUE(pos->isKindOf(ZyGe::kPosition3d, false));
}

}  // namespace
