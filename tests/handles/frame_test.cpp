// The handle frame: the pre-init state of 2D segments and arcs, deep copies,
// moves by storage class, assignment, views, the type queries and the
// transforms (the 2D matrix embedding in particular). Run under ASan/LSan a
// wrong owner shows up as a leak or a double free.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "support/geom_compare.h"
#include "zyge_curve_handles.h"
#include "zyge_entity.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_linear_handles.h"
#include "zyge_matrix2d.h"
#include "zyge_matrix3d.h"
#include "zyge_plane_handles.h"
#include "zyge_platform.h"

namespace {

constexpr double kPi = 3.141592653589793;

using zyge_test::by_distance::near;

ZyGeImpLinearEnt3d* linearOf(const ZyGeEntity2d& h) {
  return static_cast<ZyGeImpLinearEnt3d*>(h.imp);
}

// A segment that counts its live instances, so that a missed or doubled
// deletion shows as a wrong count (and under ASan as a leak or double free).
struct CountedSegment : ZyGeImpLinearEnt3d {
  static inline int live = 0;
  CountedSegment(const ZyGePoint3d& a, const ZyGePoint3d& b)
      : ZyGeImpLinearEnt3d(a, b, true, true) {
    ++live;
  }
  CountedSegment(const CountedSegment& other) : ZyGeImpLinearEnt3d(other) { ++live; }
  ~CountedSegment() override { --live; }
  CountedSegment* copy() const override { return new CountedSegment(*this); }
};

ZyGeImpEntity3d* code(ZyGe::EntityId kind) { return zyge_handle_detail::preInitCode(kind); }

// ---- Pre-init state --------------------------------------------------------------

// A frame that never built the object would report the code as the type but
// leave the code in imp; one that forgot the record or the tag would fail the
// record and tag checks.
TEST(HandlePreInit, DefaultSegmentIsBuiltOnFirstQuery) {
  ZyGeLineSeg2d seg;
  EXPECT_TRUE(isInPreInitState(seg.imp));
  EXPECT_EQ(getType(seg.imp), ZyGe::kLineSeg2d);  // without building
  EXPECT_TRUE(isInPreInitState(seg.imp));

  EXPECT_EQ(seg.type(), ZyGe::kLineSeg2d);
  ASSERT_FALSE(isInPreInitState(seg.imp));
  ASSERT_NE(seg.imp, nullptr);
  EXPECT_EQ(seg.imp->entityTag, -ZyGe::kLineSeg2d);
  EXPECT_EQ(seg.imp->recordedHandle(), &seg);
  EXPECT_TRUE(seg.imp->recordedHandleIs2d());
  EXPECT_EQ(seg.ownershipTag, 37);
  EXPECT_TRUE(near(seg.startPoint(), ZyGePoint2d(0.0, 0.0)));
  EXPECT_TRUE(near(seg.endPoint(), ZyGePoint2d(1.0, 0.0)));
  EXPECT_NEAR(seg.length(), 1.0, 1e-15);
}

TEST(HandlePreInit, EnsureConstructedBuildsTheUnitCircleForCode10) {
  ZyGeEntity2d h;
  h.imp = code(ZyGe::kCircArc2d);
  EXPECT_EQ(getType(h.imp), ZyGe::kCircArc2d);
  EXPECT_EQ(h.type(), ZyGe::kCircArc2d);
  auto* arc = dynamic_cast<ZyGeImpEllipArc3d*>(h.imp);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->entityTag, -ZyGe::kCircArc2d);
  EXPECT_EQ(arc->recordedHandle(), &h);
  EXPECT_NEAR(arc->majorRadius(), 1.0, 1e-15);
  EXPECT_TRUE(near(arc->center(), ZyGePoint3d(0.0, 0.0, 0.0)));
  EXPECT_TRUE(h.isOn(ZyGePoint2d(0.0, 1.0)));
}

TEST(HandlePreInit, EnsureConstructedLeavesOtherValuesAlone) {
  ZyGeImpEntity3d* none = nullptr;
  ensureConstructed(none, nullptr);
  EXPECT_EQ(none, nullptr);
  ZyGeLine2d line;
  ZyGeImpEntity3d* const before = line.imp;
  ensureConstructed(line.imp, &line);
  EXPECT_EQ(line.imp, before);
  EXPECT_EQ(getType(nullptr), static_cast<ZyGe::EntityId>(0));
  EXPECT_FALSE(isInPreInitState(nullptr));
}

