// The lazy curve/curve intersector: computation on the first query only,
// the queries against the crossings' closed forms, the caller's curve
// order, ranges in force during the computation and restored after it,
// reset through the links when either curve changes, moves or gets a new
// interval, copies and assignment, and deletion of a curve or of the
// intersector in either order.
//
// The generic curve/curve intersection of the curve base is not there yet;
// the test curves answer intersectWith the way it will: with the record's
// order-reversed flag clear they hand the pair to the partner with the flag
// toggled, with it set they run the intersection engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "support/test_curves.h"
#include "support/test_curves_int.h"
#include "support/test_curves_more.h"
#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_imp_curve_curve_int.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_object.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

template <class C>
class EngineCurve : public C {
 public:
  template <class... A>
  explicit EngineCurve(A&&... args) : C(std::forward<A>(args)...) {}
  EngineCurve(const EngineCurve& other) : C(other) {}
  ~EngineCurve() override {
    if (destroyed != nullptr) ++*destroyed;
  }
  ZyGeImpEntity3d* copy() const override { return new EngineCurve(*this); }

  bool intersectWith(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal,
                     ZyGeCurveIntData& record, const ZyGeTol& tol) const override {
    if (!record.orderReversed()) {
      record.reverseOrder();
      const bool found = curve.intersectWith(*this, normal, record, tol);
      record.reverseOrder();
      return found;
    }
    ++pairRuns;
    ZyGeImpInterval range1, range2;
    this->getInterval(range1, false, false);
    curve.getInterval(range2, false, false);
    seenRange = range1;
    seenPartnerRange = range2;
    return ZyGeCurveIntersection::intersect3d(*this, curve, range1, range2, normal, record, tol);
  }
  bool intersectWith(const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                     const ZyGeVector3d& normal, ZyGeCurveIntData& record,
                     const ZyGeTol& tol) const override {
    ++rangeRuns;
    return ZyGeCurveIntersection::intersect3d(*this, *this, range1, range2, normal, record, tol);
  }
  bool intersectSelf(ZyGeCurveIntData& record, const ZyGeVector3d& normal, double,
                     const ZyGeTol& tol) const override {
    ++selfRuns;
    ZyGeImpInterval range;
    this->getInterval(range, false, false);
    return ZyGeCurveIntersection::intersect3dSelf(*this, range, normal, record, tol);
  }

  mutable int pairRuns = 0;   // engine runs of this curve as the partner
  mutable int rangeRuns = 0;  // interval form
  mutable int selfRuns = 0;
  // This curve's and the partner's interval during the last run.
  mutable ZyGeImpInterval seenRange;
  mutable ZyGeImpInterval seenPartnerRange;
  int* destroyed = nullptr;
};

using Curve = EngineCurve<TestFnCurve>;

// The unit circle about c and the line y = h, x = -3 .. 3 (parameter s at
// x = s - 2), in the XY plane.
Curve* newCircle(double cx = 0.0, double cy = 0.0) {
  return new Curve(makeTestCircle(ZyGePoint3d(cx, cy, 0), 1.0));
}
Curve* newLine(double h) {
  return new Curve(makeTestLine(ZyGePoint3d(-2, h, 0), ZyGeVector3d(1, 0, 0), -1.0, 5.0));
}

// (t^2 - 1, t^3 - t) over [-2, 2]: crossing itself at the origin for
// t = -1 and 1.
Curve* newLoop() {
  return new Curve(TestFnCurve(
      [](double t, ZyGePoint3d& q, ZyGeVector3d d[4]) {
        q.set(t * t - 1.0, t * t * t - t, 0.0);
        d[1].set(2.0 * t, 3.0 * t * t - 1.0, 0.0);
        d[2].set(2.0, 6.0 * t, 0.0);
        d[3].set(0.0, 6.0, 0.0);
      },
      -2.0, 2.0));
}

struct Expected {
  double circleParam, lineParam;
  ZyGePoint3d point;
  int circleConfig;  // seen with the normal +Z; the line's is the opposite
};

// x = cx +- sqrt(1 - (h - cy)^2); the circle's tangent (-sin t, cos t)
// against the line's (1, 0): the circle crosses from the line's right to
// its left where cos t > 0 (8), the other way where cos t < 0 (4).
std::vector<Expected> circleLine(double cx, double cy, double h) {
  std::vector<Expected> out;
  const double w = std::sqrt(1.0 - (h - cy) * (h - cy));
  for (double x : {cx + w, cx - w}) {
    double t = std::atan2(h - cy, x - cx);
    if (t < 0.0) t += kTwoPi;
    out.push_back({t, x + 2.0, ZyGePoint3d(x, h, 0),
                   std::cos(t) > 0.0 ? ZyGe::kXInRightOutLeft : ZyGe::kXInLeftOutRight});
  }
  return out;
}

