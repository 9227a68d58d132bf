// Offset curves: backward runs between cusps, collapse to a point and
// self-intersection.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "nm_func.h"
#include "nm_vector.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_knot_vector.h"
#include "zyge_util.h"

namespace {

// What the scalar solver hands to the orientation functions.
struct OrientationRecord {
  ZyGeVector3d N;
  double d;
  ZyGeImpPointOnCurve3d* cursor;
  // Calls left to the whole search; past them both functions answer NaN,
  // on which the root search of every piece ends at once.
  long callsLeft;
};

// L^3 + d ((N x Q'') . Q'): L^2 times the offset tangent's component along
// the base tangent T. Negative where the offset runs backwards.
double orientation(void* handle, double s) {
  auto* r = static_cast<OrientationRecord*>(handle);
  if (--r->callsLeft < 0) return std::numeric_limits<double>::quiet_NaN();
  r->cursor->setParameter(s);
  const ZyGeVector3d q1 = r->cursor->deriv(1);
  const ZyGeVector3d q2 = r->cursor->deriv(2);
  const double L = q1.length();
  return L * L * L + r->d * r->N.crossProduct(q2).dotProduct(q1);
}

// Its derivative: 3 L (Q' . Q'') + d ((N x Q''') . Q') (the term
// (N x Q'') . Q'' vanishes).
double orientderiv(void* handle, double s) {
  auto* r = static_cast<OrientationRecord*>(handle);
  if (--r->callsLeft < 0) return std::numeric_limits<double>::quiet_NaN();
  r->cursor->setParameter(s);
  const ZyGeVector3d q1 = r->cursor->deriv(1);
  const ZyGeVector3d q2 = r->cursor->deriv(2);
  const ZyGeVector3d q3 = r->cursor->deriv(3);
  return 3.0 * q1.length() * q1.dotProduct(q2) + r->d * r->N.crossProduct(q3).dotProduct(q1);
}

bool userBreak() { return ZyGeUtil::gBreakFunc != nullptr && ZyGeUtil::gBreakFunc(); }

// Calls of the orientation functions one search may make, for all its
// pieces together: each piece's root search is capped at 65,536 steps of
// itself, but a NURBS base is searched in four pieces per span, and an
// orientation that stays within the tolerance of zero (a degenerate base)
// spends each piece's whole cap, seconds for a few spans. A genuine search
// takes a few dozen calls per piece (the tests at most 150 for a whole
// curve), so a fixed allowance and a few hundred per piece leave room for
// any curve while bounding the work by the size of the curve.
constexpr long kSearchCalls = 1L << 16;
constexpr long kCallsPerPiece = 256;

// Breakpoints closer than this (in parameter) are one.
constexpr double kRootGap = 1e-6;

}  // namespace

