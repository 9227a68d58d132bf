// Circular and elliptical arc handles over ZyGeImpEllipArc3d: centre, major
// and minor axes and radii, start and end angle. A circular arc is the
// elliptical implementation with equal radii; its reference vector is the
// major axis and its normal majorAxis × minorAxis. A 2D circular arc's normal
// is (0,0,1) counter-clockwise and (0,0,-1) clockwise. A default
// ZyGeCircArc2d is lazy: the unit circle is built on its first use.
//
// Construction never fails: a negative radius is taken by its absolute value,
// axes are normalised with ZyGeContext::gTol, and an end angle below the
// start angle gains whole turns. Three coincident or colinear points give the
// flat arc over the chord (zero minor radius); the forms with an
// ErrorCondition report them instead and keep the arc. The curve queries are those of ZyGeCurve3d /
// 2d, under their tolerances; angles are parameters, in radians.
#ifndef ZYGE_ARC_HANDLES_H
#define ZYGE_ARC_HANDLES_H

#include "zyge_curve_handles.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZYGE_API ZyGeCircArc3d : public ZyGeCurve3d {
 public:
  ZyGeCircArc3d();  // the unit circle in the XY plane
  // The full circle about normal; its reference vector comes from the
  // arbitrary-axis rule. A zero normal gives a circle with zero axes (a
  // point).
  ZyGeCircArc3d(const ZyGePoint3d& center, const ZyGeVector3d& normal, double radius);
  ZyGeCircArc3d(const ZyGePoint3d& center, const ZyGeVector3d& normal, const ZyGeVector3d& refVec,
                double radius, double startAng, double endAng);
  // The arc from startPoint through pnt to endPoint.
  ZyGeCircArc3d(const ZyGePoint3d& startPoint, const ZyGePoint3d& pnt, const ZyGePoint3d& endPoint);
  ZyGeCircArc3d(const ZyGeCircArc3d&) = default;
  ZyGeCircArc3d& operator=(const ZyGeCircArc3d&) = default;

  // Intersections in closed form, within both bounds: intn points (0 to
  // 2) in p1, p2; true when there is one. A tangency is one point. The
  // points not found are left as they were.
  bool intersectWith(const ZyGeLinearEnt3d& line, int& intn, ZyGePoint3d& p1, ZyGePoint3d& p2,
                     const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool intersectWith(const ZyGeCircArc3d& arc, int& intn, ZyGePoint3d& p1, ZyGePoint3d& p2,
                     const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool intersectWith(const ZyGePlanarEnt& plane, int& intn, ZyGePoint3d& p1, ZyGePoint3d& p2,
                     const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The arc points whose projections along projDir lie on the line, with
  // the matching line points.
  bool projIntersectWith(const ZyGeLinearEnt3d& line, const ZyGeVector3d& projDir, int& intn,
                         ZyGePoint3d& pntOnArc1, ZyGePoint3d& pntOnArc2, ZyGePoint3d& pntOnLine1,
                         ZyGePoint3d& pntOnLine2, const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The arc point nearest to the plane (bounds respected); the plane's
  // point goes to pointOnPlane.
  ZyGePoint3d closestPointToPlane(const ZyGePlanarEnt& plane, ZyGePoint3d& pointOnPlane,
                                  const ZyGeTol& tol = ZyGeContext::gTol) const;
  // The tangent line through a point of the circle's plane: at a point of
  // the circle the arc's tangent there (against the direction of travel);
  // from a point outside, the line through the point and the first of the
  // (up to two) tangency points that lie on the arc. False for a point on
  // the axis, off the plane, inside the circle, or whose tangency points
  // both lie off the arc.
  bool tangent(const ZyGePoint3d& point, ZyGeLine3d& line,
               const ZyGeTol& tol = ZyGeContext::gTol) const;
  // Status 10 for a point on the arc, 11 for one inside the circle, 9 for
  // one at infinity (false in each case); otherwise the tangent above.
  bool tangent(const ZyGePoint3d& point, ZyGeLine3d& line, const ZyGeTol& tol,
               ZyGe::ErrorCondition& status) const;
  // The unbounded plane of the arc: origin the centre, axes refVec and
  // normal × refVec.
  void getPlane(ZyGePlane& plane) const;
  // Strictly inside the circle, in its plane.
  bool isInside(const ZyGePoint3d& point, const ZyGeTol& tol = ZyGeContext::gTol) const;

  // The stored definition; startPoint / endPoint evaluate the arc at its
  // angles.
  ZyGePoint3d center() const;
  double radius() const;
  ZyGeVector3d normal() const;
  ZyGeVector3d refVec() const;
  double startAng() const;
  double endAng() const;
  ZyGePoint3d startPoint() const;
  ZyGePoint3d endPoint() const;

  // Each setter changes only its part and tells the arc's observers.
  ZyGeCircArc3d& setCenter(const ZyGePoint3d& center);
  ZyGeCircArc3d& setRadius(double radius);
  ZyGeCircArc3d& setAngles(double startAng, double endAng);
  ZyGeCircArc3d& setAxes(const ZyGeVector3d& normal, const ZyGeVector3d& refVec);
  ZyGeCircArc3d& set(const ZyGePoint3d& center, const ZyGeVector3d& normal, double radius);
  ZyGeCircArc3d& set(const ZyGePoint3d& center, const ZyGeVector3d& normal,
                     const ZyGeVector3d& refVec, double radius, double startAng, double endAng);
  ZyGeCircArc3d& set(const ZyGePoint3d& startPoint, const ZyGePoint3d& pnt,
                     const ZyGePoint3d& endPoint);
  // Status 5, 6 or 7 for two equal points, 8 for colinear points (the arc
  // then stays as it was), else 0.
  ZyGeCircArc3d& set(const ZyGePoint3d& startPoint, const ZyGePoint3d& pnt,
                     const ZyGePoint3d& endPoint, ZyGe::ErrorCondition& status);
  // The fillet arc of |radius| tangent to two coplanar curves, under
  // ZyGeContext::gTol. param1 and param2 are read as hints near the
  // tangency points (they choose among the solutions) and receive the
  // tangency parameters; the arc runs from the tangency on curve1 to the
  // one on curve2 the short way past the corner of the two tangent lines.
  // success is false for curves that are not coplanar, parallel tangents at
  // the hints, a zero or non-finite radius or offsets that do not meet (the
  // arc then keeps its definition), and for a degenerate or closed result.
  ZyGeCircArc3d& set(const ZyGeCurve3d& curve1, const ZyGeCurve3d& curve2, double radius,
                     double& param1, double& param2, bool& success);
  // The full circle tangent to three curves, from hint parameters refined
  // by Newton steps (at most 66). The solver works on 2D curves only: this
  // 3D form reports success false and keeps the arc; use ZyGeCircArc2d.
  ZyGeCircArc3d& set(const ZyGeCurve3d& curve1, const ZyGeCurve3d& curve2,
                     const ZyGeCurve3d& curve3, double& param1, double& param2, double& param3,
                     bool& success);
};

class ZYGE_API ZyGeCircArc2d : public ZyGeCurve2d {
 public:
  // Lazy: the unit circle is built on first use.
  ZyGeCircArc2d() noexcept;
  ZyGeCircArc2d(const ZyGePoint2d& center, double radius);
  ZyGeCircArc2d(const ZyGePoint2d& center, double radius, double startAng, double endAng,
                const ZyGeVector2d& refVec = ZyGeVector2d::kXAxis, bool isClockWise = false);
  ZyGeCircArc2d(const ZyGePoint2d& startPoint, const ZyGePoint2d& pnt, const ZyGePoint2d& endPoint);
  // Bulge form: the arc from startPoint to endPoint whose middle lies
  // bulge (bulgeFlag true) or |chord|·bulge/2 (false) to the right of the
  // chord.
  ZyGeCircArc2d(const ZyGePoint2d& startPoint, const ZyGePoint2d& endPoint, double bulge,
                bool bulgeFlag);
  ZyGeCircArc2d(const ZyGeCircArc2d&) = default;
  ZyGeCircArc2d(ZyGeCircArc2d&&) noexcept = default;
  ZyGeCircArc2d& operator=(const ZyGeCircArc2d&) = default;
  ZyGeCircArc2d& operator=(ZyGeCircArc2d&&) noexcept = default;

  // As the 3D forms, in the plane; both points are written, a point the
  // intersection did not find as (0,0).
  bool intersectWith(const ZyGeLinearEnt2d& line, int& intn, ZyGePoint2d& p1, ZyGePoint2d& p2,
                     const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool intersectWith(const ZyGeCircArc2d& arc, int& intn, ZyGePoint2d& p1, ZyGePoint2d& p2,
                     const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool tangent(const ZyGePoint2d& point, ZyGeLine2d& line,
               const ZyGeTol& tol = ZyGeContext::gTol) const;
  // As the 3D form; a point is at infinity when either coordinate exceeds
  // 1e66 in absolute value.
  bool tangent(const ZyGePoint2d& point, ZyGeLine2d& line, const ZyGeTol& tol,
               ZyGe::ErrorCondition& status) const;
  bool isInside(const ZyGePoint2d& point, const ZyGeTol& tol = ZyGeContext::gTol) const;

  ZyGePoint2d center() const;
  double radius() const;
  ZyGeVector2d refVec() const;
  bool isClockWise() const;
  double startAng() const;
  double endAng() const;
  ZyGePoint2d startPoint() const;
  ZyGePoint2d endPoint() const;

  ZyGeCircArc2d& setCenter(const ZyGePoint2d& center);
  ZyGeCircArc2d& setRadius(double radius);
  ZyGeCircArc2d& setAngles(double startAng, double endAng);
  ZyGeCircArc2d& setRefVec(const ZyGeVector2d& refVec);
  // The rest of the circle, with the opposite orientation.
  ZyGeCircArc2d& setToComplement();
  ZyGeCircArc2d& set(const ZyGePoint2d& startPoint, const ZyGePoint2d& endPoint, double bulge,
                     bool bulgeFlag);
  ZyGeCircArc2d& set(const ZyGePoint2d& center, double radius);
  ZyGeCircArc2d& set(const ZyGePoint2d& center, double radius, double startAng, double endAng,
                     const ZyGeVector2d& refVec = ZyGeVector2d::kXAxis, bool isClockWise = false);
  ZyGeCircArc2d& set(const ZyGePoint2d& startPoint, const ZyGePoint2d& pnt,
                     const ZyGePoint2d& endPoint);
  ZyGeCircArc2d& set(const ZyGePoint2d& startPoint, const ZyGePoint2d& pnt,
                     const ZyGePoint2d& endPoint, ZyGe::ErrorCondition& status);
  // The fillet arc of |radius| tangent to two curves, as the 3D form.
  ZyGeCircArc2d& set(const ZyGeCurve2d& curve1, const ZyGeCurve2d& curve2, double radius,
                     double& param1, double& param2, bool& success);
  // The full circle tangent to three curves near the hint parameters, which
  // receive the tangency parameters (three lines in closed form: of the up
  // to four circles the one nearest the lines' points at the hints; other
  // curves by Newton steps, at most 66). success false, the arc unchanged,
  // when the iteration does not settle on a tangent circle (the parameters
  // then hold the last iterates) or the lines allow no circle.
  ZyGeCircArc2d& set(const ZyGeCurve2d& curve1, const ZyGeCurve2d& curve2,
                     const ZyGeCurve2d& curve3, double& param1, double& param2, double& param3,
                     bool& success);
};

class ZYGE_API ZyGeEllipArc3d : public ZyGeCurve3d {
 public:
  ZyGeEllipArc3d();  // the unit circle in the XY plane
  explicit ZyGeEllipArc3d(const ZyGeCircArc3d& circArc);
  ZyGeEllipArc3d(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                 const ZyGeVector3d& minorAxis, double majorRadius, double minorRadius);
  ZyGeEllipArc3d(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                 const ZyGeVector3d& minorAxis, double majorRadius, double minorRadius,
                 double startAng, double endAng);
  ZyGeEllipArc3d(const ZyGeEllipArc3d&) = default;
  ZyGeEllipArc3d& operator=(const ZyGeEllipArc3d&) = default;

  // As the circular arc's forms.
  bool intersectWith(const ZyGeLinearEnt3d& line, int& intn, ZyGePoint3d& p1, ZyGePoint3d& p2,
                     const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool intersectWith(const ZyGePlanarEnt& plane, int& intn, ZyGePoint3d& p1, ZyGePoint3d& p2,
                     const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool projIntersectWith(const ZyGeLinearEnt3d& line, const ZyGeVector3d& projDir, int& intn,
                         ZyGePoint3d& pntOnArc1, ZyGePoint3d& pntOnArc2, ZyGePoint3d& pntOnLine1,
                         ZyGePoint3d& pntOnLine2, const ZyGeTol& tol = ZyGeContext::gTol) const;
  ZyGePoint3d closestPointToPlane(const ZyGePlanarEnt& plane, ZyGePoint3d& pointOnPlane,
                                  const ZyGeTol& tol = ZyGeContext::gTol) const;
  void getPlane(ZyGePlane& plane) const;
  // Strictly inside the full ellipse, in its plane.
  bool isInside(const ZyGePoint3d& point, const ZyGeTol& tol = ZyGeContext::gTol) const;

  bool isCircular(const ZyGeTol& tol = ZyGeContext::gTol) const;
  ZyGePoint3d center() const;
  double minorRadius() const;
  double majorRadius() const;
  ZyGeVector3d minorAxis() const;
  ZyGeVector3d majorAxis() const;
  ZyGeVector3d normal() const;
  double startAng() const;
  double endAng() const;
  ZyGePoint3d startPoint() const;
  ZyGePoint3d endPoint() const;

  ZyGeEllipArc3d& setCenter(const ZyGePoint3d& center);
  ZyGeEllipArc3d& setMinorRadius(double radius);
  ZyGeEllipArc3d& setMajorRadius(double radius);
  ZyGeEllipArc3d& setAxes(const ZyGeVector3d& majorAxis, const ZyGeVector3d& minorAxis);
  ZyGeEllipArc3d& setAngles(double startAng, double endAng);
  ZyGeEllipArc3d& set(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                      const ZyGeVector3d& minorAxis, double majorRadius, double minorRadius);
  ZyGeEllipArc3d& set(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                      const ZyGeVector3d& minorAxis, double majorRadius, double minorRadius,
                      double startAng, double endAng);
  ZyGeEllipArc3d& set(const ZyGeCircArc3d& circArc);
};

class ZYGE_API ZyGeEllipArc2d : public ZyGeCurve2d {
 public:
  ZyGeEllipArc2d();  // the unit circle
  explicit ZyGeEllipArc2d(const ZyGeCircArc2d& circArc);
  ZyGeEllipArc2d(const ZyGePoint2d& center, const ZyGeVector2d& majorAxis,
                 const ZyGeVector2d& minorAxis, double majorRadius, double minorRadius);
  ZyGeEllipArc2d(const ZyGePoint2d& center, const ZyGeVector2d& majorAxis,
                 const ZyGeVector2d& minorAxis, double majorRadius, double minorRadius,
                 double startAng, double endAng);
  ZyGeEllipArc2d(const ZyGeEllipArc2d&) = default;
  ZyGeEllipArc2d& operator=(const ZyGeEllipArc2d&) = default;

  bool intersectWith(const ZyGeLinearEnt2d& line, int& intn, ZyGePoint2d& p1, ZyGePoint2d& p2,
                     const ZyGeTol& tol = ZyGeContext::gTol) const;
  // Strictly inside the full ellipse.
  bool isInside(const ZyGePoint2d& point, const ZyGeTol& tol = ZyGeContext::gTol) const;

  bool isCircular(const ZyGeTol& tol = ZyGeContext::gTol) const;
  bool isClockWise() const;
  ZyGePoint2d center() const;
  double minorRadius() const;
  double majorRadius() const;
  ZyGeVector2d minorAxis() const;
  ZyGeVector2d majorAxis() const;
  double startAng() const;
  double endAng() const;
  ZyGePoint2d startPoint() const;
  ZyGePoint2d endPoint() const;

  ZyGeEllipArc2d& setCenter(const ZyGePoint2d& center);
  ZyGeEllipArc2d& setMinorRadius(double radius);
  ZyGeEllipArc2d& setMajorRadius(double radius);
  ZyGeEllipArc2d& setAxes(const ZyGeVector2d& majorAxis, const ZyGeVector2d& minorAxis);
  ZyGeEllipArc2d& setAngles(double startAng, double endAng);
  ZyGeEllipArc2d& set(const ZyGePoint2d& center, const ZyGeVector2d& majorAxis,
                      const ZyGeVector2d& minorAxis, double majorRadius, double minorRadius);
  ZyGeEllipArc2d& set(const ZyGePoint2d& center, const ZyGeVector2d& majorAxis,
                      const ZyGeVector2d& minorAxis, double majorRadius, double minorRadius,
                      double startAng, double endAng);
  ZyGeEllipArc2d& set(const ZyGeCircArc2d& circArc);
};

static_assert(sizeof(ZyGeCircArc3d) == 16 && sizeof(ZyGeCircArc2d) == 16,
              "a handle is the frame's two fields");
static_assert(sizeof(ZyGeEllipArc3d) == 16 && sizeof(ZyGeEllipArc2d) == 16,
              "a handle is the frame's two fields");

#endif