// A copy that built its source (or itself) would hold an address; destroying
// a copied code must not try to delete it (ASan would report a wild free).
TEST(HandlePreInit, CopyingAPreInitHandleBuildsNothing) {
  const ZyGeLineSeg2d seg;
  ZyGeLineSeg2d copy(seg);
  EXPECT_EQ(copy.imp, code(ZyGe::kLineSeg2d));
  EXPECT_EQ(seg.imp, code(ZyGe::kLineSeg2d));
  ZyGeLineSeg2d assigned(ZyGePoint2d(5.0, 5.0), ZyGePoint2d(6.0, 6.0));
  assigned = seg;  // the built object goes, the code comes
  EXPECT_EQ(assigned.imp, code(ZyGe::kLineSeg2d));
  ZyGeLineSeg2d moved(std::move(copy));
  EXPECT_EQ(moved.imp, code(ZyGe::kLineSeg2d));
  EXPECT_EQ(copy.imp, code(ZyGe::kLineSeg2d));
  { ZyGeLineSeg2d discarded; }  // deletes nothing
  // The copies are independent once built.
  EXPECT_TRUE(near(moved.endPoint(), ZyGePoint2d(1.0, 0.0)));
  EXPECT_TRUE(isInPreInitState(copy.imp));
}

// ---- Copies ----------------------------------------------------------------------------

TEST(HandleCopy, ThreeDimensionalCopyIsDeepAndKeepsTheTag) {
  const ZyGeLineSeg3d a(ZyGePoint3d(1.0, 2.0, 3.0), ZyGePoint3d(4.0, 6.0, 3.0));
  const ZyGeLineSeg3d b(a);
  ASSERT_NE(b.imp, a.imp);
  EXPECT_EQ(b.ownershipTag, 37);
  EXPECT_EQ(b.imp->entityTag, ZyGe::kLineSeg3d);
  EXPECT_EQ(b.imp->recordedHandle(), &b);
  EXPECT_EQ(a.imp->recordedHandle(), &a);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(near(b.endPoint(), ZyGePoint3d(4.0, 6.0, 3.0)));
}

// The frame must negate the tag even when the source object carries a 3D
// (positive) tag, as an object owned by a 3D handle and viewed in 2D does.
TEST(HandleCopy, TwoDimensionalCopyHasANegativeTag) {
  ZyGeLineSeg3d owner(ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(2.0, 0.0, 0.0));
  const ZyGeEntity2d view(*owner.imp, 0);
  ASSERT_EQ(owner.imp->entityTag, ZyGe::kLineSeg3d);  // the view does not displace the owner
  const ZyGeEntity2d copy(view);
  ASSERT_NE(copy.imp, owner.imp);
  EXPECT_EQ(copy.imp->entityTag, -ZyGe::kLineSeg2d);  // and the 2D kind
  EXPECT_EQ(copy.imp->recordedHandle(), &copy);
  EXPECT_EQ(copy.ownershipTag, 37);

  const ZyGeLineSeg2d seg(ZyGePoint2d(1.0, 1.0), ZyGePoint2d(2.0, 2.0));
  const ZyGeLineSeg2d segCopy(seg);
  EXPECT_EQ(segCopy.imp->entityTag, -ZyGe::kLineSeg2d);
  EXPECT_EQ(segCopy.type(), ZyGe::kLineSeg2d);
  EXPECT_TRUE(segCopy == seg);
}

TEST(HandleCopy, CopyMemberMakesAHeapHandleTheCallerDeletes) {
  const ZyGeLine3d line(ZyGePoint3d(1.0, 0.0, 0.0), ZyGeVector3d(0.0, 1.0, 0.0));
  std::unique_ptr<ZyGeEntity3d> c(line.copy());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->ownershipTag, 37);
  EXPECT_NE(c->imp, line.imp);
  EXPECT_EQ(c->imp->recordedHandle(), c.get());
  EXPECT_EQ(c->type(), ZyGe::kLine3d);
  EXPECT_TRUE(c->isKindOf(ZyGe::kCurve3d));
  EXPECT_TRUE(*c == line);

  const ZyGeLine2d line2(ZyGePoint2d(1.0, 0.0), ZyGeVector2d(0.0, 1.0));
  std::unique_ptr<ZyGeEntity2d> c2(line2.copy());
  EXPECT_EQ(c2->imp->entityTag, -ZyGe::kLine2d);
  EXPECT_EQ(c2->type(), ZyGe::kLine2d);
  EXPECT_TRUE(c2->isKindOf(ZyGe::kCurve2d));
  EXPECT_FALSE(c2->isKindOf(ZyGe::kCurve3d));
}

