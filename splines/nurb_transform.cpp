// NURBS transforms, parameter reversal, the shape tests on the positions of
// the control points, degeneracy, bound blocks and equality. A rational
// curve stores weighted points, so every test that treats control points as
// positions divides by the weights first.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "zyge_imp_bound_block.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_matrix3d.h"
#include "zyge_util.h"

namespace {

constexpr double kBlockSwell = 1e-8;
// An interval shorter than this share of the knot range counts as shrunk to
// its start when its two ends also coincide.
constexpr double kShrunkIntervalShare = 1e-4;

constexpr std::uint16_t known(std::uint16_t bit) {
  return static_cast<std::uint16_t>(bit << ZyGeImpSplineEnt3d::kKnownShift);
}

ZyGePoint3d scaled(const ZyGePoint3d& p, double s) {
  return ZyGePoint3d(p.x * s, p.y * s, p.z * s);
}

}  // namespace

// ---- Transforms ------------------------------------------------------------------------------

ZyGeImpEntity3d& ZyGeImpNurbCurve3d::transformBy(const ZyGeMatrix3d& matrix) {
  const int n = m_controlPoints.length();
  const bool rational = isRational() && m_weights.length() == n;
  for (int i = 0; i < n; ++i) {
    if (rational) {
      const double w = m_weights[i];
      ZyGePoint3d p = scaled(m_controlPoints[i], 1.0 / w);
      p.transformBy(matrix);
      m_controlPoints[i] = scaled(p, w);
    } else {
      m_controlPoints[i].transformBy(matrix);
    }
  }
  if (m_pFitData != nullptr) m_pFitData->transformBy(matrix);
  // A singular map can flatten the curve: the cached shape answers go.
  resetLinFlags();
  dropCache();
  notifyTransformed(matrix);
  return *this;
}

ZyGeImpEntity3d& ZyGeImpNurbCurve3d::translateBy(const ZyGeVector3d& vector) {
  const int n = m_controlPoints.length();
  const bool rational = isRational() && m_weights.length() == n;
  for (int i = 0; i < n; ++i) m_controlPoints[i] += rational ? vector * m_weights[i] : vector;
  if (m_pFitData != nullptr) m_pFitData->translateBy(vector);
  dropCache();
  notifyTransformed(ZyGeMatrix3d::translation(vector));
  return *this;
}

ZyGeImpCurve3d& ZyGeImpNurbCurve3d::reverseParam() {
  if (!isPeriodic() && m_pFitData != nullptr &&
      m_pFitData->getKnotParameterization() != ZyGe::kCustomKnots) {
    // Spaced knots follow the points, so the reversed curve is the fit
    // through the reversed points with the end tangents exchanged and
    // negated.
    const ZyGeImpFitData3d& fit = *m_pFitData;
    ZyArray<ZyGePoint3d> points;
    fit.getFitPoints(points);
    points.reverse();
    ZyGeVector3d ts = ZyGeVector3d::kIdentity, te = ZyGeVector3d::kIdentity;
    const bool hasS = fit.getTangentAtStart(ts), hasE = fit.getTangentAtEnd(te);
    ZyGeTol tol;
    fit.getFitTolerance(tol);
    adoptFitData(new ZyGeImpFitData3d(points, -te, -ts, hasE, hasS, fit.getKnotParameterization(),
                                      ZyArray<int>(), tol));
    notifyModified();
    return *this;
  }
  const int nk = m_knots.length();
  if (nk > 0) {
    // The interval is mapped with the knots, so a trimmed curve keeps its
    // piece; a curve over its whole domain keeps the same numbers.
    const double sum = m_knots[0] + m_knots[nk - 1];
    double lower = 0.0, upper = 0.0;
    m_interval.getBounds(lower, upper);
    if (m_interval.isBounded()) {
      m_interval.set(sum - upper, sum - lower);
    } else if (m_interval.isBoundedBelow()) {
      m_interval.set(false, sum - lower);
    } else if (m_interval.isBoundedAbove()) {
      m_interval.set(true, sum - upper);
    }
  }
  m_knots.reverse();
  m_controlPoints.reverse();
  m_weights.reverse();
  const int n = m_controlPoints.length();
  if (isPeriodic() && n > 0) {
    // Span s of a periodic curve uses points s - p .. s: after reversal the
    // points must turn left by the degree to go with their knots again.
    const int shift = m_degree % n;
    ZyArray<ZyGePoint3d> points(m_controlPoints);
    for (int i = 0; i < n; ++i) m_controlPoints[i] = points[(i + shift) % n];
    if (m_weights.length() == n) {
      ZyArray<double> w(m_weights);
      for (int i = 0; i < n; ++i) m_weights[i] = w[(i + shift) % n];
    }
  }
  dropCache();
  if (m_pFitData != nullptr) static_cast<void>(buildFitData(ZyGe::kUndefinedKnots));
  notifyModified();
  return *this;
}

