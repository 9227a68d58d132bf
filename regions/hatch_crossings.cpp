// Hatch crossings of one curve: closed forms for line segments and arcs, and
// the general path (interval splitting, Newton with bisection fallback) for
// every other curve.
//
// All tolerances and parameter steps below use |s|; the hatch function
// f = (X - P0).F / s is the same as (X - P0).(F sign(s)) / |s|, so a negative
// spacing gives the same lines with indices of the other sign.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "zyge_imp_curve.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_hatch.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_spline.h"
#include "zyge_knot_vector.h"
#include "zyge_tol.h"

namespace {

// Line indices are stored as int; the closed forms and the searches refuse
// index ranges at or beyond these, where the int conversion of a rounded
// double would overflow.
constexpr double kLowestIndex = -1073741824.0;  // -2^30
constexpr double kHighestIndex = 1073741823.0;  //  2^30 - 1

// The jump scan and the uniform grid are sized by the lines the curve runs
// through (the sum of |f| changes over kMinScanSteps + 1 even samples): a
// step per line, so that a grid interval of a curve of even speed moves f by
// about a line (a grid interval where f turns is refined further), a floor
// for curves that run through almost none, and an overall cap.
constexpr double kMaxScanSteps = 65536.0;
constexpr double kScanStepsPerLine = 1.0;
constexpr double kMinScanSteps = 64.0;
// A hull lies between two lines when no line comes within this many line
// widths of it: ten times the 1e-6 at which the searches take a point to
// lie on a line, so that no end mark or overlap is lost either.
constexpr double kBoxMargin = 1e-5;
// Refinement of the general path: the recursion depth (4^depth intervals);
// the number of tested intervals per curve is ZyGeImpHatch::kMaxRefinements.
// A continuous f is accepted long before either; they stop a hatch function
// that jumps or misbehaves from subdividing every interval down to the
// parameter floor. A curve whose refinement runs out of tested intervals
// gives no crossings (as one beyond the crossing cap): its approximation is
// not finished, and solving and marking the hundreds of thousands of
// intervals it left would cost more than the refinement did.
constexpr int kMaxDepth = 24;
// Bisection halves the bracket until f is within the search tolerance or
// the ends are adjacent doubles: ends of like magnitude get there within
// about 60 halvings, and 200 also cover a bracket from large parameters down
// to near zero. A hatch function that jumps across the target ends there.
constexpr int kMaxBisections = 200;
// Refinement stops at intervals this narrow in parameter, or within a few
// ulps of their ends for large parameters (where 1e-10 is below one ulp and
// the depth cap alone would end it).
constexpr double kMinInterval = 1e-10;

bool snap(double& x, double tol) {
  const double fl = std::floor(x);
  if (x - fl < tol) {
    x = fl;
    return true;
  }
  const double ce = std::ceil(x);
  if (ce - x < tol) {
    x = ce;
    return true;
  }
  return false;
}

bool inIndexRange(double f) { return f > kLowestIndex && f < kHighestIndex; }

bool isSegment(const ZyGeImpCurve3d* c) {
  return c->isKindOf(ZyGe::kLineSeg2d, true) || c->isKindOf(ZyGe::kLineSeg3d, true);
}

// Crossings a monotone stretch from f = fa to f = fb (snapped) meets: the
// lines from ceil to floor of the range in the direction of travel.
double linesBetween(double fa, double fb) {
  const double n =
      fa < fb ? std::floor(fb) - std::ceil(fa) + 1 : std::floor(fa) - std::ceil(fb) + 1;
  return n > 0 ? n : 0.0;
}

// The margin of a hull's f range: kBoxMargin, plus the rounding of f = g.X -
// g.P0 at these magnitudes (a few ulps of each term).
double boxMargin(double low, double high, double offset) {
  return kBoxMargin + 64 * std::numeric_limits<double>::epsilon() *
                          (std::fabs(low) + std::fabs(high) + std::fabs(offset));
}

bool isArc(const ZyGeImpCurve3d* c) {
  return c->isKindOf(ZyGe::kEllipArc2d, true) || c->isKindOf(ZyGe::kEllipArc3d, true) ||
         c->isKindOf(ZyGe::kCircArc2d, true) || c->isKindOf(ZyGe::kCircArc3d, true);
}

}  // namespace

ZyGeImpHatch& ZyGeImpHatch::set(const ZyGeImpCurve3d*& curve, double t0, double t1) {
  if (curve == nullptr || !spacingUsable()) return *this;
  prepare(curve, t0, t1);
  const int n0 = m_indices.length();
  if (isSegment(curve) && dynamic_cast<const ZyGeImpLinearEnt3d*>(curve) != nullptr)
    segmentForm(n0);
  else if (isArc(curve) && dynamic_cast<const ZyGeImpEllipArc3d*>(curve) != nullptr)
    arcForm(n0, false, nullptr);
  else
    generalPath(n0);
  if (m_fault) {
    m_indices.setLogicalLength(n0);
    m_positions.setLogicalLength(n0);
    m_configs.setLogicalLength(n0);
    m_curveIndices.setLogicalLength(n0);
  }
  return *this;
}

