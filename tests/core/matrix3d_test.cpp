// 3D matrices: products, every inversion route, structural tests and the
// constructions, checked against closed forms and round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "support/geom_compare.h"
#include "zyge.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

static_assert(sizeof(ZyGeMatrix3d) == 16 * sizeof(double), "sixteen doubles, nothing else");
static_assert(std::is_standard_layout<ZyGeMatrix3d>::value, "plain row-major data");
static_assert(offsetof(ZyGeMatrix3d, entry) == 0, "entries first");

ZyGeMatrix3d fromRows(const double (&r)[4][4]) {
  ZyGeMatrix3d m;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m.entry[i][j] = r[i][j];
  }
  return m;
}

using zyge_test::maxDiff;
using zyge_test::naiveProduct;

bool allFinite(const ZyGeMatrix3d& m) {
  for (const auto& row : m.entry) {
    for (double v : row) {
      if (!std::isfinite(v)) return false;
    }
  }
  return true;
}

// Homogeneous point transform written out here, independent of the library.
ZyGePoint3d apply(const ZyGeMatrix3d& m, const ZyGePoint3d& p) {
  double h[4];
  for (int r = 0; r < 4; ++r) {
    h[r] = m.entry[r][0] * p.x + m.entry[r][1] * p.y + m.entry[r][2] * p.z + m.entry[r][3];
  }
  return ZyGePoint3d(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
}

ZyGeVector3d applyLinear(const ZyGeMatrix3d& m, const ZyGeVector3d& v) {
  return ZyGeVector3d(m.entry[0][0] * v.x + m.entry[0][1] * v.y + m.entry[0][2] * v.z,
                      m.entry[1][0] * v.x + m.entry[1][1] * v.y + m.entry[1][2] * v.z,
                      m.entry[2][0] * v.x + m.entry[2][1] * v.y + m.entry[2][2] * v.z);
}

ZyGeVector3d cross(const ZyGeVector3d& a, const ZyGeVector3d& b) {
  return ZyGeVector3d(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

double dot(const ZyGeVector3d& a, const ZyGeVector3d& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

double dist(const ZyGePoint3d& a, const ZyGePoint3d& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                   (a.z - b.z) * (a.z - b.z));
}

double len(const ZyGeVector3d& v) { return std::sqrt(dot(v, v)); }

// Rodrigues' formula: v cos θ + (k × v) sin θ + k (k·v)(1 − cos θ), k unit.
ZyGePoint3d rodrigues(const ZyGePoint3d& p, double angle, const ZyGeVector3d& axis,
                      const ZyGePoint3d& centre) {
  const ZyGeVector3d k = axis / len(axis);
  const ZyGeVector3d v(p.x - centre.x, p.y - centre.y, p.z - centre.z);
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const ZyGeVector3d kv = cross(k, v);
  const double kd = dot(k, v) * (1.0 - c);
  return ZyGePoint3d(centre.x + v.x * c + kv.x * s + k.x * kd,
                     centre.y + v.y * c + kv.y * s + k.y * kd,
                     centre.z + v.z * c + kv.z * s + k.z * kd);
}

class Rng {
 public:
  explicit Rng(unsigned seed) : gen_(seed) {}
  double uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(gen_);
  }
  ZyGeVector3d vector(double r = 1.0) {
    return ZyGeVector3d(uniform(-r, r), uniform(-r, r), uniform(-r, r));
  }
  ZyGeVector3d unitVector() {
    for (;;) {
      const ZyGeVector3d v = vector();
      const double l = len(v);
      if (l > 0.1 && l <= 1.0) return v / l;
    }
  }
  ZyGePoint3d point(double r = 10.0) {
    const ZyGeVector3d v = vector(r);
    return ZyGePoint3d(v.x, v.y, v.z);
  }
  // A well-conditioned affine matrix: random linear part with a dominant
  // diagonal, and a translation.
  ZyGeMatrix3d affine(double translationSize = 10.0) {
    ZyGeMatrix3d m;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) m.entry[i][j] = uniform(-1.0, 1.0) + (i == j ? 3.0 : 0.0);
      m.entry[i][3] = uniform(-translationSize, translationSize);
    }
    return m;
  }
  // A general matrix with a non-trivial bottom row.
  ZyGeMatrix3d projective() {
    ZyGeMatrix3d m;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) m.entry[i][j] = uniform(-1.0, 1.0) + (i == j ? 3.0 : 0.0);
    }
    return m;
  }

 private:
  std::mt19937 gen_;
};

ZyGeMatrix3d diag(double a, double b, double c, double d) {
  ZyGeMatrix3d m;
  m.entry[0][0] = a;
  m.entry[1][1] = b;
  m.entry[2][2] = c;
  m.entry[3][3] = d;
  return m;
}

ZyGeTol tolWithPoint(double pointTol) {
  ZyGeTol t;
  t.pointTol = pointTol;
  return t;
}

// ---- Products ---------------------------------------------------------------

