#include <gtest/gtest.h>
#include <zyge.h>

#include "support/reference_integrals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// Integrand handles count their evaluations so that the effort limits can
// be checked.
struct Counted {
  int calls = 0;
};

struct Poly : Counted {
  std::vector<double> c;  // ascending coefficients
};
double polyF(void* h, double x) {
  Poly* p = static_cast<Poly*>(h);
  ++p->calls;
  double v = 0;
  for (size_t i = p->c.size(); i-- > 0;) v = v * x + p->c[i];
  return v;
}
// Exact integral of the polynomial over [a, b].
double polyIntegral(const std::vector<double>& c, double a, double b) {
  double ia = 0, ib = 0;
  for (size_t i = c.size(); i-- > 0;) {
    ia = ia * a + c[i] / (i + 1);
    ib = ib * b + c[i] / (i + 1);
  }
  return ib * b - ia * a;
}

double sinF(void* h, double x) {
  if (h) ++static_cast<Counted*>(h)->calls;
  return std::sin(x);
}
double sqrtF(void* h, double x) {
  if (h) ++static_cast<Counted*>(h)->calls;
  return std::sqrt(x);
}
double nanF(void* h, double) {
  if (h) ++static_cast<Counted*>(h)->calls;
  return std::numeric_limits<double>::quiet_NaN();
}

struct Pole : Counted {
  double p;
};
double poleF(void* h, double x) {
  Pole* q = static_cast<Pole*>(h);
  ++q->calls;
  return 1.0 / std::fabs(x - q->p);
}

// Deterministic noise in [0, 1): no refinement ever settles it.
double noiseF(void* h, double x) {
  if (h) ++static_cast<Counted*>(h)->calls;
  uint64_t bits;
  static_assert(sizeof(bits) == sizeof(x), "double is 64 bits");
  std::memcpy(&bits, &x, sizeof bits);
  bits ^= bits >> 33;
  bits *= 0xff51afd7ed558ccdULL;
  bits ^= bits >> 33;
  return static_cast<double>(bits >> 11) * 0x1p-53;
}

// Speed of the ellipse (R cos t, r sin t).
struct Ellipse : Counted {
  double R, r;
};
double ellipseSpeed(void* h, double t) {
  Ellipse* e = static_cast<Ellipse*>(h);
  ++e->calls;
  const double s = std::sin(t), c = std::cos(t);
  return std::sqrt(e->R * e->R * s * s + e->r * e->r * c * c);
}
// Quarter perimeter R E(k), k^2 = 1 - r^2 / R^2, from the series of E.
double quarterPerimeter(double R, double r) { return ellipseQuarterPerimeter(R, r); }
double countedCos(void* h, double x) {
  ++static_cast<Counted*>(h)->calls;
  return std::cos(x);
}

// ---------------------------------------------------------------------------
// Trapezoid

// Successive refinements equal the composite trapezoid rule on 2^(n-1)
// panels; a refinement that forgot the halving or the midpoint offset would
// drift from it.
TEST(NmQuadrature, TrapezoidRefinesTheCompositeRule) {
  Poly p;
  p.c = {1, -2, 0.5, 3};
  const NmFunc f(&p, polyF);
  const double a = -1.0, b = 2.0;
  double s = 0;
  for (int n = 1; n <= 8; ++n) {
    const double r = f.trapezoid(a, b, s, n);
    EXPECT_EQ(r, s);
    const int panels = 1 << (n - 1);
    const double h = (b - a) / panels;
    double direct = 0.5 * (f(a) + f(b));
    for (int i = 1; i < panels; ++i) direct += f(a + i * h);
    direct *= h;
    EXPECT_NEAR(s, direct, 1e-12 * std::fabs(direct)) << n;
  }
}

