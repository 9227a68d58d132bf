// 2D matrices: products, the cofactor inverse, the constructions about
// points and lines and the structural tests, against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <type_traits>

#include "zyge.h"

namespace {

// Checks the library's 2D matrix against references computed by the helpers here, so a mistake in
// the library is not repeated in the expected value. Matrices come from fromRows and linear when
// the numbers matter, or from the seeded Rng when variety matters. Results are then judged entry
// by entry with maxDiff, or by sending points through apply and measuring dist. Limits of exactly
// 0.0 mark results that must carry no rounding difference, while small limits allow for
// floating-point error. Each test builds its own generator and matrices, so the tests do not
// depend on their order.
constexpr double kPi = 3.14159265358979323846;

// A virtual function, an extra field or padding would raise the size above nine doubles and stop
// the build here.
static_assert(sizeof(ZyGeMatrix2d) == 9 * sizeof(double), "nine doubles, nothing else");
static_assert(std::is_standard_layout<ZyGeMatrix2d>::value, "plain row-major data");
static_assert(offsetof(ZyGeMatrix2d, entry) == 0, "entries first");

// The parameter is a reference to a 3 by 3 array, so a nested braced list binds to it directly and
// a list with too many rows or columns does not compile. The outer list holds rows, matching
// entry[row][column].
ZyGeMatrix2d fromRows(const double (&r)[3][3]) {
  ZyGeMatrix2d m;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m.entry[i][j] = r[i][j];
  }
  return m;
}

// With zero translation and bottom row (0, 0, 1), the determinant reduces to m00*m11 - m01*m10.
ZyGeMatrix2d linear(double m00, double m01, double m10, double m11) {
  return fromRows({{m00, m01, 0}, {m10, m11, 0}, {0, 0, 1}});
}

// Sums go into a separate r, so neither operand changes while it is still being read. That makes
// the result a valid reference for the aliased products.
ZyGeMatrix2d naiveProduct(const ZyGeMatrix2d& a, const ZyGeMatrix2d& b) {
  ZyGeMatrix2d r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += a.entry[i][k] * b.entry[k][j];
      r.entry[i][j] = s;
    }
  }
  return r;
}

// Returns the largest absolute entry difference. A result of 0.0 means equal values, with +0.0 and
// -0.0 counted as equal.
double maxDiff(const ZyGeMatrix2d& a, const ZyGeMatrix2d& b) {
  double d = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) d = std::max(d, std::fabs(a.entry[i][j] - b.entry[i][j]));
  }
  return d;
}

// Homogeneous point transform written out here, independent of the library.
ZyGePoint2d apply(const ZyGeMatrix2d& m, const ZyGePoint2d& p) {
  double h[3];
  // The point enters as (x, y, 1), so column 2 is added unscaled as the translation.
  for (int r = 0; r < 3; ++r) h[r] = m.entry[r][0] * p.x + m.entry[r][1] * p.y + m.entry[r][2];
  // For an affine matrix h[2] is 1 and the division changes nothing; it matters once the bottom
  // row differs from (0, 0, 1).
  return ZyGePoint2d(h[0] / h[2], h[1] / h[2]);
}

