// The curve handles: forwarding to the implementation curve (checked against
// closed forms on lines and against the implementation's own answers), the
// 2D mapping, the closest point through degenerate forms, setInterval, and
// the wrapping of new and existing curves in handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "support/geom_compare.h"
#include "zyge_arc_handles.h"
#include "zyge_curve_handles.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_polyline.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"
#include "zyge_linear_handles.h"
#include "zyge_plane_handles.h"

namespace {

using zyge_test::by_distance::near;

// The nearest point of the segment [a, b] to p, by the clamped projection.
ZyGePoint3d segmentFoot(const ZyGePoint3d& a, const ZyGePoint3d& b, const ZyGePoint3d& p) {
  const ZyGeVector3d d = b - a;
  const double t = std::clamp((p - a).dotProduct(d) / d.dotProduct(d), 0.0, 1.0);
  return a + d * t;
}

// A segment that says it is degenerate to a segment, with a closestPointTo of
// its own that is wrong on purpose: the handle must answer through the
// segment between its end points, and must judge the degeneracy with the
// default tolerance (the tolerance passed in is recorded).
struct SegmentLikeCurve : ZyGeImpLinearEnt3d {
  SegmentLikeCurve(const ZyGePoint3d& a, const ZyGePoint3d& b)
      : ZyGeImpLinearEnt3d(a, b, true, true) {}
  SegmentLikeCurve* copy() const override { return new SegmentLikeCurve(*this); }
  bool isDegenerate(ZyGe::EntityId& kind, const ZyGeTol& tol) const override {
    lastDegeneracyTol = tol.pointTol;
    kind = entityTag < 0 ? ZyGe::kLineSeg2d : ZyGe::kLineSeg3d;
    return true;
  }
  ZyGePoint3d closestPointTo(const ZyGePoint3d&, const ZyGeTol&) const override {
    return ZyGePoint3d(1e9, 1e9, 1e9);
  }
  mutable double lastDegeneracyTol = -1.0;
};

// A segment whose explode gives its two halves (new) around itself
// (existing), and whose trimmed offset is the segment moved by the distance
// along normal × direction, so that the handle's wrapping of both lists can
// be observed.
struct PieceMaker : ZyGeImpLinearEnt3d {
  PieceMaker(const ZyGePoint3d& a, const ZyGePoint3d& b) : ZyGeImpLinearEnt3d(a, b, true, true) {}
  PieceMaker* copy() const override { return new PieceMaker(*this); }
  bool explode(ZyArray<void*>& pieces, ZyArray<int>& flags,
               const ZyGeImpInterval* interval) const override {
    sawInterval = interval;
    ZyGeImpCurve3d* first = nullptr;
    ZyGeImpCurve3d* second = nullptr;
    getSplitCurves(0.5, first, second);
    pieces.setLogicalLength(0);
    flags.setLogicalLength(0);
    pieces.append(first);
    flags.append(1);
    pieces.append(const_cast<PieceMaker*>(this));
    flags.append(0);
    pieces.append(nullptr);
    flags.append(0);
    pieces.append(second);
    flags.append(1);
    return true;
  }
  void getTrimmedOffset(double distance, const ZyGeVector3d& normal, ZyArray<void*>& curves,
                        ZyGe::OffsetCrvExtType, const ZyGeTol&) const override {
    curves.setLogicalLength(0);
    ZyGeImpLinearEnt3d* piece = new ZyGeImpLinearEnt3d(*this);
    piece->translateBy(normal.crossProduct(direction()) * distance);
    curves.append(piece);
  }
  mutable const ZyGeImpInterval* sawInterval = nullptr;
};

// ---- Closest points and distances -----------------------------------------------------

TEST(CurveHandleClosest, SegmentAgainstTheClampedProjection) {
  for (double s : {1.0, 1e-3, 1e3}) {
    const ZyGeVector3d t(100.0, -50.0, 25.0);
    const ZyGePoint3d a = ZyGePoint3d(1.0 * s, 0.0, 0.0) + t;
    const ZyGePoint3d b = ZyGePoint3d(3.0 * s, 2.0 * s, 1.0 * s) + t;
    const ZyGeLineSeg3d seg(a, b);
    ZyGeTol tol;
    tol.pointTol = 1e-10 * (s + t.length());
    for (const ZyGeVector3d& q :
         {ZyGeVector3d(2.0, 0.0, 3.0), ZyGeVector3d(-5.0, 1.0, 0.0), ZyGeVector3d(9.0, 9.0, 9.0)}) {
      const ZyGePoint3d p = ZyGePoint3d(q.x * s, q.y * s, q.z * s) + t;
      const ZyGePoint3d expected = segmentFoot(a, b, p);
      EXPECT_TRUE(near(seg.closestPointTo(p, tol), expected, 1e-8 * s)) << s;
      EXPECT_NEAR(seg.distanceTo(p, tol), expected.distanceTo(p), 1e-8 * s);
    }
  }
}

TEST(CurveHandleClosest, TwoDimensionalLineDistances) {
  const ZyGeLine2d line(ZyGePoint2d(0.0, 1.0), ZyGeVector2d(1.0, 1.0));
  // Distance of (3, 0) from y = x + 1: |3 - 0 + 1| / sqrt 2.
  EXPECT_NEAR(line.distanceTo(ZyGePoint2d(3.0, 0.0)), 4.0 / std::sqrt(2.0), 1e-12);
  EXPECT_TRUE(near(line.closestPointTo(ZyGePoint2d(3.0, 0.0)), ZyGePoint2d(1.0, 2.0), 1e-12));
  const ZyGeLine2d parallel(ZyGePoint2d(0.0, -1.0), ZyGeVector2d(2.0, 2.0));
  EXPECT_NEAR(line.distanceTo(parallel), 2.0 / std::sqrt(2.0), 1e-9);
  ZyGePoint2d onOther;
  const ZyGePoint2d onThis = line.closestPointTo(parallel, onOther);
  EXPECT_NEAR(onThis.distanceTo(onOther), std::sqrt(2.0), 1e-9);
  EXPECT_TRUE(line.isOn(onThis, ZyGeTol()));
  EXPECT_TRUE(parallel.isOn(onOther, ZyGeTol()));
}

// Catches a pair search that treats a 2D line as a curve of open range: its
// grid over +-1e21 sees one point near the circle and settles in a local
// minimum (distance 2.788 at (0.956, 0.295) for the line y = 3). Whatever
// the entity tag, the line is searched where it faces the other curve.
TEST(CurveHandleClosest, TwoDimensionalLineAgainstArcIsGlobal) {
  const ZyGeCircArc2d unit(ZyGePoint2d(0.0, 0.0), 1.0);
  struct Case {
    ZyGePoint2d base;
    ZyGeVector2d dir;
    ZyGePoint2d onLine, onCircle;
  };
  const double h = std::sqrt(0.5);
  const Case cases[] = {
      {ZyGePoint2d(0.0, 3.0), ZyGeVector2d(1.0, 0.0), ZyGePoint2d(0.0, 3.0), ZyGePoint2d(0.0, 1.0)},
      {ZyGePoint2d(-7.0, 3.0), ZyGeVector2d(-3.0, 0.0), ZyGePoint2d(0.0, 3.0),
       ZyGePoint2d(0.0, 1.0)},
      {ZyGePoint2d(4.0, 0.0), ZyGeVector2d(-1.0, 1.0), ZyGePoint2d(2.0, 2.0), ZyGePoint2d(h, h)},
  };
  for (const Case& c : cases) {
    const ZyGeLine2d line(c.base, c.dir);
    ZyGePoint2d onCircle;
    const ZyGePoint2d onLine = line.closestPointTo(unit, onCircle);
    EXPECT_TRUE(near(onLine, c.onLine, 1e-12)) << onLine.x << " " << onLine.y;
    EXPECT_TRUE(near(onCircle, c.onCircle, 1e-12)) << onCircle.x << " " << onCircle.y;
    ZyGePoint2d onLine2;
    const ZyGePoint2d onCircle2 = unit.closestPointTo(line, onLine2);
    EXPECT_TRUE(near(onLine2, c.onLine, 1e-12));
    EXPECT_TRUE(near(onCircle2, c.onCircle, 1e-12));
    EXPECT_NEAR(line.distanceTo(unit), c.onLine.distanceTo(c.onCircle), 1e-12);
  }
}

// A zero-length segment is degenerate to a point: every query answers it.
TEST(CurveHandleClosest, CurveDegenerateToAPointAnswersThePoint) {
  const ZyGePoint3d p(2.0, -1.0, 4.0);
  const ZyGeLineSeg3d seg(p, p);
  EXPECT_TRUE(near(seg.closestPointTo(ZyGePoint3d(100.0, 0.0, 0.0)), p));
  const ZyGeLineSeg2d seg2(ZyGePoint2d(2.0, -1.0), ZyGePoint2d(2.0, -1.0));
  EXPECT_TRUE(near(seg2.closestPointTo(ZyGePoint2d(-7.0, 3.0)), ZyGePoint2d(2.0, -1.0)));
}

TEST(CurveHandleClosest, CurveDegenerateToASegmentAnswersThroughTheSegment) {
  const ZyGePoint3d a(0.0, 0.0, 0.0), b(4.0, 0.0, 0.0);
  ZyGeCurve3d curve(new SegmentLikeCurve(a, b));
  ZyGeTol loose;
  loose.pointTol = 0.5;
  const ZyGePoint3d q(1.0, 3.0, 0.0);
  EXPECT_TRUE(near(curve.closestPointTo(q, loose), ZyGePoint3d(1.0, 0.0, 0.0), 1e-12));
  const auto* imp = static_cast<const SegmentLikeCurve*>(curve.imp);
  EXPECT_EQ(imp->lastDegeneracyTol, ZyGeContext::gTol.pointTol);  // not the caller's 0.5
  EXPECT_TRUE(near(curve.closestPointTo(ZyGePoint3d(9.0, 1.0, 0.0)), b, 1e-12));

  ZyGeCurve2d curve2(new SegmentLikeCurve(a, b));
  EXPECT_TRUE(near(curve2.closestPointTo(ZyGePoint2d(-2.0, 1.0)), ZyGePoint2d(0.0, 0.0), 1e-12));
}

// ---- Interval -----------------------------------------------------------------------------

TEST(CurveHandleInterval, SetIntervalKeepsTheBoundedSides) {
  ZyGeLine3d line;
  const ZyGeInterval bounded(0.0, 1.0, 1e-12);
  EXPECT_FALSE(line.setInterval(bounded));
  ZyGeInterval now;
  line.getInterval(now);
  EXPECT_TRUE(now.isUnBounded());

  ZyGeLineSeg2d seg(ZyGePoint2d(0.0, 0.0), ZyGePoint2d(4.0, 0.0));
  EXPECT_TRUE(seg.setInterval(ZyGeInterval(0.25, 0.75, 1e-12)));
  ZyGePoint2d start(-9.0, -9.0), end(-9.0, -9.0);
  EXPECT_TRUE(seg.hasStartPoint(start));
  EXPECT_TRUE(near(start, ZyGePoint2d(1.0, 0.0)));
  EXPECT_TRUE(seg.hasEndPoint(end));
  EXPECT_TRUE(near(end, ZyGePoint2d(3.0, 0.0)));
  seg.setInterval();
  EXPECT_TRUE(near(seg.startPoint(), ZyGePoint2d(0.0, 0.0)));
}

// 2D end points are written only on bounded sides.
TEST(CurveHandleInterval, OpenSidesLeaveThe2dPointsAlone) {
  const ZyGeRay2d ray(ZyGePoint2d(1.0, 2.0), ZyGeVector2d(0.0, 1.0));
  ZyGeInterval interval;
  ZyGePoint2d start(-9.0, -9.0), end(-9.0, -9.0);
  ray.getInterval(interval, start, end);
  EXPECT_TRUE(near(start, ZyGePoint2d(1.0, 2.0)));
  EXPECT_TRUE(near(end, ZyGePoint2d(-9.0, -9.0)));
  EXPECT_TRUE(ray.hasStartPoint(start));
  EXPECT_FALSE(ray.hasEndPoint(end));
  EXPECT_TRUE(near(end, ZyGePoint2d(-9.0, -9.0)));
}

TEST(CurveHandleInterval, ReverseParamRunsTheSegmentBackwards) {
  ZyGeLineSeg3d seg(ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(0.0, 2.0, 0.0));
  EXPECT_EQ(&seg.reverseParam(), &seg);
  ZyGePoint3d start, end;
  ASSERT_TRUE(seg.hasStartPoint(start));
  ASSERT_TRUE(seg.hasEndPoint(end));
  EXPECT_TRUE(near(start, ZyGePoint3d(0.0, 2.0, 0.0)));
  EXPECT_TRUE(near(end, ZyGePoint3d(0.0, 0.0, 0.0)));
}

// ---- Parameters, membership, evaluation -------------------------------------------------

TEST(CurveHandleEval, ParametersAndMembership) {
  const ZyGeLine3d line(ZyGePoint3d(1.0, 1.0, 1.0), ZyGeVector3d(0.0, 2.0, 0.0));
  double t = 0.0;
  EXPECT_TRUE(line.isOn(ZyGePoint3d(1.0, 6.0, 1.0), t));
  EXPECT_NEAR(t, 2.5, 1e-12);
  EXPECT_NEAR(line.paramOf(ZyGePoint3d(3.0, -3.0, 1.0)), -2.0, 1e-12);
  const ZyGeLineSeg2d seg(ZyGePoint2d(0.0, 0.0), ZyGePoint2d(2.0, 0.0));
  EXPECT_TRUE(seg.isOn(0.5));
  EXPECT_FALSE(seg.isOn(1.5));
  EXPECT_NEAR(seg.paramOf(ZyGePoint2d(1.5, 7.0)), 0.75, 1e-12);
  EXPECT_TRUE(seg.isOn(ZyGePoint2d(0.5, 0.0), t));
  EXPECT_NEAR(t, 0.25, 1e-12);
  double period = -1.0;
  EXPECT_FALSE(seg.isPeriodic(period));
  EXPECT_FALSE(seg.isClosed());
}

TEST(CurveHandleEval, TwoDimensionalDerivativesAndSamples) {
  const ZyGeLineSeg2d seg(ZyGePoint2d(1.0, 1.0), ZyGeVector2d(3.0, 4.0));
  ZyArray<ZyGeVector2d> derivs;
  derivs.append(ZyGeVector2d(9.0, 9.0));
  derivs.append(ZyGeVector2d(9.0, 9.0));
  derivs.append(ZyGeVector2d(9.0, 9.0));
  const ZyGePoint2d p = seg.evalPoint(0.5, 2, derivs);
  EXPECT_TRUE(near(p, ZyGePoint2d(2.5, 3.0)));
  ASSERT_EQ(derivs.length(), 2);
  EXPECT_NEAR(derivs[0].x, 3.0, 1e-15);
  EXPECT_NEAR(derivs[0].y, 4.0, 1e-15);
  EXPECT_NEAR(derivs[1].length(), 0.0, 1e-15);
  EXPECT_TRUE(near(seg.evalPoint(1.0), ZyGePoint2d(4.0, 5.0)));

  ZyArray<ZyGePoint2d> points;
  seg.getSamplePoints(5, points);
  ASSERT_EQ(points.length(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(near(points[i], ZyGePoint2d(1.0 + 0.75 * i, 1.0 + 1.0 * i), 1e-12)) << i;
  }
  ZyArray<double> params;
  seg.getSamplePoints(0.0, 1.0, 1e-3, points, params);
  ASSERT_GE(points.length(), 2);
  EXPECT_EQ(points.length(), params.length());
  for (int i = 0; i < points.length(); ++i) {
    EXPECT_TRUE(near(points[i], seg.evalPoint(params[i]), 1e-12));
  }
}

TEST(CurveHandleEval, ThreeDimensionalForwardingMatchesTheImplementation) {
  const ZyGeLineSeg3d seg(ZyGePoint3d(0.0, 0.0, 0.0), ZyGeVector3d(1.0, 2.0, 2.0));
  const auto& imp = *static_cast<const ZyGeImpCurve3d*>(seg.imp);
  ZyArray<ZyGeVector3d> d1, d2;
  EXPECT_TRUE(near(seg.evalPoint(0.3, 1, d1), imp.evalPoint(0.3, 1, d2), 0.0));
  EXPECT_NEAR(seg.length(0.0, 1.0), 3.0, 1e-9);
  EXPECT_NEAR(seg.paramAtLength(0.0, 1.5), 0.5, 1e-8);
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params;
  seg.getSamplePoints(3, points, params);
  ASSERT_EQ(params.length(), 3);
  EXPECT_NEAR(params[1], 0.5, 1e-15);
  ZyGeLine3d line;
  EXPECT_TRUE(seg.isLinear(line));
  EXPECT_TRUE(line.isOn(ZyGePoint3d(2.0, 4.0, 4.0)));  // the carrier, beyond the segment
  ZyGePlane plane;
  EXPECT_TRUE(seg.isPlanar(plane));
  EXPECT_NEAR(plane.signedDistanceTo(ZyGePoint3d(1.0, 2.0, 2.0)), 0.0, 1e-9);
  // A segment projects onto a plane as a segment in that plane.
  std::unique_ptr<ZyGeEntity3d> projection(
      seg.project(ZyGePlane::kXYPlane, ZyGeVector3d(0.0, 0.0, 1.0)));
  ASSERT_NE(projection, nullptr);
  EXPECT_EQ(projection->type(), ZyGe::kLineSeg3d);
}

// ---- New entities in new handles ------------------------------------------------------

TEST(CurveHandleWrapping, DegenerateEntityBecomesAnOwningHandle) {
  const ZyGeLineSeg3d point(ZyGePoint3d(1.0, 2.0, 3.0), ZyGePoint3d(1.0, 2.0, 3.0));
  ZyGe::EntityId kind = ZyGe::kEntity3d;
  EXPECT_TRUE(point.isDegenerate(kind));
  EXPECT_EQ(kind, ZyGe::kPosition3d);
  ZyGeEntity3d* entity = nullptr;
  ASSERT_TRUE(point.isDegenerate(entity));
  std::unique_ptr<ZyGeEntity3d> owned(entity);
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->ownershipTag, 37);
  EXPECT_EQ(entity->type(), ZyGe::kPosition3d);
  EXPECT_EQ(entity->imp->recordedHandle(), entity);
  EXPECT_TRUE(entity->isOn(ZyGePoint3d(1.0, 2.0, 3.0)));

  const ZyGeLineSeg2d point2(ZyGePoint2d(1.0, 2.0), ZyGePoint2d(1.0, 2.0));
  EXPECT_TRUE(point2.isDegenerate(kind));
  EXPECT_EQ(kind, ZyGe::kPosition2d);
  ZyGeEntity2d* entity2 = nullptr;
  ASSERT_TRUE(point2.isDegenerate(entity2));
  std::unique_ptr<ZyGeEntity2d> owned2(entity2);
  EXPECT_EQ(entity2->imp->entityTag, -ZyGe::kPosition2d);
  EXPECT_EQ(entity2->type(), ZyGe::kPosition2d);

  const ZyGeLineSeg3d seg;
  entity = reinterpret_cast<ZyGeEntity3d*>(&kind);  // must be overwritten
  EXPECT_FALSE(seg.isDegenerate(entity));
  EXPECT_EQ(entity, nullptr);
}

TEST(CurveHandleWrapping, SplitPiecesBecomeOwningHandles) {
  const ZyGeLineSeg3d seg(ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(4.0, 0.0, 0.0));
  ZyGeCurve3d* first = nullptr;
  ZyGeCurve3d* second = nullptr;
  seg.getSplitCurves(0.25, first, second);
  std::unique_ptr<ZyGeCurve3d> a(first), b(second);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->type(), ZyGe::kLineSeg3d);
  EXPECT_EQ(first->imp->recordedHandle(), first);
  ZyGePoint3d end;
  ASSERT_TRUE(first->hasEndPoint(end));
  EXPECT_TRUE(near(end, ZyGePoint3d(1.0, 0.0, 0.0)));
  ASSERT_TRUE(second->hasStartPoint(end));
  EXPECT_TRUE(near(end, ZyGePoint3d(1.0, 0.0, 0.0)));

