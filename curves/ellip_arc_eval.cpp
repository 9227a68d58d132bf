// Elliptical arcs: evaluation (directly, and through the cursor with the
// per-record cache ZyGeEllipEvalData), membership and the parameter of a
// point, and the measures: closedness, planarity, periodicity, length,
// parameter at a length, area and splitting. Closed forms where they exist
// (circular length, segment area); the generic curve bodies otherwise.
#include <cmath>
#include <cstdint>
#include <memory>

#include "curves/arc_turns.h"
#include "nm_trigpoly.h"
#include "nm_vector.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_platform.h"
#include "zyge_tol.h"

namespace {

using zyge_arc::addTurnsWhileBelow;
using zyge_arc::kHalfPi;
using zyge_arc::kPi;
using zyge_arc::kTwoPi;
using zyge_arc::subtractTurnsWhileAbove;
using zyge_arc::toHalfOpenTurn;

// A range longer than three quarter turns whose ends meet is a closed arc.
constexpr double kClosedSpan = 4.71238898038469;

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

// The angle of the ellipse point in the direction d from the centre:
// atan2(y/r, x/R) in the axes' coordinates. A zero radius would divide by
// zero: a flat arc takes the angle from its one remaining coordinate, a
// point (both radii zero) the angle 0.
double angleOfOffset(const ZyGeImpEllipArc3d& arc, const ZyGeVector3d& d) {
  const double x = arc.majorAxis().dotProduct(d);
  const double y = arc.minorAxis().dotProduct(d);
  const double R = arc.majorRadius(), r = arc.minorRadius();
  if (R > 0.0 && r > 0.0) return std::atan2(y / r, x / R);
  if (R > 0.0) return std::acos(std::fmax(-1.0, std::fmin(1.0, x / R)));
  if (r > 0.0) return std::asin(std::fmax(-1.0, std::fmin(1.0, y / r)));
  return 0.0;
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
    // The transformed copy's offset: a map may turn the principal axes.
    zySinCos(adjustParam(data.parameter() + arc.m_paramOffset), &cache->sinAngle, &cache->cosAngle);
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
  getPlane(plane);
  if (!plane.isOn(point, tol)) return false;
  const ZyGeVector3d d = point - m_center;
  param = angleOfOffset(*this, d) - m_paramOffset;
  if (!evalPoint(param).isEqualTo(point, tol)) return false;
  param = addTurnsWhileBelow(param, m_startParam);
  param = subtractTurnsWhileAbove(param, m_endParam);
  if (param >= m_startParam) return true;
  // In the gap: on the arc only at an end point (param keeps the gap value,
  // whose point is the given one).
  return point.isEqualTo(startPoint(), tol) || point.isEqualTo(endPoint(), tol);
}

bool ZyGeImpEllipArc3d::isOn(double param, const ZyGeTol& tol) const {
  // No whole number of turns brings an infinite (or NaN) parameter onto
  // the arc.
  if (!std::isfinite(param)) return false;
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
  double t = angleOfOffset(*this, d) - m_paramOffset;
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
  getPlane(plane);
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
