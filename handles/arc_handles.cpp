// Circular and elliptical arc handles over ZyGeImpEllipArc3d.
#include "zyge_arc_handles.h"

#include <cmath>

#include "handles/handle_detail.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_linear_handles.h"
#include "zyge_plane_handles.h"

using zyge_handle_detail::install;
using zyge_handle_detail::newHeap;
using zyge_handle_detail::newPlaced;
using zyge_handle_detail::objectOf;
using zyge_handle_detail::to2d;
using zyge_handle_detail::to3d;

namespace {

// Gives the circular and elliptical arc handles, in 2D and 3D, their behaviour by forwarding to
// one shared 3D implementation type, in which a circle is an ellipse with two equal radii.
// Constructors install an implementation object together with the tag of the handle's class.
// Queries then reach that object through arcOf, while setters go through settableArc, so that a
// handle without an object can be set again. The 2D classes lift their points and vectors with
// to3d on the way in and drop results back with to2d. Overloads that report a status run a check
// first and do the real work only when it finds nothing.
constexpr double kTwoPi = 6.283185307179586;
// Beyond this magnitude a coordinate counts as a point at infinity.
constexpr double kInfinity = 1e66;

// The pointer is mutable even though the handle is const, so keeping a const query from changing
// the arc is up to the calling method, not to the type system.
ZyGeImpEllipArc3d* arcOf(const ZyGeEntity3d& h) { return objectOf<ZyGeImpEllipArc3d>(h); }
ZyGeImpEllipArc3d* arcOf(const ZyGeEntity2d& h) { return objectOf<ZyGeImpEllipArc3d>(h); }

// The arc a setter changes: a handle left without an object (moved from)
// first gets its class's default arc, so that it can be set again.
template <class H>
ZyGeImpEllipArc3d* settableArc(H& h, ZyGe::EntityId tag) {
  // Each setter passes the tag of its own class. The implementation type is the same for circles
  // and ellipses in 2D and 3D, so it says nothing about which handle class is being refilled.
  return zyge_handle_detail::settableOf<ZyGeImpEllipArc3d>(h, tag);
}

// The sense of rotation of a 2D arc is held in the sign of its normal. The callers build the minor
// axis as normal x refVec: for refVec (1,0,0) a clockwise arc gets (0,0,-1) x (1,0,0) = (0,-1,0),
// so growing angles turn downwards from the reference direction. Counterclockwise gives (0,1,0).
ZyGeVector3d normal2d(bool isClockWise) {
  return isClockWise ? ZyGeVector3d(0, 0, -1) : ZyGeVector3d(0, 0, 1);
}

// The three-point checks: equal pairs (5, 6, 7), then colinearity (8) by
// the unbounded lines through each pair. 0 when an arc through the points
// exists.
ZyGe::ErrorCondition threePointStatus(const ZyGePoint3d& p1, const ZyGePoint3d& p2,
                                      const ZyGePoint3d& p3) {
  // The callers have no tolerance parameter to pass on, so the global one decides here.
  const ZyGeTol& tol = ZyGeContext::gTol;
  // Equal pairs must be ruled out before the lines are built, because two equal points give a line
  // no direction. The first match wins: three coinciding points report pair 1-2.
  if (p1.isEqualTo(p2, tol)) return ZyGe::kErrPoints12Equal;
  if (p1.isEqualTo(p3, tol)) return ZyGe::kErrPoints13Equal;
  if (p2.isEqualTo(p3, tol)) return ZyGe::kErrPoints23Equal;
  const ZyGeImpLinearEnt3d l12(p1, p2, false, false);
  const ZyGeImpLinearEnt3d l13(p1, p3, false, false);
  const ZyGeImpLinearEnt3d l23(p2, p3, false, false);
  // One matching pair of lines is enough to reject the points, so a triple that looks colinear
  // from just one of its sides is refused too.
  if (l12.isColinearTo(l13, tol) || l12.isColinearTo(l23, tol) || l13.isColinearTo(l23, tol)) {
    return ZyGe::kErrPointsColinear;
  }
  return ZyGe::kErrNone;
}

// The tangent checks against the circle of the arc: point at infinity (9),
// inside the circle (11), on the arc (10). NaN coordinates count as points
// at infinity: no tangent through them exists.
ZyGe::ErrorCondition tangentStatus(const ZyGeImpEllipArc3d& arc, const ZyGePoint3d& point,
                                   bool atInfinity, const ZyGeTol& tol) {
  // This has to come first. With a NaN distance the comparison below is false, so the point would
  // slip past the inside test. The caller works out the flag, since the 2D and 3D handles examine
  // their coordinates differently.
  if (atInfinity) return ZyGe::kErrPointAtInfinity;
  // The tolerance is added on the point's side, so a point just within the circle is not yet
  // inside. With radius 5 and tolerance 0.001, a distance of 4.9 gives 4.901 < 5 and is refused,
  // while 4.9995 gives 5.0005 and goes on to the next test.
  if (arc.center().distanceTo(point) + tol.equalPoint() < arc.majorRadius()) {
    return ZyGe::kErrPointInsideCircle;
  }
  // Uses the global tolerance, while the inside test above uses the caller's. Because of this code
  // the status overloads of tangent refuse a point on the arc, although tangentLine has an answer
  // for it.
  if (arc.isOn(point, ZyGeContext::gTol)) return ZyGe::kErrPointOnCurve;
  return ZyGe::kErrNone;
}

// The comparison is negated on purpose: each comparison with NaN is false, so NaN comes out as
// beyond. Writing it as fabs(c) > kInfinity would let NaN through. A value of exactly 1e66 still
// counts as finite.
bool beyond(double c) { return !(std::fabs(c) <= kInfinity); }

// Returns a reference, so the handle must hold an object by the time this is called; there is no
// null result for a caller to test. The same goes for planeOf.
const ZyGeImpLinearEnt3d& lineOf(const ZyGeEntity3d& h) { return *objectOf<ZyGeImpLinearEnt3d>(h); }
const ZyGeImpLinearEnt3d& lineOf(const ZyGeEntity2d& h) { return *objectOf<ZyGeImpLinearEnt3d>(h); }
const ZyGeImpPlanarEnt& planeOf(const ZyGeEntity3d& h) { return *objectOf<ZyGeImpPlanarEnt>(h); }
const ZyGeImpCurve3d* curveOf(const ZyGeEntity3d& h) { return objectOf<ZyGeImpCurve3d>(h); }
// A 2D curve argument is built first when it is still a lazy default.
const ZyGeImpCurve3d* curveOf(const ZyGeEntity2d& h) { return objectOf<ZyGeImpCurve3d>(h); }

// The 3D answers of the shared queries, copied back to 2D points.
bool lineIntersection(const ZyGeImpEllipArc3d& arc, const ZyGeImpLinearEnt3d& line, int& intn,
                      ZyGePoint3d& p1, ZyGePoint3d& p2, const ZyGeTol& tol) {
  // The handle methods have no output for tangency, so the flag is there just to satisfy the call
  // and its value is dropped.
  bool tangentFlag = false;
  return arc.intersectWithLine(line, intn, p1, p2, tangentFlag, tol);
}

// Serves the circular classes in 2D and 3D; the elliptical handles offer no arc against arc query.
// The points are written straight into the caller's variables, so the 2D methods pass 3D
// temporaries and convert afterwards.
bool arcIntersection(const ZyGeImpEllipArc3d& arc, const ZyGeImpEllipArc3d& other, int& intn,
                     ZyGePoint3d& p1, ZyGePoint3d& p2, const ZyGeTol& tol) {
  bool tangentFlag = false;
  return arc.intersectWithArc(other, intn, p1, p2, tangentFlag, tol);
}

// Both points start at the origin and both come back, so a point the
// intersection did not set reads (0,0).
bool copiedBack(bool found, const ZyGePoint3d& q1, const ZyGePoint3d& q2, ZyGePoint2d& p1,
                ZyGePoint2d& p2) {
  // The copy does not depend on found, so whatever the caller had in p1 and p2 is lost even when
  // there is no intersection.
  p1 = to2d(q1);
  p2 = to2d(q2);
  return found;
}

// The tangent line through a point of the arc's plane. On the circle it is
// the arc's tangent there. From a point outside the circle the level-set
// line of the implementation would only be perpendicular to the radius
// through the point, touching nothing; the line is drawn to the first
// tangency point on the arc instead. False for a point on the axis, off the
// plane, inside the circle, or whose tangency points both lie off the arc.
bool tangentLine(const ZyGeImpEllipArc3d& arc, const ZyGePoint3d& point, ZyGeImpLinearEnt3d& line,
                 const ZyGeTol& tol) {
  // This first query does two jobs: its failure rejects points that have no tangent here, and its
  // result is the final answer when the point lies on the circle. The output line is written just
  // before a return of true, so a failed call leaves the caller's line as it was.
  ZyGeImpLinearEnt3d atPoint;
  if (!arc.tangent(point, atPoint, tol)) return false;
  // Compares with the radius of the whole circle, not with the arc's sweep. For centre (0,0) and
  // radius 5, the point (3,4) has distance 5 and takes this branch; (13,0) has distance 13 and
  // goes on to the tangency points.
  if (std::fabs(arc.center().distanceTo(point) - arc.majorRadius()) <= tol.equalPoint()) {
    line.set(atPoint.pointOnLine(), atPoint.direction(), false, false);
    return true;
  }
  ZyGeImpPointOnCurve3d first, second;
  // There can be two tangency points, but just the first is used; second is needed to make the
  // call. For centre (0,0), radius 5 and the point (13,0), the tangency point lies sqrt(169 - 25)
  // = 12 away, and d is the vector of that length.
  if (arc.tangent(point, first, second, tol) < 1) return false;
  const ZyGeVector3d d = first.point() - point;
  // A zero vector cannot give the line a direction. The negated form also turns away a NaN length.
  if (!(d.length() > 0.0)) return false;
  line.set(point, d, false, false);
  return true;
}

// The search belongs to the plane, which returns its own nearest point and hands the arc's point
// back through a parameter. The handles promise the reverse, so the two are swapped here: the
// arc's point is returned and the plane's goes out by reference.
ZyGePoint3d closestToPlane(const ZyGeImpEllipArc3d& arc, const ZyGeImpPlanarEnt& plane,
                           ZyGePoint3d& pointOnPlane, const ZyGeTol& tol) {
  ZyGePoint3d onArc(0.0, 0.0, 0.0);
  pointOnPlane = plane.closestPointTo(arc, onArc, tol);
  return onArc;
}

// The plane handle is const here, yet its contents change: the result is written into the
// implementation object it already holds, and the handle itself is not reassigned.
void arcPlane(const ZyGeImpEllipArc3d& arc, const ZyGePlane& plane) {
  arc.getPlane(*objectOf<ZyGeImpPlanarEnt>(plane));
}

}  // namespace

