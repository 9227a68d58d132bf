// Junctions: one record per curve passing through a point where curves of a
// trimmed offset or region combination meet. The records are linked along
// each curve (prev/next, sorted by parameter in cyclic order) and across
// curves (the coincident ring of all junctions at one point); the list owns
// them, the region record carries curves in and traced curves out.
#ifndef ZYGE_JUNCTION_H
#define ZYGE_JUNCTION_H

#include "zyge_array.h"
#include "zyge_curve_int_data.h"
#include "zyge_export.h"
#include "zyge_point3d.h"

class ZyGeImpCurve3d;
class ZyGeImpInterval;
class ZyGeImpPointOnCurve3d;
class ZyGeJunctionRegion;

namespace ZyGe {
// How a traced curve's flag follows from the curveFlag of the junctions at
// its piece ends (a on the piece's curve, b on the other curve).
enum BooleanType : int {
  kBoolIntersect = 0,  // flagged when a and b are both set
  kBoolSubtract = 1,   // flagged when a is set or b is not
  kBoolUnite = 2       // flagged when a or b is set
};
}  // namespace ZyGe

class ZYGE_API ZyGeJunction {
 public:
  // Alone in its rings: next, prev and coincident are the junction itself.
  ZyGeJunction(double param, const ZyGePoint3d& point, bool curveFlag, const ZyGeImpCurve3d* curve,
               int operand);
  ~ZyGeJunction() = default;
  ZyGeJunction(const ZyGeJunction&) = delete;
  ZyGeJunction& operator=(const ZyGeJunction&) = delete;

  // Applies one intersection's configuration, seen with the given side flag,
  // to the open paths, the winding and the overlap slots.
  void classify(ZyGe::ZyGeXConfig config, bool side, ZyGeJunction* other);
  // Pairs this junction (first curve) with other (second curve) across an
  // overlap from overlapStart to overlapEnd so that the stretch is traced
  // once.
  void setCoincidentJunctions(ZyGeJunction* other, const ZyGePoint3d& overlapStart,
                              const ZyGePoint3d& overlapEnd, bool reversed, const ZyGeTol& tol);
  bool isJunctionAtPoint(const ZyGeJunction* j) const;
  // No real crossing: alone at its point, or paired only with its own
  // curve's other end at a closed curve's seam.
  bool isSolitaryJunction() const;
  // Splices other's whole coincident ring in right after this junction,
  // unless the two rings are already one.
  void linkJunctions(ZyGeJunction* other);
  // The configuration recorded with j; kXUnresolved when none is.
  ZyGe::ZyGeXConfig overlapConfig(ZyGeJunction* j) const;
  // The member of this junction's coincident ring from which a walk goes on
  // forward (or backward): the first with that path open, or its overlap
  // partner when the stretch is to be traced along the partner; null when
  // no member has the path open.
  ZyGeJunction* nextTraceJunction(bool forward) const;

  double param;
  ZyGePoint3d point;
  bool forwardOpen;
  bool backwardOpen;
  bool atTrimEnd;
  bool closeForward;
  bool closeBackward;
  bool curveFlag;
  const ZyGeImpCurve3d* curve;  // not owned
  ZyGeJunction* prev;
  ZyGeJunction* next;
  ZyGeJunction* coincident;
  ZyGeJunction* partner;
  ZyGeJunction* overlapPartners[2];
  ZyGe::ZyGeXConfig overlapConfigs[2];
  bool partnerForward;
  bool partnerBackward;
  bool invalidRangeEnd;
  int winding;
  int operand;

 private:
  // Bound on ring walks: a ring longer than this is corrupt.
  static constexpr int kRingCap = 1 << 20;
};

