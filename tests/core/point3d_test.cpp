/*
 * Checks the 3D point and vector types: memory layout, products, rotation, mirroring, projection,
 * angles, tolerance tests and behaviour on degenerate or non-finite input. Tests typically start
 * from hand-computed cases, then draw random vectors from a generator seeded inside the test and
 * check invariants or an independently built result. Calls that report an error code are usually
 * given a different code beforehand, so a call that forgets to write it is noticed. The tests
 * share small helpers for drawing vectors and filling matrices. The one piece of shared state
 * changed here is the global tolerance, which its test saves and restores.
 */
#include <gtest/gtest.h>
#include <zyge.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <type_traits>

#include "support/geom_compare.h"
#include "zyge_matrix3d.h"
#include "zyge_scale.h"

namespace {

// Three 8-byte doubles fill all 24 bytes, so there is no room for padding, a virtual table pointer
// or an extra field.
static_assert(sizeof(ZyGePoint3d) == 24, "three doubles");
static_assert(sizeof(ZyGeVector3d) == 24, "three doubles");
static_assert(std::is_standard_layout<ZyGePoint3d>::value, "plain layout");
static_assert(std::is_standard_layout<ZyGeVector3d>::value, "plain layout");
// Trivially copyable means the bytes may be copied with memcpy; a user-written copy constructor or
// destructor would break this.
static_assert(std::is_trivially_copyable<ZyGePoint3d>::value, "copied freely");
static_assert(std::is_trivially_copyable<ZyGeVector3d>::value, "copied freely");
// Together with the size check, this lets an array of points be read as consecutive x, y, z
// triples. Reordering the fields would still compile elsewhere but would swap coordinates for such
// readers.
static_assert(offsetof(ZyGePoint3d, x) == 0 && offsetof(ZyGePoint3d, y) == 8 &&
                  offsetof(ZyGePoint3d, z) == 16,
              "x, y, z");
static_assert(offsetof(ZyGeVector3d, x) == 0 && offsetof(ZyGeVector3d, y) == 8 &&
                  offsetof(ZyGeVector3d, z) == 16,
              "x, y, z");

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// NaN compares false with everything, itself included, so results that may be NaN need checks
// written with that in mind.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

using zyge_test::expectNear;

// Draws each component from [-scale, scale). The generator is taken by reference so that
// successive calls continue one seeded sequence; a copy would hand out the same vector each time.
ZyGeVector3d randomVector(std::mt19937& rng, double scale = 1.0) {
  std::uniform_real_distribution<double> u(-scale, scale);
  return ZyGeVector3d(u(rng), u(rng), u(rng));
}

// The tolerance of 0 asks for exact constants. The zero vector is the identity of vector addition,
// which is why it is expected under that name.
TEST(Vector3d, Constants) {
  expectNear(ZyGeVector3d::kIdentity, ZyGeVector3d(0, 0, 0), 0);
  expectNear(ZyGeVector3d::kXAxis, ZyGeVector3d(1, 0, 0), 0);
  expectNear(ZyGeVector3d::kYAxis, ZyGeVector3d(0, 1, 0), 0);
  expectNear(ZyGeVector3d::kZAxis, ZyGeVector3d(0, 0, 1), 0);
  expectNear(ZyGePoint3d::kOrigin, ZyGePoint3d(0, 0, 0), 0);
  // Three different values, so an index operator that swaps two components cannot pass.
  const ZyGeVector3d v(1, 2, 3);
  EXPECT_EQ(v[0], 1.0);
  EXPECT_EQ(v[1], 2.0);
  EXPECT_EQ(v[2], 3.0);
}

// Right-handed: x × y = z, anti-commutative, perpendicular to both operands
// and of length |a||b| sin θ.
TEST(Vector3d, CrossProduct) {
  // The three cyclic products each exercise a different output component, so a sign slip in any
  // one of them shows up.
  expectNear(ZyGeVector3d::kXAxis.crossProduct(ZyGeVector3d::kYAxis), ZyGeVector3d::kZAxis, 0);
  expectNear(ZyGeVector3d::kYAxis.crossProduct(ZyGeVector3d::kZAxis), ZyGeVector3d::kXAxis, 0);
  expectNear(ZyGeVector3d::kZAxis.crossProduct(ZyGeVector3d::kXAxis), ZyGeVector3d::kYAxis, 0);
  std::mt19937 rng(3);
  for (int i = 0; i < 300; ++i) {
    const ZyGeVector3d a = randomVector(rng, 4), b = randomVector(rng, 4);
    const ZyGeVector3d c = a.crossProduct(b);
    EXPECT_NEAR(c.dotProduct(a), 0.0, 1e-12);
    EXPECT_NEAR(c.dotProduct(b), 0.0, 1e-12);
    expectNear(b.crossProduct(a), -c, 1e-14);
    // The sine is derived from the dot product, giving a length that does not depend on the cross
    // product under test. For nearly parallel vectors 1 - cosT * cosT loses digits, hence the
    // looser 1e-11.
    const double cosT = a.dotProduct(b) / (a.length() * b.length());
    EXPECT_NEAR(c.length(), a.length() * b.length() * std::sqrt(1 - cosT * cosT), 1e-11);
  }
}

// The rows fix which axis is crossed with n. For n near Z it is Y: Y × (0, 0, 5) = (5, 0, 0),
// normalised to (1, 0, 0). Otherwise it is Z: Z × (1, 0, 0) = (0, 1, 0). Code that relies on these
// exact directions breaks if the choice changes, even though any perpendicular would be
// geometrically valid.
TEST(Vector3d, PerpVector) {
  struct Row {
    ZyGeVector3d n, p;
  } rows[] = {
      {{0, 0, 5}, {1, 0, 0}},          {{1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1}, {-1, 0, 0}},        {{0, 0, 0}, {0, 0, 0}},  // stays zero
      {{0, 0, 1e-13}, {0, 0, 0}},                               // Y × n too short: Z × n, zero
      {{0, 1e-13, 0}, {-1e-13, 0, 0}},  // axis at most 1e-12 long: returned as computed
      {{0, 3, 4}, {-1, 0, 0}},          // Z × n = (−3, 0, 0), normalised
  };
  for (const Row& r : rows) {
    const ZyGeVector3d p = r.n.perpVector();
    // Exact comparison works here because EXPECT_EQ treats -0.0 and 0.0 as equal, and cross
    // products readily produce negative zeros.
    EXPECT_EQ(p.x, r.p.x) << r.n.x << " " << r.n.y << " " << r.n.z;
    EXPECT_EQ(p.y, r.p.y);
    EXPECT_EQ(p.z, r.p.z);
  }
  // Random normals of assorted lengths, some near Z: unit length and perpendicular.
  std::mt19937 rng(5);
  for (int i = 0; i < 2000; ++i) {
    ZyGeVector3d n = randomVector(rng);
    // Leaves x and y within 0.01 of zero and z between 1 and 3, which puts every fourth normal
    // close to the Z axis.
    if (i % 4 == 0) n.set(n.x * 0.01, n.y * 0.01, n.z + 2);
    // The factor cycles through 1e-3 to 1e3. As 4 and 7 share no factor, the near-Z normals meet
    // all seven scales.
    n *= std::pow(10.0, (i % 7) - 3);
    const ZyGeVector3d p = n.perpVector();
    EXPECT_NEAR(p.length(), 1.0, 1e-15);
    // Dividing out the length of n keeps the bound the same for normals of length 1e-3 and 1e3.
    EXPECT_NEAR(p.dotProduct(n.normal()), 0.0, 1e-15);
  }
}

// The perpVector normalisation uses a default tolerance, not the global one.
TEST(Vector3d, PerpVectorIgnoresGlobalTolerance) {
  // The tolerance is process-wide, so it is put back straight after the call, before the check,
  // and other tests keep seeing the usual value.
  const ZyGeTol saved = ZyGeContext::gTol;
  ZyGeContext::gTol.vectorTol = 1e-3;
  // The length 1e-5 lies below the global 1e-3 but far above the default tolerance. Were the
  // global one used, the vector would count as too short and x would not come out as 1.
  const ZyGeVector3d p = ZyGeVector3d(0, 0, 1e-5).perpVector();
  ZyGeContext::gTol = saved;
  EXPECT_EQ(p.x, 1.0);
}

// Rodrigues rotation against the rotation matrix cI + s[a]× + (1 − c)aaᵀ built
// here independently; a left-handed implementation fails the first table row.
TEST(Vector3d, RotateBy) {
  ZyGeVector3d v(1, 0, 0);
  v.rotateBy(kPi / 2, ZyGeVector3d(0, 0, 1));
  expectNear(v, ZyGeVector3d(0, 1, 0), 1e-16);
  ZyGeVector3d w(1, 0, 0);
  w.rotateBy(kPi / 2, ZyGeVector3d(0, 0, 3));  // axis length does not matter
  expectNear(w, ZyGeVector3d(0, 1, 0), 1e-16);
  std::mt19937 rng(9);
  // The range passes 2π ≈ 6.283 on both sides, so angles of more than a full turn are covered too.
  std::uniform_real_distribution<double> ang(-7, 7);
  for (int i = 0; i < 500; ++i) {
    const ZyGeVector3d axis = randomVector(rng, 3);
    const ZyGeVector3d a = axis.normal();
    const ZyGeVector3d x = randomVector(rng, 10);
    const double t = ang(rng);
    const double c = std::cos(t), s = std::sin(t);
    // K is the matrix for which K·v = a × v. For a = Z and a quarter turn, R[1][0] = s * a.z = 1,
    // which carries X to Y.
    const double K[3][3] = {{0, -a.z, a.y}, {a.z, 0, -a.x}, {-a.y, a.x, 0}};
    double R[3][3];
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) R[r][k] = (r == k ? c : 0) + s * K[r][k] + (1 - c) * a[r] * a[k];
    const ZyGeVector3d truth(R[0][0] * x.x + R[0][1] * x.y + R[0][2] * x.z,
                             R[1][0] * x.x + R[1][1] * x.y + R[1][2] * x.z,
                             R[2][0] * x.x + R[2][1] * x.y + R[2][2] * x.z);
    ZyGeVector3d r = x;
    r.rotateBy(t, axis);
    expectNear(r, truth, 1e-12);
    EXPECT_NEAR(r.length(), x.length(), 1e-12);
    // The inverse turn uses an axis of half the length, so the round trip closes only if length is
    // ignored for arbitrary axes as well.
    r.rotateBy(-t, axis * 0.5);  // round trip
    expectNear(r, x, 1e-12);
  }
}

