// NURBS knot insertion and the conversions between the storage forms:
// clamped <-> unclamped long form <-> periodic short form, with the two
// knot-vector utilities of the fitting and editing code.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "zyge_imp_nurb.h"
#include "zyge_interval.h"

namespace {

constexpr std::uint16_t kFlagsSettled = 0x600;
// Value of the placeholder points and weights that knot insertion opens
// before the span evaluator fills them.
constexpr double kPlaceholder = -133.0;

}  // namespace

// ---- Knot insertion ------------------------------------------------------------------------

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::insertKnot(double t, int count) {
  if (count < 1 || !std::isfinite(t) || !isEvaluable()) return *this;
  const double tol = m_knots.tolerance();
  t = bringParamToBounds(t);
  if (isPeriodic()) {
    const double last = m_knots[m_knots.length() - 1];
    if (t > last || std::fabs(t - last) < tol) t = m_knots[0];
  } else if (t < startDomain() - tol || t > endDomain() + tol) {
    // Outside the domain the new knot would break the order of the knots.
    return *this;
  }

  int span = 0;
  int mult = 0;
  const auto locate = [&]() {
    const int o = isPeriodic() ? 1 : order();
    ZyGeInterval interval;
    span = m_knots.getInterval(o, t, interval);
    const int n = m_controlPoints.length();
    span = isPeriodic() ? std::clamp(span, 0, n - 1) : std::clamp(span, m_degree, n - 1);
    if (std::fabs(t - m_knots[span]) <= tol) {
      mult = m_knots.multiplicityAt(span);
    } else if (span + 1 < m_knots.length() && std::fabs(t - m_knots[span + 1]) <= tol) {
      mult = m_knots.multiplicityAt(span + 1);
    } else {
      mult = 0;
    }
  };
  locate();
  if (mult > m_degree) return *this;
  if (mult + count > m_degree && isPeriodic()) {
    // The periodic form cannot hold a knot of that multiplicity.
    setPeriodicity(kNonPeriodicFormat);
    if (isPeriodic() || !isEvaluable()) return *this;
    locate();
    if (mult > m_degree) return *this;
  }
  const int o = order();
  const int r = mult + count > o ? o - mult : count;
  const int n = r == o ? m_degree : r;
  if (m_pCache == nullptr || m_pCache->order() != o || m_pCache->isRational() != isRational() ||
      m_pCache->isPeriodic() != isPeriodic()) {
    setCurrentStorage();
  }
  const bool rational = isRational();
  if (n >= 1) {
    const ZyGePoint3d placeholder(kPlaceholder, kPlaceholder, kPlaceholder);
    while (m_controlPoints.length() < span + 1) m_controlPoints.append(placeholder);
    if (rational) {
      while (m_weights.length() < span + 1) m_weights.append(kPlaceholder);
    }
    for (int j = 0; j < n; ++j) {
      m_controlPoints.insertAt(span + 1, placeholder);
      if (rational) m_weights.insertAt(span + 1, kPlaceholder);
    }
    const double* knots = &m_knots[0];
    double* points = reinterpret_cast<double*>(m_controlPoints.asArrayPtr());
    double* weights = rational ? m_weights.asArrayPtr() : nullptr;
    m_pCache->insertKnot(knots, points, weights, span - m_degree, n, m_knots.length() - 1, t);
    m_knots.insertAt(span + 1, t, n);
  }
  if (r == o) {
    // Full multiplicity: the curve breaks at t, its point there doubled.
    const ZyGePoint3d joint = m_controlPoints[span];
    m_controlPoints.insertAt(span + 1, joint);
    if (rational) {
      const double w = m_weights[span];
      m_weights.insertAt(span + 1, w);
    }
    m_knots.insertAt(span + 1, t, 1);
  }
  if (m_pFitData != nullptr) static_cast<void>(buildFitData(ZyGe::kCustomKnots));
  return *this;
}

// ---- Storage forms ---------------------------------------------------------------------------