std::uint32_t ZyGeImpHatch::calculateArraySize(const ZyGeImpCurve3d*& curve, double t0, double t1) {
  if (curve == nullptr || !spacingUsable()) return 0;
  prepare(curve, t0, t1);
  if (isSegment(curve)) {
    const double f0 = hatchFunc(t0), f1 = hatchFunc(t1);
    const double n = std::ceil(std::fabs(f1 - f0)) + 1.0;
    if (!(n <= double(kMaxCrossings))) return 0;  // NaN too
    return std::uint32_t(n);
  }
  if (isArc(curve) && dynamic_cast<const ZyGeImpEllipArc3d*>(curve) != nullptr) {
    std::uint32_t n = 0;
    arcForm(0, true, &n);
    return n;
  }
  return 0;
}

// ---- Segment -----------------------------------------------------------------------

void ZyGeImpHatch::segmentForm(int n0) {
  const auto* line = static_cast<const ZyGeImpLinearEnt3d*>(m_cursor.curve());
  const double sa = std::fabs(m_space);
  ZyGe::EntityId kind;
  double tol = 1e-6 * line->direction().length() / sa;
  if (line->isDegenerate(kind, ZyGeContext::gTol)) tol = 1e-6;
  const double t0 = m_start, t1 = m_end;
  double f0 = hatchFunc(t0), f1 = hatchFunc(t1);
  if (!std::isfinite(f0) || !std::isfinite(f1) || !inIndexRange(f0) || !inIndexRange(f1)) {
    m_fault = true;
    return;
  }
  if (double(n0) + std::ceil(std::fabs(f1 - f0)) + 1.0 > double(kMaxCrossings)) {
    m_fault = true;
    return;
  }
  const bool on0 = snap(f0, tol);
  const bool on1 = snap(f1, tol);
  if (std::fabs(f1 - f0) < tol) {
    if (!on0 && !on1) return;
    m_target = f0;
    append(t0, ZyGe::kXOverlapMarkA);
    append(t1, ZyGe::kXOverlapMarkB);
    return;
  }
  const bool up = f0 < f1;
  const double sigma = up ? 1.0 : -1.0;
  const double step = (t1 - t0) / std::fabs(f1 - f0);
  double k = up ? std::ceil(f0) : std::floor(f0);
  const double bound = up ? std::floor(f1) + 0.5 : std::ceil(f1) - 0.5;
  if (sigma * (bound - k) <= 0) return;
  double t = t0 + sigma * (k - f0) * step;
  while (sigma * (bound - k) > 0) {
    m_target = k;
    int config;
    if (t - t0 < 1e-6)
      config = up ? ZyGe::kXInPointOutRight : ZyGe::kXInPointOutLeft;
    else if (t1 - t < 1e-6)
      config = up ? ZyGe::kXInPointOutLeft : ZyGe::kXInPointOutRight;
    else
      config = up ? ZyGe::kXInLeftOutRight : ZyGe::kXInRightOutLeft;
    append(t, config);
    t += step;
    k += sigma;
  }
}

// ---- Arc -------------------------------------------------------------------------------