// An axis too short to normalise defines no rotation: the vector is left as
// it is rather than scaled by cos(angle).
TEST(Vector3d, RotateAboutDegenerateAxisLeavesVector) {
  for (const ZyGeVector3d axis :
       {ZyGeVector3d(0, 0, 0), ZyGeVector3d(0, 0, 1e-13), ZyGeVector3d(kNaN, 0, 0)}) {
    ZyGeVector3d v(1, 2, 3);
    v.rotateBy(kPi / 2, axis);
    // Tolerance 0 demands that the vector is not touched at all. The point below gets 1e-15, which
    // leaves room for rounding when the centre (1, 1, 1) is subtracted and added back.
    expectNear(v, ZyGeVector3d(1, 2, 3), 0);
    ZyGePoint3d p(4, 5, 6);
    p.rotateBy(1.0, axis, ZyGePoint3d(1, 1, 1));
    expectNear(p, ZyGePoint3d(4, 5, 6), 1e-15);
  }
}

TEST(Vector3d, Mirror) {
  ZyGeVector3d v(1, 2, 3);
  // The argument is the normal of the mirror plane, not an axis to turn about: only z changes
  // sign, where a half-turn about Z would negate x and y instead.
  v.mirror(ZyGeVector3d::kZAxis);
  expectNear(v, ZyGeVector3d(1, 2, -3), 0);
  std::mt19937 rng(13);
  for (int i = 0; i < 200; ++i) {
    // The normal is made unit length first, because the splitting into n * dot and remainder below
    // is valid only for a unit n.
    const ZyGeVector3d n = randomVector(rng).normal();
    const ZyGeVector3d x = randomVector(rng, 5);
    ZyGeVector3d m = x;
    m.mirror(n);
    EXPECT_NEAR(m.dotProduct(n), -x.dotProduct(n), 1e-13);                // normal part flips
    expectNear(m - n * m.dotProduct(n), x - n * x.dotProduct(n), 1e-13);  // in-plane part stays
    m.mirror(n);
    expectNear(m, x, 1e-13);
  }
}

