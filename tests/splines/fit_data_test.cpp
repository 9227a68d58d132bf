// Fit data: construction and the end-tangent rules, knot spacing, the
// editors (tangents, kinks, compression, closing, fairing), equality,
// transforms, and Hermite sampling of curves (accuracy, closure, curves
// with a jump).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/geom_compare.h"
#include "support/test_curves.h"
#include "support/test_data.h"
#include "zyge_imp_fit_data.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;
using zyge_test::near;
using zyge_test::pts;

const ZyArray<int> kNoKinks;

// (u, 0, 0) below 0.5 and (u + 1, 0, 0) from there: a positional jump.
class TestJump : public TestCurveT<TestJump> {
 public:
  static constexpr double kLower = 0.0;
  static constexpr double kUpper = 1.0;
  static constexpr bool kPeriodic = false;
  static void local(double u, ZyGePoint3d& p, ZyGeVector3d d[4]) {
    p.set(u < 0.5 ? u : u + 1.0, 0.0, 0.0);
    d[1].set(1.0, 0.0, 0.0);
    d[2].set(0.0, 0.0, 0.0);
    d[3].set(0.0, 0.0, 0.0);
  }
};

TEST(FitData, ZeroEndTangentsAreDropped) {
  // Catches storing the requested tangents whatever their length.
  ZyGeImpFitData3d fit(pts({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}), V3(0, 0, 0), V3(0, 0, 0), true, true,
                       ZyGe::kChordKnots, kNoKinks, ZyGeContext::gTol);
  EXPECT_EQ(fit.numFitTangents(), 0);
  EXPECT_FALSE(fit.hasTangentAtStart());
  EXPECT_FALSE(fit.hasTangentAtEnd());

  ZyGeImpFitData3d one(pts({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}), V3(0, 0, 0), V3(0, 2, 0), true, true,
                       ZyGe::kChordKnots, kNoKinks, ZyGeContext::gTol);
  V3 t;
  EXPECT_FALSE(one.getTangentAtStart(t));
  ASSERT_TRUE(one.getTangentAtEnd(t));
  EXPECT_TRUE(near(t, V3(0, 2, 0)));
}

TEST(FitData, KnotSpacingByParameterization) {
  // Catches a wrong step rule per parameterization.
  const ZyArray<ZyGePoint3d> p = pts({{0, 0, 0}, {4, 0, 0}, {13, 0, 0}});
  struct Row {
    ZyGe::KnotParameterization param;
    double k1, k2;
  } rows[] = {
      {ZyGe::kChordKnots, 4, 13}, {ZyGe::kSqrtChordKnots, 2, 5}, {ZyGe::kUniformKnots, 1, 2}};
  for (const Row& r : rows) {
    ZyGeImpFitData3d fit(p, r.param, false, kNoKinks, ZyGeContext::gTol);
    ASSERT_EQ(fit.knots().length(), 3);
    EXPECT_EQ(fit.knotAt(0), 0.0);
    EXPECT_DOUBLE_EQ(fit.knotAt(1), r.k1);
    EXPECT_DOUBLE_EQ(fit.knotAt(2), r.k2);
    EXPECT_DOUBLE_EQ(fit.endParam(), r.k2);
  }
  // Custom knots stay; a knot count that differs is refused.
  ZyGeImpFitData3d fit(p, ZyGe::kChordKnots, false, kNoKinks, ZyGeContext::gTol);
  EXPECT_FALSE(fit.setKnots(zyge_test::ws({0, 1})));
  EXPECT_TRUE(fit.setKnots(zyge_test::ws({0, 3, 7})));
  fit.setKnotParameterization(ZyGe::kCustomKnots);
  EXPECT_EQ(fit.knotAt(2), 7.0);
}

