// Generic sampling of the curve base: equally spaced samples, adaptive chord
// samples, the sample polyline cached on the curve, the range bound blocks
// cached on the curve and the cache object itself, on curves that supply only
// the pure operations (tests/support/test_curves.h).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "support/geom_compare.h"
#include "support/test_curves.h"
#include "support/test_curves_int.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_point.h"
#include "zyge_imp_polyline.h"
#include "zyge_interval.h"
#include "zyge_interval_bound_block.h"
#include "zyge_knot_vector.h"
#include "zyge_matrix3d.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using zyge_test::near;

bool finite(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

using zyge_test::distanceToSegment;

// ---- Further test shapes (same frame and interval machinery) ----------------------

// The unit circle again, but not declared periodic: closed and smooth at its
// closure.
class TestOpenCircle : public TestCurveT<TestOpenCircle> {
 public:
  static constexpr double kLower = 0.0;
  static constexpr double kUpper = kTwoPi;
  static constexpr bool kPeriodic = false;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) { TestCircle::local(u, p, d); }
};

// (sin pi u, sin 2 pi u, 0) over [0, 1]: closed, with the tangent (pi, 2 pi)
// leaving the closure point and (-pi, 2 pi) arriving there.
class TestCornerLoop : public TestCurveT<TestCornerLoop> {
 public:
  static constexpr double kLower = 0.0;
  static constexpr double kUpper = 1.0;
  static constexpr bool kPeriodic = false;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    p.set(std::sin(kPi * u), std::sin(2.0 * kPi * u), 0.0);
    d[1].set(kPi * std::cos(kPi * u), 2.0 * kPi * std::cos(2.0 * kPi * u), 0.0);
    d[2].set(-kPi * kPi * std::sin(kPi * u), -4.0 * kPi * kPi * std::sin(2.0 * kPi * u), 0.0);
    d[3].set(0.0, 0.0, 0.0);
  }
};

// TestNaNCurve (NaN everywhere) comes from test_curves_int.h.

// The parabola of TestParabola for u <= 0 and NaN beyond.
class TestHalfNaNParabola : public TestCurveT<TestHalfNaNParabola> {
 public:
  static constexpr double kLower = -2.0;
  static constexpr double kUpper = 2.0;
  static constexpr bool kPeriodic = false;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    TestParabola::local(u, p, d);
    if (u > 0.0) {
      p.set(kNaN, kNaN, kNaN);
      for (int k = 1; k < 4; ++k) d[k].set(kNaN, kNaN, kNaN);
    }
  }
};

// Counts its evaluations, so that a reused cache can be told from a rebuilt one.
template <class Curve>
class Counting : public Curve {
 public:
  void evaluate(int n, ZyGePointOnCurve3dData& data, bool flag) const override {
    ++evaluations;
    Curve::evaluate(n, data, flag);
  }
  mutable long evaluations = 0;
};

// The member of the first kind-7 (or kind-8) link owned by the curve.
ZyGeImpObject* cacheOf(const ZyGeImpCurve3d& curve, ZyGeLinkName kind) {
  for (const ZyGeLink* l = curve.firstLink(kind); l != nullptr; l = curve.nextLink(l, kind)) {
    if (l->owner == &curve) return l->member;
  }
  return nullptr;
}

ZyGeImpAugPolyline3d* cachedPolyline(const ZyGeImpCurve3d& curve) {
  return static_cast<ZyGeImpAugPolyline3d*>(cacheOf(curve, kLinkSamplePolyline));
}

// Placements the geometric tables also run under.
std::vector<ZyGeMatrix3d> placements() {
  return {ZyGeMatrix3d(), ZyGeMatrix3d::translation(ZyGeVector3d(250.0, -75.0, 40.0)),
          ZyGeMatrix3d::scaling(100.0, ZyGePoint3d(1.0, 2.0, 3.0)),
          ZyGeMatrix3d::scaling(0.01, ZyGePoint3d::kOrigin),
          ZyGeMatrix3d::translation(ZyGeVector3d(-3e3, 1e3, 2e3)) *
              ZyGeMatrix3d::rotation(0.9, ZyGeVector3d(1.0, 2.0, 2.0) / 3.0,
                                     ZyGePoint3d(1.0, -1.0, 0.5))};
}

// Every span of an adaptive sampling, probed at `probes` points, lies
// within eps of its chord; the samples are the curve's own points, in
// parameter order from `from` to `to`.
void expectChordsWithin(const ZyGeImpCurve3d& curve, const ZyArray<ZyGePoint3d>& points,
                        const ZyArray<double>& params, double from, double to, double eps,
                        int probes) {
  ASSERT_GE(points.length(), 2);
  ASSERT_EQ(points.length(), params.length());
  EXPECT_EQ(params[0], from);
  EXPECT_EQ(params[params.length() - 1], to);
  double worst = 0.0;
  for (int i = 0; i + 1 < points.length(); ++i) {
    ASSERT_LT(params[i], params[i + 1]) << i;
    EXPECT_TRUE(near(points[i], curve.evalPoint(params[i]), 0.0)) << i;
    for (int k = 1; k < probes; ++k) {
      const double t = params[i] + (params[i + 1] - params[i]) * k / probes;
      const double d = distanceToSegment(curve.evalPoint(t), points[i], points[i + 1]);
      if (d > worst) worst = d;
    }
  }
  EXPECT_LT(worst, eps);
}

// ---- Equal-parameter samples --------------------------------------------------------