int opposite(int config) {
  return config == ZyGe::kXInLeftOutRight ? ZyGe::kXInRightOutLeft : ZyGe::kXInLeftOutRight;
}

// The index of the intersection with these parameters (in the
// intersector's curve order), or -1.
int findHit(const ZyGeImpCurveCurveInt3d& x, double p1, double p2) {
  for (int i = 0; i < x.numberOfIntPnts(); ++i) {
    double q1 = 0.0, q2 = 0.0;
    x.getIntParams(i, q1, q2);
    if (std::fabs(q1 - p1) < 1e-8 && std::fabs(q2 - p2) < 1e-8) return i;
  }
  return -1;
}

// Every query against the closed form, with the circle as curve 1 or 2.
void expectCircleLine(const ZyGeImpCurveCurveInt3d& x, bool circleFirst,
                      const std::vector<Expected>& want) {
  ASSERT_EQ(x.numberOfIntPnts(), static_cast<int>(want.size()));
  EXPECT_EQ(x.overlapCount(), 0);
  for (const Expected& e : want) {
    const double p1 = circleFirst ? e.circleParam : e.lineParam;
    const double p2 = circleFirst ? e.lineParam : e.circleParam;
    const int i = findHit(x, p1, p2);
    ASSERT_GE(i, 0) << "crossing at " << p1 << ", " << p2;
    EXPECT_TRUE(x.intPnt(i).isEqualTo(e.point));
    ZyGe::ZyGeXConfig c1 = ZyGe::kXNotClassified, c2 = ZyGe::kXNotClassified;
    x.getConfig(i, c1, c2);
    const int circle = e.circleConfig;
    EXPECT_EQ(c1, circleFirst ? circle : opposite(circle));
    EXPECT_EQ(c2, circleFirst ? opposite(circle) : circle);
    EXPECT_FALSE(x.isTangential(i));
    EXPECT_TRUE(x.isTransversal(i));
    EXPECT_DOUBLE_EQ(x.intPntTol(i), 1e-10);
    EXPECT_TRUE(x.isOn(e.point, ZyGeTol()));
  }
}

struct Pair {
  Pair(double h = 0.5) : circle(newCircle()), line(newLine(h)) {}
  ~Pair() {
    delete circle;
    delete line;
  }
  int runs() const { return circle->pairRuns + line->pairRuns; }
  Curve* circle;
  Curve* line;
};

// ---- Laziness and queries ---------------------------------------------------------

