// Generic intersection of two curves: the dispatch that gives the partner's
// class the first chance, the overlap test of curves on one carrier, and the
// two local solvers used by fillets and offsets (refining one crossing and
// extending two curves until they meet).
#include <cmath>
#include <utility>

#include "nm_vector.h"
#include "zyge_array.h"
#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_curve_curve_int.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"

namespace {

// Marks a parameter beyond the open end of a curve in the overlap test.
constexpr double kBeyond = 1e50;
// Where the segment of an open linear entity ends for the local solver.
constexpr double kOpenLineEnd = 1e10;
// Squared length below which two unit directions count as (anti)parallel.
constexpr double kParallelSq = 1e-6;

// One overlap as found, before it goes into the record.
struct OverlapPiece {
  double lo1, hi1, lo2, hi2;
  ZyGePoint3d start, end;
};

struct TouchPoint {
  double t1, t2;
};

// A range with +-kBeyond ends read as open sides.
ZyGeImpInterval makeRange(double lo, double hi, double tol) {
  ZyGeImpInterval range(tol);
  const bool below = lo > -kBeyond;
  const bool above = hi < kBeyond;
  if (below && above) {
    range.set(lo, hi);
  } else if (below) {
    range.set(true, lo);
  } else if (above) {
    range.set(false, hi);
  } else {
    range.set();
  }
  return range;
}

// The range [lo, hi] of a curve with open sides as +-kBeyond.
void overlapBounds(const ZyGeImpInterval& interval, double& lo, double& hi) {
  lo = interval.isBoundedBelow() ? interval.lowerBound() : -kBeyond;
  hi = interval.isBoundedAbove() ? interval.upperBound() : kBeyond;
}

// p moved by whole periods into [from, from + period].
double intoPeriod(double p, double from, double period) {
  if (!(period > 0.0) || !std::isfinite(period) || !std::isfinite(p) || !std::isfinite(from)) {
    return p;
  }
  const double k = std::floor((p - from) / period);
  double q = p - k * period;
  if (q > from + period) q -= period;
  if (q < from) q += period;
  return q;
}

// The parameter of a point of the common carrier, or +-kBeyond (on the
// side of the nearer end) for a point beyond the curve's range. paramOf of
// most curves answers the closest point of the range, which for a point
// beyond an end is that end; the overlap classification needs such points
// to count as outside, or a partner inside the range would be taken for
// one running across the curve's closure.
double carrierParam(const ZyGeImpCurve3d& curve, const ZyGePoint3d& point, const ZyGeTol& tol) {
  const double p = curve.paramOf(point, tol);
  if (curve.evalPoint(p).isEqualTo(point, tol)) return p;
  ZyGeImpInterval interval;
  curve.getInterval(interval, false, false);
  double lo, hi;
  overlapBounds(interval, lo, hi);
  if (!std::isfinite(p)) return kBeyond;
  return std::fabs(p - lo) <= std::fabs(p - hi) ? -kBeyond : kBeyond;
}

}  // namespace

// ---- Dispatch ---------------------------------------------------------------------

bool ZyGeImpCurve3d::intersectWith(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal,
                                   ZyGeCurveIntData& record, const ZyGeTol& tol) const {
  if (!record.orderReversed()) {
    // The partner's class may know a closed form for the pair; with the
    // flag set, whatever it records comes out in this curve's order.
    record.reverseOrder();
    const bool found = curve.intersectWith(*this, normal, record, tol);
    record.reverseOrder();
    return found;
  }
  // Running as the partner: coincident stretches first, then the engine.
  if (overlap(curve, record, tol)) return true;
  ZyGeImpInterval interval;
  ZyGeImpInterval interval2;
  getInterval(interval, false, false);
  curve.getInterval(interval2, false, false);
  return ZyGeCurveIntersection::intersect3d(*this, curve, interval, interval2, normal, record, tol);
}

