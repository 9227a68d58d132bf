// NURBS offset support: repeated end control points pulled apart.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/geom_compare.h"
#include "support/test_data.h"
#include "support/test_nurb_curves.h"
#include "support/test_placements.h"
#include "zyge_entity_id.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"

namespace {

using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;
using zyge_test::kv;
using zyge_test::Lcg;
using zyge_test::near;

// A clamped cubic on the points (uniform interior knots), moved by m; rational
// with the given weights when there are any.
ZyGeImpNurbCurve3d cubicOn(const std::vector<P3>& pts, const ZyGeMatrix3d& m,
                           const std::vector<double>& weights = {}) {
  std::vector<double> k(4, 0.0);
  const int spans = static_cast<int>(pts.size()) - 3;
  for (int i = 1; i < spans; ++i) k.push_back(i);
  k.insert(k.end(), 4, spans);
  ZyArray<P3> cps;
  for (const P3& p : pts) cps.append(m * p);
  ZyArray<double> w;
  for (double x : weights) w.append(x);
  ZyGeImpNurbCurve3d c;
  EXPECT_TRUE(c.setDefinitionData(3, kv(k), cps, weights.empty() ? nullptr : &w));
  return c;
}

bool degenerate(const ZyGeImpNurbCurve3d& c) {
  ZyGe::EntityId kind = ZyGe::kNurbCurve3d;
  return c.isDegenerate(kind, ZyGeContext::gTol);
}

// P0, P0, P0, Q, R at the start: the repeats move by 1/1000 and 2/1000 of
// Q - P0, the rest stays. Catches a step that moves the repeats by the same
// amount (they would coincide again), measures from the wrong end or moves
// the differing point itself.
TEST(NurbDuplicateControlPoints, StartRepeatsMoveTowardsFirstDifferingPoint) {
  for (const TestPlacement& pl : testPlacements()) {
    SCOPED_TRACE(pl.name);
    const P3 p0(1, 2, 0), q(4, 3, 1), r(6, 0, 2);
    ZyGeImpNurbCurve3d c = cubicOn({p0, p0, p0, q, r}, pl.m);
    const P3 mp0 = pl.m * p0, mq = pl.m * q, mr = pl.m * r;
    ASSERT_TRUE(degenerate(c));
    ASSERT_TRUE(c.removeDuplicateControlPoints(true, ZyGeContext::gTol));
    const V3 v = mq - mp0;
    const double eps = 1e-12 * pl.k;
    EXPECT_TRUE(near(c.controlPointAt(0), mp0, eps));
    EXPECT_TRUE(near(c.controlPointAt(1), mp0 + v / 1000.0, eps));
    EXPECT_TRUE(near(c.controlPointAt(2), mp0 + v * (2.0 / 1000.0), eps));
    EXPECT_TRUE(near(c.controlPointAt(3), mq, eps));
    EXPECT_TRUE(near(c.controlPointAt(4), mr, eps));
    // The start derivative exists again and points along the leg.
    ZyArray<V3> d;
    c.evalPoint(0.0, 1, d);
    EXPECT_TRUE(d[0].isCodirectionalTo(v));
    EXPECT_FALSE(degenerate(c));
  }
}

// The end form walks backwards from the last point.
TEST(NurbDuplicateControlPoints, EndRepeatsMoveBackwards) {
  for (const TestPlacement& pl : testPlacements()) {
    SCOPED_TRACE(pl.name);
    const P3 a(0, 0, 0), b(2, 1, 0), e(5, 5, 5);
    ZyGeImpNurbCurve3d c = cubicOn({a, b, e, e, e, e}, pl.m);
    const V3 v = pl.m * b - pl.m * e;
    EXPECT_FALSE(c.removeDuplicateControlPoints(true, ZyGeContext::gTol));  // start is regular
    ASSERT_TRUE(c.removeDuplicateControlPoints(false, ZyGeContext::gTol));
    const double eps = 1e-12 * pl.k;
    EXPECT_TRUE(near(c.controlPointAt(5), pl.m * e, eps));
    EXPECT_TRUE(near(c.controlPointAt(4), pl.m * e + v / 1000.0, eps));
    EXPECT_TRUE(near(c.controlPointAt(3), pl.m * e + v * 0.002, eps));
    EXPECT_TRUE(near(c.controlPointAt(2), pl.m * e + v * 0.003, eps));
    EXPECT_TRUE(near(c.controlPointAt(1), pl.m * b, eps));
  }
}

// Nothing to repair: a regular end, a curve whose points all coincide (no
// direction to move along), a curve without a definition.
TEST(NurbDuplicateControlPoints, NothingToRepairLeavesTheCurve) {
  const ZyGeMatrix3d id;
  const P3 p(1, 1, 1);
  struct Row {
    const char* name;
    ZyGeImpNurbCurve3d curve;
  } rows[] = {
      {"regular", cubicOn({P3(0, 0, 0), P3(1, 1, 0), P3(2, 0, 0), P3(3, 1, 0)}, id)},
      {"all coincide", cubicOn({p, p, p, p, p}, id)},
      {"no definition", ZyGeImpNurbCurve3d(3, false)},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ZyGeImpNurbCurve3d before(row.curve);
    EXPECT_FALSE(row.curve.removeDuplicateControlPoints(true, ZyGeContext::gTol));
    EXPECT_FALSE(row.curve.removeDuplicateControlPoints(false, ZyGeContext::gTol));
    for (int i = 0; i < before.numControlPoints(); ++i)
      EXPECT_TRUE(near(row.curve.controlPointAt(i), before.controlPointAt(i), 0.0));
  }
}

// A rational curve repeats a point in position while its stored (weighted)
// points differ: comparing stored points would find no repeat, moving them
// would move the position by the weight factor. Positions move, weights stay.
TEST(NurbDuplicateControlPoints, RationalCurveMovesPositionsAndKeepsWeights) {
  const ZyGeMatrix3d id;
  const P3 p0(1, 0, 0), q(3, 2, 0), r(5, 0, 0);
  ZyGeImpNurbCurve3d c = cubicOn({p0, p0, p0, q, r}, id, {1.0, 2.0, 0.5, 1.5, 1.0});
  ASSERT_TRUE(c.removeDuplicateControlPoints(true, ZyGeContext::gTol));
  const V3 v = q - p0;
  EXPECT_TRUE(near(c.controlPointAt(1), p0 + v / 1000.0, 1e-13));
  EXPECT_TRUE(near(c.controlPointAt(2), p0 + v * 0.002, 1e-13));
  EXPECT_EQ(c.weightAt(1), 2.0);
  EXPECT_EQ(c.weightAt(2), 0.5);
}

// After the repair the curve evaluates its new points: the derivative that
// decided the repair loaded the span, and a stale span would still answer
// with the old points. Truth: a fresh curve on the expected points.
TEST(NurbDuplicateControlPoints, RepairedCurveEvaluatesItsNewPoints) {
  const ZyGeMatrix3d id;
  const P3 p0(0, 0, 0), q(3, 0, 3);
  ZyGeImpNurbCurve3d c = cubicOn({p0, p0, p0, q}, id);
  c.evalPoint(0.5);
  ASSERT_TRUE(c.removeDuplicateControlPoints(true, ZyGeContext::gTol));
  const V3 v = q - p0;
  const ZyGeImpNurbCurve3d truth = cubicOn({p0, p0 + v / 1000.0, p0 + v * 0.002, q}, id);
  for (double t : {0.0, 0.1, 0.5, 0.9, 1.0})
    EXPECT_TRUE(near(c.evalPoint(t), truth.evalPoint(t), 1e-14)) << t;
}

// The copying form answers only for degenerate curves and never touches the
// curve it is asked of.
TEST(NurbDuplicateControlPoints, CopyingFormRepairsDegenerateCurvesOnly) {
  const ZyGeMatrix3d id;
  const P3 p0(1, 2, 3), q(2, 2, 3), r(2, 4, 3);
  const ZyGeImpNurbCurve3d regular = cubicOn({p0, q, r, P3(0, 4, 3)}, id);
  EXPECT_EQ(regular.removeDuplicateControlPoints(ZyGeContext::gTol), nullptr);

  // Repeats at both ends: both are repaired in the copy.
  const ZyGeImpNurbCurve3d both = cubicOn({p0, p0, q, r, r}, id);
  ASSERT_TRUE(degenerate(both));
  std::unique_ptr<ZyGeImpNurbCurve3d> fixed(both.removeDuplicateControlPoints(ZyGeContext::gTol));
  ASSERT_NE(fixed, nullptr);
  EXPECT_FALSE(degenerate(*fixed));
  EXPECT_TRUE(near(fixed->controlPointAt(1), p0 + (q - p0) / 1000.0, 1e-13));
  EXPECT_TRUE(near(fixed->controlPointAt(3), r + (q - r) / 1000.0, 1e-13));
  EXPECT_TRUE(near(both.controlPointAt(1), p0, 0.0));
  EXPECT_TRUE(near(both.controlPointAt(3), r, 0.0));

  // A point-like curve stays degenerate: no repair.
  const ZyGeImpNurbCurve3d point = cubicOn({p0, p0, p0, p0}, id);
  EXPECT_EQ(point.removeDuplicateControlPoints(ZyGeContext::gTol), nullptr);
}

// ---------------------------------------------------------------------------
// Seam smoothing and the exact offset

// A closed clamped cubic loop A B C D E A whose seam turns by `kink` (E
// lifted off the line through A and B by that much): counterclockwise in
// XY, so a positive distance about +Z moves inwards.
ZyGeImpNurbCurve3d seamLoop(double kink, const std::vector<double>& weights = {},
                            const P3& a = P3(0, 0, 0)) {
  const V3 off = a - P3::kOrigin;
  return cubicOn(
      {a, P3(2, 0, 0) + off, P3(3, 2, 0) + off, P3(0, 3, 0) + off, P3(-1.6, kink, 0) + off, a},
      ZyGeMatrix3d(), weights);
}

// The seam tangents of a clamped curve: end derivative against start.
double seamSine(const ZyGeImpCurve3d& c, double s, double e) {
  ZyArray<V3> ds, de;
  c.evalPoint(s, 1, ds);
  c.evalPoint(e, 1, de);
  return ds[0].normal().crossProduct(de[0].normal()).length();
}

const V3 kZ(0, 0, 1);

// A seam off by 1e-8 leaves an offset gap of about |d| 6e-9: the copy gets
// E on the line and the last point on A exactly; the seam tangents line up
// and the offset of the copy closes. Catches a repair that moves the wrong
// point or leaves the last point where it was.
TEST(NurbSmoothForOffset, HairlineSeamIsMadeTangentContinuous) {
  const ZyGeImpNurbCurve3d c = seamLoop(1e-8);
  ASSERT_GT(seamSine(c, 0.0, 3.0), 1e-9);
  std::unique_ptr<ZyGeImpNurbCurve3d> s(c.smoothForOffset(0.5, kZ, ZyGeContext::gTol));
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(near(s->controlPointAt(4), P3(-1.6, 0, 0), 1e-15));
  EXPECT_TRUE(near(s->controlPointAt(5), P3(0, 0, 0), 0.0));
  EXPECT_LT(seamSine(*s, 0.0, 3.0), 1e-15);
  const ZyGeImpOffsetCurve3d offset(*s, kZ, 0.5, true);
  ZyGeImpInterval iv;
  P3 ps, pe;
  offset.getInterval(iv, ps, pe);
  EXPECT_TRUE(ps.isEqualTo(pe, ZyGeContext::gTol));
}

// A rational loop off its origin: the weighted points of A, B and E are
// nowhere near a line, their positions are. Catches a repair on the stored
// points (it finds no almost-straight seam, or bends the wrong one).
TEST(NurbSmoothForOffset, RationalSeamIsJudgedByPositions) {
  const ZyGeImpNurbCurve3d c = seamLoop(1e-8, {1, 2, 1, 1, 3, 1}, P3(1, 1, 0));
  std::unique_ptr<ZyGeImpNurbCurve3d> s(c.smoothForOffset(0.5, kZ, ZyGeContext::gTol));
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(near(s->controlPointAt(4), P3(-0.6, 1, 0), 1e-15));
  EXPECT_EQ(s->weightAt(4), 3.0);
  EXPECT_LT(seamSine(*s, 0.0, 3.0), 1e-15);
}

// No repair: a seam that is tangent-continuous already (the offset closes),
// a corner (gap far above 1e-6), an open curve, a periodic curve.
TEST(NurbSmoothForOffset, NoRepairOutsideTheHairlineCase) {
  Lcg g{3};
  struct Row {
    const char* name;
    ZyGeImpNurbCurve3d curve;
  } rows[] = {
      {"smooth seam", seamLoop(0.0)},
      {"corner", seamLoop(0.1)},
      {"open", cubicOn({P3(0, 0, 0), P3(1, 1, 0), P3(2, 0, 0), P3(3, 1, 0)}, ZyGeMatrix3d())},
      {"periodic", randomNurbCurve(g, 3, 6, true, false)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.curve.smoothForOffset(0.5, kZ, ZyGeContext::gTol), nullptr);
  }
}

// The exact offset of the hairline seam is an offset curve over the
// smoothed copy: closed, at the distance from the original everywhere; a
// curve of a 2D handle gets the 2D offset tag. With the arrays given it
// reports the same backward runs as the generic offset of the smoothed copy.
TEST(NurbExactOffset, HairlineSeamOffsetsTheSmoothedCopy) {
  ZyGeImpNurbCurve3d c = seamLoop(1e-8);
  // Outwards (the loop is convex): the distance is the offset everywhere.
  std::unique_ptr<ZyGeImpEntity3d> e(
      c.exactOffset(-0.5, kZ, nullptr, nullptr, ZyGe::kOffsetJoinArc, ZyGeContext::gTol));
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->isKindOf(ZyGe::kOffsetCurve3d, false));
  EXPECT_EQ(e->entityTag, ZyGe::kOffsetCurve3d);
  const auto* off = static_cast<const ZyGeImpCurve3d*>(e.get());
  ZyGeImpInterval iv;
  P3 ps, pe;
  off->getInterval(iv, ps, pe);
  EXPECT_TRUE(ps.isEqualTo(pe, ZyGeContext::gTol));
  for (int i = 0; i <= 60; ++i) {
    const double t = 3.0 * i / 60;
    EXPECT_NEAR(c.distanceTo(off->evalPoint(t), ZyGeContext::gTol), 0.5, 1e-6) << t;
  }

