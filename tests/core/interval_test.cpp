// Parameter intervals, checked against plain set membership on a grid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "zyge_array.h"
#include "zyge_interval.h"

namespace {

constexpr double kTol = 1e-12;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
constexpr double kFar = 1e6;  // stands for the open ends in sample sets

// ---------------------------------------------------------------------------
// Reference model: an interval as a set. Open sides are infinite.

struct Set {
  bool below, above;  // bounded below / above
  double lo, hi;
};

bool inSet(const Set& s, double x) { return (!s.below || x >= s.lo) && (!s.above || x <= s.hi); }

ZyGeImpInterval make(const Set& s, double tol = kTol) {
  if (s.below && s.above) return ZyGeImpInterval(s.lo, s.hi, tol);
  if (s.below) return ZyGeImpInterval(true, s.lo, tol);
  if (s.above) return ZyGeImpInterval(false, s.hi, tol);
  return ZyGeImpInterval(tol);
}

// Membership as the interval under test reports it, away from its bounds
// (where the tolerance makes no difference).
bool inImp(const ZyGeImpInterval& iv, double x) { return iv.contains(x); }

// Every ordered interval with bounds on a lattice of step 0.5 in [-1, 1],
// singletons included, and every one- and zero-sided interval.
std::vector<Set> allSets() {
  const double b[] = {-1.0, -0.5, 0.0, 0.5, 1.0};
  std::vector<Set> sets;
  for (double lo : b)
    for (double hi : b)
      if (lo <= hi) sets.push_back({true, true, lo, hi});
  for (double v : b) {
    sets.push_back({true, false, v, 0.0});
    sets.push_back({false, true, 0.0, v});
  }
  sets.push_back({false, false, 0.0, 0.0});
  return sets;
}

// Grid points a quarter of a lattice step away from every bound.
std::vector<double> grid() {
  std::vector<double> g;
  for (double x = -1.875; x <= 1.9; x += 0.25) g.push_back(x);
  return g;
}

// Grid, bounds and far points: enough to decide containment and overlap of
// convex sets whose bounds lie on the lattice.
std::vector<double> samples() {
  std::vector<double> s = grid();
  for (double v = -1.0; v <= 1.0; v += 0.5) s.push_back(v);
  s.push_back(-kFar);
  s.push_back(kFar);
  return s;
}

std::string describe(const Set& s) {
  std::string r = s.below ? "[" + std::to_string(s.lo) : "(-inf";
  r += ", ";
  r += s.above ? std::to_string(s.hi) + "]" : "+inf)";
  return r;
}

// ---------------------------------------------------------------------------
// Set operations against the model

TEST(ImpInterval, SubtractLeavesExactlyThePointsOutsideTheOther) {
  // Catches a left piece taken from the wrong bound, a missing right piece
  // when this side is open, and pieces written in the wrong order.
  for (const Set& a : allSets()) {
    for (const Set& b : allSets()) {
      SCOPED_TRACE(describe(a) + " minus " + describe(b));
      const ZyGeImpInterval ia = make(a), ib = make(b);
      ZyGeImpInterval first(3e-12), second(3e-12);
      const int n = ia.subtract(ib, first, second);
      ASSERT_GE(n, 0);
      ASSERT_LE(n, 2);
      for (double x : grid()) {
        const bool expected = inSet(a, x) && !inSet(b, x);
        const bool inFirst = n >= 1 && inImp(first, x);
        const bool inSecond = n >= 2 && inImp(second, x);
        EXPECT_EQ(inFirst || inSecond, expected) << "x = " << x;
        EXPECT_FALSE(inFirst && inSecond) << "pieces overlap at " << x;
      }
      if (n == 2) {
        EXPECT_TRUE(first < second || first <= second);  // left piece first
      }
    }
  }
}

TEST(ImpInterval, IntersectionHoldsThePointsOfBoth) {
  for (const Set& a : allSets()) {
    for (const Set& b : allSets()) {
      SCOPED_TRACE(describe(a) + " and " + describe(b));
      const ZyGeImpInterval ia = make(a), ib = make(b);
      ZyGeImpInterval result(2e-12);
      const bool nonEmpty = ia.intersectWith(ib, result);
      bool shared = false;
      for (double x : samples()) shared = shared || (inSet(a, x) && inSet(b, x));
      EXPECT_EQ(nonEmpty, shared);
      EXPECT_EQ(ia.intersectWith(ib), shared);  // the bool form agrees
      EXPECT_EQ(ia.isDisjoint(ib), !shared);
      EXPECT_EQ(result.tolerance(), 2e-12);  // only bounds and flags are written
      if (nonEmpty) {
        for (double x : grid()) EXPECT_EQ(inImp(result, x), inSet(a, x) && inSet(b, x)) << x;
      }
    }
  }
}

TEST(ImpInterval, MergeIsTheHull) {
  for (const Set& a : allSets()) {
    for (const Set& b : allSets()) {
      SCOPED_TRACE(describe(a) + " with " + describe(b));
      const ZyGeImpInterval ia = make(a, 1e-9), ib = make(b);
      ZyGeImpInterval hull(0.5);
      ia.getMerge(ib, hull);
      EXPECT_EQ(hull.tolerance(), 1e-9);  // this interval's tolerance
      ZyGeImpInterval merged = make(a);
      merged.merge(ib);
      // The hull holds x when points of the union lie on both sides of it.
      for (double x : grid()) {
        bool left = false, right = false;
        for (double s : samples()) {
          if (inSet(a, s) || inSet(b, s)) {
            left = left || s <= x;
            right = right || s >= x;
          }
        }
        EXPECT_EQ(inImp(hull, x), left && right) << x;
        EXPECT_EQ(inImp(merged, x), left && right) << x;
      }
    }
  }
}

TEST(ImpInterval, ContainsIntervalMeansEverySampleOfTheOtherIsInside) {
  for (const Set& a : allSets()) {
    for (const Set& b : allSets()) {
      SCOPED_TRACE(describe(a) + " contains " + describe(b));
      bool inside = true;
      for (double s : samples()) inside = inside && (!inSet(b, s) || inSet(a, s));
      EXPECT_EQ(make(a).contains(make(b)), inside);
    }
  }
}

TEST(ImpInterval, SplitPartsCoverTheIntervalOnEachSideOfThePoint) {
  for (const Set& a : allSets()) {
    const ZyGeImpInterval ia = make(a);
    for (double x : grid()) {
      SCOPED_TRACE(describe(a) + " at " + std::to_string(x));
      ZyGeImpInterval below(0.5, 0.75, 0.25), above(0.5, 0.75, 0.25);
      const bool ok = ia.split(x, below, above);
      EXPECT_EQ(ok, inSet(a, x));
      if (!ok) {
        EXPECT_EQ(below.lowerBound(), 0.5);  // untouched
        EXPECT_EQ(above.tolerance(), 0.25);
        continue;
      }
      EXPECT_TRUE(below.isEqualAtUpper(x));
      EXPECT_TRUE(above.isEqualAtLower(x));
      EXPECT_EQ(below.tolerance(), kTol);
      for (double y : grid()) {
        EXPECT_EQ(inImp(below, y), inSet(a, y) && y <= x) << y;
        EXPECT_EQ(inImp(above, y), inSet(a, y) && y >= x) << y;
      }
    }
  }
}

TEST(ImpInterval, OrderingsAgreeWithTheSets) {
  // a < b: every point of a lies before every point of b, with a gap.
  for (const Set& a : allSets()) {
    for (const Set& b : allSets()) {
      SCOPED_TRACE(describe(a) + " vs " + describe(b));
      const ZyGeImpInterval ia = make(a), ib = make(b);
      bool before = true, after = true, touchOrBefore = true;
      bool anyA = false, anyB = false;
      for (double s : samples()) {
        for (double t : samples()) {
          if (!inSet(a, s) || !inSet(b, t)) continue;
          anyA = anyB = true;
          before = before && s < t;
          after = after && s > t;
          touchOrBefore = touchOrBefore && s <= t;
        }
      }
      if (!anyA || !anyB) continue;
      EXPECT_EQ(ia < ib, before);
      EXPECT_EQ(ia > ib, after);
      EXPECT_EQ(ib > ia, before);
      // <= is "before, or touching at this one's upper end".
      const bool touching = a.above && b.below && a.hi == b.lo;
      EXPECT_EQ(ia <= ib, before || touching);
      EXPECT_EQ(ib >= ia, before || touching);
      if (ia <= ib) {
        EXPECT_TRUE(touchOrBefore);
      }
      EXPECT_EQ(ia.isContinuousAtUpper(ib), touching);
    }
  }
}

TEST(ImpInterval, OrderingsWithANumber) {
  const ZyGeImpInterval iv(0.0, 1.0, kTol);
  EXPECT_TRUE(iv < 1.5);
  EXPECT_FALSE(iv < 1.0);
  EXPECT_TRUE(iv <= 1.0);
  EXPECT_TRUE(iv <= 1.0 + 0.5 * kTol);
  EXPECT_TRUE(iv <= 1.5);
  EXPECT_FALSE(iv <= 0.5);
  EXPECT_TRUE(iv > -0.5);
  EXPECT_FALSE(iv > 0.0);
  EXPECT_TRUE(iv >= 0.0);
  EXPECT_FALSE(iv >= 0.5);
  // The free forms read the other way round.
  EXPECT_TRUE(1.5 > iv);
  EXPECT_TRUE(-0.5 < iv);
  EXPECT_TRUE(1.0 >= iv);
  EXPECT_TRUE(0.0 <= iv);
  EXPECT_FALSE(0.5 <= iv);
  // Open sides never compare.
  const ZyGeImpInterval ray(true, 0.0, kTol);
  EXPECT_FALSE(ray < 5.0);
  EXPECT_FALSE(ray <= 5.0);
  EXPECT_TRUE(ray > -1.0);
  EXPECT_FALSE(ZyGeImpInterval() > -1.0);
}

TEST(ImpInterval, OverlapAtUpper) {
  const ZyGeImpInterval a(0.0, 1.0, kTol);
  ZyGeImpInterval overlap(0.25);
  EXPECT_TRUE(a.isOverlapAtUpper(ZyGeImpInterval(0.5, 2.0, kTol), overlap));
  EXPECT_EQ(overlap.lowerBound(), 0.5);
  EXPECT_EQ(overlap.upperBound(), 1.0);
  EXPECT_TRUE(overlap.isBounded());
  EXPECT_EQ(overlap.tolerance(), 0.25);
  EXPECT_TRUE(a.isOverlapAtUpper(ZyGeImpInterval(true, 0.5, kTol), overlap));  // runs on
  ZyGeImpInterval untouched(7.0, 8.0, kTol);
  EXPECT_FALSE(a.isOverlapAtUpper(ZyGeImpInterval(0.0, 2.0, kTol), untouched));   // same start
  EXPECT_FALSE(a.isOverlapAtUpper(ZyGeImpInterval(0.5, 0.8, kTol), untouched));   // ends inside
  EXPECT_FALSE(a.isOverlapAtUpper(ZyGeImpInterval(0.5, 1.0, kTol), untouched));   // same end
  EXPECT_FALSE(a.isOverlapAtUpper(ZyGeImpInterval(1.0, 2.0, kTol), untouched));   // touches
  EXPECT_FALSE(a.isOverlapAtUpper(ZyGeImpInterval(-0.5, 2.0, kTol), untouched));  // covers
  EXPECT_FALSE(a.isOverlapAtUpper(ZyGeImpInterval(2.0, 3.0, kTol), untouched));   // apart
  EXPECT_FALSE(a.isOverlapAtUpper(ZyGeImpInterval(0.5, 0.5, kTol), untouched));   // singleton
  EXPECT_FALSE(ZyGeImpInterval(true, 0.0, kTol)
                   .isOverlapAtUpper(ZyGeImpInterval(0.5, 2.0, kTol),
                                     untouched));  // open above
  // Open below: only o's start against this end matters.
  EXPECT_TRUE(ZyGeImpInterval(false, 1.0, kTol)
                  .isOverlapAtUpper(ZyGeImpInterval(-5.0, 2.0, kTol), overlap));
  EXPECT_EQ(overlap.lowerBound(), -5.0);
  EXPECT_EQ(untouched.lowerBound(), 7.0);
}

// ---------------------------------------------------------------------------
// Cases at the bounds, where the tolerance decides

TEST(ImpInterval, ToleranceAtTheBounds) {
  const ZyGeImpInterval a(0.0, 1.0, kTol);
  EXPECT_TRUE(a.contains(1.0 + 1e-13));
  EXPECT_FALSE(a.contains(1.0 + 1e-11));
  EXPECT_TRUE(a.contains(-1e-13));
  EXPECT_FALSE(a.contains(-1e-11));
  EXPECT_TRUE(a.isEqualAtUpper(1.0 + 1e-13));
  EXPECT_FALSE(a.isEqualAtUpper(1.0 + 1e-11));
  EXPECT_TRUE(a.isEqualAtLower(1e-12));                                // inclusive at exactly tau
  EXPECT_FALSE(ZyGeImpInterval(true, 0.0, kTol).isEqualAtUpper(0.0));  // open side

  // [0, 1] and [1, 2] touch; a gap of 1e-9 separates.
  const ZyGeImpInterval b(1.0, 2.0, kTol), c(1.0 + 1e-9, 2.0, kTol);
  EXPECT_FALSE(a.isDisjoint(b));
  EXPECT_TRUE(a.isContinuousAtUpper(b));
  EXPECT_FALSE(a < b);
  EXPECT_TRUE(a <= b);
  EXPECT_TRUE(a < c);
  EXPECT_TRUE(a.isDisjoint(c));
  EXPECT_FALSE(a.isContinuousAtUpper(c));
  // Touching within tolerance counts, exactly tau apart does not (strict).
  EXPECT_TRUE(a.isContinuousAtUpper(ZyGeImpInterval(1.0 + 5e-13, 2.0, kTol)));
  EXPECT_FALSE(a.isContinuousAtUpper(ZyGeImpInterval(1.0 + 2e-12, 2.0, kTol)));

  // Each gap is measured with the tolerance of the interval whose lower
  // bound it uses.
  const ZyGeImpInterval loose(1.0 + 1e-9, 2.0, 1e-8);
  EXPECT_FALSE(a.isDisjoint(loose));
  EXPECT_FALSE(loose.isDisjoint(a));
  EXPECT_FALSE(a < loose);

  // Equality uses this interval's tolerance.
  const ZyGeImpInterval near(1e-10, 1.0, kTol);
  EXPECT_FALSE(a == near);
  EXPECT_TRUE(ZyGeImpInterval(0.0, 1.0, 1e-9) == near);
  EXPECT_TRUE(a != near);
  EXPECT_TRUE(ZyGeImpInterval(true, 2.0, kTol) == ZyGeImpInterval(true, 2.0, 0.5));
  EXPECT_FALSE(ZyGeImpInterval(true, 2.0, kTol) == ZyGeImpInterval(2.0, 3.0, kTol));
  EXPECT_TRUE(ZyGeImpInterval() == ZyGeImpInterval(0.5));
}

TEST(ImpInterval, LengthAndSingletons) {
  const ZyGeImpInterval tiny(0.0, 1e-13, kTol);
  EXPECT_EQ(tiny.length(), 0.0);
  EXPECT_TRUE(tiny.isSingleton());
  const ZyGeImpInterval exactlyTau(0.0, 1e-12, kTol);  // strict test: not a singleton
  EXPECT_FALSE(exactlyTau.isSingleton());
  EXPECT_EQ(exactlyTau.length(), 1e-12);
  EXPECT_EQ(ZyGeImpInterval(true, 0.0, kTol).length(), -1.0);
  EXPECT_EQ(ZyGeImpInterval().length(), -1.0);
  EXPECT_FALSE(ZyGeImpInterval(true, 0.0, kTol).isSingleton());
  EXPECT_DOUBLE_EQ(ZyGeImpInterval(-2.0, 3.5, kTol).length(), 5.5);
  // Reversed bounds stay reversed.
  EXPECT_DOUBLE_EQ(ZyGeImpInterval(3.0, 1.0, kTol).length(), -2.0);
}

TEST(ImpInterval, ConstructionAndSetters) {
  const ZyGeImpInterval unbounded;
  EXPECT_TRUE(unbounded.isUnBounded());
  EXPECT_EQ(unbounded.tolerance(), 1e-12);
  EXPECT_EQ(unbounded.element(), 0.0);
  EXPECT_EQ(unbounded.owner(), nullptr);

  ZyGeImpInterval ray(true, 2.0, 1e-6);
  EXPECT_TRUE(ray.isBoundedBelow());
  EXPECT_FALSE(ray.isBoundedAbove());
  EXPECT_EQ(ray.lowerBound(), 2.0);
  EXPECT_EQ(ray.upperBound(), 2.0);
  EXPECT_EQ(ray.element(), 2.0);
  ray.set(false, 5.0);
  EXPECT_TRUE(ray.isBoundedAbove());
  EXPECT_FALSE(ray.isBoundedBelow());
  EXPECT_EQ(ray.upperBound(), 5.0);
  EXPECT_EQ(ray.element(), 5.0);
  EXPECT_EQ(ray.tolerance(), 1e-6);  // set keeps the tolerance
  ray.setLower(-1.0);
  EXPECT_TRUE(ray.isBounded());
  double lo = 0, hi = 0;
  ray.getBounds(lo, hi);
  EXPECT_EQ(lo, -1.0);
  EXPECT_EQ(hi, 5.0);
  ray.set();
  EXPECT_TRUE(ray.isUnBounded());
  EXPECT_EQ(ray.tolerance(), 1e-6);
  ray.getBounds(lo, hi);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 0.0);
  ray.setUpper(4.0).setTolerance(0.5);
  EXPECT_TRUE(ray.isBoundedAbove());
  EXPECT_FALSE(ray.isBoundedBelow());
  EXPECT_EQ(ray.tolerance(), 0.5);