double dist(const ZyGePoint2d& a, const ZyGePoint2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A fixed seed repeats the same data on each run of a build. Every draw advances the one
// generator, so adding, removing or moving a draw changes all later values in that test. The
// standard does not fix the algorithm of uniform_real_distribution, so tolerances must not be
// tuned to the numbers of one standard library.
class Rng {
 public:
  explicit Rng(unsigned seed) : gen_(seed) {}
  double uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(gen_);
  }
  // The order in which the two arguments are drawn is left to the compiler, so the same seed may
  // give x and y exchanged elsewhere.
  ZyGePoint2d point(double r = 10.0) { return ZyGePoint2d(uniform(-r, r), uniform(-r, r)); }
  // Drawing an angle gives length 1 up to rounding and cannot produce a zero vector.
  ZyGeVector2d unitVector() {
    const double a = uniform(0.0, 2.0 * kPi);
    return ZyGeVector2d(std::cos(a), std::sin(a));
  }
  // Adding 3 puts diagonal entries between 2 and 4 while the others stay within 1 of zero. This
  // keeps the matrices well away from singular, which the inverse tests rely on.
  ZyGeMatrix2d matrix(bool affine) {
    ZyGeMatrix2d m;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) m.entry[i][j] = uniform(-1.0, 1.0) + (i == j ? 3.0 : 0.0);
    }
    // The bottom row is overwritten after the random fill, and the translation grows from a range
    // of 1 to a range of 10.
    if (affine) {
      m.entry[2][0] = 0.0;
      m.entry[2][1] = 0.0;
      m.entry[2][2] = 1.0;
      m.entry[0][2] *= 10.0;
      m.entry[1][2] *= 10.0;
    }
    return m;
  }

 private:
  std::mt19937 gen_;
};

// ---- Products and inverse ---------------------------------------------------

TEST(Matrix2d, ProductsMatchNaiveAndAllowAliasing) {
  Rng rng(1);
  for (int n = 0; n < 20; ++n) {
    const ZyGeMatrix2d a = rng.matrix(false), b = rng.matrix(false);
    const ZyGeMatrix2d ref = naiveProduct(a, b);
    EXPECT_LT(maxDiff(a * b, ref), 1e-13);
    ZyGeMatrix2d m = a;
    // The destination is also the left factor, so writing entries before all sums are formed would
    // spoil later ones. The next case does the same with the right factor.
    m.setToProduct(m, b);
    EXPECT_LT(maxDiff(m, ref), 1e-13);
    m = b;
    m.setToProduct(a, m);
    EXPECT_LT(maxDiff(m, ref), 1e-13);
    m = a;
    m *= b;
    EXPECT_LT(maxDiff(m, ref), 1e-13);
    m = a;
    m.postMultBy(b);
    EXPECT_LT(maxDiff(m, ref), 1e-13);
    // preMultBy puts its argument on the left, so m has to start as b to reach a * b.
    m = b;
    m.preMultBy(a);
    EXPECT_LT(maxDiff(m, ref), 1e-13);
  }
}

TEST(Matrix2d, IdentityAndTranspose) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(ZyGeMatrix2d().entry[i][j], i == j ? 1.0 : 0.0);
      EXPECT_EQ(ZyGeMatrix2d::kIdentity.entry[i][j], i == j ? 1.0 : 0.0);
    }
  }
  Rng rng(2);
  // A non-affine matrix has a non-trivial bottom row, so the exchange of row 2 and column 2 is
  // tested too.
  const ZyGeMatrix2d a = rng.matrix(false);
  ZyGeMatrix2d t = a;
  t.transposeIt();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(a.transpose().entry[i][j], a.entry[j][i]);
      EXPECT_EQ(t.entry[i][j], a.entry[j][i]);
    }
  }
  t.setToIdentity();
  EXPECT_EQ(maxDiff(t, ZyGeMatrix2d()), 0.0);
}

// M·M⁻¹ = M⁻¹·M = I for affine and projective matrices, also scaled and far
// from the origin: a wrong cofactor or a transposed adjugate fails.
TEST(Matrix2d, InverseRoundTrips) {
  Rng rng(3);
  for (double scale : {1.0, 1e3, 1e-3}) {
    for (int n = 0; n < 30; ++n) {
      // Even n gives an affine matrix, odd n a general one.
      ZyGeMatrix2d m = rng.matrix(n % 2 == 0);
      // Only the upper-left block is scaled. At 1e-3 an affine inverse then holds a translation
      // about a thousand times larger than that of m.
      for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) m.entry[i][j] *= scale;
      }
      const ZyGeMatrix2d inv = m.inverse();
      EXPECT_LT(maxDiff(m * inv, ZyGeMatrix2d()), 1e-12);
      // In this order large inverse entries have to cancel, so the limit follows the scale: 1e-12
      // / 1e-3 = 1e-9 for the small case, and still 1e-12 for 1 and 1e3.
      EXPECT_LT(maxDiff(inv * m, ZyGeMatrix2d()), 1e-12 / std::min(1.0, scale));
      ZyGeMatrix2d a = m;
      a.invert();
      // Exact equality requires the in-place form to give the same entries as inverse(), not
      // merely close ones.
      EXPECT_EQ(maxDiff(a, inv), 0.0);
    }
  }
}