bool ZyGeImpCurve3d::intersectWith(const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                                   const ZyGeVector3d& normal, ZyGeCurveIntData& record,
                                   const ZyGeTol& tol) const {
  return ZyGeCurveIntersection::intersect3d(*this, *this, range1, range2, normal, record, tol);
}

// ---- Overlap ----------------------------------------------------------------------

void ZyGeImpCurve3d::getOverlapParams(const ZyGeImpCurve3d& curve, bool sameDirection, double& p0,
                                      double& p1, const ZyGeTol& tol) const {
  ZyGeImpInterval interval;
  ZyGePoint3d start, end;
  curve.getInterval(interval, start, end);
  if (interval.isBoundedBelow()) {
    p0 = carrierParam(*this, start, tol);
    snapOverlapParam(curve, p0, interval.lowerBound(), true, tol);
  } else {
    p0 = sameDirection ? -kBeyond : kBeyond;
  }
  if (interval.isBoundedAbove()) {
    p1 = carrierParam(*this, end, tol);
    snapOverlapParam(curve, p1, interval.upperBound(), false, tol);
  } else {
    p1 = sameDirection ? kBeyond : -kBeyond;
  }
}

void ZyGeImpCurve3d::snapOverlapParam(const ZyGeImpCurve3d& curve, double& t, double s,
                                      bool atStart, const ZyGeTol& tol) const {
  ZyGeImpInterval interval;
  ZyGePoint3d start, end;
  getInterval(interval, start, end);
  const double entry = t;
  ZyGeImpPointOnCurve3d onThis(*this, entry, false);
  const bool closed = isClosed(ZyGeContext::gTol);
  if (interval.isBoundedBelow() && onThis.point().isEqualTo(start, tol)) {
    if (closed) {
      // On a closed curve the start is also the end: the side the partner
      // runs into decides which bound the parameter takes.
      ZyGeImpPointOnCurve3d onOther(curve, s, false);
      ZyGeVector3d along = onOther.deriv(1);
      if (!atStart) along = -along;
      t = onThis.deriv(1).dotProduct(along) > 0.0 ? interval.lowerBound() : interval.upperBound();
    } else {
      t = interval.lowerBound();
    }
  }
  if (interval.isBoundedAbove() && !closed && onThis.point().isEqualTo(end, tol)) {
    t = interval.upperBound();
  }
}

