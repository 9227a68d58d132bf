// Library-wide switches, the user-break hook and the point-set utilities:
// centroid, second moments, best-fit and through-points lines and planes,
// polygon normal.
#ifndef ZYGE_UTIL_H
#define ZYGE_UTIL_H

#include "zyge_array.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"

class ZyGeImpLinearEnt3d;
class ZyGeImpPlanarEnt;

// The default user-break hook: never asks to stop.
ZYGE_API bool ZyGeBreakFunc();

class ZYGE_API ZyGeUtil {
 public:
  // Variant selector of the composite-curve offset, composite intersection and
  // the trimmed offset's junction set-up.
  static short offsetMethod;
  // Non-zero while the trimmed offset builds its junction list: the curve
  // intersection engine then keeps its sample data linked to the curves.
  static short exactOffset;
  // Polled by long iterations; true abandons the computation.
  static bool (*gBreakFunc)();

  // ---- Point sets --------------------------------------------------------------
  // Only the logical length of the arrays counts. The explicit tol of each fit
  // is a distance; equality and normalisation inside use ZyGeContext::gTol. A
  // point with a NaN or infinite coordinate makes every fit fail (false, the
  // output untouched).

  // The arithmetic mean; the origin for an empty array.
  static ZyGePoint2d centroidOf(const ZyArray<ZyGePoint2d>& pts);
  static ZyGePoint3d centroidOf(const ZyArray<ZyGePoint3d>& pts);

  // Second moments about the centroid, as sums (not divided by the count):
  // m = [[Σdx², Σdx·dy], [Σdx·dy, Σdy²]] with d = p - centroid, and the
  // symmetric 3 by 3 analogue. All zero for an empty array; a null m is
  // ignored.
  static void getMomentsOfInertiaOf(const ZyArray<ZyGePoint2d>& pts, double m[2][2]);
  static void getMomentsOfInertiaOf(const ZyArray<ZyGePoint3d>& pts, double m[3][3]);

  // Principal-axis line: through the centroid along the eigenvector of the
  // largest moment. The line is written before the test, so it holds the fit
  // also when the result is false (some point farther than tol from it).
  // False with the line untouched when the array is empty or the
  // eigen-decomposition does not converge. Coincident points give true and a
  // line through them along an eigenvector of the zero matrix.
  static bool getLineDefinedBy(const ZyArray<ZyGePoint3d>& pts, ZyGeImpLinearEnt3d& line,
                               double tol);
  // 2D (the line at z = 0): the fitted direction through the middle of the
  // band of offsets from the centroid. False, line untouched, when the band
  // is wider than 2·tol, the array is empty or the decomposition fails.
  [[nodiscard]] static bool getLineDefinedBy(const ZyArray<ZyGePoint2d>& pts,
                                             ZyGeImpLinearEnt3d& line, double tol);
  // Line through the two extreme points of the axis of largest spread, with
  // every point within tol of it; one point gives the line through it along
  // X. False, line untouched, for no point, a spread below tol or a point too
  // far away.
  [[nodiscard]] static bool getLineFromPoints(const ZyArray<ZyGePoint3d>& pts,
                                              ZyGeImpLinearEnt3d& line, double tol);
  // Principal-axis plane: through the centroid, normal along the eigenvector
  // of the smallest moment; written before the test as getLineDefinedBy.
  static bool getPlaneDefinedBy(const ZyArray<ZyGePoint3d>& pts, ZyGeImpPlanarEnt& plane,
                                double tol);
  // Plane through extreme points: a, b the extreme points of the axis of
  // largest spread (false, plane untouched, when that spread is below tol),
  // c the point farthest from line ab; the plane through the centroid with
  // normal (a - c) x (b - c), a negative coordinate-axis normal turned round.
  // Fixed answers: one point, or equal extreme points: normal Z through it;
  // two points, or a set within tol of line ab: through the first (extreme)
  // point with normal u x u.perpVector(), u along the line. With checkAll,
  // every other point must lie within tol of the plane.
  [[nodiscard]] static bool getPlaneFromPoints(const ZyArray<ZyGePoint3d>& pts,
                                               ZyGeImpPlanarEnt& plane, double tol, bool checkAll);
  // Unit normal of a closed polygon, counter-clockwise positive: the cross
  // product of the diagonals for four points, Newell's sum otherwise. False
  // for fewer than three points (normal untouched) or a zero-area polygon
  // (normal holds the unnormalised zero vector).
  [[nodiscard]] static bool computePolygonNormal(const ZyArray<ZyGePoint3d>& pts,
                                                 ZyGeVector3d& normal);

  // The same fits written to the public handles' implementation objects;
  // the handles keep their identity and kind.
  [[nodiscard]] static bool getLineDefinedBy(const ZyArray<ZyGePoint2d>& pts, ZyGeLine2d& line,
                                             double tol);
  static bool getLineDefinedBy(const ZyArray<ZyGePoint3d>& pts, ZyGeLine3d& line, double tol);
  [[nodiscard]] static bool getLineFromPoints(const ZyArray<ZyGePoint3d>& pts, ZyGeLine3d& line,
                                              double tol);
  static bool getPlaneDefinedBy(const ZyArray<ZyGePoint3d>& pts, ZyGePlane& plane, double tol);
  [[nodiscard]] static bool getPlaneFromPoints(const ZyArray<ZyGePoint3d>& pts, ZyGePlane& plane,
                                               double tol, bool checkAll);
};

#endif
