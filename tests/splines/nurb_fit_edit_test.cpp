// Editing a fitted NURBS curve through its fit data: every edit must leave a
// curve that passes its (edited) fit points at their fit knots.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/fit_checks.h"
#include "support/geom_compare.h"
#include "support/nurb_form_checks.h"
#include "support/test_data.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"
#include "zyge_knot_vector.h"

namespace {

using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;
using zyge_test::expectFitPointsOn;
using zyge_test::kv;
using zyge_test::near;
using zyge_test::pts;
using zyge_test::sameDefinition;

const ZyArray<P3> kFive = pts({P3(0, 0, 0), P3(1, 2, 0), P3(3, 3, 1), P3(5, 1, 0), P3(6, 2, 2)});

ZyGeImpNurbCurve3d customFit(const ZyArray<P3>& points, const std::vector<double>& knots,
                             const ZyGeTol& tol = ZyGeContext::gTol) {
  ZyGeImpNurbCurve3d c;
  c.setFitData(kv(knots), points, V3::kIdentity, V3::kIdentity, tol, false);
  return c;
}

// Without fit data every member answers false and leaves its outputs.
TEST(NurbFitEdit, WithoutFitDataEverythingIsRefused) {
  ZyGeImpNurbCurve3d c;
  const ZyGeImpNurbCurve3d before(c);
  P3 p(7, 7, 7);
  V3 v(7, 7, 7), w(7, 7, 7);
  ZyGeTol tol;
  bool a = false, b = false;
  ZyGe::KnotParameterization kp = ZyGe::kUndefinedKnots;
  ZyArray<P3> points;
  EXPECT_EQ(c.numFitPoints(), 0);
  EXPECT_FALSE(c.getFitPointAt(0, p));
  EXPECT_FALSE(c.getFitTangentAt(0, v));
  EXPECT_FALSE(c.getFitTolerance(tol));
  EXPECT_FALSE(c.getFitTangents(v, w));
  EXPECT_FALSE(c.getFitTangents(v, w, a, b));
  EXPECT_FALSE(c.getFitKnotParameterization(kp));
  EXPECT_FALSE(c.getFitData(points, tol, a, v, w, kp));
  EXPECT_FALSE(c.isInterpolating());
  EXPECT_FALSE(c.setFitPointAt(0, P3(1, 1, 1)));
  EXPECT_FALSE(c.setFitTangentAt(0, V3(1, 0, 0)));
  EXPECT_FALSE(c.setFitTolerance(ZyGeContext::gTol));
  EXPECT_FALSE(c.setFitTangents(V3(1, 0, 0), V3(1, 0, 0)));
  EXPECT_FALSE(c.setFitTangents(V3(1, 0, 0), V3(1, 0, 0), true, true));
  EXPECT_FALSE(c.setFitKnotParameterization(ZyGe::kUniformKnots));
  EXPECT_FALSE(c.addFitPointAt(0, P3(1, 1, 1)));
  EXPECT_FALSE(c.deleteFitPointAt(0));
  EXPECT_FALSE(c.compressFitData());
  EXPECT_FALSE(c.purgeFitData());
  EXPECT_TRUE(near(p, P3(7, 7, 7), 0.0));
  EXPECT_TRUE(near(v, V3(7, 7, 7), 0.0));
  EXPECT_EQ(kp, ZyGe::kUndefinedKnots);
  EXPECT_TRUE(sameDefinition(c, before));
}

// A fitted curve interpolates, with and without end tangents; a purged one
// does not, nor does one fitted within a tolerance that moved it off its
// points. Catches an interpolation test that forgets the end conditions.
TEST(NurbFitEdit, IsInterpolating) {
  ZyGeImpNurbCurve3d natural(kFive, ZyGeContext::gTol);
  EXPECT_TRUE(natural.isInterpolating());
  ZyGeImpNurbCurve3d tangents(kFive, V3(1, 0, 0), V3(0, 1, 0), true, true, ZyGe::kChordKnots,
                              ZyGeContext::gTol);
  EXPECT_TRUE(tangents.isInterpolating());
  // Tangents given, then declared missing in the fit data only: the ends of
  // the curve now have curvature where the test wants none.
  ZyGeImpNurbCurve3d lying(tangents);
  lying.fitData()->removeTangentAtStart();
  EXPECT_FALSE(lying.isInterpolating());
  natural.purgeFitData();
  EXPECT_FALSE(natural.isInterpolating());
  ZyGeTol loose;
  loose.pointTol = 0.5;
  const ZyArray<P3> wavy = pts({P3(0, 0, 0), P3(1, 0.3, 0), P3(2, -0.3, 0), P3(3, 0, 0)});
  ZyGeImpNurbCurve3d approx(wavy, V3(1, 0, 0), V3(1, 0, 0), true, true, ZyGe::kChordKnots, loose);
  EXPECT_FALSE(approx.isInterpolating());
}

// Closed points with equal non-zero tangents make a periodic curve. The
// square's tangent is the periodic spline's own at the seam, so the fitted
// cubic is C2 there: with chord knots h = sqrt 2 and, by symmetry,
// D(-1) + D(1) = 0, the periodic spline equations give
// 4 D(0) = 3 (P(1) - P(-1)) / h, D(0) = (0, 1.5 / sqrt 2, 0).
TEST(NurbFitEdit, ClosedPointsWithEqualTangentsGiveAPeriodicCurve) {
  const ZyArray<P3> square =
      pts({P3(1, 0, 0), P3(0, 1, 0), P3(-1, 0, 0), P3(0, -1, 0), P3(1, 0, 0)});
  const V3 t(0, 1.5 / std::sqrt(2.0), 0);
  ZyGeImpNurbCurve3d c;
  c.setFitData(square, t, t, ZyGe::kChordKnots, ZyGeContext::gTol);
  EXPECT_TRUE(c.isPeriodic());
  EXPECT_TRUE(zyge_test::validForm(c));
  for (int i = 0; i < square.length(); ++i) {
    double param = 0;
    EXPECT_TRUE(c.isOn(square[i], param, ZyGeContext::gTol)) << i;
  }
  // All points in one place: equal tangents close nothing.
  const ZyArray<P3> spot = pts({P3(1, 1, 0), P3(1, 1, 0), P3(1, 1, 0)});
  ZyGeImpNurbCurve3d d;
  d.setFitData(spot, t, t, ZyGe::kChordKnots, ZyGeContext::gTol);
  EXPECT_FALSE(d.isPeriodic());
  // Open points with the same tangents: open.
  ZyGeImpNurbCurve3d e;
  e.setFitData(kFive, t, t, ZyGe::kChordKnots, ZyGeContext::gTol);
  EXPECT_FALSE(e.isPeriodic());
  EXPECT_TRUE(e.isInterpolating());
}

// Fit data that regeneration refuses (custom knots that do not increase)
// leave a periodic fitted curve as it was: catches a regeneration that
// drops the periodic bit before it knows it can store a new definition
// (the short form then reads as a broken clamped one).
TEST(NurbFitEdit, RefusedDataLeaveAPeriodicCurveIntact) {
  const ZyArray<P3> square =
      pts({P3(1, 0, 0), P3(0, 1, 0), P3(-1, 0, 0), P3(0, -1, 0), P3(1, 0, 0)});
  const V3 t(0, 1.5 / std::sqrt(2.0), 0);
  ZyGeImpNurbCurve3d c;
  c.setFitData(square, t, t, ZyGe::kChordKnots, ZyGeContext::gTol);
  ASSERT_TRUE(c.isPeriodic());
  const ZyGeImpNurbCurve3d before(c);
  c.setFitData(kv({0, 2, 1, 3, 4}), square, t, t, ZyGeContext::gTol, false);
  EXPECT_TRUE(c.isPeriodic());
  EXPECT_TRUE(zyge_test::validForm(c));
  EXPECT_LT(zyge_test::maxDeviation(c, before, c.startParam(), c.endParam()), 1e-12);
}

// Point, tangent and tolerance edits regenerate: the curve follows.
TEST(NurbFitEdit, EditsRegenerateTheCurve) {
  ZyGeImpNurbCurve3d c(kFive, ZyGeContext::gTol);
  ASSERT_TRUE(c.setFitPointAt(2, P3(3, 5, 1)));
  expectFitPointsOn(c, 1e-10);
  EXPECT_TRUE(near(c.evalPoint(c.fitData()->knotAt(2)), P3(3, 5, 1), 1e-10));
  EXPECT_FALSE(c.setFitPointAt(9, P3(0, 0, 0)));
  EXPECT_FALSE(c.setFitPointAt(1, P3(std::numeric_limits<double>::quiet_NaN(), 0, 0)));

  ASSERT_TRUE(c.setFitTangents(V3(0, 3, 0), V3(2, 0, 0)));
  EXPECT_TRUE(c.isInterpolating());
  EXPECT_TRUE(near(zyge_test::derivAt(c, c.startParam(), 1), V3(0, 3, 0), 1e-10));
  ASSERT_TRUE(c.setFitTangents(V3(0, 3, 0), V3(2, 0, 0), false, true));
  bool hasStart = true, hasEnd = false;
  V3 s, e;
  ASSERT_TRUE(c.getFitTangents(s, e, hasStart, hasEnd));
  EXPECT_FALSE(hasStart);
  EXPECT_TRUE(hasEnd);
  EXPECT_TRUE(zyge_test::derivAt(c, c.startParam(), 2).isZeroLength());
  EXPECT_TRUE(c.isInterpolating());

  ZyGeTol loose;
  loose.pointTol = 0.3;
  ASSERT_TRUE(c.setFitTolerance(loose));
  ZyGeTol back;
  ASSERT_TRUE(c.getFitTolerance(back));
  EXPECT_EQ(back.pointTol, 0.3);
  EXPECT_FALSE(c.isInterpolating());
}

// The same parameterization again changes nothing (not even a pending fit
// data edit is regenerated); another one recomputes the knots.
TEST(NurbFitEdit, SameParameterizationDoesNotRegenerate) {
  ZyGeImpNurbCurve3d c(kFive, ZyGeContext::gTol);
  c.fitData()->setFitPointAt(1, P3(1, 4, 0));
  const ZyGeImpNurbCurve3d before(c);
  EXPECT_TRUE(c.setFitKnotParameterization(ZyGe::kChordKnots));
  EXPECT_TRUE(sameDefinition(c, before));
  EXPECT_TRUE(c.setFitKnotParameterization(ZyGe::kUniformKnots));
  EXPECT_FALSE(sameDefinition(c, before));
  EXPECT_EQ(c.fitData()->knotAt(4), 4.0);
  expectFitPointsOn(c, 1e-10);
  EXPECT_FALSE(c.setFitKnotParameterization(static_cast<ZyGe::KnotParameterization>(7)));
}

// Leaving custom knots drops end tangents (derivatives for the old knots)
// but keeps a tangent per point.
TEST(NurbFitEdit, LeavingCustomKnotsDropsEndTangents) {
  ZyGeImpNurbCurve3d c;
  c.setFitData(kv({0, 1, 2, 3, 4}), kFive, V3(1, 0, 0), V3(0, 1, 0), ZyGeContext::gTol, false);
  bool hs = false, he = false;
  V3 s, e;
  ASSERT_TRUE(c.getFitTangents(s, e, hs, he));
  ASSERT_TRUE(hs && he);
  ASSERT_TRUE(c.setFitKnotParameterization(ZyGe::kChordKnots));
  ASSERT_TRUE(c.getFitTangents(s, e, hs, he));
  EXPECT_FALSE(hs);
  EXPECT_FALSE(he);
  expectFitPointsOn(c, 1e-10);

  ZyArray<V3> perPoint;
  for (int i = 0; i < kFive.length(); ++i) perPoint.append(V3(1, 0.1 * i, 0));
  ZyGeImpNurbCurve3d h(kv({0, 1, 2, 3, 4}), kFive, perPoint, ZyGeContext::gTol, false);
  ASSERT_TRUE(h.setFitKnotParameterization(ZyGe::kChordKnots));
  EXPECT_EQ(h.fitData()->numFitTangents(), kFive.length());
}

// Custom knots: addFitPointAt(0, P) puts P at the first knot and the old
// first point at (D0 + D1) / 2, keeps the caller's fit tolerance (the
// knot insertion rebuilds the fit data with gTol) and drops the end
// tangents. Appending and inserting inside follow the same rule.
TEST(NurbFitEdit, AddFitPointOnCustomKnots) {
  ZyGeTol fine;
  fine.pointTol = 1e-11;
  const P3 np(-1, 1, 0);
  struct Row {
    int i;
    double knot;    // the new knot value
    int oldAtKnot;  // which old point sits at it (-1: the new one)
  } rows[] = {{0, 0.5, 0}, {5, 5.5, 4}, {2, 1.5, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.i);
    ZyGeImpNurbCurve3d c = customFit(kFive, {0, 1, 2, 3, 4 + 4}, fine);
    ASSERT_TRUE(c.isInterpolating());
    ASSERT_TRUE(c.addFitPointAt(row.i, np));
    const ZyGeImpFitData3d* fit = c.fitData();
    ASSERT_EQ(fit->numFitPoints(), 6);
    ZyArray<P3> expected = kFive;
    expected.insertAt(row.i, np);
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(near(fit->fitPointAt(k), expected[k], 0.0)) << k;
    bool found = false;
    for (int k = 0; k < 6; ++k) {
      if (fit->knotAt(k) != row.knot) continue;
      found = true;
      EXPECT_TRUE(near(fit->fitPointAt(k), row.oldAtKnot < 0 ? np : kFive[row.oldAtKnot], 0.0));
    }
    EXPECT_TRUE(found);
    ZyGeTol kept;
    ASSERT_TRUE(c.getFitTolerance(kept));
    EXPECT_EQ(kept.pointTol, 1e-11);
    EXPECT_EQ(fit->getKnotParameterization(), ZyGe::kCustomKnots);
    EXPECT_FALSE(fit->hasTangentAtStart());
    EXPECT_FALSE(fit->hasTangentAtEnd());
    EXPECT_TRUE(c.isInterpolating());
    EXPECT_EQ(c.startParam(), 0.0);
    EXPECT_EQ(c.endParam(), 8.0);
  }
}

// A fit within a tolerance does not pass its points: the knot insertion's
// rebuilt fit data holds curve points, which must not replace the caller's.
TEST(NurbFitEdit, AddFitPointKeepsApproximatedFitPoints) {
  ZyGeTol loose;
  loose.pointTol = 0.2;
  const ZyArray<P3> wavy =
      pts({P3(0, 0, 0), P3(1, 0.3, 0), P3(2, -0.3, 0), P3(3, 0.2, 0), P3(4, 0, 0)});
  ZyGeImpNurbCurve3d c = customFit(wavy, {0, 1, 2, 3, 4}, loose);
  ASSERT_TRUE(c.addFitPointAt(5, P3(5, 1, 0)));
  ASSERT_EQ(c.numFitPoints(), 6);
  for (int k = 0; k < 5; ++k) {
    P3 p;
    ASSERT_TRUE(c.getFitPointAt(k, p));
    EXPECT_TRUE(near(p, wavy[k], 0.0)) << k;
  }
}

// Spaced knots: the fit data's own insertion, knots recomputed.
TEST(NurbFitEdit, AddAndDeleteFitPointWithSpacedKnots) {
  ZyGeImpNurbCurve3d c(kFive, ZyGeContext::gTol);
  ASSERT_TRUE(c.addFitPointAt(3, P3(4, 4, 0)));
  EXPECT_EQ(c.numFitPoints(), 6);
  expectFitPointsOn(c, 1e-10);
  EXPECT_TRUE(c.isInterpolating());
  ASSERT_TRUE(c.deleteFitPointAt(0));
  EXPECT_EQ(c.numFitPoints(), 5);
  EXPECT_TRUE(near(c.startPoint(), kFive[1], 1e-12));
  expectFitPointsOn(c, 1e-10);
  EXPECT_FALSE(c.addFitPointAt(-1, P3(0, 0, 0)));
  EXPECT_FALSE(c.addFitPointAt(7, P3(0, 0, 0)));
  EXPECT_FALSE(c.deleteFitPointAt(5));
  const ZyGeImpNurbCurve3d before(c);
  EXPECT_FALSE(c.addFitPointAt(1, P3(0, std::numeric_limits<double>::infinity(), 0)));
  EXPECT_TRUE(sameDefinition(c, before));
}

// Custom knots: deleting the last fit point takes the second-to-last knot,
// so the curve keeps its parameter range; the first likewise keeps the start.
TEST(NurbFitEdit, DeleteFitPointOnCustomKnotsKeepsTheRange) {
  for (int i : {4, 0, 2}) {
    SCOPED_TRACE(i);
    ZyGeImpNurbCurve3d c = customFit(kFive, {0, 1, 2, 3, 4});
    ASSERT_TRUE(c.deleteFitPointAt(i));
    ASSERT_EQ(c.numFitPoints(), 4);
    EXPECT_EQ(c.startParam(), 0.0);
    EXPECT_EQ(c.endParam(), 4.0);
    ZyArray<P3> expected = kFive;
    expected.removeAt(i);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(near(c.fitData()->fitPointAt(k), expected[k], 0.0));
    EXPECT_EQ(c.fitData()->knots().length(), 4);
    EXPECT_TRUE(c.isInterpolating());
  }
  // Two points left define the last curve: no deletion below that.
  ZyGeImpNurbCurve3d two(pts({P3(0, 0, 0), P3(1, 0, 0)}), ZyGeContext::gTol);
  EXPECT_FALSE(two.deleteFitPointAt(0));
}

// compressFitData drops repeated fit points without regenerating; the next
// edit regenerates from the compressed data.
TEST(NurbFitEdit, CompressDoesNotRegenerate) {
  ZyGeImpNurbCurve3d c(kFive, ZyGeContext::gTol);
  c.fitData()->addFitPointAt(2, kFive[1]);
  c.fitData()->setFitPointAt(4, P3(5, 3, 0));
  const ZyGeImpNurbCurve3d before(c);
  ASSERT_TRUE(c.compressFitData());
  EXPECT_EQ(c.numFitPoints(), 5);
  EXPECT_TRUE(sameDefinition(c, before));
  ASSERT_TRUE(c.setFitTolerance(ZyGeContext::gTol));
  EXPECT_TRUE(near(c.evalPoint(c.fitData()->knotAt(3)), P3(5, 3, 0), 1e-10));
}

// The degree form keeps the degree only for kinked curves; a plain fit
// regenerates as a cubic, and data it refuses leaves a valid curve.
TEST(NurbFitEdit, DegreeFormRegeneratesACubic) {
  ZyGeImpNurbCurve3d c(kFive, ZyGeContext::gTol);
  c.setFitData(2, pts({P3(0, 0, 0), P3(1, 1, 0), P3(2, 0, 0), P3(3, 1, 0)}), ZyGeContext::gTol);
  EXPECT_EQ(c.degree(), 3);
  EXPECT_EQ(c.numFitPoints(), 4);
  expectFitPointsOn(c, 1e-10);
  // One point only: regeneration refuses, the old cubic stays evaluable.
  c.setFitData(5, pts({P3(0, 0, 0)}), ZyGeContext::gTol);
  EXPECT_EQ(c.degree(), 3);
  EXPECT_TRUE(zyge_test::validForm(c));
}

// The read-back members report what was set.
TEST(NurbFitEdit, QueriesReportTheFitData) {
  ZyGeImpNurbCurve3d c(kFive, V3(1, 0, 0), V3(0, 0, 0), true, false, ZyGe::kSqrtChordKnots,
                       ZyGeContext::gTol);
  ZyArray<P3> points;
  ZyGeTol tol;
  bool flag = false;
  V3 s(9, 9, 9), e(9, 9, 9);
  ZyGe::KnotParameterization kp = ZyGe::kUndefinedKnots;
  ASSERT_TRUE(c.getFitData(points, tol, flag, s, e, kp));
  EXPECT_EQ(points.length(), 5);
  EXPECT_TRUE(flag);
  EXPECT_TRUE(near(s, V3(1, 0, 0), 0.0));
  EXPECT_TRUE(near(e, V3(0, 0, 0), 0.0));
  EXPECT_EQ(kp, ZyGe::kSqrtChordKnots);
  V3 s2(9, 9, 9), e2(9, 9, 9);
  ASSERT_TRUE(c.getFitTangents(s2, e2));
  EXPECT_TRUE(near(s2, V3(1, 0, 0), 0.0));
  EXPECT_TRUE(near(e2, V3(9, 9, 9), 0.0));  // no end tangent: left alone
  P3 p;
  EXPECT_TRUE(c.getFitPointAt(4, p));
  EXPECT_TRUE(near(p, kFive[4], 0.0));
  EXPECT_FALSE(c.getFitPointAt(5, p));
}

}  // namespace