void ZyGeImpHatch::arcForm(int n0, bool countOnly, std::uint32_t* count) {
  const auto* arc = static_cast<const ZyGeImpEllipArc3d*>(m_cursor.curve());
  const double sa = std::fabs(m_space);
  const ZyGeVector3d F = m_space < 0 ? -m_front : m_front;
  const ZyGeVector3d& D = m_direction;
  const ZyGeVector3d U = arc->majorAxis(), V = arc->minorAxis();
  const double a = arc->majorRadius(), b = arc->minorRadius();
  // A zero or non-finite radius has no chord form (the quadratic below
  // divides by a² and b²): the arc gives no crossings.
  if (!(a > 0) || !(b > 0) || !std::isfinite(a) || !std::isfinite(b)) {
    m_fault = true;
    return;
  }
  const bool ccw = F.crossProduct(D).dotProduct(arc->normal()) > 0;
  const ZyGeVector3d cp = arc->center() - m_point;
  const double w0 = cp.dotProduct(F), w1 = cp.dotProduct(D);
  // Q = A diag(1/a², 1/b²) Aᵀ with A's rows F and D over the columns U, V:
  // the ellipse in (p, q) = ((X - c).F, (X - c).D) is Q00 p² + 2 Q01 p q +
  // Q11 q² = 1.
  const double fu = F.dotProduct(U), fv = F.dotProduct(V);
  const double du = D.dotProduct(U), dv = D.dotProduct(V);
  const double ia = 1.0 / (a * a), ib = 1.0 / (b * b);
  const double q01 = fu * du * ia + fv * dv * ib;
  const double q11 = du * du * ia + dv * dv * ib;
  // Q11 = 0: the lines run across the ellipse's plane (or D is zero); no
  // chord midpoint exists.
  if (!(q11 > 0) || !std::isfinite(q11) || !std::isfinite(q01)) {
    m_fault = true;
    return;
  }
  const double h = a * b * std::sqrt(q11);
  const double kLow = (w0 - h) / sa;
  const double kHigh = (w0 + h) / sa;
  if (!(kLow > kLowestIndex) || !(kHigh < kHighestIndex)) {
    m_fault = true;
    return;
  }
  const double tol = (a / sa) * 1e-6;
  double kFirst = kLow;
  const bool bottomTangent = snap(kFirst, tol);
  if (!bottomTangent) kFirst = std::ceil(kLow);
  const double lowLimit = bottomTangent ? kFirst + 0.5 : kFirst - 0.5;
  double kLast = kHigh;
  const bool topTangent = snap(kLast, tol);
  if (!topTangent) kLast = std::floor(kHigh);
  const double highLimit = topTangent ? kLast - 0.5 : kLast + 0.5;

  double f0 = hatchFunc(m_start), f1 = hatchFunc(m_end);
  double d0 = hatchDeriv(m_start), d1 = hatchDeriv(m_end);
  if (!std::isfinite(f0) || !std::isfinite(f1) || !std::isfinite(d0) || !std::isfinite(d1)) {
    m_fault = true;
    return;
  }
  snap(f0, tol);
  snap(f1, tol);
  if (std::fabs(d0) < tol) d0 = 0;
  if (std::fabs(d1) < tol) d1 = 0;

  enum Shape { kRising, kFalling, kThroughLowest, kThroughHighest, kBoth };
  Shape shape;
  if (d0 >= 0 && d1 >= 0 && f0 < f1 - tol)
    shape = kRising;
  else if (d0 <= 0 && d1 <= 0 && f0 > f1 + tol)
    shape = kFalling;
  else if (d0 <= 0 && d1 >= 0 && d1 - d0 > 0)
    shape = kThroughLowest;
  else if (d0 >= 0 && d1 <= 0 && d0 - d1 > 0)
    shape = kThroughHighest;
  else
    shape = kBoth;
  const bool monotone = shape == kRising || shape == kFalling;

  double n;
  if (monotone)
    n = std::ceil(std::fabs(f1 - f0)) + 1;
  else if (shape == kThroughLowest)
    n = std::ceil(f0 - kFirst) + std::ceil(f1 - kFirst) + 2;
  else if (shape == kThroughHighest)
    n = std::ceil(kLast - f0) + std::ceil(kLast - f1) + 2;
  else
    n = 2 * std::ceil(kLast - kFirst) - std::floor(std::fabs(f1 - f0)) + 2;
  if (countOnly) {
    *count = (n >= 0 && n <= double(kMaxCrossings)) ? std::uint32_t(n) : 0;
    return;
  }
  if (!(double(n0) + n <= double(kMaxCrossings))) {
    m_fault = true;
    return;
  }
  // The index range is bounded by 2h / |s| + 2 <= n + 2 lines: the loop
  // below is bounded by the count test above.
  if (kLast - kFirst > double(kMaxCrossings)) {
    m_fault = true;
    return;
  }

  const double lo = f0 < f1 ? f0 : f1, hi = f0 < f1 ? f1 : f0;
  const bool E = f0 < f1 ? ccw : (f0 > f1 ? !ccw : true);
  const int first = int(kFirst), last = int(kLast);
  for (int ki = first; ki <= last; ++ki) {
    const double k = ki;
    const double p = k * sa - w0;
    const double m = w1 - p * q01 / q11;
    const double r = (1.0 - p * p / (h * h)) / q11;
    double z = std::sqrt(r > 0 ? r : 0.0);
    if (r <= 0 || (ki == first && bottomTangent) || (ki == last && topTangent)) z = 0;
    const bool single =
        (monotone && lo <= k && k <= hi) || (shape == kThroughLowest && lo < k && k <= hi) ||
        (shape == kThroughHighest && lo <= k && k < hi) || (shape == kBoth && lo < k && k < hi);
    if (single) {
      int config;
      if (k == lo)
        config = (monotone || shape == kThroughHighest) ? ZyGe::kXInPointOutRight
                                                        : ZyGe::kXInPointOutLeft;
      else if (k == hi)
        config = (monotone || shape == kThroughLowest) ? ZyGe::kXInPointOutLeft
                                                       : ZyGe::kXInPointOutRight;
      else
        config = f0 < f1 ? ZyGe::kXInLeftOutRight : ZyGe::kXInRightOutLeft;
      appendDirect(ki, E ? m - z : m + z, config);
      continue;
    }
    const bool two =
        lowLimit < k && k < highLimit &&
        ((shape == kThroughLowest && k <= lo) || (shape == kThroughHighest && k >= hi) ||
         (shape == kBoth && (k <= lo || k >= hi)));
    if (!two) continue;
    int e = 0;
    if (k == lo) {
      if (shape == kThroughHighest) e = ZyGe::kXInPointOutRight;
      if (shape == kThroughLowest) e = ZyGe::kXInPointOutLeft;
    } else if (k == hi) {
      if (shape == kThroughLowest) e = ZyGe::kXInPointOutLeft;
      if (shape == kThroughHighest) e = ZyGe::kXInPointOutRight;
    }
    const int lowerConfig =
        (e != 0 && (f0 == f1 || !E)) ? e : (ccw ? ZyGe::kXInLeftOutRight : ZyGe::kXInRightOutLeft);
    const int upperConfig =
        (e != 0 && E) ? e : (ccw ? ZyGe::kXInRightOutLeft : ZyGe::kXInLeftOutRight);
    appendDirect(ki, m - z, lowerConfig);
    appendDirect(ki, m + z, upperConfig);
  }
}

// ---- General curves ------------------------------------------------------------------

