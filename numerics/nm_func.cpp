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

// ---- Minimisation ----------------------------------------------------------

// A minimum search starts with a downhill walk from the caller's guess and
// ends either at an end of the range (where the slope points out of it) or
// with a bracket a < x < b, f(x) <= f(a), f(x) <= f(b), which holds a local
// minimum no higher than the guess; that bracket is then refined.
struct Descent {
  double a, x, b;
  double fa, fx, fb;
  bool atEnd;  // x is the answer: an end of the range, or a point no probe lowers
};

// Shrinking probes for a lower point: each quarters the step, so 40 reach
// 1e-24 of it, below the resolution of any parameter.
constexpr int kMaxProbeShrinks = 40;
// Without a slope an end is confirmed by probes at quartering distances
// into the range; 12 reach 6e-8 of the last step.
constexpr int kEndProbes = 12;
// Doubling steps of the walk: from 1e-9 of the range to all of it.
constexpr int kMaxWalkSteps = 64;
// Refinement steps inside a bracket: the slope search converges
// superlinearly; Brent's search at worst by golden sections, 0.618 per step,
// from any bracket to sqrt(eps) of it within 100.
constexpr int kMaxRefineSteps = 66;
constexpr int kMaxBrentSteps = 100;
constexpr double kSqrtEpsilon = 1.4901161193847656e-08;
// Probes that test a stationary point lie this fraction of the bracket out.
constexpr double kStationaryProbe = 1e-3;
// The first step of a walk without a slope, as a fraction of the range.
constexpr double kFirstStepFraction = 1.0 / 64.0;
// Bounds of the first step of a walk with a slope, as fractions of the
// range; in between it is |f / f'|, which for a squared distance is at least
// half the way to the nearest minimum.
constexpr double kMinFirstStep = 1e-9;
constexpr double kMaxFirstStep = 0.25;

inline bool lower(double fy, double fx) { return fy < fx; }  // false on NaN

