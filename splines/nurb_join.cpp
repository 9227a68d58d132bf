// NURBS curves cut into pieces and glued together: splitting at a
// parameter, the C1 and G1 breaks, exploding at breaks, joining.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "zyge_imp_nurb.h"

namespace {

constexpr std::uint16_t kFlagsSettled = 0x600;

// Inserts t once into a clamped definition in homogeneous coordinates
// (dim doubles per point, the weighted point and its weight when
// rational): Boehm's rule on the span [knots[k], knots[k+1]) holding t.
// The affected points are convex combinations of neighbours, so the
// insertion is stable; the denominators knots[i+d] - knots[i] are positive
// for the affected i because knots[i] <= t < knots[k+1] <= knots[i+d].
void insertOnce(int d, int dim, double t, ZyArray<double>& knots, std::vector<double>& pts) {
  const int n = static_cast<int>(pts.size()) / dim;
  int k = d;
  while (k + 1 < n && knots[k + 1] <= t) ++k;
  std::vector<double> q(static_cast<size_t>(n + 1) * dim);
  for (int i = 0; i <= n; ++i) {
    double* out = &q[static_cast<size_t>(i) * dim];
    if (i <= k - d) {
      std::copy_n(&pts[static_cast<size_t>(i) * dim], dim, out);
    } else if (i >= k + 1) {
      std::copy_n(&pts[static_cast<size_t>(i - 1) * dim], dim, out);
    } else {
      const double a = (t - knots[i]) / (knots[i + d] - knots[i]);
      for (int c = 0; c < dim; ++c) {
        out[c] = a * pts[static_cast<size_t>(i) * dim + c] +
                 (1.0 - a) * pts[static_cast<size_t>(i - 1) * dim + c];
      }
    }
  }
  pts.swap(q);
  knots.insertAt(k + 1, t);
}

}  // namespace

// ---- Splitting -----------------------------------------------------------------------------