// Catches a step of (t1 - t0) / n, a missing last sample and the division by
// n - 1 at n = 1 (which gave NaN parameters).
TEST(CurveSamplingEven, CountsAndParameters) {
  const struct {
    int n;
    std::vector<double> params;
  } cases[] = {{5, {-2.0, -1.0, 0.0, 1.0, 2.0}}, {2, {-2.0, 2.0}}, {1, {-2.0}}, {0, {}}, {-3, {}}};
  TestParabola c;
  for (const auto& tc : cases) {
    ZyArray<ZyGePoint3d> points;
    ZyArray<double> params;
    // Stale content must go.
    points.append(ZyGePoint3d(9.0, 9.0, 9.0));
    params.append(99.0);
    c.getSamplePoints(tc.n, points, &params);
    ASSERT_EQ(points.length(), static_cast<int>(tc.params.size())) << tc.n;
    ASSERT_EQ(params.length(), static_cast<int>(tc.params.size())) << tc.n;
    for (int i = 0; i < params.length(); ++i) {
      const double t = tc.params[i];
      EXPECT_NEAR(params[i], t, 1e-15) << tc.n;
      EXPECT_TRUE(near(points[i], ZyGePoint3d(t, t * t, 0.0), 1e-14)) << tc.n;
    }
    // Without a parameter array.
    ZyArray<ZyGePoint3d> alone;
    c.getSamplePoints(tc.n, alone, nullptr);
    EXPECT_EQ(alone.length(), static_cast<int>(tc.params.size())) << tc.n;
  }
}

// Catches dropping the closure sample on every closed curve (the corner loop
// keeps it) or on none (periodic and smoothly closed curves drop it).
TEST(CurveSamplingEven, ClosureSampleDroppedOnlyWhereSmooth) {
  TestCircle periodic;
  TestOpenCircle smooth;
  TestCornerLoop corner;
  const struct {
    const ZyGeImpCurve3d* curve;
    double span;
    int expected;
  } cases[] = {{&periodic, kTwoPi, 4}, {&smooth, kTwoPi, 4}, {&corner, 1.0, 5}};
  for (const auto& tc : cases) {
    ZyArray<ZyGePoint3d> points;
    ZyArray<double> params;
    tc.curve->getSamplePoints(5, points, &params);
    ASSERT_EQ(points.length(), tc.expected);
    ASSERT_EQ(params.length(), tc.expected);
    for (int i = 0; i < tc.expected; ++i) {
      EXPECT_NEAR(params[i], tc.span * i / 4.0, 1e-15);
      EXPECT_TRUE(near(points[i], tc.curve->evalPoint(params[i]), 0.0));
    }
  }
  // One sample of a closed curve is just the start sample.
  ZyArray<ZyGePoint3d> one;
  periodic.getSamplePoints(1, one, nullptr);
  ASSERT_EQ(one.length(), 1);
  EXPECT_TRUE(near(one[0], ZyGePoint3d(1.0, 0.0, 0.0), 0.0));
}

// Open sides are replaced by 1000 parameter units; catches sampling the
// stored (meaningless) bound of an open side.
TEST(CurveSamplingEven, OpenIntervalsReachOneThousand) {
  const struct {
    ZyGeImpInterval interval;
    double t0, t1;
  } cases[] = {{ZyGeImpInterval(), -1000.0, 1000.0},
               {ZyGeImpInterval(true, 2.0, 1e-12), 2.0, 1002.0},
               {ZyGeImpInterval(false, 5.0, 1e-12), -995.0, 5.0}};
  for (const auto& tc : cases) {
    TestParabola c;
    c.setInterval(tc.interval, false);
    ZyArray<ZyGePoint3d> points;
    ZyArray<double> params;
    c.getSamplePoints(3, points, &params);
    ASSERT_EQ(params.length(), 3);
    EXPECT_DOUBLE_EQ(params[0], tc.t0);
    EXPECT_DOUBLE_EQ(params[1], 0.5 * (tc.t0 + tc.t1));
    EXPECT_DOUBLE_EQ(params[2], tc.t1);
    EXPECT_TRUE(near(points[2], ZyGePoint3d(tc.t1, tc.t1 * tc.t1, 0.0), 1e-9));
  }
}

// ---- Adaptive samples -------------------------------------------------------------------

// The true deviation of every chord, probed densely, stays below the
// tolerance; catches testing only the midpoint against a wrong chord point,
// accepting spans at >= eps, and losing or misordering inserted samples.
TEST(CurveSamplingAdaptive, ChordsFollowTheCurveWithinTolerance) {
  for (const ZyGeMatrix3d& m : placements()) {
    for (double eps : {1e-1, 1e-3, 1e-6}) {
      TestParabola parabola;
      parabola.transformBy(m);
      TestCircle circle;
      circle.transformBy(m);
      const struct {
        const ZyGeImpCurve3d* curve;
        double from, to;
      } cases[] = {{&parabola, -2.0, 2.0},
                   {&parabola, -0.3, 1.7},
                   {&circle, 0.0, kTwoPi},
                   {&circle, 1.0, 2.5}};
      for (const auto& tc : cases) {
        ZyGeImpPointOnCurve3d cursor;
        ZyArray<ZyGePoint3d> points;
        ZyArray<double> params;
        tc.curve->getSamplePoints(tc.from, tc.to, eps, cursor, points, params, nullptr, nullptr);
        EXPECT_EQ(cursor.curve(), tc.curve);
        SCOPED_TRACE(::testing::Message() << "eps " << eps << " range " << tc.from << ".." << tc.to
                                          << " n " << points.length());
        expectChordsWithin(*tc.curve, points, params, tc.from, tc.to, eps, 12);
      }
    }
  }
}