TEST(NmQuadrature, TrapezoidLeavesTheSumWhenNothingCanBeAdded) {
  Counted cnt;
  const NmFunc f(&cnt, sinF);
  // Spacing (b - a) / 2^(n-2) below 1e-12: s stays as it was, no evaluation.
  double s = 0.25;
  const int before = cnt.calls;
  EXPECT_EQ(f.trapezoid(0.0, 1e-12, s, 3), 0.25);
  EXPECT_EQ(f.trapezoid(0.0, 3e-12, s, 4), 0.25);
  EXPECT_EQ(f.trapezoid(0.0, 1.0, s, 0), 0.25);   // no level 0
  EXPECT_EQ(f.trapezoid(0.0, 1.0, s, 40), 0.25);  // beyond the deepest level
  EXPECT_EQ(cnt.calls, before);
  // Level 3 on [0, 4e-12] still adds its two points (spacing 2e-12).
  EXPECT_NE(f.trapezoid(0.0, 4e-12, s, 3), 0.25);
}

// ---------------------------------------------------------------------------
// Simpson

TEST(NmQuadrature, SimpsonConvergesAndReportsItsLevel) {
  Counted cnt;
  NmFunc f(&cnt, sinF, 0.0, kPi);
  double s = 0;
  const int level = f.simpson(0.0, kPi, s, 21, 1e-12);
  EXPECT_LE(level, 21);
  EXPECT_GE(level, 5);
  EXPECT_NEAR(s, 2.0, 1e-11);
  double s2 = 0;
  EXPECT_TRUE(f.simpson(s2, 1e-12));  // over the bracket
  EXPECT_EQ(s2, s);
  double s3 = 0;
  EXPECT_TRUE(f.simpson(0.0, kPi, s3, 1e-12));
  EXPECT_EQ(s3, s);

  // Simpson's rule is exact for cubics: the first comparison (level 5)
  // already agrees.
  Poly p;
  p.c = {2, -1, 3, 4};
  NmFunc g(&p, polyF);
  EXPECT_EQ(g.simpson(-1.0, 2.0, s, 21, 1e-14), 5);
  EXPECT_NEAR(s, polyIntegral(p.c, -1.0, 2.0), 1e-13);
}

TEST(NmQuadrature, SimpsonWithoutConvergenceLeavesTheResult) {
  const NmFunc f(nullptr, sinF);
  double s = 42.0;
  EXPECT_EQ(f.simpson(0.0, kPi, s, 4, 1e-12), 5);  // jmax + 1: never compared
  EXPECT_EQ(s, 42.0);
  EXPECT_EQ(f.simpson(0.0, kPi, s, 0, 1e-12), 1);
  EXPECT_EQ(s, 42.0);
  Counted cnt;
  const NmFunc bad(&cnt, nanF);
  EXPECT_EQ(bad.simpson(0.0, 1.0, s, 12, 1e-12), 13);
  EXPECT_EQ(s, 42.0);
  EXPECT_FALSE(bad.simpson(0.0, 1.0, s, 1e-12));
  // A level limit beyond the deepest trapezoid level is not run to the end.
  const NmFunc noise(nullptr, noiseF);
  EXPECT_EQ(noise.simpson(0.0, 1.0, s, 1000, 1e-15), 1001);
  EXPECT_EQ(s, 42.0);
}

// ---------------------------------------------------------------------------
// Adaptive Simpson walk

TEST(NmQuadrature, SimpsonAdaptBothDirectionsAgree) {
  struct Case {
    NmFunc::Computer f;
    double a, b, exact;
  };
  for (Case c : {Case{sinF, 0.0, kPi, 2.0}, Case{sqrtF, 0.0, 1.0, 2.0 / 3.0},
                 Case{sinF, 0.5, 4.0, std::cos(0.5) - std::cos(4.0)}}) {
    const NmFunc f(nullptr, c.f);
    double fw = 0, bw = 0;
    const int lf = f.simpsonAdapt(c.a, c.b, 0.01, 0, fw, 12, 1e-10);
    const int lb = f.simpsonAdapt(c.a, c.b, 0.01, 1, bw, 12, 1e-10);
    EXPECT_LE(lf, 12);
    EXPECT_LE(lb, 12);
    EXPECT_NEAR(fw, c.exact, 1e-7);
    EXPECT_NEAR(bw, c.exact, 1e-7);
    EXPECT_NEAR(fw, bw, 1e-7);
    // Reversed bounds integrate with the orientation.
    double rv = 0;
    EXPECT_LE(f.simpsonAdapt(c.b, c.a, 0.01, 0, rv, 12, 1e-10), 12);
    EXPECT_NEAR(rv, -c.exact, 1e-7);
  }
}