// A singular matrix has no inverse; the identity is returned rather than a
// matrix of infinities.
TEST(Matrix2d, InverseOfSingularIsIdentity) {
  // The second row is twice the first: 1*4 - 2*2 = 0.
  const ZyGeMatrix2d singular = linear(1, 2, 2, 4);
  EXPECT_EQ(maxDiff(singular.inverse(), ZyGeMatrix2d()), 0.0);
  // Starts as the identity, so clearing two entries leaves a zero linear part with the
  // bottom-right 1 intact.
  ZyGeMatrix2d zero;
  zero.entry[0][0] = 0.0;
  zero.entry[1][1] = 0.0;
  EXPECT_EQ(maxDiff(zero.inverse(), ZyGeMatrix2d()), 0.0);
}

TEST(Matrix2d, DetAndScale) {
  EXPECT_EQ(ZyGeMatrix2d::translation(ZyGeVector2d(4, -7)).det(), 1.0);
  EXPECT_EQ(linear(3, 0, 0, 5).scale(), 3.0);
  // sqrt(9 + 16) = 5, whereas the first column would give sqrt(10).
  EXPECT_EQ(linear(3, 4, 1, 1).scale(), 5.0);  // the first row's length
  // 14 - 15 = -1; four different entries expose a mixed-up index.
  EXPECT_EQ(linear(2, 3, 5, 7).det(), 2.0 * 7.0 - 3.0 * 5.0);
}

// ---- Coordinate systems -----------------------------------------------------

TEST(Matrix2d, CoordSystemAndTranslation) {
  ZyGeMatrix2d m;
  // Spoils the bottom row first, to show that setCoordSystem resets it to (0, 0, 1).
  m.entry[2][0] = 3.0;
  m.setCoordSystem(ZyGePoint2d(1, 2), ZyGeVector2d(3, 4), ZyGeVector2d(-5, 6));
  // The axes form columns 0 and 1 and the origin column 2, so x = (3, 4) reads downwards.
  EXPECT_EQ(maxDiff(m, fromRows({{3, -5, 1}, {4, 6, 2}, {0, 0, 1}})), 0.0);
  ZyGePoint2d o;
  ZyGeVector2d x, y;
  m.getCoordSystem(o, x, y);
  EXPECT_EQ(dist(o, ZyGePoint2d(1, 2)), 0.0);
  EXPECT_EQ(std::hypot(x.x - 3, x.y - 4) + std::hypot(y.x + 5, y.y - 6), 0.0);

  // This marker separates the two setters: setTranslation must leave it in place, while
  // setToTranslation rebuilds the whole matrix and clears it.
  m.entry[2][1] = 0.5;
  m.setTranslation(ZyGeVector2d(-1, -2));
  EXPECT_EQ(maxDiff(m, fromRows({{3, -5, -1}, {4, 6, -2}, {0, 0.5, 1}})), 0.0);
  EXPECT_EQ(m.translation().x, -1.0);
  EXPECT_EQ(m.translation().y, -2.0);
  m.setToTranslation(ZyGeVector2d(9, 8));
  EXPECT_EQ(maxDiff(m, fromRows({{1, 0, 9}, {0, 1, 8}, {0, 0, 1}})), 0.0);
}

