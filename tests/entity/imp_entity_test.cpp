// The implementation entity base: kinds along the class chain, handle
// records (owners, views, the handles an object makes for itself), copying
// and the generic transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/geom_compare.h"
#include "support/test_curves.h"
#include "zyge_entity.h"
#include "zyge_imp_entity.h"
#include "zyge_matrix3d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

namespace {

constexpr double kPi = 3.141592653589793;

using zyge_test::near;

// ---- Kinds ----------------------------------------------------------------------

TEST(ImpEntityKind, ThreeDimensionalTagAnswersThreeDimensionalKinds) {
  TestEntity e(ZyGe::kPosition3d);
  EXPECT_EQ(e.type(false), ZyGe::kPosition3d);
  EXPECT_EQ(e.type(true), ZyGe::kPosition3d);
  for (bool pub : {false, true}) {
    EXPECT_TRUE(e.isKindOf(ZyGe::kPosition3d, pub));
    EXPECT_TRUE(e.isKindOf(ZyGe::kEntity3d, pub));
    EXPECT_TRUE(e.isKindOf(ZyGe::kImpObject, pub));
    EXPECT_FALSE(e.isKindOf(ZyGe::kEntity2d, pub));
    EXPECT_FALSE(e.isKindOf(ZyGe::kCurve3d, pub));
  }
}

// A 2D-carried object is 2D only when asked for its public kind; an
// implementation that looks at the flag alone, or at the tag alone, fails.
TEST(ImpEntityKind, NegativeTagIsTwoDimensionalOnlyForThePublicKind) {
  TestEntity e(ZyGe::kPosition3d);
  e.entityTag = -ZyGe::kPosition2d;
  EXPECT_EQ(e.type(true), ZyGe::kPosition2d);
  EXPECT_EQ(e.type(false), ZyGe::kPosition3d);
  EXPECT_TRUE(e.isKindOf(ZyGe::kEntity2d, true));
  EXPECT_FALSE(e.isKindOf(ZyGe::kEntity3d, true));
  EXPECT_TRUE(e.isKindOf(ZyGe::kEntity3d, false));
  EXPECT_FALSE(e.isKindOf(ZyGe::kEntity2d, false));
  EXPECT_TRUE(e.isKindOf(ZyGe::kImpObject, true));
  EXPECT_TRUE(e.isKindOf(ZyGe::kImpObject, false));
}

// ---- Owners and the tag ---------------------------------------------------------

TEST(ImpEntityHandle, TwoDimensionalOwnerRecordsNegatedType) {
  auto* imp = new TestEntity(ZyGe::kLineSeg3d);
  {
    ZyGeEntity2d owner(imp);
    // Negated and of the 2D kind: a 2D handle answers 2D kinds.
    EXPECT_EQ(imp->entityTag, -ZyGe::kLineSeg2d);
    EXPECT_EQ(imp->recordedHandle(), &owner);
    EXPECT_TRUE(imp->recordedHandleIs2d());
    EXPECT_EQ(imp->entity2d(false), &owner);
    EXPECT_FALSE(imp->ownsHandle);
    EXPECT_EQ(owner.ownershipTag, 37);
  }  // the owner deletes the object (ASan reports a leak otherwise)
}

TEST(ImpEntityHandle, ThreeDimensionalOwnerRecordsType) {
  auto* imp = new TestEntity(ZyGe::kLineSeg3d);
  imp->entityTag = -ZyGe::kLineSeg2d;  // carried by a 2D handle before
  ZyGeEntity3d owner(imp);
  EXPECT_EQ(imp->entityTag, ZyGe::kLineSeg2d);  // type(true) is the absolute tag
  EXPECT_EQ(imp->entity3d(false), &owner);
  EXPECT_FALSE(imp->recordedHandleIs2d());
}

// A handle that forgot to delete its object would leave the counter at 1
// (and LeakSanitizer would report the block).
TEST(ImpEntityHandle, OwningDestructorDeletesTheObject) {
  struct Counted : TestEntity {
    explicit Counted(int& live) : live_(live) { ++live_; }
    ~Counted() override { --live_; }
    int& live_;
  };
  int live = 0;
  {
    ZyGeEntity3d h(new Counted(live));
    EXPECT_EQ(h.ownershipTag, 37);
    EXPECT_EQ(live, 1);
  }
  EXPECT_EQ(live, 0);
}

TEST(ImpEntityHandle, EntityHandleWithoutCreateMakesNothing) {
  TestEntity e;
  EXPECT_EQ(e.entity3d(false), nullptr);
  EXPECT_EQ(e.entity2d(false), nullptr);
  EXPECT_FALSE(e.ownsHandle);
  EXPECT_EQ(e.recordedHandle(), nullptr);
}

TEST(ImpEntityHandle, CreatedViewIsOwnedByTheObjectAndReused) {
  TestEntity e(ZyGe::kRay3d);
  ZyGeEntity3d* h = e.entity3d(true);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->imp, &e);
  EXPECT_EQ(h->ownershipTag, -37);
  EXPECT_TRUE(e.ownsHandle);
  EXPECT_EQ(e.entity3d(true), h);  // not a second handle
  EXPECT_EQ(e.entity3d(false), h);
  EXPECT_EQ(e.entityTag, ZyGe::kRay3d);
}  // e frees h; ASan reports a leak or a double free otherwise

