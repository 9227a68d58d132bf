// Line, ray and segment handles: construction (implementation, storage kind
// and tag), the linear members against closed forms, and the static axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/geom_compare.h"
#include "zyge_imp_linear.h"
#include "zyge_interval.h"
#include "zyge_linear_handles.h"
#include "zyge_matrix3d.h"
#include "zyge_plane_handles.h"
#include "zyge_platform.h"

namespace {

using zyge_test::by_distance::near;

// The cast is unchecked, so the handle must wrap a line, ray or segment. The result refers to the
// handle's own implementation, so it must not outlive the handle.
const ZyGeImpLinearEnt3d& linearOf(const ZyGeEntity3d& h) {
  return *static_cast<const ZyGeImpLinearEnt3d*>(h.imp);
}
// 2D handles are read through the same 3D implementation class, which is why both overloads return
// one type and 2D checks can look at a z coordinate.
const ZyGeImpLinearEnt3d& linearOf(const ZyGeEntity2d& h) {
  return *static_cast<const ZyGeImpLinearEnt3d*>(h.imp);
}

// The point (x, y, z) scaled by s and then moved by t.
ZyGePoint3d placed(double x, double y, double z, double s, const ZyGeVector3d& t) {
  // The scale acts before the move, so t is not scaled: (1, 2, -1) with s = 1000 and t = (1000,
  // -2000, 500) gives (2000, 0, -500).
  return ZyGePoint3d(x * s + t.x, y * s + t.y, z * s + t.z);
}

// Bounded flags of the handle's interval.
void sides(const ZyGeEntity3d& h, bool& below, bool& above) {
  // The interval is read from the implementation rather than through the handle's own members, so
  // the answer shows which bounds the constructor really stored.
  ZyGeImpInterval i;
  linearOf(h).getInterval(i, false, false);
  below = i.isBoundedBelow();
  above = i.isBoundedAbove();
}

// ---- Construction --------------------------------------------------------------------

// Each class writes its own tag (negated in 2D) and records itself; a class
// that passed the wrong bounded flags shows as the wrong kind.
TEST(LinearHandleConstruction, TagsKindsAndRecords) {
  const ZyGeLine3d line;
  const ZyGeRay3d ray;
  const ZyGeLineSeg3d seg;
  const ZyGeLine2d line2;
  const ZyGeRay2d ray2;
  const ZyGeLineSeg2d seg2(ZyGePoint2d(0.0, 0.0), ZyGePoint2d(1.0, 0.0));
  struct Row {
    const ZyGeImpEntity3d* imp;
    const void* handle;
    // The tags are written as numbers here while other tests compare them with the enumerators, so
    // together they pin the enumerators' values. The sign tells 2D from 3D.
    int tag;
  } rows[] = {{line.imp, &line, 19},    {ray.imp, &ray, 27},    {seg.imp, &seg, 23},
              {line2.imp, &line2, -18}, {ray2.imp, &ray2, -26}, {seg2.imp, &seg2, -22}};
  for (const Row& r : rows) {
    // Stops the test before the null pointer would be read by the checks below.
    ASSERT_NE(r.imp, nullptr);
    EXPECT_EQ(r.imp->entityTag, r.tag);
    // The implementation points back at its handle, so the two addresses must be identical; equal
    // geometry is not enough.
    EXPECT_EQ(r.imp->recordedHandle(), r.handle);
    // The type asked of the implementation carries no sign: a 2D line tagged -18 answers 18.
    EXPECT_EQ(r.imp->type(true), std::abs(r.tag));
  }
  EXPECT_EQ(line.type(), ZyGe::kLine3d);
  EXPECT_EQ(ray2.type(), ZyGe::kRay2d);
  bool below = false, above = false;
  sides(line, below, above);
  // The three kinds share one implementation and differ in their bounds: a line has none, a ray
  // only the lower one, a segment both.
  EXPECT_FALSE(below || above);
  sides(ray, below, above);
  EXPECT_TRUE(below && !above);
  sides(seg, below, above);
  EXPECT_TRUE(below && above);
  EXPECT_TRUE(near(seg.endPoint(), ZyGePoint3d(1.0, 0.0, 0.0)));
  EXPECT_TRUE(near(ray.direction(), ZyGeVector3d(1.0, 0.0, 0.0)));
}

// A line through two points contains both, has the first as its base point
// and the unit difference as its direction; translated and scaled alike.
TEST(LinearHandleConstruction, LineThroughTwoPoints) {
  // Six placements in all. The scales run over six orders of magnitude, with and without a move
  // about 2291 long, so an absolute tolerance hidden in the construction would show in some of
  // them.
  for (double s : {1.0, 1e-3, 1e3}) {
    for (const ZyGeVector3d& t : {ZyGeVector3d(0.0, 0.0, 0.0), ZyGeVector3d(1e3, -2e3, 5e2)}) {
      const ZyGePoint3d p1 = placed(1.0, 2.0, -1.0, s, t);
      const ZyGePoint3d p2 = placed(4.0, -2.0, 11.0, s, t);
      ZyGeTol tol;
      // The tolerance grows with the coordinates. In the hardest case, s = 0.001 with the large
      // move, it is about 2.3e-6, still far below the offset of 0.001 that has to be rejected
      // further down.
      tol.pointTol = 1e-9 * (s + t.length());
      const ZyGeLine3d line(p1, p2);
      EXPECT_TRUE(line.isOn(p1, tol));
      EXPECT_TRUE(line.isOn(p2, tol));
      // A point well past p2, which a segment built from the same two points would refuse.
      EXPECT_TRUE(line.isOn(p1 + (p2 - p1) * 7.5, tol));
      // The step along z is not perpendicular to the line. Its distance from the line is s times
      // 5/13, about 0.38 s, which exceeds tol in every placement.
      EXPECT_FALSE(line.isOn(p1 + ZyGeVector3d(0.0, 0.0, 1.0) * s, tol));
      // With a tolerance of zero the base point has to be p1 itself, not a point recomputed along
      // the line.
      EXPECT_TRUE(near(line.pointOnLine(), p1, 0.0));
      // The difference of translated points carries their rounding.
      const double eps = 1e-15 * (1.0 + t.length() / s) * 10.0;
      // The points differ by s times (3, -4, 12), a vector of length 13 s, so the scale drops out
      // of the unit direction. The allowance grows with the ratio of move to scale, because a
      // small difference of large coordinates keeps fewer correct digits.
      EXPECT_TRUE(near(line.direction(), ZyGeVector3d(3.0, -4.0, 12.0) / 13.0, eps));

      const ZyGePoint2d q1(p1.x, p1.y), q2(p2.x, p2.y);
      const ZyGeLine2d line2(q1, q2);
      EXPECT_TRUE(line2.isOn(q1, tol));
      EXPECT_TRUE(line2.isOn(q2, tol));
      EXPECT_TRUE(near(line2.pointOnLine(), q1, 0.0));
      // Without z the difference is s times (3, -4), of length 5 s, hence (0.6, -0.8).
      EXPECT_TRUE(near(line2.direction(), ZyGeVector2d(0.6, -0.8), eps));
      // A 2D line has to lie exactly in the plane z = 0 of its 3D implementation, even though p1
      // had a z of its own.
      EXPECT_EQ(linearOf(line2).pointOnLine().z, 0.0);
    }
  }
}

// Ray and line are built from the same point and vector, so the lower bound at parameter 0 is the
// one thing that can make their answers differ. The point p - v lies on the carrier but behind the
// base point.
TEST(LinearHandleConstruction, RayAndLineDifferBehindTheBasePoint) {
  const ZyGePoint3d p(1.0, 2.0, 3.0);
  const ZyGeVector3d v(0.0, 2.0, 1.0);
  const ZyGeRay3d ray(p, v);
  const ZyGeLine3d line(p, v);
  ZyGeInterval interval;
  ray.getInterval(interval);
  EXPECT_TRUE(interval.isBoundedBelow());
  EXPECT_FALSE(interval.isBoundedAbove());
  EXPECT_EQ(interval.lowerBound(), 0.0);
  EXPECT_FALSE(ray.isOn(p - v));
  EXPECT_TRUE(line.isOn(p - v));
  EXPECT_TRUE(ray.isOn(p + v * 3.0));
  // The bound is closed: the base point belongs to the ray.
  EXPECT_TRUE(ray.isOn(p));
}

// Setting new geometry must edit the existing implementation in place. Replacing it would leave
// earlier pointers to it dangling, and a setter that rebuilt the bounds wrongly would turn a ray
// or segment into another kind.
TEST(LinearHandleConstruction, SettersKeepTheHandleAndItsKind) {
  ZyGeRay2d ray;
  const ZyGeImpEntity3d* const object = ray.imp;
  ray.set(ZyGePoint2d(1.0, 1.0), ZyGePoint2d(1.0, 3.0));
  EXPECT_EQ(ray.imp, object);
  EXPECT_EQ(object->entityTag, -ZyGe::kRay2d);
  EXPECT_TRUE(near(ray.direction(), ZyGeVector2d(0.0, 1.0)));
  // One unit behind the new base point (1, 1), so a ray that had lost its lower bound would accept
  // it.
  EXPECT_FALSE(ray.isOn(ZyGePoint2d(1.0, 0.0)));

  ZyGeLineSeg3d seg;
  seg.set(ZyGePoint3d(0.0, 0.0, 1.0), ZyGeVector3d(0.0, 4.0, 0.0));
  // The vector's length counts: the end is the start plus the whole vector, (0, 0, 1) + (0, 4, 0),
  // not plus its unit direction.
  EXPECT_TRUE(near(seg.endPoint(), ZyGePoint3d(0.0, 4.0, 1.0)));
  EXPECT_EQ(seg.imp->entityTag, ZyGe::kLineSeg3d);
  ZyGeLine3d line(ZyGePoint3d(5.0, 5.0, 5.0), ZyGeVector3d(1.0, 0.0, 0.0));
  line.set(ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(0.0, 0.0, 2.0));
  // Neither the old base point (5, 5, 5) nor the old x direction may survive; the difference (0,
  // 0, 2) is stored as a unit vector.
  EXPECT_TRUE(near(line.direction(), ZyGeVector3d(0.0, 0.0, 1.0)));
  EXPECT_EQ(line.imp->entityTag, ZyGe::kLine3d);
}

// The segment placed by the handle (zyStackHeapAlloc) and the heap lines are
// released alike; LSan reports a block that is not.
TEST(LinearHandleConstruction, SegmentsOfBothStorageKindsAreReleased) {
  // Both segments are destroyed at the end of each pass. The expectations cover only the end
  // points; a missing release shows only in a build with the leak checker.
  for (int i = 0; i < 3; ++i) {
    // Inside the loop this variable hides the helper function of the same name.
    const ZyGeLineSeg2d placed(ZyGePoint2d(0.0, 0.0), ZyGeVector2d(1.0, 1.0));
    const ZyGeLineSeg3d heap(ZyGePoint3d(0.0, 0.0, 0.0), ZyGeVector3d(1.0, 1.0, 1.0));
    EXPECT_TRUE(near(placed.endPoint(), ZyGePoint2d(1.0, 1.0)));
    EXPECT_TRUE(near(heap.endPoint(), ZyGePoint3d(1.0, 1.0, 1.0)));
  }
}

// ---- Linear members ----------------------------------------------------------------------

TEST(LinearHandleMembers, DefaultSegment2d) {
  const ZyGeLineSeg2d seg;
  EXPECT_TRUE(near(seg.startPoint(), ZyGePoint2d(0.0, 0.0)));
  EXPECT_TRUE(near(seg.endPoint(), ZyGePoint2d(1.0, 0.0)));
  EXPECT_NEAR(seg.length(), 1.0, 1e-15);
  EXPECT_TRUE(near(seg.midPoint(), ZyGePoint2d(0.5, 0.0)));
}

// The vector (2, 3, 6) has length 7 because 4 + 9 + 36 = 49, so the lengths are known without
// using the code under test.
TEST(LinearHandleMembers, SegmentMeasuresAgainstClosedForms) {
  for (double s : {1.0, 1e-4, 1e4}) {
    const ZyGePoint3d a = placed(1.0, 2.0, 3.0, s, ZyGeVector3d(-7.0, 3.0, 1.0));
    const ZyGeVector3d d = ZyGeVector3d(2.0, 3.0, 6.0) * s;  // length 7 s
    const ZyGeLineSeg3d seg(a, d);
    EXPECT_NEAR(seg.length(), 7.0 * s, 1e-12 * s);
    // The parameter runs from 0 to 1 over the segment whatever its size, so the range from 0.25 to
    // 0.75 is half of 7 s.
    EXPECT_NEAR(seg.length(0.25, 0.75, 1e-10), 3.5 * s, 1e-9 * s);
    // The move by (-7, 3, 1) does not shrink with s, so neither does the rounding of the
    // coordinates; the constant 1 in the tolerance covers it for small scales.
    EXPECT_TRUE(near(seg.midPoint(), a + d * 0.5, 1e-12 * (1.0 + s)));
    EXPECT_TRUE(near(seg.baryComb(0.25), a + d * 0.25, 1e-12 * (1.0 + s)));
    EXPECT_TRUE(near(seg.startPoint(), a, 0.0));

    const ZyGeLineSeg2d seg2(ZyGePoint2d(a.x, a.y), ZyGeVector2d(3.0 * s, 4.0 * s));
    EXPECT_NEAR(seg2.length(), 5.0 * s, 1e-12 * s);
    EXPECT_TRUE(near(seg2.baryComb(1.0), ZyGePoint2d(a.x + 3.0 * s, a.y + 4.0 * s), 1e-12 * s));
  }
}

// The perpendicular line must keep the given handle and its kind, and run
// through the point along (-dy, dx).
TEST(LinearHandleMembers, PerpendicularLineAndBisector) {
  // The handle starts with a different point and direction, so a call that left either unchanged
  // would fail below.
  ZyGeLine2d perp(ZyGePoint2d(9.0, 9.0), ZyGeVector2d(1.0, 1.0));
  const ZyGeImpEntity3d* const object = perp.imp;
  ZyGeLine2d::kXAxis.getPerpLine(ZyGePoint2d(2.0, 3.0), perp);
  EXPECT_EQ(perp.imp, object);
  EXPECT_EQ(object->entityTag, -ZyGe::kLine2d);
  EXPECT_TRUE(near(perp.pointOnLine(), ZyGePoint2d(2.0, 3.0)));
  EXPECT_TRUE(near(perp.direction(), ZyGeVector2d(0.0, 1.0)));

  const ZyGeLineSeg2d seg(ZyGePoint2d(0.0, 0.0), ZyGePoint2d(2.0, 2.0));
  ZyGeLine2d bisector;
  seg.getBisector(bisector);
  EXPECT_TRUE(near(bisector.pointOnLine(), ZyGePoint2d(1.0, 1.0)));
  const double r = std::sqrt(0.5);
  // The segment runs along (2, 2). Turning that a quarter counterclockwise gives (-2, 2), and
  // scaling to unit length gives (-r, r).
  EXPECT_TRUE(near(bisector.direction(), ZyGeVector2d(-r, r), 1e-15));
  // Every point of the bisector is as far from both ends.
  const ZyGePoint2d q = bisector.pointOnLine() + bisector.direction() * 3.7;
  // Both distances are the square root of 2 + 3.7², about 3.96: half the segment's length is √2,
  // and q is 3.7 along the bisector from the midpoint.
  EXPECT_NEAR(q.distanceTo(seg.startPoint()), q.distanceTo(seg.endPoint()), 1e-12);

  // A default segment as the entity is the unit segment.
  const ZyGeLineSeg2d lazy;
  lazy.getPerpLine(ZyGePoint2d(0.5, 0.0), perp);
  EXPECT_TRUE(near(perp.direction(), ZyGeVector2d(0.0, 1.0)));
}

// The carrier keeps the base point and direction and drops the bounds. The tested points lie on
// the carrier behind the start: (0, -1, -2) is (1, 1, 1) minus the segment's vector (1, 2, 3).
TEST(LinearHandleMembers, GetLineGivesTheUnboundedCarrier) {
  const ZyGeLineSeg3d seg(ZyGePoint3d(1.0, 1.0, 1.0), ZyGePoint3d(2.0, 3.0, 4.0));
  ZyGeLine3d line;
  seg.getLine(line);
  EXPECT_TRUE(near(line.pointOnLine(), ZyGePoint3d(1.0, 1.0, 1.0)));
  EXPECT_TRUE(near(line.direction(), seg.direction()));
  EXPECT_TRUE(line.isOn(ZyGePoint3d(0.0, -1.0, -2.0)));  // beyond the segment's start
  // Filling the line must not have removed the bounds of the segment itself.
  EXPECT_FALSE(seg.isOn(ZyGePoint3d(0.0, -1.0, -2.0)));

  const ZyGeRay2d ray(ZyGePoint2d(1.0, 0.0), ZyGeVector2d(0.0, 2.0));
  ZyGeLine2d line2;
  ray.getLine(line2);
  EXPECT_TRUE(line2.isOn(ZyGePoint2d(1.0, -5.0)));
  EXPECT_FALSE(ray.isOn(ZyGePoint2d(1.0, -5.0)));
}

// ---- Static axes -------------------------------------------------------------------------

TEST(StaticHandles, AxisLines) {
  EXPECT_TRUE(near(ZyGeLine2d::kXAxis.direction(), ZyGeVector2d(1.0, 0.0)));
  EXPECT_TRUE(near(ZyGeLine2d::kYAxis.direction(), ZyGeVector2d(0.0, 1.0)));
  EXPECT_TRUE(near(ZyGeLine2d::kYAxis.pointOnLine(), ZyGePoint2d(0.0, 0.0)));
  EXPECT_TRUE(near(ZyGeLine3d::kXAxis.direction(), ZyGeVector3d(1.0, 0.0, 0.0)));
  EXPECT_TRUE(near(ZyGeLine3d::kYAxis.direction(), ZyGeVector3d(0.0, 1.0, 0.0)));
  EXPECT_TRUE(near(ZyGeLine3d::kZAxis.direction(), ZyGeVector3d(0.0, 0.0, 1.0)));
  EXPECT_TRUE(near(ZyGeLine3d::kZAxis.pointOnLine(), ZyGePoint3d(0.0, 0.0, 0.0)));
  // The axes are compared by address, so each static object has to own an implementation that
  // records that very object, not a temporary it was copied from.
  for (const ZyGeLine2d* l : {&ZyGeLine2d::kXAxis, &ZyGeLine2d::kYAxis}) {
    EXPECT_EQ(l->imp->entityTag, -ZyGe::kLine2d);
    EXPECT_EQ(l->imp->recordedHandle(), l);
    EXPECT_EQ(l->ownershipTag, 37);
  }
  for (const ZyGeLine3d* l : {&ZyGeLine3d::kXAxis, &ZyGeLine3d::kYAxis, &ZyGeLine3d::kZAxis}) {
    EXPECT_EQ(l->imp->entityTag, ZyGe::kLine3d);
    EXPECT_EQ(l->imp->recordedHandle(), l);
  }
  // Both flags start out true, so the check can only pass if they are really read from the
  // interval and cleared.
  bool below = true, above = true;
  sides(ZyGeLine3d::kYAxis, below, above);
  EXPECT_FALSE(below || above);
  EXPECT_TRUE(ZyGeLine3d::kXAxis.isOn(ZyGePoint3d(-4.0, 0.0, 0.0)));
  EXPECT_FALSE(ZyGeLine3d::kXAxis.isOn(ZyGePoint3d(0.0, 1.0, 0.0)));
}

// Growth of either handle beyond 16 bytes stops the build here instead of failing a test at run
// time.
static_assert(sizeof(ZyGeLineSeg2d) == 16 && sizeof(ZyGeRay3d) == 16, "two words");

}  // namespace