// A transposed index (a[k][i] for a[i][k]) or a product computed in place
// without a temporary shows up as a mismatch against the naive product.
TEST(Matrix3d, ProductsMatchNaiveAndAllowAliasing) {
  Rng rng(11);
  for (int n = 0; n < 20; ++n) {
    const ZyGeMatrix3d a = rng.projective();
    const ZyGeMatrix3d b = rng.projective();
    const ZyGeMatrix3d ref = naiveProduct(a, b);
    EXPECT_LT(maxDiff(a * b, ref), 1e-12);

    ZyGeMatrix3d m = a;
    m.setToProduct(m, b);  // this is A
    EXPECT_LT(maxDiff(m, ref), 1e-12);
    m = b;
    m.setToProduct(a, m);  // this is B
    EXPECT_LT(maxDiff(m, ref), 1e-12);
    m = a;
    m.setToProduct(m, m);  // both
    EXPECT_LT(maxDiff(m, naiveProduct(a, a)), 1e-12);

    m = a;
    m *= b;
    EXPECT_LT(maxDiff(m, ref), 1e-12);
    m = a;
    m.postMultBy(b);
    EXPECT_LT(maxDiff(m, ref), 1e-12);
    m = b;
    m.preMultBy(a);  // a × b
    EXPECT_LT(maxDiff(m, ref), 1e-12);
  }
}

// A × B applies B first: translate after rotating is not rotate after
// translating.
TEST(Matrix3d, CompositionAppliesRightFactorFirst) {
  const ZyGeMatrix3d T = ZyGeMatrix3d::translation(ZyGeVector3d(5, 0, 0));
  const ZyGeMatrix3d R = ZyGeMatrix3d::rotation(kPi / 2, ZyGeVector3d::kZAxis);
  const ZyGePoint3d p = apply(T * R, ZyGePoint3d(1, 0, 0));
  EXPECT_NEAR(p.x, 5.0, 1e-14);
  EXPECT_NEAR(p.y, 1.0, 1e-14);
  const ZyGePoint3d q = apply(R * T, ZyGePoint3d(1, 0, 0));
  EXPECT_NEAR(q.x, 0.0, 1e-14);
  EXPECT_NEAR(q.y, 6.0, 1e-14);
}

TEST(Matrix3d, DefaultIdentityAndTranspose) {
  const ZyGeMatrix3d I;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(I.entry[i][j], i == j ? 1.0 : 0.0);
      EXPECT_EQ(ZyGeMatrix3d::kIdentity.entry[i][j], i == j ? 1.0 : 0.0);
    }
  }
  Rng rng(3);
  const ZyGeMatrix3d a = rng.projective();
  ZyGeMatrix3d t = a.transpose();
  ZyGeMatrix3d u = a;
  u.transposeIt();
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(t.entry[i][j], a.entry[j][i]);
      EXPECT_EQ(u.entry[i][j], a.entry[j][i]);
    }
  }
  ZyGeMatrix3d s;
  s.entry[1][2] = 7.0;
  s.setToIdentity();
  EXPECT_EQ(maxDiff(s, ZyGeMatrix3d()), 0.0);
}

// ---- Inversion --------------------------------------------------------------

enum class Route { kDefault, kCofactor, kLooseTol, kLU };

ZyGeMatrix3d invertBy(const ZyGeMatrix3d& m, Route route, bool* ok = nullptr) {
  switch (route) {
    case Route::kDefault:
      return m.inverse();
    case Route::kCofactor:
      return m.inverse(ZyGeContext::gTol);  // pointTol 1e-10 takes the cofactor route
    case Route::kLooseTol:
      return m.inverse(tolWithPoint(1e-8));
    case Route::kLU: {
      ZyGeMatrix3d r;
      const bool good = m.inverse(r, 1e-12);
      if (ok != nullptr) *ok = good;
      return r;
    }
  }
  return ZyGeMatrix3d();
}

// Every route must give M·M⁻¹ = M⁻¹·M = I, for affine and projective
// matrices, also far from the origin and at large scale. Catches a wrong
// cofactor sign, a missing −A⁻¹·t, a pivoting slip in Gauss-Jordan, a bad
// LU back substitution.
TEST(Matrix3d, EveryInversionRouteRoundTrips) {
  Rng rng(2024);
  const Route routes[] = {Route::kDefault, Route::kCofactor, Route::kLooseTol, Route::kLU};
  struct Case {
    double scale;
    double translation;
  };
  const Case cases[] = {{1.0, 10.0}, {1e3, 1e6}, {1e-3, 1e-2}};
  for (const Case& c : cases) {
    for (int n = 0; n < 25; ++n) {
      ZyGeMatrix3d ms[2] = {rng.affine(c.translation), rng.projective()};
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) ms[0].entry[i][j] *= c.scale;
      }
      for (const ZyGeMatrix3d& m : ms) {
        for (Route route : routes) {
          bool ok = true;
          const ZyGeMatrix3d inv = invertBy(m, route, &ok);
          ASSERT_TRUE(ok);
          // Relative to the sizes of the factors.
          const double size = std::max(1.0, c.translation / c.scale);
          EXPECT_LT(maxDiff(m * inv, ZyGeMatrix3d()), 1e-11 * size) << static_cast<int>(route);
          EXPECT_LT(maxDiff(inv * m, ZyGeMatrix3d()), 1e-11 * size) << static_cast<int>(route);
        }
      }
    }
  }
}

TEST(Matrix3d, InvertInPlaceEqualsInverse) {
  Rng rng(5);
  for (const ZyGeMatrix3d& m : {rng.affine(), rng.projective()}) {
    ZyGeMatrix3d a = m;
    a.invert();
    EXPECT_EQ(maxDiff(a, m.inverse()), 0.0);
  }
}

TEST(Matrix3d, InverseOfTranslationNegatesIt) {
  const ZyGeMatrix3d inv = ZyGeMatrix3d::translation(ZyGeVector3d(1, 2, 3)).inverse();
  EXPECT_EQ(maxDiff(inv, ZyGeMatrix3d::translation(ZyGeVector3d(-1, -2, -3))), 0.0);
}