bool ZyGeImpOffsetCurve3d::vanishDerivs(ZyArray<double>& lowers, ZyArray<double>& uppers,
                                        int n) const {
  double d = 0.0;
  ZyGeVector3d N;
  ZyGeMatrix3d M;
  bool dir = true;
  const ZyGeImpCurve3d* B = curve(d, N, M, dir);
  if (B == nullptr || !m_interval.isBounded()) {
    lowers.setLogicalLength(0);
    uppers.setLogicalLength(0);
    return true;
  }
  // The search runs on the base over the base range this curve covers; M
  // is not applied (a rigid motion keeps the sign of the orientation).
  const double ta = m_interval.lowerBound();
  const double tb = m_interval.upperBound();
  double a = mapToBase(ta, dir, *B);
  double b = mapToBase(tb, dir, *B);
  if (a > b) std::swap(a, b);

  ZyGeImpPointOnCurve3d cursor(*B, a, false);
  OrientationRecord rec{N, d, &cursor, 6};

  // Scale of the orientation: its largest size at six samples. The root
  // tolerance is a thousand roundings of that size.
  const double h = (b - a) / 5.0;
  double maximum = 0.0;
  bool finite = true;
  for (int i = 0; i <= 5; ++i) {
    const double v = std::fabs(orientation(&rec, i == 5 ? b : a + i * h));
    if (!std::isfinite(v)) finite = false;
    if (v > maximum) maximum = v;
  }
  // A vanishing or undefined scale gives no tolerance to search with.
  if (!finite || !(maximum > 0.0) || !(b > a)) {
    lowers.setLogicalLength(0);
    uppers.setLogicalLength(0);
    return true;
  }
  const double eps = maximum * 1000.0 * 2.220446049250313e-16;

  NmFuncC1 f(&rec, orientation, orientderiv, a, b);
  ZyArray<double> R;
  if (!B->isKindOf(ZyGe::kNurbCurve3d, false)) {
    rec.callsLeft = kSearchCalls + kCallsPerPiece * (n < 1 ? 1 : n);
    NmVector roots;
    f.solve(n < 1 ? 1 : n, roots, maximum * 1000.0);
    for (int i = 0; i < roots.dim(); ++i) R.append(roots[i]);
  } else {
    const auto& nurb = static_cast<const ZyGeImpNurbCurve3d&>(*B);
    ZyGeKnotVector knots(nurb.knots());
    ZyArray<double> distinct;
    knots.getDistinctKnots(distinct);
    rec.callsLeft = kSearchCalls + kCallsPerPiece * 4L * distinct.length();
    NmVector roots(n < 1 ? 1 : n);
    int count = 0;
    for (int k = 0; k + 1 < distinct.length(); ++k) {
      // Spans outside the covered range hold no roots of this curve.
      const double s0 = std::max(distinct[k], a);
      const double s1 = std::min(distinct[k + 1], b);
      if (!(s1 > s0)) continue;
      const double quarter = (distinct[k + 1] - distinct[k]) / 4.0;
      bool loIsRoot = false;
      double lo = s0;
      for (int piece = 0; piece < 4 && lo < s1; ++piece) {
        if (userBreak()) return false;
        const double hi = piece == 3 ? s1 : std::min(lo + quarter, s1);
        bool hiIsRoot = false;
        f.solve(lo, hi, roots, count, loIsRoot, hiIsRoot, eps);
        loIsRoot = hiIsRoot;
        lo = hi;
      }
    }
    for (int i = 0; i < count && i < roots.dim(); ++i) R.append(roots[i]);
    if (R.length() > 1) std::sort(R.asArrayPtr(), R.asArrayPtr() + R.length());
  }

  // A search that ran out of calls may have missed backward runs: no
  // ranges rather than some of them.
  if (rec.callsLeft < 0) return false;
  // Thin: one root per kRootGap, walking from the back.
  for (int i = R.length() - 1; i >= 1; --i) {
    if (R[i] - R[i - 1] < kRootGap) R.removeAt(i);
  }
  // The seam of one period is no breakpoint.
  if (R.length() >= 2 && std::fabs(R[0] - a) < kRootGap &&
      std::fabs(R[R.length() - 1] - b) < kRootGap) {
    double period = 0.0;
    if (isPeriodic(period, false) && std::fabs((b - a) - period) < kRootGap) {
      R.removeAt(R.length() - 1);
      R.removeAt(0);
    }
  }
  ZyArray<double> E;
  const bool addA = R.length() == 0 || R[0] - a >= kRootGap;
  const bool addB = R.length() == 0 || b - R[R.length() - 1] >= kRootGap;
  if (addA) E.append(a);
  E.append(R);
  if (addB) E.append(b);
  // Merge runs of one sign.
  if (E.length() >= 2) {
    double o = orientation(&rec, 0.5 * (E[0] + E[1]));
    int i = 1;
    while (i + 1 < E.length()) {
      const double o2 = orientation(&rec, 0.5 * (E[i] + E[i + 1]));
      if (o * o2 < 0.0) {
        o = o2;
        ++i;
      } else {
        E.removeAt(i);
      }
    }
  }
  if (addA && E.length() > 0) E.removeAt(0);
  if (E.length() > 0 && (addB || E.length() == 1)) E.removeAt(E.length() - 1);
  const double thr = -eps;
  if (orientation(&rec, a) < thr) E.insertAt(0, a);
  if (orientation(&rec, b) < thr) E.append(b);

  lowers.setLogicalLength(0);
  uppers.setLogicalLength(0);
  const int m = E.length() / 2;
  for (int k = 0; k < m; ++k) {
    double lo = E[2 * k];
    double up = E[2 * k + 1];
    if (!dir) {
      // Back to this curve's parameter: a reversed curve reports its ranges
      // with lower > upper.
      lo = mapToBase(lo, dir, *B);
      up = mapToBase(up, dir, *B);
    }
    lowers.append(lo);
    uppers.append(up);
  }
  return true;
}

