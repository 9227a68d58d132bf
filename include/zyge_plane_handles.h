// Surface and plane handles. ZyGeSurface and ZyGePlanarEnt are the abstract
// bases; ZyGePlane (an unbounded plane) and ZyGeBoundedPlane hold a
// ZyGeImpPlanarEnt, reached through the virtual operations of the surface
// base. A plane's point at (u, v) is origin + u·uAxis + v·vAxis, the axes
// stored as given.
//
// Plane queries are closed-form (projection onto the plane), exact up to
// rounding; a tolerance decides only point equality (pointTol) and the
// parallel / perpendicular tests (vectorTol, on unit normals). A plane whose
// axes are parallel or of zero length (zero normal, equal or colinear defining
// points, a = b = c = 0) is kept as given: its normal() is the zero vector,
// and parallel, perpendicular and coplanar tests answer from that zero normal
// rather than failing. No member throws.
#ifndef ZYGE_PLANE_HANDLES_H
#define ZYGE_PLANE_HANDLES_H

#include "zyge_array.h"
#include "zyge_entity.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZyGePointOnSurface;

class ZYGE_API ZyGeSurface : public ZyGeEntity3d {
 public:
  // Takes ownership of an implementation surface (the frame's constructor).
  explicit ZyGeSurface(ZyGeImpEntity3d* object) : ZyGeEntity3d(object) {}
  ZyGeSurface(const ZyGeSurface&) = default;
  ZyGeSurface(ZyGeSurface&&) noexcept = default;
  ZyGeSurface& operator=(const ZyGeSurface&) = default;
  ZyGeSurface& operator=(ZyGeSurface&&) noexcept = default;

