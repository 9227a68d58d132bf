// The point-on-surface cursor and its evaluation record: mask bits, lazy
// evaluation, the link to the surface, transforms, copies and the tangent maps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "support/event_recorder.h"
#include "support/geom_compare.h"
#include "zyge_imp_object.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_surface.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

constexpr double kEps = 1e-12;

using zyge_test::expectPoint;
using zyge_test::expectVector;

// A plane that counts what the cursor asks of it: evaluate calls per order,
// evalNormal calls and the evaluator caches it had to make (a record without
// one on entry).
class CountingPlane : public ZyGeImpPlanarEnt {
 public:
  CountingPlane(const ZyGePoint3d& origin, const ZyGeVector3d& u, const ZyGeVector3d& v)
      : ZyGeImpPlanarEnt(origin, u, v, false) {}

  void evaluate(int n, ZyGePointOnSurfaceData& data, bool flag) const override {
    ++calls;
    if (n >= 0 && n <= 2) ++callsOfOrder[n];
    if (data.evalData() == nullptr) ++cachesMade;
    ZyGeImpPlanarEnt::evaluate(n, data, flag);
  }
  void evalNormal(ZyGePointOnSurfaceData& data) const override {
    ++normalCalls;
    ZyGeImpPlanarEnt::evalNormal(data);
  }
  void resetCounts() const {
    calls = normalCalls = cachesMade = 0;
    callsOfOrder[0] = callsOfOrder[1] = callsOfOrder[2] = 0;
  }

  mutable int calls = 0;
  mutable int callsOfOrder[3] = {0, 0, 0};
  mutable int normalCalls = 0;
  mutable int cachesMade = 0;
};

// Hears the events of the object it links as owner (kind 1 notifies owners).
using Listener = zyge_test::EventRecorder;

// A skew frame, so that mixing up u and v or the axes' roles shows.
const ZyGePoint3d kOrigin(1.0, -2.0, 3.0);
const ZyGeVector3d kU(2.0, 0.5, -1.0);
const ZyGeVector3d kV(-0.5, 1.5, 0.25);

ZyGePoint3d closedForm(double u, double v) { return kOrigin + kU * u + kV * v; }

}  // namespace

// ---------------------------------------------------------------------------
// The record

TEST(PointOnSurfaceData, StartsZeroed) {
  ZyGePointOnSurfaceData d;
  EXPECT_EQ(d.computedMask(), 0);
  EXPECT_EQ(d.transform(), nullptr);
  EXPECT_EQ(d.evalData(), nullptr);
  EXPECT_EQ(d.parameter().x, 0.0);
  EXPECT_EQ(d.parameter().y, 0.0);
  expectPoint(d.point(), ZyGePoint3d(0, 0, 0), 0.0);
  expectVector(d.normal(), ZyGeVector3d(0, 0, 0), 0.0);
}

