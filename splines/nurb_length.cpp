// Arc length of a NURBS curve, integrated knot span by knot span so that no
// quadrature node sits on a knot where the derivative may jump, and its
// inverse by Newton steps on the arc length with bracket halving.
#include <algorithm>
#include <cmath>

#include "nm_func.h"
#include "zyge_curve_length.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"
#include "zyge_util.h"

namespace {

// simpsonAdapt's level limit on the racing end spans.
constexpr int kSimpsonLevels = 12;
// An end weight below this fraction of its neighbour's makes the curve race
// through the end span; 21 ratios is the parameter reach of that race.
constexpr double kTinyWeightRatio = 0.1;
constexpr double kRaceReach = 21.0;
// The inversion's pass and Newton-step caps.
constexpr int kMaxPasses = 500;
constexpr int kMaxNewton = 24;
// Every Newton step and bisection integrates the piece it moves over, and
// a piece Romberg cannot settle costs up to 2^19 evaluations. A converging
// search needs a few dozen pieces; beyond this many it stops where it is
// (the answer of an exhausted search) instead of walking all its passes.
constexpr int kMaxLengths = 64;
constexpr int kMaxClamps = 2;
// Stand-ins for open ends of the bracket.
constexpr double kHalfOpenReach = 1e21;
constexpr double kOpenBound = 1e11;
// The quadrature tolerance used for a non-positive one.
constexpr double kDefaultTol = 1e-10;
// Floor of the relative length tolerance of the inversion: below it the
// quadrature's own rounding decides.
constexpr double kMinLengthTol = 1e-14;
// 4-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr double kGaussX[2] = {0.3399810435848563, 0.8611363115940526};
constexpr double kGaussW[2] = {0.6521451548625461, 0.3478548451374539};

bool userBreak() { return ZyGeUtil::gBreakFunc != nullptr && ZyGeUtil::gBreakFunc(); }

}  // namespace

namespace {

// Romberg's tolerance is absolute; the length's is relative to the length.
// Each span gets tol times its own length (a 4-point Gauss estimate, good to
// a few percent on any span the curve does not race through), so that the
// errors of all spans add up to at most tol times the whole length.
double spanTol(const NmFunc& speed, double a, double b, double tol) {
  const double h = 0.5 * (b - a), c = 0.5 * (a + b);
  const double g = h * (kGaussW[0] * (speed(c - h * kGaussX[0]) + speed(c + h * kGaussX[0])) +
                        kGaussW[1] * (speed(c - h * kGaussX[1]) + speed(c + h * kGaussX[1])));
  const double scaled = tol * std::fabs(g);
  // A span of (nearly) zero length still needs a positive tolerance.
  return scaled > 0.0 && std::isfinite(scaled) ? scaled : tol;
}

// The knot-span walk over [from, to] (either order) inside the knots.
double spanLength(const ZyGeImpNurbCurve3d& c, const ZyArray<double>& weights, double from,
                  double to, double tol) {
  const ZyGeKnotVector& k = c.knots();
  const int n = k.length();
  const double lo = std::min(from, to);
  const double hi = std::max(from, to);
  const double eps = k.tolerance();
  ZyGeImpPointOnCurve3d cursor(c, lo, true);
  const NmFunc speed(&cursor, ZyGeTanVecLen3d, lo, hi);

  double r0 = 1.0;
  double rN = 1.0;
  const int m = weights.length();
  if (m >= 3) {
    r0 = weights[0] / weights[1];
    if (!(r0 <= kTinyWeightRatio && k[0] + kRaceReach * r0 >= from)) r0 = 1.0;
    rN = weights[m - 1] / weights[m - 2];
    if (!(rN <= kTinyWeightRatio && k[n - 1] - kRaceReach * rN <= to)) rN = 1.0;
  }
  const int startSpan = r0 < kTinyWeightRatio ? k.multiplicityAt(0) - 1 : -1;
  const int endSpan = rN < kTinyWeightRatio ? n - 1 - k.multiplicityAt(n - 1) : -1;

  double total = 0.0;
  for (int i = 0; i + 1 < n; ++i) {
    const double k0 = k[i];
    const double k1 = k[i + 1];
    if (k1 <= lo || k1 - k0 < eps) continue;
    if (k0 > hi) break;
    const double a = std::max(k0, lo);
    const double b = std::min(k1, hi);
    double r = 0.0;
    if (i == startSpan) {
      if (i == endSpan) {
        const double mid = 0.5 * (lo + hi);
        double r1 = 0.0;
        double r2 = 0.0;
        speed.simpsonAdapt(lo, mid, r0, 0, r1, kSimpsonLevels, tol);
        speed.simpsonAdapt(mid, hi, rN, 1, r2, kSimpsonLevels, tol);
        r = r1 + r2;
      } else {
        speed.simpsonAdapt(a, b, r0, 0, r, kSimpsonLevels, tol);
      }
    } else if (i == endSpan) {
      speed.simpsonAdapt(a, b, rN, 1, r, kSimpsonLevels, tol);
    } else if (k1 > hi) {
      // An unsettled Romberg leaves its last trapezoid sum, still the best
      // estimate at hand.
      (void)speed.romberg(a, hi, spanTol(speed, a, hi, tol), r);
    } else {
      // Up to just short of the end knot, then the last eps as a rectangle:
      // the derivative is never taken on the knot itself.
      double body = 0.0;
      (void)speed.romberg(a, k1 - eps, spanTol(speed, a, k1 - eps, tol), body);
      r = std::fabs(body) + std::fabs(eps * ZyGeTanVecLen3d(&cursor, k1 - eps));
    }
    total += std::fabs(r);
  }
  return std::fabs(total);
}

}  // namespace

