// ZyGeImpHelix: the (possibly tapered) helix, tag 80. With the frame
// (O, X, Y, Z), T = 2π·turns and the radius law r(t) = r0 + k t,
// k = (r1 - r0) / T, the point at parameter t is
//
//   P(t) = O + r(t) (cos t X + sin t Y) + t W,   W = (height / T) Z.
//
// The parameter is the angle about the axis. The winding is counterclockwise
// about Z when the frame's determinant is positive (Y = Z × X), clockwise
// otherwise. Cylindrical helices, conical spirals and, with zero height,
// flat spirals and circles are all helices; below T < 1e-10 the helix is the
// single point O + r0 X. A trimmed helix keeps its radius law, rise and
// frame and only narrows its interval.
#ifndef ZYGE_IMP_HELIX_H
#define ZYGE_IMP_HELIX_H

#include "zyge_array.h"
#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZyGeImpBoundBlock3d;

class ZYGE_API ZyGeImpHelix : public ZyGeImpCurve3d {
 public:
  // Identity frame, both radii 1, one turn, height 1, interval [0, 2π].
  ZyGeImpHelix() noexcept;
  // Z = axisVec normalised ((0, 0, 1) for a zero vector); X = the part of
  // startVec normal to Z, normalised (Z's perpVector when that is zero);
  // Y = Z × X, negated for a clockwise helix. Radii, height and turns are
  // stored as absolute values; interval [0, 2π |turns|]. No notification.
  ZyGeImpHelix(const ZyGePoint3d& axisPoint, const ZyGeVector3d& axisVec,
               const ZyGeVector3d& startVec, double startRadius, double endRadius, double height,
               double turns, bool isCounterClockwise);
  // Frame, radii, turns, height and interval; notifies.
  ZyGeImpHelix(const ZyGeImpHelix& other);
  ZyGeImpHelix& operator=(const ZyGeImpHelix& other);
  ~ZyGeImpHelix() override;

  // As the constructor of the same arguments; notifies.
  ZyGeImpHelix& set(const ZyGePoint3d& axisPoint, const ZyGeVector3d& axisVec,
                    const ZyGeVector3d& startVec, double startRadius, double endRadius,
                    double height, double turns, bool isCounterClockwise);

  // ---- Getters and setters (none of the setters notifies) -------------------
  // On a trimmed helix the radii, height and turns are those of the trimmed
  // piece (measured from the axis line); a helix degenerate to a point
  // answers height and turns 0 and is edited as untrimmed.
  ZyGePoint3d axisPoint() const;
  ZyGeVector3d axisVec() const;
  ZyGeVector3d startVec() const;
  double startRadius() const;
  double endRadius() const;
  double height() const;
  double turns() const;
  // Stored values: height / turns, 0 for turns not above 1e-10.
  double turnHeight() const;
  bool isCounterClockwise() const;
  // The axis point replaces the origin; the vectors are stored as given
  // (not normalised), the other axes kept.
  void setAxisPoint(const ZyGePoint3d& point);
  void setAxisVec(const ZyGeVector3d& vec);
  void setStartVec(const ZyGeVector3d& vec);
  // A trimmed helix refits its radius law through the new radius at one end
  // and the old radius at the other end; height and turns are rescaled so
  // that the trimmed piece gets them. A trimmed helix with an empty
  // interval, or an edit whose result would not be finite, leaves the helix
  // unchanged.
  void setStartRadius(double radius);
  void setEndRadius(double radius);
  void setHeight(double height);
  void setTurns(double turns);
  // Negates Y when the winding differs.
  void setIsCounterClockwise(bool counterClockwise);

  // The stored fields.
  const ZyGeMatrix3d& frame() const noexcept { return m_frame; }
  double storedStartRadius() const noexcept { return m_startRadius; }
  double storedEndRadius() const noexcept { return m_endRadius; }
  double storedTurns() const noexcept { return m_turns; }
  double storedHeight() const noexcept { return m_height; }
  // T = 2π·turns.
  double period() const noexcept;

  // Both ends at the points of parameters 0 and T (global tolerance), each
  // within π of them.
  bool isUnTrimmed() const;