// Each setter sets exactly its own bit, the one the cursor tests before it
// evaluates; a swapped u/v layout or shifted bit would make the cursor skip or
// repeat evaluations.
TEST(PointOnSurfaceData, EachSetterSetsItsOwnBitAndValue) {
  struct Case {
    const char* what;
    void (*set)(ZyGePointOnSurfaceData&, const ZyGeVector3d&);
    ZyGeVector3d (*get)(const ZyGePointOnSurfaceData&);
    bool (*isComputed)(const ZyGePointOnSurfaceData&);
    std::uint16_t bit;
  };
  const Case cases[] = {
      {"u1", [](ZyGePointOnSurfaceData& d, const ZyGeVector3d& w) { d.setUDeriv(1, w); },
       [](const ZyGePointOnSurfaceData& d) { return d.uDeriv(1); },
       [](const ZyGePointOnSurfaceData& d) { return d.uDerivIsComputed(1); }, 1},
      {"u2", [](ZyGePointOnSurfaceData& d, const ZyGeVector3d& w) { d.setUDeriv(2, w); },
       [](const ZyGePointOnSurfaceData& d) { return d.uDeriv(2); },
       [](const ZyGePointOnSurfaceData& d) { return d.uDerivIsComputed(2); }, 2},
      {"v1", [](ZyGePointOnSurfaceData& d, const ZyGeVector3d& w) { d.setVDeriv(1, w); },
       [](const ZyGePointOnSurfaceData& d) { return d.vDeriv(1); },
       [](const ZyGePointOnSurfaceData& d) { return d.vDerivIsComputed(1); }, 4},
      {"v2", [](ZyGePointOnSurfaceData& d, const ZyGeVector3d& w) { d.setVDeriv(2, w); },
       [](const ZyGePointOnSurfaceData& d) { return d.vDeriv(2); },
       [](const ZyGePointOnSurfaceData& d) { return d.vDerivIsComputed(2); }, 8},
      {"mixed", [](ZyGePointOnSurfaceData& d, const ZyGeVector3d& w) { d.setMixedPartial(w); },
       [](const ZyGePointOnSurfaceData& d) { return d.mixedPartial(); },
       [](const ZyGePointOnSurfaceData& d) { return d.mixedPartialIsComputed(); }, 16},
      {"point",
       [](ZyGePointOnSurfaceData& d, const ZyGeVector3d& w) {
         d.setPoint(ZyGePoint3d(w.x, w.y, w.z));
       },
       [](const ZyGePointOnSurfaceData& d) { return d.point().asVector(); },
       [](const ZyGePointOnSurfaceData& d) { return d.pointIsComputed(); }, 32},
      {"normal", [](ZyGePointOnSurfaceData& d, const ZyGeVector3d& w) { d.setNormal(w); },
       [](const ZyGePointOnSurfaceData& d) { return d.normal(); },
       [](const ZyGePointOnSurfaceData& d) { return d.normalIsComputed(); }, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZyGePointOnSurfaceData d;
    const ZyGeVector3d w(1.5, -2.5, 3.5);
    c.set(d, w);
    EXPECT_EQ(d.computedMask(), c.bit);
    EXPECT_TRUE(c.isComputed(d));
    expectVector(c.get(d), w, 0.0);
    // No other value is touched.
    for (const Case& other : cases) {
      if (&other != &c) {
        EXPECT_FALSE(other.isComputed(d)) << other.what;
      }
    }
  }
}

// The evaluator cache's mask follows the record's, bit for bit.
TEST(PointOnSurfaceData, SettersMarkTheEvaluatorCacheToo) {
  ZyGePointOnSurfaceData d;
  d.setPoint(ZyGePoint3d(1, 2, 3));  // before a cache exists: nothing to mark
  auto* cache = new ZyGePlaneEvalData();
  d.setEvalData(cache);
  EXPECT_EQ(cache->mask(), 0);
  d.setUDeriv(2, ZyGeVector3d(1, 0, 0));
  d.setVDeriv(1, ZyGeVector3d(0, 1, 0));
  d.setNormal(ZyGeVector3d(0, 0, 1));
  EXPECT_EQ(cache->mask(), 2 | 4 | 64);
  EXPECT_EQ(d.computedMask(), 32 | 2 | 4 | 64);
}

TEST(PointOnSurfaceData, OrdersOutsideOneAndTwoAreIgnored) {
  ZyGePointOnSurfaceData d;
  d.setUDeriv(0, ZyGeVector3d(1, 1, 1));
  d.setUDeriv(3, ZyGeVector3d(1, 1, 1));
  d.setVDeriv(-1, ZyGeVector3d(1, 1, 1));
  d.setVDeriv(3, ZyGeVector3d(1, 1, 1));
  EXPECT_EQ(d.computedMask(), 0);
  EXPECT_FALSE(d.uDerivIsComputed(3));
  EXPECT_FALSE(d.vDerivIsComputed(0));
  expectVector(d.uDeriv(7), ZyGeVector3d(0, 0, 0), 0.0);
}

// ---------------------------------------------------------------------------
// Evaluation against the closed form origin + u U + v V

TEST(PointOnSurfaceCursor, ValuesMatchTheClosedForm) {
  CountingPlane plane(kOrigin, kU, kV);
  const double params[][2] = {{0, 0}, {1, 0}, {0, 1}, {0.3, -1.7}, {-250.0, 1e3}};
  for (const auto& uv : params) {
    SCOPED_TRACE(::testing::Message() << uv[0] << ", " << uv[1]);
    ZyGeImpPointOnSurface c(plane, ZyGePoint2d(uv[0], uv[1]));
    expectPoint(c.point(), closedForm(uv[0], uv[1]), 1e-9);
    expectVector(c.uDeriv(1), kU);
    expectVector(c.vDeriv(1), kV);
    expectVector(c.uDeriv(2), ZyGeVector3d(0, 0, 0), 0.0);
    expectVector(c.vDeriv(2), ZyGeVector3d(0, 0, 0), 0.0);
    expectVector(c.mixedPartial(), ZyGeVector3d(0, 0, 0), 0.0);
    const ZyGeVector3d n = c.normal();
    EXPECT_NEAR(n.length(), 1.0, kEps);
    EXPECT_NEAR(n.dotProduct(kU), 0.0, kEps);
    EXPECT_NEAR(n.dotProduct(kV), 0.0, kEps);
    EXPECT_GT(n.dotProduct(kU.crossProduct(kV)), 0.0);  // the natural sense
  }
}

TEST(PointOnSurfaceCursor, NormalFollowsTheReversedFlag) {
  CountingPlane plane(kOrigin, kU, kV);
  ZyGeImpPointOnSurface c(plane, ZyGePoint2d(0.5, 0.5));
  const ZyGeVector3d before = c.normal();
  plane.reverseNormal();  // notifies: the cursor drops its cached normal
  expectVector(c.normal(), -before);
}

// ---------------------------------------------------------------------------
// Lazy evaluation (counted)

TEST(PointOnSurfaceCursor, EachValueIsEvaluatedOnceAtOneParameter) {
  CountingPlane plane(kOrigin, kU, kV);
  ZyGeImpPointOnSurface c(plane, ZyGePoint2d(0.25, 0.75));
  plane.resetCounts();

  c.point();
  c.point();
  EXPECT_EQ(plane.calls, 1);
  EXPECT_EQ(plane.callsOfOrder[0], 1);

  // Order 2 stores the second and mixed partials but not the first ones.
  c.uDeriv(2);
  c.uDeriv(2);
  c.vDeriv(2);
  c.mixedPartial();
  EXPECT_EQ(plane.calls, 2);
  EXPECT_EQ(plane.callsOfOrder[2], 1);

  // The first partials take one order-1 evaluation, which stores both.
  c.uDeriv(1);
  c.vDeriv(1);
  c.tangentVector(ZyGeVector2d(1, 1));
  EXPECT_EQ(plane.calls, 3);
  EXPECT_EQ(plane.callsOfOrder[1], 1);

  c.normal();
  c.normal();
  EXPECT_EQ(plane.normalCalls, 1);
  EXPECT_EQ(plane.calls, 3);  // the normal comes from the frame already cached
  EXPECT_EQ(plane.cachesMade, 1);
}

// A cursor that did not clear its mask on setParameter would answer the old
// point; one that dropped its evaluator cache there would rebuild it each time.
TEST(PointOnSurfaceCursor, SetParameterResetsTheValuesButKeepsTheCache) {
  CountingPlane plane(kOrigin, kU, kV);
  ZyGeImpPointOnSurface c(plane, ZyGePoint2d(0.25, 0.75));
  c.uDeriv(2);
  plane.resetCounts();

  c.setParameter(ZyGePoint2d(0.25, 0.75));  // the same (u, v): still evaluates again
  c.uDeriv(2);
  EXPECT_EQ(plane.calls, 1);

  c.setParameter(ZyGePoint2d(2.0, -1.0));
  expectPoint(c.point(), closedForm(2.0, -1.0), 1e-12);
  EXPECT_EQ(plane.calls, 2);
  EXPECT_EQ(plane.cachesMade, 0);
}

TEST(PointOnSurfaceCursor, ForwardingFormsMoveTheCursorFirst) {
  CountingPlane plane(kOrigin, kU, kV);
  CountingPlane other(ZyGePoint3d(0, 0, 5), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 2, 0));
  ZyGeImpPointOnSurface c(plane);
  expectPoint(c.point(ZyGePoint2d(1.0, 2.0)), closedForm(1.0, 2.0));
  expectVector(c.uDeriv(1, ZyGePoint2d(3.0, 3.0)), kU);
  expectVector(c.vDeriv(2, ZyGePoint2d(3.0, 3.0)), ZyGeVector3d(0, 0, 0), 0.0);
  expectVector(c.mixedPartial(ZyGePoint2d(0.0, 0.0)), ZyGeVector3d(0, 0, 0), 0.0);
  EXPECT_EQ(c.parameter().x, 0.0);

  expectPoint(c.point(other, ZyGePoint2d(1.0, 1.0)), ZyGePoint3d(1, 2, 5));
  EXPECT_EQ(c.surface(), &other);
  EXPECT_TRUE(c.linked(other, kLinkPointOnSurface));
  EXPECT_FALSE(c.linked(plane, kLinkPointOnSurface));
  expectVector(c.vDeriv(1, plane, ZyGePoint2d(0, 0)), kV);
  expectVector(c.uDeriv(1, other, ZyGePoint2d(0, 0)), ZyGeVector3d(1, 0, 0));
  expectVector(c.normal(plane, ZyGePoint2d(4, 4)), kU.crossProduct(kV).normal());
  expectVector(c.normal(ZyGePoint2d(-4, 4)), kU.crossProduct(kV).normal());
  expectVector(c.mixedPartial(other, ZyGePoint2d(1, 1)), ZyGeVector3d(0, 0, 0), 0.0);
  expectVector(c.tangentVector(ZyGeVector2d(1, 1), plane, ZyGePoint2d(0, 0)), kU + kV);
  expectVector(c.tangentVector(ZyGeVector2d(2, 0), ZyGePoint2d(5, 5)), kU * 2.0);
}

