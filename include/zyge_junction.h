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
  ~ZyGeJunctionList();
  ZyGeJunctionList(const ZyGeJunctionList&) = delete;
  ZyGeJunctionList& operator=(const ZyGeJunctionList&) = delete;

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