  // ---- Interval ----------------------------------------------------------------
  // The stored interval; the flags replace the lower bound by 0, the upper
  // by T.
  void getInterval(ZyGeImpInterval& interval, bool fromZero, bool toPeriod) const override;
  void getInterval(ZyGeImpInterval& interval, ZyGePoint3d& start, ZyGePoint3d& end) const override;
  // Stored as given; notifySetInterval when asked. False (nothing changed)
  // for a bound that is not finite.
  bool setInterval(const ZyGeImpInterval& interval, bool notify) override;
  // [0, T]; notifies.
  bool setInterval() override;

  // ---- Entity operations --------------------------------------------------------
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpHelix* copy() const override;
  // Same kind; degenerate helices by their degenerate entities; otherwise
  // equal frames, radius, height and pitch points and end points within tol.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  // A similarity: the frame is mapped, radii and height scaled by the
  // image length of X; turns and interval stay. Notifies.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override;
  // The same points backwards: the new P(t) is the old P(T - t); notifies.
  ZyGeImpCurve3d& reverseParam() override;
  // Re-bases a trimmed helix on an interval starting at 0, same points;
  // notifies. Untrimmed and point helices stay.
  void normalize();
  // Two new normalised pieces meeting at param (owned by the caller); both
  // null at an end point or outside the interval.
  void getSplitCurves(double param, ZyGeImpCurve3d*& first, ZyGeImpCurve3d*& second) const override;
  // Both ends on the axis: a segment (kind 23) or a position (kind 5); ends
  // that meet on less than half a turn: a position.
  bool isDegenerate(ZyGe::EntityId& kind, const ZyGeTol& tol) const override;
  bool isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol& tol) const override;
  // Flat (height 0 within tol): the plane through O normal to Z.
  bool isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const override;
  // Degenerate to a segment: the unbounded axis line.
  bool isLinear(ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const override;
  bool isPeriodic(double& period, bool flag) const override;   // false
  bool isSelfIntersecting(const ZyGeTol& tol) const override;  // false
  // Resets the record; false.
  bool intersectSelf(ZyGeCurveIntData& record, const ZyGeVector3d& normal, double distance,
                     const ZyGeTol& tol) const override;
  // Both helices, untrimmed, are equal, or equal after reversing the other.
  bool unboundedOverlap(const ZyGeImpCurve3d& curve, bool& sameDirection,
                        const ZyGeTol& tol) const override;

  // ---- Evaluation ---------------------------------------------------------------
  ZyGePoint3d evalPoint(double param) const override;
  // Derivatives 1 to min(n, 3) into derivs (logical length n).
  ZyGePoint3d evalPoint(double param, int n, ZyArray<ZyGeVector3d>& derivs) const override;
  // Through a ZyGeHelixEvalData attached to the record on first use.
  void evaluate(int n, ZyGePointOnCurve3dData& data, bool flag) const override;

  // ---- Measures, samples, bounds, closest points, derived curves (helix_queries.cpp)
  using ZyGeImpCurve3d::boundBlock;
  using ZyGeImpCurve3d::getClosestPointTo;
  using ZyGeImpCurve3d::getSamplePoints;
  // Arc length over [from, to] in closed form (negative for to < from), free
  // of cancellation also for nearly equal radii; tol is not used. A
  // non-finite bound gives NaN.
  double length(double from, double to, double tol) const override;
  // The antiderivative of sqrt(a t² + b t + c) at t, with w = 4a / (4ac - b²);
  // the fifth argument is not used. Valid for a > 0 only.
  static double lengthIntegral(double t, double c, double b, double a, double unused, double w);
  // Samples over [from, to] at `rate` per 2π of parameter, the last one at
  // `to` exactly. No samples when the count is not finite, negative or
  // beyond an array's reach; a position helix gives one sample.
  void getSamplePoints(double rate, double from, double to, ZyArray<ZyGePoint3d>& points,
                       ZyArray<double>& params, ZyArray<ZyGeVector3d>* d1,
                       ZyArray<ZyGeVector3d>* d2) const;
  // Samples whose chords stay within approxEps of a circle of the larger
  // radius: rate 64 for approxEps below 1e-10, else the chord's rate, at
  // least 8 and at most 1500 per turn. A negative or non-finite approxEps
  // gives no samples. The cursor is not used.
  void getSamplePoints(double from, double to, double approxEps, ZyGeImpPointOnCurve3d& cursor,
                       ZyArray<ZyGePoint3d>& points, ZyArray<double>& params,
                       ZyArray<ZyGeVector3d>* d1, ZyArray<ZyGeVector3d>* d2) const override;
  // n points evenly spaced over the interval (n below 2 gives none).
  void getSamplePoints(int n, ZyArray<ZyGePoint3d>& points) const;
  // The block of the piece over the range: the parallelepiped on the axis
  // of the larger end radius (keepOriented), or its axis-aligned box;
  // swelled by 1e-8. dim is not used.
  ZyGeImpBoundBlock3d boundBlock(int dim, const ZyGeImpInterval& range,
                                 bool keepOriented) const override;
  // The nearest point, searched turn by turn (turns that cannot come nearer
  // than the best so far are skipped); the cursor is bound to this helix.
  void getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                         const ZyGeTol& tol) const override;
  // Along the axis onto a plane normal to it: a flat spiral or a circular
  // arc; other projections through a NURBS approximation (null while that
  // cannot be made). A new entity owned by the caller, or null.
  ZyGeImpEntity3d* project(const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                           const ZyGeTol& tol) const override;
  // A flat helix: the helix with both radii reduced by the signed distance
  // (towards the axis for a positive distance and a counterclockwise helix
  // about the normal; exact for equal radii), a position at the axis point
  // when it collapses, and with both arrays given the range where the
  // radius turned negative. Other helices: the curve base's offset.
  ZyGeImpEntity3d* exactOffset(double distance, const ZyGeVector3d& normal, ZyArray<double>* lowers,
                               ZyArray<double>* uppers, ZyGe::OffsetCrvExtType extType,
                               const ZyGeTol& tol) const override;
  // The exact offset with its negative-radius range cut away (within the
  // helix's interval); nothing when all of it is negative.
  void getTrimmedOffset(double distance, const ZyGeVector3d& normal, ZyArray<void*>& curves,
                        ZyGe::OffsetCrvExtType extType, const ZyGeTol& tol) const override;

 private:
  // The trimmed helix's radius law through the given radius at the lower
  // end (keepUpper) or the upper end, the other end's radius kept; false
  // (nothing changed) for an empty interval or a non-finite result.
  bool refitRadii(bool keepUpper, double radius);
  // The axis line's foot of a point.
  ZyGePoint3d footOnAxis(const ZyGePoint3d& point) const;
  // The piece over [lower, upper] (a copy).
  ZyGeImpHelix piece(double lower, double upper) const;

  ZyGeMatrix3d m_frame;
  double m_startRadius;
  double m_endRadius;
  double m_turns;
  double m_height;
  ZyGeImpInterval m_interval;
};

