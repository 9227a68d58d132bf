// Tangent lines: the named configurations in solution order (also
// translated and scaled), and random circles checked by the tangency
// invariants: each line at distance r from each centre, touching at its
// stored parameter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "support/plane_frames.h"
#include "zyge_arc_handles.h"
#include "zyge_tangent.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using P = ZyGePoint2d;
using V = ZyGeVector2d;

// Expected values in the unscaled frame. t1 and t2 are signed distances from base along the unit
// dir: the touching points on the first and second input, where a point input counts as its own
// touching point. expectLines scales base and both distances by the frame but compares dir as it
// stands, so a frame must not rotate.
struct Want {
  P base;
  V dir;
  double t1, t2;
};

void expectLines(const ZyGeLines& L, const std::vector<Want>& want, const PlaneFrame& f) {
  SCOPED_TRACE(f.name);
  // A wrong count leaves only this helper, before the loop could index past either list; the
  // calling test carries on.
  ASSERT_EQ(L.count, static_cast<int>(want.size()));
  const double eps = 1e-9 * f.k;
  for (size_t i = 0; i < want.size(); ++i) {
    const P b = f.map(want[i].base);
    EXPECT_NEAR(L.points[i].x, b.x, eps) << i;
    EXPECT_NEAR(L.points[i].y, b.y, eps) << i;
    EXPECT_NEAR(L.directions[i].x, want[i].dir.x, 1e-9) << i;
    EXPECT_NEAR(L.directions[i].y, want[i].dir.y, 1e-9) << i;
    EXPECT_NEAR(L.params1[i], want[i].t1 * f.k, eps) << i;
    EXPECT_NEAR(L.params2[i], want[i].t2 * f.k, eps) << i;
  }
}

// Swapped outer/inner order, or the tangency stored at the wrong end, fails.
TEST(TangentLines, TwoCircles) {
  // The inner tangents touch where the cosine from the centre line is (1 + 1) / 4 = 0.5, so at x =
  // 0.5 and 4 - 0.5 = 3.5, with height h = sqrt(1 - 0.25). The length between the two touching
  // points is sqrt(16 - 4) = s12.
  const double h = std::sqrt(3.0) / 2.0, s12 = std::sqrt(12.0);
  for (const PlaneFrame& f : planeFrames()) {
    const ZyGeTol tol = planeFrameTol(f);
    const ZyGeLines L(f.map(P(0, 0)), f.k, f.map(P(4, 0)), f.k, tol);
    // Inner tangents through (2, 0): from (3.5, ±h) toward (0.5, ∓h).
    expectLines(L,
                {{P(4, 1), V(-1, 0), 4, 0},
                 {P(4, -1), V(-1, 0), 4, 0},
                 {P(3.5, h), V(-3, -2 * h) / s12, s12, 0},
                 {P(3.5, -h), V(-3, 2 * h) / s12, s12, 0}},
                f);
    // Circles touching from outside, 2 + 1 = 3: the inner pair merges into one line at (2, 0),
    // after the two outer ones. Its direction sign is left open.
    const ZyGeLines touch(f.map(P(0, 0)), 2 * f.k, f.map(P(3, 0)), f.k, tol);
    ASSERT_EQ(touch.count, 3);
    EXPECT_NEAR(touch.points[2].distanceTo(f.map(P(2, 0))), 0.0, 1e-9 * f.k);
    EXPECT_NEAR(std::fabs(touch.directions[2].y), 1.0, 1e-12);
    EXPECT_EQ(touch.params1[2], 0.0);
    // Touching from inside, distance 1 = 2 - 1, leaves one line. With the radii swapped the
    // contact moves to (-1, 0), on the far side of the first centre.
    expectLines(ZyGeLines(f.map(P(0, 0)), 2 * f.k, f.map(P(1, 0)), f.k, tol),
                {{P(2, 0), V(0, 1), 0, 0}}, f);
    expectLines(ZyGeLines(f.map(P(0, 0)), f.k, f.map(P(1, 0)), 2 * f.k, tol),
                {{P(-1, 0), V(0, 1), 0, 0}}, f);
  }
  // Equal circles, concentric circles of different radii, one circle strictly inside the other
  // (0.2 < 1 - 0.5) and two zero radii each have their own code.
  EXPECT_EQ(ZyGeLines(P(0, 0), 1.0, P(0, 0), 1.0).status, 1);
  EXPECT_EQ(ZyGeLines(P(0, 0), 1.0, P(0, 0), 2.0).status, 4);
  EXPECT_EQ(ZyGeLines(P(0, 0), 1.0, P(0.2, 0), 0.5).status, 3);
  EXPECT_EQ(ZyGeLines(P(0, 0), 0.0, P(0, 0), 0.0).status, 2);
}