TEST(PointOnSurfaceCursor, SetPointStoresWithoutEvaluating) {
  CountingPlane plane(kOrigin, kU, kV);
  ZyGeImpPointOnSurface c(plane);
  plane.resetCounts();
  const ZyGePoint3d stored(9, 9, 9);  // deliberately not on the plane
  c.setPoint(ZyGePoint2d(1, 1), stored);
  expectPoint(c.point(), stored, 0.0);
  EXPECT_EQ(plane.calls, 0);
  EXPECT_EQ(c.parameter().x, 1.0);
  expectVector(c.uDeriv(1), kU);  // the partials still evaluate
  EXPECT_EQ(plane.calls, 1);
  expectPoint(c.point(), stored, 0.0);  // and do not overwrite the stored point
}

TEST(PointOnSurfaceCursor, ResetAndDeleteOperations) {
  CountingPlane plane(kOrigin, kU, kV);
  ZyGeImpPointOnSurface c(plane, ZyGePoint2d(1, 2));
  c.point();
  plane.resetCounts();
  c.resetComputedData();
  c.point();
  EXPECT_EQ(plane.calls, 1);
  EXPECT_EQ(plane.cachesMade, 0);  // the cache survives a reset
  c.deleteEvalData();
  c.point();
  EXPECT_EQ(plane.calls, 2);
  EXPECT_EQ(plane.cachesMade, 1);
  c.deleteTransform();  // no transform: nothing happens
  c.point();
  EXPECT_EQ(plane.calls, 2);
}

