// Kinked fitted cubics: regeneration segment by segment keeps unchanged
// segments bit for bit, re-interpolates edited ones, and keeps the corners
// and inner double knots.
#include <gtest/gtest.h>

#include "support/fit_checks.h"
#include "support/geom_compare.h"
#include "support/test_data.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"

namespace {

using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;
using zyge_test::derivAt;
using zyge_test::expectFitPointsOn;
using zyge_test::kv;
using zyge_test::near;
using zyge_test::pts;

// Two cubic pieces meeting in a corner at 2 (a triple knot); fit data from
// the definition: fit points at 0 .. 4, a kink at fit point 2.
ZyGeImpNurbCurve3d kinked(bool doubleKnot) {
  // Knots number points plus degree plus one: 13 knots for 9 points, or 14 for 10 with the double
  // knot at 1. The triple knot at 2 equals the degree, so the curve passes through the control
  // point (2, 0, 0), index 4 in the plain form and index 5 in the other.
  ZyGeImpNurbCurve3d c(3,
                       doubleKnot ? kv({0, 0, 0, 0, 1, 1, 2, 2, 2, 3, 4, 4, 4, 4})
                                  : kv({0, 0, 0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 4}),
                       doubleKnot ? pts({{0, 0, 0},
                                         {0.5, 1, 0},
                                         {1, 1.5, 0},
                                         {1.2, 1.6, 0},
                                         {1.5, 1, 0},
                                         {2, 0, 0},
                                         {2.5, 1, 0},
                                         {3, 2, 0},
                                         {3.5, 1, 0},
                                         {4, 0, 0}})
                                  : pts({{0, 0, 0},
                                         {0.5, 1, 0},
                                         {1, 1.5, 0},
                                         {1.5, 1, 0},
                                         {2, 0, 0},
                                         {2.5, 1, 0},
                                         {3, 2, 0},
                                         {3.5, 1, 0},
                                         {4, 0, 0}}),
                       nullptr, false);
  // Not an ASSERT: the fatal form needs a function returning void, and this one returns the curve.
  EXPECT_TRUE(c.buildFitData(ZyGe::kUndefinedKnots));
  return c;
}

ZyArray<P3> controlPoints(const ZyGeImpNurbCurve3d& c) { return c.controlPoints(); }

TEST(NurbKinks, FindsInnerKnotsOfFullMultiplicity) {
  ZyGeImpNurbCurve3d c = kinked(false);
  ZyArray<double> k;
  ASSERT_TRUE(c.hasKinks(k));
  // The count is asserted before k[0] is read, so a wrong result can't index an empty array.
  ASSERT_EQ(k.length(), 1);  // not the clamped ends
  EXPECT_EQ(k[0], 2.0);
  ASSERT_EQ(c.fitData()->kinkIndices().length(), 1);
  // An index into the fit points, not a parameter; both are 2 here because the fit points sit at
  // 0, 1, 2, 3, 4.
  EXPECT_EQ(c.fitData()->kinkIndices()[0], 2);
  ZyArray<double> none;
  EXPECT_FALSE(
      ZyGeImpNurbCurve3d(pts({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), ZyGeContext::gTol).hasKinks(none));
}

TEST(NurbKinks, UnchangedRegenerationKeepsEverything) {
  // Catches regeneration that smooths the corner away or refits segments
  // that still pass their fit points.
  for (bool doubleKnot : {false, true}) {
    ZyGeImpNurbCurve3d c = kinked(doubleKnot);
    const ZyArray<P3> before = controlPoints(c);
    const ZyGeKnotVector knots = c.knots();
    c.regenerate();
    ASSERT_EQ(c.numControlPoints(), before.length());
    // Tolerance 0.0 asks for the same coordinates, which a segment solved again could miss by
    // round-off.
    for (int i = 0; i < before.length(); ++i)
      EXPECT_TRUE(near(c.controlPointAt(i), before[i], 0.0));
    EXPECT_TRUE(c.knots().isEqualTo(knots));
  }
}

TEST(NurbKinks, EditedLastPointRefitsOnlyTheLastSegment) {
  // Catches refitting the whole curve (first segment moved) or losing the
  // corner.
  ZyGeImpNurbCurve3d c = kinked(false);
  const ZyArray<P3> before = controlPoints(c);
  // Fit point 4 is the end of the curve, moved off (4, 0, 0), so only the segment over [2, 4]
  // stops passing its points.
  ASSERT_TRUE(c.fitData()->setFitPointAt(4, P3(4, 1, 0)));
  c.regenerate();
  ASSERT_EQ(c.numControlPoints(), before.length());
  // Points 0 to 4 define the segment over [0, 2]; point 4 is the corner shared with the next
  // segment, so it must stay too.
  for (int i = 0; i <= 4; ++i) EXPECT_TRUE(near(c.controlPointAt(i), before[i], 0.0)) << i;
  expectFitPointsOn(c, 1e-10);
  EXPECT_EQ(c.knots().multiplicityAt(2.0), 3);
}

TEST(NurbKinks, ChangedStartTangentRefitsTheFirstSegment) {
  ZyGeImpNurbCurve3d c = kinked(false);
  const ZyArray<P3> before = controlPoints(c);
  // The curve starts with derivative 3 * (P1 - P0) / (1 - 0) = (1.5, 3, 0), so this changes both
  // direction and length.
  c.fitData()->setTangentAtStart(V3(3, 0, 0));
  c.regenerate();
  ZyArray<V3> d;
  c.evalPoint(0.0, 1, d);
  EXPECT_TRUE(near(d[0], V3(3, 0, 0), 1e-10));
  // Starts at the shared corner, index 4; the points before it belong to the refitted segment.
  for (int i = 4; i < before.length(); ++i)
    EXPECT_TRUE(near(c.controlPointAt(i), before[i], 0.0)) << i;
  expectFitPointsOn(c, 1e-10);
}

TEST(NurbKinks, InnerDoubleKnotSurvivesRefit) {
  ZyGeImpNurbCurve3d c = kinked(true);
  // At 1 the curve passes midway between control points 2 and 3, at (1.1, 1.55, 0), so the new
  // position forces a refit of the first segment.
  ASSERT_TRUE(c.fitData()->setFitPointAt(1, P3(1, 2, 0)));
  c.regenerate();
  EXPECT_EQ(c.knots().multiplicityAt(1.0), 2);
  EXPECT_EQ(c.knots().multiplicityAt(2.0), 3);
  // Ten points go with 14 knots; dropping one copy of the knot at 1 would leave nine.
  EXPECT_EQ(c.numControlPoints(), 10);
  expectFitPointsOn(c, 1e-10);
}

TEST(NurbKinks, FitDataShortOfTheSegmentsChangesNothing) {
  // Catches reading fit points past the data.
  ZyGeImpNurbCurve3d c = kinked(false);
  const ZyArray<P3> before = controlPoints(c);
  // Deleted from the back, since removing 3 first would shift the last point down to index 3. Fit
  // points 0 to 2 remain, which reach the corner but not the second segment.
  ASSERT_TRUE(c.fitData()->deleteFitPointAt(4));
  ASSERT_TRUE(c.fitData()->deleteFitPointAt(3));
  c.regenerate();
  ASSERT_EQ(c.numControlPoints(), before.length());
  for (int i = 0; i < before.length(); ++i) EXPECT_TRUE(near(c.controlPointAt(i), before[i], 0.0));
}

TEST(NurbKinks, DistinctKnotsAndRuns) {
  ZyArray<double> d;
  ZyArray<int> m;
  // Seven knots collapse to the values 0, 1, 2, 3 with run lengths 3, 1, 2, 1, which add up to
  // seven again.
  getDistinctKnotsAndMultiplicity(kv({0, 0, 0, 1, 2, 2, 3}), 1e-9, d, m);
  ASSERT_EQ(d.length(), 4);
  EXPECT_EQ(m[0], 3);
  EXPECT_EQ(m[1], 1);
  EXPECT_EQ(m[2], 2);
  EXPECT_EQ(m[3], 1);
  EXPECT_EQ(d[3], 3.0);
}

}  // namespace
