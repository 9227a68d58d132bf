// The NURBS span evaluator on plain arrays: de Boor, the power basis and
// Horner, basis functions, forward differences, the second-derivative bound,
// knot insertion and removal, periodic loading, the cell accessors, and an
// evaluator that cannot be built.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/test_data.h"
#include "zyge_nurb_eval.h"

#include "splines/nurb_helpers.h"

namespace {

using zyge_test::Lcg;

double binom(int n, int k) {
  double b = 1.0;
  for (int i = 1; i <= k; ++i) b = b * (n - k + i) / i;
  return b;
}

// The Bezier cubic of the examples: (0,0,0), (1,2,0), (3,2,0), (4,0,0) on [0, 1].
const double kKnots[] = {0, 0, 0, 0, 1, 1, 1, 1};
const double kPoints[] = {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0};

// Bernstein value of a Bezier control polygon (3 doubles per point) at s.
void bernstein(const double* pts, int p, double s, double* out) {
  for (int c = 0; c < 3; ++c) out[c] = 0.0;
  for (int k = 0; k <= p; ++k) {
    const double b = binom(p, k) * std::pow(s, k) * std::pow(1 - s, p - k);
    for (int c = 0; c < 3; ++c) out[c] += b * pts[3 * k + c];
  }
}

double dist3(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

double coxDeBoor(int i, int p, double t, const std::vector<double>& U) {
  if (p == 0) return (U[i] <= t && t < U[i + 1]) ? 1.0 : 0.0;
  double v = 0.0;
  if (U[i + p] > U[i]) v += (t - U[i]) / (U[i + p] - U[i]) * coxDeBoor(i, p - 1, t, U);
  if (U[i + p + 1] > U[i + 1]) {
    v += (U[i + p + 1] - t) / (U[i + p + 1] - U[i + 1]) * coxDeBoor(i + 1, p - 1, t, U);
  }
  return v;
}

}  // namespace

// The worked example: de Boor at 0.5, the power basis about 0 and Horner's
// first derivative at 0.5 (a wrong binomial factor or shift changes a_1 or
// the derivative).
TEST(NurbSpanEval, CubicExample) {
  ZyGeEvalDataNurbCrv e(3, 4, false, false);
  ASSERT_TRUE(e.isUsable());
  e.setNurbCurrentData(kKnots, kPoints, nullptr, 0, 7);
  EXPECT_EQ(e.spanIndex(), 3);
  EXPECT_EQ(e.spanInterval().lowerBound(), 0.0);
  EXPECT_EQ(e.spanInterval().upperBound(), 1.0);
  e.deBoorEvalPointFromColumn(0, 0.5);
  double p[3], w = 0.0;
  EXPECT_EQ(e.getDeBoorPoint(p, &w), 1.0);
  EXPECT_EQ(w, 1.0);
  EXPECT_NEAR(p[0], 2.0, 1e-15);
  EXPECT_NEAR(p[1], 1.5, 1e-15);
  EXPECT_NEAR(p[2], 0.0, 1e-15);
  EXPECT_FALSE(e.isPowerBasisValid());

  e.evalPowerBasis(0.0);
  ASSERT_TRUE(e.isPowerBasisValid());
  int degree = 0;
  double* a = nullptr;
  // Monomial form of the Bezier cubic: a1 = 3 (P1 - P0), a2 = 3 (P0 - 2 P1 + P2),
  // a3 = P3 - 3 P2 + 3 P1 - P0.
  const double ax[] = {0, 3, 3, -2}, ay[] = {0, 6, -6, 0};
  e.getCoordPolynomial(0, degree, a);
  EXPECT_EQ(degree, 3);
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(a[j], ax[j], 1e-14) << j;
  e.getCoordPolynomial(1, degree, a);
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(a[j], ay[j], 1e-14) << j;
  double d[3];
  e.evalHornerInPowerBasis(0.5, 1, d);
  EXPECT_NEAR(d[0], 4.5, 1e-14);
  EXPECT_NEAR(d[1], 0.0, 1e-14);
  e.evalHornerInPowerBasis(0.5, 4, d);
  EXPECT_EQ(d[0], 0.0);
  // Horner through the tables agrees, for every order.
  for (int k = 0; k <= 3; ++k) {
    double direct[3], viaTables[3];
    e.evalHornerInPowerBasis(0.3, k, direct);
    e.powerBasisEvaluator(k, 0.3, viaTables);
    EXPECT_LT(dist3(direct, viaTables), 1e-14) << k;
  }
  // The control points stayed in column 0.
  double col[12];
  e.getColumn(0, 0, 0, 2, col);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(col[i], kPoints[i]);
}

// The span knots come from the window; a degenerate span whose knots
// coincide gives zero divided differences, not infinities.
TEST(NurbSpanEval, CoincidentKnotsInTheWindow) {
  const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  const double points[] = {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0, 9, 9, 9};
  ZyGeEvalDataNurbCrv e(3, 4, false, false);
  // The span [1, 1] at index 4 (the points from index 1).
  e.setNurbCurrentData(knots, points, nullptr, 1, 7);
  e.evalPowerBasis(1.0);
  int degree = 0;
  double* a = nullptr;
  for (int c = 0; c < 3; ++c) {
    e.getCoordPolynomial(c, degree, a);
    for (int j = 0; j <= 3; ++j) EXPECT_TRUE(std::isfinite(a[j])) << c << " " << j;
  }
  double p[3];
  e.deBoorEvalPointFromColumn(0, 1.0);
  e.getDeBoorPoint(p, nullptr);
  EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
}

// Basis functions of a non-uniform span against the recursion written out,
// with the partition of unity; the basis-function sum against de Boor.
TEST(NurbSpanEval, BasisFunctionsMatchCoxDeBoor) {
  Lcg g{3};
  for (int p = 1; p <= 6; ++p) {
    std::vector<double> U;
    double k = 0.0;
    for (int i = 0; i < 2 * p + 2; ++i) {
      U.push_back(k);
      k += g.in(0.2, 1.5);
    }
    std::vector<double> pts, wts;
    for (int i = 0; i <= p; ++i) {
      for (int c = 0; c < 3; ++c) pts.push_back(g.in(-2, 2));
      wts.push_back(g.in(0.5, 2));
    }
    std::vector<double> homo(pts);
    for (int i = 0; i <= p; ++i) {
      for (int c = 0; c < 3; ++c) homo[3 * i + c] *= wts[i];
    }
    ZyGeEvalDataNurbCrv e(4, p + 1, false, true);
    e.setNurbCurrentData(U.data(), homo.data(), wts.data(), 0, 2 * p + 1);
    for (int s = 0; s < 20; ++s) {
      const double t = U[p] + (U[p + 1] - U[p]) * (s + 0.5) / 20.0;
      double sum = 0.0;
      for (int i = 0; i <= p; ++i) {
        const double n = e.evalBasicFunction(i, t);
        EXPECT_NEAR(n, coxDeBoor(i, p, t, U), 1e-14) << "p " << p << " i " << i;
        sum += n;
      }
      EXPECT_NEAR(sum, 1.0, 1e-14);
      double canon[3], w = 0.0, boor[3], wb = 0.0;
      e.getCannonEvaledPoint(t, canon, &w);
      e.deBoorEvalPointFromColumn(0, t);
      e.getDeBoorPoint(boor, &wb);
      EXPECT_LT(dist3(canon, boor), 1e-13);
      EXPECT_NEAR(w, wb, 1e-14);
    }
  }
  // A non-rational evaluator reports the weight 0 from the basis sum.
  ZyGeEvalDataNurbCrv e(3, 4, false, false);
  e.setNurbCurrentData(kKnots, kPoints, nullptr, 0, 7);
  double out[3], w = -1.0;
  e.getCannonEvaledPoint(0.5, out, &w);
  EXPECT_EQ(w, 0.0);
  EXPECT_NEAR(out[1], 1.5, 1e-15);
}

// Converting the power basis back gives the control points, about any origin.
TEST(NurbSpanEval, PowerBasisRoundTrip) {
  Lcg g{5};
  const std::vector<double> U = {-1.0, -0.4, 0.0, 1.0, 2.5, 3.0, 4.5};
  std::vector<double> homo, wts;
  for (int i = 0; i < 4; ++i) {
    wts.push_back(g.in(0.5, 2));
    for (int c = 0; c < 3; ++c) homo.push_back(g.in(-3, 3) * wts[i]);
  }
  for (double t0 : {1.0, 1.7, 2.5, -5.0, 10.0}) {
    ZyGeEvalDataNurbCrv e(4, 4, false, true);
    e.setNurbCurrentData(U.data(), homo.data(), wts.data(), 0, 6);
    e.evalPowerBasis(t0);
    const double zero[16] = {};
    e.setColumn(0, 0, 0, 3, zero);
    e.powerBasisToControlPoints(t0);
    double back[16];
    e.getColumn(0, 0, 0, 3, back);
    for (int i = 0; i < 4; ++i) {
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[4 * i + c], homo[3 * i + c], 1e-9) << t0;
      EXPECT_NEAR(back[4 * i + 3], wts[i], 1e-9) << t0;
    }
  }
}

