// Composite curves: evaluation at a global parameter (through the pieces'
// own cursors and evaluator caches), and the nearest and farthest points,
// which ask every piece and keep the best answer.
#include <algorithm>
#include <cmath>

#include "zyge_imp_composite.h"
#include "zyge_matrix3d.h"

namespace {

constexpr double kIntervalTol = 1e-12;

// A piece as the composite's interval sees it: the piece itself when the
// interval covers it whole, else a copy narrowed to the covered local range,
// so that the piece's own queries cannot answer outside the composite. The
// copy shares the piece's parameterisation; answers are clamped to the range
// in case a piece cannot be narrowed.
class PieceView {
 public:
  PieceView(ZyGeImpCurve3d& piece, double lo, double hi, bool whole)
      : m_curve(&piece),
        m_owned(nullptr),
        m_lo(std::min(lo, hi)),
        m_hi(std::max(lo, hi)),
        m_whole(whole) {
    if (whole) return;
    ZyGeImpEntity3d* e = piece.copy();
    auto* c = dynamic_cast<ZyGeImpCurve3d*>(e);
    if (c != nullptr && c->setInterval(ZyGeImpInterval(m_lo, m_hi, kIntervalTol), false)) {
      m_owned = c;
      m_curve = c;
    } else {
      delete e;
    }
  }
  ~PieceView() { delete m_owned; }
  PieceView(const PieceView&) = delete;
  PieceView& operator=(const PieceView&) = delete;

  ZyGeImpCurve3d& curve() const { return *m_curve; }
  double clamp(double t) const {
    if (m_whole) return t;
    if (t < m_lo) return m_lo;
    if (t > m_hi) return m_hi;
    return t;
  }

 private:
  ZyGeImpCurve3d* m_curve;
  ZyGeImpCurve3d* m_owned;
  double m_lo;
  double m_hi;
  bool m_whole;
};

// Whether a candidate distance beats the best so far: strictly smaller, and
// any number beats a NaN left by a piece that could not answer.
bool beats(double d, double best) { return d < best || (std::isnan(best) && !std::isnan(d)); }

}  // namespace

// ---------------------------------------------------------------------------
// ZyGeCompCrvEvalData

ZyGeCompCrvEvalData::ZyGeCompCrvEvalData() noexcept
    : cursors(0, 8), currentCursor(nullptr), currentScale(1.0), currentParam(0.0) {}

ZyGeCompCrvEvalData::~ZyGeCompCrvEvalData() {
  for (int i = 0; i < cursors.length(); ++i) delete static_cast<ZyGeImpPointOnCurve3d*>(cursors[i]);
  currentCursor = nullptr;
}

// ---------------------------------------------------------------------------
// Coverage of the composite's interval

bool ZyGeImpCompositeCurve3d::coveredRange(int i, double& lo, double& hi, bool& whole) const {
  const int n = numCurves();
  double a = 0.0, b = 0.0;
  pieceBounds(i, a, b);
  const double p0 = m_segParams[0];
  const double pn = m_segParams[n];
  double t0 = m_interval.isBoundedBelow() ? m_interval.lowerBound() : p0;
  double t1 = m_interval.isBoundedAbove() ? m_interval.upperBound() : pn;
  // An inverted (or NaN) interval names no stretch: the whole chain is used.
  if (!(t0 <= t1)) {
    t0 = p0;
    t1 = pn;
  }
  const double eps = m_interval.tolerance();
  if (t0 <= p0 + eps && t1 >= pn - eps) {
    lo = a;
    hi = b;
    whole = true;
    return true;
  }
  const double gi = m_segParams[i];
  const double gj = m_segParams[i + 1];
  if (gj < t0 - eps || gi > t1 + eps) return false;
  const double g0 = std::max(gi, t0);
  const double g1 = std::min(gj, t1);
  // A piece that only touches the interval at a joint adds nothing.
  if (g1 - g0 <= eps && gj - gi > eps && t1 - t0 > eps) return false;
  const double s = pieceScale(i, a, b);
  const bool fromStart = g0 <= gi + eps;
  const bool toEnd = g1 >= gj - eps;
  lo = fromStart ? a : a + (g0 - gi) * s;
  hi = toEnd ? b : a + (g1 - gi) * s;
  whole = fromStart && toEnd;
  return true;
}

// ---------------------------------------------------------------------------
// Evaluation

