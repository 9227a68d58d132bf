// ZyGeImpDecomposeSelfIntersectCurve: the outer boundary of a planar
// self-intersecting curve. A private copy of the curve (moved so that its
// bounding box is centred on the origin) is cut at its self-intersections;
// every piece between two consecutive cuts is sampled into a half-edge
// planar subdivision whose outer face is walked from the curve's topmost
// point; the corners of that walk are mapped back to the curve's pieces.
// All decisions are taken in x and y: the curve is expected to lie in a
// plane parallel to the xy plane.
#ifndef ZYGE_DECOMPOSE_SELF_INTERSECT_H
#define ZYGE_DECOMPOSE_SELF_INTERSECT_H

#include <map>

#include "zyge_array.h"
#include "zyge_cached_segment_info.h"
#include "zyge_export.h"
#include "zyge_interval.h"
#include "zyge_junction.h"
#include "zyge_point3d.h"

class ZyGeImpCurve3d;
class ZyGeImpPlanarSubd;

// A point as an exact map key: ordered by x, then y; z is ignored.
struct ZYGE_API ZyGeCachedPointKey {
  ZyGeCachedPointKey() = default;
  ZyGeCachedPointKey(const ZyGePoint3d& p) : point(p) {}  // NOLINT: keys are made from points
  bool operator<(const ZyGeCachedPointKey& other) const {
    return point.x < other.point.x || (point.x == other.point.x && point.y < other.point.y);
  }
  ZyGePoint3d point;
};

class ZYGE_API ZyGeImpDecomposeSelfIntersectCurve : public ZyGeJunctionList {
 public:
  // Copies the curve, cuts the copy at its self-intersections and builds
  // the subdivision of its pieces.
  explicit ZyGeImpDecomposeSelfIntersectCurve(ZyGeImpCurve3d& curve);
  ~ZyGeImpDecomposeSelfIntersectCurve();
  ZyGeImpDecomposeSelfIntersectCurve(const ZyGeImpDecomposeSelfIntersectCurve&) = delete;
  ZyGeImpDecomposeSelfIntersectCurve& operator=(const ZyGeImpDecomposeSelfIntersectCurve&) = delete;

  // Appends the pieces of the outer boundary as parameter intervals of the
  // curve, with flag 1 where the boundary runs against the curve and 0
  // where it runs with it. A boundary of fewer than three corners appends
  // nothing.
  void getOuterBoundary(
      ZyArray<ZyGeInterval, ZyArrayObjectCopyReallocator<ZyGeInterval>>& intervals,
      ZyArray<int>& flags);

  // ---- Construction steps ------------------------------------------------------
  void createJuncList();
  void saveCurveSegments();
  void constructPlanarSubd();
  // A junction on the copy at the point's parameter.
  void addJuncAtPoint(const ZyGePoint3d& point);

  // ---- Offered without a caller ---------------------------------------------------
  // The point is one of the junction points (gTol).
  bool isRealJunctionPnt(const ZyGePoint3d& point);
  // Junctions at both ends of every piece of the copy's explosion.
  void explodeCurve();
  // Junctions at ten samples of every non-straight piece between junctions.
  void tessellate();
  // Drops pairs of consecutive line segments of a composite copy that run
  // back over each other (the copy then holds line segments only).
  void removeRedundantOverlaps();
  // Always true.
  bool isValidTessellation(ZyGeJunction* junction, ZyArray<ZyGePoint3d>& points,
                           const ZyGeImpInterval& interval) const;

  ZyGeImpCurve3d* workCurve;       // owned
  ZyGeImpPlanarSubd* subdivision;  // owned
  ZyGePoint3d topPoint;
  ZyArray<ZyGeImpInterval, ZyArrayObjectCopyReallocator<ZyGeImpInterval>> segmentIntervals;
  ZyArray<ZyGeCachedSegmentInfo, ZyArrayObjectCopyReallocator<ZyGeCachedSegmentInfo>> spareSegments;
  ZyArray<ZyGeCachedSegmentInfo, ZyArrayObjectCopyReallocator<ZyGeCachedSegmentInfo>> segments;
  ZyArray<ZyGePoint3d> junctionPoints;
  std::map<ZyGeCachedPointKey, double> pointParams;

 private:
  // The junction the copy's ring starts with, null without one.
  ZyGeJunction* firstJunction() const;
};

#endif