// ---------------------------------------------------------------------------
// Tangent maps

TEST(PointOnSurfaceCursor, TangentVectorsOnTheUnitFrame) {
  ZyGeImpPlanarEnt xy(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), false);
  ZyGeImpPointOnSurface c(xy, ZyGePoint2d(0, 0));
  expectVector(c.tangentVector(ZyGeVector2d(1, 1)), ZyGeVector3d(1, 1, 0));
  // The normal component is dropped.
  const ZyGeVector2d d = c.inverseTangentVector(ZyGeVector3d(1, 1, 5));
  EXPECT_NEAR(d.x, 1.0, kEps);
  EXPECT_NEAR(d.y, 1.0, kEps);
}

// On skew axes the inverse is the least-squares solution: it inverts the
// tangent map exactly for in-plane vectors and ignores normal components.
// A solver that used plain dot products (w . Su, w . Sv) would fail here.
TEST(PointOnSurfaceCursor, InverseTangentVectorInvertsOnSkewAxes) {
  CountingPlane plane(kOrigin, kU, kV);
  ZyGeImpPointOnSurface c(plane, ZyGePoint2d(3, -4));
  const ZyGeVector3d n = kU.crossProduct(kV).normal();
  const double cases[][2] = {{1, 0}, {0, 1}, {2.5, -0.75}, {-1e3, 4e2}};
  for (const auto& duv : cases) {
    const ZyGeVector3d w = c.tangentVector(ZyGeVector2d(duv[0], duv[1]));
    const ZyGeVector2d back = c.inverseTangentVector(w + n * 7.0);
    EXPECT_NEAR(back.x, duv[0], 1e-9 * (1.0 + std::fabs(duv[0])));
    EXPECT_NEAR(back.y, duv[1], 1e-9 * (1.0 + std::fabs(duv[1])));
  }
  const ZyGeVector2d viaForm = c.inverseTangentVector(kU, plane, ZyGePoint2d(0, 0));
  EXPECT_NEAR(viaForm.x, 1.0, kEps);
  EXPECT_NEAR(viaForm.y, 0.0, kEps);
  const ZyGeVector2d viaUv = c.inverseTangentVector(kV, ZyGePoint2d(1, 1));
  EXPECT_NEAR(viaUv.x, 0.0, kEps);
  EXPECT_NEAR(viaUv.y, 1.0, kEps);
}

