// Augmented polylines: samples of a curve with its derivative vectors (taken
// at once or on demand from the source curve), their life as a curve's
// kind-7 sample cache (deleted on modification or on an enlarging
// transform, carried along otherwise), splitting with interpolated
// derivatives, transforms, projection, equality and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "support/geom_compare.h"
#include "support/test_curves.h"
#include "support/test_data.h"
#include "zyge_imp_object.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_imp_polyline.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"
#include "zyge_matrix3d.h"

namespace {

using P3 = ZyGePoint3d;
using V3 = ZyGeVector3d;

using zyge_test::by_distance::near;

using zyge_test::pts;
using zyge_test::vecs;

// Closed forms of the parabola under its placement matrix.
P3 parabolaPoint(const ZyGeMatrix3d& m, double t) { return m * P3(t, t * t, 0); }
V3 parabolaD1(const ZyGeMatrix3d& m, double t) { return m * V3(1, 2 * t, 0); }
V3 parabolaD2(const ZyGeMatrix3d& m) { return m * V3(0, 2, 0); }

TEST(AugPolyline, SamplingConstructorTakesTheCurvesSamples) {
  const SampledParabola curve;
  for (const int numDerivs : {0, 1, 2}) {
    SCOPED_TRACE(numDerivs);
    const ZyGeImpAugPolyline3d aug(curve, -1.0, 3.0, 0.05, numDerivs);
    EXPECT_EQ(aug.approxTol(), 0.05);
    EXPECT_EQ(aug.entityTag, ZyGe::kPolyline3d);  // a handle that adopts it sets 41
    EXPECT_EQ(aug.type(false), ZyGe::kAugPolyline3d);
    EXPECT_EQ(aug.flagWord(), 0x400);
    ASSERT_EQ(aug.numControlPoints(), 9);
    ASSERT_EQ(aug.knots().length(), 9);
    for (int i = 0; i < 9; ++i) {
      const double t = -1.0 + 0.5 * i;
      EXPECT_EQ(aug.knotAt(i), t);  // knots are the sample parameters
      EXPECT_TRUE(near(aug.getPoint(i), parabolaPoint(ZyGeMatrix3d(), t), 1e-14));
    }
    EXPECT_EQ(aug.startParam(), -1.0);
    EXPECT_EQ(aug.endParam(), 3.0);
    // Missing derivatives come from the source curve when asked for.
    ZyArray<V3> d1, d2;
    aug.getD1Vectors(d1);
    aug.getD2Vectors(d2);
    ASSERT_EQ(d1.length(), 9);
    ASSERT_EQ(d2.length(), 9);
    for (int i = 0; i < 9; ++i) {
      const double t = -1.0 + 0.5 * i;
      EXPECT_TRUE(near(d1[i], parabolaD1(ZyGeMatrix3d(), t), 1e-14));
      EXPECT_TRUE(near(d2[i], parabolaD2(ZyGeMatrix3d()), 1e-14));
      EXPECT_TRUE(near(aug.getVector(i), d1[i], 0.0));
      EXPECT_TRUE(near(aug.getD2Vector(i), d2[i], 0.0));
    }
    ZyArray<P3> points;
    aug.getPoints(points);
    EXPECT_EQ(points.length(), 9);
  }
}

TEST(AugPolyline, DerivativesOnDemandAreKeptAndEditable) {
  const SampledParabola curve;
  ZyGeImpAugPolyline3d aug(curve, -2.0, 2.0, 0.1, 0);
  // Computed on the first getVector.
  EXPECT_TRUE(near(aug.getVector(8), V3(1, 4, 0), 1e-14));
  // After setVector the computed array is kept: the set entry differs, the
  // others stay the curve's.
  aug.setVector(3, V3(9, 9, 9));
  EXPECT_TRUE(near(aug.getVector(3), V3(9, 9, 9), 0.0));
  EXPECT_TRUE(near(aug.getVector(2), V3(1, -2, 0), 1e-14));
  aug.setD2Vector(0, V3(0, 0, 7));
  EXPECT_TRUE(near(aug.getD2Vector(0), V3(0, 0, 7), 0.0));
  EXPECT_TRUE(near(aug.getD2Vector(1), V3(0, 2, 0), 1e-14));
  // Indices outside answer zero vectors and change nothing.
  EXPECT_EQ(aug.getVector(9).length(), 0.0);
  EXPECT_EQ(aug.getD2Vector(-1).length(), 0.0);
  aug.setVector(42, V3(1, 1, 1));
  aug.setPoint(42, P3(1, 1, 1));
  EXPECT_TRUE(near(aug.getPoint(42), P3(), 0.0));
  aug.setPoint(0, P3(5, 5, 5));
  EXPECT_TRUE(near(aug.getPoint(0), P3(5, 5, 5), 0.0));
  EXPECT_EQ(aug.knotAt(0), -2.0);  // knots stay
  aug.setApproxTol(0.5);
  EXPECT_EQ(aug.approxTol(), 0.5);
}

TEST(AugPolyline, SecondDerivativesFillBothArraysInOnePass) {
  const SampledParabola curve;
  const ZyGeImpAugPolyline3d aug(curve, 0.0, 1.0, 0.1, 0);
  ZyArray<V3> d2;
  aug.getD2Vectors(d2);
  ASSERT_EQ(d2.length(), 9);
  // The first derivatives were filled by the same pass, one per knot.
  ZyArray<V3> d1;
  aug.getD1Vectors(d1);
  ASSERT_EQ(d1.length(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(near(d1[i], parabolaD1(ZyGeMatrix3d(), i / 8.0), 1e-14));
  }
}

TEST(AugPolyline, FromGivenDataThereIsNoSourceCurve) {
  const ZyGeImpAugPolyline3d aug(pts({P3(0, 0, 0), P3(3, 4, 0), P3(3, 4, 2)}),
                                 vecs({V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1)}));
  EXPECT_EQ(aug.entityTag, ZyGe::kAugPolyline3d);
  EXPECT_EQ(aug.knotAt(1), 5.0);  // chord lengths
  EXPECT_EQ(aug.knotAt(2), 7.0);
  EXPECT_EQ(aug.approxTol(), 0.0);
  ZyArray<V3> d2;
  aug.getD2Vectors(d2);
  EXPECT_TRUE(d2.isEmpty());
  EXPECT_TRUE(near(aug.getVector(1), V3(0, 1, 0), 0.0));
  // As a polyline it evaluates its segments.
  EXPECT_TRUE(near(aug.evalPoint(6.0), P3(3, 4, 1), 1e-15));

  const ZyGeImpAugPolyline3d withKnots(ZyGeKnotVector(3, std::vector<double>{0, 1, 4}.data(), 1e-9),
                                       pts({P3(0, 0, 0), P3(1, 0, 0), P3(1, 3, 0)}),
                                       vecs({V3(1, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}));
  EXPECT_EQ(withKnots.knotAt(2), 4.0);
  EXPECT_EQ(withKnots.flagWord(), 0x400);
  const ZyGeImpAugPolyline3d empty;
  EXPECT_EQ(empty.entityTag, ZyGe::kAugPolyline3d);
  EXPECT_EQ(empty.getVector(0).length(), 0.0);
}

// ---------------------------------------------------------------------------
// The sample cache

TEST(AugPolylineCache, ModifyingTheCurveDeletesTheCache) {
  SampledParabola curve;
  auto* cache = new ZyGeImpAugPolyline3d(curve, -2.0, 2.0, 0.01, 2);
  ASSERT_TRUE(curve.createLink(*cache, kLinkSamplePolyline));
  // Released: from now on the link keeps it.
  EXPECT_FALSE(cache->deleteIfNotUsed());
  EXPECT_EQ(curve.numMembers(kLinkSamplePolyline), 1);
  // Under ASan a cache that outlived its deletion, or one freed twice, fails.
  curve.notifyModified();
  EXPECT_EQ(curve.numMembers(kLinkSamplePolyline), 0);
  EXPECT_EQ(curve.firstLink(), nullptr);
}

TEST(AugPolylineCache, OtherLinkKindsLeaveItAlone) {
  SampledParabola curve;
  ZyGeImpAugPolyline3d cache(curve, -2.0, 2.0, 0.01, 1);
  // Kind 8 also tells its member of the owner's changes.
  ASSERT_TRUE(curve.createLink(cache, kLinkIntervalBoundBlock));
  curve.notifyModified();
  curve.transformBy(ZyGeMatrix3d::scaling(3.0));
  EXPECT_EQ(curve.numMembers(kLinkIntervalBoundBlock), 1);
  EXPECT_TRUE(near(cache.getPoint(8), P3(2, 4, 0), 0.0));  // not transformed either
  ASSERT_TRUE(curve.removeLink(cache, kLinkIntervalBoundBlock));

  // A cache that owns a cache of its own is not deleted by that one's events.
  auto* inner = new ZyGeImpAugPolyline3d(cache, 0.0, 4.0, 0.01, 0);
  ASSERT_TRUE(cache.createLink(*inner, kLinkSamplePolyline));
  EXPECT_FALSE(inner->deleteIfNotUsed());
  inner->notifyModified();  // heard by cache as the owner end: ignored
  EXPECT_EQ(cache.numMembers(kLinkSamplePolyline), 1);
  cache.notifyModified();  // heard by inner as the member end: deleted
  EXPECT_EQ(cache.numMembers(kLinkSamplePolyline), 0);
}

TEST(AugPolylineCache, SmallTransformsAreCarriedAlong) {
  SampledParabola curve;
  auto* cache = new ZyGeImpAugPolyline3d(curve, -2.0, 2.0, 0.01, 2);
  ASSERT_TRUE(curve.createLink(*cache, kLinkSamplePolyline));
  EXPECT_FALSE(cache->deleteIfNotUsed());

  // A rigid motion and a scaling of 1.05 keep the cache, which then agrees
  // with the transformed curve: points, first and second derivatives.
  const ZyGeMatrix3d rigid =
      ZyGeMatrix3d::translation(V3(3, -1, 2)) * ZyGeMatrix3d::rotation(0.8, V3(1, 0, 1));
  curve.transformBy(rigid);
  curve.transformBy(ZyGeMatrix3d::scaling(1.05, P3(1, 1, 1)));
  ASSERT_EQ(curve.numMembers(kLinkSamplePolyline), 1);
  const ZyGeMatrix3d& frame = curve.frame();
  ZyArray<V3> d1, d2;
  cache->getD1Vectors(d1);
  cache->getD2Vectors(d2);
  ASSERT_EQ(d1.length(), 9);
  ASSERT_EQ(d2.length(), 9);
  for (int i = 0; i < 9; ++i) {
    const double t = cache->knotAt(i);
    EXPECT_EQ(t, -2.0 + 0.5 * i);  // parameters stay
    EXPECT_TRUE(near(cache->getPoint(i), parabolaPoint(frame, t), 1e-13));
    EXPECT_TRUE(near(d1[i], parabolaD1(frame, t), 1e-13));
    EXPECT_TRUE(near(d2[i], parabolaD2(frame), 1e-13));
  }
  EXPECT_EQ(cache->approxTol(), 0.01);

  // A scaling of 2 deletes it.
  curve.transformBy(ZyGeMatrix3d::scaling(2.0));
  EXPECT_EQ(curve.numMembers(kLinkSamplePolyline), 0);
}

TEST(AugPolylineCache, CurveDeathTakesAReleasedCache) {
  auto* curve = new SampledParabola;
  auto* cache = new ZyGeImpAugPolyline3d(*curve, -2.0, 2.0, 0.01, 1);
  ASSERT_TRUE(curve->createLink(*cache, kLinkSamplePolyline));
  EXPECT_FALSE(cache->deleteIfNotUsed());
  delete curve;  // LeakSanitizer reports the cache if it is not deleted with the link
}

// ---------------------------------------------------------------------------
// Derived curves, transforms, equality

TEST(AugPolyline, SplitInterpolatesTheDerivative) {
  const SampledParabola curve;
  // Four samples of the parabola at t = 0, 1, 2, 3 with their derivatives.
  ZyArray<P3> p;
  ZyArray<V3> d;
  const double ts[] = {0.0, 1.0, 2.0, 3.0};
  for (const double t : ts) {
    p.append(P3(t, t * t, 0));
    d.append(V3(1, 2 * t, 0));
  }
  const ZyGeImpAugPolyline3d aug(p, d);
  const double k1 = aug.knotAt(1), k2 = aug.knotAt(2);
  const double param = k1 + 0.25 * (k2 - k1);
  ZyGeImpCurve3d* a = nullptr;
  ZyGeImpCurve3d* b = nullptr;
  aug.getSplitCurves(param, a, b);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(a->isKindOf(ZyGe::kAugPolyline3d, false));
  auto* first = static_cast<ZyGeImpAugPolyline3d*>(a);
  auto* second = static_cast<ZyGeImpAugPolyline3d*>(b);
  ASSERT_EQ(first->numControlPoints(), 3);
  ASSERT_EQ(second->numControlPoints(), 3);
  // The shared vertex lies on segment 1 at a quarter of it; its derivative
  // is a quarter of the way from D1(1) to D1(2).
  const P3 shared = p[1] + (p[2] - p[1]) * 0.25;
  EXPECT_TRUE(near(first->getPoint(2), shared, 1e-14));
  EXPECT_TRUE(near(second->getPoint(0), shared, 1e-14));
  const V3 sharedD1 = V3(1, 2.5, 0);
  EXPECT_TRUE(near(first->getVector(2), sharedD1, 1e-14));
  EXPECT_TRUE(near(second->getVector(0), sharedD1, 1e-14));
  EXPECT_TRUE(near(second->getVector(2), V3(1, 6, 0), 0.0));
  EXPECT_EQ(first->knotAt(0), 0.0);
  EXPECT_EQ(second->knotAt(0), 0.0);
  EXPECT_EQ(first->entityTag, ZyGe::kAugPolyline3d);
  ZyArray<V3> none;
  first->getD2Vectors(none);
  EXPECT_TRUE(none.isEmpty());
  delete a;
  delete b;

  // A cache without derivatives computes them from its curve before it splits.
  const ZyGeImpAugPolyline3d sampled(curve, -2.0, 2.0, 0.01, 0);
  sampled.getSplitCurves(0.25, a, b);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  auto* tail = static_cast<ZyGeImpAugPolyline3d*>(b);
  EXPECT_TRUE(near(tail->getVector(0), V3(1, 0.5, 0), 1e-14));  // between t = 0 and 0.5
  delete a;
  delete b;

  // A 2D owner's pieces carry the 2D tag; ends and NaN as for polylines.
  ZyGeImpAugPolyline3d flat(p, d);
  flat.entityTag = -ZyGe::kAugPolyline2d;
  flat.getSplitCurves(param, a, b);
  EXPECT_EQ(a->entityTag, -ZyGe::kAugPolyline2d);
  delete a;
  delete b;
  aug.getSplitCurves(-1.0, a, b);
  EXPECT_EQ(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(static_cast<ZyGeImpAugPolyline3d*>(b)->getVector(3).y, 6.0);
  delete b;
  aug.getSplitCurves(std::nan(""), a, b);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
}

TEST(AugPolyline, TransformByMovesPointsAndDerivatives) {
  const SampledParabola curve;
  ZyGeImpAugPolyline3d aug(curve, -2.0, 2.0, 0.01, 2);
  const ZyGeImpAugPolyline3d before(aug);
  const ZyGeMatrix3d m = ZyGeMatrix3d::translation(V3(0, 0, 5)) * ZyGeMatrix3d::scaling(3.0);
  aug.transformBy(m);
  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(near(aug.getPoint(i), m * before.getPoint(i), 1e-13));
    EXPECT_TRUE(near(aug.getVector(i), m * before.getVector(i), 1e-13));
    EXPECT_TRUE(near(aug.getD2Vector(i), m * before.getD2Vector(i), 1e-13));
    EXPECT_EQ(aug.knotAt(i), before.knotAt(i));
  }
}

TEST(AugPolyline, ProjectOntoPlane) {
  const ZyGeImpAugPolyline3d aug(pts({P3(0, 0, 2), P3(3, 0, 1), P3(3, 4, 7)}),
                                 vecs({V3(1, 0, 1), V3(0, 1, 1), V3(0, 1, -1)}));
  ZyGeImpEntity3d* e = aug.project(ZyGeImpPlanarEnt(), V3(0, 0, 1), ZyGeContext::gTol);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->isKindOf(ZyGe::kAugPolyline3d, false));
  auto* flat = static_cast<ZyGeImpAugPolyline3d*>(e);
  EXPECT_TRUE(near(flat->getPoint(2), P3(3, 4, 0), 1e-15));
  EXPECT_TRUE(near(flat->getVector(0), V3(1, 0, 0), 1e-15));
  EXPECT_DOUBLE_EQ(flat->knotAt(2), 7.0);
  delete e;
}

TEST(AugPolyline, IdentityEqualityAndCopies) {
  const ZyGeImpAugPolyline3d a(pts({P3(0, 0, 0), P3(1, 0, 0)}), vecs({V3(1, 0, 0), V3(1, 0, 0)}));
  EXPECT_EQ(a.type(true), ZyGe::kAugPolyline3d);
  EXPECT_TRUE(a.isKindOf(ZyGe::kAugPolyline3d, false));
  EXPECT_TRUE(a.isKindOf(ZyGe::kPolyline3d, false));
  EXPECT_TRUE(a.isKindOf(ZyGe::kPolyline3d, true));
  EXPECT_TRUE(a.isKindOf(ZyGe::kSplineEnt3d, false));
  EXPECT_TRUE(a.isKindOf(ZyGe::kCurve3d, false));

  // First derivatives count for equality; second derivatives and knots not.
  ZyGeImpAugPolyline3d b(a);
  EXPECT_TRUE(a.isEqualTo(b, ZyGeContext::gTol));
  b.setD2Vector(0, V3(1, 1, 1));  // no source: nothing to set, still equal
  EXPECT_TRUE(a.isEqualTo(b, ZyGeContext::gTol));
  b.setVector(1, V3(0, 1, 0));
  EXPECT_FALSE(a.isEqualTo(b, ZyGeContext::gTol));
  const ZyGeImpAugPolyline3d fewer(pts({P3(0, 0, 0), P3(1, 0, 0)}), ZyArray<V3>());
  EXPECT_FALSE(a.isEqualTo(fewer, ZyGeContext::gTol));
  // A plain polyline with the same vertices is another kind.
  const ZyGeImpPolyline3d plain(pts({P3(0, 0, 0), P3(1, 0, 0)}), false);
  EXPECT_FALSE(a.isEqualTo(plain, ZyGeContext::gTol));
  EXPECT_FALSE(plain.isEqualTo(a, ZyGeContext::gTol));

  const SampledParabola curve;
  const ZyGeImpAugPolyline3d sampled(curve, -2.0, 2.0, 0.25, 0);
  ZyGeImpAugPolyline3d* c = sampled.copy();
  // The copy keeps the source curve (its derivatives still come from it)
  // and the tolerance.
  EXPECT_EQ(c->approxTol(), 0.25);
  EXPECT_TRUE(near(c->getVector(4), V3(1, 0, 0), 1e-15));
  delete c;
  ZyGeImpAugPolyline3d assigned;
  assigned = sampled;
  EXPECT_EQ(assigned.numControlPoints(), 9);
  EXPECT_EQ(assigned.approxTol(), 0.25);
  EXPECT_TRUE(near(assigned.getD2Vector(0), V3(0, 2, 0), 1e-15));
}

TEST(AugPolyline, ChordKnotsOnRequest) {
  const SampledParabola curve;
  ZyGeImpAugPolyline3d aug(curve, 0.0, 2.0, 0.01, 1);
  ASSERT_TRUE(aug.setKnots());
  EXPECT_EQ(aug.knotAt(0), 0.0);
  EXPECT_DOUBLE_EQ(aug.knotAt(1), aug.getPoint(0).distanceTo(aug.getPoint(1)));
  EXPECT_EQ(aug.startParam(), 0.0);
  EXPECT_DOUBLE_EQ(aug.endParam(), aug.knotAt(8));
  ZyGeImpAugPolyline3d empty;
  ASSERT_TRUE(empty.setKnots());  // no vertex: no knot, no read
  EXPECT_EQ(empty.knots().length(), 0);
}

TEST(AugPolyline, BadInputNeverCrashes) {
  const double nan = std::nan("");
  // Derivative counts that disagree with the vertices, NaN samples.
  ZyGeImpAugPolyline3d odd(pts({P3(0, 0, 0), P3(1, 0, 0), P3(nan, 1, 0)}), vecs({V3(1, 0, 0)}));
  ZyGeImpCurve3d* a = nullptr;
  ZyGeImpCurve3d* b = nullptr;
  for (const double t : {0.5, 1.5, nan}) {
    odd.getSplitCurves(t, a, b);
    delete a;
    delete b;
  }
  EXPECT_EQ(odd.getVector(2).length(), 0.0);
  odd.transformBy(ZyGeMatrix3d::scaling(2.0));
  odd.isEqualTo(odd, ZyGeContext::gTol);
  ZyArray<V3> v;
  odd.getD1Vectors(v);
  EXPECT_EQ(v.length(), 1);

  // A curve sampled over a NaN range.
  const SampledParabola curve;
  const ZyGeImpAugPolyline3d weird(curve, nan, 1.0, 0.01, 2);
  weird.getSplitCurves(0.5, a, b);
  delete a;
  delete b;
  ZyGeImpPointOnCurve3d cursor(weird, true);
  weird.getPlineClosestPointTo(P3(0, 0, 0), cursor, ZyGeContext::gTol);
  weird.evalPoint(0.5);
}

}  // namespace
