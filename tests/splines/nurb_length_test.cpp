// NURBS arc length and its inverse against closed forms (circle 2 pi r,
// degree-1 polyline length, a straight cubic's chord), the generic
// quadrature of the curve core, additivity over cut spans, and round trips
// through paramAtLength; tables also run translated and scaled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "support/reference_integrals.h"
#include "support/test_data.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_point.h"
#include "zyge_knot_vector.h"
#include "zyge_util.h"

namespace {

using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;

using zyge_test::arr;

struct Frame {
  double scale;
  V3 shift;
};
const Frame kFrames[] = {{1.0, V3(0, 0, 0)}, {1000.0, V3(250, -75, 30)}, {1e-2, V3(5, 5, 5)}};

std::vector<P3> place(const std::vector<P3>& base, const Frame& f) {
  std::vector<P3> out;
  for (const P3& p : base) out.push_back(P3(p.x * f.scale, p.y * f.scale, p.z * f.scale) + f.shift);
  return out;
}

ZyGeImpNurbCurve3d make(int degree, const std::vector<double>& kv, const std::vector<P3>& pts,
                        const std::vector<double>* w = nullptr, bool periodic = false) {
  const ZyArray<double> ws = w ? arr(*w) : ZyArray<double>();
  return ZyGeImpNurbCurve3d(degree, ZyGeKnotVector(arr(kv), 1e-9), arr(pts), w ? &ws : nullptr,
                            periodic);
}

ZyGeImpNurbCurve3d circle(const Frame& f) {
  const double w = std::sqrt(0.5);
  const std::vector<double> ws = {1, w, 1, w, 1, w, 1, w, 1};
  return make(2, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4},
              place({{1, 0, 0},
                     {1, 1, 0},
                     {0, 1, 0},
                     {-1, 1, 0},
                     {-1, 0, 0},
                     {-1, -1, 0},
                     {0, -1, 0},
                     {1, -1, 0},
                     {1, 0, 0}},
                    f),
              &ws);
}

ZyGeImpNurbCurve3d wavy(const Frame& f) {
  return make(
      3, {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4},
      place({{0, 0, 0}, {1, 2, 0}, {2, -2, 0.5}, {3, 2, 0}, {4, -2, 0}, {5, 2, -0.5}, {6, 0, 0}},
            f));
}

// Closed forms: a wrong span walk (a span skipped or counted twice, the
// last-eps rectangle missing) or a weight handled as a position shows here.
TEST(NurbLength, ClosedForms) {
  for (const Frame& f : kFrames) {
    const double tol = 1e-10 * f.scale;
    EXPECT_NEAR(circle(f).length(0.0, 4.0, tol), 2.0 * M_PI * f.scale, 1e-8 * f.scale);
    EXPECT_NEAR(circle(f).length(1.0, 2.0, tol), 0.5 * M_PI * f.scale, 1e-8 * f.scale);

    const std::vector<P3> poly = place({{0, 0, 0}, {3, 4, 0}, {3, 4, 2}, {0, 0, 2}}, f);
    // Uneven knots: the speed differs per span, the length does not.
    const ZyGeImpNurbCurve3d lin = make(1, {0, 0, 0.5, 2.0, 3.0, 3.0}, poly);
    EXPECT_NEAR(lin.length(0.0, 3.0, tol), 12.0 * f.scale, 1e-8 * f.scale);
    // A cut inside a span: half of the second edge.
    EXPECT_NEAR(lin.length(0.0, 1.25, tol), 6.0 * f.scale, 1e-8 * f.scale);

    // A straight cubic with unevenly spaced collinear control points: the
    // speed varies, the length is the chord.
    const ZyGeImpNurbCurve3d straight = make(
        3, {0, 0, 0, 0, 1, 1, 1, 1}, place({{0, 0, 0}, {0.2, 0.4, 0.2}, {2, 4, 2}, {3, 6, 3}}, f));
    EXPECT_NEAR(straight.length(0.0, 1.0, tol), std::sqrt(54.0) * f.scale, 1e-8 * f.scale);
  }
}