// ---------------------------------------------------------------------------
// ZyGeCircArc3d

ZyGeCircArc3d::ZyGeCircArc3d() { install(*this, newHeap<ZyGeImpEllipArc3d>(), ZyGe::kCircArc3d); }
ZyGeCircArc3d::ZyGeCircArc3d(const ZyGePoint3d& center, const ZyGeVector3d& normal, double radius) {
  install(*this, newHeap<ZyGeImpEllipArc3d>(center, normal, radius), ZyGe::kCircArc3d);
}
ZyGeCircArc3d::ZyGeCircArc3d(const ZyGePoint3d& center, const ZyGeVector3d& normal,
                             const ZyGeVector3d& refVec, double radius, double startAng,
                             double endAng) {
  // The minor axis is derived as normal x refVec, so the angles grow counterclockwise when seen
  // from the tip of the normal. Normal (0,0,1) with refVec (1,0,0) gives (0,1,0). Swapping the
  // operands would reverse the arc. Passing the radius twice is what makes it a circle.
  install(*this,
          newHeap<ZyGeImpEllipArc3d>(center, refVec, normal.crossProduct(refVec), radius, radius,
                                     startAng, endAng),
          ZyGe::kCircArc3d);
}
ZyGeCircArc3d::ZyGeCircArc3d(const ZyGePoint3d& startPoint, const ZyGePoint3d& pnt,
                             const ZyGePoint3d& endPoint) {
  // The points go to the implementation as they are. To learn why three points give no arc, use
  // the set overload with a status, which runs threePointStatus first.
  install(*this, newHeap<ZyGeImpEllipArc3d>(startPoint, pnt, endPoint), ZyGe::kCircArc3d);
}

