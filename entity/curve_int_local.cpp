// Local solvers of the intersection engine: Newton iterations for a common
// point of two curves (or a curve and a segment) from a start pair of
// parameters, with a distance minimisation as the last resort.
#include <cmath>
#include <limits>

#include "nm_funcn.h"
#include "nm_matrix.h"
#include "nm_vector.h"
#include "zyge_curve_intersection.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"

namespace {

// An open side of a range counts as this far out: the same bound the library
// gives linear partners of the local solver, and finite, so that clamping
// and the fallback box stay ordinary arithmetic.
constexpr double kOpenBound = 1e10;

// Pivot threshold of the Newton systems: far below any real Jacobian entry,
// so that only a truly rank-deficient system (a tangency in mode 1) takes
// the pseudo-inverse branch of the forced solve.
constexpr double kForceTol = 1e-15;

// A Newton step pushing out of the box is a stall when the other component
// moves less than this fraction of it: the solution lies beyond the bound.
constexpr double kStallRatio = 1e-4;

void boundsOf(const ZyGeImpInterval& range, double& lo, double& hi) {
  range.getBounds(lo, hi);
  if (!range.isBoundedBelow()) lo = -kOpenBound;
  if (!range.isBoundedAbove()) hi = kOpenBound;
}

bool isInside(double t, double lo, double hi) { return t >= lo && t <= hi; }  // false for NaN

bool isFinite(const NmVector& v, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

// Position and derivatives 1..mode of a cursor's curve at t, in the first
// dim coordinates of the working frame. The highest order is asked first:
// one evaluation then fills the lower orders as well.
void evalCursor(ZyGeImpPointOnCurve3d& cursor, double t, int mode, int dim, NmVector* local) {
  cursor.setParameter(t);
  ZyGeVector3d d2;
  if (mode >= 2) d2 = cursor.deriv(2);
  const ZyGeVector3d d1 = cursor.deriv(1);
  const ZyGePoint3d p = cursor.point();
  for (int i = 0; i < dim; ++i) {
    local[0][i] = p[static_cast<unsigned>(i)];
    local[1][i] = d1[static_cast<unsigned>(i)];
    if (mode >= 2) local[2][i] = d2[static_cast<unsigned>(i)];
  }
}

// The mode-2 acceptance of a pair whose positions already agree within tol:
// the tangents are parallel to rounding, i.e. the part of C2' normal to C1'
// is negligible against C2'. A looser, tol-based angle test would not be
// scale-free (tol is a length), and a pair that only nearly touches may lie
// far along the curves from the contact; the Newton step decides those.
bool tangentsAgree(const NmVector& d1, const NmVector& d2) {
  constexpr double kRounding = 64.0 * std::numeric_limits<double>::epsilon();
  const double s = d1 * d1;
  if (!(s >= 1e-30)) return false;  // no direction on curve 1: Newton decides
  const double r = (d1 * d2) / s;
  double residual = 0.0;
  for (int i = 0; i < d1.dim(); ++i) residual = std::fmax(residual, std::fabs(d2[i] - r * d1[i]));
  return residual <= kRounding * d2.vecAbs();
}

// Last resort when the Newton iterate bounces between the ends of a range:
// minimise the squared distance over the box from the current x.
bool minimiseDistance(ZyGeImpPointOnCurve3d& cursor1, ZyGeImpPointOnCurve3d& cursor2, int dim,
                      bool segmentMode, const NmVector& A, const NmVector& B, double lo1,
                      double hi1, double lo2, double hi2, NmVector& x, double tol) {
  ZyGeCurveIntersection::CurveX curves(cursor1, cursor2);
  if (segmentMode) curves.setSegment(dim, A, B);
  NmVector lo(2), hi(2);
  lo[0] = lo1;
  lo[1] = lo2;
  hi[0] = hi1;
  hi[1] = hi2;
  const NmFuncNC1 distance(&curves, 2, ZyGeCurveIntersection::distX, ZyGeCurveIntersection::gradX,
                           lo, hi);
  double f = std::numeric_limits<double>::quiet_NaN();
  // The verdict is the distance reached, whether or not the descent
  // settled within its step cap.
  static_cast<void>(distance.minimum(x, f, tol));
  return std::sqrt(f) < tol;  // false for NaN
}

}  // namespace

// ---- Newton correction -----------------------------------------------------------

void ZyGeCurveIntersection::converge(int mode, const NmVector* curve1, const NmVector* curve2,
                                     NmVector& delta) {
  delta.reset(2);
  const int n = curve1[0].dim();
  if (n < 1) return;
  if (mode == 2) {
    const NmVector& d1 = curve1[1];
    const NmVector& d2 = curve2[1];
    const double s = d1 * d1;
    if (!(s >= 1e-30)) return;
    // r scales curve 1's parameter speed so that r C1' is the part of C2'
    // along C1'; the unknowns are (dt1 / r, dt2).
    const double r = (d1 * d2) / s;
    NmMatrix J(2 * n, 2);
    NmVector b(2 * n);
    for (int i = 0; i < n; ++i) {
      J(i, 0) = r * d1[i];
      J(i, 1) = -d2[i];
      b[i] = curve2[0][i] - curve1[0][i];
      J(n + i, 0) = r * r * curve1[2][i];
      J(n + i, 1) = -curve2[2][i];
      b[n + i] = d2[i] - r * d1[i];
    }
    J.force(b, kForceTol);
    if (b.dim() < 2) return;
    delta[0] = b[0] * r;
    delta[1] = b[1];
    return;
  }
  // Transversal: C1 + C1' dt1 = C2 + C2' dt2, least squares in 3D.
  NmMatrix J(n, 2);
  NmVector b(n);
  for (int i = 0; i < n; ++i) {
    J(i, 0) = curve1[1][i];
    J(i, 1) = -curve2[1][i];
    b[i] = curve2[0][i] - curve1[0][i];
  }
  J.force(b, kForceTol);
  if (b.dim() < 2) return;
  delta[0] = b[0];
  delta[1] = b[1];
}

// ---- Newton iteration ------------------------------------------------------------

bool ZyGeCurveIntersection::transTanXing(ZyGeImpPointOnCurve3d& cursor1,
                                         ZyGeImpPointOnCurve3d& cursor2, int dim, bool segmentMode,
                                         const NmVector& A, const NmVector& B,
                                         const ZyGeImpInterval& range1,
                                         const ZyGeImpInterval& range2, int mode, NmVector& x,
                                         double tol) {
  if ((dim != 2 && dim != 3) || (mode != 1 && mode != 2) || x.dim() < 2) return false;
  if (!(tol > 0.0) || !std::isfinite(tol)) return false;
  if (segmentMode && (A.dim() < dim || B.dim() < dim || !isFinite(A, dim) || !isFinite(B, dim))) {
    return false;
  }

  double lo1, hi1, lo2 = 0.0, hi2 = 1.0;
  boundsOf(range1, lo1, hi1);
  if (!segmentMode) boundsOf(range2, lo2, hi2);
  if (!isInside(x[0], lo1, hi1) || !isInside(x[1], lo2, hi2)) return false;

  NmVector c1[3] = {NmVector(dim), NmVector(dim), NmVector(dim)};
  NmVector c2[3] = {NmVector(dim), NmVector(dim), NmVector(dim)};
  if (segmentMode) {
    for (int i = 0; i < dim; ++i) c2[1][i] = B[i] - A[i];  // second derivative stays 0
  }
  NmVector delta(2);
  bool clampLo1 = false, clampHi1 = false, clampLo2 = false, clampHi2 = false;

  for (int iter = 0; iter < Nm::kMaxIterations; ++iter) {
    evalCursor(cursor1, x[0], mode, dim, c1);
    if (segmentMode) {
      for (int i = 0; i < dim; ++i) c2[0][i] = A[i] + x[1] * c2[1][i];
    } else {
      evalCursor(cursor2, x[1], mode, dim, c2);
    }
    for (int k = 0; k <= mode; ++k) {
      if (!isFinite(c1[k], dim) || !isFinite(c2[k], dim)) return false;
    }

    // Max norms: the convergence tests are per coordinate.
    const double speed = std::fmax(c1[1].vecAbs(), c2[1].vecAbs());
    const double gap = (c1[0] - c2[0]).vecAbs();
    if (gap < tol) {
      if (mode == 1 || speed < tol) return true;
      if (tangentsAgree(c1[1], c2[1])) return true;
    }

    converge(mode, c1, c2, delta);
    if (!std::isfinite(delta[0]) || !std::isfinite(delta[1])) return false;
    // Steps that move the point by less than a twentieth of tol are noise.
    // With both speeds 0 every step is noise and the gap decides.
    const double noise = speed > 0.0 ? 0.05 * tol / speed : std::numeric_limits<double>::infinity();
    for (int k = 0; k < 2; ++k) {
      if (std::fabs(delta[k]) < noise) delta[k] = 0.0;
    }
    if (delta[0] == 0.0 && delta[1] == 0.0) return gap < 2.0 * tol;

    // Stalled at the box: the step points out where x already sits on a bound.
    const bool out0 = (x[0] == lo1 && delta[0] < 0.0) || (x[0] == hi1 && delta[0] > 0.0);
    const bool out1 = (x[1] == lo2 && delta[1] < 0.0) || (x[1] == hi2 && delta[1] > 0.0);
    if (out0 && out1) return false;
    if (out0 && std::fabs(delta[1]) < kStallRatio * std::fabs(delta[0])) return false;
    if (out1 && std::fabs(delta[0]) < kStallRatio * std::fabs(delta[1])) return false;

    x[0] += delta[0];
    x[1] += delta[1];
    if (x[0] < lo1) {
      x[0] = lo1;
      clampLo1 = true;
    } else if (x[0] > hi1) {
      x[0] = hi1;
      clampHi1 = true;
    }
    if (x[1] < lo2) {
      x[1] = lo2;
      clampLo2 = true;
    } else if (x[1] > hi2) {
      x[1] = hi2;
      clampHi2 = true;
    }
    // Bouncing between both ends of a range: Newton will not settle here.
    if ((clampLo1 && clampHi1) || (clampLo2 && clampHi2)) {
      return minimiseDistance(cursor1, cursor2, dim, segmentMode, A, B, lo1, hi1, lo2, hi2, x, tol);
    }
  }
  return false;
}

bool ZyGeCurveIntersection::transXing(ZyGeImpPointOnCurve3d& cursor1,
                                      ZyGeImpPointOnCurve3d& cursor2, int dim, bool segmentMode,
                                      const NmVector& A, const NmVector& B,
                                      const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                                      NmVector& x, double tol) {
  return transTanXing(cursor1, cursor2, dim, segmentMode, A, B, range1, range2, 1, x, tol);
}

bool ZyGeCurveIntersection::tanXing(ZyGeImpPointOnCurve3d& cursor1, ZyGeImpPointOnCurve3d& cursor2,
                                    int dim, bool segmentMode, const NmVector& A, const NmVector& B,
                                    const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                                    NmVector& x, double tol) {
  if (!transTanXing(cursor1, cursor2, dim, segmentMode, A, B, range1, range2, 1, x, tol)) {
    return false;
  }
  // Mode 1 meets a tangency only linearly and may stop anywhere within tol
  // of it; mode 2 solves for the contact itself and replaces the answer only
  // when it succeeds.
  NmVector y(x);
  if (transTanXing(cursor1, cursor2, dim, segmentMode, A, B, range1, range2, 2, y, tol)) x = y;
  return true;
}

// ---- Distance minimisation -------------------------------------------------------

ZyGeCurveIntersection::CurveX::CurveX(const ZyGeImpPointOnCurve3d& cursor1,
                                      const ZyGeImpPointOnCurve3d& cursor2)
    : m_cursor1(cursor1), m_cursor2(cursor2), m_segmentDim(0), m_a{0, 0, 0}, m_b{0, 0, 0} {}

void ZyGeCurveIntersection::CurveX::setSegment(int dim, const NmVector& A, const NmVector& B) {
  if (dim < 1) dim = 1;
  if (dim > 3) dim = 3;
  if (A.dim() < dim || B.dim() < dim) return;
  m_segmentDim = dim;
  for (int i = 0; i < 3; ++i) {
    m_a[i] = i < dim ? A[i] : 0.0;
    m_b[i] = i < dim ? B[i] : 0.0;
  }
}

void ZyGeCurveIntersection::CurveX::eval(int k, double t, ZyGePoint3d& point, ZyGeVector3d& deriv) {
  if (k == 1 && segmentMode()) {
    deriv.set(m_b[0] - m_a[0], m_b[1] - m_a[1], m_b[2] - m_a[2]);
    point.set(m_a[0] + t * deriv.x, m_a[1] + t * deriv.y, m_a[2] + t * deriv.z);
    return;
  }
  ZyGeImpPointOnCurve3d& cursor = k == 0 ? m_cursor1 : m_cursor2;
  cursor.setParameter(t);
  deriv = cursor.deriv(1);
  point = cursor.point();
  if (segmentMode()) {
    // Only the segment's coordinates count.
    for (int i = m_segmentDim; i < 3; ++i) {
      point[static_cast<unsigned>(i)] = 0.0;
      deriv[static_cast<unsigned>(i)] = 0.0;
    }
  }
}

double ZyGeCurveIntersection::distX(void* handle, const NmVector& x) {
  if (handle == nullptr || x.dim() < 2) return std::numeric_limits<double>::quiet_NaN();
  auto* curves = static_cast<CurveX*>(handle);
  ZyGePoint3d p1, p2;
  ZyGeVector3d d1, d2;
  curves->eval(0, x[0], p1, d1);
  curves->eval(1, x[1], p2, d2);
  return (p1 - p2).lengthSqrd();
}

NmVector ZyGeCurveIntersection::gradX(void* handle, const NmVector& x) {
  NmVector g(2);
  if (handle == nullptr || x.dim() < 2) return g;
  auto* curves = static_cast<CurveX*>(handle);
  ZyGePoint3d p1, p2;
  ZyGeVector3d d1, d2;
  curves->eval(0, x[0], p1, d1);
  curves->eval(1, x[1], p2, d2);
  const ZyGeVector3d diff = p1 - p2;
  g[0] = 2.0 * diff.dotProduct(d1);
  g[1] = -2.0 * diff.dotProduct(d2);
  return g;
}
