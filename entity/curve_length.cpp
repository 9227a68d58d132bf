// Generic arc length, parameter at arc length and area of a curve: adaptive
// Gauss quadrature (NmFunc::quadra) of integrands that evaluate the curve
// through a point-on-curve cursor.
#include <algorithm>
#include <cmath>
#include <limits>

#include "entity/curve_area.h"
#include "nm_func.h"
#include "zyge_curve_length.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_tol.h"

namespace {

// Stand-ins for open ends of the length-inversion bracket: a side open on
// one end lies this far beyond the bounded one; a curve open on both ends
// is searched over [-kOpenBoth, kOpenBoth].
constexpr double kOpenSide = 1e21;
constexpr double kOpenBoth = 1e11;

// Newton steps per run, clampings to the bracket tolerated per run, and
// runs that may end unconverged before the inversion gives up.
constexpr int kNewtonSteps = 24;
constexpr int kMaxClamps = 2;
constexpr int kMaxRestarts = 16;
// Bisections of the bracket in all. Halving any double range reaches
// adjacent doubles in fewer steps (the exponent range plus the mantissa
// bits), so only a search that can no longer shrink its bracket meets it.
constexpr int kMaxBisections = 2200;
// Floor of the relative quadrature tolerance: the 4-point rule's own
// rounding noise lies below it, so quadra still settles.
constexpr double kMinQuadTol = 1e-14;
// A sum whose terms reach tol / kDigitGuard may have rounded away digits of
// size tol (16 units of roundoff of the largest term).
constexpr double kDigitGuard = 16.0 * 2.220446049250313e-16;

// quadra with the error and trouble outputs dropped.
bool integrate(const NmFunc& f, double a, double b, double tol, double& value) {
  double error = 0.0;
  double trouble = 0.0;
  return f.quadra(a, b, value, tol, error, trouble);
}

// Speed evaluations one inversion may spend in all. Every Newton step and
// bisection integrates the piece it moves over, each quadrature up to its
// own budget; a search that converges spends a few thousand. Past this the
// speed answers NaN, the next quadrature fails at once and the inversion
// answers its failure value (the datum): bounded work (milliseconds) for any
// curve.
constexpr long kInversionEvaluations = 100000;

struct BudgetedSpeed {
  ZyGeImpPointOnCurve3d* cursor;
  long left;
};

double budgetedSpeed(void* record, double t);

}  // namespace

// ---- Integrands -------------------------------------------------------------------

double ZyGeTanVecLen3d(void* cursor, double t) {
  return static_cast<ZyGeImpPointOnCurve3d*>(cursor)->deriv(1, t).length();
}

namespace {

double budgetedSpeed(void* record, double t) {
  auto* rec = static_cast<BudgetedSpeed*>(record);
  if (--rec->left < 0) return std::numeric_limits<double>::quiet_NaN();
  return ZyGeTanVecLen3d(rec->cursor, t);
}

}  // namespace

CurveArea::CurveArea(const ZyGePoint3d& basePoint, const ZyGeImpPointOnCurve3d& onCurve,
                     const ZyGeVector3d& planeNormal)
    : base(basePoint), cursor(onCurve), normal(planeNormal) {}

double CurveArea::halfDiffArea(void* record, double t) {
  auto* rec = static_cast<CurveArea*>(record);
  // The derivative first: one evaluation fills the point as well.
  const ZyGeVector3d d1 = rec->cursor.deriv(1, t);
  const ZyGeVector3d radius = rec->cursor.point() - rec->base;
  return radius.crossProduct(d1).dotProduct(rec->normal);
}

bool zyGeComputeCrvArea(ZyGeImpCurve3d* curve, ZyGePoint3d base, ZyGeVector3d normal, double t0,
                        double t1, double& area) {
  if (curve == nullptr) return false;
  CurveArea rec(base, ZyGeImpPointOnCurve3d(*curve, true), normal);
  const NmFunc f(&rec, CurveArea::halfDiffArea, t0, t1);
  return integrate(f, t0, t1, ZyGeContext::gTol.pointTol, area);
}

// ---- Length -----------------------------------------------------------------------

double ZyGeImpCurve3d::length(double from, double to, double tol) const {
  ZyGeImpPointOnCurve3d cursor(*this, true);
  const NmFunc speed(&cursor, ZyGeTanVecLen3d, from, to);
  // The estimate stands even when quadra could not settle it: the length has
  // no failure result.
  double value = 0.0;
  static_cast<void>(integrate(speed, from, to, tol, value));
  return value;
}