void ZyGeImpNurbCurve3d::getSplitCurves(double param, ZyGeImpCurve3d*& first,
                                        ZyGeImpCurve3d*& second) const {
  first = nullptr;
  second = nullptr;
  if (!isEvaluable() || !std::isfinite(param)) return;
  // A periodic curve is cut in its clamped form, so the pieces cover the
  // whole of it (the short form would leave the stretches at the seam out).
  const ZyGeImpNurbCurve3d* src = this;
  std::unique_ptr<ZyGeImpNurbCurve3d> clamped;
  if (isPeriodic()) {
    clamped.reset(new ZyGeImpNurbCurve3d(m_degree, isRational()));
    clamped->m_knots = m_knots;
    clamped->m_controlPoints = m_controlPoints;
    clamped->m_weights = m_weights;
    clamped->m_flags = m_flags;
    clamped->setPeriodicity(kNonPeriodicFormat);
    if (clamped->isPeriodic() || !clamped->isEvaluable()) return;
    src = clamped.get();
  }
  const int d = src->m_degree;
  const int m = src->m_knots.length();
  const double tolK = src->m_knots.tolerance();
  const double lo = src->m_knots[d], hi = src->m_knots[m - 1 - d];
  double t = param;
  if (!(t > lo + tolK && t < hi - tolK)) return;
  // A knot within the knot tolerance is the cut: the pieces then meet at
  // a knot of the curve instead of leaving a sliver span beside it.
  ZyArray<double> knots(m + d + 2);
  for (int i = 0; i < m; ++i) knots.append(src->m_knots[i]);
  for (int i = d + 1; i < m - 1 - d; ++i) {
    if (std::fabs(knots[i] - t) <= tolK) {
      t = knots[i];
      break;
    }
  }
  const bool rational = src->isRational();
  const int dim = rational ? 4 : 3;
  const int n = src->m_controlPoints.length();
  std::vector<double> pts(static_cast<size_t>(n) * dim);
  for (int i = 0; i < n; ++i) {
    const ZyGePoint3d& p = src->m_controlPoints[i];
    double* out = &pts[static_cast<size_t>(i) * dim];
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    if (rational) out[3] = src->m_weights[i];
  }
  int s = 0;
  for (int i = 0; i < m; ++i) s += knots[i] == t ? 1 : 0;
  for (int r = s; r < d; ++r) insertOnce(d, dim, t, knots, pts);

  // t now has multiplicity >= d at indices j .. e - 1. The basis functions
  // left of t use knots[0 .. j + d] only, so points 0 .. j - 1 with t
  // clamped at the end reproduce the left part; the right part likewise
  // from point e - d - 1 on (the two share point j - 1 when e - j = d).
  int j = 0;
  while (j < knots.length() && knots[j] < t) ++j;
  int e = j;
  while (e < knots.length() && knots[e] == t) ++e;
  const int total = static_cast<int>(pts.size()) / dim;
  const auto piece = [&](int firstKnot, int lastKnot, bool tAtStart, int firstPoint,
                         int lastPoint) {
    auto* c = new ZyGeImpNurbCurve3d(d, rational);
    c->m_knots.setTolerance(tolK);
    if (tAtStart) {
      for (int i = 0; i <= d; ++i) c->m_knots.append(t);
    }
    for (int i = firstKnot; i <= lastKnot; ++i) c->m_knots.append(knots[i]);
    if (!tAtStart) {
      for (int i = 0; i <= d; ++i) c->m_knots.append(t);
    }
    for (int i = firstPoint; i <= lastPoint; ++i) {
      const double* p = &pts[static_cast<size_t>(i) * dim];
      c->m_controlPoints.append(ZyGePoint3d(p[0], p[1], p[2]));
      if (rational) c->m_weights.append(p[3]);
    }
    c->m_flags = static_cast<std::uint16_t>(kFlagsSettled | (rational ? kRationalBit : 0));
    c->entityTag = entityTag < 0 ? -ZyGe::kNurbCurve2d : ZyGe::kNurbCurve3d;
    c->setNaturalInterval();
    return c;
  };
  if (j < d + 1 || e - d - 1 < 0 || total - (e - d - 1) < d + 1) return;
  first = piece(0, j - 1, false, 0, j - 1);
  second = piece(e, knots.length() - 1, true, e - d - 1, total - 1);
}

// ---- Discontinuities -----------------------------------------------------------------------

namespace {

// Walks the distinct interior knots of multiplicity >= degree (the
// continuity count below 1) and hands each to test(t).
template <class Test>
void forEachBreakKnot(const ZyGeImpNurbCurve3d& c, Test test) {
  const ZyGeKnotVector& k = c.knots();
  const int m = k.length();
  if (m < 2) return;
  int i = std::max(1, k.multiplicityAt(0));
  const int stop = m - std::max(1, k.multiplicityAt(m - 1));
  while (i < stop) {
    if (c.continuityAtKnot(i, ZyGeContext::gTol) < 1) test(k[i]);
    i += std::max(1, k.multiplicityAt(i));
  }
}

}  // namespace

bool ZyGeImpNurbCurve3d::getParamsOfC1Discontinuity(ZyArray<double>& params,
                                                    const ZyGeTol& tol) const {
  params.setLogicalLength(0);
  if (!isEvaluable()) return false;
  forEachBreakKnot(*this, [&](double t) {
    if (!m_interval.contains(t) || m_interval.isEqualAtLower(t) || m_interval.isEqualAtUpper(t)) {
      return;
    }
    ZyArray<ZyGeVector3d> dl, dr;
    const ZyGePoint3d pl = evalPointOnLeft(t, 1, dl);
    const ZyGePoint3d pr = evalPointOnRight(t, 1, dr);
    // The derivatives are compared relative to their size: they scale with
    // the curve, and an absolute test would find a jump of rounding size at
    // every knot of a large smooth curve (a scaled circle).
    const bool smooth = dl.length() > 0 && dr.length() > 0 && pl.isEqualTo(pr, tol) &&
                        (dl[0] - dr[0]).length() <=
                            tol.vectorTol * std::max({1.0, dl[0].length(), dr[0].length()});
    if (!smooth) params.append(t);
  });
  return params.length() > 0;
}

