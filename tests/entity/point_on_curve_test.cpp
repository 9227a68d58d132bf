// Point entities: the position, the evaluation record and the point-on-curve
// cursor (lazy evaluation, its link to the curve, transforms, curvature).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/event_recorder.h"
#include "support/test_curves.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_object.h"
#include "zyge_imp_point.h"
#include "zyge_matrix3d.h"

namespace {

constexpr double kEps = 1e-12;

void expectPoint(const ZyGePoint3d& p, double x, double y, double z, double eps = kEps) {
  EXPECT_NEAR(p.x, x, eps);
  EXPECT_NEAR(p.y, y, eps);
  EXPECT_NEAR(p.z, z, eps);
}

void expectVector(const ZyGeVector3d& v, double x, double y, double z, double eps = kEps) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

// Evaluator cache of the counting curve below; counts live instances so the
// tests can see when a cursor keeps or drops it.
struct CountingEvalData : ZyGeEvaluatorDataCurve {
  CountingEvalData() { ++alive; }
  ~CountingEvalData() override { --alive; }
  static int alive;
};
int CountingEvalData::alive = 0;

// The parabola (t, t^2, 0) of the test support, counting its evaluate calls
// and the orders asked, and attaching an evaluator cache on first use.
class CountingParabola : public TestParabola {
 public:
  void evaluate(int n, ZyGePointOnCurve3dData& data, bool flag) const override {
    ++calls;
    lastOrder = n;
    if (data.evalData() == nullptr) {
      lastEvalData = new CountingEvalData();
      data.setEvalData(lastEvalData);
      ++cachesMade;
    }
    TestParabola::evaluate(n, data, flag);
  }
  mutable int calls = 0;
  mutable int lastOrder = -1;
  mutable int cachesMade = 0;
  mutable CountingEvalData* lastEvalData = nullptr;
};

using Observer = zyge_test::EventRecorder;

class CursorCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { CountingEvalData::alive = 0; }
  void TearDown() override { EXPECT_EQ(CountingEvalData::alive, 0) << "an evaluator cache leaked"; }
};

}  // namespace

// ---------------------------------------------------------------------------
// The evaluation record

TEST(PointOnCurveData, StartsEmptyAndMarksWhatIsStored) {
  ZyGePointOnCurve3dData data;
  EXPECT_EQ(data.parameter(), 0.0);
  EXPECT_EQ(data.transform(), nullptr);
  EXPECT_EQ(data.evalData(), nullptr);
  EXPECT_EQ(data.computedMask(), 0);
  EXPECT_FALSE(data.pointIsComputed());

  auto* cache = new CountingEvalData();
  data.setEvalData(cache);
  data.setPoint(ZyGePoint3d(1, 2, 3));
  data.setDeriv(2, ZyGeVector3d(0, 4, 0));
  // Bits 0 and 2, mirrored in the evaluator cache's mask.
  EXPECT_EQ(data.computedMask(), 0x5);
  EXPECT_EQ(cache->mask(), 0x5);
  EXPECT_TRUE(data.pointIsComputed());
  EXPECT_FALSE(data.derivIsComputed(1));
  EXPECT_TRUE(data.derivIsComputed(2));
  expectPoint(data.point(), 1, 2, 3);
  expectVector(data.deriv(2), 0, 4, 0);

  // Orders outside 1..3 have no slot: stores are ignored (a wrong index
  // would write past the derivative array) and reads give zero.
  data.setDeriv(4, ZyGeVector3d(9, 9, 9));
  data.setDeriv(-1, ZyGeVector3d(9, 9, 9));
  EXPECT_EQ(data.computedMask(), 0x5);
  expectVector(data.deriv(4), 0, 0, 0);
  expectVector(data.deriv(0), 0, 0, 0);
}

TEST(PointOnCurveData, CopyTakesValuesAndTransformButNoEvaluatorCache) {
  CountingEvalData::alive = 0;
  {
    ZyGePointOnCurve3dData src;
    src.setParameter(0.25);
    src.setEvalData(new CountingEvalData());
    src.setPoint(ZyGePoint3d(1, 0, 0));
    ZyGePointOnCurve3dData copy(src);
    EXPECT_EQ(copy.parameter(), 0.25);
    EXPECT_EQ(copy.computedMask(), 0x1);
    EXPECT_EQ(copy.evalData(), nullptr);  // the cache belongs to the source's curve class
    ZyGePointOnCurve3dData assigned;
    assigned = src;
    const ZyGePointOnCurve3dData& self = assigned;
    assigned = self;  // self-assignment keeps the values
    EXPECT_EQ(assigned.parameter(), 0.25);
    expectPoint(assigned.point(), 1, 0, 0);
    EXPECT_EQ(CountingEvalData::alive, 1);
  }
  EXPECT_EQ(CountingEvalData::alive, 0);
}