void ZyGeImpNurbCurve3d::setFromUnclampedLongFormat(int degree, const ZyGeKnotVector& knots,
                                                    const ZyArray<ZyGePoint3d>& points,
                                                    const ZyArray<double>* weights) {
  const int m = knots.length();
  const int d = degree;
  if (d < 1 || d > kMaxDegree || m < 2 * d + 2 || points.length() != m - d - 1 ||
      (weights != nullptr && weights->length() != points.length())) {
    return;
  }
  // As for the definition data: a zero, negative or non-finite weight or a
  // non-finite point would give NaN points; refuse, curve unchanged.
  for (int i = 0; i < points.length(); ++i) {
    const ZyGePoint3d& p = points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    if (weights != nullptr && !(std::isfinite((*weights)[i]) && (*weights)[i] > 0.0)) return;
  }
  const bool rational = weights != nullptr;
  m_flags = static_cast<std::uint16_t>(kFlagsSettled | (rational ? kRationalBit : 0));
  if (entityTag != -ZyGe::kNurbCurve2d && entityTag != ZyGe::kCubicSplineCurve3d &&
      entityTag != -ZyGe::kCubicSplineCurve2d) {
    entityTag = ZyGe::kNurbCurve3d;
  }
  m_degree = d;
  // Clamp a copy far outside: d + 1 extra knots at each end with zero
  // points. Inserting the domain ends d times then splits off the added
  // spans, whose points never mix with the domain's.
  m_knots.setLogicalLength(0);
  m_knots.setTolerance(knots.tolerance());
  m_controlPoints.setLogicalLength(0);
  m_weights.setLogicalLength(0);
  for (int i = 0; i <= d; ++i) m_knots.append(knots[0] - 1.0);
  for (int i = 0; i < m; ++i) m_knots.append(knots[i]);
  for (int i = 0; i <= d; ++i) m_knots.append(knots[m - 1] + 1.0);
  for (int i = 0; i <= d; ++i) m_controlPoints.append(ZyGePoint3d::kOrigin);
  for (int i = 0; i < points.length(); ++i) m_controlPoints.append(points[i]);
  for (int i = 0; i <= d; ++i) m_controlPoints.append(ZyGePoint3d::kOrigin);
  if (rational) {
    for (int i = 0; i <= d; ++i) m_weights.append(1.0);
    for (int i = 0; i < weights->length(); ++i) m_weights.append((*weights)[i]);
    for (int i = 0; i <= d; ++i) m_weights.append(1.0);
  }
  m_evalMode = false;
  dropCache();
  resetLinFlags();

  const double a = knots[d];
  const double b = knots[m - 1 - d];
  insertKnot(a, d);
  insertKnot(b, d);
  // Now a and b carry full multiplicity: keep the knots from the last d + 1
  // copies of a to the first d + 1 copies of b, and the points between.
  // (Counting the inserted knots instead would miscount when a or b already
  // repeats inward in the given knots.)
  const double tol = m_knots.tolerance();
  const int len = m_knots.length();
  int aLast = 0;
  while (aLast < len && m_knots[aLast] != a) ++aLast;
  while (aLast + 1 < len && std::fabs(m_knots[aLast + 1] - a) < tol) ++aLast;
  int bFirst = len - 1;
  while (bFirst > 0 && m_knots[bFirst] != b) --bFirst;
  while (bFirst - 1 > 0 && std::fabs(m_knots[bFirst - 1] - b) < tol) --bFirst;
  const int head = aLast - d;
  const int keepKnots = bFirst + d + 1 - head;
  const int keepPoints = keepKnots - d - 1;
  if (head < 0 || keepPoints < d + 1 || head + keepKnots > len ||
      head + keepPoints > m_controlPoints.length()) {
    return;
  }
  const auto cut = [&](auto& array, int keep) {
    array.removeSubArray(head + keep, array.length() - 1);
    if (head > 0) array.removeSubArray(0, head - 1);
  };
  if (head + keepKnots < len) m_knots.removeSubVector(head + keepKnots, len - 1);
  if (head > 0) m_knots.removeSubVector(0, head - 1);
  cut(m_controlPoints, keepPoints);
  if (rational) cut(m_weights, keepPoints);
  setNaturalInterval();
}

