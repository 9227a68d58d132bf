// Handles left without an object by a move: every member answers without
// touching null (queries give the neutral answers of a default object, run
// under ASan in CI), and the setters of a concrete handle build its
// default object first, so the handle works again afterwards. A member
// that forwards straight to the object it no longer has crashes here.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "zyge_arc_handles.h"
#include "zyge_bound_handles.h"
#include "zyge_clip.h"
#include "zyge_curve_handles.h"
#include "zyge_hatch_handles.h"
#include "zyge_helix_handles.h"
#include "zyge_interval.h"
#include "zyge_linear_handles.h"
#include "zyge_plane_handles.h"
#include "zyge_point_handles.h"

namespace {

// NaN and infinity in a single coordinate both fail this, so a query that answers from
// uninitialised or divided-by-zero values is caught even though no exact point is expected.
bool finite(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
bool finite(const ZyGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The queries every curve handle has, on a moved-from one.
void curveQueries(const ZyGeCurve3d& c) {
  // The locals here are output arguments. Their contents are not checked, because the answer for
  // an empty handle is left open; the call just has to return.
  ZyGeInterval iv;
  c.getInterval(iv);
  ZyGePoint3d s, e;
  c.getInterval(iv, s, e);
  // This is the one value checked in this function. The other results are cast to void, so those
  // calls fail the test only by crashing or by a sanitizer report.
  EXPECT_TRUE(finite(c.evalPoint(0.5)));
  ZyArray<ZyGeVector3d> d;
  (void)c.evalPoint(0.5, 2, d);
  (void)c.closestPointTo(ZyGePoint3d(1, 2, 3));
  (void)c.distanceTo(ZyGePoint3d(1, 2, 3));
  (void)c.length(0.0, 1.0);
  (void)c.paramAtLength(0.0, 1.0);
  (void)c.isClosed();
  double period = 0.0, param = 0.0;
  (void)c.isPeriodic(period);
  (void)c.isOn(ZyGePoint3d(0, 0, 0), param);
  (void)c.paramOf(ZyGePoint3d(0, 0, 0));
  (void)c.hasStartPoint(s);
  (void)c.hasEndPoint(e);
  ZyGePlane plane;
  (void)c.isPlanar(plane);
  ZyGeLine3d line;
  (void)c.isLinear(line);
  ZyGe::EntityId kind = ZyGe::kEntity3d;
  (void)c.isDegenerate(kind);
  (void)c.boundBlock();
  ZyArray<ZyGePoint3d> pts;
  c.getSamplePoints(5, pts);
  // Both start as null so that the deletes below are harmless when the split hands back no curves.
  // When it does hand some back, the caller owns them.
  ZyGeCurve3d* p1 = nullptr;
  ZyGeCurve3d* p2 = nullptr;
  c.getSplitCurves(0.5, p1, p2);
  delete p1;
  delete p2;
  // A live segment lets the empty handle be tried on both sides of the curve-to-curve distance,
  // first as the receiver and then as the argument.
  const ZyGeLineSeg3d other(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 0, 0));
  (void)c.distanceTo(other);
  (void)other.distanceTo(c);
  (void)c.type();
  (void)c.isKindOf(ZyGe::kCurve3d);
  // The copy belongs to the caller, and deleting it at once keeps leak checks quiet. A null result
  // would pass too, since delete ignores null.
  delete c.copy();
}

// The 2D list is shorter than the 3D one: it has no derivatives, splitting, parameter lookup or
// curve-to-curve distance.
void curveQueries(const ZyGeCurve2d& c) {
  ZyGeInterval iv;
  c.getInterval(iv);
  EXPECT_TRUE(finite(c.evalPoint(0.5)));
  (void)c.closestPointTo(ZyGePoint2d(1, 2));
  (void)c.distanceTo(ZyGePoint2d(1, 2));
  (void)c.length(0.0, 1.0);
  (void)c.isClosed();
  double period = 0.0;
  (void)c.isPeriodic(period);
  ZyGeLine2d line;
  (void)c.isLinear(line);
  (void)c.boundBlock();
  ZyArray<ZyGePoint2d> pts;
  c.getSamplePoints(5, pts);
  (void)c.type();
  delete c.copy();
}

// Takes the source by non-const reference so that the caller's own variable is the one emptied.
// Callers store the result in a named local, which keeps the original object alive beside the
// emptied handle until the test ends.
template <class H>
H movedFrom(H& source) {
  // std::move is just a cast; it is this construction that takes the object out of source.
  H taken(std::move(source));
  return taken;
}

}  // namespace

TEST(MovedFromHandle, LinearHandlesAnswerAndCanBeSetAgain) {
  // The points differ by (3, 4, 0), so the segment between them has length 5.
  const ZyGePoint3d p(1, 2, 3), q(4, 6, 3);
  ZyGeLineSeg3d a(p, q);
  const ZyGeLineSeg3d b = movedFrom(a);
  // The queries have to come before set, because set gives the handle an object again and they
  // would then test an ordinary segment.
  curveQueries(a);
  (void)a.startPoint();
  (void)a.midPoint();
  (void)a.length();
  (void)a.direction();
  (void)a.pointOnLine();
  a.set(p, q);
  EXPECT_EQ(a.type(), ZyGe::kLineSeg3d);
  EXPECT_NEAR(a.length(), 5.0, 1e-12);
  // b holds the segment that was moved out, so the rebuilt one is compared with the original; both
  // midpoints are (2.5, 4, 3).
  EXPECT_LT(a.midPoint().distanceTo(b.midPoint()), 1e-12);

  ZyGeLine3d l(p, q);
  const ZyGeLine3d l2 = movedFrom(l);
  (void)l.direction();
  l.set(p, q);
  EXPECT_EQ(l.type(), ZyGe::kLine3d);
  EXPECT_TRUE(l.direction().isParallelTo(l2.direction()));
  ZyGeRay3d r(p, q);
  const ZyGeRay3d r2 = movedFrom(r);
  curveQueries(r);
  r.set(p, q);
  EXPECT_EQ(r.type(), ZyGe::kRay3d);

  ZyGeLine2d l2d(ZyGePoint2d(0, 0), ZyGePoint2d(1, 1));
  const ZyGeLine2d l2dTaken = movedFrom(l2d);
  curveQueries(l2d);
  (void)l2d.direction();
  // The new direction differs from the original diagonal, whose unit vector has y of about 0.707,
  // so y = 1 below can come only from this call.
  l2d.set(ZyGePoint2d(0, 0), ZyGePoint2d(0, 2));
  EXPECT_EQ(l2d.type(), ZyGe::kLine2d);
  EXPECT_NEAR(l2d.direction().y, 1.0, 1e-12);
  ZyGeRay2d r2d(ZyGePoint2d(0, 0), ZyGePoint2d(1, 1));
  const ZyGeRay2d r2dTaken = movedFrom(r2d);
  curveQueries(r2d);
  r2d.set(ZyGePoint2d(0, 0), ZyGePoint2d(1, 0));
  EXPECT_EQ(r2d.type(), ZyGe::kRay2d);
  ZyGeLineSeg2d s2d(ZyGePoint2d(0, 0), ZyGePoint2d(3, 4));
  const ZyGeLineSeg2d s2dTaken = movedFrom(s2d);
  curveQueries(s2d);
  (void)s2d.length();
  s2d.set(ZyGePoint2d(0, 0), ZyGePoint2d(3, 4));
  EXPECT_NEAR(s2d.length(), 5.0, 1e-12);
}

TEST(MovedFromHandle, ArcCurveAndPlaneHandlesAnswer) {
  ZyGeCircArc3d arc(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), 2.0);
  const ZyGeCircArc3d arcTaken = movedFrom(arc);
  curveQueries(arc);
  (void)arc.radius();
  (void)arc.center();
  // Through the curve base, as a caller holding a ZyGeCurve3d would.
  ZyGeCurve3d& asCurve = arc;
  (void)asCurve.length(0.0, 1.0);
  ZyGeEllipArc3d ell;
  const ZyGeEllipArc3d ellTaken = movedFrom(ell);
  curveQueries(ell);
  ZyGeEllipArc2d ell2;
  const ZyGeEllipArc2d ell2Taken = movedFrom(ell2);
  curveQueries(ell2);
  ZyGeCurve2d& asCurve2 = ell2;
  (void)asCurve2.length(0.0, 1.0);
  ZyGeCircArc2d arc2(ZyGePoint2d(0, 0), 1.0);
  const ZyGeCircArc2d arc2Taken = movedFrom(arc2);
  curveQueries(arc2);