// Nothing is intersected until the first query, which runs the engine once;
// every later query, also those that move cursors or test points, reads the
// stored result without evaluating either curve. Would catch: computing in
// the constructor, or again on every query.
TEST(CurveCurveInt, ComputesOnceOnTheFirstQuery) {
  Pair p;
  ZyGeImpCurveCurveInt3d x(*p.circle, *p.line, ZyGeVector3d::kZAxis, ZyGeTol());
  // Reads that do not compute.
  EXPECT_EQ(x.curve1(), p.circle);
  EXPECT_EQ(x.curve2(), p.line);
  ZyGeImpInterval r1, r2;
  x.intRanges(r1, r2);
  EXPECT_DOUBLE_EQ(r1.upperBound(), kTwoPi);
  EXPECT_DOUBLE_EQ(r2.lowerBound(), -1.0);
  EXPECT_TRUE(x.planeNormal().isEqualTo(ZyGeVector3d::kZAxis));
  EXPECT_EQ(x.tolerance().pointTol, ZyGeTol().pointTol);
  EXPECT_EQ(p.runs(), 0);

  expectCircleLine(x, true, circleLine(0, 0, 0.5));
  EXPECT_EQ(p.runs(), 1);
  // The partner ran the engine with the roles exchanged: the line's class
  // got the pair second.
  EXPECT_EQ(p.line->pairRuns, 1);

  const int evaluations = p.circle->evaluations + p.line->evaluations;
  ZyGeImpPointOnCurve3d onCircle, onLine;
  for (int i = 0; i < x.numberOfIntPnts(); ++i) {
    x.getPntOnCurve1(i, onCircle);
    x.getPntOnCurve2(i, onLine);
    double p1 = 0.0, p2 = 0.0;
    x.getIntParams(i, p1, p2);
    EXPECT_EQ(onCircle.curve(), p.circle);
    EXPECT_EQ(onLine.curve(), p.line);
    EXPECT_EQ(onCircle.parameter(), p1);
    EXPECT_EQ(onLine.parameter(), p2);
  }
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params1, params2, tols;
  ZyArray<ZyGe::ZyGeXConfig> configs1, configs2;
  x.getIntPoints(points, params1, params2, configs1, configs2, tols);
  EXPECT_FALSE(x.isOn(ZyGePoint3d(0, 0.5, 0), ZyGeTol()));
  EXPECT_EQ(p.circle->evaluations + p.line->evaluations, evaluations);
  EXPECT_EQ(p.runs(), 1);

  // getIntPoints lists the intersections in order.
  ASSERT_EQ(points.length(), 2);
  for (int i = 0; i < 2; ++i) {
    double p1 = 0.0, p2 = 0.0;
    ZyGe::ZyGeXConfig c1, c2;
    x.getIntParams(i, p1, p2);
    x.getConfig(i, c1, c2);
    EXPECT_TRUE(points[i].isEqualTo(x.intPnt(i)));
    EXPECT_EQ(params1[i], p1);
    EXPECT_EQ(params2[i], p2);
    EXPECT_EQ(configs1[i], c1);
    EXPECT_EQ(configs2[i], c2);
    EXPECT_EQ(tols[i], x.intPntTol(i));
  }
  // The cursors were put on the curves linked, at the stored parameters,
  // without evaluating: their points are the curves' there.
  EXPECT_TRUE(onCircle.point().isEqualTo(p.circle->evalPoint(onCircle.parameter())));
}

// The results come in the intersector's curve order whichever class did the
// work: with the line first, every parameter pair and configuration pair is
// the circle-first one exchanged. Would catch: a record filled in the
// partner's order.
TEST(CurveCurveInt, ResultsFollowTheIntersectorsCurveOrder) {
  Pair p;
  ZyGeImpCurveCurveInt3d x(*p.line, *p.circle, ZyGeVector3d::kZAxis, ZyGeTol());
  expectCircleLine(x, false, circleLine(0, 0, 0.5));
  // The circle's class ran the engine as the partner.
  EXPECT_EQ(p.circle->pairRuns, 1);
}

// A zero normal is replaced by the normal of the curves' common plane, and
// a normal given is kept. Would catch: classifying against a zero normal
// (every crossing 4).
TEST(CurveCurveInt, ZeroNormalBecomesThePlaneNormal) {
  Pair p;
  ZyGeImpCurveCurveInt3d x(*p.circle, *p.line, ZyGeVector3d::kIdentity, ZyGeTol());
  const ZyGeVector3d n = x.planeNormal();
  ASSERT_TRUE(n.isParallelTo(ZyGeVector3d::kZAxis));
  ASSERT_EQ(x.numberOfIntPnts(), 2);
  // Against the found normal the configurations are those of +Z, or all
  // exchanged for -Z.
  std::vector<Expected> want = circleLine(0, 0, 0.5);
  if (n.z < 0) {
    for (Expected& e : want) e.circleConfig = opposite(e.circleConfig);
  }
  expectCircleLine(x, true, want);

  ZyGeImpCurveCurveInt3d given(*p.circle, *p.line, ZyGeVector3d(0, 0, -2), ZyGeTol());
  EXPECT_TRUE(given.planeNormal().isEqualTo(ZyGeVector3d(0, 0, -2)));

  // A normal that is no number is no normal either.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ZyGeImpCurveCurveInt3d bad(*p.circle, *p.line, ZyGeVector3d(nan, 0, 1), ZyGeTol());
  EXPECT_TRUE(bad.planeNormal().isParallelTo(ZyGeVector3d::kZAxis));
  EXPECT_EQ(bad.numberOfIntPnts(), 2);

  // Curves in no common plane: the Z axis.
  Curve helix(TestFnCurve(
      [](double t, ZyGePoint3d& q, ZyGeVector3d d[4]) {
        q.set(std::cos(t), std::sin(t), 0.1 * t);
        d[1].set(-std::sin(t), std::cos(t), 0.1);
        d[2].set(-std::cos(t), -std::sin(t), 0.0);
        d[3].set(std::sin(t), -std::cos(t), 0.0);
      },
      0.0, 10.0));
  ZyGeImpCurveCurveInt3d skew(helix, *p.line, ZyGeVector3d::kIdentity, ZyGeTol());
  EXPECT_TRUE(skew.planeNormal().isEqualTo(ZyGeVector3d::kZAxis));
}

