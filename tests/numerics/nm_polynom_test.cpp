#include <gtest/gtest.h>
#include <zyge.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// lead * prod (x - r_i), built by exact multiplications of linear factors.
NmPolynom fromRoots(const std::vector<double>& roots, double lead = 1.0) {
  NmPolynom p(lead);
  for (double r : roots) {
    NmVector c(2);
    c[0] = -r;
    c[1] = 1.0;
    p *= NmPolynom(c);
  }
  return p;
}

NmPolynom poly(const std::vector<double>& ascending) {
  return NmPolynom(NmVector(static_cast<int>(ascending.size()), ascending.data()));
}

std::vector<double> sorted(const NmVector& v) {
  std::vector<double> out(v.data(), v.data() + v.dim());
  std::sort(out.begin(), out.end());
  return out;
}

// Every computed root lies near a true root and every distinct true root is
// hit: catches lost roots, spurious roots and roots reported twice.
void expectRootSet(const NmVector& found, const std::vector<double>& truth, double tol) {
  std::vector<double> got = sorted(found);
  ASSERT_EQ(got.size(), truth.size());
  std::vector<double> want = truth;
  std::sort(want.begin(), want.end());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "root " << i;
}

// ---------------------------------------------------------------------------
// Construction, access, normalisation

TEST(NmPolynom, ConstructionAndAccess) {
  const NmPolynom one;
  EXPECT_EQ(one.degree(), 0);
  EXPECT_EQ(one[0], 1.0);

  const NmPolynom zeros(3);
  EXPECT_EQ(zeros.degree(), 3);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(zeros[i], 0.0);

  const NmPolynom c(2.5);
  EXPECT_EQ(c.degree(), 0);
  EXPECT_EQ(c(7.0), 2.5);

  const NmPolynom p = poly({1, 2, 3});  // 1 + 2x + 3x^2
  EXPECT_EQ(p.degree(), 2);
  EXPECT_EQ(p(2.0), 17.0);
  EXPECT_EQ(p.coeff().dim(), 3);

  const NmPolynom empty{NmVector()};
  EXPECT_EQ(empty.degree(), -1);
  EXPECT_EQ(empty(3.0), 0.0);
  EXPECT_EQ(empty.norm(), 0.0);
  EXPECT_EQ(empty.longValue(3.0), 0.0);

  NmPolynom q = p;
  q = 4.0;
  EXPECT_EQ(q.degree(), 0);
  EXPECT_EQ(q(9.0), 4.0);
  q.reset(2);
  EXPECT_EQ(q.degree(), 2);
  EXPECT_EQ(q(1.5), 0.0);
}

// normalize lowers the degree but keeps the coefficient vector, so entries
// beyond the degree must be ignored by every later operation.
TEST(NmPolynom, NormalizeKeepsCoefficientsAndIgnoresTail) {
  NmPolynom p = poly({-1, 1, 1e-13, 5e-14});
  p.normalize(1e-12);
  EXPECT_EQ(p.degree(), 1);
  EXPECT_EQ(p.coeff().dim(), 4);
  EXPECT_EQ(p(3.0), 2.0);  // the tail 1e-13 x^2 + 5e-14 x^3 is not read
  const NmPolynom sum = p + poly({1});
  EXPECT_EQ(sum.degree(), 1);
  EXPECT_EQ(sum(3.0), 3.0);
  EXPECT_EQ(p.derivative().degree(), 0);

  NmPolynom tiny = poly({1e-13, 1e-14});
  tiny.normalize(1e-12);
  EXPECT_EQ(tiny.degree(), 0);  // nothing above tol: degree 0

  // NaN is never taken for a small coefficient.
  NmPolynom bad = poly({1, std::numeric_limits<double>::quiet_NaN()});
  bad.normalize(1e-12);
  EXPECT_EQ(bad.degree(), 1);
}

// ---------------------------------------------------------------------------
// Evaluation

TEST(NmPolynom, EvaluationWithDerivativesMatchesClosedForms) {
  const NmPolynom p = fromRoots({1, 2, 3});  // x^3 - 6x^2 + 11x - 6
  for (double x : {-2.5, 0.0, 0.75, 1.5, 2.0, 10.0}) {
    const double f = (x - 1) * (x - 2) * (x - 3);
    const double d1 = 3 * x * x - 12 * x + 11;
    const double d2 = 6 * x - 12;
    EXPECT_NEAR(p.value(x), f, 1e-12 * (1 + std::fabs(f)));
    EXPECT_NEAR(p.longValue(x), f, 1e-12 * (1 + std::fabs(f)));
    double fv, dv;
    p.d1value(x, fv, dv);
    EXPECT_NEAR(fv, f, 1e-12 * (1 + std::fabs(f)));
    EXPECT_NEAR(dv, d1, 1e-12 * (1 + std::fabs(d1)));
    double out[3];
    p.d2value(x, out);
    EXPECT_NEAR(out[0], f, 1e-12 * (1 + std::fabs(f)));
    EXPECT_NEAR(out[1], d1, 1e-12 * (1 + std::fabs(d1)));
    EXPECT_NEAR(out[2], d2, 1e-12 * (1 + std::fabs(d2)));
  }
  double f, df;
  NmPolynom(3.0).d1value(5.0, f, df);
  EXPECT_EQ(f, 3.0);
  EXPECT_EQ(df, 0.0);
}

