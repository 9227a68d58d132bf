// Arc length of a NURBS curve, integrated knot span by knot span so that no
// quadrature node sits on a knot where the derivative may jump, and its
// inverse by Newton steps on the arc length with bracket halving.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "nm_func.h"
#include "zyge_curve_length.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"
#include "zyge_nurb_eval.h"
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

// Evaluations of the speed that one outermost length or paramAtLength call
// may spend: a base for the hard spans plus a share per knot span (a smooth
// span settles within some 65). Past it, a span Romberg cannot settle is no
// longer halved and the spans still to come take their 4-point Gauss
// estimate: the call stays bounded (about 0.1 s) whatever the curve holds,
// at an accuracy no tolerance could have been met with anyway.
constexpr long kBaseEvaluations = 400000;
constexpr long kEvaluationsPerSpan = 200;

// The budget of the outermost call on this thread (active while one runs).
struct SpeedBudget {
  bool active = false;
  long left = 0;
};
thread_local SpeedBudget tBudget;

// Installs a budget for the call unless an enclosing call has one.
class BudgetScope {
 public:
  explicit BudgetScope(int spans) : m_installed(!tBudget.active) {
    if (!m_installed) return;
    tBudget.active = true;
    tBudget.left =
        kBaseEvaluations + kEvaluationsPerSpan * static_cast<long>(spans > 0 ? spans : 0);
  }
  ~BudgetScope() {
    if (m_installed) tBudget.active = false;
  }
  BudgetScope(const BudgetScope&) = delete;
  BudgetScope& operator=(const BudgetScope&) = delete;

 private:
  bool m_installed;
};

bool budgetSpent() { return tBudget.active && tBudget.left <= 0; }

// |C'(t)| through the cursor, counted against the budget.
double countedSpeed(void* cursor, double t) {
  if (tBudget.active) --tBudget.left;
  return ZyGeTanVecLen3d(cursor, t);
}

double gauss4(const NmFunc& speed, double a, double b) {
  const double h = 0.5 * (b - a), c = 0.5 * (a + b);
  return h * (kGaussW[0] * (speed(c - h * kGaussX[0]) + speed(c + h * kGaussX[0])) +
              kGaussW[1] * (speed(c - h * kGaussX[1]) + speed(c + h * kGaussX[1])));
}

// Levels of one Romberg run on a span (at most 2^11 + 1 evaluations) and
// how often a span it cannot settle is halved. The speed of a NURBS span is
// smooth unless the curve stops inside it (|C'| then has a kink, which
// trapezoid extrapolation never settles): halving puts the kink into ever
// smaller pieces, each run short, so a span costs at most about 2^(depth+1)
// runs (some 130,000 evaluations) where one full Romberg ran 2^19.
constexpr int kSpanLevels = 12;
constexpr int kSpanSplits = 5;

// The length of [a, b] inside one span to the absolute tolerance tol.
double spanPiece(const NmFunc& speed, double a, double b, double tol, int depth) {
  if (budgetSpent()) return gauss4(speed, a, b);
  double r = 0.0;
  if (speed.romberg(a, b, tol, r, kSpanLevels) || depth >= kSpanSplits || !std::isfinite(r) ||
      budgetSpent()) {
    // An unsettled Romberg leaves its last trapezoid sum, still the best
    // estimate at hand.
    return r;
  }
  const double m = 0.5 * (a + b);
  if (!(m > a && m < b)) return r;
  return spanPiece(speed, a, m, 0.5 * tol, depth + 1) +
         spanPiece(speed, m, b, 0.5 * tol, depth + 1);
}

// ---- Polynomial spans ---------------------------------------------------------------