TEST(PointOnSurfaceCursor, InverseTangentVectorOnParallelAxesIsNotFinite) {
  ZyGeImpPlanarEnt flat(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(2, 0, 0), false);
  ZyGeImpPointOnSurface c(flat, ZyGePoint2d(0, 0));
  const ZyGeVector2d d = c.inverseTangentVector(ZyGeVector3d(1, 0, 0));
  EXPECT_FALSE(std::isfinite(d.x) && std::isfinite(d.y));
}

// ---------------------------------------------------------------------------
// Identity

TEST(PointOnSurfaceCursor, KindIsEightWhateverTheFlag) {
  ZyGeImpPointOnSurface c;
  EXPECT_EQ(c.type(false), ZyGe::kPointOnSurface);
  EXPECT_EQ(c.type(true), ZyGe::kPointOnSurface);
  EXPECT_EQ(c.entityTag, ZyGe::kPointOnSurface);
  for (bool pub : {false, true}) {
    EXPECT_TRUE(c.isKindOf(ZyGe::kPointOnSurface, pub));
    EXPECT_TRUE(c.isKindOf(ZyGe::kPointEnt3d, pub));
    EXPECT_TRUE(c.isKindOf(ZyGe::kEntity3d, pub));
    EXPECT_TRUE(c.isKindOf(ZyGe::kImpObject, pub));
    EXPECT_FALSE(c.isKindOf(ZyGe::kPointOnCurve3d, pub));
    EXPECT_FALSE(c.isKindOf(ZyGe::kSurface, pub));
  }
}

// ---------------------------------------------------------------------------
// The link to the surface

TEST(PointOnSurfaceCursor, DefaultCursorSitsOnTheStaticXYPlane) {
  const int before = ZyGeImpPlanarEnt::kXYPlane.numOwners(kLinkPointOnSurface);
  {
    ZyGeImpPointOnSurface c;
    EXPECT_EQ(c.surface(), &ZyGeImpPlanarEnt::kXYPlane);
    EXPECT_TRUE(c.linked(ZyGeImpPlanarEnt::kXYPlane, kLinkPointOnSurface));
    EXPECT_EQ(ZyGeImpPlanarEnt::kXYPlane.numOwners(kLinkPointOnSurface), before + 1);
    expectPoint(c.point(ZyGePoint2d(2, 3)), ZyGePoint3d(2, 3, 0));
    expectVector(c.normal(), ZyGeVector3d(0, 0, 1));
  }
  EXPECT_EQ(ZyGeImpPlanarEnt::kXYPlane.numOwners(kLinkPointOnSurface), before);
}

