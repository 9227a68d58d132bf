#include <algorithm>
#include <cmath>
#include <vector>

#include "nm_bound.h"
#include "numerics/nm_bound_detail.h"

using nm_bound_detail::Feasibility;
using nm_bound_detail::kEquation;
using nm_bound_detail::kSlack;
using nm_bound_detail::kStructural;

namespace nm_bound_detail {

Feasibility feasibility(NmMatrix& a, NmVector& b, NmIntVec& rowKind, NmIntVec& colKind,
                        double tol) {
  const int m = a.rowDim(), n = a.colDim();
  if (b.dim() < m || rowKind.dim() < m || colKind.dim() < n || std::isnan(tol)) {
    return Feasibility::kUndecided;
  }
  for (int i = 0; i < m; ++i) {
    if (std::isnan(b[i])) return Feasibility::kUndecided;
    for (int j = 0; j < n; ++j) {
      if (std::isnan(a(i, j))) return Feasibility::kUndecided;
    }
  }
  if (!a.exequal(b, rowKind, colKind, tol)) return Feasibility::kInfeasible;
  if (m * n * 2 < 1) return Feasibility::kInfeasible;
  auto restricted = [](int kind) { return kind == kSlack || kind == kStructural; };
  const int passes = 2 * m * n;
  for (int pass = 0; pass < passes; ++pass) {
    // The most negative sign-restricted row variable...
    double smallest = 1.0;
    int r = -1;
    for (int i = 0; i < m; ++i) {
      if (restricted(rowKind[i]) && b[i] < smallest) {
        smallest = b[i];
        r = i;
      }
    }
    if (r < 0 || smallest > -tol) return Feasibility::kFeasible;
    // ...is raised by the column that lowers its row the most.
    double least = 1.0;
    int s = -1;
    for (int j = 0; j < n; ++j) {
      if (restricted(colKind[j]) && a(r, j) < least) {
        least = a(r, j);
        s = j;
      }
    }
    if (s < 0 || least > -tol) return Feasibility::kInfeasible;
    a.pivot(b, rowKind, colKind, r, s, tol);
  }
  return Feasibility::kUndecided;
}

}  // namespace nm_bound_detail

namespace {

// Fraction of an axis range added at each end of a fitted block.
constexpr double kWiden = 0.01;
// A fit whose probes and widening add more than this fraction of the raw
// range is rejected: the curve may bulge beyond the block between samples.
constexpr double kMaxBulge = 0.125;
// The bulge check only applies to ranges of at most this many samples.
constexpr int kMaxCheckedSamples = 1000;
// In a direction the points do not spread in, a step along the tangents
// may leave the block by this much plus this share of the step's length
// (a straight piece's tangents are off its line by rounding only).
constexpr double kFlatSlack = 1e-12;
constexpr double kFlatTangent = 1e-9;

// Containment tableau: base + sum t_j edge_j = x with 0 <= t_j <= 1.
Feasibility containment(const NmVector& base, int k, const NmVector* edges, const double* x,
                        double tol) {
  const int n = base.dim();
  NmMatrix a(n + k, k);
  NmVector b(n + k);
  NmIntVec rowKind(n + k), colKind(k);
  for (int i = 0; i < n; ++i) {
    rowKind[i] = kEquation;
    b[i] = x[i] - base[i];
    for (int j = 0; j < k; ++j) a(i, j) = edges[j][i];
  }
  for (int j = 0; j < k; ++j) {
    rowKind[n + j] = kSlack;
    a(n + j, j) = 1.0;
    b[n + j] = 1.0;
    colKind[j] = kStructural;
  }
  return nm_bound_detail::feasibility(a, b, rowKind, colKind, tol);
}

// True when m maps every coordinate axis onto a coordinate axis (at most one
// non-zero per row and per column): the image of a box is then the box of
// its mapped corners.
bool preservesAxes(const NmMatrix& m) {
  for (int i = 0; i < m.rowDim(); ++i) {
    int nz = 0;
    for (int j = 0; j < m.colDim(); ++j) nz += m(i, j) != 0.0;
    if (nz > 1) return false;
  }
  for (int j = 0; j < m.colDim(); ++j) {
    int nz = 0;
    for (int i = 0; i < m.rowDim(); ++i) nz += m(i, j) != 0.0;
    if (nz > 1) return false;
  }
  return true;
}

double maxNormDiff(const NmVector& a, const NmVector& b) {
  double m = 0.0;
  for (int i = 0; i < a.dim(); ++i) {
    const double d = std::fabs(a[i] - b[i]);
    if (!(d <= m)) m = d;  // NaN sticks
  }
  return m;
}

}  // namespace

