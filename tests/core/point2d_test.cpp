/*
 * Pins down the behaviour of the 2D point and vector types: memory layout at compile time, then
 * arithmetic, angles, rotation, tolerance-based comparison and matrix products at run time.
 * Results that are exactly representable are compared with EXPECT_EQ, the rest with a bound near
 * rounding error. The random sweeps check a method against an independent formula and use fixed
 * seeds, so a failure repeats. The tests share no mutable state; the matrix tests build their
 * operands through one small helper that fills a matrix entry by entry.
 */
#include <gtest/gtest.h>
#include <zyge.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <type_traits>

#include "zyge_matrix2d.h"

namespace {

// A virtual function or a third data member would break this size, and with it code that treats an
// array of points as packed pairs of doubles.
static_assert(sizeof(ZyGePoint2d) == 2 * sizeof(double), "two doubles");
static_assert(sizeof(ZyGeVector2d) == 2 * sizeof(double), "two doubles");
static_assert(std::is_standard_layout<ZyGePoint2d>::value, "plain layout");
static_assert(std::is_standard_layout<ZyGeVector2d>::value, "plain layout");
static_assert(std::is_trivially_copyable<ZyGePoint2d>::value, "copied freely");
static_assert(std::is_trivially_copyable<ZyGeVector2d>::value, "copied freely");
static_assert(offsetof(ZyGePoint2d, x) == 0 && offsetof(ZyGePoint2d, y) == 8, "x then y");
static_assert(offsetof(ZyGeVector2d, x) == 0 && offsetof(ZyGeVector2d, y) == 8, "x then y");

constexpr double kPi = 3.141592653589793;
// Full turn, used as the exclusive upper end of the range that angle() may return.
constexpr double kTwoPi = 6.283185307179586;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(Vector2d, Constants) {
  EXPECT_EQ(ZyGeVector2d::kIdentity.x, 0.0);
  EXPECT_EQ(ZyGeVector2d::kIdentity.y, 0.0);
  EXPECT_EQ(ZyGeVector2d::kXAxis.x, 1.0);
  EXPECT_EQ(ZyGeVector2d::kXAxis.y, 0.0);
  EXPECT_EQ(ZyGeVector2d::kYAxis.x, 0.0);
  EXPECT_EQ(ZyGeVector2d::kYAxis.y, 1.0);
  EXPECT_EQ(ZyGePoint2d::kOrigin.x, 0.0);
  EXPECT_EQ(ZyGePoint2d::kOrigin.y, 0.0);
}

// Small integers keep every result exact, and both lengths come from 3-4-5 triangles: v is (3,
// -4), and p to (4, 6) is an offset of (3, 4).
TEST(Vector2d, InlineArithmetic) {
  const ZyGePoint2d p(1, 2);
  const ZyGeVector2d v(3, -4);
  EXPECT_EQ((p + v).x, 4.0);
  EXPECT_EQ((p - v).y, 6.0);
  EXPECT_EQ(((p + v) - p).x, 3.0);
  EXPECT_EQ((v * 2.0).y, -8.0);
  EXPECT_EQ((2.0 * v).x, 6.0);
  EXPECT_EQ((-v).x, -3.0);
  EXPECT_EQ(v.dotProduct(ZyGeVector2d(2, 1)), 2.0);
  EXPECT_EQ(v.length(), 5.0);
  EXPECT_EQ(v[0], 3.0);
  EXPECT_EQ(v[1], -4.0);
  EXPECT_EQ(p.distanceTo(ZyGePoint2d(4, 6)), 5.0);
}

// Direction angle: the cases of the absolute 1e-10 threshold, then a sweep
// against atan2 at several radii (an atan-only body without the quadrant
// fix-ups fails the sweep; one using a tolerance fails the 1e-11 row).
TEST(Vector2d, DirectionAngle) {
  // Each row is a vector and its expected angle. The zero vector lands on 3π/2 because with x near
  // zero only y > 0 selects π/2. The row (1e-11, -5) truly points 2e-12 past 3π/2, so the 1e-15
  // bound passes only if x is snapped to zero; (-1e-10, 3) shows that the limit itself still
  // snaps.
  struct Row {
    double x, y, a;
  } rows[] = {
      {1, 0, 0},
      {0, 1, kPi / 2},
      {0, -1, 3 * kPi / 2},
      {0, 0, 3 * kPi / 2},
      {-1, 0, kPi},
      {1, -1, 7 * kPi / 4},
      {1e-11, -5, 3 * kPi / 2},
      {-1e-10, 3, kPi / 2},
      {-1, -1, 5 * kPi / 4},
      {1, 1, kPi / 4},
  };
  for (const Row& r : rows) EXPECT_NEAR(ZyGeVector2d(r.x, r.y).angle(), r.a, 1e-15) << r.x;
  for (double radius : {1e-6, 1.0, 1e8}) {
    for (int i = 0; i < 720; ++i) {
      // The 1e-3 offset keeps samples off the axes. At radius 1e-6 the sample just past π/2 has
      // |x| of about 1e-9, still above the 1e-10 snap, so atan2 remains a valid reference.
      const double t = kTwoPi * i / 720 + 1e-3;
      const ZyGeVector2d v(radius * std::cos(t), radius * std::sin(t));
      // atan2 returns -π to π; adding a turn and reducing maps it to [0, 2π), so -π/2 becomes
      // 3π/2.
      const double truth = std::fmod(std::atan2(v.y, v.x) + kTwoPi, kTwoPi);
      const double a = v.angle();
      EXPECT_GE(a, 0.0);
      EXPECT_LT(a, kTwoPi);
      EXPECT_NEAR(a, truth, 1e-12) << radius << " " << t;
    }
  }
}

// Unsigned angle between vectors, against acos of the normalised dot product
// away from 0 and π, and the accurate small angle near 0 where acos fails.
TEST(Vector2d, AngleTo) {
  EXPECT_NEAR(ZyGeVector2d(1, 0).angleTo(ZyGeVector2d(-1, 0)), kPi, 1e-15);
  EXPECT_NEAR(ZyGeVector2d(1, 0).angleTo(ZyGeVector2d(0, -1)), kPi / 2, 1e-15);
  // The cosine here is 1 - 5e-19, which rounds to 1, so an acos-based body would return 0 instead
  // of 1e-9.
  EXPECT_NEAR(ZyGeVector2d(1, 0).angleTo(ZyGeVector2d(1, 1e-9)), 1e-9, 1e-20);
  EXPECT_EQ(ZyGeVector2d(0, 0).angleTo(ZyGeVector2d(1, 0)), 0.0);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int i = 0; i < 500; ++i) {
    const ZyGeVector2d a(u(rng), u(rng)), b(u(rng), u(rng));
    const double c = a.dotProduct(b) / (a.length() * b.length());
    // acos magnifies rounding in c by 1/sqrt(1 - c²), about 7 at 0.99 and unbounded towards 1, so
    // nearly parallel pairs would make the reference itself too inaccurate.
    if (std::fabs(c) > 0.99) continue;
    const double r = a.angleTo(b);
    EXPECT_NEAR(r, std::acos(c), 1e-12);
    EXPECT_NEAR(b.angleTo(a), r, 1e-15);  // symmetric, unsigned
    EXPECT_NEAR((a * 3.0).angleTo(b * 0.25), r, 1e-12);
  }
}

