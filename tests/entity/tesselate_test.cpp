// The chord-by-chord walk of a curve range: chord ends, breaks, the stack
// operations and the depth cap, on curves that supply only the pure
// operations (tests/support/test_curves.h).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/geom_compare.h"
#include "support/test_curves.h"
#include "zyge_array.h"
#include "zyge_imp_point.h"
#include "zyge_matrix3d.h"
#include "zyge_tesselate.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using zyge_test::distanceToSegment;

class TestNaNCurve : public TestCurveT<TestNaNCurve> {
 public:
  static constexpr double kLower = 0.0;
  static constexpr double kUpper = 1.0;
  static constexpr bool kPeriodic = false;
  static void local(double, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    p.set(kNaN, kNaN, kNaN);
    for (int k = 1; k < 4; ++k) d[k].set(kNaN, kNaN, kNaN);
  }
};

struct End {
  double t;
  int flag;
};

// Every chord end of the walk, stopping after `cap` of them.
std::vector<End> walk(ZyGeTesselate& tess, int cap = 100000) {
  std::vector<End> ends;
  double t = 0.0;
  int flag = -1;
  while (static_cast<int>(ends.size()) < cap && tess.next(t, flag)) ends.push_back({t, flag});
  return ends;
}

TEST(Tesselate, Constants) {
  EXPECT_EQ(ZyGeTesselate::gnMaxStack, 1000);
  EXPECT_EQ(ZyGeTesselate::gdRatio, 0.6897362819287);
}

// The unit circle at 0.01: a span of 2 pi / 16 has sagitta 1 - cos(pi / 16)
// = 0.019, one of 2 pi / 32 has 0.0048, so the walk gives 33 equally spaced
// ends; every chord lies within the tolerance of its arc. Scaled by 3 with
// the tolerance 0.03 and moved anywhere, the same ends come out. Catches a
// midpoint test against the wrong chord point, a non-strict comparison that
// changes the count, and ends handed out of order.
TEST(Tesselate, UnitCircleAtOneHundredth) {
  const std::vector<std::pair<ZyGeMatrix3d, double>> placements = {
      {ZyGeMatrix3d(), 0.01},
      {ZyGeMatrix3d::translation(ZyGeVector3d(300.0, -200.0, 50.0)) *
           ZyGeMatrix3d::scaling(3.0, ZyGePoint3d::kOrigin),
       0.03},
      {ZyGeMatrix3d::rotation(0.7, ZyGeVector3d(0.0, 0.6, 0.8), ZyGePoint3d(1.0, 2.0, 3.0)), 0.01}};
  for (const auto& [m, tol] : placements) {
    TestCircle c;
    c.transformBy(m);
    ZyGeImpPointOnCurve3d cursor(c, true);
    ZyGeTesselate tess(cursor, 0.0, kTwoPi, tol);
    const std::vector<End> ends = walk(tess);
    ASSERT_EQ(ends.size(), 33u);
    for (int i = 0; i < 33; ++i) {
      EXPECT_NEAR(ends[i].t, kTwoPi * i / 32.0, 1e-14) << i;
      EXPECT_EQ(ends[i].flag, 0);
    }
    for (int i = 0; i + 1 < 33; ++i) {
      const ZyGePoint3d a = c.evalPoint(ends[i].t), b = c.evalPoint(ends[i + 1].t);
      for (int k = 1; k < 20; ++k) {
        const double t = ends[i].t + (ends[i + 1].t - ends[i].t) * k / 20.0;
        EXPECT_LT(distanceToSegment(c.evalPoint(t), a, b), tol) << i;
      }
    }
    // The walk is over and stays over.
    double t = 0.0;
    int flag = 0;
    EXPECT_FALSE(tess.next(t, flag));
    EXPECT_FALSE(tess.next(t, flag));
  }
}

// The cursor handed in is copied: the caller's cursor does not move.
TEST(Tesselate, WorksOnACopyOfTheCursor) {
  TestCircle c;
  ZyGeImpPointOnCurve3d cursor(c, 1.25, true);
  {
    ZyGeTesselate tess(cursor, 0.0, kTwoPi, 0.01);
    EXPECT_EQ(walk(tess).size(), 33u);
  }
  EXPECT_EQ(cursor.parameter(), 1.25);
}

TEST(Tesselate, StraightSegmentGivesTwoEnds) {
  TestSegment s;
  s.transformBy(ZyGeMatrix3d::scaling(1e3, ZyGePoint3d(5.0, 5.0, 5.0)));
  ZyGeImpPointOnCurve3d cursor(s, true);
  ZyGeTesselate tess(cursor, 0.0, 1.0, 1e-9);
  const std::vector<End> ends = walk(tess);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[0].t, 0.0);
  EXPECT_EQ(ends[1].t, 1.0);
}