// The bottom-row test decides the route at 1e-10: the affine route drops a
// tiny m30, Gauss-Jordan keeps its effect (−m30/(2·1) = −5e-10).
TEST(Matrix3d, AffineRouteThresholdOnBottomRow) {
  ZyGeMatrix3d m = diag(2, 2, 2, 1);
  m.entry[3][0] = 1e-11;
  ZyGeMatrix3d inv = m.inverse();
  EXPECT_EQ(maxDiff(inv, diag(0.5, 0.5, 0.5, 1)), 0.0);

  m.entry[3][0] = 1e-9;
  inv = m.inverse();
  EXPECT_NEAR(inv.entry[3][0], -5e-10, 1e-24);
  EXPECT_DOUBLE_EQ(inv.entry[0][0], 0.5);
  EXPECT_DOUBLE_EQ(inv.entry[3][3], 1.0);

  m = diag(2, 2, 2, 1);
  m.entry[3][3] = 1.0 + 1e-11;  // still affine
  EXPECT_EQ(m.inverse().entry[3][3], 1.0);
}

// Gauss-Jordan ignores elimination factors up to 1e-10, the cofactor route
// does not: that distinguishes the default-tolerance route from inverse().
TEST(Matrix3d, GaussJordanSkipsTinyFactorsCofactorRouteDoesNot) {
  ZyGeMatrix3d m = diag(1, 1, 1, 2);
  m.entry[1][0] = 5e-11;
  const ZyGeMatrix3d gj = m.inverse();
  EXPECT_EQ(maxDiff(gj, diag(1, 1, 1, 0.5)), 0.0);
  EXPECT_EQ(gj.entry[1][0], 0.0);

  const ZyGeMatrix3d cof = m.inverse(ZyGeContext::gTol);
  EXPECT_NEAR(cof.entry[1][0], -5e-11, 1e-25);
  EXPECT_DOUBLE_EQ(cof.entry[3][3], 0.5);

  // A point tolerance above 1e-10 forwards to inverse() exactly.
  EXPECT_EQ(maxDiff(m.inverse(tolWithPoint(1e-9)), gj), 0.0);
}

