// Helices: construction, evaluation against the defining formula and
// central differences, the cursor's cache, reversal, re-basing, splitting,
// the trimmed getters and setters, degeneracy and comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/geom_compare.h"
#include "support/test_placements.h"
#include "zyge_imp_helix.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"

namespace {

using zyge_test::expectPoint;
using zyge_test::expectVector;

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// P(t) written out from the helix's defining data, independent of the class.
ZyGePoint3d formula(const ZyGePoint3d& o, const ZyGeVector3d& x, const ZyGeVector3d& y,
                    const ZyGeVector3d& z, double r0, double r1, double h, double turns, double t) {
  // T is the full parameter range in radians, so both laws below are linear in t: the radius runs
  // from r0 at 0 to r1 at T, and the rise from 0 to h. With h = 3 and turns = 2, T is 4π and the
  // point at t = 2π has risen 1.5.
  const double T = kTwoPi * turns;
  const double r = r0 + (r1 - r0) / T * t;
  return o + x * (r * std::cos(t)) + y * (r * std::sin(t)) + z * (h / T * t);
}

struct HelixCase {
  const char* name;
  ZyGePoint3d o;
  // Neither vector has to be unit length, and start may lean along the axis; only the part of
  // start perpendicular to the axis sets the zero angle.
  ZyGeVector3d axis, start;
  double r0, r1, h, turns;
  bool ccw;
};

// The comparison test picks rows by index: 1 must rise, 2 must differ from 1 and 3 must be flat,
// so append new rows at the end.
const HelixCase kCases[] = {
    {"cylindrical", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0, 1.0, 3.0, 2.0, true},
    {"conical ccw", {1, -2, 3}, {0, 1, 1}, {1, 0, 0}, 2.0, 0.5, 4.0, 3.1, true},
    {"conical cw", {-1, 0, 2}, {1, 1, 1}, {0, 0, 1}, 0.5, 3.0, 1.0, 1.7, false},
    {"flat spiral", {0, 0, 0}, {0, 0, 2}, {0, 3, 0}, 1.0, 4.0, 0.0, 2.5, true},
};

ZyGeImpHelix make(const HelixCase& c) {
  return ZyGeImpHelix(c.o, c.axis, c.start, c.r0, c.r1, c.h, c.turns, c.ccw);
}

// The frame the constructor must build, derived here by hand.
void expectedFrame(const HelixCase& c, ZyGeVector3d& x, ZyGeVector3d& y, ZyGeVector3d& z) {
  z = c.axis / c.axis.length();
  // Removes the part of start that runs along the axis. For the "conical cw" row, start·z is 1/√3,
  // which leaves (-1/3, -1/3, 2/3) before normalizing. A start parallel to the axis would leave
  // zero here, so no row may use one.
  x = c.start - z * c.start.dotProduct(z);
  x = x / x.length();
  y = z.crossProduct(x);
  // Clockwise travel is put entirely into the frame: with y flipped, formula() needs no sign of
  // its own and the rise still follows z.
  if (!c.ccw) y = -y;
}

TEST(HelixModel, DefaultHelixPointAtQuarterTurn) {
  // Catches a rise per unit parameter taken as height instead of height / T.
  const ZyGeImpHelix h;
  // The expected z is height 1 over T = 2π, times π/2, which is 0.25; using the height itself as
  // the rate would give about 1.57.
  expectPoint(h.evalPoint(kPi / 2), ZyGePoint3d(0, 1, 0.25), 1e-15);
  EXPECT_EQ(h.type(false), ZyGe::kHelix);
  EXPECT_TRUE(h.isKindOf(ZyGe::kHelix, false));
  EXPECT_TRUE(h.isKindOf(ZyGe::kCurve3d, false));
  EXPECT_TRUE(h.isCounterClockwise());
}

TEST(HelixModel, ConstructionRules) {
  // Zero axis vector: Z; a start vector along the axis: Z's perpendicular;
  // negative sizes stored as absolute values.
  const ZyGeImpHelix h(ZyGePoint3d(1, 2, 3), ZyGeVector3d(0, 0, 0), ZyGeVector3d(0, 0, 5), -2.0,
                       -3.0, -4.0, -1.5, true);
  expectVector(h.axisVec(), ZyGeVector3d(0, 0, 1));
  expectVector(h.startVec(), ZyGeVector3d(0, 0, 1).perpVector().normal());
  EXPECT_EQ(h.storedStartRadius(), 2.0);
  EXPECT_EQ(h.storedEndRadius(), 3.0);
  EXPECT_EQ(h.storedHeight(), 4.0);
  EXPECT_EQ(h.storedTurns(), 1.5);
  ZyGeImpInterval iv;
  h.getInterval(iv, false, false);
  EXPECT_DOUBLE_EQ(iv.upperBound(), 1.5 * kTwoPi);
  EXPECT_TRUE(iv.isBounded());
}

TEST(HelixModel, PointsAndDerivativesAgainstFormulaAndDifferences) {
  // Catches wrong signs or factors in any derivative, and a clockwise frame
  // that turns the wrong way.
  for (const HelixCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const ZyGeImpHelix h = make(c);
    ZyGeVector3d x, y, z;
    expectedFrame(c, x, y, z);
    const double T = kTwoPi * c.turns;
    // Both ends are included, so the differences below also evaluate slightly before 0 and beyond
    // T. Evaluation must therefore continue the curve outside its interval instead of clamping.
    for (int i = 0; i <= 20; ++i) {
      const double t = T * i / 20.0;
      expectPoint(h.evalPoint(t), formula(c.o, x, y, z, c.r0, c.r1, c.h, c.turns, t), 1e-12);
      ZyArray<ZyGeVector3d> d;
      const ZyGePoint3d p = h.evalPoint(t, 3, d);
      ASSERT_EQ(d.length(), 3);
      expectPoint(p, h.evalPoint(t), 1e-14);
      // The step balances two errors: truncation falls with e², about 1e-8 here, while rounding in
      // the second difference is divided by that same e². This is why the second derivative gets
      // the looser tolerance.
      const double e = 1e-4;
      const auto f = [&](double s) { return formula(c.o, x, y, z, c.r0, c.r1, c.h, c.turns, s); };
      const ZyGeVector3d cd1 = (f(t + e) - f(t - e)) / (2 * e);
      // Grouped as a difference of two point differences because subtracting points gives vectors;
      // it equals f(t+e) - 2f(t) + f(t-e).
      const ZyGeVector3d cd2 = ((f(t + e) - f(t)) - (f(t) - f(t - e))) / (e * e);
      ZyArray<ZyGeVector3d> dp, dm;
      h.evalPoint(t + e, 2, dp);
      h.evalPoint(t - e, 2, dm);
      // Differences the class's own second derivatives, which the formula checks independently
      // through d[1]. A third difference of points would divide rounding errors by e³ = 1e-12 and
      // drown the result.
      const ZyGeVector3d cd3 = (dp[1] - dm[1]) / (2 * e);
      expectVector(d[0], cd1, 1e-6);
      expectVector(d[1], cd2, 1e-5);
      expectVector(d[2], cd3, 1e-6);
    }
  }
}

TEST(HelixModel, CursorEvaluationMatchesDirectAndFollowsTransforms) {
  // Catches a cache that keeps the directions of a previous parameter and a
  // transform not applied to the cached copy.
  for (const HelixCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const ZyGeImpHelix h = make(c);
    ZyGeImpPointOnCurve3d cursor(h, false);
    // Coming back to 0.3 after other parameters shows that the cached directions are recomputed
    // when the parameter changes, not just filled on first use.
    for (double t : {0.3, 2.0, 5.5, 0.3}) {
      ZyArray<ZyGeVector3d> d;
      const ZyGePoint3d p = h.evalPoint(t, 3, d);
      expectPoint(cursor.point(t), p, 1e-13);
      // Derivative k sits at index k - 1 of the array. These calls repeat the parameter just given
      // to point(), so they also exercise values cached by that call.
      for (int k = 1; k <= 3; ++k) expectVector(cursor.deriv(k, t), d[k - 1], 1e-12);
    }
    for (const TestPlacement& pl : testPlacements()) {
      SCOPED_TRACE(pl.name);
      std::unique_ptr<ZyGeImpCurve3d> moved = testPlaced(h, pl.m);
      for (double t : {0.0, 1.0, 4.0}) {
        ZyGePoint3d q = h.evalPoint(t);
        q.transformBy(pl.m);
        // A placement leaves the parameter alone, so equal t must give the mapped point. The
        // tolerance grows with the scale pl.k because absolute rounding error does.
        expectPoint(moved->evalPoint(t), q, 1e-11 * pl.k);
      }
    }
  }
}

TEST(HelixModel, ReversedTracesBackwardsAndTwiceRestores) {
  for (const HelixCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const ZyGeImpHelix h = make(c);
    ZyGeImpHelix r(h);
    r.reverseParam();
    const double T = kTwoPi * c.turns;
    for (int i = 0; i <= 12; ++i) {
      const double t = T * i / 12.0;
      expectPoint(r.evalPoint(t), h.evalPoint(T - t), 1e-12);
    }
    // Backward travel turns the other way about the same axis, so an unchanged flag together with
    // matching points requires the axis itself to be reversed.
    EXPECT_EQ(r.isCounterClockwise(), h.isCounterClockwise());
    r.reverseParam();
    EXPECT_TRUE(r.isEqualTo(h, ZyGeContext::gTol));
  }
}

TEST(HelixModel, NormalizeAndSplitPiecesTraceTheOriginal) {
  // Catches a re-based frame turned the wrong way for clockwise helices.
  for (bool ccw : {true, false}) {
    SCOPED_TRACE(ccw ? "ccw" : "cw");
    const ZyGeImpHelix h(ZyGePoint3d(1, 1, 1), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 1.0,
                         3.0, 4.0, 2.0, ccw);
    ZyGeImpHelix trimmed(h);
    ASSERT_TRUE(trimmed.setInterval(ZyGeImpInterval(kPi, 3 * kPi, 1e-12), false));
    EXPECT_FALSE(trimmed.isUnTrimmed());
    // turns() measures the trimmed piece: 2π of parameter is one turn, although the whole helix
    // has two.
    EXPECT_NEAR(trimmed.turns(), 1.0, 1e-15);
    const ZyGePoint3d pPi = h.evalPoint(kPi);
    // The axis passes through x = y = 1, hence the shifted hypot. The radius law gives 1 +
    // 2·π/(4π) = 1.5 at the lower bound.
    EXPECT_NEAR(trimmed.startRadius(), std::hypot(pPi.x - 1, pPi.y - 1), 1e-14);
    ZyGeImpHelix n(trimmed);
    // Re-basing moves the lower bound to parameter 0, so the start direction, start radius and
    // base point must all become those found at π.
    n.normalize();
    ZyGeImpInterval iv;
    n.getInterval(iv, false, false);
    EXPECT_NEAR(iv.lowerBound(), 0.0, 0.0);
    EXPECT_NEAR(iv.upperBound(), kTwoPi, 1e-14);
    for (int i = 0; i <= 16; ++i) {
      const double s = kTwoPi * i / 16.0;
      expectPoint(n.evalPoint(s), h.evalPoint(kPi + s), 1e-12);
    }
    ZyGeImpCurve3d* a = nullptr;
    ZyGeImpCurve3d* b = nullptr;
    // A cut at 2.5 tells the two turning senses apart, which a half turn cannot, since rotating by
    // π or -π gives the same frame. Each piece starts at its own parameter 0, and the caller owns
    // both.
    h.getSplitCurves(2.5, a, b);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ZyGeImpInterval ia, ib;
    a->getInterval(ia, false, false);
    b->getInterval(ib, false, false);
    for (int i = 0; i <= 10; ++i) {
      const double sa = ia.upperBound() * i / 10.0, sb = ib.upperBound() * i / 10.0;
      expectPoint(a->evalPoint(sa), h.evalPoint(sa), 1e-12);
      expectPoint(b->evalPoint(sb), h.evalPoint(2.5 + sb), 1e-12);
    }
    delete a;
    delete b;
    // Cutting at an end yields no pieces. Both pointers still hold deleted addresses here, so the
    // call must overwrite them with null.
    h.getSplitCurves(0.0, a, b);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    h.getSplitCurves(std::nan(""), a, b);
    EXPECT_EQ(a, nullptr);
  }
}

TEST(HelixModel, TrimmedSetters) {
  ZyGeImpHelix h(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 1.0, 1.0, 3.0,
                 2.0, true);
  ASSERT_TRUE(h.setInterval(ZyGeImpInterval(0.0, kPi, 1e-12), false));
  ZyGeImpHelix a(h);
  a.setTurns(3.0);  // kept as stored by hosts: 3 * 2 * 2π / π
  EXPECT_NEAR(a.storedTurns(), 12.0, 1e-13);
  ZyGeImpHelix b(h);
  b.setHeight(2.0);
  // The height given is for the trimmed piece, a quarter of the 4π range, so the stored full
  // height is 2·4 = 8.
  EXPECT_NEAR(b.storedHeight(), 8.0, 1e-13);
  // Radius refit: the new radius at the lower end, the old one at the upper.
  ZyGeImpHelix c(h);
  // The line through radius 2 at 0 and radius 1 at π falls to -2 at 4π, so a refit can take the
  // radius law below zero outside the piece.
  c.setStartRadius(2.0);
  EXPECT_NEAR(c.startRadius(), 2.0, 1e-13);
  EXPECT_NEAR(c.endRadius(), 1.0, 1e-13);
  c.setEndRadius(0.5);
  EXPECT_NEAR(c.startRadius(), 2.0, 1e-13);
  EXPECT_NEAR(c.endRadius(), 0.5, 1e-13);

  // An empty interval: no trimmed piece to fit; nothing changes (the plain
  // formulas divide by zero).
  ZyGeImpHelix e(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 1.0, 2.0, 3.0,
                 2.0, true);
  ASSERT_TRUE(e.setInterval(ZyGeImpInterval(1.0, 1.0, 1e-12), false));
  e.setStartRadius(5.0);
  e.setEndRadius(5.0);
  e.setHeight(7.0);
  e.setTurns(9.0);
  // Compared exactly, since the setters must leave the stored values untouched rather than
  // recompute them.
  EXPECT_EQ(e.storedStartRadius(), 1.0);
  EXPECT_EQ(e.storedEndRadius(), 2.0);
  EXPECT_EQ(e.storedHeight(), 3.0);
  EXPECT_EQ(e.storedTurns(), 2.0);
}

TEST(HelixModel, DegeneracyAndComparison) {
  const ZyGeImpHelix line(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 0.0,
                          0.0, 5.0, 2.0, true);
  ZyGeImpEntity3d* e = nullptr;
  // On success the call hands over a new entity, which the caller must delete.
  ASSERT_TRUE(line.isDegenerate(e, ZyGeContext::gTol));
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->isKindOf(ZyGe::kLinearEnt3d, false));
  // The cast relies on the kind assertion above, which leaves the test if the entity is of another
  // kind.
  const auto* seg = static_cast<const ZyGeImpLinearEnt3d*>(e);
  EXPECT_NEAR(seg->startPoint().distanceTo(seg->endPoint()), 5.0, 1e-14);
  delete e;
  ZyGeImpLinearEnt3d axis;
  EXPECT_TRUE(line.isLinear(axis, ZyGeContext::gTol));

