// Elliptical arcs: evaluation (directly, and through the cursor with the
// per-record cache ZyGeEllipEvalData), membership and the parameter of a
// point, and the measures: closedness, planarity, periodicity, length,
// parameter at a length, area and splitting. Closed forms where they exist
// (circular length, segment area); the generic curve bodies otherwise.
#include <cmath>
#include <cstdint>
#include <memory>

#include "nm_trigpoly.h"
#include "nm_vector.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_platform.h"
#include "zyge_tol.h"

namespace {

// Full precision: the exported Nm constants carry 12 digits only.
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// A range longer than three quarter turns whose ends meet is a closed arc.
constexpr double kClosedSpan = 4.71238898038469;

// Turn stepping, as "add 2π while below": exact repeated addition for an
// argument a few turns away; one multiple of 2π first for one far away (the
// loop would otherwise run for as many turns, or forever for 1e300); every
// loop capped. NaN compares false and passes through; an infinite distance
// is left alone.
constexpr int kDirectTurns = 32;
constexpr int kMaxTurnSteps = 66;

double addTurnsWhileBelow(double v, double bound) {
  if (!(v < bound)) return v;
  const double gap = bound - v;
  if (!std::isfinite(gap)) return v;
  const double turns = std::floor(gap / kTwoPi);
  if (turns > kDirectTurns) v += (turns - 1.0) * kTwoPi;
  for (int i = 0; i < kMaxTurnSteps && v < bound; ++i) v += kTwoPi;
  return v;
}

// Subtracts 2π while v > bound (v >= bound when inclusive).
double subtractTurnsWhileAbove(double v, double bound, bool inclusive = false) {
  const auto above = [&](double x) { return inclusive ? x >= bound : x > bound; };
  if (!above(v)) return v;
  const double gap = v - bound;
  if (!std::isfinite(gap)) return v;
  const double turns = std::floor(gap / kTwoPi);
  if (turns > kDirectTurns) v -= (turns - 1.0) * kTwoPi;
  for (int i = 0; i < kMaxTurnSteps && above(v); ++i) v -= kTwoPi;
  return v;
}

// An angle into [0, 2π).
double toHalfOpenTurn(double a) {
  return subtractTurnsWhileAbove(addTurnsWhileBelow(a, 0.0), kTwoPi, true);
}

// Bit of the cache's mask saying that cosAngle and sinAngle belong to the
// record's current parameter: the cursor clears the whole mask whenever it
// moves the parameter, and a point it is handed from outside sets bit 0
// only, so a set bit 15 can only come from the evaluation below.
constexpr std::uint16_t kAnglesBit = 1u << 15;

// x - sin x without the cancellation of the direct difference for small x:
// its Taylor series, whose terms below |x| < 0.5 fall by a factor of at
// least 80 each, so eight of them reach full precision.
double xMinusSin(double x) {
  if (!(std::fabs(x) < 0.5)) return x - std::sin(x);
  const double x2 = x * x;
  double term = x * x2 / 6.0;  // x^3 / 3!
  double sum = term;
  for (int k = 2; k <= 8; ++k) {
    term *= -x2 / ((2.0 * k) * (2.0 * k + 1.0));
    sum += term;
  }
  return sum;
}

// The arc's plane: origin at the centre, through the centre plus either
// axis.
void setArcPlane(const ZyGeImpEllipArc3d& arc, ZyGeImpPlanarEnt& plane) {
  const ZyGePoint3d& o = arc.center();
  plane.set(o + arc.majorAxis(), o, o + arc.minorAxis(), false);
}

// Whether the circular closed forms hold: the arc is circular (by its tag or
// its semi-axes) and its semi-axis vectors R M and r N are still equally
// long and orthogonal with M of unit length, so that the radius is R. A
// circular-arc tag alone does not make a sheared arc round.
bool isRoundCircle(const ZyGeImpEllipArc3d& arc) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  if (!arc.isCircular(tol)) return false;
  const ZyGeVector3d& m = arc.majorAxis();
  const ZyGeVector3d a = m * arc.majorRadius();
  const ZyGeVector3d b = arc.minorAxis() * arc.minorRadius();
  const double la = a.length();
  const double lb = b.length();
  return std::fabs(m.dotProduct(m) - 1.0) <= tol.vectorTol &&
         std::fabs(la - lb) <= tol.pointTol * (la > 1.0 ? la : 1.0) &&
         std::fabs(a.dotProduct(b)) <= tol.vectorTol * la * lb;
}

}  // namespace

// ---------------------------------------------------------------------------
// Evaluator cache

ZyGeEllipEvalData::ZyGeEllipEvalData() noexcept : scaledArc(), cosAngle(1.0), sinAngle(0.0) {}

ZyGeEllipEvalData::~ZyGeEllipEvalData() = default;

// ---------------------------------------------------------------------------
// Evaluation