bool ZyGeImpOffsetCurve3d::isDegenerate(ZyGe::EntityId& kind, const ZyGeTol& tol) const {
  ZyGeImpEntity3d* entity = nullptr;
  const bool result = isDegenerate(entity, tol);
  if (entity != nullptr) {
    kind = entity->type(true);
    delete entity;
  }
  return result;
}

bool ZyGeImpOffsetCurve3d::isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol& tol) const {
  entity = nullptr;
  double d = 0.0;
  ZyGeVector3d N;
  ZyGeMatrix3d M;
  bool dir = true;
  const ZyGeImpCurve3d* B = curve(d, N, M, dir);
  if (B == nullptr || !B->isKindOf(ZyGe::kEllipArc3d, false) ||
      !static_cast<const ZyGeImpEllipArc3d*>(B)->isCircular(tol)) {
    return false;
  }
  const std::int16_t posTag = entityTag < 0 ? -ZyGe::kPosition2d : ZyGe::kPosition3d;
  const double lo = m_interval.lowerBound();
  const double up = m_interval.upperBound();
  const ZyGePoint3d pu = evalPoint(up);
  if (up - lo < 0.7853981633974483 && pu.isEqualTo(evalPoint(lo), tol)) {
    auto* p = new ZyGeImpPosition3d(pu);
    p->entityTag = posTag;
    entity = p;
    return true;
  }
  if (std::fabs(d) < tol.pointTol) {
    const bool r = B->isDegenerate(entity, tol);
    if (entity != nullptr) entity->transformBy(M);
    return r;
  }
  ZyGeImpEntity3d* off = B->exactOffset(d, N, nullptr, nullptr, ZyGe::kOffsetJoinArc, tol);
  if (off == nullptr) return false;
  if (off->isKindOf(ZyGe::kPosition3d, false)) {
    off->transformBy(M);
    entity = off;
    return true;
  }
  delete off;
  // A circle offset towards its centre by its radius: every point of the
  // offset is the centre. Checked on the offset's own points, so the answer
  // does not depend on how the arc offsets itself.
  const ZyGePoint3d pl = evalPoint(lo);
  for (int i = 1; i <= 8; ++i) {
    if (!evalPoint(lo + (up - lo) * i / 8.0).isEqualTo(pl, tol)) return false;
  }
  auto* p = new ZyGeImpPosition3d(pl);
  p->entityTag = posTag;
  entity = p;
  return true;
}

bool ZyGeImpOffsetCurve3d::intersectSelf(ZyGeCurveIntData& record, const ZyGeVector3d& normal,
                                         double distance, const ZyGeTol& tol) const {
  double d = 0.0;
  ZyGeVector3d N;
  ZyGeMatrix3d M;
  bool dir = true;
  const ZyGeImpCurve3d* B = curve(d, N, M, dir);
  record.reset();
  if (B == nullptr) return false;
  if (N.dotProduct(normal) <= 0.0) distance = -distance;
  auto* base = const_cast<ZyGeImpCurve3d*>(B);
  ZyGeImpInterval saved;
  base->getInterval(saved, false, false);
  ZyGeImpInterval range = m_interval;
  if (!dir && saved.isBounded()) {
    const double s = saved.lowerBound() + saved.upperBound();
    range.set(s - m_interval.upperBound(), s - m_interval.lowerBound());
  }
  base->setInterval(range, true);
  ZyGeCurveIntData tmp;
  const bool result = base->intersectSelf(tmp, N, d + distance, tol);
  base->setInterval(saved, true);
  const double s = saved.lowerBound() + saved.upperBound();
  const bool moved = !M.isEqualTo(ZyGeMatrix3d::kIdentity, ZyGeContext::gTol);
  for (int i = 0; i < tmp.numIntPoints(); ++i) {
    ZyGePoint3d p = tmp.intPnt(i);
    if (moved) p.transformBy(M);
    double p1 = 0.0, p2 = 0.0;
    tmp.getIntParams(i, p1, p2);
    int c1 = 0, c2 = 0;
    tmp.getIntConfigs(i, c1, c2);
    if (!dir) {
      p1 = s - p1;
      p2 = s - p2;
    }
    record.addIntPoint(p, p1, p2, c1, c2, tmp.intTol(i));
  }
  return result;
}