  seg.getSplitCurves(7.0, first, second);  // outside: both null
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);

  const ZyGeLineSeg2d seg2;  // built first
  ZyGeCurve2d* p1 = nullptr;
  ZyGeCurve2d* p2 = nullptr;
  seg2.getSplitCurves(0.5, p1, p2);
  std::unique_ptr<ZyGeCurve2d> c(p1), d(p2);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1->imp->entityTag, -ZyGe::kLineSeg2d);
  EXPECT_EQ(p1->type(), ZyGe::kLineSeg2d);
  ZyGePoint2d q;
  ASSERT_TRUE(p2->hasEndPoint(q));
  EXPECT_TRUE(near(q, ZyGePoint2d(1.0, 0.0)));
}

// New pieces must become owning handles (else they leak), existing ones the
// handle they already have (else they would be deleted twice); the interval
// handle passes its implementation.
TEST(CurveHandleWrapping, ExplodeWrapsNewPiecesAndHandsOutExistingHandles) {
  ZyGeCurve3d curve(new PieceMaker(ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(2.0, 0.0, 0.0)));
  ZyArray<void*> list;
  ZyArray<int> flags;
  const ZyGeInterval range(0.0, 1.0, 1e-12);
  EXPECT_TRUE(curve.explode(list, flags, &range));
  EXPECT_EQ(static_cast<const PieceMaker*>(curve.imp)->sawInterval, &range.impInterval());
  ASSERT_EQ(list.length(), 4);
  auto* first = static_cast<ZyGeEntity3d*>(list[0]);
  auto* second = static_cast<ZyGeEntity3d*>(list[3]);
  EXPECT_EQ(list[1], &curve);
  EXPECT_EQ(list[2], nullptr);
  EXPECT_EQ(first->ownershipTag, 37);
  EXPECT_EQ(first->type(), ZyGe::kLineSeg3d);
  EXPECT_TRUE(first->isKindOf(ZyGe::kCurve3d));
  EXPECT_TRUE(second->isOn(ZyGePoint3d(1.5, 0.0, 0.0)));
  delete first;
  delete second;

  ZyGeCurve2d curve2(new PieceMaker(ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(2.0, 0.0, 0.0)));
  EXPECT_TRUE(curve2.explode(list, flags));
  EXPECT_EQ(static_cast<const PieceMaker*>(curve2.imp)->sawInterval, nullptr);
  ASSERT_EQ(list.length(), 4);
  EXPECT_EQ(list[1], &curve2);
  auto* piece2 = static_cast<ZyGeEntity2d*>(list[0]);
  EXPECT_LT(piece2->imp->entityTag, 0);
  delete piece2;
  delete static_cast<ZyGeEntity2d*>(list[3]);
}