bool ZyGeCircArc3d::intersectWith(const ZyGeLinearEnt3d& line, int& intn, ZyGePoint3d& p1,
                                  ZyGePoint3d& p2, const ZyGeTol& tol) const {
  return lineIntersection(*arcOf(*this), lineOf(line), intn, p1, p2, tol);
}
bool ZyGeCircArc3d::intersectWith(const ZyGeCircArc3d& arc, int& intn, ZyGePoint3d& p1,
                                  ZyGePoint3d& p2, const ZyGeTol& tol) const {
  return arcIntersection(*arcOf(*this), *arcOf(arc), intn, p1, p2, tol);
}
bool ZyGeCircArc3d::intersectWith(const ZyGePlanarEnt& plane, int& intn, ZyGePoint3d& p1,
                                  ZyGePoint3d& p2, const ZyGeTol& tol) const {
  // The plane is the receiver and the arc its argument, the other way round from the line and arc
  // overloads.
  return planeOf(plane).intersectWith(*arcOf(*this), intn, p1, p2, tol);
}
bool ZyGeCircArc3d::projIntersectWith(const ZyGeLinearEnt3d& line, const ZyGeVector3d& projDir,
                                      int& intn, ZyGePoint3d& pntOnArc1, ZyGePoint3d& pntOnArc2,
                                      ZyGePoint3d& pntOnLine1, ZyGePoint3d& pntOnLine2,
                                      const ZyGeTol& tol) const {
  return arcOf(*this)->projIntersectWith(lineOf(line), projDir, intn, pntOnArc1, pntOnArc2,
                                         pntOnLine1, pntOnLine2, tol);
}
ZyGePoint3d ZyGeCircArc3d::closestPointToPlane(const ZyGePlanarEnt& plane,
                                               ZyGePoint3d& pointOnPlane,
                                               const ZyGeTol& tol) const {
  return closestToPlane(*arcOf(*this), planeOf(plane), pointOnPlane, tol);
}
bool ZyGeCircArc3d::tangent(const ZyGePoint3d& point, ZyGeLine3d& line, const ZyGeTol& tol) const {
  // The tangent is written into the object that the caller's line already holds. When the result
  // is false that line keeps its former value.
  return tangentLine(*arcOf(*this), point, *objectOf<ZyGeImpLinearEnt3d>(line), tol);
}
bool ZyGeCircArc3d::tangent(const ZyGePoint3d& point, ZyGeLine3d& line, const ZyGeTol& tol,
                            ZyGe::ErrorCondition& status) const {
  const ZyGeVector3d v = point.asVector();
  const unsigned int k = v.largestElement();
  const double c = k == 0 ? v.x : (k == 1 ? v.y : v.z);
  // The size limit is applied to the one coordinate that largestElement picks. NaN is tested for
  // each coordinate separately, since the picked one need not be the one that is NaN.
  const bool atInfinity = beyond(c) || std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
  status = tangentStatus(*arcOf(*this), point, atInfinity, tol);
  if (status != ZyGe::kErrNone) return false;
  // The result can be false while status is kErrNone: tangentStatus does not look at the arc's
  // plane or at whether the tangency points fall within the sweep, but tangentLine does. Callers
  // have to test the returned value as well as the status.
  return tangent(point, line, tol);
}
void ZyGeCircArc3d::getPlane(ZyGePlane& plane) const { arcPlane(*arcOf(*this), plane); }
bool ZyGeCircArc3d::isInside(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  return arcOf(*this)->isInside(point, tol);
}

ZyGePoint3d ZyGeCircArc3d::center() const { return arcOf(*this)->center(); }
// Either radius would do, since the methods of this class pass the same value for both; the major
// one is read by convention here and in tangentStatus.
double ZyGeCircArc3d::radius() const { return arcOf(*this)->majorRadius(); }
ZyGeVector3d ZyGeCircArc3d::normal() const { return arcOf(*this)->normal(); }
// The reference vector has no storage of its own: it is the major axis, the direction at which the
// angle is zero.
ZyGeVector3d ZyGeCircArc3d::refVec() const { return arcOf(*this)->majorAxis(); }
double ZyGeCircArc3d::startAng() const { return arcOf(*this)->startAngle(); }
double ZyGeCircArc3d::endAng() const { return arcOf(*this)->endAngle(); }
ZyGePoint3d ZyGeCircArc3d::startPoint() const { return arcOf(*this)->startPoint(); }
ZyGePoint3d ZyGeCircArc3d::endPoint() const { return arcOf(*this)->endPoint(); }