// atan2(|a × b|, a·b): matches acos away from 0 and π, and keeps full accuracy
// for tiny angles where an acos body returns 0 or ~1.5e-8.
TEST(Vector3d, AngleTo) {
  // The bound of 1e-22 is about 1e-13 of the angle itself, so an absolute error that would be
  // harmless at ordinary angles fails here.
  EXPECT_NEAR(ZyGeVector3d(1, 0, 0).angleTo(ZyGeVector3d(1, 1e-9, 0)), 1e-9, 1e-22);
  EXPECT_NEAR(ZyGeVector3d(1, 0, 0).angleTo(ZyGeVector3d(-1, 1e-9, 0)), kPi - 1e-9, 1e-15);
  EXPECT_NEAR(ZyGeVector3d(0, 0, 2).angleTo(ZyGeVector3d(0, 3, 0)), kPi / 2, 1e-16);
  std::mt19937 rng(17);
  for (int i = 0; i < 500; ++i) {
    const ZyGeVector3d a = randomVector(rng, 5), b = randomVector(rng, 5);
    const double c = a.dotProduct(b) / (a.length() * b.length());
    // The slope of acos is 1/sqrt(1 - c²), about 7 at c = 0.99 and unbounded towards 1. Beyond
    // this limit the reference value would be the inaccurate side of the comparison.
    if (std::fabs(c) > 0.99) continue;
    EXPECT_NEAR(a.angleTo(b), std::acos(c), 1e-12);
    EXPECT_NEAR(b.angleTo(a), a.angleTo(b), 1e-15);
  }
}

