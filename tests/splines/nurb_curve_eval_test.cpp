// NURBS curve evaluation against independent truth: the Cox-de Boor
// recursion written out plainly, the rational quadratic circle, Bernstein
// polynomials, finite differences; the four span methods against each other;
// periodic wrap-around, the end rule, evaluation through cursors and input
// that must not crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "support/test_data.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_point.h"
#include "zyge_knot_vector.h"
#include "zyge_matrix3d.h"

namespace {

using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;

using zyge_test::arr;
using zyge_test::kv;
using zyge_test::Lcg;

// ---- Reference: a non-periodic B-spline by the plain Cox-de Boor recursion --

struct Ref {
  int p;
  std::vector<double> U;
  std::vector<P3> P;      // positions
  std::vector<double> W;  // empty: non-rational
};

double basis(int i, int p, double t, const std::vector<double>& U) {
  if (p == 0) return (U[i] <= t && t < U[i + 1]) ? 1.0 : 0.0;
  double v = 0.0;
  const double d1 = U[i + p] - U[i];
  const double d2 = U[i + p + 1] - U[i + 1];
  if (d1 > 0.0) v += (t - U[i]) / d1 * basis(i, p - 1, t, U);
  if (d2 > 0.0) v += (U[i + p + 1] - t) / d2 * basis(i + 1, p - 1, t, U);
  return v;
}

// k-th derivative of N_{i,p}.
double basisDeriv(int i, int p, int k, double t, const std::vector<double>& U) {
  if (k == 0) return basis(i, p, t, U);
  if (p == 0) return 0.0;
  double v = 0.0;
  const double d1 = U[i + p] - U[i];
  const double d2 = U[i + p + 1] - U[i + 1];
  if (d1 > 0.0) v += p / d1 * basisDeriv(i, p - 1, k - 1, t, U);
  if (d2 > 0.0) v -= p / d2 * basisDeriv(i + 1, p - 1, k - 1, t, U);
  return v;
}

double weight(const Ref& c, int i) { return c.W.empty() ? 1.0 : c.W[i]; }

// Derivatives 0..n of the curve: A^(k) = sum N^(k) w P, w^(k) = sum N^(k) w,
// then the quotient rule X^(k) = (A^(k) - sum_j binom(k, j) w^(j) X^(k-j)) / w.
std::vector<V3> refDerivs(const Ref& c, double t, int n) {
  std::vector<V3> A(n + 1, V3(0, 0, 0));
  std::vector<double> w(n + 1, 0.0);
  for (size_t i = 0; i < c.P.size(); ++i) {
    for (int k = 0; k <= n; ++k) {
      const double b =
          basisDeriv(static_cast<int>(i), c.p, k, t, c.U) * weight(c, static_cast<int>(i));
      A[k] += c.P[i].asVector() * b;
      w[k] += b;
    }
  }
  std::vector<V3> X(n + 1);
  for (int k = 0; k <= n; ++k) {
    V3 v = A[k];
    double binom = 1.0;
    for (int j = 1; j <= k; ++j) {
      binom = binom * (k - j + 1) / j;
      v -= X[k - j] * (binom * w[j]);
    }
    X[k] = v * (1.0 / w[0]);
  }
  return X;
}

P3 refPoint(const Ref& c, double t) { return P3::kOrigin + refDerivs(c, t, 0)[0]; }

ZyGeImpNurbCurve3d build(const Ref& c) {
  ZyGeImpNurbCurve3d curve;
  const ZyArray<double> w = arr(c.W);
  EXPECT_TRUE(curve.setDefinitionData(c.p, kv(c.U), arr(c.P), c.W.empty() ? nullptr : &w));
  return curve;
}

// A clamped curve of degree p with n control points, knots over [a, b] with
// some repeated interior knots, optional weights in [0.5, 2].
Ref randomClamped(Lcg& g, int p, int n, double a, double b, bool rational) {
  Ref c;
  c.p = p;
  for (int i = 0; i <= p; ++i) c.U.push_back(a);
  std::vector<double> inner;
  for (int i = 0; i < n - p - 1; ++i) inner.push_back(g.in(a, b));
  std::sort(inner.begin(), inner.end());
  // Repeat some interior knots, keeping every multiplicity at most the degree.
  int run = 1;
  for (size_t i = 1; i < inner.size(); ++i) {
    if (run < p && g.next() < 0.3) {
      inner[i] = inner[i - 1];
      ++run;
    } else {
      run = 1;
    }
  }
  for (double k : inner) c.U.push_back(k);
  for (int i = 0; i <= p; ++i) c.U.push_back(b);
  for (int i = 0; i < n; ++i) c.P.push_back(P3(g.in(-5, 5), g.in(-5, 5), g.in(-5, 5)));
  if (rational) {
    for (int i = 0; i < n; ++i) c.W.push_back(g.in(0.5, 2.0));
  }
  return c;
}

double dist(const P3& a, const P3& b) { return a.distanceTo(b); }
double dist(const V3& a, const V3& b) { return (a - b).length(); }

// The periodic curve unrolled into the equivalent non-periodic definition:
// knots k_-p .. k_N+p, points P_-p .. P_N-1.
Ref unrolled(int p, const std::vector<double>& k, const std::vector<P3>& P,
             const std::vector<double>& W) {
  const int n = static_cast<int>(P.size());
  const double period = k[n] - k[0];
  Ref c;
  c.p = p;
  for (int j = -p; j <= n + p; ++j) {
    if (j < 0)
      c.U.push_back(k[n + j] - period);
    else if (j > n)
      c.U.push_back(k[j - n] + period);
    else
      c.U.push_back(k[j]);
  }
  for (int j = -p; j < n; ++j) {
    const int i = (j + n) % n;
    c.P.push_back(P[i]);
    if (!W.empty()) c.W.push_back(W[i]);
  }
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------
// Points and derivatives against Cox-de Boor

// A wrong span choice, a knot window off by one, or a missing weight
// division shows up as a point off the reference somewhere in the table.
TEST(NurbEval, PointsMatchCoxDeBoorAcrossDegreesAndRanges) {
  Lcg g{11};
  struct Case {
    int p, n;
    double a, b;
    bool rational;
  };
  const Case cases[] = {{1, 5, 0, 1, false},    {2, 6, 0, 1, true},
                        {3, 9, -2, 7, false},   {3, 12, 1e4, 1e4 + 3, true},
                        {4, 10, 0, 0.01, true}, {5, 14, -100, 100, false},
                        {7, 12, 3, 4, true}};
  for (const Case& cs : cases) {
    const Ref ref = randomClamped(g, cs.p, cs.n, cs.a, cs.b, cs.rational);
    const ZyGeImpNurbCurve3d curve = build(ref);
    for (int i = 0; i < 151; ++i) {
      const double t = cs.a + (cs.b - cs.a) * i / 151.0;
      // Differences t - u of large knots lose |a| eps against the span length.
      EXPECT_LT(dist(curve.evalPoint(t), refPoint(ref, t)),
                1e-11 * (1.0 + std::fabs(cs.a) / (cs.b - cs.a)))
          << "p " << cs.p << " rational " << cs.rational << " t " << t;
    }
  }
}

// Derivatives from the power basis against the differentiated basis
// functions and the quotient rule (rational), up to the third.
TEST(NurbEval, DerivativesMatchDifferentiatedBasis) {
  Lcg g{23};
  for (bool rational : {false, true}) {
    for (int p : {2, 3, 4}) {
      const Ref ref = randomClamped(g, p, 8, -1.0, 2.0, rational);
      const ZyGeImpNurbCurve3d curve = build(ref);
      for (int i = 0; i < 60; ++i) {
        const double t = -1.0 + 3.0 * (i + 0.37) / 60.0;
        ZyArray<V3> d;
        const P3 pt = curve.evalPoint(t, 3, d);
        ASSERT_EQ(d.length(), 3);
        const std::vector<V3> truth = refDerivs(ref, t, 3);
        const double scale = 1.0 + truth[1].length();
        EXPECT_LT(dist(pt, P3::kOrigin + truth[0]), 1e-11);
        EXPECT_LT(dist(d[0], truth[1]), 1e-9 * scale) << "p " << p << " t " << t;
        EXPECT_LT(dist(d[1], truth[2]), 1e-8 * (1.0 + truth[2].length()));
        EXPECT_LT(dist(d[2], truth[3]), 1e-7 * (1.0 + truth[3].length()));
      }
    }
  }
}

// A central difference of the points confirms the first and second
// derivatives of a rational curve (catches a quotient rule with a wrong
// sign or factor, which the basis reference above would share).
TEST(NurbEval, RationalDerivativesMatchFiniteDifferences) {
  Lcg g{31};
  const Ref ref = randomClamped(g, 3, 7, 0.0, 1.0, true);
  const ZyGeImpNurbCurve3d curve = build(ref);
  const double h = 1e-5;
  for (int i = 1; i < 40; ++i) {
    const double t = i / 40.0 + 0.003;
    ZyArray<V3> d;
    curve.evalPoint(t, 2, d);
    const P3 a = curve.evalPoint(t - h), b = curve.evalPoint(t + h), c = curve.evalPoint(t);
    const V3 fd1 = (b - a) * (0.5 / h);
    const V3 fd2 = ((b - c) - (c - a)) * (1.0 / (h * h));
    EXPECT_LT(dist(d[0], fd1), 1e-6 * (1.0 + d[0].length()));
    EXPECT_LT(dist(d[1], fd2), 1e-3 * (1.0 + d[1].length()));
  }
}

// Derivatives beyond the third: zero above the degree for a polynomial
// curve, the rational quotient rule continues for a rational one.
TEST(NurbEval, HigherDerivativeCounts) {
  Lcg g{37};
  const Ref poly = randomClamped(g, 3, 6, 0.0, 1.0, false);
  ZyArray<V3> d;
  build(poly).evalPoint(0.4, 6, d);
  ASSERT_EQ(d.length(), 6);
  EXPECT_GT(d[2].length(), 0.0);
  for (int k = 3; k < 6; ++k) EXPECT_EQ(d[k].length(), 0.0) << k;

  const Ref rat = randomClamped(g, 2, 5, 0.0, 1.0, true);
  build(rat).evalPoint(0.3, 5, d);
  const std::vector<V3> truth = refDerivs(rat, 0.3, 5);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_LT(dist(d[k - 1], truth[k]), 1e-7 * (1.0 + truth[k].length())) << k;
  }
}

// ---------------------------------------------------------------------------
// Closed forms

namespace {

// The full unit circle as nine rational quadratic control points.
ZyGeImpNurbCurve3d unitCircle(const V3& offset = V3(0, 0, 0), double r = 1.0) {
  const double w = std::sqrt(0.5);
  const std::vector<P3> pts = {P3(1, 0, 0),  P3(1, 1, 0),  P3(0, 1, 0),
                               P3(-1, 1, 0), P3(-1, 0, 0), P3(-1, -1, 0),
                               P3(0, -1, 0), P3(1, -1, 0), P3(1, 0, 0)};
  ZyArray<P3> cps;
  for (const P3& p : pts) cps.append(P3(p.x * r, p.y * r, p.z * r) + offset);
  const ZyArray<double> ws = arr(std::vector<double>{1, w, 1, w, 1, w, 1, w, 1});
  ZyGeImpNurbCurve3d c;
  EXPECT_TRUE(c.setDefinitionData(2, kv({0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}), cps, &ws));
  return c;
}

}  // namespace

// Every point of the rational circle lies on it; a non-rational evaluation
// (weights ignored or not divided out) would bulge towards the corners.
TEST(NurbEval, RationalCirclePointsLieOnTheCircle) {
  struct Placement {
    V3 offset;
    double r;
  };
  for (const Placement& pl : {Placement{V3(0, 0, 0), 1.0}, Placement{V3(1e3, -2e3, 5), 1.0},
                              Placement{V3(0, 0, 0), 1e4}, Placement{V3(3, 3, 3), 1e-3}}) {
    const ZyGeImpNurbCurve3d c = unitCircle(pl.offset, pl.r);
    const P3 centre = P3::kOrigin + pl.offset;
    for (int i = 0; i <= 400; ++i) {
      const double t = 4.0 * i / 400.0;
      const P3 p = c.evalPoint(t);
      EXPECT_NEAR(p.distanceTo(centre), pl.r, 4e-15 * (pl.r + pl.offset.length()));
      EXPECT_NEAR(p.z, centre.z, 1e-12 * (1.0 + std::fabs(centre.z)));
    }
  }
}

// Derivatives of the first quarter against the quotient of its Bernstein
// polynomials, and the curvature of the circle.
TEST(NurbEval, RationalCircleDerivativesMatchClosedForm) {
  const ZyGeImpNurbCurve3d c = unitCircle();
  const double w = std::sqrt(0.5);
  for (int i = 0; i <= 50; ++i) {
    const double u = i / 50.0 * 0.999;
    // x = Nx / D, y = Ny / D on the quarter with points (1,0), (1,1), (0,1).
    const double b0 = (1 - u) * (1 - u), b1 = 2 * u * (1 - u), b2 = u * u;
    const double db0 = -2 * (1 - u), db1 = 2 - 4 * u, db2 = 2 * u;
    const double dd0 = 2, dd1 = -4, dd2 = 2;
    const double D = b0 + w * b1 + b2, dD = db0 + w * db1 + db2, ddD = dd0 + w * dd1 + dd2;
    const double Nx = b0 + w * b1, dNx = db0 + w * db1, ddNx = dd0 + w * dd1;
    const double Ny = w * b1 + b2, dNy = w * db1 + db2, ddNy = w * dd1 + dd2;
    const auto q1 = [&](double N, double dN) { return (dN * D - N * dD) / (D * D); };
    const auto q2 = [&](double N, double dN, double ddN) {
      return (ddN * D - N * ddD) / (D * D) - 2 * dD * (dN * D - N * dD) / (D * D * D);
    };
    ZyArray<V3> d;
    const P3 p = c.evalPoint(u, 2, d);
    EXPECT_NEAR(p.x, Nx / D, 1e-15);
    EXPECT_NEAR(p.y, Ny / D, 1e-15);
    EXPECT_LT(dist(d[0], V3(q1(Nx, dNx), q1(Ny, dNy), 0)), 1e-13);
    EXPECT_LT(dist(d[1], V3(q2(Nx, dNx, ddNx), q2(Ny, dNy, ddNy), 0)), 1e-12);
    const double k = d[0].crossProduct(d[1]).length() / std::pow(d[0].length(), 3);
    EXPECT_NEAR(k, 1.0, 1e-12);
    EXPECT_NEAR(d[0].dotProduct(p.asVector()), 0.0, 1e-13);
  }
}

// A single span is a Bezier curve: Bernstein polynomials in the reduced
// parameter, for several degrees and parameter ranges.
TEST(NurbEval, BezierSpansMatchBernstein) {
  Lcg g{41};
  for (int p = 1; p <= 8; ++p) {
    for (const auto& range : {std::pair<double, double>{0, 1}, {-3, 5}, {1e6, 1e6 + 0.5}}) {
      const double a = range.first, b = range.second;
      std::vector<double> U(p + 1, a);
      U.insert(U.end(), p + 1, b);
      std::vector<P3> P;
      for (int i = 0; i <= p; ++i) P.push_back(P3(g.in(-1, 1), g.in(-1, 1), g.in(-1, 1)));
      ZyGeImpNurbCurve3d c;
      ASSERT_TRUE(c.setDefinitionData(p, kv(U), arr(P), nullptr));
      for (int i = 0; i <= 30; ++i) {
        // Inside, at both ends, and beyond them (the end span extrapolates).
        const double s = -0.25 + 1.5 * i / 30.0;
        const double t = a + (b - a) * s;
        P3 expect(0, 0, 0);
        double binom = 1.0;
        for (int k = 0; k <= p; ++k) {
          const double bern = binom * std::pow(s, k) * std::pow(1 - s, p - k);
          expect += P[k].asVector() * bern;
          binom = binom * (p - k) / (k + 1);
        }
        // The parameter itself carries a rounding of |a| eps, which the
        // reduced parameter magnifies by 1 / (b - a).
        const double tolerance = 1e-11 + 40.0 * std::fabs(a) * 2.2e-16 / (b - a);
        EXPECT_LT(dist(c.evalPoint(t), expect), tolerance) << "p " << p << " s " << s;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The four span methods agree

// de Boor (mode off), the power basis (mode on), the basis-function sum and
// forward differencing are four independent computations on the same span.
TEST(NurbEval, FourSpanMethodsAgree) {
  Lcg g{53};
  for (bool rational : {false, true}) {
    const Ref ref = randomClamped(g, 3, 10, 0.0, 5.0, rational);
    ZyGeImpNurbCurve3d deBoor = build(ref);
    ZyGeImpNurbCurve3d power = build(ref);
    power.setEvalMode(true);
    EXPECT_TRUE(power.evalMode());
    for (int i = 0; i < 300; ++i) {
      const double t = 5.0 * i / 300.0;
      const P3 a = deBoor.evalPoint(t);
      const P3 b = power.evalPoint(t);
      const P3 c = deBoor.evalCannonPoint(t);
      const P3 d = deBoor.evalPntInForwardDiffBasis(t);
      EXPECT_LT(dist(a, b), 1e-11) << t;
      EXPECT_LT(dist(a, c), 1e-11) << t;
      EXPECT_LT(dist(a, d), 1e-10) << t;
      // Forward differencing overwrote the loaded points; de Boor after it
      // must reload and agree.
      EXPECT_LT(dist(deBoor.evalPoint(t), a), 1e-14) << t;
    }
  }
}

// ---------------------------------------------------------------------------
// Ends, extrapolation, periodic wrap-around

TEST(NurbEval, EndsOfAClampedCubic) {
  ZyGeImpNurbCurve3d c;
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}),
                                  arr({P3(0, 0, 0), P3(1, 2, 0), P3(3, 2, 0), P3(4, 0, 0)}),
                                  nullptr));
  // The end parameter chooses its span just inside the domain.
  EXPECT_EQ(c.intervalParam(1.0), 1.0 - 1e-8);
  EXPECT_EQ(c.intervalParam(0.0), 0.0);
  EXPECT_EQ(c.intervalParam(-3.0), 1e-8);
  EXPECT_LT(dist(c.evalPoint(1.0), P3(4, 0, 0)), 1e-14);
  EXPECT_LT(dist(c.evalPoint(0.0), P3(0, 0, 0)), 1e-15);
  EXPECT_LT(dist(c.evalCannonPoint(1.0), P3(4, 0, 0)), 1e-14);
  EXPECT_LT(dist(c.evalPoint(0.5), P3(2, 1.5, 0)), 1e-15);
  ZyArray<V3> d;
  c.evalPoint(1.0, 1, d);
  EXPECT_LT(dist(d[0], V3(3, -6, 0)), 1e-12);  // 3 (P3 - P2)
  // Beyond the end the last span's polynomial continues: Bernstein at 1.5.
  const double s = 1.5;
  const P3 bern = P3::kOrigin + V3(1, 2, 0) * (3 * s * (1 - s) * (1 - s)) +
                  V3(3, 2, 0) * (3 * s * s * (1 - s)) + V3(4, 0, 0) * (s * s * s);
  EXPECT_LT(dist(c.evalPoint(1.5), bern), 1e-13);
  EXPECT_GT(dist(c.evalPoint(1.5), P3(4, 0, 0)), 0.5);
}

// Near 1e9 the inset of 1e-8 vanishes in rounding: the end parameter then
// chooses the middle of the last span, and the end point still comes out.
TEST(NurbEval, EndRuleWhenTheInsetRoundsAway) {
  const double a = 1e9;
  ZyGeImpNurbCurve3d c;
  ASSERT_TRUE(
      c.setDefinitionData(1, kv({a, a, a + 1, a + 1}), arr({P3(1, 2, 3), P3(5, 6, 7)}), nullptr));
  EXPECT_EQ(c.intervalParam(a + 1), a + 0.5);
  EXPECT_LT(dist(c.evalPoint(a + 1), P3(5, 6, 7)), 1e-12);
  EXPECT_LT(dist(c.evalPoint(a + 0.25), P3(2, 3, 4)), 1e-6);
}

namespace {

struct Periodic {
  int p;
  std::vector<double> k;
  std::vector<P3> P;
  std::vector<double> W;
};

Periodic randomPeriodic(Lcg& g, int p, int n, double a, double b, bool rational) {
  Periodic c;
  c.p = p;
  c.k.push_back(a);
  for (int i = 1; i < n; ++i) c.k.push_back(a + (b - a) * (i + g.in(-0.3, 0.3)) / n);
  c.k.push_back(b);
  for (int i = 0; i < n; ++i) c.P.push_back(P3(g.in(-3, 3), g.in(-3, 3), g.in(-3, 3)));
  if (rational) {
    for (int i = 0; i < n; ++i) c.W.push_back(g.in(0.5, 2.0));
  }
  return c;
}

ZyGeImpNurbCurve3d build(const Periodic& c) {
  ZyGeImpNurbCurve3d curve;
  const ZyArray<double> w = arr(c.W);
  EXPECT_TRUE(curve.setDefinitionData(c.p, kv(c.k), arr(c.P), c.W.empty() ? nullptr : &w));
  return curve;
}

}  // namespace

// The periodic form against its unrolled non-periodic equivalent, and the
// same points a period (or several) away.
TEST(NurbEval, PeriodicCurvesWrapAround) {
  Lcg g{61};
  for (bool rational : {false, true}) {
    for (int p : {1, 2, 3, 5}) {
      const Periodic pc = randomPeriodic(g, p, 7, -1.0, 3.0, rational);
      const ZyGeImpNurbCurve3d c = build(pc);
      ASSERT_TRUE(c.isPeriodic());
      const Ref ref = unrolled(p, pc.k, pc.P, pc.W);
      const double period = 4.0;
      for (int i = 0; i < 120; ++i) {
        const double t = -1.0 + period * i / 120.0;
        const P3 at = c.evalPoint(t);
        EXPECT_LT(dist(at, refPoint(ref, t)), 1e-11) << "p " << p << " t " << t;
        EXPECT_LT(dist(c.evalPoint(t + period), at), 1e-11);
        EXPECT_LT(dist(c.evalPoint(t - period), at), 1e-11);
        EXPECT_LT(dist(c.evalPoint(t + 7 * period), at), 1e-10);
        // (At the seam a degree-1 curve has a corner: skip the start.)
        if (i == 0) continue;
        ZyArray<V3> d0, d1;
        c.evalPoint(t, 2, d0);
        c.evalPoint(t + period, 2, d1);
        EXPECT_LT(dist(d0[0], d1[0]), 1e-9 * (1.0 + d0[0].length()));
      }
      // The seam closes: the end equals the start, with the same tangent.
      EXPECT_LT(dist(c.evalPoint(3.0), c.evalPoint(-1.0)), 1e-12);
      EXPECT_EQ(c.bringParamToBounds(3.0), 3.0);
      EXPECT_NEAR(c.bringParamToBounds(4.0), 0.0, 1e-15);
      EXPECT_NEAR(c.bringParamToBounds(-2.0), 2.0, 1e-15);
    }
  }
}

// A parameter far from the domain of a periodic curve comes back in a few
// steps (no loop of single periods) and gives a finite point.
TEST(NurbEval, FarParametersOnAPeriodicCurve) {
  Lcg g{67};
  const ZyGeImpNurbCurve3d c = build(randomPeriodic(g, 3, 6, 0.0, 1.0, false));
  for (double t : {1e15, -1e15, 1e300, -1e300, 12345.678}) {
    const double b = c.bringParamToBounds(t);
    EXPECT_GE(b, 0.0) << t;
    EXPECT_LE(b, 1.0) << t;
    const P3 p = c.evalPoint(t);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << t;
  }
  EXPECT_LT(dist(c.evalPoint(12345.678), c.evalPoint(0.678)), 1e-9);
}

// ---------------------------------------------------------------------------
// Cursors, modes, one-sided spans

// The cursor's evaluate uses its own evaluator, applies its transformation
// and does not create the curve's cache.
TEST(NurbEval, CursorEvaluationWithTransformAndOwnEvaluator) {
  Lcg g{71};
  const Ref ref = randomClamped(g, 3, 8, 0.0, 2.0, true);
  const ZyGeImpNurbCurve3d c = build(ref);
  ASSERT_EQ(c.evalCache(), nullptr);
  ZyGeImpPointOnCurve3d cursor(c, true);
  ZyGeMatrix3d m = ZyGeMatrix3d::rotation(0.4, V3(1, 1, 0), P3(1, 2, 3));
  m = ZyGeMatrix3d::translation(V3(10, 0, -4)) * m;
  ZyGeImpPointOnCurve3d moved(c, true);
  moved.transformBy(m);
  for (int i = 0; i < 25; ++i) {
    const double t = 2.0 * i / 24.0;
    const std::vector<V3> truth = refDerivs(ref, std::min(t, 2.0 - 1e-12), 3);
    EXPECT_LT(dist(cursor.point(t), P3::kOrigin + truth[0]), 1e-10);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_LT(dist(cursor.deriv(k), truth[k]), 1e-7 * (1.0 + truth[k].length())) << k;
    }
    EXPECT_LT(dist(moved.point(t), m * (P3::kOrigin + truth[0])), 1e-10);
    V3 d1 = truth[1];
    d1.transformBy(m);
    EXPECT_LT(dist(moved.deriv(1), d1), 1e-8 * (1.0 + d1.length()));
  }
  EXPECT_EQ(c.evalCache(), nullptr);
}