// ---------------------------------------------------------------------------
// Lazy evaluation

TEST_F(CursorCacheTest, EachOrderIsEvaluatedOnceAtOneParameter) {
  CountingParabola curve;
  ZyGeImpPointOnCurve3d cursor(curve, 1.5, false);
  EXPECT_EQ(curve.calls, 0) << "construction must not evaluate";

  expectPoint(cursor.point(), 1.5, 2.25, 0);
  expectPoint(cursor.point(), 1.5, 2.25, 0);
  EXPECT_EQ(curve.calls, 1);
  EXPECT_EQ(curve.lastOrder, 0);

  // The parabola fills only the orders asked, so each new order costs one
  // call and a repeated one none.
  expectVector(cursor.deriv(1), 1, 3, 0);
  expectVector(cursor.deriv(1), 1, 3, 0);
  EXPECT_EQ(curve.calls, 2);
  EXPECT_EQ(curve.lastOrder, 1);
  expectVector(cursor.deriv(2), 0, 2, 0);
  expectVector(cursor.deriv(1), 1, 3, 0);
  cursor.point();
  EXPECT_EQ(curve.calls, 3);
  EXPECT_EQ(curve.lastOrder, 2);
  // Orders beyond the cached three are not evaluated at all.
  expectVector(cursor.deriv(5), 0, 0, 0);
  EXPECT_EQ(curve.calls, 3);
}

TEST_F(CursorCacheTest, SetParameterClearsTheCacheButKeepsTheEvaluatorData) {
  CountingParabola curve;
  ZyGeImpPointOnCurve3d cursor(curve, 1.0, false);
  cursor.point();
  EXPECT_EQ(curve.cachesMade, 1);
  EXPECT_EQ(curve.lastEvalData->mask(), 0x1);

  // The same value again still clears the cache.
  cursor.setParameter(1.0);
  EXPECT_EQ(curve.lastEvalData->mask(), 0) << "the evaluator mask follows the record's";
  cursor.point();
  EXPECT_EQ(curve.calls, 2);

  expectPoint(cursor.point(-0.5), -0.5, 0.25, 0);
  expectVector(cursor.deriv(1, 2.0), 1, 4, 0);
  EXPECT_EQ(curve.calls, 4);
  EXPECT_DOUBLE_EQ(cursor.parameter(), 2.0);
  EXPECT_EQ(curve.cachesMade, 1) << "a new parameter must not rebuild the evaluator cache";
  EXPECT_EQ(CountingEvalData::alive, 1);

  cursor.resetComputedData();
  EXPECT_EQ(curve.lastEvalData->mask(), 0);
  cursor.point();
  EXPECT_EQ(curve.calls, 5);

  cursor.deleteEvalData();
  EXPECT_EQ(CountingEvalData::alive, 0);
  cursor.point();
  EXPECT_EQ(curve.calls, 6);
  EXPECT_EQ(curve.cachesMade, 2);
}

TEST_F(CursorCacheTest, SetPointCachesThePointOnly) {
  CountingParabola curve;
  ZyGeImpPointOnCurve3d cursor(curve, false);
  // A point that is not the curve's: it proves point() did not evaluate.
  cursor.setPoint(0.5, ZyGePoint3d(7, 8, 9));
  expectPoint(cursor.point(), 7, 8, 9);
  EXPECT_EQ(curve.calls, 0);
  EXPECT_DOUBLE_EQ(cursor.parameter(), 0.5);
  expectVector(cursor.deriv(1), 1, 1, 0);
  EXPECT_EQ(curve.calls, 1);
}

