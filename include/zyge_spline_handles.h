// Spline handles: the spline base common to NURBS curves and polylines,
// NURBS curves and cubic splines in 2D and 3D. Every class holds one 3D implementation spline;
// the 2D classes keep it in the plane z = 0, give results without z and
// take arguments with z = 0.
//
// The members forward to the implementation and add no checks of their own:
// an index outside the knots or control points answers 0 or the origin and
// leaves the curve unchanged, and a setter whose value would break the
// definition (a knot out of order, a non-finite value) is ignored. Failures
// are reported by the bool results, never thrown.
#ifndef ZYGE_SPLINE_HANDLES_H
#define ZYGE_SPLINE_HANDLES_H

#include <cstdint>

#include "zyge_array.h"
#include "zyge_curve_handles.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_knot_vector.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

namespace ZyGe {
enum KnotParameterization : std::int32_t;
}  // namespace ZyGe

class ZyGePolyline3d;
class ZyGePolyline2d;

// ---- 3D ------------------------------------------------------------------------

class ZYGE_API ZyGeSplineEnt3d : public ZyGeCurve3d {
 public:
  ZyGeSplineEnt3d(const ZyGeSplineEnt3d&) = default;
  ZyGeSplineEnt3d(ZyGeSplineEnt3d&&) noexcept = default;
  ZyGeSplineEnt3d& operator=(const ZyGeSplineEnt3d&) = default;
  ZyGeSplineEnt3d& operator=(ZyGeSplineEnt3d&&) noexcept = default;

  // Whether the curve carries weights.
  bool isRational() const;
  // Degree and order (degree + 1); a polyline has degree 1.
  int degree() const;
  int order() const;
  // The knots: the curve's own knot vector, valid while the curve lives and
  // is not changed (it shows later edits of the same curve).
  int numKnots() const;
  const ZyGeKnotVector& knots() const;
  int numControlPoints() const;
  // The continuity order at knot index (degree minus the multiplicity of
  // the knot, knots closer than tol.pointTol / order counting as one).
  int continuityAtKnot(int index, const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The parameters and points at the ends of the domain.
  double startParam() const;
  double endParam() const;
  ZyGePoint3d startPoint() const;
  ZyGePoint3d endPoint() const;
  // Whether the curve keeps the fit data it was built from.
  bool hasFitData() const;
  // Knot index (0 outside); setKnotAt keeps the knots non-decreasing and
  // finite: another value is ignored.
  double knotAt(int index) const;
  ZyGeSplineEnt3d& setKnotAt(int index, double value);
  // Control point index (divided by its weight; the origin outside).
  ZyGePoint3d controlPointAt(int index) const;
  ZyGeSplineEnt3d& setControlPointAt(int index, const ZyGePoint3d& point);

 protected:
  ZyGeSplineEnt3d() noexcept = default;
};

class ZYGE_API ZyGeNurbCurve3d : public ZyGeSplineEnt3d {
 public:
  // Degree 1 from (0,0,0) to (1,0,0) over the knots 0, 0, 1, 1.
  ZyGeNurbCurve3d();
  // The curve of the degree over the knots and control points (weights all
  // 1 without a weight array, rational otherwise). Counts that fit neither
  // the clamped form (knots = points + degree + 1) nor the periodic form
  // (knots = points + 1) give the empty curve of the degree, which
  // evaluates to the origin. The periodic flag is not needed: the counts
  // decide the form.
  ZyGeNurbCurve3d(int degree, const ZyGeKnotVector& knots,
                  const ZyArray<ZyGePoint3d>& controlPoints, bool isPeriodic = false);
  ZyGeNurbCurve3d(int degree, const ZyGeKnotVector& knots,
                  const ZyArray<ZyGePoint3d>& controlPoints, const ZyArray<double>& weights,
                  bool isPeriodic = false);
  // The curve of the degree through the polyline's points at its knots
  // (global interpolation; the degree capped to 1 .. points - 1, a periodic
  // curve closed through the first point). Coincident knots give the
  // polyline itself (degree 1); fewer than 2 points the empty curve.
  ZyGeNurbCurve3d(int degree, const ZyGePolyline3d& fitPolyline, bool isPeriodic = false);
  // Interpolating cubics through fit points, kept as the curve's fit data:
  // C2 with the end tangents where defined (a free end has no curvature),
  // the knots spaced by chord length or the given parameterization. A fit
  // tolerance above the point tolerance lets the curve pass each point
  // within it, fairer. Fewer than 2 distinct points, or non-finite data,
  // leave the default curve.
  ZyGeNurbCurve3d(const ZyArray<ZyGePoint3d>& fitPoints, const ZyGeVector3d& startTangent,
                  const ZyGeVector3d& endTangent, bool startTangentDefined = true,
                  bool endTangentDefined = true, const ZyGeTol& fitTolerance = ZyGeContext::gTol);
  ZyGeNurbCurve3d(const ZyArray<ZyGePoint3d>& fitPoints, const ZyGeVector3d& startTangent,
                  const ZyGeVector3d& endTangent, bool startTangentDefined, bool endTangentDefined,
                  ZyGe::KnotParameterization knotParam,
                  const ZyGeTol& fitTolerance = ZyGeContext::gTol);
  // Natural ends, chord-length knots.
  explicit ZyGeNurbCurve3d(const ZyArray<ZyGePoint3d>& fitPoints,
                           const ZyGeTol& fitTolerance = ZyGeContext::gTol);
  // The C1 cubic through each fit point with its tangent as derivative
  // (every inner knot doubled). The result is open whatever isPeriodic says.
  ZyGeNurbCurve3d(const ZyArray<ZyGePoint3d>& fitPoints, const ZyArray<ZyGeVector3d>& fitTangents,
                  const ZyGeTol& fitTolerance = ZyGeContext::gTol, bool isPeriodic = false);
  // The NURBS form of another curve within epsilon, raised to degree 3 when
  // its degree is lower, evaluation mode true.
  ZyGeNurbCurve3d(const ZyGeCurve3d& curve, double epsilon);
  ZyGeNurbCurve3d(const ZyGeNurbCurve3d&) = default;
  ZyGeNurbCurve3d(ZyGeNurbCurve3d&&) noexcept = default;
  ZyGeNurbCurve3d& operator=(const ZyGeNurbCurve3d&) = default;
  ZyGeNurbCurve3d& operator=(ZyGeNurbCurve3d&&) noexcept = default;