ZyGePoint3d ZyGeImpEllipArc3d::evalPoint(double param) const {
  double s = 0.0;
  double c = 0.0;
  zySinCos(adjustParam(param + m_paramOffset), &s, &c);
  return m_center + m_majorAxis * (m_majorRadius * c) + m_minorAxis * (m_minorRadius * s);
}

ZyGePoint3d ZyGeImpEllipArc3d::evalPoint(double param, int n, ZyArray<ZyGeVector3d>& derivs) const {
  double s = 0.0;
  double c = 0.0;
  zySinCos(adjustParam(param + m_paramOffset), &s, &c);
  const ZyGePoint3d point =
      m_center + m_majorAxis * (m_majorRadius * c) + m_minorAxis * (m_minorRadius * s);
  derivs.setLogicalLength(n > 0 ? n : 0);
  if (n >= 1) derivs[0] = m_minorAxis * (m_minorRadius * c) - m_majorAxis * (m_majorRadius * s);
  if (n >= 2) derivs[1] = m_center - point;
  if (n >= 3) derivs[2] = -derivs[0];
  return point;
}

void ZyGeImpEllipArc3d::evaluate(int n, ZyGePointOnCurve3dData& data, bool /*flag*/) const {
  // A cache of another curve class (a record handed over by hand) is
  // replaced, not misread.
  auto* cache = dynamic_cast<ZyGeEllipEvalData*>(data.evalData());
  if (cache == nullptr) {
    // Built completely before the record takes it, so that a failure
    // leaves the record as it was.
    auto fresh = std::make_unique<ZyGeEllipEvalData>();
    ZyGeImpEllipArc3d& scaled = fresh->scaledArc;
    scaled = *this;
    if (data.transform() != nullptr) scaled.transformBy(*data.transform());
    scaled.m_majorAxis *= scaled.m_majorRadius;
    scaled.m_minorAxis *= scaled.m_minorRadius;
    cache = fresh.get();
    data.setEvalData(fresh.release());
  }
  const ZyGeImpEllipArc3d& arc = cache->scaledArc;
  const auto takeAngles = [&]() {
    zySinCos(adjustParam(data.parameter() + m_paramOffset), &cache->sinAngle, &cache->cosAngle);
    cache->setMask(static_cast<std::uint16_t>(cache->mask() | kAnglesBit));
  };
  if (!data.pointIsComputed()) {
    takeAngles();
    data.setPoint(arc.m_center + arc.m_majorAxis * cache->cosAngle +
                  arc.m_minorAxis * cache->sinAngle);
  }
  if (n >= 1 && !data.derivIsComputed(1)) {
    // The point may have been handed to the record without evaluation.
    if ((cache->mask() & kAnglesBit) == 0) takeAngles();
    data.setDeriv(1, arc.m_minorAxis * cache->cosAngle - arc.m_majorAxis * cache->sinAngle);
  }
  if (n >= 2 && !data.derivIsComputed(2)) data.setDeriv(2, arc.m_center - data.point());
  if (n >= 3 && !data.derivIsComputed(3)) data.setDeriv(3, -data.deriv(1));
}

// ---------------------------------------------------------------------------
// Membership

bool ZyGeImpEllipArc3d::isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  double param = 0.0;
  return isOn(point, param, tol);
}

bool ZyGeImpEllipArc3d::isOn(const ZyGePoint3d& point, double& param, const ZyGeTol& tol) const {
  ZyGeImpPlanarEnt plane;
  setArcPlane(*this, plane);
  if (!plane.isOn(point, tol)) return false;
  const ZyGeVector3d d = point - m_center;
  param = std::atan2(m_minorAxis.dotProduct(d) / m_minorRadius,
                     m_majorAxis.dotProduct(d) / m_majorRadius) -
          m_paramOffset;
  if (!evalPoint(param).isEqualTo(point, tol)) return false;
  param = addTurnsWhileBelow(param, m_startParam);
  param = subtractTurnsWhileAbove(param, m_endParam);
  if (param >= m_startParam) return true;
  // In the gap: on the arc only at an end point (param keeps the gap value,
  // whose point is the given one).
  return point.isEqualTo(startPoint(), tol) || point.isEqualTo(endPoint(), tol);
}

bool ZyGeImpEllipArc3d::isOn(double param, const ZyGeTol& tol) const {
  double t = addTurnsWhileBelow(param, m_startParam);
  t = subtractTurnsWhileAbove(t, m_endParam);
  if (t >= m_startParam) return true;
  // In the gap: still on the arc when it names an end point.
  const ZyGePoint3d p = evalPoint(param);
  return p.isEqualTo(startPoint(), tol) || p.isEqualTo(endPoint(), tol);
}

double ZyGeImpEllipArc3d::paramOf(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  const ZyGeVector3d n = normal();
  const ZyGeVector3d d = point - m_center;
  // Every point of the axis through the centre is at the same distance from
  // the whole arc: parameter 0.
  if (point.isEqualTo(m_center + n * n.dotProduct(d), tol)) return 0.0;
  double t = std::atan2(m_minorAxis.dotProduct(d) / m_minorRadius,
                        m_majorAxis.dotProduct(d) / m_majorRadius) -
             m_paramOffset;
  normalizeParam(t);
  return t;
}