// Owns its junctions (reached through each curve's ring from its first
// junction) and arrays, never the curves.
class ZYGE_API ZyGeJunctionList {
 public:
  // An empty list: no curves, no invalid ranges, no trimming interval.
  ZyGeJunctionList();
  // The junctions of one self-intersecting curve (a trimmed offset's working
  // curve): its start pair, every crossing and overlap end with itself
  // classified by the side flag (offset distance > 0), the parameter ranges
  // [lowers[k], uppers[k]] made untraceable, and, with a trimming interval
  // (not owned; it must outlive the list), only pieces outside it left open.
  // The pass that closes unreachable pieces ends the construction. A user
  // break leaves the junctions placed so far.
  ZyGeJunctionList(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal, bool side,
                   const ZyArray<double>& lowers, const ZyArray<double>& uppers,
                   ZyGeImpInterval* trimInterval, const ZyGeTol& tol);
  // The junctions of every curve of r1 with every curve of r2. Missing
  // orientation or flag entries (arrays shorter than curves) count as 0;
  // null curves are skipped.
  ZyGeJunctionList(const ZyGeJunctionRegion& r1, const ZyGeJunctionRegion& r2, const ZyGeTol& tol);
  ~ZyGeJunctionList();
  ZyGeJunctionList(const ZyGeJunctionList&) = delete;
  ZyGeJunctionList& operator=(const ZyGeJunctionList&) = delete;

  // ---- Set-up ------------------------------------------------------------------
  // The junction at that place (found by findJunction) or a new one linked
  // into the curve's ring in parameter order.
  ZyGeJunction* placeJunction(const ZyGePoint3d& point, double param, const ZyGeImpCurve3d& curve,
                              bool curveFlag, const ZyGeImpInterval& interval, int operand,
                              ZyGeJunction* skip, bool exact, const ZyGeTol& tol);
  // Whether the curve has a junction at the point within a thousandth of the
  // interval's length of param (exactly param when exact and no skip is
  // given) other than skip; nearest receives the junction nearest to param
  // (null when the curve has none), also on failure.
  bool findJunction(const ZyGePoint3d& point, double param, const ZyGeImpCurve3d& curve,
                    const ZyGeImpInterval& interval, ZyGeJunction* skip, ZyGeJunction*& nearest,
                    bool exact, const ZyGeTol& tol);
  // The seam pair of a curve: a junction at each end of the interval, both
  // at the start point, forming one coincident ring; the lower one is open
  // forward only, the upper one backward only. Returns the lower one.
  ZyGeJunction* placeJunctionAtStart(ZyGeImpCurve3d* curve, bool curveFlag,
                                     const ZyGeImpInterval& interval, const ZyGePoint3d& start,
                                     const ZyGePoint3d& end, const ZyGeTol& tol);
  // Intersects c1 with c2 (with itself when both are one object) and places
  // and classifies the junctions; a and b are the side flags of c1 and c2,
  // c and d their curve flags.
  void setUpJunctions(const ZyGeImpCurve3d& c1, const ZyGeImpCurve3d& c2,
                      const ZyGeVector3d& normal, bool a, bool b, bool c, bool d,
                      const ZyGeImpInterval& i1, const ZyGeImpInterval& i2, const ZyGeTol& tol);
  // Closes every path inside [lower, upper] of the cursor's curve and at
  // its ends.
  void placeInvalidJunctions(double lower, double upper, ZyGeImpPointOnCurve3d& cursor,
                             const ZyGeImpInterval& interval, const ZyGeTol& tol);
  // Junctions where a composite's neighbouring pieces pass through the ends
  // of a zero-length invalid arc.
  void setUpJunctionsNearInvalid(const ZyGeImpCurve3d& curve, const ZyGeImpInterval& interval,
                                 const ZyGeTol& tol);
  // The base's radius of curvature at the middle of [lower, upper] of the
  // offset piece there, and |offset distance|; false when that piece is no
  // offset curve or the curvature cannot be had.
  bool getCurveRadius(const ZyGeImpCurve3d& curve, double lower, double upper, double& radius,
                      double& distance) const;
  // Whether the configurations before and after an invalid range describe
  // a loop the side flag keeps out.
  bool goodConfig(bool side, ZyGe::ZyGeXConfig after, ZyGe::ZyGeXConfig before) const;

