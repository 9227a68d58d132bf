// Scales and quaternions: factor arithmetic, scale extraction and removal,
// and quaternions as rotations, checked against Rodrigues' formula, matrix
// products and round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <type_traits>

#include "support/geom_compare.h"
#include "zyge.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

static_assert(sizeof(ZyGeScale2d) == 2 * sizeof(double), "two factors");
static_assert(sizeof(ZyGeScale3d) == 3 * sizeof(double), "three factors");
static_assert(sizeof(ZyGeQuaternion) == 4 * sizeof(double), "w, x, y, z");
static_assert(std::is_standard_layout<ZyGeQuaternion>::value, "plain data");

double maxDiff3(const ZyGeMatrix3d& a, const ZyGeMatrix3d& b) {
  double d = 0.0;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) d = std::max(d, std::fabs(a.entry[i][j] - b.entry[i][j]));
  }
  return d;
}

double maxDiff2(const ZyGeMatrix2d& a, const ZyGeMatrix2d& b) {
  double d = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) d = std::max(d, std::fabs(a.entry[i][j] - b.entry[i][j]));
  }
  return d;
}

double qDiff(const ZyGeQuaternion& a, const ZyGeQuaternion& b) {
  return std::max(std::max(std::fabs(a.w - b.w), std::fabs(a.x - b.x)),
                  std::max(std::fabs(a.y - b.y), std::fabs(a.z - b.z)));
}

// q and −q are the same rotation.
double rotationDiff(const ZyGeQuaternion& a, const ZyGeQuaternion& b) {
  return std::min(qDiff(a, b), qDiff(a, -b));
}