TEST(ImpEntityHandle, CreatedTwoDimensionalViewNegatesTheTag) {
  TestEntity e(ZyGe::kRay3d);
  ZyGeEntity2d* h = e.entity2d(true);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->imp, &e);
  EXPECT_EQ(h->ownershipTag, -37);
  EXPECT_EQ(e.entityTag, -ZyGe::kRay3d);
  EXPECT_EQ(e.type(true), ZyGe::kRay3d);
  EXPECT_TRUE(e.isKindOf(ZyGe::kEntity2d, true));
  EXPECT_TRUE(e.recordedHandleIs2d());
  EXPECT_EQ(e.entity2d(true), h);
}

// The handle an object made for itself goes with the object and leaves no
// owner that would delete the object again.
TEST(ImpEntityHandle, DestroyingTheObjectFreesItsOwnHandle) {
  auto* e = new TestEntity();
  ZyGeEntity3d* h = e->entity3d(true);
  ASSERT_NE(h, nullptr);
  delete e;  // under ASan: h freed exactly once, e not deleted through h
}

TEST(ImpEntityHandle, ExistingHandleIsReturnedNotReplaced) {
  auto* imp = new TestEntity();
  ZyGeEntity3d owner(imp);
  EXPECT_EQ(imp->entity3d(true), &owner);
  EXPECT_FALSE(imp->ownsHandle);
}

// The object's own view stays recorded when an owner takes the object over:
// ownsHandle speaks for that view only, and the object still frees it.
TEST(ImpEntityHandle, OwnerDoesNotDisplaceTheObjectsOwnView) {
  auto* imp = new TestEntity();
  ZyGeEntity3d* own = imp->entity3d(true);
  {
    ZyGeEntity3d owner(imp);
    EXPECT_EQ(imp->entity3d(false), own);
    EXPECT_TRUE(imp->ownsHandle);
  }  // owner deletes imp, imp frees its view: no leak, no double free
}

// ---- Temporary views (the recorded handle must never dangle) -------------------

// Before the mend, the temporary view recorded itself over the owner and
// left the record pointing at dead stack storage.
TEST(ImpEntityView, TemporaryViewDoesNotDisplaceTheOwner) {
  auto* imp = new TestEntity(ZyGe::kLine3d);
  ZyGeEntity3d owner(imp);
  {
    const ZyGeEntity3d view = *imp;  // operator ZyGeEntity3d()
    EXPECT_EQ(view.imp, imp);
    EXPECT_EQ(view.ownershipTag, -37);
    EXPECT_EQ(imp->entity3d(false), &owner);
  }
  EXPECT_EQ(imp->entity3d(false), &owner);
  EXPECT_EQ(imp->entityTag, ZyGe::kLine3d);
}

