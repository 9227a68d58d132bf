#include <gtest/gtest.h>
#include <zyge.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace {

// True when the vector's coordinates live inside the object (inline buffer).
bool storedInline(const NmVector& v) {
  const auto* lo = reinterpret_cast<const unsigned char*>(&v);
  const auto* p = reinterpret_cast<const unsigned char*>(v.data());
  return p >= lo && p < lo + sizeof(NmVector);
}

NmVector iota(int n, double start = 1.0) {
  NmVector v(n);
  for (int i = 0; i < n; ++i) v[i] = start + i;
  return v;
}

void expectIota(const NmVector& v, int n, double start = 1.0) {
  ASSERT_EQ(v.dim(), n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(v[i], start + i) << "coordinate " << i;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(NmConstants, CarryTheirTwelveDigitValues) {
  // The angle constants are deliberately not full-precision pi; a library
  // that substituted M_PI would shift every threshold built on them.
  EXPECT_EQ(Nm::kEpsilon, 1e-12);
  EXPECT_EQ(Nm::kMaxIterations, 66);
  EXPECT_EQ(Nm::kPi, 3.14159265359);
  EXPECT_EQ(Nm::kTwoPi, 6.28318530718);
  EXPECT_EQ(Nm::kHalfPi, 1.57079632679);
  EXPECT_NE(Nm::kPi, 3.141592653589793);
}

TEST(NmVector, LayoutHoldsFourInlineCoordinates) {
  static_assert(NmVector::kInline == 4, "four coordinates live in the object");
  static_assert(sizeof(NmVector) >= sizeof(int) + sizeof(double*) + 4 * sizeof(double),
                "dimension, data pointer and a 4-double buffer");
  static_assert(std::is_copy_constructible<NmVector>::value, "");
}

TEST(NmVector, EmptyVectorsHaveNoDataAndCompareEqual) {
  NmVector a;
  NmVector b(0);
  NmVector c(-3);  // a negative dimension is an empty vector
  for (const NmVector* v : {&a, &b, &c}) {
    EXPECT_EQ(v->dim(), 0);
    EXPECT_EQ(v->data(), nullptr);
    EXPECT_EQ(v->vecAbs(), 0.0);
  }
  EXPECT_EQ(a * b, 0.0);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a > b);
  EXPECT_TRUE(a <= 5.0);
  NmVector copy(a);
  EXPECT_EQ(copy.data(), nullptr);
}

TEST(NmVector, StorageIsInlineUpToFourAndHeapBeyond) {
  for (int n = 1; n <= 9; ++n) {
    NmVector v = iota(n);
    EXPECT_EQ(storedInline(v), n <= 4) << n;
    // A copy owns its own storage: a bitwise copy would leave the copy's
    // pointer aimed at the source's inline buffer (caught by modifying it).
    NmVector c(v);
    EXPECT_NE(c.data(), v.data()) << n;
    EXPECT_EQ(storedInline(c), n <= 4) << n;
    c[0] = -100.0;
    EXPECT_EQ(v[0], 1.0) << n;
    expectIota(NmVector(v), n);
  }
}

TEST(NmVector, AssignmentCrossesInlineAndHeapStorage) {
  // Every (source, target) dimension pair around the inline size; ASan
  // reports any write past a buffer or a leaked/double-freed heap array.
  for (int from = 0; from <= 7; ++from) {
    for (int to = 0; to <= 7; ++to) {
      NmVector target = iota(to, 50.0);
      const NmVector source = iota(from, 10.0);
      target = source;
      expectIota(target, from, 10.0);
      if (from > 0) {
        EXPECT_NE(target.data(), source.data());
        EXPECT_EQ(storedInline(target), from <= 4);
      }
    }
  }
}

TEST(NmVector, SelfAssignmentKeepsValues) {
  for (int n : {3, 6}) {
    NmVector v = iota(n);
    NmVector& alias = v;
    v = alias;  // an unguarded reset would clear the inline buffer first
    expectIota(v, n);
    v.reset(alias);
    expectIota(v, n);
  }
}

TEST(NmVector, ResetClearsInlineButKeepsAnUnchangedHeapArray) {
  NmVector small = iota(3);
  small.reset(3);
  EXPECT_TRUE(small == 0.0);
  EXPECT_EQ(small.dim(), 3);

  NmVector big = iota(6);
  const double* before = big.data();
  big.reset(6);
  EXPECT_EQ(big.data(), before);
  expectIota(big, 6);

  NmVector grown = iota(4);
  grown.reset(5);
  EXPECT_EQ(grown.dim(), 5);
  EXPECT_TRUE(grown == 0.0);
  EXPECT_FALSE(storedInline(grown));

  NmVector shrunk = iota(6);
  shrunk.reset(2);
  EXPECT_TRUE(storedInline(shrunk));
  EXPECT_TRUE(shrunk == 0.0);
  shrunk.reset(0);
  EXPECT_EQ(shrunk.data(), nullptr);
}

TEST(NmVector, ResizeKeepsLeadingCoordinatesAcrossTheBufferBoundary) {
  NmVector v = iota(4);
  v.resize(5);  // inline -> heap
  ASSERT_EQ(v.dim(), 5);
  EXPECT_FALSE(storedInline(v));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], 1.0 + i);
  EXPECT_EQ(v[4], 0.0);  // added coordinates are zero
  v[4] = 5.0;
  v.resize(9);  // heap -> bigger heap
  expectIota(NmVector(5, v.data()), 5);
  for (int i = 5; i < 9; ++i) EXPECT_EQ(v[i], 0.0);
  v.resize(2);  // heap -> inline
  EXPECT_TRUE(storedInline(v));
  expectIota(v, 2);
  v.resize(3);  // inline -> inline: the new coordinate is zero, not stale
  EXPECT_EQ(v[2], 0.0);
  v.resize(0);
  EXPECT_EQ(v.data(), nullptr);
  v.resize(6);
  EXPECT_TRUE(v == 0.0);
}