// The downhill walk over [lo, hi] from x. c1 supplies the slope (null for a
// function without one).
bool walkDown(const NmFunc& fn, const NmFuncC1* c1, double lo, double hi, double x, Descent& out) {
  x = std::min(std::max(x, lo), hi);
  double fx = fn(x);
  out.atEnd = true;
  out.a = out.b = out.x = x;
  out.fa = out.fb = out.fx = fx;
  if (std::isnan(fx)) return false;
  const double width = hi - lo;
  if (!(width > 0.0)) return true;

  int dir = 0;
  double h = width * kFirstStepFraction;
  if (c1 != nullptr) {
    const double d = c1->dCompute(x);
    if (std::isnan(d)) return false;
    dir = d < 0.0 ? 1 : (d > 0.0 ? -1 : 0);
    h = d != 0.0 ? std::fabs(fx / d) : width * kMaxFirstStep;
    if (!(h >= width * kMinFirstStep)) h = width * kMinFirstStep;  // also NaN
    h = std::min(h, width * kMaxFirstStep);
    // At an end with the slope pointing out of the range, the end is the
    // answer.
    if ((dir > 0 && x >= hi) || (dir < 0 && x <= lo)) return true;
  }

  // A first point lower than x: along the slope, or on either side.
  double y = x, fy = fx;
  for (int k = 0; k < kMaxProbeShrinks && y == x; ++k, h *= 0.25) {
    const double l = std::max(lo, x - h), r = std::min(hi, x + h);
    const double fl = (dir <= 0 && l < x) ? fn(l) : fx;
    const double fr = (dir >= 0 && r > x) ? fn(r) : fx;
    if (lower(fl, fx) && !lower(fr, fl)) {
      y = l;
      fy = fl;
    } else if (lower(fr, fx)) {
      y = r;
      fy = fr;
    } else if (dir == 0 && l < x && r > x) {
      // Higher on both sides: x is bracketed already.
      out = {l, x, r, fl, fx, fr, false};
      return true;
    }
    // Otherwise the step overshot a minimum close by (or x sits at an end
    // with nothing lower inside): shorter steps.
  }
  if (y == x) return true;  // nothing lower anywhere near x: x is the answer
  if (dir == 0) dir = y > x ? 1 : -1;

  // Doubling steps downhill until f rises.
  const double end = dir > 0 ? hi : lo;
  double prev = x, fprev = fx, cur = y, fcur = fy;
  double step = std::fabs(y - x);
  for (int k = 0; k < kMaxWalkSteps; ++k) {
    if (cur == end) break;
    step *= 2.0;
    const double next = dir > 0 ? std::min(hi, cur + step) : std::max(lo, cur - step);
    const double fnext = fn(next);
    if (!lower(fnext, fcur)) {
      if (dir > 0) {
        out = {prev, cur, next, fprev, fcur, fnext, false};
      } else {
        out = {next, cur, prev, fnext, fcur, fprev, false};
      }
      return true;
    }
    prev = cur;
    fprev = fcur;
    cur = next;
    fcur = fnext;
  }
  out.x = cur;
  out.fx = fcur;
  out.atEnd = true;
  if (cur != end) return true;  // walk cap: the lowest point reached

  // Still falling at the end of the range. The end is the answer when the
  // slope there points out of the range; otherwise a lower point lies just
  // inside it and brackets a minimum.
  if (c1 != nullptr) {
    const double d = c1->dCompute(end);
    if (!(dir * d > 0.0)) return true;
  }
  double gap = std::fabs(end - prev);
  const int probes = c1 != nullptr ? kMaxProbeShrinks : kEndProbes;
  for (int k = 0; k < probes; ++k) {
    gap *= 0.25;
    const double m = end - dir * gap;
    if (m == end) break;
    const double fm = fn(m);
    if (lower(fm, fcur)) {
      if (dir > 0) {
        out = {prev, m, end, fprev, fm, fcur, false};
      } else {
        out = {end, m, prev, fcur, fm, fprev, false};
      }
      return true;
    }
  }
  return true;
}

// The start of both bracket refinements: the ends ordered, the guess moved
// inside, and, when it is not below both ends, the walk downhill from it.
// True when x0 < x1 < x2 now bracket a minimum to refine; false when the
// answer (in x1, f and answer) is already settled.
bool bracketFromGuess(const NmFunc& fn, const NmFuncC1* c1, double& x0, double& x1, double& x2,
                      double& f, bool& answer) {
  if (x0 > x2) std::swap(x0, x2);
  const double f0 = fn.compute(x0);
  const double f2 = fn.compute(x2);
  if (!(x0 <= x1 && x1 <= x2)) x1 = 0.5 * (x0 + x2);  // a guess on an end stays
  f = fn.compute(x1);
  answer = false;
  if (std::isnan(f0) || std::isnan(f2) || std::isnan(f)) return false;
  if (!(f <= f0 && f <= f2)) {
    // Not a bracket: the minimum downhill from x1 inside [x0, x2].
    Descent d;
    const bool ok = walkDown(fn, c1, x0, x2, x1, d);
    x1 = d.x;
    f = d.fx;
    if (!ok || d.atEnd) {
      answer = ok;
      return false;
    }
    x0 = d.a;
    x2 = d.b;
  }
  return true;
}