TEST(Matrix2d, AlignCoordSysKnownCase) {
  const ZyGeMatrix2d m =
      ZyGeMatrix2d::alignCoordSys(ZyGePoint2d(0, 0), ZyGeVector2d(1, 0), ZyGeVector2d(0, 1),
                                  ZyGePoint2d(5, 0), ZyGeVector2d(0, 1), ZyGeVector2d(-1, 0));
  EXPECT_LT(dist(apply(m, ZyGePoint2d(1, 0)), ZyGePoint2d(5, 1)), 1e-15);
}

// Source origin and axis tips land on the target's, for skewed, scaled and
// mirrored frames.
TEST(Matrix2d, AlignCoordSysMapsFrameToFrame) {
  Rng rng(4);
  for (int n = 0; n < 20; ++n) {
    const ZyGePoint2d fo = rng.point(100), to = rng.point(100);
    // A unit step from (3, 0) turns the axis by less than 20 degrees, and the same holds for fy,
    // so the source frame cannot collapse.
    const ZyGeVector2d fx = ZyGeVector2d(3, 0) + rng.unitVector();
    const ZyGeVector2d fy = ZyGeVector2d(0, 3) + rng.unitVector();
    const ZyGeVector2d tx = ZyGeVector2d(2, 0) + rng.unitVector() * 0.5;
    // Even n points the second target axis downwards, which gives a mirrored frame.
    const ZyGeVector2d ty = ZyGeVector2d(0, n % 2 ? 2 : -2) + rng.unitVector() * 0.5;
    ZyGeMatrix2d m;
    m.setToAlignCoordSys(fo, fx, fy, to, tx, ty);
    EXPECT_LT(dist(apply(m, fo), to), 1e-12);
    // The origin and two axis tips are not collinear, so together they determine the affine map
    // completely.
    EXPECT_LT(dist(apply(m, fo + fx), to + tx), 1e-12);
    EXPECT_LT(dist(apply(m, fo + fy), to + ty), 1e-12);
  }
}

// ---- Rotation, scaling, mirroring -------------------------------------------

TEST(Matrix2d, KnownCases) {
  // The offset from the centre, (1, 0), turns to (0, 1), which lands on (1, 1).
  EXPECT_LT(dist(apply(ZyGeMatrix2d::rotation(kPi / 2, ZyGePoint2d(1, 0)), ZyGePoint2d(2, 0)),
                 ZyGePoint2d(1, 1)),
            1e-15);
  ZyGeMatrix2d m;
  // The mirror line is y = 1, so y = 5 goes to 2*1 - 5 = -3.
  m.setToMirroring(ZyGePoint2d(0, 1), ZyGeVector2d(1, 0));
  EXPECT_LT(dist(apply(m, ZyGePoint2d(3, 5)), ZyGePoint2d(3, -3)), 1e-15);
  EXPECT_LT(
      dist(apply(ZyGeMatrix2d::mirroring(ZyGePoint2d(1, 1)), ZyGePoint2d(0, 0)), ZyGePoint2d(2, 2)),
      1e-15);
}

// Counter-clockwise, about the centre: (p − c) turned by the closed form; the
// centre stays fixed. A clockwise matrix or a translation R·c − c fails.
TEST(Matrix2d, RotationAndScalingAboutCentre) {
  Rng rng(5);
  for (int n = 0; n < 30; ++n) {
    // The range exceeds a full turn in both directions.
    const double a = rng.uniform(-7.0, 7.0);
    const ZyGePoint2d c = rng.point(1e3);
    const ZyGeMatrix2d r = ZyGeMatrix2d::rotation(a, c);
    const ZyGePoint2d p = rng.point(1e3);
    const double dx = p.x - c.x, dy = p.y - c.y;
    const ZyGePoint2d ref(c.x + std::cos(a) * dx - std::sin(a) * dy,
                          c.y + std::sin(a) * dx + std::cos(a) * dy);
    EXPECT_LT(dist(apply(r, p), ref), 1e-11);
    EXPECT_LT(dist(apply(r, c), c), 1e-11);
    EXPECT_NEAR(r.det(), 1.0, 1e-15);

    // Negative factors are included; they scale and also turn by half a circle.
    const double f = rng.uniform(-4.0, 4.0);
    const ZyGeMatrix2d s = ZyGeMatrix2d::scaling(f, c);
    EXPECT_LT(dist(apply(s, p), ZyGePoint2d(c.x + f * dx, c.y + f * dy)), 1e-11);
    EXPECT_LT(dist(apply(s, c), c), 1e-11);
  }
}

