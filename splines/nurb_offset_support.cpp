// What the offset machinery needs of a NURBS curve: control points that
// repeat an end point pulled apart, so that the end derivative no longer
// vanishes and an offset direction exists there.
#include <cmath>

#include "zyge_entity_id.h"
#include "zyge_imp_nurb.h"

namespace {

bool finite(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

bool ZyGeImpNurbCurve3d::removeDuplicateControlPoints(bool atStart, const ZyGeTol& tol) {
  const int n = m_controlPoints.length();
  const int nk = m_knots.length();
  if (n == 0 || nk == 0 || !isEvaluable()) return false;
  ZyArray<ZyGeVector3d> derivs;
  evalPoint(atStart ? m_knots[0] : m_knots[nk - 1], 1, derivs);
  if (derivs.length() < 1 || !derivs[0].isZeroLength(tol)) return false;

  // Positions: a rational curve repeats a point in position, whatever the
  // weights, and its stored points differ by the weight factor.
  const bool rational = isRational() && m_weights.length() == n;
  const auto position = [&](int i) {
    const ZyGePoint3d& q = m_controlPoints[i];
    if (!rational) return q;
    const double w = m_weights[i];
    return ZyGePoint3d(q.x / w, q.y / w, q.z / w);
  };
  const int end = atStart ? 0 : n - 1;
  const int step = atStart ? 1 : -1;
  const ZyGePoint3d e = position(end);
  int repeats = 0;
  ZyGeVector3d v = ZyGeVector3d::kIdentity;
  for (int i = end + step; i >= 0 && i < n; i += step) {
    const ZyGePoint3d p = position(i);
    if (!p.isEqualTo(e, tol)) {
      v = p - e;
      break;
    }
    ++repeats;
  }
  if (repeats == 0 || v.isZeroLength(tol)) return false;
  // The k-th repeat moves k / 1000 of the way towards the differing point:
  // the repeats stay in order along that leg and well short of its end.
  for (int k = 1; k <= repeats; ++k) {
    const int i = end + k * step;
    const ZyGePoint3d p = position(i) + v * (k / 1000.0);
    if (!finite(p)) return false;
    if (rational) {
      const double w = m_weights[i];
      m_controlPoints[i] = ZyGePoint3d(p.x * w, p.y * w, p.z * w);
    } else {
      m_controlPoints[i] = p;
    }
  }
  // The derivative above loaded the end span; it must not answer with the
  // old points.
  dropCache();
  resetLinFlags();
  return true;
}

ZyGeImpNurbCurve3d* ZyGeImpNurbCurve3d::removeDuplicateControlPoints(const ZyGeTol& tol) const {
  ZyGe::EntityId kind = ZyGe::kNurbCurve3d;
  if (!isDegenerate(kind, tol)) return nullptr;
  ZyGeImpNurbCurve3d* repaired = copy();
  const bool movedStart = repaired->removeDuplicateControlPoints(true, tol);
  const bool movedEnd = repaired->removeDuplicateControlPoints(false, tol);
  if ((movedStart || movedEnd) && !repaired->isDegenerate(kind, tol)) return repaired;
  delete repaired;
  return nullptr;
}
