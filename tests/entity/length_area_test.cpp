// Generic arc length, parameter at arc length and area of the curve base,
// and the piece area zyGeComputeCrvArea, on curves that supply only the pure
// operations. Every expectation comes from a closed form (parabola arc
// length and segment area, circle circumference, sector and segment areas,
// helix length, line length) or from an independent inversion of it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "entity/curve_area.h"
#include "support/reference_integrals.h"
#include "support/test_curves.h"
#include "support/test_curves_int.h"
#include "support/test_curves_more.h"
#include "zyge_curve_length.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"
#include "zyge_util.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// A function curve with a chosen openness of its interval, an optional
// period and an optional plane (through the origin, normal given), so that
// the generic bodies can be driven through every branch.
class LenCurve : public TestFnCurve {
 public:
  enum Open { kBounded, kBelowOnly, kAboveOnly, kNeither };

  explicit LenCurve(const TestFnCurve& shape) : TestFnCurve(shape) {}

  void getInterval(ZyGeImpInterval& interval, bool f1, bool f2) const override {
    TestFnCurve::getInterval(interval, f1, f2);
    const double lo = interval.lowerBound(), hi = interval.upperBound();
    switch (open) {
      case kBounded:
        break;
      case kBelowOnly:
        interval.set(true, lo);
        break;
      case kAboveOnly:
        interval.set(false, hi);
        break;
      case kNeither:
        interval.set();
        break;
    }
  }
  using TestFnCurve::getInterval;
  bool isPeriodic(double& p, bool) const override {
    if (period <= 0.0) return false;
    p = period;
    return true;
  }
  bool isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol&) const override {
    if (!planar) return false;
    plane.set(ZyGePoint3d::kOrigin, planeNormal);
    return true;
  }

  Open open = kBounded;
  double period = 0.0;
  bool planar = true;
  ZyGeVector3d planeNormal = ZyGeVector3d(0.0, 0.0, 1.0);
};

// Arc length of (t, t^2) from 0: t sqrt(1 + 4t^2) / 2 + asinh(2t) / 4.
double parabolaF(double t) {
  return 0.5 * t * std::sqrt(1.0 + 4.0 * t * t) + 0.25 * std::asinh(2.0 * t);
}
double parabolaLength(double a, double b) { return parabolaF(b) - parabolaF(a); }

// The parameter at signed arc length s from datum, by bisection on the
// closed form (independent of the curve code).
double parabolaParamAt(double datum, double s) {
  const double target = parabolaF(datum) + s;
  double lo = -10.0, hi = 10.0;
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (lo + hi);
    (parabolaF(m) < target ? lo : hi) = m;
  }
  return 0.5 * (lo + hi);
}

LenCurve parabola() { return LenCurve(makeTestCubicGraph(0.0, 1.0, 0.0, 0.0, -2.0, 2.0)); }

// The placements every table also runs under: lengths scale by the factor,
// areas by its square, parameters stay.
struct Placement {
  const char* name;
  ZyGeMatrix3d matrix;
  double scale;
};
const Placement kPlacements[] = {
    {"identity", ZyGeMatrix3d(), 1.0},
    {"translated", ZyGeMatrix3d::translation(ZyGeVector3d(250.0, -75.0, 3.0)), 1.0},
    {"scaled", ZyGeMatrix3d::scaling(3.5, ZyGePoint3d(1.0, -2.0, 0.0)), 3.5},
    {"both", ZyGeMatrix3d::translation(ZyGeVector3d(-1e3, 2e3, 0.0)) * ZyGeMatrix3d::scaling(0.01),
     0.01},
};

// ---- length -----------------------------------------------------------------------

// Catches a wrong integrand (|C''|, |C|), a missing factor or a quadrature
// run over the wrong range.
TEST(GenericLength, ParabolaAgainstClosedForm) {
  const double ranges[][2] = {{-2.0, 2.0}, {0.0, 1.0}, {-1.5, 0.25}, {0.3, 1.9}, {-2.0, -1.999}};
  for (const Placement& pl : kPlacements) {
    LenCurve c = parabola();
    c.transformBy(pl.matrix);
    for (const auto& r : ranges) {
      const double expected = pl.scale * parabolaLength(r[0], r[1]);
      EXPECT_NEAR(c.length(r[0], r[1], 1e-12), expected, 1e-11 * pl.scale * (1.0 + expected))
          << pl.name << " [" << r[0] << ", " << r[1] << "]";
      // Run backwards the length is signed: the inversion relies on it.
      EXPECT_NEAR(c.length(r[1], r[0], 1e-12), -expected, 1e-11 * pl.scale * (1.0 + expected))
          << pl.name;
    }
    EXPECT_EQ(c.length(0.7, 0.7, 1e-12), 0.0) << pl.name;
  }
}