// On a span of a non-rational curve C' is a polynomial: from the span's power
// basis about its midpoint (a_j = C^(j)(t0) / j!) the speed costs one Horner
// pass per coordinate and a square root, a fraction of a cursor evaluation.
// About the midpoint the monomials stay below (h / 2)^j on the span, so the
// basis is as well conditioned as de Boor's derivative for the degrees the
// power basis is kept for.
struct SpanSpeed {
  double b[3][ZyGeEvalDataNurbCrv::kMaxPowerBasisDegree];  // C' coefficients about origin
  int degree = 0;                                          // of C'
  double origin = 0.0;

  double operator()(double t) const {
    if (tBudget.active) --tBudget.left;
    const double s = t - origin;
    double v[3];
    for (int c = 0; c < 3; ++c) {
      double x = b[c][degree];
      for (int j = degree - 1; j >= 0; --j) x = x * s + b[c][j];
      v[c] = x;
    }
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  }
};

// Loads the span [k0, k1] into e and its speed polynomial into out; false
// when the curve locates another span there (knots closer than their
// tolerance), and the caller integrates through the cursor instead.
bool loadSpanSpeed(const ZyGeImpNurbCurve3d& c, ZyGeEvalDataNurbCrv& e, double k0, double k1,
                   SpanSpeed& out) {
  const double mid = 0.5 * (k0 + k1);
  if (!c.setCurrentData(mid, e)) return false;
  const ZyGeInterval& iv = e.spanInterval();
  const double eps = c.knots().tolerance();
  if (!(std::fabs(iv.lowerBound() - k0) <= eps && std::fabs(iv.upperBound() - k1) <= eps)) {
    return false;
  }
  e.evalPowerBasis(mid);
  const int p = c.degree();
  out.degree = p - 1;
  out.origin = e.powerBasisOrigin();
  for (int d = 0; d < 3; ++d) {
    int degree = 0;
    double* a = nullptr;
    e.getCoordPolynomial(d, degree, a);
    if (a == nullptr || degree != p) return false;
    for (int j = 0; j < p; ++j) out.b[d][j] = (j + 1) * a[j + 1];
  }
  return true;
}

// 15-point Gauss-Kronrod rule on [-1, 1] with its embedded 7-point Gauss
// rule (the Gauss nodes are the odd entries of kKronrodX; the last entry is
// the centre).
constexpr double kKronrodX[8] = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
    0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
    0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.0};
constexpr double kKronrodW[8] = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
    0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
    0.169004726639267902826583426891523, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
constexpr double kGauss7W[4] = {
    0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
    0.381830050505118944950369775488975, 0.417959183673469387755102040816327};
constexpr int kKronrodPoints = 15;

struct KronrodPair {
  double kronrod;
  double gauss;
};

KronrodPair kronrod15(const SpanSpeed& f, double a, double b) {
  const double h = 0.5 * (b - a), c = 0.5 * (a + b);
  const double fc = f(c);
  double k = kKronrodW[7] * fc, g = kGauss7W[3] * fc;
  for (int j = 0; j < 7; ++j) {
    const double v = f(c - h * kKronrodX[j]) + f(c + h * kKronrodX[j]);
    k += kKronrodW[j] * v;
    if (j % 2 == 1) g += kGauss7W[j / 2] * v;
  }
  return {h * k, h * g};
}

// How far a polynomial span is halved, and how many speed evaluations it
// may spend. A smooth span settles on the whole span or its halves (15 or
// 45 evaluations). Where the curve stops inside the span |C'| has a kink
// that no rule settles relative to the tiny length around it: halving
// confines it to a piece of 2^-30 of the span, whose remaining error (the
// square of its width times |C''|) is far below any tolerance, for some
// 30 x 30 evaluations. The cap ends a span whose speed is rounding noise
// (control points coinciding but for the last bits), which never agrees
// with itself.
constexpr int kKronrodDepth = 30;
constexpr long kKronrodEvaluations = 15L * 512;
// Relative accuracy the rounding of a 15-term sum of positive speeds still
// resolves: a tolerance below it is met as well as the arithmetic allows
// instead of halving to the caps.
constexpr double kRoundingFloor = 64.0 * 2.220446049250313e-16;