ZyGeImpPointOnCurve3d* ZyGeImpCompositeCurve3d::compPointOnCurve(
    ZyGeCompCrvEvalData*& cache, int i, const ZyGeMatrix3d* transform) const {
  const int n = numCurves();
  if (cache == nullptr) cache = new ZyGeCompCrvEvalData();
  // One slot per piece; a cache made before pieces were appended grows.
  const int slots = cache->cursors.length();
  if (slots < n) {
    cache->cursors.setLogicalLength(n);
    for (int k = slots; k < n; ++k) cache->cursors[k] = nullptr;
  }
  if (cache->cursors.length() == 0 || i < 0 || i >= cache->cursors.length() || i >= n) {
    return nullptr;
  }
  const ZyGeImpCurve3d* piece = curve(i);
  auto* cursor = static_cast<ZyGeImpPointOnCurve3d*>(cache->cursors[i]);
  // A cursor left on another curve (its piece was replaced or destroyed)
  // is of no use any more.
  if (cursor != nullptr && cursor->curve() != piece) {
    if (cache->currentCursor == cursor) cache->currentCursor = nullptr;
    delete cursor;
    cursor = nullptr;
    cache->cursors[i] = nullptr;
  }
  if (cursor == nullptr) {
    cursor = new ZyGeImpPointOnCurve3d(*piece, true);
    if (transform != nullptr) cursor->transformBy(*transform);
    cache->cursors[i] = cursor;
  }
  return cursor;
}

void ZyGeImpCompositeCurve3d::evaluate(int n, ZyGePointOnCurve3dData& data, bool /*flag*/) const {
  // The record keeps derivatives up to the third.
  const int order = n < 0 ? 0 : (n > 3 ? 3 : n);
  const double t = data.parameter();
  ZyGeEvaluatorDataCurve* held = data.evalData();
  auto* cache = dynamic_cast<ZyGeCompCrvEvalData*>(held);

  ZyGeImpPointOnCurve3d* cursor = nullptr;
  double s = 1.0;
  // Derivatives of a point evaluated before come from the cursor of that
  // evaluation, which still stands at its parameter.
  if (data.pointIsComputed() && cache != nullptr && cache->currentCursor != nullptr &&
      cache->currentParam == t) {
    cursor = cache->currentCursor;
    s = cache->currentScale;
  } else {
    int i = -1;
    const double local = globalToLocalParam(t, i, s, false);
    ZyGeCompCrvEvalData* own = cache;
    cursor = compPointOnCurve(own, i, data.transform());
    // A cache made here (or replacing another class's) hangs on the record.
    if (own != held) data.setEvalData(own);
    cache = own;
    if (cursor == nullptr) {
      if (!data.pointIsComputed()) data.setPoint(ZyGePoint3d::kOrigin);
      for (int k = 1; k <= order; ++k) data.setDeriv(k, ZyGeVector3d::kIdentity);
      return;
    }
    cache->currentCursor = cursor;
    cache->currentScale = s;
    cache->currentParam = t;
    if (!data.pointIsComputed()) {
      data.setPoint(cursor->point(local));
    } else {
      // A point stored from outside stays; the cursor is only placed for
      // the derivatives.
      cursor->setParameter(local);
    }
  }

  double sk = 1.0;
  for (int k = 1; k <= order; ++k) {
    sk *= s;
    data.setDeriv(k, cursor->deriv(k) * sk);
  }
}

ZyGePoint3d ZyGeImpCompositeCurve3d::evalPoint(double param) const {
  ZyArray<ZyGeVector3d> scratch;
  return evalPoint(param, 0, scratch);
}

ZyGePoint3d ZyGeImpCompositeCurve3d::evalPoint(double param, int n,
                                               ZyArray<ZyGeVector3d>& derivs) const {
  const int order = n > 0 ? n : 0;
  if (numCurves() == 0) {
    derivs.setLogicalLength(order);
    for (int k = 0; k < order; ++k) derivs[k] = ZyGeVector3d::kIdentity;
    return ZyGePoint3d::kOrigin;
  }
  int i = -1;
  double s = 1.0;
  const double local = globalToLocalParam(param, i, s, false);
  const ZyGePoint3d p = curve(i)->evalPoint(local, order, derivs);
  const int given = derivs.length();
  derivs.setLogicalLength(order);
  for (int k = given; k < order; ++k) derivs[k] = ZyGeVector3d::kIdentity;
  double sk = 1.0;
  for (int k = 0; k < order; ++k) {
    sk *= s;
    derivs[k] *= sk;
  }
  return p;
}

// ---------------------------------------------------------------------------
// Nearest and farthest points