// Rational derivatives through the Horner tables: the quotient rule is
// compared with a central difference of the points.
TEST(NurbSpanEval, RationalHornerDerivatives) {
  Lcg g{7};
  const std::vector<double> U = {0, 0, 0, 1, 2, 2, 2};
  std::vector<double> homo, wts;
  for (int i = 0; i < 3; ++i) {
    wts.push_back(g.in(0.5, 2));
    for (int c = 0; c < 3; ++c) homo.push_back(g.in(-3, 3) * wts[i]);
  }
  ZyGeEvalDataNurbCrv e(4, 3, false, true);
  e.setNurbCurrentData(U.data(), homo.data(), wts.data(), 0, 6);
  e.evalPowerBasis(0.3);
  const double h = 1e-6;
  for (double t : {0.1, 0.5, 0.9}) {
    double p0[3], pm[3], pp[3], d1[3], d2[3], d3[3];
    e.powerBasisEvaluator(0, t - h, pm);
    e.powerBasisEvaluator(0, t + h, pp);
    e.powerBasisEvaluator(0, t, p0);
    e.powerBasisEvaluator(1, t, d1);
    EXPECT_EQ(e.hornerCount(), 1);
    EXPECT_EQ(e.hornerParam(), t);
    e.powerBasisEvaluator(2, t, d2);
    e.powerBasisEvaluator(3, t, d3);
    EXPECT_EQ(e.hornerCount(), 3);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(d1[c], (pp[c] - pm[c]) / (2 * h), 1e-6);
    }
    double pt[3], der[9], w = 0;
    e.evalPntDerivInPowerBasis(t, 3, pt, der, true, &w);
    EXPECT_LT(dist3(pt, p0), 1e-14);
    EXPECT_LT(dist3(der, d1), 1e-12);
    EXPECT_LT(dist3(der + 3, d2), 1e-11);
    EXPECT_LT(dist3(der + 6, d3), 1e-10);
    EXPECT_GT(w, 0.0);
  }
  // Rational derivatives beyond the third are not kept: nothing is written.
  double out[3] = {7, 7, 7};
  e.powerBasisEvaluator(4, 0.5, out);
  EXPECT_EQ(out[0], 7.0);
}