// Brent's search inside a bracket a < x < b, f(x) <= f(a), f(b):
// parabolic steps through the three best points, golden-section steps where
// the parabola is untrustworthy, and only points that lower f become x.
// Without a slope a minimum is located to about sqrt(eps) of its parameter
// (f is flat to rounding within that), which is the stop; true then, false
// after the step cap (x, f the best point).
bool parabolicRefine(const NmFunc& fn, double& a, double& x, double& b, double& f) {
  double w = x, v = x, fw = f, fv = f;
  double d = 0.0, e = 0.0;
  const double tiny = kSqrtEpsilon * kDblEpsilon * (b - a);
  for (int step = 0; step < kMaxBrentSteps; ++step) {
    const double m = 0.5 * (a + b);
    const double tol1 = kSqrtEpsilon * std::fabs(x) + tiny;
    const double tol2 = 2.0 * tol1;
    if (std::fabs(x - m) <= tol2 - 0.5 * (b - a)) return true;
    bool golden = true;
    if (std::fabs(e) > tol1) {
      double r = (x - w) * (f - fv);
      double q = (x - v) * (f - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2.0 * (q - r);
      if (q > 0.0) {
        p = -p;
      } else {
        q = -q;
      }
      const double eOld = e;
      e = d;
      if (std::fabs(p) < std::fabs(0.5 * q * eOld) && p > q * (a - x) && p < q * (b - x)) {
        d = p / q;
        const double u = x + d;
        if (u - a < tol2 || b - u < tol2) d = x < m ? tol1 : -tol1;
        golden = false;
      }
    }
    if (golden) {
      e = x < m ? b - x : a - x;
      d = kGoldFar * e;
    }
    const double u = x + (std::fabs(d) >= tol1 ? d : (d > 0.0 ? tol1 : -tol1));
    const double fu = fn(u);
    if (std::isnan(fu)) return false;
    if (fu <= f) {
      if (u < x) {
        b = x;
      } else {
        a = x;
      }
      v = w;
      fv = fw;
      w = x;
      fw = f;
      x = u;
      f = fu;
    } else {
      if (u < x) {
        a = u;
      } else {
        b = u;
      }
      if (fu <= fw || w == x) {
        v = w;
        fv = fw;
        w = u;
        fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
  return false;
}

// Inside a bracket a < x < b, f(x) <= f(a), f(b): the slope at the best
// point x says on which side the minimum lies; the trial point is the
// secant root of the slope toward that side when the slope changes sign
// there, else a golden step, and a bisection whenever two steps failed to
// halve the bracket. Only points that lower f become x, so the result is a
// local minimum no higher than the bracket's middle. True when the slope at
// x is below tol relative to the slopes at the ends, or when the next step
// would be below one unit of x.
bool slopeRefine(const NmFuncC1& fn, double& a, double& x, double& b, double& fx, double tol) {
  double da = fn.dCompute(a), db = fn.dCompute(b), dx = fn.dCompute(x);
  if (std::isnan(da) || std::isnan(db) || std::isnan(dx)) return false;
  const double thr = std::max(std::fabs(da), std::fabs(db)) * tol;
  double width = b - a, widthBefore = 2.0 * width, widthBefore2 = 2.0 * width;
  for (int step = 0; step < kMaxRefineSteps; ++step) {
    if (std::fabs(dx) <= thr) {
      // Stationary: a minimum only when nothing close by on either side is
      // clearly lower (a maximum or an inflection inside the bracket is
      // not). The probes lie far enough out for f to change by more than
      // its rounding, and only a drop beyond that rounding counts.
      const double delta = std::max(kSqrtEpsilon * std::fabs(x), kStationaryProbe * (b - a));
      const double l = std::max(a, x - delta), r = std::min(b, x + delta);
      const double fl = fn(l), fr = fn(r);
      const double noise = 4.0 * kDblEpsilon * std::fabs(fx);
      if (!(fl < fx - noise) && !(fr < fx - noise)) return true;
      const double t = fl < fr ? l : r;
      if (t < x) {
        b = x;
        db = dx;
      } else {
        a = x;
        da = dx;
      }
      x = t;
      fx = std::min(fl, fr);
      dx = fn.dCompute(x);
      if (std::isnan(dx)) return false;
      continue;
    }
    const bool right = dx < 0.0;
    const double other = right ? b : a;
    const double dOther = right ? db : da;
    const double res = 4.0 * kDblEpsilon * std::max(std::fabs(x), std::fabs(other - x));
    double t = x + kGoldFar * (other - x);
    if (width > 0.5 * widthBefore2) {
      t = 0.5 * (x + other);  // slow progress: bisect the side
    } else if (right ? dOther > 0.0 : dOther < 0.0) {
      const double secant = x - dx * (other - x) / (dOther - dx);
      if ((right && secant > x && secant < other) || (!right && secant < x && secant > other)) {
        t = secant;
      }
    }
    if (std::fabs(t - x) < res) {
      // The slope vanishes within one unit of x.
      if (std::fabs(other - x) <= 2.0 * res) return true;
      t = right ? x + res : x - res;
    }
    const double ft = fn(t);
    const double dt = fn.dCompute(t);
    if (std::isnan(ft) || std::isnan(dt)) return false;
    if (ft < fx || (ft == fx && std::fabs(dt) < std::fabs(dx))) {
      if (t > x) {
        a = x;
        da = dx;
      } else {
        b = x;
        db = dx;
      }
      x = t;
      fx = ft;
      dx = dt;
    } else if (t > x) {
      b = t;
      db = dt;
    } else {
      a = t;
      da = dt;
    }
    widthBefore2 = widthBefore;
    widthBefore = width;
    width = b - a;
    if (width <= 2.0 * res) return true;
  }
  return false;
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
  // A guess outside the range is replaced; one on an end is where the walk
  // starts.
  if (!(std::min(x0, x2) <= x1 && x1 <= std::max(x0, x2))) x1 = chooseMiddle(x0, x2, f0, f2, tol);
  const double f1 = compute(x1);
  f = f1;
  if (strictlyInside(x1, x0, x2) && f1 < f0 - tol && f1 < f2 - tol) {
    return minInBracket(x0, x1, x2, f, tol);
  }
  // No proper bracket: walk downhill from x1 until f rises; an end is the
  // answer only when f still falls toward it.
  Descent d;
  const bool ok = walkDown(*this, nullptr, std::min(x0, x2), std::max(x0, x2), x1, d);
  x1 = d.x;
  f = d.fx;
  if (!ok || d.atEnd) return ok;
  x0 = d.a;
  x2 = d.b;
  return minInBracket(x0, x1, x2, f, tol);
}

bool NmFunc::minInBracket(double& x0, double& x1, double& x2, double& f, double /*tol*/) {
  // The search ends at the parameter resolution of a minimum, which also
  // settles f to rounding; no value tolerance is needed.
  bool answer = false;
  if (!bracketFromGuess(*this, nullptr, x0, x1, x2, f, answer)) return answer;
  return parabolicRefine(*this, x0, x1, x2, f);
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
  const double f0 = compute(x0);
  const double f2 = compute(x2);
  // A guess outside the range is replaced; one on an end is where the walk
  // starts.
  if (!(std::min(x0, x2) <= x1 && x1 <= std::max(x0, x2))) x1 = chooseMiddle(x0, x2, f0, f2, tol);
  const double f1 = compute(x1);
  f = f1;
  if (strictlyInside(x1, x0, x2) && f1 < f0 - tol && f1 < f2 - tol) {
    return minInBracket(x0, x1, x2, f, tol);
  }
  // No proper bracket: walk downhill from x1 (the slope gives the way) until
  // f rises; an end is the answer only where the slope points out of the
  // range.
  Descent d;
  const bool ok = walkDown(*this, this, std::min(x0, x2), std::max(x0, x2), x1, d);
  x1 = d.x;
  f = d.fx;
  if (!ok || d.atEnd) return ok;
  x0 = d.a;
  x2 = d.b;
  return minInBracket(x0, x1, x2, f, tol);
}

bool NmFuncC1::minInBracket(double& x0, double& x1, double& x2, double& f, double tol) {
  bool answer = false;
  if (!bracketFromGuess(*this, this, x0, x1, x2, f, answer)) return answer;
  return slopeRefine(*this, x0, x1, x2, f, tol);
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