  // extend moves only bounded sides.
  ZyGeImpInterval e(0.0, 1.0, kTol);
  e.extend(3.0);
  e.extend(-2.0);
  e.extend(0.5);
  EXPECT_EQ(e.lowerBound(), -2.0);
  EXPECT_EQ(e.upperBound(), 3.0);
  ZyGeImpInterval open(true, 0.0, kTol);
  open.extend(10.0);
  EXPECT_FALSE(open.isBoundedAbove());
  EXPECT_EQ(open.lowerBound(), 0.0);
}

TEST(ImpInterval, ListedSubtractionsAndIntersections) {
  const ZyGeImpInterval unit(0.0, 1.0, kTol);
  ZyGeImpInterval f, s;
  ASSERT_EQ(unit.subtract(ZyGeImpInterval(0.4, 0.6, kTol), f, s), 2);
  EXPECT_TRUE(f == ZyGeImpInterval(0.0, 0.4, kTol));
  EXPECT_TRUE(s == ZyGeImpInterval(0.6, 1.0, kTol));
  ASSERT_EQ(unit.subtract(ZyGeImpInterval(0.0, 0.5, kTol), f, s), 1);
  EXPECT_TRUE(f == ZyGeImpInterval(0.5, 1.0, kTol));
  EXPECT_EQ(unit.subtract(ZyGeImpInterval(-1.0, 2.0, kTol), f, s), 0);
  EXPECT_EQ(unit.subtract(unit, f, s), 0);
  ASSERT_EQ(unit.subtract(ZyGeImpInterval(2.0, 3.0, kTol), f, s), 1);
  EXPECT_TRUE(f == unit);
  ASSERT_EQ(unit.subtract(ZyGeImpInterval(1.0, 2.0, kTol), f, s), 1);
  EXPECT_TRUE(f == unit);
  ASSERT_EQ(ZyGeImpInterval().subtract(unit, f, s), 2);
  EXPECT_TRUE(f == ZyGeImpInterval(false, 0.0, kTol));
  EXPECT_TRUE(s == ZyGeImpInterval(true, 1.0, kTol));

  // Pieces take only bounds and flags; a whole copy takes everything.
  ZyGeImpInterval marked(0.5);
  ASSERT_EQ(unit.subtract(ZyGeImpInterval(0.0, 0.5, kTol), marked, s), 1);
  EXPECT_EQ(marked.tolerance(), 0.5);
  ASSERT_EQ(unit.subtract(ZyGeImpInterval(2.0, 3.0, kTol), marked, s), 1);
  EXPECT_EQ(marked.tolerance(), kTol);

  ZyGeImpInterval r(0.5);
  EXPECT_FALSE(unit.intersectWith(ZyGeImpInterval(2.0, 3.0, kTol), r));
  EXPECT_EQ(r.lowerBound(), 2.0);
  EXPECT_EQ(r.upperBound(), 1.0);
  EXPECT_TRUE(unit.intersectWith(ZyGeImpInterval(false, 0.5, kTol), r));
  EXPECT_TRUE(r == ZyGeImpInterval(0.0, 0.5, kTol));

  ZyGeImpInterval m = unit;
  m.merge(ZyGeImpInterval(true, 2.0, kTol));
  EXPECT_TRUE(m == ZyGeImpInterval(true, 0.0, kTol));

  // Outputs may be the inputs themselves.
  ZyGeImpInterval a(0.0, 1.0, kTol), b(0.5, 2.0, kTol);
  EXPECT_TRUE(a.intersectWith(b, a));
  EXPECT_TRUE(a == ZyGeImpInterval(0.5, 1.0, kTol));
  ZyGeImpInterval c(0.0, 1.0, kTol), d(2.0, 3.0, kTol);
  c.getMerge(d, d);
  EXPECT_TRUE(d == ZyGeImpInterval(0.0, 3.0, kTol));
  ZyGeImpInterval g(0.0, 1.0, kTol), h(0.4, 0.6, kTol);
  ASSERT_EQ(g.subtract(h, h, g), 2);
  EXPECT_TRUE(h == ZyGeImpInterval(0.0, 0.4, kTol));
  EXPECT_TRUE(g == ZyGeImpInterval(0.6, 1.0, kTol));
}