// Forward differences: the coefficients in the triangle and in an output
// array agree, and Newton's formula reproduces the points at t0 + n h.
TEST(NurbSpanEval, ForwardDifferences) {
  Lcg g{9};
  const std::vector<double> U = {0, 0.5, 1.0, 2.0, 2.2, 3.5, 4, 5, 6};
  std::vector<double> pts;
  for (int i = 0; i < 5; ++i) {
    for (int c = 0; c < 3; ++c) pts.push_back(g.in(-3, 3));
  }
  ZyGeEvalDataNurbCrv e(3, 5, false, false);
  e.setNurbCurrentData(U.data(), pts.data(), nullptr, 0, 8);
  const double t0 = 2.05;
  e.evalPowerBasis(t0);
  std::vector<double> expect;
  for (int n = 0; n <= 10; ++n) {
    double v[3];
    e.evalHornerInPowerBasis(t0 + n * 0.013, 0, v);
    expect.insert(expect.end(), v, v + 3);
  }
  std::vector<double> outCoeffs(3 * 10);
  e.evalForwardDiffBasis(t0, outCoeffs.data());
  EXPECT_EQ(e.spanIndex(), 4);  // the array form leaves the points
  e.evalForwardDiffBasis(t0);
  EXPECT_TRUE(e.isForwardDiffValid());
  EXPECT_EQ(e.spanIndex(), -1);  // the triangle form overwrote them
  // c(j, m) at cell(j - 1, m) against the array layout.
  int idx = 0;
  for (int c = 0; c < 3; ++c) {
    for (int j = 1; j <= 4; ++j) {
      for (int m = j; m <= 4; ++m) EXPECT_NEAR(e.cell(c, j - 1, m), outCoeffs[idx++], 1e-12);
    }
  }
  e.evalForwardDiffsAtOrigin(0.013);
  for (int n = 0; n <= 10; ++n) {
    double v[3];
    e.evalPntInForwardDiffBasis(n, v, false);
    EXPECT_LT(dist3(v, &expect[3 * n]), 1e-12) << n;
  }
}