// Before the mend, the object's destructor then marked and "deleted" the dead
// temporary instead of its own view: a write to dead storage and a free of a
// stack address, and the own view leaked.
TEST(ImpEntityView, TemporaryViewKeepsTheObjectsOwnView) {
  auto* imp = new TestEntity();
  ZyGeEntity3d* own = imp->entity3d(true);
  {
    const ZyGeEntity3d view = *imp;
    EXPECT_EQ(imp->entity3d(false), own);
  }
  EXPECT_EQ(imp->entity3d(false), own);
  EXPECT_TRUE(imp->ownsHandle);
  delete imp;
}

TEST(ImpEntityView, ViewOfAnUncarriedObjectRemovesItsRecord) {
  TestEntity e(ZyGe::kLine3d);
  e.entityTag = ZyGe::kLine3d;
  {
    const ZyGeEntity3d view = e;
    EXPECT_EQ(e.entity3d(false), &view);  // the view stands for the object meanwhile
    EXPECT_FALSE(e.ownsHandle);
  }
  EXPECT_EQ(e.entity3d(false), nullptr);
  // A later request makes a live handle, not the dead view's address.
  ZyGeEntity3d* h = e.entity3d(true);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->imp, &e);
}

TEST(ImpEntityView, TwoDimensionalViewRecordsAndReleases) {
  TestEntity e(ZyGe::kLine3d);
  {
    const ZyGeEntity2d view(e, 0);
    EXPECT_EQ(e.entity2d(false), &view);
    EXPECT_EQ(e.entityTag, -ZyGe::kLine3d);
  }
  EXPECT_EQ(e.entity2d(false), nullptr);
}

// A recorded view that outlives its object finds no object to reach back into.
TEST(ImpEntityView, ViewOutlivingItsObjectIsDetached) {
  auto* imp = new TestEntity();
  auto* view = new ZyGeEntity3d(*imp, 0);
  ASSERT_EQ(imp->entity3d(false), view);
  delete imp;
  EXPECT_EQ(view->imp, nullptr);
  delete view;  // no use of the freed object
}

// ---- Copying --------------------------------------------------------------------

TEST(ImpEntityCopy, CopyKeepsTheTagButNeitherHandleNorLinks) {
  TestEntity source(ZyGe::kRay3d);
  source.entityTag = -ZyGe::kRay2d;
  TestEntity other;
  ASSERT_TRUE(source.createLink(other, kLinkPointOnCurve));
  ZyGeEntity3d* h = source.entity3d(true);
  ASSERT_NE(h, nullptr);

  const TestEntity copy(source);
  EXPECT_EQ(copy.entityTag, source.entityTag);
  EXPECT_EQ(copy.recordedHandle(), nullptr);
  EXPECT_FALSE(copy.ownsHandle);
  EXPECT_EQ(copy.firstLink(), nullptr);

  std::unique_ptr<ZyGeImpEntity3d> virtualCopy(source.copy());
  EXPECT_EQ(virtualCopy->entityTag, source.entityTag);
  EXPECT_EQ(virtualCopy->entity3d(false), nullptr);
  EXPECT_EQ(virtualCopy->firstLink(), nullptr);
}

TEST(ImpEntityCopy, AssignmentCopiesTheTagOnly) {
  TestEntity source(ZyGe::kRay3d);
  source.entityTag = -ZyGe::kRay2d;
  TestEntity target(ZyGe::kRay3d);
  TestEntity partner;
  ASSERT_TRUE(target.createLink(partner, kLinkPointOnCurve));
  ZyGeEntity3d* own = target.entity3d(true);

  target.ZyGeImpEntity3d::operator=(source);
  EXPECT_EQ(target.entityTag, -ZyGe::kRay2d);
  EXPECT_EQ(target.entity3d(false), own);
  EXPECT_TRUE(target.ownsHandle);
  EXPECT_TRUE(target.linked(partner, kLinkPointOnCurve));
}

// ---- Equality -------------------------------------------------------------------

