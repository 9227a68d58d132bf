// NURBS curve evaluation: the cached span evaluator, periodic wrap-around,
// the end rule that moves parameters into a proper span, de Boor or the
// power basis for points, and the cursor's evaluate slot.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

#include "zyge_imp_nurb.h"
#include "zyge_matrix3d.h"

static_assert(sizeof(ZyGePoint3d) == 3 * sizeof(double) && std::is_standard_layout_v<ZyGePoint3d>,
              "control points are handed to the span evaluator as packed doubles");
static_assert(sizeof(ZyGeVector3d) == 3 * sizeof(double) && std::is_standard_layout_v<ZyGeVector3d>,
              "derivatives are written as packed doubles");

namespace {

// A parameter this many ulps beyond a periodic domain end still counts as on it.
constexpr double kPeriodicEndSlack = 5.0 * std::numeric_limits<double>::epsilon();
// How far inside the domain an end parameter chooses its span.
constexpr double kEndInset = 1e-8;

// The power basis pays for its conversion only when the span is evaluated
// again: a span just loaded (random access) is served by de Boor, a span
// evaluated before by the power basis (built then, and kept while the span
// stays). Degrees whose power basis loses precision always take de Boor.
// The power basis of a rational span sums monomial terms as large as its
// largest weight into a denominator as small as its smallest: past this
// ratio of its weights the denominator near the lighter end loses its
// digits to cancellation (weights 8e6 and 1e-9 put an end point 5 % off).
// De Boor's convex combinations keep them; a ratio of 1e4 leaves the power
// basis a relative error of some 1e-12 at degree 3.
constexpr double kMaxPowerBasisWeightRatio = 1e4;

bool usePowerBasis(const ZyGeEvalDataNurbCrv& e, bool sameSpan) {
  if (!e.isPowerBasisExact() || !(sameSpan || e.isPowerBasisValid())) return false;
  if (!e.isRational()) return true;
  // The loaded span's weights.
  double lo = HUGE_VAL, hi = 0.0;
  for (int i = 0; i < e.order(); ++i) {
    const double w = std::fabs(e.cell(3, 0, i));
    lo = std::min(lo, w);
    hi = std::max(hi, w);
  }
  return lo > 0.0 && hi <= kMaxPowerBasisWeightRatio * lo;
}

// The highest degree whose spans go into the evaluator's coefficient table.
constexpr int kMaxTabledDegree = ZyGeEvalDataNurbCrv::kMaxPowerBasisDegree;

// The last span whose first knot is at or below t1 (a t1 before the domain
// or a NaN gives the first), among the knot indices lo .. hi. Knots are
// mostly near uniform: the interpolated guess is usually the span or its
// neighbour; otherwise a binary search.
int locateSpan(const double* knots, int lo, int hi, double t1) {
  const auto holds = [&](int i) { return knots[i] <= t1 && (i == hi || t1 < knots[i + 1]); };
  int span = lo;
  const double width = knots[hi] - knots[lo];
  const double guess = width > 0.0 ? (t1 - knots[lo]) / width * (hi - lo) : 0.0;
  if (guess >= 0.0 && guess <= hi - lo) {
    span = lo + static_cast<int>(guess);
    if (!holds(span)) {
      if (span > lo && holds(span - 1)) {
        --span;
      } else if (span < hi && holds(span + 1)) {
        ++span;
      } else {
        span = -1;
      }
    }
  } else {
    span = -1;
  }
  if (span < 0) {
    span = lo;
    for (int len = hi + 1 - lo; len > 1;) {
      const int half = len / 2;
      span = knots[span + half] <= t1 ? span + half : span;
      len -= half;
    }
  }
  return span;
}

}  // namespace

// ---- The cache -------------------------------------------------------------------------

void ZyGeImpNurbCurve3d::setCurrentStorage() const {
  delete m_pCache;
  m_pCache = new ZyGeEvalDataNurbCrv(isRational() ? 4 : 3, order(), isPeriodic(), isRational());
}

void ZyGeImpNurbCurve3d::resetCurrentStorage() { setCurrentStorage(); }