TEST_F(CursorCacheTest, SetCurveDropsCacheTransformAndEvaluatorData) {
  CountingParabola a;
  CountingParabola b;
  ZyGeImpPointOnCurve3d cursor(a, 1.0, false);
  cursor.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 0, 5)));
  expectPoint(cursor.point(), 1, 1, 5);
  EXPECT_EQ(CountingEvalData::alive, 1);

  // The same curve again changes nothing: no re-evaluation, transform kept.
  cursor.setCurve(a, false);
  expectPoint(cursor.point(), 1, 1, 5);
  EXPECT_EQ(a.calls, 1);

  cursor.setCurve(b, false);
  EXPECT_EQ(CountingEvalData::alive, 0);
  EXPECT_EQ(cursor.curve(), &b);
  expectPoint(cursor.point(), 1, 1, 0);  // transform gone, parameter kept
  EXPECT_EQ(b.calls, 1);

  // point(curve, t) and deriv(k, curve, t) move the cursor and link it.
  expectPoint(cursor.point(a, 2.0), 2, 4, 0);
  EXPECT_TRUE(cursor.linked(a, kLinkPointOnCurve));
  EXPECT_FALSE(cursor.linked(b, kLinkPointOnCurve));
  expectVector(cursor.deriv(2, b, 0.0), 0, 2, 0);
  EXPECT_EQ(cursor.curve(), &b);
  EXPECT_FALSE(cursor.linked(a, kLinkPointOnCurve));
  EXPECT_EQ(a.numOwners(kLinkPointOnCurve), 0);
}

// ---------------------------------------------------------------------------
// The link to the curve

TEST_F(CursorCacheTest, LinkedCursorHearsModificationAndTransformOfItsCurve) {
  CountingParabola curve;
  ZyGeImpPointOnCurve3d linked(curve, 1.0, true);
  ZyGeImpPointOnCurve3d loose(curve, 1.0, false);
  EXPECT_EQ(curve.numOwners(kLinkPointOnCurve), 1);
  EXPECT_EQ(linked.numMembers(kLinkPointOnCurve), 1);
  EXPECT_EQ(loose.numMembers(kLinkPointOnCurve), 0);

  expectPoint(linked.point(), 1, 1, 0);
  expectPoint(loose.point(), 1, 1, 0);
  EXPECT_EQ(CountingEvalData::alive, 2);

  // A modification (reversal: the point at t becomes (-t, t^2)) reaches the
  // linked cursor, which drops its cache and evaluator data; the unlinked one
  // hears nothing and keeps its stale point.
  curve.reverseParam();
  EXPECT_EQ(CountingEvalData::alive, 1);
  expectPoint(linked.point(), -1, 1, 0);
  expectPoint(loose.point(), 1, 1, 0);

  // A transformation of the curve goes the same way.
  curve.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 0, 2)));
  expectPoint(linked.point(), -1, 1, 2);
  expectPoint(loose.point(), 1, 1, 0);

  // Changing the cursor itself does not disturb the curve's other owners.
  linked.setParameter(0.0);
  EXPECT_EQ(curve.numOwners(kLinkPointOnCurve), 1);
}

TEST_F(CursorCacheTest, LinkedCursorLetsGoOfADestroyedCurve) {
  auto curve = std::make_unique<CountingParabola>();
  CountingParabola other;
  ZyGeImpPointOnCurve3d cursor(*curve, 1.0, true);
  expectPoint(cursor.point(), 1, 1, 0);

  curve.reset();
  EXPECT_EQ(cursor.curve(), nullptr);
  EXPECT_EQ(cursor.numMembers(kLinkPointOnCurve), 0);
  // Queries without a curve answer the last values instead of crashing.
  cursor.setParameter(0.5);
  cursor.point();
  cursor.deriv(1);

  // A copy of a cursor without a curve is a cursor without a curve.
  ZyGeImpPointOnCurve3d copy(cursor);
  EXPECT_EQ(copy.curve(), nullptr);
  EXPECT_EQ(copy.numMembers(kLinkPointOnCurve), 0);
  ZyGeImpPointOnCurve3d assigned(other, true);
  assigned = cursor;
  EXPECT_EQ(assigned.curve(), nullptr);
  EXPECT_EQ(other.numOwners(kLinkPointOnCurve), 0);

  // The cursor can be given a new curve; the dead one is not touched (the
  // old code removed its link through the freed curve here, under ASan a
  // use-after-free).
  cursor.setCurve(other, true);
  EXPECT_EQ(other.numOwners(kLinkPointOnCurve), 1);
  expectPoint(cursor.point(2.0), 2, 4, 0);
}

TEST_F(CursorCacheTest, DestroyedCurveLeavesADestructibleCursor) {
  auto curve = std::make_unique<CountingParabola>();
  auto cursor = std::make_unique<ZyGeImpPointOnCurve3d>(*curve, 1.0, true);
  cursor->point();
  curve.reset();
  cursor.reset();  // must not reach for the destroyed curve
  SUCCEED();
}