TEST(ImpInterval, UnboundedContainsEverything) {
  const ZyGeImpInterval all;
  for (double x : samples()) EXPECT_TRUE(all.contains(x));
  for (const Set& s : allSets()) EXPECT_TRUE(all.contains(make(s)));
  EXPECT_FALSE(ZyGeImpInterval(0.0, 1.0, kTol).contains(ZyGeImpInterval(false, 1.0, kTol)));
  EXPECT_TRUE(all.contains(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(ZyGeImpInterval(0.0, 1.0, kTol).contains(std::nan("")));
}

TEST(ImpInterval, SplitAtListedPointsAndNaN) {
  const ZyGeImpInterval unit(0.0, 1.0, kTol);
  ZyGeImpInterval lo, hi;
  ASSERT_TRUE(unit.split(0.25, lo, hi));
  EXPECT_TRUE(lo == ZyGeImpInterval(0.0, 0.25, kTol));
  EXPECT_TRUE(hi == ZyGeImpInterval(0.25, 1.0, kTol));
  EXPECT_FALSE(unit.split(2.0, lo, hi));
  EXPECT_TRUE(unit.split(1.0 + 1e-13, lo, hi));  // within tolerance of the end
  // NaN lies nowhere, not even on a line.
  EXPECT_FALSE(ZyGeImpInterval().split(std::nan(""), lo, hi));
  ASSERT_TRUE(ZyGeImpInterval().split(3.0, lo, hi));
  EXPECT_TRUE(lo == ZyGeImpInterval(false, 3.0, kTol));
  EXPECT_TRUE(hi == ZyGeImpInterval(true, 3.0, kTol));
}

// ---------------------------------------------------------------------------
// Periodic mapping

// The stepwise mapping, one period per step, capped: the reference for
// ordinary inputs.
bool stepwise(const ZyGeImpInterval& iv, double period, double& x) {
  if (!iv.isBounded()) return true;
  const double lo = iv.lowerBound() - iv.tolerance(), hi = iv.upperBound() + iv.tolerance();
  for (int i = 0; i < 100000 && x < lo; ++i) x += period;
  if (x > hi) {
    x -= period;
    for (int i = 0; i < 100000 && x > hi; ++i) x -= period;
    return x >= lo;
  }
  return true;
}

TEST(ImpInterval, PeriodicMappingMatchesTheStepwiseMapping) {
  // One-step reduction must land where whole-period steps land. Catches an
  // off-by-one period (floor where ceil is needed) and a wrong side chosen
  // when the interval is longer than the period.
  const ZyGeImpInterval ivs[] = {ZyGeImpInterval(0.0, kTwoPi, kTol),
                                 ZyGeImpInterval(-kPi, kPi, kTol), ZyGeImpInterval(0.0, 1.0, kTol),
                                 ZyGeImpInterval(2.0, 9.0, kTol), ZyGeImpInterval(5.0, 5.0, kTol)};
  for (const ZyGeImpInterval& iv : ivs) {
    for (double period : {kTwoPi, 1.0, 0.3}) {
      for (double x0 = -40.0; x0 <= 40.0; x0 += 0.37) {
        double x = x0, ref = x0;
        const bool got = iv.isPeriodicallyOn(period, x);
        const bool want = stepwise(iv, period, ref);
        SCOPED_TRACE(testing::Message() << "[" << iv.lowerBound() << ", " << iv.upperBound()
                                        << "] period " << period << " x " << x0);
        EXPECT_EQ(got, want);
        EXPECT_NEAR(x, ref, 1e-12 * (1.0 + std::fabs(x0)));
        // Independent of the reference: a whole number of periods moved, and
        // inside when true.
        const double k = (x - x0) / period;
        EXPECT_NEAR(k, std::round(k), 1e-9);
        if (got) {
          EXPECT_TRUE(iv.contains(x));
        }
      }
    }
  }
}

TEST(ImpInterval, PeriodicMappingListedCases) {
  const ZyGeImpInterval circle(0.0, kTwoPi, kTol);
  double x = -0.5;
  EXPECT_TRUE(circle.isPeriodicallyOn(kTwoPi, x));
  EXPECT_EQ(x, -0.5 + kTwoPi);  // one period: the single addition exactly
  x = 7.0;
  EXPECT_TRUE(circle.isPeriodicallyOn(kTwoPi, x));
  EXPECT_EQ(x, 7.0 - kTwoPi);
  x = 3.0;
  EXPECT_FALSE(ZyGeImpInterval(0.0, 1.0, kTol).isPeriodicallyOn(kTwoPi, x));
  EXPECT_EQ(x, 3.0 - kTwoPi);  // left at its mapped value
  x = 123.0;
  EXPECT_TRUE(ZyGeImpInterval(true, 0.0, kTol).isPeriodicallyOn(kTwoPi, x));
  EXPECT_EQ(x, 123.0);  // open intervals take x as it is
}

TEST(ImpInterval, PeriodicMappingEndsForHugeAndNonFiniteInputs) {
  // x + period == x for x = -1e17: a per-period loop never ends. The answer
  // for such an x cannot be resolved, but it must come back, and a true
  // answer must leave x inside.
  const ZyGeImpInterval circle(0.0, kTwoPi, kTol);
  for (double x0 : {-1e17, 1e17, -1e300, 1e300, -4.5e15, 9.007199254740993e15}) {
    double x = x0;
    const bool on = circle.isPeriodicallyOn(kTwoPi, x);
    EXPECT_TRUE(std::isfinite(x)) << x0;
    if (on) {
      EXPECT_TRUE(circle.contains(x)) << x0 << " -> " << x;
    }
  }
  // Moderately large values still map accurately: the reduction error is
  // that of one multiplication.
  double x = -1e6 * kTwoPi - 1.0;
  EXPECT_TRUE(circle.isPeriodicallyOn(kTwoPi, x));
  EXPECT_NEAR(x, kTwoPi - 1.0, 1e-8);
  // A period that is not positive and finite, or an x that is not finite,
  // maps nothing.
  for (double p : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    x = 10.0;
    EXPECT_FALSE(circle.isPeriodicallyOn(p, x));
    EXPECT_EQ(x, 10.0);
  }
  x = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(circle.isPeriodicallyOn(kTwoPi, x));
  x = std::nan("");
  EXPECT_FALSE(circle.isPeriodicallyOn(kTwoPi, x));
  x = 1e300;
  EXPECT_FALSE(circle.isPeriodicallyOn(1e-300, x));  // too many periods to count
}

// ---------------------------------------------------------------------------
// The handle

TEST(Interval, OwningHandlesRecordThemselvesAndCopyTheirOwn) {
  ZyGeInterval a(0.0, 1.0, 1e-9);
  EXPECT_TRUE(a.isOwning());
  EXPECT_EQ(a.impInterval().owner(), &a);
  EXPECT_EQ(a.tolerance(), 1e-9);
  ZyGeInterval b(a);
  EXPECT_NE(&b.impInterval(), &a.impInterval());
  EXPECT_EQ(b.impInterval().owner(), &b);
  EXPECT_TRUE(b == a);
  b.set(2.0, 3.0);
  EXPECT_EQ(a.upperBound(), 1.0);  // independent copies
  const ZyGeInterval ray(true, 4.0, kTol);
  EXPECT_TRUE(ray.isBoundedBelow());
  EXPECT_FALSE(ray.isBoundedAbove());
  const ZyGeInterval def;
  EXPECT_TRUE(def.isUnBounded());
  EXPECT_EQ(def.tolerance(), 1e-12);
}

TEST(Interval, ViewSeesAndChangesTheViewedInterval) {
  ZyGeImpInterval inner(0.0, 1.0, kTol);
  {
    ZyGeInterval view(inner, 0);
    EXPECT_FALSE(view.isOwning());
    EXPECT_EQ(inner.owner(), &view);
    view.setUpper(5.0);
    EXPECT_EQ(inner.upperBound(), 5.0);
  }
  // The view's end leaves the viewed interval alone (ASan: no free of a
  // stack object).
  EXPECT_EQ(inner.upperBound(), 5.0);
  const ZyGeInterval converted = inner;  // operator ZyGeInterval
  EXPECT_FALSE(converted.isOwning());
  EXPECT_EQ(&converted.impInterval(), &inner);
  EXPECT_EQ(inner.owner(), &converted);
}

TEST(Interval, SelfAssignmentAndViewAssignment) {
  ZyGeInterval a(0.0, 1.0, kTol);
  const ZyGeImpInterval* imp = &a.impInterval();
  ZyGeInterval& alias = a;  // self-assignment through a reference
  a = alias;
  EXPECT_EQ(&a.impInterval(), imp);
  EXPECT_TRUE(a == ZyGeInterval(0.0, 1.0, kTol));

  ZyGeImpInterval inner(5.0, 6.0, kTol);
  ZyGeInterval view(inner, 0);
  view = a;
  EXPECT_TRUE(view.isOwning());
  EXPECT_NE(&view.impInterval(), &inner);
  EXPECT_TRUE(view == a);
  EXPECT_EQ(inner.lowerBound(), 5.0);  // the viewed interval is unchanged
  EXPECT_EQ(view.impInterval().owner(), &view);
}

TEST(Interval, AssigningFromAViewOfItsOwnIntervalKeepsTheValue) {
  // The source views the implementation the target owns. Releasing before
  // copying would read freed memory (ASan) and lose the value.
  ZyGeInterval owner(2.0, 3.0, 1e-7);
  ZyGeInterval view(owner.impInterval(), 0);
  owner = view;
  EXPECT_TRUE(owner.isOwning());
  EXPECT_EQ(owner.lowerBound(), 2.0);
  EXPECT_EQ(owner.upperBound(), 3.0);
  EXPECT_EQ(owner.tolerance(), 1e-7);
}

TEST(Interval, ForwardedOperationsKeepEachHandlesOwner) {
  const ZyGeInterval a(0.0, 1.0, kTol);
  ZyGeInterval r, f, s;
  a.getMerge(ZyGeInterval(2.0, 3.0, kTol), r);
  EXPECT_TRUE(r == ZyGeInterval(0.0, 3.0, kTol));
  EXPECT_EQ(r.impInterval().owner(), &r);
  EXPECT_EQ(a.subtract(ZyGeInterval(5.0, 6.0, kTol), f, s), 1);
  EXPECT_EQ(f.impInterval().owner(), &f);
  EXPECT_TRUE(f == a);
  EXPECT_TRUE(a.intersectWith(ZyGeInterval(0.5, 3.0, kTol), r));
  EXPECT_TRUE(r == ZyGeInterval(0.5, 1.0, kTol));
  ZyGeInterval o;
  EXPECT_TRUE(a.isOverlapAtUpper(ZyGeInterval(0.5, 3.0, kTol), o));
  EXPECT_TRUE(o == ZyGeInterval(0.5, 1.0, kTol));
  double x = 1.5;
  EXPECT_FALSE(a.isPeriodicallyOn(kTwoPi, x));
  EXPECT_TRUE(a.contains(ZyGeInterval(0.25, 0.75, kTol)));
  EXPECT_TRUE(a.isContinuousAtUpper(ZyGeInterval(1.0, 2.0, kTol)));
  EXPECT_TRUE(a < 2.0);
  EXPECT_TRUE(2.0 > a);
  EXPECT_TRUE(-1.0 < a);
  EXPECT_TRUE(a <= ZyGeInterval(1.0, 2.0, kTol));
  EXPECT_TRUE(ZyGeInterval(1.0, 2.0, kTol) >= a);
}

TEST(Interval, ArrayOfHandlesOwnsItsOwnCopies) {
  ZyArray<ZyGeInterval, ZyArrayObjectCopyReallocator<ZyGeInterval>> list;
  {
    ZyGeInterval a(0.0, 1.0, kTol);
    for (int i = 0; i < 20; ++i) {
      a.set(double(i), double(i) + 0.5);
      list.append(a);
    }
  }
  ASSERT_EQ(list.length(), 20);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(list[i].lowerBound(), double(i));
    EXPECT_TRUE(list[i].isOwning());
  }
  list.insertAt(0, list[5]);  // the value lives in the array being moved
  EXPECT_EQ(list[0].lowerBound(), 5.0);
  EXPECT_EQ(list[6].lowerBound(), 5.0);
}

static_assert(sizeof(ZyGeImpInterval) == 48 || sizeof(void*) != 8,
              "vtable, three doubles, flag byte, owner");
static_assert(sizeof(ZyGeInterval) == 16 || sizeof(void*) != 8, "implementation and tag");

}  // namespace