// The relations of the linear handles against closed forms, in both
// argument orders and moved rigidly: a member forwarding to the wrong
// implementation (or dropping the bounds) answers differently for one row.
TEST(LinearHandleRelations, IntersectionsAndRelationsAgreeWithClosedForms) {
  // All coordinates below are written in a simple unrotated frame and carried over by the matrix.
  // Points go through at and directions through dir, which must not pick up the translation.
  // Expected results use the same mapping, so 1e-12 only has to absorb rounding.
  ZyGeMatrix3d m;
  m.setToRotation(0.7, ZyGeVector3d(1, 2, 3), ZyGePoint3d(1, -2, 0.5));
  const auto at = [&](double x, double y, double z) { return m * ZyGePoint3d(x, y, z); };
  const auto dir = [&](double x, double y, double z) { return m * ZyGeVector3d(x, y, z); };
  const ZyGeLineSeg3d a(at(0, 0, 0), at(2, 0, 0));
  const ZyGeLineSeg3d b(at(1, -1, 0), at(1, 1, 0));
  const ZyGeLineSeg3d far(at(5, -1, 0), at(5, 1, 0));
  const ZyGeLine3d farLine(at(5, -1, 0), at(5, 1, 0));
  const ZyGeLine3d parallel(at(0, 1, 0), dir(1, 0, 0));
  const ZyGeLine3d same(at(7, 0, 0), dir(-3, 0, 0));
  for (int order = 0; order < 2; ++order) {
    // The second pass swaps the roles of the two segments. The calls go through the linear base
    // class, so the tested members are those shared by all linear handles.
    const ZyGeLinearEnt3d& p = order == 0 ? static_cast<const ZyGeLinearEnt3d&>(a) : b;
    const ZyGeLinearEnt3d& q = order == 0 ? static_cast<const ZyGeLinearEnt3d&>(b) : a;
    ZyGePoint3d x;
    ASSERT_TRUE(p.intersectWith(q, x));
    EXPECT_LT(x.distanceTo(at(1, 0, 0)), 1e-12);
    EXPECT_TRUE(p.isPerpendicularTo(q));
    EXPECT_FALSE(p.isParallelTo(q));
    EXPECT_FALSE(p.isColinearTo(q));
  }
  ZyGePoint3d x;
  // The carriers meet at (5, 0, 0), but segment a ends at x = 2. The unbounded lines of the next
  // check do meet there.
  EXPECT_FALSE(a.intersectWith(far, x));  // the bounds count
  ASSERT_TRUE(farLine.intersectWith(ZyGeLine3d(at(0, 0, 0), at(2, 0, 0)), x));
  EXPECT_LT(x.distanceTo(at(5, 0, 0)), 1e-12);
  EXPECT_FALSE(a.intersectWith(parallel, x));
  EXPECT_TRUE(a.isParallelTo(parallel));
  EXPECT_TRUE(parallel.isParallelTo(a));
  EXPECT_FALSE(a.isColinearTo(parallel));
  // Colinearity ignores the sense and the base point: this line starts at x = 7 and runs
  // backwards.
  EXPECT_TRUE(a.isColinearTo(same));
  EXPECT_TRUE(same.isColinearTo(a));

  // Seen along z the skew lines meet; the points lie on each line above
  // and below each other.
  const ZyGeLine3d skew(at(1, -1, 2), dir(0, 1, 0));
  ZyGePoint3d onThis, onOther;
  // The first point returned lies on the calling entity and the second on the argument. Swapping
  // them would exchange z = 0 and z = 2.
  ASSERT_TRUE(a.projIntersectWith(skew, dir(0, 0, 1), onThis, onOther));
  EXPECT_LT(onThis.distanceTo(at(1, 0, 0)), 1e-12);
  EXPECT_LT(onOther.distanceTo(at(1, 0, 2)), 1e-12);

  // Planes.
  const ZyGePlane ground(at(0, 0, 0), dir(0, 0, 1));
  const ZyGePlane lifted(at(0, 0, 3), dir(0, 0, 1));
  const ZyGeLine3d up(at(1, 1, -1), dir(0, 0, 1));
  EXPECT_TRUE(a.isOn(ground));
  EXPECT_FALSE(a.isOn(lifted));
  EXPECT_TRUE(a.isParallelTo(lifted));
  EXPECT_TRUE(up.isPerpendicularTo(ground));
  ASSERT_TRUE(up.intersectWith(lifted, x));
  EXPECT_LT(x.distanceTo(at(1, 1, 3)), 1e-12);
  EXPECT_FALSE(a.intersectWith(lifted, x));

  // The perpendicular plane holds the point and is normal to the entity;
  // the bisector plane is equidistant from the segment's ends.
  ZyGePlane perp;
  // The given point is off the segment, so the plane has to pass through that point, at x = 0.5,
  // rather than through an end or the midpoint.
  a.getPerpPlane(at(0.5, 3, 1), perp);
  EXPECT_NEAR(perp.signedDistanceTo(at(0.5, 3, 1)), 0.0, 1e-12);
  EXPECT_TRUE(perp.normal().isParallelTo(a.direction()));
  ZyGePlane bis;
  a.getBisector(bis);
  // The plane is x = 1, one unit from either end. The sense of its normal is left open, hence the
  // absolute value; the next check requires the ends to be on opposite sides.
  EXPECT_NEAR(std::fabs(bis.signedDistanceTo(at(0, 0, 0))), 1.0, 1e-12);
  EXPECT_NEAR(bis.signedDistanceTo(at(0, 0, 0)), -bis.signedDistanceTo(at(2, 0, 0)), 1e-12);

  // The curve base: coplanarity and the orthogonal projection.
  ZyGePlane common;
  EXPECT_TRUE(a.isCoplanarWith(b, common));
  EXPECT_NEAR(common.signedDistanceTo(at(1, 1, 0)), 0.0, 1e-9);
  // The lines cross only when seen along z and are 2 apart, so no plane holds both.
  EXPECT_FALSE(a.isCoplanarWith(skew, common));
  const ZyGeLineSeg3d tilted(at(0, 0, 1), at(2, 1, 4));
  // The projection comes back as a new entity that the caller must delete. Dropping the height
  // takes (0, 0, 1) to (0, 0, 0) and (2, 1, 4) to (2, 1, 0).
  ZyGeEntity3d* shadow = tilted.orthoProject(ground);
  ASSERT_NE(shadow, nullptr);
  // The downcast that follows is unchecked, so the kind has to be confirmed first.
  ASSERT_TRUE(shadow->isKindOf(ZyGe::kCurve3d));
  const auto* c = static_cast<ZyGeCurve3d*>(shadow);
  ZyGePoint3d s, e;
  ASSERT_TRUE(c->hasStartPoint(s));
  ASSERT_TRUE(c->hasEndPoint(e));
  EXPECT_LT(s.distanceTo(at(0, 0, 0)), 1e-12);
  EXPECT_LT(e.distanceTo(at(2, 1, 0)), 1e-12);
  delete shadow;
}

