// The curve base's closest-point family on curves that supply only the pure
// operations (tests/support/test_curves*.h), so that the generic bodies run:
// closest points to points and between curves, normal points, closest
// points measured across a direction, the local searches and the end-point
// pairs. Answers are checked against dense sampling (a search may never end
// farther than some sample), closed forms and the foot condition, in the
// curves' own frame, moved and rotated, and far out and scaled by 1000.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "support/geom_compare.h"
#include "support/test_curves.h"
#include "support/test_curves_more.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_imp_polyline.h"
#include "zyge_imp_surface.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"
#include "zyge_matrix3d.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using CurvePtr = std::unique_ptr<ZyGeImpCurve3d>;

// ---- Placements ---------------------------------------------------------------------

struct Placement {
  const char* name;
  ZyGeMatrix3d m;
  double k;  // the scale: distances grow by k, tolerances are scaled with it
};

std::vector<Placement> placements() {
  const ZyGeVector3d axis1 = ZyGeVector3d(2.0, -1.0, 2.0) / 3.0;
  const ZyGeVector3d axis2 = ZyGeVector3d(1.0, 2.0, 2.0) / 3.0;
  return {
      {"own frame", ZyGeMatrix3d(), 1.0},
      {"moved",
       ZyGeMatrix3d::translation(ZyGeVector3d(7.0, -3.0, 5.0)) *
           ZyGeMatrix3d::rotation(1.1, axis1, ZyGePoint3d::kOrigin),
       1.0},
      {"far and scaled",
       ZyGeMatrix3d::translation(ZyGeVector3d(4e4, -2e4, 3e4)) *
           ZyGeMatrix3d::scaling(1000.0, ZyGePoint3d::kOrigin) *
           ZyGeMatrix3d::rotation(0.7, axis2, ZyGePoint3d(3.0, -1.0, 2.0)),
       1000.0},
  };
}

ZyGeTol scaledTol(double k) {
  ZyGeTol tol;
  tol.pointTol = 1e-10 * k;
  // Far from the origin a chord of length k carries cancellation errors of
  // about 1e-16 of the coordinates; directions are judged accordingly.
  tol.vectorTol = k > 1.0 ? 1e-10 : 1e-12;
  return tol;
}

CurvePtr placed(const ZyGeImpCurve3d& curve, const ZyGeMatrix3d& m) {
  CurvePtr c(static_cast<ZyGeImpCurve3d*>(curve.copy()));
  c->transformBy(m);
  return c;
}

void bounds(const ZyGeImpCurve3d& c, double& lo, double& hi) {
  ZyGeImpInterval iv;
  c.getInterval(iv, false, false);
  lo = iv.lowerBound();
  hi = iv.upperBound();
}

// ---- Shapes --------------------------------------------------------------------------

// (cos t, sin t, pitch t): a curve that lies in no plane.
TestFnCurve makeHelix(double pitch, double lower, double upper) {
  return TestFnCurve(
      [pitch](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        const double c = std::cos(t), s = std::sin(t);
        p.set(c, s, pitch * t);
        d[1].set(-s, c, pitch);
        d[2].set(-c, -s, 0.0);
        d[3].set(s, -c, 0.0);
      },
      lower, upper);
}

// A cusp at t = at: ((t - at)^2, (t - at)^3, 0).
TestFnCurve makeShiftedCusp(double at, double lower, double upper) {
  return TestFnCurve(
      [at](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        const double u = t - at;
        p.set(u * u, u * u * u, 0.0);
        d[1].set(2.0 * u, 3.0 * u * u, 0.0);
        d[2].set(2.0, 6.0 * u, 0.0);
        d[3].set(0.0, 6.0, 0.0);
      },
      lower, upper);
}

// The shape moved by v.
TestFnCurve shifted(const TestFnCurve& c, const ZyGeVector3d& v) {
  TestFnCurve s(c);
  s.transformBy(ZyGeMatrix3d::translation(v));
  return s;
}

// ---- Dense references -----------------------------------------------------------------

constexpr int kDense = 20000;
constexpr int kDensePair = 400;

std::vector<ZyGePoint3d> densePoints(const ZyGeImpCurve3d& c, int n, double lo, double hi) {
  ZyGeImpPointOnCurve3d cursor(c, false);
  std::vector<ZyGePoint3d> pts(n + 1);
  for (int i = 0; i <= n; ++i) pts[i] = cursor.point(lo + (hi - lo) * i / n);
  return pts;
}

ZyGeVector3d acrossOf(const ZyGeVector3d& v, const ZyGeVector3d& unitDir) {
  return v - unitDir * v.dotProduct(unitDir);
}

// The least distance from the point to the samples, measured across the unit
// direction (plainly for a zero direction).
double denseDistance(const ZyGeImpCurve3d& c, const ZyGePoint3d& p, double lo, double hi,
                     const ZyGeVector3d& unitDir = ZyGeVector3d()) {
  double best = 1e300;
  for (const ZyGePoint3d& q : densePoints(c, kDense, lo, hi)) {
    best = std::fmin(best, acrossOf(q - p, unitDir).length());
  }
  return best;
}

// Samples both curves on a grid, then samples finely around the best grid
// pair, so that the reference is tight where it matters.
double densePairDistance(const ZyGeImpCurve3d& a, const ZyGeImpCurve3d& b,
                         const ZyGeVector3d& unitDir = ZyGeVector3d()) {
  double lo1, hi1, lo2, hi2;
  bounds(a, lo1, hi1);
  bounds(b, lo2, hi2);
  const std::vector<ZyGePoint3d> pa = densePoints(a, kDensePair, lo1, hi1);
  const std::vector<ZyGePoint3d> pb = densePoints(b, kDensePair, lo2, hi2);
  double best = 1e300;
  int bi = 0, bj = 0;
  for (int i = 0; i <= kDensePair; ++i) {
    for (int j = 0; j <= kDensePair; ++j) {
      const double d = acrossOf(pa[i] - pb[j], unitDir).lengthSqrd();
      if (d < best) {
        best = d;
        bi = i;
        bj = j;
      }
    }
  }
  const double h1 = (hi1 - lo1) / kDensePair, h2 = (hi2 - lo2) / kDensePair;
  const double s0 = std::fmax(lo1, lo1 + (bi - 2) * h1), s1 = std::fmin(hi1, lo1 + (bi + 2) * h1);
  const double t0 = std::fmax(lo2, lo2 + (bj - 2) * h2), t1 = std::fmin(hi2, lo2 + (bj + 2) * h2);
  const std::vector<ZyGePoint3d> fa = densePoints(a, kDensePair, s0, s1);
  const std::vector<ZyGePoint3d> fb = densePoints(b, kDensePair, t0, t1);
  for (const ZyGePoint3d& p : fa) {
    for (const ZyGePoint3d& q : fb) best = std::fmin(best, acrossOf(p - q, unitDir).lengthSqrd());
  }
  return std::sqrt(best);
}

using zyge_test::by_distance::near;

// ---- Closest point to a point ---------------------------------------------------------

struct PointCase {
  const char* name;
  std::function<CurvePtr()> make;
  std::vector<ZyGePoint3d> points;
};

std::vector<PointCase> pointCases() {
  return {
      {"parabola",
       [] { return CurvePtr(new TestParabola()); },
       {{0, 1, 0}, {0, -1, 0}, {3, 0.5, 0}, {-1, 5, 2}, {0.2, 3.9, 0}, {1.9, 4.2, -1}}},
      {"unit circle",
       [] { return CurvePtr(new TestCircle()); },
       {{0.2, 0.1, 0}, {3, 4, 0}, {-2, 0.001, 0}, {1, -1e-3, 0.5}, {0.3, -0.2, 4}}},
      {"cubic graph",
       [] { return CurvePtr(new TestFnCurve(makeTestCubicGraph(1, 0, -1, 0, -1.5, 1.5))); },
       {{0, 0.5, 0}, {1, -1, 0}, {0.3, 2, 1}, {-1.4, -2, 0}}},
      {"atan graph",
       [] { return CurvePtr(new TestFnCurve(makeTestAtanGraph(-5, 5))); },
       {{0, 2, 0}, {4, -1, 0}, {-3, 0, 1}}},
      {"helix",
       [] { return CurvePtr(new TestFnCurve(makeHelix(0.3, 0, 4 * kPi))); },
       {{0, 0, 1}, {2, 0, 2}, {-1, 1, 5}, {0.5, 0.5, -3}}},
      {"tilted arc",
       [] {
         return CurvePtr(new TestFnCurve(makeTestCircle(
             {1, 2, 3}, 3, ZyGeVector3d(1, 0, 1) / std::sqrt(2.0), {0, 1, 0}, 0.5, 4.0)));
       },
       {{1, 2, 3}, {5, 2, 7}, {-3, -1, 0}, {1, 6, 3}}},
      {"cusp",
       [] {
         return CurvePtr(new TestFnCurve(makeTestCusp({0, 0, 0}, -1, 1)));
       },
       {{0.5, 0, 0}, {-0.5, 0, 0}, {0.2, 0.9, 0}}},
  };
}

