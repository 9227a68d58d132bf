// Integrands of the generic arc length and area of a curve, and the swept
// area of one curve piece that composite curves sum over their pieces.
//
// Both integrands evaluate the curve through a point-on-curve cursor passed
// as the NmFunc handle, so that they work for any curve class.
#ifndef ZYGE_CURVE_LENGTH_H
#define ZYGE_CURVE_LENGTH_H

#include "zyge_export.h"
#include "zyge_imp_point.h"
#include "zyge_point3d.h"

class ZyGeImpCurve3d;

// Speed |C'(t)| of the cursor's curve; cursor is a ZyGeImpPointOnCurve3d*.
ZYGE_API double ZyGeTanVecLen3d(void* cursor, double t);

// The integral of ((C(t) - P) x C'(t)) . N over [t0, t1] (twice the swept
// area, no factor 1/2), with the point tolerance of ZyGeContext::gTol as the
// relative quadrature tolerance. False for a null curve (area untouched) or
// when the quadrature fails (area then holds its unsettled estimate).
[[nodiscard]] ZYGE_API bool zyGeComputeCrvArea(ZyGeImpCurve3d* curve, ZyGePoint3d base,
                                               ZyGeVector3d normal, double t0, double t1,
                                               double& area);

#endif
