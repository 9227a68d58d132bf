// Lines, rays and line segments in 2D and 3D. All six concrete classes hold
// one ZyGeImpLinearEnt3d (base point, direction, interval); the bounded
// sides of the interval make the kind: line (neither), ray (below, at 0),
// segment (both, parameters 0 to 1).
//
// ZyGeLineSeg2d() builds nothing until first used (pre-init code 22); every
// member of the 2D linear classes builds it first, and builds a default
// segment or arc passed as an argument.
//
// Queries are closed-form: closest points and membership project onto the
// line and clamp to the interval, exact up to rounding; tolerances decide
// only equality (pointTol) and direction tests (vectorTol). A direction of
// zero length under the tolerance is kept as given: the entity is then
// degenerate to its base point (isDegenerate reports a position), closest
// points answer with the base point, and direction() returns it unchanged.
// The generic curve members (ZyGeCurve3d / 2d) apply as documented there.
#ifndef ZYGE_LINEAR_HANDLES_H
#define ZYGE_LINEAR_HANDLES_H

#include "zyge_curve_handles.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

// ---- 3D ------------------------------------------------------------------------

class ZYGE_API ZyGeLinearEnt3d : public ZyGeCurve3d {
 public:
  ZyGeLinearEnt3d(const ZyGeLinearEnt3d&) = default;
  ZyGeLinearEnt3d(ZyGeLinearEnt3d&&) noexcept = default;
  ZyGeLinearEnt3d& operator=(const ZyGeLinearEnt3d&) = default;
  ZyGeLinearEnt3d& operator=(ZyGeLinearEnt3d&&) noexcept = default;

  // The base point (the point at parameter 0).
  ZyGePoint3d pointOnLine() const;
  // The unit direction (normalised with ZyGeContext::gTol); a direction no
  // longer than its vectorTol is returned as stored.
  ZyGeVector3d direction() const;
  // The line handle becomes the unbounded line of the entity (same base
  // point and direction).
  void getLine(ZyGeLine3d& line) const;