// setCurrentDataLeft loads the span that ends at a knot; evalPointOnLeft
// and evalPointOnRight see the two sides of a C0 joint.
TEST(NurbEval, OneSidedSpansAtAJoint) {
  ZyGeImpNurbCurve3d c;
  ASSERT_TRUE(c.setDefinitionData(
      2, kv({0, 0, 0, 1, 1, 2, 2, 2}),
      arr({P3(0, 0, 0), P3(1, 1, 0), P3(2, 0, 0), P3(4, 0, 0), P3(5, 3, 0)}), nullptr));
  ZyGeEvalDataNurbCrv e(3, 3, false, false);
  ASSERT_TRUE(c.setCurrentData(1.0, e));
  EXPECT_EQ(e.spanIndex(), 4);
  ASSERT_TRUE(c.setCurrentDataLeft(1.0, e));
  EXPECT_EQ(e.spanIndex(), 2);
  EXPECT_EQ(e.spanInterval().lowerBound(), 0.0);
  EXPECT_EQ(e.spanInterval().upperBound(), 1.0);
  ZyArray<V3> left, right;
  const P3 pl = c.evalPointOnLeft(1.0, 1, left);
  const P3 pr = c.evalPointOnRight(1.0, 1, right);
  EXPECT_LT(dist(pl, P3(2, 0, 0)), 1e-9);
  EXPECT_LT(dist(pr, P3(2, 0, 0)), 1e-9);
  EXPECT_LT(dist(left[0], V3(2, -2, 0)), 1e-6);  // 2 (P2 - P1) / 1
  EXPECT_LT(dist(right[0], V3(4, 0, 0)), 1e-6);  // 2 (P3 - P2) / 1
  // An evaluator of another order is refused rather than overrun.
  ZyGeEvalDataNurbCrv wrong(3, 4, false, false);
  EXPECT_FALSE(c.setCurrentData(0.5, wrong));
  EXPECT_EQ(wrong.spanIndex(), -1);
}

