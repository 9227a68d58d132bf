#include <algorithm>
#include <cmath>
#include <limits>

#include "nm_bound.h"
#include "numerics/nm_bound_detail.h"

using nm_bound_detail::Feasibility;
using nm_bound_detail::kEquation;
using nm_bound_detail::kStructural;

namespace {

// Directions shorter (squared) than this fraction of the longest one in the
// range carry no usable orientation (a cusp's vanishing tangent). Relative,
// so that a slowly parametrised curve bounds its cone like a fast one.
constexpr double kMinDirSq = 1e-12;
// A direction whose sine from the axis exceeds this leaves no finite
// cross-section: the cone would open to a half-space.
constexpr double kMaxSine = 0.9999999;

double maxAbs(const NmVector& v) {
  double m = 0.0;
  for (int i = 0; i < v.dim(); ++i) {
    const double a = std::fabs(v[i]);
    if (!(a <= m)) m = a;  // NaN sticks
  }
  return m;
}

// a x b of two 3-vectors.
NmVector cross(const NmVector& a, const NmVector& b) {
  NmVector c(3);
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------
// NmBoundCone

NmBoundCone::NmBoundCone() : m_k(0) {}

NmBoundCone::NmBoundCone(int n, const double* c) : m_k(0) { set(n, c); }

NmBoundCone::NmBoundCone(int n, const double* c, int k, const double* const* g) : m_k(0) {
  set(n, c, k, g);
}

NmBoundCone::~NmBoundCone() = default;

NmBoundCone& NmBoundCone::set() {
  m_centre.reset(0);
  m_k = 0;
  m_g1.reset(0);
  m_g2.reset(0);
  return *this;
}

NmBoundCone& NmBoundCone::set(int n, const double* c) {
  set();
  if (n < 1 || c == nullptr) return *this;
  bool zero = true;
  for (int i = 0; i < n; ++i) zero = zero && c[i] == 0.0;
  if (!zero) m_centre.reset(n, c);
  return *this;
}

NmBoundCone& NmBoundCone::set(int n, const double* c, int k, const double* const* g) {
  set(n, c);
  if (isEmpty() || k < 1 || g == nullptr) return *this;
  k = std::min(k, 2);
  m_g1.reset(n, g[0]);
  if (k == 2) m_g2.reset(n, g[1]);
  m_k = k;
  // A centre inside the cross-section (the hull of the points +-g_j) means
  // the cone holds the zero direction: it bounds nothing.
  NmVector base = -m_g1;
  NmVector edges[2];
  if (k == 1) {
    edges[0] = 2.0 * m_g1;
  } else {
    edges[0] = m_g1 - m_g2;
    edges[1] = m_g1 + m_g2;
  }
  NmBoundBlock section;
  section.set(base, k, edges);
  if (section.contains(m_centre, 1e-12)) set();
  return *this;
}

double NmBoundCone::span() const {
  if (isEmpty() || m_k == 0) return 0.0;
  const double cc = m_centre * m_centre;
  double least = 1.0;
  for (int j = 0; j < m_k; ++j) {
    const NmVector& g = generator(j);
    const double gg = g * g, cg = m_centre * g;
    const double den = (cc + gg - 2.0 * cg) * (cc + gg + 2.0 * cg);
    // An edge of zero length has no direction: treat the cone as open.
    const double cosine = den > 0.0 ? (cc - gg) / std::sqrt(den) : -1.0;
    if (!(cosine >= least)) least = cosine;
  }
  return std::acos(std::min(1.0, std::max(-1.0, least)));
}

namespace {

// Whether v lies in the cone (centre c, generators g[0..k)); the undecided
// outcome of the tableau is reported as such.
Feasibility containment(const NmVector& c, int k, const NmVector* const* g, const double* v,
                        double tol) {
  const int n = c.dim();
  NmVector w(n, v);
  const double norm = maxAbs(w);
  if (std::isnan(norm)) return Feasibility::kUndecided;
  if (norm < tol) return Feasibility::kFeasible;  // the zero vector lies in every cone
  w /= norm;
  if (k == 0) {
    const double cw = c * w, cc = c * c, ww = w * w;
    return cw > (1.0 - tol) * std::sqrt(cc * ww) ? Feasibility::kFeasible
                                                 : Feasibility::kInfeasible;
  }
  // w as a non-negative combination of the edges c - g_j, c + g_j.
  NmMatrix a(n, 2 * k);
  NmIntVec rowKind(n), colKind(2 * k);
  for (int i = 0; i < n; ++i) {
    rowKind[i] = kEquation;
    for (int j = 0; j < k; ++j) {
      a(i, 2 * j) = c[i] - (*g[j])[i];
      a(i, 2 * j + 1) = c[i] + (*g[j])[i];
    }
  }
  for (int j = 0; j < 2 * k; ++j) colKind[j] = kStructural;
  return nm_bound_detail::feasibility(a, w, rowKind, colKind, tol);
}

}  // namespace

bool NmBoundCone::containVec(const double* v, double tol) const {
  if (isEmpty() || v == nullptr) return false;
  const NmVector* g[2] = {&m_g1, &m_g2};
  return containment(m_centre, m_k, g, v, tol) == Feasibility::kFeasible;
}

bool NmBoundCone::containDir(const double* v, double tol) const {
  if (isEmpty() || v == nullptr) return false;
  if (containVec(v, tol)) return true;
  NmVector minus(dim(), v);
  minus.negate();
  return containVec(minus.data(), tol);
}

NmBoundCone NmBoundCone::opposite() const {
  NmBoundCone o(*this);
  o.m_centre.negate();
  return o;
}

NmBoundCone NmBoundCone::dual() const {
  NmBoundCone d;
  const int n = dim();
  if (n == 3 && m_k == 2) {
    d.m_centre = cross(m_g1, m_g2);
    if (d.m_centre * m_centre < 0) d.m_centre.negate();
    d.m_g1 = cross(m_centre, m_g1 - m_g2);
    d.m_g2 = cross(m_centre, m_g1 + m_g2);
    d.m_k = 2;
  } else if (n == 2 && m_k == 1) {
    d.m_centre.reset(2);
    d.m_centre[0] = m_g1[1];
    d.m_centre[1] = -m_g1[0];
    if (d.m_centre * m_centre < 0) d.m_centre.negate();
    d.m_g1.reset(2);
    d.m_g1[0] = -m_centre[1];
    d.m_g1[1] = m_centre[0];
    d.m_k = 1;
  }
  return d;
}

bool NmBoundCone::isDisjoint(const NmBoundCone& other, double tol) const {
  const int n = dim();
  if (n < 1 || other.dim() != n) return false;
  // A single direction against a cone: disjoint only when proven outside.
  if (other.m_k == 0) {
    const NmVector* g[2] = {&m_g1, &m_g2};
    return containment(m_centre, m_k, g, other.m_centre.data(), tol) == Feasibility::kInfeasible;
  }
  if (m_k == 0) {
    const NmVector* g[2] = {&other.m_g1, &other.m_g2};
    return containment(other.m_centre, other.m_k, g, m_centre.data(), tol) ==
           Feasibility::kInfeasible;
  }
  if (maxAbs(m_centre) < tol || maxAbs(other.m_centre) < tol) return false;
  // A common direction: sum a_j (edges of this) = sum b_j (edges of other),
  // with the weights of this cone normalised to sum 1.
  const int ka = 2 * m_k, kb = 2 * other.m_k;
  NmMatrix a(n + 1, ka + kb);
  NmVector b(n + 1);
  NmIntVec rowKind(n + 1), colKind(ka + kb);
  const NmVector* ga[2] = {&m_g1, &m_g2};
  const NmVector* gb[2] = {&other.m_g1, &other.m_g2};
  for (int i = 0; i < n; ++i) {
    rowKind[i] = kEquation;
    for (int j = 0; j < m_k; ++j) {
      a(i, 2 * j) = m_centre[i] - (*ga[j])[i];
      a(i, 2 * j + 1) = m_centre[i] + (*ga[j])[i];
    }
    for (int j = 0; j < other.m_k; ++j) {
      a(i, ka + 2 * j) = -(other.m_centre[i] - (*gb[j])[i]);
      a(i, ka + 2 * j + 1) = -(other.m_centre[i] + (*gb[j])[i]);
    }
  }
  rowKind[n] = kEquation;
  for (int j = 0; j < ka; ++j) a(n, j) = 1.0;
  b[n] = 1.0;
  for (int j = 0; j < ka + kb; ++j) colKind[j] = kStructural;
  // Only a proven infeasibility separates; an undecided tableau does not.
  return nm_bound_detail::feasibility(a, b, rowKind, colKind, tol) == Feasibility::kInfeasible;
}

bool NmBoundCone::isSeparable(const NmBoundCone& other, double tol) const {
  return isDisjoint(other, tol) && isDisjoint(other.opposite(), tol);
}

NmBoundCone& NmBoundCone::operator*=(const NmMatrix& m) {
  const int n = dim();
  if (n < 1 || m.colDim() != n || m.rowDim() < 1) return *this;
  const int r = m.rowDim();
  if (r >= n) {
    m_centre = m * m_centre;
    if (m_k >= 1) m_g1 = m * m_g1;
    if (m_k >= 2) m_g2 = m * m_g2;
    return *this;
  }
  // Fewer dimensions: the image of the cone is spanned by the images of its
  // edges c - g_j, c + g_j (and of c itself); refit a cone to those.
  NmList list(2 * r);
  NmVector rec(2 * r);
  auto add = [&](const NmVector& dir) {
    const NmVector img = m * dir;
    for (int i = 0; i < r; ++i) rec[r + i] = img[i];
    list.append(rec);
  };
  add(m_centre);
  const NmVector* g[2] = {&m_g1, &m_g2};
  for (int j = 0; j < m_k; ++j) {
    add(m_centre - *g[j]);
    add(m_centre + *g[j]);
  }
  NmBoundCone fitted;
  (void)getBoundCone(list, r, 0, list.last(), fitted);  // a folded fit still bounds +-directions
  *this = fitted;
  return *this;
}

// ---------------------------------------------------------------------------
// Fit

bool getBoundCone(NmList& list, int n, int first, int last, NmBoundCone& cone) {
  cone.set();
  if (n < 1 || n > 3 || list.dim() < 2 * n || first < 0 || last < 0 || first >= list.count() ||
      last >= list.count()) {
    return false;
  }
  NmVector rec(list.dim());
  NmVector u(n);
  // The length of the current record's direction, which is left in u
  // divided by its largest component: a tangent past 1e154 (a parameter
  // span of 1e-160) would overflow the plain sum of squares. NaN when a
  // component is not finite.
  double scaledNorm = 0.0;  // the norm of u as scaledLength leaves it
  auto scaledLength = [&]() {
    double big = 0.0;
    for (int i = 0; i < n; ++i) {
      const double c = std::fabs(rec[n + i]);
      if (!std::isfinite(c)) return std::numeric_limits<double>::quiet_NaN();
      big = std::max(big, c);
    }
    if (!(big > 0.0)) return 0.0;
    double uu = 0.0;
    for (int i = 0; i < n; ++i) {
      u[i] = rec[n + i] / big;
      uu += u[i] * u[i];
    }
    scaledNorm = std::sqrt(uu);
    return big * scaledNorm;
  };
  double longest = 0.0;  // largest finite direction length
  nm_bound_detail::walkRange(list, first, last, rec, [&](int) {
    const double len = scaledLength();
    if (std::isfinite(len) && len > longest) longest = len;
  });
  const double shortest = std::sqrt(kMinDirSq) * longest;
  // u = the unit direction of the current record; false when too short.
  auto direction = [&]() {
    const double len = scaledLength();
    if (!(len > 0.0) || !(len >= shortest) || !std::isfinite(len)) return false;
    u /= scaledNorm;
    return true;
  };

  // Principal axis of the directions: the dominant eigenvector of sum u uT.
  NmMatrix mm(n);
  int used = 0;
  nm_bound_detail::walkRange(list, first, last, rec, [&](int) {
    if (!direction()) return;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) mm(i, j) += u[i] * u[j];
    }
    ++used;
  });
  if (used == 0) return false;
  NmVector values;
  if (!mm.eigensystem(values) || values.dim() != n) return false;
  int top = 0;
  for (int j = 1; j < n; ++j) {
    if (values[j] > values[top]) top = j;
  }
  const NmVector axis = mm.column(top);
  NmVector side[2];
  for (int j = 0; j < n - 1; ++j) side[j] = mm.column((top + 1 + j) % n);