ZyGeCircArc3d& ZyGeCircArc3d::setCenter(const ZyGePoint3d& center) {
  settableArc(*this, ZyGe::kCircArc3d)->setCenter(center);
  return *this;
}
ZyGeCircArc3d& ZyGeCircArc3d::setRadius(double radius) {
  // Both radii change in one call, so the arc is not left as an ellipse in between.
  settableArc(*this, ZyGe::kCircArc3d)->setRadii(radius, radius);
  return *this;
}
ZyGeCircArc3d& ZyGeCircArc3d::setAngles(double startAng, double endAng) {
  settableArc(*this, ZyGe::kCircArc3d)->setAngles(startAng, endAng, true);
  return *this;
}
ZyGeCircArc3d& ZyGeCircArc3d::setAxes(const ZyGeVector3d& normal, const ZyGeVector3d& refVec) {
  // The implementation takes a major and a minor axis and no normal, so the normal is expressed
  // through the cross product, with the same operand order as in the constructor.
  settableArc(*this, ZyGe::kCircArc3d)->setAxes(refVec, normal.crossProduct(refVec));
  return *this;
}
ZyGeCircArc3d& ZyGeCircArc3d::set(const ZyGePoint3d& center, const ZyGeVector3d& normal,
                                  double radius) {
  settableArc(*this, ZyGe::kCircArc3d)->set(center, normal, radius);
  return *this;
}
ZyGeCircArc3d& ZyGeCircArc3d::set(const ZyGePoint3d& center, const ZyGeVector3d& normal,
                                  const ZyGeVector3d& refVec, double radius, double startAng,
                                  double endAng) {
  settableArc(*this, ZyGe::kCircArc3d)
      ->set(center, refVec, normal.crossProduct(refVec), radius, radius, startAng, endAng);
  return *this;
}
ZyGeCircArc3d& ZyGeCircArc3d::set(const ZyGePoint3d& startPoint, const ZyGePoint3d& pnt,
                                  const ZyGePoint3d& endPoint) {
  settableArc(*this, ZyGe::kCircArc3d)->set(startPoint, pnt, endPoint);
  return *this;
}
ZyGeCircArc3d& ZyGeCircArc3d::set(const ZyGePoint3d& startPoint, const ZyGePoint3d& pnt,
                                  const ZyGePoint3d& endPoint, ZyGe::ErrorCondition& status) {
  // The check runs before settableArc. When it fails, the arc is untouched, and a handle without
  // an object stays without one.
  status = threePointStatus(startPoint, pnt, endPoint);
  if (status == ZyGe::kErrNone)
    settableArc(*this, ZyGe::kCircArc3d)->set(startPoint, pnt, endPoint);
  return *this;
}

ZyGeCircArc3d& ZyGeCircArc3d::set(const ZyGeCurve3d& curve1, const ZyGeCurve3d& curve2,
                                  double radius, double& param1, double& param2, bool& success) {
  // param1, param2 and success are handed through by reference, so what the caller finds in them
  // afterwards comes from the implementation; nothing here tests success.
  settableArc(*this, ZyGe::kCircArc3d)
      ->set(*curveOf(curve1), *curveOf(curve2), radius, param1, param2, success);
  return *this;
}
ZyGeCircArc3d& ZyGeCircArc3d::set(const ZyGeCurve3d& curve1, const ZyGeCurve3d& curve2,
                                  const ZyGeCurve3d& curve3, double& param1, double& param2,
                                  double& param3, bool& success) {
  settableArc(*this, ZyGe::kCircArc3d)
      ->set(*curveOf(curve1), *curveOf(curve2), *curveOf(curve3), param1, param2, param3, success);
  return *this;
}

// ---------------------------------------------------------------------------
// ZyGeCircArc2d

ZyGeCircArc2d::ZyGeCircArc2d() noexcept { imp = zyge_handle_detail::preInitCode(ZyGe::kCircArc2d); }
ZyGeCircArc2d::ZyGeCircArc2d(const ZyGePoint2d& center, double radius) {
  // The full circle is spelled out: the X and Y axes give a normal of +Z, hence a counterclockwise
  // arc, running from 0 to two pi.
  install(*this,
          newPlaced<ZyGeImpEllipArc3d>(this, to3d(center), ZyGeVector3d::kXAxis,
                                       ZyGeVector3d::kYAxis, radius, radius, 0.0, kTwoPi),
          ZyGe::kCircArc2d);
}
ZyGeCircArc2d::ZyGeCircArc2d(const ZyGePoint2d& center, double radius, double startAng,
                             double endAng, const ZyGeVector2d& refVec, bool isClockWise) {
  // The lifted vector is kept because it is needed twice, as the major axis and as an operand for
  // the minor one.
  const ZyGeVector3d r = to3d(refVec);
  install(*this,
          newPlaced<ZyGeImpEllipArc3d>(this, to3d(center), r, normal2d(isClockWise).crossProduct(r),
                                       radius, radius, startAng, endAng),
          ZyGe::kCircArc2d);
}
ZyGeCircArc2d::ZyGeCircArc2d(const ZyGePoint2d& startPoint, const ZyGePoint2d& pnt,
                             const ZyGePoint2d& endPoint) {
  install(*this, newPlaced<ZyGeImpEllipArc3d>(this, to3d(startPoint), to3d(pnt), to3d(endPoint)),
          ZyGe::kCircArc2d);
}

ZyGeCircArc2d::ZyGeCircArc2d(const ZyGePoint2d& startPoint, const ZyGePoint2d& endPoint,
                             double bulge, bool bulgeFlag) {
  // A default arc goes in first so that set() has an object to overwrite. The bulge arithmetic
  // then lives in set() alone.
  install(*this, newPlaced<ZyGeImpEllipArc3d>(this), ZyGe::kCircArc2d);
  set(startPoint, endPoint, bulge, bulgeFlag);
}