TEST(Vector3d, AngleToWithReference) {
  const ZyGeVector3d x(1, 0, 0), y(0, 1, 0);
  // Seen from -Z the quarter turn from x to y runs clockwise, so the counter-clockwise angle is
  // the remaining 3π/2.
  EXPECT_NEAR(x.angleTo(y, ZyGeVector3d(0, 0, -1)), 3 * kPi / 2, 1e-15);
  EXPECT_NEAR(x.angleTo(y, ZyGeVector3d(0, 0, 1)), kPi / 2, 1e-15);
  EXPECT_EQ(x.angleTo(x, ZyGeVector3d(0, 0, 1)), 0.0);
  // A minute clockwise turn stays inside [0, 2π).
  const double tiny = x.angleTo(ZyGeVector3d(1, -1e-17, 0), ZyGeVector3d(0, 0, 1));
  EXPECT_GE(tiny, 0.0);
  // Doubles near 2π are about 9e-16 apart, so 2π - 1e-17 rounds to 2π itself. Subtracting from the
  // full turn is therefore not enough to keep the upper end open.
  EXPECT_LT(tiny, kTwoPi);
  // Around a reference axis, the angle is the counter-clockwise turn from x.
  for (int i = 1; i < 360; ++i) {
    if (i == 180) continue;  // a half-turn has no side
    const double t = kTwoPi * i / 360;
    // The z part of 0.3 lifts v out of the plane. The expected value is still the angle between
    // the two vectors in space, not that of v's projection, so it differs from t in general.
    const ZyGeVector3d v(std::cos(t), std::sin(t), 0.3);
    const double a = x.angleTo(v, ZyGeVector3d(0, 0, 1));
    const double flat = ZyGeVector3d(1, 0, 0).angleTo(v);  // unsigned reference
    // The reference axis only selects the side. At 90° and at 270° the unsigned angle is π/2; the
    // second becomes 2π - π/2 = 3π/2.
    EXPECT_NEAR(a, t < kPi ? flat : kTwoPi - flat, 1e-12);
    EXPECT_LT(a, kTwoPi);
  }
}

TEST(Vector3d, NormalizeAndLengthTests) {
  // 4 + 9 + 36 = 49, so the length is exactly 7.
  ZyGeVector3d v(2, 3, 6);
  EXPECT_EQ(v.length(), 7.0);
  v.normalize();
  expectNear(v, ZyGeVector3d(2.0 / 7, 3.0 / 7, 6.0 / 7), 1e-16);
  EXPECT_TRUE(v.isUnitLength());
  ZyGeVector3d tiny(0, 1e-13, 0);
  // Starts from an unrelated code, so the check proves that normalize wrote the error. The vector,
  // being shorter than the default tolerance, must keep its value rather than become zero or be
  // blown up.
  ZyGe::ErrorCondition err = ZyGe::kErrPointOnCurve;
  tiny.normalize(ZyGeTol(), err);
  EXPECT_EQ(err, ZyGe::kErrThisZeroLength);
  EXPECT_EQ(tiny.y, 1e-13);
  EXPECT_EQ(tiny.normal().y, 1e-13);
  ZyGeVector3d ok(0, 0, -4);
  ok.normalize(ZyGeTol(), err);
  EXPECT_EQ(err, ZyGe::kErrNone);
  EXPECT_EQ(ok.z, -1.0);
  // Unit length is judged by the deviation from 1: 1e-13 passes, 1e-10 does not.
  EXPECT_FALSE(ZyGeVector3d(0.5, 0, 0).isUnitLength());
  EXPECT_TRUE(ZyGeVector3d(0, 0, 1 - 1e-13).isUnitLength());
  EXPECT_FALSE(ZyGeVector3d(0, 0, 1 + 1e-10).isUnitLength());
  EXPECT_TRUE(ZyGeVector3d(1e-13, 0, 0).isZeroLength());
  EXPECT_FALSE(ZyGeVector3d(0, 0, 1e-11).isZeroLength());
  // With a larger tolerance a longer vector counts as zero and is not normalised.
  ZyGeTol coarse;
  coarse.vectorTol = 1e-3;
  ZyGeVector3d s(1e-4, 0, 0);
  s.normalize(coarse);
  EXPECT_EQ(s.x, 1e-4);
}

