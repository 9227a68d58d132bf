// The abstract curve handles: forwarding to the implementation curve, the
// 2D mapping at z = 0, and the wrapping of new curves in owning handles.
#include "zyge_curve_handles.h"

#include <cstdint>

#include "handles/handle_detail.h"
#include "zyge_bound_handles.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_linear_handles.h"
#include "zyge_plane_handles.h"
#include "zyge_point_handles.h"

using zyge_handle_detail::newCurveHandle2d;
using zyge_handle_detail::newCurveHandle3d;
using zyge_handle_detail::newOwningHandle2d;
using zyge_handle_detail::newOwningHandle3d;
using zyge_handle_detail::objectOf;
using zyge_handle_detail::to2d;
using zyge_handle_detail::to3d;

namespace {

// Temporary intervals made inside the handles carry this tolerance.
constexpr double kTempIntervalTol = 1e-12;

template <class Handle>
ZyGeImpCurve3d* curveOf(const Handle& h) {
  return objectOf<ZyGeImpCurve3d>(h);
}

// The closest point of a curve to a point, through the degenerate forms: a
// curve degenerate to a segment is answered by the segment between its end
// points, one degenerate to a point by that point. Degeneracy is judged with
// the default tolerance so that a caller's looser tolerance does not turn a
// short curve into a point. The ids of both dimensions are accepted.
ZyGePoint3d closestThroughDegenerate(const ZyGeImpCurve3d& c, const ZyGePoint3d& point,
                                     const ZyGeTol& tol) {
  // The starting value matches neither branch below, so a kind that is neither segment nor point
  // ends in the curve's own search.
  ZyGe::EntityId kind = ZyGe::kEntity3d;
  if (c.isDegenerate(kind, ZyGeContext::gTol)) {
    if (kind == ZyGe::kLineSeg3d || kind == ZyGe::kLineSeg2d) {
      // Both ends have defined values before the queries, whose results are dropped: a curve
      // reported as a segment is taken to have a start and an end.
      ZyGePoint3d start(0.0, 0.0, 0.0);
      ZyGePoint3d end(0.0, 0.0, 0.0);
      static_cast<void>(c.hasStartPoint(start));
      static_cast<void>(c.hasEndPoint(end));
      // The segment is a temporary on the stack, so the answer is computed without a change to the
      // curve. With ends (0,0,0) and (10,0,0), the point (4,3,0) gives (4,0,0), and (12,3,0) gives
      // the end (10,0,0).
      const ZyGeImpLinearEnt3d segment(start, end, true, true);
      // The caller's tolerance is used for the search itself, although the choice of this branch
      // was made with the default one.
      return segment.closestPointTo(point, tol);
    }
    if (kind == ZyGe::kPosition3d || kind == ZyGe::kPosition2d) {
      // On a curve that is a single point every parameter evaluates to the same place, so one
      // parameter taken from the curve's interval is enough and no search is run.
      ZyGeInterval interval(kTempIntervalTol);
      c.getInterval(interval.impInterval(), false, false);
      return c.evalPoint(interval.element());
    }
  }
  // Reached by curves that are not degenerate and by those with a degenerate kind not handled
  // above.
  return c.closestPointTo(point, tol);
}

// Changes the interval only when the new one is bounded on the same sides.
bool setIntervalKeepingSides(ZyGeImpCurve3d& c, const ZyGeInterval& interval) {
  // The curve's present interval is read first and serves only for the comparison of the sides. A
  // curve on [0, 1] accepts [0.2, 0.8], but an interval bounded only below at 0.2 is refused and
  // the curve stays as it was.
  ZyGeImpInterval current(kTempIntervalTol);
  c.getInterval(current, false, false);
  if (interval.isBoundedBelow() != current.isBoundedBelow() ||
      interval.isBoundedAbove() != current.isBoundedAbove()) {
    return false;
  }
  // The curve's own result is dropped, so true tells the caller that the sides matched and the
  // interval was handed over, not what the curve answered.
  static_cast<void>(c.setInterval(interval.impInterval(), true));
  return true;
}

// Replaces every implementation curve of the list by a new owning handle.
template <class Wrap>
void wrapList(ZyArray<void*>& list, Wrap wrap) {
  // Slots are rewritten in place: before the loop they hold implementation objects, after it
  // handles. A second pass over the same list would cast handles to implementation objects, so it
  // must run once per result.
  for (int i = 0; i < list.length(); ++i) {
    // The void pointer must have been stored from a ZyGeImpEntity3d pointer, since the cast back
    // adjusts nothing. Null slots stay null and keep their position.
    if (list[i] != nullptr) list[i] = wrap(static_cast<ZyGeImpEntity3d*>(list[i]));
  }
}

// New pieces become owning handles, existing ones their own handles (which
// their objects keep). A missing flag counts as an existing piece: leaking a
// new piece is better than deleting an existing one.
template <class WrapNew, class WrapOld>
void wrapExploded(ZyArray<void*>& list, const ZyArray<int>& flags, WrapNew wrapNew,
                  WrapOld wrapOld) {
  // The flags run parallel to the list by index. With three pieces and flags {1, 0}, piece 0 gets
  // a new owning handle, piece 1 its own handle, and piece 2, which has no flag, is treated like
  // piece 1.
  for (int i = 0; i < list.length(); ++i) {
    if (list[i] == nullptr) continue;
    auto* piece = static_cast<ZyGeImpEntity3d*>(list[i]);
    const bool isNew = i < flags.length() && flags[i] != 0;
    // Both arms are cast to void* because the two wrappers may return different pointer types, and
    // the conditional needs a common one.
    list[i] = isNew ? static_cast<void*>(wrapNew(piece)) : static_cast<void*>(wrapOld(piece));
  }
}

// Null is passed on as null, so the curve can still tell a call without an interval from one with
// an interval.
const ZyGeImpInterval* impIntervalOf(const ZyGeInterval* interval) {
  return interval != nullptr ? &interval->impInterval() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Owning handles on new objects

namespace zyge_handle_detail {

// Picks the handle class from the object's kind, from special to general. Composite and offset
// curves are asked for first so that they get their own handle class instead of the plain curve
// handle. An object that is neither curve nor surface gets the frame handle. The new handle takes
// over the object, and the caller takes over the handle.
ZyGeEntity3d* newOwningHandle3d(ZyGeImpEntity3d* object) {
  if (object == nullptr) return nullptr;
  if (ZyGeCurve3d* h = newCompositeOrOffsetHandle3d(object)) return h;
  if (object->isKindOf(ZyGe::kCurve3d, false)) return new ZyGeCurve3d(object);
  if (object->isKindOf(ZyGe::kSurface, false)) return new ZyGeSurface(object);
  return new ZyGeEntity3d(object);
}

// Two-dimensional objects use the same implementation classes, so the curve test asks for the 3D
// id here too. There is no surface case: a surface would end in the plain 2D frame.
ZyGeEntity2d* newOwningHandle2d(ZyGeImpEntity3d* object) {
  if (object == nullptr) return nullptr;
  if (ZyGeCurve2d* h = newCompositeOrOffsetHandle2d(object)) return h;
  if (object->isKindOf(ZyGe::kCurve3d, false)) return new ZyGeCurve2d(object);
  return new ZyGeEntity2d(object);
}

// The argument type already says curve, so no kind test is needed. The null test comes second,
// which means the composite and offset lookup is also called with null and has to answer null for
// it.
ZyGeCurve3d* newCurveHandle3d(ZyGeImpCurve3d* object) {
  if (ZyGeCurve3d* h = newCompositeOrOffsetHandle3d(object)) return h;
  return object != nullptr ? new ZyGeCurve3d(object) : nullptr;
}

// Same order as the 3D form. Used for the pieces of a split, where a null piece must stay a null
// handle.
ZyGeCurve2d* newCurveHandle2d(ZyGeImpCurve3d* object) {
  if (ZyGeCurve2d* h = newCompositeOrOffsetHandle2d(object)) return h;
  return object != nullptr ? new ZyGeCurve2d(object) : nullptr;
}

}  // namespace zyge_handle_detail

// ---------------------------------------------------------------------------
// ZyGeCurve3d

void ZyGeCurve3d::getInterval(ZyGeInterval& interval) const {
  curveOf(*this)->getInterval(interval.impInterval(), false, false);
}

void ZyGeCurve3d::getInterval(ZyGeInterval& interval, ZyGePoint3d& start, ZyGePoint3d& end) const {
  curveOf(*this)->getInterval(interval.impInterval(), start, end);
}

ZyGeCurve3d& ZyGeCurve3d::reverseParam() {
  curveOf(*this)->reverseParam();
  return *this;
}

// False means that the new interval is bounded on other sides than the current one and nothing was
// changed.
bool ZyGeCurve3d::setInterval(const ZyGeInterval& interval) {
  return setIntervalKeepingSides(*curveOf(*this), interval);
}

// Unlike the overload with an interval, this one compares no sides. The curve's result is dropped
// because the return value is the handle itself, for chained calls.
ZyGeCurve3d& ZyGeCurve3d::setInterval() {
  static_cast<void>(curveOf(*this)->setInterval());
  return *this;
}

// Goes straight to the curve, without the detour for degenerate curves that closestPointTo takes
// for a point.
double ZyGeCurve3d::distanceTo(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  return curveOf(*this)->distanceTo(point, tol);
}

double ZyGeCurve3d::distanceTo(const ZyGeCurve3d& curve, const ZyGeTol& tol) const {
  return curveOf(*this)->distanceTo(*curveOf(curve), tol);
}

// The curve is first tested for having shrunk to a segment or a point; the overload for two curves
// makes no such test.
ZyGePoint3d ZyGeCurve3d::closestPointTo(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  return closestThroughDegenerate(*curveOf(*this), point, tol);
}

ZyGePoint3d ZyGeCurve3d::closestPointTo(const ZyGeCurve3d& curve, ZyGePoint3d& pntOnOtherCrv,
                                        const ZyGeTol& tol) const {
  return curveOf(*this)->closestPointTo(*curveOf(curve), pntOnOtherCrv, tol);
}

ZyGePoint3d ZyGeCurve3d::projClosestPointTo(const ZyGePoint3d& point,
                                            const ZyGeVector3d& projectDirection,
                                            const ZyGeTol& tol) const {
  return curveOf(*this)->projClosestPointTo(point, projectDirection, tol);
}

ZyGePoint3d ZyGeCurve3d::projClosestPointTo(const ZyGeCurve3d& curve,
                                            const ZyGeVector3d& projectDirection,
                                            ZyGePoint3d& pntOnOtherCrv, const ZyGeTol& tol) const {
  return curveOf(*this)->projClosestPointTo(*curveOf(curve), projectDirection, pntOnOtherCrv, tol);
}

// The plane handle is opened to its implementation object, and the curve works directly on that
// object. The caller's handle therefore needs no copying back afterwards.
bool ZyGeCurve3d::isCoplanarWith(const ZyGeCurve3d& curve, ZyGePlane& plane,
                                 const ZyGeTol& tol) const {
  return curveOf(*this)->isCoplanarWith(*curveOf(curve), *objectOf<ZyGeImpPlanarEnt>(plane), tol);
}

// The return type is the general entity because a projection need not stay a curve: a line along
// the z axis projected onto z = 0 collapses to a point. newOwningHandle3d chooses the handle class
// from what the curve delivers, and no result gives null.
ZyGeEntity3d* ZyGeCurve3d::orthoProject(const ZyGePlane& projectionPlane,
                                        const ZyGeTol& tol) const {
  const auto& plane = *objectOf<ZyGeImpPlanarEnt>(projectionPlane);
  return newOwningHandle3d(curveOf(*this)->orthoProject(plane, tol));
}

ZyGeEntity3d* ZyGeCurve3d::project(const ZyGePlane& projectionPlane,
                                   const ZyGeVector3d& projectDirection, const ZyGeTol& tol) const {
  const auto& plane = *objectOf<ZyGeImpPlanarEnt>(projectionPlane);
  // The raw result has no owner until the next line wraps it, so nothing that can return early
  // belongs between the two.
  ZyGeImpEntity3d* result = curveOf(*this)->project(plane, projectDirection, tol);
  return newOwningHandle3d(result);
}

// The curve fills the list with implementation objects, and the same list is then turned into
// owning handles. Every non-null slot is converted, so after the curve's call the list must hold
// nothing but implementation objects. The caller deletes the handles.
void ZyGeCurve3d::getTrimmedOffset(double distance, const ZyGeVector3d& planeNormal,
                                   ZyArray<void*>& offsetCurveList,
                                   ZyGe::OffsetCrvExtType extensionType, const ZyGeTol& tol) const {
  curveOf(*this)->getTrimmedOffset(distance, planeNormal, offsetCurveList, extensionType, tol);
  wrapList(offsetCurveList, [](ZyGeImpEntity3d* e) { return newOwningHandle3d(e); });
}

bool ZyGeCurve3d::isOn(const ZyGePoint3d& point, double& param, const ZyGeTol& tol) const {
  return curveOf(*this)->isOn(point, param, tol);
}

bool ZyGeCurve3d::isOn(double param, const ZyGeTol& tol) const {
  return curveOf(*this)->isOn(param, tol);
}

double ZyGeCurve3d::paramOf(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  return curveOf(*this)->paramOf(point, tol);
}

bool ZyGeCurve3d::isClosed(const ZyGeTol& tol) const { return curveOf(*this)->isClosed(tol); }

bool ZyGeCurve3d::isPlanar(ZyGePlane& plane, const ZyGeTol& tol) const {
  return curveOf(*this)->isPlanar(*objectOf<ZyGeImpPlanarEnt>(plane), tol);
}

// As with isPlanar, the output handle's implementation object is passed, so a result is written
// into the line the caller already holds.
bool ZyGeCurve3d::isLinear(ZyGeLine3d& line, const ZyGeTol& tol) const {
  return curveOf(*this)->isLinear(*objectOf<ZyGeImpLinearEnt3d>(line), tol);
}

bool ZyGeCurve3d::isPeriodic(double& period) const {
  return curveOf(*this)->isPeriodic(period, false);
}

double ZyGeCurve3d::length(double fromParam, double toParam, double tol) const {
  return curveOf(*this)->length(fromParam, toParam, tol);
}

double ZyGeCurve3d::paramAtLength(double datumParam, double length, bool posParamDir,
                                  double tol) const {
  return curveOf(*this)->paramAtLength(datumParam, length, posParamDir, tol);
}

bool ZyGeCurve3d::area(double startParam, double endParam, double& value,
                       const ZyGeTol& tol) const {
  return curveOf(*this)->area(startParam, endParam, value, tol);
}

bool ZyGeCurve3d::isDegenerate(ZyGe::EntityId& degenerateType, const ZyGeTol& tol) const {
  return curveOf(*this)->isDegenerate(degenerateType, tol);
}

// The caller receives an owning handle when the curve is degenerate and null otherwise, so the
// output is set on both paths and an old pointer in it is overwritten without being deleted.
bool ZyGeCurve3d::isDegenerate(ZyGeEntity3d*& degenerateEntity, const ZyGeTol& tol) const {
  ZyGeImpEntity3d* entity = nullptr;
  const bool degenerate = curveOf(*this)->isDegenerate(entity, tol);
  if (!degenerate) {
    delete entity;  // nothing to hand out; never leaked
    degenerateEntity = nullptr;
    return false;
  }
  // The kind of the entity decides the handle class, so a curve shrunk to a segment comes back as
  // a curve handle and one shrunk to a point as the plain frame.
  degenerateEntity = newOwningHandle3d(entity);
  return true;
}

// The pieces start as null, so a side for which the curve delivers nothing comes back as a null
// handle. Both outputs are overwritten, and the pieces that exist belong to the caller.
void ZyGeCurve3d::getSplitCurves(double param, ZyGeCurve3d*& piece1, ZyGeCurve3d*& piece2) const {
  ZyGeImpCurve3d* first = nullptr;
  ZyGeImpCurve3d* second = nullptr;
  curveOf(*this)->getSplitCurves(param, first, second);
  piece1 = newCurveHandle3d(first);
  piece2 = newCurveHandle3d(second);
}

bool ZyGeCurve3d::explode(ZyArray<void*>& explodedCurves, ZyArray<int>& newExplodedCurve,
                          const ZyGeInterval* interval) const {
  // The result is kept until after the wrapping, which runs whatever the answer was: otherwise a
  // false result could leave raw implementation objects in a list that callers read as handles.
  const bool result =
      curveOf(*this)->explode(explodedCurves, newExplodedCurve, impIntervalOf(interval));
  // The flags go back to the caller unchanged and tell which entries are new and must be deleted.
  // An existing piece answers with the handle from its own entity3d, which is not the caller's to
  // delete.
  wrapExploded(
      explodedCurves, newExplodedCurve, [](ZyGeImpEntity3d* e) { return newOwningHandle3d(e); },
      [](ZyGeImpEntity3d* e) { return e->entity3d(true); });
  return result;
}

bool ZyGeCurve3d::hasStartPoint(ZyGePoint3d& startPoint) const {
  return curveOf(*this)->hasStartPoint(startPoint);
}

bool ZyGeCurve3d::hasEndPoint(ZyGePoint3d& endPoint) const {
  return curveOf(*this)->hasEndPoint(endPoint);
}

ZyGePoint3d ZyGeCurve3d::evalPoint(double param) const { return curveOf(*this)->evalPoint(param); }

ZyGePoint3d ZyGeCurve3d::evalPoint(double param, int numDeriv,
                                   ZyArray<ZyGeVector3d>& derivArray) const {
  return curveOf(*this)->evalPoint(param, numDeriv, derivArray);
}

void ZyGeCurve3d::getSamplePoints(double fromParam, double toParam, double approxEps,
                                  ZyArray<ZyGePoint3d>& pointArray, ZyArray<double>& paramArray,
                                  bool forceResampling) const {
  // The two null arguments decline the optional outputs of the implementation that the handle does
  // not offer.
  curveOf(*this)->getSamplePoints(fromParam, toParam, approxEps, pointArray, paramArray, nullptr,
                                  nullptr, forceResampling);
}

void ZyGeCurve3d::getSamplePoints(int numSample, ZyArray<ZyGePoint3d>& pointArray) const {
  // Null in place of the parameter array says that only the points are wanted; the next overload
  // passes its array instead.
  curveOf(*this)->getSamplePoints(numSample, pointArray, nullptr);
}

void ZyGeCurve3d::getSamplePoints(int numSample, ZyArray<ZyGePoint3d>& pointArray,
                                  ZyArray<double>& paramArray) const {
  curveOf(*this)->getSamplePoints(numSample, pointArray, &paramArray);
}

// ---------------------------------------------------------------------------
// ZyGeCurve2d

void ZyGeCurve2d::getInterval(ZyGeInterval& interval) const {
  curveOf(*this)->getInterval(interval.impInterval(), false, false);
}

void ZyGeCurve2d::getInterval(ZyGeInterval& interval, ZyGePoint2d& start, ZyGePoint2d& end) const {
  // The ends are received in 3D scratch points, so the caller's points are touched only in the
  // lines after the call.
  ZyGePoint3d s(0.0, 0.0, 0.0);
  ZyGePoint3d e(0.0, 0.0, 0.0);
  curveOf(*this)->getInterval(interval.impInterval(), s, e);
  // The bounds are read from the interval the curve has just filled, so these tests must follow
  // the call. For a ray bounded only below that starts at (1,2,0), start becomes (1,2) and end
  // keeps the value the caller had in it.
  if (interval.isBoundedBelow()) start = to2d(s);
  if (interval.isBoundedAbove()) end = to2d(e);
}

ZyGeCurve2d& ZyGeCurve2d::reverseParam() {
  curveOf(*this)->reverseParam();
  return *this;
}

bool ZyGeCurve2d::setInterval(const ZyGeInterval& interval) {
  return setIntervalKeepingSides(*curveOf(*this), interval);
}

ZyGeCurve2d& ZyGeCurve2d::setInterval() {
  static_cast<void>(curveOf(*this)->setInterval());
  return *this;
}

// A 2D curve lies in the plane z = 0, so lifting the point to z = 0 leaves the distance unchanged:
// (3,4) is asked as (3,4,0).
double ZyGeCurve2d::distanceTo(const ZyGePoint2d& point, const ZyGeTol& tol) const {
  return curveOf(*this)->distanceTo(to3d(point), tol);
}

double ZyGeCurve2d::distanceTo(const ZyGeCurve2d& curve, const ZyGeTol& tol) const {
  return curveOf(*this)->distanceTo(*curveOf(curve), tol);
}

ZyGePoint2d ZyGeCurve2d::closestPointTo(const ZyGePoint2d& point, const ZyGeTol& tol) const {
  // Shares the degenerate handling with 3D, which is why that helper also accepts the 2D ids.
  // Dropping z at the end loses nothing, as point and curve both lie at z = 0.
  return to2d(closestThroughDegenerate(*curveOf(*this), to3d(point), tol));
}

ZyGePoint2d ZyGeCurve2d::closestPointTo(const ZyGeCurve2d& curve, ZyGePoint2d& pntOnOtherCrv,
                                        const ZyGeTol& tol) const {
  ZyGePoint3d other(0.0, 0.0, 0.0);
  const ZyGePoint3d onThis = curveOf(*this)->closestPointTo(*curveOf(curve), other, tol);
  pntOnOtherCrv = to2d(other);
  return to2d(onThis);
}

void ZyGeCurve2d::getTrimmedOffset(double distance, ZyArray<void*>& offsetCurveList,
                                   ZyGe::OffsetCrvExtType extensionType, const ZyGeTol& tol) const {
  // In 2D the plane of the offset is fixed, so the z axis takes the place of the normal that the
  // 3D form asks of its caller. The sign of the distance is passed on as given.
  curveOf(*this)->getTrimmedOffset(distance, ZyGeVector3d::kZAxis, offsetCurveList, extensionType,
                                   tol);
  wrapList(offsetCurveList, [](ZyGeImpEntity3d* e) { return newOwningHandle2d(e); });
}

bool ZyGeCurve2d::isOn(const ZyGePoint2d& point, double& param, const ZyGeTol& tol) const {
  return curveOf(*this)->isOn(to3d(point), param, tol);
}

bool ZyGeCurve2d::isOn(double param, const ZyGeTol& tol) const {
  return curveOf(*this)->isOn(param, tol);
}

double ZyGeCurve2d::paramOf(const ZyGePoint2d& point, const ZyGeTol& tol) const {
  return curveOf(*this)->paramOf(to3d(point), tol);
}

bool ZyGeCurve2d::isClosed(const ZyGeTol& tol) const { return curveOf(*this)->isClosed(tol); }

bool ZyGeCurve2d::isLinear(ZyGeLine2d& line, const ZyGeTol& tol) const {
  // A 2D line handle also holds the 3D linear object. Reaching it through objectOf builds a
  // pre-init object first, so the curve has a real object to write to.
  return curveOf(*this)->isLinear(*objectOf<ZyGeImpLinearEnt3d>(line), tol);
}

bool ZyGeCurve2d::isPeriodic(double& period) const {
  return curveOf(*this)->isPeriodic(period, false);
}

double ZyGeCurve2d::length(double fromParam, double toParam, double tol) const {
  return curveOf(*this)->length(fromParam, toParam, tol);
}

double ZyGeCurve2d::paramAtLength(double datumParam, double length, bool posParamDir,
                                  double tol) const {
  return curveOf(*this)->paramAtLength(datumParam, length, posParamDir, tol);
}

bool ZyGeCurve2d::area(double startParam, double endParam, double& value,
                       const ZyGeTol& tol) const {
  return curveOf(*this)->area(startParam, endParam, value, tol);
}

bool ZyGeCurve2d::isDegenerate(ZyGe::EntityId& degenerateType, const ZyGeTol& tol) const {
  return curveOf(*this)->isDegenerate(degenerateType, tol);
}

// Same ownership rules as in 3D: an owning 2D handle when degenerate, null when not. An entity
// delivered with a negative answer is deleted here, and deleting null does nothing.
bool ZyGeCurve2d::isDegenerate(ZyGeEntity2d*& degenerateEntity, const ZyGeTol& tol) const {
  ZyGeImpEntity3d* entity = nullptr;
  const bool degenerate = curveOf(*this)->isDegenerate(entity, tol);
  if (!degenerate) {
    delete entity;
    degenerateEntity = nullptr;
    return false;
  }
  degenerateEntity = newOwningHandle2d(entity);
  return true;
}

// Works as the 3D split does, with the pieces wrapped in 2D handles.
void ZyGeCurve2d::getSplitCurves(double param, ZyGeCurve2d*& piece1, ZyGeCurve2d*& piece2) const {
  ZyGeImpCurve3d* first = nullptr;
  ZyGeImpCurve3d* second = nullptr;
  curveOf(*this)->getSplitCurves(param, first, second);
  piece1 = newCurveHandle2d(first);
  piece2 = newCurveHandle2d(second);
}

bool ZyGeCurve2d::explode(ZyArray<void*>& explodedCurves, ZyArray<int>& newExplodedCurve,
                          const ZyGeInterval* interval) const {
  const bool result =
      curveOf(*this)->explode(explodedCurves, newExplodedCurve, impIntervalOf(interval));
  // Differs from the 3D form only in the wrappers: new pieces get 2D owning handles, and existing
  // ones are asked for their 2D handle through entity2d.
  wrapExploded(
      explodedCurves, newExplodedCurve, [](ZyGeImpEntity3d* e) { return newOwningHandle2d(e); },
      [](ZyGeImpEntity3d* e) { return e->entity2d(true); });
  return result;
}

bool ZyGeCurve2d::hasStartPoint(ZyGePoint2d& startPoint) const {
  ZyGePoint3d p(0.0, 0.0, 0.0);
  // Without a start point the caller's point keeps its value, since the conversion is reached only
  // on success.
  if (!curveOf(*this)->hasStartPoint(p)) return false;
  startPoint = to2d(p);
  return true;
}

bool ZyGeCurve2d::hasEndPoint(ZyGePoint2d& endPoint) const {
  ZyGePoint3d p(0.0, 0.0, 0.0);
  // The same rule holds at the end: an unbounded side returns false and endPoint is not written.
  if (!curveOf(*this)->hasEndPoint(p)) return false;
  endPoint = to2d(p);
  return true;
}

ZyGePoint2d ZyGeCurve2d::evalPoint(double param) const {
  return to2d(curveOf(*this)->evalPoint(param));
}

ZyGePoint2d ZyGeCurve2d::evalPoint(double param, int numDeriv,
                                   ZyArray<ZyGeVector2d>& derivArray) const {
  // The 3D derivatives go through a per-thread scratch array: a fresh array
  // per call would cost an allocation per evaluation, about as much as the
  // evaluation of a cubic span itself. The implementation never calls back
  // into a handle, so the scratch is not in use twice at once.
  thread_local ZyArray<ZyGeVector3d> derivs3d;
  // The scratch array outlives the call, so its length is set back to zero; derivatives left by an
  // earlier evaluation on this thread must not be counted as results of this one.
  derivs3d.setLogicalLength(0);
  const ZyGePoint3d p = curveOf(*this)->evalPoint(param, numDeriv, derivs3d);
  // As many 2D vectors as the curve delivered (numDeriv of them).
  const int n = derivs3d.length();
  // The output is sized before the loop because the loop assigns by index. For the curve (t, t*t)
  // at t = 1 with two derivatives, (1,2,0) and (0,2,0) arrive and (1,2) and (0,2) are stored.
  derivArray.setLogicalLength(n);
  for (int i = 0; i < n; ++i) derivArray[i] = to2d(derivs3d[i]);
  return to2d(p);
}

void ZyGeCurve2d::getSamplePoints(double fromParam, double toParam, double approxEps,
                                  ZyArray<ZyGePoint2d>& pointArray,
                                  ZyArray<double>& paramArray) const {
  ZyArray<ZyGePoint3d> points3d;
  // Parameters are plain numbers and go directly into the caller's array; only the points need the
  // 3D detour. This form has no resampling argument and passes false.
  curveOf(*this)->getSamplePoints(fromParam, toParam, approxEps, points3d, paramArray, nullptr,
                                  nullptr, false);
  to2d(points3d, pointArray);
}

void ZyGeCurve2d::getSamplePoints(int numSample, ZyArray<ZyGePoint2d>& pointArray) const {
  ZyArray<ZyGePoint3d> points3d;
  curveOf(*this)->getSamplePoints(numSample, points3d, nullptr);
  // The conversion sets the output's length to the number of points delivered, which replaces what
  // the caller's array held.
  to2d(points3d, pointArray);
}

// ---------------------------------------------------------------------------
// Closest points into cursors and bound blocks

namespace {

// The point-on-curve handle is const here, yet the object behind it is handed out for writing: the
// closest-point methods deliver their result by changing that object.
ZyGeImpPointOnCurve3d& cursorOf(const ZyGeEntity3d& h) {
  return *objectOf<ZyGeImpPointOnCurve3d>(h);
}
// A second overload is needed because the 2D and 3D handles have separate base classes. The 2D
// path also builds a pre-init cursor before it is written to.
ZyGeImpPointOnCurve3d& cursorOf(const ZyGeEntity2d& h) {
  return *objectOf<ZyGeImpPointOnCurve3d>(h);
}
const ZyGeImpInterval* intervalOf(const ZyGeInterval* interval) {
  return interval == nullptr ? nullptr : &interval->impInterval();
}

// The block's contents go into the handle's own block; the handle keeps its
// tag (the content assignment would carry the 3D tag of the curve's result
// into a 2D handle).
template <class Handle>
Handle blockHandle(const ZyGeImpBoundBlock3d& contents) {
  // A default handle supplies the object that is filled and returned, so the curve's temporary
  // result is copied and need not outlive the call.
  Handle block;
  ZyGeImpBoundBlock3d& own = *objectOf<ZyGeImpBoundBlock3d>(block);
  // The tag must be read before the assignment, which overwrites it, and put back afterwards.
  // Two-dimensional tags are negative, so without this a 2D block would identify itself as a 3D
  // one.
  const std::int16_t tag = own.entityTag;
  own = contents;
  own.entityTag = tag;
  return block;
}

}  // namespace

void ZyGeCurve3d::getClosestPointTo(const ZyGePoint3d& point, ZyGePointOnCurve3d& pntOnCrv,
                                    const ZyGeTol& tol) const {
  curveOf(*this)->getClosestPointTo(point, cursorOf(pntOnCrv), tol);
}
void ZyGeCurve3d::getClosestPointTo(const ZyGeCurve3d& curve, ZyGePointOnCurve3d& pntOnThisCrv,
                                    ZyGePointOnCurve3d& pntOnOtherCrv, const ZyGeTol& tol) const {
  // The order of the cursors matters: the first belongs to this curve, the second to the other.
  curveOf(*this)->getClosestPointTo(*curveOf(curve), cursorOf(pntOnThisCrv),
                                    cursorOf(pntOnOtherCrv), tol);
}
void ZyGeCurve3d::getProjClosestPointTo(const ZyGePoint3d& point,
                                        const ZyGeVector3d& projectDirection,
                                        ZyGePointOnCurve3d& pntOnCrv, const ZyGeTol& tol) const {
  curveOf(*this)->getProjClosestPointTo(point, projectDirection, cursorOf(pntOnCrv), tol);
}
void ZyGeCurve3d::getProjClosestPointTo(const ZyGeCurve3d& curve,
                                        const ZyGeVector3d& projectDirection,
                                        ZyGePointOnCurve3d& pntOnThisCrv,
                                        ZyGePointOnCurve3d& pntOnOtherCrv,
                                        const ZyGeTol& tol) const {
  curveOf(*this)->getProjClosestPointTo(*curveOf(curve), projectDirection, cursorOf(pntOnThisCrv),
                                        cursorOf(pntOnOtherCrv), tol);
}
bool ZyGeCurve3d::getNormalPoint(const ZyGePoint3d& point, ZyGePointOnCurve3d& pntOnCrv,
                                 const ZyGeTol& tol) const {
  return curveOf(*this)->getNormalPoint(point, cursorOf(pntOnCrv), tol);
}
void ZyGeCurve3d::getLocalClosestPoints(const ZyGePoint3d& point, ZyGePointOnCurve3d& approxPnt,
                                        const ZyGeInterval* nbhd, const ZyGeTol& tol) const {
  // The cursor is passed as it stands, with no reset here, so the position it already carries
  // reaches the curve's local search. A null neighbourhood is passed on as null.
  curveOf(*this)->getLocalClosestPoints(point, cursorOf(approxPnt), intervalOf(nbhd), tol);
}
void ZyGeCurve3d::getLocalClosestPoints(const ZyGeCurve3d& curve,
                                        ZyGePointOnCurve3d& approxPntOnThisCrv,
                                        ZyGePointOnCurve3d& approxPntOnOtherCrv,
                                        const ZyGeInterval* nbhd1, const ZyGeInterval* nbhd2,
                                        const ZyGeTol& tol) const {
  curveOf(*this)->getLocalClosestPoints(*curveOf(curve), cursorOf(approxPntOnThisCrv),
                                        cursorOf(approxPntOnOtherCrv), intervalOf(nbhd1),
                                        intervalOf(nbhd2), tol);
}

ZyGeBoundBlock3d ZyGeCurve3d::boundBlock() const {
  // The number is the dimension and the last flag alone separates this block from the orthogonal
  // one: true here, false in orthoBoundBlock. The forms with a range put the interval between the
  // two.
  return blockHandle<ZyGeBoundBlock3d>(curveOf(*this)->boundBlock(3, true));
}
ZyGeBoundBlock3d ZyGeCurve3d::boundBlock(const ZyGeInterval& range) const {
  return blockHandle<ZyGeBoundBlock3d>(curveOf(*this)->boundBlock(3, range.impInterval(), true));
}
ZyGeBoundBlock3d ZyGeCurve3d::orthoBoundBlock() const {
  return blockHandle<ZyGeBoundBlock3d>(curveOf(*this)->boundBlock(3, false));
}
ZyGeBoundBlock3d ZyGeCurve3d::orthoBoundBlock(const ZyGeInterval& range) const {
  return blockHandle<ZyGeBoundBlock3d>(curveOf(*this)->boundBlock(3, range.impInterval(), false));
}

void ZyGeCurve2d::getClosestPointTo(const ZyGePoint2d& point, ZyGePointOnCurve2d& pntOnCrv,
                                    const ZyGeTol& tol) const {
  // The 2D cursor holds the same implementation class as the 3D one, so only the point is lifted
  // and the result needs no conversion.
  curveOf(*this)->getClosestPointTo(to3d(point), cursorOf(pntOnCrv), tol);
}
void ZyGeCurve2d::getClosestPointTo(const ZyGeCurve2d& curve, ZyGePointOnCurve2d& pntOnThisCrv,
                                    ZyGePointOnCurve2d& pntOnOtherCrv, const ZyGeTol& tol) const {
  curveOf(*this)->getClosestPointTo(*curveOf(curve), cursorOf(pntOnThisCrv),
                                    cursorOf(pntOnOtherCrv), tol);
}
bool ZyGeCurve2d::getNormalPoint(const ZyGePoint2d& point, ZyGePointOnCurve2d& pntOnCrv,
                                 const ZyGeTol& tol) const {
  return curveOf(*this)->getNormalPoint(to3d(point), cursorOf(pntOnCrv), tol);
}
void ZyGeCurve2d::getLocalClosestPoints(const ZyGePoint2d& point, ZyGePointOnCurve2d& approxPnt,
                                        const ZyGeInterval* nbhd, const ZyGeTol& tol) const {
  curveOf(*this)->getLocalClosestPoints(to3d(point), cursorOf(approxPnt), intervalOf(nbhd), tol);
}
void ZyGeCurve2d::getLocalClosestPoints(const ZyGeCurve2d& curve,
                                        ZyGePointOnCurve2d& approxPntOnThisCrv,
                                        ZyGePointOnCurve2d& approxPntOnOtherCrv,
                                        const ZyGeInterval* nbhd1, const ZyGeInterval* nbhd2,
                                        const ZyGeTol& tol) const {
  curveOf(*this)->getLocalClosestPoints(*curveOf(curve), cursorOf(approxPntOnThisCrv),
                                        cursorOf(approxPntOnOtherCrv), intervalOf(nbhd1),
                                        intervalOf(nbhd2), tol);
}

ZyGeBoundBlock2d ZyGeCurve2d::boundBlock() const {
  // Dimension 2 goes to the curve, and blockHandle moves the contents of its 3D block into a 2D
  // handle.
  return blockHandle<ZyGeBoundBlock2d>(curveOf(*this)->boundBlock(2, true));
}
ZyGeBoundBlock2d ZyGeCurve2d::boundBlock(const ZyGeInterval& range) const {
  return blockHandle<ZyGeBoundBlock2d>(curveOf(*this)->boundBlock(2, range.impInterval(), true));
}
ZyGeBoundBlock2d ZyGeCurve2d::orthoBoundBlock() const {
  return blockHandle<ZyGeBoundBlock2d>(curveOf(*this)->boundBlock(2, false));
}
ZyGeBoundBlock2d ZyGeCurve2d::orthoBoundBlock(const ZyGeInterval& range) const {
  return blockHandle<ZyGeBoundBlock2d>(curveOf(*this)->boundBlock(2, range.impInterval(), false));
}
