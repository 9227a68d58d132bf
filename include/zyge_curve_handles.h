// ZyGeCurve2d and ZyGeCurve3d: the abstract public curve handles. They hold
// no implementation of their own and forward every curve query to the
// virtual operations of the handle's ZyGeImpCurve3d, which the concrete
// curve classes override.
//
// 2D members take and return points and vectors of the plane z = 0, and
// build a default (pre-init) arc or segment, their own or a 2D curve
// argument's, before using it. Entities handed out are new owning handles
// that the caller deletes, except where a member says it hands out the
// handle of an existing object.
//
// Tolerances: a ZyGeTol argument decides point equality by its pointTol and
// direction tests by its vectorTol; the default is ZyGeContext::gTol. No
// member throws or reports an error of its own: failure shows in a false or
// null result, or in outputs left as they were, as each member says.
#ifndef ZYGE_CURVE_HANDLES_H
#define ZYGE_CURVE_HANDLES_H

#include "zyge_array.h"
#include "zyge_entity.h"
#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZyGePointOnCurve2d;
class ZyGePointOnCurve3d;

namespace ZyGe {
// How the gap between two offset pieces is closed (0 arc, 1 line, 2 extend).
enum OffsetCrvExtType : int;
}  // namespace ZyGe

class ZYGE_API ZyGeCurve3d : public ZyGeEntity3d {
 public:
  // Takes ownership of an implementation curve (the frame's constructor).
  explicit ZyGeCurve3d(ZyGeImpEntity3d* object) : ZyGeEntity3d(object) {}
  ZyGeCurve3d(const ZyGeCurve3d&) = default;
  ZyGeCurve3d(ZyGeCurve3d&&) noexcept = default;
  ZyGeCurve3d& operator=(const ZyGeCurve3d&) = default;
  ZyGeCurve3d& operator=(ZyGeCurve3d&&) noexcept = default;

  // ---- Interval ----------------------------------------------------------------
  // The parameter interval (unbounded sides stay unbounded).
  void getInterval(ZyGeInterval& interval) const;
  // start and end get the points at the bounded ends.
  void getInterval(ZyGeInterval& interval, ZyGePoint3d& start, ZyGePoint3d& end) const;
  // Runs the curve the other way; the point set stays.
  ZyGeCurve3d& reverseParam();
  // False, and nothing changed, when the new interval is bounded on other
  // sides than the current one.
  bool setInterval(const ZyGeInterval& interval);
  // The curve's natural interval (a full period, a spline's knot range).
  ZyGeCurve3d& setInterval();