// A search that stops at a local minimum, at an end, or at a stationary
// point that is a maximum ends farther than some sample.
TEST(CurveClosestPoint, NeverFartherThanAnySample) {
  for (const Placement& pl : placements()) {
    const ZyGeTol tol = scaledTol(pl.k);
    for (const PointCase& pc : pointCases()) {
      const CurvePtr base = pc.make();
      const CurvePtr c = placed(*base, pl.m);
      double lo, hi;
      bounds(*c, lo, hi);
      for (const ZyGePoint3d& local : pc.points) {
        const ZyGePoint3d p = pl.m * local;
        double param = kNaN;
        const ZyGePoint3d q = c->closestPointTo(p, param, tol);
        SCOPED_TRACE(::testing::Message() << pl.name << ", " << pc.name << ", point (" << local.x
                                          << ", " << local.y << ", " << local.z << ")");
        EXPECT_GE(param, lo);
        EXPECT_LE(param, hi);
        EXPECT_TRUE(near(q, c->evalPoint(param), 1e-12 * pl.k * 1e3));
        EXPECT_LE(q.distanceTo(p), denseDistance(*c, p, lo, hi) + 1e-9 * pl.k);
        EXPECT_NEAR(c->distanceTo(p, tol), q.distanceTo(p), 1e-12 * pl.k * 1e3);
        EXPECT_NEAR(c->paramOf(p, tol), param, 1e-12);
      }
    }
  }
}