bool ZyGeImpEllipArc3d::isWithinBounds(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  double t = paramOf(point, ZyGeContext::gTol);
  t = addTurnsWhileBelow(t, m_startParam);
  t = subtractTurnsWhileAbove(t, m_endParam);
  if (t >= m_startParam) return true;
  return startPoint().isEqualTo(point, tol) || endPoint().isEqualTo(point, tol);
}

ZyGePoint3d ZyGeImpEllipArc3d::closestPointTo(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  double param = 0.0;
  return closestPointTo(point, param, tol);
}

// ---------------------------------------------------------------------------
// Shape

bool ZyGeImpEllipArc3d::isClosed(const ZyGeTol& tol) const {
  return m_endParam - m_startParam > kClosedSpan && startPoint().isEqualTo(endPoint(), tol);
}

bool ZyGeImpEllipArc3d::isPlanar(const ZyGeTol& /*tol*/) const { return true; }

bool ZyGeImpEllipArc3d::isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol& /*tol*/) const {
  setArcPlane(*this, plane);
  return true;
}

bool ZyGeImpEllipArc3d::isLinear(ZyGeImpLinearEnt3d& /*line*/, const ZyGeTol& /*tol*/) const {
  return false;
}

bool ZyGeImpEllipArc3d::isPeriodic(double& period, bool flag) const {
  period = kTwoPi;
  return flag || isClosed(ZyGeContext::gTol);
}

// ---------------------------------------------------------------------------
// Measures

double ZyGeImpEllipArc3d::length(double from, double to, double tol) const {
  if (!isRoundCircle(*this)) return ZyGeImpCurve3d::length(from, to, tol);
  // The circle is measured forward from `from` to `to`, whatever the arc's
  // own range: the swept angle times the radius.
  double swept = 0.0;
  if (evalPoint(from).isEqualTo(evalPoint(to), ZyGeContext::gTol)) {
    swept = std::fabs(from - to) > kPi ? kTwoPi : 0.0;
  } else {
    const double a = toHalfOpenTurn(from);
    const double b = toHalfOpenTurn(to);
    swept = a <= b ? b - a : b + kTwoPi - a;
  }
  return swept * m_majorRadius;
}

double ZyGeImpEllipArc3d::paramAtLength(double from, double length, bool forward,
                                        double tol) const {
  // A circle of radius 0 has no parameter at a length: the generic body
  // answers its failure value, `from`.
  if (!isRoundCircle(*this) || !(m_majorRadius > 0.0)) {
    return ZyGeImpCurve3d::paramAtLength(from, length, forward, tol);
  }
  double t = forward ? from + length / m_majorRadius : from - length / m_majorRadius;
  normalizeParam(t);
  return t;
}

bool ZyGeImpEllipArc3d::area(double from, double to, double& result, const ZyGeTol& /*tol*/) const {
  const double x = to - from;
  if (!(x >= -kTwoPi && x <= kTwoPi)) return false;
  // The arc is the image of the unit circle under t -> O + R cos(t) M +
  // r sin(t) N, whose area factor is R r |M x N| (1 for orthonormal axes);
  // the unit circle's segment over the angle x has the area (x - sin x) / 2.
  result = 0.5 * xMinusSin(x) * m_majorRadius * m_minorRadius *
           m_majorAxis.crossProduct(m_minorAxis).length();
  return true;
}

void ZyGeImpEllipArc3d::getSplitCurves(double param, ZyGeImpCurve3d*& first,
                                       ZyGeImpCurve3d*& second) const {
  first = nullptr;
  second = nullptr;
  const ZyGePoint3d q = evalPoint(param);
  double t = addTurnsWhileBelow(param, m_startParam);
  t = subtractTurnsWhileAbove(t, m_endParam);
  if (!(t >= m_startParam)) return;  // in the gap, or NaN
  const ZyGeTol& tol = ZyGeContext::gTol;
  if (q.isEqualTo(startPoint(), tol) || q.isEqualTo(endPoint(), tol)) return;
  std::unique_ptr<ZyGeImpEllipArc3d> a(copy());
  std::unique_ptr<ZyGeImpEllipArc3d> b(copy());
  a->m_endParam = t;
  b->m_startParam = t;
  first = a.release();
  second = b.release();
}

// ---------------------------------------------------------------------------

bool solveTrigEquation(double a, double b, double tol, double& sine, double& cosine) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  // a cos^2 + b sin cos - a sin^2 = a cos 2t + (b / 2) sin 2t.
  const NmTrigPoly f(a, b, -a, 0.0, 0.0, 0.0, tol);
  NmVector roots;
  f.solve(roots);
  if (roots.dim() < 1) return false;
  zySinCos(roots[0], &sine, &cosine);
  return true;
}