  // Inserts the knot once, the curve unchanged in shape (a parameter
  // outside the domain of a non-periodic curve is ignored).
  ZyGeNurbCurve3d& insertKnot(double param);
  // The weights (none for a curve that is not rational; 1 outside).
  int numWeights() const;
  double weightAt(int index) const;
  // The evaluation mode the curve keeps for its caller (stored, not used
  // by the evaluation itself).
  bool evalMode() const;
  ZyGeNurbCurve3d& setEvalMode(bool mode);
  // Periodic storage: only a closed curve whose first degree control points
  // repeat at its end becomes periodic; another curve stays as it is.
  // makeNonPeriodic gives the clamped form of the same curve.
  ZyGeNurbCurve3d& makePeriodic();
  ZyGeNurbCurve3d& makeNonPeriodic();
  // Drops the fit data; false when there was none.
  bool purgeFitData();
  // New fit data from a cubic (points at its distinct knots, end tangents
  // from its derivatives, triple inner knots as kinks), with an unknown
  // parameterization or the one given; false, nothing changed, for another
  // degree.
  bool buildFitData();
  bool buildFitData(ZyGe::KnotParameterization knotParam);
  // The degree, the rational and periodic flags, the knots, the control
  // points (divided by their weights) and the weights.
  void getDefinitionData(int& degree, bool& rational, bool& periodic, ZyGeKnotVector& knots,
                         ZyArray<ZyGePoint3d>& controlPoints, ZyArray<double>& weights) const;