// (t, t^2, 0) and (0, 1, 0): stationary points at 0 (a maximum of the
// distance) and at +-1/sqrt(2), at distance sqrt(3)/2.
TEST(CurveClosestPoint, ParabolaClosedForm) {
  for (const Placement& pl : placements()) {
    SCOPED_TRACE(pl.name);
    TestParabola c;
    c.transformBy(pl.m);
    const ZyGeTol tol = scaledTol(pl.k);
    const ZyGePoint3d p = pl.m * ZyGePoint3d(0, 1, 0);
    double t = kNaN;
    const ZyGePoint3d q = c.closestPointTo(p, t, tol);
    EXPECT_NEAR(std::fabs(t), 1.0 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(q.distanceTo(p), std::sqrt(3.0) / 2.0 * pl.k, 1e-9 * pl.k);

    // Below the vertex the vertex is nearest; beyond an end, that end.
    EXPECT_NEAR(c.paramOf(pl.m * ZyGePoint3d(0, -3, 0), tol), 0.0, 1e-9);
    EXPECT_EQ(c.paramOf(pl.m * ZyGePoint3d(-5, 25, 0), tol), -2.0);
    EXPECT_EQ(c.paramOf(pl.m * ZyGePoint3d(9, 4, 0), tol), 2.0);
  }
}

// All candidates equally near: the lower end, the first one tried, wins. A
// search that let later candidates replace equal ones would answer the
// upper end.
TEST(CurveClosestPoint, TiesKeepTheLowerEnd) {
  const TestFnCurve still = makeTestStill({1, 2, 3}, 0.5, 4.0);
  ZyGeImpPointOnCurve3d cursor(still, true);
  still.getClosestPointTo(ZyGePoint3d(5, 5, 5), cursor, ZyGeContext::gTol);
  EXPECT_EQ(cursor.parameter(), 0.5);
  EXPECT_EQ(cursor.curve(), &still);
}

// Open sides: the stationary points are searched over the body of the curve
// and beyond it, so that every one of them is found, not just the first in
// one piece 1e20 wide.
TEST(CurveClosestPoint, OpenIntervals) {
  struct Case {
    ZyGeImpInterval interval;
    ZyGePoint3d point;
    double refLo, refHi;  // a range that holds the true answer
  };
  const Case cases[] = {
      {ZyGeImpInterval(true, -1.0, 1e-12), {0, 1, 0}, -1.0, 20.0},
      {ZyGeImpInterval(true, -1.0, 1e-12), {2, 9, 0}, -1.0, 20.0},
      {ZyGeImpInterval(), {5, 0, 0}, -20.0, 20.0},
      {ZyGeImpInterval(), {-0.5, 3, 1}, -20.0, 20.0},
      {ZyGeImpInterval(false, 1.0, 1e-12), {3, 9, 0}, -20.0, 1.0},
      {ZyGeImpInterval(true, 100.0, 1e-12), {1e3, 4e6, 0}, 100.0, 3000.0},
  };
  for (const Placement& pl : placements()) {
    const ZyGeTol tol = scaledTol(pl.k);
    for (const Case& cs : cases) {
      TestParabola c;
      c.setInterval(cs.interval, false);
      c.transformBy(pl.m);
      const ZyGePoint3d p = pl.m * cs.point;
      SCOPED_TRACE(::testing::Message()
                   << pl.name << ", point (" << cs.point.x << ", " << cs.point.y << ")");
      double t = kNaN;
      const ZyGePoint3d q = c.closestPointTo(p, t, tol);
      EXPECT_GE(t, cs.refLo);
      EXPECT_LE(t, cs.refHi);
      // The reference samples only the range that holds the answer, so the
      // dense step stays fine.
      const double ref = denseDistance(c, p, cs.refLo, cs.refHi);
      EXPECT_LE(q.distanceTo(p), ref + 1e-9 * pl.k * std::fmax(1.0, ref / pl.k * 1e-3));
    }
  }
}

// A line entity answers through the generic search until its own class does:
// the foot of the perpendicular on an unbounded line, the start of a ray
// behind which the point lies, the nearer end of a segment.
TEST(CurveClosestPoint, LinesRaysAndSegments) {
  const ZyGePoint3d base(1, 2, 3);
  const ZyGeVector3d dir(2, -1, 0.5);
  const ZyGePoint3d p(4, 7, -1);
  const double tFoot = (p - base).dotProduct(dir) / dir.lengthSqrd();
  const ZyGeTol tol;

  const ZyGeImpLinearEnt3d line(base, dir, false, false);
  double t = kNaN;
  EXPECT_TRUE(near(line.closestPointTo(p, t, tol), base + dir * tFoot, 1e-9));
  EXPECT_NEAR(t, tFoot, 1e-9);

  // The foot lies behind base (tFoot < 0): on a ray from base along -dir,
  // and beyond the start of one along dir.
  ASSERT_LT(tFoot, 0.0);
  const ZyGeImpLinearEnt3d backward(base, -dir, true, false);
  EXPECT_TRUE(near(backward.closestPointTo(p, t, tol), base + dir * tFoot, 1e-9));
  EXPECT_NEAR(t, -tFoot, 1e-9);
  const ZyGeImpLinearEnt3d forward(base, dir, true, false);
  EXPECT_TRUE(near(forward.closestPointTo(p, t, tol), base, 1e-9));
  EXPECT_EQ(t, 0.0);

  // Segments wholly before and after the foot: their nearer ends.
  const ZyGeImpLinearEnt3d after(base, dir * 0.1, true, true);
  EXPECT_TRUE(near(after.closestPointTo(p, t, tol), base, 1e-9));
  EXPECT_EQ(t, 0.0);
  const ZyGeImpLinearEnt3d before(base + dir * (tFoot - 1.0), dir * 0.5, true, true);
  EXPECT_TRUE(near(before.closestPointTo(p, t, tol), base + dir * (tFoot - 0.5), 1e-9));
  EXPECT_EQ(t, 1.0);
}

// Polylines answer segment by segment: the generic search hands them over
// whole.
TEST(CurveClosestPoint, PolylinesAnswerThemselves) {
  ZyArray<ZyGePoint3d> vertices;
  vertices.append(ZyGePoint3d(0, 0, 0));
  vertices.append(ZyGePoint3d(1, 0, 0));
  vertices.append(ZyGePoint3d(1, 1, 0));
  vertices.append(ZyGePoint3d(3, 1, 2));
  const ZyGeImpPolyline3d pline(vertices, false);
  const ZyGeTol tol;
  for (const ZyGePoint3d& p : {ZyGePoint3d(0.4, 0.3, 0), ZyGePoint3d(2, 2, 0.5),
                               ZyGePoint3d(5, 1, 5), ZyGePoint3d(1.2, 0.5, -1)}) {
    ZyGeImpPointOnCurve3d own(pline, true), generic(pline, true);
    pline.getPlineClosestPointTo(p, own, tol);
    pline.ZyGeImpCurve3d::getClosestPointTo(p, generic, tol);
    EXPECT_EQ(generic.parameter(), own.parameter());
    // Against the segments themselves.
    double best = 1e300;
    for (int i = 0; i + 1 < vertices.length(); ++i) {
      const ZyGeVector3d e = vertices[i + 1] - vertices[i];
      const double s =
          std::fmin(1.0, std::fmax(0.0, (p - vertices[i]).dotProduct(e) / e.lengthSqrd()));
      best = std::fmin(best, (vertices[i] + e * s).distanceTo(p));
    }
    EXPECT_NEAR(generic.point().distanceTo(p), best, 1e-12);
  }
}

// ---- Local searches ---------------------------------------------------------------------

// The local search finds the minimum of the range it is given (the curve's
// interval when none), and the end of that range when the minimum lies
// beyond.
TEST(CurveLocalClosest, PointSearchFromSeed) {
  TestParabola c;
  const ZyGePoint3d p(0, 1, 0);
  const double foot = 1.0 / std::sqrt(2.0);
  ZyGeImpPointOnCurve3d cursor(c, true);
  const ZyGeImpInterval positive(0.2, 1.5, 1e-12), negative(-1.9, -0.1, 1e-12);
  cursor.setParameter(0.6);
  c.getLocalClosestPoints(p, cursor, &positive, ZyGeContext::gTol);
  EXPECT_NEAR(cursor.parameter(), foot, 1e-6);
  cursor.setParameter(-0.6);
  c.getLocalClosestPoints(p, cursor, &negative, ZyGeContext::gTol);
  EXPECT_NEAR(cursor.parameter(), -foot, 1e-6);
  c.setInterval(ZyGeImpInterval(-1.0, 1.9, 1e-12), false);
  cursor.setParameter(0.3);
  c.getLocalClosestPoints(p, cursor, nullptr, ZyGeContext::gTol);
  EXPECT_NEAR(std::fabs(cursor.parameter()), foot, 1e-6);
  const ZyGeImpInterval right(0.8, 2.0, 1e-12);
  cursor.setParameter(1.0);
  c.getLocalClosestPoints(p, cursor, &right, ZyGeContext::gTol);
  EXPECT_NEAR(cursor.parameter(), 0.8, 1e-9);
}

// The unit circle over [0, 2 pi] from (2, 2): from every seed, the far side
// included (5 pi / 4 is the farthest point, a maximum of the distance), the
// search walks downhill to the nearest point at pi / 4. Stopping at the
// lower end whenever the seed is not below both ends stays at 0.
TEST(CurveLocalClosest, PointSearchWalksDownhillFromEverySeed) {
  for (const Placement& pl : placements()) {
    const CurvePtr c = placed(TestCircle(), pl.m);
    const ZyGePoint3d p = ZyGePoint3d(2, 2, 0).transformBy(pl.m);
    const ZyGePoint3d foot = ZyGePoint3d(std::sqrt(0.5), std::sqrt(0.5), 0).transformBy(pl.m);
    const ZyGeTol tol = scaledTol(pl.k);
    for (int i = 0; i <= 32; ++i) {
      const double seed = 2 * kPi * i / 32;
      ZyGeImpPointOnCurve3d cursor(*c, true);
      cursor.setParameter(seed);
      c->getLocalClosestPoints(p, cursor, nullptr, tol);
      EXPECT_NEAR(cursor.parameter(), kPi / 4, 1e-8) << pl.name << " seed " << seed;
      EXPECT_TRUE(near(cursor.point(), foot, 1e-8 * pl.k)) << pl.name << " seed " << seed;
    }
  }
}

// The pair search is a descent: from seeds near the far side of the circle
// (s = 3 pi / 2, distance 3 to the segment y = 2, a saddle of the distance)
// plain Newton climbs to that pair; the search must end at the nearest pair
// (0, 1) / (0, 2), distance 1, and never above the seed's distance.
TEST(CurveLocalClosest, PairSearchDescendsToAMinimum) {
  for (const Placement& pl : placements()) {
    const CurvePtr circle = placed(TestCircle(), pl.m);
    const CurvePtr line = placed(makeTestLine({-3, 2, 0}, {1, 0, 0}, 0, 6), pl.m);
    const ZyGeTol tol = scaledTol(pl.k);
    for (double s0 : {3 * kPi / 2 + 0.05, 3 * kPi / 2 - 0.05, 3 * kPi / 2, 4.0, 5.9, 0.3, 2.5}) {
      for (double t0 : {3.0, 1.0, 4.5}) {
        ZyGeImpPointOnCurve3d c1(*circle, true), c2(*line, true);
        c1.setParameter(s0);
        c2.setParameter(t0);
        const double before = c1.point().distanceTo(c2.point());
        circle->getLocalClosestPoints(*line, c1, c2, nullptr, nullptr, tol);
        const double after = c1.point().distanceTo(c2.point());
        EXPECT_LE(after, before * (1 + 1e-15)) << pl.name << " " << s0 << " " << t0;
        EXPECT_NEAR(after, pl.k, 1e-9 * pl.k) << pl.name << " " << s0 << " " << t0;
        EXPECT_NEAR(c1.parameter(), kPi / 2, 1e-6) << pl.name << " " << s0 << " " << t0;
        EXPECT_NEAR(c2.parameter(), 3.0, 1e-6) << pl.name << " " << s0 << " " << t0;
      }
    }
  }
}

// Skew lines: one Newton step on the quadratic distance reaches the closed
// form, from any seed.
TEST(CurveLocalClosest, PairNewtonOnSkewLines) {
  const ZyGePoint3d a0(1, 2, 0), b0(0, 0, 3);
  const ZyGeVector3d u(1, 1, 0), v(1, -1, 1);
  const TestFnCurve l1 = makeTestLine(a0, u, -5, 5);
  const TestFnCurve l2 = makeTestLine(b0, v, -5, 5);
  // (a0 + s u - b0 - t v) is perpendicular to u and v.
  const ZyGeVector3d w = a0 - b0;
  const double uu = u.dotProduct(u), uv = u.dotProduct(v), vv = v.dotProduct(v);
  const double wu = w.dotProduct(u), wv = w.dotProduct(v);
  const double det = uu * vv - uv * uv;
  const double s = (uv * wv - vv * wu) / det;
  const double t = (uu * wv - uv * wu) / det;
  ZyGeImpPointOnCurve3d c1(l1, true), c2(l2, true);
  c1.setParameter(2.0);
  c2.setParameter(-2.0);
  l1.getLocalClosestPoints(l2, c1, c2, nullptr, nullptr, ZyGeContext::gTol);
  EXPECT_NEAR(c1.parameter(), s, 1e-12);
  EXPECT_NEAR(c2.parameter(), t, 1e-12);

  // The seeds' curve bindings: each cursor stays on its own curve.
  EXPECT_EQ(c1.curve(), &l1);
  EXPECT_EQ(c2.curve(), &l2);
}

// ---- End-point pairs ------------------------------------------------------------------

TEST(CurveBoundaryClosest, NearestEndPair) {
  const TestFnCurve a = makeTestSegment({0, 0, 0}, {1, 0, 0});
  const TestFnCurve b = makeTestSegment({2, 1, 0}, {3, 5, 0});
  ZyGePoint3d pa, pb;
  double ta = kNaN, tb = kNaN;
  ASSERT_TRUE(a.boundaryClosestPoints(b, pa, pb, ta, tb, ZyGeContext::gTol));
  // a's upper end against b's start: sqrt(2). b's start against a gives the
  // same distance later; the first pair stays.
  EXPECT_TRUE(near(pa, ZyGePoint3d(1, 0, 0), 1e-12));
  EXPECT_TRUE(near(pb, ZyGePoint3d(2, 1, 0), 1e-12));
  EXPECT_EQ(ta, 1.0);
  EXPECT_EQ(tb, 0.0);

  // An end of the other curve against the interior of this one.
  const TestFnCurve c = makeTestSegment({-1, -1, 0}, {3, -1, 0});
  const TestFnCurve d = makeTestSegment({1, 0, 0}, {1, 5, 0});
  ASSERT_TRUE(c.boundaryClosestPoints(d, pa, pb, ta, tb, ZyGeContext::gTol));
  EXPECT_TRUE(near(pa, ZyGePoint3d(1, -1, 0), 1e-12));
  EXPECT_TRUE(near(pb, ZyGePoint3d(1, 0, 0), 1e-12));
  EXPECT_NEAR(ta, 0.5, 1e-12);
  EXPECT_EQ(tb, 0.0);
}

TEST(CurveBoundaryClosest, NoEndsNoPair) {
  TestParabola a, b;
  a.setInterval(ZyGeImpInterval(), false);
  b.setInterval(ZyGeImpInterval(), false);
  ZyGePoint3d pa(7, 7, 7), pb(7, 7, 7);
  double ta = 7, tb = 7;
  EXPECT_FALSE(a.boundaryClosestPoints(b, pa, pb, ta, tb, ZyGeContext::gTol));
  EXPECT_EQ(pa, ZyGePoint3d(7, 7, 7));
  EXPECT_EQ(ta, 7.0);
}

// ---- Closest points of two curves -------------------------------------------------------

struct PairCase {
  const char* name;
  std::function<CurvePtr()> first;
  std::function<CurvePtr()> second;
};

CurvePtr fn(const TestFnCurve& c) { return CurvePtr(new TestFnCurve(c)); }

std::vector<PairCase> pairCases() {
  return {
      {"parabola, small circle above", [] { return CurvePtr(new TestParabola()); },
       [] {
         return fn(makeTestCircle({0.5, 3, 0}, 0.5));
       }},
      {"unit circle, raised cubic", [] { return CurvePtr(new TestCircle()); },
       [] {
         return fn(shifted(makeTestCubicGraph(1, 0, -1, 0, -1.5, 1.5), {0, 2.5, 0}));
       }},
      {"segment under the parabola",
       [] {
         return fn(makeTestSegment({-3, -1, 0}, {3, -1, 0}));
       },
       [] { return CurvePtr(new TestParabola()); }},
      {"segment beside the parabola (nearest at its end)",
       [] {
         return fn(makeTestSegment({3, 0, 0}, {5, 0, 0}));
       },
       [] { return CurvePtr(new TestParabola()); }},
      {"parabola, segment beside it", [] { return CurvePtr(new TestParabola()); },
       [] {
         return fn(makeTestSegment({3, 0, 0}, {5, 0, 0}));
       }},
      {"helix, skew line", [] { return fn(makeHelix(0.3, 0, 4 * kPi)); },
       [] {
         return fn(makeTestLine({2, 0, 0}, {0, 0.3, 1}, -1, 5));
       }},
      {"circle, chord through it (they cross)", [] { return CurvePtr(new TestCircle()); },
       [] {
         return fn(makeTestSegment({-2, 0.3, 0}, {2, 0.3, 0}));
       }},
      {"linked rings", [] { return CurvePtr(new TestCircle()); },
       [] {
         return fn(makeTestCircle({1.5, 0, 0.2}, 1, {1, 0, 0}, {0, 0, 1}));
       }},
      {"circle, small circle across its seam", [] { return CurvePtr(new TestCircle()); },
       [] {
         return fn(makeTestCircle({1.5 * std::cos(-0.05), 1.5 * std::sin(-0.05), 0}, 0.1));
       }},
      {"arc of a periodic curve, small circle beyond its start",
       [] {
         CurvePtr c(new TestCircle());
         c->setInterval(ZyGeImpInterval(0.0, 1.0, 1e-12), false);
         return c;
       },
       [] {
         return fn(makeTestCircle({1.5 * std::cos(-0.05), 1.5 * std::sin(-0.05), 0}, 0.1));
       }},
      {"atan graph, cusp", [] { return fn(makeTestAtanGraph(-5, 5)); },
       [] {
         return fn(makeTestCusp({0.5, 2, 0}, -1, 1));
       }},
  };
}

TEST(CurveClosestPair, NeverFartherThanAnySamplePair) {
  for (const Placement& pl : placements()) {
    const ZyGeTol tol = scaledTol(pl.k);
    for (const PairCase& pc : pairCases()) {
      SCOPED_TRACE(::testing::Message() << pl.name << ", " << pc.name);
      const CurvePtr a = placed(*pc.first(), pl.m);
      const CurvePtr b = placed(*pc.second(), pl.m);
      double lo1, hi1, lo2, hi2;
      bounds(*a, lo1, hi1);
      bounds(*b, lo2, hi2);
      ZyGeImpPointOnCurve3d c1(*a, true), c2(*b, true);
      a->getClosestPointTo(*b, c1, c2, tol);
      ASSERT_EQ(c1.curve(), a.get());
      ASSERT_EQ(c2.curve(), b.get());
      EXPECT_GE(c1.parameter(), lo1);
      EXPECT_LE(c1.parameter(), hi1);
      EXPECT_GE(c2.parameter(), lo2);
      EXPECT_LE(c2.parameter(), hi2);
      const double found = c1.point().distanceTo(c2.point());
      EXPECT_LE(found, densePairDistance(*a, *b) + 1e-9 * pl.k);

      // The value forms agree with the cursor form.
      ZyGePoint3d onOther;
      const ZyGePoint3d onThis = a->closestPointTo(*b, onOther, tol);
      EXPECT_TRUE(near(onThis, c1.point(), 1e-12 * pl.k * 1e3));
      EXPECT_TRUE(near(onOther, c2.point(), 1e-12 * pl.k * 1e3));
      EXPECT_NEAR(a->distanceTo(*b, tol), found, 1e-12 * pl.k * 1e3);
    }
  }
}

// A 3D line is clipped to the stretch facing the other curve: a unit circle
// 1e4 along the X axis is found at distance 2 from an unbounded axis; a
// segment or ray wholly before that stretch answers at its nearer end.
TEST(CurveClosestPair, LinesAreClippedToTheOtherCurve) {
  const TestFnCurve ring = makeTestCircle({1e4, 3, 0}, 1);
  const ZyGeTol tol;

  const ZyGeImpLinearEnt3d axis(ZyGePoint3d::kOrigin, ZyGeVector3d(1, 0, 0), false, false);
  ZyGePoint3d onRing;
  EXPECT_TRUE(near(axis.closestPointTo(ring, onRing, tol), ZyGePoint3d(1e4, 0, 0), 1e-6));
  EXPECT_TRUE(near(onRing, ZyGePoint3d(1e4, 2, 0), 1e-6));
  // The same with the roles exchanged.
  ZyGePoint3d onAxis;
  EXPECT_TRUE(near(ring.closestPointTo(axis, onAxis, tol), ZyGePoint3d(1e4, 2, 0), 1e-6));
  EXPECT_TRUE(near(onAxis, ZyGePoint3d(1e4, 0, 0), 1e-6));

  // The unit segment on the axis: its upper end, and the ring's point nearest
  // to it.
  const ZyGeImpLinearEnt3d segment(ZyGePoint3d::kOrigin, ZyGeVector3d(1, 0, 0), true, true);
  const ZyGePoint3d end(1, 0, 0);
  const ZyGePoint3d centre(1e4, 3, 0);
  const ZyGePoint3d ringNearEnd = centre + (end - centre).normal();
  ZyGeImpPointOnCurve3d c1(segment, true), c2(ring, true);
  segment.getClosestPointTo(ring, c1, c2, tol);
  EXPECT_EQ(c1.parameter(), 1.0);
  EXPECT_TRUE(near(c2.point(), ringNearEnd, 1e-9));

  // A ray from the origin along -X: the ring lies behind its start.
  const ZyGeImpLinearEnt3d ray(ZyGePoint3d::kOrigin, ZyGeVector3d(-1, 0, 0), true, false);
  ZyGeImpPointOnCurve3d r1(ray, true), r2(ring, true);
  ray.getClosestPointTo(ring, r1, r2, tol);
  EXPECT_EQ(r1.parameter(), 0.0);
  EXPECT_TRUE(near(r2.point(), centre + (ZyGePoint3d::kOrigin - centre).normal(), 1e-9));
}

// A line six million times faster than its partner is searched through a
// slow substitute over the same points; the answer is the same as for a
// line of ordinary speed.
TEST(CurveClosestPair, FastLinesAgainstSlowCurves) {
  const ZyGeImpLinearEnt3d fast(ZyGePoint3d(-3, -1, 0), ZyGeVector3d(6e7, 0, 0), true, false);
  ZyGeImpLinearEnt3d segment(fast);
  segment.setInterval(ZyGeImpInterval(0.0, 1e-7, 1e-12), false);
  const TestParabola parabola;
  const ZyGeTol tol;
  ZyGePoint3d onParabola;
  EXPECT_TRUE(near(segment.closestPointTo(parabola, onParabola, tol), ZyGePoint3d(0, -1, 0), 1e-7));
  EXPECT_TRUE(near(onParabola, ZyGePoint3d(0, 0, 0), 1e-7));
  ZyGePoint3d onSegment;
  EXPECT_TRUE(near(parabola.closestPointTo(segment, onSegment, tol), ZyGePoint3d(0, 0, 0), 1e-7));
  EXPECT_TRUE(near(onSegment, ZyGePoint3d(0, -1, 0), 1e-7));
}

// Catches a pair search that stops once the distance has settled while the
// parameters are still some 1e-8 along the curves from the stationary pair
// (the distance is flat there to second order): every pair is checked
// against its closed form to 1e-12, both orders, in every placement.
TEST(CurveClosestPair, ParametersConvergeToClosedForms) {
  struct Case {
    const char* name;
    std::function<CurvePtr()> first, second;
    ZyGePoint3d onFirst, onSecond;
  };
  const auto arc = [](ZyGePoint3d c, ZyGeVector3d m, ZyGeVector3d n, double r, double a0,
                      double a1) {
    return [=] { return CurvePtr(new ZyGeImpEllipArc3d(c, m, n, r, r, a0, a1)); };
  };
  const auto circle = [](ZyGePoint3d c, ZyGeVector3d normal, double r) {
    return [=] { return CurvePtr(new ZyGeImpEllipArc3d(c, normal, r)); };
  };
  const auto line = [](ZyGePoint3d b, ZyGeVector3d d, bool lo, bool hi) {
    return [=] { return CurvePtr(new ZyGeImpLinearEnt3d(b, d, lo, hi)); };
  };
  const auto point = [](double x, double y, double z) { return ZyGePoint3d(x, y, z); };
  const ZyGeVector3d X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
  const Case cases[] = {
      // The arc's end at angle pi is nearest; the segment's foot is z = 3.
      {"segment and half circle", line(point(0, 0, 0), ZyGeVector3d(0, 0, 10), true, true),
       arc(point(1, 2, 3), X, Y, 2.0, 0.0, kPi), point(0, 0, 3), point(-1, 2, 3)},
      {"z axis and circle", line(point(0, 0, 0), Z, false, false), circle(point(5, 0, 0), Z, 2.0),
       point(0, 0, 0), point(3, 0, 0)},
      {"line above the plane of a circle", line(point(0, 3, 1), X, false, false),
       circle(point(0, 0, 0), Z, 2.0), point(0, 3, 1), point(0, 2, 0)},
      {"generic circle and line", line(point(0, 3, 1), ZyGeVector3d(2, 0, 0), false, false),
       [] { return CurvePtr(new TestCircle()); }, point(0, 3, 1), point(0, 1, 0)},
      {"linked circles apart", circle(point(0, 0, 0), Z, 1.0), circle(point(3, 0, 0), Y, 1.0),
       point(1, 0, 0), point(2, 0, 0)},
  };
  for (const Placement& pl : placements()) {
    const ZyGeTol tol = scaledTol(pl.k);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << pl.name);
      const CurvePtr a = placed(*c.first(), pl.m);
      const CurvePtr b = placed(*c.second(), pl.m);
      const ZyGePoint3d pa = pl.m * c.onFirst, pb = pl.m * c.onSecond;
      for (int order = 0; order < 2; ++order) {
        const ZyGeImpCurve3d& u = order == 0 ? *a : *b;
        const ZyGeImpCurve3d& v = order == 0 ? *b : *a;
        ZyGeImpPointOnCurve3d cu(u, true), cv(v, true);
        u.getClosestPointTo(v, cu, cv, tol);
        const double eps = 1e-12 * pl.k * (pl.k > 1.0 ? 100.0 : 1.0);
        EXPECT_TRUE(near(cu.point(), order == 0 ? pa : pb, eps)) << order;
        EXPECT_TRUE(near(cv.point(), order == 0 ? pb : pa, eps)) << order;
      }
    }
  }
}