void ZyGeImpHatch::generalPath(int n0) {
  ZyArray<double> params;
  approximate(params);
  if (m_fault) return;
  // f and f' once per parameter, shared by the two intervals meeting there.
  const int np = params.length();
  ZyArray<double> fv(np), dv(np);
  for (int i = 0; i < np; ++i) {
    fv.append(hatchFunc(params[i]));
    dv.append(hatchDeriv(params[i]));
  }
  // Counted before anything is solved, with segment's own decisions: a
  // curve beyond the crossing cap (or with a non-finite f at an interval
  // end) is dropped at the cost of its interval ends, not after solving the
  // million crossings it would not keep. The solving pass below then runs
  // through without a fault.
  SegmentPlan plan;
  double held = n0;
  for (int i = 1; i < np; ++i) {
    const int lo = params[i - 1] < params[i] ? i - 1 : i, hi = lo == i ? i - 1 : i;
    if (params[lo] == params[hi]) continue;
    if (!planSegment(fv[lo], fv[hi], dv[lo], dv[hi], held, plan)) {
      m_fault = true;
      return;
    }
    held += plan.count;
  }
  // Where the curve runs along a line, the intervals there are flat on it
  // and give overlap marks; the run's own ends lie where f reaches the line
  // and where it leaves it, inside an interval on either side (or inside
  // the run's first or last interval). An interval that arrives at the run
  // (or leaves it) is crossed as planned up to the edge of the band within
  // 1e-6 of the line, not at the line itself, which the overlap's mark
  // stands for: a crossing there would cancel the mark as a touch, or stay
  // as a crossing along the run. The marks go to the run's ends, one
  // Newton step from the band's edge to the line (exact where the curve
  // meets the line along a straight leg), kept within the band. Runs are
  // taken in increasing parameter order.
  const auto flatOn = [&](int i, double line) {
    if (i < 1 || i >= np || !(params[i - 1] < params[i])) return false;
    double fa = fv[i - 1], fb = fv[i];
    return snap(fa, 1e-6) && snap(fb, 1e-6) && fa == line && fb == line;
  };
  double arrival = 0, departure = 0;  // band edges for the next interval
  bool arrives = false, departs = false;
  for (int i = 1; i < np; ++i) {
    const int lo = params[i - 1] < params[i] ? i - 1 : i, hi = lo == i ? i - 1 : i;
    const bool edgeIn = arrives, edgeOut = departs;
    arrives = departs = false;
    if (params[lo] == params[hi]) continue;
    if (!planSegment(fv[lo], fv[hi], dv[lo], dv[hi], m_indices.length(), plan)) {
      m_fault = true;
      return;
    }
    const double a = params[lo], b = params[hi];
    const bool up = lo == i - 1;
    if (up && plan.flat && plan.count == 2 && !flatOn(i - 1, plan.fa)) {
      // A run starts here: one overlap over all of its flat intervals.
      const double line = plan.fa;
      int last = i;
      while (flatOn(last + 1, line)) ++last;
      const double runFrom = a, runTo = params[last];
      const double start = towardLine(edgeIn ? arrival : runFrom, runTo, line);
      SegmentPlan next;
      departs =
          last + 1 < np && params[last] < params[last + 1] &&
          planSegment(fv[last], fv[last + 1], dv[last], dv[last + 1], m_indices.length(), next) &&
          !next.flat && next.monotone && next.onA;
      if (departs) departure = bandEdge(params[last + 1], runTo, line);
      const double end = towardLine(departs ? departure : runTo, runFrom, line);
      m_target = line;
      append(start, ZyGe::kXOverlapMarkA);
      append(end, ZyGe::kXOverlapMarkB);
      i = last;
      continue;
    }
    if (up && !plan.flat && plan.monotone && plan.onB && flatOn(i + 1, plan.fb)) {
      // Crossed up to the band's edge, its end just off the line.
      const double line = plan.fb;
      arrival = bandEdge(a, b, line);
      arrives = true;
      const double to = line + std::copysign(2e-6, fv[lo] - line);
      if (planSegment(fv[lo], to, dv[lo], hatchDeriv(arrival), m_indices.length(), plan))
        runSegment(a, arrival, plan);
      continue;
    }
    if (up && edgeOut) {
      // Crossed from the band's edge on, its start just off the line.
      const double line = std::round(fv[lo]);
      const double from = line + std::copysign(2e-6, fv[hi] - line);
      if (planSegment(from, fv[hi], hatchDeriv(departure), dv[hi], m_indices.length(), plan))
        runSegment(departure, b, plan);
      continue;
    }
    runSegment(a, b, plan);
  }
  if (m_fault) return;
  const int n = m_indices.length();
  if (n > n0) {
    double fs = hatchFunc(m_start), fe = hatchFunc(m_end);
    if (snap(fs, 1e-6)) {
      int& c = m_configs[n0];
      if (c == ZyGe::kXInLeftOutRight)
        c = ZyGe::kXInPointOutRight;
      else if (c == ZyGe::kXInRightOutLeft)
        c = ZyGe::kXInPointOutLeft;
    }
    if (snap(fe, 1e-6)) {
      int& c = m_configs[n - 1];
      if (c == ZyGe::kXInLeftOutRight)
        c = ZyGe::kXInPointOutLeft;
      else if (c == ZyGe::kXInRightOutLeft)
        c = ZyGe::kXInPointOutRight;
    }
  }
  dropDuplicates(n0);
}