// ---------------------------------------------------------------------------
// NmBoundBlock

NmBoundBlock::NmBoundBlock() : m_k(0), m_edges(nullptr) {}

NmBoundBlock::NmBoundBlock(int n) : m_base(n), m_k(0), m_edges(nullptr) {}

NmBoundBlock::NmBoundBlock(int n, const double* p) : NmBoundBlock() { set(n, p); }

NmBoundBlock::NmBoundBlock(int n, const double* base, int k, const double* const* edges)
    : NmBoundBlock() {
  set(n, base, k, edges);
}

NmBoundBlock::NmBoundBlock(const NmBoundBlock& other) : NmBoundBlock() { *this = other; }

NmBoundBlock& NmBoundBlock::operator=(const NmBoundBlock& other) {
  if (&other == this) return *this;
  m_base = other.m_base;
  m_corner = other.m_corner;
  NmVector* edges = other.m_k > 0 ? new NmVector[other.m_k] : nullptr;
  for (int j = 0; j < other.m_k; ++j) edges[j] = other.m_edges[j];
  clearEdges();
  m_edges = edges;
  m_k = other.m_k;
  return *this;
}

NmBoundBlock::~NmBoundBlock() { clearEdges(); }

void NmBoundBlock::clearEdges() {
  delete[] m_edges;
  m_edges = nullptr;
  m_k = 0;
}

NmBoundBlock& NmBoundBlock::set(int n, const double* p) {
  m_base.reset(n, p);
  m_corner.reset(0);
  clearEdges();
  return *this;
}

NmBoundBlock& NmBoundBlock::set(int n, const double* p, const double* q) {
  if (p == nullptr || q == nullptr) return set(n, p != nullptr ? p : q);
  m_base.reset(n);
  m_corner.reset(n);
  for (int i = 0; i < m_base.dim(); ++i) {
    m_base[i] = q[i] < p[i] ? q[i] : p[i];
    m_corner[i] = q[i] < p[i] ? p[i] : q[i];
  }
  clearEdges();
  return *this;
}

NmBoundBlock& NmBoundBlock::set(int n, const double* base, int k, const double* const* edges) {
  set(n, base);
  if (k < 1 || edges == nullptr) return *this;
  m_edges = new NmVector[k];
  m_k = k;
  for (int j = 0; j < k; ++j) m_edges[j].reset(m_base.dim(), edges[j]);
  return *this;
}

NmBoundBlock& NmBoundBlock::set(const NmVector& base, int k, const NmVector* edges) {
  const int n = base.dim();
  set(n, base.data());
  if (k < 1 || edges == nullptr) return *this;
  m_edges = new NmVector[k];
  m_k = k;
  for (int j = 0; j < k; ++j) {
    m_edges[j].reset(n);
    for (int i = 0; i < std::min(n, edges[j].dim()); ++i) m_edges[j][i] = edges[j][i];
  }
  return *this;
}

double NmBoundBlock::span() const { return std::sqrt(spanSquared()); }

double NmBoundBlock::spanSquared() const {
  if (isBox()) {
    double side = 0.0;
    for (int i = 0; i < dim(); ++i) side = std::max(side, m_corner[i] - m_base[i]);
    return side * side;
  }
  double longest = 0.0;
  for (int j = 0; j < m_k; ++j) longest = std::max(longest, m_edges[j] * m_edges[j]);
  return longest;
}

NmBoundBlock& NmBoundBlock::operator+=(const NmVector& t) {
  m_base += t;
  if (isBox()) m_corner += t;
  return *this;
}