double len(const ZyGeVector3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

ZyGeVector3d linearApply(const ZyGeMatrix3d& m, const ZyGeVector3d& v) {
  return ZyGeVector3d(m.entry[0][0] * v.x + m.entry[0][1] * v.y + m.entry[0][2] * v.z,
                      m.entry[1][0] * v.x + m.entry[1][1] * v.y + m.entry[1][2] * v.z,
                      m.entry[2][0] * v.x + m.entry[2][1] * v.y + m.entry[2][2] * v.z);
}

using zyge_test::naiveProduct;

// Rodrigues' formula for a unit axis k.
ZyGeVector3d rodrigues(const ZyGeVector3d& v, double angle, const ZyGeVector3d& k) {
  const double c = std::cos(angle), s = std::sin(angle);
  const ZyGeVector3d kv(k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x);
  const double kd = (k.x * v.x + k.y * v.y + k.z * v.z) * (1.0 - c);
  return ZyGeVector3d(v.x * c + kv.x * s + k.x * kd, v.y * c + kv.y * s + k.y * kd,
                      v.z * c + kv.z * s + k.z * kd);
}

class Rng {
 public:
  explicit Rng(unsigned seed) : gen_(seed) {}
  double uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(gen_);
  }
  ZyGeVector3d unitVector() {
    for (;;) {
      const ZyGeVector3d v(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
      const double l = len(v);
      if (l > 0.1 && l <= 1.0) return v / l;
    }
  }

 private:
  std::mt19937 gen_;
};

ZyGeMatrix3d diag3(double a, double b, double c) {
  ZyGeMatrix3d m;
  m.entry[0][0] = a;
  m.entry[1][1] = b;
  m.entry[2][2] = c;
  return m;
}

// ---- ZyGeScale2d / ZyGeScale3d ----------------------------------------------

TEST(Scale, ConstructionAndProducts) {
  EXPECT_EQ(ZyGeScale2d().sx, 1.0);
  EXPECT_EQ(ZyGeScale2d::kIdentity.sy, 1.0);
  EXPECT_EQ(ZyGeScale3d::kIdentity.sz, 1.0);
  const ZyGeScale2d u(3.0);
  EXPECT_EQ(u.sx, 3.0);
  EXPECT_EQ(u.sy, 3.0);

  const ZyGeScale2d a(2, 3), b(5, -7);
  const ZyGeScale2d p = a * b;
  EXPECT_EQ(p.sx, 10.0);
  EXPECT_EQ(p.sy, -21.0);
  ZyGeScale2d c = a;
  c.preMultBy(b);
  EXPECT_EQ(c.sy, -21.0);
  c = a;
  c.postMultBy(b);
  EXPECT_EQ(c.sx, 10.0);
  c = a;
  c *= b;
  EXPECT_EQ(c.sx, 10.0);
  c.setToProduct(c, c);
  EXPECT_EQ(c.sx, 100.0);
  EXPECT_EQ((2.0 * a).sy, 6.0);
  EXPECT_EQ((a * 2.0).sx, 4.0);
  c = a;
  c *= -1.0;
  EXPECT_EQ(c.sx, -2.0);
  c.setToProduct(b, 0.5);
  EXPECT_EQ(c.sx, 2.5);
  c.set(8, 9);
  EXPECT_EQ(c.sy, 9.0);

  const ZyGeScale3d d(2, 3, 4), e(-1, 0.5, 2);
  const ZyGeScale3d f = d * e;
  EXPECT_EQ(f.sx, -2.0);
  EXPECT_EQ(f.sy, 1.5);
  EXPECT_EQ(f.sz, 8.0);
  ZyGeScale3d g = d;
  g.preMultBy(e);
  EXPECT_EQ(g.sz, 8.0);
  g = d;
  g.postMultBy(e);
  g *= 2.0;
  EXPECT_EQ(g.sy, 3.0);
  EXPECT_EQ((3.0 * d).sz, 12.0);
  g.setToProduct(d, e);
  EXPECT_EQ(g.sx, -2.0);
  g.setToProduct(d, 0.5);
  EXPECT_EQ(g.sx, 1.0);
}

// The inverse composes to the identity; a zero factor has no reciprocal and
// stays zero (no infinities).
TEST(Scale, Inverse) {
  const ZyGeScale3d s(2, -4, 0.25);
  const ZyGeScale3d i = s * s.inverse();
  EXPECT_DOUBLE_EQ(i.sx, 1.0);
  EXPECT_DOUBLE_EQ(i.sy, 1.0);
  EXPECT_DOUBLE_EQ(i.sz, 1.0);
  ZyGeScale2d t(5, 0);
  t.invert();
  EXPECT_DOUBLE_EQ(t.sx, 0.2);
  EXPECT_EQ(t.sy, 0.0);
  const ZyGeScale3d z = ZyGeScale3d(0, 2, 0).inverse();
  EXPECT_EQ(z.sx, 0.0);
  EXPECT_EQ(z.sy, 0.5);
  EXPECT_EQ(z.sz, 0.0);
}

TEST(Scale, ProportionalAndEqual) {
  EXPECT_TRUE(ZyGeScale2d(2, -2).isProportional());
  EXPECT_FALSE(ZyGeScale2d(2, 2.001).isProportional());
  EXPECT_TRUE(ZyGeScale2d(2, 2 + 1e-13).isProportional());
  EXPECT_TRUE(ZyGeScale3d(3, -3, 3).isProportional());
  EXPECT_FALSE(ZyGeScale3d(3, 3, 3.001).isProportional());  // only the last pair differs
  EXPECT_FALSE(ZyGeScale3d(3.001, 3, 3).isProportional());

  EXPECT_TRUE(ZyGeScale2d(1, 2).isEqualTo(ZyGeScale2d(1 + 5e-13, 2)));
  EXPECT_FALSE(ZyGeScale2d(1, 2).isEqualTo(ZyGeScale2d(1, 2 + 1e-11)));
  EXPECT_FALSE(ZyGeScale3d(1, 2, 3).isEqualTo(ZyGeScale3d(1, 2, 3 + 1e-11)));
  ZyGeTol rel;
  rel.relative = 1;
  EXPECT_FALSE(ZyGeScale3d(1e6, 1, 1).isEqualTo(ZyGeScale3d(1e6 + 1e-7, 1, 1)));
  EXPECT_TRUE(ZyGeScale3d(1e6, 1, 1).isEqualTo(ZyGeScale3d(1e6 + 1e-7, 1, 1), rel));
}

// The conversion builds the diagonal; getMatrix touches the linear part only.
TEST(Scale, MatrixConversion) {
  const ZyGeMatrix3d m = ZyGeScale3d(2, 3, 4);
  EXPECT_EQ(maxDiff3(m, diag3(2, 3, 4)), 0.0);
  ZyGeMatrix3d t = ZyGeMatrix3d::rotation(0.5, ZyGeVector3d(1, 1, 1));
  t.setTranslation(ZyGeVector3d(7, 8, 9));
  t.entry[3][1] = 0.5;
  ZyGeScale3d(2, 3, 4).getMatrix(t);
  ZyGeMatrix3d ref = diag3(2, 3, 4);
  ref.setTranslation(ZyGeVector3d(7, 8, 9));
  ref.entry[3][1] = 0.5;
  EXPECT_EQ(maxDiff3(t, ref), 0.0);

  const ZyGeMatrix2d m2 = ZyGeScale2d(-2, 5);
  EXPECT_EQ(maxDiff2(m2, ZyGeMatrix2d::scaling(1.0) * m2), 0.0);
  EXPECT_EQ(m2.entry[0][0], -2.0);
  EXPECT_EQ(m2.entry[1][1], 5.0);
  EXPECT_EQ(m2.entry[0][1], 0.0);
  ZyGeMatrix2d t2 = ZyGeMatrix2d::rotation(1.0, ZyGePoint2d(3, 4));
  const ZyGeVector2d tr = t2.translation();
  ZyGeScale2d(2, 3).getMatrix(t2);
  EXPECT_EQ(t2.entry[0][0], 2.0);
  EXPECT_EQ(t2.entry[1][0], 0.0);
  EXPECT_EQ(t2.entry[0][2], tr.x);
  EXPECT_EQ(t2.entry[1][2], tr.y);
}

TEST(Scale, ExtractAndRemoveKnownCases) {
  ZyGeScale3d s;
  s.extractScale(diag3(1, 1, -1));
  EXPECT_EQ(s.sx, 1.0);
  EXPECT_EQ(s.sy, 1.0);
  EXPECT_EQ(s.sz, -1.0);
  ZyGeScale2d s2;
  s2.extractScale(ZyGeScale2d(1, -1));
  EXPECT_EQ(s2.sx, -1.0);
  EXPECT_EQ(s2.sy, 1.0);

  for (double zf : {4.0, -4.0}) {
    ZyGeMatrix3d m = diag3(2, 3, zf);
    s.removeScale(m);
    EXPECT_EQ(s.sx, 2.0);
    EXPECT_EQ(s.sy, 3.0);
    EXPECT_EQ(s.sz, zf);
    EXPECT_EQ(maxDiff3(m, ZyGeMatrix3d()), 0.0);
  }
}

// For A = R·diag(s) with R a rotation or a mirror: removeScale leaves unit
// columns with a non-negative determinant, and remaining × diag(factors)
// reproduces A. extractScale agrees with removeScale. Catches a sign taken
// from the wrong column or a test made after instead of before the division.
TEST(Scale, RemoveScaleReconstructs) {
  Rng rng(19);
  for (int n = 0; n < 40; ++n) {
    ZyGeMatrix3d a = ZyGeMatrix3d::rotation(rng.uniform(-3, 3), rng.unitVector());
    if (n % 2) a.preMultBy(ZyGeMatrix3d::mirroring(ZyGePoint3d()));
    a.postMultBy(ZyGeScale3d(rng.uniform(0.1, 10), rng.uniform(0.1, 10), rng.uniform(0.1, 10)));
    a.setTranslation(ZyGeVector3d(1, 2, 3));
    ZyGeScale3d e;
    e.extractScale(a);
    ZyGeMatrix3d m = a;
    ZyGeScale3d s;
    s.removeScale(m);
    EXPECT_EQ(s.sx, e.sx);
    EXPECT_EQ(s.sy, e.sy);
    EXPECT_EQ(s.sz, e.sz);
    EXPECT_GT(m.det(), 0.0);
    EXPECT_NEAR(m.det(), 1.0, 1e-13);
    EXPECT_LT(maxDiff3(naiveProduct(m, ZyGeMatrix3d(s)), a), 1e-13);
    EXPECT_EQ(n % 2 ? -1.0 : 1.0, std::copysign(1.0, s.sz));
  }
  Rng rng2(23);
  for (int n = 0; n < 40; ++n) {
    ZyGeMatrix2d a = ZyGeMatrix2d::rotation(rng2.uniform(-3, 3));
    if (n % 2) a.preMultBy(ZyGeScale2d(1, -1));
    a.postMultBy(ZyGeScale2d(rng2.uniform(0.1, 10), rng2.uniform(0.1, 10)));
    ZyGeMatrix2d m = a;
    ZyGeScale2d s;
    s.removeScale(m);
    EXPECT_NEAR(m.det(), 1.0, 1e-13);
    EXPECT_LT(maxDiff2(m * ZyGeMatrix2d(s), a), 1e-13);
    EXPECT_EQ(n % 2 ? -1.0 : 1.0, std::copysign(1.0, s.sx));
  }
}

// A zero axis column cannot be normalised: it stays zero with factor 0, and
// no NaN appears.
TEST(Scale, RemoveScaleOfZeroColumn) {
  ZyGeMatrix3d m = diag3(2, 0, 3);
  ZyGeScale3d s;
  s.removeScale(m);
  EXPECT_EQ(s.sx, 2.0);
  EXPECT_EQ(s.sy, 0.0);
  EXPECT_EQ(s.sz, 3.0);
  EXPECT_EQ(maxDiff3(m, diag3(1, 0, 1)), 0.0);
  ZyGeMatrix2d m2 = ZyGeScale2d(0, 4);
  ZyGeScale2d s2;
  s2.removeScale(m2);
  EXPECT_EQ(s2.sx, 0.0);
  EXPECT_EQ(s2.sy, 4.0);
  EXPECT_EQ(m2.entry[1][1], 1.0);
  EXPECT_EQ(m2.entry[0][0], 0.0);
}

// ---- ZyGeQuaternion ---------------------------------------------------------

TEST(Quaternion, ConstructionAndAccess) {
  double w, x, y, z;
  ZyGeQuaternion::kIdentity.getValues(w, x, y, z);
  EXPECT_EQ(w, 1.0);
  EXPECT_EQ(x + y + z, 0.0);
  ZyGeQuaternion(1, 2, 3, 4).getValues(w, x, y, z);
  EXPECT_EQ(w, 1.0);
  EXPECT_EQ(z, 4.0);

  const ZyGeQuaternion half(kPi, ZyGeVector3d::kZAxis);
  EXPECT_EQ(half.w, std::cos(kPi / 2));
  EXPECT_NEAR(half.w, 6.1e-17, 1e-18);
  EXPECT_EQ(half.z, 1.0);
  const ZyGeVector3d v = linearApply(half, ZyGeVector3d(1, 0, 0));
  EXPECT_NEAR(v.x, -1.0, 1e-15);
  EXPECT_NEAR(v.y, 0.0, 1e-15);

  // The axis is normalised; a zero axis stays zero.
  const ZyGeQuaternion a(1.0, ZyGeVector3d(0, 5, 0));
  EXPECT_DOUBLE_EQ(a.y, std::sin(0.5));
  const ZyGeQuaternion zero(1.0, ZyGeVector3d(0, 0, 0));
  EXPECT_DOUBLE_EQ(zero.w, std::cos(0.5));
  EXPECT_EQ(zero.x + zero.y + zero.z, 0.0);
  ZyGeQuaternion b;
  b.setToAngleAndAxis(1.0, ZyGeVector3d(0, 5, 0));
  EXPECT_EQ(qDiff(a, b), 0.0);
}

// The quaternion's matrix is Rodrigues' rotation: orthonormal, det 1, the
// axis fixed. A transposed matrix (a rotation by −θ) fails.
TEST(Quaternion, MatrixAgreesWithRodrigues) {
  Rng rng(29);
  for (int n = 0; n < 50; ++n) {
    const double angle = rng.uniform(-2 * kPi, 2 * kPi);
    const ZyGeVector3d k = rng.unitVector();
    const ZyGeMatrix3d m = ZyGeQuaternion(angle, k * rng.uniform(0.1, 10.0));
    for (int t = 0; t < 3; ++t) {
      const ZyGeVector3d v(rng.uniform(-5, 5), rng.uniform(-5, 5), rng.uniform(-5, 5));
      EXPECT_LT(len(linearApply(m, v) - rodrigues(v, angle, k)), 1e-13);
    }
    EXPECT_LT(maxDiff3(naiveProduct(m, m.transpose()), ZyGeMatrix3d()), 1e-14);
    EXPECT_NEAR(m.det(), 1.0, 1e-14);
    EXPECT_EQ(m.entry[3][3], 1.0);
    EXPECT_EQ(m.entry[0][3], 0.0);
  }
}

// The Hamilton product composes rotations as matrices compose:
// matrix(a × b) = matrix(a) · matrix(b). Also i·j = k and aliasing.
TEST(Quaternion, HamiltonProduct) {
  const ZyGeQuaternion i(0, 1, 0, 0), j(0, 0, 1, 0), k(0, 0, 0, 1);
  EXPECT_EQ(qDiff(i * j, k), 0.0);
  EXPECT_EQ(qDiff(j * i, -k), 0.0);
  EXPECT_EQ(qDiff(i * i, ZyGeQuaternion(-1, 0, 0, 0)), 0.0);

  Rng rng(31);
  for (int n = 0; n < 30; ++n) {
    const ZyGeQuaternion a(rng.uniform(-4, 4), rng.unitVector());
    const ZyGeQuaternion b(rng.uniform(-4, 4), rng.unitVector());
    const ZyGeQuaternion ab = a * b;
    EXPECT_LT(maxDiff3(ZyGeMatrix3d(ab), naiveProduct(ZyGeMatrix3d(a), ZyGeMatrix3d(b))), 1e-14);

    ZyGeQuaternion c = a;
    c.setToProduct(c, b);
    EXPECT_EQ(qDiff(c, ab), 0.0);
    c = b;
    c.setToProduct(a, c);
    EXPECT_EQ(qDiff(c, ab), 0.0);
    c = a;
    c *= b;
    EXPECT_EQ(qDiff(c, ab), 0.0);
    c = a;
    c.postMultBy(b);
    EXPECT_EQ(qDiff(c, ab), 0.0);
    c = b;
    c.preMultBy(a);
    EXPECT_EQ(qDiff(c, ab), 0.0);

    // The conjugate of a unit quaternion is its inverse; −q is the same
    // rotation.
    EXPECT_LT(qDiff(a * a.conjugate(), ZyGeQuaternion()), 1e-15);
    EXPECT_LT(maxDiff3(ZyGeMatrix3d(-a), ZyGeMatrix3d(a)), 1e-15);
  }
  ZyGeQuaternion q(1, 2, 3, 4);
  q.conjugateIt();
  EXPECT_EQ(qDiff(q, ZyGeQuaternion(1, -2, -3, -4)), 0.0);
  q.negate();
  EXPECT_EQ(qDiff(q, ZyGeQuaternion(-1, 2, 3, 4)), 0.0);
}

TEST(Quaternion, Equality) {
  const ZyGeQuaternion a(0.5, 0.5, 0.5, 0.5);
  EXPECT_TRUE(a == ZyGeQuaternion(0.5 + 1e-11, 0.5, 0.5 - 1e-11, 0.5));
  EXPECT_FALSE(a != ZyGeQuaternion(0.5 + 1e-11, 0.5, 0.5, 0.5));
  EXPECT_TRUE(a != ZyGeQuaternion(0.5 + 1e-9, 0.5, 0.5, 0.5));
  ZyGeTol loose;
  loose.pointTol = 1e-8;
  EXPECT_TRUE(a.isEqualTo(ZyGeQuaternion(0.5 + 1e-9, 0.5, 0.5, 0.5), loose));
  loose.relative = 1;  // not used: still absolute
  EXPECT_FALSE(ZyGeQuaternion(1e6, 0, 0, 0).isEqualTo(ZyGeQuaternion(1e6 + 1e-3, 0, 0, 0), loose));
}

TEST(Quaternion, TwoVectorKnownCases) {
  const ZyGeQuaternion quarter(ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0));
  EXPECT_LT(qDiff(quarter, ZyGeQuaternion(kPi / 2, ZyGeVector3d::kZAxis)), 1e-15);
  EXPECT_EQ(qDiff(ZyGeQuaternion(ZyGeVector3d(1, 0, 0), ZyGeVector3d(2, 0, 0)), ZyGeQuaternion()),
            0.0);
  const ZyGeQuaternion opp(ZyGeVector3d(1, 0, 0), ZyGeVector3d(-1, 0, 0), ZyGeVector3d(0, 0, 1));
  EXPECT_EQ(opp.w, 6.123233995736766e-17);
  EXPECT_EQ(opp.x, 0.0);
  EXPECT_EQ(opp.y, 0.0);
  EXPECT_EQ(opp.z, 1.0);
  // The axis (1, 1, 0) is not perpendicular to from: perpVector (0, 1, 0).
  const ZyGeQuaternion opp2(ZyGeVector3d(1, 0, 0), ZyGeVector3d(-1, 0, 0), ZyGeVector3d(1, 1, 0));
  EXPECT_EQ(qDiff(opp2, ZyGeQuaternion(6.123233995736766e-17, 0, 1, 0)), 0.0);
  // A given axis that is usable is normalised.
  const ZyGeQuaternion opp3(ZyGeVector3d(0, 0, 2), ZyGeVector3d(0, 0, -3), ZyGeVector3d(0, 4, 0));
  EXPECT_EQ(qDiff(opp3, ZyGeQuaternion(6.123233995736766e-17, 0, 1, 0)), 0.0);
}

