// NURBS curves from other curves: the exact rational forms of arcs, the
// degree-1 forms of lines and polylines, Bezier and Hermite cubics, the
// connecting cubic, the general conversion of any curve within a tolerance,
// and derivative curves.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "nm_matrix.h"
#include "nm_vector.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_polyline.h"
#include "zyge_matrix3d.h"

namespace {

constexpr std::uint16_t kFlagsSettled = 0x600;  // periodicity and rationality settled
constexpr std::uint16_t kFlagsRationalSettled = 0x400;

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kThreeHalfPi = 4.71238898038469;
constexpr double kTwoPi = 6.283185307179586;
// Sweeps beyond a full turn get a span per quarter turn, up to 16 turns;
// a longer sweep is refused (every later query would walk its spans, and
// no arc turns more than once).
constexpr double kMaxArcSpans = 64;

// The general conversion re-samples at a quarter of the tolerance while
// the fitted cubic strays from the curve; four rounds shrink it 256-fold.
constexpr int kMaxFitRounds = 5;

bool finite(const ZyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
bool finite(const ZyGeVector3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

ZyGeKnotVector knotsOf(const ZyArray<double>& values, double tol) {
  ZyGeKnotVector k(values.length());
  k.setTolerance(tol);
  for (int i = 0; i < values.length(); ++i) k.append(values[i]);
  return k;
}

// A copy of the line bounded on both sides: a free end one unit from the
// bounded one, [0, 1] when both are free.
void boundedLine(const ZyGeImpLinearEnt3d& line, ZyGeImpLinearEnt3d& out) {
  out = line;
  ZyGeImpInterval range;
  line.getInterval(range, false, false);
  double lo = range.lowerBound(), hi = range.upperBound();
  if (range.isBoundedBelow() && !range.isBoundedAbove()) {
    hi = lo + 1.0;
  } else if (!range.isBoundedBelow() && range.isBoundedAbove()) {
    lo = hi - 1.0;
  } else if (!range.isBounded()) {
    lo = 0.0;
    hi = 1.0;
  }
  ZyGeImpInterval bounded(lo, hi, range.tolerance());
  out.setInterval(bounded, true);
}

}  // namespace

// ---- Arcs ------------------------------------------------------------------------------

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::setToUnitArc(double a0, double a1) {
  const double w = a1 - a0;
  if (!std::isfinite(a0) || !std::isfinite(a1) || !std::isfinite(w) || !(w > 0.0)) return *this;
  int s = 4;
  if (w <= kHalfPi) {
    s = 1;
  } else if (w <= kPi) {
    s = 2;
  } else if (w <= kThreeHalfPi) {
    s = 3;
  } else if (w > kTwoPi) {
    // A span must stay below a half turn (its middle weight cos(D/2) must
    // stay positive): a quarter turn per span, as for a full circle.
    const double spans = std::ceil(w / kHalfPi);
    if (!(spans <= kMaxArcSpans)) return *this;
    s = static_cast<int>(spans);
  }
  const double d = w / s;
  const double mid = std::cos(d / 2.0);

  ZyArray<double> knots(2 * s + 4);
  for (int i = 0; i < 3; ++i) knots.append(a0);
  for (int k = 1; k < s; ++k) {
    knots.append(a0 + k * d);
    knots.append(a0 + k * d);
  }
  for (int i = 0; i < 3; ++i) knots.append(a1);

  // Every point from its own angle (not by repeated rotation), so that the
  // points stay on the circle to the last bit. The middle point of a span
  // lies at 1 / cos(D/2) on the bisector; times its weight it is the unit
  // point there.
  ZyArray<ZyGePoint3d> points(2 * s + 1);
  ZyArray<double> weights(2 * s + 1);
  for (int k = 0; k <= 2 * s; ++k) {
    const double angle = k == 2 * s ? a1 : a0 + k * (d / 2.0);
    points.append(ZyGePoint3d(std::cos(angle), std::sin(angle), 0.0));
    weights.append(k % 2 == 1 ? mid : 1.0);
  }
  m_knots = knotsOf(knots, m_knots.tolerance());
  m_controlPoints = points;
  m_weights = weights;
  m_degree = 2;
  m_flags = static_cast<std::uint16_t>(kFlagsSettled | kRationalBit);
  if (entityTag != -ZyGe::kNurbCurve2d) entityTag = ZyGe::kNurbCurve3d;
  m_evalMode = false;
  dropCache();
  delete m_pFitData;
  m_pFitData = nullptr;
  return *this;
}

ZyGeImpNurbCurve3d::ZyGeImpNurbCurve3d(const ZyGeImpEllipArc3d& arc)
    : ZyGeImpNurbCurve3d(3, false) {
  m_flags = kFlagsSettled;
  const double r1 = arc.majorRadius(), r2 = arc.minorRadius();
  if (!finite(arc.center()) || !finite(arc.majorAxis()) || !finite(arc.minorAxis()) ||
      !std::isfinite(r1) || !std::isfinite(r2)) {
    return;
  }
  setToUnitArc(arc.startAngle(), arc.endAngle());
  if (m_controlPoints.length() == 0) return;
  ZyGeMatrix3d frame;
  frame.setCoordSystem(arc.center(), arc.majorAxis() * r1, arc.minorAxis() * r2, arc.normal());
  transformBy(frame);
  setNaturalInterval();
}

// ---- Lines, polylines, point arrays ------------------------------------------------------

ZyGeImpNurbCurve3d::ZyGeImpNurbCurve3d(const ZyGeImpLinearEnt3d& line)
    : ZyGeImpNurbCurve3d(3, false) {
  m_flags = kFlagsSettled;
  ZyArray<ZyGePoint3d> points(2);
  points.append(line.startPoint());
  points.append(line.endPoint());
  const double length = points[0].distanceTo(points[1]);
  if (!finite(points[0]) || !finite(points[1]) || !std::isfinite(length)) return;
  // A zero-length entity keeps a domain to evaluate: a point curve over [0, 1].
  const double l = length > 0.0 ? length : 1.0;
  ZyArray<double> k(4);
  for (double v : {0.0, 0.0, l, l}) k.append(v);
  static_cast<void>(setDefinitionData(1, knotsOf(k, m_knots.tolerance()), points, nullptr));
}

ZyGeImpNurbCurve3d::ZyGeImpNurbCurve3d(const ZyGeImpPolyline3d& polyline)
    : ZyGeImpNurbCurve3d(3, false) {
  m_flags = kFlagsSettled;
  ZyArray<ZyGePoint3d> points;
  polyline.getFitPoints(points);
  const ZyGeKnotVector& pk = polyline.knots();
  const int n = points.length();
  if (n < 2 || pk.length() != n) return;
  ZyArray<double> k(n + 2);
  k.append(pk[0]);
  for (int i = 0; i < n; ++i) k.append(pk[i]);
  k.append(pk[n - 1]);
  static_cast<void>(setDefinitionData(1, knotsOf(k, pk.tolerance()), points, nullptr));
}

ZyGeImpNurbCurve3d::ZyGeImpNurbCurve3d(ZyArray<ZyGePoint3d> points) : ZyGeImpNurbCurve3d(3, false) {
  m_flags = kFlagsSettled;
  const int n = points.length();
  if (n < 2 || n - 1 > kMaxDegree) return;
  ZyArray<double> k(2 * n);
  for (int i = 0; i < 2 * n; ++i) k.append(i < n ? 0.0 : 1.0);
  if (setDefinitionData(n - 1, knotsOf(k, m_knots.tolerance()), points, nullptr)) {
    m_flags = kFlagsRationalSettled;
  }
}

// ---- Any curve ---------------------------------------------------------------------------

ZyGeImpNurbCurve3d::ZyGeImpNurbCurve3d(const ZyGeImpCurve3d& curve, double tol)
    : ZyGeImpNurbCurve3d(3, false) {
  m_flags = kFlagsSettled;
  // A composite converts piece by piece (its convertToSpline); here it gets
  // the defined empty cubic.
  if (curve.isKindOf(ZyGe::kCompositeCurve3d, true) ||
      curve.isKindOf(ZyGe::kCompositeCurve3d, false)) {
    return;
  }
  if (curve.isKindOf(ZyGe::kPolyline3d, false)) {
    *this = ZyGeImpNurbCurve3d(static_cast<const ZyGeImpPolyline3d&>(curve));
  } else if (curve.isKindOf(ZyGe::kLinearEnt3d, false)) {
    ZyGeImpLinearEnt3d bounded;
    boundedLine(static_cast<const ZyGeImpLinearEnt3d&>(curve), bounded);
    *this = ZyGeImpNurbCurve3d(bounded);
  } else if (curve.isKindOf(ZyGe::kEllipArc3d, false)) {
    *this = ZyGeImpNurbCurve3d(static_cast<const ZyGeImpEllipArc3d&>(curve));
  } else if (curve.isKindOf(ZyGe::kNurbCurve3d, false) &&
             static_cast<const ZyGeImpNurbCurve3d&>(curve).degree() < 4) {
    // The copy keeps the source's interval: a trimmed curve stays trimmed.
    *this = static_cast<const ZyGeImpNurbCurve3d&>(curve);
    entityTag = ZyGe::kNurbCurve3d;
    return;
  } else {
    if (!std::isfinite(tol) || !(tol > 0.0)) return;
    // The fit data's walk bounds the chord-or-Hermite midpoint deviation;
    // the Hermite cubic itself is checked at the quarter points of every
    // span against the curve at equal parameters (which bounds the distance
    // from above), and the walk is repeated finer while it strays.
    double eps = tol;
    for (int round = 0; round < kMaxFitRounds; ++round) {
      auto* data = new ZyGeImpFitData3d(curve, eps);
      const int samples = data->numFitPoints();
      if (samples < 2) {
        delete data;
        break;
      }
      m_degree = 3;
      m_flags = kFlagsSettled;
      adoptFitData(data);
      purgeFitData();
      dropCache();
      if (m_controlPoints.length() < 4) break;
      bool within = true;
      const int m = m_knots.length();
      for (int i = 0; i + 1 < m && within; ++i) {
        const double a = m_knots[i], b = m_knots[i + 1];
        if (!(b > a)) continue;
        for (double f : {0.25, 0.5, 0.75}) {
          const double t = a + f * (b - a);
          if (!(evalPoint(t).distanceTo(curve.evalPoint(t)) <= tol)) {
            within = false;
            break;
          }
        }
      }
      // A finer walk would be about four times longer; near the sample cap
      // the cubic stays as it is.
      if (within || samples >= ZyGeImpFitData3d::kMaxSamples / 8) break;
      eps /= 4.0;
    }
    entityTag = ZyGe::kNurbCurve3d;
    m_evalMode = false;
  }
  entityTag = ZyGe::kNurbCurve3d;
  if (m_controlPoints.length() > 0) setNaturalInterval();
}

// ---- Cubics ------------------------------------------------------------------------------

ZyGeImpNurbCurve3d::ZyGeImpNurbCurve3d(ZyGePoint3d p0, ZyGeVector3d t0, ZyGePoint3d p1,
                                       ZyGeVector3d t1, double a, double b)
    : ZyGeImpNurbCurve3d(3, false) {
  m_flags = kFlagsSettled;
  if (!finite(p0) || !finite(p1) || !finite(t0) || !finite(t1)) return;
  // Least squares for t0 x0 + t1 x1 = p1 - p0 (parallel directions fall to
  // the truncated pseudo-inverse of the forced solve).
  NmMatrix system(3, 2);
  const ZyGeVector3d chord = p1 - p0;
  const double c0[3] = {t0.x, t0.y, t0.z};
  const double c1[3] = {t1.x, t1.y, t1.z};
  const double rhs[3] = {chord.x, chord.y, chord.z};
  NmVector x(3);
  for (int i = 0; i < 3; ++i) {
    system(i, 0) = c0[i];
    system(i, 1) = c1[i];
    x[i] = rhs[i];
  }
  system.force(x, 1e-12);
  const double x0 = x.dim() >= 2 ? x[0] : 0.0;
  const double x1 = x.dim() >= 2 ? x[1] : 0.0;

  const auto inUnit = [](double v) { return v >= 0.0 && v <= 1.0; };
  double m = 1.0;
  if (inUnit(x0)) m = x0;
  if (inUnit(x1) && (!inUnit(x0) || x1 < m)) m = x1;
  double g = x0 > 1.0 ? x0 : 1.0;
  if (!inUnit(x1) && x1 > 1.0 && x1 < g) g = x1;
  double s = 1.0;
  if (m < 1.0) {
    s = m;
  } else if (g > 1.0) {
    s = g;
  } else if (x0 < 0.0 && x1 < 0.0) {
    s = -1.0;
  }
  const double f = s < 0.0 ? 4.0 : 0.64 * s;

  ZyArray<ZyGePoint3d> points(4);
  points.append(p0);
  points.append(p0 + t0 * f);
  points.append(p1 - t1 * f);
  points.append(p1);
  ZyArray<double> k(8);
  for (int i = 0; i < 8; ++i) k.append(i < 4 ? a : b);
  if (setDefinitionData(3, knotsOf(k, m_knots.tolerance()), points, nullptr)) {
    m_flags = kFlagsRationalSettled;
  }
}

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::setToHermiteCubic(const ZyGePoint3d& p0,
                                                          const ZyGePoint3d& p1,
                                                          const ZyGeVector3d& d0,
                                                          const ZyGeVector3d& d1, double a,
                                                          double b) {
  if (!finite(p0) || !finite(p1) || !finite(d0) || !finite(d1) || !std::isfinite(a) ||
      !std::isfinite(b) || !(a < b)) {
    return *this;
  }
  const double h = (b - a) / 3.0;
  m_controlPoints.setLogicalLength(0);
  m_controlPoints.append(p0);
  m_controlPoints.append(p0 + d0 * h);
  m_controlPoints.append(p1 - d1 * h);
  m_controlPoints.append(p1);
  ZyArray<double> k(8);
  for (int i = 0; i < 8; ++i) k.append(i < 4 ? a : b);
  m_knots = knotsOf(k, m_knots.tolerance());
  m_weights.setLogicalLength(0);
  m_degree = 3;
  m_flags = kFlagsRationalSettled;
  if (entityTag != -ZyGe::kNurbCurve2d) entityTag = ZyGe::kNurbCurve3d;
  m_evalMode = false;
  dropCache();
  delete m_pFitData;
  m_pFitData = nullptr;
  resetLinFlags();
  notifyModified();
  return *this;
}

// ---- Derivative curves --------------------------------------------------------------------

namespace {

// A polynomial definition in clamped or periodic form.
struct Polynomial {
  int degree = 0;
  bool periodic = false;
  ZyArray<double> knots;
  ZyArray<ZyGePoint3d> points;
};

// One derivative of p (degree >= 1) in place. Clamped: the knots without
// the first and the last, Q[j] = d (P[j+1] - P[j]) / (K[j+1+d] - K[j+1]).
// Periodic: the same knots, point j pairs with j - 1 across the seam. A
// zero knot difference (a knot of multiplicity d + 1 inside) gives Q = 0:
// the difference of the points there is zero in exact arithmetic too, as
// the two sides share no basis function.
void differentiate(Polynomial& p) {
  const int d = p.degree;
  const int n = p.points.length();
  const int m = p.knots.length();
  const auto diff = [&](const ZyGePoint3d& hi, const ZyGePoint3d& lo, double span) {
    const ZyGeVector3d v = hi - lo;
    const double f = span > 0.0 ? d / span : 0.0;
    return ZyGePoint3d(v.x * f, v.y * f, v.z * f);
  };
  ZyArray<ZyGePoint3d> q(n);
  if (!p.periodic) {
    for (int j = 0; j + 1 < n; ++j) {
      q.append(diff(p.points[j + 1], p.points[j], p.knots[j + 1 + d] - p.knots[j + 1]));
    }
    p.knots.removeAt(m - 1);
    p.knots.removeAt(0);
  } else {
    const double period = p.knots[m - 1] - p.knots[0];
    const auto knot = [&](int i) { return i < m ? p.knots[i] : p.knots[i - (m - 1)] + period; };
    q.append(diff(p.points[0], p.points[n - 1], p.knots[d] - p.knots[0]));
    for (int j = 0; j + 1 < n; ++j) {
      q.append(diff(p.points[j + 1], p.points[j], knot(j + 1 + d) - p.knots[j + 1]));
    }
  }
  p.points = q;
  p.degree = d - 1;
}

}  // namespace

void ZyGeImpNurbCurve3d::getDerivativeCurve(int n, ZyGeImpNurbCurve3d& out) const {
  if (n == 0 && isEvaluable()) {
    if (&out != this) out = *this;
    return;
  }
  const double lo = isEvaluable() ? startDomain() : 0.0;
  const double hi = isEvaluable() ? endDomain() : 1.0;
  const double tolK = m_knots.tolerance();
  const auto zeroCurve = [&](double a, double b) {
    ZyArray<double> k(4);
    for (double v : {a, a, b, b}) k.append(v);
    ZyArray<ZyGePoint3d> zeros(2);
    zeros.append(ZyGePoint3d::kOrigin);
    zeros.append(ZyGePoint3d::kOrigin);
    static_cast<void>(out.setDefinitionData(1, knotsOf(k, tolK), zeros, nullptr));
  };
  if (n < 0 || !isEvaluable() || n > m_degree || !(hi > lo)) {
    zeroCurve(lo, hi > lo ? hi : lo + 1.0);
    return;
  }

  Polynomial p;
  p.degree = m_degree;
  p.periodic = isPeriodic();
  for (int i = 0; i < m_knots.length(); ++i) p.knots.append(m_knots[i]);
  p.points = m_controlPoints;
  if (p.periodic && n == m_degree) {
    // The piecewise constant end of the chain has no periodic form: work on
    // the clamped equivalent.
    ZyGeImpNurbCurve3d clamped(*this);
    clamped.setPeriodicity(kNonPeriodicFormat);
    if (clamped.isPeriodic() || !clamped.isEvaluable()) {
      zeroCurve(lo, hi);
      return;
    }
    p.periodic = false;
    p.knots.setLogicalLength(0);
    for (int i = 0; i < clamped.m_knots.length(); ++i) p.knots.append(clamped.m_knots[i]);
    p.points = clamped.m_controlPoints;
  }
  for (int i = 0; i < n; ++i) differentiate(p);

  if (p.degree == 0) {
    // Degree 0 in degree-1 form: span j carries its value at both ends,
    // every interior knot doubled (multiplicity 2 = order: a jump there).
    // Empty spans carry nothing.
    ZyArray<double> k;
    ZyArray<ZyGePoint3d> q;
    double end = 0.0;
    for (int j = 0; j < p.points.length() && j + 1 < p.knots.length(); ++j) {
      const double a = p.knots[j], b = p.knots[j + 1];
      if (!(b > a)) continue;
      k.append(a);
      k.append(a);
      q.append(p.points[j]);
      q.append(p.points[j]);
      end = b;
    }
    k.append(end);
    k.append(end);
    if (q.length() == 0 || !out.setDefinitionData(1, knotsOf(k, tolK), q, nullptr)) {
      zeroCurve(lo, hi);
      return;
    }
  } else if (!out.setDefinitionData(p.degree, knotsOf(p.knots, tolK), p.points, nullptr)) {
    zeroCurve(lo, hi);
    return;
  }
  out.m_flags = static_cast<std::uint16_t>(0x600 | (out.isPeriodic() ? kPeriodicBit : 0));
  out.m_evalMode = false;
  out.entityTag = ZyGe::kNurbCurve3d;
}
