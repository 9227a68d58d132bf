// The integrand record of zyGeComputeCrvArea and the composite curve's area.
// Library-internal: not exported.
#ifndef ZYGE_ENTITY_CURVE_AREA_H
#define ZYGE_ENTITY_CURVE_AREA_H

#include "zyge_imp_point.h"
#include "zyge_point3d.h"

// Client record of the area integrand: base point P, a private copy of a
// cursor on the curve, plane normal N.
struct CurveArea {
  CurveArea(const ZyGePoint3d& base, const ZyGeImpPointOnCurve3d& cursor,
            const ZyGeVector3d& normal);

  // ((C(t) - P) x C'(t)) . N for the CurveArea* record: twice the rate at
  // which the segment from P to C(t) sweeps area about N. Not halved.
  static double halfDiffArea(void* record, double t);

  ZyGePoint3d base;
  ZyGeImpPointOnCurve3d cursor;
  ZyGeVector3d normal;
};

#endif