TEST(NmVector, ConstructorsAndResetFromValues) {
  const double vals[6] = {1, 2, 3, 4, 5, 6};
  expectIota(NmVector(6, vals), 6);
  expectIota(NmVector(3, vals), 3);
  NmVector filled(5, 2.5);
  EXPECT_TRUE(filled == 2.5);
  NmVector fromNull(3, static_cast<const double*>(nullptr));
  EXPECT_TRUE(fromNull == 0.0);

  NmVector v = iota(6);
  v = 7.0;
  EXPECT_EQ(v.dim(), 6);
  EXPECT_TRUE(v == 7.0);
  v.reset(2, 9.0);
  EXPECT_EQ(v.dim(), 2);
  EXPECT_TRUE(v == 9.0);

  // Resetting from the vector's own coordinates must read them before the
  // storage is cleared.
  NmVector self = iota(3);
  self.reset(3, self.data());
  expectIota(self, 3);
  NmVector tail = iota(6);
  tail.reset(2, tail.data() + 4);
  expectIota(tail, 2, 5.0);
}

TEST(NmVector, ArithmeticIsCoordinateWise) {
  const NmVector a = iota(5);       // 1..5
  const NmVector b = iota(5, 0.5);  // 0.5..4.5
  const NmVector sum = a + b;
  const NmVector diff = a - b;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(sum[i], a[i] + b[i]);
    EXPECT_EQ(diff[i], 0.5);
  }
  NmVector c(a);
  c += b;
  EXPECT_TRUE(c == sum);
  c -= b;
  EXPECT_TRUE(c == a);
  c *= 2.0;
  EXPECT_TRUE(c == 2.0 * a);
  c /= 4.0;
  EXPECT_TRUE(c == a / 2.0);
  EXPECT_TRUE(-a == -1.0 * a);
  c = a;
  c.negate();
  EXPECT_EQ(c[4], -5.0);
  // A shorter operand contributes zeros rather than being read past its end.
  NmVector d(a);
  d += NmVector(2, 1.0);
  EXPECT_EQ(d[0], 2.0);
  EXPECT_EQ(d[4], 5.0);
}

