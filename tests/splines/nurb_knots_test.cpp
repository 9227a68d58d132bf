// NURBS knot insertion and the storage-form conversions: the curve must not
// change (dense comparison), the multiplicity rules, the periodic <-> clamped
// round trips and the two knot-vector utilities.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "support/test_data.h"
#include "support/test_nurb_curves.h"
#include "zyge_imp_nurb.h"
#include "zyge_knot_vector.h"

namespace {

using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;

using zyge_test::kv;
using zyge_test::Lcg;
using zyge_test::pts;

std::vector<double> knotsOf(const ZyGeImpNurbCurve3d& c) {
  std::vector<double> v;
  for (int i = 0; i < c.knots().length(); ++i) v.push_back(c.knots()[i]);
  return v;
}

double dist(const P3& a, const P3& b) { return a.distanceTo(b); }

// The largest distance between the two curves over [a, b], points and
// first derivatives of the shape (compared at equal parameters).
double maxDeviation(const ZyGeImpNurbCurve3d& x, const ZyGeImpNurbCurve3d& y, double a, double b,
                    int samples = 400) {
  double worst = 0.0;
  for (int i = 0; i <= samples; ++i) {
    const double t = a + (b - a) * i / samples;
    worst = std::max(worst, dist(x.evalPoint(t), y.evalPoint(t)));
    worst = std::max(worst, dist(x.evalCannonPoint(t), y.evalPoint(t)));
  }
  return worst;
}

}  // namespace

// ---------------------------------------------------------------------------
// insertKnot

TEST(NurbKnots, InsertOnceIntoABezierCubic) {
  ZyGeImpNurbCurve3d c;
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}),
                                  pts({P3(0, 0, 0), P3(1, 2, 0), P3(3, 2, 0), P3(4, 0, 0)}),
                                  nullptr));
  const ZyGeImpNurbCurve3d before(c);
  c.insertKnot(0.5, 1);
  EXPECT_EQ(knotsOf(c), (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
  ASSERT_EQ(c.numControlPoints(), 5);
  // Boehm's points: P0, (P0 + P1) / 2, (P1 + 2 P2 + P3)/4 ... checked by shape.
  EXPECT_LT(dist(c.controlPointAt(1), P3(0.5, 1, 0)), 1e-15);
  EXPECT_LT(dist(c.controlPointAt(3), P3(3.5, 1, 0)), 1e-15);
  EXPECT_LT(maxDeviation(c, before, 0, 1), 1e-14);
}

// Count 5 reaches multiplicity 3 by insertion and the fourth copy by
// doubling the curve point: the curve splits at 0.5 unchanged.
TEST(NurbKnots, InsertToFullMultiplicityDoublesThePoint) {
  ZyGeImpNurbCurve3d c;
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}),
                                  pts({P3(0, 0, 0), P3(1, 2, 0), P3(3, 2, 0), P3(4, 0, 0)}),
                                  nullptr));
  const ZyGeImpNurbCurve3d before(c);
  c.insertKnot(0.5, 5);
  EXPECT_EQ(knotsOf(c), (std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1}));
  ASSERT_EQ(c.numControlPoints(), 8);
  EXPECT_LT(dist(c.controlPointAt(3), c.controlPointAt(4)), 1e-15);
  EXPECT_LT(dist(c.controlPointAt(3), before.evalPoint(0.5)), 1e-15);
  EXPECT_LT(maxDeviation(c, before, 0, 1), 1e-14);
  // A knot of full multiplicity takes no more.
  c.insertKnot(0.5, 1);
  EXPECT_EQ(c.numControlPoints(), 8);
  c.insertKnot(0.0, 2);
  c.insertKnot(1.0, 1);
  EXPECT_EQ(c.numControlPoints(), 8);
  EXPECT_EQ(c.knots().length(), 12);
}

