// Checks of NURBS definitions shared by the editing tests: the deviation of
// two curves at equal parameters, whether a definition is a valid storage
// form, and whether two definitions are the same bit for bit.
#ifndef ZYGE_TESTS_SUPPORT_NURB_FORM_CHECKS_H
#define ZYGE_TESTS_SUPPORT_NURB_FORM_CHECKS_H

#include <gtest/gtest.h>

#include <algorithm>

#include "zyge_array.h"
#include "zyge_imp_nurb.h"
#include "zyge_knot_vector.h"
#include "zyge_point3d.h"

namespace zyge_test {

// The largest distance between x(t) and y(t + shift) for t over [a, b].
inline double maxDeviation(const ZyGeImpCurve3d& x, const ZyGeImpCurve3d& y, double a, double b,
                           int samples = 500, double shift = 0.0) {
  double worst = 0.0;
  for (int i = 0; i <= samples; ++i) {
    const double t = a + (b - a) * i / samples;
    worst = std::max(worst, x.evalPoint(t).distanceTo(y.evalPoint(t + shift)));
  }
  return worst;
}

// The edited definition, handed to a fresh curve, must be accepted in the
// same form: catches counts that drift apart (knots vs points vs weights)
// and end groups that lose their multiplicity.
inline ::testing::AssertionResult validForm(const ZyGeImpNurbCurve3d& c) {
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

// Same degree, knots and stored points: an edit that should change nothing.
inline bool sameDefinition(const ZyGeImpNurbCurve3d& x, const ZyGeImpNurbCurve3d& y) {
  if (x.degree() != y.degree() || x.knots().length() != y.knots().length() ||
      x.numControlPoints() != y.numControlPoints() || x.numWeights() != y.numWeights() ||
      x.isPeriodic() != y.isPeriodic()) {
    return false;
  }
  for (int i = 0; i < x.knots().length(); ++i)
    if (x.knots()[i] != y.knots()[i]) return false;
  for (int i = 0; i < x.numControlPoints(); ++i)
    if (!(x.controlPoints()[i] == y.controlPoints()[i])) return false;
  for (int i = 0; i < x.numWeights(); ++i)
    if (x.weightAt(i) != y.weightAt(i)) return false;
  return true;
}

}  // namespace zyge_test

#endif