// A crossing found at the joint of two intervals stays once; an arrival and
// a departure at the same place (a touch) cancel, and so do the end of one
// overlap and the start of the next (one overlap along the line). Where a
// curve arrives at a line and runs along it, the crossing at the start of
// the overlap is its mark's place: the mark stays, the crossing goes (the
// overlap would otherwise vanish with its two ends). The same place is
// within a millionth of the spacing along the line (the searches'
// tolerance on f, so that the test scales with the drawing: an absolute
// 1e-6 would take the two crossings of a short chord of a small curve for a
// touch), and never closer than the rounding of the positions. The walk
// from the end compares neighbours that are both still kept, so marking and
// one compaction pass remove the same crossings as removing them one by
// one, in linear time.
void ZyGeImpHatch::dropDuplicates(int n0) {
  constexpr int kDropped = -1;  // no crossing configuration
  const double tol = 1e-6 * std::fabs(m_space);
  const double ulps = 16 * std::numeric_limits<double>::epsilon();
  const auto isMark = [](int c) { return c == ZyGe::kXOverlapMarkA || c == ZyGe::kXOverlapMarkB; };
  const int n = m_indices.length();
  bool any = false;
  int kept = n - 1;  // the nearest later entry still kept, -1 for none
  for (int r = n - 2; r >= n0; --r) {
    if (kept < 0) {
      kept = r;
      continue;
    }
    const double uk = m_positions[kept], ur = m_positions[r];
    if (m_indices[kept] != m_indices[r] ||
        !(std::fabs(uk - ur) < tol + ulps * (std::fabs(uk) + std::fabs(ur)))) {
      kept = r;
      continue;
    }
    any = true;
    const int ck = m_configs[kept], cr = m_configs[r];
    if (ck == cr) {
      m_configs[kept] = kDropped;
      kept = r;
    } else if (isMark(ck) != isMark(cr)) {
      // The crossing goes; the mark stays the entry to compare with.
      if (isMark(ck)) {
        m_configs[r] = kDropped;
      } else {
        m_configs[kept] = kDropped;
        kept = r;
      }
    } else {
      m_configs[kept] = kDropped;
      m_configs[r] = kDropped;
      kept = -1;
    }
  }
  if (!any) return;
  int w = n0;
  for (int r = n0; r < n; ++r) {
    if (m_configs[r] == kDropped) continue;
    m_indices[w] = m_indices[r];
    m_positions[w] = m_positions[r];
    m_configs[w] = m_configs[r];
    m_curveIndices[w] = m_curveIndices[r];
    ++w;
  }
  m_indices.setLogicalLength(w);
  m_positions.setLogicalLength(w);
  m_configs.setLogicalLength(w);
  m_curveIndices.setLogicalLength(w);
}

// The range of f over the convex hull of the control points' positions of
// a NURBS with positive weights or of a polyline (the curve lies in that
// hull, and f is linear, so its range over the hull is its range over
// those points). Trusted only when f at both ends and the middle lies in it
// (an ill-formed definition may evaluate elsewhere); false for other
// curves, and when anything is not finite.
bool ZyGeImpHatch::hullRange(double& low, double& high) {
  const ZyGeImpCurve3d* c = m_cursor.curve();
  if (!c->isKindOf(ZyGe::kNurbCurve3d, false) && !c->isKindOf(ZyGe::kPolyline3d, false))
    return false;
  const auto* spline = dynamic_cast<const ZyGeImpSplineEnt3d*>(c);
  if (spline == nullptr) return false;
  const auto* nurb = dynamic_cast<const ZyGeImpNurbCurve3d*>(spline);
  const int n = spline->numControlPoints();
  if (n < 1) return false;
  if (nurb != nullptr && nurb->isRational()) {
    if (nurb->numWeights() != n) return false;
    for (int i = 0; i < n; ++i) {
      const double w = nurb->weightAt(i);
      if (!(w > 0) || !std::isfinite(w)) return false;
    }
  }
  for (int i = 0; i < n; ++i) {
    const ZyGePoint3d p = spline->controlPointAt(i);
    const double f = p.asVector().dotProduct(m_scaledFront) - m_frontOffset;
    if (!std::isfinite(f)) return false;
    if (i == 0 || f < low) low = f;
    if (i == 0 || f > high) high = f;
  }
  const double margin = boxMargin(low, high, m_frontOffset);
  for (const double t : {m_start, m_end, 0.5 * (m_start + m_end)}) {
    const double f = hatchFunc(t);
    if (!(f >= low - margin && f <= high + margin)) return false;
  }
  return true;
}

// Samples f at kMinScanSteps + 1 even steps over [m_start, m_end]. The
// lines the samples run through (the sum of |f| changes between them) size
// the scan. A continuous f takes every value between two samples, so each
// line strictly between neighbouring samples is crossed at least once: a
// curve shown this way to cross more lines than the cap leaves room for
// gives no crossings (as the search would decide after solving them all);
// true then. A sample that is not finite ends the sampling without a
// verdict, and travel stays -1 (only points the search visits fault the
// curve).
bool ZyGeImpHatch::sampleLines(double& travel) {
  const int n = int(kMinScanSteps);
  const double room = double(kMaxCrossings) - m_indices.length();
  travel = -1;
  double least = 0, sum = 0;
  double prev = hatchFunc(m_start);
  if (!std::isfinite(prev)) return false;
  for (int i = 1; i <= n; ++i) {
    const double f = hatchFunc(seedAt(i));
    if (!std::isfinite(f)) return false;
    const double change = std::fabs(f - prev);
    sum += change;
    const double between = std::ceil(change) - 1;
    if (between > 0) least += between;
    if (least > room) return true;
    prev = f;
  }
  travel = sum;
  return false;
}

// Seed i of kMinScanSteps even steps over [m_start, m_end] (i = 0 .. steps,
// the last one m_end exactly).
double ZyGeImpHatch::seedAt(int i) const {
  const int n = int(kMinScanSteps);
  return i >= n ? m_end : m_start + (m_end - m_start) * (double(i) / n);
}