// The parabola's chords deviate by h^2 / 4 (h the parameter span) at their
// middle; accepting a span when that is below eps gives spans of the
// largest power-of-two fraction of the range that passes, all equal.
TEST(CurveSamplingAdaptive, ParabolaSpansAreAsLongAsTheToleranceAllows) {
  TestParabola c;
  ZyGeImpPointOnCurve3d cursor;
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  // h = 4 / 2^k must satisfy h^2 / 4 < 1e-2: h < 0.2, so h = 0.125 (k = 5).
  c.getSamplePoints(-2.0, 2.0, 1e-2, cursor, points, params, nullptr, nullptr);
  ASSERT_EQ(params.length(), 33);
  for (int i = 0; i < 33; ++i) EXPECT_DOUBLE_EQ(params[i], -2.0 + 0.125 * i);
}

// Catches derivative arrays out of step with the samples (or of the wrong
// order) and a missing second-derivative evaluation at inserted samples.
TEST(CurveSamplingAdaptive, DerivativesAtEverySample) {
  TestParabola c;
  ZyGeImpPointOnCurve3d cursor;
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  ZyArray<ZyGeVector3d> d1, d2;
  c.getSamplePoints(-2.0, 2.0, 1e-3, cursor, points, params, &d1, &d2);
  ASSERT_GT(params.length(), 2);
  ASSERT_EQ(d1.length(), params.length());
  ASSERT_EQ(d2.length(), params.length());
  for (int i = 0; i < params.length(); ++i) {
    const double t = params[i];
    EXPECT_TRUE(near(d1[i], ZyGeVector3d(1.0, 2.0 * t, 0.0), 1e-14)) << i;
    EXPECT_TRUE(near(d2[i], ZyGeVector3d(0.0, 2.0, 0.0), 1e-14)) << i;
  }
  // First derivatives alone give the same samples.
  ZyArray<ZyGePoint3d> points1;
  ZyArray<double> params1;
  ZyArray<ZyGeVector3d> only1;
  c.getSamplePoints(-2.0, 2.0, 1e-3, cursor, points1, params1, &only1, nullptr);
  ASSERT_EQ(params1.length(), params.length());
  for (int i = 0; i < params.length(); ++i) {
    EXPECT_EQ(params1[i], params[i]);
    EXPECT_TRUE(near(only1[i], d1[i], 0.0));
  }
}

TEST(CurveSamplingAdaptive, StraightSegmentGivesItsTwoEnds) {
  for (const ZyGeMatrix3d& m : placements()) {
    TestSegment s;
    s.transformBy(m);
    ZyGeImpPointOnCurve3d cursor;
    ZyArray<ZyGePoint3d> points;
    ZyArray<double> params;
    s.getSamplePoints(0.0, 1.0, 1e-9, cursor, points, params, nullptr, nullptr);
    ASSERT_EQ(points.length(), 2);
    EXPECT_EQ(params[0], 0.0);
    EXPECT_EQ(params[1], 1.0);
  }
}

// A tolerance that no chord can meet, or a range with a non-finite end,
// gives no samples instead of a million-sample refinement or NaN samples.
TEST(CurveSamplingAdaptive, InvalidToleranceOrRangeGivesNothing) {
  Counting<TestParabola> c;
  const struct {
    double from, to, eps;
  } cases[] = {{-2.0, 2.0, 0.0},   {-2.0, 2.0, -1.0},
               {-2.0, 2.0, kNaN},  {kNaN, 2.0, 1e-3},
               {-2.0, kNaN, 1e-3}, {-2.0, std::numeric_limits<double>::infinity(), 1e-3}};
  for (const auto& tc : cases) {
    ZyGeImpPointOnCurve3d cursor;
    ZyArray<ZyGePoint3d> points;
    ZyArray<double> params;
    ZyArray<ZyGeVector3d> d1;
    points.append(ZyGePoint3d::kOrigin);
    params.append(1.0);
    d1.append(ZyGeVector3d::kXAxis);
    c.getSamplePoints(tc.from, tc.to, tc.eps, cursor, points, params, &d1, nullptr);
    EXPECT_EQ(points.length(), 0);
    EXPECT_EQ(params.length(), 0);
    EXPECT_EQ(d1.length(), 0);
    // The cached form caches nothing for them.
    c.getSamplePoints(tc.from, tc.to, tc.eps, points, params, nullptr, nullptr, false);
    EXPECT_EQ(points.length(), 0);
    EXPECT_EQ(c.numMembers(kLinkSamplePolyline), 0);
  }
  EXPECT_EQ(c.evaluations, 0);
}

// A curve without finite points is not refined at all (a NaN midpoint cannot
// be improved by splitting); a curve that is NaN on half its range is
// refined properly on the other half and ends quickly.
TEST(CurveSamplingAdaptive, NaNEvaluationNeverRunsAway) {
  Counting<TestNaNCurve> nan;
  ZyGeImpPointOnCurve3d cursor;
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  nan.getSamplePoints(-2.0, 2.0, 1e-6, cursor, points, params, nullptr, nullptr);
  EXPECT_EQ(points.length(), 2);
  EXPECT_LT(nan.evaluations, 10);

  Counting<TestHalfNaNParabola> half;
  half.getSamplePoints(-2.0, 2.0, 1e-4, cursor, points, params, nullptr, nullptr);
  // The finite part [-2, 0] needs h^2 / 4 < 1e-4: 2^8 spans of 1/64 there.
  EXPECT_LT(half.evaluations, 5000);
  int finiteSpans = 0;
  for (int i = 0; i + 1 < points.length(); ++i) {
    if (!finite(points[i]) || !finite(points[i + 1])) continue;
    ++finiteSpans;
    for (int k = 1; k < 8; ++k) {
      const double t = params[i] + (params[i + 1] - params[i]) * k / 8.0;
      EXPECT_LT(distanceToSegment(half.evalPoint(t), points[i], points[i + 1]), 1e-4);
    }
  }
  EXPECT_GE(finiteSpans, 128);
}