// The point (9, 9) is a marker that lies on no expected answer. A successful call must overwrite
// it with (1, 1), and a failed one must leave both coordinates exactly as they were.
TEST(LinearHandleRelations, TwoDimensionalIntersectionLeavesThePointOnFailure) {
  const ZyGeLineSeg2d a(ZyGePoint2d(0, 0), ZyGePoint2d(2, 2));
  const ZyGeLineSeg2d b(ZyGePoint2d(0, 2), ZyGePoint2d(2, 0));
  const ZyGeLine2d c(ZyGePoint2d(0, 1), ZyGeVector2d(1, 1));
  for (int order = 0; order < 2; ++order) {
    const ZyGeLinearEnt2d& p = order == 0 ? static_cast<const ZyGeLinearEnt2d&>(a) : b;
    const ZyGeLinearEnt2d& q = order == 0 ? static_cast<const ZyGeLinearEnt2d&>(b) : a;
    ZyGePoint2d x(9, 9);
    ASSERT_TRUE(p.intersectWith(q, x));
    EXPECT_LT(x.distanceTo(ZyGePoint2d(1, 1)), 1e-12);
    EXPECT_TRUE(p.isPerpendicularTo(q));
  }
  ZyGePoint2d x(9, 9);
  EXPECT_FALSE(a.intersectWith(c, x));
  EXPECT_EQ(x.x, 9.0);
  EXPECT_EQ(x.y, 9.0);
  EXPECT_TRUE(a.isParallelTo(c));
  EXPECT_FALSE(a.isColinearTo(c));
  // The base point (5, 5) is beyond the segment's end and the direction is reversed; the two still
  // share the carrier y = x.
  EXPECT_TRUE(a.isColinearTo(ZyGeLine2d(ZyGePoint2d(5, 5), ZyGeVector2d(-1, -1))));
}