// Against the generic quadrature, signs and additivity over cut spans.
TEST(NurbLength, GenericAndAdditivity) {
  for (const Frame& f : kFrames) {
    const ZyGeImpNurbCurve3d c = wavy(f);
    const double tol = 1e-10 * f.scale;
    for (double a : {0.0, 0.3, 1.0, 2.7}) {
      for (double b : {0.5, 2.0, 3.3, 4.0}) {
        if (b <= a) continue;
        const double own = c.length(a, b, tol);
        EXPECT_NEAR(own, c.ZyGeImpCurve3d::length(a, b, 1e-13), 1e-7 * f.scale) << a << " " << b;
        EXPECT_DOUBLE_EQ(c.length(b, a, tol), -own);
        const double m = 0.5 * (a + b);
        EXPECT_NEAR(c.length(a, m, tol) + c.length(m, b, tol), own, 1e-7 * f.scale);
      }
    }
    EXPECT_EQ(c.length(1.7, 1.7, tol), 0.0);
  }
}

// A tiny end weight takes the adaptive Simpson walk; it must agree with the
// generic quadrature either way (the Romberg path for a far `from`).
TEST(NurbLength, TinyEndWeight) {
  const std::vector<double> w = {0.05, 1.0, 1.0, 1.0, 1.0};
  const ZyGeImpNurbCurve3d c = make(2, {0, 0, 0, 1, 2, 3, 3, 3},
                                    {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}, &w);
  for (double from : {0.0, 0.5, 2.0}) {
    EXPECT_NEAR(c.length(from, 3.0, 1e-10), c.ZyGeImpCurve3d::length(from, 3.0, 1e-12), 1e-6)
        << from;
  }
  // Both ends tiny on a single span.
  const std::vector<double> w2 = {0.05, 1.0, 0.04};
  const ZyGeImpNurbCurve3d one =
      make(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, &w2);
  EXPECT_NEAR(one.length(0.0, 1.0, 1e-10), one.ZyGeImpCurve3d::length(0.0, 1.0, 1e-12), 1e-6);
}

// The tolerance holds for the whole length, relative to it: |error| <=
// tol x length from 1e-6 to 1e-13, on a single cubic span, several spans
// (cut inside spans too), a space cubic and the rational circle, translated
// and scaled. The references integrate the curve's speed span by span with
// a long double Gauss rule on 2000 panels per span (the circle: 2 pi r).
// A tolerance applied per span in absolute terms, or a Romberg that stops
// when its last correction is small by accident, misses by up to 30 times.
TEST(NurbLength, ToleranceIsMetForTheWholeLength) {
  struct Case {
    const char* name;
    ZyGeImpNurbCurve3d (*make)(const Frame&);
    double a, b;
    double exact;  // per unit scale; 0 when the reference is integrated
  };
  const Case cases[] = {
      {"cubic",
       [](const Frame& f) {
         return make(3, {0, 0, 0, 0, 1, 1, 1, 1},
                     place({{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 1, 0}}, f));
       },
       0.0, 1.0, 0.0},
      {"space cubic",
       [](const Frame& f) {
         return make(3, {0, 0, 0, 0, 1, 1, 1, 1},
                     place({{0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 1}}, f));
       },
       0.0, 1.0, 0.0},
      {"wavy", wavy, 0.0, 4.0, 0.0},
      {"wavy cut", wavy, 0.3, 3.7, 0.0},
      {"circle", circle, 0.0, 4.0, 2.0 * M_PI},
  };
  for (const Case& c : cases) {
    for (const Frame& f : kFrames) {
      const ZyGeImpNurbCurve3d curve = c.make(f);
      double ref = c.exact * f.scale;
      if (ref == 0.0) {
        ZyGeImpPointOnCurve3d cursor(curve, true);
        const auto speed = [&cursor](long double t) -> long double {
          return cursor.deriv(1, static_cast<double>(t)).length();
        };
        long double sum = 0.0L;
        const ZyGeKnotVector& k = curve.knots();
        for (int i = 0; i + 1 < k.length(); ++i) {
          const double lo = std::max(c.a, k[i]), hi = std::min(c.b, k[i + 1]);
          if (hi > lo) sum += referenceIntegral(speed, lo, hi);
        }
        ref = static_cast<double>(sum);
      }
      for (double tol : {1e-6, 1e-8, 1e-10, 1e-12, 1e-13}) {
        EXPECT_LE(std::fabs(curve.length(c.a, c.b, tol) - ref), tol * ref)
            << c.name << " scale " << f.scale << " tol " << tol;
      }
    }
  }
}