// A point that is not finite has no nearest point on a curve of any class:
// the answer is not finite and isOn is false (a circle used to answer its
// start point).
TEST(CurveClosestPoint, NonFinitePointGivesNoConfidentPoint) {
  const double inf = std::numeric_limits<double>::infinity();
  const ZyGeImpEllipArc3d circle(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), 2.0);
  const TestCircle generic;
  const ZyGeImpLinearEnt3d segment(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0), true, true);
  const ZyGeImpCurve3d* curves[] = {&circle, &generic, &segment};
  const ZyGePoint3d points[] = {ZyGePoint3d(kNaN, 0, 0), ZyGePoint3d(0, kNaN, 0),
                                ZyGePoint3d(inf, 0, 0), ZyGePoint3d(0, 0, -inf)};
  const ZyGeTol tol;
  for (const ZyGeImpCurve3d* c : curves) {
    for (const ZyGePoint3d& p : points) {
      double t = 0.5;
      const ZyGePoint3d q = c->closestPointTo(p, t, tol);
      EXPECT_FALSE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z))
          << c->type(false) << " " << q.x << " " << q.y << " " << q.z;
      EXPECT_FALSE(c->isOn(p, tol));
    }
  }
}

// Open intervals: the grid covers the curve's body.
TEST(CurveClosestPair, OpenIntervals) {
  TestParabola a;
  a.setInterval(ZyGeImpInterval(), false);
  TestParabola b;  // the same parabola turned upside down and lifted to y = 3
  b.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0.5, 3, 0)) *
                ZyGeMatrix3d::scaling(-1.0, ZyGePoint3d::kOrigin));
  b.setInterval(ZyGeImpInterval(true, -1.0, 1e-12), false);
  ZyGePoint3d onB;
  const ZyGePoint3d onA = a.closestPointTo(b, onB, ZyGeContext::gTol);
  TestParabola aRef;  // bounded copies over ranges that hold the answer
  aRef.setInterval(ZyGeImpInterval(-5.0, 5.0, 1e-12), false);
  TestParabola bRef(b);
  bRef.setInterval(ZyGeImpInterval(-1.0, 5.0, 1e-12), false);
  EXPECT_LE(onA.distanceTo(onB), densePairDistance(aRef, bRef) + 1e-9);
}

