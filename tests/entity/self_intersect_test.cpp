// The curve base's self-intersection: the engine's points (of the curve or
// of an offset of it) and the planar crossing test.
#include <gtest/gtest.h>

#include <cmath>

#include "support/test_curves_int.h"
#include "support/test_curves_more.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_polyline.h"
#include "zyge_knot_vector.h"
#include "zyge_matrix3d.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const ZyGeVector3d kZ(0, 0, 1);

// The limacon r = 0.5 + cos t: an inner loop through the origin at
// t = 2 pi / 3 and 4 pi / 3.
TestFnCurve makeLimacon(const ZyGePoint3d& at, double scale) {
  return TestFnCurve(
      [at, scale](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        const double c = std::cos(t), s = std::sin(t);
        const double r = 0.5 + c, r1 = -s, r2 = -c, r3 = s;
        p = at + ZyGeVector3d(r * c, r * s, 0) * scale;
        d[1] = ZyGeVector3d(r1 * c - r * s, r1 * s + r * c, 0) * scale;
        d[2] = ZyGeVector3d(r2 * c - 2 * r1 * s - r * c, r2 * s + 2 * r1 * c - r * s, 0) * scale;
        d[3] = ZyGeVector3d(r3 * c - 3 * r2 * s - 3 * r1 * c + r * s,
                            r3 * s + 3 * r2 * c - 3 * r1 * s - r * c, 0) *
               scale;
      },
      0.0, 2 * kPi);
}

// (sin t, sin t cos t): a figure-eight crossing at the origin (t = 0, pi).
TestFnCurve makeFigureEight() {
  return TestFnCurve(
      [](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        const double s = std::sin(t), c = std::cos(t);
        const double s2 = std::sin(2 * t), c2 = std::cos(2 * t);
        p.set(s, 0.5 * s2, 0);
        d[1].set(c, c2, 0);
        d[2].set(-s, -2 * s2, 0);
        d[3].set(-c, -4 * c2, 0);
      },
      0.0, 2 * kPi);
}

TestFnCurve makeEllipse(double a, double b) {
  return TestFnCurve(
      [a, b](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        const double s = std::sin(t), c = std::cos(t);
        p.set(a * c, b * s, 0);
        d[1].set(-a * s, b * c, 0);
        d[2].set(-a * c, -b * s, 0);
        d[3].set(a * s, -b * c, 0);
      },
      0.0, 2 * kPi);
}

ZyGeImpPolyline3d makePolyline(std::initializer_list<ZyGePoint3d> pts) {
  ZyArray<ZyGePoint3d> arr;
  for (const ZyGePoint3d& p : pts) arr.append(p);
  return ZyGeImpPolyline3d(arr, false);
}

// Catches a search that misses the inner loop's crossing, reports the
// closure, or classifies it as a touch.
TEST(SelfIntersect, LimaconCrossesAtTheOrigin) {
  const struct {
    ZyGePoint3d at;
    double scale;
  } placements[] = {
      {ZyGePoint3d(0, 0, 0), 1.0}, {ZyGePoint3d(40, -7, 0), 1.0}, {ZyGePoint3d(-2, 3, 0), 500.0}};
  for (const auto& pl : placements) {
    TestFnCurve lim = makeLimacon(pl.at, pl.scale);
    ZyGeCurveIntData rec;
    lim.intersectSelf(rec, kZ, 0.0, ZyGeContext::gTol);
    ASSERT_EQ(rec.numIntPoints(), 1) << pl.scale;
    EXPECT_LT((rec.intPnt(0) - pl.at).length(), 1e-9 * pl.scale);
    double p1 = 0.0, p2 = 0.0;
    rec.getIntParams(0, p1, p2);
    EXPECT_NEAR(std::fmin(p1, p2), 2 * kPi / 3, 1e-7);
    EXPECT_NEAR(std::fmax(p1, p2), 4 * kPi / 3, 1e-7);
    int c1 = 0, c2 = 0;
    rec.getIntConfigs(0, c1, c2);
    EXPECT_EQ(c1 | c2, ZyGe::kXInLeftOutRight | ZyGe::kXInRightOutLeft);
    EXPECT_TRUE(lim.isSelfIntersecting(ZyGeContext::gTol));
  }
}