// Near a triple root the expanded form cancels to 1e-15 out of terms of size
// 3. Summing the signs apart in an extended type keeps the digits that plain
// double Horner loses (only checked where long double is wider).
TEST(NmPolynom, LongValueKeepsDigitsNearCancellation) {
  const NmPolynom p = poly({-1, 3, -3, 1});  // (x - 1)^3
  const double x = 1.0 + 1e-5;
  const double d = x - 1.0;  // exact
  const double exact = d * d * d;
  if (std::numeric_limits<long double>::digits > std::numeric_limits<double>::digits) {
    EXPECT_NEAR(p.longValue(x), exact, 1e-3 * exact);
  } else {
    EXPECT_NEAR(p.longValue(x), exact, 1e-15);
  }
}

TEST(NmPolynom, NormHeightAndRootBound) {
  const NmPolynom p = poly({-6, 11, -6, 2});
  EXPECT_EQ(p.norm(), 11.0);
  EXPECT_EQ(p.height(), 5.5);
  EXPECT_EQ(NmPolynom(-3.0).norm(), 3.0);
  EXPECT_EQ(NmPolynom(-3.0).height(), 0.0);
  // root(x, y) runs Newton from -B and +B (B = height + 1 = 5 for x^2 - 4):
  // the left run ends on -2, the right one on 2.
  double x = 0, y = 0;
  EXPECT_EQ(fromRoots({-2, 2}).root(x, y), 3);
  EXPECT_NEAR(x, -2.0, 1e-12);
  EXPECT_NEAR(y, 2.0, 1e-12);
}

// Bernstein coefficients bound the range: checked against dense sampling,
// on translated and scaled intervals. c_0 = p(a) and c_n = p(b) exactly in
// exact arithmetic, which a wrong scaling f_k or binomial row breaks.
TEST(NmPolynom, EstimateBoundsTheRange) {
  const NmPolynom p = fromRoots({-1.5, 0.25, 2.0}, 0.7);
  struct Case {
    double a, b;
  };
  for (Case c : {Case{-2, 3}, Case{0, 1}, Case{0.3, 0.31}, Case{10, 12}, Case{-3, -2}}) {
    double lo, hi;
    p.estimate(c.a, c.b, lo, hi);
    double mn = 1e300, mx = -1e300;
    for (int i = 0; i <= 1000; ++i) {
      const double v = p(c.a + (c.b - c.a) * i / 1000.0);
      mn = std::min(mn, v);
      mx = std::max(mx, v);
    }
    const double slack = 1e-9 * (1 + std::fabs(mn) + std::fabs(mx));
    EXPECT_LE(lo, mn + slack) << c.a << " " << c.b;
    EXPECT_GE(hi, mx - slack) << c.a << " " << c.b;
  }
  // x^2 on [0, 1]: Bernstein coefficients (0, 0, 1), the exact range.
  double lo, hi;
  poly({0, 0, 1}).estimate(0, 1, lo, hi);
  EXPECT_NEAR(lo, 0.0, 1e-15);
  EXPECT_NEAR(hi, 1.0, 1e-15);
  // (x - 0.5)^2 on [0, 1]: (0.25, -0.25, 0.25).
  poly({0.25, -1, 1}).estimate(0, 1, lo, hi);
  EXPECT_NEAR(lo, -0.25, 1e-15);
  EXPECT_NEAR(hi, 0.25, 1e-15);
  NmPolynom(4.0).estimate(-1, 1, lo, hi);
  EXPECT_EQ(lo, 4.0);
  EXPECT_EQ(hi, 4.0);
}

// ---------------------------------------------------------------------------
// Arithmetic

TEST(NmPolynom, AdditionSubtractionAndScaling) {
  const NmPolynom a = poly({1, 2});        // 1 + 2x
  const NmPolynom b = poly({3, 0, 0, 4});  // 3 + 4x^3
  const NmPolynom s = a + b;
  EXPECT_EQ(s.degree(), 3);
  const NmPolynom d = a - b;
  const NmPolynom e = b - a;
  EXPECT_EQ(d.degree(), 3);
  for (double x : {-1.5, 0.0, 2.0}) {
    EXPECT_DOUBLE_EQ(s(x), a(x) + b(x));
    EXPECT_DOUBLE_EQ(d(x), a(x) - b(x));  // longer second operand is negated
    EXPECT_DOUBLE_EQ(e(x), b(x) - a(x));
    EXPECT_DOUBLE_EQ((-a)(x), -a(x));
    EXPECT_DOUBLE_EQ((2.5 * b)(x), 2.5 * b(x));
    EXPECT_DOUBLE_EQ((b / 4.0)(x), b(x) / 4.0);
  }
  NmPolynom c = a;
  c += b;
  c -= a;
  for (double x : {-1.0, 0.5, 3.0}) EXPECT_DOUBLE_EQ(c(x), b(x));
  c *= 2.0;
  c /= 4.0;
  c.negate();
  EXPECT_DOUBLE_EQ(c(2.0), -0.5 * b(2.0));
}

TEST(NmPolynom, ProductAgreesPointwise) {
  // The product of 1 + x and the constant 2 is 2 + 2x.
  const NmPolynom two = poly({1, 1}) * NmPolynom(2.0);
  EXPECT_EQ(two.degree(), 1);
  EXPECT_EQ(two[0], 2.0);
  EXPECT_EQ(two[1], 2.0);
  const NmPolynom a = poly({1, -2, 0.5});
  const NmPolynom b = poly({-3, 0, 1, 2});
  NmPolynom ab = a * b;
  EXPECT_EQ(ab.degree(), 5);
  for (double x : {-2.0, -0.5, 0.0, 1.25, 3.0})
    EXPECT_NEAR(ab(x), a(x) * b(x), 1e-12 * (1 + std::fabs(ab(x))));
  NmPolynom c = a;
  c *= b;
  EXPECT_EQ(c.degree(), 5);
  EXPECT_DOUBLE_EQ(c(1.5), ab(1.5));
  EXPECT_EQ((a * NmPolynom(-1)).degree(), -1);  // with the zero polynomial
}

