// ZyGeCurveIntersection: the curve/curve intersection engine, a class of
// static operations only.
//
// Parameters are solved in a working frame: cursors carry the frame as
// their transform, and in the 2D frame only x and y of their points and
// derivatives are used. Pairs of parameters travel as an NmVector x of
// dimension 2: x(0) on curve 1, x(1) on curve 2 (or on the segment).
#ifndef ZYGE_CURVE_INTERSECTION_H
#define ZYGE_CURVE_INTERSECTION_H

#include "nm_vector.h"
#include "zyge_array.h"
#include "zyge_curve_int_data.h"
#include "zyge_export.h"
#include "zyge_imp_point.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class NmList;
class NmMatrix;
class ZyGeBoundData;
class ZyGeCurveSampleData;
class ZyGeImpCurve3d;
class ZyGeImpInterval;
template <class T>
class ZyGeObjBinTree;

class ZYGE_API ZyGeCurveIntersection {
 public:
  ZyGeCurveIntersection() = delete;

  // ---- Classification --------------------------------------------------------
  // The configuration of the subject curve against the reference curve at
  // the cursors' parameters, seen with the given plane normal. A vanishing
  // tangent is replaced by the second derivative; parallel tangents are
  // decided by signed curvature; whatever cannot be decided (also
  // non-finite derivatives) is kXUnresolved.
  static ZyGe::ZyGeXConfig config(const ZyGeImpPointOnCurve3d& reference,
                                  const ZyGeImpPointOnCurve3d& subject, const ZyGeVector3d& normal,
                                  const ZyGeTol& tol);

  // ---- Sample cache (defined with ZyGeCurveSampleData) -----------------------
  // The first sampling of [from, to] into an empty list, or the refinement
  // of the samples first..last of a range.
  static void getSampleList(ZyGeImpPointOnCurve3d& cursor, double from, double to, int dim,
                            NmList& list, int& first, int& last, int& middle);
  // The cached sample data of the cursor's curve for the range, carried into
  // the requested frame, or a new one.
  static void getSampleData(ZyGeImpPointOnCurve3d& cursor, const ZyGeImpInterval& range, int dim,
                            ZyGeCurveSampleData*& sampleData, const ZyGeMatrix3d& transform,
                            double zOffset);
  // Re-expresses samples, boxes and cones in a new frame and dimension.
  static void transformSampleData(ZyGeCurveSampleData* sampleData, const ZyGeMatrix3d& transform,
                                  double zOffset, int dim);
  static void transformList(NmList& list, const NmMatrix& A, const NmVector& b);
  static void transformTree(ZyGeObjBinTree<ZyGeBoundData>& tree, const NmMatrix& A,
                            const NmVector& b);

  // ---- Curve/curve driver (defined with the subdivision search) -------------
  // Empties data and fills it with the intersections of the two curve
  // ranges; true when the search produced at least one candidate. The
  // search is bounded (20,000 piece pairs, 500,000 new samples, 256
  // levels); one that ends on that budget, gives up a piece it cannot
  // bound, meets a non-finite sample or cannot get memory marks data
  // unresolved (isUnresolved) and keeps the crossings found up to then
  // (none after a failed allocation). An open side of a line reaches as
  // far as the other curve needs, whatever the length of its direction;
  // the search's gap is pointTol or the rounding of the coordinates,
  // whichever is larger. Throws nothing.
  static bool intersect3d(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                          const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                          const ZyGeVector3d& normal, ZyGeCurveIntData& data, const ZyGeTol& tol);
  // The subdivision search over the current nodes of both trees; false
  // stops the whole search.
  static bool intersectPoncs(ZyGeImpPointOnCurve3d& cursor1, ZyGeImpPointOnCurve3d& cursor2,
                             int dim, NmList& list1, NmList& list2,
                             ZyGeObjBinTree<ZyGeBoundData>& tree1,
                             ZyGeObjBinTree<ZyGeBoundData>& tree2, ZyArray<double>& params1,
                             ZyArray<double>& params2, double tol);
  // The current node of tree1 against the segment from A to B.
  static bool intersectSegment(ZyGeImpPointOnCurve3d& cursor1, int dim, const NmVector& A,
                               const NmVector& B, NmList& list1,
                               ZyGeObjBinTree<ZyGeBoundData>& tree1, ZyArray<double>& params1,
                               double tol);
  // data already holds this intersection (equal point, both parameters
  // within 1e-6).
  static bool duplicateIntPoint(const ZyGePoint3d& point, double param1, double param2,
                                const ZyGeCurveIntData& data, const ZyGeTol& tol);

