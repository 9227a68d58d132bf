#include "nm_func.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDblEpsilon = 2.220446049250313e-16;
// Bracket width at which a root search ends.
constexpr double kMinBracket = 2.220446049250313e-13;
// Golden-section weights: the new point lies 0.381966 of the way from the
// end it leans toward.
constexpr double kGoldNear = 0.618034;
constexpr double kGoldFar = 0.381966;
// Newton and clamped-Newton step cap.
constexpr int kMaxNewton = 66;
// Parabolic and derivative-bisection minimisation steps.
constexpr int kMaxMinSteps = 44;
// Bracketing root steps. Every step keeps at most 0.618 of the bracket, so
// even a bracket as wide as the double range falls below the 2.22e-13 end
// width within ln(1.8e308 / 2.22e-13) / ln(1 / 0.618) = 1536 steps (a root
// on a bracket of width 2e10 already takes 65); the cap only guards against
// input that no bracket converges on.
constexpr int kMaxRootSteps = 1600;
// Doublings of a search window: from the smallest positive double to past
// the largest finite one takes fewer than 2100.
constexpr int kMaxDoublings = 2100;
// Recursion limits of the all-roots search: the depth, and the number of
// sub-intervals one call may examine (a well-behaved function needs a few
// per root; this bounds the work on wildly oscillating or non-finite input).
constexpr int kMaxSolveDepth = 66;
constexpr int kMaxSolveCalls = 1 << 16;

inline bool sameStrictSign(double a, double b) { return (a > 0 && b > 0) || (a < 0 && b < 0); }
inline bool oppositeSigns(double a, double b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

// Bracketing root search on [a, b] shared by NmFunc::root and the all-roots
// search of NmFuncC1. Golden-section steps lean toward the end with the
// smaller |f|; when x, lo and hi all stop moving the search bisects, and when
// it stalls again it ends.
bool bracketRoot(const NmFunc& fn, double& x, double a, double b, double tol) {
  const double fa = fn(a);
  const double fb = fn(b);
  if (std::isnan(fa) || std::isnan(fb) || sameStrictSign(fa, fb)) return false;
  // A root on an end: stepping away from it would lose it, because the side
  // test below keeps only strict sign changes.
  if (std::fabs(fa) <= tol) {
    x = a;
    return true;
  }
  if (std::fabs(fb) <= tol) {
    x = b;
    return true;
  }
  double lo = a, hi = b, flo = fa, fhi = fb;
  double prevX = 0.0, prevLo = 0.0, prevHi = 0.0;
  bool bisect = false;
  for (int step = 0; step < kMaxRootSteps; ++step) {
    double t;
    if (bisect) {
      t = 0.5 * (lo + hi);
    } else if (std::fabs(flo) < std::fabs(fhi)) {
      t = kGoldNear * lo + kGoldFar * hi;
    } else {
      t = kGoldFar * lo + kGoldNear * hi;
    }
    x = t;
    const double ft = fn(t);
    if (std::isnan(ft)) return false;
    if (oppositeSigns(flo, ft)) {
      hi = t;
      fhi = ft;
    } else {
      lo = t;
      flo = ft;
    }
    if (step > 0 && std::fabs(t - prevX) < kDblEpsilon && std::fabs(lo - prevLo) < kDblEpsilon &&
        std::fabs(hi - prevHi) < kDblEpsilon) {
      if (bisect) break;
      bisect = true;
    }
    prevX = t;
    prevLo = lo;
    prevHi = hi;
    if (std::fabs(flo) <= tol || std::fabs(fhi) <= tol || hi - lo <= kMinBracket) break;
  }
  return true;
}

inline bool strictlyInside(double x1, double x0, double x2) {
  return (x0 < x1 && x1 < x2) || (x2 < x1 && x1 < x0);
}

// Guess for the middle point of a bracket: golden weights toward the
// clearly lower end, else the midpoint.
double chooseMiddle(double x0, double x2, double f0, double f2, double tol) {
  if (f0 < f2 - tol) return kGoldNear * x0 + kGoldFar * x2;
  if (f2 < f0 - tol) return kGoldFar * x0 + kGoldNear * x2;
  return 0.5 * (x0 + x2);
}

struct SolveBudget {
  int calls = 0;
};

void solveRange(const NmFuncC1& fn, double a, double b, NmVector& roots, int& count, bool& aDone,
                bool& bDone, double tol, int depth, SolveBudget& budget);

void record(NmVector& roots, int& count, double x) {
  if (count < 0) count = 0;
  if (count >= roots.dim()) roots.resize(count + 10);
  roots[count++] = x;
}

void solveRange(const NmFuncC1& fn, double a, double b, NmVector& roots, int& count, bool& aDone,
                bool& bDone, double tol, int depth, SolveBudget& budget) {
  if (!(a <= b) || depth > kMaxSolveDepth || ++budget.calls > kMaxSolveCalls) return;
  const double w = b - a;
  double fa = fn(a), dfa = fn.dCompute(a);
  double fb = fn(b), dfb = fn.dCompute(b);
  if (std::isnan(fa) || std::isnan(fb) || std::isnan(dfa) || std::isnan(dfb)) return;
  const double dtol = tol / w;  // +inf on a collapsed interval: both ends read flat
  if (std::fabs(fa) < tol) fa = 0.0;
  if (std::fabs(fb) < tol) fb = 0.0;
  if (std::fabs(dfa) < dtol) dfa = 0.0;
  if (std::fabs(dfb) < dtol) dfb = 0.0;

  if (!aDone && fa == 0.0) {
    record(roots, count, a);
    aDone = true;
  }
  if (!bDone && fb == 0.0) {
    record(roots, count, b);
    bDone = true;
  }
  if ((aDone && bDone) || (dfa == 0.0 && dfb == 0.0)) return;

  const double m = 0.5 * (a + b);
  const double fm = fn(m);
  if (std::isnan(fm)) return;
  if (std::fabs(fm) < tol) {
    record(roots, count, m);
    bool midDone = true;
    solveRange(fn, a, m, roots, count, aDone, midDone, tol, depth + 1, budget);
    solveRange(fn, m, b, roots, count, midDone, bDone, tol, depth + 1, budget);
    return;
  }

  double x = m;
  const bool flatA = fa == 0.0 && dfa == 0.0;
  const bool flatB = fb == 0.0 && dfb == 0.0;
  if (flatA) {
    // A touching root at a: a root further in needs a sign change in [m, b].
    if (!oppositeSigns(fb, fm)) return;
    a = m;
    x = 0.5 * (m + b);
  } else if (flatB) {
    if (!oppositeSigns(fa, fm)) return;
    b = 0.5 * (a + b);
    x = 0.5 * (a + b);
  }
  if (oppositeSigns(fa, fb) || flatA || flatB) {
    if (!fn.newton(x, a, b, tol)) {
      x = 0.5 * (a + b);
      if (!bracketRoot(fn, x, a, b, tol)) return;
    }
    record(roots, count, x);
    return;
  }
  if ((fa == 0.0 || fb == 0.0) && dfa * dfb >= 0.0) return;

  // Same sign at both ends: a pair of roots can only hide where the linear
  // extrapolations from the ends disagree in sign with the values.
  const double la = fa + w * dfa;
  const double lb = fb - w * dfb;
  if ((fa > 0 && la > 0 && fb > 0 && lb > 0) || (fa < 0 && la < 0 && fb < 0 && lb < 0)) return;
  const double s =
      std::fabs(fa) > std::fabs(fb) ? kGoldFar * a + kGoldNear * b : kGoldNear * a + kGoldFar * b;
  bool midDone = false;
  solveRange(fn, a, s, roots, count, aDone, midDone, tol, depth + 1, budget);
  solveRange(fn, s, b, roots, count, midDone, bDone, tol, depth + 1, budget);
}

}  // namespace