double ZyGeImpCurve3d::paramAtLength(double datum, double length, bool forward, double tol) const {
  // Nothing can be found from a non-finite datum or length, nor to a
  // tolerance that no residual can beat.
  if (!std::isfinite(datum) || !std::isfinite(length) || !(tol > 0.0)) return datum;

  ZyGeImpPointOnCurve3d cursor(*this, true);
  BudgetedSpeed budget{&cursor, kInversionEvaluations};
  NmFunc speed(&budget, budgetedSpeed);
  // quadra's tolerance is relative; scaled by the length sought, the
  // residual meets tol in absolute terms.
  const double qtol = std::max(tol / std::max(1.0, std::fabs(length)), kMinQuadTol);

  double a = 0.0;
  double b = 0.0;
  double period = 0.0;
  if (isPeriodic(period, false) && std::isfinite(period) && period > 0.0) {
    // One period beside the datum; the length is folded into one period so
    // that many turns cost no more than one.
    double periodLength = 0.0;
    const double lo = forward ? datum : datum - period;
    if (integrate(speed, lo, lo + period, qtol, periodLength) && std::isfinite(periodLength) &&
        periodLength > 0.0) {
      // L > Lp: L - k Lp in (0, Lp]; L < -Lp: L + k Lp in [-Lp, 0).
      if (length > periodLength) {
        length = std::fmod(length, periodLength);
        if (length == 0.0) length = periodLength;
      } else if (length < -periodLength) {
        length = std::fmod(length, periodLength);
        if (length == 0.0) length = -periodLength;
      }
    }
    // The period on the side the signed target lies: a negative length
    // forward (or a positive one backward) lies before the datum.
    const bool ahead = (forward ? length : -length) >= 0.0;
    a = ahead ? datum : datum - period;
    b = ahead ? datum + period : datum;
  } else {
    ZyGeImpInterval interval;
    getInterval(interval, false, false);
    if (interval.isBounded()) {
      a = interval.lowerBound();
      b = interval.upperBound();
    } else if (interval.isBoundedAbove()) {
      b = interval.upperBound();
      a = b - kOpenSide;
    } else if (interval.isBoundedBelow()) {
      a = interval.lowerBound();
      b = a + kOpenSide;
    } else {
      a = -kOpenBoth;
      b = kOpenBoth;
    }
    if (!std::isfinite(a) || !std::isfinite(b)) return datum;
    if (a > b) std::swap(a, b);
  }
  speed.setBracket(a, b);

  // r = S(t) - target, S the signed arc length from the datum, kept up to
  // date piece by piece.
  const double target = forward ? length : -length;
  double t = datum;
  double r = -target;

  // Summing pieces far larger than tol (across the 1e21 stand-ins of open
  // ends) loses the digits that tol asks for; a residual that has held such
  // values is confirmed by one quadrature from the datum before it is
  // believed. 0: not settled, 1: settled, -1: the quadrature failed.
  bool lostDigits = false;
  const auto watch = [&lostDigits, tol](double x) {
    if (!(std::fabs(x) * kDigitGuard <= tol)) lostDigits = true;
  };
  const auto settled = [&]() -> int {
    if (!(std::fabs(r) < tol)) return 0;
    if (!lostDigits) return 1;
    double s = 0.0;
    if (!integrate(speed, datum, t, qtol, s)) return -1;
    const double fresh = s - target;
    if (std::fabs(fresh) <= 2.0 * tol + kDigitGuard * (std::fabs(s) + std::fabs(target))) return 1;
    r = fresh;
    lostDigits = false;
    watch(s);
    watch(target);
    return 0;
  };
  watch(r);

  int restarts = 0;
  int bisections = 0;
  for (;;) {
    int clamps = 0;
    bool converging = true;
    for (int step = 0; step < kNewtonSteps; ++step) {
      const int done = settled();
      if (done != 0) return done > 0 ? t : datum;
      const double v = ZyGeTanVecLen3d(&cursor, t);
      // Too slow to cover the residual anywhere in the bracket (or not a
      // number at all).
      if (!(v * (b - a) >= tol)) return datum;
      double next = t - r / v;
      if (next < a) {
        next = a;
        ++clamps;
      } else if (next > b) {
        next = b;
        ++clamps;
      }
      if (clamps > kMaxClamps) {
        // Newton keeps running out of the bracket: bisect instead.
        converging = false;
        break;
      }
      double piece = 0.0;
      if (!integrate(speed, t, next, qtol, piece)) return datum;
      watch(piece);
      r += piece;
      t = next;
      if (!std::isfinite(r)) return datum;  // the length overflowed
    }
    // The last step of the run may have settled it.
    const int done = settled();
    if (done != 0) return done > 0 ? t : datum;
    if (converging) {
      // 24 steps without convergence.
      if (restarts > kMaxRestarts) return datum;
      ++restarts;
    }
    if (++bisections > kMaxBisections) return datum;
    const double m = 0.5 * (a + b);
    // A bracket of adjacent doubles cannot be halved any more.
    if (!(m > a && m < b)) return datum;
    double piece = 0.0;
    if (!integrate(speed, t, m, qtol, piece)) return datum;
    watch(piece);
    r += piece;
    if (r < 0.0) {
      a = m;
    } else {
      b = m;
    }
    speed.setBracket(a, b);
    t = m;
  }
}

// ---- Area -------------------------------------------------------------------------

bool ZyGeImpCurve3d::area(double from, double to, double& result, const ZyGeTol& tol) const {
  ZyGeImpPlanarEnt plane;
  if (!isPlanar(plane, tol)) return false;
  if (!std::isfinite(from) || !std::isfinite(to)) return false;
  ZyGeImpInterval interval;
  getInterval(interval, false, false);
  // An open side of the interval sets no limit.
  const auto inRange = [&interval](double t) {
    return (!interval.isBoundedBelow() || t >= interval.lowerBound()) &&
           (!interval.isBoundedAbove() || t <= interval.upperBound());
  };
  if (!inRange(from) || !inRange(to)) return false;

  // Measured from the chord's midpoint, the swept area is the area between
  // the piece and its chord.
  ZyGeImpPointOnCurve3d cursor(*this, true);
  const ZyGePoint3d p0 = cursor.point(from);
  const ZyGePoint3d p1 = cursor.point(to);
  const ZyGePoint3d mid(0.5 * (p0.x + p1.x), 0.5 * (p0.y + p1.y), 0.5 * (p0.z + p1.z));
  CurveArea rec(mid, cursor, plane.normal());
  // Integrated upwards and negated for a piece that runs down in parameter,
  // so that exchanging the ends flips the sign.
  const double lo = std::min(from, to);
  const double hi = std::max(from, to);
  const NmFunc f(&rec, CurveArea::halfDiffArea, lo, hi);
  double twice = 0.0;
  if (!integrate(f, lo, hi, tol.pointTol, twice)) return false;
  result = from > to ? -0.5 * twice : 0.5 * twice;
  return true;
}