  // ---- Self-intersection (defined with its pair search) ----------------------
  // Empties data and fills it with the points where the curve crosses or
  // touches itself over range, each once, with the earlier parameter as
  // param1 and the search tolerance (pointTol over the largest sampled
  // tangent length) as its tolerance. The seam of a periodic curve over one
  // period is no meeting; where the range's ends meet, that meeting is
  // reported as (lower, upper). True when at least one candidate remained
  // (duplicates included); false after a user break, with data empty.
  static bool intersect3dSelf(const ZyGeImpCurve3d& curve, const ZyGeImpInterval& range,
                              const ZyGeVector3d& normal, ZyGeCurveIntData& data,
                              const ZyGeTol& tol);
  // The pair search over the nodes nodeA and nodeB of tree (both
  // ZyGeObjBinTree<ZyGeBoundData>::Node*, A's range not after B's: the same
  // node, adjacent nodes or A wholly before B); tol is the parameter
  // tolerance of the search and the gap the solvers accept (but not below
  // the rounding of the sampled coordinates). Appends A's and B's parameter
  // of each solver success. False stops the whole search.
  static bool intersectSelf(ZyGeImpPointOnCurve3d& cursor, int dim, NmList& list,
                            ZyGeObjBinTree<ZyGeBoundData>& tree, void* nodeA, void* nodeB,
                            ZyArray<double>& params1, ZyArray<double>& params2, double tol);

  // ---- Local solvers ---------------------------------------------------------
  // Newton iteration for a common point from the start pair x, confined to
  // range1 x range2 (segment mode: curve 2 is the segment A + s (B - A),
  // s in [0, 1], and cursor2 and range2 are not read). Mode 1 solves for
  // equal positions; mode 2 also for parallel tangents (tangential
  // contact). dim is the working dimension, 2 or 3, and A, B have at least
  // dim coordinates. At most 66 steps; an iterate that keeps hitting both
  // ends of a range falls back to minimising the distance. True when a
  // common point within tol was found, x holding it; on failure x is left
  // wherever the search stopped. A start outside the ranges (or NaN), a
  // non-finite segment end and a tol that is not a positive number fail
  // before any evaluation; a non-finite evaluation ends the iteration.
  // An open side of a range counts as +-1e10.
  [[nodiscard]] static bool transTanXing(ZyGeImpPointOnCurve3d& cursor1,
                                         ZyGeImpPointOnCurve3d& cursor2, int dim, bool segmentMode,
                                         const NmVector& A, const NmVector& B,
                                         const ZyGeImpInterval& range1,
                                         const ZyGeImpInterval& range2, int mode, NmVector& x,
                                         double tol);
  // Transversal solver: transTanXing in mode 1.
  [[nodiscard]] static bool transXing(ZyGeImpPointOnCurve3d& cursor1,
                                      ZyGeImpPointOnCurve3d& cursor2, int dim, bool segmentMode,
                                      const NmVector& A, const NmVector& B,
                                      const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                                      NmVector& x, double tol);
  // Tangential solver: mode 1, then a mode-2 refinement that replaces the
  // mode-1 answer only when it succeeds too. The result is mode 1's.
  [[nodiscard]] static bool tanXing(ZyGeImpPointOnCurve3d& cursor1, ZyGeImpPointOnCurve3d& cursor2,
                                    int dim, bool segmentMode, const NmVector& A, const NmVector& B,
                                    const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                                    NmVector& x, double tol);
  // One Newton correction (dt1, dt2) into delta from the local data of both
  // curves: curveK[0] position, [1] first and [2] second derivative, each
  // of the working dimension (mode 1 reads only [0] and [1]).
  static void converge(int mode, const NmVector* curve1, const NmVector* curve2, NmVector& delta);

  // The two curves of the fallback minimisation: copies of the solver's
  // cursors (same curves, same working-frame transforms), or a cursor and a
  // straight segment.
  class ZYGE_API CurveX {
   public:
    CurveX(const ZyGeImpPointOnCurve3d& cursor1, const ZyGeImpPointOnCurve3d& cursor2);
    // Replaces curve 2 by the segment A + s (B - A) in the first dim
    // coordinates (the distance is then measured in those coordinates).
    void setSegment(int dim, const NmVector& A, const NmVector& B);

    ZyGeImpPointOnCurve3d& cursor1() { return m_cursor1; }
    ZyGeImpPointOnCurve3d& cursor2() { return m_cursor2; }
    bool segmentMode() const { return m_segmentDim > 0; }

    // Point and first derivative of curve k (0 or 1) at t, in three
    // coordinates; in segment mode only the first dim are kept, the rest
    // read 0 for both curves (a 2D frame's z offset is no distance).
    void eval(int k, double t, ZyGePoint3d& point, ZyGeVector3d& deriv);

   private:
    ZyGeImpPointOnCurve3d m_cursor1;
    ZyGeImpPointOnCurve3d m_cursor2;
    int m_segmentDim;
    double m_a[3];
    double m_b[3];
  };
  // Callbacks of the minimisation; the handle is a CurveX. distX is
  // |P1(x(0)) - P2(x(1))|^2, gradX its gradient.
  static double distX(void* handle, const NmVector& x);
  static NmVector gradX(void* handle, const NmVector& x);
};

#endif