// Singular matrices: inverse() answers with the identity, so does the
// cofactor route (instead of infinities), and the LU route reports false and
// leaves the result alone.
TEST(Matrix3d, SingularInputs) {
  const ZyGeMatrix3d zeroColumn =
      fromRows({{1, 0, 0, 4}, {0, 0, 0, 5}, {0, 0, 1, 6}, {0, 0, 0, 1}});
  // Bottom row (0, 0, 1, 0) with a zero third axis column and no z
  // translation: row 2 vanishes, Gauss-Jordan meets a zero pivot.
  const ZyGeMatrix3d projective =
      fromRows({{1, 0, 0, 2}, {0, 1, 0, 3}, {0, 0, 0, 0}, {0, 0, 1, 0}});
  const ZyGeMatrix3d flat = diag(1, 1, 0, 1);  // projection onto XY
  const ZyGeMatrix3d twoEqualRows =
      fromRows({{1, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  for (const ZyGeMatrix3d& m : {zeroColumn, projective, flat, twoEqualRows}) {
    EXPECT_EQ(maxDiff(m.inverse(), ZyGeMatrix3d()), 0.0);
    EXPECT_EQ(maxDiff(m.inverse(ZyGeContext::gTol), ZyGeMatrix3d()), 0.0);

    ZyGeMatrix3d result = ZyGeMatrix3d::translation(ZyGeVector3d(7, 8, 9));
    const ZyGeMatrix3d before = result;
    EXPECT_FALSE(m.inverse(result, 1e-12));
    EXPECT_EQ(maxDiff(result, before), 0.0);
    // Even a zero tolerance must not let the zero pivot through as success.
    EXPECT_FALSE(m.inverse(result, 0.0));
    EXPECT_EQ(maxDiff(result, before), 0.0);
  }
}

// The LU route on an upper triangular matrix (taken without decomposition)
// and on a general one, against the affine closed form.
TEST(Matrix3d, LURouteOnTriangularAndGeneral) {
  ZyGeMatrix3d tri = fromRows({{2, 1, 3, 4}, {0, 4, 5, 6}, {0, 0, 8, 9}, {0, 0, 0, 1}});
  ZyGeMatrix3d r;
  ASSERT_TRUE(tri.inverse(r, 1e-12));
  EXPECT_LT(maxDiff(r * tri, ZyGeMatrix3d()), 1e-14);
  EXPECT_LT(maxDiff(r, tri.inverse()), 1e-14);
  tri.entry[2][2] = 1e-14;  // below the pivot tolerance
  const ZyGeMatrix3d before = r;
  EXPECT_FALSE(tri.inverse(r, 1e-12));
  EXPECT_EQ(maxDiff(r, before), 0.0);
}

// ---- Pivoting helpers -------------------------------------------------------

TEST(Matrix3d, PivotIndexAndRowSwaps) {
  ZyGeMatrix3d m = fromRows({{1, 0, 0, 0}, {-3, 2, 0, 0}, {3, -2, 0, 0}, {2, 1, 0, 0}});
  EXPECT_EQ(m.pivotIndex(0), 1);  // |−3| first; the later 3 is not strictly larger
  EXPECT_EQ(m.pivotIndex(1), 1);  // rows 1.. of column 1: 2, −2, 1
  EXPECT_EQ(m.pivotIndex(2), 2);  // all zero: stays
  EXPECT_EQ(m.pivotIndex(3), 3);
  EXPECT_EQ(m.pivotIndex(-1), -1);
  EXPECT_EQ(m.pivotIndex(7), 7);

  ZyGeMatrix3d comp;
  m.pivot(0, comp);
  EXPECT_EQ(m.entry[0][0], -3.0);
  EXPECT_EQ(m.entry[1][0], 1.0);
  EXPECT_EQ(comp.entry[0][1], 1.0);  // the companion's rows 0 and 1 swapped too
  EXPECT_EQ(comp.entry[1][0], 1.0);
  EXPECT_EQ(comp.entry[0][0], 0.0);

  const ZyGeMatrix3d saved = m;
  const ZyGeMatrix3d savedComp = comp;
  m.swapRows(2, 2, comp);
  m.swapRows(-1, 2, comp);  // out of range: no effect, no out-of-bounds access
  m.swapRows(1, 4, comp);
  EXPECT_EQ(maxDiff(m, saved), 0.0);
  EXPECT_EQ(maxDiff(comp, savedComp), 0.0);
  m.pivot(3, comp);
  EXPECT_EQ(maxDiff(m, saved), 0.0);
}

// ---- Measures and structure -------------------------------------------------

TEST(Matrix3d, DetNormScale) {
  EXPECT_EQ(diag(1, 5, 2, 1).scale(), 5.0);
  ZyGeMatrix3d m = fromRows({{1, -7, 0, 100}, {0, 2, 0, -200}, {0, 0, 3, 0}, {9, 9, 9, 9}});
  EXPECT_EQ(m.norm(), 7.0);  // translation and bottom row ignored
  EXPECT_DOUBLE_EQ(m.det(), 6.0);
  EXPECT_DOUBLE_EQ(m.scale(), std::sqrt(53.0));
  Rng rng(9);
  for (int n = 0; n < 10; ++n) {
    const double angle = rng.uniform(-kPi, kPi);
    const ZyGeMatrix3d r = ZyGeMatrix3d::rotation(angle, rng.unitVector(), rng.point());
    EXPECT_NEAR(r.det(), 1.0, 1e-14);
    EXPECT_NEAR(r.scale(), 1.0, 1e-14);
    EXPECT_EQ(ZyGeMatrix3d::mirroring(rng.point()).det(), -1.0);
  }
}

TEST(Matrix3d, IsSingularCases) {
  struct Case {
    ZyGeVector3d c0, c1, c2;
    bool singular;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, false},
      {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, true},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1e-13}, true},  // zero length under vectorTol
      {{1, 2, 3}, {-2, -4, -6}, {0, 0, 1}, true},   // columns 0 and 1 parallel
      {{1, 0, 0}, {0, 1, 1}, {0, 3, 3}, true},      // 1 and 2
      {{1, 1, 0}, {0, 1, 0}, {2, 2, 0}, true},      // 2 and 0
      // Coplanar but pairwise non-parallel: not detected, as documented.
      {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, false},
  };
  for (const Case& c : cases) {
    ZyGeMatrix3d m;
    m.setCoordSystem(ZyGePoint3d(4, 5, 6), c.c0, c.c1, c.c2);
    EXPECT_EQ(m.isSingular(), c.singular);
  }
}

TEST(Matrix3d, OrthogonalityTests) {
  struct Case {
    ZyGeMatrix3d m;
    bool scaledOrtho;
    bool uniScaledOrtho;
  };
  ZyGeMatrix3d shear;
  shear.entry[0][1] = 0.5;
  ZyGeMatrix3d rotScaled = ZyGeMatrix3d::rotation(0.7, ZyGeVector3d(1, 2, 3));
  rotScaled.preMultBy(ZyGeMatrix3d::scaling(3.0));
  ZyGeMatrix3d nearUni = diag(1, 1, 1 + 1e-13, 1);
  ZyGeMatrix3d offUni = diag(1, 1, 1 + 1e-11, 1);
  const Case cases[] = {
      {ZyGeMatrix3d(), true, true},    {diag(1, 5, 2, 1), true, false}, {shear, false, false},
      {rotScaled, true, true},         {nearUni, true, true},           {offUni, true, false},
      {diag(-2, 2, 2, 1), true, true},  // a mirror is orthogonal too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.m.isScaledOrtho(), c.scaledOrtho);
    EXPECT_EQ(c.m.isUniScaledOrtho(), c.uniScaledOrtho);
  }
}

// isEqualTo compares rows 0 to 2 of all four columns with the vector
// tolerance and ignores the bottom row; the relative flag scales it.
TEST(Matrix3d, IsEqualTo) {
  Rng rng(17);
  const ZyGeMatrix3d a = rng.affine();
  ZyGeMatrix3d b = a;
  b.entry[3][0] = 5.0;
  b.entry[3][3] = -1.0;
  EXPECT_TRUE(a.isEqualTo(b));
  for (int c = 0; c < 4; ++c) {
    b = a;
    b.entry[1][c] += 1e-11;  // above vectorTol 1e-12 in every column
    EXPECT_FALSE(a.isEqualTo(b)) << c;
    b.entry[1][c] = a.entry[1][c] + 5e-13;
    EXPECT_TRUE(a.isEqualTo(b)) << c;
  }
  ZyGeMatrix3d far = ZyGeMatrix3d::translation(ZyGeVector3d(1e6, 0, 0));
  ZyGeMatrix3d far2 = ZyGeMatrix3d::translation(ZyGeVector3d(1e6 + 5e-7, 0, 0));
  EXPECT_FALSE(far.isEqualTo(far2));
  ZyGeTol rel;
  rel.relative = 1;
  EXPECT_TRUE(far.isEqualTo(far2, rel));
}