// Switching the evaluation mode rebuilds the cache and keeps the points.
TEST(NurbEval, EvaluationModeKeepsThePoints) {
  Lcg g{73};
  ZyGeImpNurbCurve3d c = build(randomClamped(g, 4, 9, 0.0, 1.0, true));
  std::vector<P3> off;
  for (int i = 0; i <= 50; ++i) off.push_back(c.evalPoint(i / 50.0));
  c.setEvalMode(true);
  ASSERT_NE(c.evalCache(), nullptr);
  for (int i = 0; i <= 50; ++i) EXPECT_LT(dist(c.evalPoint(i / 50.0), off[i]), 1e-12);
  c.setEvalMode(false);
  for (int i = 0; i <= 50; ++i) EXPECT_LT(dist(c.evalPoint(i / 50.0), off[i]), 1e-15);
}

// Random access keeps every visited span's polynomial in the curve's
// evaluator. After each edit the points and derivatives at random
// parameters must follow the edited definition (Cox-de Boor on the edited
// reference): catches a table kept across knot insertion or removal (the
// span indices shift while the shape stays, so stale entries answer for
// the wrong span), across a moved control point, a new weight or a
// transformation. Also catches answers that depend on which parameter of a
// span came first: two copies visited in opposite orders agree bit for bit
// (and with the reference, on a curve whose spans fill several chunks of
// the table).
TEST(NurbEval, SpanTableFollowsEdits) {
  Lcg g{91};
  Ref ref = randomClamped(g, 3, 14, 0.0, 4.0, false);
  ZyGeImpNurbCurve3d curve = build(ref);
  std::vector<double> ts;
  for (int i = 0; i < 300; ++i) ts.push_back(g.in(0.0, 4.0));
  const auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    // Twice: the first pass fills the table, the second reads it.
    for (int pass = 0; pass < 2; ++pass) {
      for (const double t : ts) {
        const std::vector<V3> truth = refDerivs(ref, t, 2);
        ZyArray<V3> d;
        EXPECT_LT(dist(curve.evalPoint(t), P3::kOrigin + truth[0]), 1e-11) << t;
        const P3 pt = curve.evalPoint(t, 2, d);
        EXPECT_LT(dist(pt, P3::kOrigin + truth[0]), 1e-11) << t;
        EXPECT_LT(dist(d[0], truth[1]), 1e-9 * (1.0 + truth[1].length())) << t;
        EXPECT_LT(dist(d[1], truth[2]), 1e-8 * (1.0 + truth[2].length())) << t;
      }
    }
  };
  check("fresh");
  curve.insertKnot(1.37, 1);
  check("knot inserted");
  curve.insertKnot(2.71, 2);
  check("double knot inserted");
  curve.removeKnot(1.37, ZyGeTol());
  check("knot removed");
  ref.P[5] = P3(7.0, -3.0, 2.0);
  curve = build(ref);
  check("rebuilt");
  ref.P[6] = P3(-6.0, 4.0, 1.0);
  curve.setControlPointAt(6, ref.P[6]);
  check("control point moved");
  const V3 shift(10.0, -4.0, 3.0);
  for (P3& q : ref.P) q += shift;
  curve.transformBy(ZyGeMatrix3d::translation(shift));
  check("translated");
  ref.W.assign(ref.P.size(), 1.0);
  ref.W[4] = 2.5;
  curve.makeRational(1.0);
  curve.setWeightAt(4, 2.5);
  check("weighted");

  // 200 control points: the table's spans fall into several chunks.
  const Ref many = randomClamped(g, 3, 200, -2.0, 5.0, false);
  ZyGeImpNurbCurve3d forward = build(many);
  ZyGeImpNurbCurve3d backward = forward;
  std::vector<double> order;
  for (int i = 0; i < 200; ++i) order.push_back(g.in(-2.0, 5.0));
  std::vector<P3> a(order.size()), b(order.size());
  std::vector<V3> da(order.size()), db(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    ZyArray<V3> d;
    a[i] = forward.evalPoint(order[i], 1, d);
    da[i] = d[0];
  }
  for (size_t k = order.size(); k-- > 0;) {
    ZyArray<V3> d;
    b[k] = backward.evalPoint(order[k], 1, d);
    db[k] = d[0];
  }
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(a[i].x, b[i].x);
    EXPECT_EQ(a[i].y, b[i].y);
    EXPECT_EQ(da[i].z, db[i].z);
    const std::vector<V3> truth = refDerivs(many, order[i], 1);
    EXPECT_LT(dist(a[i], P3::kOrigin + truth[0]), 1e-11) << order[i];
    EXPECT_LT(dist(da[i], truth[1]), 1e-9 * (1.0 + truth[1].length())) << order[i];
  }
}