  // Setters build the class's default arc first, then set it: a setter
  // that wrote into a shared stand-in would leave these unchanged.
  arc.set(ZyGePoint3d(1, 2, 3), ZyGeVector3d(0, 0, 1), 2.0);
  EXPECT_EQ(arc.type(), ZyGe::kCircArc3d);
  EXPECT_NEAR(arc.radius(), 2.0, 1e-12);
  // The radius matches that of the arc moved away, so it is the centre, formerly at the origin,
  // that proves the new values were stored.
  EXPECT_LT(arc.center().distanceTo(ZyGePoint3d(1, 2, 3)), 1e-12);
  arc2.set(ZyGePoint2d(4, 5), 3.0);
  EXPECT_EQ(arc2.type(), ZyGe::kCircArc2d);
  EXPECT_NEAR(arc2.radius(), 3.0, 1e-12);
  // This setter supplies a single value, so the rest of the ellipse has to come from the default
  // object built first.
  ell.setMajorRadius(5.0);
  EXPECT_EQ(ell.type(), ZyGe::kEllipArc3d);
  EXPECT_NEAR(ell.majorRadius(), 5.0, 1e-12);
  ell2.setCenter(ZyGePoint2d(7, 8));
  EXPECT_EQ(ell2.type(), ZyGe::kEllipArc2d);
  EXPECT_LT(ell2.center().distanceTo(ZyGePoint2d(7, 8)), 1e-12);
  // The setters that read the arc before changing it, too.
  ZyGeCircArc2d arc2b(ZyGePoint2d(0, 0), 1.0);
  const ZyGeCircArc2d arc2bTaken = movedFrom(arc2b);
  arc2b.setRefVec(ZyGeVector2d(0, 1));
  EXPECT_EQ(arc2b.type(), ZyGe::kCircArc2d);
  EXPECT_LT((arc2b.refVec() - ZyGeVector2d(0, 1)).length(), 1e-12);
  ZyGeEllipArc2d ell2b;
  const ZyGeEllipArc2d ell2bTaken = movedFrom(ell2b);
  ell2b.setMinorRadius(0.25);
  EXPECT_NEAR(ell2b.minorRadius(), 0.25, 1e-12);
  ZyGeEllipArc3d ell3b;
  const ZyGeEllipArc3d ell3bTaken = movedFrom(ell3b);
  ell3b.setMinorRadius(0.5);
  EXPECT_NEAR(ell3b.minorRadius(), 0.5, 1e-12);
  // The stand-in the queries answered from is untouched by the setters.
  ZyGeCircArc3d other(ZyGePoint3d(0, 0, 0), ZyGeVector3d(0, 0, 1), 1.0);
  // This arc is emptied after arc.set ran, so its answers would show any value that set had leaked
  // into shared state.
  const ZyGeCircArc3d otherTaken = movedFrom(other);
  // A centre at the origin is sqrt(14), about 3.74, from (1, 2, 3) and passes. If arc's new centre
  // had leaked, the distance would be 0.
  EXPECT_GT(other.center().distanceTo(ZyGePoint3d(1, 2, 3)), 1.0);