  // The point where the two entities meet (their bounds respected); false
  // for parallel entities or ones that do not meet under tol.
  bool intersectWith(const ZyGeLinearEnt3d& line, ZyGePoint3d& intPnt,
                     const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The point where the entity meets the plane; false when it is parallel
  // to the plane or misses it within its bounds.
  bool intersectWith(const ZyGePlanarEnt& plane, ZyGePoint3d& intPnt,
                     const ZyGeTol& tol = ZyGeContext::gTol) const;
  // Where the two entities meet as seen along projDir: the point on each.
  bool projIntersectWith(const ZyGeLinearEnt3d& line, const ZyGeVector3d& projDir,
                         ZyGePoint3d& pntOnThisLine, ZyGePoint3d& pntOnOtherLine,
                         const ZyGeTol& tol = ZyGeContext::gTol) const;
  using ZyGeCurve3d::isOn;
  // Whether the entity lies in the plane under tol.
  bool isOn(const ZyGePlanarEnt& plane, const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isParallelTo(const ZyGeLinearEnt3d& line, const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isParallelTo(const ZyGePlanarEnt& plane, const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isPerpendicularTo(const ZyGeLinearEnt3d& line, const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isPerpendicularTo(const ZyGePlanarEnt& plane, const ZyGeTol& tol = ZyGeContext::gTol) const;
  // On one unbounded line under tol.
  bool isColinearTo(const ZyGeLinearEnt3d& line, const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The common part of two colinear entities as a new owning handle (a
  // segment, ray or line by its bounds; the caller deletes it); false and
  // null when they do not overlap.
  bool overlap(const ZyGeLinearEnt3d& line, ZyGeLinearEnt3d*& overlap,
               const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The given plane becomes the plane through point perpendicular to the
  // entity.
  void getPerpPlane(const ZyGePoint3d& point, ZyGePlane& perpPlane) const;

 protected:
  ZyGeLinearEnt3d() noexcept = default;
};

class ZYGE_API ZyGeLine3d : public ZyGeLinearEnt3d {
 public:
  // The X axis through the origin.
  ZyGeLine3d();
  // Through point along vect (stored as given, not normalised; parameter t
  // is at point + t vect).
  ZyGeLine3d(const ZyGePoint3d& point, const ZyGeVector3d& vect);
  // Through point1 (the base point) along point2 - point1; equal points give
  // a line degenerate to point1.
  ZyGeLine3d(const ZyGePoint3d& point1, const ZyGePoint3d& point2);
  ZyGeLine3d(const ZyGeLine3d&) = default;
  ZyGeLine3d(ZyGeLine3d&&) noexcept = default;
  ~ZyGeLine3d();
  ZyGeLine3d& operator=(const ZyGeLine3d&) = default;
  ZyGeLine3d& operator=(ZyGeLine3d&&) noexcept = default;

  // As the constructors; the interval becomes unbounded, observers are told.
  ZyGeLine3d& set(const ZyGePoint3d& point, const ZyGeVector3d& vect);
  ZyGeLine3d& set(const ZyGePoint3d& point1, const ZyGePoint3d& point2);

  // The axes through the origin, built at load; shared, not to be changed.
  static const ZyGeLine3d kXAxis;
  static const ZyGeLine3d kYAxis;
  static const ZyGeLine3d kZAxis;
};

class ZYGE_API ZyGeRay3d : public ZyGeLinearEnt3d {
 public:
  // From the origin along X.
  ZyGeRay3d();
  // From point (parameter 0) along vect, parameters [0, +inf).
  ZyGeRay3d(const ZyGePoint3d& point, const ZyGeVector3d& vect);
  // From point1 through point2 (at parameter 1).
  ZyGeRay3d(const ZyGePoint3d& point1, const ZyGePoint3d& point2);
  ZyGeRay3d(const ZyGeRay3d&) = default;
  ZyGeRay3d(ZyGeRay3d&&) noexcept = default;
  ZyGeRay3d& operator=(const ZyGeRay3d&) = default;
  ZyGeRay3d& operator=(ZyGeRay3d&&) noexcept = default;

  ZyGeRay3d& set(const ZyGePoint3d& point, const ZyGeVector3d& vect);
  ZyGeRay3d& set(const ZyGePoint3d& point1, const ZyGePoint3d& point2);
};

class ZYGE_API ZyGeLineSeg3d : public ZyGeLinearEnt3d {
 public:
  // (0,0,0)-(1,0,0).
  ZyGeLineSeg3d();
  // From point to point + vect, parameters [0, 1].
  ZyGeLineSeg3d(const ZyGePoint3d& point, const ZyGeVector3d& vect);
  // From point1 to point2; equal points give a segment degenerate to one
  // point.
  ZyGeLineSeg3d(const ZyGePoint3d& point1, const ZyGePoint3d& point2);
  ZyGeLineSeg3d(const ZyGeLineSeg3d&) = default;
  ZyGeLineSeg3d(ZyGeLineSeg3d&&) noexcept = default;
  ZyGeLineSeg3d& operator=(const ZyGeLineSeg3d&) = default;
  ZyGeLineSeg3d& operator=(ZyGeLineSeg3d&&) noexcept = default;

  ZyGeLineSeg3d& set(const ZyGePoint3d& point, const ZyGeVector3d& vect);
  ZyGeLineSeg3d& set(const ZyGePoint3d& point1, const ZyGePoint3d& point2);

  // The point at (1 - s)·lower + s·upper of the interval; s outside [0, 1]
  // extrapolates along the line.
  ZyGePoint3d baryComb(double blendCoeff) const;
  // The points at the lower bound, the middle and the upper bound.
  ZyGePoint3d startPoint() const;
  ZyGePoint3d midPoint() const;
  ZyGePoint3d endPoint() const;
  // The given plane becomes the plane through the midpoint perpendicular to
  // the segment.
  void getBisector(ZyGePlane& plane) const;
  // The length between the interval's bounds, in closed form (0 for a
  // degenerate segment).
  double length() const;
  using ZyGeCurve3d::length;
};

// ---- 2D ------------------------------------------------------------------------

class ZYGE_API ZyGeLinearEnt2d : public ZyGeCurve2d {
 public:
  ZyGeLinearEnt2d(const ZyGeLinearEnt2d&) = default;
  ZyGeLinearEnt2d(ZyGeLinearEnt2d&&) noexcept = default;
  ZyGeLinearEnt2d& operator=(const ZyGeLinearEnt2d&) = default;
  ZyGeLinearEnt2d& operator=(ZyGeLinearEnt2d&&) noexcept = default;

  // As the 3D members, in the plane z = 0.
  ZyGePoint2d pointOnLine() const;
  // Unit for every non-degenerate entity.
  ZyGeVector2d direction() const;
  void getLine(ZyGeLine2d& line) const;
  // The given line becomes the unbounded line through point perpendicular to
  // this entity: direction (-dy, dx) for this direction (dx, dy).
  void getPerpLine(const ZyGePoint2d& point, ZyGeLine2d& perpLine) const;
  // The point where the two entities meet (their bounds respected); false,
  // intPnt unchanged, for parallel entities or ones that do not meet.
  bool intersectWith(const ZyGeLinearEnt2d& line, ZyGePoint2d& intPnt,
                     const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isParallelTo(const ZyGeLinearEnt2d& line, const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isPerpendicularTo(const ZyGeLinearEnt2d& line, const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isColinearTo(const ZyGeLinearEnt2d& line, const ZyGeTol& tol = ZyGeContext::gTol) const;
  // As in 3D: the common part as a new owning handle, or false and null.
  bool overlap(const ZyGeLinearEnt2d& line, ZyGeLinearEnt2d*& overlap,
               const ZyGeTol& tol = ZyGeContext::gTol) const;

 protected:
  ZyGeLinearEnt2d() noexcept = default;
};

class ZYGE_API ZyGeLine2d : public ZyGeLinearEnt2d {
 public:
  ZyGeLine2d();
  ZyGeLine2d(const ZyGePoint2d& point, const ZyGeVector2d& vect);
  ZyGeLine2d(const ZyGePoint2d& point1, const ZyGePoint2d& point2);
  ZyGeLine2d(const ZyGeLine2d&) = default;
  ZyGeLine2d(ZyGeLine2d&&) noexcept = default;
  ~ZyGeLine2d();
  ZyGeLine2d& operator=(const ZyGeLine2d&) = default;
  ZyGeLine2d& operator=(ZyGeLine2d&&) noexcept = default;

  ZyGeLine2d& set(const ZyGePoint2d& point, const ZyGeVector2d& vect);
  ZyGeLine2d& set(const ZyGePoint2d& point1, const ZyGePoint2d& point2);

  static const ZyGeLine2d kXAxis;
  static const ZyGeLine2d kYAxis;
};

class ZYGE_API ZyGeRay2d : public ZyGeLinearEnt2d {
 public:
  ZyGeRay2d();
  ZyGeRay2d(const ZyGePoint2d& point, const ZyGeVector2d& vect);
  ZyGeRay2d(const ZyGePoint2d& point1, const ZyGePoint2d& point2);
  ZyGeRay2d(const ZyGeRay2d&) = default;
  ZyGeRay2d(ZyGeRay2d&&) noexcept = default;
  ZyGeRay2d& operator=(const ZyGeRay2d&) = default;
  ZyGeRay2d& operator=(ZyGeRay2d&&) noexcept = default;

  ZyGeRay2d& set(const ZyGePoint2d& point, const ZyGeVector2d& vect);
  ZyGeRay2d& set(const ZyGePoint2d& point1, const ZyGePoint2d& point2);
};

class ZYGE_API ZyGeLineSeg2d : public ZyGeLinearEnt2d {
 public:
  // Pre-init: the segment (0,0)-(1,0) is built on first use.
  ZyGeLineSeg2d() noexcept;
  ZyGeLineSeg2d(const ZyGePoint2d& point, const ZyGeVector2d& vect);
  ZyGeLineSeg2d(const ZyGePoint2d& point1, const ZyGePoint2d& point2);
  ZyGeLineSeg2d(const ZyGeLineSeg2d&) = default;
  ZyGeLineSeg2d(ZyGeLineSeg2d&&) noexcept = default;
  ZyGeLineSeg2d& operator=(const ZyGeLineSeg2d&) = default;
  ZyGeLineSeg2d& operator=(ZyGeLineSeg2d&&) noexcept = default;

  ZyGeLineSeg2d& set(const ZyGePoint2d& point, const ZyGeVector2d& vect);
  ZyGeLineSeg2d& set(const ZyGePoint2d& point1, const ZyGePoint2d& point2);

  // The given line becomes the perpendicular bisector (unbounded); a
  // degenerate segment gives a line through its point with a zero direction.
  void getBisector(ZyGeLine2d& line) const;
  // As the 3D members, in the plane z = 0.
  ZyGePoint2d baryComb(double blendCoeff) const;
  ZyGePoint2d startPoint() const;
  ZyGePoint2d midPoint() const;
  ZyGePoint2d endPoint() const;
  double length() const;
  using ZyGeCurve2d::length;
};

static_assert(sizeof(ZyGeLinearEnt3d) == 16 && sizeof(ZyGeLine3d) == 16 &&
                  sizeof(ZyGeRay3d) == 16 && sizeof(ZyGeLineSeg3d) == 16,
              "a handle is two words");
static_assert(sizeof(ZyGeLinearEnt2d) == 16 && sizeof(ZyGeLine2d) == 16 &&
                  sizeof(ZyGeRay2d) == 16 && sizeof(ZyGeLineSeg2d) == 16,
              "a handle is two words");

#endif