void ZyGeImpHatch::approximate(ZyArray<double>& params) {
  const double t0 = m_start, t1 = m_end;
  if (!std::isfinite(t0) || !std::isfinite(t1) || !(t0 < t1)) {
    // A point range: nothing to search (and nothing to divide).
    if (!(t0 < t1) && std::isfinite(t0) && t0 == t1) {
      params.append(t0);
      return;
    }
    m_fault = true;
    return;
  }
  ZyArray<double> K;
  const ZyGeImpCurve3d* c = m_cursor.curve();
  // A NURBS is smooth between its distinct knots, and a polyline straight
  // between its vertices (its knots): the refinement starts from them, so
  // that no span can hide between the samples of a wider interval.
  const auto* spline =
      c->isKindOf(ZyGe::kNurbCurve3d, false) || c->isKindOf(ZyGe::kPolyline3d, false)
          ? dynamic_cast<const ZyGeImpSplineEnt3d*>(c)
          : nullptr;
  if (spline != nullptr) {
    spline->knots().getDistinctKnots(K);
    const double ktol = spline->knots().tolerance();
    if (K.length() < 2 || std::fabs(t0 - K[0]) > ktol || std::fabs(t1 - K[K.length() - 1]) > ktol)
      K.setLogicalLength(0);
  }
  if (K.length() < 2) {
    K.setLogicalLength(0);
    K.append(t0);
    K.append(t1);
  }

  // A spline whose hull lies between two lines: no crossing, no end mark,
  // no overlap.
  double low = 0, high = 0;
  if (hullRange(low, high)) {
    const double margin = boxMargin(low, high, m_frontOffset);
    if (std::floor(high + margin) < std::ceil(low - margin)) {
      params.setLogicalLength(0);
      params.append(t0);
      params.append(t1);
      return;
    }
  }
  double travel = 0;
  if (sampleLines(travel)) {
    m_fault = true;
    return;
  }
  // Jumps of f'' between scan steps sized by the lines the curve runs
  // through: a grid interval of a curve of even speed moves f by a fraction
  // of a line, whatever the parametrisation. (One step per spacing in
  // parameter, the fallback when the samples are not finite, presumes a
  // parameter that measures length: a curve over [0, 1] spanning a hundred
  // lines would get no inner step, one over [0, 1e7] a needless 65536.)
  double steps, step;
  if (travel >= 0) {
    steps = std::min(kMaxScanSteps, kMinScanSteps + kScanStepsPerLine * std::ceil(travel));
    step = (t1 - t0) / steps;
  } else {
    const double sa = std::fabs(m_space);
    steps = std::floor((t1 - t0) / sa);
    step = sa;
    if (!(steps <= kMaxScanSteps)) {
      steps = kMaxScanSteps;
      step = (t1 - t0) / kMaxScanSteps;
    }
  }
  ZyArray<double> jumps;
  double prev = secondDeriv(t0);
  for (int i = 1; i <= int(steps); ++i) {
    const double t = t0 + i * step;
    if (t > t1) break;
    const double d2 = secondDeriv(t);
    if (std::fabs(d2 - prev) > 1.0) jumps.append(t);
    prev = d2;
  }

  if (jumps.length() > 0) {
    params.append(t0);
    int nextKnot = 1, nextJump = 0;
    for (int i = 0; i <= int(steps); ++i) {
      const double g = t0 + (i + 0.5) * step;
      if (g > t1) break;
      while (nextKnot < K.length() && K[nextKnot] < g) {
        if (K[nextKnot] > params[params.length() - 1]) params.append(K[nextKnot]);
        ++nextKnot;
      }
      // Parameters closer than a millionth of a step are taken as one.
      if (nextJump < jumps.length() && jumps[nextJump] < g) {
        if (jumps[nextJump] > params[params.length() - 1] + 1e-6 * step)
          params.append(jumps[nextJump]);
        ++nextJump;
      }
      if (g > params[params.length() - 1] + 1e-6 * step) params.append(g);
    }
    while (nextKnot < K.length() - 1) {
      if (K[nextKnot] > params[params.length() - 1] && K[nextKnot] < t1) params.append(K[nextKnot]);
      ++nextKnot;
    }
    if (t1 > params[params.length() - 1])
      params.append(t1);
    else
      params[params.length() - 1] = t1;
    // A grid interval where f turns may meet a line twice, which its ends
    // do not show: it is refined as the adaptive path would.
    ZyArray<double> grid(params);
    params.setLogicalLength(0);
    params.append(grid[0]);
    double fPrev = hatchFunc(grid[0]), dPrev = hatchDeriv(grid[0]);
    for (int i = 1; i < grid.length() && !m_fault; ++i) {
      const double fk = hatchFunc(grid[i]), dk = hatchDeriv(grid[i]);
      if (dPrev * dk < 0) approx(params, grid[i - 1], fPrev, grid[i], fk, 0);
      params.append(grid[i]);
      fPrev = fk;
      dPrev = dk;
    }
    return;
  }

  // The refinement starts from the knots and the even seeds of the samples:
  // its five-sample tests on one wide interval would take a curve that
  // winds back and forth between them for a monotone one.
  ZyArray<double> starts;
  starts.append(K[0]);
  int nextSeed = 1;
  for (int i = 1; i < K.length(); ++i) {
    for (; nextSeed < int(kMinScanSteps) && seedAt(nextSeed) < K[i]; ++nextSeed)
      if (seedAt(nextSeed) > starts[starts.length() - 1]) starts.append(seedAt(nextSeed));
    if (K[i] > starts[starts.length() - 1]) starts.append(K[i]);
  }
  params.append(starts[0]);
  double fPrev = hatchFunc(starts[0]);
  for (int i = 1; i < starts.length() && !m_fault; ++i) {
    const double fk = hatchFunc(starts[i]);
    approx(params, starts[i - 1], fPrev, starts[i], fk, 0);
    params.append(starts[i]);
    fPrev = fk;
  }
}