TEST(NurbSpanEval, SecondDerivativeBound) {
  // Quadratic: |2 a2| whatever h.
  const double qk[] = {0, 0, 0, 1, 1, 1};
  const double qp[] = {0, 0, 0, 1, 3, 0, 2, 0, 0};
  ZyGeEvalDataNurbCrv q(3, 3, false, false);
  q.setNurbCurrentData(qk, qp, nullptr, 0, 5);
  q.evalPowerBasis(0.0);
  // a2 = P0 - 2 P1 + P2 = (0, -6, 0).
  EXPECT_NEAR(q.d2UpperBound(0.1), 12.0, 1e-13);
  EXPECT_NEAR(q.d2UpperBound(50.0), 12.0, 1e-13);
  // Cubic: the bound is the larger end of the linear second derivative.
  ZyGeEvalDataNurbCrv c(3, 4, false, false);
  c.setNurbCurrentData(kKnots, kPoints, nullptr, 0, 7);
  c.evalPowerBasis(0.0);
  // C'' = 2 a2 + 6 a3 s: x: 6 - 12 s, y: -12.
  EXPECT_NEAR(c.d2UpperBound(0.25), 12.0, 1e-13);
  EXPECT_NEAR(c.d2UpperBound(1.5), 12.0, 1e-13);
  EXPECT_NEAR(c.d2UpperBound(2.0), 18.0, 1e-13);
  // Quartic: never below the sampled second derivative.
  Lcg g{11};
  std::vector<double> k4 = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, p4;
  for (int i = 0; i < 15; ++i) p4.push_back(g.in(-2, 2));
  ZyGeEvalDataNurbCrv e(3, 5, false, false);
  e.setNurbCurrentData(k4.data(), p4.data(), nullptr, 0, 9);
  e.evalPowerBasis(0.0);
  const double bound = e.d2UpperBound(1.0);
  for (int i = 0; i <= 100; ++i) {
    double d2[3];
    e.evalHornerInPowerBasis(i / 100.0, 2, d2);
    for (int cc = 0; cc < 3; ++cc) EXPECT_LE(std::fabs(d2[cc]), bound + 1e-12);
  }
  // Higher orders: the quintic with alternating points (i, +-1, 0) reaches
  // |y''| = 20 |P2 - 2 P1 + P0| = 80 at both ends. The second derivative of a
  // Bezier is the degree p - 2 Bezier of the second differences times
  // p (p - 1), evaluated here by Bernstein sums; an evaluator that answers 0
  // above order 5, or bounds the value rather than the magnitude, falls short.
  // Spans of length 1 and 100 (the same curve, reparametrized).
  for (const int p : {5, 8, 12, 20}) {
    for (const double len : {1.0, 100.0}) {
      std::vector<double> k(2 * (p + 1), 0.0), pts;
      for (int i = p + 1; i < 2 * (p + 1); ++i) k[i] = len;
      Lcg r{static_cast<unsigned long long>(p)};
      for (int i = 0; i <= p; ++i) {
        const double y = p == 5 ? (i % 2 == 0 ? 1.0 : -1.0) : r.in(-2, 2);
        pts.insert(pts.end(), {static_cast<double>(i), y, 0.0});
      }
      std::vector<double> dd;
      for (int i = 0; i + 2 <= p; ++i) {
        for (int cc = 0; cc < 3; ++cc) {
          dd.push_back(p * (p - 1.0) *
                       (pts[3 * (i + 2) + cc] - 2 * pts[3 * (i + 1) + cc] + pts[3 * i + cc]) /
                       (len * len));
        }
      }
      ZyGeEvalDataNurbCrv e2(3, p + 1, false, false);
      e2.setNurbCurrentData(k.data(), pts.data(), nullptr, 0, 2 * p + 1);
      e2.evalPowerBasis(0.0);
      const double b = e2.d2UpperBound(len);
      if (p == 5) {
        EXPECT_GE(b, 80.0 / (len * len) * (1 - 1e-12));
      }
      for (int i = 0; i <= 400; ++i) {
        double d2[3];
        bernstein(dd.data(), p - 2, i / 400.0, d2);
        for (int cc = 0; cc < 3; ++cc) {
          EXPECT_LE(std::fabs(d2[cc]), b * (1 + 1e-9)) << p << " " << len << " " << i;
        }
      }
    }
  }
}