// The rotation maps the direction of from onto that of to, about an axis
// perpendicular to both (the shortest turn), for vectors of any length.
TEST(Quaternion, TwoVectorTurnsFromIntoTo) {
  Rng rng(37);
  for (int n = 0; n < 50; ++n) {
    const ZyGeVector3d f = rng.unitVector(), t = rng.unitVector();
    const double lf = rng.uniform(1e-6, 1e6), lt = rng.uniform(1e-6, 1e6);
    const ZyGeQuaternion q(f * lf, t * lt);
    const ZyGeMatrix3d m = q;
    EXPECT_LT(len(linearApply(m, f) - t), 1e-12);
    EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1.0, 1e-14);
    const ZyGeVector3d axis(q.x, q.y, q.z);
    EXPECT_NEAR(axis.x * f.x + axis.y * f.y + axis.z * f.z, 0.0, 1e-12);
    // Opposite directions: a half-turn that still maps f to t.
    const ZyGeQuaternion h(f * lf, -f * lt, rng.unitVector());
    EXPECT_LT(len(linearApply(ZyGeMatrix3d(h), f) + f), 1e-12);
  }
}

// A zero vector has no direction: no rotation (instead of a non-unit
// quaternion from a zero cross product).
TEST(Quaternion, TwoVectorWithZeroVector) {
  const ZyGeVector3d zero(0, 0, 0);
  EXPECT_EQ(qDiff(ZyGeQuaternion(zero, ZyGeVector3d(1, 0, 0)), ZyGeQuaternion()), 0.0);
  EXPECT_EQ(qDiff(ZyGeQuaternion(ZyGeVector3d(0, 2, 0), zero), ZyGeQuaternion()), 0.0);
  EXPECT_EQ(qDiff(ZyGeQuaternion(zero, zero), ZyGeQuaternion()), 0.0);
}