// ---- Cached sample polyline ---------------------------------------------------------------

// Catches a cache that is never reused, reused against the tolerance window
// (t <= eps <= 100 t) or past `force`, or that piles up polylines.
TEST(CurveSamplingCache, ReuseWindowAndForce) {
  // A binary fraction, so that 100 t is exact and the window's ends can be hit.
  const double t0 = 1.0 / 1024.0;
  Counting<TestParabola> c;
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  c.getSamplePoints(-2.0, 2.0, t0, points, params, nullptr, nullptr, false);
  ASSERT_EQ(c.numMembers(kLinkSamplePolyline), 1);
  ZyGeImpAugPolyline3d* first = cachedPolyline(c);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->approxTol(), t0);
  expectChordsWithin(c, points, params, -2.0, 2.0, t0, 12);

  // The same samples as the direct adaptive sampling.
  ZyGeImpPointOnCurve3d cursor;
  ZyArray<ZyGePoint3d> direct;
  ZyArray<double> directParams;
  c.getSamplePoints(-2.0, 2.0, t0, cursor, direct, directParams, nullptr, nullptr);
  ASSERT_EQ(direct.length(), points.length());
  for (int i = 0; i < direct.length(); ++i) {
    EXPECT_EQ(directParams[i], params[i]);
    EXPECT_TRUE(near(direct[i], points[i], 0.0));
  }

  const struct {
    double eps;
    bool force;
    bool reused;
  } steps[] = {
      {t0, false, true},           // same tolerance
      {3.0 * t0, false, true},     // within the window
      {100.0 * t0, false, true},   // its upper end
      {200.0 * t0, false, false},  // beyond: rebuilt, the old one deleted
      {200.0 * t0, false, true},   // now cached at 200 t
      {200.0 * t0, true, false},   // forced
      {50.0 * t0, false, false},   // below the cached tolerance
  };
  double cachedTol = t0;
  for (const auto& s : steps) {
    const long before = c.evaluations;
    ZyArray<ZyGePoint3d> p;
    ZyArray<double> t;
    c.getSamplePoints(-2.0, 2.0, s.eps, p, t, nullptr, nullptr, s.force);
    EXPECT_EQ(c.numMembers(kLinkSamplePolyline), 1) << s.eps;
    ASSERT_NE(cachedPolyline(c), nullptr);
    if (s.reused) {
      EXPECT_EQ(c.evaluations, before) << s.eps;
    } else {
      EXPECT_GT(c.evaluations, before) << s.eps;
      cachedTol = s.eps;
    }
    EXPECT_EQ(cachedPolyline(c)->approxTol(), cachedTol) << s.eps;
    expectChordsWithin(c, p, t, -2.0, 2.0, cachedTol, 6);
  }
}

// One polyline per range: catches a lookup that ignores the range, or one
// that misses ends equal within 1e-10.
TEST(CurveSamplingCache, OnePolylinePerRange) {
  Counting<TestParabola> c;
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  c.getSamplePoints(-2.0, 2.0, 1e-3, points, params, nullptr, nullptr, false);
  c.getSamplePoints(-1.0, 1.0, 1e-3, points, params, nullptr, nullptr, false);
  EXPECT_EQ(c.numMembers(kLinkSamplePolyline), 2);
  EXPECT_EQ(params[0], -1.0);
  EXPECT_EQ(params[params.length() - 1], 1.0);

  const long before = c.evaluations;
  c.getSamplePoints(-1.0 + 5e-11, 1.0 - 5e-11, 1e-3, points, params, nullptr, nullptr, false);
  EXPECT_EQ(c.evaluations, before);
  EXPECT_EQ(c.numMembers(kLinkSamplePolyline), 2);
  EXPECT_EQ(params[0], -1.0);  // the cached parameters
}

// A polyline built without derivatives computes them when asked later.
TEST(CurveSamplingCache, DerivativesOnDemand) {
  TestParabola c;
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  c.getSamplePoints(-2.0, 2.0, 1e-3, points, params, nullptr, nullptr, false);
  ZyGeImpAugPolyline3d* cached = cachedPolyline(c);

  ZyArray<ZyGeVector3d> d1, d2;
  c.getSamplePoints(-2.0, 2.0, 1e-3, points, params, &d1, &d2, false);
  EXPECT_EQ(cachedPolyline(c), cached);
  ASSERT_EQ(d1.length(), params.length());
  ASSERT_EQ(d2.length(), params.length());
  for (int i = 0; i < params.length(); ++i) {
    EXPECT_TRUE(near(d1[i], ZyGeVector3d(1.0, 2.0 * params[i], 0.0), 1e-14)) << i;
    EXPECT_TRUE(near(d2[i], ZyGeVector3d(0.0, 2.0, 0.0), 1e-14)) << i;
  }
}