TEST(GenericLength, CirclesLinesAndHelix) {
  const double radii[] = {1.0, 0.001, 42.0};
  for (double r : radii) {
    TestFnCurve c = makeTestCircle(ZyGePoint3d(5.0, -3.0, 2.0), r);
    EXPECT_NEAR(c.length(0.0, kTwoPi, 1e-12), kTwoPi * r, 1e-12 * r);
    EXPECT_NEAR(c.length(1.0, 2.5, 1e-12), 1.5 * r, 1e-12 * r);
  }
  const TestFnCurve seg = makeTestSegment(ZyGePoint3d(1.0, 2.0, 3.0), ZyGePoint3d(4.0, 6.0, 15.0));
  EXPECT_NEAR(seg.length(0.0, 1.0, 1e-12), 13.0, 1e-12);
  EXPECT_NEAR(seg.length(-2.0, 3.0, 1e-12), 65.0, 1e-11);

  // A space curve: the helix (r cos t, r sin t, c t) has speed sqrt(r^2 + c^2).
  const double r = 2.0, pitch = 0.75;
  const TestFnCurve helix(
      [=](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
        const double co = std::cos(t), si = std::sin(t);
        p.set(r * co, r * si, pitch * t);
        d[1].set(-r * si, r * co, pitch);
        d[2].set(-r * co, -r * si, 0.0);
        d[3].set(r * si, -r * co, 0.0);
      },
      0.0, 20.0);
  EXPECT_NEAR(helix.length(0.0, 20.0, 1e-12), 20.0 * std::sqrt(r * r + pitch * pitch), 1e-10);
}

// The tolerance is met relative to the length: |error| <= tol x length at
// every tolerance from 1e-6 to 1e-13, on smooth curves, a strongly flattened
// ellipse, a wave and a cusp (where the speed has a kink), translated and
// scaled. The references are closed forms or a long double quadrature of
// the closed-form speed. Catches an error estimate that is only asymptotic
// (the Richardson correction trusted on intervals the rule has not resolved
// yet, or on a kink), which undershoots the true error by orders.
TEST(GenericLength, ToleranceIsMetRelativeToTheLength) {
  struct Case {
    const char* name;
    TestShapeFn shape;
    double a, b;
    std::function<long double(long double)> speed;  // closed form, for the reference
    double exact;                                   // or a closed-form length (0: none)
  };
  const auto ellipse = [](double R, double r) -> TestShapeFn {
    return [R, r](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
      const double c = std::cos(t), s = std::sin(t);
      p.set(R * c, r * s, 0.0);
      d[1].set(-R * s, r * c, 0.0);
      d[2].set(-R * c, -r * s, 0.0);
      d[3].set(R * s, -r * c, 0.0);
    };
  };
  const auto ellipseSpeed = [](long double R, long double r) {
    return [R, r](long double t) {
      return std::sqrt(R * R * std::sin(t) * std::sin(t) + r * r * std::cos(t) * std::cos(t));
    };
  };
  const TestShapeFn wave = [](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    p.set(t, std::sin(3 * t), 0.0);
    d[1].set(1.0, 3 * std::cos(3 * t), 0.0);
    d[2].set(0.0, -9 * std::sin(3 * t), 0.0);
    d[3].set(0.0, -27 * std::cos(3 * t), 0.0);
  };
  const TestShapeFn cusp = [](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    TestCuspCubic::local(t, p, d);  // (t^3, t^2)
  };
  // Arc length of (t^3, t^2) from 0, signed: ((9t^2 + 4)^1.5 - 8) / 27.
  const auto cuspF = [](double t) {
    const double g = (std::pow(9 * t * t + 4, 1.5) - 8) / 27;
    return t < 0 ? -g : g;
  };
  const std::vector<Case> cases = {
      {"parabola",
       [](double t, ZyGePoint3d& p, ZyGeVector3d d[4]) {
         p.set(t, t * t, 0.0);
         d[1].set(1.0, 2 * t, 0.0);
         d[2].set(0.0, 2.0, 0.0);
         d[3].set(0.0, 0.0, 0.0);
       },
       -2.0, 2.0, nullptr, parabolaLength(-2.0, 2.0)},
      {"ellipse 3:1", ellipse(3, 1), 0.0, kTwoPi, nullptr, 4 * ellipseQuarterPerimeter(3, 1)},
      {"ellipse 10:0.1 arc", ellipse(10, 0.1), 0.3, 2.9, ellipseSpeed(10, 0.1L), 0.0},
      {"ellipse 2:1 arc", ellipse(2, 1), -1.0, 4.0, ellipseSpeed(2, 1), 0.0},
      {"wave", wave, -0.5, 3.0,
       [](long double t) { return std::sqrt(1 + 9 * std::cos(3 * t) * std::cos(3 * t)); }, 0.0},
      {"cusp", cusp, -0.7, 1.0, nullptr, cuspF(1.0) - cuspF(-0.7)},
  };
  for (const Case& c : cases) {
    double ref = c.exact;
    if (c.speed) ref = static_cast<double>(referenceIntegral(c.speed, c.a, c.b));
    for (const Placement& pl : kPlacements) {
      TestFnCurve curve(c.shape, c.a, c.b);
      curve.transformBy(pl.matrix);
      const double L = pl.scale * ref;
      for (double tol : {1e-6, 1e-8, 1e-10, 1e-12, 1e-13}) {
        EXPECT_LE(std::fabs(curve.length(c.a, c.b, tol) - L), tol * L)
            << c.name << " " << pl.name << " tol " << tol;
      }
    }
  }
}

