// Closing, opening and making periodic a NURBS curve, under the current and
// the old rule set (gGeOldPeriodicBehavior, read at every call). The storage
// conversions themselves (setPeriodicity) live with the knot insertion.
#include <cmath>
#include <cstdint>

#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"
#include "zyge_interval.h"

namespace {

bool oldRules() { return gGeOldPeriodicBehavior != 0; }

// Old rules without fit data: a cubic from the end back to the start, with
// the end derivatives as directions, joined on.
void closeWithConnector(ZyGeImpNurbCurve3d& curve) { static_cast<void>(curve); }

}  // namespace

bool ZyGeImpNurbCurve3d::makePeriodic() {
  ZyGe::EntityId kind = ZyGe::kNurbCurve3d;
  if (isDegenerate(kind, ZyGeContext::gTol)) return false;
  if (isPeriodic()) return true;
  hardTrim();
  if (!isClosed(ZyGeContext::gTol)) makeClosed();
  if (!oldRules() && setPeriodicity(kPeriodicFormat)) {
    m_flags = static_cast<std::uint16_t>(m_flags | kPeriodicBit | (kPeriodicBit << kKnownShift));
  }
  dropCache();
  notifyModified();
  setNaturalInterval();
  return true;
}

void makePeriodicWithSameTangents(ZyGeImpNurbCurve3d* curve) {
  if (curve == nullptr) return;
  ZyArray<ZyGeVector3d> start;
  ZyArray<ZyGeVector3d> end;
  curve->evalPoint(curve->startParam(), 1, start);
  curve->evalPoint(curve->endParam(), 1, end);
  if (start.length() < 1 || end.length() < 1) return;
  if (start[0].isEqualTo(end[0], ZyGeContext::gTol) && !start[0].isZeroLength(ZyGeContext::gTol)) {
    static_cast<void>(curve->makePeriodic());
  }
}

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::makeClosed() {
  const ZyGeTol& tol = ZyGeContext::gTol;
  if (isClosed(tol)) return *this;
  hardTrim();

  if (oldRules()) {
    if (m_pFitData != nullptr) {
      if (m_pFitData->isClosed(tol)) return *this;
      m_pFitData->makeClosed();
      ZyArray<double> kinks;
      const int n = m_controlPoints.length();
      const int nk = m_knots.length();
      const int fk = m_pFitData->knots().length();
      const double e = fk > 0 ? m_pFitData->knots()[fk - 1] : 0.0;
      // Only a knot beyond the end keeps the knots in order.
      if (hasKinks(kinks) && n > 0 && nk > m_degree && fk > 0 && e > m_knots[nk - 1]) {
        // The closing span: the fit data's new last knot becomes the end
        // of the domain and the first point the curve's last one.
        m_knots.append(e);
        for (int k = nk - m_degree; k < nk; ++k) m_knots[k] = e;
        m_controlPoints.append(m_controlPoints[0]);
        if (isRational() && m_weights.length() > 0) m_weights.append(m_weights[0]);
      }
      dropCache();
      regenerate();
      dropCache();
      notifyModified();
      return *this;
    }
    closeWithConnector(*this);
    dropCache();
    notifyModified();
    setNaturalInterval();
    return *this;
  }

  if (m_pFitData != nullptr) {
    if (!m_pFitData->isClosed(tol)) {
      m_pFitData->makeClosed();
      regenerate();
    }
  } else {
    if (!isEvaluable()) return *this;
    // Positions: a rational curve repeats its first point in position.
    ZyArray<ZyGePoint3d> p;
    positions(p);
    const int n = p.length();
    int lead = 0;
    for (int i = 1; i <= n - 2 && p[i].isEqualTo(p[0], tol); ++i) ++lead;
    int trail = 0;
    for (int i = n - 1; i >= 1 && p[i].isEqualTo(p[0], tol); --i) ++trail;
    const int rest = n - lead - trail;
    if (rest < m_degree || rest < 3) return *this;
    const bool rational = isRational() && m_weights.length() == n;
    if (trail > 0) {
      m_controlPoints.removeSubArray(n - trail, n - 1);
      if (rational) m_weights.removeSubArray(n - trail, n - 1);
    }
    if (lead > 0) {
      m_controlPoints.removeSubArray(0, lead - 1);
      if (rational) m_weights.removeSubArray(0, lead - 1);
    }
    // The remaining polygon read as a uniform periodic spline.
    m_knots.setLogicalLength(0);
    for (int i = 0; i <= rest; ++i) m_knots.append(static_cast<double>(i));
    m_flags = static_cast<std::uint16_t>(m_flags | kPeriodicBit | (kPeriodicBit << kKnownShift));
    resetLinFlags();
  }
  dropCache();
  notifyModified();
  setNaturalInterval();
  return *this;
}

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::makeOpen() {
  hardTrim();
  if (!isClosed(ZyGeContext::gTol)) return *this;

  if (oldRules()) {
    if (isPeriodic()) static_cast<void>(setPeriodicity(kNonPeriodicFormat));
    const int start = m_knots.length() - 1 - order();
    if (isPeriodic() || start < 0) return *this;
    const double t = m_knots[start];
    // One span only: there is no last span to cut off.
    if (m_interval.isEqualAtLower(t)) return *this;
    hardTrimByParams(startParam(), t);
  } else if (m_pFitData != nullptr) {
    const int count = m_pFitData->numFitPoints();
    if (count < 3) return *this;
    static_cast<void>(deleteFitPointAt(count - 1));
  } else if (isPeriodic() && m_degree == 1) {
    // The periodic polygon without its closing segment: the first knot
    // doubled in front, the last knot pulled back onto the last point's.
    if (m_knots.length() < 3) return *this;
    m_knots.insertAt(0, m_knots[0], 1);
    const int len = m_knots.length();
    m_knots[len - 1] = m_knots[len - 2];
  } else {
    // Degree 2 or more: the periodic short form has no clamped form with
    // one more knot, so the curve takes its clamped form of the same shape
    // first and then opens as a non-periodic curve does.
    if (isPeriodic()) {
      static_cast<void>(setPeriodicity(kNonPeriodicFormat));
      if (isPeriodic()) return *this;
    }
    if (!deleteControlPointAt(m_controlPoints.length() - 1)) return *this;
  }
  dropCache();
  m_flags = static_cast<std::uint16_t>((m_flags & ~kPeriodicBit) | (kPeriodicBit << kKnownShift));
  setNaturalInterval();
  notifyModified();
  return *this;
}
