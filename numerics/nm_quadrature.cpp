// Quadrature members of NmFunc: trapezoid, Simpson, adaptive Simpson,
// Romberg and the adaptive Gauss-Legendre scheme of the curve lengths.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "nm_func.h"

namespace {

constexpr double kDblEpsilon = 2.220446049250313e-16;
// Trapezoid refinements stop adding points once their spacing is this small.
constexpr double kMinSpacing = 1e-12;
// Deepest trapezoid level: 2^23 new points, 2^24 evaluations in all. Beyond
// it a level costs seconds and no double-precision sum improves any more.
constexpr int kMaxTrapezoidLevel = 25;
// Levels of the Simpson forms without an explicit limit.
constexpr int kSimpsonLevels = 21;
constexpr int kRombergLevels = 20;
// The adaptive Simpson walk ends within this distance of the far end.
constexpr double kWalkEnd = 1e-8;
// Simpson calls of one adaptive walk. A smooth integrand needs about
// log2(range / first step) plus a few retries; the cap ends the walk on one
// that never settles.
constexpr int kMaxWalkCalls = 1000;
// The evaluation budget of one adaptive Simpson walk, as quadra's: without
// it 1000 pieces of up to 2^24 evaluations each could be spent on an
// integrand Simpson cannot settle (a pole).
constexpr long long kWalkEvaluations = 500000;

// Evaluations of a Simpson call that runs trapezoid levels 1..levels: two
// for the first, 2^(n-2) for every later level n.
long long simpsonCost(int levels) { return levels < 1 ? 0 : 1 + (1LL << (levels - 1)); }

// 4-point Gauss-Legendre rule on [-1, 1], nodes and weights halved: for an
// interval of length h about c the integral is h sum d_i (f(c + h x_i) +
// f(c - h x_i)).
constexpr double kGaussX[2] = {0.169990521792428, 0.4305681557970265};
constexpr double kGaussD[2] = {0.326072577431273, 0.173927422568727};
// The rule's error falls as h^8: halving divides it by 2^8.
constexpr double kRichardson = 0.00390625;
// quadra stops refining at this depth whatever the record says.
constexpr int kGaussDepthLimit = 31;
// Depth limit once the evaluation budget is spent.
constexpr int kBudgetDepth = 7;
// Evaluations times relative tolerance: the budget of a coarse quadrature.
constexpr double kCoarseBudget = 2000.0;
// Where the rule's error falls as h^8, halving an interval divides the
// difference of its estimates by about 2^9 (2^8 per half, two halves); a
// ratio of 64 or more is taken as that regime.
constexpr double kRegimeRatio = 64.0;
constexpr double kHalvingRatio = 512.0;
// Units of roundoff of the integral of |f| that an integral cancelling to 0
// may carry: the rounding of the node sums stays below.
constexpr double kFloorUnits = 64.0;

int saturatedPow2(int depth) { return depth < 31 ? (1 << depth) : INT_MAX; }

// Neville's scheme through (xa[i], ya[i]), i < n, evaluated at x; dy is the
// last correction added, the error estimate.
void neville(const double* xa, const double* ya, int n, double x, double& y, double& dy) {
  double c[kRombergLevels], d[kRombergLevels];
  int ns = 0;
  double dif = std::fabs(x - xa[0]);
  for (int i = 0; i < n; ++i) {
    const double dift = std::fabs(x - xa[i]);
    if (dift < dif) {
      ns = i;
      dif = dift;
    }
    c[i] = ya[i];
    d[i] = ya[i];
  }
  y = ya[ns--];
  dy = 0.0;
  for (int m = 1; m < n; ++m) {
    for (int i = 0; i < n - m; ++i) {
      const double ho = xa[i] - x;
      const double hp = xa[i + m] - x;
      const double w = (c[i + 1] - d[i]) / (ho - hp);  // nodes are distinct
      d[i] = hp * w;
      c[i] = ho * w;
    }
    dy = (2 * (ns + 1) < n - m) ? c[ns + 1] : d[ns--];
    y += dy;
  }
}

}  // namespace