// A composite partner answers with the roles exchanged: its cursor comes
// first when it is asked.
class FakeComposite : public TestParabola {
 public:
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override {
    if (asPublic && id == ZyGe::kCompositeCurve3d) return true;
    return TestParabola::isKindOf(id, asPublic);
  }
  ZyGeImpEntity3d* copy() const override { return new FakeComposite(*this); }
  using ZyGeImpCurve3d::getClosestPointTo;
  void getClosestPointTo(const ZyGeImpCurve3d& curve, ZyGeImpPointOnCurve3d& onThis,
                         ZyGeImpPointOnCurve3d& onOther, const ZyGeTol& tol) const override {
    ++asked;
    askedWith = &curve;
    ZyGeImpCurve3d::getClosestPointTo(curve, onThis, onOther, tol);
  }
  mutable int asked = 0;
  mutable const ZyGeImpCurve3d* askedWith = nullptr;
};

TEST(CurveClosestPair, CompositePartnersAnswerWithRolesExchanged) {
  FakeComposite composite;
  const TestFnCurve ring = makeTestCircle({0.5, 3, 0}, 0.5);
  ZyGeImpPointOnCurve3d c1(ring, true), c2(composite, true);
  ring.getClosestPointTo(composite, c1, c2, ZyGeContext::gTol);
  EXPECT_EQ(composite.asked, 1);
  EXPECT_EQ(composite.askedWith, &ring);
  // Each cursor ends on its own curve.
  EXPECT_EQ(c1.curve(), &ring);
  EXPECT_EQ(c2.curve(), &composite);
  EXPECT_NEAR(c1.point().distanceTo(ZyGePoint3d(0.5, 3, 0)), 0.5, 1e-12);
  const ZyGePoint3d q = c2.point();
  EXPECT_NEAR(q.y, q.x * q.x, 1e-12);
  EXPECT_LE(c1.point().distanceTo(q), densePairDistance(ring, composite) + 1e-9);
}

// Two classes that both pass the question to a composite partner would
// bounce it forever; the exchange depth is bounded and the generic search
// then answers.
class BouncingComposite : public TestParabola {
 public:
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override {
    if (asPublic && id == ZyGe::kCompositeCurve3d) return true;
    return TestParabola::isKindOf(id, asPublic);
  }
  ZyGeImpEntity3d* copy() const override { return new BouncingComposite(*this); }
};

TEST(CurveClosestPair, MutuallyDeferringPartnersEnd) {
  BouncingComposite a, b;
  b.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0.3, 2, 1)));
  ZyGePoint3d onB;
  const ZyGePoint3d onA = a.closestPointTo(b, onB, ZyGeContext::gTol);
  EXPECT_LE(onA.distanceTo(onB), densePairDistance(a, b) + 1e-9);
}

// ---- Surfaces -------------------------------------------------------------------------

// A plane that meets curves at their start: enough to see which point goes
// where when the curve hands the question to the surface.
class StartMeetingPlane : public ZyGeImpPlanarEnt {
 public:
  using ZyGeImpPlanarEnt::getClosestPointTo;
  void getClosestPointTo(const ZyGeImpCurve3d& curve, ZyGeImpPointOnCurve3d& onCurve,
                         ZyGeImpPointOnSurface& onThis, const ZyGeTol&) const override {
    double lo, hi;
    bounds(curve, lo, hi);
    onCurve.setCurve(curve, true);
    const ZyGePoint3d p = onCurve.point(lo);
    setPoint(onThis, ZyGePoint2d(p.x, p.y), ZyGePoint3d(p.x, p.y, 0.0));
  }
};