TEST(NmVector, DotProductUsesFusedMultiplyAddInIndexOrder) {
  // x² rounds to 1 + 2^-29; the second, fused step keeps the exact product
  // and leaves -2^-60. Plain multiply-add gives 0 and the reversed order
  // gives +2^-60.
  const double x = 1.0 + std::ldexp(1.0, -30);
  const double av[2] = {x, x};
  const double bv[2] = {x, -x};
  EXPECT_EQ(NmVector(2, av) * NmVector(2, bv), -std::ldexp(1.0, -60));
  EXPECT_EQ(iota(6) * iota(6), 1.0 + 4 + 9 + 16 + 25 + 36);
}

TEST(NmVector, CoordAppliesAFunction) {
  const double vals[3] = {-1.0, 4.0, -9.0};
  const NmVector v(3, vals);
  const NmVector a = v.coord(std::fabs);
  EXPECT_EQ(a[0], 1.0);
  EXPECT_EQ(a[2], 9.0);
  EXPECT_EQ(v[0], -1.0);  // the source is untouched
  NmVector w = a;
  w.coordSet(std::sqrt);
  EXPECT_EQ(w[1], 2.0);
  EXPECT_EQ(w[2], 3.0);
  w.coordSet(nullptr);  // no function: unchanged
  EXPECT_EQ(w[2], 3.0);
}

TEST(NmVector, ExtremesAndMaximumNorm) {
  const double vals[5] = {3.0, -7.0, 2.0, 6.5, -1.0};
  const NmVector v(5, vals);
  EXPECT_EQ(v.vecMax(), 6.5);
  EXPECT_EQ(v.vecMin(), -7.0);
  EXPECT_EQ(v.vecAbs(), 7.0);
  // A residual holding NaN must not look converged: a norm that skipped the
  // NaN would report the small finite entries.
  for (int at = 0; at < 3; ++at) {
    NmVector r(3, 1e-20);
    r[at] = kNaN;
    EXPECT_TRUE(std::isnan(r.vecAbs())) << at;
    EXPECT_TRUE(std::isnan(r.vecMax())) << at;
    EXPECT_TRUE(std::isnan(r.vecMin())) << at;
    EXPECT_FALSE(r.vecAbs() < 1e-14);
  }
}

TEST(NmVector, EqualityUsesAnAbsoluteTolerance) {
  const double a[2] = {1.0, 2.0};
  const double near[2] = {1.0 + 0.5e-12, 2.0};
  const double far[2] = {1.0 + 2e-12, 2.0};
  EXPECT_TRUE(NmVector(2, a) == NmVector(2, near));
  EXPECT_FALSE(NmVector(2, a) != NmVector(2, near));
  EXPECT_FALSE(NmVector(2, a) == NmVector(2, far));
  EXPECT_TRUE(NmVector(2, a) != NmVector(2, far));
  // The same absolute tolerance at a large offset (no relative scaling).
  const double big[2] = {1e6, 1e6};
  const double bigNear[2] = {1e6 + 4e-13 * 1e6, 1e6};
  EXPECT_FALSE(NmVector(2, big) == NmVector(2, bigNear));
  EXPECT_TRUE(NmVector(3, 1.0) == 1.0 + 0.5e-12);
  EXPECT_TRUE(NmVector(3, 1.0) != 1.0 + 2e-12);
  NmVector withNaN(2, 1.0);
  withNaN[1] = kNaN;
  EXPECT_FALSE(withNaN == withNaN);
  EXPECT_TRUE(withNaN != withNaN);
}

TEST(NmVector, OrderRelationsHoldForEveryCoordinate) {
  struct Case {
    double a0, a1, b0, b1;
    bool lt, le, gt, ge;
  };
  const Case cases[] = {
      {1, 2, 2, 3, true, true, false, false},   {1, 3, 2, 3, false, true, false, false},
      {3, 3, 2, 3, false, false, false, true},  {3, 4, 2, 3, false, false, true, true},
      {1, 4, 2, 3, false, false, false, false},  // mixed: no relation
  };
  for (const Case& c : cases) {
    const double av[2] = {c.a0, c.a1};
    const double bv[2] = {c.b0, c.b1};
    const NmVector a(2, av), b(2, bv);
    EXPECT_EQ(a < b, c.lt);
    EXPECT_EQ(a <= b, c.le);
    EXPECT_EQ(a > b, c.gt);
    EXPECT_EQ(a >= b, c.ge);
  }
  const double v[3] = {1.0, 2.0, 3.0};
  const NmVector x(3, v);
  EXPECT_TRUE(x > 0.5);
  EXPECT_TRUE(x >= 1.0);
  EXPECT_FALSE(x > 1.0);
  EXPECT_TRUE(x < 3.5);
  EXPECT_TRUE(x <= 3.0);
  EXPECT_FALSE(x < 3.0);
  NmVector n(2, 0.0);
  n[0] = kNaN;
  EXPECT_FALSE(n < 1.0);
  EXPECT_FALSE(n >= -1.0);
}