TEST(NmQuadrature, SimpsonAdaptDegenerateSteps) {
  const NmFunc f(nullptr, sinF);
  double s = 0;
  // A step that is not a positive number starts with the whole range.
  for (double step : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e9}) {
    EXPECT_LE(f.simpsonAdapt(0.0, kPi, step, 0, s, 12, 1e-10), 12);
    EXPECT_NEAR(s, 2.0, 1e-7);
  }
  // Empty range: no piece, zero.
  s = 5;
  EXPECT_EQ(f.simpsonAdapt(1.0, 1.0, 0.1, 0, s, 12, 1e-10), 0);
  EXPECT_EQ(s, 0.0);
  EXPECT_GT(f.simpsonAdapt(std::numeric_limits<double>::quiet_NaN(), 1.0, 0.1, 0, s, 12, 1e-10),
            12);
}

// An integrand that never settles: the walk halves its step until the
// pieces are trivially short and then gives up within its call cap,
// reporting jmax + 1.
TEST(NmQuadrature, SimpsonAdaptGivesUpOnNoise) {
  Counted cnt;
  const NmFunc f(&cnt, noiseF);
  double s = 0;
  EXPECT_EQ(f.simpsonAdapt(0.0, 1.0, 0.1, 0, s, 6, 1e-12), 7);
  EXPECT_LT(cnt.calls, 1000 * 64);  // at most 1000 Simpson calls of 6 levels
}

// ---------------------------------------------------------------------------
// Romberg

TEST(NmQuadrature, RombergConverges) {
  const NmFunc f(nullptr, sinF);
  double s = 0;
  EXPECT_TRUE(f.romberg(0.0, kPi, 1e-10, s));
  EXPECT_NEAR(s, 2.0, 1e-10);
  EXPECT_GT(s, 0.0);
  Poly p;
  p.c = {0.5, -1, 2, 0, -3, 1};
  const NmFunc g(&p, polyF);
  EXPECT_TRUE(g.romberg(-2.0, 1.5, 1e-12, s));
  EXPECT_NEAR(s, polyIntegral(p.c, -2.0, 1.5), 1e-11);
  EXPECT_TRUE(g.romberg(1.5, -2.0, 1e-12, s));
  EXPECT_NEAR(s, -polyIntegral(p.c, -2.0, 1.5), 1e-11);
}

// tol 0 is never met: after 20 levels s is the last trapezoid sum, the
// composite rule on 2^19 panels.
TEST(NmQuadrature, RombergFailureKeepsTheLastTrapezoidSum) {
  const NmFunc f(nullptr, sinF);
  double s = 0;
  EXPECT_FALSE(f.romberg(0.0, 1.0, 0.0, s));
  double t = 0;
  for (int n = 1; n <= 20; ++n) f.trapezoid(0.0, 1.0, t, n);
  EXPECT_EQ(s, t);
  EXPECT_NEAR(s, 1.0 - std::cos(1.0), 1e-11);
  const NmFunc bad(nullptr, nanF);
  EXPECT_FALSE(bad.romberg(0.0, 1.0, 1e-8, s));
}

// ---------------------------------------------------------------------------
// Adaptive Gauss quadrature

// The 4-point rule integrates degree 7 exactly, so quadra's estimates agree
// at once; on translated and scaled intervals too.
TEST(NmQuadrature, QuadraIsExactForPolynomialsUpToDegreeSeven) {
  const std::vector<std::vector<double>> polys = {
      {1}, {0, 1}, {1, -2, 3}, {-1, 0.5, 2, -4}, {3, 1, -1, 0, 0, 2, -1, 0.5}};
  struct Range {
    double a, b;
  };
  for (const auto& c : polys) {
    for (Range r : {Range{0, 1}, Range{-3, 5}, Range{100, 100.5}, Range{2, -1}}) {
      Poly p;
      p.c = c;
      const NmFunc f(&p, polyF);
      double v, err, trouble;
      ASSERT_TRUE(f.quadra(r.a, r.b, v, 1e-12, err, trouble));
      const double exact = polyIntegral(c, r.a, r.b);
      EXPECT_NEAR(v, exact, 1e-13 * (1 + std::fabs(exact)));
      EXPECT_GE(err, std::fabs(v) * 2.220446049250313e-16);
      EXPECT_EQ(trouble, r.a);
    }
  }
}