bool ZyGeImpCurve3d::overlap(const ZyGeImpCurve3d& curve, ZyGeCurveIntData& record,
                             const ZyGeTol& tol) const {
  record.reset();
  bool same = true;
  if (!unboundedOverlap(curve, same, tol)) return false;

  ZyGeImpInterval interval1, interval2;
  ZyGePoint3d S1, E1, S2, E2;
  getInterval(interval1, S1, E1);
  curve.getInterval(interval2, S2, E2);
  double lo1, hi1, lo2, hi2;
  overlapBounds(interval1, lo1, hi1);
  overlapBounds(interval2, lo2, hi2);
  double a, b, c, d;
  getOverlapParams(curve, same, a, b, tol);
  curve.getOverlapParams(*this, same, c, d, tol);

  // Parameters are compared exactly: the snapping above has already put
  // every end that lies on the other curve's end onto the bound itself.
  const auto in1 = [&](double x) { return lo1 <= x && x <= hi1; };
  const auto in2 = [&](double x) { return lo2 <= x && x <= hi2; };
  if ((in1(a) && in1(b) && a > b) || (!in1(a) && in1(b))) std::swap(a, b);

  OverlapPiece pieces[2];
  int numPieces = 0;
  TouchPoint touches[2];
  int numTouches = 0;
  const auto piece = [&](double l1, double h1, double l2, double h2, const ZyGePoint3d& start,
                         const ZyGePoint3d& end) {
    pieces[numPieces++] = OverlapPiece{l1, h1, l2, h2, start, end};
  };
  const auto touch = [&](double t1, double t2) { touches[numTouches++] = TouchPoint{t1, t2}; };
  // Curve 2's piece from p to its end along this curve's direction.
  const auto fromTo2 = [&](double p, double l1, double h1, const ZyGePoint3d& start,
                           const ZyGePoint3d& end) {
    if (same) {
      piece(l1, h1, p, hi2, start, end);
    } else {
      piece(l1, h1, lo2, p, start, end);
    }
  };
  const auto upTo2 = [&](double p, double l1, double h1, const ZyGePoint3d& start,
                         const ZyGePoint3d& end) {
    if (same) {
      piece(l1, h1, lo2, p, start, end);
    } else {
      piece(l1, h1, p, hi2, start, end);
    }
  };
  const ZyGePoint3d& S2orE2 = same ? S2 : E2;
  const ZyGePoint3d& E2orS2 = same ? E2 : S2;

  if (a == lo1 && b == hi1) {
    const bool open = !interval1.isBoundedBelow() || !interval1.isBoundedAbove();
    if (open || curve.isOn(evalPoint(0.5 * (lo1 + hi1)), tol)) {
      piece(lo1, hi1, lo2, hi2, S1, E1);
    } else {
      // Two complementary pieces of one closed carrier meet at both ends.
      touch(lo1, c);
      touch(hi1, d);
    }
  } else if (a == lo1 && lo1 <= b && b < hi1) {
    if (d == lo2) {
      piece(lo1, b, lo2, hi2, S1, E2);
    } else if (lo2 < d && d < hi2) {
      upTo2(d, b, hi1, S2orE2, E1);
      if (!curve.isClosed(tol)) touch(lo1, c);
    } else if (d == hi2) {
      piece(lo1, b, lo2, hi2, S1, S2);
    } else {
      piece(lo1, b, lo2, hi2, S1, E2orS2);
    }
  } else if (a == lo1 && !in1(b)) {
    if (in2(d)) {
      upTo2(d, lo1, hi1, S1, E1);
    } else {
      touch(lo1, c);
    }
  } else if (lo1 < a && b == hi1) {
    if (c == lo2) {
      piece(a, hi1, lo2, hi2, E2, S2);
    } else if (lo2 < c && c < hi2) {
      fromTo2(c, lo1, a, S1, E2orS2);
      if (!curve.isClosed(tol)) touch(hi1, d);
    } else if (c == hi2) {
      piece(a, hi1, lo2, hi2, S2, E2);
    } else {
      piece(a, hi1, lo2, hi2, S2orE2, E1);
    }
  } else if (lo1 < a && a <= b && b < hi1) {
    if (in2(d)) {
      // The partner runs across this curve's closure.
      fromTo2(c, lo1, a, S1, E2orS2);
      upTo2(d, b, hi1, S2orE2, E1);
    } else {
      piece(a, b, lo2, hi2, S2orE2, E2orS2);
    }
  } else if (lo1 < a && a < hi1 && !in1(b)) {
    if (in2(c)) {
      fromTo2(c, lo1, a, S1, E2orS2);
    } else {
      upTo2(d, a, hi1, S2orE2, E1);
    }
  } else if (a == hi1 && !in1(b)) {
    if (in2(c)) {
      fromTo2(c, lo1, hi1, S1, E1);
    } else {
      touch(hi1, d);
    }
  } else if (!in1(a) && !in1(b)) {
    if (in2(c)) {
      if (same) {
        piece(lo1, hi1, c, d, S1, E1);
      } else {
        piece(lo1, hi1, d, c, S1, E1);
      }
    }
  }

  const double rangeTol1 = interval1.tolerance();
  const double rangeTol2 = interval2.tolerance();
  for (int k = 0; k < numPieces; ++k) {
    const OverlapPiece& p = pieces[k];
    // A range given backwards (ends out of order on a partner that does
    // not follow this curve's parameter) is read with its ends in order.
    const double l2 = p.lo2 <= p.hi2 ? p.lo2 : p.hi2;
    const double h2 = p.lo2 <= p.hi2 ? p.hi2 : p.lo2;
    record.addOverlap(makeRange(p.lo1, p.hi1, rangeTol1), makeRange(l2, h2, rangeTol2), p.start,
                      p.end, same);
  }
  for (int k = 0; k < numTouches; ++k) {
    const TouchPoint& q = touches[k];
    // A touching point exists only at a bounded end of both curves.
    if (!(std::fabs(q.t1) < kBeyond) || !(std::fabs(q.t2) < kBeyond)) continue;
    record.addIntPoint(evalPoint(q.t1), q.t1, q.t2, ZyGe::kXInOverlapOutOverlap,
                       ZyGe::kXInOverlapOutOverlap, tol.pointTol);
  }
  return record.numIntPoints() > 0 || record.numOverlap() > 0;
}