TEST(CurveClosestSurface, TheSurfaceAnswersWithRolesExchanged) {
  TestParabola c;
  c.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 0, 2.5)));
  const StartMeetingPlane plane;
  const ZyGeTol tol;
  ZyGePoint3d onPlane;
  EXPECT_TRUE(near(c.closestPointTo(plane, onPlane, tol), ZyGePoint3d(-2, 4, 2.5), 0.0));
  EXPECT_TRUE(near(onPlane, ZyGePoint3d(-2, 4, 0), 0.0));
  EXPECT_EQ(c.distanceTo(plane, tol), 2.5);

  ZyGeImpPointOnCurve3d onCurve(c, true);
  ZyGeImpPointOnSurface onSurface(plane);
  c.getClosestPointTo(plane, onCurve, onSurface, tol);
  EXPECT_EQ(onCurve.parameter(), -2.0);
  EXPECT_EQ(onSurface.parameter().x, -2.0);
}

// ---- Normal points ----------------------------------------------------------------------

::testing::AssertionResult isFoot(const ZyGeImpPointOnCurve3d& cursor, const ZyGePoint3d& p,
                                  double cosTol) {
  const ZyGeVector3d w = cursor.point() - p;
  const ZyGeVector3d d1 = cursor.deriv(1);
  const double wl = w.length(), dl = d1.length();
  if (wl == 0.0) return ::testing::AssertionSuccess();
  const double c = w.dotProduct(d1) / (wl * dl);
  if (std::fabs(c) <= cosTol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "cos(chord, tangent) = " << c << " at t " << cursor.parameter();
}

struct NormalCase {
  const char* name;
  std::function<CurvePtr()> make;
  ZyGePoint3d point;
  double seed;
  double expected;  // NaN: any foot will do
};

std::vector<NormalCase> normalCases() {
  const double foot = 1.0 / std::sqrt(2.0);
  const auto parabola = [] { return CurvePtr(new TestParabola()); };
  const auto circle = [] { return CurvePtr(new TestCircle()); };
  return {
      // Three feet from (0, 1, 0): the one nearest to the seed wins.
      {"parabola, seed 0.6", parabola, {0, 1, 0}, 0.6, foot},
      {"parabola, seed -0.9", parabola, {0, 1, 0}, -0.9, -foot},
      {"parabola, seed 0.1", parabola, {0, 1, 0}, 0.1, 0.0},
      {"parabola, point off its plane", parabola, {1.5, 0.5, 3}, 0.0, kNaN},
      // Feet at 0.2 and 0.2 + pi; from 6.0 the nearer one lies across the
      // closure.
      {"circle across its closure", circle, {3 * std::cos(0.2), 3 * std::sin(0.2), 0}, 6.0, 0.2},
      {"circle, seed 3", circle, {3 * std::cos(0.2), 3 * std::sin(0.2), 0}, 3.0, 0.2 + kPi},
      {"cubic graph",
       [] { return fn(makeTestCubicGraph(1, 0, -1, 0, -1.5, 1.5)); },
       {0.3, 1, 0},
       0.0,
       kNaN},
      // A curve in no plane, from a point off z = 0: the foot belongs to the
      // point as given.
      {"helix", [] { return fn(makeHelix(0.3, 0, 4 * kPi)); }, {2, 0, 3}, 9.0, kNaN},
      {"helix, low seed", [] { return fn(makeHelix(0.3, 0, 4 * kPi)); }, {-1, 2, 1}, 0.5, kNaN},
  };
}

TEST(CurveNormalPoint, FeetOfPerpendiculars) {
  for (const Placement& pl : placements()) {
    const ZyGeTol tol = scaledTol(pl.k);
    for (const NormalCase& nc : normalCases()) {
      SCOPED_TRACE(::testing::Message() << pl.name << ", " << nc.name);
      const CurvePtr c = placed(*nc.make(), pl.m);
      const ZyGePoint3d p = pl.m * nc.point;
      double lo, hi;
      bounds(*c, lo, hi);
      ZyGeImpPointOnCurve3d cursor(*c, true);
      cursor.setParameter(nc.seed);
      EXPECT_TRUE(c->getNormalPoint(p, cursor, tol));
      EXPECT_EQ(cursor.curve(), c.get());
      EXPECT_GE(cursor.parameter(), lo);
      EXPECT_LE(cursor.parameter(), hi);
      EXPECT_TRUE(isFoot(cursor, p, 1e-9));
      if (!std::isnan(nc.expected)) {
        EXPECT_NEAR(cursor.parameter(), nc.expected, 1e-8);
      }
    }
  }
}

// The perpendicular foot on an unbounded line, through the generic walk.
TEST(CurveNormalPoint, UnboundedLine) {
  const ZyGeImpLinearEnt3d line(ZyGePoint3d(1, 2, 3), ZyGeVector3d(2, -1, 0.5), false, false);
  const ZyGePoint3d p(4, 7, -1);
  ZyGeImpPointOnCurve3d cursor(line, true);
  EXPECT_TRUE(line.getNormalPoint(p, cursor, ZyGeContext::gTol));
  EXPECT_TRUE(isFoot(cursor, p, 1e-12));
}

// A curve that never moves has no tangent anywhere: no foot, and the cursor
// is parked inside the interval (a cursor parked at 0.77 (lo + hi) would sit
// at 8.47, off the curve).
TEST(CurveNormalPoint, NoTangentParksInsideTheInterval) {
  const TestFnCurve still = makeTestStill({1, 2, 3}, 4.0, 7.0);
  ZyGeImpPointOnCurve3d cursor(still, true);
  cursor.setParameter(5.0);
  EXPECT_FALSE(still.getNormalPoint(ZyGePoint3d(0, 0, 0), cursor, ZyGeContext::gTol));
  EXPECT_GE(cursor.parameter(), 4.0);
  EXPECT_LE(cursor.parameter(), 7.0);
}

// A cusp inside an interval away from 0: the foot search lands on the cusp
// or on a proper foot, and a cursor left at the cusp stays inside.
TEST(CurveNormalPoint, CuspAwayFromZero) {
  const TestFnCurve cusp = makeShiftedCusp(5.0, 4.0, 7.0);
  for (const ZyGePoint3d& p : {ZyGePoint3d(-1, 0, 0), ZyGePoint3d(2, 1, 0)}) {
    ZyGeImpPointOnCurve3d cursor(cusp, true);
    cursor.setParameter(5.0);
    const bool found = cusp.getNormalPoint(p, cursor, ZyGeContext::gTol);
    EXPECT_GE(cursor.parameter(), 4.0);
    EXPECT_LE(cursor.parameter(), 7.0);
    if (found) {
      EXPECT_TRUE(isFoot(cursor, p, 1e-9));
    }
  }
}

// A curve with a corner, (t, |t|, 0), that reports it. From (0, 0.5, 0) the
// sign of (C - P) . C' flips across the corner, which is no foot: the walk
// steps off the break on both sides, and from a seed next to the corner the
// nearest true foot, t = 0.25, is found.
class KinkedCurve : public TestFnCurve {
 public:
  KinkedCurve()
      : TestFnCurve(
            [](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
              const double sign = t < 0.0 ? -1.0 : 1.0;
              p.set(t, std::fabs(t), 0.0);
              d[1].set(1.0, sign, 0.0);
              d[2] = d[3] = ZyGeVector3d();
            },
            -1.0, 1.0) {}
  bool getParamsOfC1Discontinuity(ZyArray<double>& params, const ZyGeTol&) const override {
    params.setLogicalLength(0);
    params.append(0.0);
    return true;
  }
};

TEST(CurveNormalPoint, CornersAreNoFeet) {
  const KinkedCurve kinked;
  const ZyGePoint3d p(0, 0.5, 0);
  for (double seed : {0.01, 0.2}) {
    ZyGeImpPointOnCurve3d cursor(kinked, true);
    cursor.setParameter(seed);
    EXPECT_TRUE(kinked.getNormalPoint(p, cursor, ZyGeContext::gTol)) << seed;
    EXPECT_NEAR(cursor.parameter(), 0.25, 1e-9) << seed;
  }
  ZyGeImpPointOnCurve3d cursor(kinked, true);
  cursor.setParameter(-0.01);
  EXPECT_TRUE(kinked.getNormalPoint(p, cursor, ZyGeContext::gTol));
  EXPECT_NEAR(cursor.parameter(), -0.25, 1e-9);
}

// ---- Across a direction ---------------------------------------------------------------

struct Direction {
  const char* name;
  ZyGeVector3d d;
};

const Direction kDirections[] = {
    {"along z", {0, 0, 1}}, {"diagonal", {1, 1, 1}}, {"oblique", {0.3, -1, 0.2}}, {"zero", {}}};

// The unit direction after placement (the zero direction stays zero).
ZyGeVector3d placedDirection(const ZyGeMatrix3d& m, const ZyGeVector3d& d) {
  if (d.lengthSqrd() == 0.0) return d;
  return (m * d).normal();
}

TEST(CurveProjClosest, PointAcrossADirection) {
  for (const Placement& pl : placements()) {
    const ZyGeTol tol = scaledTol(pl.k);
    for (const PointCase& pc : pointCases()) {
      const CurvePtr c = placed(*pc.make(), pl.m);
      double lo, hi;
      bounds(*c, lo, hi);
      for (const Direction& dir : kDirections) {
        const ZyGeVector3d d = placedDirection(pl.m, dir.d);
        for (const ZyGePoint3d& local : pc.points) {
          SCOPED_TRACE(::testing::Message()
                       << pl.name << ", " << pc.name << ", " << dir.name << ", point (" << local.x
                       << ", " << local.y << ", " << local.z << ")");
          const ZyGePoint3d p = pl.m * local;
          ZyGeImpPointOnCurve3d cursor(*c, true);
          c->getProjClosestPointTo(p, d * 3.0, cursor, tol);
          EXPECT_GE(cursor.parameter(), lo);
          EXPECT_LE(cursor.parameter(), hi);
          const double found = acrossOf(cursor.point() - p, d).length();
          EXPECT_LE(found, denseDistance(*c, p, lo, hi, d) + 1e-9 * pl.k);
          // The value form, given the unit direction, measures the same.
          const ZyGePoint3d q = c->projClosestPointTo(p, d, tol);
          EXPECT_NEAR(acrossOf(q - p, d).length(), found, 1e-9 * pl.k);
        }
      }
    }
  }
}

// minimalPoint: a span on which the slope keeps its sign gives its nearer
// end; a span with a minimum inside gives that minimum.
TEST(CurveProjClosest, MinimalPointOnSpans) {
  const TestParabola c;
  const ZyGePoint3d p(0, 1, 0);
  EXPECT_EQ(c.minimalPoint(p, 0.8, 1.5, ZyGeVector3d(), 1e-10), 0.8);
  EXPECT_EQ(c.minimalPoint(p, -1.9, -1.0, ZyGeVector3d(), 1e-10), -1.0);
  EXPECT_NEAR(c.minimalPoint(p, 0.5, 1.0, ZyGeVector3d(), 1e-10), 1.0 / std::sqrt(2.0), 1e-8);
  // Seen along y only x counts: the minimum of |t| over a span.
  EXPECT_NEAR(c.minimalPoint(p, -1.0, 1.0, ZyGeVector3d(0, 5, 0), 1e-10), 0.0, 1e-10);
  EXPECT_EQ(c.minimalPoint(p, 0.3, 1.0, ZyGeVector3d(0, 5, 0), 1e-10), 0.3);
}

// Open intervals across a direction: every span of the body is searched.
TEST(CurveProjClosest, OpenIntervals) {
  TestParabola c;
  c.setInterval(ZyGeImpInterval(), false);
  TestParabola ref;
  ref.setInterval(ZyGeImpInterval(-20.0, 20.0, 1e-12), false);
  const ZyGeVector3d d = ZyGeVector3d(0.2, 0, 1).normal();
  for (const ZyGePoint3d& p : {ZyGePoint3d(0, 1, 4), ZyGePoint3d(5, 0, -2)}) {
    const ZyGePoint3d q = c.projClosestPointTo(p, d, ZyGeContext::gTol);
    EXPECT_LE(acrossOf(q - p, d).length(), denseDistance(ref, p, -20, 20, d) + 1e-9);
  }
}

// Pairs across a direction, for curves whose classes have no projection:
// checked against both curves' samples measured across the direction.
TEST(CurveProjClosest, PairsAcrossADirection) {
  for (const Placement& pl : placements()) {
    const ZyGeTol tol = scaledTol(pl.k);
    for (const PairCase& pc : pairCases()) {
      const CurvePtr a = placed(*pc.first(), pl.m);
      const CurvePtr b = placed(*pc.second(), pl.m);
      double lo1, hi1, lo2, hi2;
      bounds(*a, lo1, hi1);
      bounds(*b, lo2, hi2);
      for (const Direction& dir : kDirections) {
        SCOPED_TRACE(::testing::Message() << pl.name << ", " << pc.name << ", " << dir.name);
        const ZyGeVector3d d = placedDirection(pl.m, dir.d);
        ZyGeImpPointOnCurve3d c1(*a, true), c2(*b, true);
        a->getProjClosestPointTo(*b, d * 0.5, c1, c2, tol);
        ASSERT_EQ(c1.curve(), a.get());
        ASSERT_EQ(c2.curve(), b.get());
        EXPECT_GE(c1.parameter(), lo1);
        EXPECT_LE(c1.parameter(), hi1);
        EXPECT_GE(c2.parameter(), lo2);
        EXPECT_LE(c2.parameter(), hi2);
        const double found = acrossOf(c1.point() - c2.point(), d).length();
        EXPECT_LE(found, densePairDistance(*a, *b, d) + 1e-9 * pl.k);
        ZyGePoint3d onOther;
        EXPECT_TRUE(near(a->projClosestPointTo(*b, d, onOther, tol), c1.point(), 1e-9 * pl.k));
        EXPECT_TRUE(near(onOther, c2.point(), 1e-9 * pl.k));
      }
    }
  }
}

// Two copies of the parabola five apart along z coincide seen along z: a
// search that measured plain distances would answer 5.
TEST(CurveProjClosest, StackedCurvesMeetAlongTheirOffset) {
  TestParabola a, b;
  b.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 0, 5)));
  ZyGePoint3d onB;
  const ZyGePoint3d onA = a.projClosestPointTo(b, ZyGeVector3d(0, 0, 2), onB, ZyGeContext::gTol);
  EXPECT_LE(acrossOf(onA - onB, ZyGeVector3d(0, 0, 1)).length(), 1e-9);
  EXPECT_NEAR(onA.distanceTo(onB), 5.0, 1e-9);
}