// Non-rational spans integrate their own speed polynomial with an embedded
// Gauss-Kronrod pair. Against references independent of that path: the
// chord of a straight multi-span cubic (speed varying, uneven knots, a
// double knot where C'' jumps), and a long double Gauss rule on 200 panels
// per span of the cursor's speed for a 50-span wavy cubic, uneven quintic
// and degree-7 curves and a cubic with a cusp (split at the cusp, where the
// speed has a kink). Full and cut ranges, translated and scaled, tolerances
// 1e-6 to 1e-13. Catches a rule trusted without its error estimate (the
// quintic and the cusp miss by orders), a span polynomial about the wrong
// origin or with a mis-scaled coefficient, a cut range integrated over the
// whole span, and a kink that halves without end (the call would not
// return).
TEST(NurbLength, PolynomialSpansMeetTheTolerance) {
  struct Case {
    const char* name;
    int degree;
    std::vector<double> knots;
    std::vector<P3> points;
    std::vector<double> kinks;  // parameters the reference splits at
    double chord;               // closed-form length per unit scale, or 0
  };
  std::vector<Case> cases;
  {
    Case wavy50{"wavy 50 spans", 3, {0, 0, 0, 0}, {}, {}, 0.0};
    for (int i = 1; i < 50; ++i) wavy50.knots.push_back(i);
    wavy50.knots.insert(wavy50.knots.end(), 4, 50.0);
    for (int i = 0; i < 53; ++i) {
      wavy50.points.push_back(
          P3(i, 2.0 * std::sin(0.7 * i) + 0.3 * std::cos(2.1 * i), 0.5 * std::sin(0.3 * i)));
    }
    cases.push_back(wavy50);
  }
  cases.push_back({"straight, double knot",
                   3,
                   {0, 0, 0, 0, 0.4, 1.5, 1.5, 3, 3, 3, 3},
                   {{0, 0, 0},
                    {0.1, 0.2, 0.3},
                    {0.5, 1, 1.5},
                    {0.6, 1.2, 1.8},
                    {2, 4, 6},
                    {2.2, 4.4, 6.6},
                    {3, 6, 9}},
                   {},
                   std::sqrt(126.0)});
  cases.push_back({"quintic, uneven",
                   5,
                   {0, 0, 0, 0, 0, 0, 0.3, 1.7, 2, 2, 2, 2, 2, 2},
                   {{0, 0, 0},
                    {1, 3, -1},
                    {2, -3, 2},
                    {3, 4, 0},
                    {4, -4, -2},
                    {5, 3, 1},
                    {6, -2, 0},
                    {7, 0, 0}},
                   {},
                   0.0});
  cases.push_back({"degree 7, one span",
                   7,
                   {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1},
                   {{0, 0, 0},
                    {3, 5, 0},
                    {-2, 6, 1},
                    {4, -5, 2},
                    {-3, -4, 0},
                    {5, 2, -1},
                    {0, 3, 0},
                    {2, 0, 0}},
                   {},
                   0.0});
  // C'(1/2) = 0: a cusp inside the only span.
  cases.push_back({"cusp",
                   3,
                   {0, 0, 0, 0, 1, 1, 1, 1},
                   {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}},
                   {0.5},
                   0.0});
  for (const Case& c : cases) {
    for (const Frame& f : kFrames) {
      const ZyGeImpNurbCurve3d curve = make(c.degree, c.knots, place(c.points, f));
      ZyGeImpPointOnCurve3d cursor(curve, true);
      const auto speed = [&cursor](long double t) -> long double {
        return cursor.deriv(1, static_cast<double>(t)).length();
      };
      // The reference over [a, b]: per span, split at the kinks.
      const auto reference = [&](double a, double b) {
        std::vector<double> cuts(c.knots.begin(), c.knots.end());
        cuts.insert(cuts.end(), c.kinks.begin(), c.kinks.end());
        cuts.push_back(a);
        cuts.push_back(b);
        std::sort(cuts.begin(), cuts.end());
        long double sum = 0.0L;
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
          const double lo = std::max(a, cuts[i]), hi = std::min(b, cuts[i + 1]);
          if (hi > lo) sum += referenceIntegral(speed, lo, hi, 200);
        }
        return static_cast<double>(sum);
      };
      const double t0 = c.knots.front(), t1 = c.knots.back();
      const double cuts[2][2] = {{t0, t1}, {t0 + 0.13 * (t1 - t0), t1 - 0.31 * (t1 - t0)}};
      for (const auto& range : cuts) {
        const double ref = c.chord > 0.0 && range[0] == t0 && range[1] == t1
                               ? c.chord * f.scale
                               : reference(range[0], range[1]);
        for (double tol : {1e-6, 1e-8, 1e-10, 1e-12, 1e-13}) {
          EXPECT_LE(std::fabs(curve.length(range[0], range[1], tol) - ref), tol * ref)
              << c.name << " scale " << f.scale << " from " << range[0] << " tol " << tol;
        }
      }
    }
  }
}