TEST(Vector3d, DirectionTests) {
  const ZyGeTol t;
  struct Row {
    ZyGeVector3d a, b;
    bool par, codir, perp;
  } rows[] = {
      {{1, 0, 0}, {1e-13, 1, 0}, false, false, true},
      {{1, 2, 3}, {-2, -4, -6}, true, false, false},
      {{1, 2, 3}, {0.5, 1, 1.5}, true, true, false},
      {{1, 0, 0}, {1, 0, 1e-9}, false, false, false},
      {{0, 0, 1}, {1, 1, 0}, false, false, true},
      {{0, 0, 0}, {0, 0, 0}, true, true, true},
  };
  for (const Row& r : rows) {
    // Scaling both operands must not change any answer, since the tests compare directions.
    // Products of the raw components would shrink by 1e-8 at the second scale and grow by 1e12 at
    // the third.
    for (double s : {1.0, 1e-4, 1e6}) {
      const ZyGeVector3d a = r.a * s, b = r.b * s;
      EXPECT_EQ(a.isParallelTo(b, t), r.par) << r.a.x << " " << r.b.x << " s=" << s;
      EXPECT_EQ(a.isCodirectionalTo(b, t), r.codir);
      EXPECT_EQ(a.isPerpendicularTo(b, t), r.perp);
    }
  }
  // Normalisation uses gTol, the decision the given tolerance: short vectors
  // still compare as directions under a coarse tolerance (normalising with the
  // given 1e-3 would leave them raw and call them parallel).
  ZyGeTol coarse;
  coarse.vectorTol = 1e-3;
  coarse.relative = 1;  // read by equality only, not by the direction tests
  const ZyGeVector3d a(1e-4, 0, 0), b(0, 1e-4, 0);
  EXPECT_FALSE(a.isParallelTo(b, coarse));
  EXPECT_FALSE(a.isCodirectionalTo(b, coarse));
  EXPECT_TRUE(a.isPerpendicularTo(b, coarse));
  // The tolerance applies to unit directions. Here they differ from opposite by 5e-4, within 1e-3;
  // in the next check 2 parts in 1000 is 2e-3 and fails.
  EXPECT_TRUE(ZyGeVector3d(1, 0, 0).isParallelTo(ZyGeVector3d(-1, 5e-4, 0), coarse));
  EXPECT_FALSE(ZyGeVector3d(1e3, 0, 0).isParallelTo(ZyGeVector3d(1e3, 2, 0), coarse));
  // Perpendicular by dot = 0 on random pairs: b minus its projection on a.
  std::mt19937 rng(21);
  for (int i = 0; i < 200; ++i) {
    const ZyGeVector3d a = randomVector(rng, 3), c = randomVector(rng, 3);
    // A cross product is perpendicular to a by construction, whatever the lengths of a and c.
    const ZyGeVector3d b = a.crossProduct(c);
    EXPECT_TRUE(a.isPerpendicularTo(b, t));
    EXPECT_FALSE(a.isParallelTo(b, t));
    EXPECT_TRUE(a.isParallelTo(a * -0.3, t));
  }
}

TEST(Vector3d, CheckedDirectionTestsReportZeroOperands) {
  const ZyGeTol t;
  const ZyGeVector3d zero, x(1, 0, 0), small(0, 0, 1e-13);
  using Fn =
      bool (ZyGeVector3d::*)(const ZyGeVector3d&, const ZyGeTol&, ZyGe::ErrorCondition&) const;
  // The cast picks the overload that takes an error argument; without it the name alone is
  // ambiguous.
  for (Fn f : {static_cast<Fn>(&ZyGeVector3d::isParallelTo),
               static_cast<Fn>(&ZyGeVector3d::isCodirectionalTo),
               static_cast<Fn>(&ZyGeVector3d::isPerpendicularTo)}) {
    ZyGe::ErrorCondition err = ZyGe::kErrPointsColinear;
    // With both operands zero, the vector the method is called on is reported first. The checked
    // form answers false here, while the form without an error argument answers true for two zero
    // vectors.
    EXPECT_FALSE((zero.*f)(zero, t, err));
    EXPECT_EQ(err, ZyGe::kErrThisZeroLength);
    EXPECT_FALSE((x.*f)(small, t, err));
    EXPECT_EQ(err, ZyGe::kErrArg1ZeroLength);
    (void)(x.*f)(x, t, err);
    // Success also writes the code, clearing the error left by the call before.
    EXPECT_EQ(err, ZyGe::kErrNone);
  }
  ZyGe::ErrorCondition err;
  // Opposite vectors count as parallel but not as codirectional.
  EXPECT_TRUE(x.isParallelTo(-x, t, err));
  EXPECT_FALSE(x.isCodirectionalTo(-x, t, err));
  EXPECT_TRUE(x.isPerpendicularTo(ZyGeVector3d(0, 1, 1), t, err));
  EXPECT_EQ(err, ZyGe::kErrNone);
}

