// Closest point and on-curve test of NURBS curves: a coarse pass over the
// sample polyline of each knot span (no node straddles a knot, where the
// curve may kink), refined by the local minimisation of the curve core only
// in the few segments that come close enough; and the polyline view that the
// coarse pass runs on.
#include <algorithm>
#include <cmath>
#include <limits>

#include "zyge_array.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"
#include "zyge_tol.h"

#include "splines/nurb_helpers.h"

namespace {

double sqDist(int dim, const double* a, const double* b) {
  double s = 0.0;
  for (int i = 0; i < dim; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return s;
}

double dot(int dim, const double* p, const double* a, const double* b) {
  // (p - a) . (b - a)
  double s = 0.0;
  for (int i = 0; i < dim; ++i) s += (p[i] - a[i]) * (b[i] - a[i]);
  return s;
}

// The next knot index after i whose knot lies more than a quarter of the
// point tolerance above K[i] (closer knots count as one); -1 when none up to
// last.
int nextSpanEnd(const ZyGeKnotVector& k, int i, int last, double s) {
  for (int j = i + 1; j <= last; ++j) {
    if (k[j] - k[i] > 0.25 * s) return j;
  }
  return -1;
}

}  // namespace

// ---- Polyline view -------------------------------------------------------------

ZyGeEvalDataPolyline::ZyGeEvalDataPolyline() noexcept
    : m_dim(0), m_count(0), m_coords(nullptr), m_owns(false) {}

ZyGeEvalDataPolyline::ZyGeEvalDataPolyline(int dimension, int count, double* coords,
                                           bool owns) noexcept
    : m_dim(dimension), m_count(count), m_coords(coords), m_owns(owns) {}

ZyGeEvalDataPolyline::~ZyGeEvalDataPolyline() {
  if (m_owns) ::operator delete(m_coords);
}

bool ZyGeEvalDataPolyline::isEqualTo(const ZyGeEvalDataPolyline& other, const ZyGeTol& tol) const {
  if (m_dim != other.m_dim || m_count != other.m_count) return false;
  if (m_count < 1) return true;
  if (m_coords == nullptr || other.m_coords == nullptr) return m_coords == other.m_coords;
  const double r2 = tol.pointTol * tol.pointTol;
  for (int k = 0; k < m_count; ++k) {
    if (!(sqDist(m_dim, pt(k), other.pt(k)) <= r2)) return false;
  }
  return true;
}

bool ZyGeEvalDataPolyline::isOn(const double* p, int& seg, double& t, const ZyGeTol& tol) const {
  if (seg < -1) seg = -1;
  if (m_coords == nullptr || m_dim < 1 || seg >= m_count - 2) return false;
  const double r = tol.pointTol;
  const double r2 = r * r;
  for (int k = seg + 1; k <= m_count - 2; ++k) {
    const double* a = pt(k);
    const double* b = pt(k + 1);
    bool outside = false;
    for (int c = 0; c < m_dim && !outside; ++c) {
      outside = p[c] < std::min(a[c], b[c]) - r || p[c] > std::max(a[c], b[c]) + r;
    }
    if (outside) continue;
    const double A = sqDist(m_dim, p, a);
    const double L = sqDist(m_dim, a, b);
    const double D = dot(m_dim, p, a, b);
    if (A * L - D * D > r2 * L || D > L) continue;
    if (D < 0.0 && A > r2) continue;
    // NaN coordinates fail every test above except the last two, so reject
    // them explicitly rather than report a position.
    if (!(A == A) || !(L == L)) continue;
    seg = k;
    const double sl = std::sqrt(L);
    t = sl < r ? 0.0 : std::min(std::sqrt(A) / sl, 1.0);
    return true;
  }
  if (sqDist(m_dim, p, pt(m_count - 1)) < r2) {
    seg = m_count - 2;
    t = 1.0;
    return true;
  }
  return false;
}

double ZyGeEvalDataPolyline::getClosestPointTo(const double* p, int& seg, double& t,
                                               const ZyGeTol& tol) const {
  seg = 0;
  t = 0.0;
  if (m_coords == nullptr || m_count < 1 || m_dim < 1) return 0.0;
  const double r2 = tol.pointTol * tol.pointTol;
  double best = sqDist(m_dim, p, pt(0));
  for (int k = 0; k + 1 < m_count; ++k) {
    const double* a = pt(k);
    const double* b = pt(k + 1);
    const double A = sqDist(m_dim, p, a);
    const double L = sqDist(m_dim, a, b);
    const double D = dot(m_dim, p, a, b);
    double cand;
    double ct;
    if (L <= r2) {
      cand = sqDist(m_dim, p, b);
      ct = 1.0;
    } else if (D > L) {
      continue;
    } else if (D < 0.0) {
      cand = A;
      ct = 0.0;
    } else {
      cand = A - D * D / L;
      ct = D / L;
    }
    if (cand < best) {
      best = cand;
      seg = k;
      t = ct;
    }
  }
  if (m_count >= 2 && sqDist(m_dim, p, pt(m_count - 1)) < best) {
    best = sqDist(m_dim, p, pt(m_count - 1));
    seg = m_count - 2;
    t = 1.0;
  }
  return std::sqrt(std::max(best, 0.0));
}

double ZyGeEvalDataPolyline::getClosestPointTo(int, const double*, int&, double&, int&, double&,
                                               const ZyGeTol&) const {
  return -1.0;
}

double ZyGeEvalDataPolyline::getClosestVertices(int n, const double* pts, int& vertex,
                                                int& query) const {
  vertex = 0;
  query = 0;
  if (m_coords == nullptr || m_count < 1 || m_dim < 1 || pts == nullptr) return 0.0;
  const int queries = std::max(n, 1);
  double best = sqDist(m_dim, pts, pt(0));
  for (int q = 0; q < queries; ++q) {
    const double* qp = pts + static_cast<long>(q) * m_dim;
    for (int k = 0; k < m_count; ++k) {
      const double d = sqDist(m_dim, qp, pt(k));
      if (d < best) {
        best = d;
        vertex = k;
        query = q;
      }
    }
  }
  return std::sqrt(best);
}

double ZyGeEvalDataPolyline::getClosestVertexTo(const double* p, int& vertex) const {
  vertex = 0;
  if (m_coords == nullptr || m_count < 1 || m_dim < 1) return 0.0;
  double best = sqDist(m_dim, p, pt(0));
  for (int k = 1; k < m_count; ++k) {
    const double d = sqDist(m_dim, p, pt(k));
    if (d < best) {
      best = d;
      vertex = k;
    }
  }
  return std::sqrt(best);
}

double ZyGeEvalDataPolyline::getClosestVertexToHyperPlane(const double* origin,
                                                          const double* normal, int& vertex) const {
  vertex = 0;
  if (m_coords == nullptr || m_count < 1 || m_dim < 1) return 0.0;
  auto signedDist = [&](int k) {
    double s = 0.0;
    for (int c = 0; c < m_dim; ++c) s += (pt(k)[c] - origin[c]) * normal[c];
    return s;
  };
  double best = signedDist(0);
  for (int k = 1; k < m_count; ++k) {
    const double d = signedDist(k);
    if (std::fabs(d) < std::fabs(best)) {
      best = d;
      vertex = k;
    }
  }
  return best;
}

bool ZyGeEvalDataPolyline::getFirstXingWithHyperPlane(const double* origin, const double* normal,
                                                      int& seg, double& t,
                                                      const ZyGeTol& tol) const {
  if (m_coords == nullptr || m_count < 2 || m_dim < 1) return false;
  auto signedDist = [&](int k) {
    double s = 0.0;
    for (int c = 0; c < m_dim; ++c) s += (pt(k)[c] - origin[c]) * normal[c];
    return s;
  };
  double dk = signedDist(0);
  for (int k = 0; k + 1 < m_count; ++k) {
    const double dn = signedDist(k + 1);
    if (std::fabs(dk) < tol.pointTol) {
      seg = k;
      t = 0.0;
      return true;
    }
    if (dk * dn < 0.0) {
      seg = k;
      t = std::fabs(dk / (dn - dk));
      return true;
    }
    dk = dn;
  }
  return false;
}

double getClosestPointFromLinSegToPoint(int dim, const double* p, const double* a, const double* b,
                                        double& t, const ZyGeTol& tol) {
  t = 1.0;
  if (dim < 1) return 0.0;
  const double L = sqDist(dim, a, b);
  const double D = dot(dim, p, a, b);
  if (D > L || L <= tol.pointTol * tol.pointTol) return sqDist(dim, p, b);
  if (D < 0.0) {
    t = 0.0;
    return sqDist(dim, p, a);
  }
  t = D / L;
  return sqDist(dim, p, a) - D * D / L;
}

double getClosestPointsBetweenLinSegs(int, double*, double*, double*, double*, double*, double*,
                                      double) {
  return -1.0;
}

// ---- NURBS operations -------------------------------------------------------------

namespace {

// The knot span walk's domain: the last knot index, and the first for the
// closest-point search.
int lastDomainIndex(const ZyGeKnotVector& k, int degree, bool periodic) {
  return periodic ? k.length() - 1 : k.length() - 1 - degree;
}

// The sampling tolerance of the span [a, b]: the parameter step, but never
// more than the same fraction of the span's chord length. The step alone
// is a parameter length; on a small curve it would exceed the curve's size
// and leave a polyline too coarse to point at the right local minimum.
double sampleTol(const ZyGeImpNurbCurve3d& c, double a, double b, double step) {
  constexpr int kProbes = 8;
  double len = 0.0;
  ZyGePoint3d prev = c.evalPoint(a);
  for (int i = 1; i <= kProbes; ++i) {
    const ZyGePoint3d q = c.evalPoint(a + (b - a) * i / kProbes);
    len += (q - prev).length();
    prev = q;
  }
  const double geometric = len / 91.0;
  return geometric > 0.0 && geometric < step ? geometric : step;
}

// The curve's stored interval as [lo, hi]; unbounded sides stay infinite.
void trimOf(const ZyGeImpNurbCurve3d& c, double& lo, double& hi) {
  ZyGeImpInterval range;
  c.getInterval(range, false, false);
  lo = range.isBoundedBelow() ? range.lowerBound() : -HUGE_VAL;
  hi = range.isBoundedAbove() ? range.upperBound() : HUGE_VAL;
}

ZyGeEvalDataPolyline viewOf(ZyArray<ZyGePoint3d>& pts) {
  static_assert(sizeof(ZyGePoint3d) == 3 * sizeof(double), "points are three packed doubles");
  return ZyGeEvalDataPolyline(3, pts.length(), reinterpret_cast<double*>(pts.asArrayPtr()), false);
}

}  // namespace

void ZyGeImpNurbCurve3d::getClosestPointTo(const ZyGePoint3d& point, ZyGeImpPointOnCurve3d& cursor,
                                           const ZyGeTol& tol) const {
  if (!m_evalMode) {
    dropCache();
    m_evalMode = true;
  }
  cursor.setCurve(*this, true);
  // A point that is not finite has no nearest point: the answer is the
  // non-finite parameter (whose point is not finite either).
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
    cursor.setParameter(std::numeric_limits<double>::quiet_NaN());
    return;
  }
  const ZyGeKnotVector& k = knots();
  const bool periodic = isPeriodic();
  const int first = periodic ? 0 : m_degree;
  const int last = lastDomainIndex(k, m_degree, periodic);
  if (!isEvaluable() || first < 0 || first >= k.length() || last < first) {
    // Nothing to search: the start of the interval.
    ZyGeImpInterval range;
    getInterval(range, false, false);
    cursor.setParameter(range.isBoundedBelow() ? range.lowerBound() : 0.0);
    return;
  }
  const double s = tol.pointTol;
  // A trimmed curve is searched inside its interval only.
  double trimLo = 0.0;
  double trimHi = 0.0;
  trimOf(*this, trimLo, trimHi);
  double bestParam = std::min(std::max(k[first], trimLo), trimHi);
  double best = (point - evalPoint(bestParam)).length();
  ZyArray<ZyGePoint3d> pts;
  ZyArray<double> params;
  for (int i = first; i < last;) {
    const int j = nextSpanEnd(k, i, last, s);
    if (j < 0) break;
    const double a = std::max(k[i], trimLo);
    const double b = std::min(k[j], trimHi);
    if (!(b - a > 0.25 * s)) {
      i = j;
      continue;
    }
    const double step = (b - a) / 91.0;
    pts.setLogicalLength(0);
    params.setLogicalLength(0);
    getSamplePoints(a, b, sampleTol(*this, a, b, step), pts, params, nullptr, nullptr, false);
    const int m = std::min(pts.length(), params.length());
    if (m >= 2) {
      const ZyGeEvalDataPolyline view = viewOf(pts);
      int seg = 0;
      double t = 0.0;
      const double p[3] = {point.x, point.y, point.z};
      const double dpoly = view.getClosestPointTo(p, seg, t, tol);
      if (dpoly < best + 2.0 * step + 4.0 * s && seg >= 0 && seg + 1 < m) {
        cursor.setParameter(params[seg] + t * (params[seg + 1] - params[seg]));
        const double lo = seg == 0 ? params[0] : params[seg - 1];
        const double hi = seg + 2 < m ? params[seg + 2] : params[seg + 1];
        const ZyGeImpInterval range(lo, hi, 1e-12);
        getLocalClosestPoints(point, cursor, &range, tol);
        const double d = (point - cursor.point()).length();
        if (d < best) {
          best = d;
          bestParam = cursor.parameter();
        }
      }
    }
    i = j;
  }
  cursor.setParameter(bestParam);
}