TEST(NmIntVec, ConstructionAndReset) {
  NmIntVec empty;
  EXPECT_EQ(empty.dim(), 0);
  NmIntVec zeros(3);
  EXPECT_TRUE(zeros == 0);
  NmIntVec sevens(3, 7);
  EXPECT_TRUE(sevens == 7);
  const int vals[4] = {4, -2, 9, 0};
  NmIntVec v(4, vals);
  NmIntVec copy(v);
  copy[0] = 100;
  EXPECT_EQ(v[0], 4);

  // Unlike NmVector, an unchanged dimension is zeroed too.
  v.reset(4);
  EXPECT_EQ(v.dim(), 4);
  EXPECT_TRUE(v == 0);
  v.reset(6);
  EXPECT_EQ(v.dim(), 6);
  EXPECT_TRUE(v == 0);
  v.reset(0);
  EXPECT_EQ(v.dim(), 0);
  v = 5;  // no coordinates: nothing to set
  v.reset(2);
  v = 5;
  EXPECT_TRUE(v == 5);
}

TEST(NmIntVec, AssignmentAcrossDimensions) {
  const int vals[5] = {1, 2, 3, 4, 5};
  NmIntVec a(2, 9);
  const NmIntVec b(5, vals);
  a = b;
  ASSERT_EQ(a.dim(), 5);
  EXPECT_TRUE(a == b);
  a = NmIntVec(1, 3);
  EXPECT_EQ(a.dim(), 1);
  EXPECT_EQ(a[0], 3);
  a = NmIntVec();
  EXPECT_EQ(a.dim(), 0);
  NmIntVec& alias = a;
  a = alias;
  EXPECT_EQ(a.dim(), 0);
}

TEST(NmIntVec, IntegerArithmeticTruncatesTowardZero) {
  const NmIntVec sevens(3, 7);
  EXPECT_TRUE(sevens / 2 == 3);
  const int mixed[3] = {-7, 7, -1};
  const NmIntVec q = NmIntVec(3, mixed) / 2;
  EXPECT_EQ(q[0], -3);  // truncation, not flooring (-4)
  EXPECT_EQ(q[1], 3);
  EXPECT_EQ(q[2], 0);
  const NmIntVec unchanged = sevens / 0;  // no trap on a zero divisor
  EXPECT_TRUE(unchanged == 7);

  const int av[3] = {1, 2, 3};
  const int bv[3] = {10, 20, 30};
  const NmIntVec a(3, av), b(3, bv);
  const NmIntVec s = a + b;
  EXPECT_EQ(s[2], 33);
  EXPECT_EQ((b - a)[1], 18);
  EXPECT_EQ((-a)[0], -1);
  EXPECT_EQ((3 * a)[2], 9);
  NmIntVec c(a);
  c += b;
  c -= a;
  EXPECT_TRUE(c == b);
  c *= -1;
  c.negate();
  EXPECT_TRUE(c == b);
}

TEST(NmIntVec, ComparisonsAreExact) {
  const int av[2] = {1, 2};
  const int bv[2] = {2, 3};
  const int cv[2] = {1, 3};
  const NmIntVec a(2, av), b(2, bv), c(2, cv);
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(c < b);
  EXPECT_TRUE(c <= b);
  EXPECT_TRUE(b > a);
  EXPECT_TRUE(b >= c);
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(a != c);
  EXPECT_TRUE(a >= 1);
  EXPECT_FALSE(a > 1);
  EXPECT_TRUE(a < 3);
  EXPECT_TRUE(a != 1);
  NmIntVec e;
  EXPECT_TRUE(e == e);
  EXPECT_FALSE(e != 4);
  EXPECT_TRUE(e < 0);
}

}  // namespace