TEST(Vector3d, Project) {
  const ZyGeVector3d v(1, 1, 1), n(0, 0, 1);
  expectNear(v.project(n, ZyGeVector3d(0, 0, 1)), ZyGeVector3d(1, 1, 0), 0);
  // The vector slides along dir until its dot product with n is 0: (1, 1, 1) - 1·(1, 0, 1) = (0,
  // 1, 0).
  expectNear(v.project(n, ZyGeVector3d(1, 0, 1)), ZyGeVector3d(0, 1, 0), 0);
  expectNear(v.orthoProject(ZyGeVector3d(0, 0, 7)), ZyGeVector3d(1, 1, 0), 0);
  // Invariants: the result lies in the plane and differs from v along dir.
  std::mt19937 rng(23);
  for (int i = 0; i < 300; ++i) {
    const ZyGeVector3d x = randomVector(rng, 5), m = randomVector(rng, 2), d = randomVector(rng, 2);
    // Projecting divides by the cosine between direction and normal. Skipping values under 0.1
    // limits the magnification of rounding errors to about ten times.
    if (std::fabs(d.normal().dotProduct(m.normal())) < 0.1) continue;
    ZyGe::ErrorCondition err = ZyGe::kErrPointsColinear;
    const ZyGeVector3d p = x.project(m, d, ZyGeTol(), err);
    EXPECT_EQ(err, ZyGe::kErrNone);
    // Lying in the plane and differing from x only along d together determine the result, so no
    // formula needs repeating here.
    EXPECT_NEAR(p.dotProduct(m), 0.0, 1e-11);
    EXPECT_NEAR((x - p).crossProduct(d).length(), 0.0, 1e-11);
    const ZyGeVector3d o = x.orthoProject(m, ZyGeTol(), err);
    EXPECT_EQ(err, ZyGe::kErrNone);
    EXPECT_NEAR(o.dotProduct(m), 0.0, 1e-11);
    EXPECT_NEAR((x - o).crossProduct(m).length(), 0.0, 1e-11);
  }
}

TEST(Vector3d, CheckedProjectReportsDegenerateArguments) {
  const ZyGeVector3d v(1, 2, 3), n(0, 0, 1), zero;
  struct Row {
    ZyGeVector3d n, dir;
    ZyGe::ErrorCondition err;
  } rows[] = {
      {zero, zero, ZyGe::kErrArg1ZeroLength},  // the normal is checked first
      {zero, n, ZyGe::kErrArg1ZeroLength},
      {n, zero, ZyGe::kErrArg2ZeroLength},
      {n, ZyGeVector3d(1, 1, 0), ZyGe::kErrArgsPerpendicular},
      {n, ZyGeVector3d(1, 0, 1e-14), ZyGe::kErrArgsPerpendicular},
  };
  // The rows include a direction with a slope of only 1e-14 against the plane, which must count as
  // perpendicular to the normal rather than yield a huge quotient.
  for (const Row& r : rows) {
    ZyGe::ErrorCondition err = ZyGe::kErrNone;
    const ZyGeVector3d p = v.project(r.n, r.dir, ZyGeTol(), err);
    EXPECT_EQ(err, r.err);
    expectNear(p, v, 0);  // returned unchanged
  }
  ZyGe::ErrorCondition err = ZyGe::kErrNone;
  expectNear(v.orthoProject(ZyGeVector3d(0, 0, 1e-13), ZyGeTol(), err), v, 0);
  EXPECT_EQ(err, ZyGe::kErrArg1ZeroLength);
}

TEST(Vector3d, LargestElement) {
  struct Row {
    ZyGeVector3d v;
    unsigned int i;
  } rows[] = {{{1, -3, 3}, 1}, {{2, 2, 2}, 0},  {{0, 0, 0}, 0},   {{-1, 0.5, -4}, 2},
              {{0, -5, 1}, 1}, {{3, 0, -3}, 0}, {{1, 1, -1.5}, 2}};
  // Size is compared without sign and the first of equal components wins: (1, -3, 3) gives 1 and
  // (3, 0, -3) gives 0. The zero vector gives 0.
  for (const Row& r : rows) EXPECT_EQ(r.v.largestElement(), r.i) << r.v.x << r.v.y << r.v.z;
}

// rotateTo through the two-vector quaternion: the matrix turns this direction
// into v, is a rotation (orthonormal, det 1), and uses the axis for a half-turn.
TEST(Vector3d, RotateTo) {
  std::mt19937 rng(29);
  for (int i = 0; i < 200; ++i) {
    const ZyGeVector3d a = randomVector(rng, 3), b = randomVector(rng, 3);
    const ZyGeMatrix3d M = a.rotateTo(b);
    const ZyGeVector3d r = M * a;
    // The matrix turns without stretching, so only the direction can be compared with b. The
    // lambda builds a tolerance of 1e-9 in place, leaving room for rounding in the matrix and the
    // product.
    EXPECT_TRUE(r.isCodirectionalTo(b, [] {
      ZyGeTol t;
      t.vectorTol = 1e-9;
      return t;
    }()));
    EXPECT_NEAR(r.length(), a.length(), 1e-12);
    EXPECT_NEAR(M.det(), 1.0, 1e-12);
  }
  const ZyGeMatrix3d H =
      ZyGeVector3d(1, 0, 0).rotateTo(ZyGeVector3d(-1, 0, 0), ZyGeVector3d(0, 0, 1));
  expectNear(H * ZyGeVector3d(1, 0, 0), ZyGeVector3d(-1, 0, 0), 1e-15);
  expectNear(H * ZyGeVector3d(0, 0, 1), ZyGeVector3d(0, 0, 1), 1e-15);  // turned about z
  // Opposite vectors leave the axis open. A half-turn about y would also carry x to -x but would
  // leave y alone, so this check is what shows that z was used.
  expectNear(H * ZyGeVector3d(0, 1, 0), ZyGeVector3d(0, -1, 0), 1e-15);
}