TEST(NurbLength, NonFiniteInput) {
  const ZyGeImpNurbCurve3d c = wavy(kFrames[0]);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(c.length(nan, 1.0, 1e-10), 0.0);
  EXPECT_EQ(c.length(0.0, std::numeric_limits<double>::infinity(), 1e-10), 0.0);
  EXPECT_EQ(c.paramAtLength(1.0, nan, true, 1e-10), 1.0);
  EXPECT_EQ(c.paramAtLength(1.0, 2.0, true, 0.0), 1.0);
  EXPECT_EQ(c.paramAtLength(1.0, 2.0, true, nan), 1.0);
  // A tolerance that is not positive still integrates (to the default).
  EXPECT_NEAR(c.length(0.0, 4.0, -1.0), c.length(0.0, 4.0, 1e-10), 1e-8);
  EXPECT_NEAR(c.length(0.0, 4.0, nan), c.length(0.0, 4.0, 1e-10), 1e-8);
}

// Round trips: the arc length from the datum to the answer is the length
// asked for (a residual recomputed wrongly, or the direction mixed up,
// breaks it).
TEST(NurbParamAtLength, RoundTrips) {
  for (const Frame& f : kFrames) {
    const ZyGeImpNurbCurve3d c = wavy(f);
    const double tol = 1e-9 * f.scale;
    const double total = c.length(0.0, 4.0, 1e-12 * f.scale);
    for (double datum : {0.0, 1.0, 2.5}) {
      for (double frac : {0.05, 0.3, 0.6}) {
        const double ahead = c.length(datum, 4.0, 1e-12 * f.scale);
        const double L = frac * ahead;
        const double t = c.paramAtLength(datum, L, true, tol);
        EXPECT_GE(t, datum);
        EXPECT_NEAR(c.length(datum, t, 1e-12 * f.scale), L, 1e-7 * f.scale) << datum << frac;
        const double behind = c.length(0.0, datum, 1e-12 * f.scale);
        if (behind > 0.0) {
          const double tb = c.paramAtLength(datum, frac * behind, false, tol);
          EXPECT_LE(tb, datum);
          EXPECT_NEAR(c.length(tb, datum, 1e-12 * f.scale), frac * behind, 1e-7 * f.scale);
        }
      }
    }
    // Length 0 gives the datum; the whole reach gives the bracket end; more
    // than the reach fails, answering the datum (never 0.0, a parameter of
    // the curve).
    EXPECT_EQ(c.paramAtLength(1.5, 0.0, true, tol), 1.5);
    EXPECT_EQ(c.paramAtLength(0.0, total, true, 1e-6 * f.scale), 4.0);
    EXPECT_EQ(c.paramAtLength(4.0, total, false, 1e-6 * f.scale), 0.0);
    EXPECT_EQ(c.paramAtLength(1.0, 2.0 * total, true, tol), 1.0);
    EXPECT_EQ(c.paramAtLength(3.0, 2.0 * total, false, tol), 3.0);
  }
}

// The circle's parameter is not proportional to arc length, so a round trip
// through the closed form catches an inverse that interpolates linearly.
TEST(NurbParamAtLength, CircleQuarter) {
  const ZyGeImpNurbCurve3d c = circle(kFrames[0]);
  const double t = c.paramAtLength(0.0, M_PI / 4.0, true, 1e-10);
  const P3 p = c.evalPoint(t);
  EXPECT_NEAR(std::atan2(p.y, p.x), M_PI / 4.0, 1e-8);
}