bool ZyGeImpNurbCurve3d::unclampedCurveToLongFormat() {
  if (isPeriodic() || !isEvaluable()) return false;
  const int p = m_degree;
  const int n = m_controlPoints.length();
  const bool rational = isRational();
  // Work on copies: a zero knot spacing at the other end makes the
  // recurrences divide by zero, and then nothing changes.
  ZyGeKnotVector k(m_knots);
  ZyArray<ZyGePoint3d> pts(m_controlPoints);
  ZyArray<double> w(m_weights);
  bool ok = true;
  const auto combine = [&](int target, int other, double a, double b, double c) {
    // P[target] = (P[target] * a - P[other] * b) * c, weights alike.
    ZyGePoint3d& q = pts[target];
    const ZyGePoint3d& o = pts[other];
    q.set((q.x * a - o.x * b) * c, (q.y * a - o.y * b) * c, (q.z * a - o.z * b) * c);
    if (rational) w[target] = (w[target] * a - w[other] * b) * c;
  };
  // Left end.
  for (int i = 0; i <= p - 2 && ok; ++i) {
    k[p - i - 1] = k[p - i] - (k[n - i] - k[n - 1 - i]);
    for (int j = i; j >= 0; --j) {
      const int kk = p - 1 - (i - j);
      const double denom = k[p + j + 1] - k[kk];
      if (!(denom != 0.0)) {
        ok = false;
        break;
      }
      const double a = (k[p] - k[kk]) / denom;
      if (!(a != 1.0)) {
        ok = false;
        break;
      }
      combine(j, j + 1, 1.0, a, 1.0 / (1.0 - a));
    }
  }
  if (ok) k[0] = k[1] - (k[n - p + 1] - k[n - p]);
  // Right end.
  for (int i = 0; i <= p - 2 && ok; ++i) {
    k[n + 1 + i] = k[n + i] + (k[p + i + 1] - k[p + i]);
    for (int j = i; j >= 0; --j) {
      const int q = n - 1 - j;
      const double denom = k[q + i + 2] - k[q];
      if (!(denom != 0.0)) {
        ok = false;
        break;
      }
      const double a = (k[n] - k[q]) / denom;
      if (!(a != 0.0)) {
        ok = false;
        break;
      }
      combine(q, q - 1, 1.0, 1.0 - a, 1.0 / a);
    }
  }
  if (ok) k[n + p] = k[n + p - 1] + (k[2 * p] - k[2 * p - 1]);
  for (int i = 0; i < pts.length() && ok; ++i) {
    ok = std::isfinite(pts[i].x) && std::isfinite(pts[i].y) && std::isfinite(pts[i].z);
  }
  if (!ok) return false;
  m_knots = k;
  m_controlPoints = pts;
  m_weights = w;
  dropCache();
  return true;
}

bool ZyGeImpNurbCurve3d::convertUnclampedLongToShort() {
  const int p = m_degree;
  const int n = m_controlPoints.length();
  const int m = m_knots.length();
  if (p < 1 || m != n + p + 1 || n - p < std::max(p, 2)) return false;
  m_controlPoints.removeSubArray(0, p - 1);
  if (isRational() && m_weights.length() == n) m_weights.removeSubArray(0, p - 1);
  m_knots.removeSubVector(m - p, m - 1);
  m_knots.removeSubVector(0, p - 1);
  dropCache();
  return true;
}