// Random curves, random parameters and counts, existing knots included:
// the shape never changes and the knots stay sorted.
TEST(NurbKnots, InsertionNeverChangesTheCurve) {
  Lcg g{5};
  for (int round = 0; round < 40; ++round) {
    const int p = 1 + round % 5;
    const bool rational = round % 2 == 1;
    ZyGeImpNurbCurve3d c = randomNurbCurve(g, p, p + 4, false, rational, -1.0, 2.0);
    const ZyGeImpNurbCurve3d before(c);
    for (int step = 0; step < 4; ++step) {
      // Every other step hits an existing knot.
      const double t = step % 2 == 0 ? g.in(-1.0, 2.0) : c.knots()[p + 1 + step % 3];
      const int count = 1 + static_cast<int>(g.next() * 5);
      c.insertKnot(t, count);
      for (int i = 1; i < c.knots().length(); ++i) ASSERT_LE(c.knots()[i - 1], c.knots()[i]);
      ASSERT_EQ(c.knots().length(), c.numControlPoints() + p + 1);
      if (rational) {
        ASSERT_EQ(c.numWeights(), c.numControlPoints());
      }
      for (int i = 1; i + 1 < c.knots().length(); ++i) {
        ASSERT_LE(c.knots().multiplicityAt(i), p + 1);
      }
    }
    EXPECT_LT(maxDeviation(c, before, -1.0, 2.0), 1e-11) << "round " << round;
  }
}

// Outside the domain of a clamped curve nothing is inserted (the knot
// would break the order); NaN and counts below 1 do nothing either.
TEST(NurbKnots, InsertionRefusesParametersOutsideTheDomain) {
  Lcg g{7};
  ZyGeImpNurbCurve3d c = randomNurbCurve(g, 3, 6, false, false);
  const std::vector<double> k = knotsOf(c);
  c.insertKnot(-0.5, 1);
  c.insertKnot(1.5, 2);
  c.insertKnot(std::nan(""), 1);
  c.insertKnot(0.5, 0);
  c.insertKnot(0.5, -3);
  EXPECT_EQ(knotsOf(c), k);
  ZyGeImpNurbCurve3d empty(3, false);
  empty.insertKnot(0.5, 1);
  EXPECT_EQ(empty.knots().length(), 0);
}

// A periodic curve keeps its form while the multiplicity stays at most the
// degree (the window may wrap around the seam); beyond, it turns clamped.
TEST(NurbKnots, InsertionIntoPeriodicCurves) {
  Lcg g{9};
  for (bool rational : {false, true}) {
    for (int p : {2, 3}) {
      ZyGeImpNurbCurve3d c = randomNurbCurve(g, p, 6, true, rational, 0.0, 3.0);
      const ZyGeImpNurbCurve3d before(c);
      // The first span: the span's points wrap to the end of the array.
      c.insertKnot(0.1, 1);
      EXPECT_TRUE(c.isPeriodic());
      EXPECT_EQ(c.numControlPoints(), 7);
      EXPECT_EQ(c.knots().length(), 8);
      EXPECT_LT(maxDeviation(c, before, 0.0, 3.0), 1e-11);
      // At the seam, and past the end (wrapped to the start).
      c.insertKnot(3.0, 1);
      EXPECT_TRUE(c.isPeriodic());
      EXPECT_EQ(c.knots()[0], c.knots()[1]);
      EXPECT_LT(maxDeviation(c, before, 0.0, 3.0), 1e-11);
      c.insertKnot(4.2, 1);
      EXPECT_LT(maxDeviation(c, before, 0.0, 3.0), 1e-11);
      // Beyond the degree: clamped first.
      const double t = c.knots()[3];
      c.insertKnot(t, p + 1);
      EXPECT_FALSE(c.isPeriodic());
      EXPECT_TRUE(ZyGeImpNurbCurve3d::isClamped(c.knots(), p));
      EXPECT_LT(maxDeviation(c, before, 0.0, 3.0), 1e-10);
    }
  }
}