TEST(ImpEntityEquality, OperatorsUseTheDefaultTolerance) {
  const double t = ZyGeContext::gTol.pointTol;
  TestEntity a(ZyGe::kPosition3d, ZyGePoint3d(1.0, 2.0, 3.0));
  TestEntity b(ZyGe::kPosition3d, ZyGePoint3d(1.0 + 0.5 * t, 2.0, 3.0));
  TestEntity c(ZyGe::kPosition3d, ZyGePoint3d(1.0 + 1e3 * t, 2.0, 3.0));
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(a != c);

  // isGeometricallyEqual follows isEqualTo with the given tolerance.
  ZyGeTol loose;
  loose.pointTol = 1e-3;
  EXPECT_TRUE(a.isGeometricallyEqual(c, loose));
  EXPECT_FALSE(a.isGeometricallyEqual(c, ZyGeContext::gTol));
}

// ---- Generic transforms ---------------------------------------------------------

// Each case runs at the origin and again moved and scaled far away, against
// closed forms of the transform (a wrong matrix, e.g. rotation about the
// origin instead of the given point or a scale about the origin, fails).
struct Placement {
  double scale;
  ZyGeVector3d shift;
};
const Placement kPlacements[] = {{1.0, ZyGeVector3d(0.0, 0.0, 0.0)},
                                 {1000.0, ZyGeVector3d(-3e4, 5e3, 7e4)}};

TEST(ImpEntityTransform, TranslateRotateScaleAsClosedForms) {
  for (const Placement& pl : kPlacements) {
    const auto at = [&](double x, double y, double z) {
      return ZyGePoint3d(x * pl.scale, y * pl.scale, z * pl.scale) + pl.shift;
    };
    const double eps = 1e-12 * pl.scale * 100.0;

    TestEntity e(ZyGe::kPosition3d, at(1.0, 2.0, 3.0));
    ZyGeImpEntity3d& r = e.translateBy(ZyGeVector3d(0.5, -1.0, 2.0) * pl.scale);
    EXPECT_EQ(&r, &e);
    EXPECT_TRUE(near(e.point(), at(1.5, 1.0, 5.0), eps));

    // A quarter turn about +Z through (1, 1, 0) maps (2, 1, z) to (1, 2, z).
    TestEntity q(ZyGe::kPosition3d, at(2.0, 1.0, 4.0));
    q.rotateBy(kPi / 2, ZyGeVector3d::kZAxis, at(1.0, 1.0, 0.0));
    EXPECT_TRUE(near(q.point(), at(1.0, 2.0, 4.0), eps));

    // Scaling by 2 about (1, 1, 1): (2, 3, 4) -> (3, 5, 7).
    TestEntity s(ZyGe::kPosition3d, at(2.0, 3.0, 4.0));
    s.scaleBy(2.0, at(1.0, 1.0, 1.0));
    EXPECT_TRUE(near(s.point(), at(3.0, 5.0, 7.0), eps));

    EXPECT_EQ(e.transformCalls + q.transformCalls + s.transformCalls, 3);
  }
}

TEST(ImpEntityTransform, ScaleByMatchesTransformByScaling) {
  TestEntity a(ZyGe::kPosition3d, ZyGePoint3d(1.0, -2.0, 0.5));
  TestEntity b(a);
  a.scaleBy(2.0, ZyGePoint3d::kOrigin);
  b.transformBy(ZyGeMatrix3d::scaling(2.0, ZyGePoint3d::kOrigin));
  EXPECT_TRUE(near(a.point(), b.point()));
  EXPECT_TRUE(near(a.point(), ZyGePoint3d(2.0, -4.0, 1.0)));
}

// The transforms announce themselves along the links (through transformBy).
TEST(ImpEntityTransform, GenericTransformsNotifyLinkedObjects) {
  struct Listener : TestEntity {
    int heard = 0;
    void eventTransformed(const ZyGeLink&, const ZyGeMatrix3d&) override { ++heard; }
  };
  TestEntity e;
  Listener l;
  ASSERT_TRUE(l.createLink(e, kLinkPointOnCurve));  // l hears e's events
  e.translateBy(ZyGeVector3d(1.0, 0.0, 0.0));
  e.rotateBy(0.3, ZyGeVector3d::kXAxis, ZyGePoint3d::kOrigin);
  e.scaleBy(3.0, ZyGePoint3d::kOrigin);
  EXPECT_EQ(l.heard, 3);
}

}  // namespace