// A broken evaluator gives a number (not a hang, not a crash).
TEST(GenericLength, NanCurveAndNanRangeTerminate) {
  const TestFnCurve nan = makeTestNanCurve(0.0, 1.0);
  EXPECT_TRUE(std::isnan(nan.length(0.0, 1.0, 1e-10)));
  const LenCurve c = parabola();
  EXPECT_TRUE(std::isnan(c.length(std::nan(""), 1.0, 1e-10)));
}

// ---- paramAtLength ----------------------------------------------------------------

// Catches a Newton step of the wrong sign, a residual taken from the wrong
// end and a datum ignored in favour of the interval start.
TEST(GenericParamAtLength, ParabolaRoundTripsAndClosedFormInverse) {
  struct Case {
    double datum, s;
  };
  const Case cases[] = {{0.0, 1.0}, {-2.0, 9.0}, {-1.0, 0.5}, {0.5, 3.0}, {1.9, 0.01}, {-0.3, 2.2}};
  for (const Placement& pl : kPlacements) {
    LenCurve c = parabola();
    c.transformBy(pl.matrix);
    const double tol = 1e-10 * pl.scale;
    for (const Case& k : cases) {
      const double s = k.s * pl.scale;
      const double t = c.paramAtLength(k.datum, s, true, tol);
      EXPECT_NEAR(t, parabolaParamAt(k.datum, k.s), 1e-9) << pl.name << " datum " << k.datum;
      EXPECT_NEAR(c.length(k.datum, t, 1e-12), s, 2e-10 * pl.scale) << pl.name;

      // Backward: the parameter below the datum with that much length
      // between; a negative length forward means the same.
      if (parabolaLength(-2.0, k.datum) > k.s) {
        const double tb = c.paramAtLength(k.datum, s, false, tol);
        EXPECT_NEAR(tb, parabolaParamAt(k.datum, -k.s), 1e-9) << pl.name << " backward";
        EXPECT_NEAR(c.length(tb, k.datum, 1e-12), s, 2e-10 * pl.scale) << pl.name;
        EXPECT_NEAR(c.paramAtLength(k.datum, -s, true, tol), tb, 1e-9) << pl.name;
        EXPECT_NEAR(c.paramAtLength(k.datum, -s, false, tol),
                    c.paramAtLength(k.datum, s, true, tol), 1e-9)
            << pl.name;
      }
    }
  }
}

