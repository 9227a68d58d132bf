// Bound block handles: boxes and parallelepipeds against their defining
// corners, 2D blocks as 3D blocks at z = 0, copies that own their own block,
// and createBoundBlock3d on point sets.
#include <gtest/gtest.h>

#include <utility>

#include <cmath>
#include <memory>
#include "zyge_arc_handles.h"
#include "zyge_array.h"
#include "zyge_bound_handles.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_entity.h"
#include "zyge_interval.h"
#include "zyge_linear_handles.h"
#include "zyge_point_handles.h"

namespace {

TEST(BoundBlockHandles, HandlesAreTheFrameOnly) {
  static_assert(sizeof(ZyGeBoundBlock3d) == 16, "");
  static_assert(sizeof(ZyGeBoundBlock2d) == 16, "");
}

TEST(BoundBlockHandles, TagsAndDefault) {
  ZyGeBoundBlock3d b3;
  ZyGeBoundBlock2d b2;
  EXPECT_EQ(b3.imp->entityTag, 62);
  EXPECT_EQ(b2.imp->entityTag, -61);
  EXPECT_FALSE(b3.isBox());
  ZyGePoint3d base(5, 5, 5);
  ZyGeVector3d d1(1, 1, 1), d2(1, 1, 1), d3(1, 1, 1);
  b3.get(base, d1, d2, d3);
  EXPECT_EQ(base, ZyGePoint3d::kOrigin);
  EXPECT_EQ(d1.length() + d2.length() + d3.length(), 0.0);
}

// A box set from two corners contains its interior and boundary (within the
// point tolerance) and not points beyond; catches corner order or a missing
// tolerance.
TEST(BoundBlockHandles, BoxContainsWhatItBounds) {
  for (double s : {1.0, 1e3}) {
    const ZyGeVector3d t(7 * s, -3 * s, 2 * s);
    ZyGeBoundBlock3d b;
    b.set(ZyGePoint3d(2 * s, 3 * s, 1 * s) + t, ZyGePoint3d(0, 0, 0) + t);
    EXPECT_TRUE(b.isBox());
    ZyGePoint3d lo, hi;
    b.getMinMaxPoints(lo, hi);
    EXPECT_TRUE(lo.isEqualTo(ZyGePoint3d(0, 0, 0) + t));
    EXPECT_TRUE(hi.isEqualTo(ZyGePoint3d(2 * s, 3 * s, 1 * s) + t));
    EXPECT_TRUE(b.contains(ZyGePoint3d(s, s, 0.5 * s) + t));
    EXPECT_FALSE(b.contains(ZyGePoint3d(2.1 * s, s, 0.5 * s) + t));
    b.extend(ZyGePoint3d(4 * s, s, 0.5 * s) + t);
    EXPECT_TRUE(b.contains(ZyGePoint3d(3.9 * s, s, 0.5 * s) + t));
    b.swell(s);
    EXPECT_TRUE(b.contains(ZyGePoint3d(-0.9 * s, -0.9 * s, -0.9 * s) + t));
  }
  ZyGeBoundBlock3d unit;
  unit.set(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 1));
  EXPECT_TRUE(unit.contains(ZyGePoint3d(1 + 5e-11, 0.5, 0.5)));
  EXPECT_FALSE(unit.contains(ZyGePoint3d(1 + 1e-6, 0.5, 0.5)));
}