TEST(Vector2d, RotateAndMirror) {
  ZyGeVector2d v(1, 0);
  // kPi / 2 is not exactly a right angle, so the cosine is about 6e-17 and x can't be compared
  // with zero exactly.
  v.rotateBy(kPi / 2);
  EXPECT_NEAR(v.x, 0.0, 1e-16);
  EXPECT_NEAR(v.y, 1.0, 1e-16);
  ZyGeVector2d m(1, 1);
  m.mirror(ZyGeVector2d(1, 0));
  EXPECT_EQ(m.x, 1.0);
  EXPECT_EQ(m.y, -1.0);
  // Against 2(v·d)d − v and rotation by the direction angle, over random input.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-5, 5);
  for (int i = 0; i < 300; ++i) {
    const ZyGeVector2d a(u(rng), u(rng));
    const double t = u(rng);
    // Unit length by construction, which the reference formula below requires. The same t then
    // serves as the rotation angle.
    const ZyGeVector2d d(std::cos(t), std::sin(t));
    ZyGeVector2d r = a;
    r.mirror(d);
    const ZyGeVector2d truth = d * (2.0 * a.dotProduct(d)) - a;
    EXPECT_NEAR(r.x, truth.x, 1e-13);
    EXPECT_NEAR(r.y, truth.y, 1e-13);
    r.mirror(d);  // an involution
    EXPECT_NEAR(r.x, a.x, 1e-13);
    EXPECT_NEAR(r.y, a.y, 1e-13);
    ZyGeVector2d rot = a;
    rot.rotateBy(t);
    EXPECT_NEAR(rot.length(), a.length(), 1e-13);
    // t can be as low as -5, so two turns are added to keep fmod's operand positive: 0 - 5 + 12.57
    // = 7.57, which reduces to 1.28.
    const double expected = std::fmod(a.angle() + t + 2 * kTwoPi, kTwoPi);
    const double got = rot.angle();
    // remainder folds the difference to the nearest whole turn, so an angle just under 2π matches
    // one just above 0.
    EXPECT_NEAR(std::remainder(got - expected, kTwoPi), 0.0, 1e-12);  // counter-clockwise
  }
}