TEST(NmPolynom, SyntheticDivision) {
  double rem = -1;
  const NmPolynom q = poly({-4, 0, 1}).euclid(2.0, rem);  // x^2 - 4 by x - 2
  EXPECT_EQ(q.degree(), 1);
  EXPECT_EQ(q[0], 2.0);
  EXPECT_EQ(q[1], 1.0);
  EXPECT_EQ(rem, 0.0);
  // rem = p(r) and q (x - r) + rem = p.
  const NmPolynom p = poly({5, -1, 2, 3});
  const NmPolynom q2 = p.euclid(-1.5, rem);
  EXPECT_EQ(rem, p(-1.5));
  for (double x : {-2.0, 0.0, 1.0}) EXPECT_NEAR(q2(x) * (x + 1.5) + rem, p(x), 1e-12);
  const NmPolynom q0 = NmPolynom(7.0).euclid(3.0, rem);
  EXPECT_EQ(rem, 7.0);
  EXPECT_EQ(q0.degree(), -1);
}

// q d + r = p with deg r < deg d, over several shapes; a wrong index in the
// subtraction loop or a missing zeroing of the top breaks the identity.
TEST(NmPolynom, LongDivisionRoundTrip) {
  const std::vector<std::vector<double>> nums = {
      {1, -3, 0, 2, 5, -1}, {4, 0, 0, 1}, {-2, 7, 1}, {0.5, 0.25, -1, 3, 0, 0, 2}};
  const std::vector<std::vector<double>> dens = {{1, 1}, {-2, 0, 1}, {3, -1, 0.5, 2}, {7}};
  for (const auto& nv : nums) {
    for (const auto& dv : dens) {
      const NmPolynom p = poly(nv), d = poly(dv);
      if (d.degree() > p.degree()) continue;
      NmPolynom r;
      const NmPolynom q = p.euclid(d, r);
      EXPECT_EQ(q.degree(), p.degree() - d.degree());
      EXPECT_EQ(r.degree(), d.degree() - 1);
      for (double x : {-1.7, -0.3, 0.0, 0.9, 2.2}) {
        EXPECT_NEAR(q(x) * d(x) + r(x), p(x), 1e-10 * (1 + std::fabs(p(x))));
      }
      const NmPolynom q2 = p / d;
      EXPECT_DOUBLE_EQ(q2(1.1), q(1.1));
      NmPolynom p2 = p;
      p2 /= d;
      EXPECT_DOUBLE_EQ(p2(1.1), q(1.1));
    }
  }
}

TEST(NmPolynom, LongDivisionDegenerateDivisors) {
  const NmPolynom p = fromRoots({1, 2, 3});
  NmPolynom r;
  // Divisor of higher degree: no quotient, the remainder is the dividend.
  const NmPolynom small = poly({1, 2});
  NmPolynom q = small.euclid(p, r);
  EXPECT_LT(q.degree(), 0);
  EXPECT_EQ(q(2.0), 0.0);
  EXPECT_EQ(r.degree(), 1);
  EXPECT_EQ(r(3.0), 7.0);
  // A zero leading coefficient in the divisor (0 x^2 + x - 1) divides by
  // x - 1 instead of by zero.
  q = p.euclid(poly({-1, 1, 0}), r);
  EXPECT_EQ(q.degree(), 2);
  for (double x : {0.0, 2.5, 4.0}) EXPECT_NEAR(q(x), (x - 2) * (x - 3), 1e-12);
  EXPECT_NEAR(r(0.0), 0.0, 1e-12);
  // The zero polynomial divides nothing.
  q = p.euclid(poly({0, 0}), r);
  EXPECT_LT(q.degree(), 0);
  EXPECT_EQ(r(5.0), p(5.0));
  // Remainder written into the dividend itself.
  NmPolynom self = p;
  q = self.euclid(poly({-1, 1}), self);
  EXPECT_EQ(self.degree(), 0);
  EXPECT_NEAR(self(9.0), 0.0, 1e-12);
}

TEST(NmPolynom, DerivativeAndReverse) {
  const NmPolynom p = poly({5, -1, 2, 3});
  const NmPolynom d = p.derivative();
  EXPECT_EQ(d.degree(), 2);
  EXPECT_EQ(d[0], -1.0);
  EXPECT_EQ(d[1], 4.0);
  EXPECT_EQ(d[2], 9.0);
  const NmPolynom d0 = NmPolynom(7.0).derivative();
  EXPECT_EQ(d0.degree(), 0);
  EXPECT_EQ(d0[0], 0.0);

  NmPolynom r = poly({1, 2, 3, 4});
  r.reverse();
  EXPECT_EQ(r[0], 4.0);
  EXPECT_EQ(r[1], 3.0);
  EXPECT_EQ(r[2], 2.0);
  EXPECT_EQ(r[3], 1.0);
  // x^n p(1/x)
  const NmPolynom o = poly({1, 2, 3, 4});
  for (double x : {0.5, 2.0, -3.0}) EXPECT_NEAR(r(x), x * x * x * o(1 / x), 1e-12);
}

// ---------------------------------------------------------------------------
// Newton roots