TEST(NmQuadrature, QuadraOfSmoothAndSingularIntegrands) {
  Counted cnt;
  const NmFunc s(&cnt, sinF);
  double v, err, trouble;
  ASSERT_TRUE(s.quadra(0.0, kPi, v, 1e-10, err, trouble));
  EXPECT_NEAR(v, 2.0, 2e-10);
  // sqrt has an unbounded derivative at 0: refinement concentrates there.
  const NmFunc q(&cnt, sqrtF);
  ASSERT_TRUE(q.quadra(0.0, 1.0, v, 1e-9, err, trouble));
  EXPECT_NEAR(v, 2.0 / 3.0, 1e-9);
  ASSERT_TRUE(q.quadra(0.0, 1.0, v, 1e-6, err, trouble));
  EXPECT_NEAR(v, 2.0 / 3.0, 2e-6);
  // The local tolerance shrinks with the interval length while the error of
  // [0, h] falls only as h^1.5: from tol 1e-10 on, the first interval would
  // need a depth beyond 31. It is kept at the depth limit (the trouble point
  // says where), and since the error left there is far below the tolerance
  // of the whole, the integration succeeds (failing would turn an accurate
  // integral of an integrable singularity into no answer).
  ASSERT_TRUE(q.quadra(0.0, 1.0, v, 1e-10, err, trouble));
  EXPECT_EQ(trouble, 0.0);
  EXPECT_NEAR(v, 2.0 / 3.0, 1e-10 * 2.0 / 3.0);
  EXPECT_LE(err, 1e-10 * 2.0 / 3.0);
  // Empty interval.
  ASSERT_TRUE(s.quadra(1.0, 1.0, v, 1e-10, err, trouble));
  EXPECT_EQ(v, 0.0);
}

// Arc length of an ellipse against the series of the complete elliptic
// integral of the second kind, with all four methods.
TEST(NmQuadrature, EllipseArcLengthAgainstSeries) {
  struct Case {
    double R, r;
  };
  for (Case c : {Case{2, 1}, Case{5, 3}, Case{1, 1}, Case{10, 1}, Case{3.5, 0.2}}) {
    Ellipse e;
    e.R = c.R;
    e.r = c.r;
    const NmFunc f(&e, ellipseSpeed, 0.0, kPi / 2);
    const double exact = quarterPerimeter(c.R, c.r);
    double v, err, trouble;
    ASSERT_TRUE(f.quadra(0.0, kPi / 2, v, 1e-12, err, trouble));
    EXPECT_NEAR(v, exact, 1e-11 * exact);
    ASSERT_TRUE(f.quadra(0.0, 2 * kPi, v, 1e-12, err, trouble));
    EXPECT_NEAR(v, 4 * exact, 4e-11 * exact);
    EXPECT_TRUE(f.romberg(0.0, kPi / 2, 1e-11, v));
    EXPECT_NEAR(v, exact, 1e-9 * exact);
    EXPECT_TRUE(f.simpson(v, 1e-12));
    EXPECT_NEAR(v, exact, 1e-9 * exact);
    EXPECT_LE(f.simpsonAdapt(0.0, kPi / 2, 0.05, 1, v, 12, 1e-12), 12);
    EXPECT_NEAR(v, exact, 1e-8 * exact);
  }
}