TEST(PointOnSurfaceCursor, LinksItsSurfaceWithKindTwo) {
  ZyGeImpPlanarEnt plane;
  {
    ZyGeImpPointOnSurface a(plane);
    ZyGeImpPointOnSurface b(plane, ZyGePoint2d(1, 1));
    EXPECT_EQ(plane.numOwners(kLinkPointOnSurface), 2);
    EXPECT_EQ(a.numMembers(kLinkPointOnSurface), 1);
    EXPECT_TRUE(b.linked(plane, kLinkPointOnSurface));
  }
  EXPECT_EQ(plane.numOwners(kLinkPointOnSurface), 0);
  EXPECT_EQ(plane.firstLink(), nullptr);
}

TEST(PointOnSurfaceCursor, SurfaceChangesReachTheCursor) {
  CountingPlane plane(kOrigin, kU, kV);
  ZyGeImpPointOnSurface c(plane, ZyGePoint2d(1, 1));
  c.point();
  plane.resetCounts();

  plane.set(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0), false);
  expectPoint(c.point(), ZyGePoint3d(1, 1, 0));
  EXPECT_EQ(plane.cachesMade, 1);  // the old frame's cache went with the change

  plane.translateBy(ZyGeVector3d(0, 0, 4));  // heard as a transformation
  expectPoint(c.point(), ZyGePoint3d(1, 1, 4));
  EXPECT_EQ(plane.cachesMade, 2);

  // A new envelope changes no point: nothing is dropped.
  plane.setEnvelope(ZyGeImpInterval(0.0, 2.0, 1e-12), ZyGeImpInterval(0.0, 2.0, 1e-12));
  c.point();
  EXPECT_EQ(plane.cachesMade, 2);
}

TEST(PointOnSurfaceCursor, SwitchingSurfaces) {
  CountingPlane a(kOrigin, kU, kV);
  CountingPlane b(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0));
  ZyGeImpPointOnSurface c(a, ZyGePoint2d(1, 1));
  c.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 0, 10)));
  Listener listener;
  ASSERT_TRUE(listener.createLink(c, kLinkPointOnCurve));

  // The same surface: nothing changes, not even a notification.
  c.setSurface(a);
  EXPECT_EQ(listener.modified, 0);
  expectPoint(c.point(), closedForm(1, 1) + ZyGeVector3d(0, 0, 10));

  // Another surface: the transform goes, the link moves.
  c.setSurface(b);
  EXPECT_EQ(listener.modified, 1);
  EXPECT_FALSE(c.linked(a, kLinkPointOnSurface));
  EXPECT_TRUE(c.linked(b, kLinkPointOnSurface));
  EXPECT_EQ(a.numOwners(kLinkPointOnSurface), 0);
  expectPoint(c.point(), ZyGePoint3d(1, 1, 0));
  listener.removeAllLinks();
}

TEST(PointOnSurfaceCursor, DestroyedSurfaceLeavesTheCursorWithout) {
  auto plane = std::make_unique<ZyGeImpPlanarEnt>(kOrigin, kU, kV, false);
  ZyGeImpPointOnSurface c(*plane, ZyGePoint2d(1, 1));
  const ZyGePoint3d cached = c.point();
  plane.reset();
  EXPECT_EQ(c.surface(), nullptr);
  EXPECT_EQ(c.firstLink(), nullptr);
  // Nothing to evaluate: the last values stand, the rest is zero, nothing crashes.
  expectPoint(c.point(), cached, 0.0);
  c.uDeriv(1);
  c.normal();
  c.mixedPartial();
  c.setParameter(ZyGePoint2d(5, 5));
  c.point();
  // It can be given a new surface.
  ZyGeImpPlanarEnt other;
  expectPoint(c.point(other, ZyGePoint2d(2, 3)), ZyGePoint3d(2, 3, 0));
  EXPECT_TRUE(c.linked(other, kLinkPointOnSurface));
}