// ---- Local solvers -------------------------------------------------------------------

bool ZyGeImpCurve3d::intersectLocal(const ZyGeImpCurve3d& curve, double& s, double& t, int dim,
                                    ZyGePoint3d& point, const ZyGeTol& tol) const {
  if (dim != 2 && dim != 3) return false;
  ZyGeImpInterval interval1, interval2;
  getInterval(interval1, false, false);
  curve.getInterval(interval2, false, false);
  ZyGeImpPointOnCurve3d cursor1(*this, s, true);
  ZyGeImpPointOnCurve3d cursor2(curve, t, true);
  NmVector x(2, 0.0);
  x[0] = s;
  x[1] = t;

  static const ZyGe::EntityId kLinearKinds[] = {
      ZyGe::kLinearEnt2d, ZyGe::kLinearEnt3d, ZyGe::kLine2d, ZyGe::kLine3d,
      ZyGe::kLineSeg2d,   ZyGe::kLineSeg3d,   ZyGe::kRay2d,  ZyGe::kRay3d};
  bool linear = false;
  for (const ZyGe::EntityId id : kLinearKinds) {
    if (curve.isKindOf(id, true)) {
      linear = true;
      break;
    }
  }
  NmVector end0(dim, 0.0);
  NmVector end1(dim, 0.0);
  if (linear) {
    const ZyGePoint3d p0 =
        curve.evalPoint(interval2.isBoundedBelow() ? interval2.lowerBound() : -kOpenLineEnd);
    const ZyGePoint3d p1 =
        curve.evalPoint(interval2.isBoundedAbove() ? interval2.upperBound() : kOpenLineEnd);
    const double c0[3] = {p0.x, p0.y, p0.z};
    const double c1[3] = {p1.x, p1.y, p1.z};
    for (int i = 0; i < dim; ++i) {
      end0[i] = c0[i];
      end1[i] = c1[i];
    }
    // The segment solver works in the fraction along E0 -> E1, not in the
    // line's own parameter: the start goes in as that fraction.
    const double q0 = interval2.isBoundedBelow() ? interval2.lowerBound() : -kOpenLineEnd;
    const double q1 = interval2.isBoundedAbove() ? interval2.upperBound() : kOpenLineEnd;
    const double span = q1 - q0;
    double fraction = span != 0.0 ? (t - q0) / span : 0.0;
    if (!(fraction >= 0.0)) fraction = 0.0;
    if (fraction > 1.0) fraction = 1.0;
    x[1] = fraction;
  }
  const bool found = ZyGeCurveIntersection::transXing(cursor1, cursor2, dim, linear, end0, end1,
                                                      interval1, interval2, x, tol.pointTol);
  if (found) {
    s = x[0];
    // Back from the fraction along the segment to the line's parameter,
    // through the foot of the point: over an open line's +-1e10 the fraction
    // resolves the parameter only to some 1e-6.
    t = linear ? curve.paramOf(evalPoint(s), tol) : x[1];
    const ZyGePoint3d q1 = evalPoint(s);
    const ZyGePoint3d q2 = curve.evalPoint(t);
    point = q1 + 0.5 * (q2 - q1);
  }
  return found;
}

