// The curve base: kinds, evaluation through the cursor, the interval and
// membership bodies, the forwarding chain of the closest-point family, the
// bound block of a degenerate curve, the chord-box pre-test and the generic
// answers of the remaining slots, all on curves that supply only the pure
// operations (tests/support/test_curves.h).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

#include "support/geom_compare.h"
#include "support/test_curves.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

using zyge_test::near;

// A placement far from the origin: rotation about a skew axis through a
// distant point, uniform scale 1000, translation.
ZyGeMatrix3d farPlacement() {
  const ZyGeVector3d axis = ZyGeVector3d(1.0, 2.0, 2.0) / 3.0;
  return ZyGeMatrix3d::translation(ZyGeVector3d(4e4, -2e4, 3e4)) *
         ZyGeMatrix3d::scaling(1000.0, ZyGePoint3d::kOrigin) *
         ZyGeMatrix3d::rotation(0.7, axis, ZyGePoint3d(3.0, -1.0, 2.0));
}

// ---- Kinds ----------------------------------------------------------------------

TEST(ImpCurveKind, ThreeDimensionalCurve) {
  TestParabola c;
  for (bool pub : {false, true}) {
    EXPECT_TRUE(c.isKindOf(ZyGe::kCurve3d, pub));
    EXPECT_TRUE(c.isKindOf(ZyGe::kEntity3d, pub));
    EXPECT_TRUE(c.isKindOf(ZyGe::kImpObject, pub));
    EXPECT_FALSE(c.isKindOf(ZyGe::kCurve2d, pub));
    EXPECT_FALSE(c.isKindOf(ZyGe::kEntity2d, pub));
    EXPECT_FALSE(c.isKindOf(ZyGe::kLinearEnt3d, pub));
  }
}

// A curve carried by a 2D handle is a 2D curve as the public sees it and a 3D
// curve as the implementation sees it.
TEST(ImpCurveKind, TwoDimensionalCurveByPublicKindOnly) {
  TestParabola c;
  c.entityTag = -ZyGe::kCurve2d;
  EXPECT_TRUE(c.isKindOf(ZyGe::kCurve2d, true));
  EXPECT_TRUE(c.isKindOf(ZyGe::kEntity2d, true));
  EXPECT_FALSE(c.isKindOf(ZyGe::kCurve3d, true));
  EXPECT_FALSE(c.isKindOf(ZyGe::kEntity3d, true));
  EXPECT_TRUE(c.isKindOf(ZyGe::kCurve3d, false));
  EXPECT_TRUE(c.isKindOf(ZyGe::kEntity3d, false));
  EXPECT_FALSE(c.isKindOf(ZyGe::kCurve2d, false));
  EXPECT_TRUE(c.isKindOf(ZyGe::kImpObject, true));
}

// ---- Evaluation -----------------------------------------------------------------

// Closed forms of the parabola and its derivatives, plain and placed; a curve
// base that evaluated anything but the curve's own evaluate (or dropped the
// placement) fails.
TEST(ImpCurveEval, ParabolaThroughTheCursorMatchesClosedForm) {
  const ZyGeMatrix3d placements[] = {ZyGeMatrix3d(), farPlacement()};
  for (const ZyGeMatrix3d& m : placements) {
    TestParabola c;
    c.transformBy(m);
    const double eps = m.isEqualTo(ZyGeMatrix3d()) ? 1e-14 : 1e-8;
    for (double t : {-2.0, -0.5, 0.0, 1.25, 2.0}) {
      ZyGeImpPointOnCurve3d cursor(c, t, true);
      EXPECT_TRUE(near(cursor.point(), m * ZyGePoint3d(t, t * t, 0.0), eps)) << t;
      EXPECT_TRUE(near(cursor.deriv(1), m * ZyGeVector3d(1.0, 2.0 * t, 0.0), eps)) << t;
      EXPECT_TRUE(near(cursor.deriv(2), m * ZyGeVector3d(0.0, 2.0, 0.0), eps)) << t;
      EXPECT_TRUE(near(cursor.deriv(3), ZyGeVector3d(0.0, 0.0, 0.0), eps)) << t;

      ZyArray<ZyGeVector3d> d;
      const ZyGePoint3d p = c.evalPoint(t, 2, d);
      EXPECT_TRUE(near(p, cursor.point(), 0.0));
      ASSERT_EQ(d.length(), 2);
      EXPECT_TRUE(near(d[0], cursor.deriv(1), 0.0));
      EXPECT_TRUE(near(d[1], cursor.deriv(2), 0.0));
      EXPECT_TRUE(near(c.evalPoint(t), p, 0.0));
    }
  }
}