// ---- Moves ------------------------------------------------------------------------------

TEST(HandleMove, ThreeDimensionalMoveWithinTheStackHandsTheObjectOver) {
  ZyGeLine3d source(ZyGePoint3d(1.0, 2.0, 3.0), ZyGeVector3d(0.0, 0.0, 1.0));
  ASSERT_TRUE(zyIsStackAddress(&source));
  ZyGeImpEntity3d* const object = source.imp;
  ZyGeLine3d target(std::move(source));
  EXPECT_EQ(target.imp, object);
  EXPECT_EQ(target.ownershipTag, 37);
  EXPECT_EQ(object->recordedHandle(), &target);
  EXPECT_EQ(source.imp, nullptr);
  EXPECT_EQ(source.ownershipTag, -37);
}  // the source deletes nothing, the target its object once

TEST(HandleMove, MoveBetweenHeapHandlesHandsTheObjectOver) {
  auto a = std::make_unique<ZyGeLine3d>(ZyGePoint3d(0.0, 0.0, 0.0), ZyGeVector3d(1.0, 1.0, 0.0));
  ASSERT_FALSE(zyIsStackAddress(a.get()));
  ZyGeImpEntity3d* const object = a->imp;
  auto b = std::make_unique<ZyGeLine3d>(std::move(*a));
  EXPECT_EQ(b->imp, object);
  EXPECT_EQ(object->recordedHandle(), b.get());
  EXPECT_EQ(a->imp, nullptr);
}

// Across storage classes a move copies: both handles own an object.
TEST(HandleMove, MoveAcrossStorageClassesCopies) {
  ZyGeLine3d onStack(ZyGePoint3d(1.0, 2.0, 3.0), ZyGeVector3d(0.0, 1.0, 0.0));
  auto onHeap = std::make_unique<ZyGeLine3d>(std::move(onStack));
  ASSERT_TRUE(zyIsStackAddress(&onStack));
  ASSERT_FALSE(zyIsStackAddress(onHeap.get()));
  ASSERT_NE(onStack.imp, nullptr);
  EXPECT_NE(onHeap->imp, onStack.imp);
  EXPECT_EQ(onStack.ownershipTag, 37);
  EXPECT_EQ(onHeap->ownershipTag, 37);
  EXPECT_EQ(onHeap->imp->recordedHandle(), onHeap.get());
  EXPECT_EQ(onStack.imp->recordedHandle(), &onStack);
  EXPECT_TRUE(*onHeap == onStack);

  ZyGeLine3d back(std::move(*onHeap));
  EXPECT_NE(back.imp, onHeap->imp);
  EXPECT_TRUE(back == *onHeap);

  // Move assignment across classes is the copy assignment.
  ZyGeLine3d target;
  *onHeap = std::move(target);
  EXPECT_NE(onHeap->imp, target.imp);
  EXPECT_TRUE(near(onHeap->direction(), ZyGeVector3d(1.0, 0.0, 0.0)));
}

TEST(HandleMove, TwoDimensionalSegmentSourceIsLeftPreInitAndReusable) {
  ZyGeLineSeg2d source(ZyGePoint2d(3.0, 4.0), ZyGePoint2d(5.0, 4.0));
  ZyGeImpEntity3d* const object = source.imp;
  ZyGeLineSeg2d target(std::move(source));
  EXPECT_EQ(target.imp, object);
  EXPECT_EQ(object->recordedHandle(), &target);
  EXPECT_EQ(object->entityTag, -ZyGe::kLineSeg2d);
  EXPECT_EQ(source.imp, code(ZyGe::kLineSeg2d));
  // Used again, the source builds a fresh default segment of its own.
  EXPECT_TRUE(near(source.endPoint(), ZyGePoint2d(1.0, 0.0)));
  EXPECT_NE(source.imp, object);
  EXPECT_TRUE(near(target.startPoint(), ZyGePoint2d(3.0, 4.0)));
}