double NmFunc::trapezoid(double a, double b, double& s, int n) const {
  if (n < 1 || n > kMaxTrapezoidLevel) return s;
  if (n == 1) {
    s = 0.5 * (b - a) * (compute(a) + compute(b));
    return s;
  }
  const int k = 1 << (n - 2);
  const double h = (b - a) / k;
  if (!(std::fabs(h) >= kMinSpacing)) return s;
  double sum = 0.0;
  for (int i = 0; i < k; ++i) sum += compute(a + 0.5 * h + i * h);
  s = 0.5 * (s + h * sum);
  return s;
}

int NmFunc::simpson(double a, double b, double& s, int jmax, double eps) const {
  if (jmax < 1) return 1;
  if (jmax == INT_MAX) jmax = INT_MAX - 1;  // jmax + 1 must stay above jmax
  const int levels = std::min(jmax, kMaxTrapezoidLevel);
  double t = 0.0, prevT = 1e21, prevS = 1e41;
  for (int j = 1; j <= levels; ++j) {
    trapezoid(a, b, t, j);
    // Two trapezoid sums combine to Simpson's rule on the finer grid.
    const double S = (4.0 * t - prevT) / 3.0;
    if (!std::isfinite(S)) break;  // a pole or overflow never settles
    if (j >= 5 && std::fabs(S - prevS) <= std::fabs(prevS) * eps) {
      s = S;
      return j;
    }
    prevS = S;
    prevT = t;
  }
  return jmax + 1;
}

bool NmFunc::simpson(double& s, double eps) const {
  return simpson(m_lo, m_hi, s, kSimpsonLevels, eps) <= kSimpsonLevels;
}

bool NmFunc::simpson(double a, double b, double& s, double eps) const {
  return simpson(a, b, s, kSimpsonLevels, eps) <= kSimpsonLevels;
}

int NmFunc::simpsonAdapt(double a, double b, double step, int backward, double& s, int jmax,
                         double eps) const {
  if (jmax == INT_MAX) jmax = INT_MAX - 1;
  // Pieces are integrated in the orientation a -> b whichever end the walk
  // starts from, so both walks give the integral over [a, b].
  const double orient = b >= a ? 1.0 : -1.0;
  const double toward = backward ? -orient : orient;
  double h = std::fabs(step);
  if (!(h > 0.0) || !std::isfinite(h)) h = std::fabs(b - a);
  double cur = backward ? b : a;
  const double far = backward ? a : b;
  double total = 0.0;
  int levels = 0;
  bool reached = false;
  long long spent = 0;
  for (int call = 0; call < kMaxWalkCalls; ++call) {
    const double rest = std::fabs(far - cur);
    if (std::isnan(rest)) break;
    if (rest <= kWalkEnd) {
      reached = true;
      break;
    }
    const bool last = rest < h;
    const double end = last ? far : cur + toward * h;
    if (end == cur) break;  // the step is lost in cur's rounding: no progress
    // The levels this call may run within what is left of the budget; a
    // call that cannot reach level 5, where Simpson first settles, would
    // only spend it.
    int affordable = std::min(jmax, kMaxTrapezoidLevel);
    while (affordable >= 5 && spent + simpsonCost(affordable) > kWalkEvaluations) --affordable;
    if (affordable < 5) break;
    double piece = 0.0;
    levels = backward ? simpson(end, cur, piece, affordable, eps)
                      : simpson(cur, end, piece, affordable, eps);
    spent += simpsonCost(std::min(levels, affordable));
    if (levels <= affordable) {
      total += piece;
      cur = end;
      h *= 2.0;
      if (last) {
        reached = true;
        break;
      }
    } else {
      h *= 0.5;
    }
  }
  s = total;
  if (!std::isfinite(total)) return jmax + 1;
  return reached ? levels : jmax + 1;
}

bool NmFunc::romberg(double a, double b, double tol, double& s) const {
  return romberg(a, b, tol, s, kRombergLevels);
}

