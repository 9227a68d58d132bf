// Editing of a NURBS curve's definition: weights, rationality, knot
// insertion and removal, degree elevation, adding and deleting control
// points, and cutting the definition down to a parameter range.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"
#include "zyge_interval.h"

namespace {

bool positiveFinite(double w) { return std::isfinite(w) && w > 0.0; }

ZyGePoint3d scaledBy(const ZyGePoint3d& p, double s) {
  return ZyGePoint3d(p.x * s, p.y * s, p.z * s);
}

// Edits that keep a curve's fit data rebuild them from the edited
// definition with their own knot parameterization.
void rebuildFitDataAfterEdit(ZyGeImpNurbCurve3d& curve) {
  const ZyGeImpFitData3d* fit = curve.fitData();
  const ZyGe::KnotParameterization hint =
      fit != nullptr ? fit->getKnotParameterization() : ZyGe::kUndefinedKnots;
  static_cast<void>(curve.buildFitData(hint));
}

}  // namespace

// ---- Weights ---------------------------------------------------------------------------------

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::setWeightAt(int i, double w) {
  if (!isRational() || i < 0 || i >= m_weights.length() || i >= m_controlPoints.length() ||
      !positiveFinite(w)) {
    return *this;
  }
  // Stored weights are positive (setDefinitionData refuses others), so the
  // ratio is defined; the stored point keeps its position P = Q / w.
  const double ratio = w / m_weights[i];
  m_controlPoints[i] = scaledBy(m_controlPoints[i], ratio);
  m_weights[i] = w;
  dropCache();
  notifyModified();
  return *this;
}

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::makeRational(double w) {
  if (!positiveFinite(w)) return *this;
  const int n = m_controlPoints.length();
  if (!isRational()) {
    m_weights.setLogicalLength(0);
    for (int i = 0; i < n; ++i) m_weights.append(w);
    if (w != 1.0) {
      for (int i = 0; i < n; ++i) m_controlPoints[i] = scaledBy(m_controlPoints[i], w);
    }
  } else {
    // A common factor of all homogeneous coordinates leaves the curve alone.
    for (int i = 0; i < m_weights.length(); ++i) m_weights[i] *= w;
    for (int i = 0; i < n; ++i) m_controlPoints[i] = scaledBy(m_controlPoints[i], w);
  }
  m_flags = static_cast<std::uint16_t>(m_flags | kRationalBit | (kRationalBit << kKnownShift));
  dropCache();
  notifyModified();
  return *this;
}

// ---- Knots -----------------------------------------------------------------------------------

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::addKnot(double t, int m) {
  if (isPeriodic() || !isEvaluable() || !std::isfinite(t) || m < 1) return *this;
  const double eps = m_knots.tolerance();
  ZyGeInterval span;
  const int i = m_knots.getInterval(order(), t, span);
  int present = 0;
  if (std::fabs(t - m_knots[i]) <= eps) {
    present = m_knots.multiplicityAt(i);
  } else if (i + 1 < m_knots.length() && std::fabs(t - m_knots[i + 1]) <= eps) {
    present = m_knots.multiplicityAt(i + 1);
  }
  if (present < m) insertKnot(t, m - present);
  return *this;
}

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::removeKnot(double t, const ZyGeTol& tol) {
  if (isPeriodic() || !isEvaluable() || !std::isfinite(t) || !m_knots.isOn(t)) return *this;
  const int d = m_degree;
  const double eps = m_knots.tolerance();
  const double tp = bringParamToBounds(t);
  // Only an interior knot: removing an end knot would leave the clamped
  // form (and its control-point index would run past the array).
  if (!(tp > startDomain() + eps && tp < endDomain() - eps)) return *this;
  ZyGeInterval span;
  int i = m_knots.getInterval(order(), tp + eps, span);
  if (!(std::fabs(m_knots[i] - tp) <= eps)) return *this;
  int m = m_knots.multiplicityAt(i);
  const bool clamped = isClamped(m_knots, d);
  bool changed = false;
  // A multiplicity above the order carries a control point that no span
  // uses: dropping it with the extra knot keeps the shape.
  while (m > d + 1 && i - d - 1 >= 0 && i - d - 1 < m_controlPoints.length()) {
    m_knots.removeAt(i);
    m_controlPoints.removeAt(i - d - 1);
    if (isRational()) m_weights.removeAt(i - d - 1);
    --i;
    --m;
    changed = true;
  }
  if (changed) dropCache();
  if (m != d + 1) return *this;
  // A break: the two pieces end at control points i - d - 1 and i - d; when
  // they coincide, one of them and one knot make the curve continuous.
  ZyArray<ZyGeVector3d> derivs;
  const ZyGePoint3d left = evalPointOnLeft(tp, 0, derivs);
  const ZyGePoint3d right = evalPointOnRight(tp, 0, derivs);
  if (!left.isEqualTo(right, tol) || i - d < 0 || i - d >= m_controlPoints.length()) return *this;
  m_knots.removeAt(i);
  m_controlPoints.removeAt(i - d);
  if (isRational()) m_weights.removeAt(i - d);
  --i;
  dropCache();
  if (clamped) {
    // Keep both end groups at full multiplicity.
    const int len = m_knots.length();
    if (i >= len - (d + 1)) {
      for (int k = len - (d + 1); k <= len - 2; ++k) m_knots[k] = m_knots[len - 1];
    }
    if (i <= d && d >= 1) {
      for (int k = 1; k <= d; ++k) m_knots[k] = m_knots[0];
    }
  }
  return *this;
}