TEST(ImpCurveEval, CircleAndReversedCircle) {
  TestCircle c;
  for (double t : {0.0, 1.0, kPi, 5.5}) {
    ZyArray<ZyGeVector3d> d;
    const ZyGePoint3d p = c.evalPoint(t, 2, d);
    EXPECT_TRUE(near(p, ZyGePoint3d(std::cos(t), std::sin(t), 0.0), 1e-15));
    EXPECT_TRUE(near(d[0], ZyGeVector3d(-std::sin(t), std::cos(t), 0.0), 1e-15));
    EXPECT_TRUE(near(d[1], ZyGeVector3d(-std::cos(t), -std::sin(t), 0.0), 1e-15));
  }
  // Reversed: the point at s is the old point at -s, the tangent flips.
  std::unique_ptr<ZyGeImpCurve3d> r(static_cast<ZyGeImpCurve3d*>(c.copy()));
  r->reverseParam();
  ZyGeImpInterval iv;
  r->getInterval(iv, false, false);
  EXPECT_DOUBLE_EQ(iv.lowerBound(), -kTwoPi);
  EXPECT_DOUBLE_EQ(iv.upperBound(), 0.0);
  ZyArray<ZyGeVector3d> d, e;
  EXPECT_TRUE(near(r->evalPoint(-1.0, 1, d), c.evalPoint(1.0, 1, e), 1e-15));
  EXPECT_TRUE(near(d[0], -e[0], 1e-15));
}

TEST(ImpCurveEval, DerivativeArrayHoldsExactlyN) {
  TestParabola c;
  ZyArray<ZyGeVector3d> d;
  d.append(ZyGeVector3d(9.0, 9.0, 9.0));
  c.evalPoint(1.0, 0, d);
  EXPECT_EQ(d.length(), 0);  // emptied, not appended to
  c.evalPoint(1.0, 5, d);
  ASSERT_EQ(d.length(), 5);
  EXPECT_TRUE(near(d[0], ZyGeVector3d(1.0, 2.0, 0.0), 0.0));
  EXPECT_TRUE(near(d[3], ZyGeVector3d(0.0, 0.0, 0.0), 0.0));  // beyond order 3: zero
  EXPECT_TRUE(near(d[4], ZyGeVector3d(0.0, 0.0, 0.0), 0.0));
  c.evalPoint(1.0, -3, d);
  EXPECT_EQ(d.length(), 0);
}

// The parabola's x coordinate is its parameter, so the one-sided evaluations
// expose the parameter they used: 1e-20 aside when that changes t, else the
// first doubled step that does (the neighbouring double). A body that always
// used the neighbouring double, or a fixed step, fails one of the rows.
TEST(ImpCurveEval, OneSidedEvaluationSteps) {
  TestParabola c;
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Row {
    double t, left, right;
  };
  const Row rows[] = {
      {0.0, -1e-20, 1e-20},
      {0.5, std::nextafter(0.5, -inf), std::nextafter(0.5, inf)},
      {1e10, std::nextafter(1e10, -inf), std::nextafter(1e10, inf)},
      {-3.0, std::nextafter(-3.0, -inf), std::nextafter(-3.0, inf)},
  };
  for (const Row& row : rows) {
    ZyArray<ZyGeVector3d> d;
    EXPECT_EQ(c.evalPointOnLeft(row.t, 1, d).x, row.left) << row.t;
    ASSERT_EQ(d.length(), 1);
    EXPECT_EQ(c.evalPointOnRight(row.t, 1, d).x, row.right) << row.t;
  }
  // No step changes an infinite parameter; the search still ends.
  ZyArray<ZyGeVector3d> d;
  static_cast<void>(c.evalPointOnLeft(inf, 0, d));
  static_cast<void>(c.evalPointOnRight(-inf, 0, d));
}

// ---- Interval, end points, closedness, membership by parameter ------------------

