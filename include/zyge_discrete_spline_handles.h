// ZyGeDiscreteSpline3d: the public handle of a discrete spline, a grid of
// points that follows a NURBS curve within a chord deviation, for drawing.
// Every member forwards to ZyGeImpDiscreteSpline3d (see there for the step
// rule and the grid's layout). Indices and ranges outside the spans are
// clamped or answer 0 / the origin; nothing is thrown.
#ifndef ZYGE_DISCRETE_SPLINE_HANDLES_H
#define ZYGE_DISCRETE_SPLINE_HANDLES_H

#include "zyge_array.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_knot_vector.h"
#include "zyge_point3d.h"
#include "zyge_spline_handles.h"

class ZYGE_API ZyGeDiscreteSpline3d : public ZyGeSplineEnt3d {
 public:
  // The grid of the curve for the deviation (the curve is not changed).
  ZyGeDiscreteSpline3d(const ZyGeNurbCurve3d& nurbCurve, double deviation);
  // The grid of the NURBS curve of that definition, without and with
  // weights; a definition no curve accepts gives an empty grid.
  ZyGeDiscreteSpline3d(int degree, const ZyGeKnotVector& knots, const ZyArray<ZyGePoint3d>& points,
                       bool isPeriodic, double deviation);
  ZyGeDiscreteSpline3d(int degree, const ZyGeKnotVector& knots, const ZyArray<ZyGePoint3d>& points,
                       const ZyArray<double>& weights, bool isPeriodic, double deviation);
  ZyGeDiscreteSpline3d(const ZyGeDiscreteSpline3d&) = default;
  ZyGeDiscreteSpline3d(ZyGeDiscreteSpline3d&&) noexcept = default;
  ZyGeDiscreteSpline3d& operator=(const ZyGeDiscreteSpline3d&) = default;
  ZyGeDiscreteSpline3d& operator=(ZyGeDiscreteSpline3d&&) noexcept = default;

  double deviation() const;
  // Regrids when the deviation drops below the stored one or passes twice it.
  ZyGeDiscreteSpline3d& setDeviation(double deviation);
  int numIntervals() const;
  // Steps of the span plus 1; of spans interval .. subInterval plus 1.
  int numGridPointsAt(int interval) const;
  int numGridPointsAt(int interval, int subInterval) const;
  int numGridPoints() const;
  int numFitPoints() const;
  ZyGePoint3d fitPointAt(int index) const;
  // Writes numGridPoints() points (or numGridPointsAt(from, to) points of
  // spans from .. to and the fit point after them) into the caller's
  // buffer; returns the count.
  int evalPointArray(ZyGePoint3d* points) const;
  int evalPointArray(int from, int to, ZyGePoint3d* points) const;
};

#endif