// The relative tolerance is honoured (within a factor 4: the error estimate
// is asymptotic, and on coarse tolerances a steep integrand is judged from
// few intervals), and a looser one costs fewer evaluations. An adaptive
// scheme that ignored tol would do the same work for every tol.
TEST(NmQuadrature, QuadraHonoursTheTolerance) {
  Ellipse e;
  e.R = 10;
  e.r = 0.5;
  const NmFunc f(&e, ellipseSpeed);
  const double exact = quarterPerimeter(e.R, e.r);
  std::vector<int> calls;
  for (double tol : {1e-4, 1e-6, 1e-8, 1e-10, 1e-12}) {
    e.calls = 0;
    double v, err, trouble;
    ASSERT_TRUE(f.quadra(0.0, kPi / 2, v, tol, err, trouble));
    EXPECT_LE(std::fabs(v - exact), 4 * tol * exact) << tol;
    calls.push_back(e.calls);
  }
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_GE(calls[i], calls[i - 1]);
  EXPECT_GT(calls.back(), 2 * calls.front());
}

// A pole inside the range keeps the estimates next to it changing: the
// depth limit is met, the result is false, and the trouble point is the left
// end of a deepest interval just below the pole. The work stays bounded.
TEST(NmQuadrature, QuadraFailsAtAPoleWithItsTroublePoint) {
  for (double p : {1.0 / 3.0, 0.7, 0.123456789}) {
    Pole h;
    h.p = p;
    const NmFunc f(&h, poleF);
    double v, trouble = -1;
    double err = -7;
    EXPECT_FALSE(f.quadra(0.0, 1.0, v, 1e-10, err, trouble));
    EXPECT_EQ(err, -7);  // not written on failure
    // Intervals within some 1e-6 of the pole cannot be settled at depth
    // 31; the first of them from the left fails.
    EXPECT_NEAR(trouble, p, 1e-5);
    EXPECT_LE(trouble, p);
    EXPECT_LT(h.calls, 1100000);
  }
}

// Noise exhausts the evaluation budget: the depth limit then falls to 7 and
// the next interval that needs refining there fails the integration.
TEST(NmQuadrature, QuadraBudgetIsBounded) {
  Counted cnt;
  const NmFunc f(&cnt, noiseF);
  double v, err, trouble;
  EXPECT_FALSE(f.quadra(0.0, 1.0, v, 1e-12, err, trouble));
  EXPECT_GE(cnt.calls, 500000);
  EXPECT_LT(cnt.calls, 1100000);
  EXPECT_GE(trouble, 0.0);
  EXPECT_LE(trouble, 1.0);
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_NEAR(v, 0.5, 0.05);  // the integral is still written
}

// An integrand no refinement settles (noise of mean 1/2) spends the whole
// evaluation budget; on a coarse tolerance the budget shrinks with it, and
// the value is still as good as asked. Would catch: the full budget spent
// on a 10% length (seconds for a composite of pieces that cannot settle).
TEST(NmQuadrature, QuadraBudgetShrinksWithACoarseTolerance) {
  struct Row {
    double tol;
    int maxCalls;
  };
  for (const Row row : {Row{0.1, 3 * 20000}, Row{1e-2, 3 * 200000}}) {
    Counted cnt;
    const NmFunc f(&cnt, noiseF);
    double v = 0.0, err = 0.0, trouble = 0.0;
    static_cast<void>(f.quadra(0.0, 1.0, v, row.tol, err, trouble));
    EXPECT_LE(cnt.calls, row.maxCalls) << row.tol;
    EXPECT_NEAR(v, 0.5, 0.05) << row.tol;
  }
}