// ---------------------------------------------------------------------------
// NmFunc

NmFunc::NmFunc() : m_lo(0.0), m_hi(0.0), m_handle(nullptr), m_f(nullptr) {}

NmFunc::NmFunc(void* handle, Computer f) : m_lo(0.0), m_hi(0.0), m_handle(handle), m_f(f) {}

NmFunc::NmFunc(void* handle, Computer f, double a, double b)
    : m_lo(std::min(a, b)), m_hi(std::max(a, b)), m_handle(handle), m_f(f) {}

NmFunc::NmFunc(const NmFunc& other) = default;
NmFunc& NmFunc::operator=(const NmFunc& other) = default;
NmFunc::~NmFunc() = default;

bool NmFunc::root(double& x, double tol) { return root(x, m_lo, m_hi, tol); }

bool NmFunc::root(double& x, double a, double b, double tol) {
  return bracketRoot(*this, x, a, b, tol);
}

bool NmFunc::minimum(double& x0, double& x1, double& x2, double& f, double tol) {
  const double f0 = compute(x0);
  const double f2 = compute(x2);
  if (!strictlyInside(x1, x0, x2)) x1 = chooseMiddle(x0, x2, f0, f2, tol);
  const double f1 = compute(x1);
  f = f1;
  if (f1 < f0 - tol && f1 < f2 - tol) return minInBracket(x0, x1, x2, f, tol);
  // No interior dip: the lower end is the answer.
  if (f0 <= f2) {
    x1 = x0;
    f = f0;
  } else {
    x1 = x2;
    f = f2;
  }
  return true;
}