// ---- Coordinate systems and translation -------------------------------------

TEST(Matrix3d, CoordSystemAndTranslationRoundTrip) {
  const ZyGePoint3d o(1, 2, 3);
  const ZyGeVector3d x(1, 1, 0), y(0, 2, 1), z(3, 0, 1);
  ZyGeMatrix3d m;
  m.entry[3][1] = 7.0;  // overwritten: the bottom row becomes (0, 0, 0, 1)
  m.setCoordSystem(o, x, y, z);
  EXPECT_EQ(m.entry[3][1], 0.0);
  EXPECT_EQ(m.entry[3][3], 1.0);
  // The axis columns are the images of the unit axes.
  EXPECT_LT(dist(apply(m, ZyGePoint3d(1, 0, 0)), o + x), 1e-15);
  EXPECT_LT(dist(apply(m, ZyGePoint3d(0, 0, 1)), o + z), 1e-15);
  ZyGePoint3d o2;
  ZyGeVector3d x2, y2, z2;
  m.getCoordSystem(o2, x2, y2, z2);
  EXPECT_EQ(dist(o2, o), 0.0);
  EXPECT_EQ(len(x2 - x) + len(y2 - y) + len(z2 - z), 0.0);

  m.entry[3][2] = 0.25;
  const ZyGeMatrix3d before = m;
  m.setTranslation(ZyGeVector3d(-1, -2, -3));
  EXPECT_EQ(len(m.translation() - ZyGeVector3d(-1, -2, -3)), 0.0);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(m.entry[i][j], before.entry[i][j]);
  }
  EXPECT_EQ(m.entry[3][3], before.entry[3][3]);
}

// ---- Rotations --------------------------------------------------------------

TEST(Matrix3d, RotationKnownCase) {
  const ZyGeMatrix3d r =
      ZyGeMatrix3d::rotation(kPi / 2, ZyGeVector3d::kZAxis, ZyGePoint3d(1, 0, 0));
  const ZyGePoint3d p = apply(r, ZyGePoint3d(2, 0, 0));
  EXPECT_NEAR(p.x, 1.0, 1e-15);
  EXPECT_NEAR(p.y, 1.0, 1e-15);
  EXPECT_NEAR(p.z, 0.0, 1e-15);
}

// Against Rodrigues' formula (independent of quaternions), with the centre
// and every point of the axis fixed, and the linear part equal to the
// quaternion's matrix. A sign slip in the quaternion matrix, a wrong
// translation (R·c − c) or an un-normalised axis fails here.
TEST(Matrix3d, RotationAgreesWithRodriguesAndQuaternion) {
  Rng rng(77);
  for (int n = 0; n < 50; ++n) {
    const double angle = rng.uniform(-2.0 * kPi, 2.0 * kPi);
    const ZyGeVector3d axis = rng.unitVector() * rng.uniform(0.01, 100.0);
    const ZyGePoint3d centre = rng.point(1e3);
    ZyGeMatrix3d r;
    r.setToRotation(angle, axis, centre);
    for (int k = 0; k < 5; ++k) {
      const ZyGePoint3d p = rng.point(1e3);
      EXPECT_LT(dist(apply(r, p), rodrigues(p, angle, axis, centre)), 1e-11);
    }
    EXPECT_LT(dist(apply(r, centre), centre), 1e-11);
    const ZyGePoint3d onAxis = centre + axis * rng.uniform(-5.0, 5.0);
    EXPECT_LT(dist(apply(r, onAxis), onAxis), 1e-9);

    const ZyGeMatrix3d q = ZyGeQuaternion(angle, axis);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_EQ(r.entry[i][j], q.entry[i][j]);
    }
    EXPECT_TRUE(r.isUniScaledOrtho(tolWithPoint(1e-10)));
    EXPECT_NEAR(r.det(), 1.0, 1e-14);
    EXPECT_EQ(maxDiff(ZyGeMatrix3d::rotation(angle, axis, centre), r), 0.0);
  }
}

TEST(Matrix3d, RotationAboutZeroAxisIsIdentity) {
  const ZyGeMatrix3d r = ZyGeMatrix3d::rotation(1.0, ZyGeVector3d(0, 0, 0), ZyGePoint3d(3, 4, 5));
  EXPECT_LT(maxDiff(r, ZyGeMatrix3d()), 1e-15);
}

// ---- Scaling and mirroring --------------------------------------------------

TEST(Matrix3d, ScalingAboutCentre) {
  Rng rng(4);
  for (int n = 0; n < 10; ++n) {
    const double f = rng.uniform(-5.0, 5.0);
    const ZyGePoint3d c = rng.point(100.0);
    const ZyGeMatrix3d s = ZyGeMatrix3d::scaling(f, c);
    const ZyGePoint3d p = rng.point(100.0);
    EXPECT_LT(dist(apply(s, p), c + (p - c) * f), 1e-12);
    EXPECT_LT(dist(apply(s, c), c), 1e-12);
    EXPECT_DOUBLE_EQ(s.det(), f * f * f);
  }
}