void ZyGeImpNurbCurve3d::freeCurrentStorage() { dropCache(); }

bool ZyGeImpNurbCurve3d::setCurrentData(double t) const {
  if (m_pCache == nullptr || m_pCache->order() != order() ||
      m_pCache->isRational() != isRational() || m_pCache->isPeriodic() != isPeriodic()) {
    setCurrentStorage();
  }
  return setCurrentData(t, *m_pCache);
}

bool ZyGeImpNurbCurve3d::setCurrentData(double t, ZyGeEvalDataNurbCrv& e) const {
  e.invalidate();
  const bool periodic = isPeriodic();
  if (!isEvaluable() || !e.isUsable() || e.order() != order() ||
      e.dimension() != (isRational() ? 4 : 3) || e.isPeriodic() != periodic) {
    return false;
  }
  const double t1 = bringParamToBounds(t);
  const double* knots = &const_cast<ZyGeKnotVector&>(m_knots)[0];
  const int n = m_controlPoints.length();
  const int span = locateSpan(knots, periodic ? 0 : m_degree, n - 1, t1);
  const double* points = reinterpret_cast<const double*>(m_controlPoints.asArrayPtr());
  const double* weights = isRational() ? m_weights.asArrayPtr() : nullptr;
  e.setNurbCurrentData(knots, points, weights, span - m_degree, m_knots.length() - 1);
  e.setSpanIndex(span);
  return true;
}

bool ZyGeImpNurbCurve3d::setCurrentDataLeft(double t, ZyGeEvalDataNurbCrv& e) const {
  if (!setCurrentData(t, e)) return false;
  const double t1 = bringParamToBounds(t);
  int span = e.spanIndex();
  const int mult = m_knots.multiplicityAt(span);
  if (std::fabs(t1 - m_knots[span]) < m_knots.tolerance() && span >= mult) {
    span -= mult;
    if (!isPeriodic()) span = std::max(span, m_degree);
    const double* knots = &const_cast<ZyGeKnotVector&>(m_knots)[0];
    const double* points = reinterpret_cast<const double*>(m_controlPoints.asArrayPtr());
    const double* weights = isRational() ? m_weights.asArrayPtr() : nullptr;
    e.setNurbCurrentData(knots, points, weights, span - m_degree, m_knots.length() - 1);
    e.setSpanIndex(span);
  }
  return true;
}

// ---- Parameters ---------------------------------------------------------------------------

double ZyGeImpNurbCurve3d::bringParamToBounds(double t) const {
  double period = 0.0;
  if (!isPeriodic(period, false) || m_knots.isEmpty()) return t;
  if (!std::isfinite(t) || !std::isfinite(period) || !(period > 0.0)) return t;
  const double s = startDomain();
  const double e = endDomain();
  const double hiEnd = e + kPeriodicEndSlack * std::fabs(e);
  const double loEnd = s - kPeriodicEndSlack * std::fabs(s);
  // Far from the domain, whole periods go at once: stepping one period at a
  // time would take unbounded time.
  if (t > hiEnd + period || t < loEnd - period) t -= std::floor((t - s) / period) * period;
  for (int step = 0; step < 4 && t > hiEnd; ++step) t -= period;
  for (int step = 0; step < 4 && t < loEnd; ++step) t += period;
  // Rounding of a huge parameter can still leave it outside.
  if (s <= e) t = std::min(std::max(t, s), e);
  return t;
}

double ZyGeImpNurbCurve3d::intervalParam(double t) const {
  const int n = m_knots.length();
  if (n == 0) return t;
  const int o = order();
  int si = 0, ei = n - 1;
  if (!isPeriodic() && o >= 1) {
    si = std::min(o - 1, n - 1);
    ei = std::max(n - o, 0);
  }
  const double s = m_knots[si];
  const double e = m_knots[ei];
  const double d = std::min((e - s) * 0.5, kEndInset);
  if (t < s) {
    const double r = s + d;
    if (!(r == s)) return r;
    // d too small to move s: the middle of the first proper span.
    for (int j = si + 1; j < n; ++j) {
      if (m_knots[j] != s) return 0.5 * (s + m_knots[j]);
    }
    return s;
  }
  if (t >= e) {
    const double r = e - d;
    if (!(r == e)) return r;
    for (int j = ei - 1; j >= 0; --j) {
      if (m_knots[j] != e) return 0.5 * (e + m_knots[j]);
    }
    return e;
  }
  return t;
}