TEST(ImpCurveInterval, EndPointsFollowTheBoundedSides) {
  TestParabola c;
  ZyGeImpInterval iv;
  ZyGePoint3d s(7, 7, 7), e(7, 7, 7);
  c.getInterval(iv, s, e);
  EXPECT_TRUE(iv.isBounded());
  EXPECT_TRUE(near(s, ZyGePoint3d(-2.0, 4.0, 0.0), 0.0));
  EXPECT_TRUE(near(e, ZyGePoint3d(2.0, 4.0, 0.0), 0.0));
  EXPECT_TRUE(c.hasStartPoint(s));
  EXPECT_TRUE(c.hasEndPoint(e));

  // Bounded below only: both points are the start point.
  c.setInterval(ZyGeImpInterval(true, 1.0, 1e-12), false);
  s.set(7, 7, 7);
  e.set(7, 7, 7);
  c.getInterval(iv, s, e);
  EXPECT_TRUE(near(s, ZyGePoint3d(1.0, 1.0, 0.0), 0.0));
  EXPECT_TRUE(near(e, ZyGePoint3d(1.0, 1.0, 0.0), 0.0));
  EXPECT_TRUE(c.hasStartPoint(s));
  EXPECT_FALSE(c.hasEndPoint(e));

  // Bounded above only: both points are the end point.
  c.setInterval(ZyGeImpInterval(false, -1.0, 1e-12), false);
  c.getInterval(iv, s, e);
  EXPECT_TRUE(near(s, ZyGePoint3d(-1.0, 1.0, 0.0), 0.0));
  EXPECT_TRUE(near(e, ZyGePoint3d(-1.0, 1.0, 0.0), 0.0));
  EXPECT_FALSE(c.hasStartPoint(s));
  EXPECT_TRUE(c.hasEndPoint(e));

  // Unbounded: the points are not written.
  c.setInterval(ZyGeImpInterval(), false);
  s.set(7, 7, 7);
  e.set(8, 8, 8);
  c.getInterval(iv, s, e);
  EXPECT_TRUE(near(s, ZyGePoint3d(7, 7, 7), 0.0));
  EXPECT_TRUE(near(e, ZyGePoint3d(8, 8, 8), 0.0));
}

TEST(ImpCurveInterval, ClosedMeansBoundedWithEqualEndsUnderTol) {
  TestParabola p;
  EXPECT_FALSE(p.isClosed(ZyGeContext::gTol));

  TestCircle c;
  EXPECT_TRUE(c.isClosed(ZyGeContext::gTol));
  c.setInterval(ZyGeImpInterval(0.0, kPi, 1e-12), false);
  EXPECT_FALSE(c.isClosed(ZyGeContext::gTol));
  c.setInterval(ZyGeImpInterval(true, 0.0, 1e-12), false);
  EXPECT_FALSE(c.isClosed(ZyGeContext::gTol));  // one open side: never closed

  // A gap of about 1e-11 closes under 1e-10 but not under 1e-13.
  c.setInterval(ZyGeImpInterval(0.0, kTwoPi - 1e-11, 1e-12), false);
  ZyGeTol tight;
  tight.pointTol = 1e-13;
  EXPECT_TRUE(c.isClosed(ZyGeContext::gTol));
  EXPECT_FALSE(c.isClosed(tight));
}

TEST(ImpCurveInterval, ParameterMembership) {
  TestParabola p;
  for (double t : {-2.0, 0.0, 2.0}) EXPECT_TRUE(p.isOn(t, ZyGeContext::gTol)) << t;
  EXPECT_FALSE(p.isOn(2.5, ZyGeContext::gTol));
  EXPECT_FALSE(p.isOn(-2.0 - 1e-9, ZyGeContext::gTol));  // bounds compare exactly

  // Outside a closed curve's interval, a parameter whose point is the start
  // point is on the curve.
  TestCircle c;
  EXPECT_TRUE(c.isOn(-kTwoPi, ZyGeContext::gTol));
  EXPECT_TRUE(c.isOn(2.0 * kTwoPi, ZyGeContext::gTol));
  EXPECT_FALSE(c.isOn(7.0, ZyGeContext::gTol));

  p.setInterval(ZyGeImpInterval(), false);  // unbounded: everything is on
  EXPECT_TRUE(p.isOn(1e6, ZyGeContext::gTol));
}

// ---- The closest-point family forwards down to getClosestPointTo ----------------