// An integral that cancels to 0 cannot meet a tolerance relative to itself;
// measured against the size of |f| it settles at once, with the value 0.
// A purely relative test refines to the depth limit and fails.
TEST(NmQuadrature, QuadraOfAZeroIntegralSucceeds) {
  Counted cnt;
  const NmFunc c(&cnt, countedCos);
  for (double tol : {1e-6, 1e-10, 1e-13}) {
    double v = 1, err, trouble;
    cnt.calls = 0;
    ASSERT_TRUE(c.quadra(0.0, 2 * kPi, v, tol, err, trouble)) << tol;
    EXPECT_NEAR(v, 0.0, 1e-13) << tol;
    EXPECT_LT(cnt.calls, 5000) << tol;
    // The same integrand away from the cancellation keeps its relative
    // tolerance.
    ASSERT_TRUE(c.quadra(0.0, 1.0, v, tol, err, trouble)) << tol;
    EXPECT_NEAR(v, std::sin(1.0), tol * std::sin(1.0)) << tol;
  }
  // No tolerance (0, negative, NaN) asks for rounding level: it settles
  // there instead of spending the whole evaluation budget.
  for (double tol : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    double v = 1, err, trouble;
    cnt.calls = 0;
    ASSERT_TRUE(c.quadra(0.0, 1.0, v, tol, err, trouble)) << tol;
    EXPECT_NEAR(v, std::sin(1.0), 1e-14) << tol;
    EXPECT_LT(cnt.calls, 20000) << tol;
  }
}

TEST(NmQuadrature, QuadraRejectsNonFiniteValues) {
  Counted cnt;
  const NmFunc f(&cnt, nanF);
  double v, err = -1, trouble;
  EXPECT_FALSE(f.quadra(0.0, 1.0, v, 1e-10, err, trouble));
  EXPECT_EQ(err, -1);
  EXPECT_LE(cnt.calls, 8);
  const NmFunc s(nullptr, sinF);
  EXPECT_FALSE(s.quadra(0.0, std::numeric_limits<double>::infinity(), v, 1e-10, err, trouble));
  EXPECT_FALSE(s.quadra(std::numeric_limits<double>::quiet_NaN(), 1.0, v, 1e-10, err, trouble));
}

// gauss on a record of its own: the depth limit of the record is respected,
// and depth and divisions are back at their start values afterwards.
TEST(NmQuadrature, GaussRespectsTheRecordLimits) {
  const NmFunc f(nullptr, sqrtF);
  ZyGeGaussData rec(0.0, 1.0, 1e-14);
  rec.maxDepth = 3;
  const double v = f.gauss(0.0, 0.5, 1.0, 0.0, rec);
  EXPECT_TRUE(rec.failed);
  EXPECT_EQ(rec.troublePoint, 0.0);  // the steep end is the first to fail
  EXPECT_EQ(rec.depth, 0);
  EXPECT_EQ(rec.divisions, 1);
  EXPECT_LE(rec.count, 8 * 15);  // at most 1 + 2 + 4 + 8 intervals
  EXPECT_NEAR(v, 2.0 / 3.0, 1e-3);

  // The default record: start values.
  const ZyGeGaussData d;
  EXPECT_EQ(d.depth, 0);
  EXPECT_EQ(d.maxDepth, 31);
  EXPECT_EQ(d.count, 0);
  EXPECT_EQ(d.maxCount, 500000);
  EXPECT_EQ(d.divisions, 1);
  EXPECT_FALSE(d.failed);
}

}  // namespace

namespace {
long gPoleEvals = 0;
double countedPole(void*, double x) {
  ++gPoleEvals;
  return 1.0 / x;
}
}  // namespace

// 1/x across its pole at 0 with the documented cap of 25 levels: the walk
// spends at most its evaluation budget (500,000, plus the one call that
// crosses it) and reports that it did not settle. Catches a walk of 1000
// pieces of up to 2^24 evaluations that reported success with -16777.
TEST(NmQuadrature, SimpsonAdaptPoleEndsOnItsBudget) {
  const NmFunc f(nullptr, countedPole);
  for (const int backward : {0, 1}) {
    gPoleEvals = 0;
    double s = 0.0;
    EXPECT_GT(f.simpsonAdapt(-1.0, 1.0, 0.1, backward, s, 25, 1e-10), 25);
    EXPECT_LE(gPoleEvals, 500000 + (1 << 18));
  }
  // A smooth integrand still settles within the same cap.
  double s = 0.0;
  EXPECT_LE(NmFunc(nullptr, sinF).simpsonAdapt(0.0, kPi, 0.1, 0, s, 25, 1e-10), 25);
  EXPECT_NEAR(s, 2.0, 1e-8);
}