bool NmFunc::minInBracket(double& x0, double& x1, double& x2, double& f, double tol) {
  if (x0 > x2) std::swap(x0, x2);
  double f0 = compute(x0);
  double f2 = compute(x2);
  if (!strictlyInside(x1, x0, x2)) x1 = 0.5 * (x0 + x2);
  double f1 = compute(x1);
  f = f1;
  if (f1 >= f0 || f1 >= f2) {
    if (f0 <= f2) {
      x1 = x0;
      f = f0;
    } else {
      x1 = x2;
      f = f2;
    }
    return true;
  }
  for (int step = 0; step < kMaxMinSteps; ++step) {
    // Vertex of the parabola through the three points, kept in the middle
    // half of the bracket so that every step shrinks it.
    const double a = x1 - x0, c = x2 - x0;
    const double num = (f1 - f0) * c * c - (f2 - f0) * a * a;
    const double den = a * (f2 - f0) - (f1 - f0) * c;
    double u = x0 - 0.5 * num / den;
    const double uLo = 0.5 * (x0 + x1), uHi = 0.5 * (x1 + x2);
    if (!std::isfinite(u)) {
      // Collinear points (one end collapsed onto x1): halve the longer side.
      u = (x1 - x0 > x2 - x1) ? uLo : uHi;
    }
    u = std::min(std::max(u, uLo), uHi);
    double fu = compute(u);
    if (!(fu < f1)) {
      if (u < x1) {
        x0 = u;
        f0 = fu;
      } else {
        x2 = u;
        f2 = fu;
      }
      u = 0.5 * (u + x1);
      fu = compute(u);
      if (!(fu < f1)) {
        // The bracket may have closed in on x1 from the sides.
        if (f2 - f1 < tol && f0 - f1 < tol) return true;
        continue;
      }
    }
    if (u < x1) {
      x2 = x1;
      f2 = f1;
    } else {
      x0 = x1;
      f0 = f1;
    }
    x1 = u;
    f1 = fu;
    f = fu;
    if (f2 - f1 < tol && f0 - f1 < tol) return true;
  }
  return false;
}

bool NmFunc::minimum(double& x, double& f, double tol) {
  double lo = m_lo, hi = m_hi;
  return minimum(lo, x, hi, f, tol);
}

// ---------------------------------------------------------------------------
// NmFuncC1

NmFuncC1::NmFuncC1() : NmFunc(), m_df(nullptr) {}

NmFuncC1::NmFuncC1(void* handle, Computer f, Computer df) : NmFunc(handle, f), m_df(df) {}

NmFuncC1::NmFuncC1(void* handle, Computer f, Computer df, double a, double b)
    : NmFunc(handle, f, a, b), m_df(df) {}

NmFuncC1::NmFuncC1(const NmFuncC1& other) = default;
NmFuncC1& NmFuncC1::operator=(const NmFuncC1& other) = default;
NmFuncC1::~NmFuncC1() = default;

bool NmFuncC1::root(double& x, double tol) {
  double lo, hi;
  bracket(lo, hi);
  return root(x, lo, hi, tol);
}

bool NmFuncC1::root(double& x, double a, double b, double tol) {
  // Newton from a; it gives up when a step would be longer than the whole
  // interval by a wide margin, leaves the interval or fails to converge.
  x = a;
  bool converged = false;
  for (int step = 0; step < kMaxNewton; ++step) {
    const double fx = compute(x);
    if (std::fabs(fx) < tol) {
      converged = true;
      break;
    }
    const double dfx = dCompute(x);
    if (!((b - a) * std::fabs(dfx) >= 0.3 * std::fabs(fx))) break;  // also on NaN
    x -= fx / dfx;
    if (!(x >= a - tol && x <= b + tol)) break;
  }
  if (!converged) return bracketRoot(*this, x, a, b, tol);

  // Newton's point is a root within tol; widen a window around it until f
  // changes sign, so that the bracketing search can confirm a crossing.
  double lo, hi;
  bracket(lo, hi);
  double h = tol;
  double wl = x - h, wr = x + h;
  for (int step = 0; step < kMaxDoublings; ++step) {
    if (wl <= lo && wr >= hi) break;
    if (!sameStrictSign(compute(wl), compute(wr))) break;
    h *= 2.0;
    wl = std::max(lo, x - h);
    wr = std::min(hi, x + h);
  }
  return bracketRoot(*this, x, wl, wr, tol);
}

bool NmFuncC1::newton(double& x, double a, double b, double tol) const {
  for (int step = 0; step < kMaxNewton; ++step) {
    const double fx = compute(x);
    if (std::fabs(fx) < tol) return true;
    const double dfx = dCompute(x);
    if (!((b - a) * std::fabs(dfx) >= tol)) return false;  // flat (or NaN)
    const double s = -fx / dfx;
    if ((x == a && s < 0) || (x == b && s > 0)) return false;
    x = std::min(std::max(x + s, a), b);
  }
  return false;
}