// Length 0 answers the datum itself, also for a datum outside the interval.
TEST(GenericParamAtLength, ZeroLengthIsTheDatum) {
  const LenCurve c = parabola();
  EXPECT_EQ(c.paramAtLength(0.375, 0.0, true, 1e-10), 0.375);
  EXPECT_EQ(c.paramAtLength(0.375, 0.0, false, 1e-10), 0.375);
  EXPECT_EQ(c.paramAtLength(7.0, 0.0, true, 1e-10), 7.0);
}

// Every failure path answers the datum: more length than the curve has on
// that side, a curve that does not move, a broken evaluator, non-finite
// input and a tolerance no residual can meet.
TEST(GenericParamAtLength, FailuresAnswerTheDatum) {
  const LenCurve c = parabola();
  EXPECT_EQ(c.paramAtLength(1.0, 100.0, true, 1e-10), 1.0);
  EXPECT_EQ(c.paramAtLength(1.0, parabolaLength(-2.0, 1.0) + 0.5, false, 1e-10), 1.0);

  const TestFnCurve still = makeTestStill(ZyGePoint3d(1.0, 2.0, 3.0), 0.0, 1.0);
  EXPECT_EQ(still.paramAtLength(0.25, 1.0, true, 1e-10), 0.25);

  const TestFnCurve nan = makeTestNanCurve(0.0, 1.0);
  EXPECT_EQ(nan.paramAtLength(0.25, 0.5, true, 1e-10), 0.25);

  EXPECT_TRUE(std::isnan(c.paramAtLength(std::nan(""), 1.0, true, 1e-10)));
  EXPECT_EQ(c.paramAtLength(0.5, std::nan(""), true, 1e-10), 0.5);
  EXPECT_EQ(c.paramAtLength(0.5, std::numeric_limits<double>::infinity(), true, 1e-10), 0.5);
  EXPECT_EQ(c.paramAtLength(0.5, 1.0, true, std::nan("")), 0.5);
  EXPECT_EQ(c.paramAtLength(0.5, 1.0, true, 0.0), 0.5);
}

// A periodic curve searches one period beside the datum and folds the
// length into one period: three and a half turns land where half a turn
// does. Catches a fold that subtracts once, or none, and a bracket on the
// wrong side of the datum.
TEST(GenericParamAtLength, PeriodicCurveFoldsTheLength) {
  for (const Placement& pl : kPlacements) {
    const double r = 1.5;
    LenCurve c(makeTestCircle(ZyGePoint3d(0.5, 0.5, 0.0), r));
    c.period = kTwoPi;
    c.transformBy(pl.matrix);
    const double lp = kTwoPi * r * pl.scale;
    const double tol = 1e-10 * pl.scale;
    EXPECT_NEAR(c.paramAtLength(0.0, 3.5 * lp, true, tol), kPi, 1e-9) << pl.name;
    EXPECT_NEAR(c.paramAtLength(0.0, 0.5 * lp, true, tol), kPi, 1e-9) << pl.name;
    EXPECT_NEAR(c.paramAtLength(1.0, 0.25 * lp, false, tol), 1.0 - 0.5 * kPi, 1e-9) << pl.name;
    EXPECT_NEAR(c.paramAtLength(1.0, 2.25 * lp, false, tol), 1.0 - 0.5 * kPi, 1e-9) << pl.name;
    // Beyond the circle's own interval: the period is searched, not [0, 2pi].
    EXPECT_NEAR(c.paramAtLength(6.0, 0.5 * lp, true, tol), 6.0 + kPi, 1e-9) << pl.name;
    // A negative length runs against the direction asked for.
    EXPECT_NEAR(c.paramAtLength(0.0, -0.25 * lp, true, tol), -0.5 * kPi, 1e-9) << pl.name;
    EXPECT_NEAR(c.paramAtLength(0.0, -2.25 * lp, true, tol), -0.5 * kPi, 1e-9) << pl.name;
    EXPECT_NEAR(c.paramAtLength(0.0, -0.25 * lp, false, tol), 0.5 * kPi, 1e-9) << pl.name;
  }
  // The periodic test curve of the shared support, unit radius.
  const TestCircle unit;
  EXPECT_NEAR(unit.paramAtLength(0.0, 3.5 * kTwoPi, true, 1e-10), kPi, 1e-9);
}