TEST(Vector2d, NormalizeAndUnitLength) {
  ZyGeVector2d v(3, 4);
  EXPECT_EQ(&v.normalize(), &v);
  EXPECT_NEAR(v.x, 0.6, 1e-16);
  EXPECT_NEAR(v.y, 0.8, 1e-16);
  EXPECT_TRUE(v.isUnitLength());
  const ZyGeVector2d n = ZyGeVector2d(0, -7).normal();
  EXPECT_EQ(n.x, 0.0);
  EXPECT_EQ(n.y, -1.0);
  // Too short to normalise: unchanged, and the checked form says why.
  ZyGeVector2d tiny(1e-13, 0);
  tiny.normalize();
  EXPECT_EQ(tiny.x, 1e-13);
  // Starts as an unrelated code so that the check proves normalize wrote the result.
  ZyGe::ErrorCondition err = ZyGe::kErrPointOnCurve;
  tiny.normalize(ZyGeTol(), err);
  EXPECT_EQ(err, ZyGe::kErrThisZeroLength);
  EXPECT_EQ(tiny.x, 1e-13);
  ZyGeVector2d ok(0, 2);
  // err still holds the previous failure here, so kErrNone shows that success overwrites it.
  ok.normalize(ZyGeTol(), err);
  EXPECT_EQ(err, ZyGe::kErrNone);
  EXPECT_EQ(ok.y, 1.0);
  EXPECT_EQ(ZyGeVector2d(1e-13, 0).normal().x, 1e-13);
  // isUnitLength: short vectors are rejected outright; near-unit ones compare.
  EXPECT_FALSE(ZyGeVector2d(0.4, 0).isUnitLength());
  EXPECT_FALSE(ZyGeVector2d(0.5, 0).isUnitLength());
  EXPECT_TRUE(ZyGeVector2d(1 + 1e-13, 0).isUnitLength());
  EXPECT_FALSE(ZyGeVector2d(1 + 1e-9, 0).isUnitLength());
  // The default zero-length limit lies between the 1e-13 and 1e-11 cases below.
  EXPECT_TRUE(ZyGeVector2d(0, 0).isZeroLength());
  EXPECT_TRUE(ZyGeVector2d(1e-13, 0).isZeroLength());
  EXPECT_FALSE(ZyGeVector2d(1e-11, 0).isZeroLength());
}