  // Fold every direction onto the side of the axis where the first one lies,
  // and measure how far the directions open along each side axis: the sine
  // of the widest angle (|u . o_j|), and the tangent of the widest angle in
  // the plane of the axis and that side axis (|u . o_j| / |u . a|).
  double s = 0.0;
  bool firstDir = true, folded = false;
  double sine[2] = {0.0, 0.0}, tangent[2] = {0.0, 0.0};
  double leastCos = 1.0;  // smallest |u . a|
  nm_bound_detail::walkRange(list, first, last, rec, [&](int) {
    if (!direction()) return;
    double ua = u * axis;
    if (firstDir) {
      s = ua;
      firstDir = false;
    } else if (ua * s <= 0.0) {
      u.negate();
      ua = -ua;
      folded = true;
    }
    const double ca = std::fabs(ua);
    if (ca < leastCos) leastCos = ca;
    for (int j = 0; j < n - 1; ++j) {
      const double uo = std::fabs(u * side[j]);
      sine[j] = std::max(sine[j], uo);
      if (ca > 0.0) tangent[j] = std::max(tangent[j], uo / ca);
    }
  });
  for (int j = 0; j < n - 1; ++j) {
    if (!(sine[j] <= kMaxSine)) return false;
  }
  // Off both side axes a direction can stand almost square to the axis with
  // neither side component near 1; the same opening limit applies to it.
  if (!(leastCos >= std::sqrt(1.0 - kMaxSine * kMaxSine))) return false;

  double half[2] = {0.0, 0.0};
  if (n == 2) {
    half[0] = sine[0] / std::sqrt(1.0 - sine[0] * sine[0]);
  } else if (n == 3) {
    // Half-widths of the rectangular cross-section at unit distance along
    // the axis: the largest side components of u / (u . a).
    half[0] = tangent[0];
    half[1] = tangent[1];
  }
  NmVector c(axis);
  if (s < 0.0) c.negate();
  if (n == 1) {
    cone.set(1, c.data());
  } else if (n == 2) {
    const NmVector g1 = half[0] * side[0];
    const double* g[1] = {g1.data()};
    cone.set(2, c.data(), 1, g);
  } else {
    const NmVector a1 = half[0] * side[0], a2 = half[1] * side[1];
    const NmVector g1 = a1 - a2, g2 = a1 + a2;
    const double* g[2] = {g1.data(), g2.data()};
    cone.set(3, c.data(), 2, g);
  }
  return !folded;
}