static_assert(sizeof(ZyGeImpHelix) == sizeof(ZyGeImpCurve3d) + sizeof(ZyGeMatrix3d) +
                                          4 * sizeof(double) + sizeof(ZyGeImpInterval),
              "frame, radii, turns, height and interval after the curve base");

// The helix's evaluator cache in a cursor's record (made by evaluate, owned
// and deleted by the record): a copy of the helix mapped by the record's
// transform and the values of the last evaluated parameter.
class ZYGE_API ZyGeHelixEvalData : public ZyGeEvaluatorDataCurve {
 public:
  ZyGeHelixEvalData() noexcept;
  ZyGeHelixEvalData(const ZyGeHelixEvalData&) = delete;
  ZyGeHelixEvalData& operator=(const ZyGeHelixEvalData&) = delete;
  ~ZyGeHelixEvalData() override;

  ZyGeImpHelix m_helix;
  double m_period;
  double m_radiusRate;
  double m_radius;
  double m_cos;
  double m_sin;
  ZyGePoint3d m_origin;
  ZyGeVector3d m_xAxis;
  ZyGeVector3d m_yAxis;
  ZyGeVector3d m_zAxis;
  ZyGeVector3d m_radial;
  ZyGeVector3d m_tangent;
  ZyGeVector3d m_rise;
};

#endif