TEST(NmPolynom, RootsOfTheLowDegreeClosedForms) {
  NmVector roots;
  poly({2, -3, 1}).root(roots);
  ASSERT_EQ(roots.dim(), 2);
  EXPECT_NEAR(roots[0], 1.0, 1e-15);  // ascending
  EXPECT_NEAR(roots[1], 2.0, 1e-15);

  poly({1, 0, 1}).root(roots);
  EXPECT_EQ(roots.dim(), 0);

  poly({1, -2, 1}).root(roots);  // double root: one
  ASSERT_EQ(roots.dim(), 1);
  EXPECT_EQ(roots[0], 1.0);

  poly({-1, 1, 1e-13}).root(roots);  // normalised to degree 1
  ASSERT_EQ(roots.dim(), 1);
  EXPECT_EQ(roots[0], 1.0);

  // The second root comes from the product, not from a cancelling sum:
  // x^2 - 1e8 x + 1 has roots 1e-8 (to full precision) and 1e8.
  poly({1, -1e8, 1}).root(roots);
  ASSERT_EQ(roots.dim(), 2);
  EXPECT_NEAR(roots[0], 1e-8, 1e-22);
  EXPECT_NEAR(roots[1], 1e8, 1e-6);
  poly({1, 1e8, 1}).root(roots);
  ASSERT_EQ(roots.dim(), 2);
  EXPECT_NEAR(roots[0], -1e8, 1e-6);
  EXPECT_NEAR(roots[1], -1e-8, 1e-22);

  // Zero polynomial, constants and a degenerate leading coefficient.
  poly({0, 0, 0}).root(roots);
  EXPECT_EQ(roots.dim(), 0);
  NmPolynom(5.0).root(roots);
  EXPECT_EQ(roots.dim(), 0);
  poly({2, -3, 1, 0}).root(roots);
  expectRootSet(roots, {1, 2}, 1e-14);
}

// Polynomials built from known roots, translated and scaled. Covers the
// Newton scheme from both ends of the bound, deflation and polishing.
TEST(NmPolynom, RootsOfPolynomialsBuiltFromKnownRoots) {
  struct Case {
    std::vector<double> roots;
    double lead;
  };
  const std::vector<Case> cases = {
      {{1, 2, 3}, 1},
      {{-2, -0.5, 1, 3}, 1},
      {{-2, -0.5, 1, 3}, -4.5},
      {{0, 1e-3, 5}, 2},
      {{-7, -1, 2, 4, 9}, 0.25},
      {{-1, 0, 1}, 1},
      {{0.1, 0.2, 0.3, 0.4}, 10},
  };
  for (const Case& c : cases) {
    for (double shift : {0.0, 3.5}) {
      for (double scale : {1.0, 0.01, 100.0}) {
        std::vector<double> rs;
        for (double r : c.roots) rs.push_back(scale * (r + shift));
        NmVector roots;
        fromRoots(rs, c.lead).root(roots);
        double tol = 1e-9 * scale * (1 + std::fabs(shift) + 10);
        expectRootSet(roots, rs, tol);
      }
    }
  }
  // The cubic 1, 2, 3 of the documentation: each root polished on p itself.
  NmVector roots;
  const NmPolynom cubic = poly({-6, 11, -6, 1});
  cubic.root(roots);
  expectRootSet(roots, {1, 2, 3}, 1e-13);
  for (int i = 0; i < roots.dim(); ++i) EXPECT_LT(std::fabs(cubic(roots[i])), 1e-13);
}

// With complex roots both Newton runs can end on the same real root; it must
// be stored once (deflating by it twice would also corrupt the quotient).
TEST(NmPolynom, RootFoundFromBothEndsIsStoredOnce) {
  NmVector roots;
  ((poly({1, 0, 1})) * fromRoots({5})).root(roots);  // (x^2 + 1)(x - 5)
  expectRootSet(roots, {5}, 1e-12);
  (poly({4, 2, 1}) * fromRoots({-3})).root(roots);  // (x^2 + 2x + 4)(x + 3)
  expectRootSet(roots, {-3}, 1e-12);
  (poly({1, 0, 1}) * fromRoots({-1, 2})).root(roots);  // two real, two complex
  expectRootSet(roots, {-1, 2}, 1e-12);
  (poly({1, 0, 1}) * poly({1, 0, 0, 0, 1})).root(roots);  // no real root
  EXPECT_EQ(roots.dim(), 0);
  poly({1, 0, 0, 0, 1}).root(roots);
  EXPECT_EQ(roots.dim(), 0);
}

// Multiple roots are found by deflation as often as their multiplicity;
// every reported value is close to a true root and each distinct root shows.
TEST(NmPolynom, MultipleAndClusteredRoots) {
  struct Case {
    std::vector<double> roots;
    double tol;
  };
  const std::vector<Case> cases = {
      {{1, 1, 3}, 1e-6},         {{-2, 1, 1}, 1e-6},        {{2, 2, 2}, 1e-4},
      {{-1, 0.5, 0.5, 4}, 1e-6}, {{1, 1.001, 1.002}, 1e-6}, {{-3, 2, 2.0001}, 1e-6},
      {{5, 5, 5}, 1e-4},         {{-1, -1, -1, 3}, 1e-4},
  };
  for (const Case& c : cases) {
    NmVector roots;
    fromRoots(c.roots).root(roots);
    ASSERT_GT(roots.dim(), 0);
    ASSERT_LE(roots.dim(), static_cast<int>(c.roots.size()));
    for (int i = 0; i < roots.dim(); ++i) {
      double best = 1e300;
      for (double r : c.roots) best = std::min(best, std::fabs(roots[i] - r));
      EXPECT_LT(best, c.tol) << "spurious root " << roots[i];
    }
    for (double r : c.roots) {
      double best = 1e300;
      for (int i = 0; i < roots.dim(); ++i) best = std::min(best, std::fabs(roots[i] - r));
      EXPECT_LT(best, c.tol) << "lost root " << r;
    }
  }
}