TEST(Quaternion, AngleAndAxisKnownCases) {
  ZyGeVector3d axis(7, 8, 9);
  EXPECT_EQ(ZyGeQuaternion().getAngleAndAxis(axis), 0.0);
  EXPECT_EQ(axis.x, 7.0);
  axis.set(0, 0, -1);
  const double a = ZyGeQuaternion(kPi / 2, ZyGeVector3d::kZAxis).getAngleAndAxis(axis);
  EXPECT_NEAR(a, 3 * kPi / 2, 1e-15);
  EXPECT_NEAR(axis.z, -1.0, 1e-15);
  // w a hair above 1 (acos gives NaN): no rotation.
  axis.set(1, 2, 3);
  EXPECT_EQ(ZyGeQuaternion(1.0 + 1e-16 * 4, 0, 0, 0).getAngleAndAxis(axis), 0.0);
  EXPECT_EQ(axis.y, 2.0);
  // The full turn −1: no vector part, no axis; not a zero axis.
  EXPECT_EQ(ZyGeQuaternion(-1, 0, 0, 0).getAngleAndAxis(axis), 0.0);
  EXPECT_EQ(axis.z, 3.0);
}

// Angle and axis round trip; the preferred side flips the axis and reports
// 2π − θ, which is the same rotation.
TEST(Quaternion, AngleAndAxisRoundTrip) {
  Rng rng(41);
  for (int n = 0; n < 50; ++n) {
    const double angle = rng.uniform(1e-3, 2 * kPi - 1e-3);
    const ZyGeVector3d k = rng.unitVector();
    const ZyGeQuaternion q(angle, k);
    ZyGeVector3d axis = k;
    EXPECT_NEAR(q.getAngleAndAxis(axis), angle, 1e-7);  // acos near ±1 loses digits
    EXPECT_LT(len(axis - k), 1e-7);
    axis = -k;
    const double flipped = q.getAngleAndAxis(axis);
    EXPECT_NEAR(flipped, 2 * kPi - angle, 1e-7);
    EXPECT_LT(len(axis + k), 1e-7);
    EXPECT_LT(rotationDiff(ZyGeQuaternion(flipped, axis), q), 1e-7);
  }
}

