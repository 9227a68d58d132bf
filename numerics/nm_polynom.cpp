#include "nm_polynom.h"

#include <algorithm>
#include <cmath>

namespace {

// Newton step cap of root and polish.
constexpr int kMaxSteps = 66;
// |p| below which a value vanishes whatever x: (1e-12)^3 of the largest
// coefficient.
constexpr double kVanish = 1e-36;
constexpr double kDblEpsilon = 2.220446049250313e-16;
// A root's backward error, |p(x)| over sum |a_i| |x|^i, is at rounding level
// when it stays below this many units of roundoff per coefficient. Simple
// roots reach one or two; at a double root the value can sink no lower than
// the rounding of the coefficients, a few units.
constexpr double kRoundingUnits = 8.0;
// Safeguarded Newton inside a sign change halves the bracket at least every
// second step; from the widest double range down to adjacent doubles takes
// fewer than 2 x 2100 steps.
constexpr int kMaxBracketSteps = 4200;
// Two roots nearer than this, relative to their size (1 at least), are the
// same root to the Sturm chain: the attainable accuracy of a double root is
// about sqrt(eps), and the chain merges roots that close.
constexpr double kSameRoot = 1e-7;
// Absolute coefficient tolerance of the root finder's normalisation and of
// the closed forms.
constexpr double kCoefTol = 1e-12;
// Default tolerance of the Sturm chain when rootCount has to build it.
constexpr double kChainTol = 1e-12;
constexpr double kLn10 = 2.302585092994046;
// A count at a point where a chain member nearly vanishes is trusted only
// when the member's Horner evaluation there keeps more than one digit.
constexpr int kMaxLostDigits = 15;
// Reported by degradation when the evaluation overflows or meets NaN.
constexpr int kAllDigitsLost = 1000;
// Split points of an unreliable count move by 1/sqrt(2) of the interval
// (modulo 1): an irrational step never returns to a tried point.
constexpr double kSplitShift = 0.7071067811865476;
// Bisections and split shifts per isolation step. Each bisection halves the
// interval, so 66 separate roots down to 2^-66 of the root bound; roots
// closer than that are numerically one and stay in one interval.
constexpr int kMaxSplitSteps = 66;

inline int sgn(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
inline bool opposite(double a, double b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }
inline bool sameRoot(double a, double b) {
  return std::fabs(a - b) <= kSameRoot * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Sturm chain node

Sturm::Sturm(const NmPolynom& p) : poly(new NmPolynom(p)), next(nullptr) {}

Sturm::~Sturm() { delete poly; }

// ---------------------------------------------------------------------------
// Construction

NmPolynom::NmPolynom() : m_degree(0), m_coef(1, 1.0), m_chain(nullptr) {}

NmPolynom::NmPolynom(int n) : m_degree(n < -1 ? -1 : n), m_coef(m_degree + 1), m_chain(nullptr) {}

NmPolynom::NmPolynom(double c) : m_degree(0), m_coef(1, c), m_chain(nullptr) {}

NmPolynom::NmPolynom(const NmVector& c) : m_degree(c.dim() - 1), m_coef(c), m_chain(nullptr) {}

NmPolynom::NmPolynom(const NmPolynom& other)
    : m_degree(other.m_degree), m_coef(other.m_coef), m_chain(nullptr) {}

NmPolynom::~NmPolynom() { releaseSturm(); }

NmPolynom& NmPolynom::operator=(const NmPolynom& other) {
  releaseSturm();
  if (this != &other) {
    m_degree = other.m_degree;
    m_coef = other.m_coef;
  }
  return *this;
}

NmPolynom& NmPolynom::operator=(double c) {
  releaseSturm();
  m_degree = 0;
  m_coef.reset(1, c);
  return *this;
}

void NmPolynom::reset(int n) {
  releaseSturm();
  m_degree = n < -1 ? -1 : n;
  m_coef.reset(m_degree + 1);
}

void NmPolynom::normalize(double tol) {
  releaseSturm();
  if (m_degree < 0) return;
  int d = 0;
  for (int i = m_degree; i > 0; --i) {
    // NaN coefficients are kept so that they show in every later result.
    if (!(std::fabs(m_coef[i]) <= tol)) {
      d = i;
      break;
    }
  }
  m_degree = d;
}

void NmPolynom::releaseSturm() {
  // Iterative: a chain has one node per degree and may be long.
  while (m_chain) {
    Sturm* next = m_chain->next;
    delete m_chain;
    m_chain = next;
  }
}

int NmPolynom::trueDegree() const {
  for (int i = m_degree; i >= 0; --i) {
    if (m_coef[i] != 0.0) return i;  // NaN counts as non-zero
  }
  return -1;
}

double NmPolynom::rootBound() const {
  const int n = trueDegree();
  if (n <= 0) return 1.0;
  double big = 0.0;
  for (int i = 0; i < n; ++i) {
    const double a = std::fabs(m_coef[i]);
    if (std::isnan(a)) return a;
    big = std::max(big, a);
  }
  return big / std::fabs(m_coef[n]) + 1.0;
}

// ---------------------------------------------------------------------------
// Evaluation

double NmPolynom::value(double x) const {
  if (m_degree < 0) return 0.0;
  double v = m_coef[m_degree];
  for (int i = m_degree - 1; i >= 0; --i) v = std::fma(v, x, m_coef[i]);
  return v;
}

void NmPolynom::d1value(double x, double& f, double& df) const {
  f = 0.0;
  df = 0.0;
  if (m_degree < 0) return;
  f = m_coef[m_degree];
  for (int i = m_degree - 1; i >= 0; --i) {
    df = std::fma(df, x, f);
    f = std::fma(f, x, m_coef[i]);
  }
}

void NmPolynom::d2value(double x, double* out) const {
  double f = 0.0, d1 = 0.0, d2 = 0.0;  // d2 accumulates p'' / 2
  if (m_degree >= 0) {
    f = m_coef[m_degree];
    for (int i = m_degree - 1; i >= 0; --i) {
      d2 = std::fma(d2, x, d1);
      d1 = std::fma(d1, x, f);
      f = std::fma(f, x, m_coef[i]);
    }
  }
  out[0] = f;
  out[1] = d1;
  out[2] = 2.0 * d2;
}

double NmPolynom::longValue(double x) const {
  if (m_degree < 0) return 0.0;
  // Summing the two signs apart leaves a single cancellation at the end,
  // done in the wider type.
  long double pos = 0.0L, neg = 0.0L, power = 1.0L;
  const long double lx = x;
  for (int i = 0; i <= m_degree; ++i) {
    const long double term = static_cast<long double>(m_coef[i]) * power;
    if (term > 0) {
      pos += term;
    } else {
      neg -= term;
    }
    power *= lx;
  }
  return static_cast<double>(pos - neg);
}

double NmPolynom::norm() const {
  double big = 0.0;
  for (int i = 0; i <= m_degree; ++i) {
    const double a = std::fabs(m_coef[i]);
    if (!(a <= big)) big = a;  // lets NaN through
  }
  return big;
}

double NmPolynom::height() const {
  if (m_degree <= 0) return 0.0;
  double big = 0.0;
  for (int i = 0; i < m_degree; ++i) {
    const double a = std::fabs(m_coef[i]);
    if (!(a <= big)) big = a;
  }
  return big / std::fabs(m_coef[m_degree]);
}

void NmPolynom::estimate(double a, double b, double& lo, double& hi) const {
  const int n = m_degree;
  if (n < 0) {
    lo = hi = 0.0;
    return;
  }
  // With x = a + (b - a) t the Bernstein coefficients on [a, b] follow from
  // the scaled derivatives d_k = p^(k)(a) (b - a)^k (n - k)! / n! by
  // inverting the forward differences d_k = sum_j (-1)^(k-j) C(k, j) c_j.
  NmVector binom(n + 1);
  NmVector c(n + 1);
  NmPolynom deriv(*this);
  double scale = 1.0;
  for (int k = 0; k <= n; ++k) {
    binom[k] = 1.0;
    for (int j = k - 1; j >= 1; --j) binom[j] += binom[j - 1];
    binom[0] = 1.0;
    double ck = deriv.value(a) * scale;
    double sign = 1.0;
    for (int j = k - 1; j >= 0; --j) {
      ck += sign * binom[j] * c[j];
      sign = -sign;
    }
    c[k] = ck;
    if (k < n) {
      scale = scale * (b - a) / (n - k);
      deriv = deriv.derivative();
    }
  }
  lo = hi = c[0];
  for (int k = 1; k <= n; ++k) {
    lo = std::min(lo, c[k]);
    hi = std::max(hi, c[k]);
  }
}

// ---------------------------------------------------------------------------
// Arithmetic

NmPolynom NmPolynom::operator+(const NmPolynom& other) const {
  const int n = std::max(m_degree, other.m_degree);
  NmPolynom r(n);
  for (int i = 0; i <= n; ++i) {
    if (i <= m_degree && i <= other.m_degree) {
      r.m_coef[i] = m_coef[i] + other.m_coef[i];
    } else if (i <= m_degree) {
      r.m_coef[i] = m_coef[i];
    } else {
      r.m_coef[i] = other.m_coef[i];
    }
  }
  return r;
}

NmPolynom NmPolynom::operator-(const NmPolynom& other) const {
  const int n = std::max(m_degree, other.m_degree);
  NmPolynom r(n);
  for (int i = 0; i <= n; ++i) {
    if (i <= m_degree && i <= other.m_degree) {
      r.m_coef[i] = m_coef[i] - other.m_coef[i];
    } else if (i <= m_degree) {
      r.m_coef[i] = m_coef[i];
    } else {
      r.m_coef[i] = -other.m_coef[i];
    }
  }
  return r;
}

NmPolynom NmPolynom::operator*(const NmPolynom& other) const {
  if (m_degree < 0 || other.m_degree < 0) return NmPolynom(-1);
  NmPolynom r(m_degree + other.m_degree);
  for (int i = 0; i <= m_degree; ++i) {
    for (int j = 0; j <= other.m_degree; ++j) r.m_coef[i + j] += m_coef[i] * other.m_coef[j];
  }
  return r;
}

NmPolynom NmPolynom::operator/(const NmPolynom& other) const {
  NmPolynom rem;
  return euclid(other, rem);
}

NmPolynom& NmPolynom::operator+=(const NmPolynom& other) { return *this = *this + other; }
NmPolynom& NmPolynom::operator-=(const NmPolynom& other) { return *this = *this - other; }
NmPolynom& NmPolynom::operator*=(const NmPolynom& other) { return *this = *this * other; }
NmPolynom& NmPolynom::operator/=(const NmPolynom& other) { return *this = *this / other; }

NmPolynom& NmPolynom::operator*=(double s) {
  releaseSturm();
  for (int i = 0; i <= m_degree; ++i) m_coef[i] *= s;
  return *this;
}

NmPolynom& NmPolynom::operator/=(double s) {
  releaseSturm();
  for (int i = 0; i <= m_degree; ++i) m_coef[i] /= s;
  return *this;
}

NmPolynom NmPolynom::operator/(double s) const {
  NmPolynom r(*this);
  r /= s;
  return r;
}

void NmPolynom::negate() {
  releaseSturm();
  for (int i = 0; i <= m_degree; ++i) m_coef[i] = -m_coef[i];
}

NmPolynom operator-(const NmPolynom& p) {
  NmPolynom r(p);
  r.negate();
  return r;
}

NmPolynom operator*(double s, const NmPolynom& p) {
  NmPolynom r(p);
  r *= s;
  return r;
}

NmPolynom NmPolynom::euclid(double r, double& rem) const {
  if (m_degree <= 0) {
    rem = m_degree == 0 ? m_coef[0] : 0.0;
    return NmPolynom(-1);
  }
  // The same fused steps as value(), so rem equals p(r) exactly.
  NmPolynom q(m_degree - 1);
  double b = m_coef[m_degree];
  for (int i = m_degree - 1; i >= 0; --i) {
    q.m_coef[i] = b;
    b = std::fma(b, r, m_coef[i]);
  }
  rem = b;
  return q;
}

NmPolynom NmPolynom::euclid(const NmPolynom& d, NmPolynom& rem) const {
  // An exact zero leading coefficient of the divisor would divide by zero;
  // the division is by the polynomial d really is.
  const int m = d.trueDegree();
  const int n = m_degree;
  if (m < 0 || n < m) {
    if (&rem != this) rem = *this;
    return NmPolynom(-1);
  }
  NmVector r(n + 1);
  for (int i = 0; i <= n; ++i) r[i] = m_coef[i];
  NmPolynom q(n - m);
  const double dm = d.m_coef[m];
  for (int k = n - m; k >= 0; --k) {
    const double qk = r[k + m] / dm;
    q.m_coef[k] = qk;
    for (int j = m - 1; j >= 0; --j) r[k + j] -= qk * d.m_coef[j];
  }
  for (int i = m; i <= n; ++i) r[i] = 0.0;
  NmPolynom remainder(m - 1);
  for (int i = 0; i < m; ++i) remainder.m_coef[i] = r[i];
  rem = remainder;
  return q;
}

NmPolynom NmPolynom::derivative() const {
  if (m_degree < 1) return NmPolynom(0.0);
  NmPolynom r(m_degree - 1);
  for (int i = 0; i < m_degree; ++i) r.m_coef[i] = (i + 1) * m_coef[i + 1];
  return r;
}

void NmPolynom::reverse() {
  releaseSturm();
  for (int i = 0, j = m_degree; i < j; ++i, --j) std::swap(m_coef[i], m_coef[j]);
}

// ---------------------------------------------------------------------------
// Newton roots

double NmPolynom::backwardScale(double x) const {
  // sum |a_i| |x|^i: the size of the terms Horner combines at x. A computed
  // value below a few units of roundoff of it is indistinguishable from 0.
  double scale = 0.0;
  const double ax = std::fabs(x);
  for (int i = m_degree; i >= 0; --i) scale = scale * ax + std::fabs(m_coef[i]);
  return scale;
}

bool NmPolynom::atRoundingLevel(double x, double f) const {
  if (!std::isfinite(f)) return false;
  // Horner's error bound is about 2n units of roundoff of the term sizes;
  // the coefficients themselves usually carry one or two more (a product of
  // factors, a half-angle substitution). The absolute floor, relative to the
  // coefficients, admits the roots at 0 of polynomials whose low
  // coefficients vanish (x^3 near 1e-12), where the relative test cannot
  // hold at any x but 0 itself.
  const double af = std::fabs(f);
  return af <= kRoundingUnits * (m_degree + 1) * kDblEpsilon * backwardScale(x) ||
         af < kVanish * norm();
}

bool NmPolynom::isRoot(double x) const { return std::isfinite(x) && atRoundingLevel(x, value(x)); }

// Safeguarded Newton inside a sign change: p(neg) < 0 < p(pos). Newton steps
// that leave the bracket, or that do not at least halve the step before
// last, are replaced by bisection, so the bracket shrinks geometrically and
// the search ends at a rounding-level root or at adjacent doubles. `wide`
// evaluates in long double (the polish), otherwise by Horner.
bool NmPolynom::refineInBracket(double neg, double pos, double& x, bool wide) const {
  const NmPolynom dp = derivative();
  const auto eval = [&](double t, double& f, double& df) {
    if (wide) {
      f = longValue(t);
      df = dp.value(t);
    } else {
      d1value(t, f, df);
    }
  };
  double f, df;
  double cur = x;
  if (!(std::min(neg, pos) <= cur && cur <= std::max(neg, pos))) cur = 0.5 * neg + 0.5 * pos;
  double step = std::fabs(pos - neg);
  double prevStep = step;
  for (int it = 0; it < kMaxBracketSteps; ++it) {
    eval(cur, f, df);
    if (std::isnan(f)) return false;
    if (atRoundingLevel(cur, f)) {
      x = cur;
      return true;
    }
    if (f < 0.0) {
      neg = cur;
    } else {
      pos = cur;
    }
    const double mid = 0.5 * neg + 0.5 * pos;
    if (mid == neg || mid == pos) {
      // Adjacent doubles: the sign change is as narrow as the arithmetic
      // allows; the end with the smaller value is the root.
      double fn, fp, d;
      eval(neg, fn, d);
      eval(pos, fp, d);
      x = std::fabs(fn) <= std::fabs(fp) ? neg : pos;
      return true;
    }
    const double lo = std::min(neg, pos), hi = std::max(neg, pos);
    const double newton = df != 0.0 ? cur - f / df : mid;
    double next = mid;
    if (newton > lo && newton < hi && 2.0 * std::fabs(newton - cur) <= prevStep) next = newton;
    prevStep = step;
    step = std::fabs(next - cur);
    if (next == cur) next = mid;  // a Newton step below one unit: bisect
    cur = next;
  }
  x = cur;
  return false;
}

bool NmPolynom::root(double& x) const {
  // Far from the roots, or at a multiple root, successive Newton steps shrink
  // by a nearly constant ratio q; 1 / (1 - q) estimates the multiplicity and
  // the steps are enlarged by 0.9 of it. An enlarged step that crosses an
  // extremum of p is taken back and plain Newton steps continue from the
  // last accepted point. As soon as two iterates have values of opposite
  // signs, the root between them is refined inside that bracket. Success
  // only at a rounding-level backward error.
  enum { kStart, kEnlarged, kPlain };
  if (!std::isfinite(x)) return false;
  double c = x;
  double a = x + 1.0;  // last accepted point
  double fa = 0.0, da = 0.0;
  double s = 0.0, mult = 1.0, prevStep = 4.0 * std::fabs(x);
  double neg = 0.0, pos = 0.0;
  bool haveNeg = false, havePos = false;
  int mode = kStart;
  for (int step = 0; step < kMaxSteps; ++step) {
    double f, df;
    d1value(c, f, df);
    if (!std::isfinite(f) || !std::isfinite(df)) return false;
    if (atRoundingLevel(c, f)) {
      x = c;
      return true;
    }
    if (f < 0.0) {
      neg = c;
      haveNeg = true;
    } else {
      pos = c;
      havePos = true;
    }
    if (haveNeg && havePos) {
      x = c;
      return refineInBracket(neg, pos, x, false);
    }
    // Stalled away from any root.
    if (a == c || fa == f) return false;
    if (opposite(da, df)) {
      // The step crossed an extremum without reaching zero: once plain
      // steps do that too, no root lies ahead.
      if (mode == kPlain) return false;
      x = a;
      mode = kPlain;
    } else {
      a = c;
      fa = f;
      da = df;
    }
    if (da == 0.0) return false;
    const double n = -fa / da;
    if (n == 0.0) return false;  // only where fa is no rounding-level root
    if (mode == kPlain) {
      s = n;
    } else if (mode == kEnlarged) {
      s = mult * n;
    } else {
      const double q = 1.0 - std::fabs(n / prevStep);
      const double w = q == 0.0 ? 1.0 : 1.0 / q;
      if (w > 1.5) {
        mode = kEnlarged;
        mult = 0.9 * w;
        s = mult * n;
      } else {
        s = n;
        mult = w;
      }
    }
    prevStep = n;
    c = a + s;
    x = c;
  }
  return false;
}

bool NmPolynom::polish(double& x) const {
  if (!std::isfinite(x)) return false;
  const NmPolynom dp = derivative();
  double prev = x, fPrev = 0.0;
  for (int step = 0; step < kMaxSteps; ++step) {
    const double f = longValue(x);
    const double df = dp.value(x);
    if (!std::isfinite(f) || !std::isfinite(df)) return false;
    if (atRoundingLevel(x, f)) return true;
    // A step across the root: refine inside the bracket it spans.
    if (opposite(f, fPrev)) return refineInBracket(f < 0 ? x : prev, f < 0 ? prev : x, x, true);
    if (step > 0 && x == prev) return false;  // stalled away from a root
    if (df == 0.0) return false;
    prev = x;
    fPrev = f;
    x -= f / df;
  }
  return false;
}

int NmPolynom::root(double& x, double& y) const {
  const int n = trueDegree();
  if (n < 1) return 0;
  const double bound = rootBound();
  x = -bound;
  y = bound;
  int found = 0;
  if (root(x)) found |= 1;
  if (n > 1 && root(y)) found |= 2;
  return found;
}

void NmPolynom::root(NmVector& roots) const {
  NmPolynom q(*this);
  q.normalize(kCoefTol);
  const int n = q.m_degree;
  if (n <= 0) {
    roots.reset(0);
    return;
  }
  const NmVector& a = q.m_coef;
  if (n == 1) {
    roots.reset(1);
    roots[0] = -a[0] / a[1];
    return;
  }
  if (n == 2) {
    const double h = (a[1] / 2.0) / a[2];
    const double c = a[0] / a[2];
    const double disc = h * h - c;
    if (std::isnan(disc) || disc < -kCoefTol) {
      roots.reset(0);
    } else if (std::fabs(disc) < kCoefTol) {
      roots.reset(1, -h);
    } else {
      // The root of the larger magnitude by the formula, the other from the
      // product c of the roots: no cancellation.
      const double s = std::sqrt(disc);
      roots.reset(2);
      if (h > 0) {
        roots[0] = -h - s;
        roots[1] = -c / (h + s);
      } else {
        roots[0] = c / (s - h);
        roots[1] = s - h;
      }
    }
    return;
  }

  // The normalised polynomial, kept for polishing and the Sturm count.
  const NmPolynom p(q);
  NmVector found(n);
  int count = 0;
  // A Newton result deflates q only when it is a root of the current q to
  // working accuracy. This also keeps a simple root that both runs found
  // from being stored twice: after the first deflation it is no root of q
  // any more.
  // Every pass stores at least one root and lowers q's degree by one, so
  // the loop ends within n passes.
  while (count < n) {
    double x, y;
    const int runs = q.root(x, y);
    bool stored = false;
    double rem;
    if ((runs & 1) && q.isRoot(x)) {
      found[count++] = x;
      q = q.euclid(x, rem);
      stored = true;
    }
    if ((runs & 2) && count < n && q.isRoot(y)) {
      found[count++] = y;
      q = q.euclid(y, rem);
      stored = true;
    }
    if (!stored) break;
  }
  // Each root polished on p itself. One that does not polish is kept only
  // when it already is a root of p; otherwise it is dropped, and the Sturm
  // check below finds the root it stood for.
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    double r = found[i];
    if (p.polish(r)) {
      found[kept++] = r;
    } else if (p.isRoot(found[i])) {
      found[kept++] = found[i];
    }
  }
  count = kept;
  if (count < n) count = p.recoverLostRoots(found, count);
  roots.reset(count);
  for (int i = 0; i < count; ++i) roots[i] = found[i];
}

int NmPolynom::recoverLostRoots(NmVector& found, int count) const {
  // Newton from the ends of the bound can miss real roots: both runs may end
  // at complex pairs or stall at a multiple root that rounding split apart.
  // The Sturm chain counts the distinct real roots; when it knows of more
  // than were found, every isolating interval without a found root is
  // refined on the square-free part of p (simple roots, so a sign change),
  // polished on p and appended.
  const double size = norm();
  if (!(size > 0.0) || !std::isfinite(size)) return count;
  NmPolynom chained(*this);
  chained /= size;  // the chain's absolute tolerances act on unit size
  const int distinct = chained.rootCount(0, 0.0);
  if (distinct <= 0) return count;
  // Roots closer than this (relative) are one root to the chain.
  int known = 0;
  for (int i = 0; i < count; ++i) {
    bool repeat = false;
    for (int j = 0; j < i && !repeat; ++j) repeat = sameRoot(found[i], found[j]);
    if (!repeat) ++known;
  }
  if (known >= distinct) return count;

  const Sturm* chain = chained.chain();
  const NmPolynom squareFree = chain ? *chain->poly : chained;
  NmPolynom isolating(chained);
  NmVector lo, hi;
  const int intervals = isolating.bracket(lo, hi, kChainTol);
  for (int k = 0; k < intervals; ++k) {
    bool covered = false;
    for (int i = 0; i < count && !covered; ++i) covered = found[i] > lo[k] && found[i] <= hi[k];
    if (covered) continue;
    const double flo = squareFree.value(lo[k]);
    const double fhi = squareFree.value(hi[k]);
    double x = 0.5 * lo[k] + 0.5 * hi[k];
    bool ok = false;
    if (fhi == 0.0) {
      x = hi[k];
      ok = true;
    } else if (opposite(flo, fhi)) {
      ok = squareFree.refineInBracket(flo < 0 ? lo[k] : hi[k], flo < 0 ? hi[k] : lo[k], x, false);
    }
    if (!ok) continue;
    double r = x;
    if (!polish(r)) {
      r = x;
      if (!isRoot(r)) continue;
    }
    bool repeat = false;
    for (int i = 0; i < count && !repeat; ++i) repeat = sameRoot(r, found[i]);
    if (repeat) continue;
    if (count >= found.dim()) found.resize(count + 1);
    found[count++] = r;
  }
  return count;
}

// ---------------------------------------------------------------------------
// Sturm chain

NmPolynom NmPolynom::sturm(double tol) {
  releaseSturm();  // a second build must not leak the first chain
  NmPolynom p0(*this);
  p0.normalize(0.0);  // exact zero leading coefficients carry no sign at infinity
  if (p0.m_degree <= 0) return NmPolynom(*this);

  m_chain = new Sturm(p0);
  Sturm* prev = m_chain;
  Sturm* cur = new Sturm(p0.derivative());
  prev->next = cur;
  NmPolynom result(1.0);
  for (int k = 1; k < p0.m_degree; ++k) {
    NmPolynom r;
    (void)prev->poly->euclid(*cur->poly, r);
    r.negate();
    bool vanishes = true;
    for (int i = 0; i <= r.m_degree; ++i) {
      if (!(std::fabs(r.m_coef[i]) < tol)) {
        vanishes = false;
        break;
      }
    }
    if (vanishes) {
      // cur = gcd(p, p'): dividing it out leaves the chain of the square-free
      // part, which counts every distinct root once.
      const NmPolynom g(*cur->poly);
      for (Sturm* s = m_chain; s; s = s->next) {
        NmPolynom unused;
        *s->poly = s->poly->euclid(g, unused);
      }
      return g;
    }
    r.normalize(tol);
    Sturm* node = new Sturm(r);
    cur->next = node;
    prev = cur;
    cur = node;
    result = r;
  }
  return result;
}

int NmPolynom::rootCount(int side, double x) {
  if (trueDegree() <= 0) return 0;
  if (!m_chain) sturm(kChainTol);
  if (!m_chain) return 0;
  int vPlus = 0, vMinus = 0;
  int lastPlus = 0, lastMinus = 0;
  for (const Sturm* s = m_chain; s; s = s->next) {
    const NmPolynom& p = *s->poly;
    const int sp = p.m_degree >= 0 ? sgn(p.m_coef[p.m_degree]) : 0;
    const int sm = (p.m_degree % 2 == 0) ? sp : -sp;
    if (s != m_chain) {
      if (sp != lastPlus) ++vPlus;
      if (sm != lastMinus) ++vMinus;
    }
    lastPlus = sp;
    lastMinus = sm;
  }
  if (side == 0) return vMinus - vPlus;
  const int vx = sturmCount(x, kChainTol);
  if (vx < 0) return -1;
  return side < 0 ? vMinus - vx : vx - vPlus;
}

int NmPolynom::sturmCount(double x, double tol) const {
  // Members that vanish at x carry no sign and are skipped (at a root of p
  // the count is that of p', ..., so V(a) - V(b) counts roots in (a, b]).
  // Once a member is that small, its digits and those of every later member
  // must be trustworthy, or the count is reported unreliable.
  int count = 0;
  int last = 0;
  bool vanished = false;
  for (const Sturm* s = m_chain; s; s = s->next) {
    const double v = s->poly->value(x);
    if (std::isnan(v)) return -1;
    const bool small = std::fabs(v) < tol;
    if (small) vanished = true;
    if (vanished && s->poly->degradation(x) >= kMaxLostDigits) return -1;
    if (small) continue;
    const int sg = sgn(v);
    if (last != 0 && sg != last) ++count;
    last = sg;
  }
  return count;
}

int NmPolynom::degradation(double x) const {
  if (m_degree < 0) return 0;
  double v = 0.0;
  double worst = 0.0;
  for (int i = m_degree; i >= 0; --i) {
    const double t = v * x;
    const double a = m_coef[i];
    if (sgn(t) != sgn(a)) {
      const double big = std::max(std::fabs(t), std::fabs(a));
      const double small = std::min(std::fabs(t), std::fabs(a));
      const double diff = big - small;
      const double e1 = big == 0.0 ? -16.0 : std::floor(std::log(big) / kLn10);
      const double e2 = diff == 0.0 ? -16.0 : std::floor(std::log(diff) / kLn10);
      const double lost = e1 - e2;
      if (!(lost < kAllDigitsLost)) return kAllDigitsLost;  // overflow or NaN
      worst = std::max(worst, lost);
    }
    v = t + a;
  }
  return static_cast<int>(worst);
}

int NmPolynom::rootCount(double a, double b, double tol) {
  if (!m_chain) sturm(tol);
  if (!m_chain) return 0;  // constant: no roots
  const int va = sturmCount(a, tol);
  const int vb = sturmCount(b, tol);
  if (va < 0 || vb < 0) return -1;
  return va - vb;
}

void NmPolynom::dichotomy(double a, double b, int n, int& count, NmVector& lo, NmVector& hi,
                          double tol) {
  while (n > 1) {
    double t = 0.0;
    double m = 0.5 * (a + b);
    int k = 0;
    bool split = false;
    for (int step = 0; step < kMaxSplitSteps; ++step) {
      m = 0.5 * (a + b);
      k = rootCount(a, m, tol);
      // An unreliable count (or one that contradicts n) moves the split.
      for (int shift = 0; (k < 0 || k > n) && shift < kMaxSplitSteps; ++shift) {
        t += kSplitShift;
        if (t > 1.0) t -= 1.0;
        m = a * (1.0 - t) + b * t;
        k = rootCount(a, m, tol);
      }
      if (k < 0 || k > n) break;
      if (k == 0) {
        a = m;
      } else if (k == n) {
        b = m;
      } else {
        split = true;
        break;
      }
    }
    // Roots that 66 bisections do not part are numerically one cluster: the
    // interval is reported once for each of them below.
    if (!split) break;
    dichotomy(a, m, k, count, lo, hi, tol);
    a = m;
    n -= k;
  }
  for (int i = 0; i < n; ++i) {
    if (count >= lo.dim()) lo.resize(count + 1);
    if (count >= hi.dim()) hi.resize(count + 1);
    lo[count] = a;
    hi[count] = b;
    ++count;
  }
}

int NmPolynom::bracket(NmVector& lo, NmVector& hi, double tol) {
  if (!m_chain) sturm(tol);
  const int n = std::max(0, rootCount(0, 0.0));
  lo.reset(n);
  hi.reset(n);
  if (n > 0) {
    const double bound = rootBound();
    int count = 0;
    dichotomy(-bound, bound, n, count, lo, hi, m_degree * tol);
    releaseSturm();
  }
  return n;
}