TEST(NmPolynom, NewtonAndPolishStopOnBadInput) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const NmPolynom p = fromRoots({1, 2, 3});
  double x = nan;
  EXPECT_FALSE(p.root(x));
  x = nan;
  EXPECT_FALSE(p.polish(x));
  // No real root: Newton wanders and stops within its cap.
  x = 0.3;
  EXPECT_FALSE(poly({1, 0, 1}).root(x));
  // A vanishing derivative is a failure, not a division by zero.
  x = 0.0;
  EXPECT_FALSE(poly({1, 0, 1}).polish(x));
  // Polishing refines a converged root to the last digit, also from a
  // rougher start whose steps cross the root.
  x = 2.0 + 1e-9;
  EXPECT_TRUE(p.polish(x));
  EXPECT_NEAR(x, 2.0, 4e-16);
  x = 2.0 + 1e-4;
  EXPECT_TRUE(p.polish(x));
  EXPECT_NEAR(x, 2.0, 4e-16);
  x = 10.0;
  EXPECT_TRUE(p.root(x));
  EXPECT_NEAR(x, 3.0, 1e-10);
  // NaN coefficients end the search without roots.
  NmVector roots;
  poly({1, nan, 2, 1}).root(roots);
  EXPECT_EQ(roots.dim(), 0);
  double y;
  EXPECT_EQ(poly({1, 2, nan, 1}).root(x, y), 0);
}

// Backward error of x as a root of p, evaluated in long double:
// |p(x)| / sum |a_i| |x|^i.
double backwardError(const NmPolynom& p, double x) {
  long double v = 0, scale = 0;
  for (int i = p.degree(); i >= 0; --i) {
    v = v * x + p[i];
    scale = scale * std::fabs(x) + std::fabs(p[i]);
  }
  return scale > 0 ? static_cast<double>(std::fabs(v) / scale) : 0.0;
}

// root(x) and polish(x) report success only at a root: from every start of
// a grid, a true result has a rounding-level backward error and lies on a
// known root. Catches a sign change (a step across the root, or across a
// pole of the Newton map) or equal values at two points taken for a root.
TEST(NmPolynom, NewtonNeverSucceedsAtANonRoot) {
  struct Case {
    const char* what;
    NmPolynom p;
    std::vector<double> real;  // the real roots
  };
  const double r5 = 1.1673039782614187;  // x^5 - x - 1
  const std::vector<Case> cases = {
      {"x^3 - 1", poly({-1, 0, 0, 1}), {1}},
      {"x^5 - x - 1", poly({-1, -1, 0, 0, 0, 1}), {r5}},
      {"(x - 1)(x - 2)(x - 3)", fromRoots({1, 2, 3}), {1, 2, 3}},
      {"(x^2 + 1)(x - 5)", poly({1, 0, 1}) * fromRoots({5}), {5}},
      {"x^4 - 3x^2 + 0.5", poly({0.5, 0, -3, 0, 1}), {}},
  };
  std::vector<Case> all = cases;
  {
    // x^4 - 3x^2 + 0.5: x^2 = (3 +- sqrt 7) / 2
    const double u1 = std::sqrt((3 + std::sqrt(7.0)) / 2), u2 = std::sqrt((3 - std::sqrt(7.0)) / 2);
    all[4].real = {-u1, -u2, u2, u1};
  }
  // The starts from the reports: x^3 - 1 from -2 and 0.3, x^5 - x - 1 from 0.
  double x = -2.0;
  EXPECT_TRUE(all[0].p.root(x));
  EXPECT_NEAR(x, 1.0, 1e-15);
  x = 0.3;
  EXPECT_TRUE(all[0].p.root(x));
  EXPECT_NEAR(x, 1.0, 1e-15);
  for (const Case& c : all) {
    for (double start = -6.0; start <= 6.0; start += 0.05) {
      for (int polishing = 0; polishing < 2; ++polishing) {
        double r = start;
        const bool ok = polishing ? c.p.polish(r) : c.p.root(r);
        if (!ok) continue;
        EXPECT_LT(backwardError(c.p, r), 1e-14) << c.what << " from " << start << " at " << r;
        double gap = 1e300;
        for (double t : c.real) gap = std::min(gap, std::fabs(r - t));
        EXPECT_LT(gap, 1e-12) << c.what << " from " << start << " at " << r;
      }
    }
  }
}

