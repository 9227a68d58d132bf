// Elliptical arcs: closest points to points, lines and arcs, and normal
// feet, against dense sampling refined by golden section and the normality
// condition (P - Q)·P' = 0.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "support/geom_compare.h"
#include "support/similarity_frames.h"
#include "zyge_array.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

ZyGePoint3d pointAt(const ZyGeImpEllipArc3d& arc, double t) {
  const double a = t + arc.paramOffset();
  return arc.center() + arc.majorAxis() * (arc.majorRadius() * std::cos(a)) +
         arc.minorAxis() * (arc.minorRadius() * std::sin(a));
}

// The least of f over [a, b]: dense samples, then golden section around the
// best one.
double denseMinimum(const std::function<double(double)>& f, double a, double b, int n,
                    double* argmin = nullptr) {
  int best = 0;
  double fb = f(a);
  for (int i = 1; i <= n; ++i) {
    const double v = f(a + (b - a) * i / n);
    if (v < fb) {
      fb = v;
      best = i;
    }
  }
  double lo = a + (b - a) * std::max(0, best - 1) / n;
  double hi = a + (b - a) * std::min(n, best + 1) / n;
  const double g = 0.6180339887498949;
  for (int it = 0; it < 100; ++it) {
    const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    if (f(x1) < f(x2)) {
      hi = x2;
    } else {
      lo = x1;
    }
  }
  const double x = 0.5 * (lo + hi);
  const double fx = f(x);
  if (argmin != nullptr) *argmin = fx < fb ? x : a + (b - a) * best / n;
  return std::fmin(fx, fb);
}

ZyGeImpEllipArc3d ellipse21(double start = 0.0, double end = kTwoPi) {
  return ZyGeImpEllipArc3d(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 2.0,
                           1.0, start, end);
}

struct PointCase {
  const char* what;
  double majorR, minorR, start, end;
  ZyGePoint3d p;
  double param;  // NaN: only against dense truth
};

// The ellipse R = 2, r = 1 from every branch of the search: general
// position, height off the plane, the major axis inside and beyond the
// centre of curvature, the minor axis (with the opposite vertex when the
// range misses the near one), swapped radii in the turned frame, and a
// circle's radial foot and ends.
TEST(ArcClosestPoint, EllipseTable) {
  const PointCase cases[] = {
      {"general", 2, 1, 0, kTwoPi, {3, 1, 0}, kNaN},
      {"height", 2, 1, 0, kTwoPi, {2, 2, 3}, kNaN},
      {"major inside", 2, 1, 0, kTwoPi, {1, 0, 0}, std::acos(2.0 / 3.0)},
      {"major beyond", 2, 1, 0, kTwoPi, {3, 0, 0}, 0.0},
      {"minor", 2, 1, 0, kTwoPi, {0, 0.5, 0}, kPi / 2.0},
      {"minor far vertex", 2, 1, kPi, kTwoPi, {0, 0.5, 0}, 3.0 * kPi / 2.0},
      {"swapped radii", 1, 2, 0, kTwoPi, {1, 3, 0}, kNaN},
      {"partial general", 2, 1, 3.5, 5.5, {1.5, 0.2, 0}, kNaN},
      {"partial beyond", 2, 1, 0.5, 2.0, {3, -1, 0}, 0.5},
      {"circle foot", 1, 1, 0, kPi / 2.0, {5, 5, 0}, kPi / 4.0},
      {"circle end", 1, 1, 0, kPi / 2.0, {5, -5, 0}, 0.0},
      // Both ends equally near: the start, up to the rounding of the frame.
      {"circle centre", 1, 1, 0, kPi / 2.0, {0, 0, 0}, kNaN},
  };
  for (const TestFrame& f : similarityFrames()) {
    for (const PointCase& c : cases) {
      ZyGeImpEllipArc3d arc(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                            c.majorR, c.minorR, c.start, c.end);
      arc.transformBy(f.m);
      const ZyGePoint3d p = f.map(c.p);
      double t = kNaN;
      const ZyGePoint3d q = arc.closestPointTo(p, t, ZyGeContext::gTol);
      EXPECT_TRUE(zyge_test::near(q, arc.evalPoint(t), 1e-12 * f.k)) << c.what;
      EXPECT_GE(t, c.start - 1e-12) << c.what;
      EXPECT_LE(t, c.end + 1e-12) << c.what;
      const double truth = denseMinimum([&](double s) { return pointAt(arc, s).distanceTo(p); },
                                        c.start, c.end, 20000);
      EXPECT_NEAR(q.distanceTo(p), truth, 1e-10 * f.k) << f.name << " " << c.what;
      if (!std::isnan(c.param)) {
        EXPECT_NEAR(t, c.param, 1e-9) << f.name << " " << c.what;
      }
      if (t > c.start + 1e-9 && t < c.end - 1e-9 && q.distanceTo(p) > 1e-9 * f.k) {
        // An interior answer is a foot of the normal.
        ZyArray<ZyGeVector3d> d;
        arc.evalPoint(t, 1, d);
        EXPECT_NEAR((p - q).normal().dotProduct(d[0].normal()), 0.0, 1e-9) << c.what;
      }
    }
  }
  // The two general points of the table against their published values;
  // the start wins the tie of the circle's centre.
  double t = 0.0;
  ZyGeImpEllipArc3d quarter;
  quarter.setAngles(0.0, kPi / 2.0, false);
  quarter.closestPointTo(ZyGePoint3d(0, 0, 0), t, ZyGeContext::gTol);
  EXPECT_EQ(t, 0.0);
  const ZyGeImpEllipArc3d e = ellipse21();
  EXPECT_TRUE(zyge_test::near(e.closestPointTo(ZyGePoint3d(3, 1, 0), t, ZyGeContext::gTol),
                              ZyGePoint3d(1.906, 0.303, 0), 1e-3));
  double t2 = 0.0;
  e.closestPointTo(ZyGePoint3d(2, 2, 0), t2, ZyGeContext::gTol);
  e.closestPointTo(ZyGePoint3d(2, 2, 3), t, ZyGeContext::gTol);
  EXPECT_EQ(t, t2);
  EXPECT_NEAR(t, 0.805, 1e-3);
}