double ZyGeImpNurbCurve3d::length(double from, double to, double tol) const {
  if (!std::isfinite(from) || !std::isfinite(to) || from == to) return 0.0;
  // Romberg cannot settle a tolerance that is not positive and would spend
  // all its levels on every span: fall back to the default point tolerance.
  if (!(tol > 0.0) || !std::isfinite(tol)) tol = kDefaultTol;
  const ZyGeKnotVector& k = knots();
  const int n = k.length();
  if (n < 2 || !isEvaluable()) return 0.0;
  double total = 0.0;
  const double lo = std::min(from, to);
  const double hi = std::max(from, to);
  const double k0 = k[0];
  const double period = k[n - 1] - k0;
  if (isPeriodic() && period > 0.0 && (lo < k0 || hi > k[n - 1])) {
    // Outside the stored knots a periodic curve repeats: move lo into the
    // first period, then count whole periods and the pieces either side.
    const double shift = std::floor((lo - k0) / period) * period;
    const double a = std::max(k0, std::min(lo - shift, k[n - 1]));
    const double b = hi - shift;
    const double kEnd = k[n - 1];
    if (b <= kEnd) {
      total = spanLength(*this, m_weights, a, b, tol);
    } else {
      total = spanLength(*this, m_weights, a, kEnd, tol);
      const double rest = b - kEnd;
      const double whole = std::floor(rest / period);
      if (whole > 0.0) total += whole * spanLength(*this, m_weights, k0, kEnd, tol);
      const double tail = rest - whole * period;
      if (tail > 0.0) total += spanLength(*this, m_weights, k0, k0 + tail, tol);
    }
  } else {
    total = spanLength(*this, m_weights, from, to, tol);
  }
  return to < from ? -total : total;
}

double ZyGeImpNurbCurve3d::paramAtLength(double datum, double length, bool forward,
                                         double tol) const {
  // Nothing can be found from a non-finite datum or length, nor to a
  // tolerance that is not positive.
  if (!std::isfinite(datum) || !std::isfinite(length) || !std::isfinite(tol) || !(tol > 0.0)) {
    return datum;
  }
  // The lengths' tolerance is relative; scaled by the length sought their
  // errors (also those of whole periods folded away) stay within tol, the
  // tolerance of the residual.
  const double qtol = std::max(tol / std::max(1.0, std::fabs(length)), kMinLengthTol);
  double A = 0.0;
  double B = 0.0;
  double period = 0.0;
  if (isPeriodic(period, false)) {
    A = forward ? datum : datum - period;
    B = forward ? datum + period : datum;
    // The bracket holds one period: fold the length into (0, Lp] (or
    // [-Lp, 0)) by whole period lengths, computed in one step so that a huge
    // length costs no loop. An exact multiple keeps one full period.
    const double lp = this->length(A, B, qtol);
    if (lp > 0.0 && std::fabs(length) > lp) {
      const double whole = std::ceil(std::fabs(length) / lp) - 1.0;
      length = length > 0.0 ? length - whole * lp : length + whole * lp;
    }
  } else {
    ZyGeImpInterval range;
    getInterval(range, false, false);
    if (range.isBounded()) {
      A = range.lowerBound();
      B = range.upperBound();
    } else if (range.isBoundedAbove()) {
      B = range.upperBound();
      A = B - kHalfOpenReach;
    } else if (range.isBoundedBelow()) {
      A = range.lowerBound();
      B = A + kHalfOpenReach;
    } else {
      A = -kOpenBound;
      B = kOpenBound;
    }
  }
  const double reach = forward ? this->length(datum, B, qtol) : this->length(A, datum, qtol);
  // Failure answers the datum, as the generic body does (0.0 would be a
  // valid parameter on most curves); only a zero length answers it otherwise.
  // A length that overflows (control points near 1e300) leaves nothing
  // to compare the target with: every step would add inf or NaN.
  if (!std::isfinite(reach)) return datum;
  if (reach - length < tol) {
    if (reach - length > -tol) return forward ? B : A;
    return datum;
  }

  // r: the signed arc length from the datum to t minus the signed target,
  // carried along by the lengths of the moves.
  int lengths = 0;
  auto signedLength = [this, qtol, &lengths](double t0, double t1) {
    ++lengths;
    return t0 <= t1 ? this->length(t0, t1, qtol) : -this->length(t1, t0, qtol);
  };
  double r = forward ? -length : length;
  double t = datum;
  ZyGeImpPointOnCurve3d cursor(*this, datum, true);
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    int clamps = 0;
    for (int step = 0; step < kMaxNewton; ++step) {
      if (std::fabs(r) < tol) return t;
      if (userBreak()) return datum;
      const double v = cursor.deriv(1, t).length();
      if (!(v * (B - A) >= tol)) break;
      double tn = t - r / v;
      if (tn < A) {
        tn = A;
        ++clamps;
      }
      if (tn > B) {
        tn = B;
        ++clamps;
      }
      if (clamps > kMaxClamps || !std::isfinite(tn)) break;
      r += signedLength(t, tn);
      t = tn;
      if (!std::isfinite(r)) return datum;
      if (lengths > kMaxLengths) return t;
    }
    const double mid = 0.5 * (A + B);
    r += signedLength(t, mid);
    t = mid;
    if (!std::isfinite(r)) return datum;
    if (lengths > kMaxLengths) return t;
    if (r < 0.0) {
      A = mid;
    } else {
      B = mid;
    }
    if (std::fabs(A - B) < 1e-10 && (evalPoint(A) - evalPoint(B)).length() < 1e-7) {
      return 0.5 * (A + B);
    }
  }
  return t;
}
