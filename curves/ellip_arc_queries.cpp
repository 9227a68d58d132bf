// Elliptical arcs: samples, bound blocks, the farthest point along a
// direction, the exact offset of a circular arc and the two tangent
// constructions, all in closed form.
//
// Notation: O the centre, a = R·M and b = r·N the semi-axis vectors, o the
// parameter offset, n = M × N; the point at t is O + a·cos(t + o) +
// b·sin(t + o).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>

#include "curves/arc_turns.h"
#include "zyge_array.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_platform.h"
#include "zyge_tol.h"

using zyge_arc::addTurnsWhileBelow;
using zyge_arc::kPi;
using zyge_arc::kTwoPi;

namespace {

using CacheLock = std::lock_guard<std::recursive_mutex>;

// The angular step cap: 32 segments per turn at most coarse.
constexpr double kMaxStep = kPi / 16.0;
// A step this small means eps 0 (or an eps lost in the radius' rounding):
// a fixed 64 segments instead of a division by almost nothing.
constexpr double kTinyStep = 1e-10;
constexpr int kFixedSegments = 64;
// Segment cap of one call: 1500 segments hold a full turn within 1e-6 of a
// circle of radius 1 (step 2·acos(1 - 1e-6) ≈ 2.8e-3 rad, 2226 per turn at
// that eps is beyond it, so very fine tolerances are capped, not honoured).
constexpr int kMaxSegments = 1499;
constexpr double kBlockSwell = 1e-8;
constexpr double kTempIntervalTol = 1e-12;

void clearSamples(ZyArray<ZyGePoint3d>& points, ZyArray<double>& params, ZyArray<ZyGeVector3d>* d1,
                  ZyArray<ZyGeVector3d>* d2) {
  points.setLogicalLength(0);
  params.setLogicalLength(0);
  if (d1 != nullptr) d1->setLogicalLength(0);
  if (d2 != nullptr) d2->setLogicalLength(0);
}

// The semi-axis vector along which v·(a cos θ + b sin θ) is least, measured
// from the centre: -(va·a + vb·b)/sqrt(va² + vb²) with va = v·a, vb = v·b;
// the greatest is its negation. False when v is normal to both.
bool extremeOffset(const ZyGeVector3d& a, const ZyGeVector3d& b, double va, double vb,
                   ZyGeVector3d& offset) {
  const double rho = std::hypot(va, vb);
  if (!(rho > 0.0) || !std::isfinite(rho)) return false;
  offset = -(a * (va / rho) + b * (vb / rho));
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Samples

void ZyGeImpEllipArc3d::getSamplePoints(double from, double to, double approxEps,
                                        ZyGeImpPointOnCurve3d& /*cursor*/,
                                        ZyArray<ZyGePoint3d>& points, ZyArray<double>& params,
                                        ZyArray<ZyGeVector3d>* d1,
                                        ZyArray<ZyGeVector3d>* d2) const {
  // No NaN or infinity may reach the segment count below.
  if (!std::isfinite(from) || !std::isfinite(to)) {
    clearSamples(points, params, d1, d2);
    return;
  }
  const ZyGeVector3d a = m_majorAxis * m_majorRadius;
  const ZyGeVector3d b = m_minorAxis * m_minorRadius;
  // The larger semi-axis bounds the stray of the affine image of a circle
  // from its chords: the distance to a line grows at most by the largest
  // stretch of the map.
  const double rad = std::fmax(a.length(), b.length());

  int n = 1;
  if (rad > 0.0 && std::isfinite(rad)) {
    double h = approxEps;
    if (!(h >= 0.0) || h > 2.0 * rad) h = rad / 2.0;
    const double c = std::clamp((rad - h) / rad, -1.0, 1.0);
    const double step = std::fmin(2.0 * std::acos(c), kMaxStep);
    if (step < kTinyStep) {
      n = kFixedSegments;
    } else {
      const double count = std::fabs(to - from) / step;
      n = count >= kMaxSegments ? kMaxSegments + 1 : static_cast<int>(count) + 1;
    }
  }

  points.setLogicalLength(n + 1);
  params.setLogicalLength(n + 1);
  if (d1 != nullptr) d1->setLogicalLength(n + 1);
  if (d2 != nullptr) d2->setLogicalLength(n + 1);

  const double dt = (to - from) / n;
  double sinDt = 0.0, cosDt = 1.0;
  zySinCos(dt, &sinDt, &cosDt);
  double s0 = 0.0, c0 = 1.0;
  zySinCos(adjustParam(from + m_paramOffset), &s0, &c0);
  // u is the point relative to the centre, w the first derivative; a turn
  // by dt rotates the pair exactly, so no sine is taken per sample. The
  // rounding of the rotation grows linearly with the count (1500 · 1e-16).
  ZyGeVector3d u = a * c0 + b * s0;
  ZyGeVector3d w = b * c0 - a * s0;
  double t = from;
  for (int i = 0; i <= n; ++i) {
    if (i > 0) {
      const ZyGeVector3d u1 = u * cosDt + w * sinDt;
      w = w * cosDt - u * sinDt;
      u = u1;
      t += dt;
    }
    points[i] = m_center + u;
    params[i] = t;
    if (d1 != nullptr) (*d1)[i] = w;
    if (d2 != nullptr) (*d2)[i] = -u;
  }
  // The last sample is the exact end, not the accumulated one.
  ZyArray<ZyGeVector3d> derivs;
  points[n] = evalPoint(to, 2, derivs);
  params[n] = to;
  if (d1 != nullptr) (*d1)[n] = derivs[0];
  if (d2 != nullptr) (*d2)[n] = derivs[1];
}

// ---------------------------------------------------------------------------
// Bound blocks

ZyGeImpBoundBlock3d ZyGeImpEllipArc3d::boundBlock(int /*dim*/, const ZyGeImpInterval& range,
                                                  bool keepOriented) const {
  const CacheLock lock(cacheMutex());
  // The range is set on the arc itself for the membership tests and for
  // the listeners, and put back before returning; the lock keeps the other
  // cache users out meanwhile.
  auto& self = const_cast<ZyGeImpEllipArc3d&>(*this);
  ZyGeImpInterval saved(kTempIntervalTol);
  getInterval(saved, false, false);
  const bool changed = self.setInterval(range, true);

  const ZyGeTol& gTol = ZyGeContext::gTol;
  const ZyGeVector3d a = m_majorAxis * m_majorRadius;
  const ZyGeVector3d b = m_minorAxis * m_minorRadius;
  const ZyGeVector3d n = normal();
  const ZyGePoint3d p0 = startPoint();
  const ZyGePoint3d p1 = endPoint();
  ZyGe::EntityId kind = ZyGe::kEllipArc3d;
  const bool degenerate = isDegenerate(kind, gTol);

  const auto alignedBox = [&]() {
    ZyGePoint3d lo(std::fmin(p0.x, p1.x), std::fmin(p0.y, p1.y), std::fmin(p0.z, p1.z));
    ZyGePoint3d hi(std::fmax(p0.x, p1.x), std::fmax(p0.y, p1.y), std::fmax(p0.z, p1.z));
    if (!degenerate) {
      const ZyGeVector3d units[3] = {ZyGeVector3d(1, 0, 0), ZyGeVector3d(0, 1, 0),
                                     ZyGeVector3d(0, 0, 1)};
      double* los[3] = {&lo.x, &lo.y, &lo.z};
      double* his[3] = {&hi.x, &hi.y, &hi.z};
      for (int i = 0; i < 3; ++i) {
        if (units[i].isParallelTo(n, gTol)) continue;
        ZyGeVector3d v;
        if (!extremeOffset(a, b, units[i].dotProduct(a), units[i].dotProduct(b), v)) continue;
        for (const ZyGePoint3d& q : {m_center + v, m_center - v}) {
          if (!isWithinBounds(q, gTol)) continue;
          const double c = units[i].dotProduct(q.asVector());
          *los[i] = std::fmin(*los[i], c);
          *his[i] = std::fmax(*his[i], c);
        }
      }
    }
    return ZyGeImpBoundBlock3d(lo, hi);
  };

  ZyGeImpBoundBlock3d block;
  if (!keepOriented) {
    block = alignedBox();
  } else if (degenerate || isClosed(gTol)) {
    block = ZyGeImpBoundBlock3d(m_center - a - b, a * 2.0, b * 2.0, ZyGeVector3d());
  } else {
    const ZyGeVector3d k = p1 - p0;
    const ZyGeVector3d kn = k.crossProduct(n);
    if (kn.lengthSqrd() <= gTol.vectorTol * gTol.vectorTol) {
      block = alignedBox();
    } else {
      // Across the chord: the arc point farthest from the chord line on
      // the bulge side (or the middle point when neither extreme of the
      // full ellipse is on the arc).
      const ZyGeVector3d wHat = kn.normal(gTol);
      ZyGePoint3d q = evalPoint(0.5 * (m_startParam + m_endParam));
      ZyGeVector3d v;
      if (extremeOffset(a, b, wHat.dotProduct(a), wHat.dotProduct(b), v)) {
        if (isWithinBounds(m_center + v, gTol)) {
          q = m_center + v;
        } else if (isWithinBounds(m_center - v, gTol)) {
          q = m_center - v;
        }
      }
      const ZyGeImpLinearEnt3d l1(p0, k, false, false);
      const ZyGeImpLinearEnt3d l2(q, k, false, false);
      // Along the chord: the extremes of the full ellipse along k, where
      // the arc reaches them, else the chord's ends.
      ZyGePoint3d f1 = p0, f2 = p1;
      ZyGeVector3d vk;
      if (extremeOffset(a, b, k.dotProduct(a), k.dotProduct(b), vk)) {
        const ZyGePoint3d e1 = m_center + vk;  // least along k
        const ZyGePoint3d e2 = m_center - vk;
        if (isWithinBounds(e1, gTol)) f1 = l1.closestPointTo(e1, gTol);
        if (isWithinBounds(e2, gTol)) f2 = l1.closestPointTo(e2, gTol);
      }
      block = ZyGeImpBoundBlock3d(f1, f2 - f1, l2.closestPointTo(f1, gTol) - f1, ZyGeVector3d());
    }
  }

  if (changed) self.setInterval(saved, true);
  block.swell(kBlockSwell);
  return block;
}

// ---------------------------------------------------------------------------
// Farthest point

bool ZyGeImpEllipArc3d::getFarthestPoint(const ZyGeVector3d& direction, double& param) {
  const ZyGeTol& gTol = ZyGeContext::gTol;
  param = m_startParam;
  if (direction.isZeroLength(gTol) || direction.isParallelTo(normal(), gTol)) return true;
  const ZyGeVector3d a = m_majorAxis * m_majorRadius;
  const ZyGeVector3d b = m_minorAxis * m_minorRadius;
  // d·(a cos θ + b sin θ) = ρ cos(θ - atan2(d·b, d·a)): greatest at that angle.
  const double da = direction.dotProduct(a);
  const double db = direction.dotProduct(b);
  if (!(std::hypot(da, db) > 0.0)) return true;
  double t = std::atan2(db, da) - m_paramOffset;
  // Into [s, s + 2π): reduced with fmod first, whatever the offset.
  t = m_startParam + std::fmod(t - m_startParam, kTwoPi);
  t = addTurnsWhileBelow(t, m_startParam);
  if (t <= m_endParam) {
    param = t;
    return true;
  }
  // The full ellipse's extreme lies in the gap: the farther end.
  param =
      direction.dotProduct(startPoint().asVector()) > direction.dotProduct(endPoint().asVector())
          ? m_startParam
          : m_endParam;
  return true;
}

// ---------------------------------------------------------------------------
// Exact offset

ZyGeImpEntity3d* ZyGeImpEllipArc3d::exactOffset(double distance, const ZyGeVector3d& normalDir,
                                                ZyArray<double>* lowers, ZyArray<double>* uppers,
                                                ZyGe::OffsetCrvExtType extType,
                                                const ZyGeTol& tol) const {
  if (!isCircular(tol)) {
    return ZyGeImpCurve3d::exactOffset(distance, normalDir, lowers, uppers, extType, tol);
  }
  if (!std::isfinite(distance)) return nullptr;
  const ZyGeTol& gTol = ZyGeContext::gTol;
  ZyGeVector3d nUnit = normalDir;
  if (!nUnit.isZeroLength(gTol)) nUnit.normalize(gTol);
  const bool bothArrays = lowers != nullptr && uppers != nullptr;
  if (bothArrays) {
    lowers->setLogicalLength(0);
    uppers->setLogicalLength(0);
  }
  ZyGeTol wide = tol;
  wide.pointTol = tol.pointTol * 10.0;
  const ZyGeVector3d a = m_majorAxis * m_majorRadius;

  // Offset points move along nUnit × T; for the point at angle 0 that is
  // ±N, so the circle shrinks to its centre when R·M = -distance·(n × N).
  if ((m_center + a).isEqualTo(m_center - nUnit.crossProduct(m_minorAxis) * distance, wide)) {
    auto* position = new ZyGeImpPosition3d(m_center);
    position->entityTag =
        static_cast<std::int16_t>(entityTag < 0 ? -ZyGe::kPosition2d : ZyGe::kPosition3d);
    return position;
  }
  std::unique_ptr<ZyGeImpEllipArc3d> offset(copy());
  const double delta = normalDir.dotProduct(normal()) >= 0.0 ? distance : -distance;
  double rho = m_majorRadius - delta;
  if (rho < 0.0) {
    // Through the centre and out on the other side: the circle is
    // reflected, each point landing opposite its base point.
    offset->m_majorAxis.negate();
    offset->m_minorAxis.negate();
    rho = -rho;
    if (bothArrays) {
      lowers->append(m_startParam);
      uppers->append(m_endParam);
    }
  }
  offset->m_majorRadius = rho;
  offset->m_minorRadius = rho;
  static_cast<void>(offset->createLink(*this, kLinkOffsetBase));
  return offset.release();
}

// ---------------------------------------------------------------------------
// Tangents

bool ZyGeImpEllipArc3d::tangent(const ZyGePoint3d& point, ZyGeImpLinearEnt3d& line,
                                const ZyGeTol& tol) const {
  const ZyGeVector3d n = normal();
  const ZyGeImpLinearEnt3d axis(m_center, n, false, false);
  if (axis.isOn(point, tol)) return false;
  const ZyGeVector3d d = point - m_center;
  const double u = m_majorAxis.dotProduct(d);
  const double v = m_minorAxis.dotProduct(d);
  if (!(m_center + m_majorAxis * u + m_minorAxis * v).isEqualTo(point, tol)) return false;
  if (!(m_majorRadius > 0.0) || !(m_minorRadius > 0.0)) return false;
  // The gradient of (u/R)² + (v/r)² at p, scaled by R²r²/(2·sqrt(R r)),
  // turned about the normal: for a circle of radius ρ the scaled gradient
  // is ρ·(u M + v N), the radius through p, and the line's direction is ρ²
  // times the unit tangent there, against the direction of travel.
  const double scale = 1.0 / std::sqrt(m_majorRadius * m_minorRadius);
  const ZyGeVector3d g = m_majorAxis * (u * m_minorRadius * m_minorRadius * scale) +
                         m_minorAxis * (v * m_majorRadius * m_majorRadius * scale);
  line.set(point, g.crossProduct(n), false, false);
  return true;
}

int ZyGeImpEllipArc3d::tangent(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& first,
                               ZyGeImpPointOnCurve3d& second, const ZyGeTol& tol) const {
  const ZyGeVector3d n = normal();
  const ZyGePoint3d inPlane = point - n * n.dotProduct(point - m_center);
  first.setCurve(*this, true);
  second.setCurve(*this, true);
  int count = 0;
  const auto give = [&](double t) {
    (count == 0 ? first : second).setParameter(t);
    ++count;
  };
  const double t = paramOf(inPlane, tol);
  if (evalPoint(t).isEqualTo(inPlane, ZyGeContext::gTol)) {
    // On the curve: its own tangent is the only one.
    if (isWithinBounds(inPlane, tol)) give(t);
    return count;
  }
  const ZyGeVector3d d = point - m_center;
  const double u = m_majorAxis.dotProduct(d);
  const double v = m_minorAxis.dotProduct(d);
  const double R = m_majorRadius, r = m_minorRadius;
  const double sigma = std::sqrt(u * u * r * r + v * v * R * R);
  if (!(sigma > std::fabs(R * r))) return 0;  // inside or on the ellipse (or NaN)
  // In the circle frame (u/R, v/r) the point lies at distance σ/(R r) from
  // the centre; the tangency points sit at angles ±acos(γ) from its
  // direction, γ = R r/σ.
  const double alpha = u * r / sigma;
  const double beta = v * R / sigma;
  const double gamma = R * r / sigma;
  const double omega = std::sqrt(std::fmax(0.0, 1.0 - gamma * gamma));
  const double cands[2][2] = {{alpha * gamma + beta * omega, beta * gamma - alpha * omega},
                              {alpha * gamma - beta * omega, beta * gamma + alpha * omega}};
  for (const auto& cs : cands) {
    const ZyGePoint3d q = m_center + m_majorAxis * (R * cs[0]) + m_minorAxis * (r * cs[1]);
    if (!isWithinBounds(q, tol)) continue;
    double tq = std::atan2(cs[1], cs[0]) - m_paramOffset;
    normalizeParam(tq);
    give(tq);
  }
  return count;
}
