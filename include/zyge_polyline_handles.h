// Polyline handles: a polyline through fit points in 2D and 3D, and the 3D
// augmented polyline, which also carries first and second derivative
// vectors at its points and the tolerance it was sampled within. They are
// spline handles (degree 1, the fit points as control points, by default
// the accumulated chord lengths as knots) and forward every member to the
// implementation polyline.
//
// Indices outside the points answer the origin or the zero vector and leave
// the polyline unchanged; nothing is thrown.
#ifndef ZYGE_POLYLINE_HANDLES_H
#define ZYGE_POLYLINE_HANDLES_H

#include "zyge_array.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_knot_vector.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_spline_handles.h"

class ZYGE_API ZyGePolyline3d : public ZyGeSplineEnt3d {
 public:
  // No points, interval [0, 0].
  ZyGePolyline3d();
  // Through the points, knots their accumulated chord lengths from 0.
  explicit ZyGePolyline3d(const ZyArray<ZyGePoint3d>& points);
  // Through the points at the given knots (one per point).
  ZyGePolyline3d(const ZyGeKnotVector& knots, const ZyArray<ZyGePoint3d>& points);
  // The curve's sample points over its interval, each chord within
  // approxEps of the curve.
  ZyGePolyline3d(const ZyGeCurve3d& curve, double approxEps);
  ZyGePolyline3d(const ZyGePolyline3d&) = default;
  ZyGePolyline3d(ZyGePolyline3d&&) noexcept = default;
  ZyGePolyline3d& operator=(const ZyGePolyline3d&) = default;
  ZyGePolyline3d& operator=(ZyGePolyline3d&&) noexcept = default;

  int numFitPoints() const;
  ZyGePoint3d fitPointAt(int index) const;
  ZyGeSplineEnt3d& setFitPointAt(int index, const ZyGePoint3d& point);

 protected:
  // For derived handles that install their own object.
  struct NoObject {};
  explicit ZyGePolyline3d(NoObject) noexcept {}
};

class ZYGE_API ZyGeAugPolyline3d : public ZyGePolyline3d {
 public:
  // No points, approximation tolerance 0.
  ZyGeAugPolyline3d();
  // Points with first derivatives (one vector per point), at the given knots
  // or at the accumulated chord lengths.
  ZyGeAugPolyline3d(const ZyGeKnotVector& knots, const ZyArray<ZyGePoint3d>& points,
                    const ZyArray<ZyGeVector3d>& vectors);
  ZyGeAugPolyline3d(const ZyArray<ZyGePoint3d>& points, const ZyArray<ZyGeVector3d>& vectors);
  // The curve's samples over [fromParam, toParam] within approxEps, with the
  // curve's first and second derivatives at every sample; the knots are the
  // sample parameters.
  ZyGeAugPolyline3d(const ZyGeCurve3d& curve, double fromParam, double toParam, double approxEps);
  ZyGeAugPolyline3d(const ZyGeAugPolyline3d&) = default;
  ZyGeAugPolyline3d(ZyGeAugPolyline3d&&) noexcept = default;
  ZyGeAugPolyline3d& operator=(const ZyGeAugPolyline3d&) = default;
  ZyGeAugPolyline3d& operator=(ZyGeAugPolyline3d&&) noexcept = default;

  // Point index, all points.
  ZyGePoint3d getPoint(int index) const;
  ZyGeAugPolyline3d& setPoint(int index, ZyGePoint3d point);
  void getPoints(ZyArray<ZyGePoint3d>& points) const;
  // First derivative at point index, all first derivatives.
  ZyGeVector3d getVector(int index) const;
  ZyGeAugPolyline3d& setVector(int index, ZyGeVector3d vector);
  void getD1Vectors(ZyArray<ZyGeVector3d>& vectors) const;
  // Second derivative at point index, all second derivatives.
  ZyGeVector3d getD2Vector(int index) const;
  ZyGeAugPolyline3d& setD2Vector(int index, ZyGeVector3d vector);
  void getD2Vectors(ZyArray<ZyGeVector3d>& vectors) const;
  // The tolerance the samples were taken within (stored; setting it does not
  // resample).
  double approxTol() const;
  ZyGeAugPolyline3d& setApproxTol(double approxTol);
};

class ZYGE_API ZyGePolyline2d : public ZyGeSplineEnt2d {
 public:
  // As the 3D constructors, in the plane z = 0.
  ZyGePolyline2d();
  explicit ZyGePolyline2d(const ZyArray<ZyGePoint2d>& points);
  ZyGePolyline2d(const ZyGeKnotVector& knots, const ZyArray<ZyGePoint2d>& points);
  ZyGePolyline2d(const ZyGeCurve2d& curve, double approxEps);
  ZyGePolyline2d(const ZyGePolyline2d&) = default;
  ZyGePolyline2d(ZyGePolyline2d&&) noexcept = default;
  ZyGePolyline2d& operator=(const ZyGePolyline2d&) = default;
  ZyGePolyline2d& operator=(ZyGePolyline2d&&) noexcept = default;

  int numFitPoints() const;
  ZyGePoint2d fitPointAt(int index) const;
  ZyGeSplineEnt2d& setFitPointAt(int index, const ZyGePoint2d& point);
};

#endif