// The offset path: the ellipse (2, 1) offset inwards by 0.75 has two loops
// closing on the major axis at the angles theta with cos(theta) = R sqrt(w)/r,
// w = (r^2 - a^2) / (R^2 - r^2); their points are (+-1.5 cos(theta), 0).
TEST(SelfIntersect, OffsetOfAnEllipseCrossesOnTheMajorAxis) {
  ZyGeImpEllipArc3d ellipse(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2.0,
                            1.0);
  ZyGeCurveIntData rec;
  ellipse.ZyGeImpCurve3d::intersectSelf(rec, kZ, 0.75, ZyGeContext::gTol);
  const double w = (1.0 - 0.5625) / 3.0;
  const double th = std::acos(std::sqrt(w) * 2.0);
  ASSERT_EQ(rec.numIntPoints(), 2);
  bool seen[2] = {false, false};
  for (int i = 0; i < 2; ++i) {
    const ZyGePoint3d p = rec.intPnt(i);
    EXPECT_NEAR(p.y, 0.0, 1e-8);
    EXPECT_NEAR(std::fabs(p.x), 1.5 * std::cos(th), 1e-8);
    double p1 = 0.0, p2 = 0.0;
    rec.getIntParams(i, p1, p2);
    const double lo = std::fmin(p1, p2), hi = std::fmax(p1, p2);
    if (p.x > 0) {
      EXPECT_NEAR(lo, th, 1e-6);
      EXPECT_NEAR(hi, 2 * kPi - th, 1e-6);
      seen[0] = true;
    } else {
      EXPECT_NEAR(lo, kPi - th, 1e-6);
      EXPECT_NEAR(hi, kPi + th, 1e-6);
      seen[1] = true;
    }
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

// One row per curve; each is also run moved and scaled in its plane.
TEST(SelfIntersect, PlanarCrossingTest) {
  TestFnCurve eight = makeFigureEight();
  TestFnCurve ell = makeEllipse(2.0, 1.0);
  ZyGeImpPolyline3d openThrough =
      makePolyline({ZyGePoint3d(0, 0, 0), ZyGePoint3d(4, 0, 0), ZyGePoint3d(4, 2, 0),
                    ZyGePoint3d(2, 0, 0), ZyGePoint3d(2, -2, 0)});
  ZyGeImpPolyline3d openTouch =
      makePolyline({ZyGePoint3d(0, 0, 0), ZyGePoint3d(4, 0, 0), ZyGePoint3d(4, 2, 0),
                    ZyGePoint3d(2, 0, 0), ZyGePoint3d(0, 2, 0)});
  // Closed, crossing its first edge through the vertex (2, 0).
  ZyGeImpPolyline3d closedThrough =
      makePolyline({ZyGePoint3d(0, 0, 0), ZyGePoint3d(4, 0, 0), ZyGePoint3d(4, 2, 0),
                    ZyGePoint3d(2, 0, 0), ZyGePoint3d(2, -2, 0), ZyGePoint3d(0, 0, 0)});
  ZyGeImpPolyline3d closedTouch =
      makePolyline({ZyGePoint3d(0, 0, 0), ZyGePoint3d(4, 0, 0), ZyGePoint3d(4, 2, 0),
                    ZyGePoint3d(2, 0, 0), ZyGePoint3d(0, 2, 0), ZyGePoint3d(0, 0, 0)});
  const double k[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  ZyArray<ZyGePoint3d> cp;
  cp.append(ZyGePoint3d(0, 0, 0));
  cp.append(ZyGePoint3d(4, 2, 0));
  cp.append(ZyGePoint3d(4, -2, 0));
  cp.append(ZyGePoint3d(0, 0, 0));
  ZyGeImpNurbCurve3d drop(3, ZyGeKnotVector(8, k, 1e-9), cp, nullptr, false);
  struct Row {
    const char* name;
    const ZyGeImpCurve3d* curve;
    bool expected;
  };
  const Row rows[] = {{"figure-eight", &eight, true},
                      {"ellipse", &ell, false},
                      {"open polyline through a vertex", &openThrough, true},
                      {"open polyline touching at a vertex", &openTouch, false},
                      {"closed polyline through a vertex", &closedThrough, true},
                      {"closed polyline touching at a vertex", &closedTouch, false},
                      {"cornered closure", &drop, false}};
  ZyGeMatrix3d moves[3];
  moves[1] = ZyGeMatrix3d::translation(ZyGeVector3d(75, -20, 0));
  moves[2] = ZyGeMatrix3d::scaling(300.0, ZyGePoint3d(1, 1, 0)) *
             ZyGeMatrix3d::rotation(0.4, kZ, ZyGePoint3d(0, 0, 0));
  for (const Row& row : rows) {
    for (const ZyGeMatrix3d& m : moves) {
      ZyGeImpEntity3d* c = row.curve->copy();
      c->transformBy(m);
      EXPECT_EQ(static_cast<ZyGeImpCurve3d*>(c)->isSelfIntersecting(ZyGeContext::gTol),
                row.expected)
          << row.name;
      delete c;
    }
  }
}

// Out of the XY plane: a planar curve is turned into it first; a curve
// that is not planar and has no projection answers false.
TEST(SelfIntersect, OtherPlanesAndNoProjection) {
  TestFnCurve eight = makeFigureEight();
  eight.transformBy(ZyGeMatrix3d::rotation(1.1, ZyGeVector3d(1, 1, 0), ZyGePoint3d(0, 0, 0)));
  EXPECT_TRUE(eight.isSelfIntersecting(ZyGeContext::gTol));
  TestHelix helix;
  EXPECT_FALSE(helix.isSelfIntersecting(ZyGeContext::gTol));
  // No extent, no sampling at eps 0.
  TestFnCurve still = makeTestStill(ZyGePoint3d(1, 2, 0), 0.0, 1.0);
  EXPECT_FALSE(still.isSelfIntersecting(ZyGeContext::gTol));
  TestFnCurve nan = makeTestNanCurve(0.0, 1.0);
  EXPECT_FALSE(nan.isSelfIntersecting(ZyGeContext::gTol));
}

// At depth 0 the pre-test is the chord-box test.
TEST(SelfIntersect, BoundariesOverlapAtDepthZeroIsTheChordBoxTest) {
  TestFnCurve lim = makeLimacon(ZyGePoint3d(0, 0, 0), 1.0);
  const auto chordBoxes = [&](double a0, double a1, double b0, double b1) {
    const ZyGePoint3d p0 = lim.evalPoint(a0), p1 = lim.evalPoint(a1);
    const ZyGePoint3d q0 = lim.evalPoint(b0), q1 = lim.evalPoint(b1);
    return std::fmin(p0.x, p1.x) <= std::fmax(q0.x, q1.x) &&
           std::fmin(q0.x, q1.x) <= std::fmax(p0.x, p1.x) &&
           std::fmin(p0.y, p1.y) <= std::fmax(q0.y, q1.y) &&
           std::fmin(q0.y, q1.y) <= std::fmax(p0.y, p1.y);
  };
  int agreeTrue = 0, agreeFalse = 0;
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) {
      const double a0 = 0.5 * i, b0 = 0.5 * j;
      const ZyGeImpInterval r1(a0, a0 + 0.4, 1e-12), r2(b0, b0 + 0.3, 1e-12);
      const bool expect = chordBoxes(a0, a0 + 0.4, b0, b0 + 0.3);
      EXPECT_EQ(lim.boundariesOverlap(r1, r2, 0), expect) << i << " " << j;
      (expect ? agreeTrue : agreeFalse)++;
    }
  }
  EXPECT_GT(agreeTrue, 0);
  EXPECT_GT(agreeFalse, 0);
}

}  // namespace