  c.entityTag = -ZyGe::kNurbCurve2d;
  std::unique_ptr<ZyGeImpEntity3d> e2(
      c.exactOffset(0.5, kZ, nullptr, nullptr, ZyGe::kOffsetJoinArc, ZyGeContext::gTol));
  ASSERT_NE(e2, nullptr);
  EXPECT_EQ(e2->entityTag, -ZyGe::kOffsetCurve2d);

  // Inwards by 2: the loop's tight turns give backward runs.
  c.entityTag = ZyGe::kNurbCurve3d;
  ZyArray<double> lo, hi, lo2, hi2;
  std::unique_ptr<ZyGeImpEntity3d> e3(
      c.exactOffset(2.0, kZ, &lo, &hi, ZyGe::kOffsetJoinArc, ZyGeContext::gTol));
  std::unique_ptr<ZyGeImpNurbCurve3d> s(c.smoothForOffset(2.0, kZ, ZyGeContext::gTol));
  ASSERT_NE(s, nullptr);
  std::unique_ptr<ZyGeImpEntity3d> e4(
      s->ZyGeImpCurve3d::exactOffset(2.0, kZ, &lo2, &hi2, ZyGe::kOffsetJoinArc, ZyGeContext::gTol));
  ASSERT_NE(e3, nullptr);
  EXPECT_GT(lo.length(), 0);
  ASSERT_EQ(lo.length(), lo2.length());
  ASSERT_EQ(hi.length(), hi2.length());
  for (int i = 0; i < lo.length(); ++i) EXPECT_NEAR(lo[i], lo2[i], 1e-9);
  for (int i = 0; i < hi.length(); ++i) EXPECT_NEAR(hi[i], hi2[i], 1e-9);
}

