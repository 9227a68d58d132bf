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

#include "zyge_array.h"
#include "zyge_curve_handles.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_knot_vector.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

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
  // The degree, the rational and periodic flags, the knots, the control
  // points (divided by their weights) and the weights.
  void getDefinitionData(int& degree, bool& rational, bool& periodic, ZyGeKnotVector& knots,
                         ZyArray<ZyGePoint3d>& controlPoints, ZyArray<double>& weights) const;
};

// An interpolating cubic spline: a NURBS curve kept in evaluation mode.
class ZYGE_API ZyGeCubicSplineCurve3d : public ZyGeSplineEnt3d {
 public:
  // The default NURBS curve (degree 1 from (0,0,0) to (1,0,0)), evaluation
  // mode true.
  ZyGeCubicSplineCurve3d();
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
  void getDefinitionData(int& degree, bool& rational, bool& periodic, ZyGeKnotVector& knots,
                         ZyArray<ZyGePoint2d>& controlPoints, ZyArray<double>& weights) const;
};

class ZYGE_API ZyGeCubicSplineCurve2d : public ZyGeSplineEnt2d {
 public:
  // As in 3D, from (0,0) to (1,0).
  ZyGeCubicSplineCurve2d();
  ZyGeCubicSplineCurve2d(const ZyGeCubicSplineCurve2d&) = default;
  ZyGeCubicSplineCurve2d(ZyGeCubicSplineCurve2d&&) noexcept = default;
  ZyGeCubicSplineCurve2d& operator=(const ZyGeCubicSplineCurve2d&) = default;
  ZyGeCubicSplineCurve2d& operator=(ZyGeCubicSplineCurve2d&&) noexcept = default;
};

#endif