  // Editing; the shape stays unless said otherwise. Values that are not
  // finite, indices outside and weights that are not positive change
  // nothing.
  // A knot at param once (nothing when it is a knot already, or the curve
  // is periodic).
  ZyGeNurbCurve3d& addKnot(double param);
  // Weight index of a rational curve; the control point keeps its position.
  ZyGeNurbCurve3d& setWeightAt(int index, double weight);
  // All weights times weight (unit weights first for a curve that is not
  // rational): the curve becomes rational with the same shape.
  ZyGeNurbCurve3d& makeRational(double weight = 1.0);
  // The degree raised by plusDegree (a periodic curve becomes clamped);
  // nothing beyond the maximum degree.
  ZyGeNurbCurve3d& elevateDegree(int plusDegree);
  // The definition cut to [newStart, newEnd] inside the domain; nothing for
  // an empty or reversed range or ends outside the domain.
  ZyGeNurbCurve3d& hardTrimByParams(double newStart, double newEnd);
  // A new knot and control point (the shape changes); false, unchanged, when
  // the knot already has the degree's multiplicity or lies outside a clamped
  // domain.
  bool addControlPointAt(double newKnot, const ZyGePoint3d& point, double weight = 1.0);
  // Removes the control point and a knot (the shape changes); false,
  // unchanged, for an index outside or fewer than 3 control points.
  bool deleteControlPointAt(int index);
};

// An interpolating cubic spline: a NURBS curve kept in evaluation mode.
class ZYGE_API ZyGeCubicSplineCurve3d : public ZyGeSplineEnt3d {
 public:
  // The default NURBS curve (degree 1 from (0,0,0) to (1,0,0)), evaluation
  // mode true.
  ZyGeCubicSplineCurve3d();
  // The C2 cubic through the fit points with natural ends, chord-length
  // knots (the NURBS fit constructors' rules).
  explicit ZyGeCubicSplineCurve3d(const ZyArray<ZyGePoint3d>& fitPoints,
                                  const ZyGeTol& tol = ZyGeContext::gTol);
  // The same with the end derivatives given.
  ZyGeCubicSplineCurve3d(const ZyArray<ZyGePoint3d>& fitPoints, const ZyGeVector3d& startDeriv,
                         const ZyGeVector3d& endDeriv, const ZyGeTol& tol = ZyGeContext::gTol);
  // The C1 cubic through each fit point at its knot with its first
  // derivative (knots strictly increasing, one per point).
  ZyGeCubicSplineCurve3d(const ZyGeKnotVector& fitKnots, const ZyArray<ZyGePoint3d>& fitPoints,
                         const ZyArray<ZyGeVector3d>& firstDerivs, bool isPeriodic = false);
  // As the NURBS form: degree at least 3.
  ZyGeCubicSplineCurve3d(const ZyGeCurve3d& curve, double epsilon);
  ZyGeCubicSplineCurve3d(const ZyGeCubicSplineCurve3d&) = default;
  ZyGeCubicSplineCurve3d(ZyGeCubicSplineCurve3d&&) noexcept = default;
  ZyGeCubicSplineCurve3d& operator=(const ZyGeCubicSplineCurve3d&) = default;
  ZyGeCubicSplineCurve3d& operator=(ZyGeCubicSplineCurve3d&&) noexcept = default;
};

// ---- 2D ------------------------------------------------------------------------

class ZYGE_API ZyGeSplineEnt2d : public ZyGeCurve2d {
 public:
  ZyGeSplineEnt2d(const ZyGeSplineEnt2d&) = default;
  ZyGeSplineEnt2d(ZyGeSplineEnt2d&&) noexcept = default;
  ZyGeSplineEnt2d& operator=(const ZyGeSplineEnt2d&) = default;
  ZyGeSplineEnt2d& operator=(ZyGeSplineEnt2d&&) noexcept = default;

  // As the 3D members, in the plane z = 0.
  bool isRational() const;
  int degree() const;
  int order() const;
  int numKnots() const;
  const ZyGeKnotVector& knots() const;
  int numControlPoints() const;
  int continuityAtKnot(int index, const ZyGeTol& tol = ZyGeContext::gTol) const;
  double startParam() const;
  double endParam() const;
  ZyGePoint2d startPoint() const;
  ZyGePoint2d endPoint() const;
  bool hasFitData() const;
  double knotAt(int index) const;
  ZyGeSplineEnt2d& setKnotAt(int index, double value);
  ZyGePoint2d controlPointAt(int index) const;
  ZyGeSplineEnt2d& setControlPointAt(int index, const ZyGePoint2d& point);