bool ZyGeCircArc2d::intersectWith(const ZyGeLinearEnt2d& line, int& intn, ZyGePoint2d& p1,
                                  ZyGePoint2d& p2, const ZyGeTol& tol) const {
  ZyGePoint3d q1(0.0, 0.0, 0.0), q2(0.0, 0.0, 0.0);
  const bool found = lineIntersection(*arcOf(*this), lineOf(line), intn, q1, q2, tol);
  return copiedBack(found, q1, q2, p1, p2);
}
bool ZyGeCircArc2d::intersectWith(const ZyGeCircArc2d& arc, int& intn, ZyGePoint2d& p1,
                                  ZyGePoint2d& p2, const ZyGeTol& tol) const {
  ZyGePoint3d q1(0.0, 0.0, 0.0), q2(0.0, 0.0, 0.0);
  const bool found = arcIntersection(*arcOf(*this), *arcOf(arc), intn, q1, q2, tol);
  return copiedBack(found, q1, q2, p1, p2);
}
bool ZyGeCircArc2d::tangent(const ZyGePoint2d& point, ZyGeLine2d& line, const ZyGeTol& tol) const {
  return tangentLine(*arcOf(*this), to3d(point), *objectOf<ZyGeImpLinearEnt3d>(line), tol);
}
bool ZyGeCircArc2d::tangent(const ZyGePoint2d& point, ZyGeLine2d& line, const ZyGeTol& tol,
                            ZyGe::ErrorCondition& status) const {
  // No separate NaN test is needed, as beyond() already reports NaN and is applied to both
  // coordinates.
  const bool atInfinity = beyond(point.x) || beyond(point.y);
  status = tangentStatus(*arcOf(*this), to3d(point), atInfinity, tol);
  if (status != ZyGe::kErrNone) return false;
  // As in 3D, this may return false with status kErrNone, for example when both tangency points
  // lie off the arc.
  return tangent(point, line, tol);
}
bool ZyGeCircArc2d::isInside(const ZyGePoint2d& point, const ZyGeTol& tol) const {
  return arcOf(*this)->isInside(to3d(point), tol);
}

ZyGePoint2d ZyGeCircArc2d::center() const { return to2d(arcOf(*this)->center()); }
double ZyGeCircArc2d::radius() const { return arcOf(*this)->majorRadius(); }
ZyGeVector2d ZyGeCircArc2d::refVec() const { return to2d(arcOf(*this)->majorAxis()); }
// Reads back the sign that normal2d put in. The comparison is strict, so a normal without a Z part
// counts as counterclockwise.
bool ZyGeCircArc2d::isClockWise() const { return arcOf(*this)->normal().z < 0.0; }
double ZyGeCircArc2d::startAng() const { return arcOf(*this)->startAngle(); }
double ZyGeCircArc2d::endAng() const { return arcOf(*this)->endAngle(); }
ZyGePoint2d ZyGeCircArc2d::startPoint() const { return to2d(arcOf(*this)->startPoint()); }
ZyGePoint2d ZyGeCircArc2d::endPoint() const { return to2d(arcOf(*this)->endPoint()); }

ZyGeCircArc2d& ZyGeCircArc2d::setCenter(const ZyGePoint2d& center) {
  settableArc(*this, ZyGe::kCircArc2d)->setCenter(to3d(center));
  return *this;
}
ZyGeCircArc2d& ZyGeCircArc2d::setRadius(double radius) {
  settableArc(*this, ZyGe::kCircArc2d)->setRadii(radius, radius);
  return *this;
}
ZyGeCircArc2d& ZyGeCircArc2d::setAngles(double startAng, double endAng) {
  settableArc(*this, ZyGe::kCircArc2d)->setAngles(startAng, endAng, true);
  return *this;
}
ZyGeCircArc2d& ZyGeCircArc2d::setRefVec(const ZyGeVector2d& refVec) {
  ZyGeImpEllipArc3d* arc = settableArc(*this, ZyGe::kCircArc2d);
  // The normal is read before the axes change, because it carries the sense of rotation that has
  // to survive. For a clockwise arc, (0,0,-1) with the new refVec (0,1,0) gives the minor axis
  // (1,0,0), and major x minor is again (0,0,-1).
  const ZyGeVector3d n = arc->normal();
  const ZyGeVector3d r = to3d(refVec);
  arc->setAxes(r, n.crossProduct(r));
  return *this;
}
ZyGeCircArc2d& ZyGeCircArc2d::setToComplement() {
  ZyGeImpEllipArc3d* arc = settableArc(*this, ZyGe::kCircArc2d);
  // The four values describe the old arc, so they are read before either setter below alters it.
  const ZyGeVector3d n = arc->normal();
  const ZyGeVector3d a = arc->majorAxis();
  const double s = arc->startAngle();
  const double e = arc->endAngle();
  // The minor axis was n x a; a x n is its opposite. This turns the normal over and reverses the
  // sense of rotation, while the reference direction stays.
  arc->setAxes(a, a.crossProduct(n));
  // Measured against the flipped minor axis, an angle t becomes two pi - t for the same point. An
  // arc from 0 to pi/2 gets the angles two pi and 3*pi/2: its start and end points stay in place,
  // but the way from one to the other now runs in the opposite sense. Both this and the axis flip
  // are needed; one alone would move the points.
  arc->setAngles(kTwoPi - s, kTwoPi - e, true);
  return *this;
}

ZyGeCircArc2d& ZyGeCircArc2d::set(const ZyGePoint2d& startPoint, const ZyGePoint2d& endPoint,
                                  double bulge, bool bulgeFlag) {
  const ZyGeVector2d c = endPoint - startPoint;
  const double len = c.length();
  // A zero chord has no left normal; the three-point form then gets two
  // equal points and handles them as it does.
  const ZyGeVector2d u = len > 0.0 ? ZyGeVector2d(-c.y / len, c.x / len) : ZyGeVector2d(0, 0);
  // h is the distance from the chord's midpoint to the arc. With bulgeFlag the caller gives that
  // distance directly; otherwise bulge is its ratio to half the chord, which equals the tangent of
  // a quarter of the sweep. A chord of 2 with bulge 1 gives h = 1, a half circle.
  const double h = bulgeFlag ? bulge : len * bulge * 0.5;
  // u points to the left of the chord, so subtracting puts a positive bulge on the right, which
  // makes the arc counterclockwise. From (0,0) to (2,0) with h = 1, u is (0,1) and q is (1,-1). A
  // negative bulge goes to the left and runs clockwise. A zero bulge makes q the midpoint, so the
  // three points are then colinear.
  const ZyGePoint2d q = (startPoint + 0.5 * c) - h * u;
  return set(startPoint, q, endPoint);
}