ZyGePoint3d ZyGeImpCompositeCurve3d::closestPointTo(const ZyGePoint3d& point, double& param,
                                                    const ZyGeTol& tol) const {
  ZyGePoint3d best = ZyGePoint3d::kOrigin;
  double bestParam = 0.0;
  double bestDist = 0.0;
  bool found = false;
  for (int i = 0; i < numCurves(); ++i) {
    double lo = 0.0, hi = 0.0;
    bool whole = true;
    if (!coveredRange(i, lo, hi, whole)) continue;
    ZyGeImpCurve3d* piece = curve(i);
    const PieceView view(*piece, lo, hi, whole);
    double local = lo;
    ZyGePoint3d q = view.curve().closestPointTo(point, local, tol);
    const double clamped = view.clamp(local);
    if (clamped != local) {
      local = clamped;
      q = piece->evalPoint(local);
    }
    const double d = q.distanceTo(point);
    // Ties keep the earlier piece.
    if (!found || beats(d, bestDist)) {
      found = true;
      best = q;
      bestDist = d;
      bestParam = localToGlobalParam(local, i);
    }
  }
  param = bestParam;
  return best;
}

void ZyGeImpCompositeCurve3d::getClosestPointTo(const ZyGePoint3d& point,
                                                ZyGeImpPointOnCurve3d& cursor,
                                                const ZyGeTol& tol) const {
  double param = 0.0;
  const ZyGePoint3d q = closestPointTo(point, param, tol);
  cursor.setCurve(*this, true);
  static_cast<void>(cursor.point(param));
  cursor.setPoint(param, q);
}

void ZyGeImpCompositeCurve3d::getClosestPointTo(const ZyGeImpCurve3d& other,
                                                ZyGeImpPointOnCurve3d& onThis,
                                                ZyGeImpPointOnCurve3d& onOther,
                                                const ZyGeTol& tol) const {
  ZyGePoint3d bestA = ZyGePoint3d::kOrigin;
  ZyGePoint3d bestB = ZyGePoint3d::kOrigin;
  double paramA = 0.0;
  double paramB = 0.0;
  if (numCurves() > 0) {
    ZyGeImpPointOnCurve3d tempThis(*curve(0), true);
    ZyGeImpPointOnCurve3d tempOther(other, true);
    double bestDist = 0.0;
    bool found = false;
    for (int i = 0; i < numCurves(); ++i) {
      double lo = 0.0, hi = 0.0;
      bool whole = true;
      if (!coveredRange(i, lo, hi, whole)) continue;
      ZyGeImpCurve3d* piece = curve(i);
      const PieceView view(*piece, lo, hi, whole);
      view.curve().getClosestPointTo(other, tempThis, tempOther, tol);
      double local = tempThis.parameter();
      ZyGePoint3d a = tempThis.point();
      ZyGePoint3d b = tempOther.point();
      double otherParam = tempOther.parameter();
      const double clamped = view.clamp(local);
      if (clamped != local) {
        local = clamped;
        a = piece->evalPoint(local);
        b = other.closestPointTo(a, otherParam, tol);
      }
      const double d = a.distanceTo(b);
      if (!found || beats(d, bestDist)) {
        found = true;
        bestDist = d;
        bestA = a;
        bestB = b;
        paramA = localToGlobalParam(local, i);
        paramB = otherParam;
      }
    }
  }
  onThis.setCurve(*this, true);
  onOther.setCurve(other, true);
  static_cast<void>(onThis.point(paramA));
  onThis.setPoint(paramA, bestA);
  static_cast<void>(onOther.point(paramB));
  onOther.setPoint(paramB, bestB);
}

bool ZyGeImpCompositeCurve3d::getFarthestPoint(const ZyGeVector3d& direction, double& param) {
  bool allAnswered = true;
  bool found = false;
  double best = 0.0;
  for (int i = 0; i < numCurves(); ++i) {
    double lo = 0.0, hi = 0.0;
    bool whole = true;
    if (!coveredRange(i, lo, hi, whole)) continue;
    ZyGeImpCurve3d* piece = curve(i);
    const PieceView view(*piece, lo, hi, whole);
    double local = lo;
    const bool ok = view.curve().getFarthestPoint(direction, local);
    allAnswered = allAnswered && ok;
    // A piece without an answer has no parameter to offer.
    if (!ok) continue;
    local = view.clamp(local);
    const ZyGePoint3d q = piece->evalPoint(local);
    const double reach = (q - ZyGePoint3d::kOrigin).dotProduct(direction);
    if (!found || reach > best || (std::isnan(best) && !std::isnan(reach))) {
      found = true;
      best = reach;
      param = localToGlobalParam(local, i);
    }
  }
  return allAnswered;
}