TEST(HandleMove, TwoDimensionalLineSourceIsLeftEmpty) {
  ZyGeLine2d source(ZyGePoint2d(0.0, 1.0), ZyGeVector2d(1.0, 0.0));
  ZyGeLine2d target;
  target = std::move(source);
  EXPECT_EQ(source.imp, nullptr);
  EXPECT_EQ(source.ownershipTag, 37);  // kept; it owns nothing
  EXPECT_TRUE(near(target.pointOnLine(), ZyGePoint2d(0.0, 1.0)));
  EXPECT_EQ(target.imp->entityTag, -ZyGe::kLine2d);
}

// A moved view must stay a view: taking the object over as an owner would
// make the object deleted twice (by the old owner and by the moved handle).
TEST(HandleMove, MovingAViewKeepsItAView) {
  int liveBefore = CountedSegment::live;
  {
    ZyGeEntity3d owner(new CountedSegment(ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(1.0, 0.0, 0.0)));
    {
      ZyGeEntity3d view(*owner.imp, 0);
      ZyGeEntity3d moved(std::move(view));
      EXPECT_EQ(moved.imp, owner.imp);
      EXPECT_EQ(moved.ownershipTag, -37);
      EXPECT_EQ(view.imp, nullptr);
      EXPECT_EQ(owner.imp->recordedHandle(), &owner);
    }
    EXPECT_EQ(CountedSegment::live, liveBefore + 1);  // the views deleted nothing
  }
  EXPECT_EQ(CountedSegment::live, liveBefore);
}

// A view that recorded itself (no owner) hands its record to the moved view,
// which removes it again when it dies.
TEST(HandleMove, MovingARecordedViewMovesTheRecord) {
  ZyGeImpLinearEnt3d line;
  {
    ZyGeEntity2d view(line, 0);
    ASSERT_EQ(line.recordedHandle(), &view);
    ZyGeEntity2d moved(std::move(view));
    EXPECT_EQ(moved.ownershipTag, -37);
    EXPECT_EQ(line.recordedHandle(), &moved);
    EXPECT_EQ(view.imp, nullptr);
  }
  EXPECT_EQ(line.recordedHandle(), nullptr);
}

// ---- Assignment -------------------------------------------------------------------------

TEST(HandleAssign, SelfAssignmentChangesNothing) {
  ZyGeLine3d a(ZyGePoint3d(1.0, 2.0, 3.0), ZyGeVector3d(0.0, 0.0, 2.0));
  ZyGeImpEntity3d* const object = a.imp;
  ZyGeLine3d& alias = a;
  a = alias;
  EXPECT_EQ(a.imp, object);
  a = std::move(alias);
  EXPECT_EQ(a.imp, object);
  EXPECT_EQ(a.ownershipTag, 37);
  EXPECT_EQ(object->recordedHandle(), &a);
  EXPECT_TRUE(near(a.pointOnLine(), ZyGePoint3d(1.0, 2.0, 3.0)));

  ZyGeLineSeg2d s(ZyGePoint2d(1.0, 1.0), ZyGePoint2d(2.0, 1.0));
  ZyGeLineSeg2d& sAlias = s;
  ZyGeImpEntity3d* const sObject = s.imp;
  s = sAlias;
  s = std::move(sAlias);
  EXPECT_EQ(s.imp, sObject);
  EXPECT_TRUE(near(s.endPoint(), ZyGePoint2d(2.0, 1.0)));
}

TEST(HandleAssign, MoveAssignmentDeletesTheOldObject) {
  const int liveBefore = CountedSegment::live;
  ZyGeEntity3d target(new CountedSegment(ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(1.0, 0.0, 0.0)));
  ASSERT_EQ(CountedSegment::live, liveBefore + 1);
  ZyGeLine3d source(ZyGePoint3d(0.0, 5.0, 0.0), ZyGeVector3d(1.0, 0.0, 0.0));
  ZyGeImpEntity3d* const object = source.imp;
  target = std::move(source);
  EXPECT_EQ(CountedSegment::live, liveBefore);
  EXPECT_EQ(target.imp, object);
  EXPECT_EQ(object->recordedHandle(), &target);
  EXPECT_EQ(source.imp, nullptr);
  EXPECT_EQ(source.ownershipTag, -37);
}

