// Library-internal helpers of the trimmed offset.
#ifndef ZYGE_REGIONS_TRIMMED_OFFSET_H
#define ZYGE_REGIONS_TRIMMED_OFFSET_H

#include "zyge_tol.h"

class ZyGeImpCurve3d;

// The curve, or the base of an offset curve (one level), is a linear entity
// or an elliptical arc that is circular under tol.
bool isLinearOrCircular(const ZyGeImpCurve3d* curve, const ZyGeTol& tol);

#endif