TEST(Matrix3d, PointMirroring) {
  const ZyGePoint3d c(1, -2, 3);
  const ZyGeMatrix3d m = ZyGeMatrix3d::mirroring(c);
  const ZyGePoint3d p(4, 5, -6);
  EXPECT_EQ(dist(apply(m, p), ZyGePoint3d(2 * c.x - p.x, 2 * c.y - p.y, 2 * c.z - p.z)), 0.0);
  EXPECT_EQ(maxDiff(m * m, ZyGeMatrix3d()), 0.0);
}

// The plane given by its coordinate system (as a plane handle hands it
// over): the XY plane gives diag(1, 1, −1, 1); a general plane reflects by
// p − 2((p − o)·n)n, is an involution and reverses orientation.
TEST(Matrix3d, PlaneMirroring) {
  ZyGeMatrix3d m;
  m.setToMirroring(ZyGePoint3d(0, 0, 0), ZyGeVector3d::kXAxis, ZyGeVector3d::kYAxis);
  EXPECT_EQ(maxDiff(m, diag(1, 1, -1, 1)), 0.0);

  Rng rng(31);
  for (int n = 0; n < 20; ++n) {
    const ZyGePoint3d o = rng.point(100.0);
    const ZyGeVector3d nrm = rng.unitVector();
    const ZyGeVector3d x = nrm.perpVector();
    const ZyGeVector3d y = cross(nrm, x);
    m.setToMirroring(o, x, y);
    for (int k = 0; k < 4; ++k) {
      const ZyGePoint3d p = rng.point(100.0);
      const ZyGePoint3d ref = p - nrm * (2.0 * dot(p - o, nrm));
      EXPECT_LT(dist(apply(m, p), ref), 1e-11);
    }
    EXPECT_LT(maxDiff(m * m, ZyGeMatrix3d()), 1e-13);
    EXPECT_NEAR(m.det(), -1.0, 1e-14);
  }
}

// ---- Projection -------------------------------------------------------------

TEST(Matrix3d, ProjectionKnownCase) {
  ZyGeMatrix3d m;
  m.setToProjection(ZyGePoint3d(0, 0, 0), ZyGeVector3d::kZAxis, ZyGeVector3d(1, 0, 1));
  const ZyGePoint3d p = apply(m, ZyGePoint3d(1, 1, 1));
  EXPECT_NEAR(dist(p, ZyGePoint3d(0, 1, 0)), 0.0, 1e-15);
}

// The image lies in the plane, moved along dir; projecting twice is
// projecting once. Catches d·nᵀ transposed into n·dᵀ and a wrong sign of the
// translation.
TEST(Matrix3d, ProjectionInvariants) {
  Rng rng(41);
  for (int n = 0; n < 30; ++n) {
    const ZyGePoint3d p0 = rng.point(100.0);
    const ZyGeVector3d nrm = rng.unitVector() * rng.uniform(0.5, 3.0);  // any length
    ZyGeVector3d d = rng.unitVector();
    if (std::fabs(dot(d, nrm)) < 0.2) d = d + nrm;
    ZyGeMatrix3d m;
    m.setToProjection(p0, nrm, d);
    for (int k = 0; k < 4; ++k) {
      const ZyGePoint3d p = rng.point(100.0);
      const ZyGePoint3d q = apply(m, p);
      EXPECT_NEAR(dot(q - p0, nrm) / len(nrm), 0.0, 1e-10);
      EXPECT_LT(len(cross(q - p, d)), 1e-10 * std::max(1.0, len(q - p)));
    }
    EXPECT_LT(maxDiff(m * m, m), 1e-12);
  }
}

TEST(Matrix3d, ProjectionKeepsBottomRowAndHandlesDegenerateDirections) {
  ZyGeMatrix3d m;
  m.entry[3][0] = 0.5;
  m.entry[3][3] = 2.0;
  m.setToProjection(ZyGePoint3d(0, 0, 4), ZyGeVector3d::kZAxis, ZyGeVector3d(0, 1, 1));
  EXPECT_EQ(m.entry[3][0], 0.5);
  EXPECT_EQ(m.entry[3][3], 2.0);

  // A direction parallel to the plane (or none) cannot reach it: the
  // projection falls back to the normal direction, not to infinities.
  ZyGeMatrix3d ortho;
  ortho.setToProjection(ZyGePoint3d(0, 0, 4), ZyGeVector3d::kZAxis, ZyGeVector3d::kZAxis);
  for (const ZyGeVector3d& d : {ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 0, 0)}) {
    ZyGeMatrix3d p;
    p.setToProjection(ZyGePoint3d(0, 0, 4), ZyGeVector3d::kZAxis, d);
    EXPECT_TRUE(allFinite(p));
    EXPECT_EQ(maxDiff(p, ortho), 0.0);
  }
  ZyGeMatrix3d none;
  none.setToProjection(ZyGePoint3d(1, 2, 3), ZyGeVector3d(0, 0, 0), ZyGeVector3d(1, 0, 0));
  EXPECT_EQ(maxDiff(none, ZyGeMatrix3d()), 0.0);
}

// ---- Alignment of coordinate systems ----------------------------------------