TEST(FitData, StartTangentEditing) {
  // Catches a zero vector removing the entry, or a zero vector being added.
  ZyGeImpFitData3d fit(pts({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), V3(1, 0, 0), V3(1, 0, 0), true, true,
                       ZyGe::kChordKnots, kNoKinks, ZyGeContext::gTol);
  fit.setTangentAtStart(V3(0, 0, 0));
  EXPECT_FALSE(fit.hasTangentAtStart());
  EXPECT_EQ(fit.numFitTangents(), 2);
  ZyGeImpFitData3d bare(pts({{0, 0, 0}, {1, 0, 0}}), ZyGe::kChordKnots, false, kNoKinks,
                        ZyGeContext::gTol);
  bare.setTangentAtStart(V3(0, 0, 0));
  EXPECT_EQ(bare.numFitTangents(), 0);
  bare.setTangentAtEnd(V3(0, 1, 0));
  bare.setTangentAtStart(V3(1, 0, 0));
  ASSERT_EQ(bare.numFitTangents(), 2);
  EXPECT_TRUE(near(bare.fitTangentAt(0), V3(1, 0, 0)));
  bare.removeTangentAtStart();
  ASSERT_EQ(bare.numFitTangents(), 1);
  EXPECT_TRUE(near(bare.fitTangentAt(0), V3(0, 1, 0)));
  EXPECT_TRUE(near(bare.fitTangentAt(7), V3(0, 0, 0)));  // outside: zero, no read
}

TEST(FitData, KinksFollowPointEdits) {
  // Catches kinks left at their old indices when points come and go.
  ZyGeImpFitData3d fit(pts({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}}),
                       ZyGe::kChordKnots, false, zyge_test::ints({1, 2, 3}), ZyGeContext::gTol);
  ASSERT_TRUE(fit.deleteFitPointAt(2));
  ZyArray<int> k;
  fit.getKinkIndices(k);
  ASSERT_EQ(k.length(), 2);
  EXPECT_EQ(k[0], 1);
  EXPECT_EQ(k[1], 2);
  EXPECT_EQ(fit.knots().length(), 4);
  ASSERT_TRUE(fit.addFitPointAt(1, P3(0.5, 0, 0)));
  fit.getKinkIndices(k);
  EXPECT_EQ(k[0], 2);
  EXPECT_EQ(k[1], 3);
  EXPECT_FALSE(fit.deleteFitPointAt(9));
  EXPECT_FALSE(fit.addFitPointAt(-1, P3(0, 0, 0)));
}

TEST(FitData, CompressDropsRepeats) {
  // Catches a repeated first point surviving, or the last point being lost.
  ZyGeImpFitData3d fit(pts({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}), ZyGe::kChordKnots, false, kNoKinks,
                       ZyGeContext::gTol);
  fit.compressFitData();
  ASSERT_EQ(fit.numFitPoints(), 2);
  EXPECT_TRUE(near(fit.fitPointAt(1), P3(1, 0, 0)));
  EXPECT_EQ(fit.knots().length(), 2);

  // With a tangent per point a repeated point stays when its tangent differs.
  ZyGeImpFitData3d tang(pts({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}),
                        zyge_test::vecs({{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}}),
                        ZyGe::kUniformKnots, kNoKinks, ZyGeContext::gTol);
  ASSERT_TRUE(tang.hasFitTangents());
  tang.compressFitData();
  EXPECT_EQ(tang.numFitPoints(), 4);
  EXPECT_EQ(tang.numFitTangents(), 4);
  // Custom knots lose the knot of a dropped point with it.
  ZyGeImpFitData3d custom(zyge_test::kv({0, 1, 1.5, 4}),
                          pts({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}), ZyArray<V3>(),
                          kNoKinks, ZyGeContext::gTol);
  custom.compressFitData();
  ASSERT_EQ(custom.numFitPoints(), 3);
  ASSERT_EQ(custom.knots().length(), 3);
  EXPECT_EQ(custom.knotAt(1), 1.0);
  EXPECT_EQ(custom.knotAt(2), 4.0);
  ZyGeImpFitData3d empty;
  EXPECT_TRUE(empty.compressFitData());
  empty.makeClosed();
  EXPECT_EQ(empty.numFitPoints(), 0);
}

TEST(FitData, MakeClosed) {
  // Catches a closing point appended twice, or unequal end tangents.
  ZyGeImpFitData3d closed(pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}), ZyGe::kChordKnots,
                          false, kNoKinks, ZyGeContext::gTol);
  closed.makeClosed();
  EXPECT_EQ(closed.numFitPoints(), 4);
  V3 ts, te;
  ASSERT_TRUE(closed.getTangentAtStart(ts));
  ASSERT_TRUE(closed.getTangentAtEnd(te));
  EXPECT_TRUE(near(ts, te));
  // Point 1 - point n-2: (1,0,0) - (1,1,0), normalized.
  EXPECT_TRUE(near(ts, V3(0, -1, 0)));
  EXPECT_TRUE(closed.isPeriodic());

  ZyGeImpFitData3d open(pts({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}), ZyGe::kChordKnots, false, kNoKinks,
                        ZyGeContext::gTol);
  open.makeClosed();
  ASSERT_EQ(open.numFitPoints(), 4);
  EXPECT_TRUE(near(open.fitPointAt(3), P3(0, 0, 0)));
  EXPECT_NEAR(open.knotAt(3), 4.0 + std::sqrt(8.0), 1e-12);

  // Custom knots get a closing knot in proportion to the closing chord.
  ZyGeImpFitData3d custom(zyge_test::kv({0, 1, 2}), pts({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}),
                          ZyArray<V3>(), kNoKinks, ZyGeContext::gTol);
  custom.makeClosed();
  ASSERT_EQ(custom.knots().length(), 4);
  EXPECT_NEAR(custom.knotAt(3), 2.0 + std::sqrt(8.0) / 4.0 * 2.0, 1e-12);
}