// A change of the curve drops its polylines; catches a stale cache that
// still returns the samples of the old curve.
TEST(CurveSamplingCache, ModificationDropsThePolyline) {
  TestParabola c;
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  c.getSamplePoints(-2.0, 2.0, 1e-3, points, params, nullptr, nullptr, false);
  c.getSamplePoints(-1.0, 1.0, 1e-3, points, params, nullptr, nullptr, false);
  ASSERT_EQ(c.numMembers(kLinkSamplePolyline), 2);
  c.notifyModified();
  EXPECT_EQ(c.numMembers(kLinkSamplePolyline), 0);

  // reverseParam changes the curve: the new samples follow the reversed one.
  c.getSamplePoints(-2.0, 2.0, 1e-3, points, params, nullptr, nullptr, false);
  c.reverseParam();
  EXPECT_EQ(c.numMembers(kLinkSamplePolyline), 0);
  c.getSamplePoints(-2.0, 0.0, 1e-3, points, params, nullptr, nullptr, false);
  EXPECT_TRUE(near(points[0], ZyGePoint3d(2.0, 4.0, 0.0), 1e-15));
}

// A transformation that keeps the chord error (scale <= 1.1) moves the cached
// samples along; a larger one drops them. Catches samples of the old place.
TEST(CurveSamplingCache, TransformMovesOrDropsThePolyline) {
  const struct {
    ZyGeMatrix3d m;
    bool kept;
  } cases[] = {
      {ZyGeMatrix3d::translation(ZyGeVector3d(5.0, -2.0, 7.0)), true},
      {ZyGeMatrix3d::rotation(1.2, ZyGeVector3d(0.0, 0.6, 0.8), ZyGePoint3d(1, 1, 1)), true},
      {ZyGeMatrix3d::scaling(1.05, ZyGePoint3d(0.5, 0.0, 0.0)), true},
      {ZyGeMatrix3d::scaling(2.0, ZyGePoint3d::kOrigin), false}};
  for (const auto& tc : cases) {
    Counting<TestParabola> c;
    ZyArray<ZyGePoint3d> points;
    ZyArray<double> params;
    ZyArray<ZyGeVector3d> d1;
    c.getSamplePoints(-2.0, 2.0, 1e-3, points, params, &d1, nullptr, false);
    ZyGeImpAugPolyline3d* cached = cachedPolyline(c);
    c.transformBy(tc.m);
    EXPECT_EQ(c.numMembers(kLinkSamplePolyline), tc.kept ? 1 : 0);
    if (tc.kept) {
      EXPECT_EQ(cachedPolyline(c), cached);
    }

    const long before = c.evaluations;
    c.getSamplePoints(-2.0, 2.0, 1e-3, points, params, &d1, nullptr, false);
    EXPECT_EQ(c.evaluations == before, tc.kept);
    for (int i = 0; i < points.length(); ++i) {
      const double t = params[i];
      EXPECT_TRUE(near(points[i], tc.m * ZyGePoint3d(t, t * t, 0.0), 1e-12)) << i;
      EXPECT_TRUE(near(d1[i], tc.m * ZyGeVector3d(1.0, 2.0 * t, 0.0), 1e-12)) << i;
    }
  }
}

// The polylines die with their curve (LeakSanitizer checks the runs under
// ASan), also when the curve holds several caches of both kinds.
TEST(CurveSamplingCache, CachesDieWithTheirCurve) {
  auto* c = new TestCircle;
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  c->getSamplePoints(0.0, kTwoPi, 1e-3, points, params, nullptr, nullptr, false);
  c->getSamplePoints(0.0, kPi, 1e-3, points, params, nullptr, nullptr, false);
  static_cast<void>(c->boundBlock(3, ZyGeImpInterval(0.0, 1.0, 1e-12), true));
  static_cast<void>(c->boundBlock(3, false));
  EXPECT_EQ(c->numMembers(kLinkSamplePolyline), 2);
  EXPECT_EQ(c->numMembers(kLinkIntervalBoundBlock), 2);
  delete c;
}

// ---- Range bound blocks -------------------------------------------------------------------

// Dense samples of the range lie in the block, oriented or boxed, for ranges
// in both curves and under every placement. Catches a block of the wrong
// range, of the samples only (no bulge allowance), or a lost swelling.
TEST(CurveBoundBlock, ContainsTheCurveDensely) {
  for (const ZyGeMatrix3d& m : placements()) {
    TestParabola parabola;
    parabola.transformBy(m);
    TestCircle circle;
    circle.transformBy(m);
    const struct {
      const ZyGeImpCurve3d* curve;
      double from, to;
    } cases[] = {{&parabola, -2.0, 2.0},
                 {&parabola, -1.0, 0.5},
                 {&circle, 0.0, kTwoPi},
                 {&circle, 0.3, 2.0},
                 {&circle, 4.0, 4.1}};
    for (const auto& tc : cases) {
      for (bool oriented : {true, false}) {
        const ZyGeImpInterval range(tc.from, tc.to, 1e-12);
        const ZyGeImpBoundBlock3d block = tc.curve->boundBlock(3, range, oriented);
        EXPECT_EQ(block.isBox(), !oriented);
        for (int k = 0; k <= 400; ++k) {
          const double t = tc.from + (tc.to - tc.from) * k / 400.0;
          ASSERT_TRUE(block.contains(tc.curve->evalPoint(t), 0.0))
              << tc.from << ".." << tc.to << " oriented " << oriented << " t " << t;
        }
      }
    }
  }
}