// ---- Points and derivatives ------------------------------------------------------------------

ZyGePoint3d ZyGeImpNurbCurve3d::evalPoint(double t) const { return evalPoint(t, nullptr); }

ZyGePoint3d ZyGeImpNurbCurve3d::evalPoint(double t, double* w) const {
  if (w != nullptr) *w = 1.0;
  // Non-rational points come from the span table (or de Boor above its degree).
  if (!isRational()) return evalPntDerivInPowerBasis(t, 0, nullptr, w);
  const double t1 = bringParamToBounds(t);
  const double t2 = intervalParam(t1);
  if (m_pCache == nullptr || !m_pCache->isValidFor(t2)) {
    if (!setCurrentData(t2)) return ZyGePoint3d::kOrigin;
  }
  if (!m_evalMode && t1 == t2) {
    // de Boor on a copy of the span: the span's power basis, if built, stays.
    double xyz[3];
    m_pCache->evalPntDerivByDeBoor(t1, 0, xyz, nullptr, w);
    return ZyGePoint3d(xyz[0], xyz[1], xyz[2]);
  }
  return evalPntDerivInPowerBasis(t1, 0, nullptr, w);
}

ZyGePoint3d ZyGeImpNurbCurve3d::evalPntDerivInPowerBasis(double t, int n, ZyGeVector3d* derivs,
                                                         double* w) const {
  n = std::max(n, 0);
  if (w != nullptr) *w = 1.0;
  const double t1 = bringParamToBounds(t);
  const double t2 = intervalParam(t1);
  bool sameSpan = m_pCache != nullptr && m_pCache->isValidFor(t2);
  double xyz[3];
  double* out = reinterpret_cast<double*>(derivs);
  const int wanted = derivs != nullptr ? n : 0;
  // Non-rational, up to the third derivative: every span's power basis is
  // built once (about its midpoint) and kept in the evaluator's table, so a
  // random parameter costs a span lookup and one Horner pass. The answer
  // does not depend on the order of the visits.
  if (wanted <= 3) {
    double origin = 0.0;
    const double* a = tabledSpanFor(t2, sameSpan, origin);
    if (a != nullptr) {
      ZyGeEvalDataNurbCrv::evalTabled(a, order(), t1 - origin, wanted, xyz, out);
      return ZyGePoint3d(xyz[0], xyz[1], xyz[2]);
    }
  }
  if (!sameSpan && !setCurrentData(t2)) {
    if (derivs != nullptr) {
      for (int k = 0; k < n; ++k) derivs[k] = ZyGeVector3d::kIdentity;
    }
    return ZyGePoint3d::kOrigin;
  }
  // Both evaluator routines below write every one of the n derivatives.
  if (usePowerBasis(*m_pCache, sameSpan)) {
    // Any valid power basis of the span serves, whatever its origin.
    if (!m_pCache->isPowerBasisValid()) m_pCache->evalPowerBasis(t2);
    m_pCache->evalPntDerivInPowerBasis(t1, wanted, xyz, out, isRational(), w);
  } else {
    m_pCache->evalPntDerivByDeBoor(t1, wanted, xyz, out, w);
  }
  return ZyGePoint3d(xyz[0], xyz[1], xyz[2]);
}