TEST(Quaternion, ExtractRotationKnownCase) {
  const ZyGeMatrix3d halfX = diag3(1, -1, -1);  // trace −1
  ZyGeQuaternion q;
  q.extractRotation(halfX);
  EXPECT_EQ(qDiff(q, ZyGeQuaternion(0, 1, 0, 0)), 0.0);
}

// Matrix → quaternion → matrix, over all branches of Shepperd's method
// (positive trace and each largest diagonal entry, including half-turns);
// translation and bottom row of the input are ignored.
TEST(Quaternion, ExtractRotationRoundTrip) {
  Rng rng(43);
  const ZyGeVector3d axes[] = {ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), ZyGeVector3d(0, 0, 1)};
  for (int n = 0; n < 60; ++n) {
    ZyGeVector3d k = rng.unitVector();
    double angle = rng.uniform(-kPi, kPi);
    if (n % 4 == 1) {
      // Near-half-turns about a dominant axis: trace ≤ 0, branch i = n % 3.
      k = axes[n % 3] + rng.unitVector() * 0.1;
      angle = kPi - rng.uniform(0.0, 0.3);
    }
    const ZyGeQuaternion q(angle, k);
    ZyGeMatrix3d m = q;
    m.setTranslation(ZyGeVector3d(5, 6, 7));
    m.entry[3][0] = 0.25;
    ZyGeQuaternion r(9, 9, 9, 9);
    r.extractRotation(m);
    EXPECT_LT(rotationDiff(r, q), 1e-13);
    EXPECT_NEAR(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z, 1.0, 1e-14);
  }
  for (const ZyGeVector3d& a : axes) {
    ZyGeQuaternion r;
    r.extractRotation(ZyGeQuaternion(kPi, a));
    EXPECT_LT(rotationDiff(r, ZyGeQuaternion(kPi, a)), 1e-15);
  }
}