  // ---- Distances and closest points ----------------------------------------------
  // Distance to the closest point within the interval; the point's parameter
  // is located to within tol.pointTol. Never fails.
  double distanceTo(const ZyGePoint3d& point, const ZyGeTol& tol = ZyGeContext::gTol) const;
  // Distance between the closest pair of points of the two curves.
  double distanceTo(const ZyGeCurve3d& curve, const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The point of the curve (within its interval) nearest to point, by a
  // global search; the result lies within tol.pointTol of the true nearest
  // point, ties go to the lower parameter. A curve degenerate to a segment
  // (by the default tolerance) answers with the nearest point of the segment
  // between its end points, one degenerate to a point with that point.
  ZyGePoint3d closestPointTo(const ZyGePoint3d& point,
                             const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The nearest pair of points of the two curves: this curve's point is
  // returned, the other curve's goes to pntOnOtherCrv. Crossing curves give
  // a crossing point twice.
  ZyGePoint3d closestPointTo(const ZyGeCurve3d& curve, ZyGePoint3d& pntOnOtherCrv,
                             const ZyGeTol& tol = ZyGeContext::gTol) const;
  // As closestPointTo, with distances measured across projectDirection (in
  // the plane normal to it).
  ZyGePoint3d projClosestPointTo(const ZyGePoint3d& point, const ZyGeVector3d& projectDirection,
                                 const ZyGeTol& tol = ZyGeContext::gTol) const;
  ZyGePoint3d projClosestPointTo(const ZyGeCurve3d& curve, const ZyGeVector3d& projectDirection,
                                 ZyGePoint3d& pntOnOtherCrv,
                                 const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The same into cursors, which are put on the curves (linked) and carry
  // the parameters as well as the points.
  void getClosestPointTo(const ZyGePoint3d& point, ZyGePointOnCurve3d& pntOnCrv,
                         const ZyGeTol& tol = ZyGeContext::gTol) const;
  void getClosestPointTo(const ZyGeCurve3d& curve, ZyGePointOnCurve3d& pntOnThisCrv,
                         ZyGePointOnCurve3d& pntOnOtherCrv,
                         const ZyGeTol& tol = ZyGeContext::gTol) const;
  void getProjClosestPointTo(const ZyGePoint3d& point, const ZyGeVector3d& projectDirection,
                             ZyGePointOnCurve3d& pntOnCrv,
                             const ZyGeTol& tol = ZyGeContext::gTol) const;
  void getProjClosestPointTo(const ZyGeCurve3d& curve, const ZyGeVector3d& projectDirection,
                             ZyGePointOnCurve3d& pntOnThisCrv, ZyGePointOnCurve3d& pntOnOtherCrv,
                             const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The foot of a perpendicular from the point, nearest to the cursor's
  // parameter; false when none is confirmed (the cursor then holds the last
  // parameter tried).
  [[nodiscard]] bool getNormalPoint(const ZyGePoint3d& point, ZyGePointOnCurve3d& pntOnCrv,
                                    const ZyGeTol& tol = ZyGeContext::gTol) const;
  // Local searches from the cursors' parameters over the given intervals
  // (the curves' own for null): a nearby minimum of the distance, not the
  // global one. They never fail; at their step limits the cursors keep the
  // last parameters.
  void getLocalClosestPoints(const ZyGePoint3d& point, ZyGePointOnCurve3d& approxPnt,
                             const ZyGeInterval* nbhd = nullptr,
                             const ZyGeTol& tol = ZyGeContext::gTol) const;
  void getLocalClosestPoints(const ZyGeCurve3d& curve, ZyGePointOnCurve3d& approxPntOnThisCrv,
                             ZyGePointOnCurve3d& approxPntOnOtherCrv,
                             const ZyGeInterval* nbhd1 = nullptr,
                             const ZyGeInterval* nbhd2 = nullptr,
                             const ZyGeTol& tol = ZyGeContext::gTol) const;

  // ---- Bound blocks --------------------------------------------------------------
  // An oriented block around the curve over the range (or its interval);
  // the ortho forms an axis-aligned box. The block encloses the curve; it
  // may be larger.
  ZyGeBoundBlock3d boundBlock() const;
  ZyGeBoundBlock3d boundBlock(const ZyGeInterval& range) const;
  ZyGeBoundBlock3d orthoBoundBlock() const;
  ZyGeBoundBlock3d orthoBoundBlock(const ZyGeInterval& range) const;

  // ---- Derived curves ------------------------------------------------------------
  // Whether both curves lie in one plane under tol, and that plane.
  bool isCoplanarWith(const ZyGeCurve3d& curve, ZyGePlane& plane,
                      const ZyGeTol& tol = ZyGeContext::gTol) const;
  // A new owning handle on the orthogonal projection onto the plane, or null.
  ZyGeEntity3d* orthoProject(const ZyGePlane& projectionPlane,
                             const ZyGeTol& tol = ZyGeContext::gTol) const;
  // A new owning handle on the projection onto the plane along the
  // direction; null when this kind of curve has no projection.
  ZyGeEntity3d* project(const ZyGePlane& projectionPlane, const ZyGeVector3d& projectDirection,
                        const ZyGeTol& tol = ZyGeContext::gTol) const;
  // Replaces the list's entries by new owning handles on the pieces of the
  // offset at the distance in the plane of planeNormal, self-intersecting
  // parts trimmed away; an empty list when there is no offset. The search
  // for the offset's self-crossings has a fixed work allowance (about
  // 100,000 curve evaluations, whatever the number of pieces): an offset
  // whose crossings it cannot settle within it, or within the search's own
  // budget, also gives an empty list, never pieces traced from part of the
  // crossings.
  void getTrimmedOffset(double distance, const ZyGeVector3d& planeNormal,
                        ZyArray<void*>& offsetCurveList, ZyGe::OffsetCrvExtType extensionType,
                        const ZyGeTol& tol = ZyGeContext::gTol) const;

  // ---- Membership and parameters ---------------------------------------------------
  using ZyGeEntity3d::isOn;
  // Whether point lies on the curve within tol.pointTol; param gets the
  // parameter of the closest point in either case.
  bool isOn(const ZyGePoint3d& point, double& param, const ZyGeTol& tol = ZyGeContext::gTol) const;
  // Whether param lies in the interval, or its point equals an end point.
  bool isOn(double param, const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The parameter of the closest point (for a point off the curve too).
  double paramOf(const ZyGePoint3d& point, const ZyGeTol& tol = ZyGeContext::gTol) const;

  // ---- Shape -----------------------------------------------------------------------
  // A bounded curve whose end points are equal within tol.pointTol.
  bool isClosed(const ZyGeTol& tol = ZyGeContext::gTol) const;
  // Whether the curve lies in a plane / on a line within tol.pointTol (a fit
  // through samples); the plane or line handle receives it.
  bool isPlanar(ZyGePlane& plane, const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isLinear(ZyGeLine3d& line, const ZyGeTol& tol = ZyGeContext::gTol) const;
  // True with the period for a periodic curve (full circles, periodic
  // splines).
  bool isPeriodic(double& period) const;
  // Arc length from fromParam to toParam, by adaptive quadrature of the speed
  // with tol as relative error bound. No failure result: a quadrature that
  // cannot reach tol gives its best estimate. 0 for equal parameters.
  double length(double fromParam, double toParam, double tol = ZyGeContext::gTol.pointTol) const;
  // The parameter at arc length `length` from datumParam (forward or
  // backward), to within tol of that length; the datum itself when it cannot
  // be reached (speed too small, quadrature failure).
  double paramAtLength(double datumParam, double length, bool posParamDir = true,
                       double tol = ZyGeContext::gTol.pointTol) const;
  // The signed area between the piece [startParam, endParam] and its chord
  // (positive counter-clockwise about the curve's plane normal). False for a
  // curve not planar under tol, for parameters outside the interval, or a
  // failed quadrature; value is then not meaningful.
  bool area(double startParam, double endParam, double& value,
            const ZyGeTol& tol = ZyGeContext::gTol) const;
  // Whether the curve collapses to a point or a segment (or another simpler
  // entity) under tol; degenerateType gets that entity's kind.
  bool isDegenerate(ZyGe::EntityId& degenerateType, const ZyGeTol& tol = ZyGeContext::gTol) const;
  // True: a new owning handle on the degenerate entity; false: null.
  bool isDegenerate(ZyGeEntity3d*& degenerateEntity, const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The pieces before and after param, each a new owning handle; both stay
  // null when param lies outside the interval or its point is an end point.
  void getSplitCurves(double param, ZyGeCurve3d*& piece1, ZyGeCurve3d*& piece2) const;
  // Entries whose flag is set are new owning handles the caller deletes; the
  // others are the existing pieces' handles (entity3d(true)), which it must
  // not delete.
  // The simpler curves this one consists of (a composite's pieces); false,
  // with both arrays emptied, for a curve that does not explode.
  bool explode(ZyArray<void*>& explodedCurves, ZyArray<int>& newExplodedCurve,
               const ZyGeInterval* interval = nullptr) const;
  // The point at the lower / upper bound; false, point unchanged, when that
  // side of the interval is unbounded.
  bool hasStartPoint(ZyGePoint3d& startPoint) const;
  bool hasEndPoint(ZyGePoint3d& endPoint) const;

  // ---- Evaluation and sampling -------------------------------------------------------
  // The point at param; param is not checked against the interval.
  ZyGePoint3d evalPoint(double param) const;
  // derivArray ends up with the first numDeriv derivatives at param.
  ZyGePoint3d evalPoint(double param, int numDeriv, ZyArray<ZyGeVector3d>& derivArray) const;
  // Points from fromParam to toParam, close enough that the curve strays at
  // most approxEps from the polyline through them; paramArray gets their
  // parameters. Cached per curve; forceResampling recomputes.
  void getSamplePoints(double fromParam, double toParam, double approxEps,
                       ZyArray<ZyGePoint3d>& pointArray, ZyArray<double>& paramArray,
                       bool forceResampling = false) const;
  // numSample points spread over the interval, ends included.
  void getSamplePoints(int numSample, ZyArray<ZyGePoint3d>& pointArray) const;
  void getSamplePoints(int numSample, ZyArray<ZyGePoint3d>& pointArray,
                       ZyArray<double>& paramArray) const;

 protected:
  ZyGeCurve3d() noexcept = default;
};

class ZYGE_API ZyGeCurve2d : public ZyGeEntity2d {
 public:
  explicit ZyGeCurve2d(ZyGeImpEntity3d* object) : ZyGeEntity2d(object) {}
  ZyGeCurve2d(const ZyGeCurve2d&) = default;
  ZyGeCurve2d(ZyGeCurve2d&&) noexcept = default;
  ZyGeCurve2d& operator=(const ZyGeCurve2d&) = default;
  ZyGeCurve2d& operator=(ZyGeCurve2d&&) noexcept = default;

  // ---- Interval ----------------------------------------------------------------
  void getInterval(ZyGeInterval& interval) const;
  // start is written only when the interval is bounded below, end only when
  // it is bounded above.
  void getInterval(ZyGeInterval& interval, ZyGePoint2d& start, ZyGePoint2d& end) const;
  ZyGeCurve2d& reverseParam();
  bool setInterval(const ZyGeInterval& interval);
  ZyGeCurve2d& setInterval();

  // ---- Distances and closest points ----------------------------------------------
  // Every query below answers as its ZyGeCurve3d namesake, in the plane
  // z = 0, under the same tolerance and with the same failure results.
  double distanceTo(const ZyGePoint2d& point, const ZyGeTol& tol = ZyGeContext::gTol) const;
  double distanceTo(const ZyGeCurve2d& curve, const ZyGeTol& tol = ZyGeContext::gTol) const;
  ZyGePoint2d closestPointTo(const ZyGePoint2d& point,
                             const ZyGeTol& tol = ZyGeContext::gTol) const;
  ZyGePoint2d closestPointTo(const ZyGeCurve2d& curve, ZyGePoint2d& pntOnOtherCrv,
                             const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The same into cursors, which are put on the curves (linked).
  void getClosestPointTo(const ZyGePoint2d& point, ZyGePointOnCurve2d& pntOnCrv,
                         const ZyGeTol& tol = ZyGeContext::gTol) const;
  void getClosestPointTo(const ZyGeCurve2d& curve, ZyGePointOnCurve2d& pntOnThisCrv,
                         ZyGePointOnCurve2d& pntOnOtherCrv,
                         const ZyGeTol& tol = ZyGeContext::gTol) const;
  [[nodiscard]] bool getNormalPoint(const ZyGePoint2d& point, ZyGePointOnCurve2d& pntOnCrv,
                                    const ZyGeTol& tol = ZyGeContext::gTol) const;
  void getLocalClosestPoints(const ZyGePoint2d& point, ZyGePointOnCurve2d& approxPnt,
                             const ZyGeInterval* nbhd = nullptr,
                             const ZyGeTol& tol = ZyGeContext::gTol) const;
  void getLocalClosestPoints(const ZyGeCurve2d& curve, ZyGePointOnCurve2d& approxPntOnThisCrv,
                             ZyGePointOnCurve2d& approxPntOnOtherCrv,
                             const ZyGeInterval* nbhd1 = nullptr,
                             const ZyGeInterval* nbhd2 = nullptr,
                             const ZyGeTol& tol = ZyGeContext::gTol) const;

  // ---- Bound blocks --------------------------------------------------------------
  ZyGeBoundBlock2d boundBlock() const;
  ZyGeBoundBlock2d boundBlock(const ZyGeInterval& range) const;
  ZyGeBoundBlock2d orthoBoundBlock() const;
  ZyGeBoundBlock2d orthoBoundBlock(const ZyGeInterval& range) const;

  // ---- Derived curves ------------------------------------------------------------
  // The offset in the plane z = 0 (normal Z); entries become new owning
  // handles.
  void getTrimmedOffset(double distance, ZyArray<void*>& offsetCurveList,
                        ZyGe::OffsetCrvExtType extensionType,
                        const ZyGeTol& tol = ZyGeContext::gTol) const;

  // ---- Membership and parameters ---------------------------------------------------
  using ZyGeEntity2d::isOn;
  bool isOn(const ZyGePoint2d& point, double& param, const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isOn(double param, const ZyGeTol& tol = ZyGeContext::gTol) const;
  double paramOf(const ZyGePoint2d& point, const ZyGeTol& tol = ZyGeContext::gTol) const;

  // ---- Shape -----------------------------------------------------------------------
  bool isClosed(const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isLinear(ZyGeLine2d& line, const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isPeriodic(double& period) const;
  double length(double fromParam, double toParam, double tol = ZyGeContext::gTol.pointTol) const;
  double paramAtLength(double datumParam, double length, bool posParamDir = true,
                       double tol = ZyGeContext::gTol.pointTol) const;
  bool area(double startParam, double endParam, double& value,
            const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isDegenerate(ZyGe::EntityId& degenerateType, const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isDegenerate(ZyGeEntity2d*& degenerateEntity, const ZyGeTol& tol = ZyGeContext::gTol) const;
  void getSplitCurves(double param, ZyGeCurve2d*& piece1, ZyGeCurve2d*& piece2) const;
  // As the 3D form, with entity2d(true) for the existing pieces.
  bool explode(ZyArray<void*>& explodedCurves, ZyArray<int>& newExplodedCurve,
               const ZyGeInterval* interval = nullptr) const;
  // The point is written only when the result is true.
  bool hasStartPoint(ZyGePoint2d& startPoint) const;
  bool hasEndPoint(ZyGePoint2d& endPoint) const;

  // ---- Evaluation and sampling -------------------------------------------------------
  ZyGePoint2d evalPoint(double param) const;
  // derivArray ends up with numDeriv vectors (fewer only when the curve
  // delivers fewer).
  ZyGePoint2d evalPoint(double param, int numDeriv, ZyArray<ZyGeVector2d>& derivArray) const;
  void getSamplePoints(double fromParam, double toParam, double approxEps,
                       ZyArray<ZyGePoint2d>& pointArray, ZyArray<double>& paramArray) const;
  void getSamplePoints(int numSample, ZyArray<ZyGePoint2d>& pointArray) const;

 protected:
  ZyGeCurve2d() noexcept = default;
};

static_assert(sizeof(ZyGeCurve3d) == 16 && sizeof(ZyGeCurve2d) == 16, "a handle is two words");

#endif
