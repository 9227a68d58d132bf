// Point entity handles: fixed positions and evaluation cursors on curves.
// A cursor links its curve (it does not own it); the curve handle passed in
// must outlive the cursor's use of it, and a deleted curve is announced to
// the cursor through the link.
//
// Cursor evaluation is exact evaluation of the curve at the parameter (no
// tolerance, no check against the interval); members taking a curve and a
// parameter move the cursor there first.
#ifndef ZYGE_POINT_HANDLES_H
#define ZYGE_POINT_HANDLES_H

#include "zyge_entity.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZYGE_API ZyGePointEnt3d : public ZyGeEntity3d {
 public:
  ZyGePointEnt3d(const ZyGePointEnt3d&) = default;
  ZyGePointEnt3d(ZyGePointEnt3d&&) noexcept = default;
  ZyGePointEnt3d& operator=(const ZyGePointEnt3d&) = default;
  ZyGePointEnt3d& operator=(ZyGePointEnt3d&&) noexcept = default;

  // The entity's point: a position's own, a cursor's current point.
  ZyGePoint3d point3d() const;
  operator ZyGePoint3d() const;

 protected:
  ZyGePointEnt3d() noexcept = default;
};

class ZYGE_API ZyGePointEnt2d : public ZyGeEntity2d {
 public:
  ZyGePointEnt2d(const ZyGePointEnt2d&) = default;
  ZyGePointEnt2d(ZyGePointEnt2d&&) noexcept = default;
  ZyGePointEnt2d& operator=(const ZyGePointEnt2d&) = default;
  ZyGePointEnt2d& operator=(ZyGePointEnt2d&&) noexcept = default;

  // The entity's point in the plane z = 0.
  ZyGePoint2d point2d() const;
  operator ZyGePoint2d() const;

 protected:
  ZyGePointEnt2d() noexcept = default;
};

class ZYGE_API ZyGePosition3d : public ZyGePointEnt3d {
 public:
  ZyGePosition3d();  // the origin
  explicit ZyGePosition3d(const ZyGePoint3d& point);
  ZyGePosition3d(double x, double y, double z);
  ZyGePosition3d(const ZyGePosition3d&) = default;
  ZyGePosition3d& operator=(const ZyGePosition3d&) = default;

  ZyGePosition3d& set(const ZyGePoint3d& point);
  ZyGePosition3d& set(double x, double y, double z);
};

class ZYGE_API ZyGePosition2d : public ZyGePointEnt2d {
 public:
  ZyGePosition2d();  // the origin
  explicit ZyGePosition2d(const ZyGePoint2d& point);
  ZyGePosition2d(double x, double y);
  ZyGePosition2d(const ZyGePosition2d&) = default;
  ZyGePosition2d& operator=(const ZyGePosition2d&) = default;

  ZyGePosition2d& set(const ZyGePoint2d& point);
  ZyGePosition2d& set(double x, double y);
};

class ZYGE_API ZyGePointOnCurve3d : public ZyGePointEnt3d {
 public:
  // A cursor on its own copy of the X axis line.
  ZyGePointOnCurve3d();
  explicit ZyGePointOnCurve3d(const ZyGeCurve3d& curve);
  ZyGePointOnCurve3d(const ZyGeCurve3d& curve, double param);
  ZyGePointOnCurve3d(const ZyGePointOnCurve3d&) = default;
  ZyGePointOnCurve3d& operator=(const ZyGePointOnCurve3d&) = default;

  // The curve's own handle, or a view of it; the caller does not delete it.
  // Null once the curve is gone.
  const ZyGeCurve3d* curve() const;
  // The current parameter and the curve's point there.
  double parameter() const;
  ZyGePoint3d point() const;
  // Moves the cursor to param (on the given curve) and returns the point.
  ZyGePoint3d point(double param);
  ZyGePoint3d point(const ZyGeCurve3d& curve, double param);
  // The derivative of the given order (1 to 3) at the cursor / at param;
  // another order gives the zero vector.
  ZyGeVector3d deriv(int order) const;
  ZyGeVector3d deriv(int order, double param);
  ZyGeVector3d deriv(int order, const ZyGeCurve3d& curve, double param);
  // Whether the first derivative is of zero length under tol.vectorTol.
  bool isSingular(const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The curvature (1/radius) at the cursor; false, with the output untouched,
  // where the curve is singular.
  [[nodiscard]] bool curvature(double& radius);
  [[nodiscard]] bool curvature(double param, double& radius);
  // Links another curve / moves to param; the point follows on evaluation.
  ZyGePointOnCurve3d& setCurve(const ZyGeCurve3d& curve);
  ZyGePointOnCurve3d& setParameter(double param);
};

class ZYGE_API ZyGePointOnCurve2d : public ZyGePointEnt2d {
 public:
  // A cursor on the public ZyGeLine2d::kXAxis.
  ZyGePointOnCurve2d();
  explicit ZyGePointOnCurve2d(const ZyGeCurve2d& curve);
  ZyGePointOnCurve2d(const ZyGeCurve2d& curve, double param);
  ZyGePointOnCurve2d(const ZyGePointOnCurve2d&) = default;
  ZyGePointOnCurve2d& operator=(const ZyGePointOnCurve2d&) = default;

  // As the 3D members, in the plane z = 0.
  const ZyGeCurve2d* curve() const;
  double parameter() const;
  ZyGePoint2d point() const;
  ZyGePoint2d point(double param);
  ZyGePoint2d point(const ZyGeCurve2d& curve, double param);
  ZyGeVector2d deriv(int order) const;
  ZyGeVector2d deriv(int order, double param);
  ZyGeVector2d deriv(int order, const ZyGeCurve2d& curve, double param);
  ZyGePointOnCurve2d& setCurve(const ZyGeCurve2d& curve);
  ZyGePointOnCurve2d& setParameter(double param);
};

static_assert(sizeof(ZyGePosition3d) == 16 && sizeof(ZyGePosition2d) == 16,
              "a handle is the frame's two fields");
static_assert(sizeof(ZyGePointOnCurve3d) == 16 && sizeof(ZyGePointOnCurve2d) == 16,
              "a handle is the frame's two fields");

#endif