// The length of [a, b] inside one polynomial span to tol relative to the
// length of [a, b]. |Kronrod - Gauss| estimates the error of the 7-point
// rule; the 15-point rule (exact to degree 22 where the Gauss rule is to 13)
// is far more accurate on any piece where the speed is smooth, so the
// estimate is a safe bound for the answer taken. Each piece meets tol
// relative to its own length, so the pieces of a span, and the spans of the
// range, add up to tol relative to the whole.
double kronrodPiece(const SpanSpeed& f, double a, double b, const KronrodPair& est, double tol,
                    int depth, long& left) {
  const double err = std::fabs(est.kronrod - est.gauss);
  if (!std::isfinite(est.kronrod) || err <= tol * std::fabs(est.kronrod) ||
      depth >= kKronrodDepth || left < 2 * kKronrodPoints || budgetSpent()) {
    return est.kronrod;
  }
  const double m = 0.5 * (a + b);
  if (!(m > a && m < b)) return est.kronrod;
  left -= 2 * kKronrodPoints;
  const KronrodPair l = kronrod15(f, a, m);
  const KronrodPair r = kronrod15(f, m, b);
  return kronrodPiece(f, a, m, l, tol, depth + 1, left) +
         kronrodPiece(f, m, b, r, tol, depth + 1, left);
}

double polynomialSpanLength(const SpanSpeed& f, double a, double b, double tol) {
  if (budgetSpent()) return kronrod15(f, a, b).kronrod;
  long left = kKronrodEvaluations - kKronrodPoints;
  return kronrodPiece(f, a, b, kronrod15(f, a, b), std::max(tol, kRoundingFloor), 0, left);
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
  const NmFunc speed(&cursor, countedSpeed, lo, hi);

  double r0 = 1.0;
  double rN = 1.0;
  const int m = weights.length();
  if (m >= 3) {
    r0 = weights[0] / weights[1];
    if (!(r0 <= kTinyWeightRatio && k[0] + kRaceReach * r0 >= from)) r0 = 1.0;
    rN = weights[m - 1] / weights[m - 2];
    if (!(rN <= kTinyWeightRatio && k[n - 1] - kRaceReach * rN <= to)) rN = 1.0;
  }
  // Non-rational spans of a degree the power basis is kept for integrate
  // their speed polynomial (one evaluator, reloaded per span).
  std::unique_ptr<ZyGeEvalDataNurbCrv> poly;
  if (!c.isRational() && c.order() - 1 <= ZyGeEvalDataNurbCrv::kMaxPowerBasisDegree &&
      c.degree() >= 1) {
    poly.reset(new (std::nothrow) ZyGeEvalDataNurbCrv(3, c.order(), c.isPeriodic(), false));
    if (poly != nullptr && !poly->isUsable()) poly.reset();
  }
  SpanSpeed spanSpeed;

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
    } else if (poly != nullptr && loadSpanSpeed(c, *poly, k0, k1, spanSpeed)) {
      // The span's own polynomial holds up to its end knot: no node needs
      // to keep off it.
      r = polynomialSpanLength(spanSpeed, a, b, tol);
    } else if (k1 > hi) {
      r = spanPiece(speed, a, hi, spanTol(speed, a, hi, tol), 0);
    } else {
      // Up to just short of the end knot, then the last eps as a rectangle:
      // the derivative is never taken on the knot itself.
      const double body = spanPiece(speed, a, k1 - eps, spanTol(speed, a, k1 - eps, tol), 0);
      r = std::fabs(body) + std::fabs(eps * ZyGeTanVecLen3d(&cursor, k1 - eps));
    }
    total += std::fabs(r);
  }
  return std::fabs(total);
}

}  // namespace

double ZyGeImpNurbCurve3d::length(double from, double to, double tol) const {
  const BudgetScope budget(knots().length());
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
  const BudgetScope budget(knots().length());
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