  // (u, v) of the point's projection (of the closest point of the surface).
  ZyGePoint2d paramOf(const ZyGePoint3d& point, const ZyGeTol& tol = ZyGeContext::gTol) const;
  using ZyGeEntity3d::isOn;
  // Whether the point lies on the surface within tol.pointTol; paramPoint
  // gets (u, v) of its projection.
  bool isOn(const ZyGePoint3d& point, ZyGePoint2d& paramPoint,
            const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The surface's point nearest to point, and the distance to it.
  ZyGePoint3d closestPointTo(const ZyGePoint3d& point,
                             const ZyGeTol& tol = ZyGeContext::gTol) const;
  double distanceTo(const ZyGePoint3d& point, const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The cursor moves onto this surface at the (u, v) of the point nearest
  // to point (the cursor's point is then closestPointTo(point)).
  void getClosestPointTo(const ZyGePoint3d& point, ZyGePointOnSurface& pointOnSurface,
                         const ZyGeTol& tol = ZyGeContext::gTol) const;
  // Whether the normal points against u × v; reverseNormal flips it without
  // moving the surface.
  bool isNormalReversed() const;
  ZyGeSurface& reverseNormal();
  // The (u, v) parameter ranges: unbounded for ZyGePlane, [0, 1] x [0, 1]
  // for a bounded plane.
  void getEnvelope(ZyGeInterval& intrvlX, ZyGeInterval& intrvlY) const;
  // Whether the surface closes on itself along u / v: bounded in that
  // parameter, with equal points at both bounds under tol.pointTol (false for
  // every non-degenerate plane).
  bool isClosedInU(const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isClosedInV(const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The point at param = (u, v).
  ZyGePoint3d evalPoint(const ZyGePoint2d& param) const;
  // The derivative array receives the u partials of orders 1 to numDeriv,
  // then the v partials of orders 1 to numDeriv, then, for numDeriv = 2, the
  // mixed partial.
  ZyGePoint3d evalPoint(const ZyGePoint2d& param, int numDeriv,
                        ZyArray<ZyGeVector3d>& derivatives) const;
  ZyGePoint3d evalPoint(const ZyGePoint2d& param, int numDeriv, ZyArray<ZyGeVector3d>& derivatives,
                        ZyGeVector3d& normal) const;

 protected:
  ZyGeSurface() noexcept = default;
};

class ZYGE_API ZyGePlanarEnt : public ZyGeSurface {
 public:
  ZyGePlanarEnt(const ZyGePlanarEnt&) = default;
  ZyGePlanarEnt(ZyGePlanarEnt&&) noexcept = default;
  ZyGePlanarEnt& operator=(const ZyGePlanarEnt&) = default;
  ZyGePlanarEnt& operator=(ZyGePlanarEnt&&) noexcept = default;

  // Direction tests on the unit normal (and the line's unit direction)
  // against tol.vectorTol: a line is parallel when it is perpendicular to the
  // normal, perpendicular when it is parallel to it.
  bool isParallelTo(const ZyGeLinearEnt3d& linEnt, const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isParallelTo(const ZyGePlanarEnt& otherPlnEnt, const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isPerpendicularTo(const ZyGeLinearEnt3d& linEnt,
                         const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isPerpendicularTo(const ZyGePlanarEnt& otherPlnEnt,
                         const ZyGeTol& tol = ZyGeContext::gTol) const;
  // Whether both lie in one plane: parallel normals, and the other's points
  // on this plane within tol.pointTol.
  bool isCoplanarTo(const ZyGePlanarEnt& otherPlnEnt, const ZyGeTol& tol = ZyGeContext::gTol) const;

  // The origin.
  ZyGePoint3d pointOnPlane() const;
  // The unit normal (uAxis × vAxis, negated when the normal is reversed);
  // the zero vector for parallel or zero axes.
  ZyGeVector3d normal() const;
  // a·x + b·y + c·z + d = 0 with (a, b, c) the unit normal.
  void getCoefficients(double& a, double& b, double& c, double& d) const;
  // The origin and an orthonormal pair of axes in the plane: the unit u axis
  // and the unit part of the v axis perpendicular to it.
  void getCoordSystem(ZyGePoint3d& origin, ZyGeVector3d& axis1, ZyGeVector3d& axis2) const;
  // The origin and the axes as stored.
  void get(ZyGePoint3d& origin, ZyGeVector3d& uAxis, ZyGeVector3d& vAxis) const;
  // origin + uAxis, origin, origin + vAxis.
  void get(ZyGePoint3d& uPnt, ZyGePoint3d& origin, ZyGePoint3d& vPnt) const;

 protected:
  ZyGePlanarEnt() noexcept = default;
};

class ZYGE_API ZyGePlane : public ZyGePlanarEnt {
 public:
  // The XY plane through the origin (u axis X, v axis Y).
  ZyGePlane();
  // Through origin, with a unit frame built about the normal (by
  // ZyGeContext::gOrthoVector); a zero normal gives a degenerate plane.
  ZyGePlane(const ZyGePoint3d& origin, const ZyGeVector3d& normal);
  // u axis uPnt - origin, v axis vPnt - origin.
  ZyGePlane(const ZyGePoint3d& uPnt, const ZyGePoint3d& origin, const ZyGePoint3d& vPnt);
  ZyGePlane(const ZyGePoint3d& origin, const ZyGeVector3d& axis1, const ZyGeVector3d& axis2);
  // The plane a·x + b·y + c·z + d = 0, origin at the foot of the world
  // origin; a = b = c = 0 gives the degenerate plane with a zero frame at the
  // origin (no NaNs).
  ZyGePlane(double a, double b, double c, double d);
  ZyGePlane(const ZyGePlane&) = default;
  ZyGePlane(ZyGePlane&&) noexcept = default;
  ZyGePlane& operator=(const ZyGePlane&) = default;
  ZyGePlane& operator=(ZyGePlane&&) noexcept = default;

  // As the constructors; observers of the plane are told of the change.
  ZyGePlane& set(const ZyGePoint3d& origin, const ZyGeVector3d& normal);
  ZyGePlane& set(const ZyGePoint3d& uPnt, const ZyGePoint3d& origin, const ZyGePoint3d& vPnt);
  ZyGePlane& set(const ZyGePoint3d& origin, const ZyGeVector3d& axis1, const ZyGeVector3d& axis2);
  ZyGePlane& set(double a, double b, double c, double d);

  // (point - origin) · normal(): positive on the normal's side; 0 for every
  // point of a degenerate plane.
  double signedDistanceTo(const ZyGePoint3d& point) const;

  // The coordinate planes z = 0, x = 0 and y = 0, built at load; shared, not
  // to be changed.
  static const ZyGePlane kXYPlane;
  static const ZyGePlane kYZPlane;
  static const ZyGePlane kZXPlane;
};

class ZYGE_API ZyGeBoundedPlane : public ZyGePlanarEnt {
 public:
  // The XY plane with its bounded flag (type 9).
  ZyGeBoundedPlane();
  // The parallelogram origin + u·uVec + v·vVec, u and v in [0, 1].
  ZyGeBoundedPlane(const ZyGePoint3d& origin, const ZyGeVector3d& uVec, const ZyGeVector3d& vVec);
  // The parallelogram with corners p1, origin, p2 (and p1 + p2 - origin).
  ZyGeBoundedPlane(const ZyGePoint3d& p1, const ZyGePoint3d& origin, const ZyGePoint3d& p2);
  ZyGeBoundedPlane(const ZyGeBoundedPlane&) = default;
  ZyGeBoundedPlane(ZyGeBoundedPlane&&) noexcept = default;
  ZyGeBoundedPlane& operator=(const ZyGeBoundedPlane&) = default;
  ZyGeBoundedPlane& operator=(ZyGeBoundedPlane&&) noexcept = default;

  ZyGeBoundedPlane& set(const ZyGePoint3d& origin, const ZyGeVector3d& uVec,
                        const ZyGeVector3d& vVec);
  ZyGeBoundedPlane& set(const ZyGePoint3d& p1, const ZyGePoint3d& origin, const ZyGePoint3d& p2);
};

static_assert(sizeof(ZyGeSurface) == 16 && sizeof(ZyGePlanarEnt) == 16 && sizeof(ZyGePlane) == 16 &&
                  sizeof(ZyGeBoundedPlane) == 16,
              "a handle is two words");

#endif