TEST(NurbSpanEval, MaxOfQuadratic) {
  const double q[] = {1, -4, 2};
  EXPECT_NEAR(maxOfPolynomialDeg2(q, 2.0), 1.0, 1e-15);
  EXPECT_NEAR(maxOfPolynomialDeg2(q, 3.0), 7.0, 1e-15);
  // The vertex outside the range does not count.
  const double r[] = {1, -4, -2};
  EXPECT_NEAR(maxOfPolynomialDeg2(r, 1.0), 5.0, 1e-15);
  const double flat[] = {-3, 0, 0};
  EXPECT_NEAR(maxOfPolynomialDeg2(flat, 9.0), 3.0, 1e-15);
}

// Knot insertion on arrays keeps the curve (Bernstein on both sides of the
// new knot); removal of the knot just inserted gives the old points back,
// and removal of a knot the curve needs is refused.
TEST(NurbSpanEval, InsertAndRemoveOnArrays) {
  std::vector<double> points(kPoints, kPoints + 12);
  points.resize(15, -133.0);  // room for the new point after the span's four
  ZyGeEvalDataNurbCrv e(3, 4, false, false);
  ASSERT_EQ(e.insertKnot(kKnots, points.data(), nullptr, 0, 1, 7, 0.25), 1);
  EXPECT_EQ(e.spanIndex(), -1);
  const std::vector<double> knots = {0, 0, 0, 0, 0.25, 1, 1, 1, 1};
  // The refined curve against the Bezier cubic, by de Boor on each span.
  for (int s = 0; s <= 20; ++s) {
    const double t = s / 20.0 * 0.999;
    const int start = t < 0.25 ? 0 : 1;
    ZyGeEvalDataNurbCrv f(3, 4, false, false);
    f.setNurbCurrentData(knots.data(), points.data(), nullptr, start, 8);
    f.deBoorEvalPointFromColumn(0, t);
    double got[3], want[3];
    f.getDeBoorPoint(got, nullptr);
    bernstein(kPoints, 3, t, want);
    EXPECT_LT(dist3(got, want), 1e-14) << t;
  }
  std::vector<double> reduced(points);
  ASSERT_EQ(e.removeKnot(knots.data(), reduced.data(), nullptr, 0, 1, 8, 0.25, 1e-9, 1e-9), 1);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(reduced[i], kPoints[i], 1e-14) << i;
  // A knot of a genuinely piecewise curve cannot go.
  std::vector<double> bent(points);
  bent[3 * 2 + 1] += 1.0;
  const std::vector<double> copy(bent);
  EXPECT_EQ(e.removeKnot(knots.data(), bent.data(), nullptr, 0, 1, 8, 0.25, 1e-9, 1e-9), 0);
  EXPECT_EQ(bent, copy);
}