// ---------------------------------------------------------------------------
// Input that must not crash

TEST(NurbEval, CurvesWithoutADefinitionEvaluateToTheOrigin) {
  const ZyGeImpNurbCurve3d empty(3, true);
  EXPECT_EQ(dist(empty.evalPoint(0.5), P3::kOrigin), 0.0);
  ZyArray<V3> d;
  EXPECT_EQ(dist(empty.evalPoint(0.5, 2, d), P3::kOrigin), 0.0);
  EXPECT_EQ(d.length(), 2);
  EXPECT_EQ(d[1].length(), 0.0);
  EXPECT_EQ(dist(empty.evalCannonPoint(0.5), P3::kOrigin), 0.0);
  EXPECT_EQ(dist(empty.evalPntInForwardDiffBasis(0.5), P3::kOrigin), 0.0);
  ZyGeImpPointOnCurve3d cursor(empty, true);
  EXPECT_EQ(dist(cursor.point(0.25), P3::kOrigin), 0.0);
  EXPECT_EQ(cursor.deriv(2).length(), 0.0);
  // A degree beyond the evaluator's limit is refused, not allocated.
  for (int degree : {1 << 20, std::numeric_limits<int>::max(), -5}) {
    const ZyGeImpNurbCurve3d odd(degree, false);
    EXPECT_EQ(dist(odd.evalPoint(0.0), P3::kOrigin), 0.0) << degree;
    ZyGeImpPointOnCurve3d oddCursor(odd, true);
    EXPECT_EQ(oddCursor.deriv(1).length(), 0.0) << degree;
  }
}