// A curve class with a projection: it projects by hand onto the plane normal
// to the direction and maps back by parameter (the projection keeps the
// parameterisation); `mapsBack` false makes reverseProject fail.
class ProjectingCurve : public TestFnCurve {
 public:
  ProjectingCurve(const TestFnCurve& c, bool mapsBack, bool toPoint = false)
      : TestFnCurve(c), m_mapsBack(mapsBack), m_toPoint(toPoint) {}
  ZyGeImpEntity3d* copy() const override { return new ProjectingCurve(*this); }
  ZyGeImpEntity3d* project(const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                           const ZyGeTol&) const override {
    ++projections;
    const ZyGeVector3d n = plane.normal();
    const ZyGeVector3d d = direction.normal();
    const TestFnCurve self(*this);
    if (m_toPoint) {
      const ZyGePoint3d p = evalPoint(0.0);
      return new ZyGeImpPosition3d(
          p - d * ((p - plane.pointOnPlane()).dotProduct(n) / d.dotProduct(n)));
    }
    double lo, hi;
    bounds(*this, lo, hi);
    return new TestFnCurve(
        [self, d](double t, ZyGePoint3d& p, ZyGeVector3d dv[4]) {
          ZyGeImpPointOnCurve3d c(self, false);
          dv[3] = c.deriv(3, t);
          p = c.point();
          p -= d * p.asVector().dotProduct(d);
          for (int k = 1; k <= 3; ++k) dv[k] = acrossOf(c.deriv(k), d);
        },
        lo, hi);
  }
  bool reverseProject(const ZyGeImpPointOnCurve3d& onProjection, const ZyGeImpPlanarEnt&,
                      const ZyGeVector3d&, ZyGeImpPointOnCurve3d& cursor,
                      const ZyGeTol&) const override {
    if (!m_mapsBack) return false;
    cursor.setCurve(*this, true);
    cursor.setParameter(onProjection.parameter());
    return true;
  }
  mutable int projections = 0;

 private:
  bool m_mapsBack;
  bool m_toPoint;
};

TEST(CurveProjClosest, ClassesWithProjections) {
  const TestFnCurve helix = makeHelix(0.3, 0, 4 * kPi);
  const TestFnCurve ring = makeTestCircle({0.4, 0.5, 1}, 0.7, {1, 0, 0}, {0, 0.6, 0.8});
  const ZyGeVector3d d = ZyGeVector3d(0.3, -1, 0.2).normal();
  const double ref = densePairDistance(helix, ring, d);
  for (bool mapsBack : {true, false}) {
    SCOPED_TRACE(mapsBack ? "maps back" : "cannot map back");
    const ProjectingCurve a(helix, mapsBack), b(ring, mapsBack);
    ZyGeImpPointOnCurve3d c1(a, true), c2(b, true);
    a.getProjClosestPointTo(b, d, c1, c2, ZyGeContext::gTol);
    EXPECT_EQ(a.projections, 1);
    EXPECT_EQ(b.projections, 1);
    EXPECT_EQ(c1.curve(), &a);
    EXPECT_EQ(c2.curve(), &b);
    EXPECT_LE(acrossOf(c1.point() - c2.point(), d).length(), ref + 1e-9);
  }
}