// The source frame's origin and axis tips land on the target frame's, for
// skewed, scaled and left-handed frames.
TEST(Matrix3d, AlignCoordSysMapsFrameToFrame) {
  Rng rng(53);
  for (int n = 0; n < 20; ++n) {
    const ZyGePoint3d fo = rng.point(100.0), to = rng.point(100.0);
    ZyGeVector3d f[3], t[3];
    for (int i = 0; i < 3; ++i) {
      f[i] = rng.vector(2.0);
      t[i] = rng.vector(2.0);
      f[i][i] += 3.0;
      t[i][i] += (n % 2 == 0 ? 3.0 : -3.0);
    }
    const ZyGeMatrix3d m = ZyGeMatrix3d::alignCoordSys(fo, f[0], f[1], f[2], to, t[0], t[1], t[2]);
    EXPECT_LT(dist(apply(m, fo), to), 1e-11);
    for (int i = 0; i < 3; ++i) {
      EXPECT_LT(dist(apply(m, fo + f[i]), to + t[i]), 1e-11);
      EXPECT_LT(len(applyLinear(m, f[i]) - t[i]), 1e-12);
    }
  }
}

// ---- World-to-plane and plane-to-world frames -------------------------------

TEST(Matrix3d, WorldToPlaneKnownCases) {
  EXPECT_EQ(maxDiff(ZyGeMatrix3d::worldToPlane(ZyGeVector3d(0, 0, 3)), ZyGeMatrix3d()), 0.0);
  EXPECT_EQ(maxDiff(ZyGeMatrix3d::planeToWorld(ZyGeVector3d(0, 0, 3)), ZyGeMatrix3d()), 0.0);
  const ZyGeMatrix3d w = ZyGeMatrix3d::worldToPlane(ZyGeVector3d(1, 0, 0));
  EXPECT_EQ(maxDiff(w, fromRows({{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}})), 0.0);
  // −Z is not codirectional with Z: it gets its own frame.
  const ZyGeMatrix3d down = ZyGeMatrix3d::worldToPlane(ZyGeVector3d(0, 0, -1));
  EXPECT_EQ(down.entry[2][2], -1.0);
  EXPECT_NEAR(down.det(), 1.0, 1e-15);
}

// The frame is orthonormal and right-handed with the normal as third row;
// its first row is the normal's perpVector, and plane-to-world is its
// inverse. Also for the frame through a plane's origin.
TEST(Matrix3d, WorldToPlaneFrames) {
  Rng rng(61);
  for (int n = 0; n < 30; ++n) {
    const ZyGeVector3d nrm = rng.unitVector() * rng.uniform(0.1, 10.0);
    const ZyGeVector3d u = nrm / len(nrm);
    const ZyGeMatrix3d w = ZyGeMatrix3d::worldToPlane(nrm);
    const ZyGeVector3d mapped = applyLinear(w, u);
    EXPECT_LT(len(mapped - ZyGeVector3d(0, 0, 1)), 1e-14);
    EXPECT_LT(maxDiff(w * w.transpose(), ZyGeMatrix3d()), 1e-14);
    EXPECT_NEAR(w.det(), 1.0, 1e-14);
    const ZyGeVector3d perp = nrm.perpVector();
    EXPECT_LT(len(ZyGeVector3d(w.entry[0][0], w.entry[0][1], w.entry[0][2]) - perp), 1e-14);
    EXPECT_LT(maxDiff(ZyGeMatrix3d::planeToWorld(nrm), w.transpose()), 1e-15);

    const ZyGePoint3d o = rng.point(100.0);
    ZyGeMatrix3d wp, pw;
    wp.setToWorldToPlane(nrm, o);
    pw.setToPlaneToWorld(nrm, o);
    EXPECT_LT(dist(apply(wp, o), ZyGePoint3d(0, 0, 0)), 1e-12);
    EXPECT_LT(dist(apply(wp, o + u), ZyGePoint3d(0, 0, 1)), 1e-12);
    EXPECT_LT(maxDiff(pw * wp, ZyGeMatrix3d()), 1e-12);
    EXPECT_EQ(dist(apply(pw, ZyGePoint3d(0, 0, 0)), o), 0.0);
  }
  // Codirectional with Z: pure translations.
  ZyGeMatrix3d wp, pw;
  wp.setToWorldToPlane(ZyGeVector3d(0, 0, 2), ZyGePoint3d(1, 2, 3));
  pw.setToPlaneToWorld(ZyGeVector3d(0, 0, 2), ZyGePoint3d(1, 2, 3));
  EXPECT_EQ(maxDiff(wp, ZyGeMatrix3d::translation(ZyGeVector3d(-1, -2, -3))), 0.0);
  EXPECT_EQ(maxDiff(pw, ZyGeMatrix3d::translation(ZyGeVector3d(1, 2, 3))), 0.0);
}

// A zero normal has no frame; it gets the world frame instead of an all-zero
// (singular) linear part.
TEST(Matrix3d, WorldToPlaneOfZeroNormal) {
  EXPECT_EQ(maxDiff(ZyGeMatrix3d::worldToPlane(ZyGeVector3d(0, 0, 0)), ZyGeMatrix3d()), 0.0);
  EXPECT_EQ(maxDiff(ZyGeMatrix3d::planeToWorld(ZyGeVector3d(0, 0, 0)), ZyGeMatrix3d()), 0.0);
}

// ---- Conversion of a plane to the local frame of its image ------------------