bool NmFunc::romberg(double a, double b, double tol, double& s, int maxLevels) const {
  const int levels = maxLevels < 3 ? 3 : (maxLevels > kRombergLevels ? kRombergLevels : maxLevels);
  double sums[kRombergLevels], steps[kRombergLevels];
  double t = 0.0, h = 1.0;
  double prevY = std::numeric_limits<double>::infinity();
  for (int j = 1; j <= levels; ++j) {
    trapezoid(a, b, t, j);
    sums[j - 1] = t;
    // The trapezoid error is a series in the square of the spacing, which
    // halves per level.
    steps[j - 1] = h;
    if (j >= 3) {
      double y, dy;
      neville(steps, sums, j, 0.0, y, dy);
      // The last correction alone can be small by accident while the
      // extrapolation still moves: the value must also agree with the one
      // of the level before.
      if (std::fabs(dy) < tol && std::fabs(y - prevY) < tol) {
        s = y;
        return true;
      }
      prevY = y;
    }
    h *= 0.25;
  }
  s = t;
  return false;
}

namespace {

// One adaptive Gauss run: the record plus what the refinement needs beyond
// it.
struct GaussRun {
  const NmFunc& fn;
  ZyGeGaussData& rec;
  // Estimate of the integral of |f| over the whole interval, from the first
  // interval examined: the scale of the absolute floor of the tolerance.
  double absScale;
  bool first;
  bool nonFinite;  // f was not finite at a node
};

double gaussStep(GaussRun& run, double a, double m, double b, double coarse, double parentDiff) {
  ZyGeGaussData& rec = run.rec;
  if (rec.depth >= kGaussDepthLimit) {
    if (!rec.failed) rec.troublePoint = a;
    rec.failed = true;
    return coarse;
  }
  ++rec.depth;
  rec.divisions = saturatedPow2(rec.depth);
  // 2^depth in floating point: exact also at depth 31, where the int field
  // saturates.
  const double div = std::ldexp(1.0, rec.depth);
  const double h = rec.width / div;  // length of each half
  const double c1 = 0.5 * (a + m);
  const double c2 = 0.5 * (m + b);
  double s1 = 0.0, s2 = 0.0, abs1 = 0.0, abs2 = 0.0;
  for (int i = 0; i < 2; ++i) {
    const double l1 = run.fn(c1 + h * kGaussX[i]), r1 = run.fn(c1 - h * kGaussX[i]);
    const double l2 = run.fn(c2 + h * kGaussX[i]), r2 = run.fn(c2 - h * kGaussX[i]);
    s1 += kGaussD[i] * (l1 + r1);
    s2 += kGaussD[i] * (l2 + r2);
    abs1 += kGaussD[i] * (std::fabs(l1) + std::fabs(r1));
    abs2 += kGaussD[i] * (std::fabs(l2) + std::fabs(r2));
  }
  s1 *= h;
  s2 *= h;
  rec.count += 8;
  const double fine = s1 + s2;
  if (run.first) {
    run.absScale = std::fabs(h) * (abs1 + abs2);
    run.first = false;
  }
  double result = fine;
  if (!std::isfinite(fine)) {
    // A pole or NaN at a node: no refinement can settle it. The sums are kept
    // clean so that the rest of the range is still integrated properly.
    if (!rec.failed) rec.troublePoint = a;
    rec.failed = true;
    run.nonFinite = true;
  } else {
    const double diff = fine - coarse;
    rec.differenceSum += diff;
    rec.lastCorrection = diff * kRichardson;
    // The Richardson estimate |fine - coarse| / 256 holds only where the
    // rule's error already falls as h^8: there the difference is some 512
    // times smaller than the parent interval's, and a difference far below
    // that is a lucky cancellation, not a smaller error, so the parent's
    // share stands in for it. Elsewhere (a kink, a knot, a feature the
    // coarse rule has not resolved yet) the error of fine may be as large
    // as the difference itself, which is then the estimate.
    const bool asymptotic =
        std::isfinite(parentDiff) && std::fabs(diff) * kRegimeRatio <= std::fabs(parentDiff);
    rec.lastError =
        asymptotic ? std::max(std::fabs(diff), std::fabs(parentDiff) / kHalvingRatio) * kRichardson
                   : std::fabs(diff);
    // Each interval may carry its share of the error allowed for the whole:
    // tol relative to the integral, or, for an integral that cancels to
    // (nearly) 0, a few units of roundoff of the integral of |f|.
    const double allowed =
        std::max(std::fabs(rec.differenceSum) * rec.tol, kFloorUnits * kDblEpsilon * run.absScale) /
        div;
    // The top interval's coarse value (0) is no estimate: its difference
    // tells its halves nothing.
    const double childParent =
        (rec.depth > 1 || coarse != 0.0) ? diff : std::numeric_limits<double>::quiet_NaN();
    bool refined = false;
    if (!(rec.lastError <= allowed)) {
      if (rec.depth < rec.maxDepth && rec.count < rec.maxCount) {
        // Left half first: the trouble point is the first interval that fails.
        const double left = gaussStep(run, a, c1, m, s1, childParent);
        const double right = gaussStep(run, m, c2, b, s2, childParent);
        result = left + right;
        refined = true;
      } else if (rec.depth < rec.maxDepth) {
        // Budget spent: keep this estimate (its error counts against the
        // tolerance at the end) and allow only coarse refinement from here
        // on.
        rec.maxDepth = kBudgetDepth;
        rec.maxCount = rec.maxCount <= INT_MAX / 2 ? 2 * rec.maxCount : INT_MAX;
        rec.troublePoint = a;
      } else {
        // The depth limit: the interval is kept with its estimate, whose
        // error counts against the tolerance at the end. Near an integrable
        // singularity (a cusp, a square root at an end) the error left is
        // tiny though the share by width is tinier; at a pole it is not.
        if (!rec.failed) rec.troublePoint = a;
        rec.failed = true;
      }
    }
    // A refined interval's own estimate is superseded by its halves', which
    // have added their corrections and errors already.
    if (!refined) {
      rec.correctionSum += diff * kRichardson;
      rec.error += rec.lastError;
    }
  }
  // Depth and divisions are restored on every return, failed or not, so
  // later intervals are integrated with their true half length.
  --rec.depth;
  rec.divisions = saturatedPow2(rec.depth);
  return result;
}

}  // namespace