// NaN and infinite parameters pass through without reading outside the
// arrays (the span search ends anywhere for a NaN).
TEST(NurbEval, NonFiniteParameters) {
  Lcg g{79};
  for (bool periodic : {false, true}) {
    const ZyGeImpNurbCurve3d c = periodic ? build(randomPeriodic(g, 3, 6, 0, 1, true))
                                          : build(randomClamped(g, 3, 6, 0, 1, true));
    for (double t : {std::nan(""), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
      static_cast<void>(c.evalPoint(t));
      ZyArray<V3> d;
      static_cast<void>(c.evalPoint(t, 3, d));
      static_cast<void>(c.evalCannonPoint(t));
      static_cast<void>(c.evalPntInForwardDiffBasis(t));
      ZyGeImpPointOnCurve3d cursor(c, true);
      static_cast<void>(cursor.point(t));
      static_cast<void>(cursor.deriv(3));
    }
    // The curve still evaluates normally afterwards.
    const P3 p = c.evalPoint(0.5);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
}

// Sampling runs the generic adaptive sampling in power-basis mode: the
// samples of a rational degree-1 curve are its positions (the spline base's
// vertex shortcut would give the weighted points, five times too far out).
TEST(NurbEval, SamplingGivesCurvePointsAndSwitchesToThePowerBasis) {
  ZyGeImpNurbCurve3d c;
  const ZyArray<double> w = arr(std::vector<double>{1, 5, 1});
  ASSERT_TRUE(c.setDefinitionData(1, kv({0, 0, 1, 2, 2}),
                                  arr({P3(0, 0, 0), P3(2, 1, 0), P3(4, 0, 1)}), &w));
  ZyGeImpPointOnCurve3d cursor(c, true);
  ZyArray<P3> points;
  ZyArray<double> params;
  c.getSamplePoints(0.0, 2.0, 1e-6, cursor, points, params, nullptr, nullptr);
  EXPECT_TRUE(c.evalMode());
  ASSERT_GE(points.length(), 2);
  EXPECT_EQ(params[0], 0.0);
  EXPECT_EQ(params[params.length() - 1], 2.0);
  for (int i = 0; i < points.length(); ++i) {
    EXPECT_LT(dist(points[i], c.evalPoint(params[i])), 1e-12) << i;
    EXPECT_LE(points[i].y, 1.0 + 1e-12);
  }
}

// ---------------------------------------------------------------------------
// High degrees

namespace {

// de Casteljau on the Bezier net P over [0, 1] and on its difference nets:
// derivative k at s is p! / (p - k)! times the de Casteljau point of the
// k-th forward differences.
V3 deCasteljauDeriv(std::vector<V3> net, int k, double s) {
  const int p = static_cast<int>(net.size()) - 1;
  double scale = 1.0;
  for (int j = 0; j < k; ++j) {
    for (size_t i = 0; i + 1 < net.size(); ++i) net[i] = net[i + 1] - net[i];
    net.pop_back();
    scale *= p - j;
  }
  for (size_t level = net.size() - 1; level >= 1; --level) {
    for (size_t i = 0; i < level; ++i) net[i] = net[i] * (1.0 - s) + net[i + 1] * s;
  }
  return net[0] * scale;
}

}  // namespace

// The Bezier with points (i, (i mod 3) - 1, 0): a power basis would be off by
// 9e-9 at degree 20 and by 1e11 at 64; every evaluation route (de Boor, the
// evaluation mode, derivatives, cursors, in random and in sequential order)
// must stay on de Casteljau at every degree the curve accepts.
TEST(NurbEval, HighDegreeBezierStaysOnDeCasteljau) {
  for (int p : {3, 8, 12, 13, 20, 40, ZyGeImpNurbCurve3d::kMaxDegree}) {
    std::vector<double> U(p + 1, 0.0);
    U.insert(U.end(), p + 1, 1.0);
    std::vector<P3> P;
    std::vector<V3> net;
    for (int i = 0; i <= p; ++i) {
      P.push_back(P3(i, (i % 3) - 1.0, 0.0));
      net.push_back(P.back().asVector());
    }
    for (bool mode : {false, true}) {
      ZyGeImpNurbCurve3d c;
      ASSERT_TRUE(c.setDefinitionData(p, kv(U), arr(P), nullptr));
      c.setEvalMode(mode);
      ZyGeImpPointOnCurve3d cursor(c, true);
      ZyArray<V3> d;
      Lcg g{static_cast<unsigned long long>(p)};
      for (int i = 0; i <= 60; ++i) {
        // Sequential for the first half, random for the second.
        const double s = i <= 30 ? i / 30.0 : g.next();
        const P3 expect = P3::kOrigin + deCasteljauDeriv(net, 0, s);
        EXPECT_LT(dist(c.evalPoint(s), expect), 1e-10) << "p " << p << " s " << s;
        const P3 q = c.evalPoint(s, 2, d);
        EXPECT_LT(dist(q, expect), 1e-10) << "p " << p << " s " << s;
        EXPECT_LT(dist(cursor.point(s), expect), 1e-10) << "p " << p << " s " << s;
        for (int k = 1; k <= 2; ++k) {
          const V3 dk = deCasteljauDeriv(net, k, s);
          const double tol = 1e-10 * std::max(1.0, dk.length());
          EXPECT_LT(dist(d[k - 1], dk), tol) << "p " << p << " k " << k << " s " << s;
          EXPECT_LT(dist(cursor.deriv(k, s), dk), tol) << "p " << p << " k " << k << " s " << s;
        }
      }
    }
  }
}

// Length of the degree-64 Bezier (which went through the power basis and
// came out at 4e11) against the length of a fine de Casteljau polyline,
// which is shorter by O(h^2).
TEST(NurbEval, HighDegreeLengthMatchesAFinePolyline) {
  const int p = ZyGeImpNurbCurve3d::kMaxDegree;
  std::vector<double> U(p + 1, 0.0);
  U.insert(U.end(), p + 1, 1.0);
  std::vector<P3> P;
  std::vector<V3> net;
  for (int i = 0; i <= p; ++i) {
    P.push_back(P3(i, (i % 3) - 1.0, 0.0));
    net.push_back(P.back().asVector());
  }
  ZyGeImpNurbCurve3d c;
  ASSERT_TRUE(c.setDefinitionData(p, kv(U), arr(P), nullptr));
  constexpr int kSteps = 20000;
  double polyline = 0.0;
  V3 prev = deCasteljauDeriv(net, 0, 0.0);
  for (int i = 1; i <= kSteps; ++i) {
    const V3 q = deCasteljauDeriv(net, 0, static_cast<double>(i) / kSteps);
    polyline += (q - prev).length();
    prev = q;
  }
  const double len = c.length(0.0, 1.0, 1e-8);
  EXPECT_GE(len, polyline - 1e-9);
  EXPECT_LT(len, polyline * (1.0 + 1e-6));
}

namespace {

// A rational line C(u) = (w0 (1 - u) P0 + w1 u P1) / (w0 (1 - u) + w1 u),
// evaluated through one cursor in an order that reuses the loaded span, as
// a scan does. Catches a span's power basis used whatever its weights: with
// weights 1e16 apart its denominator cancels near the lighter end and the
// point lands 5 % off the curve (the plain closed form, in long double,
// is the truth).
TEST(NurbCursorEval, RationalSpansOfDisparateWeightsStayOnTheCurve) {
  const P3 p0(8e6, 8e6, 0.1), p1(8e6, -3e6, 1e-13);
  for (const double w1 : {1.0, 1e-3, 1e-9, 1e-15}) {
    for (const bool periodic : {false, true}) {
      const double w0 = 8e6 * w1 > 1.0 ? 1.0 : 8e6;  // ratios 1 .. 8e21 between the weights
      const ZyArray<double> weights = arr(std::vector<double>{w0, w1});
      const ZyGeImpNurbCurve3d c =
          periodic ? ZyGeImpNurbCurve3d(1, kv({1e9, 1e9 + 1000, 1e9 + 1000}), arr({p0, p1}),
                                        &weights, true)
                   : ZyGeImpNurbCurve3d(1, kv({0, 0, 1, 1}), arr({p0, p1}), &weights, false);
      ZyGeImpInterval range;
      c.getInterval(range, false, false);
      const double a = range.lowerBound(), b = range.upperBound();
      ZyGeImpPointOnCurve3d cursor(c, false);
      for (const double f : {0.5, 1.0, 0.0, 0.25, 1.0, 1e-9, 0.0, 0.999999}) {
        const double t = a + f * (b - a);
        // The closed form on [a, b]: the periodic curve runs from p1 to p0
        // (its single span starts at its second control point).
        // (From t itself: at 1e9 the parameter rounds by 1e-7.)
        const long double g = (static_cast<long double>(t) - a) / (static_cast<long double>(b) - a);
        const long double u = periodic ? 1.0L - g : g;
        const long double d = w0 * (1.0L - u) + w1 * u;
        const P3 want(static_cast<double>((w0 * (1.0L - u) * p0.x + w1 * u * p1.x) / d),
                      static_cast<double>((w0 * (1.0L - u) * p0.y + w1 * u * p1.y) / d),
                      static_cast<double>((w0 * (1.0L - u) * p0.z + w1 * u * p1.z) / d));
        EXPECT_LT(cursor.point(t).distanceTo(want), 1e-12 * p0.distanceTo(p1))
            << "w1 " << w1 << " periodic " << periodic << " at " << f;
      }
    }
  }
}

}  // namespace