// The common part of colinear entities against the closed form, in both
// argument orders: a segment within the overlap of the two ranges, of the
// kind its bounds make; disjoint or merely parallel entities give none.
TEST(LinearHandleRelations, OverlapIsTheCommonPart) {
  const ZyGeLineSeg3d a(ZyGePoint3d(0, 0, 0), ZyGePoint3d(4, 0, 0));
  const ZyGeLineSeg3d b(ZyGePoint3d(3, 0, 0), ZyGePoint3d(6, 0, 0));
  for (int order = 0; order < 2; ++order) {
    const ZyGeLinearEnt3d& p = order == 0 ? static_cast<const ZyGeLinearEnt3d&>(a) : b;
    const ZyGeLinearEnt3d& q = order == 0 ? static_cast<const ZyGeLinearEnt3d&>(b) : a;
    ZyGeLinearEnt3d* common = nullptr;
    // On x the ranges [0, 4] and [3, 6] share [3, 4]. The result is a new handle that the caller
    // deletes.
    ASSERT_TRUE(p.overlap(q, common));
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->type(), ZyGe::kLineSeg3d);
    ZyGePoint3d s, e;
    ASSERT_TRUE(common->hasStartPoint(s));
    ASSERT_TRUE(common->hasEndPoint(e));
    // The smaller and larger x are compared because the result may run either way, depending on
    // which entity was asked.
    EXPECT_NEAR(std::min(s.x, e.x), 3.0, 1e-12);
    EXPECT_NEAR(std::max(s.x, e.x), 4.0, 1e-12);
    EXPECT_EQ(common->imp->recordedHandle(), common);
    delete common;
  }
  ZyGeLinearEnt3d* none = nullptr;
  // Same carrier, but [5, 6] begins after a ends at 4. The next case fails for the other reason, a
  // parallel line one unit away. In both the output pointer has to stay null, so there is nothing
  // to delete.
  EXPECT_FALSE(a.overlap(ZyGeLineSeg3d(ZyGePoint3d(5, 0, 0), ZyGePoint3d(6, 0, 0)), none));
  EXPECT_EQ(none, nullptr);
  EXPECT_FALSE(a.overlap(ZyGeLine3d(ZyGePoint3d(0, 1, 0), ZyGeVector3d(1, 0, 0)), none));
  EXPECT_EQ(none, nullptr);

  const ZyGeLineSeg2d a2(ZyGePoint2d(0, 0), ZyGePoint2d(2, 2));
  const ZyGeLine2d l2(ZyGePoint2d(5, 5), ZyGeVector2d(1, 1));
  ZyGeLinearEnt2d* common2 = nullptr;
  ASSERT_TRUE(a2.overlap(l2, common2));
  ASSERT_NE(common2, nullptr);
  // The line has no bounds, so the common part is the whole of a2 and becomes a segment, of length
  // √(4 + 4). The line's base point (5, 5) outside a2 must not matter.
  EXPECT_EQ(common2->type(), ZyGe::kLineSeg2d);
  ZyGePoint2d s2, e2;
  ASSERT_TRUE(common2->hasStartPoint(s2));
  ASSERT_TRUE(common2->hasEndPoint(e2));
  EXPECT_NEAR(s2.distanceTo(e2), std::sqrt(8.0), 1e-12);
  delete common2;
}