bool ZyGeImpNurbCurve3d::getParamsOfG1Discontinuity(ZyArray<double>& params,
                                                    const ZyGeTol& tol) const {
  params.setLogicalLength(0);
  if (!isEvaluable()) return false;
  forEachBreakKnot(*this, [&](double t) {
    ZyArray<ZyGeVector3d> dl, dr;
    const ZyGePoint3d pl = evalPointOnLeft(t, 1, dl);
    const ZyGePoint3d pr = evalPointOnRight(t, 1, dr);
    const bool smooth = dl.length() > 0 && dr.length() > 0 && pl.isEqualTo(pr, tol) &&
                        !dl[0].isZeroLength(ZyGeContext::gTol) &&
                        !dr[0].isZeroLength(ZyGeContext::gTol) &&
                        dl[0].isCodirectionalTo(dr[0], tol);
    if (!smooth) params.append(t);
  });
  return params.length() > 0;
}

// ---- Exploding -----------------------------------------------------------------------------

bool ZyGeImpNurbCurve3d::explodeAtParams(const ZyArray<double>& params, ZyArray<void*>& pieces,
                                         const ZyGeImpInterval* range) const {
  pieces.setLogicalLength(0);
  if (!isEvaluable()) return false;
  // The range to cut (the interval when none is given), within the domain.
  // A trimmed curve is cut to it first: the pieces cover the range, not the
  // whole definition.
  const double s = startDomain(), e = endDomain();
  const double tolK = m_knots.tolerance();
  const ZyGeImpInterval& r = range != nullptr ? *range : m_interval;
  const double a = r.isBoundedBelow() ? std::max(r.lowerBound(), s) : s;
  const double b = r.isBoundedAbove() ? std::min(r.upperBound(), e) : e;
  if (!std::isfinite(a) || !std::isfinite(b) || !(b - a > tolK)) return false;
  const bool trimmed = std::fabs(a - s) > tolK || std::fabs(b - e) > tolK;

  const ZyGeImpNurbCurve3d* c = this;
  if (trimmed || isPeriodic()) {
    auto* work = new ZyGeImpNurbCurve3d(m_degree, isRational());
    work->m_knots = m_knots;
    work->m_controlPoints = m_controlPoints;
    work->m_weights = m_weights;
    work->m_flags = m_flags;
    work->entityTag = entityTag;
    work->setNaturalInterval();
    if (trimmed) {
      work->hardTrimByParams(a, b);
    } else {
      work->setPeriodicity(kNonPeriodicFormat);
    }
    c = work;
  }
  for (int i = 0; i < params.length(); ++i) {
    const double p = params[i];
    if (!c->m_interval.contains(p) || c->m_interval.isEqualAtUpper(p)) break;
    if (c->m_interval.isEqualAtLower(p)) continue;
    ZyGeImpCurve3d* left = nullptr;
    ZyGeImpCurve3d* right = nullptr;
    c->getSplitCurves(p, left, right);
    // A cut refused (within the knot tolerance of an end) leaves c whole.
    if (right == nullptr) {
      delete left;
      continue;
    }
    if (left != nullptr) pieces.append(left);
    if (c != this) delete c;
    c = static_cast<ZyGeImpNurbCurve3d*>(right);
  }
  if (pieces.length() > 0) {
    pieces.append(const_cast<ZyGeImpNurbCurve3d*>(c));
    return true;
  }
  if (c != this) delete c;
  return false;
}