// orthoProject projects along the plane's normal.
TEST(CurveProjClosest, OrthoProjectAlongTheNormal) {
  const ProjectingCurve helix(makeHelix(0.3, 0, 4 * kPi), true);
  const ZyGeImpPlanarEnt plane(ZyGePoint3d::kOrigin, ZyGeVector3d(0, 0, 2));
  std::unique_ptr<ZyGeImpEntity3d> flat(helix.orthoProject(plane, ZyGeContext::gTol));
  ASSERT_NE(flat, nullptr);
  ASSERT_TRUE(flat->isKindOf(ZyGe::kCurve3d, false));
  const auto& curve = static_cast<const ZyGeImpCurve3d&>(*flat);
  EXPECT_TRUE(near(curve.evalPoint(2.0), ZyGePoint3d(std::cos(2.0), std::sin(2.0), 0), 1e-12));
  EXPECT_EQ(helix.projections, 1);
}

// A segment along the direction projects to a point: one parameter serves
// for it, and the partner meets the line through it along the direction.
TEST(CurveProjClosest, CurveAlongTheDirection) {
  const ZyGeVector3d d(0, 0, 1);
  const ProjectingCurve post(makeTestSegment({2, 0, -1}, {2, 0, 4}), true, true);
  const TestCircle circle;
  ZyGeImpPointOnCurve3d c1(post, true), c2(circle, true);
  post.getProjClosestPointTo(circle, d, c1, c2, ZyGeContext::gTol);
  EXPECT_EQ(c1.parameter(), 1.0);  // element() of [0, 1]: its upper bound
  EXPECT_TRUE(near(c2.point(), ZyGePoint3d(1, 0, 0), 1e-9));
  // The roles exchanged.
  ZyGeImpPointOnCurve3d k1(circle, true), k2(post, true);
  circle.getProjClosestPointTo(post, d, k1, k2, ZyGeContext::gTol);
  EXPECT_EQ(k2.parameter(), 1.0);
  EXPECT_TRUE(near(k1.point(), ZyGePoint3d(1, 0, 0), 1e-9));
}

// ---- Broken input -----------------------------------------------------------------------

// A curve that evaluates to NaN and a NaN point: every search ends, and the
// parameters it reports stay inside the interval.
TEST(CurveClosestNaN, SearchesEnd) {
  const TestFnCurve nan = makeTestNanCurve(-1.0, 2.0);
  const TestParabola parabola;
  const ZyGeTol tol;
  const auto inside = [](double t, double lo, double hi) { return t >= lo && t <= hi; };

  double t = 99.0;
  nan.closestPointTo(ZyGePoint3d(1, 2, 3), t, tol);
  EXPECT_TRUE(inside(t, -1.0, 2.0)) << t;
  // A point that is not finite has no nearest point: the answer says so
  // (a parameter in range would name a confident point of the curve).
  const ZyGePoint3d foot = parabola.closestPointTo(ZyGePoint3d(kNaN, 0, 0), t, tol);
  EXPECT_FALSE(std::isfinite(t)) << t;
  EXPECT_FALSE(std::isfinite(foot.x));
  EXPECT_FALSE(parabola.isOn(ZyGePoint3d(kNaN, 0, 0), tol));

  for (int order = 0; order < 3; ++order) {
    const ZyGeImpCurve3d& a = order == 1 ? static_cast<const ZyGeImpCurve3d&>(parabola) : nan;
    const ZyGeImpCurve3d& b = order == 0 ? static_cast<const ZyGeImpCurve3d&>(parabola) : nan;
    double lo1, hi1, lo2, hi2;
    bounds(a, lo1, hi1);
    bounds(b, lo2, hi2);
    ZyGeImpPointOnCurve3d c1(a, true), c2(b, true);
    a.getClosestPointTo(b, c1, c2, tol);
    EXPECT_TRUE(inside(c1.parameter(), lo1, hi1)) << order;
    EXPECT_TRUE(inside(c2.parameter(), lo2, hi2)) << order;
    a.getProjClosestPointTo(b, ZyGeVector3d(0, 0, 1), c1, c2, tol);
    static_cast<void>(a.distanceTo(b, tol));
  }

  ZyGeImpPointOnCurve3d cursor(nan, true);
  EXPECT_FALSE(nan.getNormalPoint(ZyGePoint3d(1, 1, 1), cursor, tol));
  ZyGeImpPointOnCurve3d onParabola(parabola, true);
  EXPECT_FALSE(parabola.getNormalPoint(ZyGePoint3d(kNaN, 1, 1), onParabola, tol));

  nan.getProjClosestPointTo(ZyGePoint3d(1, 1, 1), ZyGeVector3d(1, 0, 0), cursor, tol);
  EXPECT_TRUE(inside(cursor.parameter(), -1.0, 2.0)) << cursor.parameter();
  parabola.getProjClosestPointTo(ZyGePoint3d(0, 1, 0), ZyGeVector3d(kNaN, 0, 0), onParabola, tol);
  EXPECT_TRUE(inside(onParabola.parameter(), -2.0, 2.0)) << onParabola.parameter();
  static_cast<void>(nan.minimalPoint(ZyGePoint3d(1, 1, 1), -1.0, 2.0, ZyGeVector3d(), 1e-10));
}

}  // namespace

// A point at infinity or NaN has no nearest point: the generic search, the
// NURBS search and the polyline answer at once with no confident point (a
// NaN parameter), and such a point is on no curve. Catches searches that
// walked their whole budget on non-finite distances (seconds per call).
TEST(ClosestNonFinite, PointAtInfinityIsTurnedAway) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TestCircle circle;
  const double k[] = {0, 0, 0, 0, 1, 1, 1, 1};
  ZyArray<ZyGePoint3d> cp;
  for (int i = 0; i < 4; ++i) cp.append(ZyGePoint3d(i, i % 2, 0));
  const ZyGeImpNurbCurve3d nurb(3, ZyGeKnotVector(8, k, 1e-9), cp, nullptr, false);
  const ZyGeImpPolyline3d pline(cp, false);
  const ZyGeImpCurve3d* curves[] = {&circle, &nurb, &pline};
  for (const ZyGeImpCurve3d* c : curves) {
    ZyGeImpInterval iv;
    c->getInterval(iv, false, false);
    for (const ZyGePoint3d& far :
         {ZyGePoint3d(inf, 0, 0), ZyGePoint3d(0, -inf, 1), ZyGePoint3d(nan, 0, 0)}) {
      double param = 0.5;
      const ZyGePoint3d q = c->closestPointTo(far, param, ZyGeTol());
      EXPECT_TRUE(std::isnan(param));
      EXPECT_FALSE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
      EXPECT_FALSE(c->isOn(far, ZyGeTol()));
    }
  }
}

// Closest points between a curve and one with a point at infinity (a
// polyline vertex, a circle moved to x = inf): the search ends at once at
// the start of both ranges, in either order.
TEST(ClosestNonFinite, CurveWithPointAtInfinityEndsAtOnce) {
  const double inf = std::numeric_limits<double>::infinity();
  ZyArray<ZyGePoint3d> pts;
  pts.append(ZyGePoint3d(0, 0, 0));
  pts.append(ZyGePoint3d(inf, 1, 0));
  pts.append(ZyGePoint3d(2, 0, 0));
  const ZyGeImpPolyline3d pline(pts, false);
  TestCircle far;
  far.transformBy(ZyGeMatrix3d().setToTranslation(ZyGeVector3d(inf, -16, 0)));
  TestParabola parabola;
  const ZyGeImpCurve3d* bad[] = {&pline, &far};
  for (const ZyGeImpCurve3d* b : bad) {
    for (const bool swapped : {false, true}) {
      const ZyGeImpCurve3d& c1 = swapped ? *b : static_cast<const ZyGeImpCurve3d&>(parabola);
      const ZyGeImpCurve3d& c2 = swapped ? static_cast<const ZyGeImpCurve3d&>(parabola) : *b;
      ZyGePoint3d onOther;
      const ZyGePoint3d onThis = c1.closestPointTo(c2, onOther, ZyGeTol());
      // The parabola's answer is its start point (-2, 4).
      const ZyGePoint3d& onParabola = swapped ? onOther : onThis;
      EXPECT_TRUE(onParabola.isEqualTo(ZyGePoint3d(-2, 4, 0))) << swapped;
    }
  }
}
