// ZyGeImpLinearEnt3d: unbounded lines, rays and line segments. A straight
// curve is a base point, a direction (kept as given, never normalised by
// construction) and a parameter interval; the point at t is base + t·dir for
// every t, and the interval bounds the curve. The entity tag records the
// public kind (3D: 19 line, 27 ray, 23 segment; 2D: -18, -26, -22).
#ifndef ZYGE_IMP_LINEAR_H
#define ZYGE_IMP_LINEAR_H

#include "zyge_array.h"
#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZYGE_API ZyGeImpLinearEnt3d : public ZyGeImpCurve3d {
 public:
  // Through the origin along (1, 0, 0), unbounded (tag 19).
  ZyGeImpLinearEnt3d() noexcept;
  // Through the origin along (1, 0, 0): (false, false) unbounded (19);
  // (true, true) [0, 1] (23); (true, false) [0, +inf) and (false, true)
  // (-inf, 0] (27).
  ZyGeImpLinearEnt3d(bool boundedBelow, bool boundedAbove) noexcept;
  // The first flag bounds the line below at 0, the second above at 1 (so a
  // one-sided form bounded above is (-inf, 1]); tags as above.
  ZyGeImpLinearEnt3d(const ZyGePoint3d& base, const ZyGeVector3d& direction, bool boundedBelow,
                     bool boundedAbove) noexcept;
  // Base p1, direction p2 - p1, flags as above.
  ZyGeImpLinearEnt3d(const ZyGePoint3d& p1, const ZyGePoint3d& p2, bool boundedBelow,
                     bool boundedAbove) noexcept;
  // Tag, base, direction and interval; no links.
  ZyGeImpLinearEnt3d(const ZyGeImpLinearEnt3d& other) noexcept;
  // Zero base and direction, then the tangent-line set forms below (the
  // two-curve form drops its success flag).
  ZyGeImpLinearEnt3d(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2, double& param1,
                     double& param2);
  ZyGeImpLinearEnt3d(const ZyGeImpCurve3d& curve, const ZyGePoint3d& point, double& param,
                     bool& success);
  ~ZyGeImpLinearEnt3d() override;
  // Tag, base, direction and interval; notifies the modification.
  ZyGeImpLinearEnt3d& operator=(const ZyGeImpLinearEnt3d& other);

  // The axes through the origin, unbounded.
  static const ZyGeImpLinearEnt3d kXAxis;
  static const ZyGeImpLinearEnt3d kYAxis;
  static const ZyGeImpLinearEnt3d kZAxis;

  // ---- Definition ------------------------------------------------------------
  // The interval becomes unbounded, then the first flag bounds it below at 0
  // and the second above at 1. The tag changes only when the kind (line, ray,
  // segment) does, so a 2D tag of the same kind stays; notifies.
  ZyGeImpLinearEnt3d& set(const ZyGePoint3d& base, const ZyGeVector3d& direction, bool boundedBelow,
                          bool boundedAbove);
  ZyGeImpLinearEnt3d& set(const ZyGePoint3d& p1, const ZyGePoint3d& p2, bool boundedBelow,
                          bool boundedAbove);

  // ---- Tangent segments ---------------------------------------------------------
  // Both forms first make the line a segment ([0, 1], tag 23) and notify.
  //
  // The common tangent of two curves in the plane z = 0: Newton on
  // (T1 x D, T2 x D) = 0 with D = P2 - P1, from the starting parameters. On
  // success the segment runs from the tangency point on curve 1 to the one on
  // curve 2 at the returned parameters; success needs both a settled step
  // (below pointTol of ZyGeContext::gTol) and a residual angle between the
  // segment and both tangents below its vectorTol. On failure the segment
  // holds the last iterate.
  ZyGeImpLinearEnt3d& set(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                          double& param1, double& param2, bool& success);
  // The segment from point to the tangency point of a line through it and
  // the planar curve, the tangency nearest to the starting parameter (across
  // the seam of a closed curve); open-ended curves are searched within
  // +/-1000 of the parameter origin. False for a non-planar curve or a point
  // off its plane (the line keeps its base and direction) and when no
  // tangency is found; a point on the curve gives the zero-length segment
  // there and true.
  ZyGeImpLinearEnt3d& set(const ZyGeImpCurve3d& curve, const ZyGePoint3d& point, double& param,
                          bool& success);

  const ZyGePoint3d& pointOnLine() const noexcept { return m_base; }
  // The unit direction (normalised with ZyGeContext::gTol; a zero direction
  // stays zero).
  ZyGeVector3d direction() const;
  // The points at the stored bound values, whatever the bounded flags.
  ZyGePoint3d startPoint() const;
  ZyGePoint3d endPoint() const;
  ZyGePoint3d midPoint() const;
  // The point at (1 - s)·lower + s·upper.
  ZyGePoint3d baryComb(double s) const;
  // The unbounded line with this base and direction.
  void getLine(ZyGeImpLinearEnt3d& line) const;
  // Unit direction with the bounds scaled so that the curve keeps its points.
  // Announces nothing: it serves temporary copies.
  void normalizeDirection();

  // ---- Identity ----------------------------------------------------------------
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  // 21, or the absolute entity tag for the public kind.
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpLinearEnt3d* copy() const override;
  // Same public kind, equal bases and direction vectors, bounded on the same
  // sides with equal end points.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  // isEqualTo of copies with unit directions: the same point set, whatever
  // the speed of the parameterisation.
  bool isGeometricallyEqual(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;

  // ---- Transforms ----------------------------------------------------------------
  // The base as a point, the direction as a vector; notifyTransformed.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override;
  ZyGeImpEntity3d& translateBy(const ZyGeVector3d& vector) override;

  // ---- Interval ------------------------------------------------------------------
  // (false, false): the interval. (false, true): the lower side only.
  // (true, false): the upper side only. (true, true): unbounded.
  void getInterval(ZyGeImpInterval& interval, bool dropLower, bool dropUpper) const override;
  // The interval; start and end get the points at the bounded ends and are
  // left as passed on open sides.
  void getInterval(ZyGeImpInterval& interval, ZyGePoint3d& start, ZyGePoint3d& end) const override;
  // Bounds, tolerance and flags; notifySetInterval when asked.
  bool setInterval(const ZyGeImpInterval& interval, bool notify) override;
  // The natural interval of the kind: [0, 1], [0, +inf), (-inf, 0] or
  // unbounded; notifySetInterval.
  bool setInterval() override;
  // Runs the same point set backwards; notifies.
  ZyGeImpCurve3d& reverseParam() override;

  // ---- Evaluation ----------------------------------------------------------------
  ZyGePoint3d evalPoint(double param) const override;
  // derivs gets length n: entry 0 the direction, entries 1 and 2 zero.
  ZyGePoint3d evalPoint(double param, int n, ZyArray<ZyGeVector3d>& derivs) const override;
  // Point, first derivative and zero second and third derivatives, from the
  // line cached in the record (with the record's transform applied).
  void evaluate(int n, ZyGePointOnCurve3dData& data, bool flag) const override;

  // ---- Shape -------------------------------------------------------------------
  bool isPeriodic(double& period, bool flag) const override;  // false
  // A zero direction within tol: kind 5, or 4 under a 2D handle.
  bool isDegenerate(ZyGe::EntityId& kind, const ZyGeTol& tol) const override;
  // A new position at the base (owned by the caller) when degenerate, else null.
  bool isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol& tol) const override;
  // Two new curves meeting at the point at param (owned by the caller); both
  // null when param lies outside the interval or at an end point.
  void getSplitCurves(double param, ZyGeImpCurve3d*& first, ZyGeImpCurve3d*& second) const override;
  // Becomes the segment from point to the end point (atStart) or from the
  // start point to point.
  bool tweak(bool atStart, const ZyGePoint3d& point) override;

  // ---- Queries (closed forms; curves/linear_queries.cpp) ------------------------
  using ZyGeImpCurve3d::boundBlock;
  using ZyGeImpCurve3d::closestPointTo;
  using ZyGeImpCurve3d::getClosestPointTo;
  using ZyGeImpCurve3d::intersectWith;
  using ZyGeImpCurve3d::isOn;
  using ZyGeImpCurve3d::isWithinBounds;

  // t = ((P - B)·d)/(d·d) (0 for a zero direction), clamped to the bounded
  // ends; the point at t goes to `closest`.
  double closestParamTo(const ZyGePoint3d& point, ZyGePoint3d& closest, const ZyGeTol& tol) const;
  ZyGePoint3d closestPointTo(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  ZyGePoint3d closestPointTo(const ZyGePoint3d& point, double& param,
                             const ZyGeTol& tol) const override;
  // Linear partner: closestPointToLine; otherwise the partner answers.
  ZyGePoint3d closestPointTo(const ZyGeImpCurve3d& curve, ZyGePoint3d& pointOnOther,
                             const ZyGeTol& tol) const override;
  void getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                         const ZyGeTol& tol) const override;
  void getClosestPointTo(const ZyGeImpCurve3d& curve, ZyGeImpPointOnCurve3d& onThis,
                         ZyGeImpPointOnCurve3d& onOther, const ZyGeTol& tol) const override;
  // False when the foot of the perpendicular lies outside the bounds.
  bool getNormalPoint(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                      const ZyGeTol& tol) const override;
  // The closest pair of two bounded lines; the point on this line is
  // returned, the partner written out.
  ZyGePoint3d closestPointToLine(const ZyGeImpLinearEnt3d& other, ZyGePoint3d& pointOnOther,
                                 const ZyGeTol& tol) const;

  // Unclamped ((P - B)·d)/(d·d); not finite for a zero direction.
  double paramOf(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  bool isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  bool isOn(const ZyGePoint3d& point, double& param, const ZyGeTol& tol) const override;
  bool isOn(double param, const ZyGeTol& tol) const override;
  // Lies in the plane (unbounded): base on it, direction across its normal.
  bool isOn(const ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const;
  bool isWithinBounds(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  bool isClosed(const ZyGeTol& tol) const override;  // false

  // Pair with a linear partner in closed form (overlaps and touching ends
  // for parallel lines); other partners answer with the order reversed.
  bool intersectWith(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal,
                     ZyGeCurveIntData& record, const ZyGeTol& tol) const override;
  bool intersectWith(const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                     const ZyGeVector3d& normal, ZyGeCurveIntData& record,
                     const ZyGeTol& tol) const override;
  bool intersectSelf(ZyGeCurveIntData& record, const ZyGeVector3d& normal, double distance,
                     const ZyGeTol& tol) const override;
  bool isSelfIntersecting(const ZyGeTol& tol) const override;  // false
  [[nodiscard]] bool intersectNonParallel(const ZyGeImpLinearEnt3d& other, ZyGePoint3d& point,
                                          const ZyGeTol& tol) const;
  [[nodiscard]] bool intersectWithLine(const ZyGeImpLinearEnt3d& other, ZyGePoint3d& point,
                                       const ZyGeTol& tol) const;
  [[nodiscard]] bool intersectWithPlane(const ZyGeImpPlanarEnt& plane, ZyGePoint3d& point,
                                        const ZyGeTol& tol) const;
  // Where the lines meet seen along `viewDir`: p1 on this line, p2 on the other.
  [[nodiscard]] bool projIntersectWith(const ZyGeImpLinearEnt3d& other, const ZyGeVector3d& viewDir,
                                       ZyGePoint3d& p1, ZyGePoint3d& p2, const ZyGeTol& tol) const;
  // The common part of two colinear lines as a new copy of this line (owned
  // by the caller) bounded to this line's range of it; null and false when
  // they do not overlap.
  [[nodiscard]] bool overlap(const ZyGeImpLinearEnt3d& other, ZyGeImpLinearEnt3d*& result,
                             const ZyGeTol& tol) const;
  bool unboundedOverlap(const ZyGeImpCurve3d& curve, bool& sameDirection,
                        const ZyGeTol& tol) const override;

  bool isParallelTo(const ZyGeImpLinearEnt3d& other, const ZyGeTol& tol) const;
  bool isPerpendicularTo(const ZyGeImpLinearEnt3d& other, const ZyGeTol& tol) const;
  bool isParallelTo(const ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const;
  bool isPerpendicularTo(const ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const;
  bool isColinearTo(const ZyGeImpLinearEnt3d& other, const ZyGeTol& tol) const;
  void getPerpPlane(const ZyGePoint3d& point, ZyGeImpPlanarEnt& plane) const;
  void getBisector(ZyGeImpPlanarEnt& plane) const;
  bool isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const override;
  bool isLinear(ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const override;

  double length(double from, double to, double tol) const override;
  double paramAtLength(double datum, double length, bool forward, double tol) const override;
  bool area(double from, double to, double& result, const ZyGeTol& tol) const override;
  bool getFarthestPoint(const ZyGeVector3d& direction, double& param) override;
  // Open sides reach to +-1e12; swollen by 1e-8.
  ZyGeImpBoundBlock3d boundBlock(int dim, const ZyGeImpInterval& range,
                                 bool keepOriented) const override;
  // The parameter range of the block's eight corners' closest points.
  void projectBlockTo(const ZyGeImpBoundBlock3d& block, ZyGeImpInterval& range) const;

  // A position when the direction runs along the projection, else a line
  // bounded on the same sides (owned by the caller); null for a projection
  // direction lying in the plane.
  ZyGeImpEntity3d* project(const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                           const ZyGeTol& tol) const override;
  bool reverseProject(const ZyGeImpPointOnCurve3d& pointOnProjection, const ZyGeImpPlanarEnt& plane,
                      const ZyGeVector3d& direction, ZyGeImpPointOnCurve3d& cursor,
                      const ZyGeTol& tol) const override;
  ZyGeImpEntity3d* exactOffset(double distance, const ZyGeVector3d& normal, ZyArray<double>* lowers,
                               ZyArray<double>* uppers, ZyGe::OffsetCrvExtType extType,
                               const ZyGeTol& tol) const override;
  void getTrimmedOffset(double distance, const ZyGeVector3d& normal, ZyArray<void*>& curves,
                        ZyGe::OffsetCrvExtType extType, const ZyGeTol& tol) const override;
  // Becomes the segment from its start to the following colinear line's end
  // (a gap between the two is bridged). The other line follows when it runs
  // the same way, starts at or beyond this start and ends beyond this end by
  // more than tol.pointTol; otherwise false and this line is unchanged.
  bool joinWith(ZyGeImpCurve3d* other, const ZyGeTol& tol);
  ZyGeImpCurve3d* join(ZyGeImpCurve3d* curve, const ZyGeTol& tol) const override;

 private:
  ZyGePoint3d m_base;
  ZyGeVector3d m_direction;
  ZyGeImpInterval m_interval;
};

static_assert(sizeof(ZyGeImpLinearEnt3d) ==
                  sizeof(ZyGeImpCurve3d) + 2 * sizeof(ZyGePoint3d) + sizeof(ZyGeImpInterval),
              "base point, direction and interval after the curve base");

// The evaluator cache of lines: a copy of the evaluated line with the
// cursor's transform applied.
// Moves the cursor to t; Q its point, T its first derivative, D = P - Q and
// f = (T x D)·N, zero where the line from Q to P touches the curve at Q as
// seen along N.
ZYGE_API void outOfParallel(const ZyGePoint3d& P, const ZyGeVector3d& N,
                            ZyGeImpPointOnCurve3d& cursor, double t, ZyGePoint3d& Q,
                            ZyGeVector3d& T, ZyGeVector3d& D, double& f);

class ZYGE_API ZyGeLineEvalData final : public ZyGeEvaluatorDataCurve {
 public:
  ZyGeLineEvalData() noexcept = default;
  explicit ZyGeLineEvalData(const ZyGeImpLinearEnt3d& evaluated) noexcept : line(evaluated) {}
  ~ZyGeLineEvalData() override;

  ZyGeImpLinearEnt3d line;
};

#endif