void ZyGeImpHatch::approx(ZyArray<double>& params, double ta, double fa, double tb, double fb,
                          int depth) {
  const double width = std::fabs(tb - ta);
  if (width < kMinInterval ||
      width <
          16 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(ta), std::fabs(tb)) ||
      depth >= kMaxDepth || m_fault)
    return;
  if (m_budget <= 0) {
    m_fault = true;
    return;
  }
  --m_budget;
  const double h = (tb - ta) / 4;
  const double q1 = ta + h, q2 = (ta + tb) / 2, q3 = tb - h;
  const double fq1 = hatchFunc(q1), fq2 = hatchFunc(q2), fq3 = hatchFunc(q3);
  const double da = hatchDeriv(ta), db = hatchDeriv(tb);
  if (!std::isfinite(fa) || !std::isfinite(fb) || !std::isfinite(fq1) || !std::isfinite(fq2) ||
      !std::isfinite(fq3) || !std::isfinite(da) || !std::isfinite(db)) {
    m_fault = true;
    return;
  }
  // All five samples on one line (within the 1e-6 at which the segments
  // snap f to a line): the interval runs along it as far as any sampling
  // can tell. Rounding leaves f a few ulps on either side of the line, so
  // the strips below would differ at every depth and the refinement would
  // split the interval until its budget ran out.
  const double line = std::round(fq2);
  if (std::fabs(fa - line) < 1e-6 && std::fabs(fq1 - line) < 1e-6 && std::fabs(fq2 - line) < 1e-6 &&
      std::fabs(fq3 - line) < 1e-6 && std::fabs(fb - line) < 1e-6)
    return;
  const double la = std::floor(fa), lb = std::floor(fb);
  const double l1 = std::floor(fq1), l2 = std::floor(fq2), l3 = std::floor(fq3);
  bool accept;
  if (da * db > 0) {
    accept = (std::fabs(fb - fa) < 1e-10 && (l1 == la || l1 == lb) && (l2 == la || l2 == lb) &&
              (l3 == la || l3 == lb)) ||
             (da * (fq1 - fa) >= 0 && da * (fq2 - fq1) >= 0 && da * (fq3 - fq2) >= 0 &&
              da * (fb - fq3) > 0);
  } else {
    accept = l1 == la && l1 == lb && l2 == la && l2 == lb && l3 == la && l3 == lb;
  }
  if (accept) return;
  approx(params, ta, fa, q1, fq1, depth + 1);
  params.append(q1);
  approx(params, q1, fq1, q2, fq2, depth + 1);
  params.append(q2);
  approx(params, q2, fq2, q3, fq3, depth + 1);
  params.append(q3);
  approx(params, q3, fq3, tb, fb, depth + 1);
}

bool ZyGeImpHatch::planSegment(double fa, double fb, double da, double db, double held,
                               SegmentPlan& plan) {
  plan.fa = fa;
  plan.fb = fb;
  plan.da = plan.db = 0;
  plan.onA = plan.onB = plan.flat = plan.monotone = false;
  plan.count = 0;
  if (!std::isfinite(fa) || !std::isfinite(fb) || !inIndexRange(fa) || !inIndexRange(fb))
    return false;
  plan.onA = snap(plan.fa, 1e-6);
  plan.onB = snap(plan.fb, 1e-6);
  fa = plan.fa;
  fb = plan.fb;
  if (held + std::ceil(std::fabs(fb - fa)) + 1 > double(kMaxCrossings)) return false;
  if (std::fabs(fb - fa) < 1e-6) {
    plan.flat = true;
    plan.count = (plan.onA || plan.onB) ? 2 : 0;
    return true;
  }
  // The derivatives count only here: a flat interval ignores them.
  if (!std::isfinite(da) || !std::isfinite(db)) return false;
  if (std::fabs(da) < 1e-6) da = 0;
  if (std::fabs(db) < 1e-6) db = 0;
  plan.da = da;
  plan.db = db;
  plan.monotone = da * db >= 0 || (plan.onA != plan.onB && std::floor(fa) == std::floor(fb));
  if (plan.monotone)
    plan.count = linesBetween(fa, fb);
  else
    plan.count = std::floor(fa) == std::floor(fb) ? 0 : 1;
  return true;
}

void ZyGeImpHatch::segment(double a, double b) {
  SegmentPlan plan;
  if (!planSegment(hatchFunc(a), hatchFunc(b), hatchDeriv(a), hatchDeriv(b), m_indices.length(),
                   plan)) {
    m_fault = true;
    return;
  }
  runSegment(a, b, plan);
}