// Random partial arcs and points: never farther than the dense minimum
// (which includes the ends) by more than 1e-9.
TEST(ArcClosestPoint, RandomPartialArcs) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int i = 0; i < 400; ++i) {
    const double R = 0.2 + 3.0 * (u(rng) + 1.0), r = 0.1 + 2.0 * (u(rng) + 1.0);
    const double s = 4.0 * u(rng), len = 0.05 + 3.0 * (u(rng) + 1.0);
    ZyGeVector3d m(u(rng), u(rng), u(rng));
    if (m.isZeroLength()) continue;
    m.normalize();
    ZyGeVector3d n = m.perpVector().normalize();
    ZyGeImpEllipArc3d arc(ZyGePoint3d(u(rng), u(rng), u(rng)), m, n, R, r, s, s + len);
    arc.setParamOffset(2.0 * u(rng));
    const ZyGePoint3d p(5.0 * u(rng), 5.0 * u(rng), 5.0 * u(rng));
    double t = 0.0;
    const ZyGePoint3d q = arc.closestPointTo(p, t, ZyGeContext::gTol);
    ZyGeImpInterval iv;
    arc.getInterval(iv, false, false);
    const double truth = denseMinimum([&](double x) { return arc.evalPoint(x).distanceTo(p); },
                                      iv.lowerBound(), iv.upperBound(), 4000);
    EXPECT_LE(q.distanceTo(p), truth + 1e-9) << i;
  }
}

// Non-finite points return at once with no confident answer (a NaN
// parameter and point, as every curve answers; the start point used to be
// named); an empty range and a zero minor radius (a flat arc) still answer
// an arc point.
TEST(ArcClosestPoint, BadInput) {
  const ZyGeImpEllipArc3d e = ellipse21(1.0, 2.0);
  for (const ZyGePoint3d& p :
       {ZyGePoint3d(kNaN, 0, 0), ZyGePoint3d(kInf, 0, 0), ZyGePoint3d(0, -kInf, kNaN)}) {
    double t = 0.5;
    const ZyGePoint3d q = e.closestPointTo(p, t, ZyGeContext::gTol);
    EXPECT_TRUE(std::isnan(t));
    EXPECT_FALSE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
  }
  const ZyGeImpEllipArc3d empty = ellipse21(1.0, 1.0);
  double t = kNaN;
  empty.closestPointTo(ZyGePoint3d(3, 3, 0), t, ZyGeContext::gTol);
  EXPECT_EQ(t, 1.0);
  const ZyGeImpEllipArc3d flat(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                               2.0, 0.0, 0.0, kTwoPi);
  const ZyGePoint3d q = flat.closestPointTo(ZyGePoint3d(1, 1, 0), t, ZyGeContext::gTol);
  EXPECT_TRUE(std::isfinite(t));
  EXPECT_TRUE(zyge_test::near(q, flat.evalPoint(t), 1e-12));
}