// A sheared parallelepiped contains base + a·d1 + b·d2 + c·d3 for a, b, c in
// [0, 1] only; a box test on the min/max corners would accept the outside
// point below.
TEST(BoundBlockHandles, ParallelepipedContainment) {
  const ZyGePoint3d base(1, 2, 3);
  const ZyGeVector3d d1(2, 0, 0), d2(1, 1, 0), d3(0, 0, 1);
  ZyGeBoundBlock3d b(base, d1, d2, d3);
  EXPECT_FALSE(b.isBox());
  EXPECT_TRUE(b.contains(base + 0.5 * d1 + 0.5 * d2 + 0.5 * d3));
  EXPECT_FALSE(b.contains(base + ZyGeVector3d(0.2, 0.9, 0.5)));
  ZyGePoint3d ob;
  ZyGeVector3d o1, o2, o3;
  b.get(ob, o1, o2, o3);
  EXPECT_EQ(ob, base);
  EXPECT_TRUE(o1.isEqualTo(d1) && o2.isEqualTo(d2) && o3.isEqualTo(d3));
  b.setToBox(true);
  EXPECT_TRUE(b.isBox());
  EXPECT_TRUE(b.contains(base + ZyGeVector3d(0.2, 0.9, 0.5)));
}

TEST(BoundBlockHandles, Disjoint) {
  ZyGeBoundBlock3d a, b, c;
  a.set(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 1));
  b.set(ZyGePoint3d(2, 0, 0), ZyGePoint3d(3, 1, 1));
  c.set(ZyGePoint3d(0.5, 0.5, 0.5), ZyGePoint3d(3, 3, 3));
  EXPECT_TRUE(a.isDisjoint(b));
  EXPECT_FALSE(a.isDisjoint(c));
  ZyGeBoundBlock2d p(ZyGePoint2d(0, 0), ZyGePoint2d(1, 1)),
      q(ZyGePoint2d(1.5, 0), ZyGePoint2d(2, 1));
  EXPECT_TRUE(p.isDisjoint(q));
  q.extend(ZyGePoint2d(0.5, 0.5));
  EXPECT_FALSE(p.isDisjoint(q));
}

// The 2D block is the 3D block at z = 0 with a zero third direction.
TEST(BoundBlockHandles, TwoDimensionalIsThreeDimensionalAtZeroZ) {
  const ZyGePoint2d base(1, -2);
  const ZyGeVector2d d1(3, 1), d2(-1, 2);
  ZyGeBoundBlock2d b(base, d1, d2);
  ZyGePoint2d ob;
  ZyGeVector2d o1, o2;
  b.get(ob, o1, o2);
  EXPECT_EQ(ob.x, base.x);
  EXPECT_EQ(ob.y, base.y);
  EXPECT_EQ(o1.x, d1.x);
  EXPECT_EQ(o1.y, d1.y);
  EXPECT_EQ(o2.x, d2.x);
  EXPECT_EQ(o2.y, d2.y);
  ZyGePoint3d b3;
  ZyGeVector3d e1, e2, e3(9, 9, 9);
  static_cast<ZyGeImpBoundBlock3d*>(b.imp)->get(b3, e1, e2, e3);
  EXPECT_EQ(b3.z, 0.0);
  EXPECT_EQ(e3.length(), 0.0);
  EXPECT_TRUE(b.contains(ZyGePoint2d(1, -2) + 0.5 * d1 + 0.5 * d2));
  EXPECT_FALSE(b.contains(ZyGePoint2d(4, -2)));
}

// Copies own a separate block; assignment writes the contents into the
// target's own block (no double delete, no shared object).
TEST(BoundBlockHandles, CopyMoveAssign) {
  ZyGeBoundBlock3d a;
  a.set(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 1));
  ZyGeBoundBlock3d b(a);
  EXPECT_NE(a.imp, b.imp);
  EXPECT_EQ(b.imp->entityTag, 62);
  b.extend(ZyGePoint3d(5, 5, 5));
  EXPECT_FALSE(a.contains(ZyGePoint3d(4, 4, 4)));
  EXPECT_TRUE(b.contains(ZyGePoint3d(4, 4, 4)));
  ZyGeImpEntity3d* own = a.imp;
  a = b;
  EXPECT_EQ(a.imp, own);
  EXPECT_TRUE(a.contains(ZyGePoint3d(4, 4, 4)));
  ZyGeBoundBlock3d c(std::move(b));
  EXPECT_TRUE(c.contains(ZyGePoint3d(4, 4, 4)));
  ZyGeBoundBlock3d d;
  d = std::move(c);
  EXPECT_TRUE(d.contains(ZyGePoint3d(4, 4, 4)));

  ZyGeBoundBlock2d p(ZyGePoint2d(0, 0), ZyGePoint2d(1, 1));
  ZyGeBoundBlock2d q(p);
  EXPECT_NE(p.imp, q.imp);
  EXPECT_EQ(q.imp->entityTag, -61);
  ZyGeBoundBlock2d r;
  r = p;
  EXPECT_TRUE(r.contains(ZyGePoint2d(0.5, 0.5)));
  ZyGePoint2d lo, hi;
  r.getMinMaxPoints(lo, hi);
  EXPECT_EQ(hi.x, 1.0);
  EXPECT_EQ(hi.y, 1.0);
}

