#include <gtest/gtest.h>
#include <zyge.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

double reduce(double t) {
  double r = std::fmod(t, kTwoPi);
  if (r < 0) r += kTwoPi;
  if (r >= kTwoPi) r -= kTwoPi;
  return r;
}

std::vector<double> reducedSorted(const NmVector& v) {
  std::vector<double> out;
  for (int i = 0; i < v.dim(); ++i) out.push_back(reduce(v[i]));
  std::sort(out.begin(), out.end());
  return out;
}

// Distance of two angles on the circle.
double angleGap(double a, double b) { return std::fabs(std::remainder(a - b, kTwoPi)); }

// The solver's roots, reduced to [0, 2 pi), against the expected angles:
// same number, each expected angle hit once. Catches lost, spurious and
// doubled roots.
void expectAngles(const NmVector& roots, std::vector<double> want, double tol) {
  std::vector<double> got = reducedSorted(roots);
  for (double& w : want) w = reduce(w);
  std::sort(want.begin(), want.end());
  ASSERT_EQ(got.size(), want.size());
  for (double w : want) {
    int hits = 0;
    for (double g : got) hits += angleGap(g, w) <= tol;
    EXPECT_EQ(hits, 1) << "angle " << w;
  }
}

// Independent truth for simple roots: sign changes on a fine grid over
// [0, 2 pi), each refined by bisection.
std::vector<double> scanRoots(const NmTrigPoly& f) {
  std::vector<double> out;
  const int n = 20000;
  const double h = kTwoPi / n;
  double a = 0.0, fa = f(0.0);
  for (int i = 1; i <= n; ++i) {
    const double b = i * h, fb = f(b);
    if (fa == 0.0) out.push_back(a);
    if ((fa < 0 && fb > 0) || (fa > 0 && fb < 0)) {
      double lo = a, hi = b, flo = fa;
      for (int k = 0; k < 80; ++k) {
        const double m = 0.5 * (lo + hi), fm = f(m);
        if ((flo < 0) == (fm < 0)) {
          lo = m;
          flo = fm;
        } else {
          hi = m;
        }
      }
      out.push_back(0.5 * (lo + hi));
    }
    a = b;
    fa = fb;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Evaluation and derivative

TEST(NmTrigPoly, ValueAndDerivative) {
  const NmTrigPoly f(0.7, -1.3, 2.1, 0.4, -0.9, 0.25, 1e-12);
  NmTrigPoly d;
  f.derivative(d);
  EXPECT_EQ(d.c0, -1.3);
  EXPECT_EQ(d.c1, 2 * (2.1 - 0.7));
  EXPECT_EQ(d.c2, 1.3);
  EXPECT_EQ(d.c3, -0.9);
  EXPECT_EQ(d.c4, -0.4);
  EXPECT_EQ(d.c5, 0.0);
  EXPECT_EQ(d.tol, 1e-12);
  for (double t : {-2.0, -0.3, 0.0, 1.0, 2.5, 4.0}) {
    const double c = std::cos(t), s = std::sin(t);
    const double direct = 0.7 * c * c - 1.3 * s * c + 2.1 * s * s + 0.4 * c - 0.9 * s + 0.25;
    EXPECT_NEAR(f(t), direct, 1e-14);
    EXPECT_NEAR(f.value(t), direct, 1e-14);
    double v, dv;
    f.value(t, v, dv);
    EXPECT_NEAR(v, direct, 1e-14);
    const double numeric = (f(t + 1e-6) - f(t - 1e-6)) / 2e-6;
    EXPECT_NEAR(dv, numeric, 1e-8);
    EXPECT_NEAR(d(t), dv, 1e-14);
  }
  // In place: derivative into itself.
  NmTrigPoly g = f;
  g.derivative(g);
  EXPECT_NEAR(g(0.8), d(0.8), 1e-15);
  const NmTrigPoly zero;
  EXPECT_EQ(zero.tol, 1e-12);
  EXPECT_EQ(zero(1.0), 0.0);
}

// ---------------------------------------------------------------------------
// Linear form a cos t + b sin t + c

TEST(NmTrigPoly, LinearDocumentedCases) {
  NmVector r;
  NmTrigPoly(1, 0, -0.5, 1e-12).solve(r);  // cos t = 0.5
  ASSERT_EQ(r.dim(), 2);
  EXPECT_NEAR(r[0], kPi / 3, 1e-15);  // phi + acos(-k), then phi - acos(-k)
  EXPECT_NEAR(r[1], -kPi / 3, 1e-15);

  NmTrigPoly(1, 0, 1, 1e-12).solve(r);  // cos t = -1: one touching root
  ASSERT_EQ(r.dim(), 1);
  EXPECT_NEAR(r[0], kPi, 1e-12);  // the toolkit's 12-digit pi
  EXPECT_EQ(r[0], Nm::kPi);

  NmTrigPoly(1, 0, -1, 1e-12).solve(r);  // cos t = 1
  ASSERT_EQ(r.dim(), 1);
  EXPECT_EQ(r[0], 0.0);

  NmTrigPoly(1, 0, 2, 1e-12).solve(r);  // cos t = -2
  EXPECT_EQ(r.dim(), 0);
}

// a cos t + b sin t = c over every quadrant of the phase, with two, one and
// no roots, at several scales: the roots are atan2(b, a) +- acos(c / r).
TEST(NmTrigPoly, LinearFormAgainstClosedForm) {
  struct Case {
    double a, b, c;
  };
  const std::vector<Case> cases = {
      {1, 1, 0.5},   {-1, 1, 0.5},    {-1, -1, 0.5},   {1, -1, 0.5},      {3, 4, 0},
      {0, 2, 1},     {0, -2, 1},      {-2, 0, 1},      {0.2, 3, -2.9},    {5, -0.1, 4.99},
      {-4, 3, -4.5}, {1e-3, 2, 1.99}, {2, 1e-3, 1.99}, {-2, 1e-3, -1.99}, {1, 2, 3},
  };
  for (const Case& cs : cases) {
    for (double scale : {1.0, 1e-3, 1e3}) {
      const double a = cs.a * scale, b = cs.b * scale, c = cs.c * scale;
      NmVector r;
      NmTrigPoly(a, b, -c, 1e-12).solve(r);
      const double rad = std::hypot(a, b);
      const double phi = std::atan2(b, a);
      std::vector<double> want;
      if (std::fabs(c) < rad) {
        want = {phi + std::acos(c / rad), phi - std::acos(c / rad)};
      } else if (std::fabs(c) == rad) {
        want = {phi + (c < 0 ? kPi : 0.0)};
      }
      expectAngles(r, want, 1e-11);
      for (int i = 0; i < r.dim(); ++i) {
        EXPECT_NEAR(a * std::cos(r[i]) + b * std::sin(r[i]), c, 1e-11 * (rad + 1));
      }
    }
  }
}

// |k| within tol of 1 is a tangency: one root, not two nearly equal ones.
TEST(NmTrigPoly, LinearTangencyWithinTolerance) {
  NmVector r;
  NmTrigPoly(3, 4, -5 * (1 - 1e-13), 1e-12).solve(r);
  ASSERT_EQ(r.dim(), 1);
  EXPECT_NEAR(reduce(r[0]), std::atan2(4.0, 3.0), 1e-6);
  NmTrigPoly(3, 4, -5 * (1 + 1e-13), 1e-12).solve(r);
  EXPECT_EQ(r.dim(), 1);
  NmTrigPoly(3, 4, -5 * (1 + 1e-11), 1e-12).solve(r);
  EXPECT_EQ(r.dim(), 0);
}

// ---------------------------------------------------------------------------
// Double-angle route (no first-order terms)

TEST(NmTrigPoly, DoubleAngleRoute) {
  NmVector r;
  NmTrigPoly(1, 0, -1, 0, 0, 0, 1e-12).solve(r);  // cos 2t = 0
  ASSERT_EQ(r.dim(), 4);
  EXPECT_NEAR(r[0], kPi / 4, 1e-15);
  EXPECT_NEAR(r[1], -kPi / 4, 1e-15);
  EXPECT_NEAR(r[2], kPi / 4 + kPi, 1e-12);
  EXPECT_NEAR(r[3], -kPi / 4 + kPi, 1e-12);

  // sin t cos t = 1/4: sin 2t = 1/2.
  NmTrigPoly(0, 1, 0, 0, 0, -0.25, 1e-12).solve(r);
  expectAngles(r, {kPi / 12, 5 * kPi / 12, 13 * kPi / 12, 17 * kPi / 12}, 1e-11);

  // An ellipse (2 cos t, sin t) meets the circle of radius sqrt(2.5) about
  // its centre where 3 cos^2 t = 1.5: t = pi/4 + k pi/2.
  NmTrigPoly(4, 0, 1, 0, 0, -2.5, 1e-12).solve(r);
  expectAngles(r, {kPi / 4, 3 * kPi / 4, 5 * kPi / 4, 7 * kPi / 4}, 1e-11);

  // Touching the minor vertices: radius 1 gives the tangencies t = pi/2 and
  // 3 pi/2, each once.
  NmTrigPoly(4, 0, 1, 0, 0, -1, 1e-12).solve(r);
  expectAngles(r, {kPi / 2, 3 * kPi / 2}, 1e-11);

  // A constant without first-order terms: no root.
  NmTrigPoly(1, 0, 1, 0, 0, 0.5, 1e-12).solve(r);
  EXPECT_EQ(r.dim(), 0);
}

// ---------------------------------------------------------------------------
// General route (half-angle quartic)

TEST(NmTrigPoly, GeneralRouteDocumentedCase) {
  NmVector r;
  NmTrigPoly(1, 0, 0, 1, 0, 0, 1e-12).solve(r);  // cos^2 t + cos t
  ASSERT_EQ(r.dim(), 3);
  EXPECT_NEAR(r[0], kPi, 1e-12);  // the root at u = infinity first
  EXPECT_NEAR(r[1], -kPi / 2, 1e-15);
  EXPECT_NEAR(r[2], kPi / 2, 1e-15);
}

// Ellipse (R cos t, r sin t) against the circle about (cx, 0) of radius rho:
// (R cos t - cx)^2 + r^2 sin^2 t = rho^2 is a quadratic in u = cos t, so
// the roots are +-acos of its solutions in [-1, 1].
TEST(NmTrigPoly, EllipseCircleIntersectionsAgainstClosedForm) {
  struct Case {
    double R, r, cx, rho;
  };
  const std::vector<Case> cases = {
      {2, 1, 0.5, 1.2}, {2, 1, -0.5, 1.2}, {3, 1, 1, 1.5}, {2, 1.5, 0.3, 1.9},
      {2, 1, 1.5, 0.8}, {5, 2, -2, 2.5},   {2, 1, 0.5, 3}, {2, 1, 0.1, 0.2},
  };
  for (const Case& c : cases) {
    const double a = c.R * c.R - c.r * c.r;  // a u^2 - 2 R cx u + (cx^2 + r^2 - rho^2)
    const double b = -2 * c.R * c.cx;
    const double k = c.cx * c.cx + c.r * c.r - c.rho * c.rho;
    const double disc = b * b - 4 * a * k;
    std::vector<double> want;
    if (disc > 0) {
      for (double u : {(-b + std::sqrt(disc)) / (2 * a), (-b - std::sqrt(disc)) / (2 * a)}) {
        if (std::fabs(u) < 1) {
          want.push_back(std::acos(u));
          want.push_back(-std::acos(u));
        }
      }
    }
    const NmTrigPoly f(c.R * c.R, 0, c.r * c.r, -2 * c.R * c.cx, 0, c.cx * c.cx - c.rho * c.rho,
                       1e-12);
    NmVector r;
    f.solve(r);
    expectAngles(r, want, 1e-10);
    // Translated and scaled copies of the configuration: the same angles.
    const double s = 7.5;
    const NmTrigPoly g(s * s * c.R * c.R, 0, s * s * c.r * c.r, -2 * s * s * c.R * c.cx, 0,
                       s * s * (c.cx * c.cx - c.rho * c.rho), 1e-12);
    g.solve(r);
    expectAngles(r, want, 1e-10);
  }
}

// The stationary points of the distance from P to an ellipse (the normal
// equation, with the sin cos term) and circles off both axes, against a
// fine scan. Every root satisfies f = 0 and appears once.
TEST(NmTrigPoly, ArcEquationsAgainstScan) {
  std::vector<NmTrigPoly> polys;
  for (double px : {0.5, -1.7, 3.0}) {
    for (double py : {0.3, -0.8}) {
      const double R = 2, r = 1;
      // d/dt |(R cos t, r sin t) - P|^2 / 2
      polys.emplace_back(0, r * r - R * R, 0, -r * py, R * px, 0, 1e-12);
    }
  }
  // (R cos t - cx)^2 + (r sin t - cy)^2 - rho^2
  struct Circle {
    double R, r, cx, cy, rho;
  };
  for (Circle c : {Circle{2, 1, 0.3, 0.4, 1}, Circle{2, 1, -0.6, 0.2, 1.3},
                   Circle{3, 2, 1, -1, 1.5}, Circle{2, 1, 1.8, 0.5, 0.6}}) {
    polys.emplace_back(c.R * c.R, 0, c.r * c.r, -2 * c.R * c.cx, -2 * c.r * c.cy,
                       c.cx * c.cx + c.cy * c.cy - c.rho * c.rho, 1e-12);
  }
  polys.emplace_back(1, 0.5, 0, 1, 0.3, 0, 1e-12);  // f(pi) = 0 exactly
  polys.emplace_back(0.2, -1, 0.7, 1.5, -0.4, 0.1, 1e-12);
  for (const NmTrigPoly& f : polys) {
    NmVector r;
    f.solve(r);
    const std::vector<double> truth = scanRoots(f);
    ASSERT_FALSE(truth.empty());
    expectAngles(r, truth, 1e-9);
    for (int i = 0; i < r.dim(); ++i) EXPECT_LT(std::fabs(f(r[i])), 1e-13);
  }
}

// A circle inside the ellipse touching it at t = 0 gives a double root of
// the quartic at u = 0; the tangency is found and reported once.
TEST(NmTrigPoly, GeneralRouteTangencyReportedOnce) {
  const double cx = 1.7, rho = 0.3;  // (2 cos t - 1.7)^2 + sin^2 t = 0.09
  NmVector r;
  NmTrigPoly(4, 0, 1, -2 * 2 * cx, 0, cx * cx - rho * rho, 1e-12).solve(r);
  ASSERT_EQ(r.dim(), 1);
  for (int i = 0; i < r.dim(); ++i) EXPECT_NEAR(angleGap(r[i], 0.0), 0.0, 1e-6);
}

TEST(NmTrigPoly, CosinesAndSinesFollowTheRoots) {
  const NmTrigPoly f(0.2, -1, 0.7, 1.5, -0.4, 0.1, 1e-12);
  NmVector r, c, s;
  f.solve(r);
  f.solve(c, s);
  ASSERT_EQ(c.dim(), r.dim());
  ASSERT_EQ(s.dim(), r.dim());
  ASSERT_GT(r.dim(), 0);
  for (int i = 0; i < r.dim(); ++i) {
    EXPECT_NEAR(c[i], std::cos(r[i]), 1e-15);
    EXPECT_NEAR(s[i], std::sin(r[i]), 1e-15);
  }
  NmTrigPoly(1, 0, 2, 1e-12).solve(c, s);
  EXPECT_EQ(c.dim(), 0);
  EXPECT_EQ(s.dim(), 0);
}

// ---------------------------------------------------------------------------
// Polish and degenerate input

TEST(NmTrigPoly, PolishRefinesAndStops) {
  const NmTrigPoly f(1, 0, -0.5, 1e-12);  // cos t - 1/2
  // From above pi/3 (f < 0, concave) Newton approaches monotonically and
  // refines to the last digit.
  double t = kPi / 3 + 0.05;
  EXPECT_TRUE(f.polish(t));
  EXPECT_NEAR(t, kPi / 3, 4e-16);
  // From below every step overshoots; the first step across the root gives
  // a bracket, refined to the last digit (stopping at the first crossing
  // would leave t a whole Newton step past the root).
  t = 1.0;
  EXPECT_TRUE(f.polish(t));
  EXPECT_NEAR(t, kPi / 3, 4e-16);
  t = kPi / 3;
  const double before = t;
  if (f(t) == 0.0) {
    EXPECT_TRUE(f.polish(t));
    EXPECT_EQ(t, before);  // an exact zero is kept as it is
  }
  // sin t from 1e-9: the Newton step lands exactly on 0, where the probes
  // find no plateau and the landing point is kept.
  const NmTrigPoly sine(0, 0, 0, 0, 1, 0, 1e-12);
  t = 1e-9;
  EXPECT_TRUE(sine.polish(t));
  EXPECT_EQ(t, 0.0);
  // cos t - 2 has no root: Newton stops within its cap, or on a vanishing
  // slope, and reports failure.
  const NmTrigPoly none(1, 0, -2, 1e-12);
  t = 0.3;
  EXPECT_FALSE(none.polish(t));
  t = 0.0;
  EXPECT_FALSE(none.polish(t));
  t = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(f.polish(t));
}

// Squares and products of simple forms touch zero without crossing it: the
// half-angle quartic has double roots there, which Newton from the ends of
// the root bound tends to miss. Every touching angle must be found (an
// intersection solver would otherwise lose tangencies), with no extra roots.
TEST(NmTrigPoly, TangenciesAreFound) {
  struct Case {
    const char* what;
    NmTrigPoly f;
    std::vector<double> angles;
  };
  const double a06 = std::acos(0.6);
  const std::vector<Case> cases = {
      // cos^2 - 1.2 cos + 0.36
      {"(cos t - 0.6)^2", NmTrigPoly(1, 0, 0, -1.2, 0, 0.36, 1e-12), {a06, -a06}},
      // sin^2 - sin + 0.25
      {"(sin t - 0.5)^2", NmTrigPoly(0, 0, 1, 0, -1, 0.25, 1e-12), {kPi / 6, 5 * kPi / 6}},
      // -(2 sin t + 1)(sin t - 1): sin t = 1 touches, sin t = -1/2 crosses
      {"2cos^2 t + sin t - 1",
       NmTrigPoly(2, 0, 0, 0, 1, -1, 1e-12),
       {kPi / 2, 7 * kPi / 6, -kPi / 6}},
      // (cos t - 0.6)(sin t - 0.8): both factors vanish at acos(0.6), a
      // double root; the others are simple
      {"(cos t - 0.6)(sin t - 0.8)",
       NmTrigPoly(0, 1, 0, -0.8, -0.6, 0.48, 1e-12),
       {a06, -a06, kPi - std::asin(0.8)}},
      // (cos t + 0.25)^2 (scaled)
      {"3 (cos t + 0.25)^2",
       NmTrigPoly(3, 0, 0, 1.5, 0, 0.1875, 1e-12),
       {std::acos(-0.25), -std::acos(-0.25)}},
  };
  for (const Case& c : cases) {
    for (double scale : {1.0, 1e-3, 250.0}) {
      NmTrigPoly f = c.f;
      for (double* k : {&f.c0, &f.c1, &f.c2, &f.c3, &f.c4, &f.c5}) *k *= scale;
      NmVector r;
      f.solve(r);
      // A double root is only attainable to about sqrt(eps).
      expectAngles(r, c.angles, 1e-7);
      for (int i = 0; i < r.dim(); ++i) EXPECT_LT(std::fabs(f(r[i])), 1e-14 * scale) << c.what;
    }
  }
}

// polish reports success only at a root: from every start, a true result
// has f at rounding level and lies on one of the known roots. Catches a
// Newton step that crossed the root being taken for the root.
TEST(NmTrigPoly, PolishNeverSucceedsAtANonRoot) {
  struct Case {
    NmTrigPoly f;
    std::vector<double> roots;
    double tol;  // attainable accuracy: a touching root only to sqrt(eps)
  };
  const std::vector<Case> cases = {
      {NmTrigPoly(1, 0, -0.5, 1e-12), {kPi / 3, -kPi / 3}, 1e-12},
      {NmTrigPoly(0.2, -1, 0.7, 1.5, -0.4, 0.1, 1e-12), {}, 1e-12},
      // cos t (cos t + 1): pi is a touching root
      {NmTrigPoly(1, 0, 0, 1, 0, 0, 1e-12), {kPi, kPi / 2, -kPi / 2}, 2e-7},
      {NmTrigPoly(1, 0, 2, 1e-12), {}, 0.0},
  };
  // The second case's roots by a fine scan.
  std::vector<Case> all = cases;
  all[1].roots = scanRoots(all[1].f);
  ASSERT_FALSE(all[1].roots.empty());
  // The issue-shaped start: cos t - 1/2 from 2.0 crosses to 0.9925 first.
  double t0 = 2.0;
  EXPECT_TRUE(all[0].f.polish(t0));
  EXPECT_NEAR(t0, kPi / 3, 1e-15);
  for (const Case& c : all) {
    for (double start = -3.0; start <= 3.0; start += 0.0625) {
      double t = start;
      if (!c.f.polish(t)) continue;
      // Rounding level of the terms, and of the angle's own rounding.
      EXPECT_LT(std::fabs(c.f(t)), 4e-14 * std::max(1.0, std::fabs(t)))
          << "start " << start << " t " << t;
      double gap = 1e300;
      for (double r : c.roots) gap = std::min(gap, angleGap(t, r));
      EXPECT_LT(gap, c.tol) << "start " << start << " t " << t;
    }
  }
}

TEST(NmTrigPoly, DegenerateCoefficientsGiveNoRoots) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  NmVector r(3);
  NmTrigPoly().solve(r);  // identically zero
  EXPECT_EQ(r.dim(), 0);
  NmTrigPoly(0, 0, 0, 0, 0, 1, 1e-12).solve(r);
  EXPECT_EQ(r.dim(), 0);
  NmTrigPoly(1e-13, 0, -1e-13, 0, 0, 0, 1e-12).solve(r);  // all within tol
  EXPECT_EQ(r.dim(), 0);
  NmTrigPoly(nan, 0, 1, 1, 0, 0, 1e-12).solve(r);
  EXPECT_EQ(r.dim(), 0);
  NmTrigPoly(1, 0, nan, 1e-12).solve(r);
  EXPECT_EQ(r.dim(), 0);
  NmTrigPoly(1, 0, -1, 0, 0, nan, 1e-12).solve(r);
  EXPECT_EQ(r.dim(), 0);
}

}  // namespace