TEST_F(CursorCacheTest, CopyOfAnUnlinkedCursorIsLinkedAndKeepsItsValues) {
  CountingParabola curve;
  ZyGeImpPointOnCurve3d src(curve, 2.0, false);
  src.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(1, 0, 0)));
  expectPoint(src.point(), 3, 4, 0);
  EXPECT_EQ(curve.calls, 1);

  ZyGeImpPointOnCurve3d copy(src);
  EXPECT_EQ(copy.curve(), &curve);
  EXPECT_TRUE(copy.linked(curve, kLinkPointOnCurve));
  EXPECT_EQ(copy.type(false), ZyGe::kPointOnCurve3d);
  expectPoint(copy.point(), 3, 4, 0);
  EXPECT_EQ(curve.calls, 1) << "the cached point travels with the copy";
  // The copy's transform is its own: transforming the source leaves it.
  src.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 1, 0)));
  expectVector(copy.deriv(1), 1, 4, 0);
  expectPoint(copy.point(), 3, 4, 0);
  expectPoint(src.point(), 3, 5, 0);

  std::unique_ptr<ZyGeImpPointOnCurve3d> dup(src.copy());
  EXPECT_TRUE(dup->linked(curve, kLinkPointOnCurve));
  expectPoint(dup->point(), 3, 5, 0);
  EXPECT_EQ(curve.numOwners(kLinkPointOnCurve), 2);
}

TEST_F(CursorCacheTest, AssignmentTakesCurveValuesAndTransformLinked) {
  CountingParabola a;
  CountingParabola b;
  ZyGeImpPointOnCurve3d src(a, -1.0, false);
  src.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 0, 1)));
  src.point();
  ZyGeImpPointOnCurve3d dst(b, 0.0, true);
  ZyGeImpObject* observer = new Observer();
  observer->createLink(dst, kLinkPointOnCurve);
  dst = src;
  EXPECT_GE(static_cast<Observer*>(observer)->modified, 1);
  EXPECT_EQ(dst.curve(), &a);
  EXPECT_TRUE(dst.linked(a, kLinkPointOnCurve));
  EXPECT_EQ(b.numOwners(kLinkPointOnCurve), 0);
  EXPECT_DOUBLE_EQ(dst.parameter(), -1.0);
  expectPoint(dst.point(), -1, 1, 1);
  EXPECT_EQ(a.calls, 1);
  // Self-assignment must not free the transform it copies.
  const ZyGeImpPointOnCurve3d& self = dst;
  dst = self;
  expectVector(dst.deriv(1), 1, -2, 0);
  expectPoint(dst.point(), -1, 1, 1);
  delete observer;
}

// ---------------------------------------------------------------------------
// The default cursor

TEST(PointOnCurveDefault, OwnsALinkedCopyOfTheXAxis) {
  auto cursor = std::make_unique<ZyGeImpPointOnCurve3d>();
  ASSERT_NE(cursor->curve(), nullptr);
  EXPECT_NE(cursor->curve(), &ZyGeImpLinearEnt3d::kXAxis) << "a private copy, not the static";
  EXPECT_TRUE(cursor->curve()->isEqualTo(ZyGeImpLinearEnt3d::kXAxis, ZyGeContext::gTol));
  EXPECT_EQ(cursor->numMembers(kLinkPointOnCurve), 1);
  EXPECT_EQ(cursor->type(true), ZyGe::kPointOnCurve3d);
  EXPECT_DOUBLE_EQ(cursor->parameter(), 0.0);
  expectPoint(cursor->point(2.0), 2, 0, 0);

  // A copy links to the owned axis; when the owner dies the axis goes with
  // it and the copy is left without a curve.
  ZyGeImpPointOnCurve3d copy(*cursor);
  EXPECT_EQ(copy.curve(), cursor->curve());
  cursor.reset();
  EXPECT_EQ(copy.curve(), nullptr);
}

TEST(PointOnCurveDefault, KeepsItsAxisAfterMovingToAnotherCurve) {
  TestParabola parabola;
  {
    ZyGeImpPointOnCurve3d cursor;
    cursor.setCurve(parabola, true);
    expectPoint(cursor.point(3.0), 3, 9, 0);
  }  // the owned axis is freed here (a leak shows under ASan)
  EXPECT_EQ(parabola.numOwners(kLinkPointOnCurve), 0);
}