// Reflection in the line through p0 along d: p0 + 2((p − p0)·d)d − (p − p0);
// an involution with determinant −1; the direction need not be unit length.
TEST(Matrix2d, LineMirroring) {
  Rng rng(6);
  for (int n = 0; n < 30; ++n) {
    const ZyGePoint2d p0 = rng.point(100);
    const ZyGeVector2d d = rng.unitVector();
    ZyGeMatrix2d m;
    // The library receives a stretched direction while the reference formula keeps the unit d, so
    // a missing normalisation shows up.
    m.setToMirroring(p0, d * rng.uniform(0.1, 10.0));
    const ZyGePoint2d p = rng.point(100);
    const ZyGeVector2d v = p - p0;
    const double t = 2.0 * (v.x * d.x + v.y * d.y);
    const ZyGePoint2d ref(p0.x + t * d.x - v.x, p0.y + t * d.y - v.y);
    EXPECT_LT(dist(apply(m, p), ref), 1e-12);
    EXPECT_LT(dist(apply(m, p0 + d * 3.0), p0 + d * 3.0), 1e-12);  // the line is fixed
    EXPECT_LT(maxDiff(m * m, ZyGeMatrix2d()), 1e-12);
    EXPECT_NEAR(m.det(), -1.0, 1e-14);
  }
}

TEST(Matrix2d, PointMirroringIsHalfTurn) {
  const ZyGePoint2d c(3, -4);
  const ZyGeMatrix2d m = ZyGeMatrix2d::mirroring(c);
  // Twice the centre minus the point: 6 - 1 = 5 and -8 - 1 = -9.
  EXPECT_LT(dist(apply(m, ZyGePoint2d(1, 1)), ZyGePoint2d(5, -9)), 1e-14);
  // sin(kPi) is a tiny non-zero number in doubles, so exact equality requires both constructions
  // to treat it alike.
  EXPECT_EQ(maxDiff(m, ZyGeMatrix2d::rotation(kPi, c)), 0.0);
  ZyGeMatrix2d z;
  z.setToMirroring(c, ZyGeVector2d(0, 0));  // no direction: the half-turn about c
  EXPECT_LT(maxDiff(z, m), 1e-15);
}

// ---- Tests ------------------------------------------------------------------

TEST(Matrix2d, IsEqualToIgnoresBottomRow) {
  Rng rng(7);
  const ZyGeMatrix2d a = rng.matrix(true);
  ZyGeMatrix2d b = a;
  b.entry[2][0] = 4.0;
  b.entry[2][2] = -3.0;
  EXPECT_TRUE(a.isEqualTo(b));
  for (int c = 0; c < 3; ++c) {
    b = a;
    // 1e-11 must exceed the default tolerance and 5e-13 must stay within it, in each column
    // including the translation.
    b.entry[0][c] += 1e-11;
    EXPECT_FALSE(a.isEqualTo(b)) << c;
    b.entry[0][c] = a.entry[0][c] + 5e-13;
    EXPECT_TRUE(a.isEqualTo(b)) << c;
  }
  const ZyGeMatrix2d far = ZyGeMatrix2d::translation(ZyGeVector2d(1e6, 0));
  // The gap of 5e-7 is far above the absolute tolerance, but relative to 1e6 it is only 5e-13, so
  // the relative flag turns the answer around.
  const ZyGeMatrix2d far2 = ZyGeMatrix2d::translation(ZyGeVector2d(1e6 + 5e-7, 0));
  EXPECT_FALSE(far.isEqualTo(far2));
  ZyGeTol rel;
  rel.relative = 1;
  EXPECT_TRUE(far.isEqualTo(far2, rel));
}