// Moves across storage kinds copy (the source keeps its block, the target
// gets its own with the 3D tag); a moved-from handle takes an assignment
// into a block of its own instead of losing it.
TEST(BoundBlockHandles, MovesAcrossStorageAndIntoMovedFrom) {
  auto* heap = new ZyGeBoundBlock3d(ZyGePoint3d(0, 0, 0), ZyGeVector3d(2, 0, 0),
                                    ZyGeVector3d(0, 2, 0), ZyGeVector3d(0, 0, 2));
  ZyGeBoundBlock3d onStack(std::move(*heap));
  ASSERT_NE(onStack.imp, nullptr);
  EXPECT_NE(onStack.imp, heap->imp);
  EXPECT_EQ(onStack.imp->entityTag, 62);
  EXPECT_TRUE(onStack.contains(ZyGePoint3d(1.5, 1.5, 1.5)));
  EXPECT_TRUE(heap->contains(ZyGePoint3d(1.5, 1.5, 1.5)));
  delete heap;

  ZyGeBoundBlock3d a;
  a.set(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 1));
  ZyGeBoundBlock3d b(std::move(a));  // same storage: taken over
  a = b;
  ASSERT_NE(a.imp, nullptr);
  EXPECT_NE(a.imp, b.imp);
  EXPECT_TRUE(a.contains(ZyGePoint3d(0.5, 0.5, 0.5)));
  EXPECT_FALSE(a.contains(ZyGePoint3d(2, 2, 2)));
}

// The oriented block of the points: every point inside, edges along mutually
// perpendicular principal axes, nothing far outside; colinear points give a
// block flat across the line.
TEST(BoundBlockHandles, CreateBoundBlockOfPoints) {
  ZyArray<ZyGePoint3d> pts;
  pts.append(ZyGePoint3d(1, 2, 3));
  pts.append(ZyGePoint3d(-1, 5, 0));
  pts.append(ZyGePoint3d(4, 0, 2));
  pts.append(ZyGePoint3d(0, 1, -2));
  ZyGeBoundBlock3d b = createBoundBlock3d(pts);
  EXPECT_EQ(b.imp->entityTag, 62);
  for (int i = 0; i < pts.length(); ++i) EXPECT_TRUE(b.contains(pts[i])) << i;
  ZyGePoint3d base;
  ZyGeVector3d d1, d2, d3;
  b.get(base, d1, d2, d3);
  EXPECT_NEAR(d1.dotProduct(d2), 0.0, 1e-9);
  EXPECT_NEAR(d1.dotProduct(d3), 0.0, 1e-9);
  EXPECT_NEAR(d2.dotProduct(d3), 0.0, 1e-9);
  EXPECT_FALSE(b.contains(ZyGePoint3d(40, 40, 40)));

  ZyArray<ZyGePoint3d> line;
  for (int i = 0; i < 5; ++i) line.append(ZyGePoint3d(i, 2.0 * i, 1));
  ZyGeBoundBlock3d f = createBoundBlock3d(line);
  for (int i = 0; i < line.length(); ++i) EXPECT_TRUE(f.contains(line[i])) << i;
  EXPECT_FALSE(f.contains(ZyGePoint3d(2, 4, 1.5)));
}