// ---------------------------------------------------------------------------
// Storage forms

TEST(NurbKnots, SegmentFromTheUnclampedLongForm) {
  ZyGeImpNurbCurve3d c(1, false);
  c.setFromUnclampedLongFormat(1, kv({0, 1, 2, 3}), pts({P3(1, 2, 3), P3(4, 5, 6)}), nullptr);
  EXPECT_EQ(knotsOf(c), (std::vector<double>{1, 1, 2, 2}));
  ASSERT_EQ(c.numControlPoints(), 2);
  EXPECT_LT(dist(c.controlPointAt(0), P3(1, 2, 3)), 1e-15);
  EXPECT_LT(dist(c.controlPointAt(1), P3(4, 5, 6)), 1e-15);
  EXPECT_EQ(c.startParam(), 1.0);
  EXPECT_EQ(c.endParam(), 2.0);
  EXPECT_EQ(c.flagWord(), 0x600);
}

// Bad long-form data is refused and leaves the curve as it was: a zero
// weight would divide by zero (NaN points), a negative one puts the curve
// outside its hull.
TEST(NurbKnots, UnclampedLongFormRefusesBadWeightsAndPoints) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::vector<double>> badWeights = {
      {0, 1, 1, 1}, {1, -1, 1, 1}, {1, 1, nan, 1}, {1, 1, 1, inf}};
  for (const std::vector<double>& bw : badWeights) {
    ZyGeImpNurbCurve3d c(1, false);
    c.setFromUnclampedLongFormat(1, kv({0, 1, 2, 3}), pts({P3(1, 2, 3), P3(4, 5, 6)}), nullptr);
    const ZyGeImpNurbCurve3d before(c);
    ZyArray<double> w;
    for (double v : bw) w.append(v);
    c.setFromUnclampedLongFormat(2, kv({0, 1, 2, 3, 4, 5, 6}),
                                 pts({P3(0, 0, 0), P3(1, 1, 0), P3(2, 0, 0), P3(3, 1, 0)}), &w);
    EXPECT_TRUE(c.isEqualTo(before, ZyGeContext::gTol)) << bw[0] << bw[1] << bw[2] << bw[3];
    EXPECT_FALSE(c.isRational());
    const P3 mid = c.evalPoint(1.5);
    EXPECT_LT(dist(mid, P3(2.5, 3.5, 4.5)), 1e-12);
  }
  ZyGeImpNurbCurve3d c(1, false);
  c.setFromUnclampedLongFormat(1, kv({0, 1, 2, 3}), pts({P3(1, 2, 3), P3(nan, 5, 6)}), nullptr);
  EXPECT_EQ(c.numControlPoints(), 0);
  // Positive weights are taken.
  ZyArray<double> w;
  for (double v : {1.0, 2.0, 0.5, 1.0}) w.append(v);
  c.setFromUnclampedLongFormat(2, kv({0, 1, 2, 3, 4, 5, 6}),
                               pts({P3(0, 0, 0), P3(1, 1, 0), P3(2, 0, 0), P3(3, 1, 0)}), &w);
  EXPECT_TRUE(c.isRational());
  const P3 q = c.evalPoint(2.5);
  EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}

// Unclamping changes knots and end points but not the curve over its domain.
TEST(NurbKnots, UnclampingKeepsTheCurve) {
  Lcg g{13};
  for (int p = 1; p <= 5; ++p) {
    for (bool rational : {false, true}) {
      ZyGeImpNurbCurve3d c = randomNurbCurve(g, p, p + 5, false, rational, 2.0, 5.0);
      const ZyGeImpNurbCurve3d before(c);
      ASSERT_TRUE(c.unclampedCurveToLongFormat());
      if (p >= 2) {
        EXPECT_FALSE(ZyGeImpNurbCurve3d::isClamped(c.knots(), p));
      }
      EXPECT_EQ(c.startDomain(), 2.0);
      EXPECT_EQ(c.endDomain(), 5.0);
      EXPECT_LT(maxDeviation(c, before, 2.0, 5.0), 1e-10) << "p " << p;
    }
  }
}