  const ZyGeImpHelix point(ZyGePoint3d(1, 2, 3), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 0.0,
                           0.0, 0.0, 2.0, true);
  // Starts at a wrong answer so that the expected kind can only come from the call.
  ZyGe::EntityId kind = ZyGe::kHelix;
  ASSERT_TRUE(point.isDegenerate(kind, ZyGeContext::gTol));
  EXPECT_EQ(kind, ZyGe::kPosition3d);
  // With no radius and no height nothing turns, so the getter gives 0 although 2 turns were passed
  // in.
  EXPECT_EQ(point.turns(), 0.0);

  const ZyGeImpHelix h = make(kCases[1]);
  ZyGeImpHelix r(h);
  r.reverseParam();
  // Equality depends on direction, whereas unboundedOverlap accepts the same curve traced
  // backwards and reports the sense through its flag.
  EXPECT_FALSE(h.isEqualTo(r, ZyGeContext::gTol));
  bool same = true;
  EXPECT_TRUE(h.unboundedOverlap(r, same, ZyGeContext::gTol));
  EXPECT_FALSE(same);
  EXPECT_TRUE(h.unboundedOverlap(h, same, ZyGeContext::gTol));
  EXPECT_TRUE(same);
  const ZyGeImpHelix other = make(kCases[2]);
  EXPECT_FALSE(h.unboundedOverlap(other, same, ZyGeContext::gTol));