// Parallel / codirectional / perpendicular: normalised with the global
// tolerance, decided with the given one.
TEST(Vector2d, DirectionTests) {
  const ZyGeTol t;
  struct Row {
    ZyGeVector2d a, b;
    bool par, codir, perp;
  } rows[] = {
      {{1, 0}, {-3, 0}, true, false, false},
      {{1, 0}, {3, 0}, true, true, false},
      {{2, 2}, {-1e-3, -1e-3}, true, false, false},
      {{1, 0}, {0, 5}, false, false, true},
      {{1, 0}, {1, 1e-13}, true, true, false},  // 1e-13 rad: within 1e-12
      {{1, 0}, {1, 1e-9}, false, false, false},
      {{0, 0}, {0, 0}, true, true, true},  // both stay zero and equal
  };
  for (const Row& r : rows) {
    // The shortest non-zero operands shrink to components of 1e-6, still long enough to be
    // normalised, so the expected answers hold at each scale.
    for (double s : {1.0, 1e-3, 1e5}) {  // length of the operands does not matter
      const ZyGeVector2d a = r.a * s, b = r.b * s;
      EXPECT_EQ(a.isParallelTo(b, t), r.par)
          << r.a.x << "," << r.a.y << " " << r.b.x << "," << r.b.y;
      EXPECT_EQ(a.isCodirectionalTo(b, t), r.codir);
      EXPECT_EQ(a.isPerpendicularTo(b, t), r.perp);
    }
  }
  // A wider tolerance decides, while normalisation stays with gTol.
  ZyGeTol wide;
  wide.vectorTol = 1e-6;
  EXPECT_TRUE(ZyGeVector2d(1, 0).isParallelTo(ZyGeVector2d(1, 1e-9), wide));
  EXPECT_TRUE(ZyGeVector2d(1, 1e-9).isPerpendicularTo(ZyGeVector2d(-1e-9, 1), wide));
  // The angle of 1e-5 is ten times the widened tolerance, while the 1e-9 deviation above falls
  // well inside it.
  EXPECT_FALSE(ZyGeVector2d(1, 0).isParallelTo(ZyGeVector2d(1, 1e-5), wide));
}

TEST(Vector2d, CheckedDirectionTestsReportZeroOperands) {
  const ZyGeTol t;
  const ZyGeVector2d zero(0, 0), small(1e-13, 0), x(1, 0), y(0, 2);
  using Fn =
      bool (ZyGeVector2d::*)(const ZyGeVector2d&, const ZyGeTol&, ZyGe::ErrorCondition&) const;
  // The tests are overloaded; the Fn type picks the form that takes an error argument.
  const Fn fns[] = {&ZyGeVector2d::isParallelTo, &ZyGeVector2d::isCodirectionalTo,
                    &ZyGeVector2d::isPerpendicularTo};
  for (Fn f : fns) {
    ZyGe::ErrorCondition err = ZyGe::kErrPointsColinear;
    // Unlike the unchecked form, which calls two zero vectors parallel, codirectional and
    // perpendicular, the checked form answers false and reports an error.
    EXPECT_FALSE((zero.*f)(zero, t, err));  // this before the argument
    EXPECT_EQ(err, ZyGe::kErrThisZeroLength);
    EXPECT_FALSE((small.*f)(x, t, err));
    EXPECT_EQ(err, ZyGe::kErrThisZeroLength);
    EXPECT_FALSE((x.*f)(small, t, err));
    EXPECT_EQ(err, ZyGe::kErrArg1ZeroLength);
  }
  ZyGe::ErrorCondition err = ZyGe::kErrPointsColinear;
  EXPECT_TRUE(x.isParallelTo(x * -2.0, t, err));
  EXPECT_EQ(err, ZyGe::kErrNone);
  // False together with kErrNone is a genuine "no"; callers need err to tell it from a rejected
  // operand.
  EXPECT_FALSE(x.isCodirectionalTo(x * -2.0, t, err));
  EXPECT_EQ(err, ZyGe::kErrNone);
  EXPECT_TRUE(x.isPerpendicularTo(y, t, err));
  EXPECT_EQ(err, ZyGe::kErrNone);
}