// Periodic -> clamped -> periodic gives back the same definition, and the
// clamped form traces the same curve.
TEST(NurbKnots, PeriodicClampedRoundTrip) {
  Lcg g{17};
  for (bool rational : {false, true}) {
    for (int p : {1, 2, 3, 4}) {
      ZyGeImpNurbCurve3d c = randomNurbCurve(g, p, 7, true, rational, -1.0, 1.0);
      const ZyGeImpNurbCurve3d before(c);
      ASSERT_TRUE(c.setPeriodicity(ZyGeImpNurbCurve3d::kNonPeriodicFormat));
      EXPECT_FALSE(c.isPeriodic());
      EXPECT_EQ(c.flagWord() & 0x202, 0x200);
      EXPECT_TRUE(ZyGeImpNurbCurve3d::isClamped(c.knots(), p));
      EXPECT_EQ(c.knots().length(), c.numControlPoints() + p + 1);
      EXPECT_LT(maxDeviation(c, before, -1.0, 1.0), 1e-11) << "p " << p;
      // Clamped definition data read back and set again: the same curve.
      int degree = 0;
      bool rat = false, per = true;
      ZyGeKnotVector k(1e-9);
      ZyArray<P3> cps;
      ZyArray<double> w;
      c.getDefinitionData(degree, rat, per, k, cps, w);
      EXPECT_FALSE(per);
      EXPECT_EQ(rat, rational);
      ZyGeImpNurbCurve3d again;
      ASSERT_TRUE(again.setDefinitionData(degree, k, cps, rat ? &w : nullptr));
      EXPECT_LT(maxDeviation(again, before, -1.0, 1.0), 1e-11);

      ASSERT_TRUE(c.setPeriodicity(ZyGeImpNurbCurve3d::kPeriodicFormat));
      EXPECT_TRUE(c.isPeriodic());
      EXPECT_EQ(c.flagWord() & 0x202, 0x202);
      ASSERT_EQ(c.numControlPoints(), before.numControlPoints());
      ASSERT_EQ(c.knots().length(), before.knots().length());
      for (int i = 0; i < c.numControlPoints(); ++i) {
        EXPECT_LT(dist(c.controlPointAt(i), before.controlPointAt(i)), 1e-10) << i;
        EXPECT_NEAR(c.weightAt(i), before.weightAt(i), 1e-12);
      }
      for (int i = 0; i < c.knots().length(); ++i) {
        EXPECT_NEAR(c.knots()[i], before.knots()[i], 1e-12);
      }
      EXPECT_LT(maxDeviation(c, before, -1.0, 1.0), 1e-10);
    }
  }
}

// Periodic definition data read back in the periodic form sets the same
// curve again, with and without the closing point.
TEST(NurbKnots, PeriodicDefinitionDataRoundTrip) {
  Lcg g{19};
  const ZyGeImpNurbCurve3d c = randomNurbCurve(g, 3, 6, true, true);
  int degree = 0;
  bool rational = false, periodic = false;
  ZyGeKnotVector k(1e-9);
  ZyArray<P3> cps;
  ZyArray<double> w;
  c.getDefinitionData(degree, rational, periodic, k, cps, w);
  EXPECT_TRUE(periodic);
  EXPECT_EQ(k.length(), cps.length() + 1);
  ZyGeImpNurbCurve3d again;
  ASSERT_TRUE(again.setDefinitionData(degree, k, cps, &w));
  EXPECT_TRUE(again.isEqualTo(c, ZyGeContext::gTol));
  cps.append(cps[0]);
  w.append(w[0]);
  ZyGeImpNurbCurve3d closed;
  ASSERT_TRUE(closed.setDefinitionData(degree, k, cps, &w));
  EXPECT_TRUE(closed.isEqualTo(c, ZyGeContext::gTol));
}

