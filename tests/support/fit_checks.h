// Checks shared by the fitted-curve tests: derivative k of a NURBS curve,
// and its fit points lying on it at their fit knots.
#ifndef ZYGE_TESTS_SUPPORT_FIT_CHECKS_H
#define ZYGE_TESTS_SUPPORT_FIT_CHECKS_H

#include <gtest/gtest.h>

#include "support/geom_compare.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"

namespace zyge_test {

// Derivative k >= 1 at t.
inline ZyGeVector3d derivAt(const ZyGeImpNurbCurve3d& c, double t, int k) {
  ZyArray<ZyGeVector3d> d;
  c.evalPoint(t, k, d);
  return d[k - 1];
}

// Every fit point within eps (distance) of the curve at its fit knot.
inline void expectFitPointsOn(const ZyGeImpNurbCurve3d& c, double eps) {
  const ZyGeImpFitData3d* fit = c.fitData();
  ASSERT_NE(fit, nullptr);
  for (int i = 0; i < fit->numFitPoints(); ++i) {
    EXPECT_TRUE(by_distance::near(c.evalPoint(fit->knotAt(i)), fit->fitPointAt(i), eps)) << i;
  }
}

}  // namespace zyge_test

#endif
