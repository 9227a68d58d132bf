#include "nm_funcn.h"

#include "numerics/nm_line_adapters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kDblEpsilon = 2.220446049250313e-16;
// Conjugate-gradient iteration cap.
constexpr int kMaxIterations = 66;
// Halvings of a ray segment. A segment starts at most 1 / tol long and ends
// below tol; from the largest double to the smallest positive one takes
// fewer than 2100 halvings, so the cap only stops non-finite input.
constexpr int kMaxHalvings = 2100;
// Line searches give up as stalled after this many unproductive steps.
constexpr int kMaxSmallSteps = 4;

inline double quietNaN() { return std::numeric_limits<double>::quiet_NaN(); }

// x + t d over x's dimension.
NmVector along(const NmVector& x, const NmVector& d, double t) {
  NmVector y(x);
  for (int i = 0; i < y.dim(); ++i) y[i] += t * d[i];
  return y;
}

void clampInto(NmVector& x, const NmVector& lo, const NmVector& hi, int n) {
  for (int i = 0; i < n; ++i) x[i] = std::min(std::max(x[i], lo[i]), hi[i]);
}

bool allSmall(const NmVector& d, int n, double limit) {
  for (int i = 0; i < n; ++i) {
    if (!(std::fabs(d[i]) <= limit)) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Line adapters

double compute1(void* h, double t) {
  const Handle1* line = static_cast<const Handle1*>(h);
  return line->fn(along(line->p, line->d, t));
}

double computeD1(void* h, double t) {
  const HandleD1* line = static_cast<const HandleD1*>(static_cast<const Handle1*>(h));
  const NmVector g = line->grad(line->fn.handle(), along(line->p, line->d, t));
  return g * line->d;
}

// ---------------------------------------------------------------------------
// NmFuncN

NmFuncN::NmFuncN() : m_dim(0), m_handle(nullptr), m_f(nullptr) {}

NmFuncN::NmFuncN(void* handle, int n, Computer f, const NmVector& lo, const NmVector& hi)
    : m_dim(n < 0 ? 0 : n), m_handle(handle), m_f(f), m_lo(lo), m_hi(hi) {}

NmFuncN::NmFuncN(const NmFuncN& other) = default;
NmFuncN& NmFuncN::operator=(const NmFuncN& other) = default;
NmFuncN::~NmFuncN() = default;

void NmFuncN::bracket(NmVector& lo, NmVector& hi) const {
  lo = m_lo;
  hi = m_hi;
}

void NmFuncN::setBracket(const NmVector& lo, const NmVector& hi) {
  m_lo = lo;
  m_hi = hi;
}

int NmFuncN::minOnRay(NmVector& x, NmVector& d, double& f, double tol) const {
  const int n = m_dim;
  if (m_f == nullptr || x.dim() < n || d.dim() < n || m_lo.dim() < n || m_hi.dim() < n) {
    f = quietNaN();
    return kRayFailed;
  }
  f = (*this)(x);
  if (!(tol > 0.0) || !std::isfinite(1.0 / tol)) return kRayFailed;

  // Longest step that keeps x within the box widened by 10 tol.
  double tMax = 1.0 / tol;
  for (int i = 0; i < n; ++i) {
    if ((x[i] < m_lo[i] + tol && d[i] < 0) || (x[i] > m_hi[i] - tol && d[i] > 0)) d[i] = 0.0;
    if (std::fabs(d[i]) >= tol) {
      const double t1 = (m_lo[i] - 10.0 * tol - x[i]) / d[i];
      if (t1 >= 0.0 && t1 <= tMax) tMax = t1;
      const double t2 = (m_hi[i] + 10.0 * tol - x[i]) / d[i];
      if (t2 >= 0.0 && t2 <= tMax) tMax = t2;
    }
  }
  if (allSmall(d, n, 2.0 * tol)) return kRayNoDirection;

  Handle1 line{x, d, *this};
  NmFunc g(&line, compute1, 0.0, tMax);
  const double f0 = g(0.0);
  const double fT = g(tMax);
  f = fT;
  if (std::isnan(f0) || std::isnan(fT)) {
    f = f0;
    return kRayFailed;
  }
  double t = tMax;
  if (f0 <= fT) {
    // Shorten the step until it gets below the start value.
    double ft = fT;
    for (int step = 0; step < kMaxHalvings && ft >= f0 && t > tol; ++step) {
      t *= 0.5;
      ft = g(t);
      f = ft;
    }
  }
  if (t < 2.0 * tol) {
    f = f0;
    return kRayNoDecrease;
  }
  if (f0 <= fT) {
    double t0 = 0.0, t2 = tMax;
    if (g.minInBracket(t0, t, t2, f, tol)) {
      x = along(x, d, t);
      return kRayInterior;
    }
    f = f0;  // x stays where it was
    return kRayFailed;
  }
  x = along(x, d, tMax);
  f = fT;
  return kRayBoundary;
}

// ---------------------------------------------------------------------------
// NmFuncNC1

NmFuncNC1::NmFuncNC1() : NmFuncN(), m_grad(nullptr) {}

NmFuncNC1::NmFuncNC1(void* handle, int n, Computer f, Gradient grad, const NmVector& lo,
                     const NmVector& hi)
    : NmFuncN(handle, n, f, lo, hi), m_grad(grad) {}

NmFuncNC1::NmFuncNC1(const NmFuncNC1& other) = default;
NmFuncNC1& NmFuncNC1::operator=(const NmFuncNC1& other) = default;
NmFuncNC1::~NmFuncNC1() = default;

int NmFuncNC1::minOnRay(NmVector& x, NmVector& d, double& f, double tol) const {
  const int n = dim();
  if (computer() == nullptr || m_grad == nullptr || x.dim() < n || d.dim() < n || lo().dim() < n ||
      hi().dim() < n) {
    f = quietNaN();
    return kRayFailed;
  }
  f = (*this)(x);
  if (!(tol > 0.0) || !std::isfinite(1.0 / tol)) return kRayFailed;
  clampInto(x, lo(), hi(), n);

  // Longest step that stays in the box; blocked components are dropped.
  double tMax = 1.0 / tol;
  for (int i = 0; i < n; ++i) {
    if (d[i] < 0) {
      if (x[i] - lo()[i] < tol) {
        d[i] = 0.0;
      } else {
        const double t = (lo()[i] - x[i]) / d[i];
        if (t >= 0.0 && t < tMax) tMax = t;
      }
    } else if (d[i] > 0) {
      if (hi()[i] - x[i] < tol) {
        d[i] = 0.0;
      } else {
        const double t = (hi()[i] - x[i]) / d[i];
        if (t >= 0.0 && t < tMax) tMax = t;
      }
    }
  }
  if (allSmall(d, n, 2.0 * tol)) return kRayNoDirection;

  HandleD1 line;
  line.p = x;
  line.d = d;
  line.fn = *this;
  line.grad = m_grad;
  Handle1* base = &line;
  NmFuncC1 g(base, compute1, computeD1, 0.0, tMax);
  const double f0 = g(0.0);
  if (!(g.dCompute(0.0) < 0.0)) {  // not a descent direction (or NaN)
    f = f0;
    return kRayNoDecrease;
  }

  // Shorten the step while its end lies above the start; the last end above
  // the start closes the bracket on the right.
  double t = tMax;
  double fT = g(t);
  double right = tMax, fRight = fT;
  f = fT;
  for (int step = 0; step < kMaxHalvings && f0 < fT; ++step) {
    if (t < kDblEpsilon || fT - f0 < (std::fabs(f0) + std::fabs(fT)) * 100.0 * kDblEpsilon) {
      f = f0;
      return kRayNoDecrease;
    }
    right = t;
    fRight = fT;
    t *= 0.5;
    fT = g(t);
    f = fT;
  }
  if (std::isnan(f0) || std::isnan(fT)) {
    f = f0;
    return kRayFailed;
  }
  if (f0 <= fRight) {
    double t0 = 0.0, t2 = right;
    if (g.minInBracket(t0, t, t2, f, tol)) {
      x = along(x, d, t);
      clampInto(x, lo(), hi(), n);
      return kRayInterior;
    }
    f = f0;
    return kRayFailed;
  }
  x = along(x, d, tMax);
  clampInto(x, lo(), hi(), n);
  f = fT;
  return kRayBoundary;
}

bool NmFuncNC1::minimum(NmVector& x, double& f, double tol) const {
  const int n = dim();
  if (computer() == nullptr || m_grad == nullptr || x.dim() < n || lo().dim() < n ||
      hi().dim() < n) {
    f = quietNaN();
    return false;
  }
  clampInto(x, lo(), hi(), n);
  double fprev = (*this)(x);
  f = fprev;
  NmVector g = -gradient(x);
  NmVector h = g;
  NmVector d = h;
  int smallSteps = 0;
  for (int iter = 0; iter < kMaxIterations; ++iter) {
    const NmVector xOld = x;
    const int code = minOnRay(x, d, f, tol);
    // A step whose decrease is negligible against its length counts as a
    // stall; a few of them end the search.
    bool small = true;
    for (int i = 0; i < n && small; ++i) {
      small = tol * std::fabs(x[i] - xOld[i]) >= 2.0 * std::fabs(f - fprev);
    }
    if (small && ++smallSteps >= kMaxSmallSteps) return true;
    if (code == kRayNoDirection) return true;
    fprev = (*this)(x);
    if (code == kRayBoundary) {
      // On the box boundary: restart along steepest descent.
      g = -gradient(x);
      h = g;
      d = h;
      continue;
    }
    const NmVector gr = gradient(x);
    const double gg = g * g;
    if (gg == 0.0) return true;
    const double gamma = ((gr + g) * gr) / gg;
    g = -gr;
    h = g + gamma * h;
    d = h;
  }
  return false;
}