// A clamped curve whose long form does not close on itself stays as it is.
TEST(NurbKnots, OpenCurveCannotBecomePeriodic) {
  Lcg g{23};
  ZyGeImpNurbCurve3d c = randomNurbCurve(g, 3, 7, false, false);
  const ZyGeImpNurbCurve3d before(c);
  EXPECT_FALSE(c.setPeriodicity(ZyGeImpNurbCurve3d::kPeriodicFormat));
  EXPECT_FALSE(c.isPeriodic());
  EXPECT_TRUE(c.isEqualTo(before, ZyGeContext::gTol));
  // Non-periodic stays non-periodic; a value outside the enumeration only
  // drops the cache.
  EXPECT_TRUE(c.setPeriodicity(ZyGeImpNurbCurve3d::kNonPeriodicFormat));
  EXPECT_TRUE(c.setPeriodicity(static_cast<ZyGeImpNurbCurve3d::PeriodicFormat>(7)));
  EXPECT_TRUE(c.isEqualTo(before, ZyGeContext::gTol));
  c.makeNonPeriodic();
  EXPECT_TRUE(c.isEqualTo(before, ZyGeContext::gTol));
}

TEST(NurbKnots, LongToShortNeedsEnoughPoints) {
  ZyGeImpNurbCurve3d c;
  ASSERT_TRUE(c.setDefinitionData(3, kv({0, 0, 0, 0, 1, 1, 1, 1}),
                                  pts({P3(0, 0, 0), P3(1, 2, 0), P3(3, 2, 0), P3(4, 0, 0)}),
                                  nullptr));
  EXPECT_FALSE(c.convertUnclampedLongToShort());
  EXPECT_EQ(c.numControlPoints(), 4);
}

// ---------------------------------------------------------------------------
// Utilities

TEST(NurbKnots, ClampedTest) {
  EXPECT_TRUE(ZyGeImpNurbCurve3d::isClamped(kv({0, 0, 0, 0, 1, 1, 1, 1}), 3));
  EXPECT_FALSE(ZyGeImpNurbCurve3d::isClamped(kv({0, 0, 0, 1, 1, 1, 1}), 3));
  EXPECT_FALSE(ZyGeImpNurbCurve3d::isClamped(kv({0, 0, 0, 0.5, 1, 1, 1, 1}), 3));
  EXPECT_TRUE(ZyGeImpNurbCurve3d::isClamped(kv({0, 0, 0, 0.5, 1, 1, 1}), 2));
  EXPECT_FALSE(ZyGeImpNurbCurve3d::isClamped(kv({0, 1, 2, 3}), 1));
}

TEST(NurbKnots, BlossomAverage) {
  ZyGeKnotVector out(0.5);
  zygeiGetBlossomAverage(kv({0, 0, 0, 0, 1, 2, 2, 2, 2}), 3, out);
  ASSERT_EQ(out.length(), 5);
  const double expect[] = {0, 1.0 / 3, 1, 5.0 / 3, 2};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(out[i], expect[i], 1e-15) << i;
  EXPECT_EQ(out.tolerance(), 0.5);
  zygeiGetBlossomAverage(kv({0, 1}), 3, out);
  EXPECT_EQ(out.length(), 0);
}

TEST(NurbKnots, ContainingIntervalIndices) {
  const ZyGeKnotVector k = kv({0, 1, 1, 2});
  int lo = -9, hi = -9;
  zygeiGetContainingIntervalIndices(k, 1.0, lo, hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 1);
  zygeiGetContainingIntervalIndices(k, 1.5, lo, hi);
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 3);
  zygeiGetContainingIntervalIndices(k, -1.0, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
  zygeiGetContainingIntervalIndices(k, 7.0, lo, hi);
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 3);
  zygeiGetContainingIntervalIndices(k, 0.5, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 1);
}