TEST(TangentLines, CircleAndPoint) {
  const double h = std::sqrt(3.0) / 2.0, s3 = std::sqrt(3.0);
  for (const PlaneFrame& f : planeFrames()) {
    const ZyGeTol tol = planeFrameTol(f);
    // The base is the given point, so t2 is 0 and t1 is the tangent length sqrt(4 - 1) = s3,
    // ending at (0.5, -h) or (0.5, h).
    expectLines(ZyGeLines(f.map(P(0, 0)), f.k, f.map(P(2, 0)), tol),
                {{P(2, 0), V(-1.5, -h) / s3, s3, 0}, {P(2, 0), V(-1.5, h) / s3, s3, 0}}, f);
    expectLines(ZyGeLines(f.map(P(0, 0)), f.k, f.map(P(1, 0)), tol), {{P(1, 0), V(0, 1), 0, 0}}, f);
  }
  EXPECT_EQ(ZyGeLines(P(0, 0), 1.0, P(0.5, 0)).status, 3);
  EXPECT_EQ(ZyGeLines(P(0, 0), 0.0, P(0, 0)).status, 2);
}

TEST(TangentLines, EllipseAndPoint) {
  // The polar of (4, 0) in x²/4 + y² = 1 is x = 1, giving feet (1, h) and (1, -h) at distance
  // sqrt(9 + 0.75) = l. Unlike the circle form, the tangency is in t2 and the point in t1.
  const double h = std::sqrt(3.0) / 2.0, l = std::sqrt(9.75);
  for (const PlaneFrame& f : planeFrames()) {
    const ZyGeTol tol = planeFrameTol(f);
    const ZyGeEllipArc2d e(f.map(P(0, 0)), V(1, 0), V(0, 1), 2 * f.k, f.k);
    expectLines(ZyGeLines(e, f.map(P(4, 0)), tol),
                {{P(4, 0), V(-3, h) / l, 0, l}, {P(4, 0), V(-3, -h) / l, 0, l}}, f);
    const ZyGeLines on(e, f.map(P(2, 0)), tol);
    ASSERT_EQ(on.count, 1);
    EXPECT_NEAR(on.points[0].distanceTo(f.map(P(2, 0))), 0.0, 1e-9 * f.k);
    EXPECT_NEAR(std::fabs(on.directions[0].y), 1.0, 1e-9);
    EXPECT_EQ(ZyGeLines(e, f.map(P(0, 0)), tol).status, 3);
  }
  // Every line from outside touches: the tangency is on the ellipse and the
  // direction there is the ellipse's tangent direction.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> U(-8.0, 8.0);
  const ZyGeEllipArc2d e(P(0, 0), V(1, 0), V(0, 1), 2.0, 1.0);
  for (int i = 0; i < 200; ++i) {
    const P p(U(rng), U(rng));
    // The margin skips points inside or almost on the ellipse, where two lines can't be expected.
    if (p.x * p.x / 4 + p.y * p.y <= 1.01) continue;
    const ZyGeLines L(e, p);
    ASSERT_EQ(L.count, 2);
    for (int k = 0; k < 2; ++k) {
      const P t = L.points[k] + L.directions[k] * L.params2[k];
      EXPECT_NEAR(t.x * t.x / 4 + t.y * t.y, 1.0, 1e-12);
      const V grad(t.x / 4, t.y);  // normal of the ellipse at t
      EXPECT_NEAR(grad.dotProduct(L.directions[k]), 0.0, 1e-12);
    }
  }
}