const double* ZyGeImpNurbCurve3d::tabledSpanFor(double t2, bool& sameSpan, double& origin) const {
  const int spans = m_controlPoints.length();
  if (isRational() || m_degree > kMaxTabledDegree || spans > ZyGeEvalDataNurbCrv::kMaxTableSpans) {
    return nullptr;
  }
  const double* a = nullptr;
  if (sameSpan) {
    a = m_pCache->tabledSpan(m_pCache->spanIndex(), origin);
  } else if (m_pCache != nullptr && m_pCache->order() == order() && isEvaluable()) {
    const double* knots = &const_cast<ZyGeKnotVector&>(m_knots)[0];
    const int span =
        locateSpan(knots, isPeriodic() ? 0 : m_degree, spans - 1, bringParamToBounds(t2));
    a = m_pCache->tabledSpan(span, origin);
  }
  if (a == nullptr && (sameSpan || setCurrentData(t2))) {
    sameSpan = true;
    a = m_pCache->tableLoadedSpan(spans, origin);
  }
  return a;
}

const double* ZyGeImpNurbCurve3d::tabledSpanAt(double t, double& origin) const {
  const double t2 = intervalParam(bringParamToBounds(t));
  bool sameSpan = m_pCache != nullptr && m_pCache->isValidFor(t2);
  const int n = m_controlPoints.length();
  if (!sameSpan && m_pCache != nullptr && !isPeriodic() && isEvaluable()) {
    const double* knots = &const_cast<ZyGeKnotVector&>(m_knots)[0];
    const double* a = tabledClampedSpan(locateSpan(knots, m_degree, n - 1, t2), origin);
    if (a != nullptr) return a;
  }
  return tabledSpanFor(t2, sameSpan, origin);
}

const double* ZyGeImpNurbCurve3d::tabledSpanAt(int span, double& origin) const {
  const int n = m_controlPoints.length();
  if (!isPeriodic() && isEvaluable() && span >= m_degree && span < n) {
    const double* a = tabledClampedSpan(span, origin);
    if (a != nullptr) return a;
    return tabledSpanAt(0.5 * m_knots[span] + 0.5 * m_knots[span + 1], origin);
  }
  if (n <= m_degree || m_knots.length() < 2) return nullptr;
  const int s = std::clamp(span, 0, m_knots.length() - 2);
  return tabledSpanAt(0.5 * m_knots[s] + 0.5 * m_knots[s + 1], origin);
}

const double* ZyGeImpNurbCurve3d::tabledClampedSpan(int span, double& origin) const {
  // A span of a clamped curve lies inside the arrays (m = n + p + 1
  // knots, p <= span <= n - 1): it is converted in place, the loaded span
  // stays, and the coefficients are those loading it would give.
  const int n = m_controlPoints.length();
  if (m_pCache == nullptr || m_pCache->order() != order() || isRational() || m_degree > 5 ||
      n > ZyGeEvalDataNurbCrv::kMaxTableSpans) {
    return nullptr;
  }
  const double* a = m_pCache->tabledSpan(span, origin);
  if (a != nullptr) return a;
  const double* knots = &const_cast<ZyGeKnotVector&>(m_knots)[0];
  return m_pCache->tableSpan(knots, reinterpret_cast<const double*>(m_controlPoints.asArrayPtr()),
                             span, n, origin);
}

ZyGePoint3d ZyGeImpNurbCurve3d::evalPoint(double t, int n, ZyArray<ZyGeVector3d>& derivs) const {
  n = std::max(n, 0);
  derivs.setLogicalLength(n);
  // evalPntDerivInPowerBasis brings t into the domain itself.
  return evalPntDerivInPowerBasis(t, n, n > 0 ? derivs.asArrayPtr() : nullptr, nullptr);
}

ZyGePoint3d ZyGeImpNurbCurve3d::evalPntInForwardDiffBasis(double t) const {
  const double t1 = bringParamToBounds(t);
  const double t2 = intervalParam(t1);
  if (m_pCache == nullptr || !m_pCache->isValidFor(t2)) {
    if (!setCurrentData(t2)) return ZyGePoint3d::kOrigin;
  }
  if (!m_pCache->isForwardDiffValid()) m_pCache->evalForwardDiffBasis(t2);
  const double t0 = m_pCache->powerBasisOrigin();
  m_pCache->evalForwardDiffsAtOrigin((t1 - t0) / m_degree);
  double xyz[3];
  m_pCache->evalPntInForwardDiffBasis(m_degree, xyz, isRational());
  // The differences replaced the loaded control points.
  m_pCache->setSpanIndex(-1);
  return ZyGePoint3d(xyz[0], xyz[1], xyz[2]);
}