// Open sides: a side open on one end is searched up to 1e21 beyond the
// bounded one, a line open on both ends over [-1e11, 1e11]. Catches caps
// swapped between the two cases and a bracket made from the stored (unused)
// bound of an open side.
TEST(GenericParamAtLength, OpenIntervalCaps) {
  const ZyGeVector3d unit(0.6, 0.8, 0.0);  // speed 1
  const double tol = 1e-3;                 // above the spacing of doubles near 1e11
  LenCurve line(makeTestLine(ZyGePoint3d(1.0, 1.0, 0.0), unit, 0.0, 1.0));

  line.open = LenCurve::kNeither;
  EXPECT_NEAR(line.paramAtLength(0.0, 5e10, true, tol), 5e10, 1e-2);
  EXPECT_NEAR(line.paramAtLength(0.0, 5e10, false, tol), -5e10, 1e-2);
  EXPECT_NEAR(line.paramAtLength(-3.0, 4.5, true, 1e-10), 1.5, 1e-9);
  EXPECT_EQ(line.paramAtLength(0.0, 2e11, true, tol), 0.0);  // beyond 1e11

  line.open = LenCurve::kBelowOnly;  // [0, +inf)
  EXPECT_NEAR(line.paramAtLength(0.0, 2e11, true, tol), 2e11, 1e-2);
  EXPECT_NEAR(line.paramAtLength(3.0, 2.0, false, 1e-10), 1.0, 1e-9);
  EXPECT_EQ(line.paramAtLength(3.0, 5.0, false, 1e-10), 3.0);  // below the bound
  EXPECT_EQ(line.paramAtLength(0.0, 2e21, true, 1e6), 0.0);    // beyond 1e21

  line.open = LenCurve::kAboveOnly;  // (-inf, 1]
  EXPECT_NEAR(line.paramAtLength(1.0, 2e11, false, tol), 1.0 - 2e11, 1e-2);
  EXPECT_EQ(line.paramAtLength(0.0, 5.0, true, 1e-10), 0.0);  // above the bound
}

// Newton overshoots on the atan graph from far out; the clamping and the
// bisection fallback must still find the parameter.
TEST(GenericParamAtLength, BisectionFallbackConverges) {
  // (t, atan t) from -20: the speed is nearly 1 at both ends and 1.41 at 0.
  const TestFnCurve c = makeTestAtanGraph(-20.0, 20.0);
  const double total = c.length(-20.0, 20.0, 1e-13);
  const double fractions[] = {0.01, 0.3, 0.5, 0.77, 0.999};
  for (double f : fractions) {
    const double t = c.paramAtLength(-20.0, f * total, true, 1e-10);
    EXPECT_NEAR(c.length(-20.0, t, 1e-13), f * total, 1e-9) << f;
    const double tb = c.paramAtLength(20.0, f * total, false, 1e-10);
    EXPECT_NEAR(c.length(tb, 20.0, 1e-13), f * total, 1e-9) << f;
  }
}

// ---- area -------------------------------------------------------------------------

// Area between y = x^2 over [a, b] and its chord: (b - a)^3 / 6, positive
// because the piece with its chord runs counter-clockwise about +z.
// Catches a missing factor 1/2, a base point other than the chord midpoint
// (which adds a triangle) and a sign not flipped for exchanged ends.
TEST(GenericArea, ParabolaSegmentsAgainstClosedForm) {
  const double ranges[][2] = {{-2.0, 2.0}, {0.0, 1.0}, {-1.5, 0.25}, {1.0, 2.0}, {0.5, 0.5}};
  for (const Placement& pl : kPlacements) {
    LenCurve c = parabola();
    c.transformBy(pl.matrix);
    for (const auto& r : ranges) {
      const double w = r[1] - r[0];
      const double expected = pl.scale * pl.scale * w * w * w / 6.0;
      double a = -99.0;
      ASSERT_TRUE(c.area(r[0], r[1], a, ZyGeContext::gTol)) << pl.name;
      EXPECT_NEAR(a, expected, 1e-10 * (1.0 + std::fabs(expected))) << pl.name << " " << r[0];
      ASSERT_TRUE(c.area(r[1], r[0], a, ZyGeContext::gTol)) << pl.name;
      EXPECT_NEAR(a, -expected, 1e-10 * (1.0 + std::fabs(expected))) << pl.name;
    }
  }
  // The concave graph y = -x^2 lies above its chords: negative.
  const LenCurve cap(makeTestCubicGraph(0.0, -1.0, 0.0, 0.0, -2.0, 2.0));
  double a = 0.0;
  ASSERT_TRUE(cap.area(-1.0, 2.0, a, ZyGeContext::gTol));
  EXPECT_NEAR(a, -27.0 / 6.0, 1e-10);
}