bool NmFuncC1::minimum(double& x0, double& x1, double& x2, double& f, double tol) {
  double f0 = compute(x0);
  double f2 = compute(x2);
  if (!strictlyInside(x1, x0, x2)) x1 = chooseMiddle(x0, x2, f0, f2, tol);
  const double f1 = compute(x1);
  f = f1;
  if (f1 < f0 - tol && f1 < f2 - tol) return minInBracket(x0, x1, x2, f, tol);
  if (f1 > f0 - tol && f1 > f2 - tol) {
    if (f0 <= f2) {
      x1 = x0;
      f = f0;
    } else {
      x1 = x2;
      f = f2;
    }
    return true;
  }
  // f1 dips below one end only: the slopes decide on which side the minimum
  // lies.
  double d0 = dCompute(x0), d2 = dCompute(x2), d1 = dCompute(x1);
  if (std::fabs(d0) < tol) d0 = 0.0;
  if (std::fabs(d2) < tol) d2 = 0.0;
  if (std::fabs(d1) < tol) d1 = 0.0;
  if (f0 < f1 + tol && f1 < f2 + tol) {  // rising toward x2
    if (d1 < 0) {
      const bool ok = minInBracket(x0, x1, x2, f, tol);
      if (ok && f0 < f) {
        x1 = x0;
        f = f0;
      }
      return ok;
    }
    if (d0 >= 0) {
      x1 = x0;
      f = f0;
      return true;
    }
    x2 = x1;
    return minInBracket(x0, x1, x2, f, tol);
  }
  // falling toward x2
  if (d1 > 0) {
    const bool ok = minInBracket(x0, x1, x2, f, tol);
    if (ok && f2 < f) {
      x1 = x2;
      f = f2;
    }
    return ok;
  }
  if (d2 <= 0) {
    x1 = x2;
    f = f2;
    return true;
  }
  x0 = x1;
  return minInBracket(x0, x1, x2, f, tol);
}

bool NmFuncC1::minInBracket(double& x0, double& x1, double& x2, double& f, double tol) {
  if (x0 > x2) std::swap(x0, x2);
  double d0 = dCompute(x0);
  double d2 = dCompute(x2);
  if (std::isnan(d0) || std::isnan(d2)) return false;
  if (d0 > -tol || d2 < tol) {
    // The slope does not clearly turn from falling to rising.
    const double f0 = compute(x0);
    const double f2 = compute(x2);
    if (!(std::fabs(f0) <= tol && std::fabs(f2) <= tol)) {
      if (f0 <= f2) {
        x1 = x0;
        f = f0;
      } else {
        x1 = x2;
        f = f2;
      }
      return true;
    }
  }
  const double thr = std::max(d2, -d0) * tol;
  for (int step = 0; step < kMaxMinSteps; ++step) {
    if (d2 - tol > -d0) {
      x1 = kGoldNear * x0 + kGoldFar * x2;
    } else if (d2 + tol < -d0) {
      x1 = kGoldFar * x0 + kGoldNear * x2;
    } else {
      x1 = 0.5 * (x0 + x2);
    }
    const double d1 = dCompute(x1);
    if (std::fabs(d1) < thr || d1 == 0.0 || x2 - x0 < tol || std::isnan(d1)) break;
    if (d1 > 0) {
      x2 = x1;
      d2 = d1;
    } else {
      x0 = x1;
      d0 = d1;
    }
  }
  f = compute(x1);
  return true;
}

bool NmFuncC1::minimum(double& x, double& f, double tol) {
  double lo, hi;
  bracket(lo, hi);
  return minimum(lo, x, hi, f, tol);
}

void NmFuncC1::solve(double a, double b, NmVector& roots, int& count, bool& aDone, bool& bDone,
                     double tol) const {
  SolveBudget budget;
  solveRange(*this, a, b, roots, count, aDone, bDone, tol, 0, budget);
}

void NmFuncC1::solve(int n, NmVector& roots, double tol) const {
  NmVector found;
  int count = 0;
  double lo, hi;
  bracket(lo, hi);
  if (n >= 1) {
    const double h = (hi - lo) / n;
    const double rtol = tol * kDblEpsilon;
    bool aDone = false;
    double a = lo;
    // The end test on a + h absorbs the rounding of the running sum; the
    // piece count bounds the loop in any case.
    for (int piece = 0; piece <= n && a + h < hi + 0.5 * h; ++piece) {
      const double b = a + h;
      bool bDone = false;
      solve(a, b, found, count, aDone, bDone, rtol);
      aDone = bDone;
      a = b;
    }
  }
  // Exchange sort: root counts are small.
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (found[j] < found[i]) std::swap(found[i], found[j]);
    }
  }
  roots.reset(count);
  for (int i = 0; i < count; ++i) roots[i] = found[i];
}
