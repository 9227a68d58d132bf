// ZyGeImpEllipArc3d: the one implementation class of circles, circular arcs,
// ellipses and elliptical arcs, in 3D and (under a 2D handle, negative tag)
// in the plane z = 0.
//
// With O the centre, M and N the (unit) major and minor axes, R and r the
// radii, the point at parameter t is
//
//   P(t) = O + R·cos(t + o)·M + r·sin(t + o)·N,
//
// where o is the parameter offset: the angle of the point at t is t + o. The
// offset lets a file or a caller keep the angles it stored while the
// parameters start where the arc was built. The normal is M × N; as t grows
// the point turns counterclockwise about it. The axes are normalised by every
// set form, and a transform re-expresses the arc on the principal axes of
// its image, so they stay orthonormal unless setAxes is given skew ones;
// every formula uses them as stored. The radii are never negative, and the
// end parameter never lies below the start parameter.
#ifndef ZYGE_IMP_ELLIP_ARC_H
#define ZYGE_IMP_ELLIP_ARC_H

#include "zyge_array.h"
#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_point.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZYGE_API ZyGeImpEllipArc3d : public ZyGeImpCurve3d {
 public:
  // The unit circle about the origin in the XY plane over [0, 2π], tag 17.
  ZyGeImpEllipArc3d() noexcept;
  // The curve base (tag, fresh mutex, no links) and every field.
  ZyGeImpEllipArc3d(const ZyGeImpEllipArc3d& other) noexcept;
  // Full circle: set(center, normal, radius).
  ZyGeImpEllipArc3d(const ZyGePoint3d& center, const ZyGeVector3d& normal, double radius);
  // Full ellipse: set(center, majorAxis, minorAxis, majorRadius, minorRadius).
  ZyGeImpEllipArc3d(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                    const ZyGeVector3d& minorAxis, double majorRadius, double minorRadius);
  // Elliptical arc between two angles.
  ZyGeImpEllipArc3d(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                    const ZyGeVector3d& minorAxis, double majorRadius, double minorRadius,
                    double startAngle, double endAngle);
  // Circular arc from p1 through p2 to p3.
  ZyGeImpEllipArc3d(const ZyGePoint3d& p1, const ZyGePoint3d& p2, const ZyGePoint3d& p3);
  // Zero fields, tag 17, then the fillet / tangent-circle set below.
  ZyGeImpEllipArc3d(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2, double radius,
                    double& param1, double& param2, bool& success);
  ZyGeImpEllipArc3d(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                    const ZyGeImpCurve3d& curve3, double& param1, double& param2, double& param3,
                    bool& success);
  ~ZyGeImpEllipArc3d() override;
  // The curve base's assignment (tag only), then every field; notifies.
  ZyGeImpEllipArc3d& operator=(const ZyGeImpEllipArc3d& other);

  // ---- Definition ------------------------------------------------------------
  // Full circle about the normal: M = normal.perpVector() normalised,
  // N = normal × M normalised, both radii |radius|, range [0, 2π], offset 0.
  ZyGeImpEllipArc3d& set(const ZyGePoint3d& center, const ZyGeVector3d& normal, double radius);
  // Full ellipse: each axis normalised and reversed for a negative radius,
  // the radii stored as absolute values, range [0, 2π], offset 0.
  ZyGeImpEllipArc3d& set(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                         const ZyGeVector3d& minorAxis, double majorRadius, double minorRadius);
  // As the full ellipse over [startAngle, endAngle], the end raised by whole
  // turns while below the start; offset 0.
  ZyGeImpEllipArc3d& set(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                         const ZyGeVector3d& minorAxis, double majorRadius, double minorRadius,
                         double startAngle, double endAngle);
  // Circular arc from p1 through p2 to p3, counterclockwise about
  // (p2 - p1) × (p3 - p1). Collinear or coincident points give the flat arc
  // of minor radius 0 over [0, π] from p3 (parameter 0) to p1 (parameter π).
  ZyGeImpEllipArc3d& set(const ZyGePoint3d& p1, const ZyGePoint3d& p2, const ZyGePoint3d& p3);

  // ---- Arcs tangent to curves ------------------------------------------------------
  // Tolerances are ZyGeContext::gTol; the parameters are read as starting
  // values (they choose among the solutions) and receive the tangency
  // parameters on success. On failure the arc keeps its definition, except
  // where noted.
  //
  // The fillet of radius |radius| between two coplanar curves: the centre is
  // where their offsets toward each other's hint meet (near the hints), and
  // the arc runs from the tangency on curve1 to the one on curve2 the short
  // way past the corner of the two tangent lines. False for non-coplanar
  // curves, parallel tangents at the hints, offsets that do not meet; and
  // for a resulting arc that is degenerate or closed (the arc then holds it).
  ZyGeImpEllipArc3d& set(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2, double radius,
                         double& param1, double& param2, bool& success);
  // The full circle in the XY plane tangent to three 2D curves (Newton on the
  // tangency parameters, at most 66 steps; three lines are solved in closed
  // form). False for a curve that is not 2D and when the iteration does not
  // settle (the parameters then hold the last iterates).
  ZyGeImpEllipArc3d& set(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                         const ZyGeImpCurve3d& curve3, double& param1, double& param2,
                         double& param3, bool& success);
  // The circle in the XY plane tangent to three lines (their x and y), the
  // one of the up to four that passes nearest the lines' points at the hints.
  ZyGeImpEllipArc3d& set(const ZyGeImpLinearEnt3d& line1, const ZyGeImpLinearEnt3d& line2,
                         const ZyGeImpLinearEnt3d& line3, double& param1, double& param2,
                         double& param3, bool& success);

  const ZyGePoint3d& center() const noexcept { return m_center; }
  const ZyGeVector3d& majorAxis() const noexcept { return m_majorAxis; }
  const ZyGeVector3d& minorAxis() const noexcept { return m_minorAxis; }
  double majorRadius() const noexcept { return m_majorRadius; }
  double minorRadius() const noexcept { return m_minorRadius; }
  // majorAxis × minorAxis (unit only while the axes are orthonormal).
  ZyGeVector3d normal() const;

  // Each notifies the modification.
  ZyGeImpEllipArc3d& setCenter(const ZyGePoint3d& center);
  // Absolute values; a negative radius reverses its axis.
  ZyGeImpEllipArc3d& setRadii(double majorRadius, double minorRadius);
  // Each axis normalised with ZyGeContext::gTol; no orthogonalisation.
  ZyGeImpEllipArc3d& setAxes(const ZyGeVector3d& majorAxis, const ZyGeVector3d& minorAxis);

  // ---- Range and angles -------------------------------------------------------
  // (true, *): [end - 2π, end]; (false, true): [start, start + 2π]; else
  // [start, end]. The bounds are written and marked bounded; the interval's
  // tolerance stays as it was.
  void getInterval(ZyGeImpInterval& interval, bool fullTurnToEnd,
                   bool fullTurnFromStart) const override;
  // The points at the start and end parameters, then the interval.
  void getInterval(ZyGeImpInterval& interval, ZyGePoint3d& start, ZyGePoint3d& end) const override;
  ZyGePoint3d startPoint() const;
  ZyGePoint3d endPoint() const;
  // Start = lower bound, end = upper bound raised by whole turns while below
  // the start; notifySetInterval when asked. False (nothing changed) for a
  // bound that is not finite.
  bool setInterval(const ZyGeImpInterval& interval, bool notify) override;
  // The full turn [0, 2π]; always notifies.
  bool setInterval() override;
  // The range from the point p1 to the point p2 along the arc (equal points:
  // the full turn starting there); angles next to 0, π and 2π are snapped
  // when the point is the arc's point there.
  bool setInterval(const ZyGePoint3d& p1, const ZyGePoint3d& p2, bool notify, const ZyGeTol& tol);

  double startAngle() const noexcept { return m_startParam + m_paramOffset; }
  double endAngle() const noexcept { return m_endParam + m_paramOffset; }
  // Parameters = angles - offset, the end raised by whole turns while below
  // the start; notifySetInterval when asked.
  void setAngles(double startAngle, double endAngle, bool notify);

  double paramOffset() const noexcept { return m_paramOffset; }
  // Moves both parameters by the change of offset, so that the angles and
  // every point stay; no notification.
  void setParamOffset(double offset);

  // The same arc travelled the other way: the point at t becomes the one
  // that was at start + end - t; notifies.
  ZyGeImpCurve3d& reverseParam() override;
  // Brings the start into [0, 2π] (a closed arc: into (0.01 - 2π, 0.01]),
  // the end after it; whether the arc is closed. No notification.
  bool normalizeAngles();
  // The angle brought into [-0.1, 2π - 0.1).
  double adjustParam(double angle) const;
  // Brings a parameter into the range, or for one in the gap after the end,
  // to the representative nearer to the arc.
  void normalizeParam(double& param) const;

  // ---- Entity operations --------------------------------------------------------
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  // 17, or the absolute entity tag for the public kind.
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpEllipArc3d* copy() const override;
  // Every point maps exactly: the new P(t) is matrix·P(t). The mapped
  // semi-axis vectors are conjugate semi-diameters of the image; its
  // principal axes become the (unit, orthogonal) axes, the radii their
  // lengths, and their angle moves into the offset. Similarities keep the
  // axes' directions and the offset.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override;
  ZyGeImpEntity3d& translateBy(const ZyGeVector3d& vector) override;
  ZyGeImpEntity3d& scaleBy(double factor, const ZyGePoint3d& base) override;
  // Same public kind, centre, start and end points, and normal (circular)
  // or scaled axes up to a common sign (elliptical).
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  // Tagged as a circular arc, or radii equal within the point tolerance.
  bool isCircular(const ZyGeTol& tol) const;
  // Both radii zero, or a short arc whose ends meet: a point (5, or 4 under a
  // 2D handle); one radius zero: a segment (23, or 22).
  bool isDegenerate(ZyGe::EntityId& kind, const ZyGeTol& tol) const override;
  // The point or segment as a new entity owned by the caller.
  bool isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol& tol) const override;

  // ---- Evaluation, membership and measures -------------------------------------
  // P(t); the angle t + offset is reduced by adjustParam first.
  ZyGePoint3d evalPoint(double param) const override;
  // The point; derivs gets logical length n and derivatives 1 to min(n, 3).
  ZyGePoint3d evalPoint(double param, int n, ZyArray<ZyGeVector3d>& derivs) const override;
  // Point and derivatives 1 to min(n, 3) not yet in the record, with the
  // record's transform applied, through a ZyGeEllipEvalData attached to the
  // record on first use. The flag is not used.
  void evaluate(int n, ZyGePointOnCurve3dData& data, bool flag) const override;

  // isOn(point, scratch parameter, tol).
  bool isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  // On the arc's plane and on the ellipse within tol, at an angle inside the
  // range (or at an end point); param gets the parameter, moved by whole
  // turns into the range (a value in the gap for an end point reached
  // from there).
  bool isOn(const ZyGePoint3d& point, double& param, const ZyGeTol& tol) const override;
  // Whether the parameter, moved by whole turns, falls in the range (or
  // names an end point).
  bool isOn(double param, const ZyGeTol& tol) const override;
  // The parameter of the point's angle, brought into the range or to the
  // nearer side of the gap; 0 on the axis through the centre.
  double paramOf(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  // Whether the point's angle lies in the range, or the point is an end
  // point within tol; the distance from the ellipse does not count.
  bool isWithinBounds(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  // closestPointTo(point, scratch parameter, tol).
  ZyGePoint3d closestPointTo(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  using ZyGeImpCurve3d::closestPointTo;

  // Range longer than 3π/2 whose end points meet within tol.
  bool isClosed(const ZyGeTol& tol) const override;
  // Always: an arc lies in its plane.
  bool isPlanar(const ZyGeTol& tol) const;
  // The plane through the centre spanned by the axes; true.
  bool isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const override;
  // Never; the line is not touched.
  bool isLinear(ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const override;
  // Period 2π; true when asked to treat the arc as periodic, else isClosed.
  bool isPeriodic(double& period, bool flag) const override;

  // A circle: the radius times the angle swept forward from `from` to `to`,
  // whatever the arc's own range (parameters a whole turn apart with equal
  // points sweep 2π). Otherwise the quadrature of the curve base.
  double length(double from, double to, double tol) const override;
  // A circle: from ± length / R, brought to the range by normalizeParam.
  // Otherwise the inversion of the curve base.
  double paramAtLength(double from, double length, bool forward, double tol) const override;
  // The signed area between the piece [from, to] and its chord,
  // R r (x - sin x) / 2 with x = to - from (times |M × N|, 1 unless a
  // transform sheared the axes); false when |x| > 2π. tol is not used.
  bool area(double from, double to, double& result, const ZyGeTol& tol) const override;
  // Two new arcs meeting at the point at param (owned by the caller); both
  // null when the point lies in the gap or at an end.
  void getSplitCurves(double param, ZyGeImpCurve3d*& first, ZyGeImpCurve3d*& second) const override;

  // ---- Samples, bounds, extremes, offsets and tangents (ellip_arc_queries.cpp)
  using ZyGeImpCurve3d::boundBlock;
  using ZyGeImpCurve3d::getSamplePoints;
  // Samples from `from` to `to` (either direction) at an exact angular step
  // whose chords stay within approxEps of the curve: the step of a circle of
  // the larger radius (an affine image of a circle strays from its chords
  // by at most the larger radius times the unit circle's sagitta). At most
  // 1500 segments; approxEps 0 gives 64, a zero radius one. The first and
  // last samples are the exact points at `from` and `to`. A non-finite end
  // gives no samples. The cursor is not used.
  void getSamplePoints(double from, double to, double approxEps, ZyGeImpPointOnCurve3d& cursor,
                       ZyArray<ZyGePoint3d>& points, ZyArray<double>& params,
                       ZyArray<ZyGeVector3d>* d1, ZyArray<ZyGeVector3d>* d2) const override;
  // The block of the arc over the range from the analytic extremes: an
  // axis-aligned box, or (keepOriented) a flat parallelepiped in the arc's
  // plane along the chord; swollen by 1e-8. The range is set on the arc for
  // the computation (listeners see it) and restored, under the cache lock.
  // dim is not used.
  ZyGeImpBoundBlock3d boundBlock(int dim, const ZyGeImpInterval& range,
                                 bool keepOriented) const override;
  // The parameter of the arc point farthest along the direction (the start
  // for a direction along the normal or a zero one); always true.
  bool getFarthestPoint(const ZyGeVector3d& direction, double& param) override;
  // A circular arc: the concentric arc offset by the distance in its plane
  // (towards the centre for a normal along the arc's), a position at the
  // centre when it shrinks to it, the reversed circle (ranges recorded as
  // wholly inverted) beyond it; the copy links this arc as its base. Other
  // arcs: the curve base's offset. A new entity owned by the caller.
  ZyGeImpEntity3d* exactOffset(double distance, const ZyGeVector3d& normal, ZyArray<double>* lowers,
                               ZyArray<double>* uppers, ZyGe::OffsetCrvExtType extType,
                               const ZyGeTol& tol) const override;
  // Sets the line to the tangent line through a point of the arc's plane
  // (the gradient of the ellipse's level set at p, turned about the normal):
  // for a point of a circle the line through it against the direction of
  // travel. False for a point on the axis or off the plane.
  bool tangent(const ZyGePoint3d& point, ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const;
  // The tangency points on the arc of the tangent lines from the point
  // (moved along the normal into the plane): 0 to 2 cursors set, in order.
  int tangent(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& first, ZyGeImpPointOnCurve3d& second,
              const ZyGeTol& tol) const;

  // ---- Closest and normal points (ellip_arc_closest.cpp) ---------------------
  using ZyGeImpCurve3d::getClosestPointTo;
  // The arc point nearest to the point, param its parameter within the
  // range: the radial foot for a circle, the multiplier equation of the
  // ellipse (safeguarded Newton, at most 88 steps, no allocation) otherwise;
  // the nearer end (the start on a tie) when no interior candidate is
  // strictly nearer. A non-finite point gives the start at once.
  ZyGePoint3d closestPointTo(const ZyGePoint3d& point, double& param,
                             const ZyGeTol& tol) const override;
  void getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                         const ZyGeTol& tol) const override;
  // Lines and coplanar circles in closed form; other pairs generically.
  void getClosestPointTo(const ZyGeImpCurve3d& curve, ZyGeImpPointOnCurve3d& onThis,
                         ZyGeImpPointOnCurve3d& onOther, const ZyGeTol& tol) const override;
  void getClosestPointToLine(const ZyGeImpLinearEnt3d& line, ZyGeImpPointOnCurve3d& onThis,
                             ZyGeImpPointOnCurve3d& onLine, const ZyGeTol& tol) const;
  void getClosestPointToArc(const ZyGeImpEllipArc3d& other, ZyGeImpPointOnCurve3d& onThis,
                            ZyGeImpPointOnCurve3d& onOther, const ZyGeTol& tol) const;
  // A circular arc: the radial foot on the arc nearer to the cursor's
  // point; false (cursor untouched) for a point off the plane, the centre,
  // or no foot on the arc. Other arcs: the generic body.
  bool getNormalPoint(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                      const ZyGeTol& tol) const override;

  // ---- Plane, line and circle intersections (ellip_arc_int.cpp) --------------
  // The arc's plane: origin the centre, axes the major and minor axes.
  void getPlane(ZyGeImpPlanarEnt& plane) const;
  // Strictly inside the full ellipse, in its plane (not on the curve).
  bool isInside(const ZyGePoint3d& point, const ZyGeTol& tol) const;
  // The points where the arc meets the planar entity (within both bounds):
  // count and p1, p2; a tangency within tol gives one point and `tangent`;
  // a cut very near a tangency also gives the two exact crossings as extra
  // points. False with nothing for a parallel plane.
  bool intersectWithPlane(const ZyGeImpPlanarEnt& plane, int& count, ZyGePoint3d& p1,
                          ZyGePoint3d& p2, int& extraCount, ZyGePoint3d& extra1,
                          ZyGePoint3d& extra2, bool& tangent, const ZyGeTol& tol) const;
  bool intersectWithPlane(const ZyGeImpPlanarEnt& plane, int& count, ZyGePoint3d& p1,
                          ZyGePoint3d& p2, bool& tangent, const ZyGeTol& tol) const;
  // The points common to the arc and the linear entity, within both bounds.
  bool intersectWithLine(const ZyGeImpLinearEnt3d& line, int& count, ZyGePoint3d& p1,
                         ZyGePoint3d& p2, bool& tangent, const ZyGeTol& tol) const;
  // The points common to two circular arcs (each taken with its major
  // radius), within both bounds, the same in either order.
  bool intersectWithArc(const ZyGeImpEllipArc3d& other, int& count, ZyGePoint3d& p1,
                        ZyGePoint3d& p2, bool& tangent, const ZyGeTol& tol) const;

  // ---- Intersection records (ellip_arc_int.cpp) ------------------------------
  using ZyGeImpCurve3d::intersectWith;
  // Lines and circular arcs in closed form with crossing configurations
  // about the normal; other partners are asked first, then the generic
  // engine (on one turn of an arc whose range winds more than once). The
  // record is in the caller's order.
  bool intersectWith(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal,
                     ZyGeCurveIntData& record, const ZyGeTol& tol) const override;
  // Two ranges of one arc never cross: the record is reset, false.
  bool intersectWith(const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                     const ZyGeVector3d& normal, ZyGeCurveIntData& record,
                     const ZyGeTol& tol) const override;
  // The self-intersections of the offset of a non-circular arc at the
  // distance towards its concave side, in closed form.
  bool intersectSelf(ZyGeCurveIntData& record, const ZyGeVector3d& normal, double distance,
                     const ZyGeTol& tol) const override;
  bool isSelfIntersecting(const ZyGeTol& tol) const override;  // false
  // The other curve is an arc on the same full circle or ellipse.
  bool unboundedOverlap(const ZyGeImpCurve3d& curve, bool& sameDirection,
                        const ZyGeTol& tol) const override;

  // ---- Projection (ellip_arc_project.cpp) -------------------------------------
  // The parallel projection onto the plane along the direction (along the
  // plane's normal for a direction parallel to the plane): an arc whose
  // point at t is the image of this arc's point at t, a segment, or a
  // position; a new entity owned by the caller, null only for a degenerate
  // arc without an image.
  ZyGeImpEntity3d* project(const ZyGeImpPlanarEnt& plane, const ZyGeVector3d& direction,
                           const ZyGeTol& tol) const override;
  // The arc point whose image under the affine map is the point: the cursor
  // gets its parameter; true when that image is the point within tol and
  // the parameter lies in the range.
  bool reverseMap(const ZyGePoint3d& point, const ZyGeMatrix3d& matrix,
                  ZyGeImpPointOnCurve3d& cursor, const ZyGeTol& tol) const;
  bool reverseProject(const ZyGeImpPointOnCurve3d& pointOnProjection, const ZyGeImpPlanarEnt& plane,
                      const ZyGeVector3d& direction, ZyGeImpPointOnCurve3d& cursor,
                      const ZyGeTol& tol) const override;
  // Up to two arc points whose projections along the direction lie on the
  // line, with the matching line points.
  bool projIntersectWith(const ZyGeImpLinearEnt3d& line, const ZyGeVector3d& direction, int& count,
                         ZyGePoint3d& onArc1, ZyGePoint3d& onArc2, ZyGePoint3d& onLine1,
                         ZyGePoint3d& onLine2, const ZyGeTol& tol) const;

 private:
  // The full-ellipse definition without the announcement.
  void assignEllipse(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                     const ZyGeVector3d& minorAxis, double majorRadius, double minorRadius);

  ZyGePoint3d m_center;
  ZyGeVector3d m_majorAxis;
  ZyGeVector3d m_minorAxis;
  double m_minorRadius;
  double m_majorRadius;
  double m_startParam;
  double m_endParam;
  double m_paramOffset;
};

static_assert(sizeof(ZyGeImpEllipArc3d) ==
                  sizeof(ZyGeImpCurve3d) + 3 * sizeof(ZyGePoint3d) + 5 * sizeof(double),
              "centre, axes, radii, range and offset after the curve base");

// The arc's evaluator cache in a cursor's record (made by evaluate, owned and
// deleted by the record): a private copy of the arc, mapped by the record's
// transform, whose axes hold the semi-axis vectors R·M and r·N (its radius
// fields stay as copied), and the cosine and sine of the angle of the
// record's parameter.
class ZYGE_API ZyGeEllipEvalData : public ZyGeEvaluatorDataCurve {
 public:
  ZyGeEllipEvalData() noexcept;
  ZyGeEllipEvalData(const ZyGeEllipEvalData&) = delete;
  ZyGeEllipEvalData& operator=(const ZyGeEllipEvalData&) = delete;
  ~ZyGeEllipEvalData() override;

  ZyGeImpEllipArc3d scaledArc;
  double cosAngle;
  double sinAngle;
};

// The sine and cosine of the first root of a cos² + b sin cos - a sin² = 0,
// solved with tolerance tol; false (nothing written) when there is none:
// a and b both zero or not finite.
[[nodiscard]] ZYGE_API bool solveTrigEquation(double a, double b, double tol, double& sine,
                                              double& cosine);

// True when the angle, moved by whole turns, lies in [low - tol, high + tol];
// the moved angle is written back.
ZYGE_API bool ZyGe_isCircularBetween(double low, double high, double& angle, double tol);

#endif