ZyGeCircArc2d& ZyGeCircArc2d::set(const ZyGePoint2d& center, double radius) {
  // This resets more than the centre and radius: the reference vector returns to X, the arc
  // becomes counterclockwise and its sweep a full turn. Use setCenter and setRadius to change just
  // those values.
  settableArc(*this, ZyGe::kCircArc2d)
      ->set(to3d(center), ZyGeVector3d::kXAxis, ZyGeVector3d::kYAxis, radius, radius, 0.0, kTwoPi);
  return *this;
}
ZyGeCircArc2d& ZyGeCircArc2d::set(const ZyGePoint2d& center, double radius, double startAng,
                                  double endAng, const ZyGeVector2d& refVec, bool isClockWise) {
  const ZyGeVector3d r = to3d(refVec);
  settableArc(*this, ZyGe::kCircArc2d)
      ->set(to3d(center), r, normal2d(isClockWise).crossProduct(r), radius, radius, startAng,
            endAng);
  return *this;
}
ZyGeCircArc2d& ZyGeCircArc2d::set(const ZyGePoint2d& startPoint, const ZyGePoint2d& pnt,
                                  const ZyGePoint2d& endPoint) {
  settableArc(*this, ZyGe::kCircArc2d)->set(to3d(startPoint), to3d(pnt), to3d(endPoint));
  return *this;
}
ZyGeCircArc2d& ZyGeCircArc2d::set(const ZyGePoint2d& startPoint, const ZyGePoint2d& pnt,
                                  const ZyGePoint2d& endPoint, ZyGe::ErrorCondition& status) {
  // Unlike the 3D version, the arc is fetched before the check, so a handle without an object
  // receives the default arc even when the points are refused. An existing arc is still left
  // unchanged in that case.
  ZyGeImpEllipArc3d* arc = settableArc(*this, ZyGe::kCircArc2d);
  status = threePointStatus(to3d(startPoint), to3d(pnt), to3d(endPoint));
  if (status == ZyGe::kErrNone) arc->set(to3d(startPoint), to3d(pnt), to3d(endPoint));
  return *this;
}

ZyGeCircArc2d& ZyGeCircArc2d::set(const ZyGeCurve2d& curve1, const ZyGeCurve2d& curve2,
                                  double radius, double& param1, double& param2, bool& success) {
  // The curves are resolved before the arc is made settable, because curveOf may first have to
  // build the object of a default 2D curve.
  const ZyGeImpCurve3d& c1 = *curveOf(curve1);
  const ZyGeImpCurve3d& c2 = *curveOf(curve2);
  settableArc(*this, ZyGe::kCircArc2d)->set(c1, c2, radius, param1, param2, success);
  return *this;
}
ZyGeCircArc2d& ZyGeCircArc2d::set(const ZyGeCurve2d& curve1, const ZyGeCurve2d& curve2,
                                  const ZyGeCurve2d& curve3, double& param1, double& param2,
                                  double& param3, bool& success) {
  const ZyGeImpCurve3d& c1 = *curveOf(curve1);
  const ZyGeImpCurve3d& c2 = *curveOf(curve2);
  const ZyGeImpCurve3d& c3 = *curveOf(curve3);
  settableArc(*this, ZyGe::kCircArc2d)->set(c1, c2, c3, param1, param2, param3, success);
  return *this;
}

// ---------------------------------------------------------------------------
// ZyGeEllipArc3d

ZyGeEllipArc3d::ZyGeEllipArc3d() {
  // The constructors of this class use newPlaced, which is given the handle itself, whereas
  // ZyGeCircArc3d and ZyGeEllipArc2d use newHeap. A constructor added to a class should follow the
  // other constructors of that class.
  install(*this, newPlaced<ZyGeImpEllipArc3d>(this), ZyGe::kEllipArc3d);
}
ZyGeEllipArc3d::ZyGeEllipArc3d(const ZyGeCircArc3d& circArc) {
  // The circle holds the same implementation type, so its object can be passed as it is, with no
  // conversion of radii or axes. The new handle gets an object of its own.
  install(*this, newPlaced<ZyGeImpEllipArc3d>(this, *arcOf(circArc)), ZyGe::kEllipArc3d);
}
ZyGeEllipArc3d::ZyGeEllipArc3d(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                               const ZyGeVector3d& minorAxis, double majorRadius,
                               double minorRadius) {
  // Both axes come from the caller, where the circular classes derive the minor one. The order of
  // major and minor therefore also fixes the direction of the normal and the sense of rotation.
  install(
      *this,
      newPlaced<ZyGeImpEllipArc3d>(this, center, majorAxis, minorAxis, majorRadius, minorRadius),
      ZyGe::kEllipArc3d);
}
ZyGeEllipArc3d::ZyGeEllipArc3d(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                               const ZyGeVector3d& minorAxis, double majorRadius,
                               double minorRadius, double startAng, double endAng) {
  install(*this,
          newPlaced<ZyGeImpEllipArc3d>(this, center, majorAxis, minorAxis, majorRadius, minorRadius,
                                       startAng, endAng),
          ZyGe::kEllipArc3d);
}

