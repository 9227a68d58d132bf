// NURBS fit-point interpolation: the cubic through fit points (C2 with
// natural or tangent ends, or C1 Hermite with a tangent per point), fit data
// rebuilt from a cubic's definition, and recognising a knot spacing.
#include <algorithm>
#include <cmath>

#include "nurb_basis.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"

namespace {

constexpr std::uint16_t kFlagsSettled = 0x600;

using zyge_splines::basisFunctions;

bool finite(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
bool finite(const ZyGeVector3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A general tridiagonal system with 3D right-hand sides, solved by forward
// elimination without pivoting. The rows here are B-spline collocation rows
// (totally positive, so elimination without pivoting is stable) and the
// natural-end rows, which are diagonally dominant. A vanishing or
// non-finite pivot refuses the system.
bool solveTridiagonal(ZyArray<double>& sub, ZyArray<double>& diag, ZyArray<double>& sup,
                      ZyArray<ZyGePoint3d>& rhs) {
  const int m = diag.length();
  for (int r = 0; r < m; ++r) {
    if (r > 0) {
      const double f = sub[r] / diag[r - 1];
      diag[r] -= f * sup[r - 1];
      rhs[r] = rhs[r] - (rhs[r - 1] - ZyGePoint3d::kOrigin) * f;
    }
    if (!(std::fabs(diag[r]) > 0.0) || !std::isfinite(diag[r])) return false;
  }
  for (int r = m - 1; r >= 0; --r) {
    ZyGeVector3d v = rhs[r] - ZyGePoint3d::kOrigin;
    if (r + 1 < m) v -= (rhs[r + 1] - ZyGePoint3d::kOrigin) * sup[r];
    rhs[r] = ZyGePoint3d::kOrigin + v / diag[r];
    if (!finite(rhs[r])) return false;
  }
  return true;
}

}  // namespace

// ---- Construction -------------------------------------------------------------------

ZyGeImpNurbCurve3d::ZyGeImpNurbCurve3d(const ZyArray<ZyGePoint3d>& fitPoints,
                                       const ZyGeVector3d& startTangent,
                                       const ZyGeVector3d& endTangent, bool startTangentDefined,
                                       bool endTangentDefined, ZyGe::KnotParameterization param,
                                       const ZyGeTol& fitTol)
    : ZyGeImpNurbCurve3d(3, false) {
  m_flags = kFlagsSettled;
  adoptFitData(new ZyGeImpFitData3d(fitPoints, startTangent, endTangent, startTangentDefined,
                                    endTangentDefined, param, ZyArray<int>(), fitTol));
  m_evalMode = true;
}

ZyGeImpNurbCurve3d::ZyGeImpNurbCurve3d(const ZyArray<ZyGePoint3d>& fitPoints, const ZyGeTol& fitTol)
    : ZyGeImpNurbCurve3d(3, false) {
  m_flags = kFlagsSettled;
  adoptFitData(new ZyGeImpFitData3d(fitPoints, ZyGe::kChordKnots, false, ZyArray<int>(), fitTol));
}

ZyGeImpNurbCurve3d::ZyGeImpNurbCurve3d(const ZyArray<ZyGePoint3d>& fitPoints,
                                       const ZyArray<ZyGeVector3d>& fitTangents,
                                       const ZyGeTol& fitTol, bool isPeriodic)
    : ZyGeImpNurbCurve3d(3, false) {
  m_flags = static_cast<std::uint16_t>(kFlagsSettled | (isPeriodic ? kPeriodicBit : 0));
  adoptFitData(
      new ZyGeImpFitData3d(fitPoints, fitTangents, ZyGe::kChordKnots, ZyArray<int>(), fitTol));
}

ZyGeImpNurbCurve3d::ZyGeImpNurbCurve3d(const ZyGeKnotVector& fitKnots,
                                       const ZyArray<ZyGePoint3d>& fitPoints,
                                       const ZyArray<ZyGeVector3d>& fitTangents,
                                       const ZyGeTol& fitTol, bool isPeriodic)
    : ZyGeImpNurbCurve3d(3, false) {
  m_flags = static_cast<std::uint16_t>(kFlagsSettled | (isPeriodic ? kPeriodicBit : 0));
  adoptFitData(new ZyGeImpFitData3d(fitKnots, fitPoints, fitTangents, ZyArray<int>(), fitTol));
}

void ZyGeImpNurbCurve3d::adoptFitData(ZyGeImpFitData3d* data) {
  delete m_pFitData;
  m_pFitData = data;
  m_evalMode = false;
  regenerate();
  dropCache();
}

// ---- Regeneration -------------------------------------------------------------------

void ZyGeImpNurbCurve3d::regenerate() {
  if (m_pFitData == nullptr) return;
  // The periodic bit belongs to the definition: a new one clears it where
  // it is stored (the kinked path converts a periodic curve first), so that
  // data refused below leave a periodic curve in its valid short form.
  if (!isEvaluable()) m_flags = static_cast<std::uint16_t>(m_flags & ~kPeriodicBit);
  ZyArray<double> kinks;
  if (m_degree >= 2 && hasKinks(kinks)) {
    regenerateWithKinks(kinks);
    return;
  }

  ZyGeTol fitTol;
  m_pFitData->getFitTolerance(fitTol);
  ZyGeImpFitData3d adjusted;
  ZyGeImpFitData3d* data = m_pFitData;
  if (data->numFitPoints() >= 3 && fitTol.pointTol > ZyGeContext::gTol.pointTol) {
    // Fairing moves copies of the points; the stored ones stay.
    adjusted = *m_pFitData;
    adjusted.adjustFitPoints();
    data = &adjusted;
  }
  if (!data->hasFitTangents()) data->compressFitData();
  const bool hermite = data->hasFitTangents();

  // Working copies of points, knots and tangents. A point repeating its
  // predecessor would give a zero knot step (a division by zero below); it
  // goes, the end point taking the place of a kept one it repeats.
  const int n0 = std::min(data->numFitPoints(), data->knots().length());
  if (n0 < 2 || data->knots().length() != data->numFitPoints()) return;
  const ZyGeTol tol = data->adjustFitTolerance();
  ZyArray<ZyGePoint3d> q(n0, 8);
  ZyArray<double> u(n0, 8);
  ZyArray<ZyGeVector3d> tan(n0, 8);
  const int nt = data->numFitTangents();
  for (int i = 0; i < n0; ++i) {
    const ZyGePoint3d p = data->fitPointAt(i);
    // One tangent short on periodic data: the first serves the last point.
    const ZyGeVector3d t = hermite ? data->fitTangentAt(i < nt ? i : 0) : ZyGeVector3d::kIdentity;
    if (!finite(p) || !finite(t) || !std::isfinite(data->knotAt(i))) return;
    if (i > 0 && p.isEqualTo(q[q.length() - 1], tol)) {
      if (i == n0 - 1 && q.length() > 1) {
        q[q.length() - 1] = p;
        u[u.length() - 1] = data->knotAt(i);
        tan[tan.length() - 1] = t;
      }
      continue;
    }
    q.append(p);
    u.append(data->knotAt(i));
    tan.append(t);
  }
  const int n = q.length();
  if (n < 2) return;
  for (int i = 1; i < n; ++i) {
    if (!(u[i] > u[i - 1])) return;
  }

  ZyGeKnotVector k(ZyGeContext::gTol.pointTol);
  ZyArray<ZyGePoint3d> pts;
  double nb[4];
  if (!hermite) {
    // C2 form: n + 6 knots, n + 2 control points; P(0) and P(n+1) are the
    // end points, P(1) .. P(n) solve one row each.
    for (int j = 0; j < 4; ++j) k.append(u[0]);
    for (int i = 1; i + 1 < n; ++i) k.append(u[i]);
    for (int j = 0; j < 4; ++j) k.append(u[n - 1]);
    ZyGeVector3d ts, te;
    const bool hasS = data->getTangentAtStart(ts) && finite(ts);
    const bool hasE = data->getTangentAtEnd(te) && finite(te);
    ZyArray<double> sub, diag, sup;
    ZyArray<ZyGePoint3d> rhs;
    sub.setLogicalLength(n);
    diag.setLogicalLength(n);
    sup.setLogicalLength(n);
    rhs.setLogicalLength(n);
    for (int r = 0; r < n; ++r) {
      sub[r] = 0.0;
      sup[r] = 0.0;
      diag[r] = 1.0;
    }
    // Row 0 (P(1)): start condition.
    if (hasS) {
      rhs[0] = q[0] + ts * ((k[4] - u[0]) / 3.0);
    } else if (n == 2 && hasE) {
      rhs[0] = q[0] + (q[1] - q[0]) / 3.0;
    } else {
      // Zero second derivative: (k5 - k2)(P1 - P0) = (k4 - k1)(P2 - P1).
      const double al = k[5] - k[2], be = k[4] - k[1];
      diag[0] = al + be;
      sup[0] = -be;
      rhs[0] = ZyGePoint3d::kOrigin + (q[0] - ZyGePoint3d::kOrigin) * al;
    }
    // Rows 1 .. n-2: the curve at u(i) on Q(i), basis of P(i), P(i+1), P(i+2).
    for (int i = 1; i + 1 < n; ++i) {
      basisFunctions(k, 3 + i, 3, u[i], nb);
      sub[i] = nb[0];
      diag[i] = nb[1];
      sup[i] = nb[2];
      rhs[i] = q[i];
    }
    // Row n-1 (P(n)): end condition.
    if (hasE) {
      rhs[n - 1] = q[n - 1] - te * ((u[n - 1] - k[n + 1]) / 3.0);
    } else {
      const double al = k[n + 3] - k[n + 1], be = k[n + 2] - k[n];
      sub[n - 1] = -al;
      diag[n - 1] = al + be;
      rhs[n - 1] = ZyGePoint3d::kOrigin + (q[n - 1] - ZyGePoint3d::kOrigin) * be;
    }
    if (!solveTridiagonal(sub, diag, sup, rhs)) return;
    pts.append(q[0]);
    pts.append(rhs);
    pts.append(q[n - 1]);
  } else {
    // Hermite form: 2n + 4 knots, 2n control points, interior knots doubled.
    for (int j = 0; j < 4; ++j) k.append(u[0]);
    for (int i = 1; i + 1 < n; ++i) {
      k.append(u[i]);
      k.append(u[i]);
    }
    for (int j = 0; j < 4; ++j) k.append(u[n - 1]);
    pts.setLogicalLength(2 * n);
    pts[0] = q[0];
    pts[1] = q[0] + tan[0] * ((u[1] - u[0]) / 3.0);
    pts[2 * n - 1] = q[n - 1];
    pts[2 * n - 2] = q[n - 1] - tan[n - 1] * ((u[n - 1] - u[n - 2]) / 3.0);
    for (int i = 1; i + 1 < n; ++i) {
      // At the double knot u(i) the curve is alpha P(2i) + beta P(2i+1) and
      // its derivative 3 (P(2i+1) - P(2i)) / (u(i+1) - u(i-1)).
      const ZyGeVector3d v = tan[i] * ((u[i + 1] - u[i - 1]) / 3.0);
      basisFunctions(k, 2 * i + 3, 3, u[i], nb);
      const double sum = nb[0] + nb[1];
      pts[2 * i] = ZyGePoint3d::kOrigin + ((q[i] - ZyGePoint3d::kOrigin) - v * nb[1]) / sum;
      pts[2 * i + 1] = pts[2 * i] + v;
    }
    for (int i = 0; i < pts.length(); ++i) {
      if (!finite(pts[i])) return;
    }
  }

  dropCache();
  m_flags = kFlagsSettled;
  m_degree = 3;
  m_knots = k;
  m_controlPoints = pts;
  m_weights.setLogicalLength(0);
  setNaturalInterval();
}

// ---- Fit data from the definition ---------------------------------------------------

bool ZyGeImpNurbCurve3d::buildFitData(ZyGe::KnotParameterization hint) {
  if (m_degree != 3 || !isEvaluable()) return false;
  delete m_pFitData;
  m_pFitData = nullptr;
  ZyArray<double> distinct;
  m_knots.getDistinctKnots(distinct);
  ZyArray<ZyGePoint3d> points(distinct.length(), 8);
  for (int i = 0; i < distinct.length(); ++i) points.append(evalPoint(distinct[i]));
  ZyGe::KnotParameterization param = ZyGe::kUndefinedKnots;
  static_cast<void>(calculateKnotParamFromFpAndKnots(points, distinct, hint, param));
  if (isPeriodic()) {
    m_pFitData = new ZyGeImpFitData3d(points, param, true, ZyArray<int>(), ZyGeContext::gTol);
  } else {
    ZyArray<ZyGeVector3d> d;
    evalPoint(distinct[0], 1, d);
    const ZyGeVector3d ts = d.length() > 0 ? d[0] : ZyGeVector3d::kIdentity;
    evalPoint(distinct[distinct.length() - 1], 1, d);
    const ZyGeVector3d te = d.length() > 0 ? d[0] : ZyGeVector3d::kIdentity;
    // Multiplicities in one pass (a count per value would walk the vector
    // from its start for every knot: quadratic on long sampled fit data).
    ZyArray<double> runKnots;
    ZyArray<int> runs;
    getDistinctKnotsAndMultiplicity(m_knots, m_knots.tolerance(), runKnots, runs);
    ZyArray<int> kinks;
    for (int i = 1; i + 1 < distinct.length() && i < runs.length(); ++i) {
      if (runs[i] == 3) kinks.append(i);
    }
    m_pFitData = new ZyGeImpFitData3d(points, ts, te, true, true, param, kinks, ZyGeContext::gTol);
  }
  if (param == ZyGe::kCustomKnots) static_cast<void>(m_pFitData->setKnots(distinct));
  return true;
}

bool ZyGeImpNurbCurve3d::calculateKnotParamFromFpAndKnots(const ZyArray<ZyGePoint3d>& points,
                                                          const ZyArray<double>& knots,
                                                          ZyGe::KnotParameterization hint,
                                                          ZyGe::KnotParameterization& result) {
  const int m = points.length();
  if (m < 2 || knots.length() != m) return false;
  constexpr double kTol = 1e-10;
  result = ZyGe::kUndefinedKnots;
  auto dist = [&](int i) { return points[i].distanceTo(points[i + 1]); };
  auto dk = [&](int i) { return knots[i + 1] - knots[i]; };
  if (m == 2) {
    const bool chord = std::fabs(dist(0) - dk(0)) < kTol;
    const bool root = std::fabs(std::sqrt(dist(0)) - dk(0)) < kTol;
    const bool uniform = dk(0) == 1.0;
    if (hint == ZyGe::kChordKnots && chord) {
      result = ZyGe::kChordKnots;
    } else if (hint == ZyGe::kSqrtChordKnots && root) {
      result = ZyGe::kSqrtChordKnots;
    } else if (hint == ZyGe::kUniformKnots && uniform) {
      result = ZyGe::kUniformKnots;
    } else {
      result = chord     ? ZyGe::kChordKnots
               : root    ? ZyGe::kSqrtChordKnots
               : uniform ? ZyGe::kUniformKnots
                         : ZyGe::kCustomKnots;
    }
    return true;
  }
  auto isUniform = [&] {
    for (int i = 0; i < m; ++i) {
      if (!(std::fabs(knots[i] - i) <= kTol)) return false;
    }
    return true;
  };
  // Proportional steps: d(0) dk(i) = dk(0) d(i), compared as products so
  // that a zero first step divides nothing.
  auto isProportional = [&](bool root) {
    const double d0 = root ? std::sqrt(dist(0)) : dist(0);
    for (int i = 1; i <= m - 2; ++i) {
      const double di = root ? std::sqrt(dist(i)) : dist(i);
      if (!(std::fabs(d0 * dk(i) - dk(0) * di) <= kTol)) return false;
    }
    return true;
  };
  if (hint == ZyGe::kCustomKnots) {
    result = ZyGe::kCustomKnots;
    return true;
  }
  if ((hint == ZyGe::kUniformKnots && isUniform()) ||
      (hint == ZyGe::kChordKnots && isProportional(false)) ||
      (hint == ZyGe::kSqrtChordKnots && isProportional(true))) {
    result = hint;
    return true;
  }
  result = isUniform()             ? ZyGe::kUniformKnots
           : isProportional(true)  ? ZyGe::kSqrtChordKnots
           : isProportional(false) ? ZyGe::kChordKnots
                                   : ZyGe::kCustomKnots;
  return true;
}