bool ZyGeImpCurve3d::extendCurves(ZyGeImpCurve3d& curve, double s, double t,
                                  const ZyGeVector3d& normal, const ZyGeTol& tol) {
  ZyGeImpInterval interval1, interval2;
  getInterval(interval1, false, true);
  curve.getInterval(interval2, true, false);

  ZyArray<double> params1, params2;
  bool tangential = false;
  ZyGePoint3d single;
  {
    ZyGeImpCurveCurveInt3d cci(*this, curve, interval1, interval2, normal, tol);
    const int n = cci.numberOfIntPnts();
    if (n <= 0) return false;
    for (int k = 0; k < n; ++k) {
      double p = 0.0, q = 0.0;
      cci.getIntParams(k, p, q);
      params1.append(p);
      params2.append(q);
    }
    if (n == 1) {
      single = cci.intPnt(0);
      ZyGe::ZyGeXConfig config1, config2;
      cci.getConfig(0, config1, config2);
      const auto isTangent = [](ZyGe::ZyGeXConfig cfg) {
        return cfg == ZyGe::kXInLeftOutLeft || cfg == ZyGe::kXInRightOutRight;
      };
      tangential = isTangent(config1) && isTangent(config2);
    }
  }

  if (isKindOf(ZyGe::kLinearEnt3d, false) && curve.isKindOf(ZyGe::kLinearEnt3d, false)) {
    // Nearly parallel lines meet, if at all, far beyond any useful
    // extension. The directions are compared as unit vectors so that the
    // test is an angle test, independent of how the lines are scaled.
    const ZyGeVector3d d1 = static_cast<const ZyGeImpLinearEnt3d&>(*this).direction();
    const ZyGeVector3d d2 = static_cast<const ZyGeImpLinearEnt3d&>(curve).direction();
    const ZyGeVector3d gap = d1.dotProduct(d2) < 0.0 ? d1 + d2 : d2 - d1;
    if (!(gap.dotProduct(gap) >= kParallelSq)) return false;
  }

  double period1 = 0.0, period2 = 0.0;
  const bool periodic1 = isPeriodic(period1, true);
  const bool periodic2 = curve.isPeriodic(period2, true);
  if (params1.length() == 1) {
    // A single meeting at a closed curve's own seam extends nothing.
    if (periodic1 && interval1.isBoundedBelow() &&
        single.isEqualTo(evalPoint(interval1.lowerBound()), tol)) {
      return false;
    }
    if (periodic2 && interval2.isBoundedAbove() &&
        single.isEqualTo(curve.evalPoint(interval2.upperBound()), tol)) {
      return false;
    }
    if (tangential) return false;
  }

  int best = -1;
  double bestCost = 0.0, bestP = 0.0, bestQ = 0.0;
  for (int k = 0; k < params1.length(); ++k) {
    double p = params1[k];
    double q = params2[k];
    if (periodic1 && interval1.isBoundedBelow()) p = intoPeriod(p, interval1.lowerBound(), period1);
    if (periodic2 && interval2.isBoundedAbove()) {
      q = intoPeriod(q, interval2.upperBound() - period2, period2);
    }
    if (!(p > s) || !(q < t)) continue;
    const double cost = std::fabs(p - s) + std::fabs(q - t);
    if (best < 0 || cost < bestCost) {
      best = k;
      bestCost = cost;
      bestP = p;
      bestQ = q;
    }
  }
  if (best < 0) return false;
  interval1.setUpper(bestP);
  interval2.setLower(bestQ);
  static_cast<void>(setInterval(interval1, true));
  static_cast<void>(curve.setInterval(interval2, true));
  return true;
}
