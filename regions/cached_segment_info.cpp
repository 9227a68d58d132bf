#include "zyge_cached_segment_info.h"

#include "zyge_tol.h"

bool ZyGeCachedSegmentInfo::operator==(const ZyGeCachedSegmentInfo& other) const {
  const ZyGeTol& tol = ZyGeContext::gTol;
  if (!mid.isEqualTo(other.mid, tol)) return false;
  if (start.isEqualTo(other.start, tol) && end.isEqualTo(other.end, tol)) return true;
  return start.isEqualTo(other.end, tol) && end.isEqualTo(other.start, tol);
}