bool ZyGeEllipArc3d::intersectWith(const ZyGeLinearEnt3d& line, int& intn, ZyGePoint3d& p1,
                                   ZyGePoint3d& p2, const ZyGeTol& tol) const {
  return lineIntersection(*arcOf(*this), lineOf(line), intn, p1, p2, tol);
}
bool ZyGeEllipArc3d::intersectWith(const ZyGePlanarEnt& plane, int& intn, ZyGePoint3d& p1,
                                   ZyGePoint3d& p2, const ZyGeTol& tol) const {
  return planeOf(plane).intersectWith(*arcOf(*this), intn, p1, p2, tol);
}
bool ZyGeEllipArc3d::projIntersectWith(const ZyGeLinearEnt3d& line, const ZyGeVector3d& projDir,
                                       int& intn, ZyGePoint3d& pntOnArc1, ZyGePoint3d& pntOnArc2,
                                       ZyGePoint3d& pntOnLine1, ZyGePoint3d& pntOnLine2,
                                       const ZyGeTol& tol) const {
  return arcOf(*this)->projIntersectWith(lineOf(line), projDir, intn, pntOnArc1, pntOnArc2,
                                         pntOnLine1, pntOnLine2, tol);
}
ZyGePoint3d ZyGeEllipArc3d::closestPointToPlane(const ZyGePlanarEnt& plane,
                                                ZyGePoint3d& pointOnPlane,
                                                const ZyGeTol& tol) const {
  return closestToPlane(*arcOf(*this), planeOf(plane), pointOnPlane, tol);
}
void ZyGeEllipArc3d::getPlane(ZyGePlane& plane) const { arcPlane(*arcOf(*this), plane); }
bool ZyGeEllipArc3d::isInside(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  return arcOf(*this)->isInside(point, tol);
}
bool ZyGeEllipArc3d::isCircular(const ZyGeTol& tol) const { return arcOf(*this)->isCircular(tol); }
ZyGePoint3d ZyGeEllipArc3d::center() const { return arcOf(*this)->center(); }
double ZyGeEllipArc3d::minorRadius() const { return arcOf(*this)->minorRadius(); }
double ZyGeEllipArc3d::majorRadius() const { return arcOf(*this)->majorRadius(); }
ZyGeVector3d ZyGeEllipArc3d::minorAxis() const { return arcOf(*this)->minorAxis(); }
ZyGeVector3d ZyGeEllipArc3d::majorAxis() const { return arcOf(*this)->majorAxis(); }
ZyGeVector3d ZyGeEllipArc3d::normal() const { return arcOf(*this)->normal(); }
double ZyGeEllipArc3d::startAng() const { return arcOf(*this)->startAngle(); }
double ZyGeEllipArc3d::endAng() const { return arcOf(*this)->endAngle(); }
ZyGePoint3d ZyGeEllipArc3d::startPoint() const { return arcOf(*this)->startPoint(); }
ZyGePoint3d ZyGeEllipArc3d::endPoint() const { return arcOf(*this)->endPoint(); }

ZyGeEllipArc3d& ZyGeEllipArc3d::setCenter(const ZyGePoint3d& center) {
  settableArc(*this, ZyGe::kEllipArc3d)->setCenter(center);
  return *this;
}
ZyGeEllipArc3d& ZyGeEllipArc3d::setMinorRadius(double radius) {
  ZyGeImpEllipArc3d* arc = settableArc(*this, ZyGe::kEllipArc3d);
  // The implementation sets both radii together, major first, so the one that should stay is read
  // back and passed again. On a handle that had no object, that is the radius of the default arc.
  arc->setRadii(arc->majorRadius(), radius);
  return *this;
}
ZyGeEllipArc3d& ZyGeEllipArc3d::setMajorRadius(double radius) {
  ZyGeImpEllipArc3d* arc = settableArc(*this, ZyGe::kEllipArc3d);
  arc->setRadii(radius, arc->minorRadius());
  return *this;
}
ZyGeEllipArc3d& ZyGeEllipArc3d::setAxes(const ZyGeVector3d& majorAxis,
                                        const ZyGeVector3d& minorAxis) {
  settableArc(*this, ZyGe::kEllipArc3d)->setAxes(majorAxis, minorAxis);
  return *this;
}
ZyGeEllipArc3d& ZyGeEllipArc3d::setAngles(double startAng, double endAng) {
  settableArc(*this, ZyGe::kEllipArc3d)->setAngles(startAng, endAng, true);
  return *this;
}
ZyGeEllipArc3d& ZyGeEllipArc3d::set(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                                    const ZyGeVector3d& minorAxis, double majorRadius,
                                    double minorRadius) {
  settableArc(*this, ZyGe::kEllipArc3d)
      ->set(center, majorAxis, minorAxis, majorRadius, minorRadius);
  return *this;
}
ZyGeEllipArc3d& ZyGeEllipArc3d::set(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                                    const ZyGeVector3d& minorAxis, double majorRadius,
                                    double minorRadius, double startAng, double endAng) {
  settableArc(*this, ZyGe::kEllipArc3d)
      ->set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAng, endAng);
  return *this;
}
ZyGeEllipArc3d& ZyGeEllipArc3d::set(const ZyGeCircArc3d& circArc) {
  // The circle's values are copied into the arc this handle already has, instead of installing a
  // new object as the constructor does. The angles go along, so a partial arc stays partial.
  const ZyGeImpEllipArc3d& c = *arcOf(circArc);
  return set(c.center(), c.majorAxis(), c.minorAxis(), c.majorRadius(), c.minorRadius(),
             c.startAngle(), c.endAngle());
}

// ---------------------------------------------------------------------------
// ZyGeEllipArc2d

ZyGeEllipArc2d::ZyGeEllipArc2d() {
  install(*this, newHeap<ZyGeImpEllipArc3d>(), ZyGe::kEllipArc2d);
}
ZyGeEllipArc2d::ZyGeEllipArc2d(const ZyGeCircArc2d& circArc) {
  // The copy keeps the circle's two axes, and with them its sense of rotation; nothing has to be
  // lifted because the stored arc is already 3D.
  install(*this, newHeap<ZyGeImpEllipArc3d>(*arcOf(circArc)), ZyGe::kEllipArc2d);
}
ZyGeEllipArc2d::ZyGeEllipArc2d(const ZyGePoint2d& center, const ZyGeVector2d& majorAxis,
                               const ZyGeVector2d& minorAxis, double majorRadius,
                               double minorRadius) {
  install(*this,
          newHeap<ZyGeImpEllipArc3d>(to3d(center), to3d(majorAxis), to3d(minorAxis), majorRadius,
                                     minorRadius),
          ZyGe::kEllipArc2d);
}
ZyGeEllipArc2d::ZyGeEllipArc2d(const ZyGePoint2d& center, const ZyGeVector2d& majorAxis,
                               const ZyGeVector2d& minorAxis, double majorRadius,
                               double minorRadius, double startAng, double endAng) {
  install(*this,
          newHeap<ZyGeImpEllipArc3d>(to3d(center), to3d(majorAxis), to3d(minorAxis), majorRadius,
                                     minorRadius, startAng, endAng),
          ZyGe::kEllipArc2d);
}

