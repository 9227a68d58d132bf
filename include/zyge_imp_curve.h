// ZyGeImpCurve3d: abstract base of every implementation curve. It fixes the
// order of the 78 virtual operations that every curve answers; all but the
// thirteen pure ones have generic bodies that work only through the virtual
// operations (chiefly evaluate through a point-on-curve cursor, getInterval
// and intersectWith), so that a curve class supplying its interval, its
// evaluation and a few identity operations gets everything else.
//
// 2D curves are the same classes in the plane z = 0 with a negative tag.
#ifndef ZYGE_IMP_CURVE_H
#define ZYGE_IMP_CURVE_H

#include <mutex>

#include "zyge_array.h"
#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_entity.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZyGeImpInterval;
class ZyGeImpSurface;
class ZyGeImpPlanarEnt;
class ZyGeImpLinearEnt3d;
class ZyGeImpPointOnCurve3d;
class ZyGeImpPointOnSurface;
class ZyGePointOnCurve3dData;
class ZyGeImpBoundBlock3d;
class ZyGeImpAugPolyline3d;
class ZyGeCurveIntData;
class ZyGeKnotVector;
class ZyGeImpOffsetCurve3d;
class ZyGeInterval;

namespace ZyGe {
// How the gap between two offset pieces is closed: 0 kOffsetJoinArc,
// 1 kOffsetJoinLine, 2 kOffsetJoinExtend. Declared here with its fixed
// underlying type; the enumerators come with the offset curves.
enum OffsetCrvExtType : int;
}  // namespace ZyGe

class ZYGE_API ZyGeImpCurve3d : public ZyGeImpEntity3d {
 public:
  ZyGeImpCurve3d() noexcept;
  // The entity part (tag only, no links, no handle) and a fresh mutex.
  ZyGeImpCurve3d(const ZyGeImpCurve3d& other) noexcept;
  // The entity part only; the mutex and the links of the target stay.
  ZyGeImpCurve3d& operator=(const ZyGeImpCurve3d& other) noexcept;
  ~ZyGeImpCurve3d() override;

  // ---- Virtual operations in slot order -------------------------------------
  // Slots 1-2: the destructors. 3: true for 15, or 14 when asked for the
  // public kind of a curve carried by a 2D handle.
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  // 4 type, 5 copy, 6-9 events, 10 isEqualTo, 11 isGeometricallyEqual,
  // 12 transformBy, 13-16 translateBy, rotateBy, mirror, scaleBy: inherited.

  // 17: isOn(point, scratch parameter, tol).
  bool isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  // 18 (pure): the curve's parameter range; both flags false give the current
  // interval, other combinations have a class-specific meaning.
  virtual void getInterval(ZyGeImpInterval& interval, bool flag1, bool flag2) const = 0;
  // 19: the interval and the points at its bounded ends (a one-sided interval
  // gives its one end point in both).
  virtual void getInterval(ZyGeImpInterval& interval, ZyGePoint3d& start, ZyGePoint3d& end) const;
  // 20, 21 (pure): set the range (notifying when asked); back to the natural one.
  virtual bool setInterval(const ZyGeImpInterval& interval, bool notify) = 0;
  virtual bool setInterval() = 0;
  // 22 (pure): reverses the direction of the parameter in place.
  virtual ZyGeImpCurve3d& reverseParam() = 0;