bool ZyGeImpNurbCurve3d::removeKnotAtValue(double t) {
  if (isPeriodic() || m_knots.length() == 0 || !isEvaluable() || !std::isfinite(t)) return false;
  if (m_knots.multiplicityAt(t) < 1) return false;
  const int d = m_degree;
  const double eps = m_knots.tolerance();
  // Only an interior knot: each removed knot j takes control point
  // j + 1 - d, which must exist, and the end groups must stay whole.
  if (!(t > startDomain() + eps && t < endDomain() - eps)) return false;
  const int n = m_controlPoints.length();
  for (int j = m_knots.length() - 1; j >= 0; --j) {
    if (std::fabs(m_knots[j] - t) < eps && (j + 1 - d < 0 || j + 1 - d >= n)) return false;
  }
  for (int j = m_knots.length() - 1; j >= 0; --j) {
    if (!(std::fabs(m_knots[j] - t) < eps)) continue;
    m_knots.removeAt(j);
    m_controlPoints.removeAt(j + 1 - d);
    if (isRational()) m_weights.removeAt(j + 1 - d);
  }
  // The caller regenerates the curve; a stale span must not survive meanwhile.
  dropCache();
  return true;
}

// ---- Degree elevation ------------------------------------------------------------------------

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::elevateDegree(int n) {
  if (n < 1 || !isEvaluable() || n > kMaxDegree - m_degree) return *this;
  if (isPeriodic()) {
    setPeriodicity(kNonPeriodicFormat);
    if (isPeriodic() || !isEvaluable()) return *this;
  }
  const ZyGeImpNurbCurve3d old(*this);
  const int d = m_degree;
  const int p = d + n;
  const bool rational = isRational();
  const int dim = rational ? 4 : 3;
  ZyGeKnotVector knots(n, m_knots);
  const int count = knots.length() - (p + 1);
  if (count < p + 1) return *this;

  dropCache();
  m_degree = p;
  m_knots = knots;
  m_controlPoints.setLogicalLength(0);
  for (int i = 0; i < count; ++i) m_controlPoints.append(ZyGePoint3d::kOrigin);
  m_weights.setLogicalLength(0);
  if (rational) {
    for (int i = 0; i < count; ++i) m_weights.append(1.0);
  }

  // Span by span: the old polynomial of the span, in power form about the
  // span's midpoint, is the new polynomial with zero higher coefficients;
  // converting it back over the new span's knots gives that span's p + 1
  // control points. Shared points of neighbouring spans agree up to
  // rounding, since both spans describe the same polynomial pieces.
  std::vector<double> column(static_cast<size_t>(p + 1) * dim);
  const double eps = m_knots.tolerance();
  for (int k = p; k < count; ++k) {
    if (!(m_knots[k + 1] - m_knots[k] > eps)) continue;
    const double t = 0.5 * (m_knots[k] + m_knots[k + 1]);
    if (!old.setCurrentData(t) || !setCurrentData(t)) continue;
    old.m_pCache->evalPowerBasis(t);
    m_pCache->setColumn(p, d, *old.m_pCache, 0, dim - 1);
    m_pCache->powerBasisToControlPoints(t);
    m_pCache->getColumn(0, 0, 0, dim - 1, column.data());
    const int start = m_pCache->spanIndex() - p;
    for (int r = 0; r <= p; ++r) {
      const int idx = start + r;
      if (idx < 0 || idx >= count) continue;
      const double* c = &column[static_cast<size_t>(r) * dim];
      m_controlPoints[idx] = ZyGePoint3d(c[0], c[1], c[2]);
      if (rational) m_weights[idx] = c[3];
    }
  }
  dropCache();
  notifyModified();
  return *this;
}

// ---- Control points --------------------------------------------------------------------------