// ---- Ranges ------------------------------------------------------------------------

// The stored ranges are the curves' intervals while the engine runs and the
// curves' own intervals are back afterwards; putting them back does not
// reset the result. Would catch: ranges ignored, intervals left changed, or
// the restore announcing a change that throws the result away.
TEST(CurveCurveInt, RangesApplyDuringTheComputationOnly) {
  Pair p;
  const ZyGeImpInterval quarter(0.0, 0.5 * kPi, 1e-12);
  const ZyGeImpInterval lineRange(-1.0, 5.0, 1e-12);
  ZyGeImpCurveCurveInt3d x(*p.circle, *p.line, quarter, lineRange, ZyGeVector3d::kZAxis, ZyGeTol());
  std::vector<Expected> want = circleLine(0, 0, 0.5);
  want.erase(want.begin() + 1);  // only t = pi / 6 lies in the quarter
  expectCircleLine(x, true, want);
  // The line's class ran the engine, with the circle's interval the range.
  EXPECT_DOUBLE_EQ(p.line->seenPartnerRange.upperBound(), 0.5 * kPi);

  ZyGeImpInterval now;
  p.circle->getInterval(now, false, false);
  EXPECT_EQ(now.lowerBound(), 0.0);
  EXPECT_EQ(now.upperBound(), kTwoPi);
  // Still computed: the next query runs nothing.
  EXPECT_EQ(x.numberOfIntPnts(), 1);
  EXPECT_EQ(p.runs(), 1);
}

// ---- Reset through the links ---------------------------------------------------------

// A change, an interval change or a transformation of either curve drops the
// result; the next query computes again, on the changed curves. Would
// catch: a stale result served after a change.
TEST(CurveCurveInt, ChangesOfEitherCurveDropTheResult) {
  Pair p;
  ZyGeImpCurveCurveInt3d x(*p.circle, *p.line, ZyGeVector3d::kZAxis, ZyGeTol());
  ASSERT_EQ(x.numberOfIntPnts(), 2);
  ASSERT_EQ(p.runs(), 1);

  p.line->notifyModified();
  EXPECT_EQ(x.numberOfIntPnts(), 2);
  EXPECT_EQ(p.runs(), 2);

  ZyGeImpInterval whole(-1.0, 5.0, 1e-12);
  p.line->setInterval(whole, true);
  EXPECT_EQ(x.numberOfIntPnts(), 2);
  EXPECT_EQ(p.runs(), 3);

  p.circle->setInterval(ZyGeImpInterval(0.0, kTwoPi, 1e-12), true);
  EXPECT_EQ(x.numberOfIntPnts(), 2);
  EXPECT_EQ(p.runs(), 4);

  // Moving the circle up by 0.25: the crossings of the moved circle.
  p.circle->transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 0.25, 0)));
  EXPECT_EQ(p.runs(), 4);
  expectCircleLine(x, true, circleLine(0, 0.25, 0.5));
  EXPECT_EQ(p.runs(), 5);
  EXPECT_TRUE(x.planeNormal().isEqualTo(ZyGeVector3d::kZAxis));

  // A silent interval change (no notification) is not heard.
  p.circle->setInterval(ZyGeImpInterval(0.0, 1.0, 1e-12), false);
  EXPECT_EQ(x.numberOfIntPnts(), 2);
  EXPECT_EQ(p.runs(), 5);
}

// Both curves moved by one rotation announce it twice; the normal is carried
// once, with the first curve, and the crossings are classified as before.
// Would catch: the normal rotated twice (about X by 90 degrees, +Z would end
// as -Z and every configuration would flip).
TEST(CurveCurveInt, NormalFollowsTheCurvesOnce) {
  Pair p;
  ZyGeImpCurveCurveInt3d x(*p.circle, *p.line, ZyGeVector3d::kZAxis, ZyGeTol());
  ASSERT_EQ(x.numberOfIntPnts(), 2);
  const ZyGeMatrix3d r = ZyGeMatrix3d::rotation(0.5 * kPi, ZyGeVector3d::kXAxis);
  p.circle->transformBy(r);
  p.line->transformBy(r);
  EXPECT_TRUE(x.planeNormal().isEqualTo(r * ZyGeVector3d::kZAxis));
  std::vector<Expected> want = circleLine(0, 0, 0.5);
  for (Expected& e : want) e.point.transformBy(r);
  expectCircleLine(x, true, want);

  // The second curve alone leaves the normal as it is.
  const ZyGeVector3d before = x.planeNormal();
  p.line->transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 0, 0.1)));
  EXPECT_TRUE(x.planeNormal().isEqualTo(before));
}