TEST(HandleAssign, CopyAssignmentReplacesTheOwnedObject) {
  const int liveBefore = CountedSegment::live;
  ZyGeEntity3d target(new CountedSegment(ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(1.0, 0.0, 0.0)));
  const ZyGeEntity3d source(
      new CountedSegment(ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(0.0, 3.0, 0.0)));
  target = source;
  EXPECT_EQ(CountedSegment::live, liveBefore + 2);  // the old one gone, a copy made
  EXPECT_NE(target.imp, source.imp);
  EXPECT_TRUE(target == source);
}

// A view only refers to its object: assigning to it gives the view a copy
// of its own and leaves the viewed object (and its owner's record) alone.
TEST(HandleAssign, AssigningToAViewLeavesTheViewedObjectAlone) {
  ZyGeLineSeg3d owner(ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(1.0, 0.0, 0.0));
  const ZyGeLineSeg3d other(ZyGePoint3d(0.0, 0.0, 7.0), ZyGePoint3d(0.0, 1.0, 7.0));
  ZyGeEntity3d view(*owner.imp, 0);
  view = other;
  EXPECT_EQ(view.ownershipTag, 37);
  EXPECT_NE(view.imp, owner.imp);
  EXPECT_NE(view.imp, other.imp);
  EXPECT_TRUE(view == other);
  EXPECT_TRUE(near(owner.endPoint(), ZyGePoint3d(1.0, 0.0, 0.0)));
  EXPECT_EQ(owner.imp->recordedHandle(), &owner);

  ZyGeEntity3d view2(*owner.imp, 0);
  ZyGeLineSeg3d moved(ZyGePoint3d(9.0, 9.0, 9.0), ZyGePoint3d(9.0, 9.0, 10.0));
  view2 = std::move(moved);
  EXPECT_TRUE(near(owner.endPoint(), ZyGePoint3d(1.0, 0.0, 0.0)));
  EXPECT_EQ(view2.ownershipTag, 37);
}

// Move-assigning an owner into a view of the same object keeps one owner.
TEST(HandleAssign, MoveAssignmentBetweenHandlesOfOneObject) {
  const int liveBefore = CountedSegment::live;
  {
    ZyGeEntity3d owner(new CountedSegment(ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(1.0, 0.0, 0.0)));
    ZyGeEntity3d view(*owner.imp, 0);
    owner = std::move(view);  // must not delete the object it then takes
    EXPECT_EQ(CountedSegment::live, liveBefore + 1);
    EXPECT_EQ(owner.ownershipTag, 37);
    EXPECT_EQ(view.imp, nullptr);
  }
  EXPECT_EQ(CountedSegment::live, liveBefore);
}

// ---- Queries and transforms -------------------------------------------------------------

TEST(HandleQueries, TypeKindAndEquality) {
  const ZyGeLineSeg3d a(ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(1.0, 0.0, 0.0));
  const ZyGeLineSeg3d b(ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(1.0 + 1e-3, 0.0, 0.0));
  EXPECT_EQ(a.type(), ZyGe::kLineSeg3d);
  EXPECT_TRUE(a.isKindOf(ZyGe::kLinearEnt3d));
  EXPECT_TRUE(a.isKindOf(ZyGe::kEntity3d));
  EXPECT_FALSE(a.isKindOf(ZyGe::kEntity2d));
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  ZyGeTol loose;
  loose.pointTol = 1e-2;
  loose.vectorTol = 1e-2;
  EXPECT_TRUE(a.isEqualTo(b, loose));

  // A 2D argument in the pre-init state is built before it is compared.
  const ZyGeLineSeg2d lazy;
  const ZyGeLineSeg2d unit(ZyGePoint2d(0.0, 0.0), ZyGePoint2d(1.0, 0.0));
  EXPECT_TRUE(unit == lazy);
  EXPECT_FALSE(isInPreInitState(lazy.imp));
}