  // 23-25: distances through the closest points.
  virtual double distanceTo(const ZyGePoint3d& point, const ZyGeTol& tol) const;
  virtual double distanceTo(const ZyGeImpCurve3d& curve, const ZyGeTol& tol) const;
  virtual double distanceTo(const ZyGeImpSurface& surface, const ZyGeTol& tol) const;
  // 26-29: closest points; the point on this curve is returned, the one on
  // the other object written to the out-parameter.
  virtual ZyGePoint3d closestPointTo(const ZyGePoint3d& point, const ZyGeTol& tol) const;
  virtual ZyGePoint3d closestPointTo(const ZyGePoint3d& point, double& param,
                                     const ZyGeTol& tol) const;
  virtual ZyGePoint3d closestPointTo(const ZyGeImpCurve3d& curve, ZyGePoint3d& pointOnOther,
                                     const ZyGeTol& tol) const;
  virtual ZyGePoint3d closestPointTo(const ZyGeImpSurface& surface, ZyGePoint3d& pointOnSurface,
                                     const ZyGeTol& tol) const;
  // 30-32: the same into cursors.
  virtual void getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                                 const ZyGeTol& tol) const;
  virtual void getClosestPointTo(const ZyGeImpCurve3d& curve, ZyGeImpPointOnCurve3d& onThis,
                                 ZyGeImpPointOnCurve3d& onOther, const ZyGeTol& tol) const;
  virtual void getClosestPointTo(const ZyGeImpSurface& surface, ZyGeImpPointOnCurve3d& onThis,
                                 ZyGeImpPointOnSurface& onSurface, const ZyGeTol& tol) const;
  // 33-36: closest points measured across a direction.
  virtual ZyGePoint3d projClosestPointTo(const ZyGePoint3d& point, const ZyGeVector3d& direction,
                                         const ZyGeTol& tol) const;
  virtual ZyGePoint3d projClosestPointTo(const ZyGeImpCurve3d& curve, const ZyGeVector3d& direction,
                                         ZyGePoint3d& pointOnOther, const ZyGeTol& tol) const;
  virtual void getProjClosestPointTo(const ZyGePoint3d& point, const ZyGeVector3d& direction,
                                     ZyGeImpPointOnCurve3d& cursor, const ZyGeTol& tol) const;
  virtual void getProjClosestPointTo(const ZyGeImpCurve3d& curve, const ZyGeVector3d& direction,
                                     ZyGeImpPointOnCurve3d& onThis, ZyGeImpPointOnCurve3d& onOther,
                                     const ZyGeTol& tol) const;
  // 37: foot of a perpendicular from the point, nearest to the cursor's parameter.
  virtual bool getNormalPoint(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                              const ZyGeTol& tol) const;
  // 38: projection onto a plane along a direction; a new entity owned by the
  // caller, or null (the generic curve has none).
  virtual ZyGeImpEntity3d* project(const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                                   const ZyGeTol& tol) const;
  // 39-41: offsets. exactOffset returns a new entity owned by the caller;
  // getTrimmedOffset fills the list with new curves owned by the caller;
  // it leaves the list empty when the self-crossings cannot be settled
  // within the search budgets (a fixed allowance for the whole set-up).
  virtual ZyGeImpEntity3d* exactOffset(double distance, const ZyGeVector3d& normal,
                                       ZyArray<double>* lowers, ZyArray<double>* uppers,
                                       ZyGe::OffsetCrvExtType extType, const ZyGeTol& tol) const;
  virtual void getTrimmedOffset(double distance, const ZyGeVector3d& normal, ZyArray<void*>& curves,
                                ZyGe::OffsetCrvExtType extType, const ZyGeTol& tol) const;
  virtual ZyGeImpCurve3d* offsetBaseCurve() const;
  // 42-43: membership.
  virtual bool isOn(const ZyGePoint3d& point, double& param, const ZyGeTol& tol) const;
  virtual bool isOn(double param, const ZyGeTol& tol) const;
  // 44-45: 2D containment (0 inside, 1 outside, 2 on the curve) and orientation.
  virtual int contains(const ZyGePoint3d& point, bool& counterClockwise, const ZyGeTol& tol) const;
  virtual bool isCounterClock() const;
  // 46-50: parameter and shape queries; 50 (pure) is periodicity.
  virtual double paramOf(const ZyGePoint3d& point, const ZyGeTol& tol) const;
  virtual bool isClosed(const ZyGeTol& tol) const;
  virtual bool isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const;
  virtual bool isLinear(ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const;
  virtual bool isPeriodic(double& period, bool flag) const = 0;
  // 51-52: arc length between parameters, to tol relative to the length
  // (the best estimate when the quadrature cannot settle that); parameter at
  // an arc length from a datum parameter, tol the absolute error of the arc
  // length reached (the datum itself on failure).
  virtual double length(double from, double to, double tol) const;
  virtual double paramAtLength(double datum, double length, bool forward, double tol) const;
  // 53-55 (pure): degeneracy (kind, or a new entity owned by the caller) and
  // splitting into two new curves (either null when empty).
  virtual bool isDegenerate(ZyGe::EntityId& kind, const ZyGeTol& tol) const = 0;
  virtual bool isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol& tol) const = 0;
  virtual void getSplitCurves(double param, ZyGeImpCurve3d*& first,
                              ZyGeImpCurve3d*& second) const = 0;
  // 56: simplest pieces with a flag per piece (1 new, 0 existing); the
  // generic curve has none.
  virtual bool explode(ZyArray<void*>& pieces, ZyArray<int>& newFlags,
                       const ZyGeImpInterval* interval) const;
  // 57-60: evaluation; the array receives derivatives 1 to n.
  virtual ZyGePoint3d evalPoint(double param) const;
  virtual ZyGePoint3d evalPoint(double param, int n, ZyArray<ZyGeVector3d>& derivs) const;
  virtual ZyGePoint3d evalPointOnLeft(double param, int n, ZyArray<ZyGeVector3d>& derivs) const;
  virtual ZyGePoint3d evalPointOnRight(double param, int n, ZyArray<ZyGeVector3d>& derivs) const;
  // 61: signed area between the piece [from, to] and its chord.
  virtual bool area(double from, double to, double& result, const ZyGeTol& tol) const;
  // 62: the curve point that projects to a point of the projection.
  virtual bool reverseProject(const ZyGeImpPointOnCurve3d& pointOnProjection,
                              const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                              ZyGeImpPointOnCurve3d& cursor, const ZyGeTol& tol) const;
  // 63-64: bound blocks (dim 2 for a curve of a 2D handle, 3 otherwise).
  virtual ZyGeImpBoundBlock3d boundBlock(int dim, const ZyGeImpInterval& range,
                                         bool keepOriented) const;
  virtual ZyGeImpBoundBlock3d boundBlock(int dim, bool keepOriented) const;
  // 65-69: intersections, self-intersection and carrier overlap.
  virtual bool intersectWith(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal,
                             ZyGeCurveIntData& record, const ZyGeTol& tol) const;
  virtual bool intersectWith(const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                             const ZyGeVector3d& normal, ZyGeCurveIntData& record,
                             const ZyGeTol& tol) const;
  virtual bool intersectSelf(ZyGeCurveIntData& record, const ZyGeVector3d& normal, double distance,
                             const ZyGeTol& tol) const;
  virtual bool isSelfIntersecting(const ZyGeTol& tol) const;
  virtual bool unboundedOverlap(const ZyGeImpCurve3d& curve, bool& sameDirection,
                                const ZyGeTol& tol) const;
  // 70-71: samples, equally spaced in parameter or adaptive within eps.
  virtual void getSamplePoints(int n, ZyArray<ZyGePoint3d>& points, ZyArray<double>* params) const;
  virtual void getSamplePoints(double from, double to, double approxEps,
                               ZyGeImpPointOnCurve3d& cursor, ZyArray<ZyGePoint3d>& points,
                               ZyArray<double>& params, ZyArray<ZyGeVector3d>* d1,
                               ZyArray<ZyGeVector3d>* d2) const;
  // 72: the parameter of the point farthest along the direction.
  virtual bool getFarthestPoint(const ZyGeVector3d& direction, double& param);
  // 73: moves the start (true) or end point; the generic curve cannot.
  virtual bool tweak(bool atStart, const ZyGePoint3d& point);
  // 74: interior parameters where the first derivative jumps.
  virtual bool getParamsOfC1Discontinuity(ZyArray<double>& params, const ZyGeTol& tol) const;
  // 75: a new composite of copies of this curve and the other (owned by the caller).
  virtual ZyGeImpCurve3d* join(ZyGeImpCurve3d* curve, const ZyGeTol& tol) const;
  // 76: whether two parameter ranges may meet, judged by chord boxes in XY.
  virtual bool boundariesOverlap(const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                                 int depth) const;
  // 77 (pure): point and derivatives up to order n at the record's parameter,
  // with the record's transformation applied; called through the cursor only.
  virtual void evaluate(int n, ZyGePointOnCurve3dData& data, bool flag) const = 0;
  // 78: isOn(point, tol).
  virtual bool isWithinBounds(const ZyGePoint3d& point, const ZyGeTol& tol) const;

  // ---- Non-virtual -----------------------------------------------------------
  // Whether the interval is bounded below / above; the end point is written.
  bool hasStartPoint(ZyGePoint3d& point) const;
  bool hasEndPoint(ZyGePoint3d& point) const;
  // The given curve's isWithinBounds(point, tol).
  bool isWithinBounds(const ZyGeImpCurve3d& curve, const ZyGePoint3d& point,
                      const ZyGeTol& tol) const;
  // A plane holding both curves, written to `plane`: the XY plane for two
  // curves of 2D handles; for two straight curves the plane through both
  // (false for skew lines); for a straight and a planar curve the planar
  // curve's plane when the line lies in it; otherwise this curve's plane
  // when both planes coincide.
  [[nodiscard]] bool isCoplanarWith(const ZyGeImpCurve3d& curve, ZyGeImpPlanarEnt& plane,
                                    const ZyGeTol& tol) const;
  // Filters candidate intersection points in place: entry i stays when
  // points1[i] is within this curve's bounds and points2[i] within the other
  // curve's; the kept entries move down in order and count is reduced. The
  // one-list form uses the same points for both curves.
  void testIntPoints(const ZyGeImpCurve3d& curve, int& count, ZyGePoint3d* points1,
                     ZyGePoint3d* points2, const ZyGeTol& tol) const;
  void testIntPoints(const ZyGeImpCurve3d& curve, int& count, ZyGePoint3d* points,
                     const ZyGeTol& tol) const;
  // The given curve's reverseProject with the other arguments.
  bool reverseProject(const ZyGeImpCurve3d& curve, const ZyGeImpPointOnCurve3d& pointOnProjection,
                      const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                      ZyGeImpPointOnCurve3d& cursor, const ZyGeTol& tol) const;

  // Coincident stretches of two curves whose carriers coincide
  // (unboundedOverlap): the record is reset, then receives the overlaps and
  // the touching points (configuration kXInOverlapOutOverlap on both curves)
  // of the two ranges. True when it holds anything.
  bool overlap(const ZyGeImpCurve3d& curve, ZyGeCurveIntData& record, const ZyGeTol& tol) const;
  // The parameters on this curve of the other curve's start (p0) and end
  // (p1), snapped onto this curve's ends; an open end of the other curve
  // gives -1e50 / +1e50 (exchanged for opposite directions).
  void getOverlapParams(const ZyGeImpCurve3d& curve, bool sameDirection, double& p0, double& p1,
                        const ZyGeTol& tol) const;
  // Snaps t, found for the other curve's point at s (its start when
  // atStart), onto this curve's lower or upper bound when its point is this
  // curve's start or end; on a closed curve the directions decide which.
  void snapOverlapParam(const ZyGeImpCurve3d& curve, double& t, double s, bool atStart,
                        const ZyGeTol& tol) const;
  // Refines a crossing from (s, t) in dim 2 or 3; on success s and t are its
  // parameters and point the midpoint of the two curve points.
  [[nodiscard]] bool intersectLocal(const ZyGeImpCurve3d& curve, double& s, double& t, int dim,
                                    ZyGePoint3d& point, const ZyGeTol& tol) const;
  // Extends this curve's upper end and the other curve's lower end to the
  // nearest intersection beyond s on this curve and before t on the other;
  // both intervals change only when true is returned.
  [[nodiscard]] bool extendCurves(ZyGeImpCurve3d& curve, double s, double t,
                                  const ZyGeVector3d& normal, const ZyGeTol& tol);

  // The adaptive samples of [from, to] within eps, kept as a sample polyline
  // linked to this curve (kind 7) and reused by later calls for the same
  // range (ends within 1e-10) whose eps lies between the polyline's
  // tolerance and a hundred times it; `force` always builds a new one.
  // Derivatives are filled when asked for, computed on demand for a reused
  // polyline built without them. A tolerance that is not positive or a
  // non-finite end gives no samples.
  void getSamplePoints(double from, double to, double eps, ZyArray<ZyGePoint3d>& points,
                       ZyArray<double>& params, ZyArray<ZyGeVector3d>* d1,
                       ZyArray<ZyGeVector3d>* d2, bool force) const;
  // The cached block of a range (kind-8 link), matched by the cached range's
  // operator== and so within its tolerance; true and the block copied out
  // when found.
  [[nodiscard]] bool linkedBoundBlock(const ZyGeImpInterval& interval,
                                      ZyGeImpBoundBlock3d& block) const;
  // Caches the block of the range: a ZyGeIntervalBoundBlock linked under
  // kind 8 and handed to deleteIfNotUsed, whose answer is returned (false:
  // the link keeps it).
  bool linkBoundBlock(const ZyGeImpBoundBlock3d& block, const ZyGeImpInterval& interval) const;

  // Local closest point to a point: the minimum of the squared distance
  // started at the cursor's parameter, over the given interval or the
  // curve's; the cursor (put on this curve) ends at the minimiser's answer.
  void getLocalClosestPoints(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                             const ZyGeImpInterval* interval, const ZyGeTol& tol) const;
  // Local closest points of two curves: Newton on half the squared distance
  // from both cursors' parameters, steps clamped to the intervals (or the
  // curves' own); at most 44 steps and 4 clampings.
  void getLocalClosestPoints(const ZyGeImpCurve3d& curve, ZyGeImpPointOnCurve3d& onThis,
                             ZyGeImpPointOnCurve3d& onOther, const ZyGeImpInterval* interval1,
                             const ZyGeImpInterval* interval2, const ZyGeTol& tol) const;
  // The parameter in [from, to] whose point is nearest to the point measured
  // across the direction (plain distance for a zero direction).
  double minimalPoint(const ZyGePoint3d& point, double from, double to,
                      const ZyGeVector3d& direction, double tol) const;
  // The closest pair that involves an end point of either curve, with both
  // parameters; false (outputs untouched) when neither curve has an end.
  [[nodiscard]] bool boundaryClosestPoints(const ZyGeImpCurve3d& curve, ZyGePoint3d& pointOnThis,
                                           ZyGePoint3d& pointOnOther, double& paramOnThis,
                                           double& paramOnOther, const ZyGeTol& tol) const;
  // Takes over the offset curve of this curve and returns it, or, when this
  // curve is closed with a corner at its seam (the offset does not close),
  // a new composite of it and a circular arc of radius |d| about the seam
  // point bridging the two ends. With both arrays given they receive the
  // offset's backward runs (and the bridge when the ends overlap) in the
  // result's parameters. Null, the offset deleted, after a user break.
  ZyGeImpCurve3d* closeOffset(ZyGeImpOffsetCurve3d* offset, ZyArray<double>* lowers,
                              ZyArray<double>* uppers, const ZyGeTol& tol) const;

  // The outer boundary of a planar self-intersecting curve: appends the
  // parameter intervals of the pieces that bound its region from outside,
  // with flag 1 where the boundary runs against the curve's direction and 0
  // where it runs with it. A curve that is not planar leaves both arrays
  // untouched.
  void getOutBoundaryFromSelfIntersectingCurve(
      ZyArray<ZyGeInterval, ZyArrayObjectCopyReallocator<ZyGeInterval>>& intervals,
      ZyArray<int>& flags);

  // project() onto the plane along its normal: a new entity owned by the
  // caller, or null.
  [[nodiscard]] ZyGeImpEntity3d* orthoProject(const ZyGeImpPlanarEnt& plane,
                                              const ZyGeTol& tol) const;

  // The cache lock. Recursive, because filling a cache samples the curve,
  // which may look for the same caches again.
  std::recursive_mutex& cacheMutex() const noexcept { return m_cacheMutex; }

 private:
  mutable std::recursive_mutex m_cacheMutex;
};

static_assert(sizeof(ZyGeImpCurve3d) == sizeof(ZyGeImpEntity3d) + sizeof(std::recursive_mutex),
              "the mutex is the curve base's only field");

#endif