TEST(FitData, AdjustFitPointsMovesAtMostTheTolerance) {
  // Catches moving interior points further than the fit tolerance.
  ZyGeTol tol;
  tol.pointTol = 0.5;
  ZyGeImpFitData3d fit(pts({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), ZyGe::kChordKnots, false, kNoKinks,
                       tol);
  fit.adjustFitPoints();
  const P3 moved = fit.fitPointAt(1);
  EXPECT_LE(moved.distanceTo(P3(1, 1, 0)), 0.5 + 1e-12);
  EXPECT_GT(moved.distanceTo(P3(1, 1, 0)), 0.0);
  EXPECT_NEAR(moved.x, 1.0, 1e-12);  // the data is symmetric about x = 1
  EXPECT_TRUE(near(fit.fitPointAt(0), P3(0, 0, 0)));
  EXPECT_TRUE(near(fit.fitPointAt(2), P3(2, 0, 0)));
  ZyGeTol after;
  fit.getFitTolerance(after);
  EXPECT_EQ(after.pointTol, 0.0);
  // At gTol nothing moves.
  ZyGeImpFitData3d exact(pts({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), ZyGe::kChordKnots, false, kNoKinks,
                         ZyGeContext::gTol);
  exact.adjustFitPoints();
  EXPECT_TRUE(near(exact.fitPointAt(1), P3(1, 1, 0)));
}

TEST(FitData, EqualityIgnoresKinks) {
  // Catches kinks compared, or tangents not compared.
  ZyGeImpFitData3d a(pts({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}), V3(1, 0, 0), V3(0, 1, 0), true, true,
                     ZyGe::kChordKnots, zyge_test::ints({1}), ZyGeContext::gTol);
  ZyGeImpFitData3d b(a);
  EXPECT_TRUE(a.isEqualTo(b, ZyGeContext::gTol));
  b.setKinkIndices(kNoKinks);
  EXPECT_TRUE(a.isEqualTo(b, ZyGeContext::gTol));
  b.setTangentAtEnd(V3(0, 2, 0));
  EXPECT_FALSE(a.isEqualTo(b, ZyGeContext::gTol));
  EXPECT_TRUE(a.isKindOf(ZyGe::kPolyline3d));
  EXPECT_TRUE(a.isKindOf(ZyGe::kPolyline3d, false));  // the inherited form stays visible
  EXPECT_EQ(a.type(false), ZyGe::kPolyline3d);
}

TEST(FitData, MembershipIsByFitPoint) {
  ZyGeImpFitData3d fit(pts({{0, 0, 0}, {3, 4, 0}, {3, 8, 0}}), ZyGe::kChordKnots, false, kNoKinks,
                       ZyGeContext::gTol);
  double u = -1;
  int i = -2;
  EXPECT_TRUE(fit.isOn(P3(3, 4, 0), u, ZyGeContext::gTol));
  EXPECT_DOUBLE_EQ(u, 5.0);
  EXPECT_TRUE(fit.isOn(P3(3, 8, 0), i, ZyGeContext::gTol));
  EXPECT_EQ(i, 2);
  // A point on a segment but not a fit point is not on the data.
  EXPECT_FALSE(fit.isOn(P3(1.5, 2, 0), ZyGeContext::gTol));
  EXPECT_FALSE(fit.isOn(P3(1.5, 2, 0), i, ZyGeContext::gTol));
  EXPECT_EQ(i, -1);
}

TEST(FitData, TransformedTangentsFollowTheKnots) {
  // Catches chord tangents scaled with the map (chord knots scale too, so
  // the derivative with respect to them keeps its length).
  const ZyGeMatrix3d m = ZyGeMatrix3d::scaling(4.0, P3(0, 0, 0));
  struct Row {
    ZyGe::KnotParameterization param;
    double length;
  } rows[] = {{ZyGe::kChordKnots, 1.0}, {ZyGe::kSqrtChordKnots, 2.0}, {ZyGe::kUniformKnots, 4.0}};
  for (const Row& r : rows) {
    ZyGeImpFitData3d fit(pts({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}), V3(1, 0, 0), V3(0, 1, 0), true,
                         true, r.param, kNoKinks, ZyGeContext::gTol);
    fit.transformBy(m);
    EXPECT_TRUE(near(fit.fitPointAt(2), P3(8, 4, 0)));
    EXPECT_NEAR(fit.fitTangentAt(0).length(), r.length, 1e-12);
    EXPECT_NEAR(fit.fitTangentAt(0).y, 0.0, 1e-12);
  }
  ZyGeImpFitData3d fit(pts({{0, 0, 0}, {1, 0, 0}}), V3(1, 0, 0), V3(0, 1, 0), true, true,
                       ZyGe::kChordKnots, kNoKinks, ZyGeContext::gTol);
  fit.translateBy(V3(1, 2, 3));
  EXPECT_TRUE(near(fit.fitPointAt(1), P3(2, 2, 3)));
  EXPECT_TRUE(near(fit.fitTangentAt(0), V3(1, 0, 0)));
  EXPECT_DOUBLE_EQ(fit.knotAt(1), 1.0);
}

TEST(FitDataSampling, CircleWithinTolerance) {
  // Catches an accepted step whose midpoints both miss the curve, and open
  // data from a periodic curve.
  const double eps = 1e-4;
  for (double scale : {1.0, 3.0}) {
    TestCircle circle;
    const V3 shift(2, -1, 5);
    circle.transformBy(ZyGeMatrix3d::translation(shift) *
                       ZyGeMatrix3d::scaling(scale, P3(0, 0, 0)));
    ZyGeImpFitData3d fit(circle, eps);
    const int n = fit.numFitPoints();
    ASSERT_GT(n, 10);
    ASSERT_EQ(fit.numFitTangents(), n);
    ASSERT_EQ(fit.knots().length(), n);
    EXPECT_EQ(fit.getKnotParameterization(), ZyGe::kCustomKnots);
    EXPECT_TRUE(fit.hasEndTangents());
    EXPECT_EQ(fit.knotAt(0), 0.0);
    EXPECT_NEAR(fit.knotAt(n - 1), 2 * M_PI, 1e-12);
    for (int i = 0; i + 1 < n; ++i) {
      const double a = fit.knotAt(i), b = fit.knotAt(i + 1);
      ASSERT_GT(b, a);
      const P3 pa = fit.fitPointAt(i), pb = fit.fitPointAt(i + 1);
      const P3 chord = pa + (pb - pa) * 0.5;
      const P3 hermite = chord + (fit.fitTangentAt(i) - fit.fitTangentAt(i + 1)) * ((b - a) / 8);
      const double t = (a + b) / 2;
      const P3 truth = P3(scale * std::cos(t), scale * std::sin(t), 0) + shift;
      EXPECT_LE(std::min(truth.distanceTo(chord), truth.distanceTo(hermite)), eps) << i;
      EXPECT_LE(pa.distanceTo(P3(scale * std::cos(a), scale * std::sin(a), 0) + shift), 1e-12);
    }
    EXPECT_TRUE(near(fit.fitPointAt(n - 1), fit.fitPointAt(0), 0.0));
    EXPECT_TRUE(near(fit.fitTangentAt(n - 1), fit.fitTangentAt(0), 0.0));
  }
}

TEST(FitDataSampling, LineGivesFewPoints) {
  TestSegment seg;
  ZyGeImpFitData3d fit(seg, 1e-6);
  EXPECT_GE(fit.numFitPoints(), 2);
  EXPECT_LE(fit.numFitPoints(), 4);
  EXPECT_TRUE(near(fit.fitPointAt(fit.numFitPoints() - 1), P3(3, 2, 0.5)));
}

TEST(FitDataSampling, JumpAndBadInputTerminate) {
  // Catches a walk that shrinks its step until t + step == t and then
  // appends duplicates for ever.
  TestJump jump;
  ZyGeImpFitData3d fit(jump, 1e-6);
  const int n = fit.numFitPoints();
  ASSERT_GE(n, 2);
  EXPECT_LE(n, ZyGeImpFitData3d::kMaxSamples);
  for (int i = 0; i + 1 < n; ++i) ASSERT_GT(fit.knotAt(i + 1), fit.knotAt(i));
  EXPECT_TRUE(near(fit.fitPointAt(n - 1), P3(2, 0, 0)));

  TestParabola parabola;
  for (double eps : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
    ZyGeImpFitData3d bad(parabola, eps);
    EXPECT_EQ(bad.numFitPoints(), 0) << eps;
  }
}

}  // namespace