TEST(Matrix3d, ConvertToLocalWithIdentity) {
  ZyGeVector3d n = ZyGeVector3d(1, 2, 2) / 3.0;
  const ZyGeVector3d n0 = n;
  double elev = 4.5;
  const ZyGeMatrix2d m2 = ZyGeMatrix3d().convertToLocal(n, elev);
  EXPECT_LT(len(n - n0), 1e-15);
  EXPECT_NEAR(elev, 4.5, 1e-14);
  EXPECT_TRUE(m2.isEqualTo(ZyGeMatrix2d()));
}

// For a point q = o + a·x + b·y of the plane, M·q must equal o2 + u·x2 + v·y2
// with (u, v) the 2D matrix applied to (a, b), o2 = normal·elev and (x2, y2)
// the new normal's perpVector frame; the new plane contains M·q. Rigid,
// scaled, sheared and mirroring matrices.
TEST(Matrix3d, ConvertToLocalMapsPlaneCoordinates) {
  Rng rng(71);
  for (int n = 0; n < 40; ++n) {
    ZyGeMatrix3d M = rng.affine(50.0);
    if (n % 3 == 0) M = ZyGeMatrix3d::rotation(rng.uniform(-3, 3), rng.unitVector(), rng.point());
    if (n % 4 == 1) M.preMultBy(ZyGeMatrix3d::mirroring(rng.point()));
    ZyGeVector3d nrm = rng.unitVector();
    double elev = rng.uniform(-20.0, 20.0);
    const ZyGeVector3d x = nrm.perpVector();
    const ZyGeVector3d y = cross(nrm, x);
    const ZyGePoint3d o(nrm.x * elev, nrm.y * elev, nrm.z * elev);
    const ZyGeVector3d oldNormal = nrm;
    const ZyGeMatrix2d m2 = M.convertToLocal(nrm, elev);

    EXPECT_NEAR(len(nrm), 1.0, 1e-14);
    EXPECT_GT(dot(nrm, applyLinear(M, oldNormal)), 0.0);  // the side of the mapped normal
    const ZyGeVector3d x2 = nrm.perpVector();
    const ZyGeVector3d y2 = cross(nrm, x2);
    const ZyGePoint3d o2(nrm.x * elev, nrm.y * elev, nrm.z * elev);
    for (int k = 0; k < 4; ++k) {
      const double a = rng.uniform(-10, 10), b = rng.uniform(-10, 10);
      const ZyGePoint3d mq = apply(M, o + x * a + y * b);
      const double u = m2.entry[0][0] * a + m2.entry[0][1] * b + m2.entry[0][2];
      const double v = m2.entry[1][0] * a + m2.entry[1][1] * b + m2.entry[1][2];
      EXPECT_LT(dist(mq, o2 + x2 * u + y2 * v), 1e-10);
      EXPECT_NEAR(dot(mq - ZyGePoint3d(0, 0, 0), nrm), elev, 1e-10);
    }
    EXPECT_EQ(m2.entry[2][0], 0.0);
    EXPECT_EQ(m2.entry[2][1], 0.0);
    EXPECT_EQ(m2.entry[2][2], 1.0);
  }
}

// ---- Non-finite input -------------------------------------------------------

// NaN and infinite entries must neither crash nor hang anything; the LU route
// must report failure rather than hand back a non-finite "inverse".
TEST(Matrix3d, NonFiniteEntriesAreSurvived) {
  for (double bad : {kNaN, kInf, -kInf}) {
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        ZyGeMatrix3d m = ZyGeMatrix3d::rotation(0.3, ZyGeVector3d(1, 1, 0));
        m.entry[i][j] = bad;
        (void)m.inverse();
        (void)m.inverse(ZyGeContext::gTol);
        ZyGeMatrix3d r;
        EXPECT_FALSE(m.inverse(r, 1e-12)) << i << j;
        EXPECT_EQ(maxDiff(r, ZyGeMatrix3d()), 0.0);
        (void)m.isSingular();
        (void)m.isScaledOrtho();
        (void)m.isUniScaledOrtho();
        (void)m.isEqualTo(ZyGeMatrix3d());
        (void)m.det();
        (void)m.norm();
        (void)m.scale();
        (void)m.pivotIndex(i < 3 ? i : 0);
        ZyGeVector3d nrm(0, 0.6, 0.8);
        double elev = 1.0;
        (void)m.convertToLocal(nrm, elev);
        ZyGeScale3d s;
        s.removeScale(m);
        (void)ZyGeQuaternion().extractRotation(m);
      }
    }
    ZyGeMatrix3d m;
    m.setToRotation(bad, ZyGeVector3d(0, 0, 1), ZyGePoint3d(1, 1, 1));
    m.setToRotation(1.0, ZyGeVector3d(bad, 0, 1));
    m.setToWorldToPlane(ZyGeVector3d(bad, 1, 0));
    m.setToPlaneToWorld(ZyGeVector3d(0, bad, 1), ZyGePoint3d(bad, 0, 0));
    m.setToProjection(ZyGePoint3d(0, 0, 0), ZyGeVector3d(bad, 0, 1), ZyGeVector3d(0, 0, 1));
    m.setToMirroring(ZyGePoint3d(0, 0, 0), ZyGeVector3d(bad, 0, 0), ZyGeVector3d(0, 1, 0));
    m.setToAlignCoordSys(ZyGePoint3d(), ZyGeVector3d(bad, 0, 0), ZyGeVector3d(0, 1, 0),
                         ZyGeVector3d(0, 0, 1), ZyGePoint3d(), ZyGeVector3d(1, 0, 0),
                         ZyGeVector3d(0, 1, 0), ZyGeVector3d(0, 0, 1));
  }
}

}  // namespace