// The parabola's principal axes are x and y: the box must stay close to the
// curve's true extent [-2, 2] x [0, 4] (catches a box of the wrong range or a
// runaway swelling).
TEST(CurveBoundBlock, BoxIsTight) {
  TestParabola c;
  ZyGePoint3d lo, hi;
  c.boundBlock(3, ZyGeImpInterval(-2.0, 2.0, 1e-12), false).getMinMaxPoints(lo, hi);
  EXPECT_LE(lo.x, -2.0);
  EXPECT_LE(lo.y, 0.0);
  EXPECT_GE(hi.x, 2.0);
  EXPECT_GE(lo.x, -2.2);
  EXPECT_GE(lo.y, -0.2);
  EXPECT_LE(hi.x, 2.2);
  EXPECT_LE(hi.y, 4.2);

  // Part of the range: [0.5, 1] spans x in [0.5, 1], y in [0.25, 1].
  c.boundBlock(3, ZyGeImpInterval(0.5, 1.0, 1e-12), false).getMinMaxPoints(lo, hi);
  EXPECT_GT(lo.x, 0.45);
  EXPECT_LT(hi.x, 1.05);
  EXPECT_GT(lo.y, 0.2);
  EXPECT_LT(hi.y, 1.05);
}

// Catches a lookup that never hits, a key that includes the dimension, a key
// compared with zero tolerance, and swelling applied to the cached block
// (every call would grow it).
TEST(CurveBoundBlock, CachedPerRange) {
  Counting<TestParabola> c;
  const ZyGeImpInterval range(-1.0, 1.0, 1e-12);
  const ZyGeImpBoundBlock3d a = c.boundBlock(3, range, false);
  ASSERT_EQ(c.numMembers(kLinkIntervalBoundBlock), 1);
  const long fitted = c.evaluations;
  EXPECT_GT(fitted, 0);

  ZyGePoint3d loA, hiA;
  a.getMinMaxPoints(loA, hiA);
  const ZyGeImpInterval slightly(-1.0, 1.0 + 5e-13, 1e-12);
  for (int dim : {3, 2, 3}) {
    for (const ZyGeImpInterval* r : {&range, &slightly}) {
      ZyGePoint3d lo, hi;
      c.boundBlock(dim, *r, false).getMinMaxPoints(lo, hi);
      EXPECT_TRUE(near(lo, loA, 0.0));
      EXPECT_TRUE(near(hi, hiA, 0.0));
    }
  }
  EXPECT_EQ(c.evaluations, fitted);
  EXPECT_EQ(c.numMembers(kLinkIntervalBoundBlock), 1);

  // The cache holds the fitted block before boxing and swelling.
  ZyGeImpBoundBlock3d cached;
  ASSERT_TRUE(c.linkedBoundBlock(range, cached));
  EXPECT_FALSE(cached.isBox());
  ZyGePoint3d loC, hiC;
  cached.getMinMaxPoints(loC, hiC);
  EXPECT_NEAR(loA.x, loC.x - 1e-8, 1e-15);
  EXPECT_NEAR(hiA.y, hiC.y + 1e-8, 1e-15);

  // Another range is another block.
  static_cast<void>(c.boundBlock(3, ZyGeImpInterval(-1.0, 1.0 + 1e-6, 1e-12), false));
  EXPECT_EQ(c.numMembers(kLinkIntervalBoundBlock), 2);
  ZyGeImpBoundBlock3d none;
  EXPECT_FALSE(c.linkedBoundBlock(ZyGeImpInterval(0.0, 1.0, 1e-12), none));
}

// Modification drops the blocks; transformation moves them without a refit.
TEST(CurveBoundBlock, ModifiedDropsTransformedMoves) {
  Counting<TestParabola> c;
  const ZyGeImpInterval range(-2.0, 2.0, 1e-12);
  static_cast<void>(c.boundBlock(3, range, true));
  static_cast<void>(c.boundBlock(3, ZyGeImpInterval(0.0, 1.0, 1e-12), true));
  ASSERT_EQ(c.numMembers(kLinkIntervalBoundBlock), 2);
  c.notifyModified();
  EXPECT_EQ(c.numMembers(kLinkIntervalBoundBlock), 0);

  static_cast<void>(c.boundBlock(3, range, true));
  const ZyGeMatrix3d m = ZyGeMatrix3d::translation(ZyGeVector3d(10.0, 20.0, -5.0)) *
                         ZyGeMatrix3d::rotation(0.8, ZyGeVector3d(1.0, 1.0, 1.0) / std::sqrt(3.0),
                                                ZyGePoint3d::kOrigin);
  c.transformBy(m);
  EXPECT_EQ(c.numMembers(kLinkIntervalBoundBlock), 1);
  for (bool oriented : {true, false}) {
    const long before = c.evaluations;
    const ZyGeImpBoundBlock3d block = c.boundBlock(3, range, oriented);
    EXPECT_EQ(c.evaluations, before);  // the cached block, moved, not refitted
    for (int k = 0; k <= 200; ++k) {
      const double t = -2.0 + 4.0 * k / 200.0;
      ASSERT_TRUE(block.contains(c.evalPoint(t), 0.0)) << t;
      // ... and the block is where the moved curve is, not where it was.
      EXPECT_TRUE(near(c.evalPoint(t), m * ZyGePoint3d(t, t * t, 0.0), 1e-12));
    }
  }
}