// Copying a cursor whose surface is gone must not reach through the null
// surface: copy construction, copy() and assignment give copies without a
// surface. (Run under the address sanitizer.)
TEST(PointOnSurfaceCursor, CopiesOfACursorWithoutSurface) {
  auto plane = std::make_unique<ZyGeImpPlanarEnt>(kOrigin, kU, kV, false);
  ZyGeImpPointOnSurface c(*plane, ZyGePoint2d(1, 1));
  c.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(1, 2, 3)));
  const ZyGePoint3d cached = c.point();
  plane.reset();

  ZyGeImpPointOnSurface copied(c);
  EXPECT_EQ(copied.surface(), nullptr);
  EXPECT_EQ(copied.firstLink(), nullptr);
  expectPoint(copied.point(), cached, 0.0);

  std::unique_ptr<ZyGeImpPointOnSurface> viaCopy(c.copy());
  EXPECT_EQ(viaCopy->surface(), nullptr);

  ZyGeImpPlanarEnt other;
  ZyGeImpPointOnSurface assigned(other);
  assigned = c;
  EXPECT_EQ(assigned.surface(), nullptr);
  EXPECT_EQ(other.numOwners(kLinkPointOnSurface), 0);
  expectPoint(assigned.point(), cached, 0.0);

  EXPECT_TRUE(c.isEqualTo(copied, ZyGeContext::gTol));
  EXPECT_FALSE(c.isEqualTo(ZyGeImpPointOnSurface(other, ZyGePoint2d(1, 1)), ZyGeContext::gTol));
}

// ---------------------------------------------------------------------------
// Copies and assignment

TEST(PointOnSurfaceCursor, CopyTakesValuesTransformAndLinkButNoCache) {
  CountingPlane plane(kOrigin, kU, kV);
  ZyGeImpPointOnSurface c(plane, ZyGePoint2d(0.5, 2));
  c.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 0, 1)));
  c.point();
  c.uDeriv(1);
  plane.resetCounts();

  ZyGeImpPointOnSurface d(c);
  EXPECT_EQ(d.entityTag, ZyGe::kPointOnSurface);
  EXPECT_EQ(d.surface(), &plane);
  EXPECT_TRUE(d.linked(plane, kLinkPointOnSurface));
  expectPoint(d.point(), closedForm(0.5, 2) + ZyGeVector3d(0, 0, 1));
  expectVector(d.uDeriv(1), kU);
  EXPECT_EQ(plane.calls, 0);  // the cached values came along

  // The transform is its own: a further transform of the source leaves it.
  c.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(0, 0, 1)));
  d.setParameter(ZyGePoint2d(0.5, 2));
  expectPoint(d.point(), closedForm(0.5, 2) + ZyGeVector3d(0, 0, 1));
  EXPECT_EQ(plane.cachesMade, 1);  // no evaluator data was copied
}

TEST(PointOnSurfaceCursor, AssignmentNotifiesAndSurvivesSelfAssignment) {
  CountingPlane a(kOrigin, kU, kV);
  CountingPlane b(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0));
  ZyGeImpPointOnSurface src(a, ZyGePoint2d(1, 1));
  src.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(5, 0, 0)));
  ZyGeImpPointOnSurface dst(b, ZyGePoint2d(3, 3));
  Listener listener;
  ASSERT_TRUE(listener.createLink(dst, kLinkPointOnCurve));

  dst = src;
  EXPECT_GE(listener.modified, 1);
  EXPECT_EQ(dst.surface(), &a);
  EXPECT_EQ(b.numOwners(kLinkPointOnSurface), 0);
  expectPoint(dst.point(), closedForm(1, 1) + ZyGeVector3d(5, 0, 0));

  ZyGeImpPointOnSurface& self = dst;
  dst = self;
  dst.setParameter(ZyGePoint2d(1, 1));
  expectPoint(dst.point(), closedForm(1, 1) + ZyGeVector3d(5, 0, 0));  // transform kept
  listener.removeAllLinks();
}

// ---------------------------------------------------------------------------
// Transforms of the cursor