double NmFunc::gauss(double a, double m, double b, double coarse, ZyGeGaussData& rec) const {
  GaussRun run{*this, rec, 0.0, true, false};
  return gaussStep(run, a, m, b, coarse, std::numeric_limits<double>::quiet_NaN());
}

bool NmFunc::quadra(double a, double b, double& integral, double tol, double& error,
                    double& trouble) const {
  // A tolerance that is NaN or negative asks for as much as the arithmetic
  // gives, as 0 does: the absolute floor then decides.
  if (!(tol >= 0.0)) tol = 0.0;
  ZyGeGaussData rec(a, b, tol);
  // An integrand that can meet a coarse tolerance meets it in few
  // evaluations; one that cannot (a jump, which halving never settles: its
  // error and its share of the tolerance both halve) spends the whole
  // budget, so the budget shrinks with the accuracy asked for: 2,000 / tol
  // evaluations, the full 500,000 from tol = 4e-3 down.
  if (tol > 0.0 && kCoarseBudget / tol < rec.maxCount) {
    rec.maxCount = static_cast<int>(kCoarseBudget / tol);
  }
  GaussRun run{*this, rec, 0.0, true, false};
  const double g =
      gaussStep(run, a, 0.5 * (a + b), b, 0.0, std::numeric_limits<double>::quiet_NaN());
  integral = g + rec.correctionSum;
  trouble = rec.troublePoint;
  if (run.nonFinite || !std::isfinite(integral)) return false;
  // Intervals kept unrefined at a limit (depth, or the evaluation budget)
  // met no share of the tolerance: the sum of all estimates must meet it.
  if ((rec.failed || rec.maxDepth == kBudgetDepth) &&
      !(rec.error <=
        std::max(std::fabs(integral) * tol, kFloorUnits * kDblEpsilon * run.absScale))) {
    return false;
  }
  error = std::max(std::fabs(integral) * kDblEpsilon, rec.error);
  return true;
}