// Two insertions of one value, then their removal, for a rational span.
TEST(NurbSpanEval, InsertTwiceAndRemoveRational) {
  const double knots[] = {0, 0, 0, 1, 2, 2, 2};
  const double wts[] = {1, 2, 0.5, 1};
  std::vector<double> pts = {0, 0, 0, 1, 1, 0, 2, -1, 1, 3, 0, 0};
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 3; ++c) pts[3 * i + c] *= wts[i];
  }
  // Span [1, 2] (index 3) with start 1: two new points after index 3.
  std::vector<double> p2(pts);
  p2.insert(p2.begin() + 12, 6, -133.0);
  std::vector<double> w2(wts, wts + 4);
  w2.insert(w2.begin() + 4, 2, -133.0);
  ZyGeEvalDataNurbCrv e(4, 3, false, true);
  ASSERT_EQ(e.insertKnot(knots, p2.data(), w2.data(), 1, 2, 6, 1.4), 2);
  const std::vector<double> k2 = {0, 0, 0, 1, 1.4, 1.4, 2, 2, 2};
  ASSERT_EQ(e.removeKnot(k2.data(), p2.data(), w2.data(), 1, 2, 8, 1.4, 1e-9, 1e-9), 2);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(p2[i], pts[i], 1e-13) << i;
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(w2[i], wts[i], 1e-13) << i;
}

// A periodic evaluator at a span whose first point index is negative takes
// those points from the end, and unwraps the knots with the period.
TEST(NurbSpanEval, PeriodicLoadWraps) {
  const double knots[] = {0, 1, 3, 4, 6};  // period 6, five points' worth minus one
  const double pts[] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
  ZyGeEvalDataNurbCrv e(3, 3, true, false);
  e.setNurbCurrentData(knots, pts, nullptr, -2, 4);
  double col[9];
  e.getColumn(0, 0, 0, 0, col);
  EXPECT_EQ(col[0], 2.0);
  EXPECT_EQ(col[1], 3.0);
  EXPECT_EQ(col[2], 0.0);
  const double expect[] = {3 - 6.0, 4 - 6.0, 0, 1, 3};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(e.spanKnot(j), expect[j]) << j;
  // Past the last knot the window continues with knots[1 + j] + P.
  e.setNurbCurrentData(knots, pts, nullptr, 2, 4);
  const double expect2[] = {3, 4, 6, 1 + 6.0, 3 + 6.0};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(e.spanKnot(j), expect2[j]) << j;
  EXPECT_EQ(e.spanIndex(), 4);
}

// After de Boor at t, the diagonal and the reversed last row are the
// control points of the two halves; each half is a Bezier curve.
TEST(NurbSpanEval, DiagonalAndLastRowSplitTheSpan) {
  ZyGeEvalDataNurbCrv e(3, 4, false, false);
  e.setNurbCurrentData(kKnots, kPoints, nullptr, 0, 7);
  const double t = 0.3;
  e.deBoorEvalPointFromColumn(0, t);
  double left[12], right[12], diagRev[12], row[12];
  e.getDiagonal(0, 2, left);
  e.getRowReverse(3, 0, 2, right);
  e.getDiagonalReverse(0, 2, diagRev);
  e.getRow(3, 0, 2, row);
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(diagRev[3 * i + c], left[3 * (3 - i) + c]);
      EXPECT_EQ(row[3 * i + c], right[3 * (3 - i) + c]);
    }
  }
  for (int s = 0; s <= 10; ++s) {
    const double u = s / 10.0;
    double a[3], b[3], want[3];
    bernstein(left, 3, u, a);
    bernstein(kPoints, 3, t * u, want);
    EXPECT_LT(dist3(a, want), 1e-14);
    bernstein(right, 3, u, b);
    bernstein(kPoints, 3, t + (1 - t) * u, want);
    EXPECT_LT(dist3(b, want), 1e-14);
  }
}