// A handle left without an object (moved from) answers the frame's queries
// without touching one.
TEST(HandleQueries, HandleWithoutObject) {
  ZyGeLine3d a;
  ZyGeLine3d b(std::move(a));
  ASSERT_EQ(a.imp, nullptr);
  EXPECT_EQ(a.type(), static_cast<ZyGe::EntityId>(0));
  EXPECT_FALSE(a.isKindOf(ZyGe::kEntity3d));
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(a.isOn(ZyGePoint3d(0.0, 0.0, 0.0)));
  a.translateBy(ZyGeVector3d(1.0, 0.0, 0.0));
  const ZyGeLine3d c(a);  // a copy of nothing
  EXPECT_EQ(c.imp, nullptr);
  std::unique_ptr<ZyGeEntity3d> d(a.copy());
  EXPECT_EQ(d->imp, nullptr);
  a = b;  // usable again
  EXPECT_TRUE(a == b);
}

TEST(HandleTransform, ThreeDimensionalRigidAndScalingForms) {
  ZyGeLineSeg3d seg(ZyGePoint3d(1.0, 0.0, 0.0), ZyGePoint3d(2.0, 0.0, 0.0));
  seg.translateBy(ZyGeVector3d(0.0, 0.0, 5.0));
  EXPECT_TRUE(near(seg.startPoint(), ZyGePoint3d(1.0, 0.0, 5.0)));
  seg.rotateBy(kPi / 2.0, ZyGeVector3d(0.0, 0.0, 1.0), ZyGePoint3d(0.0, 0.0, 0.0));
  EXPECT_TRUE(near(seg.endPoint(), ZyGePoint3d(0.0, 2.0, 5.0), 1e-12));
  seg.scaleBy(3.0, ZyGePoint3d(0.0, 0.0, 5.0));
  EXPECT_TRUE(near(seg.endPoint(), ZyGePoint3d(0.0, 6.0, 5.0), 1e-12));
  // Mirror in the plane z = 1: z -> 2 - z.
  seg.mirror(ZyGePlane(ZyGePoint3d(0.0, 0.0, 1.0), ZyGeVector3d(0.0, 0.0, 1.0)));
  EXPECT_TRUE(near(seg.endPoint(), ZyGePoint3d(0.0, 6.0, -3.0), 1e-12));
  seg.transformBy(ZyGeMatrix3d::translation(ZyGeVector3d(1.0, 1.0, 1.0)));
  EXPECT_TRUE(near(seg.endPoint(), ZyGePoint3d(1.0, 7.0, -2.0), 1e-12));
  EXPECT_TRUE(seg.isOn(ZyGePoint3d(1.0, 7.0, -2.0)));
  EXPECT_FALSE(seg.isOn(ZyGePoint3d(1.0, 7.0, -1.0)));
}

// The mirror reads the plane object; it must neither change nor displace the
// plane's handle record.
TEST(HandleTransform, MirrorLeavesThePlanesHandleRecordsAlone) {
  const ZyGePlane plane(ZyGePoint3d(0.0, 0.0, 2.0), ZyGeVector3d(0.0, 1.0, 1.0));
  ZyGeImpLinearEnt3d target(ZyGePoint3d(0.0, 0.0, 0.0), ZyGeVector3d(1.0, 0.0, 0.0), false, false);
  target.mirror(*static_cast<const ZyGeImpPlanarEnt*>(plane.imp));
  EXPECT_EQ(plane.imp->recordedHandle(), &plane);
  // The origin reflected in the plane y + z = 2: (0, 2, 2).
  EXPECT_TRUE(near(target.pointOnLine(), ZyGePoint3d(0.0, 2.0, 2.0), 1e-12));

  auto* bare = new ZyGeImpPlanarEnt(ZyGePoint3d(0.0, 0.0, 0.0), ZyGeVector3d(1.0, 0.0, 0.0));
  ZyGeEntity3d* own = bare->entity3d(true);
  target.mirror(*bare);
  EXPECT_EQ(bare->entity3d(false), own);
  EXPECT_TRUE(near(target.pointOnLine(), ZyGePoint3d(0.0, 2.0, 2.0), 1e-12));  // x = 0 stays
  delete bare;
}

