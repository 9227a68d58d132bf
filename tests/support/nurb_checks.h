// Checks on NURBS definitions shared by the spline tests: that an edited
// definition is a valid storage form, and how far two curves stray apart at
// equal parameters.
#ifndef ZYGE_TESTS_SUPPORT_NURB_CHECKS_H
#define ZYGE_TESTS_SUPPORT_NURB_CHECKS_H

#include <gtest/gtest.h>

#include <algorithm>

#include "zyge_imp_nurb.h"
#include "zyge_knot_vector.h"

namespace zyge_test {

// The largest distance between x(t) and y(t + shift) for t over [a, b].
inline double maxNurbDeviation(const ZyGeImpCurve3d& x, const ZyGeImpCurve3d& y, double a, double b,
                               int samples = 500, double shift = 0.0) {
  double worst = 0.0;
  for (int i = 0; i <= samples; ++i) {
    const double t = a + (b - a) * i / samples;
    worst = std::max(worst, x.evalPoint(t).distanceTo(y.evalPoint(t + shift)));
  }
  return worst;
}

// The definition, handed to a fresh curve, must be accepted in the same
// form: catches counts that drift apart (knots vs points vs weights) and end
// groups that lose their multiplicity.
inline ::testing::AssertionResult validNurbForm(const ZyGeImpNurbCurve3d& c) {
  int degree = 0;
  bool rational = false;
  bool periodic = false;
  ZyGeKnotVector knots(1e-9);
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> weights;
  c.getDefinitionData(degree, rational, periodic, knots, points, weights);
  const int n = points.length();
  const int m = knots.length();
  if (rational && weights.length() != n) return ::testing::AssertionFailure() << "weight count";
  if (periodic) {
    if (m != n + 1) return ::testing::AssertionFailure() << "periodic counts " << m << " " << n;
  } else {
    if (m != n + degree + 1) return ::testing::AssertionFailure() << "clamped counts";
    if (!ZyGeImpNurbCurve3d::isClamped(knots, degree))
      return ::testing::AssertionFailure() << "ends not clamped";
  }
  ZyGeImpNurbCurve3d fresh;
  if (!fresh.setDefinitionData(degree, knots, points, rational ? &weights : nullptr, periodic))
    return ::testing::AssertionFailure() << "definition refused";
  if (fresh.isPeriodic() != periodic) return ::testing::AssertionFailure() << "form changed";
  return ::testing::AssertionSuccess();
}

}  // namespace zyge_test

#endif