// The whole-curve block is the range block of the curve's interval (and shares
// its cache entry).
TEST(CurveBoundBlock, WholeCurveIsItsIntervalBlock) {
  TestCircle c;
  c.setInterval(ZyGeImpInterval(0.5, 2.5, 1e-12), false);
  ZyGePoint3d lo, hi, lo2, hi2;
  c.boundBlock(3, false).getMinMaxPoints(lo, hi);
  EXPECT_EQ(c.numMembers(kLinkIntervalBoundBlock), 1);
  c.boundBlock(3, ZyGeImpInterval(0.5, 2.5, 1e-12), false).getMinMaxPoints(lo2, hi2);
  EXPECT_EQ(c.numMembers(kLinkIntervalBoundBlock), 1);
  EXPECT_TRUE(near(lo, lo2, 0.0));
  EXPECT_TRUE(near(hi, hi2, 0.0));
}

// A 2D curve is blocked in its plane z = 0.
TEST(CurveBoundBlock, TwoDimensionalBlock) {
  TestCircle c;
  const ZyGeImpBoundBlock3d block = c.boundBlock(2, ZyGeImpInterval(0.0, kTwoPi, 1e-12), true);
  for (int k = 0; k <= 200; ++k) {
    EXPECT_TRUE(block.contains(c.evalPoint(kTwoPi * k / 200.0), 0.0)) << k;
  }
  ZyGePoint3d lo, hi;
  block.getMinMaxPoints(lo, hi);
  EXPECT_GT(lo.x, -1.5);
  EXPECT_LT(hi.x, 1.5);
}

// The refinement loop used to run for ever when evaluation gave NaN: it is
// capped and falls back to the box of the finite samples, grown by half the
// longest chord between neighbouring samples.
TEST(CurveBoundBlock, NaNEvaluationEndsWithTheSampleBox) {
  Counting<TestNaNCurve> nan;
  const ZyGeImpInterval range(-2.0, 2.0, 1e-12);
  ZyGePoint3d lo, hi;
  nan.boundBlock(3, range, false).getMinMaxPoints(lo, hi);
  EXPECT_TRUE(finite(lo));
  EXPECT_TRUE(finite(hi));
  EXPECT_LT(nan.evaluations, 40000);

  Counting<TestHalfNaNParabola> half;
  for (bool oriented : {false, true}) {
    const ZyGeImpBoundBlock3d block = half.boundBlock(3, range, oriented);
    block.getMinMaxPoints(lo, hi);
    ASSERT_TRUE(finite(lo));
    ASSERT_TRUE(finite(hi));
    for (int k = 0; k <= 200; ++k) {
      const double t = -2.0 + 2.0 * k / 200.0;
      EXPECT_TRUE(block.contains(half.evalPoint(t), 0.0)) << t;
    }
    EXPECT_GT(lo.x, -2.1);
    EXPECT_LT(hi.y, 4.1);
  }
  EXPECT_LT(half.evaluations, 40000);

  // A range with a non-finite end has nothing to fit.
  nan.boundBlock(3, ZyGeImpInterval(-2.0, kNaN, 1e-12), false).getMinMaxPoints(lo, hi);
  EXPECT_TRUE(finite(lo));
}

// An open side of a generic curve is sampled 1000 units out, as the equal
// samples are; the block then holds that piece.
TEST(CurveBoundBlock, OpenSideOfAGenericCurve) {
  TestParabola c;
  const ZyGeImpInterval ray(true, 1.0, 1e-12);
  const ZyGeImpBoundBlock3d block = c.boundBlock(3, ray, false);
  for (double t : {1.0, 10.0, 500.0, 1001.0}) {
    EXPECT_TRUE(block.contains(ZyGePoint3d(t, t * t, 0.0), 0.0)) << t;
  }
}

// ---- The cache object ----------------------------------------------------------------------

TEST(IntervalBoundBlock, KindAndMembers) {
  const ZyGeImpBoundBlock3d box(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 2, 3));
  const ZyGeImpInterval below(true, 1.5, 1e-3);
  ZyGeIntervalBoundBlock b(box, below);
  for (bool pub : {false, true}) {
    EXPECT_EQ(b.type(pub), ZyGe::kIntervalBoundBlock);
    EXPECT_TRUE(b.isKindOf(ZyGe::kIntervalBoundBlock, pub));
    EXPECT_TRUE(b.isKindOf(ZyGe::kImpObject, pub));
    EXPECT_FALSE(b.isKindOf(ZyGe::kBoundBlock3d, pub));
  }
  // The range exactly as passed: flags and tolerance.
  const ZyGeImpInterval r = b.interval();
  EXPECT_TRUE(r.isBoundedBelow());
  EXPECT_FALSE(r.isBoundedAbove());
  EXPECT_EQ(r.lowerBound(), 1.5);
  EXPECT_EQ(r.tolerance(), 1e-3);
  EXPECT_TRUE(b.boundBlock().isEqualTo(box, ZyGeContext::gTol));

  const ZyGeImpBoundBlock3d other(ZyGePoint3d(5, 5, 5), ZyGePoint3d(6, 6, 6));
  EXPECT_EQ(&b.set(other, ZyGeImpInterval(2.0, 3.0, 1e-6)), &b);
  EXPECT_TRUE(b.boundBlock().isEqualTo(other, ZyGeContext::gTol));
  EXPECT_TRUE(b.interval().isBounded());
  EXPECT_EQ(b.interval().tolerance(), 1e-6);
  EXPECT_EQ(&b.setBoundBlock(box), &b);
  EXPECT_EQ(&b.setInterval(below), &b);
  EXPECT_EQ(b.interval().upperBound(), below.upperBound());
  EXPECT_FALSE(b.interval().isBoundedAbove());
}