// A parabola that answers the point search itself (dense scan, then golden
// section), to drive the forwarding bodies of the curve base.
class SearchingParabola : public TestParabola {
 public:
  using ZyGeImpCurve3d::getClosestPointTo;
  void getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                         const ZyGeTol&) const override {
    ZyGeImpInterval iv;
    getInterval(iv, false, false);
    const double lo = iv.lowerBound(), hi = iv.upperBound();
    const auto dist2 = [&](double t) { return (evalPoint(t) - point).lengthSqrd(); };
    constexpr int kCells = 400;
    const double h = (hi - lo) / kCells;
    int best = 0;
    for (int i = 1; i <= kCells; ++i) {
      if (dist2(lo + i * h) < dist2(lo + best * h)) best = i;
    }
    double a = std::fmax(lo, lo + (best - 1) * h), b = std::fmin(hi, lo + (best + 1) * h);
    for (int k = 0; k < 200; ++k) {
      const double m1 = a + 0.381966011250105 * (b - a), m2 = a + 0.618033988749895 * (b - a);
      if (dist2(m1) < dist2(m2)) {
        b = m2;
      } else {
        a = m1;
      }
    }
    cursor.setCurve(*this, true);
    cursor.setParameter(0.5 * (a + b));
  }
};

TEST(ImpCurveClosest, ForwardingChainPlainAndPlaced) {
  const ZyGeMatrix3d placements[] = {ZyGeMatrix3d(), farPlacement()};
  const double scales[] = {1.0, 1000.0};
  for (int i = 0; i < 2; ++i) {
    const ZyGeMatrix3d& m = placements[i];
    const double k = scales[i];
    SearchingParabola c;
    c.transformBy(m);
    ZyGeTol tol;
    tol.pointTol = 1e-9 * k;

    // Below the vertex (y < 1/2) the vertex is nearest, here at distance 1.
    const ZyGePoint3d below = m * ZyGePoint3d(0.0, -1.0, 0.0);
    double param = 99.0;
    EXPECT_TRUE(near(c.closestPointTo(below, param, tol), m * ZyGePoint3d::kOrigin, 1e-6 * k));
    EXPECT_NEAR(param, 0.0, 1e-6);
    EXPECT_TRUE(near(c.closestPointTo(below, tol), m * ZyGePoint3d::kOrigin, 1e-6 * k));
    EXPECT_NEAR(c.distanceTo(below, tol), 1.0 * k, 1e-9 * k);

    // Points of the curve: on, with their parameter.
    for (double t : {-2.0, -0.75, 1.0, 1.5}) {
      const ZyGePoint3d q = m * ZyGePoint3d(t, t * t, 0.0);
      EXPECT_NEAR(c.paramOf(q, tol), t, 1e-9) << t;
      double at = 99.0;
      EXPECT_TRUE(c.isOn(q, at, tol)) << t;
      EXPECT_NEAR(at, t, 1e-9) << t;
      EXPECT_TRUE(c.isOn(q, tol)) << t;
      EXPECT_TRUE(c.isWithinBounds(q, tol)) << t;
      EXPECT_TRUE(c.isWithinBounds(c, q, tol)) << t;
    }
    // Off the curve by 0.01 along y: not on, but its parameter is reported.
    const ZyGePoint3d off = m * ZyGePoint3d(1.0, 1.01, 0.0);
    double at = 99.0;
    EXPECT_FALSE(c.isOn(off, at, tol));
    EXPECT_NE(at, 99.0);
    EXPECT_FALSE(c.isOn(off, tol));
    EXPECT_FALSE(c.isWithinBounds(off, tol));
  }
}

// ---- Bound block of a degenerate curve ------------------------------------------