TEST(Quaternion, GetMatrixKeepsTranslationAndBottomRow) {
  ZyGeMatrix3d m = ZyGeMatrix3d::translation(ZyGeVector3d(1, 2, 3));
  m.entry[3][2] = 0.5;
  const ZyGeQuaternion q(0.7, ZyGeVector3d(1, 2, 3));
  q.getMatrix(m);
  const ZyGeMatrix3d r = q;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(m.entry[i][j], r.entry[i][j]);
  }
  EXPECT_EQ(m.entry[0][3], 1.0);
  EXPECT_EQ(m.entry[2][3], 3.0);
  EXPECT_EQ(m.entry[3][2], 0.5);
}

TEST(Quaternion, NonFiniteInputIsSurvived) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, inf}) {
    ZyGeVector3d axis(1, 0, 0);
    EXPECT_EQ(ZyGeQuaternion(bad, 0, 0, 0).getAngleAndAxis(axis), 0.0);
    (void)ZyGeQuaternion(0.5, bad, 0, 0).getAngleAndAxis(axis);
    (void)ZyGeQuaternion(bad, ZyGeVector3d(1, 0, 0));
    (void)ZyGeQuaternion(1.0, ZyGeVector3d(bad, 0, 0));
    (void)ZyGeQuaternion(ZyGeVector3d(bad, 0, 0), ZyGeVector3d(1, 0, 0));
    (void)ZyGeQuaternion(ZyGeVector3d(1, 0, 0), ZyGeVector3d(-1, 0, 0), ZyGeVector3d(0, bad, 0));
    ZyGeQuaternion q;
    q.extractRotation(diag3(bad, 1, 1));
    q.extractRotation(diag3(-1, bad, -1));
    (void)ZyGeMatrix3d(ZyGeQuaternion(bad, bad, bad, bad));
    (void)(ZyGeQuaternion(bad, 0, 0, 0) == ZyGeQuaternion());
    ZyGeScale3d s;
    s.extractScale(diag3(bad, 1, 1));
    (void)s.inverse();
    (void)ZyGeScale2d(bad, 1).isProportional();
  }
}

}  // namespace