// The 2D trimmed offset works in the plane z = 0 with the Z axis as normal:
// a positive distance moves a segment along X to the left (+Y).
TEST(CurveHandleWrapping, TrimmedOffsetEntriesAreOwningHandles) {
  const auto ext = static_cast<ZyGe::OffsetCrvExtType>(0);
  ZyGeCurve2d curve2(new PieceMaker(ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(2.0, 0.0, 0.0)));
  ZyArray<void*> list;
  curve2.getTrimmedOffset(1.5, list, ext);
  ASSERT_EQ(list.length(), 1);
  std::unique_ptr<ZyGeCurve2d> piece(static_cast<ZyGeCurve2d*>(list[0]));
  EXPECT_EQ(piece->ownershipTag, 37);
  EXPECT_EQ(piece->imp->recordedHandle(), piece.get());
  EXPECT_EQ(piece->type(), ZyGe::kLineSeg2d);  // the piece's kind, in 2D
  EXPECT_TRUE(piece->isOn(ZyGePoint2d(1.0, 1.5)));

  ZyGeCurve3d curve3(new PieceMaker(ZyGePoint3d(0.0, 0.0, 0.0), ZyGePoint3d(2.0, 0.0, 0.0)));
  curve3.getTrimmedOffset(2.0, ZyGeVector3d(0.0, 1.0, 0.0), list, ext);
  ASSERT_EQ(list.length(), 1);
  std::unique_ptr<ZyGeCurve3d> piece3(static_cast<ZyGeCurve3d*>(list[0]));
  EXPECT_TRUE(piece3->isOn(ZyGePoint3d(1.0, 0.0, -2.0)));  // Y × X = -Z
}

}  // namespace