NmBoundBlock& NmBoundBlock::operator*=(const NmMatrix& m) {
  const int n = dim();
  if (n < 1 || m.colDim() != n || m.rowDim() < 1) return *this;
  if (isBox()) {
    if (preservesAxes(m)) {
      m_base = m * m_base;
      m_corner = m * m_corner;
      for (int i = 0; i < m_base.dim(); ++i) {
        if (m_corner[i] < m_base[i]) std::swap(m_corner[i], m_base[i]);
      }
      return *this;
    }
    // A rotated or sheared box is no longer axis-aligned: keep it exact as
    // the parallelepiped of its mapped axis edges.
    NmBoundBlock p;
    boxAsParallelepiped(p);
    *this = p;
  }
  m_base = m * m_base;
  for (int j = 0; j < m_k; ++j) m_edges[j] = m * m_edges[j];
  return *this;
}

void NmBoundBlock::boxAsParallelepiped(NmBoundBlock& out) const {
  const int n = dim();
  std::vector<NmVector> edges(n, NmVector(n));
  for (int i = 0; i < n; ++i) edges[i][i] = m_corner[i] - m_base[i];
  out.set(m_base, n, edges.data());
}

void NmBoundBlock::extend(const double* p) {
  const int n = dim();
  if (n < 1 || p == nullptr) return;
  if (isBox()) {
    for (int i = 0; i < n; ++i) {
      m_base[i] = std::min(m_base[i], p[i]);
      m_corner[i] = std::max(m_corner[i], p[i]);
    }
    return;
  }
  NmVector v(n);
  for (int i = 0; i < n; ++i) v[i] = p[i] - m_base[i];
  if (m_k > 0) {
    // Edge weights of p by least squares; p is in the block's span when they
    // reproduce it.
    NmMatrix e(n, m_k);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < m_k; ++j) e(i, j) = m_edges[j][i];
    }
    NmVector c(v);
    if (e.solve(c, 1e-12) && c.dim() == m_k) {
      NmVector r(v);
      for (int j = 0; j < m_k; ++j) {
        for (int i = 0; i < n; ++i) r[i] -= c[j] * m_edges[j][i];
      }
      if (r.vecAbs() <= 1e-12) {
        for (int j = 0; j < m_k; ++j) {
          if (c[j] < 0) {
            for (int i = 0; i < n; ++i) m_base[i] += c[j] * m_edges[j][i];
            m_edges[j] *= 1.0 - c[j];
          } else if (c[j] > 1) {
            m_edges[j] *= c[j];
          }
        }
        return;
      }
    }
  }
  // Off the span: the edge from base to p joins the block.
  NmVector* edges = new NmVector[m_k + 1];
  for (int j = 0; j < m_k; ++j) edges[j] = m_edges[j];
  edges[m_k] = v;
  const int k = m_k + 1;
  clearEdges();
  m_edges = edges;
  m_k = k;
}

bool NmBoundBlock::contains(const double* x, double tol) const {
  const int n = dim();
  if (n < 1 || x == nullptr) return false;
  if (isBox()) {
    for (int i = 0; i < n; ++i) {
      if (!(m_base[i] <= x[i] && x[i] <= m_corner[i])) return false;
    }
    return true;
  }
  return containment(m_base, m_k, m_edges, x, tol) == Feasibility::kFeasible;
}

bool NmBoundBlock::contains(const NmVector& x, double tol) const {
  if (x.dim() < dim()) return false;
  return contains(x.data(), tol);
}

