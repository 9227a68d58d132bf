// Switch of the trimmed offset (ZyGeImpCurve3d::getTrimmedOffset): in
// one-side mode the loop round an open curve is made of the offset and the
// curve itself, joined by two half-circles of half the distance, instead of
// the offsets on both sides. Off at load. Like ZyGeUtil::exactOffset it is a
// plain global: set it only while no trimmed offset runs.
#ifndef ZYGE_TRIMMED_OFFSET_H
#define ZYGE_TRIMMED_OFFSET_H

#include "zyge_export.h"

ZYGE_API bool zygeiGetEnableTrimmedOffsetOneSide();
ZYGE_API void zygeiSetEnableTrimmedOffsetOneSide(bool enable);

#endif
