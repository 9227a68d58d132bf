// Global interpolation of any degree: knots by averaging parameters, one
// banded collocation system (with a wrapped corner when periodic) for all
// control points.
#include <algorithm>
#include <cmath>
#include <vector>

#include "nurb_basis.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"

namespace {

constexpr std::uint16_t kFlagsSettled = 0x600;
constexpr std::uint16_t kPeriodic = 0x2;
// Collocation entries are basis values in [0, 1] and every row sums to 1, so
// the pivots of a regular system stay far above this; coincident parameters
// give two equal rows and a pivot at rounding level.
constexpr double kSingularPivot = 1e-13;

static_assert(ZyGeImpNurbCurve3d::kMaxDegree <= zyge_splines::kMaxBasisDegree,
              "the basis evaluation covers every degree");

bool finite(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// An n x n band matrix (kl below, ku above the diagonal) solved by Gaussian
// elimination with partial pivoting; row swaps widen the upper band to
// kl + ku, which the storage allows for. O(n (kl + ku) kl) work.
class BandSolver {
 public:
  BandSolver(int n, int kl, int ku)
      : m_n(n), m_kl(kl), m_ku(ku), m_w(2 * kl + ku + 1), m_a(static_cast<size_t>(n) * m_w, 0.0) {}
  double& at(int r, int c) { return m_a[static_cast<size_t>(r) * m_w + (c - r + m_kl)]; }
  // b holds nrhs columns per row (row-major); overwritten by the solution.
  bool solve(std::vector<double>& b, int nrhs) {
    const int n = m_n;
    for (int k = 0; k < n; ++k) {
      const int last = std::min(n - 1, k + m_kl);
      int piv = k;
      for (int r = k + 1; r <= last; ++r) {
        if (std::fabs(at(r, k)) > std::fabs(at(piv, k))) piv = r;
      }
      if (!(std::fabs(at(piv, k)) > kSingularPivot)) return false;
      const int cEnd = std::min(n - 1, k + m_ku + m_kl);
      if (piv != k) {
        for (int c = k; c <= cEnd; ++c) std::swap(at(k, c), at(piv, c));
        for (int j = 0; j < nrhs; ++j) std::swap(b[k * nrhs + j], b[piv * nrhs + j]);
      }
      const double d = at(k, k);
      for (int r = k + 1; r <= last; ++r) {
        const double f = at(r, k) / d;
        if (f == 0.0) continue;
        at(r, k) = 0.0;
        for (int c = k + 1; c <= cEnd; ++c) at(r, c) -= f * at(k, c);
        for (int j = 0; j < nrhs; ++j) b[r * nrhs + j] -= f * b[k * nrhs + j];
      }
    }
    for (int k = n - 1; k >= 0; --k) {
      const int cEnd = std::min(n - 1, k + m_ku + m_kl);
      for (int j = 0; j < nrhs; ++j) {
        double s = b[k * nrhs + j];
        for (int c = k + 1; c <= cEnd; ++c) s -= at(k, c) * b[c * nrhs + j];
        b[k * nrhs + j] = s / at(k, k);
        if (!std::isfinite(b[k * nrhs + j])) return false;
      }
    }
    return true;
  }

 private:
  int m_n, m_kl, m_ku, m_w;
  std::vector<double> m_a;
};

// Dense solve with partial pivoting of the small Schur complement.
bool solveDense(std::vector<double>& a, int n, std::vector<double>& b, int nrhs) {
  for (int k = 0; k < n; ++k) {
    int piv = k;
    for (int r = k + 1; r < n; ++r) {
      if (std::fabs(a[r * n + k]) > std::fabs(a[piv * n + k])) piv = r;
    }
    if (!(std::fabs(a[piv * n + k]) > kSingularPivot)) return false;
    if (piv != k) {
      for (int c = 0; c < n; ++c) std::swap(a[k * n + c], a[piv * n + c]);
      for (int j = 0; j < nrhs; ++j) std::swap(b[k * nrhs + j], b[piv * nrhs + j]);
    }
    for (int r = k + 1; r < n; ++r) {
      const double f = a[r * n + k] / a[k * n + k];
      for (int c = k; c < n; ++c) a[r * n + c] -= f * a[k * n + c];
      for (int j = 0; j < nrhs; ++j) b[r * nrhs + j] -= f * b[k * nrhs + j];
    }
  }
  for (int k = n - 1; k >= 0; --k) {
    for (int j = 0; j < nrhs; ++j) {
      double s = b[k * nrhs + j];
      for (int c = k + 1; c < n; ++c) s -= a[k * n + c] * b[c * nrhs + j];
      b[k * nrhs + j] = s / a[k * n + k];
      if (!std::isfinite(b[k * nrhs + j])) return false;
    }
  }
  return true;
}

// One collocation row: p + 1 (column, value) entries.
struct Row {
  int first;  // column of the first entry (may be negative before wrapping)
  double v[zyge_splines::kMaxBasisDegree + 1];
};

// The knots continued by whole periods on both sides.
struct PeriodicKnots {
  const ZyGeKnotVector& k;
  int count;  // control points N; k holds N + 1 knots
  double period;
  double operator[](int i) const {
    int q = 0;
    while (i < 0) i += count, --q;
    while (i > count) i -= count, ++q;
    return k[i] + q * period;
  }
};

// Solves A x = rhs (3 columns) for the collocation rows: non-periodic rows
// stay inside the columns; periodic rows wrap negative columns to the end.
bool solveCollocation(const std::vector<Row>& rows, int p, bool periodic,
                      std::vector<double>& rhs) {
  const int n = static_cast<int>(rows.size());
  if (!periodic) {
    int kl = 0, ku = 0;
    for (int r = 0; r < n; ++r) {
      kl = std::max(kl, r - rows[r].first);
      ku = std::max(ku, rows[r].first + p - r);
    }
    // Rows in parameter order keep the band within the degree; anything
    // wider means unusable parameters, not a system worth a wide band.
    if (kl > 2 * p + 1 || ku > 2 * p + 1) return false;
    BandSolver band(n, kl, ku);
    for (int r = 0; r < n; ++r) {
      for (int j = 0; j <= p; ++j) {
        const int c = rows[r].first + j;
        if (c >= 0 && c < n && rows[r].v[j] != 0.0) band.at(r, c) += rows[r].v[j];
      }
    }
    return band.solve(rhs, 3);
  }
  // Periodic: the last p columns form a border. A11 (rows and columns
  // below m) is banded; with X = A11^-1 A12 and y = A11^-1 b1 the border
  // unknowns solve (A22 - A21 X) z = b2 - A21 y, then x1 = y - X z.
  // The columns are first turned so that every row has a non-zero entry on
  // the diagonal (Schoenberg-Whitney for the banded block A11: the averaged
  // knots put each parameter inside the support of one basis function per
  // row, in order); of the offsets that row 0 allows, the one with the
  // largest smallest diagonal entry is taken. Then row r covers columns
  // r - a .. r + b (mod n) with a, b <= p, wraps to high columns only in the
  // first rows and to low ones only in the last, so the wrapped entries all
  // fall into the border.
  auto valueAt = [&](int r, int c) {
    const int j = ((c - rows[r].first) % n + n) % n;
    return j <= p ? rows[r].v[j] : 0.0;
  };
  int off = 0;
  double bestMin = -1.0;
  for (int j = 0; j <= p; ++j) {
    const int cand = ((rows[0].first + j) % n + n) % n;
    double lo = rows[0].v[j];
    for (int r = 1; r < n && lo > bestMin; ++r) lo = std::min(lo, valueAt(r, r + cand));
    if (lo > bestMin) {
      bestMin = lo;
      off = cand;
    }
  }
  if (!(bestMin > 0.0)) return false;
  auto column = [&](int r, int j) { return ((rows[r].first + j - off) % n + n) % n; };
  const int m = n - p;
  int kl = 0, ku = 0;
  for (int r = 0; r < m; ++r) {
    for (int j = 0; j <= p; ++j) {
      const int c = column(r, j);
      if (c < m && rows[r].v[j] != 0.0) {
        kl = std::max(kl, r - c);
        ku = std::max(ku, c - r);
      }
    }
  }
  if (kl > 2 * p + 1 || ku > 2 * p + 1) return false;
  const int nr = 3 + p;
  BandSolver band(m, kl, ku);
  std::vector<double> b1(static_cast<size_t>(m) * nr, 0.0);
  std::vector<double> a21(static_cast<size_t>(p) * m, 0.0), a22(static_cast<size_t>(p) * p, 0.0);
  std::vector<double> b2(static_cast<size_t>(p) * 3, 0.0);
  for (int r = 0; r < n; ++r) {
    for (int j = 0; j <= p; ++j) {
      const int c = column(r, j);
      const double v = rows[r].v[j];
      if (v == 0.0) continue;
      if (r < m) {
        if (c < m) {
          band.at(r, c) += v;
        } else {
          b1[r * nr + 3 + (c - m)] += v;
        }
      } else if (c < m) {
        a21[(r - m) * m + c] += v;
      } else {
        a22[(r - m) * p + (c - m)] += v;
      }
    }
    for (int j = 0; j < 3; ++j) {
      if (r < m) {
        b1[r * nr + j] = rhs[r * 3 + j];
      } else {
        b2[(r - m) * 3 + j] = rhs[r * 3 + j];
      }
    }
  }
  if (!band.solve(b1, nr)) return false;
  // Schur complement and its right-hand side; A21 is zero outside the last
  // kl + ku columns of the band block, but the dense product is O(m p^2).
  for (int i = 0; i < p; ++i) {
    for (int c = 0; c < m; ++c) {
      const double a = a21[i * m + c];
      if (a == 0.0) continue;
      for (int j = 0; j < p; ++j) a22[i * p + j] -= a * b1[c * nr + 3 + j];
      for (int j = 0; j < 3; ++j) b2[i * 3 + j] -= a * b1[c * nr + j];
    }
  }
  if (!solveDense(a22, p, b2, 3)) return false;
  // Turned column c is control point c + off.
  for (int r = 0; r < m; ++r) {
    const int cp = (r + off) % n;
    for (int j = 0; j < 3; ++j) {
      double s = b1[r * nr + j];
      for (int i = 0; i < p; ++i) s -= b1[r * nr + 3 + i] * b2[i * 3 + j];
      rhs[cp * 3 + j] = s;
    }
  }
  for (int i = 0; i < p; ++i) {
    const int cp = (m + i + off) % n;
    for (int j = 0; j < 3; ++j) rhs[cp * 3 + j] = b2[i * 3 + j];
  }
  for (double v : rhs) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

ZyGeImpNurbCurve3d::ZyGeImpNurbCurve3d(int degree, const ZyGeImpPolyline3d& polyline,
                                       bool isPeriodic)
    : ZyGeImpNurbCurve3d(1, false) {
  m_flags = kFlagsSettled;
  ZyArray<ZyGePoint3d> q;
  polyline.getFitPoints(q);
  ZyArray<double> u;
  const int n = std::min(q.length(), polyline.knots().length());
  for (int i = 0; i < n; ++i) u.append(polyline.knots()[i]);
  q.setLogicalLength(n);
  interpolate(degree, q, u, isPeriodic, true);
}

ZyGeImpNurbCurve3d::ZyGeImpNurbCurve3d(int degree, const ZyArray<ZyGePoint3d>& points,
                                       const ZyGeTol& fitTol, bool isPeriodic)
    : ZyGeImpNurbCurve3d(1, false) {
  m_flags = kFlagsSettled;
  m_pFitData = new ZyGeImpFitData3d(points, ZyGe::kChordKnots, isPeriodic, ZyArray<int>(), fitTol);
  ZyArray<double> u;
  for (int i = 0; i < m_pFitData->knots().length(); ++i) u.append(m_pFitData->knotAt(i));
  interpolate(degree, points, u, isPeriodic, false);
}

void ZyGeImpNurbCurve3d::interpolate(int degree, ZyArray<ZyGePoint3d> q, ZyArray<double> u,
                                     bool periodic, bool polylineKnots) {
  m_evalMode = false;
  dropCache();
  int n = q.length();
  if (n < 2 || u.length() != n) return;
  for (int i = 0; i < n; ++i) {
    if (!finite(q[i]) || !std::isfinite(u[i]) || (i > 0 && u[i] < u[i - 1])) return;
  }
  if (!(u[n - 1] > u[0])) return;
  if (periodic && !q[n - 1].isEqualTo(q[0], ZyGeContext::gTol)) {
    // An open list closes with a copy of its first point, one chord on.
    u.append(u[n - 1] + q[n - 1].distanceTo(q[0]));
    q.append(q[0]);
    ++n;
  }
  // The periodic form needs at least three distinct points, and its degree
  // stays below its control-point count n - 1.
  if (periodic && n < 4) periodic = false;
  const int cap = std::min(periodic ? n - 2 : n - 1, kMaxDegree);
  const int p = std::max(1, std::min(degree, cap));
  const double period = u[n - 1] - u[0];

  ZyGeKnotVector k(ZyGeContext::gTol.pointTol);
  const int unknowns = periodic ? n - 1 : n;
  if (!periodic) {
    for (int j = 0; j <= p; ++j) k.append(u[0]);
    for (int j = p + 1; j <= n - 1; ++j) {
      double s = 0.0;
      for (int i = j - p; i <= j - 1; ++i) s += u[i];
      k.append(s / p);
    }
    for (int j = 0; j <= p; ++j) k.append(u[n - 1]);
  } else {
    // Averages of p consecutive parameters continued by one period; the two
    // forms differ only in the window (and so by a shift, removed below).
    auto w = [&](int m) {
      if (polylineKnots) return m > 0 ? u[m - 1] : u[m + n - 2] - period;
      return m < n ? u[m] : u[m - n + 1] + period;
    };
    for (int j = 0; j < n; ++j) {
      double s = 0.0;
      for (int i = 0; i < p; ++i) s += polylineKnots ? w(j - p + 1 + i) : w(j + i);
      k.append(s / p);
    }
    const double shift = (polylineKnots ? u[0] : 0.0) - k[0];
    for (int j = 0; j < n; ++j) k[j] += shift;
  }

  // One row per interpolated point: the curve at u(i) on Q(i).
  const int rowsCount = unknowns;
  std::vector<Row> rows(rowsCount);
  std::vector<double> rhs(static_cast<size_t>(rowsCount) * 3);
  const PeriodicKnots ext{k, unknowns, k[unknowns] - k[0]};
  for (int i = 0; i < rowsCount; ++i) {
    double t = u[i];
    int s;
    if (!periodic) {
      // The span [k(s), k(s+1)) of t; the last parameter uses the last span.
      s = static_cast<int>(std::upper_bound(&k[0], &k[0] + k.length(), t) - &k[0]) - 1;
      s = std::min(std::max(s, p), n - 1);
      zyge_splines::basisFunctions(k, s, p, t, rows[i].v);
    } else {
      // Periodic knots run from k(0); a parameter before it (polyline knots
      // shifted by the averaging) is moved by a period.
      if (t < k[0]) t += ext.period;
      s = static_cast<int>(std::upper_bound(&k[0], &k[0] + unknowns + 1, t) - &k[0]) - 1;
      s = std::min(std::max(s, 0), unknowns - 1);
      zyge_splines::basisFunctions(ext, s, p, t, rows[i].v);
    }
    rows[i].first = s - p;
    rhs[i * 3 + 0] = q[i].x;
    rhs[i * 3 + 1] = q[i].y;
    rhs[i * 3 + 2] = q[i].z;
  }

  ZyArray<ZyGePoint3d> cps(unknowns, 8);
  if (solveCollocation(rows, p, periodic, rhs)) {
    for (int i = 0; i < unknowns; ++i) {
      cps.append(ZyGePoint3d(rhs[i * 3], rhs[i * 3 + 1], rhs[i * 3 + 2]));
    }
    m_degree = p;
    m_knots = k;
    m_controlPoints = cps;
    m_flags = periodic ? static_cast<std::uint16_t>(kFlagsSettled | kPeriodic) : kFlagsSettled;
  } else {
    // Coincident parameters: the polygon through the points, a degree-1
    // curve (a repeated knot where two parameters coincide).
    ZyGeKnotVector lin(ZyGeContext::gTol.pointTol);
    lin.append(u[0]);
    for (int i = 0; i < n; ++i) lin.append(u[i]);
    lin.append(u[n - 1]);
    m_degree = 1;
    m_knots = lin;
    m_controlPoints = q;
    m_flags = kFlagsSettled;
  }
  m_weights.setLogicalLength(0);
  setNaturalInterval();
}