// A 2D handle over an object with z extent makes the embedding visible: the
// z column and row of the 4 by 4 matrix. An embedding that left z alone
// would keep z = 3 under the scale; one that put the 2D translation in
// column 2 would move z.
TEST(HandleTransform, TwoDimensionalMatrixEmbedding) {
  auto make = [] {
    return new ZyGeImpLinearEnt3d(ZyGePoint3d(1.0, 2.0, 3.0), ZyGeVector3d(0.0, 1.0, 1.0), false,
                                  false);
  };
  {
    ZyGeEntity2d h(make());
    h.transformBy(ZyGeMatrix2d::scaling(2.0, ZyGePoint2d(0.0, 0.0)));
    EXPECT_TRUE(near(linearOf(h)->pointOnLine(), ZyGePoint3d(2.0, 4.0, 6.0)));
    h.scaleBy(0.5);  // the 3D uniform scale about (0, 0, 0): z follows as well
    EXPECT_TRUE(near(linearOf(h)->pointOnLine(), ZyGePoint3d(1.0, 2.0, 3.0)));
  }
  {
    ZyGeEntity2d h(make());
    h.transformBy(ZyGeMatrix2d::rotation(kPi / 2.0, ZyGePoint2d(1.0, 0.0)));
    // (1, 2) turned a quarter about (1, 0): (-1, 0); z unchanged.
    EXPECT_TRUE(near(linearOf(h)->pointOnLine(), ZyGePoint3d(-1.0, 0.0, 3.0), 1e-12));
    h.transformBy(ZyGeMatrix2d::translation(ZyGeVector2d(4.0, 5.0)));
    EXPECT_TRUE(near(linearOf(h)->pointOnLine(), ZyGePoint3d(3.0, 5.0, 3.0), 1e-12));
  }
  {
    // A non-uniform scale takes z by the scale of the X axis.
    ZyGeMatrix2d m;
    m.entry[0][0] = 2.0;
    m.entry[1][1] = 3.0;
    ZyGeEntity2d h(make());
    h.transformBy(m);
    EXPECT_TRUE(near(linearOf(h)->pointOnLine(), ZyGePoint3d(2.0, 6.0, 6.0)));
  }
  {
    // A 2D unit circle scaled by 2 has radius 2.
    ZyGeEntity2d h;
    h.imp = code(ZyGe::kCircArc2d);
    h.transformBy(ZyGeMatrix2d::scaling(2.0, ZyGePoint2d(0.0, 0.0)));
    auto* arc = dynamic_cast<ZyGeImpEllipArc3d*>(h.imp);
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->majorRadius(), 2.0, 1e-12);
    EXPECT_TRUE(h.isOn(ZyGePoint2d(0.0, 2.0)));
  }
}

TEST(HandleTransform, TwoDimensionalRigidForms) {
  ZyGeLineSeg2d seg(ZyGePoint2d(1.0, 1.0), ZyGePoint2d(2.0, 3.0));
  // Mirror in y = x swaps the coordinates.
  seg.mirror(ZyGeLine2d(ZyGePoint2d(0.0, 0.0), ZyGeVector2d(1.0, 1.0)));
  EXPECT_TRUE(near(seg.startPoint(), ZyGePoint2d(1.0, 1.0), 1e-12));
  EXPECT_TRUE(near(seg.endPoint(), ZyGePoint2d(3.0, 2.0), 1e-12));
  EXPECT_NEAR(linearOf(seg)->endPoint().z, 0.0, 1e-15);
  seg.rotateBy(kPi, ZyGePoint2d(1.0, 1.0));
  EXPECT_TRUE(near(seg.endPoint(), ZyGePoint2d(-1.0, 0.0), 1e-12));
  seg.translateBy(ZyGeVector2d(1.0, -1.0));
  EXPECT_TRUE(near(seg.startPoint(), ZyGePoint2d(2.0, 0.0), 1e-12));
  EXPECT_TRUE(seg.isOn(ZyGePoint2d(1.0, -0.5)));

  // A default segment is built before it is transformed.
  ZyGeLineSeg2d lazy;
  lazy.translateBy(ZyGeVector2d(0.0, 2.0));
  EXPECT_TRUE(near(lazy.endPoint(), ZyGePoint2d(1.0, 2.0)));
}

static_assert(sizeof(ZyGeEntity2d) == 16 && sizeof(ZyGeEntity3d) == 16, "two words");

}  // namespace