// ---- One curve ---------------------------------------------------------------------

// One curve over one range is answered by its self-intersection, over two
// ranges by the interval form of its intersection. Would catch: a curve
// intersected with itself as with another curve (every point a meeting).
TEST(CurveCurveInt, OneCurveSelfAndTwoRanges) {
  Curve& loop = *newLoop();
  ZyGeImpCurveCurveInt3d self(loop, loop, ZyGeVector3d::kZAxis, ZyGeTol());
  EXPECT_EQ(loop.numOwners(kLinkIntersectionCurve), 1);  // linked once
  ASSERT_EQ(self.numberOfIntPnts(), 1);
  EXPECT_EQ(loop.selfRuns, 1);
  EXPECT_EQ(loop.pairRuns + loop.rangeRuns, 0);
  double p1 = 0.0, p2 = 0.0;
  self.getIntParams(0, p1, p2);
  EXPECT_NEAR(p1, -1.0, 1e-9);
  EXPECT_NEAR(p2, 1.0, 1e-9);
  // C'(-1) = (-2, 2), C'(1) = (2, 2): (2, 2) x (-2, 2) = 8 > 0 about +Z.
  ZyGe::ZyGeXConfig c1, c2;
  self.getConfig(0, c1, c2);
  EXPECT_EQ(c1, ZyGe::kXInRightOutLeft);
  EXPECT_EQ(c2, ZyGe::kXInLeftOutRight);

  ZyGeImpCurveCurveInt3d halves(loop, loop, ZyGeImpInterval(-2.0, 0.0, 1e-12),
                                ZyGeImpInterval(0.0, 2.0, 1e-12), ZyGeVector3d::kZAxis, ZyGeTol());
  const int n = halves.numberOfIntPnts();
  EXPECT_EQ(loop.rangeRuns, 1);
  EXPECT_EQ(loop.selfRuns, 1);
  // The halves cross at (-1, 1) and touch where they join, at t = 0.
  EXPECT_GE(n, 1);
  EXPECT_GE(findHit(halves, -1.0, 1.0), 0);
  self.setCurves(nullptr, nullptr, ZyGeVector3d::kZAxis);
  halves.setCurves(nullptr, nullptr, ZyGeVector3d::kZAxis);
  delete &loop;
}

// changeCurveOrder exchanges curves and ranges; a computed result is kept
// with its per-curve entries exchanged and is not computed again. Would
// catch: params or configurations left in the old order.
TEST(CurveCurveInt, ChangeCurveOrder) {
  Pair p;
  ZyGeImpCurveCurveInt3d x(*p.circle, *p.line, ZyGeVector3d::kZAxis, ZyGeTol());
  ASSERT_EQ(x.numberOfIntPnts(), 2);
  x.changeCurveOrder();
  EXPECT_EQ(x.curve1(), p.line);
  EXPECT_EQ(x.curve2(), p.circle);
  ZyGeImpInterval r1, r2;
  x.intRanges(r1, r2);
  EXPECT_EQ(r1.lowerBound(), -1.0);
  EXPECT_EQ(r2.upperBound(), kTwoPi);
  expectCircleLine(x, false, circleLine(0, 0, 0.5));
  EXPECT_EQ(p.runs(), 1);

  // Not computed: only curves and ranges change; the first query computes
  // in the new order.
  ZyGeImpCurveCurveInt3d y(*p.circle, *p.line, ZyGeVector3d::kZAxis, ZyGeTol());
  y.changeCurveOrder();
  EXPECT_EQ(p.runs(), 1);
  expectCircleLine(y, false, circleLine(0, 0, 0.5));
  EXPECT_EQ(p.runs(), 2);
}

// ---- Copies, assignment, identity ------------------------------------------------------