// A closed piece encloses the disc: pi r^2 with the sign of its turning
// about the plane's normal; a part of it gives the circular segment
// r^2 (theta - sin theta) / 2. The plane is tilted so that the normal really
// enters the integrand.
TEST(GenericArea, CirclesDiscsAndSegments) {
  const ZyGeVector3d u = ZyGeVector3d(1.0, 2.0, 2.0) / 3.0;
  const ZyGeVector3d v = ZyGeVector3d(2.0, 1.0, -2.0) / 3.0;  // unit, normal to u
  const ZyGeVector3d n = u.crossProduct(v);
  const double r = 2.5;
  for (const Placement& pl : kPlacements) {
    LenCurve ccw(makeTestCircle(ZyGePoint3d(7.0, -1.0, 4.0), r, u, v));
    ccw.planeNormal = n;
    ccw.transformBy(pl.matrix);
    const double rr = r * pl.scale;
    double a = 0.0;
    ASSERT_TRUE(ccw.area(0.0, kTwoPi, a, ZyGeContext::gTol));
    EXPECT_NEAR(a, kPi * rr * rr, 1e-10 * rr * rr) << pl.name;
    ASSERT_TRUE(ccw.area(kTwoPi, 0.0, a, ZyGeContext::gTol));
    EXPECT_NEAR(a, -kPi * rr * rr, 1e-10 * rr * rr) << pl.name;
    const double thetas[] = {0.3, kPi / 2.0, kPi, 5.0};
    for (double th : thetas) {
      ASSERT_TRUE(ccw.area(1.0, 1.0 + th, a, ZyGeContext::gTol));
      EXPECT_NEAR(a, 0.5 * rr * rr * (th - std::sin(th)), 1e-10 * rr * rr) << pl.name << th;
    }
    // Seen from the other side of the plane the same circle turns clockwise.
    ccw.planeNormal = -n;
    ASSERT_TRUE(ccw.area(0.0, kTwoPi, a, ZyGeContext::gTol));
    EXPECT_NEAR(a, -kPi * rr * rr, 1e-10 * rr * rr) << pl.name;
  }
}

// area refuses a curve that is not planar and parameters outside the bounds
// (area not written); an open side sets no bound.
TEST(GenericArea, RefusalsAndOpenSides) {
  LenCurve c = parabola();
  double a = 123.0;
  EXPECT_FALSE(c.area(-2.5, 1.0, a, ZyGeContext::gTol));
  EXPECT_FALSE(c.area(0.0, 2.0000001, a, ZyGeContext::gTol));
  EXPECT_FALSE(c.area(std::nan(""), 1.0, a, ZyGeContext::gTol));
  EXPECT_EQ(a, 123.0);
  c.planar = false;
  EXPECT_FALSE(c.area(0.0, 1.0, a, ZyGeContext::gTol));
  EXPECT_EQ(a, 123.0);

  c.planar = true;
  c.open = LenCurve::kAboveOnly;  // (-inf, 2]
  ASSERT_TRUE(c.area(-5.0, 1.0, a, ZyGeContext::gTol));
  EXPECT_NEAR(a, 36.0, 1e-9);
  EXPECT_FALSE(c.area(-5.0, 2.5, a, ZyGeContext::gTol));

  // A broken evaluator makes the quadrature fail.
  const LenCurve nan(makeTestNanCurve(0.0, 1.0));
  EXPECT_FALSE(nan.area(0.0, 1.0, a, ZyGeContext::gTol));
}

// ---- zyGeComputeCrvArea ---------------------------------------------------------------