// The closest pair of an arc and a line against a two-parameter grid of
// the distance, refined: lines crossing the arc's plane, parallel to it,
// in it, segments and rays.
TEST(ArcClosestPoint, LineAgainstGrid) {
  struct LineCase {
    ZyGePoint3d p;
    ZyGeVector3d d;
    double lo, hi;  // NaN: open side
  };
  const LineCase lines[] = {
      {{0, 0, 1}, {1, 0.3, -0.5}, kNaN, kNaN},  {{3, 0, 0.5}, {0, 1, 0}, kNaN, kNaN},
      {{0, 0.5, 0}, {1, 0, 0}, kNaN, kNaN},     {{0, 3, 0}, {1, 0, 0}, -1.0, 1.0},
      {{2.5, 2.5, 1}, {1, -1, 0.2}, 0.0, kNaN}, {{0, 0, 2}, {0, 0, 1}, 0.0, 1.0},
      {{-4, -4, -1}, {1, 1, 0.3}, 0.0, 2.0},    {{0, 0.2, 0}, {1, 0, 0}, -0.1, 0.1},
  };
  const double ranges[][2] = {{0.0, kTwoPi}, {0.3, 2.0}, {3.0, 5.5}};
  for (const auto& r : ranges) {
    for (const LineCase& c : lines) {
      const ZyGeImpEllipArc3d arc = ellipse21(r[0], r[1]);
      ZyGeImpLinearEnt3d line(c.p, c.d, false, false);
      double lo = -10.0, hi = 10.0;
      if (!std::isnan(c.lo) || !std::isnan(c.hi)) {
        ZyGeImpInterval iv;
        if (!std::isnan(c.lo) && !std::isnan(c.hi)) {
          iv.set(c.lo, c.hi);
          lo = c.lo;
          hi = c.hi;
        } else {
          iv.set(true, c.lo);
          lo = c.lo;
        }
        line.setInterval(iv, true);
      }
      ZyGeImpPointOnCurve3d onArc, onLine;
      arc.getClosestPointTo(line, onArc, onLine, ZyGeContext::gTol);
      const double got = onArc.point().distanceTo(onLine.point());
      // Truth: for each line parameter, the arc's dense minimum.
      const auto arcDist = [&](double s) {
        const ZyGePoint3d q = c.p + c.d * s;
        return denseMinimum([&](double t) { return pointAt(arc, t).distanceTo(q); }, r[0], r[1],
                            400);
      };
      const double truth = denseMinimum(arcDist, lo, hi, 400);
      EXPECT_LE(got, truth + 1e-9) << r[0] << " " << c.p.x << "," << c.p.y;
      EXPECT_GE(got, truth - 1e-7);
      EXPECT_TRUE(arc.isOn(onArc.point(), ZyGeContext::gTol));
    }
  }
}

TEST(ArcClosestPoint, CoplanarCircles) {
  struct Case {
    ZyGePoint3d c2;
    double r2, s2, e2;
  };
  const Case cases[] = {{{3, 0, 0}, 1, 0, kTwoPi}, {{0.5, 0, 0}, 3, 0, kTwoPi},
                        {{1, 0, 0}, 1, 0, kTwoPi}, {{3, 0, 0}, 1, -1, 1},
                        {{0, 0, 0}, 2, 0, 1},      {{0.2, 0.1, 0}, 0.3, 1, 4}};
  for (const TestFrame& f : similarityFrames()) {
    for (const Case& c : cases) {
      ZyGeImpEllipArc3d a(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), 1.0,
                          1.0, 0.3, 5.0);
      ZyGeImpEllipArc3d b(c.c2, ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), c.r2, c.r2, c.s2,
                          c.e2);
      a.transformBy(f.m);
      b.transformBy(f.m);
      ZyGeImpPointOnCurve3d p, q;
      a.getClosestPointTo(b, p, q, ZyGeContext::gTol);
      const auto inner = [&](double s) {
        const ZyGePoint3d x = pointAt(a, s);
        return denseMinimum([&](double t) { return pointAt(b, t).distanceTo(x); }, c.s2, c.e2, 300);
      };
      const double truth = denseMinimum(inner, 0.3, 5.0, 300);
      EXPECT_NEAR(p.point().distanceTo(q.point()), truth, 1e-8 * f.k) << f.name << " " << c.c2.x;
    }
  }
}

TEST(ArcNormalPoint, CircleFeet) {
  const ZyGeImpEllipArc3d circle;
  ZyGeImpPointOnCurve3d cursor(circle, false);
  cursor.setParameter(kPi);  // guess at (-1, 0, 0)
  ASSERT_TRUE(circle.getNormalPoint(ZyGePoint3d(0.5, 0, 0), cursor, ZyGeContext::gTol));
  EXPECT_TRUE(zyge_test::near(cursor.point(), ZyGePoint3d(-1, 0, 0), 1e-15));
  EXPECT_FALSE(circle.getNormalPoint(ZyGePoint3d(0, 0, 0), cursor, ZyGeContext::gTol));
  EXPECT_FALSE(circle.getNormalPoint(ZyGePoint3d(0.5, 0, 1), cursor, ZyGeContext::gTol));
  EXPECT_FALSE(circle.getNormalPoint(ZyGePoint3d(kNaN, 0, 0), cursor, ZyGeContext::gTol));
}

}  // namespace