TEST(CurveCurveInt, CopiesShareTheCurvesAndStartWithTheResult) {
  Pair p;
  auto* x = new ZyGeImpCurveCurveInt3d(*p.circle, *p.line, ZyGeVector3d::kZAxis, ZyGeTol());
  ASSERT_EQ(x->numberOfIntPnts(), 2);
  ZyGeImpCurveCurveInt3d copied(*x);
  ZyGeImpCurveCurveInt3d* cloned = x->copy();
  EXPECT_EQ(p.circle->numOwners(kLinkIntersectionCurve), 3);
  EXPECT_EQ(p.line->numOwners(kLinkIntersectionCurve), 3);
  delete x;
  EXPECT_EQ(p.circle->numOwners(kLinkIntersectionCurve), 2);
  expectCircleLine(copied, true, circleLine(0, 0, 0.5));
  expectCircleLine(*cloned, true, circleLine(0, 0, 0.5));
  EXPECT_EQ(p.runs(), 1);  // the copies took the result

  // The copies hear the curves themselves.
  p.line->notifyModified();
  EXPECT_EQ(copied.numberOfIntPnts(), 2);
  EXPECT_EQ(p.runs(), 2);

  // Assignment relinks: the old curves lose the target's links.
  Pair q(0.25);
  ZyGeImpCurveCurveInt3d other(*q.circle, *q.line, ZyGeVector3d::kZAxis, ZyGeTol());
  other = *cloned;
  EXPECT_EQ(q.circle->numOwners(kLinkIntersectionCurve), 0);
  EXPECT_EQ(q.line->numOwners(kLinkIntersectionCurve), 0);
  EXPECT_EQ(other.curve1(), p.circle);
  expectCircleLine(other, true, circleLine(0, 0, 0.5));
  delete cloned;
}

TEST(CurveCurveInt, IdentityAndEquality) {
  Pair p, q;
  ZyGeImpCurveCurveInt3d x(*p.circle, *p.line, ZyGeVector3d::kZAxis, ZyGeTol());
  EXPECT_EQ(x.type(false), ZyGe::kCurveCurveInt3d);
  EXPECT_EQ(x.type(true), ZyGe::kCurveCurveInt3d);
  EXPECT_TRUE(x.isKindOf(ZyGe::kCurveCurveInt3d, false));
  EXPECT_TRUE(x.isKindOf(ZyGe::kEntity3d, false));
  EXPECT_FALSE(x.isKindOf(ZyGe::kCurve3d, false));

  // Same curves: equal, whatever the ranges, normal and tolerance.
  ZyGeTol loose;
  loose.pointTol = 1.0;
  ZyGeImpCurveCurveInt3d y(*p.circle, *p.line, ZyGeImpInterval(0.0, 1.0, 1e-12),
                           ZyGeImpInterval(0.0, 1.0, 1e-12), ZyGeVector3d(1, 0, 0), loose);
  EXPECT_TRUE(x.isEqualTo(y, ZyGeTol()));
  // Other curves (the test curves are equal only to themselves): not equal,
  // even under a huge tolerance.
  ZyGeImpCurveCurveInt3d z(*q.circle, *p.line, ZyGeVector3d::kZAxis, ZyGeTol());
  EXPECT_FALSE(x.isEqualTo(z, loose));

  // Under a 2D owner the public kind is 59.
  x.entityTag = -ZyGe::kCurveCurveInt2d;
  EXPECT_EQ(x.type(true), ZyGe::kCurveCurveInt2d);
  EXPECT_TRUE(x.isKindOf(ZyGe::kCurveCurveInt2d, true));
  EXPECT_TRUE(x.isKindOf(ZyGe::kCurveCurveInt3d, false));
  EXPECT_FALSE(x.isEqualTo(y, ZyGeTol()));  // public kinds differ
}

// Transforming the intersector moves its points and normal; the curves stay
// and nothing is computed again. Would catch: the curves moved, or the
// result recomputed from the unmoved curves.
TEST(CurveCurveInt, TransformMovesTheResultNotTheCurves) {
  Pair p;
  ZyGeImpCurveCurveInt3d x(*p.circle, *p.line, ZyGeVector3d::kZAxis, ZyGeTol());
  const ZyGeMatrix3d m = ZyGeMatrix3d::translation(ZyGeVector3d(5, 6, 7)) *
                         ZyGeMatrix3d::rotation(0.3, ZyGeVector3d(1, 2, 3));
  x.transformBy(m);
  EXPECT_EQ(p.runs(), 1);  // the result was computed to be moved
  std::vector<Expected> want = circleLine(0, 0, 0.5);
  ASSERT_EQ(x.numberOfIntPnts(), 2);
  for (const Expected& e : want) {
    const int i = findHit(x, e.circleParam, e.lineParam);
    ASSERT_GE(i, 0);
    EXPECT_TRUE(x.intPnt(i).isEqualTo(m * e.point));
  }
  EXPECT_TRUE(x.planeNormal().isEqualTo(m * ZyGeVector3d::kZAxis));
  EXPECT_TRUE(p.circle->evalPoint(0.0).isEqualTo(ZyGePoint3d(1, 0, 0)));
  EXPECT_EQ(p.runs(), 1);
}