TEST(Matrix2d, StructuralTests) {
  struct Case {
    ZyGeMatrix2d m;
    bool singular, scaledOrtho, uniScaledOrtho;
  };
  // The columns decide the flags. For (3, 0) and (0, 5) they are perpendicular but of unequal
  // length; for (1, 0) and (0.5, 1) their dot product is 0.5. The last two rows bracket the length
  // tolerance with 1e-13 and 1e-11.
  const Case cases[] = {
      {ZyGeMatrix2d(), false, true, true},
      {linear(1, 2, 2, 4), true, false, false},
      {linear(0, 1, 0, 1), true, true, false},  // zero column: singular, trivially perpendicular
      {linear(1e-13, 0, 0, 1), true, true, false},
      {linear(3, 0, 0, 5), false, true, false},
      {linear(1, 0.5, 0, 1), false, false, false},
      {ZyGeMatrix2d::rotation(0.4) * ZyGeMatrix2d::scaling(2.5), false, true, true},
      {linear(1, 0, 0, -(1 + 1e-13)), false, true, true},
      {linear(1, 0, 0, 1 + 1e-11), false, true, false},
  };
  int index = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(c.m.isSingular(), c.singular) << index;
    EXPECT_EQ(c.m.isScaledOrtho(), c.scaledOrtho) << index;
    EXPECT_EQ(c.m.isUniScaledOrtho(), c.uniScaledOrtho) << index;
    ++index;
  }
}

TEST(Matrix2d, IsConformalCases) {
  // The outputs start with values the first call must replace, apart from reflex, whose 9s must
  // survive.
  double scale = -1, angle = -1;
  bool mirror = true;
  ZyGeVector2d reflex(9, 9);
  const ZyGeMatrix2d rot30 = ZyGeMatrix2d::rotation(kPi / 6) * ZyGeMatrix2d::scaling(2.0);
  EXPECT_TRUE(rot30.isConformal(scale, angle, mirror, reflex));
  EXPECT_NEAR(scale, 2.0, 1e-15);
  EXPECT_NEAR(angle, kPi / 6, 1e-15);
  EXPECT_FALSE(mirror);
  EXPECT_EQ(reflex.x, 9.0);  // untouched for a rotation

  EXPECT_TRUE(linear(1, 0, 0, -1).isConformal(scale, angle, mirror, reflex));
  EXPECT_TRUE(mirror);
  // angle still held kPi / 6 from the previous call, so a mirror has to write 0 explicitly.
  EXPECT_EQ(angle, 0.0);
  EXPECT_NEAR(reflex.x, 1.0, 1e-15);
  EXPECT_NEAR(reflex.y, 0.0, 1e-15);

  // The image of X pointing backwards takes the second formula.
  EXPECT_TRUE(linear(-1, 0, 0, 1).isConformal(scale, angle, mirror, reflex));
  EXPECT_TRUE(mirror);
  // This matrix fixes the Y axis; either sign of the direction describes the same line.
  EXPECT_NEAR(std::fabs(reflex.y), 1.0, 1e-15);

  // Fresh markers show what a failed call writes: scale is still set, while angle and mirror keep
  // their values.
  angle = 7.0;
  mirror = true;
  EXPECT_FALSE(linear(2, 0, 0, 1).isConformal(scale, angle, mirror, reflex));
  EXPECT_EQ(scale, 2.0);
  EXPECT_EQ(angle, 7.0);
  EXPECT_TRUE(mirror);
  // The shape is conformal but its size is too small to be accepted, and the scale is reported all
  // the same.
  EXPECT_FALSE(linear(1e-8, 0, 0, 1e-8).isConformal(scale, angle, mirror, reflex));
  EXPECT_EQ(scale, 1e-8);
  EXPECT_FALSE(linear(1, 0.5, 0, 1).isConformal(scale, angle, mirror, reflex));
}

