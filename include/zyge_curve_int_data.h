// The result record of every curve/curve intersection, overlap and
// self-intersection, and the crossing configurations stored in it.
//
// A record holds isolated intersections (a point, a parameter on each curve,
// a tolerance and a configuration for each curve) and overlaps (a parameter
// range on each curve, the overlap's start and end point and whether the two
// curves run the same way along it).
//
// The order-reversed flag lets a routine that treats its own curve as curve 1
// fill a record for a caller that passed that curve second: while the flag is
// set, the add and get operations marked below exchange curve 1's entries
// with curve 2's.
#ifndef ZYGE_CURVE_INT_DATA_H
#define ZYGE_CURVE_INT_DATA_H

#include "zyge_array.h"
#include "zyge_export.h"
#include "zyge_point3d.h"

class ZyGeImpInterval;

namespace ZyGe {
// How one curve (the subject) passes another (the reference) at a common
// point. Seen along the reference's direction with the plane normal towards
// the viewer, "left" is the side of normal x reference tangent; "in" is the
// subject's approach, "out" its departure. One bit per value.
enum ZyGeXConfig : int {
  kXNotClassified = 1,           // the curves do not lie in one plane
  kXUnresolved = 2,              // the side cannot be decided
  kXInLeftOutRight = 4,          // transversal, left to right
  kXInRightOutLeft = 8,          // transversal, right to left
  kXInLeftOutLeft = 16,          // tangent contact, staying on the left
  kXInRightOutRight = 32,        // tangent contact, staying on the right
  kXInPointOutLeft = 64,         // leaves to the left from a contact point
  kXInPointOutRight = 128,       // leaves to the right from a contact point
  kXInLeftOutOverlap = 256,      // an overlap begins, coming from the left
  kXInOverlapOutLeft = 512,      // an overlap ends, leaving to the left
  kXInRightOutOverlap = 1024,    // an overlap begins, coming from the right
  kXInOverlapOutRight = 2048,    // an overlap ends, leaving to the right
  kXOverlapMarkA = 4096,         // hatch mark next to an overlap
  kXOverlapMarkB = 8192,         // second hatch mark next to an overlap
  kXInOverlapOutOverlap = 16384  // overlap on both sides of the point
};
}  // namespace ZyGe

// Intersection i occupies points[i], params[3i .. 3i+2] (parameter on curve 1,
// on curve 2, tolerance) and configs[2i .. 2i+1]; overlap k occupies
// points[n + 2k .. n + 2k + 1] (n intersections come first), ranges[2k .. 2k+1]
// and directions[k]. The record owns its overlap ranges (blocks from malloc,
// released through the interval's deleting destructor).
//
// Indexes are the caller's to keep below numIntPoints() / numOverlap(); an
// index outside them is ignored (outputs keep their values, writes do
// nothing), so a stale index cannot corrupt the record.
class ZYGE_API ZyGeCurveIntData {
 public:
  ZyGeCurveIntData();
  // A copy owns copies of the source's overlap ranges.
  ZyGeCurveIntData(const ZyGeCurveIntData& other);
  ~ZyGeCurveIntData();
  // Takes the source's entries (with fresh copies of its overlap ranges) and
  // its order-reversed flag.
  ZyGeCurveIntData& operator=(const ZyGeCurveIntData& other);

  // Destroys the overlap ranges and empties every array; the flag stays.
  void reset();

  // ---- Intersections -------------------------------------------------------
  // Appends one intersection, in front of any overlap end points. Swaps
  // under orderReversed.
  void addIntPoint(const ZyGePoint3d& point, double param1, double param2, int config1, int config2,
                   double tol);
  // Overwrites intersection i as stored (no swap).
  void setIntPoint(int i, const ZyGePoint3d& point, double param1, double param2, int config1,
                   int config2, double tol);
  void removeIntPoint(int i);
  // Exchanges intersections i and j as stored (no swap).
  void swapIntPoint(int i, int j);

  int numIntPoints() const { return m_configs.length() / 2; }
  // Point i (the origin for an index out of range).
  ZyGePoint3d intPnt(int i) const;
  // Swap under orderReversed.
  void getIntParams(int i, double& param1, double& param2) const;
  void getIntConfigs(int i, int& config1, int& config2) const;
  void getIntConfigs(int i, ZyGe::ZyGeXConfig& config1, ZyGe::ZyGeXConfig& config2) const;
  // The tolerance of intersection i (0 for an index out of range).
  double intTol(int i) const;

  // ---- Overlaps ------------------------------------------------------------
  // Swap under orderReversed: the ranges exchange places, and for opposite
  // directions so do start and end (each curve's start keeps its meaning).
  void addOverlap(const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                  const ZyGePoint3d& start, const ZyGePoint3d& end, bool sameDirection);
  int numOverlap() const { return m_ranges.length() / 2; }
  // Reads overlap k the way addOverlap stores it under the current flag. The
  // ranges receive bounds, bounded flags and tolerance; the handle an output
  // range belongs to, if any, is kept.
  void getOverlap(int k, ZyGeImpInterval& range1, ZyGeImpInterval& range2, ZyGePoint3d& start,
                  ZyGePoint3d& end, bool& sameDirection) const;

  // ---- Order ---------------------------------------------------------------
  bool orderReversed() const { return m_orderReversed; }
  void reverseOrder() { m_orderReversed = !m_orderReversed; }

  // ---- Completeness ----------------------------------------------------------
  // Set by a search that stopped before it had resolved every piece (its
  // work budget ran out, memory could not be had, or the curves were not
  // finite): the record holds the intersections found up to then, and
  // there may be more. Cleared by reset; copied with the entries.
  bool isUnresolved() const { return m_unresolved; }
  void setUnresolved(bool unresolved) { m_unresolved = unresolved; }

 private:
  void destroyRanges();
  void copyFrom(const ZyGeCurveIntData& other);

  ZyArray<ZyGePoint3d> m_points;
  ZyArray<double> m_params;
  ZyArray<int> m_configs;
  ZyArray<void*> m_ranges;  // ZyGeImpInterval*, owned
  ZyArray<int> m_directions;
  bool m_orderReversed;
  bool m_unresolved;  // in the flag's padding: the record keeps its size
};

static_assert(sizeof(ZyGeCurveIntData) == 5 * sizeof(ZyArray<int>) + sizeof(void*),
              "five arrays and the two flags (padded)");

#endif