TEST(Point2d, RotateScaleSum) {
  // About a centre, checked against the rotation of the offset; translated table.
  for (const ZyGeVector2d shift : {ZyGeVector2d(0, 0), ZyGeVector2d(-40, 250)}) {
    // Relative to c, p is (1, 0) and turns to (0, 1), while s is (2, -2) and scales by 2.5 to (5,
    // -5). Repeating this with a shifted centre catches a body that works about the origin.
    const ZyGePoint2d c = ZyGePoint2d(1, 1) + shift;
    ZyGePoint2d p = ZyGePoint2d(2, 1) + shift;
    p.rotateBy(kPi / 2, c);
    EXPECT_NEAR(p.x, c.x, 1e-13);
    EXPECT_NEAR(p.y, c.y + 1, 1e-13);
    ZyGePoint2d s = ZyGePoint2d(3, -1) + shift;
    s.scaleBy(2.5, c);
    EXPECT_NEAR(s.x, c.x + 5, 1e-12);
    EXPECT_NEAR(s.y, c.y - 5, 1e-12);
  }
  ZyGePoint2d q(1, 0);
  q.rotateBy(kPi);  // about the origin by default
  EXPECT_NEAR(q.x, -1, 1e-15);
  EXPECT_NEAR(q.y, 0, 1e-15);
  ZyGePoint2d r(5, 5);
  r.rotateBy(1.0, r);  // centre aliasing this stays put
  EXPECT_EQ(r.x, 5.0);
  EXPECT_EQ(r.y, 5.0);
  r.scaleBy(3.0, r);
  EXPECT_EQ(r.x, 5.0);
  ZyGePoint2d sum;
  EXPECT_EQ(&sum.setToSum(ZyGePoint2d(1, 2), ZyGeVector2d(3, 4)), &sum);
  EXPECT_EQ(sum.x, 4.0);
  EXPECT_EQ(sum.y, 6.0);
}

TEST(Point2d, Equality) {
  const ZyGePoint2d p(1, 2);
  // Distance decides, not each coordinate: this offset is 7.1e-11 long, inside the 1e-10 limit.
  EXPECT_TRUE(p.isEqualTo(ZyGePoint2d(1 + 5e-11, 2 - 5e-11)));
  EXPECT_FALSE(p.isEqualTo(ZyGePoint2d(1 + 1e-10, 2 + 1e-10)));  // √2·1e-10 > 1e-10
  // The operators apply the default tolerance, so equality isn't transitive: two steps of 0.9e-10
  // add up to unequal points.
  EXPECT_TRUE(p == ZyGePoint2d(1, 2 + 0.9e-10));
  EXPECT_TRUE(p != ZyGePoint2d(1, 2 + 1e-9));
}

