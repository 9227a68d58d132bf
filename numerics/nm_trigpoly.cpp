#include "nm_trigpoly.h"

#include <algorithm>
#include <cmath>

#include "nm_polynom.h"
#include "zyge_platform.h"

namespace {

constexpr double kTwoPiFull = 6.283185307179586;
constexpr double kSameAngle = 1e-6;
constexpr double kDblEpsilon = 2.220446049250313e-16;
// Units of roundoff of the term sizes within which a value counts as zero.
constexpr double kRoundingUnits = 8.0;
// Bisection steps inside a sign change: an angle bracket of any finite
// width reaches adjacent doubles well within this.
constexpr int kMaxBracketSteps = 2200;

inline bool opposite(double a, double b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

// a cos t + b sin t + c = 0 as r cos(t - phi) = -c. Writes up to two roots
// and returns their number. A form without direction (a = b = 0) has none:
// it is either no equation or one that holds everywhere.
int solveLinear(double a, double b, double c, double tol, double out[2]) {
  const double r = std::hypot(a, b);
  if (!(r > 0.0) || !std::isfinite(r)) return 0;
  const double k = c / r;
  if (!(std::fabs(k) <= 1.0 + tol)) return 0;
  const double x = a / r;
  const double y = b / r;
  // The phase from whichever of acos / asin is better conditioned.
  double phi;
  if (std::fabs(x) < std::fabs(y)) {
    phi = std::acos(x);
    if (y < 0) phi = -phi;
  } else if (x >= 0) {
    phi = std::asin(y);
  } else {
    phi = Nm::kPi - std::asin(y);
  }
  if (std::fabs(k) <= 1.0 - tol) {
    const double d = std::acos(-k);
    out[0] = phi + d;
    out[1] = phi - d;
    return 2;
  }
  // |k| within tol of 1: the line touches, one root.
  out[0] = k >= 0 ? phi + Nm::kPi : phi;
  return 1;
}

}  // namespace

NmTrigPoly::NmTrigPoly() : c0(0), c1(0), c2(0), c3(0), c4(0), c5(0), tol(1e-12) {}

NmTrigPoly::NmTrigPoly(double a, double b, double c, double tol_)
    : c0(0), c1(0), c2(0), c3(a), c4(b), c5(c), tol(tol_) {}

NmTrigPoly::NmTrigPoly(double c0_, double c1_, double c2_, double c3_, double c4_, double c5_,
                       double tol_)
    : c0(c0_), c1(c1_), c2(c2_), c3(c3_), c4(c4_), c5(c5_), tol(tol_) {}

double NmTrigPoly::value(double t) const {
  double s, c;
  zySinCos(t, &s, &c);
  return c0 * c * c + c1 * s * c + c2 * s * s + c3 * c + c4 * s + c5;
}

void NmTrigPoly::value(double t, double& f, double& df) const {
  double s, c;
  zySinCos(t, &s, &c);
  f = c0 * c * c + c1 * s * c + c2 * s * s + c3 * c + c4 * s + c5;
  df = 2.0 * (c2 - c0) * s * c + c1 * c * c - c1 * s * s + c4 * c - c3 * s;
}

void NmTrigPoly::derivative(NmTrigPoly& d) const {
  const double n0 = c1, n1 = 2.0 * (c2 - c0), n2 = -c1, n3 = c4, n4 = -c3;  // d may be *this
  d.c0 = n0;
  d.c1 = n1;
  d.c2 = n2;
  d.c3 = n3;
  d.c4 = n4;
  d.c5 = 0.0;
}

double NmTrigPoly::termScale(double t) const {
  double s, c;
  zySinCos(t, &s, &c);
  return std::fabs(c0 * c * c) + std::fabs(c1 * s * c) + std::fabs(c2 * s * s) + std::fabs(c3 * c) +
         std::fabs(c4 * s) + std::fabs(c5);
}

bool NmTrigPoly::atRoundingLevel(double t, double f, double df) const {
  // The value is a sum of six terms, each rounded (and the coefficients
  // usually computed), at an angle that is itself rounded (cos(pi / 2) is
  // 6e-17, not 0): a few units of roundoff of the term sizes and of the
  // change that one unit of the angle makes is as near to zero as the
  // arithmetic can tell.
  const double scale = termScale(t) + std::fabs(df) * std::max(1.0, std::fabs(t));
  return std::isfinite(f) && std::fabs(f) <= kRoundingUnits * kDblEpsilon * scale;
}

bool NmTrigPoly::polish(double& t) const {
  if (!std::isfinite(t)) return false;
  double f, df;
  value(t, f, df);
  if (f == 0.0) return true;
  double prev = t, fPrev = 0.0, lastStep = 0.0;
  for (int step = 0; step < Nm::kMaxIterations; ++step) {
    if (step > 0) {
      value(t, f, df);
      if (f == 0.0) {
        // Landed on an exact zero, which may be one point of a plateau of
        // zeros: walk back by half steps while f stays zero and take the
        // middle of what was found.
        const double h = -0.5 * lastStep;
        double lastZero = t;
        for (int k = 1; k <= Nm::kMaxIterations; ++k) {
          const double probe = t + k * h;
          if (value(probe) != 0.0) break;
          lastZero = probe;
        }
        t = 0.5 * (t + lastZero);
        return true;
      }
    }
    if (!std::isfinite(f) || !std::isfinite(df)) return false;
    if (atRoundingLevel(t, f, df)) return true;
    // A step across the root: refine inside the bracket it spans.
    if (opposite(f, fPrev)) return refineInBracket(f < 0 ? t : prev, f < 0 ? prev : t, t);
    if (step > 0 && (t == prev || f == fPrev)) return false;  // stalled away from a root
    if (df == 0.0) return false;
    prev = t;
    fPrev = f;
    lastStep = -f / df;
    t += lastStep;
  }
  return false;
}

bool NmTrigPoly::refineInBracket(double neg, double pos, double& t) const {
  // Safeguarded Newton between f(neg) < 0 < f(pos): Newton steps that leave
  // the bracket or do not halve the step before last give way to bisection,
  // so the search ends at a rounding-level root or at adjacent doubles.
  double cur = t;
  if (!(std::min(neg, pos) <= cur && cur <= std::max(neg, pos))) cur = 0.5 * neg + 0.5 * pos;
  double step = std::fabs(pos - neg), prevStep = step;
  for (int it = 0; it < kMaxBracketSteps; ++it) {
    double f, df;
    value(cur, f, df);
    if (std::isnan(f)) return false;
    if (f == 0.0 || atRoundingLevel(cur, f, df)) {
      t = cur;
      return true;
    }
    if (f < 0.0) {
      neg = cur;
    } else {
      pos = cur;
    }
    const double mid = 0.5 * neg + 0.5 * pos;
    if (mid == neg || mid == pos) {
      t = std::fabs(value(neg)) <= std::fabs(value(pos)) ? neg : pos;
      return true;
    }
    const double lo = std::min(neg, pos), hi = std::max(neg, pos);
    const double newton = df != 0.0 ? cur - f / df : mid;
    double next = mid;
    if (newton > lo && newton < hi && 2.0 * std::fabs(newton - cur) <= prevStep) next = newton;
    prevStep = step;
    step = std::fabs(next - cur);
    if (next == cur) next = mid;
    cur = next;
  }
  t = cur;
  return false;
}

void NmTrigPoly::solve(NmVector& roots) const {
  double out[2];
  if (std::fabs(c0) <= tol && std::fabs(c1) <= tol && std::fabs(c2) <= tol) {
    const int n = solveLinear(c3, c4, c5, tol, out);
    roots.reset(n, out);
    return;
  }
  if (std::fabs(c3) < tol && std::fabs(c4) < tol) {
    // cos^2 = (1 + cos 2t) / 2, sin^2 = (1 - cos 2t) / 2, sin cos = sin 2t / 2.
    const int n = solveLinear(c0 - c2, c1, c0 + c2 + 2.0 * c5, tol, out);
    roots.reset(2 * n);
    for (int i = 0; i < n; ++i) {
      roots[i] = 0.5 * out[i];
      roots[n + i] = 0.5 * out[i] + Nm::kPi;
    }
    return;
  }
  // u = tan(t / 2): cos t = (1 - u^2) / (1 + u^2), sin t = 2u / (1 + u^2);
  // f (1 + u^2)^2 is the quartic below. Its leading coefficient is f(pi),
  // the root at u = infinity.
  const double lead = c0 - c3 + c5;
  const bool atPi = std::fabs(lead) < tol;
  NmPolynom q(4);
  q[0] = c0 + c3 + c5;
  q[1] = 2.0 * c1 + 2.0 * c4;
  q[2] = 4.0 * c2 - 2.0 * c0 + 2.0 * c5;
  q[3] = 2.0 * c4 - 2.0 * c1;
  q[4] = lead;
  q.normalize(tol);
  NmVector u;
  q.root(u);
  const int first = atPi ? 1 : 0;
  roots.reset(first + u.dim());
  if (atPi) roots[0] = Nm::kPi;
  for (int i = 0; i < u.dim(); ++i) roots[first + i] = 2.0 * std::atan(u[i]);
  // A root that does not polish is kept when it already is one; otherwise
  // it is dropped, not reported.
  int polished = 0;
  for (int i = 0; i < roots.dim(); ++i) {
    double t = roots[i];
    if (polish(t)) {
      roots[polished++] = t;
    } else {
      double f, df;
      value(roots[i], f, df);
      if (atRoundingLevel(roots[i], f, df)) roots[polished++] = roots[i];
    }
  }
  roots.resize(polished);
  // A double root of the quartic is a tangency: both copies polish onto the
  // same angle (within ~1e-7, the attainable accuracy of a double root). It
  // is reported once, as the closed forms above report a touching root, and
  // so is pi when the quartic also yields it. The 1e-6 is the distance at
  // which the intersection code takes two parameters for one.
  int kept = 0;
  for (int i = 0; i < roots.dim(); ++i) {
    bool repeated = false;
    for (int j = 0; j < kept && !repeated; ++j) {
      repeated = std::fabs(std::remainder(roots[i] - roots[j], kTwoPiFull)) <= kSameAngle;
    }
    if (!repeated) roots[kept++] = roots[i];
  }
  roots.resize(kept);
}

void NmTrigPoly::solve(NmVector& cosines, NmVector& sines) const {
  NmVector roots;
  solve(roots);
  cosines.reset(roots.dim());
  sines.reset(roots.dim());
  for (int i = 0; i < roots.dim(); ++i) zySinCos(roots[i], &sines[i], &cosines[i]);
}