  // ---- Pruning and tracing -------------------------------------------------------
  // Closes the pieces that cannot be traced: a chain between two crossings
  // is taken whole or not at all; with a trimming interval, what lies inside
  // it.
  void setBadPaths() const;
  // Closes pieces below the highest winding level (when the side changes
  // of the whole list add up to zero).
  void setInvalidPaths() const;
  // Where the next walk starts; null when nothing is left open.
  ZyGeJunction* startTraceJunction() const;
  // Traces every open piece into the region's curves (new curves the caller
  // owns) and flags; the start curves never passed go to untraced. True
  // when the list holds junctions on at least one curve.
  bool traceJunctions(ZyGeJunctionRegion& region, ZyGe::BooleanType type, ZyArray<void*>& untraced);
  // One walk from start; F and T receive the from and to junctions of each
  // step, closed loops leave as curves.
  void traceDirection(ZyGeJunction* start, bool forward, ZyGeJunctionRegion& region,
                      ZyGe::BooleanType type, ZyArray<void*>& from, ZyArray<void*>& to);
  // The curve of the steps from index k on (pieces of the curves passed, as
  // zero-distance views, joined into a composite when there are several);
  // null when there are none. flag follows the type's rule.
  ZyGeImpCurve3d* tracedCurve(const ZyArray<void*>& from, const ZyArray<void*>& to, int k,
                              ZyGe::BooleanType type, bool& flag);
  // Consistency check and debugging print: nothing.
  void verifyJunctions(const ZyGeTol& tol) const;
  void dumpJunctions(bool all) const;

  ZyArray<void*> curves;
  ZyArray<void*> firstJunctions;
  ZyArray<void*> startCurves;
  ZyArray<double> rangeStarts;
  ZyArray<double> rangeEnds;
  ZyGePoint3d trimStart;
  ZyGePoint3d trimEnd;
  const ZyGeImpInterval* trimInterval;  // not owned
  const ZyGeImpCurve3d* cacheCurve;
  ZyGeJunction* cacheJunction;
  int cacheIndex;
  // Junctions placed so far; the set-up stops past kMaxJunctions, or when
  // an intersection it rests on stopped on its search budget (which sets
  // placedJunctions to kUnresolved). Kept in the padding after cacheIndex:
  // the layout keeps its size.
  int placedJunctions;
  static constexpr int kMaxJunctions = 4096;
  static constexpr int kUnresolved = 1 << 30;
  bool isOverfull() const { return placedJunctions > kMaxJunctions; }
};

// Releases every non-null element of a list of plain blocks (operator
// delete) when it goes; the array itself stays.
class ZYGE_API ZyJuncSetUpJunctionsHelper {
 public:
  explicit ZyJuncSetUpJunctionsHelper(ZyArray<void*>* list) : m_list(list) {}
  ~ZyJuncSetUpJunctionsHelper();
  ZyJuncSetUpJunctionsHelper(const ZyJuncSetUpJunctionsHelper&) = delete;
  ZyJuncSetUpJunctionsHelper& operator=(const ZyJuncSetUpJunctionsHelper&) = delete;

 private:
  ZyArray<void*>* m_list;
};

// Curves into a region-pair set-up and traced curves out of tracing.
class ZYGE_API ZyGeJunctionRegion {
 public:
  ZyGeJunctionRegion() = default;
  ~ZyGeJunctionRegion() = default;  // frees the arrays, never the curves

  ZyArray<void*> curves;      // curve implementation pointers, not owned
  ZyArray<int> orientations;  // per curve: side flag for classifying against it
  ZyArray<int> flags;         // per curve in; per traced curve out
  ZyGeVector3d normal;        // normal of the region's plane
};

#endif