ZyGePoint3d ZyGeImpNurbCurve3d::evalCannonPoint(double t) const {
  const double t1 = bringParamToBounds(t);
  if (m_pCache == nullptr || !m_pCache->isValidFor(t1)) {
    if (!setCurrentData(t1)) return ZyGePoint3d::kOrigin;
  }
  double xyz[3];
  m_pCache->getCannonEvaledPoint(t1, xyz, nullptr);
  return ZyGePoint3d(xyz[0], xyz[1], xyz[2]);
}

void ZyGeImpNurbCurve3d::evaluate(int k, ZyGePointOnCurve3dData& data, bool /*flag*/) const {
  k = std::max(k, 0);
  // The record holds the point and derivatives 1 to 3.
  if (k > 3) return;
  const double t1 = bringParamToBounds(data.parameter());
  const int dim = isRational() ? 4 : 3;
  auto* e = dynamic_cast<ZyGeEvalDataNurbCrv*>(data.evalData());
  if (e == nullptr || e->order() != order() || e->dimension() != dim ||
      e->isPeriodic() != isPeriodic()) {
    e = new ZyGeEvalDataNurbCrv(dim, order(), isPeriodic(), isRational());
    data.setEvalData(e);
  }
  const double t2 = intervalParam(t1);
  double v[3] = {0.0, 0.0, 0.0};
  const bool sameSpan = e->isValidFor(t2);
  if (sameSpan || setCurrentData(t2, *e)) {
    if (usePowerBasis(*e, sameSpan)) {
      if (!e->isPowerBasisValid()) e->evalPowerBasis(t2);
      e->powerBasisEvaluator(k, t1, v);
    } else {
      double point[3];
      double d[9];
      e->evalPntDerivByDeBoor(t1, k, point, d, nullptr);
      for (int c = 0; c < 3; ++c) v[c] = k == 0 ? point[c] : d[3 * (k - 1) + c];
      // de Boor gave the point and the lower derivatives on the way: the
      // cursor keeps them (a point asked for after its tangent, as the
      // samplers do, costs nothing).
      const ZyGeMatrix3d* m = data.transform();
      for (int j = 0; j < k; ++j) {
        if (j == 0) {
          ZyGePoint3d p(point[0], point[1], point[2]);
          if (m != nullptr) p.transformBy(*m);
          data.setPoint(p);
        } else {
          ZyGeVector3d dj(d[3 * (j - 1)], d[3 * (j - 1) + 1], d[3 * (j - 1) + 2]);
          if (m != nullptr) dj.transformBy(*m);
          data.setDeriv(j, dj);
        }
      }
    }
  }
  const ZyGeMatrix3d* m = data.transform();
  if (k == 0) {
    ZyGePoint3d p(v[0], v[1], v[2]);
    if (m != nullptr) p.transformBy(*m);
    data.setPoint(p);
  } else {
    ZyGeVector3d d(v[0], v[1], v[2]);
    if (m != nullptr) d.transformBy(*m);
    data.setDeriv(k, d);
  }
}

void ZyGeImpNurbCurve3d::getSamplePoints(double from, double to, double approxEps,
                                         ZyGeImpPointOnCurve3d& cursor,
                                         ZyArray<ZyGePoint3d>& points, ZyArray<double>& params,
                                         ZyArray<ZyGeVector3d>* d1,
                                         ZyArray<ZyGeVector3d>* d2) const {
  // Sampling evaluates many nearby parameters per span: the power basis,
  // once built, serves them all by Horner's rule.
  if (!m_evalMode) {
    dropCache();
    m_evalMode = true;
  }
  dropCache();
  ZyGeImpCurve3d::getSamplePoints(from, to, approxEps, cursor, points, params, d1, d2);
}