// A periodic curve brackets one period from the datum in either direction.
TEST(NurbParamAtLength, Periodic) {
  const ZyGeImpNurbCurve3d c =
      make(2, {0, 1, 2, 3, 4}, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, nullptr, true);
  double period = 0.0;
  ASSERT_TRUE(c.isPeriodic(period, false));
  ASSERT_DOUBLE_EQ(period, 4.0);
  // Outside the stored knots the length repeats with the curve (walking
  // the knots only would count nothing there).
  const double lp = c.length(0.0, 4.0, 1e-12);
  EXPECT_NEAR(c.length(-1.0, 1.0, 1e-12), c.length(3.0, 4.0, 1e-12) + c.length(0.0, 1.0, 1e-12),
              1e-8);
  EXPECT_NEAR(c.length(0.5, 8.5, 1e-12), 2.0 * lp, 1e-8);
  EXPECT_NEAR(c.length(9.0, -3.0, 1e-12), -3.0 * lp, 1e-8);
  const double L = c.length(1.0, 3.0, 1e-12);
  const double t = c.paramAtLength(1.0, L, true, 1e-9);
  EXPECT_NEAR(t, 3.0, 1e-6);
  const double tb = c.paramAtLength(1.0, L, false, 1e-9);
  EXPECT_NEAR(tb, -1.0, 1e-6);
}

// Lengths of more than one period land where the remainder does (a bracket
// of one period without folding finds nothing and fails), checked through
// the point reached: the arc length from the datum to the answer is the
// remainder. Both directions, datums on and off a knot.
TEST(NurbParamAtLength, PeriodicFoldsWholePeriods) {
  const ZyGeImpNurbCurve3d c =
      make(2, {0, 1, 2, 3, 4}, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, nullptr, true);
  const double lp = c.length(0.0, 4.0, 1e-12);
  for (double datum : {0.0, 1.0, 2.3}) {
    for (double periods : {1.5, 2.25, 7.1}) {
      const double rest = (periods - std::floor(periods)) * lp;
      const double t = c.paramAtLength(datum, periods * lp, true, 1e-9);
      EXPECT_GT(t, datum);
      EXPECT_NEAR(c.length(datum, t, 1e-12), rest, 1e-7) << datum << " " << periods;
      const double tb = c.paramAtLength(datum, periods * lp, false, 1e-9);
      EXPECT_LT(tb, datum);
      EXPECT_NEAR(c.length(tb, datum, 1e-12), rest, 1e-7) << datum << " " << periods;
    }
    // Whole periods come back to the same point.
    const double t2 = c.paramAtLength(datum, 2.0 * lp, true, 1e-9);
    EXPECT_LT(c.evalPoint(t2).distanceTo(c.evalPoint(datum)), 1e-7);
  }
}

// A range starting or ending on a knot integrates only what it covers: the
// unit circle (knots at every quarter) over [0.25, 0.75] of a half is pi
// (a span ending on the start knot counted again adds about 2 eps speed).
TEST(NurbLength, RangeFromAKnot) {
  for (const Frame& f : kFrames) {
    const ZyGeImpNurbCurve3d c = circle(f);
    const double tol = 1e-12 * f.scale;
    EXPECT_NEAR(c.length(1.0, 3.0, tol), M_PI * f.scale, 1e-12 * f.scale);
    EXPECT_NEAR(c.length(1.0, 2.0, tol), M_PI / 2 * f.scale, 1e-12 * f.scale);
    EXPECT_NEAR(c.length(2.0, 4.0, tol), M_PI * f.scale, 1e-12 * f.scale);
  }
}

bool alwaysBreak() { return true; }

TEST(NurbParamAtLength, UserBreakGivesTheDatum) {
  const ZyGeImpNurbCurve3d c = wavy(kFrames[0]);
  bool (*saved)() = ZyGeUtil::gBreakFunc;
  ZyGeUtil::gBreakFunc = alwaysBreak;
  const double t = c.paramAtLength(1.0, 2.0, true, 1e-9);
  ZyGeUtil::gBreakFunc = saved;
  EXPECT_EQ(t, 1.0);
}

}  // namespace