 protected:
  ZyGeSplineEnt2d() noexcept = default;
};

class ZYGE_API ZyGeNurbCurve2d : public ZyGeSplineEnt2d {
 public:
  // As the 3D constructors, in the plane z = 0.
  ZyGeNurbCurve2d();
  ZyGeNurbCurve2d(int degree, const ZyGeKnotVector& knots,
                  const ZyArray<ZyGePoint2d>& controlPoints, bool isPeriodic = false);
  ZyGeNurbCurve2d(int degree, const ZyGeKnotVector& knots,
                  const ZyArray<ZyGePoint2d>& controlPoints, const ZyArray<double>& weights,
                  bool isPeriodic = false);
  ZyGeNurbCurve2d(int degree, const ZyGePolyline2d& fitPolyline, bool isPeriodic = false);
  ZyGeNurbCurve2d(const ZyArray<ZyGePoint2d>& fitPoints, const ZyGeVector2d& startTangent,
                  const ZyGeVector2d& endTangent, bool startTangentDefined = true,
                  bool endTangentDefined = true, const ZyGeTol& fitTolerance = ZyGeContext::gTol);
  ZyGeNurbCurve2d(const ZyArray<ZyGePoint2d>& fitPoints, const ZyGeVector2d& startTangent,
                  const ZyGeVector2d& endTangent, bool startTangentDefined, bool endTangentDefined,
                  ZyGe::KnotParameterization knotParam,
                  const ZyGeTol& fitTolerance = ZyGeContext::gTol);
  explicit ZyGeNurbCurve2d(const ZyArray<ZyGePoint2d>& fitPoints,
                           const ZyGeTol& fitTolerance = ZyGeContext::gTol);
  ZyGeNurbCurve2d(const ZyArray<ZyGePoint2d>& fitPoints, const ZyArray<ZyGeVector2d>& fitTangents,
                  const ZyGeTol& fitTolerance = ZyGeContext::gTol, bool isPeriodic = false);
  ZyGeNurbCurve2d(const ZyGeCurve2d& curve, double epsilon);
  ZyGeNurbCurve2d(const ZyGeNurbCurve2d&) = default;
  ZyGeNurbCurve2d(ZyGeNurbCurve2d&&) noexcept = default;
  ZyGeNurbCurve2d& operator=(const ZyGeNurbCurve2d&) = default;
  ZyGeNurbCurve2d& operator=(ZyGeNurbCurve2d&&) noexcept = default;

  // As the 3D members.
  ZyGeNurbCurve2d& insertKnot(double param);
  int numWeights() const;
  double weightAt(int index) const;
  bool evalMode() const;
  ZyGeNurbCurve2d& setEvalMode(bool mode);
  ZyGeNurbCurve2d& makePeriodic();
  ZyGeNurbCurve2d& makeNonPeriodic();
  bool purgeFitData();
  bool buildFitData();
  bool buildFitData(ZyGe::KnotParameterization knotParam);
  void getDefinitionData(int& degree, bool& rational, bool& periodic, ZyGeKnotVector& knots,
                         ZyArray<ZyGePoint2d>& controlPoints, ZyArray<double>& weights) const;
  ZyGeNurbCurve2d& addKnot(double param);
  ZyGeNurbCurve2d& setWeightAt(int index, double weight);
  ZyGeNurbCurve2d& makeRational(double weight = 1.0);
  ZyGeNurbCurve2d& elevateDegree(int plusDegree);
  ZyGeNurbCurve2d& hardTrimByParams(double newStart, double newEnd);
  bool addControlPointAt(double newKnot, const ZyGePoint2d& point, double weight = 1.0);
  bool deleteControlPointAt(int index);
};

class ZYGE_API ZyGeCubicSplineCurve2d : public ZyGeSplineEnt2d {
 public:
  // As in 3D, from (0,0) to (1,0).
  ZyGeCubicSplineCurve2d();
  explicit ZyGeCubicSplineCurve2d(const ZyArray<ZyGePoint2d>& fitPoints,
                                  const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeCubicSplineCurve2d(const ZyArray<ZyGePoint2d>& fitPoints, const ZyGeVector2d& startDeriv,
                         const ZyGeVector2d& endDeriv, const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeCubicSplineCurve2d(const ZyGeKnotVector& fitKnots, const ZyArray<ZyGePoint2d>& fitPoints,
                         const ZyArray<ZyGeVector2d>& firstDerivs, bool isPeriodic = false);
  ZyGeCubicSplineCurve2d(const ZyGeCurve2d& curve, double epsilon);
  ZyGeCubicSplineCurve2d(const ZyGeCubicSplineCurve2d&) = default;
  ZyGeCubicSplineCurve2d(ZyGeCubicSplineCurve2d&&) noexcept = default;
  ZyGeCubicSplineCurve2d& operator=(const ZyGeCubicSplineCurve2d&) = default;
  ZyGeCubicSplineCurve2d& operator=(ZyGeCubicSplineCurve2d&&) noexcept = default;
};

#endif