TEST(NurbSpanEval, ColumnFromAnotherEvaluator) {
  ZyGeEvalDataNurbCrv small(3, 3, false, false);
  const double qk[] = {0, 0, 0, 1, 1, 1};
  const double qp[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  small.setNurbCurrentData(qk, qp, nullptr, 0, 5);
  ZyGeEvalDataNurbCrv big(4, 5, false, true);
  big.setColumn(2, 0, small, 0, 3);
  double col[20];
  big.getColumn(2, 0, 0, 3, col);
  // Three rows of three coordinates come over; the weight coordinate stays,
  // the rows beyond the smaller order are zero.
  EXPECT_EQ(col[0], 1.0);
  EXPECT_EQ(col[4 + 1], 5.0);
  EXPECT_EQ(col[8 + 2], 9.0);
  EXPECT_EQ(col[12], 0.0);
  EXPECT_EQ(col[16 + 2], 0.0);
}

// Evaluators that cannot be built answer zeros and never touch memory.
TEST(NurbSpanEval, UnusableEvaluators) {
  for (const auto& args : {std::vector<int>{5, 4}, std::vector<int>{3, 0}, std::vector<int>{3, -2},
                           std::vector<int>{4, ZyGeEvalDataNurbCrv::kMaxOrder + 1}}) {
    ZyGeEvalDataNurbCrv e(args[0], args[1], false, true);
    EXPECT_FALSE(e.isUsable());
    e.setNurbCurrentData(kKnots, kPoints, nullptr, 0, 7);
    e.deBoorEvalPointFromColumn(0, 0.5);
    e.evalPowerBasis(0.0);
    double out[3] = {9, 9, 9};
    e.powerBasisEvaluator(1, 0.5, out);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(e.evalBasicFunction(0, 0.5), 0.0);
    EXPECT_EQ(e.insertKnot(kKnots, nullptr, nullptr, 0, 1, 7, 0.5), 0);
    EXPECT_EQ(e.spanIndex(), -1);
  }
  // Order 1: a constant span.
  const double k1[] = {0, 1};
  const double p1[] = {4, 5, 6};
  ZyGeEvalDataNurbCrv one(3, 1, false, false);
  one.setNurbCurrentData(k1, p1, nullptr, 0, 1);
  one.evalPowerBasis(0.0);
  double out[3];
  one.powerBasisEvaluator(0, 0.7, out);
  EXPECT_EQ(out[1], 5.0);
  EXPECT_EQ(one.evalBasicFunction(0, 0.2), 1.0);
}

// Points written to and read from listed cells, wrapping for a periodic
// evaluator (index -1 is the last point).
TEST(NurbSpanEval, InputAndOutputThroughCellLists) {
  ZyGeEvalDataNurbCrv e(4, 3, true, true);
  const double knots[] = {0, 1, 2, 3};
  const double pts[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const double w[] = {0.5, 1, 2};
  const int cells[] = {3 + 1, 3 + 2};  // column 1, rows 1 and 2
  e.setInputNurbsData(2, cells, knots, 3, pts, w, 3, -1);
  EXPECT_EQ(e.cell(0, 1, 1), 7.0);
  EXPECT_EQ(e.cell(3, 1, 1), 2.0);
  EXPECT_EQ(e.cell(2, 1, 2), 3.0);
  EXPECT_EQ(e.cell(3, 1, 2), 0.5);
  double out[9] = {};
  double ow[3] = {};
  e.getOutputNurbsData(2, cells, out, ow, 3, 1);
  EXPECT_EQ(out[3], 7.0);
  EXPECT_EQ(ow[1], 2.0);
  EXPECT_EQ(out[6 + 2], 3.0);
  EXPECT_EQ(ow[2], 0.5);
  EXPECT_EQ(out[0], 0.0);
}