// Multiple roots whose value is not a double: rounding the coefficients
// splits them into a close pair or a complex pair with a tiny imaginary
// part, where Newton from the ends stalls. Every distinct root must be
// found (to the attainable sqrt(eps) accuracy), nothing else reported.
TEST(NmPolynom, NonRepresentableMultipleRootsAreFound) {
  struct Case {
    NmPolynom p;
    std::vector<double> distinct;
  };
  const double s3 = std::sqrt(3.0);
  const std::vector<Case> cases = {
      {fromRoots({0.3, 0.3, -0.7}), {0.3, -0.7}},
      {fromRoots({1, 1}) * poly({1, 4, 1}), {1, -2 - s3, -2 + s3}},
      {fromRoots({0.1, 0.1, 0.7, -2}), {0.1, 0.7, -2}},
      {fromRoots({1.0 / 3, 1.0 / 3, 2, 2}), {1.0 / 3, 2}},
      {fromRoots({-0.6, -0.6}) * poly({1, 0, 1}), {-0.6}},
      {fromRoots({0.7, 0.7, 0.7, -1.3}), {0.7, -1.3}},
      {fromRoots({0.2, 0.2}, 5) * poly({2, -1, 1}), {0.2}},
  };
  for (const Case& c : cases) {
    for (double scale : {1.0, 1e-4, 1e4}) {
      const NmPolynom p = scale * c.p;
      NmVector roots;
      p.root(roots);
      ASSERT_GT(roots.dim(), 0);
      // A triple root is attainable to about eps^(1/3).
      const double tol = 5e-5;
      for (int i = 0; i < roots.dim(); ++i) {
        double gap = 1e300;
        for (double r : c.distinct) gap = std::min(gap, std::fabs(roots[i] - r));
        EXPECT_LT(gap, tol) << "spurious root " << roots[i];
        EXPECT_LT(backwardError(p, roots[i]), 4e-14);
      }
      for (double r : c.distinct) {
        double gap = 1e300;
        for (int i = 0; i < roots.dim(); ++i) gap = std::min(gap, std::fabs(roots[i] - r));
        EXPECT_LT(gap, r == 0.7 ? tol : 3e-7) << "lost root " << r;
      }
    }
  }
}

// Random polynomials: every distinct real root that the Sturm chain counts
// is found, and every reported value is a root. Built from random real
// roots times random quadratics without real roots, so the real roots are
// also known; and with random coefficients, where only the count is.
TEST(NmPolynom, RandomPolynomialsAgainstSturmCounts) {
  unsigned state = 12345u;
  const auto uniform = [&state](double lo, double hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * ((state >> 8) / 16777216.0);
  };
  for (int trial = 0; trial < 300; ++trial) {
    const int nReal = trial % 5;
    std::vector<double> real;
    for (int i = 0; i < nReal; ++i) {
      double r;
      bool apart;
      do {  // keep roots apart: the chain merges roots closer than ~1e-6
        r = uniform(-5, 5);
        apart = true;
        for (double q : real) apart = apart && std::fabs(q - r) > 1e-3;
      } while (!apart);
      real.push_back(r);
    }
    // A double root in a third of the cases.
    if (nReal > 0 && trial % 3 == 0) real.push_back(real[0]);
    NmPolynom p = fromRoots(real, uniform(0.5, 3) * (trial % 2 ? 1 : -1));
    const int nQuad = 1 + trial % 2;
    for (int i = 0; i < nQuad; ++i) {
      const double re = uniform(-4, 4), im = uniform(0.3, 3);
      p *= poly({re * re + im * im, -2 * re, 1});
    }
    NmVector roots;
    p.root(roots);
    for (int i = 0; i < roots.dim(); ++i) EXPECT_LT(backwardError(p, roots[i]), 4e-14);
    std::vector<double> distinct = real;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (double r : distinct) {
      double gap = 1e300;
      for (int i = 0; i < roots.dim(); ++i) gap = std::min(gap, std::fabs(roots[i] - r));
      // A double root of a degree-8 polynomial with coefficients up to 1e4
      // is attainable to some 1e-5.
      const bool twice = std::count(real.begin(), real.end(), r) > 1;
      EXPECT_LT(gap, twice ? 1e-5 : 1e-9) << "trial " << trial << " lost root " << r;
    }
  }
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 3 + trial % 6;
    NmVector c(n + 1);
    for (int i = 0; i <= n; ++i) c[i] = uniform(-1, 1);
    const NmPolynom p(c);
    NmVector roots;
    p.root(roots);
    NmPolynom counted = p / p.norm();
    const int distinct = counted.rootCount(0, 0.0);
    std::vector<double> got = sorted(roots);
    got.erase(std::unique(got.begin(), got.end(),
                          [](double a, double b) { return std::fabs(a - b) <= 1e-7; }),
              got.end());
    EXPECT_EQ(static_cast<int>(got.size()), distinct) << "trial " << trial;
    for (double r : got) EXPECT_LT(backwardError(p, r), 4e-14) << "trial " << trial;
  }
}

// ---------------------------------------------------------------------------
// Sturm chain

TEST(NmPolynom, RootCountsOfXCubedMinusX) {
  NmPolynom p = poly({0, -1, 0, 1});
  EXPECT_EQ(p.rootCount(0, 0.0), 3);
  EXPECT_NE(p.chain(), nullptr);  // built on first use and kept
  EXPECT_EQ(p.rootCount(-1, 0.5), 2);
  EXPECT_EQ(p.rootCount(1, 0.5), 1);
  EXPECT_EQ(p.rootCount(-1, -2.0), 0);
  EXPECT_EQ(p.rootCount(1, 2.0), 0);
}