void ZyGeImpHatch::runSegment(double a, double b, const SegmentPlan& plan) {
  const double fa = plan.fa, fb = plan.fb;
  if (plan.onA) m_target = fa;
  if (plan.flat) {
    if (plan.count == 0) return;
    m_target = fa;
    append(a, ZyGe::kXOverlapMarkA);
    append(b, ZyGe::kXOverlapMarkB);
    return;
  }
  if (plan.monotone) {
    const bool up = fa < fb;
    const double sigma = up ? 1.0 : -1.0;
    const double step = (b - a) / std::fabs(fb - fa);
    const double k = up ? std::ceil(fa) : std::floor(fa);
    m_target = k;
    m_lower = a;
    m_upper = b;
    m_step = step;
    // One solve per line of the plan's count (the lines from k on).
    double t = a + sigma * (k - fa) * step;
    for (double i = 0; i < plan.count; ++i) {
      solve(t);
      append(t, up ? ZyGe::kXInLeftOutRight : ZyGe::kXInRightOutLeft);
      t += step;
      m_target += sigma;
    }
    return;
  }
  if (plan.count == 0) return;
  m_target = std::max(std::floor(fa), std::floor(fb));
  m_lower = a;
  m_upper = b;
  m_step = b - a;
  double t = bisect(a, b);
  polish(t);
  append(t, fa < fb ? ZyGe::kXInLeftOutRight : ZyGe::kXInRightOutLeft);
}

// The searches stop once f is within 1e-6 of the target line, which leaves
// the point up to 1e-6 s off the line. Newton converges quadratically there,
// so two more steps (kept only while they reduce the residual) bring it to
// rounding level. The steps may leave the bracket by up to its width (and
// never the curve's range): a search that stopped at a bracket end lying
// within tolerance of the line, with the root just beyond it, reaches the
// root that the neighbouring interval finds, so that the two meet as one
// crossing.
double ZyGeImpHatch::bandEdge(double off, double on, double line) {
  // f is monotone between the two, so the points within 1e-6 of the line
  // form one stretch ending at on: bisect for its other end, down to
  // adjacent doubles.
  for (int i = 0; i < kMaxBisections; ++i) {
    const double m = off + (on - off) / 2;
    if (m == off || m == on) break;
    if (std::fabs(hatchFunc(m) - line) < 1e-6)
      on = m;
    else
      off = m;
  }
  return on;
}

double ZyGeImpHatch::towardLine(double t, double limit, double line) {
  // Along the line f' is rounding (the segments take below 1e-6 for 0), and
  // a step by it would be noise.
  const double d = hatchDeriv(t);
  if (!(std::fabs(d) >= 1e-6) || !std::isfinite(d)) return t;
  const double s = t - (hatchFunc(t) - line) / d;
  if (!std::isfinite(s)) return t;
  return std::min(std::max(s, std::min(t, limit)), std::max(t, limit));
}

void ZyGeImpHatch::polish(double& t) {
  const double width = m_upper - m_lower;
  const double lower = std::max(m_start, m_lower - width);
  const double upper = std::min(m_end, m_upper + width);
  // At the rounding of f no step means anything: where f runs along the
  // line (f' about 0) it would slide the point along the run.
  const double rounding = 8 * std::numeric_limits<double>::epsilon() * std::fabs(m_target);
  double g = hatchFunc(t) - m_target;
  for (int i = 0; i < 2 && std::fabs(g) > rounding; ++i) {
    const double d = hatchDeriv(t);
    if (d == 0 || !std::isfinite(d)) return;
    double tn = t - g / d;
    if (!(tn >= lower)) tn = lower;
    if (tn > upper) tn = upper;
    const double gn = hatchFunc(tn) - m_target;
    if (!(std::fabs(gn) < std::fabs(g))) return;
    t = tn;
    g = gn;
  }
}

void ZyGeImpHatch::solve(double& t) {
  const double tStart = t;
  for (int i = 0; i < 21; ++i) {
    const double g = hatchFunc(t) - m_target;
    if (std::fabs(g) < 1e-6) {
      polish(t);
      return;
    }
    const double d = hatchDeriv(t);
    if (d != 0 && std::isfinite(d) && std::isfinite(g)) t -= g / d;
    if (!(t >= m_lower)) t = m_lower;  // NaN too
    if (t > m_upper) t = m_upper;
  }
  const double lo = tStart - m_step > m_lower ? tStart - m_step : m_lower;
  const double hi = tStart + m_step < m_upper ? tStart + m_step : m_upper;
  t = bisect(lo, hi);
  polish(t);
}

double ZyGeImpHatch::bisect(double a, double b) {
  double ga = hatchFunc(a) - m_target;
  double gb = hatchFunc(b) - m_target;
  if (std::fabs(ga) < 1e-6) return a;
  if (std::fabs(gb) < 1e-6) return b;
  if (ga * gb > 0) {
    a = m_lower;
    b = m_upper;
    ga = hatchFunc(a) - m_target;
    gb = hatchFunc(b) - m_target;
    if (std::fabs(ga) < 1e-6) return a;
    if (std::fabs(gb) < 1e-6) return b;
  }
  if (!(ga * gb < 0)) return (a + b) / 2;
  double m = (a + b) / 2;
  for (int i = 0; i < kMaxBisections; ++i) {
    m = (a + b) / 2;
    // A bracket of adjacent doubles: the parameter holds no finer answer.
    if (!(m > a && m < b)) return m;
    const double gm = hatchFunc(m) - m_target;
    if (std::fabs(gm) < 1e-6) return m;
    if ((gm < 0) == (ga < 0)) {
      if (std::fabs(a - m) < 1e-6 && std::fabs(ga - gm) < 1e-6) return m;
      a = m;
      ga = gm;
    } else {
      if (std::fabs(b - m) < 1e-6 && std::fabs(gb - gm) < 1e-6) return m;
      b = m;
      gb = gm;
    }
  }
  return m;
}