  ZyGePlane plane(ZyGePoint3d(0, 0, 1), ZyGeVector3d(0, 0, 1));
  const ZyGePlane planeTaken = movedFrom(plane);
  (void)plane.normal();
  (void)plane.signedDistanceTo(ZyGePoint3d(0, 0, 5));
  (void)plane.pointOnPlane();
  (void)plane.distanceTo(ZyGePoint3d(1, 1, 1));
  (void)plane.closestPointTo(ZyGePoint3d(1, 1, 1));
  plane.set(ZyGePoint3d(0, 0, 1), ZyGeVector3d(0, 0, 1));
  EXPECT_EQ(plane.type(), ZyGe::kPlane);
  // The plane lies at z = 1 with its normal along +z, so the point at z = 5 is 5 - 1 = 4 above it.
  EXPECT_NEAR(plane.signedDistanceTo(ZyGePoint3d(0, 0, 5)), 4.0, 1e-12);
  ZyGeBoundedPlane bp(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0));
  const ZyGeBoundedPlane bpTaken = movedFrom(bp);
  (void)bp.normal();
  bp.set(ZyGePoint3d(0, 0, 0), ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0));
  EXPECT_EQ(bp.type(), ZyGe::kBoundedPlane);
}

TEST(MovedFromHandle, PointBlockAndIntersectionHandlesAnswer) {
  ZyGePosition3d pos(1, 2, 3);
  const ZyGePosition3d posTaken = movedFrom(pos);
  EXPECT_TRUE(finite(pos.point3d()));
  pos.set(4, 5, 6);
  EXPECT_EQ(pos.type(), ZyGe::kPosition3d);
  EXPECT_LT(pos.point3d().distanceTo(ZyGePoint3d(4, 5, 6)), 1e-15);
  ZyGePosition2d pos2(1, 2);
  const ZyGePosition2d pos2Taken = movedFrom(pos2);
  EXPECT_TRUE(finite(pos2.point2d()));
  pos2.set(7, 8);
  EXPECT_LT(pos2.point2d().distanceTo(ZyGePoint2d(7, 8)), 1e-15);

  const ZyGeLineSeg3d seg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 0, 0));
  ZyGePointOnCurve3d on(seg, 0.5);
  const ZyGePointOnCurve3d onTaken = movedFrom(on);
  (void)on.point();
  (void)on.parameter();
  (void)on.deriv(1);
  (void)on.curve();
  // The curve is set first, so this is the call that must create the object; setParameter then
  // works on a handle that has one.
  on.setCurve(seg);
  on.setParameter(0.5);
  // Parameter 0.5 is halfway along the segment from x = 0 to x = 2, which gives x = 1.
  EXPECT_LT(on.point().distanceTo(ZyGePoint3d(1, 0, 0)), 1e-12);

  ZyGeBoundBlock3d block;
  block.set(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 1, 1));
  const ZyGeBoundBlock3d blockTaken = movedFrom(block);
  ZyGePoint3d lo, hi;
  block.getMinMaxPoints(lo, hi);
  (void)block.contains(ZyGePoint3d(0.5, 0.5, 0.5));
  (void)block.isDisjoint(blockTaken);
  (void)block.isBox();
  block.set(ZyGePoint3d(0, 0, 0), ZyGePoint3d(2, 2, 2));
  // This point is outside the original unit block and inside the new one, so old bounds would fail
  // here.
  EXPECT_TRUE(block.contains(ZyGePoint3d(1.5, 1.5, 1.5)));
  ZyGeBoundBlock2d block2(ZyGePoint2d(0, 0), ZyGePoint2d(1, 1));
  const ZyGeBoundBlock2d block2Taken = movedFrom(block2);
  (void)block2.contains(ZyGePoint2d(0.5, 0.5));
  block2.set(ZyGePoint2d(0, 0), ZyGePoint2d(2, 2));
  EXPECT_TRUE(block2.contains(ZyGePoint2d(1.5, 1.5)));

  // Runs from y = -1 to y = 1 at x = 1, so it crosses seg once, at (1, 0, 0).
  const ZyGeLineSeg3d cross(ZyGePoint3d(1, -1, 0), ZyGePoint3d(1, 1, 0));
  ZyGeCurveCurveInt3d x(seg, cross);
  const ZyGeCurveCurveInt3d xTaken = movedFrom(x);
  (void)x.numIntPoints();
  x.set(seg, cross);
  // An assert rather than an expect, because intPoint(0) below needs an intersection to exist.
  ASSERT_EQ(x.numIntPoints(), 1);
  EXPECT_LT(x.intPoint(0).distanceTo(ZyGePoint3d(1, 0, 0)), 1e-9);
}