// A 3D implementation object wrapped in a 2D handle answers the 2D kinds
// (a tag that only changes sign keeps the 3D kind: 42 for a NURBS curve).
// Copies keep them.
TEST(CurveHandleKinds, TwoDimensionalHandlesAnswerTwoDimensionalKinds) {
  ZyArray<ZyGePoint3d> pts;
  for (double x : {0.0, 1.0, 2.0, 3.0}) pts.append(ZyGePoint3d(x, x * x, 0));
  const double kn[] = {0, 0, 0, 0, 1, 1, 1, 1};
  struct Row {
    ZyGeImpEntity3d* object;
    ZyGe::EntityId kind2d;
    ZyGe::EntityId family2d;
  };
  const Row rows[] = {
      {new ZyGeImpNurbCurve3d(3, ZyGeKnotVector(8, kn, 1e-9), pts, nullptr, false),
       ZyGe::kNurbCurve2d, ZyGe::kSplineEnt2d},
      {new ZyGeImpPolyline3d(pts, false), ZyGe::kPolyline2d, ZyGe::kSplineEnt2d},
      {new ZyGeImpLinearEnt3d(ZyGePoint3d(0, 0, 0), ZyGePoint3d(1, 2, 0), true, true),
       ZyGe::kLineSeg2d, ZyGe::kLinearEnt2d},
      {new ZyGeImpEllipArc3d(), ZyGe::kEllipArc2d, ZyGe::kCurve2d},
  };
  for (const Row& row : rows) {
    const ZyGeCurve2d h(row.object);
    EXPECT_EQ(h.type(), row.kind2d);
    EXPECT_TRUE(h.isKindOf(row.kind2d)) << row.kind2d;
    EXPECT_TRUE(h.isKindOf(row.family2d)) << row.kind2d;
    EXPECT_TRUE(h.isKindOf(ZyGe::kCurve2d)) << row.kind2d;
    EXPECT_FALSE(h.isKindOf(ZyGe::kCurve3d)) << row.kind2d;
    const ZyGeCurve2d copied(h);
    EXPECT_EQ(copied.type(), row.kind2d);
  }
}
