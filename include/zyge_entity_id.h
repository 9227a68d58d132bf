// Type identifiers of every entity kind of the library. Implementation objects
// report them through type() and test them through isKindOf(); the public
// handles, the filers and the generic curve algorithms switch on them.
//
// Kinds with a 2D and a 3D form differ by one (2D = 3D - 1), except the spline
// family, where 2D = 3D - 6. A 2D handle carries the 3D implementation class
// and marks it by storing the 2D id negated as the entity tag, so every value
// must fit a signed 16-bit tag.
#ifndef ZYGE_ENTITY_ID_H
#define ZYGE_ENTITY_ID_H

namespace ZyGe {

enum EntityId : int {
  kEntity2d = 0,             // any 2D entity (abstract)
  kEntity3d = 1,             // any 3D entity (abstract)
  kPointEnt2d = 2,           // any 2D point entity (abstract)
  kPointEnt3d = 3,           // any 3D point entity (abstract)
  kPosition2d = 4,           // 2D position
  kPosition3d = 5,           // 3D position
  kPointOnCurve2d = 6,       // point on a 2D curve
  kPointOnCurve3d = 7,       // point on a 3D curve
  kPointOnSurface = 8,       // point on a surface
  kBoundedPlane = 9,         // bounded plane
  kCircArc2d = 10,           // 2D circular arc; also the pre-init code of a 2D arc handle
  kCircArc3d = 11,           // 3D circular arc
  kCurve2d = 14,             // any 2D curve (abstract)
  kCurve3d = 15,             // any 3D curve (abstract)
  kEllipArc2d = 16,          // 2D elliptical arc
  kEllipArc3d = 17,          // 3D elliptical arc
  kLine2d = 18,              // 2D line
  kLine3d = 19,              // 3D line
  kLinearEnt2d = 20,         // any 2D linear entity (abstract)
  kLinearEnt3d = 21,         // any 3D linear entity
  kLineSeg2d = 22,           // 2D line segment; also the pre-init code of a 2D segment handle
  kLineSeg3d = 23,           // 3D line segment
  kPlanarEnt = 24,           // any planar entity
  kPlane = 25,               // unbounded plane
  kRay2d = 26,               // 2D ray
  kRay3d = 27,               // 3D ray
  kSurface = 28,             // any surface (abstract)
  kSplineEnt2d = 33,         // any 2D spline (abstract)
  kPolyline2d = 34,          // 2D polyline
  kAugPolyline2d = 35,       // 2D augmented polyline (tested only; no 2D class)
  kNurbCurve2d = 36,         // 2D NURBS curve
  kCubicSplineCurve2d = 38,  // 2D cubic spline curve
  kSplineEnt3d = 39,         // any 3D spline (abstract)
  kPolyline3d = 40,          // 3D polyline
  kAugPolyline3d = 41,       // 3D augmented polyline
  kNurbCurve3d = 42,         // 3D NURBS curve
  kDiscreteSpline3d = 43,    // 3D discrete spline
  kCubicSplineCurve3d = 44,  // 3D cubic spline curve
  kCompositeCurve2d = 46,    // 2D composite curve
  kCompositeCurve3d = 47,    // 3D composite curve
  kCurveCurveInt2d = 59,     // 2D curve/curve intersector
  kCurveCurveInt3d = 60,     // 3D curve/curve intersector
  kBoundBlock2d = 61,        // 2D bound block
  kBoundBlock3d = 62,        // 3D bound block
  kOffsetCurve2d = 63,       // 2D offset curve
  kOffsetCurve3d = 64,       // 3D offset curve
  kImpObject = 67,           // any implementation object (abstract)
  kHatch = 69,               // hatch generator
  kCurveSampleData = 72,     // intersection sample data of a curve
  kIntervalBoundBlock = 75,  // cached bound block of a curve range
  kClipBoundary2d = 76,      // 2D clip boundary
  kHelix = 80                // helix
};

// The values 51, 77, 78 and 79 occur only as owner or member kinds of link
// kinds that no operation creates; no class answers to them.

}  // namespace ZyGe

#endif