// ---------------------------------------------------------------------------
// Transforms of the cursor

TEST(PointOnCurveTransform, TranslationMovesThePointOnlyAndTransformsCompose) {
  ZyGeImpLinearEnt3d line(ZyGePoint3d(1, 1, 0), ZyGeVector3d(2, 0, 1), false, false);
  ZyGeImpPointOnCurve3d cursor(line, 0.5, false);
  expectPoint(cursor.point(), 2, 1, 0.5);

  const ZyGeMatrix3d t = ZyGeMatrix3d::translation(ZyGeVector3d(1, 2, 3));
  cursor.transformBy(t);
  expectPoint(cursor.point(), 3, 3, 3.5);
  expectVector(cursor.deriv(1), 2, 0, 1);
  expectVector(cursor.deriv(2), 0, 0, 0);
  EXPECT_EQ(line.evalPoint(0.5).x, 2.0) << "the curve itself is not changed";

  // A second transform applies after the first: R·(T·p), with derivatives R·d.
  const ZyGeMatrix3d r =
      ZyGeMatrix3d::rotation(1.5707963267948966, ZyGeVector3d(0, 0, 1), ZyGePoint3d(0, 0, 0));
  cursor.transformBy(r);
  expectPoint(cursor.point(), -3, 3, 3.5);
  expectVector(cursor.deriv(1), 0, 2, 1);
  // The composition holds at any parameter, since it lives in the cursor.
  expectPoint(cursor.point(-1.0), -3, 0, 2);

  // Without the transform the plain curve values come back.
  cursor.deleteTransform();
  expectPoint(cursor.point(), -1, 1, -1);
  cursor.deleteTransform();  // nothing to delete: no effect
  expectPoint(cursor.point(), -1, 1, -1);
}

TEST(PointOnCurveTransform, CurveAppliesTheTransformToEveryOrder) {
  // Scaling by 2 about (1, 0, 0) and then translating: derivatives scale, the
  // point moves as a point.
  TestParabola curve;
  ZyGeImpPointOnCurve3d cursor(curve, 1.0, false);
  cursor.transformBy(ZyGeMatrix3d::scaling(2.0, ZyGePoint3d(1, 0, 0)));
  cursor.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 0, -1)));
  expectPoint(cursor.point(), 1, 2, -1);
  expectVector(cursor.deriv(1), 2, 4, 0);
  expectVector(cursor.deriv(2), 0, 4, 0);
}

// ---------------------------------------------------------------------------
// Singularity and curvature

TEST(PointOnCurveCurvature, CircleOfRadiusTwo) {
  TestCircle circle;
  circle.transformBy(ZyGeMatrix3d::scaling(2.0, ZyGePoint3d(0, 0, 0)));
  circle.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(5, -3, 1)));
  ZyGeImpPointOnCurve3d cursor(circle, false);
  for (double t : {0.0, 0.7, 2.5, 4.0}) {
    double k = 0.0;
    ZyGeVector3d n;
    ASSERT_TRUE(cursor.curvature(t, k, n));
    EXPECT_NEAR(k, 0.5, 1e-12);
    // On a circle the second derivative is already normal: it points from
    // the point to the centre with length r.
    const ZyGeVector3d toCentre = ZyGePoint3d(5, -3, 1) - cursor.point();
    expectVector(n, toCentre.x, toCentre.y, toCentre.z, 1e-12);
    EXPECT_FALSE(cursor.isSingular(ZyGeContext::gTol));
  }
}

TEST(PointOnCurveCurvature, ParabolaAgainstClosedForm) {
  // y = x^2: k = 2 / (1 + 4x^2)^(3/2); the normal part of d2 = (0, 2, 0)
  // against d1 = (1, 2x, 0) is d2 - (4x / (1 + 4x^2)) d1.
  TestParabola curve;
  ZyGeImpPointOnCurve3d cursor(curve, false);
  for (double x : {-1.5, 0.0, 0.3, 1.0}) {
    double k = 0.0;
    ZyGeVector3d n;
    ASSERT_TRUE(cursor.curvature(x, k, n));
    EXPECT_NEAR(k, 2.0 / std::pow(1.0 + 4.0 * x * x, 1.5), 1e-12);
    const double f = 4.0 * x / (1.0 + 4.0 * x * x);
    expectVector(n, -f, 2.0 - 2.0 * x * f, 0.0, 1e-12);
    EXPECT_NEAR(n.dotProduct(cursor.deriv(1)), 0.0, 1e-12);
    double k2 = 0.0;
    ASSERT_TRUE(cursor.curvature(k2));
    EXPECT_DOUBLE_EQ(k2, k);
  }
}