TEST(ImpCurveBoundBlock, DegenerateCurveIsTheBoxOfItsEnds) {
  TestParabola c;
  c.degenerate = true;
  c.setInterval(ZyGeImpInterval(-2.0, 1.0, 1e-12), false);
  for (bool oriented : {false, true}) {
    const ZyGeImpBoundBlock3d b = c.boundBlock(3, oriented);
    ZyGePoint3d base;
    ZyGeVector3d d1, d2, d3;
    b.get(base, d1, d2, d3);
    EXPECT_TRUE(b.isBox());
    // Box of (-2, 4, 0) and (1, 1, 0), not swollen.
    EXPECT_TRUE(near(base, ZyGePoint3d(-2.0, 1.0, 0.0), 0.0));
    EXPECT_TRUE(near(d1, ZyGeVector3d(3.0, 0.0, 0.0), 0.0));
    EXPECT_TRUE(near(d2, ZyGeVector3d(0.0, 3.0, 0.0), 0.0));
    EXPECT_TRUE(near(d3, ZyGeVector3d(0.0, 0.0, 0.0), 0.0));
  }

  // One end only: the box of that point.
  c.setInterval(ZyGeImpInterval(true, 1.0, 1e-12), false);
  ZyGePoint3d lo, hi;
  c.boundBlock(3, false).getMinMaxPoints(lo, hi);
  EXPECT_TRUE(near(lo, ZyGePoint3d(1.0, 1.0, 0.0), 0.0));
  EXPECT_TRUE(near(hi, ZyGePoint3d(1.0, 1.0, 0.0), 0.0));

  // No end at all: the default block.
  c.setInterval(ZyGeImpInterval(), false);
  const ZyGeImpBoundBlock3d none = c.boundBlock(3, false);
  EXPECT_FALSE(none.isBox());
  none.getMinMaxPoints(lo, hi);
  EXPECT_TRUE(near(lo, ZyGePoint3d::kOrigin, 0.0));
  EXPECT_TRUE(near(hi, ZyGePoint3d::kOrigin, 0.0));
}

// ---- Chord-box pre-test ---------------------------------------------------------

TEST(ImpCurveBoundaries, ChordBoxesAtEachDepth) {
  TestParabola p;
  const ZyGeImpInterval left(-2.0, -1.0, 1e-12), right(1.0, 2.0, 1e-12);
  EXPECT_FALSE(p.boundariesOverlap(left, right, 0));  // x ranges apart
  const ZyGeImpInterval wide(-1.5, 2.0, 1e-12);
  EXPECT_TRUE(p.boundariesOverlap(left, wide, 0));

  // Two disjoint arcs of the circle, [0.1, 1] and the long way round from
  // 1.1 to 6: their chord boxes overlap, the boxes of their halves do not. A
  // body that never recursed, or recursed at depth 0, fails.
  TestCircle c;
  const ZyGeImpInterval shortArc(0.1, 1.0, 1e-12), longArc(1.1, 6.0, 1e-12);
  EXPECT_TRUE(c.boundariesOverlap(shortArc, longArc, 0));
  EXPECT_FALSE(c.boundariesOverlap(shortArc, longArc, 1));
  EXPECT_FALSE(c.boundariesOverlap(shortArc, longArc, 3));

  // Ranges sharing an arc overlap at every depth; a huge depth still ends.
  const ZyGeImpInterval upper(0.0, kPi, 1e-12), side(kPi / 2, 1.5 * kPi, 1e-12);
  for (int depth : {0, 1, 3, 1000}) EXPECT_TRUE(c.boundariesOverlap(upper, side, depth));
  EXPECT_FALSE(c.boundariesOverlap(shortArc, longArc, 1000));
  EXPECT_TRUE(c.boundariesOverlap(shortArc, longArc, -1));  // a negative depth acts as 0
}

// The test ignores z: chords apart in z only still overlap.
TEST(ImpCurveBoundaries, ZIsIgnored) {
  TestParabola a;
  // The exact quarter turn (x, y, z) -> (z, y, -x) makes it (0, t^2, -t):
  // [-2, -1] and [1, 2] now share their x and y ranges and differ in z alone.
  ZyGeMatrix3d turn;
  turn.entry[0][0] = 0.0;
  turn.entry[0][2] = 1.0;
  turn.entry[2][0] = -1.0;
  turn.entry[2][2] = 0.0;
  a.transformBy(turn);
  const ZyGeImpInterval left(-2.0, -1.0, 1e-12), right(1.0, 2.0, 1e-12);
  EXPECT_TRUE(a.boundariesOverlap(left, right, 0));
  EXPECT_TRUE(a.boundariesOverlap(left, right, 2));
}

// ---- Generic answers of the remaining slots ------------------------------------