// ---- Shape tests --------------------------------------------------------------------------------

bool ZyGeImpNurbCurve3d::isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const {
  if (!isRational()) return ZyGeImpSplineEnt3d::isPlanar(plane, tol);
  if ((m_flags & known(kPlanarBit)) != 0 && (m_flags & kPlanarBit) == 0) return false;
  m_flags = static_cast<std::uint16_t>(m_flags | known(kPlanarBit));
  ZyArray<ZyGePoint3d> points;
  positions(points);
  ZyGeImpPlanarEnt fitted;
  if (ZyGeUtil::getPlaneFromPoints(points, fitted, tol.pointTol, true)) {
    plane.set(fitted.pointOnPlane(), fitted.normal());
    m_flags = static_cast<std::uint16_t>(m_flags | kPlanarBit);
  } else {
    m_flags = static_cast<std::uint16_t>(m_flags & ~kPlanarBit);
  }
  return (m_flags & kPlanarBit) != 0;
}

bool ZyGeImpNurbCurve3d::isLinear(ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const {
  if (!isRational()) return ZyGeImpSplineEnt3d::isLinear(line, tol);
  if ((m_flags & known(kLinearBit)) != 0 && (m_flags & kLinearBit) == 0) return false;
  m_flags = static_cast<std::uint16_t>(m_flags | known(kLinearBit));
  ZyArray<ZyGePoint3d> points;
  positions(points);
  ZyGeImpLinearEnt3d fitted;
  if (ZyGeUtil::getLineFromPoints(points, fitted, tol.pointTol)) {
    line.set(fitted.pointOnLine(), fitted.direction(), false, false);
    m_flags = static_cast<std::uint16_t>(m_flags | kLinearBit);
  } else {
    m_flags = static_cast<std::uint16_t>(m_flags & ~kLinearBit);
  }
  return (m_flags & kLinearBit) != 0;
}

// ---- Degeneracy
// ------------------------------------------------------------------------------------

bool ZyGeImpNurbCurve3d::isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol& tol) const {
  entity = nullptr;
  const int nk = m_knots.length();
  const int n = m_controlPoints.length();
  // 1. Nothing to evaluate.
  if (nk == 0 || n == 0) {
    entity = copy();
    return true;
  }
  // 2. An interval shrunk to a point.
  const double s = m_interval.lowerBound();
  const double e = m_interval.upperBound();
  if (e - s < (m_knots[nk - 1] - m_knots[0]) * kShrunkIntervalShare) {
    const ZyGePoint3d ps = evalPoint(s);
    if (ps.isEqualTo(evalPoint(e), tol)) {
      auto* position = new ZyGeImpPosition3d(ps);
      position->entityTag =
          static_cast<std::int16_t>(entityTag < 0 ? -ZyGe::kPosition2d : ZyGe::kPosition3d);
      entity = position;
      return true;
    }
  }
  // 3. A vanishing first derivative at a knot.
  ZyGeImpPointOnCurve3d cursor(*this, false);
  for (int i = 0; i < nk; ++i) {
    if (cursor.deriv(1, m_knots[i]).isZeroLength(tol)) {
      entity = copy();
      return true;
    }
  }
  // 4. The control polygon: its longest run of coincident points, and
  //    whether a leg turns straight back on the one before it.
  ZyArray<ZyGePoint3d> points;
  positions(points);
  int maxRun = 1;
  int run = 1;
  bool fold = false;
  bool haveLeg = false;
  ZyGeVector3d previousLeg;
  ZyGePoint3d lastDistinct = points[0];
  for (int i = 1; i < n; ++i) {
    if (points[i].isEqualTo(points[i - 1], tol)) {
      maxRun = std::max(maxRun, ++run);
    } else {
      run = 1;
    }
    if (points[i].isEqualTo(lastDistinct, tol)) continue;
    const ZyGeVector3d leg = points[i] - lastDistinct;
    if (haveLeg && leg.isCodirectionalTo(-previousLeg, ZyGeContext::gTol)) fold = true;
    previousLeg = leg;
    haveLeg = true;
    lastDistinct = points[i];
  }
  // A polygon of degree 1 is the curve itself: only a polygon shrunk to one
  // point degenerates (a fold is a real turn back, a run a zero-length leg).
  if (m_degree == 1) {
    for (int i = 1; i < n; ++i) {
      if (!points[i].isEqualTo(points[0], tol)) return false;
    }
    entity = copy();
    return true;
  }
  const int slack = m_degree - maxRun;
  if (slack < 1 || (slack == 1 && fold)) {
    entity = copy();
    return true;
  }
  return false;
}