TEST(PointOnCurveCurvature, SingularPointReportsFalse) {
  // A segment with equal end points has a zero first derivative.
  ZyGeImpLinearEnt3d line(ZyGePoint3d(1, 2, 3), ZyGePoint3d(1, 2, 3), true, true);
  ZyGeImpPointOnCurve3d cursor(line, 0.5, false);
  EXPECT_TRUE(cursor.isSingular(ZyGeContext::gTol));
  double k = -7.0;
  ZyGeVector3d n(9, 9, 9);
  EXPECT_FALSE(cursor.curvature(k));
  EXPECT_FALSE(cursor.curvature(0.25, k, n));
  EXPECT_EQ(k, -7.0);
  expectVector(n, 9, 9, 9);
  // A straight line is not singular and has curvature 0.
  ZyGeImpPointOnCurve3d onAxis(ZyGeImpLinearEnt3d::kYAxis, 3.0, false);
  EXPECT_FALSE(onAxis.isSingular(ZyGeContext::gTol));
  ASSERT_TRUE(onAxis.curvature(k));
  EXPECT_EQ(k, 0.0);
}

// ---------------------------------------------------------------------------
// Identity and equality

TEST(PointOnCurveIdentity, KindsAndEquality) {
  TestParabola curve;
  TestParabola twin;  // a different object, equal by isEqualTo
  TestParabola moved;
  moved.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 1, 0)));
  ZyGeImpPointOnCurve3d a(curve, 1.0, false);
  EXPECT_EQ(a.type(false), ZyGe::kPointOnCurve3d);
  EXPECT_TRUE(a.isKindOf(ZyGe::kPointOnCurve3d, false));
  EXPECT_TRUE(a.isKindOf(ZyGe::kPointEnt3d, false));
  EXPECT_TRUE(a.isKindOf(ZyGe::kEntity3d, true));
  EXPECT_TRUE(a.isKindOf(ZyGe::kImpObject, false));
  EXPECT_FALSE(a.isKindOf(ZyGe::kPosition3d, false));
  EXPECT_FALSE(a.isKindOf(ZyGe::kCurve3d, false));

  const ZyGeTol& tol = ZyGeContext::gTol;
  EXPECT_TRUE(a.isEqualTo(ZyGeImpPointOnCurve3d(curve, 1.0, false), tol));
  EXPECT_TRUE(a.isEqualTo(ZyGeImpPointOnCurve3d(twin, 1.0, false), tol));
  EXPECT_FALSE(a.isEqualTo(ZyGeImpPointOnCurve3d(moved, 1.0, false), tol));
  EXPECT_FALSE(a.isEqualTo(ZyGeImpPointOnCurve3d(curve, 1.5, false), tol));
  EXPECT_FALSE(a.isEqualTo(ZyGeImpPosition3d(1, 1, 0), tol)) << "another kind at the same point";

  // A transform on one side only: different, even when it is the identity.
  ZyGeImpPointOnCurve3d b(curve, 1.0, false);
  b.transformBy(ZyGeMatrix3d::kIdentity);
  EXPECT_FALSE(a.isEqualTo(b, tol));
  EXPECT_FALSE(b.isEqualTo(a, tol));
  ZyGeImpPointOnCurve3d c(curve, 1.0, false);
  c.transformBy(ZyGeMatrix3d::kIdentity);
  EXPECT_TRUE(b.isEqualTo(c, tol));
  c.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 0, 1e-3)));
  EXPECT_FALSE(b.isEqualTo(c, tol));
  // The point test uses the caller's tolerance.
  ZyGeTol loose;
  loose.pointTol = 0.6;
  ZyGeImpPointOnCurve3d d(curve, 1.2, false);
  EXPECT_FALSE(a.isEqualTo(d, tol));
  EXPECT_TRUE(a.isEqualTo(d, loose));
  EXPECT_TRUE(a.isOn(ZyGePoint3d(1, 1, 0), tol));
  EXPECT_FALSE(a.isOn(ZyGePoint3d(1, 1.001, 0), tol));
}

// ---------------------------------------------------------------------------
// The plain position