// Other curves: a closed curve with a corner at its seam gets the generic
// offset, bridged at the corner (a composite); a smooth open curve an
// offset curve at the distance; a degenerate curve none.
TEST(NurbExactOffset, GenericAndDegenerateCases) {
  const ZyGeImpNurbCurve3d corner = seamLoop(0.1);
  std::unique_ptr<ZyGeImpEntity3d> a(
      corner.exactOffset(-0.3, kZ, nullptr, nullptr, ZyGe::kOffsetJoinArc, ZyGeContext::gTol));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isKindOf(ZyGe::kCompositeCurve3d, false));

  const ZyGeImpNurbCurve3d open =
      cubicOn({P3(0, 0, 0), P3(1, 1, 0), P3(2, 0, 0), P3(3, 1, 0)}, ZyGeMatrix3d());
  std::unique_ptr<ZyGeImpEntity3d> b(
      open.exactOffset(0.1, kZ, nullptr, nullptr, ZyGe::kOffsetJoinArc, ZyGeContext::gTol));
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->isKindOf(ZyGe::kOffsetCurve3d, false));
  const auto* ob = static_cast<const ZyGeImpCurve3d*>(b.get());
  for (double t : {0.0, 0.3, 0.5, 0.8, 1.0})
    EXPECT_NEAR(open.distanceTo(ob->evalPoint(t), ZyGeContext::gTol), 0.1, 1e-9) << t;

  const P3 p0(1, 1, 1), q(2, 1, 1);
  const ZyGeImpNurbCurve3d degenerate = cubicOn({p0, p0, p0, q}, ZyGeMatrix3d());
  EXPECT_EQ(
      degenerate.exactOffset(0.1, kZ, nullptr, nullptr, ZyGe::kOffsetJoinArc, ZyGeContext::gTol),
      nullptr);
}

}  // namespace