// ---- Curve/curve intersectors -------------------------------------------------------

TEST(CurveCurveIntHandles, DefaultIsTheAxes) {
  static_assert(sizeof(ZyGeCurveCurveInt3d) == 16 && sizeof(ZyGeCurveCurveInt2d) == 16, "");
  ZyGeCurveCurveInt3d x3;
  ZyGeCurveCurveInt2d x2;
  EXPECT_EQ(x3.imp->entityTag, 60);
  EXPECT_EQ(x2.imp->entityTag, -59);
  ASSERT_EQ(x3.numIntPoints(), 1);
  EXPECT_TRUE(x3.intPoint(0).isEqualTo(ZyGePoint3d::kOrigin));
  double a = 1, b = 1;
  x3.getIntParams(0, a, b);
  EXPECT_NEAR(a, 0.0, 1e-12);
  EXPECT_NEAR(b, 0.0, 1e-12);
  EXPECT_TRUE(x3.overlapDirection());
  EXPECT_EQ(x3.overlapCount(), 0);
  ASSERT_EQ(x2.numIntPoints(), 1);
  EXPECT_NEAR(x2.intPoint(0).x, 0.0, 1e-12);
}

// Two segments crossing at a known point: the point, both parameters (the
// segment's own closed form), and cursors put on each curve there.
TEST(CurveCurveIntHandles, SegmentsCrossAtClosedForm) {
  for (double s : {1.0, 100.0}) {
    const ZyGeVector2d t(5 * s, -2 * s);
    ZyGeLineSeg2d a(ZyGePoint2d(0, 0) + t, ZyGePoint2d(4 * s, 2 * s) + t);
    ZyGeLineSeg2d b(ZyGePoint2d(0, 2 * s) + t, ZyGePoint2d(4 * s, 0) + t);
    ZyGeCurveCurveInt2d x(a, b);
    ASSERT_EQ(x.numIntPoints(), 1);
    const ZyGePoint2d p = x.intPoint(0);
    EXPECT_NEAR(p.x, 2 * s + t.x, 1e-9 * s);
    EXPECT_NEAR(p.y, 1 * s + t.y, 1e-9 * s);
    EXPECT_TRUE(x.isTransversal(0));
    EXPECT_FALSE(x.isTangential(0));
    double p1 = -1, p2 = -1;
    x.getIntParams(0, p1, p2);
    EXPECT_NEAR(a.evalPoint(p1).x, p.x, 1e-9 * s);
    EXPECT_NEAR(b.evalPoint(p2).y, p.y, 1e-9 * s);
    ZyGePointOnCurve2d c1, c2;
    x.getPointOnCurve1(0, c1);
    x.getPointOnCurve2(0, c2);
    EXPECT_NEAR(c1.point().x, p.x, 1e-9 * s);
    EXPECT_NEAR(c2.point().y, p.y, 1e-9 * s);
    EXPECT_EQ(x.curve1(), &a);
    EXPECT_EQ(x.curve2(), &b);
    x.changeCurveOrder();
    EXPECT_EQ(x.curve1(), &b);
  }
}

// Two unit circles with centres 1 apart meet at (1/2, ±√3/2).
TEST(CurveCurveIntHandles, TwoCirclesClosedForm) {
  ZyGeCircArc3d a(ZyGePoint3d(0, 0, 0), ZyGeVector3d::kZAxis, 1.0);
  ZyGeCircArc3d b(ZyGePoint3d(1, 0, 0), ZyGeVector3d::kZAxis, 1.0);
  ZyGeCurveCurveInt3d x(a, b);
  ASSERT_EQ(x.numIntPoints(), 2);
  for (int i = 0; i < 2; ++i) {
    const ZyGePoint3d p = x.intPoint(i);
    EXPECT_NEAR(p.x, 0.5, 1e-9);
    EXPECT_NEAR(std::fabs(p.y), std::sqrt(3.0) / 2, 1e-9);
    EXPECT_NEAR(p.z, 0.0, 1e-12);
  }
  EXPECT_GT(std::fabs(x.intPoint(0).y - x.intPoint(1).y), 1.0);
  EXPECT_TRUE(x.planeNormal().isParallelTo(ZyGeVector3d::kZAxis));
}