bool ZyGeImpNurbCurve3d::explode(ZyArray<void*>& pieces, ZyArray<int>& newFlags,
                                 const ZyGeImpInterval* range) const {
  ZyArray<double> params;
  if (!getParamsOfG1Discontinuity(params, ZyGeContext::gTol)) return false;
  ZyArray<void*> parts;
  if (!explodeAtParams(params, parts, range)) return false;
  pieces = parts;
  newFlags.setLogicalLength(0);
  for (int i = 0; i < parts.length(); ++i) newFlags.append(1);
  return true;
}

// ---- Joining -------------------------------------------------------------------------------

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::joinWith(const ZyGeImpNurbCurve3d& other,
                                                 const ZyGeTol& tol) {
  if (isPeriodic() || other.isPeriodic() || !isEvaluable() || !other.isEvaluable()) return *this;
  // Work on a copy of the other curve (which may be this one).
  ZyGeImpNurbCurve3d o(other.m_degree, other.isRational());
  o.m_knots = other.m_knots;
  o.m_controlPoints = other.m_controlPoints;
  o.m_weights = other.m_weights;
  o.m_flags = other.m_flags;
  ZyGeImpSplineEnt3d::copyIntervalValues(other.m_interval, o.m_interval);
  // The definition changes directly: fit data no longer describes it.
  delete m_pFitData;
  m_pFitData = nullptr;

  if (!m_interval.isEqualAtUpper(endDomain())) hardTrimByParams(startDomain(), endParam());
  if (!o.m_interval.isEqualAtLower(o.startDomain()))
    o.hardTrimByParams(o.startParam(), o.endDomain());

  // Weights agree at the joint, so that the duplicated joint point is one
  // homogeneous point and knot removal can take it.
  double wa = 1.0, wb = 1.0;
  static_cast<void>(evalPoint(m_knots[m_knots.length() - 1 - m_degree], &wa));
  static_cast<void>(o.evalPoint(o.m_knots[o.m_degree], &wb));
  if (!isRational() && o.isRational()) {
    makeRational(wb);
  } else if (isRational() && !o.isRational()) {
    o.makeRational(wa);
  } else if (isRational() && o.isRational() && wa != wb) {
    o.makeRational(wa / wb);
  }
  if (m_degree < o.m_degree) {
    elevateDegree(o.m_degree - m_degree);
  } else if (o.m_degree < m_degree) {
    o.elevateDegree(m_degree - o.m_degree);
  }
  if (m_degree != o.m_degree || isRational() != o.isRational() || !isEvaluable() ||
      !o.isEvaluable()) {
    return *this;
  }
  const int d = m_degree;
  const double last = m_knots[m_knots.length() - 1];
  const double shift = last - o.m_knots[0];
  for (int i = d + 1; i < o.m_knots.length(); ++i) m_knots.append(o.m_knots[i] + shift);
  for (int i = 0; i < o.m_controlPoints.length(); ++i) m_controlPoints.append(o.m_controlPoints[i]);
  if (isRational()) {
    for (int i = 0; i < o.m_weights.length(); ++i) m_weights.append(o.m_weights[i]);
  }
  dropCache();
  removeKnot(last, tol);
  resetLinFlags();
  setNaturalInterval();
  notifyModified();
  return *this;
}

ZyGeImpCurve3d* ZyGeImpNurbCurve3d::join(ZyGeImpCurve3d* curve, const ZyGeTol& tol) const {
  if (curve == nullptr) return nullptr;
  if (curve->isKindOf(ZyGe::kNurbCurve3d, false)) {
    const auto& other = *static_cast<const ZyGeImpNurbCurve3d*>(curve);
    if (!isPeriodic() && !other.isPeriodic() && isEvaluable() && other.isEvaluable()) {
      ZyGeImpNurbCurve3d* joined = copy();
      joined->purgeFitData();
      joined->joinWith(other, tol);
      return joined;
    }
  }
  return ZyGeImpCurve3d::join(curve, tol);
}