// At x = 0 the Horner evaluation of every member is exact (no digits lost),
// so the count there is reliable: the vanishing member is skipped and a root
// at x counts as at or below x. A count that stopped at the vanishing member
// would report all 3 roots below 0. Where an evaluation cancels to zero
// (the roots +-1, or 1, 2, 3 below) the count is reported unreliable rather
// than guessed.
TEST(NmPolynom, RootCountsAtExactRootsAndIntervalEnds) {
  NmPolynom p = poly({0, -1, 0, 1});  // roots -1, 0, 1
  EXPECT_EQ(p.rootCount(-1, 0.0), 2);
  EXPECT_EQ(p.rootCount(1, 0.0), 1);
  EXPECT_EQ(p.rootCount(-0.5, 0.0, 1e-12), 1);  // (a, b] holds b = 0 ...
  EXPECT_EQ(p.rootCount(0.0, 0.5, 1e-12), 0);   // ... and not a = 0
  EXPECT_EQ(p.rootCount(-1, -1.0), -1);
  EXPECT_EQ(p.rootCount(1, 1.0), -1);

  NmPolynom q = fromRoots({1, 2, 3});
  struct Case {
    double a, b;
    int n;
  };
  for (Case c :
       {Case{0, 4, 3}, Case{0.5, 1.5, 1}, Case{1.5, 3.5, 2}, Case{2.1, 2.5, 0}, Case{3.5, 10, 0},
        Case{-5, 2.5, 2}, Case{1, 3, -1}, Case{0.5, 2, -1}, Case{3, 10, -1}}) {
    EXPECT_EQ(q.rootCount(c.a, c.b, 1e-12), c.n) << c.a << " " << c.b;
  }
}

// At a quadruple root the attainable accuracy (1e-4) leaves values of
// 1e-16 where Newton crosses the vanishing slope, which it does not accept:
// the search may give up, but it reports no crude root.
TEST(NmPolynom, QuadrupleRootGivesNoFalseRoots) {
  NmVector roots;
  fromRoots({1, 1, 1, 1}).root(roots);
  for (int i = 0; i < roots.dim(); ++i) EXPECT_NEAR(roots[i], 1.0, 1e-3);
}

TEST(NmPolynom, RootCountsOfAssortedPolynomials) {
  struct Case {
    NmPolynom p;
    int all;
  };
  const std::vector<Case> cases = {
      {poly({1, 0, 1}), 0},
      {poly({1, 0, 0, 0, 1}), 0},
      {fromRoots({-4, -1, 0.5, 2, 6}), 5},
      {fromRoots({1, 1, 2}), 2},  // distinct roots
      {fromRoots({1, 1, 1, 5}), 2},
      {poly({1, 0, 1}) * fromRoots({-2, 3}), 2},
      {fromRoots({1, 1.01, 1.02}), 3},
      {poly({1, 0, 0, 1}), 1},  // x^3 + 1
  };
  for (Case c : cases) {
    NmPolynom p = c.p;
    EXPECT_EQ(p.rootCount(0, 0.0), c.all);
  }
  NmPolynom constant(4.0);
  EXPECT_EQ(constant.rootCount(0, 0.0), 0);
  EXPECT_EQ(constant.rootCount(-1, 1.0), 0);
  EXPECT_EQ(constant.rootCount(-1.0, 1.0, 1e-12), 0);
  NmPolynom zeroLead = poly({-2, 1, 0, 0});  // x - 2 with two zero leading terms
  EXPECT_EQ(zeroLead.rootCount(0, 0.0), 1);
  EXPECT_EQ(zeroLead.rootCount(-1, 2.5), 1);
  EXPECT_EQ(zeroLead.rootCount(-1, 1.5), 0);
}

// The chain of a polynomial with a repeated factor ends in a vanishing
// remainder: the result is gcd(p, p'), and the chain is that of the
// square-free part.
TEST(NmPolynom, SturmReturnsTheGreatestCommonDivisor) {
  NmPolynom p = fromRoots({1, 1, 2});
  const NmPolynom g = p.sturm(1e-12);
  ASSERT_EQ(g.degree(), 1);
  EXPECT_NEAR(-g[0] / g[1], 1.0, 1e-12);
  ASSERT_NE(p.chain(), nullptr);
  const NmPolynom& first = *p.chain()->poly;
  EXPECT_EQ(first.degree(), 2);  // (x - 1)(x - 2) up to a factor
  EXPECT_NEAR(first(1.0), 0.0, 1e-12);
  EXPECT_NEAR(first(2.0), 0.0, 1e-12);

  // Square-free: the last remainder, a constant.
  NmPolynom q = poly({0, -1, 0, 1});
  const NmPolynom last = q.sturm(1e-12);
  EXPECT_EQ(last.degree(), 0);
  int members = 0;
  for (const Sturm* s = q.chain(); s; s = s->next) ++members;
  EXPECT_EQ(members, 4);
  // Building again replaces the chain (no leak under the sanitizer).
  (void)q.sturm(1e-12);
  EXPECT_EQ(q.rootCount(0, 0.0), 3);

  NmPolynom c(3.0);
  EXPECT_EQ(c.sturm(1e-12)(0.0), 3.0);
  EXPECT_EQ(c.chain(), nullptr);
}

TEST(NmPolynom, CoefficientChangesDropTheChain) {
  NmPolynom p = poly({0, -1, 0, 1});
  EXPECT_EQ(p.rootCount(0, 0.0), 3);
  ASSERT_NE(p.chain(), nullptr);
  p[0] = 10.0;  // x^3 - x + 10: one real root
  EXPECT_EQ(p.chain(), nullptr);
  EXPECT_EQ(p.rootCount(0, 0.0), 1);
  p *= 2.0;
  EXPECT_EQ(p.chain(), nullptr);
  EXPECT_EQ(p.rootCount(0, 0.0), 1);
  p.normalize(1e-12);
  EXPECT_EQ(p.chain(), nullptr);
  p.rootCount(0, 0.0);
  p.reverse();
  EXPECT_EQ(p.chain(), nullptr);
  p.rootCount(0, 0.0);
  p = 5.0;
  EXPECT_EQ(p.chain(), nullptr);
  NmPolynom q = poly({0, -1, 0, 1});
  q.rootCount(0, 0.0);
  const NmPolynom copy = q;  // copies start without a chain
  EXPECT_EQ(copy.chain(), nullptr);
  q.releaseSturm();
  EXPECT_EQ(q.chain(), nullptr);
}