bool ZyGeImpNurbCurve3d::setPeriodicity(PeriodicFormat format) {
  const int d = m_degree;
  if (format == kPeriodicFormat) {
    if (isPeriodic()) return true;
    if (!isEvaluable()) return false;
    ZyGeImpNurbCurve3d work(*this);
    if (!work.unclampedCurveToLongFormat()) return false;
    // The long form closes on itself when its first d points repeat at its end.
    const int n = work.m_controlPoints.length();
    for (int k = 0; k < d; ++k) {
      if (!work.m_controlPoints[k].isEqualTo(work.m_controlPoints[n - d + k], ZyGeContext::gTol)) {
        return false;
      }
      if (work.isRational() && !(std::fabs(work.m_weights[k] - work.m_weights[n - d + k]) <=
                                 ZyGeContext::gTol.pointTol)) {
        return false;
      }
    }
    if (!work.convertUnclampedLongToShort()) return false;
    work.m_flags =
        static_cast<std::uint16_t>(work.m_flags | kPeriodicBit | (kPeriodicBit << kKnownShift));
    ZyGeImpNurbCurve3d::operator=(work);
    setNaturalInterval();
    dropCache();
    notifyModified();
    return true;
  }
  if (format == kNonPeriodicFormat) {
    if (!isPeriodic() || isClamped(m_knots, d)) return true;
    if (!isEvaluable()) return false;
    // Unroll the short form: d knots with the spacing of the far end in
    // front and behind, the last d points repeated in front.
    const int m = m_knots.length();
    const int n = m_controlPoints.length();
    const bool rational = isRational();
    ZyGeKnotVector k(m_knots);
    for (int j = 0; j < d; ++j) k.insertAt(0, k[0] - (m_knots[m - 1 - j] - m_knots[m - 2 - j]), 1);
    for (int j = 0; j < d; ++j) k.append(k[k.length() - 1] + (m_knots[j + 1] - m_knots[j]));
    ZyArray<ZyGePoint3d> pts;
    ZyArray<double> w;
    for (int i = n - d; i < n; ++i) pts.append(m_controlPoints[i]);
    for (int i = 0; i < n; ++i) pts.append(m_controlPoints[i]);
    if (rational) {
      for (int i = n - d; i < n; ++i) w.append(m_weights[i]);
      for (int i = 0; i < n; ++i) w.append(m_weights[i]);
    }
    m_knots.setLogicalLength(0);
    m_controlPoints.setLogicalLength(0);
    m_weights.setLogicalLength(0);
    setFromUnclampedLongFormat(d, k, pts, rational ? &w : nullptr);
    m_flags = static_cast<std::uint16_t>((m_flags & ~kPeriodicBit) | (kPeriodicBit << kKnownShift));
    dropCache();
    notifyModified();
    return true;
  }
  dropCache();
  notifyModified();
  return true;
}

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::makeNonPeriodic() {
  setPeriodicity(kNonPeriodicFormat);
  return *this;
}

// ---- Knot-vector utilities ------------------------------------------------------------------

void zygeiGetBlossomAverage(const ZyGeKnotVector& knots, int degree, ZyGeKnotVector& out) {
  if (degree < 1) return;
  const int m = knots.length();
  const int count = m - 1 - degree;
  out.setLogicalLength(0);
  if (count < 1) return;
  out.setPhysicalLength(std::max(out.physicalLength(), count));
  for (int i = 1; i <= count; ++i) {
    double sum = 0.0;
    for (int j = i; j < i + degree; ++j) sum += knots[j];
    out.append(sum / degree);
  }
}

void zygeiGetContainingIntervalIndices(const ZyGeKnotVector& knots, double t, int& lo, int& hi) {
  const int m = knots.length();
  if (m == 0) return;
  if (t <= knots[0]) {
    lo = hi = 0;
    return;
  }
  if (t >= knots[m - 1]) {
    lo = hi = m - 1;
    return;
  }
  for (int i = 1; i < m; ++i) {
    if (knots[i] == t) {
      lo = hi = i;
      return;
    }
    if (knots[i] > t) {
      lo = i - 1;
      hi = i;
      return;
    }
  }
}