TEST(TangentLines, RandomTwoCircles) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> U(-10.0, 10.0), R(0.1, 4.0);
  for (int i = 0; i < 500; ++i) {
    const P c1(U(rng), U(rng)), c2(U(rng), U(rng));
    const double r1 = R(rng), r2 = R(rng);
    const ZyGeLines L(c1, r1, c2, r2);
    for (int k = 0; k < L.count; ++k) {
      const V e = L.directions[k];
      EXPECT_NEAR(e.length(), 1.0, 1e-12);
      // The direction was just checked to be a unit vector, so the cross product is the distance
      // without a division.
      auto off = [&](const P& c) {
        const V w = c - L.points[k];
        return std::fabs(e.x * w.y - e.y * w.x);
      };
      EXPECT_NEAR(off(c1), r1, 1e-9);
      EXPECT_NEAR(off(c2), r2, 1e-9);
      P t1, t2, b;
      V d;
      L.getLine(k, b, d, t1, t2);
      // A line at distance r from a centre has a single point at distance r, so these checks,
      // together with the two above, pin the touching points themselves.
      EXPECT_NEAR(t1.distanceTo(c1), r1, 1e-9);
      EXPECT_NEAR(t2.distanceTo(c2), r2, 1e-9);
    }
    const double d = c1.distanceTo(c2);
    // Separate circles have 4 common tangents, crossing ones 2, nested ones 0. The touching cases,
    // with 3 or 1, are left to TwoCircles since random reals practically never hit them.
    const int want = d > r1 + r2 ? 4 : d > std::fabs(r1 - r2) ? 2 : 0;
    EXPECT_EQ(L.count, want);
  }
}

TEST(TangentLines, SelectAndReset) {
  ZyGeLines L(P(0, 0), 1.0, P(4, 0), 1.0);
  EXPECT_EQ(L.selectLine(P(1, -1.1)), 1);
  EXPECT_EQ(L.selectLine(P(1, -1.1), ZyGeLines::NULL_POINT), 1);
  EXPECT_EQ(L.selectLine(P(0.5, -0.8), P(3.5, 0.8)), 2);
  L.set(P(0, 0), 1.0, P(1, 0));
  EXPECT_EQ(L.count, 1);
  L.set(P(0, 0), 1.0, P(0, 0), 1.0);
  EXPECT_EQ(L.count, 0);
  EXPECT_EQ(L.status, 1);
  L.set(P(0, 0), 1.0, P(3, 0));
  EXPECT_EQ(L.count, 2);
  EXPECT_EQ(L.status, 1);  // a success writes no code
  EXPECT_EQ(ZyGeLines(P(0, 0), 1.0, P(0, 0), 1.0).selectLine(P(0, 0)), -1);
}

TEST(TangentLines, BadInputIsContained) {
  const ZyGeEllipArc2d e(P(0, 0), V(1, 0), V(0, 1), 2.0, 1.0);
  const ZyGeLines all[] = {
      ZyGeLines(P(kNaN, 0), 1.0, P(4, 0), 1.0), ZyGeLines(P(0, 0), kNaN, P(4, 0), 1.0),
      ZyGeLines(P(0, 0), 1.0, P(kNaN, 0)),      ZyGeLines(e, P(kNaN, kNaN)),
      ZyGeLines(P(0, 0), -1.0, P(0, 0), -1.0),
  };
  // Only the count range is checked here, so the status for such input is not fixed by this test.
  for (const ZyGeLines& L : all) {
    EXPECT_GE(L.count, 0);
    EXPECT_LE(L.count, 4);
  }
}

}  // namespace
