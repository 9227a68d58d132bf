/*
 * Records a curve piece by its ends, parameters and midpoint, and matches two records by their
 * points alone, in either direction.
 */
#include "zyge_cached_segment_info.h"

#include "zyge_imp_curve.h"
#include "zyge_tol.h"

ZyGeCachedSegmentInfo::ZyGeCachedSegmentInfo(ZyGePoint3d s, ZyGePoint3d e, double sp, double ep,
                                             ZyGeImpCurve3d* c)
    : start(s),
      end(e),
      mid(c != nullptr ? c->evalPoint((sp + ep) * 0.5) : ZyGePoint3d()),
      startParam(sp),
      endParam(ep),
      curve(c) {}

bool ZyGeCachedSegmentInfo::operator==(const ZyGeCachedSegmentInfo& other) const {
  const ZyGeTol& tol = ZyGeContext::gTol;
  // Two halves of a circle share both ends; only the middle tells them apart.
  if (!mid.isEqualTo(other.mid, tol)) return false;
  if (start.isEqualTo(other.start, tol) && end.isEqualTo(other.end, tol)) return true;
  return start.isEqualTo(other.end, tol) && end.isEqualTo(other.start, tol);
}