bool ZyGeImpNurbCurve3d::addControlPointAt(double t, const ZyGePoint3d& p, double w) {
  if (!isEvaluable() || !std::isfinite(t) || !std::isfinite(p.x) || !std::isfinite(p.y) ||
      !std::isfinite(p.z) || (isRational() && !positiveFinite(w))) {
    return false;
  }
  const double tp = bringParamToBounds(t);
  const double eps = m_knots.tolerance();
  if (!isPeriodic() && (tp < startDomain() - eps || tp > endDomain() + eps)) return false;
  if (m_knots.multiplicityAt(tp) >= m_degree) return false;
  ZyGeKnotVector reference(m_knots.tolerance());
  if (isPeriodic()) {
    reference = m_knots;
  } else {
    zygeiGetBlossomAverage(m_knots, m_degree, reference);
  }
  int lo = 0;
  int hi = 0;
  zygeiGetContainingIntervalIndices(reference, tp, lo, hi);
  const int n = m_controlPoints.length();
  int idx = hi;
  m_knots.insert(tp);
  if (isPeriodic()) {
    idx -= 2;
    if (idx < 0) idx += n;
  }
  idx = std::clamp(idx, 0, n);
  if (isRational()) {
    m_controlPoints.insertAt(idx, scaledBy(p, w));
    m_weights.insertAt(idx, w);
  } else {
    m_controlPoints.insertAt(idx, p);
  }
  dropCache();
  notifyModified();
  return true;
}

bool ZyGeImpNurbCurve3d::deleteControlPointAt(int i) {
  const int n = m_controlPoints.length();
  if (i < 0 || i >= n || n < 3 || !isEvaluable()) return false;
  const int d = m_degree;
  if (isPeriodic()) {
    if (n < 4) return false;
    // With as many points as the degree the degree must drop with the count,
    // and the knot goes in both cases: the periodic form keeps one knot more
    // than points, or the last span would read past the points.
    if (n == d) m_degree = d - 1;
    m_knots.removeAt(i);
  } else if (n == d + 1) {
    m_degree = d - 1;
    m_knots.removeAt(m_knots.length() - 1);
    m_knots.removeAt(0);
  } else if (i < d) {
    m_knots.removeAt(d + 1);
  } else if (i < n - d) {
    m_knots.removeAt(d + i);
  } else {
    m_knots.removeAt(m_knots.length() - d - 2);
  }
  m_controlPoints.removeAt(i);
  if (isRational() && i < m_weights.length()) m_weights.removeAt(i);
  dropCache();
  if (isPeriodic()) setNaturalInterval();
  notifyModified();
  return true;
}

// ---- Hard trimming ---------------------------------------------------------------------------

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::hardTrim() {
  const double s = startDomain();
  const double e = endDomain();
  const bool atLower = m_interval.isEqualAtLower(s);
  const bool atUpper = m_interval.isEqualAtUpper(e);
  if (atLower && atUpper) return *this;
  const double a = atLower || !m_interval.isBoundedBelow() ? s : m_interval.lowerBound();
  const double b = atUpper || !m_interval.isBoundedAbove() ? e : m_interval.upperBound();
  return hardTrimByParams(a, b);
}

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::hardTrimByParams(double a, double b) {
  if (!isEvaluable() || !std::isfinite(a) || !std::isfinite(b) || !(a < b)) return *this;
  const int o = order();
  const double eps = m_knots.tolerance();
  const double s = startDomain();
  const double e = endDomain();
  if (a < s - eps || b > e + eps) return *this;
  if (std::fabs(s - a) < eps && std::fabs(e - b) < eps) {
    const ZyGeImpInterval range(a, b, m_interval.tolerance());
    ZyGeImpSplineEnt3d::setInterval(range, true);
    return *this;
  }
  if (b - a <= eps) return *this;
  const bool hadFitData = hasFitData();
  if (isPeriodic()) {
    setPeriodicity(kNonPeriodicFormat);
    if (isPeriodic() || !isEvaluable()) return *this;
  }
  ZyGeInterval span;
  if (std::fabs(s - a) >= eps) {
    // A break of full multiplicity at a: the points before it only serve
    // the piece that goes.
    insertKnot(a, o);
    const int i = m_knots.getInterval(o, a + eps, span);
    if (i - o >= 0 && i - o < m_controlPoints.length()) {
      m_knots.removeSubVector(0, i - o);
      m_controlPoints.removeSubArray(0, i - o);
      if (isRational()) m_weights.removeSubArray(0, i - o);
    }
  }
  if (std::fabs(e - b) >= eps) {
    insertKnot(b, o);
    const int i = m_knots.getInterval(o, b + eps, span);
    const int last = m_knots.length() - 1;
    const int lastPoint = m_controlPoints.length() - 1;
    if (i + 1 <= last && i + 1 - o >= 0 && i + 1 - o <= lastPoint) {
      m_knots.removeSubVector(i + 1, last);
      m_controlPoints.removeSubArray(i + 1 - o, lastPoint);
      if (isRational()) m_weights.removeSubArray(i + 1 - o, lastPoint);
    }
  }
  dropCache();
  if (hadFitData) {
    rebuildFitDataAfterEdit(*this);
  }
  setNaturalInterval();
  notifyModified();
  return *this;
}
