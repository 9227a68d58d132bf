// What the offset machinery needs of a NURBS curve: control points that
// repeat an end point pulled apart, so that the end derivative no longer
// vanishes and an offset direction exists there; a seam closed up to a hair
// made tangent-continuous before offsetting; and the choice of offset for
// the curve.
#include <cmath>
#include <cstdint>

#include "zyge_entity_id.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_interval.h"

namespace {

// The largest seam gap (of the offset, and of the second-to-last control
// point from the start tangent's line) that smoothing repairs: a seam built
// tangent-continuous and stored with rounding, not a corner.
constexpr double kSeamGap = 1e-6;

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

ZyGeImpNurbCurve3d* ZyGeImpNurbCurve3d::smoothForOffset(double distance, const ZyGeVector3d& normal,
                                                        const ZyGeTol& tol) const {
  if (isPeriodic() || !isEvaluable() || !isClosed(tol)) return nullptr;
  // The seam gap of the offset: the repair is for gaps above the tolerance
  // that a seam almost tangent-continuous leaves (at most 1e-6).
  {
    const ZyGeImpOffsetCurve3d offset(*this, normal, distance, true);
    ZyGeImpInterval interval;
    ZyGePoint3d s;
    ZyGePoint3d e;
    offset.getInterval(interval, s, e);
    if (s.isEqualTo(e, tol) || !(s.distanceTo(e) <= kSeamGap)) return nullptr;
  }
  const int n = m_controlPoints.length();
  if (n < 4) return nullptr;
  // Positions: the seam tangents of a rational curve follow the positions,
  // not the weighted points.
  ZyArray<ZyGePoint3d> p;
  positions(p);
  if (!p[0].isEqualTo(p[n - 1], tol) || p[0].isEqualTo(p[1], tol) ||
      p[n - 1].isEqualTo(p[n - 2], tol)) {
    return nullptr;
  }
  // Distance of P[n-2] from the line through P[0] and P[1] (they differ
  // by more than tol, so the direction is defined).
  const ZyGeVector3d u = (p[1] - p[0]).normal(ZyGeContext::gTol);
  const ZyGeVector3d w = p[n - 2] - p[0];
  const ZyGePoint3d foot = p[0] + u * w.dotProduct(u);
  if (!(foot.distanceTo(p[n - 2]) <= kSeamGap)) return nullptr;

  ZyGeImpNurbCurve3d* smoothed = copy();
  const bool rational = isRational() && m_weights.length() == n;
  const double wPrev = rational ? m_weights[n - 2] : 1.0;
  const double wLast = rational ? m_weights[n - 1] : 1.0;
  smoothed->m_controlPoints[n - 2] = ZyGePoint3d(foot.x * wPrev, foot.y * wPrev, foot.z * wPrev);
  smoothed->m_controlPoints[n - 1] = ZyGePoint3d(p[0].x * wLast, p[0].y * wLast, p[0].z * wLast);
  smoothed->resetLinFlags();
  // The fit data no longer describes the changed definition.
  delete smoothed->m_pFitData;
  smoothed->m_pFitData = nullptr;
  smoothed->dropCache();
  return smoothed;
}

ZyGeImpEntity3d* ZyGeImpNurbCurve3d::exactOffset(double distance, const ZyGeVector3d& normal,
                                                 ZyArray<double>* lowers, ZyArray<double>* uppers,
                                                 ZyGe::OffsetCrvExtType extType,
                                                 const ZyGeTol& tol) const {
  ZyArray<void*> pieces;
  ZyArray<int> isNew;
  if (explode(pieces, isNew, nullptr) && pieces.length() > 0) {
    // The smooth pieces, offset and joined with gap filling at the breaks.
    auto* composite = new ZyGeImpCompositeCurve3d(pieces, true);
    composite->entityTag = static_cast<std::int16_t>(entityTag < 0 ? -ZyGe::kCompositeCurve2d
                                                                   : ZyGe::kCompositeCurve3d);
    // The composite's links keep the new pieces alive; the offset's links
    // keep those it is built on after the composite has gone.
    for (int i = 0; i < pieces.length(); ++i) {
      if (i < isNew.length() && isNew[i] != 0 && pieces[i] != nullptr) {
        static_cast<void>(static_cast<ZyGeImpCurve3d*>(pieces[i])->deleteIfNotUsed());
      }
    }
    ZyGeImpEntity3d* result =
        composite->exactOffset(distance, normal, lowers, uppers, extType, tol);
    delete composite;
    return result;
  }
  ZyGe::EntityId kind = ZyGe::kNurbCurve3d;
  if (isDegenerate(kind, tol)) return nullptr;
  if (ZyGeImpNurbCurve3d* smoothed = smoothForOffset(distance, normal, tol)) {
    auto* offset = new ZyGeImpOffsetCurve3d(*smoothed, normal, distance, true);
    offset->entityTag =
        static_cast<std::int16_t>(entityTag < 0 ? -ZyGe::kOffsetCurve2d : ZyGe::kOffsetCurve3d);
    // The seam closes now; closing still fills the backward runs when
    // asked. Then the smoothed copy lives as long as the offset's link to it.
    ZyGeImpCurve3d* result = smoothed->closeOffset(offset, lowers, uppers, tol);
    static_cast<void>(smoothed->deleteIfNotUsed());
    return result;
  }
  return ZyGeImpCurve3d::exactOffset(distance, normal, lowers, uppers, extType, tol);
}