// Bad input: NaN or infinite coordinates never crash; NaN is never equal.
TEST(Vector2d, NonFiniteInput) {
  const ZyGeVector2d nan(kNaN, 1), inf(kInf, 0);
  EXPECT_FALSE(nan.isEqualTo(nan));
  EXPECT_FALSE(nan.isZeroLength());
  EXPECT_FALSE(nan.isUnitLength());
  EXPECT_FALSE(ZyGePoint2d(kNaN, 0).isEqualTo(ZyGePoint2d(kNaN, 0)));
  ZyGe::ErrorCondition err;
  ZyGeVector2d n = nan;
  // Only the vector is checked afterwards: its NaN must survive normalising.
  n.normalize(ZyGeTol(), err);
  EXPECT_TRUE(std::isnan(n.x));
  EXPECT_FALSE(nan.isParallelTo(ZyGeVector2d(1, 0), ZyGeTol(), err));
  (void)nan.angle();
  (void)inf.angle();
  (void)inf.angleTo(nan);
  ZyGeVector2d r = inf;
  r.rotateBy(kNaN);
  r.normalize();
  EXPECT_FALSE(inf.isPerpendicularTo(inf));
}

// Builds a matrix from a row-by-row table, with the translation in the third column. Values left
// out of a braced table become zero.
ZyGeMatrix2d matrix(const double (&m)[3][3]) {
  ZyGeMatrix2d M;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) M.entry[r][c] = m[r][c];
  return M;
}

TEST(Point2d, MatrixProduct) {
  const ZyGeMatrix2d A = matrix({{2, 1, 5}, {-1, 3, 7}, {0, 0, 1}});
  ZyGePoint2d p(1, 2);
  const ZyGePoint2d q = A * p;
  EXPECT_EQ(q.x, 2 + 2 + 5.0);
  EXPECT_EQ(q.y, -1 + 6 + 7.0);
  // Both results must be computed from the old x. Storing x = 9 first would give y = -9 + 6 + 7 =
  // 4 instead of 12.
  EXPECT_EQ(&p.transformBy(A), &p);  // in place, p aliasing the operand
  EXPECT_EQ(p.x, q.x);
  EXPECT_EQ(p.y, q.y);
  // Projective bottom row: divided by w after the affine part.
  const ZyGeMatrix2d P = matrix({{1, 0, 2}, {0, 1, 4}, {0, 0, 2}});
  // The affine part gives (8, 12) and w is 2, hence (4, 6).
  const ZyGePoint2d h = P * ZyGePoint2d(6, 8);
  EXPECT_EQ(h.x, 4.0);
  EXPECT_EQ(h.y, 6.0);
  const ZyGeMatrix2d Q = matrix({{1, 0, 0}, {0, 1, 0}, {1, 0, 1}});
  const ZyGePoint2d g = Q * ZyGePoint2d(3, 3);  // w = 4
  EXPECT_EQ(g.x, 0.75);
  EXPECT_EQ(g.y, 0.75);
  // Vectors ignore translation and the bottom row.
  ZyGeVector2d v(1, 2);
  const ZyGeVector2d w = A * v;
  EXPECT_EQ(w.x, 4.0);
  EXPECT_EQ(w.y, 5.0);
  // P would move and halve a point, but its upper-left 2×2 block is the identity, so the vector
  // stays (1, 2).
  v.transformBy(P);
  EXPECT_EQ(v.x, 1.0);
  EXPECT_EQ(v.y, 2.0);
  ZyGeVector2d s;
  // Multiplying (0, 1) picks out the second column of A, (1, 3).
  s.setToProduct(A, ZyGeVector2d(0, 1));
  EXPECT_EQ(s.x, 1.0);
  EXPECT_EQ(s.y, 3.0);
}

TEST(Vector2d, TranslationMatrix) {
  // Relies on the implicit conversion from vector to translation matrix; making it explicit would
  // stop this line compiling.
  const ZyGeMatrix2d T = ZyGeVector2d(3, -4);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(T.entry[r][c], r == c ? 1.0 : 0.0);
  EXPECT_EQ(T.entry[0][2], 3.0);
  EXPECT_EQ(T.entry[1][2], -4.0);
  EXPECT_EQ(T.entry[2][2], 1.0);
  const ZyGePoint2d p = T * ZyGePoint2d(1, 1);
  EXPECT_EQ(p.x, 4.0);
  EXPECT_EQ(p.y, -3.0);
}

}  // namespace