// Breaks strictly inside come out flagged, in order, and are never skipped
// even where the chord test alone would have stepped over them; breaks at
// or beyond the ends are ignored.
TEST(Tesselate, BreaksAreForcedChordEnds) {
  TestSegment s;
  ZyGeImpPointOnCurve3d cursor(s, true);
  ZyArray<double> breaks;
  for (double b : {-0.5, 0.0, 0.3, 0.7, 1.0, 2.0, kNaN}) breaks.append(b);
  ZyGeTesselate tess(cursor, 0.0, 1.0, breaks, 1e-6);
  const std::vector<End> ends = walk(tess);
  ASSERT_EQ(ends.size(), 4u);
  const double ts[] = {0.0, 0.3, 0.7, 1.0};
  const int flags[] = {0, 1, 1, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ends[i].t, ts[i]);
    EXPECT_EQ(ends[i].flag, flags[i]);
  }

  // On the circle a break between regular ends still comes out where it is.
  TestCircle c;
  ZyGeImpPointOnCurve3d onCircle(c, true);
  ZyArray<double> one;
  one.append(1.0);
  ZyGeTesselate around(onCircle, 0.0, kTwoPi, one, 0.01);
  const std::vector<End> circleEnds = walk(around);
  int flagged = 0;
  for (size_t i = 0; i < circleEnds.size(); ++i) {
    if (i > 0) {
      EXPECT_LT(circleEnds[i - 1].t, circleEnds[i].t);
    }
    if (circleEnds[i].flag == 1) {
      ++flagged;
      EXPECT_EQ(circleEnds[i].t, 1.0);
    }
  }
  EXPECT_EQ(flagged, 1);
}

// push / top / pop / insert on the stack directly.
TEST(Tesselate, StackOperations) {
  TestCircle c;
  ZyGeImpPointOnCurve3d cursor(c, true);
  ZyGeTesselate tess(cursor, 0.0, 2.0, 0.01);
  double t = -1.0;
  int flag = -1;
  ZyGePoint3d p;
  ASSERT_TRUE(tess.top(t, flag, p));
  EXPECT_EQ(t, 0.0);
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(p.isEqualTo(ZyGePoint3d(1.0, 0.0, 0.0)));

  // insert halves the top span: the top stays, the midpoint goes below it.
  tess.insert();
  ASSERT_TRUE(tess.pop(t, flag, p));
  EXPECT_EQ(t, 0.0);
  ASSERT_TRUE(tess.pop(t, flag, p));
  EXPECT_EQ(t, 1.0);
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(p.isEqualTo(ZyGePoint3d(std::cos(1.0), std::sin(1.0), 0.0)));

  // One entry left: a single end is always close enough, insert does nothing.
  EXPECT_TRUE(tess.closeEnough());
  tess.insert();
  ASSERT_TRUE(tess.pop(t, flag, p));
  EXPECT_EQ(t, 2.0);
  // Empty stays empty.
  t = 42.0;
  EXPECT_FALSE(tess.pop(t, flag, p));
  EXPECT_FALSE(tess.top(t, flag, p));
  EXPECT_EQ(t, 42.0);
  EXPECT_FALSE(tess.next(t, flag));

  // The given point is pushed as it is.
  tess.push(5.0, 1, ZyGePoint3d(7.0, 8.0, 9.0));
  ASSERT_TRUE(tess.top(t, flag, p));
  EXPECT_EQ(t, 5.0);
  EXPECT_EQ(flag, 1);
  EXPECT_TRUE(p.isEqualTo(ZyGePoint3d(7.0, 8.0, 9.0)));
  tess.push(6.0, 0);
  ASSERT_TRUE(tess.top(t, flag, p));
  EXPECT_TRUE(p.isEqualTo(ZyGePoint3d(std::cos(6.0), std::sin(6.0), 0.0)));
}

// A span that no chord can resolve (a zero tolerance, a curve without finite
// points) makes next give up at 1001 pending ends instead of refining for
// ever, and every later call answers false at once.
TEST(Tesselate, UnresolvableSpanStopsAtTheStackCap) {
  TestCircle c;
  ZyGeImpPointOnCurve3d onCircle(c, true);
  ZyGeTesselate exact(onCircle, 0.0, kTwoPi, 0.0);
  double t = 0.0;
  int flag = 0;
  EXPECT_FALSE(exact.next(t, flag));
  EXPECT_FALSE(exact.next(t, flag));

  TestNaNCurve nan;
  ZyGeImpPointOnCurve3d onNaN(nan, true);
  ZyGeTesselate broken(onNaN, 0.0, 1.0, 0.01);
  EXPECT_TRUE(walk(broken).empty());
  EXPECT_FALSE(broken.next(t, flag));
}

}  // namespace