// ---- Bound blocks
// ------------------------------------------------------------------------------------

ZyGeImpBoundBlock3d ZyGeImpNurbCurve3d::boundBlock(int dim, const ZyGeImpInterval& range,
                                                   bool keepOriented) const {
  ZyGeImpBoundBlock3d block = ZyGeImpCurve3d::boundBlock(dim, range, keepOriented);
  const int n = m_controlPoints.length();
  if (keepOriented || n == 0) return block;
  // With positive weights the curve lies in the convex hull of the
  // positions, so their box may cut the sampled block down.
  ZyArray<ZyGePoint3d> points;
  positions(points);
  ZyGePoint3d cpLo = points[0], cpHi = points[0];
  for (int i = 1; i < n; ++i) {
    const ZyGePoint3d& p = points[i];
    cpLo.set(std::min(cpLo.x, p.x), std::min(cpLo.y, p.y), std::min(cpLo.z, p.z));
    cpHi.set(std::max(cpHi.x, p.x), std::max(cpHi.y, p.y), std::max(cpHi.z, p.z));
  }
  ZyGePoint3d lo, hi;
  block.getMinMaxPoints(lo, hi);
  ZyGePoint3d outLo, outHi;
  for (unsigned c = 0; c < 3; ++c) {
    const double a = std::max(lo[c] - kBlockSwell, cpLo[c]);
    const double b = std::min(hi[c] + kBlockSwell, cpHi[c]);
    // Disjoint ranges mean the sampled block missed the curve; the hull of
    // the positions still holds it.
    if (a <= b) {
      outLo[c] = a;
      outHi[c] = b;
    } else {
      outLo[c] = cpLo[c];
      outHi[c] = cpHi[c];
    }
  }
  return ZyGeImpBoundBlock3d(outLo, outHi);
}

ZyGeImpBoundBlock3d ZyGeImpNurbCurve3d::boundBlock(int dim, bool keepOriented) const {
  ZyGeImpEntity3d* entity = nullptr;
  if (isDegenerate(entity, ZyGeContext::gTol)) {
    ZyGeImpBoundBlock3d block;
    if (entity != nullptr && entity->isKindOf(ZyGe::kPosition3d, false)) {
      const ZyGePoint3d p = static_cast<ZyGeImpPosition3d*>(entity)->point();
      block.set(p, p);
    } else if (!m_controlPoints.isEmpty()) {
      ZyArray<ZyGePoint3d> points;
      positions(points);
      block.set(points, ZyGeContext::gTol.pointTol);
      if (!keepOriented) {
        ZyGePoint3d lo, hi;
        block.getMinMaxPoints(lo, hi);
        block.set(lo, hi);
      }
    }
    delete entity;
    return block;
  }
  ZyGeImpInterval interval;
  getInterval(interval, false, false);
  return boundBlock(dim, interval, keepOriented);
}

// ---- Equality
// -----------------------------------------------------------------------------------------

bool ZyGeImpNurbCurve3d::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  if (!ZyGeImpSplineEnt3d::isEqualTo(other, tol)) return false;
  if (!other.isKindOf(ZyGe::kNurbCurve3d, false)) return false;
  const auto& o = static_cast<const ZyGeImpNurbCurve3d&>(other);
  if (m_degree != o.m_degree || m_weights.length() != o.m_weights.length()) return false;
  for (int i = 0; i < m_weights.length(); ++i) {
    if (!(std::fabs(m_weights[i] - o.m_weights[i]) <= tol.pointTol)) return false;
  }
  return true;
}

bool ZyGeImpNurbCurve3d::isLocallyLinear(double t, ZyGeInterval& span, ZyGeImpLinearEnt3d& line,
                                         const ZyGeTol& tol) const {
  const int n = m_controlPoints.length();
  if (n == 0 || m_knots.length() == 0 || !std::isfinite(t)) return false;
  const int o = order();
  const int i = m_knots.getInterval(isPeriodic() ? 1 : o, t, span);
  int f = i - o + 1;
  if (isPeriodic() && f < 0) f += n;
  if (f < 0 || i < 0 || i >= n || f >= n) return false;
  // Positions, not the weighted points: a rational span is straight when
  // its de-weighted control points are collinear.
  const ZyGePoint3d first = controlPointAt(f), last = controlPointAt(i);
  if (first.isEqualTo(last, tol)) return false;
  line.set(first, last, false, false);
  const bool wrapped = f > i;
  for (int k = f + 1; wrapped ? (k < n || k - n < i) : k < i; ++k) {
    if (!line.isOn(controlPointAt(k % n), tol)) return false;
  }
  return true;
}