TEST(Position3d, ConstructionKindsAndCopies) {
  const ZyGeImpPosition3d origin;
  expectPoint(origin.point(), 0, 0, 0);
  const ZyGeImpPosition3d p(ZyGePoint3d(1, 2, 3));
  const ZyGeImpPosition3d q(1, 2, 3);
  EXPECT_EQ(p.type(false), ZyGe::kPosition3d);
  EXPECT_EQ(p.type(true), ZyGe::kPosition3d);
  EXPECT_TRUE(p.isEqualTo(q, ZyGeContext::gTol));
  EXPECT_FALSE(p.isEqualTo(origin, ZyGeContext::gTol));
  EXPECT_TRUE(p.isKindOf(ZyGe::kPosition3d, false));
  EXPECT_TRUE(p.isKindOf(ZyGe::kPointEnt3d, true));
  EXPECT_TRUE(p.isKindOf(ZyGe::kEntity3d, true));
  EXPECT_FALSE(p.isKindOf(ZyGe::kPointOnCurve3d, false));

  // Carried by a 2D handle: public kind 4, a kind of 2 and 0 but not 3.
  ZyGeImpPosition3d flat(4, 5, 0);
  flat.entityTag = -ZyGe::kPosition2d;
  EXPECT_EQ(flat.type(true), ZyGe::kPosition2d);
  EXPECT_EQ(flat.type(false), ZyGe::kPosition3d);
  EXPECT_TRUE(flat.isKindOf(ZyGe::kPosition2d, true));
  EXPECT_TRUE(flat.isKindOf(ZyGe::kPointEnt2d, true));
  EXPECT_TRUE(flat.isKindOf(ZyGe::kEntity2d, true));
  EXPECT_FALSE(flat.isKindOf(ZyGe::kPointEnt3d, true));
  EXPECT_TRUE(flat.isKindOf(ZyGe::kPointEnt3d, false));
  // Same point, different public kind: not equal.
  EXPECT_FALSE(flat.isEqualTo(ZyGeImpPosition3d(4, 5, 0), ZyGeContext::gTol));

  std::unique_ptr<ZyGeImpPosition3d> dup(flat.copy());
  EXPECT_EQ(dup->entityTag, -ZyGe::kPosition2d);
  EXPECT_TRUE(dup->isEqualTo(flat, ZyGeContext::gTol));
  const ZyGeImpPosition3d copied(flat);
  EXPECT_EQ(copied.entityTag, -ZyGe::kPosition2d);
  EXPECT_EQ(copied.numOwners(kLinkPointOnCurve), 0);
}

TEST(Position3d, ChangesAreAnnounced) {
  ZyGeImpPosition3d pos(1, 1, 1);
  Observer observer;
  ASSERT_TRUE(observer.createLink(pos, kLinkPointOnCurve));

  pos.set(ZyGePoint3d(2, 0, 0));
  pos.set(3, 0, 0);
  EXPECT_EQ(observer.modified, 2);
  expectPoint(pos.point(), 3, 0, 0);

  const ZyGeVector3d v(1, 2, 3);
  pos.translateBy(v);
  expectPoint(pos.point(), 4, 2, 3);
  EXPECT_EQ(observer.transformed, 1);
  EXPECT_TRUE(observer.lastMatrix.isEqualTo(ZyGeMatrix3d::translation(v), ZyGeContext::gTol));

  const ZyGeMatrix3d r =
      ZyGeMatrix3d::rotation(3.141592653589793, ZyGeVector3d(0, 0, 1), ZyGePoint3d(1, 0, 0));
  pos.transformBy(r);
  expectPoint(pos.point(), -2, -2, 3);
  EXPECT_EQ(observer.transformed, 2);
  EXPECT_TRUE(observer.lastMatrix.isEqualTo(r, ZyGeContext::gTol));
  EXPECT_TRUE(pos.isOn(ZyGePoint3d(-2, -2, 3), ZyGeContext::gTol));

  ZyGeImpPosition3d other(9, 9, 9);
  other.entityTag = -ZyGe::kPosition2d;
  pos = other;
  EXPECT_EQ(observer.modified, 3);
  EXPECT_EQ(pos.entityTag, -ZyGe::kPosition2d);
  expectPoint(pos.point(), 9, 9, 9);
  EXPECT_TRUE(observer.linked(pos, kLinkPointOnCurve)) << "assignment keeps the links";
}