// setIntPoints replaces the result with the given entries, up to the
// shortest array; getIntPoints reads them back. Would catch: reading past a
// shorter array.
TEST(CurveCurveInt, SetIntPoints) {
  Pair p;
  ZyGeImpCurveCurveInt3d x(*p.circle, *p.line, ZyGeVector3d::kZAxis, ZyGeTol());
  ASSERT_EQ(x.numberOfIntPnts(), 2);
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params1, params2, tols;
  ZyArray<ZyGe::ZyGeXConfig> configs1, configs2;
  for (int i = 0; i < 3; ++i) {
    points.append(ZyGePoint3d(i, 0, 0));
    params1.append(i);
    params2.append(10 + i);
    configs1.append(ZyGe::kXInLeftOutLeft);
    tols.append(0.5);
  }
  configs2.append(ZyGe::kXInRightOutRight);
  configs2.append(ZyGe::kXInRightOutRight);  // two only
  x.setIntPoints(points, params1, params2, configs1, configs2, tols);
  ASSERT_EQ(x.numberOfIntPnts(), 2);
  EXPECT_TRUE(x.isTangential(1));
  double q1 = 0.0, q2 = 0.0;
  x.getIntParams(1, q1, q2);
  EXPECT_EQ(q1, 1.0);
  EXPECT_EQ(q2, 11.0);
  EXPECT_EQ(x.intPntTol(1), 0.5);
  EXPECT_EQ(p.runs(), 1);
}

// ---- Lifetimes ------------------------------------------------------------------------

// A curve deleted before the intersector nulls both curve references; the
// queries then report nothing and touch no curve; the survivor can still
// change, and setting new curves lets go of it. Would catch (under ASan): a
// query or the intersector's destructor reaching the deleted curve.
TEST(CurveCurveInt, CurveDeletedFirst) {
  Curve* circle = newCircle();
  Curve* line = newLine(0.5);
  auto* x = new ZyGeImpCurveCurveInt3d(*circle, *line, ZyGeVector3d::kZAxis, ZyGeTol());
  ASSERT_EQ(x->numberOfIntPnts(), 2);
  delete circle;
  EXPECT_EQ(x->curve1(), nullptr);
  EXPECT_EQ(x->curve2(), nullptr);
  EXPECT_EQ(x->numberOfIntPnts(), 0);
  EXPECT_EQ(x->overlapCount(), 0);
  EXPECT_FALSE(x->isOn(ZyGePoint3d(0, 0.5, 0), ZyGeTol()));
  ZyGeImpPointOnCurve3d cursor(*line, 1.5, true);
  x->getPntOnCurve1(0, cursor);
  x->getPntOnCurve2(0, cursor);
  EXPECT_EQ(cursor.curve(), line);
  EXPECT_EQ(cursor.parameter(), 1.5);
  EXPECT_TRUE(x->planeNormal().isEqualTo(ZyGeVector3d::kZAxis));
  line->notifyModified();
  line->transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 1, 0)));
  EXPECT_EQ(x->numberOfIntPnts(), 0);
  EXPECT_EQ(line->pairRuns, 1);  // only the first computation

  // New curves: the survivor's link goes with the old ones.
  Pair p;
  x->set(*p.circle, *p.line, ZyGeVector3d::kZAxis, ZyGeTol());
  EXPECT_EQ(line->numOwners(kLinkIntersectionCurve), 0);
  expectCircleLine(*x, true, circleLine(0, 0, 0.5));
  delete x;
  EXPECT_EQ(p.circle->numOwners(kLinkIntersectionCurve), 0);
  delete line;
}

// The same curve twice (one link) deleted under a computed intersector.
TEST(CurveCurveInt, SharedCurveDeletedFirst) {
  Curve* loop = newLoop();
  auto* x = new ZyGeImpCurveCurveInt3d(*loop, *loop, ZyGeVector3d::kZAxis, ZyGeTol());
  EXPECT_EQ(x->numberOfIntPnts(), 1);
  delete loop;
  EXPECT_EQ(x->numberOfIntPnts(), 0);
  ZyGeImpCurveCurveInt3d copy(*x);  // a copy without curves
  EXPECT_EQ(copy.curve1(), nullptr);
  EXPECT_EQ(copy.numberOfIntPnts(), 0);
  delete x;
}