bool NmBoundBlock::isDisjoint(const NmBoundBlock& other, double tol) const {
  const int n = dim();
  if (n < 1 || other.dim() != n) return false;
  if (isBox() && other.isBox()) {
    for (int i = 0; i < n; ++i) {
      if (m_corner[i] < other.m_base[i] || m_base[i] > other.m_corner[i]) return true;
    }
    return false;
  }
  if (isBox() || other.isBox()) {
    NmBoundBlock a, b;
    if (isBox()) {
      boxAsParallelepiped(a);
    } else {
      a = *this;
    }
    if (other.isBox()) {
      other.boxAsParallelepiped(b);
    } else {
      b = other;
    }
    return a.isDisjoint(b, tol);
  }
  if (isPoint() && other.isPoint()) return maxNormDiff(m_base, other.m_base) > tol;
  if (isPoint()) {
    return containment(other.m_base, other.m_k, other.m_edges, m_base.data(), tol) ==
           Feasibility::kInfeasible;
  }
  if (other.isPoint()) {
    return containment(m_base, m_k, m_edges, other.m_base.data(), tol) == Feasibility::kInfeasible;
  }
  // base + sum s_j e_j = other.base + sum t_j f_j with every weight in [0, 1].
  const int ka = m_k, kb = other.m_k, k = ka + kb;
  NmMatrix a(n + k, k);
  NmVector b(n + k);
  NmIntVec rowKind(n + k), colKind(k);
  for (int i = 0; i < n; ++i) {
    rowKind[i] = kEquation;
    b[i] = other.m_base[i] - m_base[i];
    for (int j = 0; j < ka; ++j) a(i, j) = m_edges[j][i];
    for (int j = 0; j < kb; ++j) a(i, ka + j) = -other.m_edges[j][i];
  }
  for (int j = 0; j < k; ++j) {
    rowKind[n + j] = kSlack;
    a(n + j, j) = 1.0;
    b[n + j] = 1.0;
    colKind[j] = kStructural;
  }
  // Only a proven infeasibility separates; an undecided tableau does not.
  return nm_bound_detail::feasibility(a, b, rowKind, colKind, tol) == Feasibility::kInfeasible;
}

bool NmBoundBlock::traceXRay(const NmVector& x, double tol) const {
  const int n = dim();
  if (n < 1 || x.dim() < n) return false;
  if (isBox()) {
    if (!(m_corner[0] >= x[0])) return false;
    for (int i = 1; i < n; ++i) {
      if (!(m_base[i] <= x[i] && x[i] <= m_corner[i])) return false;
    }
    return true;
  }
  // base + sum t_j edge_j = x + s e_0 with t_j in [0, 1] and s >= 0.
  const int k = m_k;
  NmMatrix a(n + k, k + 1);
  NmVector b(n + k);
  NmIntVec rowKind(n + k), colKind(k + 1);
  for (int i = 0; i < n; ++i) {
    rowKind[i] = kEquation;
    b[i] = x[i] - m_base[i];
    for (int j = 0; j < k; ++j) a(i, j) = m_edges[j][i];
  }
  a(0, k) = -1.0;
  for (int j = 0; j < k; ++j) {
    rowKind[n + j] = kSlack;
    a(n + j, j) = 1.0;
    b[n + j] = 1.0;
  }
  for (int j = 0; j <= k; ++j) colKind[j] = kStructural;
  return nm_bound_detail::feasibility(a, b, rowKind, colKind, tol) == Feasibility::kFeasible;
}

// ---------------------------------------------------------------------------
// Oriented fit