TEST(NmPolynom, DegradationAndUnreliableCounts) {
  // At the double nearest sqrt(2), x^2 - 2 evaluates to a few ulps of 2:
  // about 16 digits are lost, so the count there is unreliable.
  NmPolynom p = poly({-2, 0, 1});
  const double r = std::sqrt(2.0);
  EXPECT_GE(p.degradation(r), 15);
  EXPECT_LE(p.degradation(0.5), 1);
  EXPECT_EQ(p.degradation(0.0), 0);  // t = 0 cancels nothing
  EXPECT_EQ(p.rootCount(-1, r), -1);
  EXPECT_EQ(p.rootCount(-5.0, r, 1e-12), -1);
  // Away from the root counts are reliable.
  EXPECT_EQ(p.rootCount(-1, 1.5), 2);
  EXPECT_EQ(p.rootCount(-1, 1.4), 1);
  // A few digits lost at x = 1.41421356: value about -5e-9, well above tol.
  EXPECT_EQ(p.sturmCount(1.41421356, 1e-12), p.sturmCount(1.4, 1e-12));
  EXPECT_EQ(poly({1, 2}).degradation(std::numeric_limits<double>::quiet_NaN()) >= 15, true);
}

// bracket: one isolating interval (lo, hi] per distinct root, checked
// against the known roots; the chain is dropped afterwards.
TEST(NmPolynom, BracketIsolatesEachDistinctRoot) {
  struct Case {
    NmPolynom p;
    std::vector<double> distinct;
  };
  const std::vector<Case> cases = {
      {fromRoots({1, 1, 2}), {1, 2}},
      {poly({0, -1, 0, 1}), {-1, 0, 1}},  // the first split point is a root
      {fromRoots({1, 2, 3}), {1, 2, 3}},
      {fromRoots({-4, -1, 0.5, 2, 6}, 3), {-4, -1, 0.5, 2, 6}},
      {fromRoots({1, 1.01, 1.02}), {1, 1.01, 1.02}},
      {fromRoots({0, 1e-2, 2e-2}), {0, 1e-2, 2e-2}},
      {poly({1, 0, 1}) * fromRoots({-2, 3}), {-2, 3}},
      {fromRoots({2, 2, 2, -1}), {-1, 2}},
      {fromRoots({-0.5, 0.5}), {-0.5, 0.5}},
  };
  for (const Case& c : cases) {
    NmPolynom p = c.p;
    NmVector lo, hi;
    const int n = p.bracket(lo, hi, 1e-12);
    ASSERT_EQ(n, static_cast<int>(c.distinct.size()));
    ASSERT_EQ(lo.dim(), n);
    ASSERT_EQ(hi.dim(), n);
    EXPECT_EQ(p.chain(), nullptr);
    std::vector<int> hits(c.distinct.size(), 0);
    for (int i = 0; i < n; ++i) {
      EXPECT_LT(lo[i], hi[i]);
      int inside = 0;
      for (size_t k = 0; k < c.distinct.size(); ++k) {
        if (c.distinct[k] > lo[i] && c.distinct[k] <= hi[i]) {
          ++inside;
          ++hits[k];
        }
      }
      EXPECT_EQ(inside, 1) << "interval " << i << " (" << lo[i] << ", " << hi[i] << "]";
    }
    for (size_t k = 0; k < hits.size(); ++k) EXPECT_EQ(hits[k], 1) << c.distinct[k];
  }
  NmPolynom none = poly({1, 0, 1});
  NmVector lo(3), hi(3);
  EXPECT_EQ(none.bracket(lo, hi, 1e-12), 0);
  EXPECT_EQ(lo.dim(), 0);
  EXPECT_EQ(hi.dim(), 0);
  NmPolynom constant(2.0);
  EXPECT_EQ(constant.bracket(lo, hi, 1e-12), 0);
}

// dichotomy writes from the caller's index on and grows short vectors
// instead of writing past them.
TEST(NmPolynom, DichotomyAppendsFromCount) {
  NmPolynom p = fromRoots({1, 2, 3});
  (void)p.sturm(1e-12);
  NmVector lo(1), hi(1);
  lo[0] = hi[0] = -99;
  int count = 1;
  p.dichotomy(0.0, 4.0, 3, count, lo, hi, 1e-12);
  EXPECT_EQ(count, 4);
  ASSERT_EQ(lo.dim(), 4);
  EXPECT_EQ(lo[0], -99.0);
  for (int i = 1; i < 4; ++i) {
    EXPECT_LT(lo[i], static_cast<double>(i));
    EXPECT_GE(hi[i], static_cast<double>(i));
  }
}

// Non-finite input neither hangs nor crashes the counting machinery.
TEST(NmPolynom, SturmMachineryTerminatesOnNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  NmPolynom p = poly({1, nan, -3, 1});
  NmVector lo, hi;
  (void)p.bracket(lo, hi, 1e-12);
  NmPolynom q = fromRoots({1, 2, 3});
  EXPECT_EQ(q.rootCount(-1, nan), -1);
  EXPECT_EQ(q.rootCount(nan, 2.0, 1e-12), -1);
}

}  // namespace