// An intersector deleted first takes its links with it: the curves change
// afterwards without reaching it, and a curve handed to deleteIfNotUsed,
// kept alive by the intersector alone, goes with it. Would catch (under
// ASan): a curve notifying a deleted intersector; a curve leaked or freed
// while still linked.
TEST(CurveCurveInt, IntersectorDeletedFirst) {
  int destroyed = 0;
  Curve* circle = newCircle();
  Curve* line = newLine(0.5);
  circle->destroyed = &destroyed;
  auto* x = new ZyGeImpCurveCurveInt3d(*circle, *line, ZyGeVector3d::kZAxis, ZyGeTol());
  ASSERT_EQ(x->numberOfIntPnts(), 2);
  EXPECT_FALSE(circle->deleteIfNotUsed());  // the intersector keeps it
  EXPECT_EQ(destroyed, 0);
  expectCircleLine(*x, true, circleLine(0, 0, 0.5));
  delete x;
  EXPECT_EQ(destroyed, 1);
  line->notifyModified();
  line->transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 1, 0)));
  EXPECT_EQ(line->numOwners(kLinkIntersectionCurve), 0);
  delete line;
}

// Setting the same curves again while one of them is held only by the
// intersector keeps it: the new links are made before the old ones go.
// Would catch (under ASan): the curve deleted by its old link's removal and
// then linked again.
TEST(CurveCurveInt, SettingTheSameCurvesKeepsThem) {
  int destroyed = 0;
  Curve* circle = newCircle();
  Curve* line = newLine(0.5);
  circle->destroyed = &destroyed;
  ZyGeImpCurveCurveInt3d x(*circle, *line, ZyGeVector3d::kZAxis, ZyGeTol());
  EXPECT_FALSE(circle->deleteIfNotUsed());
  x.set(*circle, *line, ZyGeVector3d::kZAxis, ZyGeTol());
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(circle->numOwners(kLinkIntersectionCurve), 1);
  expectCircleLine(x, true, circleLine(0, 0, 0.5));
  // Self-assignment changes nothing.
  ZyGeImpCurveCurveInt3d& alias = x;
  x = alias;
  EXPECT_EQ(destroyed, 0);
  // Another curve in its place: the held circle goes now.
  Pair p;
  x.set(*p.circle, *line, ZyGeVector3d::kZAxis, ZyGeTol());
  EXPECT_EQ(destroyed, 1);
  x.set(*p.circle, *p.line, ZyGeVector3d::kZAxis, ZyGeTol());
  delete line;
}

// The default intersector links the static X and Y axis lines over their
// unbounded intervals, in the XY plane, and lets go of them when it dies.
TEST(CurveCurveInt, DefaultIntersectsTheAxes) {
  const int before = ZyGeImpLinearEnt3d::kXAxis.numOwners(kLinkIntersectionCurve);
  {
    ZyGeImpCurveCurveInt3d x;
    EXPECT_EQ(x.curve1(), &ZyGeImpLinearEnt3d::kXAxis);
    EXPECT_EQ(x.curve2(), &ZyGeImpLinearEnt3d::kYAxis);
    ZyGeImpInterval r1, r2;
    x.intRanges(r1, r2);
    EXPECT_TRUE(r1.isUnBounded());
    EXPECT_TRUE(r2.isUnBounded());
    EXPECT_TRUE(x.planeNormal().isParallelTo(ZyGeVector3d::kZAxis));
    EXPECT_EQ(ZyGeImpLinearEnt3d::kXAxis.numOwners(kLinkIntersectionCurve), before + 1);
    // A query leaves the axes' intervals as they were.
    static_cast<void>(x.numberOfIntPnts());
    ZyGeImpInterval axis;
    ZyGeImpLinearEnt3d::kXAxis.getInterval(axis, false, false);
    EXPECT_TRUE(axis.isUnBounded());
  }
  EXPECT_EQ(ZyGeImpLinearEnt3d::kXAxis.numOwners(kLinkIntersectionCurve), before);
  EXPECT_EQ(ZyGeImpLinearEnt3d::kYAxis.numOwners(kLinkIntersectionCurve), before);
}

}  // namespace