TEST(ImpCurveDefaults, GenericAnswers) {
  TestParabola c;
  const TestEntity planeStandIn(ZyGe::kPlane);
  const auto& plane = *reinterpret_cast<const ZyGeImpPlanarEnt*>(&planeStandIn);
  EXPECT_EQ(c.project(plane, ZyGeVector3d::kZAxis, ZyGeContext::gTol), nullptr);

  ZyArray<void*> pieces;
  ZyArray<int> flags;
  pieces.append(&c);
  flags.append(1);
  EXPECT_FALSE(c.explode(pieces, flags, nullptr));
  EXPECT_EQ(pieces.length(), 0);
  EXPECT_EQ(flags.length(), 0);

  EXPECT_FALSE(c.tweak(true, ZyGePoint3d(5.0, 5.0, 5.0)));
  EXPECT_TRUE(near(c.evalPoint(-2.0), ZyGePoint3d(-2.0, 4.0, 0.0), 0.0));  // unchanged

  ZyArray<double> breaks;
  breaks.append(0.25);
  EXPECT_FALSE(c.getParamsOfC1Discontinuity(breaks, ZyGeContext::gTol));
  ASSERT_EQ(breaks.length(), 1);  // untouched
  EXPECT_EQ(breaks[0], 0.25);

  EXPECT_EQ(c.offsetBaseCurve(), nullptr);
}

// Without a class-specific carrier test, only equal curves overlap unbounded,
// and then in the same direction.
TEST(ImpCurveDefaults, UnboundedOverlapIsEquality) {
  TestParabola c;
  std::unique_ptr<ZyGeImpCurve3d> same(static_cast<ZyGeImpCurve3d*>(c.copy()));
  bool sameDirection = false;
  EXPECT_TRUE(c.unboundedOverlap(*same, sameDirection, ZyGeContext::gTol));
  EXPECT_TRUE(sameDirection);

  same->reverseParam();
  sameDirection = false;
  EXPECT_FALSE(c.unboundedOverlap(*same, sameDirection, ZyGeContext::gTol));
  EXPECT_TRUE(sameDirection);

  TestCircle other;
  EXPECT_FALSE(c.unboundedOverlap(other, sameDirection, ZyGeContext::gTol));
}

// The offset base is the member of this curve's own kind-3 link, never the
// other end of a link in which this curve is the member.
TEST(ImpCurveDefaults, OffsetBaseFollowsTheOwnedLink) {
  TestParabola base;
  TestCircle offset;
  ASSERT_TRUE(offset.createLink(base, kLinkOffsetBase));
  EXPECT_EQ(offset.offsetBaseCurve(), &base);
  EXPECT_EQ(base.offsetBaseCurve(), nullptr);

  TestParabola unrelated;
  ASSERT_TRUE(offset.createLink(unrelated, kLinkCompositePiece));
  EXPECT_EQ(offset.offsetBaseCurve(), &base);
}

// ---- Copying and the mutex ------------------------------------------------------

TEST(ImpCurveCopy, CopyHasNoLinksAndItsOwnMutex) {
  TestParabola c;
  c.entityTag = -ZyGe::kCurve2d;
  ZyGeImpPointOnCurve3d cursor(c, 0.5, true);  // a link on the source
  ASSERT_NE(c.firstLink(), nullptr);

  const TestParabola copy(c);
  EXPECT_EQ(copy.firstLink(), nullptr);
  EXPECT_EQ(copy.entityTag, -ZyGe::kCurve2d);
  EXPECT_EQ(copy.recordedHandle(), nullptr);
  EXPECT_NE(&copy.cacheMutex(), &c.cacheMutex());

  std::unique_ptr<ZyGeImpEntity3d> virtualCopy(c.copy());
  EXPECT_EQ(virtualCopy->firstLink(), nullptr);
  EXPECT_EQ(virtualCopy->entityTag, -ZyGe::kCurve2d);
}

TEST(ImpCurveCopy, AssignmentKeepsTheTargetsLinks) {
  TestParabola source;
  source.entityTag = -ZyGe::kCurve2d;
  TestParabola target;
  ZyGeImpPointOnCurve3d cursor(target, 0.0, true);
  ASSERT_TRUE(cursor.linked(target, kLinkPointOnCurve));
  target = source;
  EXPECT_TRUE(cursor.linked(target, kLinkPointOnCurve));
  EXPECT_EQ(target.entityTag, -ZyGe::kCurve2d);
}

TEST(ImpCurveCopy, CacheMutexIsRecursive) {
  TestParabola c;
  std::lock_guard<std::recursive_mutex> outer(c.cacheMutex());
  EXPECT_TRUE(c.cacheMutex().try_lock());  // the same thread again
  c.cacheMutex().unlock();
}

}  // namespace