// Fills entries as [row][column]; taking the array by reference lets callers write the matrix as a
// braced literal with the translation in the last column.
ZyGeMatrix3d matrix(const double (&m)[4][4]) {
  ZyGeMatrix3d M;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) M.entry[r][c] = m[r][c];
  return M;
}

TEST(Point3d, MatrixProduct) {
  const ZyGeMatrix3d A = matrix({{1, 2, 0, 5}, {0, 1, -1, 6}, {3, 0, 1, 7}, {0, 0, 0, 1}});
  ZyGePoint3d p(1, 2, 3);
  const ZyGePoint3d q = A * p;
  expectNear(q, ZyGePoint3d(1 + 4 + 5, 2 - 3 + 6, 3 + 3 + 7), 0);
  // transformBy changes the point itself and returns a reference to it, so calls can be chained.
  EXPECT_EQ(&p.transformBy(A), &p);
  expectNear(p, q, 0);
  ZyGePoint3d s;
  s.setToProduct(A, ZyGePoint3d(0, 0, 0));
  expectNear(s, ZyGePoint3d(5, 6, 7), 0);
  // Projective bottom row (0, 0, 1, 1): at z = 1, w = 2 halves everything.
  const ZyGeMatrix3d P = matrix({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 1}});
  expectNear(P * ZyGePoint3d(4, 6, 1), ZyGePoint3d(2, 3, 0.5), 0);
  // At z = 0 the bottom row gives w = 1, so the same matrix leaves this point where it is.
  expectNear(P * ZyGePoint3d(4, 6, 0), ZyGePoint3d(4, 6, 0), 0);
  // Vectors take the upper-left 3 by 3 only.
  ZyGeVector3d v(1, 1, 1);
  // The translation column (5, 6, 7) must not enter: (1 + 2, 1 - 1, 3 + 1) = (3, 0, 4).
  expectNear(A * v, ZyGeVector3d(3, 0, 4), 0);
  v.transformBy(P);
  // The projective row is ignored too, so there is no division by w = 2.
  expectNear(v, ZyGeVector3d(1, 1, 1), 0);
  ZyGeVector3d w;
  w.setToProduct(A, ZyGeVector3d(0, 0, 1));
  expectNear(w, ZyGeVector3d(0, -1, 1), 0);
  // Agrees with a rotation matrix built by the matrix class.
  const ZyGeMatrix3d R =
      ZyGeMatrix3d::rotation(kPi / 2, ZyGeVector3d::kZAxis, ZyGePoint3d(1, 0, 0));
  // Relative to the centre the point is (1, 0, 5); the quarter turn makes it (0, 1, 5), and adding
  // the centre back gives (1, 1, 5).
  expectNear(R * ZyGePoint3d(2, 0, 5), ZyGePoint3d(1, 1, 5), 1e-15);
  ZyGePoint3d r(2, 0, 5);
  r.rotateBy(kPi / 2, ZyGeVector3d::kZAxis, ZyGePoint3d(1, 0, 0));
  expectNear(r, R * ZyGePoint3d(2, 0, 5), 1e-15);
}

TEST(Vector3d, TranslationMatrix) {
  // This form of initialisation compiles only while the conversion from vector to translation
  // matrix is implicit.
  const ZyGeMatrix3d T = ZyGeVector3d(3, -4, 5);
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(T.entry[row][c], row == c ? 1.0 : 0.0);
  EXPECT_EQ(T.entry[0][3], 3.0);
  EXPECT_EQ(T.entry[1][3], -4.0);
  EXPECT_EQ(T.entry[2][3], 5.0);
  EXPECT_EQ(T.entry[3][3], 1.0);
  expectNear(T * ZyGePoint3d(1, 1, 1), ZyGePoint3d(4, -3, 6), 0);
}