// Twice the swept area, unhalved and signed by the normal: a whole circle
// gives 2 pi r^2 from any base point, a piece seen from the centre twice its
// sector theta r^2 / 2. Catches a halved result and a base point ignored.
TEST(ComputeCrvArea, TwiceTheSweptArea) {
  const double r = 3.0;
  TestFnCurve circle = makeTestCircle(ZyGePoint3d(1.0, 2.0, 0.0), r);
  const ZyGeVector3d z(0.0, 0.0, 1.0);
  double a = 0.0;
  ASSERT_TRUE(zyGeComputeCrvArea(&circle, ZyGePoint3d(40.0, -7.0, 0.0), z, 0.0, kTwoPi, a));
  EXPECT_NEAR(a, 2.0 * kPi * r * r, 1e-9);
  ASSERT_TRUE(zyGeComputeCrvArea(&circle, ZyGePoint3d(1.0, 2.0, 0.0), z, 0.5, 2.0, a));
  EXPECT_NEAR(a, 1.5 * r * r, 1e-9);
  ASSERT_TRUE(zyGeComputeCrvArea(&circle, ZyGePoint3d(1.0, 2.0, 0.0), -z, 0.5, 2.0, a));
  EXPECT_NEAR(a, -1.5 * r * r, 1e-9);
  // Run the other way the swept area changes sign.
  ASSERT_TRUE(zyGeComputeCrvArea(&circle, ZyGePoint3d(1.0, 2.0, 0.0), z, 2.0, 0.5, a));
  EXPECT_NEAR(a, -1.5 * r * r, 1e-9);

  // The parabola seen from the origin: integral of t^2 over [0, 2] = 8/3.
  TestFnCurve par = makeTestCubicGraph(0.0, 1.0, 0.0, 0.0, -2.0, 2.0);
  ASSERT_TRUE(zyGeComputeCrvArea(&par, ZyGePoint3d::kOrigin, z, 0.0, 2.0, a));
  EXPECT_NEAR(a, 8.0 / 3.0, 1e-12);
}

// The figure eight (sin 2t, sin t) sweeps its two lobes in opposite senses:
// its signed area is 0. A relative tolerance alone can never be met by an
// integral of 0; the absolute floor (scaled by the integrand's size) makes
// this a success with the value 0, not a failure.
TEST(ComputeCrvArea, ZeroAreaIsNoFailure) {
  for (const Placement& pl : kPlacements) {
    TestFigureEight eight;
    eight.transformBy(pl.matrix);
    const ZyGePoint3d centre = pl.matrix * ZyGePoint3d::kOrigin;
    double a = 1.0;
    ASSERT_TRUE(zyGeComputeCrvArea(&eight, centre, ZyGeVector3d(0, 0, 1), 0.0, kTwoPi, a))
        << pl.name;
    EXPECT_NEAR(a, 0.0, 1e-12 * pl.scale * pl.scale) << pl.name;
  }
}

TEST(ComputeCrvArea, NullCurveAndFailedQuadrature) {
  double a = 5.0;
  EXPECT_FALSE(
      zyGeComputeCrvArea(nullptr, ZyGePoint3d::kOrigin, ZyGeVector3d(0, 0, 1), 0.0, 1.0, a));
  EXPECT_EQ(a, 5.0);
  TestFnCurve nan = makeTestNanCurve(0.0, 1.0);
  EXPECT_FALSE(zyGeComputeCrvArea(&nan, ZyGePoint3d::kOrigin, ZyGeVector3d(0, 0, 1), 0.0, 1.0, a));
}

// The integrand record keeps its own cursor: the caller's cursor is not
// moved by the integration.
TEST(ComputeCrvArea, RecordCopiesTheCursor) {
  TestFnCurve circle = makeTestCircle(ZyGePoint3d::kOrigin, 1.0);
  ZyGeImpPointOnCurve3d cursor(circle, 0.25, true);
  CurveArea rec(ZyGePoint3d::kOrigin, cursor, ZyGeVector3d(0.0, 0.0, 1.0));
  // r x r' . z = 1 everywhere on the unit circle seen from its centre.
  EXPECT_NEAR(CurveArea::halfDiffArea(&rec, 2.0), 1.0, 1e-15);
  EXPECT_EQ(cursor.parameter(), 0.25);
  EXPECT_NEAR(ZyGeTanVecLen3d(&cursor, 1.0), 1.0, 1e-15);
}

}  // namespace