// Deleting a linked curve resets the intersector through the link.
TEST(CurveCurveIntHandles, DeletedCurveResets) {
  auto a = std::make_unique<ZyGeLine3d>(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0));
  ZyGeLine3d b(ZyGePoint3d(2, -1, 0), ZyGeVector3d(0, 1, 0));
  ZyGeCurveCurveInt3d x(*a, b);
  ASSERT_EQ(x.numIntPoints(), 1);
  a.reset();
  EXPECT_EQ(x.curve1(), nullptr);
  EXPECT_EQ(x.numIntPoints(), 0);
  ZyGeCurveCurveInt3d copy(x);
  EXPECT_EQ(copy.numIntPoints(), 0);
}

// ---- Curve bound blocks ----------------------------------------------------------------

// A circle's blocks contain every point of it; the ortho box of a circle in
// the XY plane is exactly [c - r, c + r] in x and y. Tags stay the block
// handle's own.
TEST(CurveBoundBlocks, ContainTheCurve) {
  ZyGeCircArc3d circle(ZyGePoint3d(1, 2, 3), ZyGeVector3d::kZAxis, 2.0);
  ZyGeBoundBlock3d oriented = circle.boundBlock();
  ZyGeBoundBlock3d box = circle.orthoBoundBlock();
  EXPECT_EQ(box.imp->entityTag, 62);
  EXPECT_TRUE(box.isBox());
  for (int i = 0; i < 32; ++i) {
    const double a = i * 6.283185307179586 / 32;
    const ZyGePoint3d p(1 + 2 * std::cos(a), 2 + 2 * std::sin(a), 3);
    EXPECT_TRUE(oriented.contains(p)) << i;
    EXPECT_TRUE(box.contains(p)) << i;
  }
  ZyGePoint3d lo, hi;
  box.getMinMaxPoints(lo, hi);
  // The box may carry a small margin, never a missing part.
  EXPECT_LE(lo.x, -1.0 + 1e-9);
  EXPECT_GE(lo.x, -1.1);
  EXPECT_GE(hi.y, 4.0 - 1e-9);
  EXPECT_LE(hi.y, 4.1);
  EXPECT_FALSE(box.contains(ZyGePoint3d(1, 2, 4)));

  ZyGeLineSeg2d seg(ZyGePoint2d(0, 0), ZyGePoint2d(4, 2));
  ZyGeBoundBlock2d b2 = seg.orthoBoundBlock();
  EXPECT_EQ(b2.imp->entityTag, -61);
  EXPECT_TRUE(b2.contains(ZyGePoint2d(2, 1)));
  EXPECT_TRUE(b2.contains(ZyGePoint2d(4, 0)));
  EXPECT_FALSE(b2.contains(ZyGePoint2d(5, 1)));
  ZyGeBoundBlock2d half = seg.orthoBoundBlock(ZyGeInterval(0.0, 0.5, 1e-12));
  EXPECT_FALSE(half.contains(ZyGePoint2d(4, 2)));
  EXPECT_TRUE(half.contains(ZyGePoint2d(0, 0)));
  ZyGeBoundBlock2d o2 = seg.boundBlock();
  EXPECT_TRUE(o2.contains(ZyGePoint2d(2, 1)));
  ZyGeBoundBlock3d part = circle.boundBlock(ZyGeInterval(0.0, 1.0, 1e-12));
  EXPECT_TRUE(part.contains(ZyGePoint3d(3, 2, 3)));
}

}  // namespace