TEST(Point3d, RotateScaleSumDistance) {
  // The second pass repeats the checks away from the origin, where a method that ignored the
  // centre or failed to add it back would be far off.
  for (const ZyGeVector3d shift : {ZyGeVector3d(), ZyGeVector3d(100, -200, 300)}) {
    const ZyGePoint3d c = ZyGePoint3d(1, 2, 3) + shift;
    ZyGePoint3d p = c + ZyGeVector3d(1, 0, 0);
    p.rotateBy(kPi / 2, ZyGeVector3d(0, 0, 2), c);
    expectNear(p, c + ZyGeVector3d(0, 1, 0), 1e-13);
    ZyGePoint3d s = c + ZyGeVector3d(1, -2, 2);
    s.scaleBy(-2, c);
    expectNear(s, c + ZyGeVector3d(-2, 4, -4), 1e-12);
    EXPECT_NEAR(s.distanceTo(c), 6.0, 1e-12);
  }
  ZyGePoint3d a(1, 0, 0);
  a.rotateBy(kPi, ZyGeVector3d::kYAxis);  // about the origin by default
  expectNear(a, ZyGePoint3d(-1, 0, 0), 1e-15);
  ZyGePoint3d b(3, 3, 3);
  // The centre is the point being changed. Its offset from itself is zero, so the result must be
  // exact, and the method must not read the centre after overwriting it.
  b.rotateBy(2.0, ZyGeVector3d(1, 2, 3), b);  // centre aliasing this
  expectNear(b, ZyGePoint3d(3, 3, 3), 0);
  b.scaleBy(5, b);
  expectNear(b, ZyGePoint3d(3, 3, 3), 0);
  ZyGePoint3d sum;
  EXPECT_EQ(&sum.setToSum(ZyGePoint3d(1, 2, 3), ZyGeVector3d(-1, -2, -3)), &sum);
  expectNear(sum, ZyGePoint3d(0, 0, 0), 0);
  EXPECT_EQ(ZyGePoint3d(1, 2, 3).distanceTo(ZyGePoint3d(3, 5, 9)), 7.0);
}

TEST(Point3d, Equality) {
  const ZyGePoint3d p(1, 2, 3);
  // The offsets have lengths of about 7.1e-11 here and 1.4e-10 in the next check, one on each side
  // of a limit of 1e-10.
  EXPECT_TRUE(p.isEqualTo(ZyGePoint3d(1 + 5e-11, 2, 3 - 5e-11)));
  EXPECT_FALSE(p.isEqualTo(ZyGePoint3d(1 + 1e-10, 2 + 1e-10, 3)));
  EXPECT_TRUE(p == ZyGePoint3d(1, 2 + 0.9e-10, 3));
  EXPECT_TRUE(p != ZyGePoint3d(1, 2, 3 + 1e-9));
  ZyGeTol loose;
  loose.pointTol = 1e-3;
  EXPECT_TRUE(p.isEqualTo(ZyGePoint3d(1.0005, 2, 3), loose));
}

// NaN and infinite input: no crash, no hang, NaN never equal, checked forms
// behave (a NaN vector is not zero length, so no error code is invented).
TEST(Vector3d, NonFiniteInput) {
  const ZyGeVector3d nan(kNaN, 0, 0), inf(0, kInf, 0);
  EXPECT_FALSE(nan.isEqualTo(nan));
  EXPECT_FALSE(nan.isZeroLength());
  EXPECT_FALSE(nan.isUnitLength());
  EXPECT_FALSE(nan.isParallelTo(ZyGeVector3d::kXAxis));
  EXPECT_FALSE(inf.isPerpendicularTo(ZyGeVector3d::kXAxis));
  EXPECT_FALSE(ZyGePoint3d(0, kNaN, 0).isEqualTo(ZyGePoint3d(0, kNaN, 0)));
  ZyGe::ErrorCondition err;
  ZyGeVector3d n = nan;
  n.normalize(ZyGeTol(), err);
  EXPECT_EQ(err, ZyGe::kErrNone);
  (void)nan.perpVector();
  (void)inf.perpVector();
  (void)nan.angleTo(inf);
  (void)nan.angleTo(inf, nan);
  (void)inf.project(ZyGeVector3d::kZAxis, nan, ZyGeTol(), err);
  (void)nan.orthoProject(inf, ZyGeTol(), err);
  // The result serves as a component index, so it must stay in range even when comparisons with
  // NaN are all false.
  EXPECT_LT(nan.largestElement(), 3u);
  // No values are checked from here on; it is enough that the calls return.
  ZyGeVector3d r = inf;
  r.rotateBy(1.0, inf);
  r.rotateBy(kInf, ZyGeVector3d::kZAxis);
  ZyGePoint3d p(kInf, 0, kNaN);
  p.transformBy(ZyGeMatrix3d());
  p.rotateBy(1.0, ZyGeVector3d::kXAxis);
  p.scaleBy(kNaN);
  (void)p.distanceTo(ZyGePoint3d::kOrigin);
}

}  // namespace