bool ZyGeImpNurbCurve3d::isOn(const ZyGePoint3d& point, double& param, const ZyGeTol& tol) const {
  const ZyGeKnotVector& k = knots();
  const int last = lastDomainIndex(k, m_degree, isPeriodic());
  if (last < 1 || !isEvaluable()) return false;
  const double s = tol.pointTol;
  const double p[3] = {point.x, point.y, point.z};
  double trimLo = 0.0;
  double trimHi = 0.0;
  trimOf(*this, trimLo, trimHi);
  ZyArray<ZyGePoint3d> pts;
  ZyArray<double> params;
  for (int i = 0; i < last;) {
    const int j = nextSpanEnd(k, i, last, s);
    if (j < 0) break;
    const double a = std::max(k[i], trimLo);
    const double b = std::min(k[j], trimHi);
    if (!(b - a > 0.25 * s)) {
      i = j;
      continue;
    }
    const double step = (b - a) / 91.0;
    pts.setLogicalLength(0);
    params.setLogicalLength(0);
    getSamplePoints(a, b, sampleTol(*this, a, b, step), pts, params, nullptr, nullptr, false);
    const int m = std::min(pts.length(), params.length());
    if (m >= 2) {
      const ZyGeEvalDataPolyline view = viewOf(pts);
      ZyGeTol near;
      near.pointTol = 2.0 * step + 4.0 * s;
      int seg = -1;
      double t = 0.0;
      // Each pass moves to a later segment, so the loop ends within m passes.
      while (view.isOn(p, seg, t, near)) {
        if (seg < 0 || seg + 1 >= m) break;
        param = params[seg] + t * (params[seg + 1] - params[seg]);
        ZyGeImpPointOnCurve3d cursor(*this, param, true);
        const ZyGeImpInterval range(params[seg], params[seg + 1], 1e-12);
        getLocalClosestPoints(point, cursor, &range, tol);
        if (point.isEqualTo(cursor.point(), tol)) {
          param = cursor.parameter();
          return true;
        }
      }
    }
    i = j;
  }
  return false;
}