// A copy has both members and none of the source's links.
TEST(IntervalBoundBlock, CopyHasNoLinks) {
  TestParabola c;
  static_cast<void>(c.boundBlock(3, ZyGeImpInterval(-1.0, 1.0, 1e-12), true));
  auto* cached = static_cast<ZyGeIntervalBoundBlock*>(cacheOf(c, kLinkIntervalBoundBlock));
  ASSERT_NE(cached, nullptr);
  std::unique_ptr<ZyGeIntervalBoundBlock> copy(cached->copy());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->firstLink(), nullptr);
  EXPECT_TRUE(copy->boundBlock().isEqualTo(cached->boundBlock(), ZyGeContext::gTol));
  EXPECT_TRUE(copy->interval() == cached->interval());
}

// Events of links of another kind are ignored: catches a cache that deletes
// or moves itself on any link.
TEST(IntervalBoundBlock, OnlyItsOwnLinkKindActs) {
  TestParabola c;
  const ZyGeImpBoundBlock3d box(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 1));
  auto* foreign = new ZyGeIntervalBoundBlock(box, ZyGeImpInterval(0.0, 1.0, 1e-12));
  ASSERT_TRUE(c.createLink(*foreign, kLinkCurveSampleData));
  c.notifyModified();
  c.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(5.0, 0.0, 0.0)));
  ASSERT_EQ(c.numMembers(kLinkCurveSampleData), 1);
  EXPECT_TRUE(foreign->boundBlock().isEqualTo(box, ZyGeContext::gTol));
  ASSERT_TRUE(c.removeLink(*foreign, kLinkCurveSampleData));
  delete foreign;

  // Through its own kind it follows the curve.
  ASSERT_FALSE(c.linkBoundBlock(box, ZyGeImpInterval(0.0, 1.0, 1e-12)));
  c.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0.0, 2.0, 0.0)));
  ZyGeImpBoundBlock3d moved;
  ASSERT_TRUE(c.linkedBoundBlock(ZyGeImpInterval(0.0, 1.0, 1e-12), moved));
  ZyGePoint3d lo, hi;
  moved.getMinMaxPoints(lo, hi);
  EXPECT_TRUE(near(lo, ZyGePoint3d(0.0, 2.0, 0.0), 1e-15));
  EXPECT_TRUE(near(hi, ZyGePoint3d(1.0, 3.0, 1.0), 1e-15));
  c.notifyModified();
  EXPECT_EQ(c.numMembers(kLinkIntervalBoundBlock), 0);
}

}  // namespace

// Three straight segments far out (coordinates of 1e5 to 2e9) sampled
// with eps = 1e-9, below the rounding of such coordinates: the chord test
// is floored at that rounding, so each straight span is taken at once
// (evenly parametrised, its midpoint is the chord's). With weights the
// parameter runs unevenly along the same segments, the chord test asks
// for ever shorter spans, and the call stops at its sample cap instead of
// the depth cap. Every sample lies on its segment. Catches an absolute eps
// that refined every span to the depth cap (371,974 samples).
TEST(AdaptiveSampling, FarOutStraightSegmentsStayBounded) {
  const double knots[] = {0, 0, 1, 2, 3, 3};
  ZyArray<ZyGePoint3d> pts;
  pts.append(ZyGePoint3d(1e5, 2e9, 0));
  pts.append(ZyGePoint3d(2e9, 1e5, 0));
  pts.append(ZyGePoint3d(-2e9, 1e5, 0));
  pts.append(ZyGePoint3d(1e5, -2e9, 0));
  ZyArray<double> w;
  for (const double x : {1.0, 3.0, 0.5, 2.0}) w.append(x);
  for (const bool rational : {false, true}) {
    SCOPED_TRACE(rational);
    const ZyGeImpNurbCurve3d curve(1, ZyGeKnotVector(6, knots, 1e-9), pts, rational ? &w : nullptr,
                                   false);
    ZyGeImpPointOnCurve3d cursor;
    ZyArray<ZyGePoint3d> points;
    ZyArray<double> params;
    curve.getSamplePoints(0.0, 3.0, 1e-9, cursor, points, params, nullptr, nullptr);
    EXPECT_LE(points.length(), rational ? (1 << 16) + 1 : 100);
    ASSERT_GE(points.length(), 4);
    for (int i = 0; i < points.length(); i += rational ? 101 : 1) {
      // Collinear with the end points of its span.
      const int span = std::min(2, static_cast<int>(params[i]));
      const ZyGeVector3d a = pts[span + 1] - pts[span];
      const ZyGeVector3d b = points[i] - pts[span];
      EXPECT_LT(a.crossProduct(b).length() / a.length(), 1e-5) << i;
    }
  }
}

// A wave that needs more samples than one call may keep (sin(99991 u)
// over [0, 3] to 1e-12): the call stops at its cap with samples that are
// all on the curve, in increasing parameter order.
TEST(AdaptiveSampling, SampleCountIsCapped) {
  TestWave<99991> wave;
  ZyGeImpPointOnCurve3d cursor;
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  wave.getSamplePoints(0.0, 3.0, 1e-12, cursor, points, params, nullptr, nullptr);
  EXPECT_LE(points.length(), (1 << 16) + 1);
  EXPECT_GT(points.length(), 1000);
  for (int i = 0; i < points.length(); i += 97) {
    EXPECT_NEAR(points[i].y, std::sin(99991.0 * params[i]), 1e-9);
    if (i > 0) {
      EXPECT_GT(params[i], params[i - 97]);
    }
  }
}