  ZyGeImpPlanarEnt plane;
  EXPECT_TRUE(make(kCases[3]).isPlanar(plane, ZyGeContext::gTol));
  EXPECT_FALSE(h.isPlanar(plane, ZyGeContext::gTol));
}

TEST(HelixModel, BadInputNeverCrashes) {
  // Zero turns: a single point with zero derivatives.
  const ZyGeImpHelix z(ZyGePoint3d(1, 0, 0), ZyGeVector3d(0, 0, 1), ZyGeVector3d(1, 0, 0), 2.0, 3.0,
                       1.0, 0.0, true);
  // T is 0 here, so dividing by it must be avoided; the result is the center (1, 0, 0) plus the
  // start radius 2 along x.
  expectPoint(z.evalPoint(1.0), ZyGePoint3d(3, 0, 0), 0.0);
  ZyArray<ZyGeVector3d> d;
  z.evalPoint(1.0, 3, d);
  expectVector(d[0], ZyGeVector3d(0, 0, 0), 0.0);
  ZyGeImpPointOnCurve3d cursor(z, false);
  expectPoint(cursor.point(0.5), ZyGePoint3d(3, 0, 0), 0.0);
  expectVector(cursor.deriv(2), ZyGeVector3d(0, 0, 0), 0.0);
  EXPECT_EQ(z.turnHeight(), 0.0);
  EXPECT_FALSE(z.isEqualTo(ZyGeImpHelix(), ZyGeContext::gTol));
  // A NaN produced by the zero range would make even this self-comparison fail.
  EXPECT_TRUE(z.isEqualTo(z, ZyGeContext::gTol));

  ZyGeImpHelix h;
  const double nan = std::nan("");
  EXPECT_FALSE(h.setInterval(ZyGeImpInterval(0.0, HUGE_VAL, 1e-12), false));
  EXPECT_FALSE(h.setInterval(ZyGeImpInterval(nan, 1.0, 1e-12), false));
  // A NaN parameter passes through to the point instead of being replaced by a valid one.
  const ZyGePoint3d p = h.evalPoint(nan);
  EXPECT_TRUE(std::isnan(p.x));
  ZyGeImpHelix n(h);
  // Untrimmed setters are only required to return here; no stored result is checked.
  n.setStartRadius(nan);
  n.setTurns(nan);
  ZyGeImpHelix t(h);
  ASSERT_TRUE(t.setInterval(ZyGeImpInterval(1.0, 2.0, 1e-12), false));
  t.setStartRadius(nan);
  t.setTurns(HUGE_VAL);
  // The trimmed setters compute stored values from their argument, so a NaN or infinite one must
  // not reach the stored data.
  EXPECT_TRUE(std::isfinite(t.storedStartRadius()));
  EXPECT_TRUE(std::isfinite(t.storedTurns()));
}

}  // namespace