// Rotations in every quadrant give back their angle (atan2, not atan); for
// mirrors in random lines the reflex direction is the line's (up to sign) and
// is fixed by the linear part.
TEST(Matrix2d, IsConformalRecoversAngleAndMirrorLine) {
  Rng rng(8);
  for (int n = 0; n < 40; ++n) {
    // The margin keeps clear of plus and minus pi, where rounding could flip the sign of the
    // returned angle.
    const double a = rng.uniform(-kPi + 1e-3, kPi - 1e-3);
    const double s = rng.uniform(0.01, 100.0);
    double scale, angle;
    bool mirror;
    ZyGeVector2d reflex;
    ZyGeMatrix2d r = ZyGeMatrix2d::rotation(a, rng.point()) * ZyGeMatrix2d::scaling(s);
    // ASSERT ends the test on failure, before the uninitialised outputs are read.
    ASSERT_TRUE(r.isConformal(scale, angle, mirror, reflex));
    EXPECT_FALSE(mirror);
    EXPECT_NEAR(angle, a, 1e-12);
    EXPECT_NEAR(scale, s, 1e-12 * s);

    const ZyGeVector2d d = rng.unitVector();
    ZyGeMatrix2d m;
    m.setToMirroring(rng.point(), d);
    m.preMultBy(ZyGeMatrix2d::scaling(s));
    ASSERT_TRUE(m.isConformal(scale, angle, mirror, reflex));
    EXPECT_TRUE(mirror);
    // Two unit vectors have a dot product of 1 or -1 exactly when they lie along the same line.
    EXPECT_NEAR(std::fabs(reflex.x * d.x + reflex.y * d.y), 1.0, 1e-12);
    // Applies only the linear part: a vector along the mirror line must come back multiplied by s,
    // without the translation.
    const double fx = m.entry[0][0] * reflex.x + m.entry[0][1] * reflex.y;
    const double fy = m.entry[1][0] * reflex.x + m.entry[1][1] * reflex.y;
    EXPECT_NEAR(fx, s * reflex.x, 1e-10 * s);
    EXPECT_NEAR(fy, s * reflex.y, 1e-10 * s);
  }
}

// ---- Non-finite input -------------------------------------------------------

TEST(Matrix2d, NonFiniteEntriesAreSurvived) {
  const double bads[] = {std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()};
  for (double bad : bads) {
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        // Rebuilt for each position, so exactly one entry is bad at a time.
        ZyGeMatrix2d m = ZyGeMatrix2d::rotation(0.3);
        m.entry[i][j] = bad;
        (void)m.inverse();
        (void)m.isSingular();
        (void)m.isScaledOrtho();
        (void)m.isUniScaledOrtho();
        (void)m.isEqualTo(ZyGeMatrix2d());
        double scale, angle = 5.0;
        bool mirror;
        ZyGeVector2d reflex;
        // A definite answer is required just for NaN in the linear part. In the other cases the
        // call only has to return.
        if (std::isnan(bad) && (i < 2 && j < 2)) {
          EXPECT_FALSE(m.isConformal(scale, angle, mirror, reflex));
        } else {
          (void)m.isConformal(scale, angle, mirror, reflex);
        }
        ZyGeScale2d s;
        s.removeScale(m);
      }
    }
    ZyGeMatrix2d m;
    // These constructions carry no expectations; the check is that they return when given NaN or
    // infinity.
    m.setToRotation(bad, ZyGePoint2d(1, 1));
    m.setToMirroring(ZyGePoint2d(0, 0), ZyGeVector2d(bad, 1));
    m.setToAlignCoordSys(ZyGePoint2d(), ZyGeVector2d(bad, 0), ZyGeVector2d(0, 1), ZyGePoint2d(),
                         ZyGeVector2d(1, 0), ZyGeVector2d(0, 1));
  }
}

}  // namespace