// Hatch, clip boundary and helix handles: queries answer, setters build the
// class's default object first instead of writing into a stand-in.
TEST(MovedFromHandle, HatchClipAndHelixHandles) {
  ZyGeHatch hatch(ZyGePoint2d(0, 0), ZyGeVector2d(0, 1), 1.0);
  const ZyGeHatch hatchTaken = movedFrom(hatch);
  // Confirms that the move really emptied the source. Had it copied instead, the checks that
  // follow would be exercising a live handle.
  EXPECT_EQ(hatch.imp, nullptr);
  int first = 0, last = 0;
  // No curves are attached, so there is no range to report; first and last are not read until a
  // later call succeeds.
  EXPECT_FALSE(hatch.getIndexRange(first, last));
  hatch.setSpace(0.5);
  EXPECT_EQ(hatch.space(), 0.5);
  EXPECT_EQ(hatch.type(), ZyGe::kHatch);
  const ZyGeCircArc2d circle(ZyGePoint2d(0, 0), 1.5);
  ZyArray<void*> curves;
  // The array holds non-const void pointers, hence the cast. The circle is declared const, so
  // nothing may write through this pointer.
  curves.append(const_cast<ZyGeCircArc2d*>(&circle));
  hatch.setCurves(curves);
  ASSERT_TRUE(hatch.getIndexRange(first, last));
  EXPECT_EQ(first, -2);

  ZyGeClipBoundary2d clip;
  const ZyGeClipBoundary2d clipTaken = movedFrom(clip);
  EXPECT_EQ(clip.imp, nullptr);
  ZyArray<ZyGePoint2d> in, out;
  in.append(ZyGePoint2d(-1, 0.5));
  in.append(ZyGePoint2d(3, 0.5));
  ZyGe::ClipCondition condition{};
  (void)clip.clipPolyline(in, out, condition);
  // Zero is the success status here, as it is for clipPolyline below.
  EXPECT_EQ(clip.set(ZyGePoint2d(0, 0), ZyGePoint2d(2, 2)), 0);
  EXPECT_EQ(clip.type(), ZyGe::kClipBoundary2d);
  ASSERT_EQ(clip.clipPolyline(in, out, condition), 0);
  // Guards the index on the next line, which would be -1 for an empty result.
  ASSERT_GE(out.length(), 2);
  // The input runs along y = 0.5 from x = -1 to x = 3. The box spans x from 0 to 2, so the clipped
  // line ends at x = 2.
  EXPECT_NEAR(out[out.length() - 1].x, 2.0, 1e-12);

  ZyGeHelix helix;
  const ZyGeHelix helixTaken = movedFrom(helix);
  EXPECT_EQ(helix.imp, nullptr);
  curveQueries(helix);
  // Setting one radius is enough to give the handle an object again; the type check below shows it
  // is a helix and not some generic curve.
  helix.setStartRadius(2.0);
  EXPECT_EQ(helix.type(), ZyGe::kHelix);
  EXPECT_EQ(helix.startRadius(), 2.0);
}