bool getBoundBlock(NmList& list, int n, int first, int last, double h, NmBoundBlock& result,
                   double swell) {
  if (n < 1 || list.dim() < 2 * n || first < 0 || last < 0 || first >= list.count() ||
      last >= list.count()) {
    return false;
  }
  NmVector rec(list.dim());
  auto walk = [&](auto&& visit) { nm_bound_detail::walkRange(list, first, last, rec, visit); };

  // Mean and scatter matrix of the points, both of the points divided by
  // their largest coordinate: the axes do not depend on the scale, and
  // coordinates beyond 1e154 would overflow the squares (a fit that always
  // fails sends the caller refining its samples to no purpose).
  int count = 0;
  double scale = 0.0;
  walk([&](int) {
    for (int i = 0; i < n; ++i) scale = std::max(scale, std::fabs(rec[i]));
    ++count;
  });
  if (count < 1 || !std::isfinite(scale)) return false;
  if (!(scale > 0.0)) scale = 1.0;  // all at the origin (or NaN: caught below)
  NmVector mean(n);
  walk([&](int) {
    for (int i = 0; i < n; ++i) mean[i] += rec[i] / scale;
  });
  mean /= static_cast<double>(count);
  NmMatrix s(n);
  walk([&](int) {
    for (int i = 0; i < n; ++i) {
      const double di = rec[i] / scale - mean[i];
      for (int j = i; j < n; ++j) s(i, j) += di * (rec[j] / scale - mean[j]);
    }
  });
  const NmVector unitMean(mean);
  mean *= scale;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < i; ++j) s(i, j) = s(j, i);
    for (int j = i; j < n; ++j) {
      if (!std::isfinite(s(i, j))) return false;
    }
  }

  NmVector values;
  if (!s.eigensystem(values) || values.dim() != n) return false;
  std::vector<NmVector> axis(n);
  int k = 0;
  for (int j = 0; j < n; ++j) {
    if (values[j] > 0.0) axis[k++] = s.column(j);
  }
  // Directions in which the points do not spread at all (samples that
  // happen to lie on one line, or all at one point): the block has no
  // extent there, yet the curve may leave between the samples, as a wave
  // sampled at its zeros does. The interior samples' tangents say how far
  // it can go in one step (as in the bulge probe below, the ends' tangents
  // are not read: a short ramp into the piece would count for a whole
  // step); beyond the rounding of a straight piece's tangent (1e-9 of its
  // speed) the samples cannot be trusted and the fit fails, so that the
  // caller refines them.
  if (k < n && count <= kMaxCheckedSamples) {
    for (int j = 0; j < n; ++j) {
      if (values[j] > 0.0) continue;
      const NmVector e = s.column(j);
      double off = 0.0, speed = 0.0;
      walk([&](int at) {
        if (at == first || at == last) return;
        double de = 0.0, dd = 0.0;
        for (int i = 0; i < n; ++i) {
          de += e[i] * rec[n + i];
          dd += rec[n + i] * rec[n + i];
        }
        off = std::max(off, std::fabs(de));
        speed = std::max(speed, std::sqrt(dd));
      });
      if (!(2.0 * h * off <= kFlatSlack + kFlatTangent * 2.0 * h * speed)) return false;
    }
  }
  if (k == 0) {
    result.set(n, mean.data());
    return true;
  }

  // Extent along each axis, with the samples attaining it.
  NmVector lo(k), hi(k), rawLo(k), rawHi(k);
  NmIntVec loAt(k), hiAt(k);
  bool firstPoint = true;
  walk([&](int at) {
    for (int j = 0; j < k; ++j) {
      double t = 0.0;
      for (int i = 0; i < n; ++i) t += axis[j][i] * (rec[i] / scale - unitMean[i]);
      t *= scale;
      if (firstPoint || t < lo[j]) {
        lo[j] = t;
        loAt[j] = at;
      }
      if (firstPoint || t > hi[j]) {
        hi[j] = t;
        hiAt[j] = at;
      }
    }
    firstPoint = false;
  });
  rawLo = lo;
  rawHi = hi;

  // Bulge probe: at an interior extreme sample the curve may reach further
  // between its neighbours; step 2h along the tangent both ways.
  for (int j = 0; j < k; ++j) {
    for (int end = 0; end < 2; ++end) {
      const int at = end == 0 ? loAt[j] : hiAt[j];
      if (at == first || at == last) continue;
      list.object(at, rec);
      double t = 0.0, dt = 0.0;
      for (int i = 0; i < n; ++i) {
        t += axis[j][i] * (rec[i] / scale - unitMean[i]);
        dt += axis[j][i] * rec[n + i];
      }
      t *= scale;
      for (const double probe : {t + 2.0 * h * dt, t - 2.0 * h * dt}) {
        if (end == 0 && probe < lo[j]) lo[j] = probe;
        if (end == 1 && probe > hi[j]) hi[j] = probe;
      }
    }
  }
  for (int j = 0; j < k; ++j) {
    const double len = hi[j] - lo[j];
    lo[j] -= kWiden * len;
    hi[j] += kWiden * len;
  }
  if (count <= kMaxCheckedSamples) {
    for (int j = 0; j < k; ++j) {
      const double added = (rawLo[j] - lo[j]) + (hi[j] - rawHi[j]);
      if (!(added <= kMaxBulge * (rawHi[j] - rawLo[j]) + 1e-12)) return false;
    }
  }

  NmVector base(mean);
  std::vector<NmVector> edges(k);
  for (int j = 0; j < k; ++j) {
    for (int i = 0; i < n; ++i) base[i] += lo[j] * axis[j][i];
    edges[j] = (hi[j] - lo[j]) * axis[j];
  }
  for (int j = 0; j < k; ++j) {
    for (int i = 0; i < n; ++i) base[i] -= swell * edges[j][i];
    edges[j] *= 1.0 + 2.0 * swell;
  }
  result.set(base, k, edges.data());
  return true;
}