bool ZyGeEllipArc2d::intersectWith(const ZyGeLinearEnt2d& line, int& intn, ZyGePoint2d& p1,
                                   ZyGePoint2d& p2, const ZyGeTol& tol) const {
  // These temporaries need their zero start, since copiedBack copies both points whether or not
  // the intersection filled them.
  ZyGePoint3d q1(0.0, 0.0, 0.0), q2(0.0, 0.0, 0.0);
  const bool found = lineIntersection(*arcOf(*this), lineOf(line), intn, q1, q2, tol);
  return copiedBack(found, q1, q2, p1, p2);
}
bool ZyGeEllipArc2d::isInside(const ZyGePoint2d& point, const ZyGeTol& tol) const {
  return arcOf(*this)->isInside(to3d(point), tol);
}
bool ZyGeEllipArc2d::isCircular(const ZyGeTol& tol) const { return arcOf(*this)->isCircular(tol); }
bool ZyGeEllipArc2d::isClockWise() const {
  const ZyGeImpEllipArc3d* arc = arcOf(*this);
  // The direction follows from the axes themselves: major (1,0) with minor (0,-1) gives a Z of -1,
  // so the arc is clockwise. Parallel axes would give 0 and count as counterclockwise.
  return arc->majorAxis().crossProduct(arc->minorAxis()).z < 0.0;
}
ZyGePoint2d ZyGeEllipArc2d::center() const { return to2d(arcOf(*this)->center()); }
double ZyGeEllipArc2d::minorRadius() const { return arcOf(*this)->minorRadius(); }
double ZyGeEllipArc2d::majorRadius() const { return arcOf(*this)->majorRadius(); }
ZyGeVector2d ZyGeEllipArc2d::minorAxis() const { return to2d(arcOf(*this)->minorAxis()); }
ZyGeVector2d ZyGeEllipArc2d::majorAxis() const { return to2d(arcOf(*this)->majorAxis()); }
double ZyGeEllipArc2d::startAng() const { return arcOf(*this)->startAngle(); }
double ZyGeEllipArc2d::endAng() const { return arcOf(*this)->endAngle(); }
ZyGePoint2d ZyGeEllipArc2d::startPoint() const { return to2d(arcOf(*this)->startPoint()); }
ZyGePoint2d ZyGeEllipArc2d::endPoint() const { return to2d(arcOf(*this)->endPoint()); }

ZyGeEllipArc2d& ZyGeEllipArc2d::setCenter(const ZyGePoint2d& center) {
  settableArc(*this, ZyGe::kEllipArc2d)->setCenter(to3d(center));
  return *this;
}
ZyGeEllipArc2d& ZyGeEllipArc2d::setMinorRadius(double radius) {
  ZyGeImpEllipArc3d* arc = settableArc(*this, ZyGe::kEllipArc2d);
  arc->setRadii(arc->majorRadius(), radius);
  return *this;
}
ZyGeEllipArc2d& ZyGeEllipArc2d::setMajorRadius(double radius) {
  ZyGeImpEllipArc3d* arc = settableArc(*this, ZyGe::kEllipArc2d);
  // The minor radius is read back and passed again, for the reason that setMinorRadius passes the
  // major one: the implementation's setter takes the pair.
  arc->setRadii(radius, arc->minorRadius());
  return *this;
}
ZyGeEllipArc2d& ZyGeEllipArc2d::setAxes(const ZyGeVector2d& majorAxis,
                                        const ZyGeVector2d& minorAxis) {
  // There is no clockwise parameter on this class. Turning the minor axis round, say from (0,1) to
  // (0,-1), is how a caller reverses the arc, and isClockWise then reports it.
  settableArc(*this, ZyGe::kEllipArc2d)->setAxes(to3d(majorAxis), to3d(minorAxis));
  return *this;
}
ZyGeEllipArc2d& ZyGeEllipArc2d::setAngles(double startAng, double endAng) {
  settableArc(*this, ZyGe::kEllipArc2d)->setAngles(startAng, endAng, true);
  return *this;
}
ZyGeEllipArc2d& ZyGeEllipArc2d::set(const ZyGePoint2d& center, const ZyGeVector2d& majorAxis,
                                    const ZyGeVector2d& minorAxis, double majorRadius,
                                    double minorRadius) {
  settableArc(*this, ZyGe::kEllipArc2d)
      ->set(to3d(center), to3d(majorAxis), to3d(minorAxis), majorRadius, minorRadius);
  return *this;
}
ZyGeEllipArc2d& ZyGeEllipArc2d::set(const ZyGePoint2d& center, const ZyGeVector2d& majorAxis,
                                    const ZyGeVector2d& minorAxis, double majorRadius,
                                    double minorRadius, double startAng, double endAng) {
  settableArc(*this, ZyGe::kEllipArc2d)
      ->set(to3d(center), to3d(majorAxis), to3d(minorAxis), majorRadius, minorRadius, startAng,
            endAng);
  return *this;
}
ZyGeEllipArc2d& ZyGeEllipArc2d::set(const ZyGeCircArc2d& circArc) {
  const ZyGeImpEllipArc3d& c = *arcOf(circArc);
  // Goes to the implementation directly, because c already yields 3D points and vectors while the
  // public set overloads take 2D ones. Passing c's own minor axis keeps a clockwise circle
  // clockwise.
  settableArc(*this, ZyGe::kEllipArc2d)
      ->set(c.center(), c.majorAxis(), c.minorAxis(), c.majorRadius(), c.minorRadius(),
            c.startAngle(), c.endAngle());
  return *this;
}