TEST(PointOnSurfaceCursor, TransformsComposeAndApplyToEveryValue) {
  CountingPlane plane(kOrigin, kU, kV);
  ZyGeImpPointOnSurface c(plane, ZyGePoint2d(0.5, -0.5));
  Listener listener;
  ASSERT_TRUE(listener.createLink(c, kLinkPointOnCurve));
  c.point();
  plane.resetCounts();

  const ZyGeMatrix3d r = ZyGeMatrix3d::rotation(0.7, ZyGeVector3d(1, 1, 0), ZyGePoint3d(1, 0, 0));
  const ZyGeMatrix3d t = ZyGeMatrix3d::translation(ZyGeVector3d(1, 2, 3));
  c.transformBy(r);
  c.transformBy(t);  // t after r
  EXPECT_EQ(listener.transformed, 2);
  EXPECT_TRUE(listener.lastMatrix.isEqualTo(t));

  const ZyGeMatrix3d m = t * r;
  expectPoint(c.point(), m * closedForm(0.5, -0.5), 1e-12);
  expectVector(c.uDeriv(1), m * kU, 1e-12);
  expectVector(c.vDeriv(1), m * kV, 1e-12);
  expectVector(c.normal(), (m * kU).crossProduct(m * kV).normal(), 1e-12);
  EXPECT_EQ(plane.cachesMade, 1);  // the transform dropped the old cache
  // The surface itself did not move.
  expectPoint(plane.evalPoint(0.5, -0.5), closedForm(0.5, -0.5), 0.0);

  c.deleteTransform();
  expectPoint(c.point(), closedForm(0.5, -0.5), 1e-12);
  listener.removeAllLinks();
}

// ---------------------------------------------------------------------------
// Comparison

TEST(PointOnSurfaceCursor, Equality) {
  ZyGeImpPlanarEnt a(kOrigin, kU, kV, false);
  ZyGeImpPlanarEnt twin(kOrigin, kU, kV, false);
  ZyGeImpPlanarEnt shifted(kOrigin + ZyGeVector3d(0, 0, 1), kU, kV, false);
  const ZyGeTol& tol = ZyGeContext::gTol;

  ZyGeImpPointOnSurface p(a, ZyGePoint2d(1, 2));
  EXPECT_TRUE(p.isEqualTo(ZyGeImpPointOnSurface(a, ZyGePoint2d(1, 2)), tol));
  EXPECT_TRUE(p.isEqualTo(ZyGeImpPointOnSurface(twin, ZyGePoint2d(1, 2)), tol));  // equal surfaces
  EXPECT_FALSE(p.isEqualTo(ZyGeImpPointOnSurface(shifted, ZyGePoint2d(1, 2)), tol));
  EXPECT_FALSE(p.isEqualTo(ZyGeImpPointOnSurface(a, ZyGePoint2d(1, 2.5)), tol));

  // A transform on one side only: unequal even where the points agree.
  ZyGeImpPointOnSurface q(a, ZyGePoint2d(1, 2));
  q.transformBy(ZyGeMatrix3d::kIdentity);
  EXPECT_FALSE(p.isEqualTo(q, tol));
  ZyGeImpPointOnSurface r(a, ZyGePoint2d(1, 2));
  r.transformBy(ZyGeMatrix3d::kIdentity);
  EXPECT_TRUE(q.isEqualTo(r, tol));

  // Another kind of entity.
  EXPECT_FALSE(p.isEqualTo(a, tol));
  EXPECT_TRUE(p == ZyGeImpPointOnSurface(a, ZyGePoint2d(1, 2)));
}

TEST(PointOnSurfaceCursor, IsOnComparesThePoint) {
  ZyGeImpPlanarEnt a(kOrigin, kU, kV, false);
  ZyGeImpPointOnSurface p(a, ZyGePoint2d(1, 2));
  EXPECT_TRUE(p.isOn(closedForm(1, 2), ZyGeContext::gTol));
  EXPECT_FALSE(p.isOn(closedForm(1, 2) + ZyGeVector3d(1e-6, 0, 0), ZyGeContext::gTol));
}

// ---------------------------------------------------------------------------
// Bad input

TEST(PointOnSurfaceCursor, NonFiniteParametersDoNotCrash) {
  ZyGeImpPlanarEnt a(kOrigin, kU, kV, false);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  ZyGeImpPointOnSurface p(a, ZyGePoint2d(nan, inf));
  EXPECT_TRUE(std::isnan(p.point().x));
  expectVector(p.uDeriv(1), kU);  // partials of a plane do not depend on (u, v)
  EXPECT_TRUE(std::isfinite(p.normal().x));
  EXPECT_FALSE(p.isEqualTo(ZyGeImpPointOnSurface(a, ZyGePoint2d(nan, inf)), ZyGeContext::gTol));
}
