// One curve piece between two junctions of the self-intersection
// decomposition, as kept in its segment arrays.
#ifndef ZYGE_CACHED_SEGMENT_INFO_H
#define ZYGE_CACHED_SEGMENT_INFO_H

#include "zyge_export.h"
#include "zyge_point3d.h"

class ZyGeImpCurve3d;

// Held in ZyArray<ZyGeCachedSegmentInfo,
// ZyArrayObjectCopyReallocator<ZyGeCachedSegmentInfo>>. Copy and assignment
// are memberwise; destruction needs no work.
class ZYGE_API ZyGeCachedSegmentInfo {
 public:
  // Zeroes the three points and writes nothing else: the parameters and
  // the curve pointer stay unset until the record is assigned.
  ZyGeCachedSegmentInfo() : start(), end(), mid() {}
  // The piece of curve from startParam to endParam between the two points;
  // mid is the curve's point at the middle parameter (the origin without a
  // curve).
  ZyGeCachedSegmentInfo(ZyGePoint3d start, ZyGePoint3d end, double startParam, double endParam,
                        ZyGeImpCurve3d* curve);

  // The same piece: mid points equal under ZyGeContext::gTol and the ends
  // equal in the same order or crosswise (a piece traced backwards).
  // Parameters and curve are not compared.
  bool operator==(const ZyGeCachedSegmentInfo& other) const;
  bool operator!=(const ZyGeCachedSegmentInfo& other) const { return !(*this == other); }

  ZyGePoint3d start;
  ZyGePoint3d end;
  ZyGePoint3d mid;  // the curve's point at the middle parameter
  double startParam;
  double endParam;
  ZyGeImpCurve3d* curve;  // not owned
};

#endif
