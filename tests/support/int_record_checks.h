// Checks of curve/curve intersection records against expected meeting
// points, shared by the intersection test tables.
#ifndef ZYGE_TESTS_SUPPORT_INT_RECORD_CHECKS_H
#define ZYGE_TESTS_SUPPORT_INT_RECORD_CHECKS_H

#include <gtest/gtest.h>

#include "zyge_curve_int_data.h"
#include "zyge_imp_curve.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

// The index of the one intersection of the record (filled by
// u.intersectWith(v)) at x under tol, whose parameters on u and v both
// evaluate to x; -1, with a test failure, when there is none or more than
// one.
inline int uniqueMeetingAt(const ZyGeCurveIntData& rec, const ZyGeImpCurve3d& u,
                           const ZyGeImpCurve3d& v, const ZyGePoint3d& x, const ZyGeTol& tol) {
  int found = -1, matches = 0;
  for (int i = 0; i < rec.numIntPoints(); ++i) {
    if (!rec.intPnt(i).isEqualTo(x, tol)) continue;
    ++matches;
    found = i;
    double tu = 0.0, tv = 0.0;
    rec.getIntParams(i, tu, tv);
    EXPECT_TRUE(u.evalPoint(tu).isEqualTo(x, tol)) << tu;
    EXPECT_TRUE(v.evalPoint(tv).isEqualTo(x, tol)) << tv;
  }
  EXPECT_EQ(matches, 1) << "at " << x.x << " " << x.y << " " << x.z;
  return matches == 1 ? found : -1;
}

#endif
