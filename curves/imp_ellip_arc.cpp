// Elliptical arcs: data, construction, range bookkeeping, transforms,
// comparison and degeneracy.
#include "zyge_imp_ellip_arc.h"

#include "curves/arc_turns.h"

#include <cmath>
#include <cstdlib>

#include "zyge_imp_linear.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"
#include "zyge_platform.h"

namespace {

using zyge_arc::addTurnsWhileBelow;
using zyge_arc::kHalfPi;
using zyge_arc::kPi;
using zyge_arc::kTwoPi;
using zyge_arc::subtractTurnsWhileAbove;
using zyge_arc::toHalfOpenTurn;

// Tolerance of the temporary intervals made inside geometric operations.
constexpr double kTempIntervalTol = 1e-12;

ZyGePoint3d transformedPoint(const ZyGeMatrix3d& m, const ZyGePoint3d& p) {
  ZyGePoint3d r(p);
  return r.transformBy(m);
}

ZyGeVector3d transformedVector(const ZyGeMatrix3d& m, const ZyGeVector3d& v) {
  ZyGeVector3d r(v);
  return r.transformBy(m);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

ZyGeImpEllipArc3d::ZyGeImpEllipArc3d() noexcept
    : ZyGeImpCurve3d(),
      m_center(0.0, 0.0, 0.0),
      m_majorAxis(1.0, 0.0, 0.0),
      m_minorAxis(0.0, 1.0, 0.0),
      m_minorRadius(1.0),
      m_majorRadius(1.0),
      m_startParam(0.0),
      m_endParam(kTwoPi),
      m_paramOffset(0.0) {
  entityTag = ZyGe::kEllipArc3d;
}

ZyGeImpEllipArc3d::ZyGeImpEllipArc3d(const ZyGeImpEllipArc3d& other) noexcept
    : ZyGeImpCurve3d(other),
      m_center(other.m_center),
      m_majorAxis(other.m_majorAxis),
      m_minorAxis(other.m_minorAxis),
      m_minorRadius(other.m_minorRadius),
      m_majorRadius(other.m_majorRadius),
      m_startParam(other.m_startParam),
      m_endParam(other.m_endParam),
      m_paramOffset(other.m_paramOffset) {}

// The defining constructors start from zero fields and then run their set
// form, so that construction and redefinition cannot drift apart.
#define ZYGE_ELLIP_ZERO_FIELDS                                                     \
  m_center(0.0, 0.0, 0.0), m_majorAxis(0.0, 0.0, 0.0), m_minorAxis(0.0, 0.0, 0.0), \
      m_minorRadius(0.0), m_majorRadius(0.0), m_startParam(0.0), m_endParam(0.0),  \
      m_paramOffset(0.0)

ZyGeImpEllipArc3d::ZyGeImpEllipArc3d(const ZyGePoint3d& center, const ZyGeVector3d& normal,
                                     double radius)
    : ZyGeImpCurve3d(), ZYGE_ELLIP_ZERO_FIELDS {
  entityTag = ZyGe::kEllipArc3d;
  set(center, normal, radius);
}

ZyGeImpEllipArc3d::ZyGeImpEllipArc3d(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                                     const ZyGeVector3d& minorAxis, double majorRadius,
                                     double minorRadius)
    : ZyGeImpCurve3d(), ZYGE_ELLIP_ZERO_FIELDS {
  entityTag = ZyGe::kEllipArc3d;
  set(center, majorAxis, minorAxis, majorRadius, minorRadius);
}

ZyGeImpEllipArc3d::ZyGeImpEllipArc3d(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                                     const ZyGeVector3d& minorAxis, double majorRadius,
                                     double minorRadius, double startAngle, double endAngle)
    : ZyGeImpCurve3d(), ZYGE_ELLIP_ZERO_FIELDS {
  entityTag = ZyGe::kEllipArc3d;
  set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle);
}

ZyGeImpEllipArc3d::ZyGeImpEllipArc3d(const ZyGePoint3d& p1, const ZyGePoint3d& p2,
                                     const ZyGePoint3d& p3)
    : ZyGeImpCurve3d(), ZYGE_ELLIP_ZERO_FIELDS {
  entityTag = ZyGe::kEllipArc3d;
  set(p1, p2, p3);
}

#undef ZYGE_ELLIP_ZERO_FIELDS

ZyGeImpEllipArc3d::~ZyGeImpEllipArc3d() = default;

ZyGeImpEllipArc3d& ZyGeImpEllipArc3d::operator=(const ZyGeImpEllipArc3d& other) {
  ZyGeImpCurve3d::operator=(other);
  m_center = other.m_center;
  m_majorAxis = other.m_majorAxis;
  m_minorAxis = other.m_minorAxis;
  m_minorRadius = other.m_minorRadius;
  m_majorRadius = other.m_majorRadius;
  m_startParam = other.m_startParam;
  m_endParam = other.m_endParam;
  m_paramOffset = other.m_paramOffset;
  notifyModified();
  return *this;
}

// ---------------------------------------------------------------------------
// Definition

ZyGeImpEllipArc3d& ZyGeImpEllipArc3d::set(const ZyGePoint3d& center, const ZyGeVector3d& normal,
                                          double radius) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  m_center = center;
  m_majorAxis = normal.perpVector().normal(tol);
  m_minorAxis = normal.crossProduct(m_majorAxis).normal(tol);
  m_majorRadius = std::fabs(radius);
  m_minorRadius = m_majorRadius;
  m_startParam = 0.0;
  m_endParam = kTwoPi;
  m_paramOffset = 0.0;
  notifyModified();
  return *this;
}

void ZyGeImpEllipArc3d::assignEllipse(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                                      const ZyGeVector3d& minorAxis, double majorRadius,
                                      double minorRadius) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  m_center = center;
  m_minorRadius = std::fabs(minorRadius);
  m_majorRadius = std::fabs(majorRadius);
  m_majorAxis = majorAxis.normal(tol);
  if (majorRadius < 0.0) m_majorAxis.negate();
  m_minorAxis = minorAxis.normal(tol);
  if (minorRadius < 0.0) m_minorAxis.negate();
  m_startParam = 0.0;
  m_endParam = kTwoPi;
  m_paramOffset = 0.0;
}

ZyGeImpEllipArc3d& ZyGeImpEllipArc3d::set(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                                          const ZyGeVector3d& minorAxis, double majorRadius,
                                          double minorRadius) {
  assignEllipse(center, majorAxis, minorAxis, majorRadius, minorRadius);
  notifyModified();
  return *this;
}

ZyGeImpEllipArc3d& ZyGeImpEllipArc3d::set(const ZyGePoint3d& center, const ZyGeVector3d& majorAxis,
                                          const ZyGeVector3d& minorAxis, double majorRadius,
                                          double minorRadius, double startAngle, double endAngle) {
  // One announcement for the whole redefinition.
  assignEllipse(center, majorAxis, minorAxis, majorRadius, minorRadius);
  m_startParam = startAngle;
  m_endParam = addTurnsWhileBelow(endAngle, m_startParam);
  notifyModified();
  return *this;
}

ZyGeImpEllipArc3d& ZyGeImpEllipArc3d::set(const ZyGePoint3d& p1, const ZyGePoint3d& p2,
                                          const ZyGePoint3d& p3) {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const ZyGeVector3d a = p2 - p1;
  const ZyGeVector3d b = p3 - p1;
  ZyGeVector3d n = a.crossProduct(b);

  // Whether the points span a plane whose circle can be built.
  bool circular = false;
  if (n.length() > tol.vectorTol) {
    n /= n.length();
    circular = true;
  } else if (a.length() <= tol.pointTol || b.length() <= tol.pointTol) {
    n.set(0.0, 0.0, 1.0);
  } else {
    // Long chords at a small angle: the cross product of the unit chords
    // tells a real turn from rounding.
    const ZyGeVector3d ua = a / a.length();
    const ZyGeVector3d ub = b / b.length();
    n = ua.crossProduct(ub);
    if (n.length() >= tol.vectorTol) {
      n /= n.length();
      circular = true;
    } else {
      n.set(0.0, 0.0, 1.0);
      if (std::fabs(ua.z) > tol.vectorTol) n = ua.perpVector().normal(tol);
    }
  }

  ZyGePoint3d c;
  if (circular) {
    // The centre is where the perpendicular bisectors of the two chords meet.
    const ZyGeVector3d d1 = n.crossProduct(p2 - p1);
    const ZyGeVector3d d2 = n.crossProduct(p3 - p2);
    if (d1.isZeroLength(tol) || d2.isZeroLength(tol) || d1.isParallelTo(d2, tol)) {
      circular = false;
    } else {
      const ZyGePoint3d m1 = p1 + (p2 - p1) * 0.5;
      const ZyGePoint3d m2 = p2 + (p3 - p2) * 0.5;
      // The point of the first bisector nearest the second: for the two
      // coplanar lines it is their intersection, and it stays defined when
      // rounding lifts them slightly apart.
      const ZyGeVector3d w = m2 - m1;
      const double aa = d1.dotProduct(d1);
      const double ab = d1.dotProduct(d2);
      const double bb = d2.dotProduct(d2);
      const double den = aa * bb - ab * ab;
      if (!(den > 0.0) || !std::isfinite(den)) {
        circular = false;
      } else {
        const double s = (w.dotProduct(d1) * bb - w.dotProduct(d2) * ab) / den;
        c = m1 + d1 * s;
      }
    }
  }

  if (circular) {
    const ZyGeVector3d toStart = p1 - c;
    m_center = c;
    m_majorRadius = toStart.length();
    m_minorRadius = m_majorRadius;
    m_majorAxis = toStart.normal(tol);
    m_minorAxis = n.crossProduct(m_majorAxis);
    m_startParam = 0.0;
    m_endParam = toStart.angleTo(p3 - c, n);
    m_paramOffset = 0.0;
    // A half circle should end at π exactly, not a few ulps away.
    if (std::fabs(m_endParam - kPi) < 1e-6 && evalPoint(kPi).isEqualTo(p3, tol)) m_endParam = kPi;
    normalizeAngles();
  } else {
    // Collinear or coincident points: the flat arc over the chord p1 p3,
    // from p3 at parameter 0 to p1 at π.
    const ZyGeVector3d chord = p3 - p1;
    m_minorRadius = 0.0;
    m_majorRadius = chord.length() / 2.0;
    m_majorAxis = chord;
    m_majorAxis.normalize(tol);
    m_minorAxis = m_majorAxis.crossProduct(n);
    // A chord along the fallback normal would leave no minor axis at all;
    // keep the frame unit and right-handed.
    if (m_minorAxis.isZeroLength(tol)) {
      m_minorAxis = m_majorAxis.crossProduct(m_majorAxis.perpVector());
    }
    m_minorAxis.normalize(tol);
    m_center = p1 + m_majorAxis * m_majorRadius;
    m_startParam = 0.0;
    m_endParam = kPi;
    m_paramOffset = 0.0;
  }
  notifyModified();
  return *this;
}

ZyGeVector3d ZyGeImpEllipArc3d::normal() const { return m_majorAxis.crossProduct(m_minorAxis); }

ZyGeImpEllipArc3d& ZyGeImpEllipArc3d::setCenter(const ZyGePoint3d& center) {
  m_center = center;
  notifyModified();
  return *this;
}

ZyGeImpEllipArc3d& ZyGeImpEllipArc3d::setRadii(double majorRadius, double minorRadius) {
  m_majorRadius = std::fabs(majorRadius);
  m_minorRadius = std::fabs(minorRadius);
  if (majorRadius < 0.0) m_majorAxis.negate();
  if (minorRadius < 0.0) m_minorAxis.negate();
  notifyModified();
  return *this;
}

ZyGeImpEllipArc3d& ZyGeImpEllipArc3d::setAxes(const ZyGeVector3d& majorAxis,
                                              const ZyGeVector3d& minorAxis) {
  m_majorAxis = majorAxis.normal(ZyGeContext::gTol);
  m_minorAxis = minorAxis.normal(ZyGeContext::gTol);
  notifyModified();
  return *this;
}

// ---------------------------------------------------------------------------
// Range and angles

void ZyGeImpEllipArc3d::getInterval(ZyGeImpInterval& interval, bool fullTurnToEnd,
                                    bool fullTurnFromStart) const {
  if (fullTurnToEnd) {
    interval.set(m_endParam - kTwoPi, m_endParam);
  } else if (fullTurnFromStart) {
    interval.set(m_startParam, m_startParam + kTwoPi);
  } else {
    interval.set(m_startParam, m_endParam);
  }
}

void ZyGeImpEllipArc3d::getInterval(ZyGeImpInterval& interval, ZyGePoint3d& start,
                                    ZyGePoint3d& end) const {
  start = evalPoint(m_startParam);
  end = evalPoint(m_endParam);
  getInterval(interval, false, false);
}

ZyGePoint3d ZyGeImpEllipArc3d::startPoint() const { return evalPoint(m_startParam); }

ZyGePoint3d ZyGeImpEllipArc3d::endPoint() const { return evalPoint(m_endParam); }

bool ZyGeImpEllipArc3d::setInterval(const ZyGeImpInterval& interval, bool notify) {
  // An arc's range is always two finite parameters; an open side stores no
  // meaningful value, so such an interval is refused rather than read.
  const double lower = interval.lowerBound();
  const double upper = interval.upperBound();
  if (!interval.isBounded() || !std::isfinite(lower) || !std::isfinite(upper)) return false;
  m_startParam = lower;
  m_endParam = addTurnsWhileBelow(upper, m_startParam);
  if (notify) notifySetInterval();
  return true;
}

bool ZyGeImpEllipArc3d::setInterval() {
  m_startParam = 0.0;
  m_endParam = kTwoPi;
  notifySetInterval();
  return true;
}

bool ZyGeImpEllipArc3d::setInterval(const ZyGePoint3d& p1, const ZyGePoint3d& p2, bool notify,
                                    const ZyGeTol& tol) {
  double a1 = toHalfOpenTurn(paramOf(p1, tol) + m_paramOffset);
  // The end angle lies in (0, 2π]: an end at angle 0 closes the turn.
  double a2 = addTurnsWhileBelow(paramOf(p2, tol) + m_paramOffset, 0.0, true);
  a2 = subtractTurnsWhileAbove(a2, kTwoPi);

  if (p1.isEqualTo(p2, tol)) {
    a2 = a1 + kTwoPi;
  } else {
    const ZyGePoint3d atZero = evalPoint(-m_paramOffset);
    const ZyGePoint3d atPi = evalPoint(kPi - m_paramOffset);
    // Angles a rounding step away from 0, π or 2π are put there when the
    // point is the arc's point there, so that ranges built from end points
    // of other arcs meet exactly.
    auto snap = [&](double& a, const ZyGePoint3d& p) {
      if ((std::fabs(a) < 1e-6 || std::fabs(a - kTwoPi) < 1e-6) && p.isEqualTo(atZero, tol)) {
        a = 0.0;
      } else if (std::fabs(a - kPi) < 1e-6 && p.isEqualTo(atPi, tol)) {
        a = kPi;
      }
    };
    snap(a1, p1);
    snap(a2, p2);
  }
  const ZyGeImpInterval range(a1 - m_paramOffset, a2 - m_paramOffset, kTempIntervalTol);
  return setInterval(range, notify);
}

void ZyGeImpEllipArc3d::setAngles(double startAngle, double endAngle, bool notify) {
  m_startParam = startAngle - m_paramOffset;
  m_endParam = addTurnsWhileBelow(endAngle - m_paramOffset, m_startParam);
  if (notify) notifySetInterval();
}

void ZyGeImpEllipArc3d::setParamOffset(double offset) {
  // A non-finite offset would turn every parameter into NaN; it comes from
  // files, so it is refused rather than trusted.
  if (!std::isfinite(offset)) return;
  const double change = offset - m_paramOffset;
  m_startParam -= change;
  m_endParam -= change;
  m_paramOffset = offset;
}

ZyGeImpCurve3d& ZyGeImpEllipArc3d::reverseParam() {
  // With M reversed and the offset below, the angle at t becomes
  // π - (s + e - t + o), so P(t) is the old P(s + e - t).
  m_majorAxis.negate();
  double offset = kPi - m_startParam - m_endParam - m_paramOffset;
  offset = subtractTurnsWhileAbove(offset, kPi);
  offset = addTurnsWhileBelow(offset, -kPi);
  m_paramOffset = offset;
  notifyModified();
  return *this;
}

bool ZyGeImpEllipArc3d::normalizeAngles() {
  const bool closed = isClosed(ZyGeContext::gTol);
  m_startParam = addTurnsWhileBelow(m_startParam, 0.0);
  m_startParam = subtractTurnsWhileAbove(m_startParam, kTwoPi);
  if (closed) {
    if (m_startParam > 0.01) m_startParam -= kTwoPi;
    m_endParam = m_startParam + kTwoPi;
  } else {
    m_endParam = addTurnsWhileBelow(m_endParam, 0.0);
    m_endParam = subtractTurnsWhileAbove(m_endParam, kTwoPi);
    if (m_startParam > m_endParam) m_startParam -= kTwoPi;
  }
  return closed;
}

double ZyGeImpEllipArc3d::adjustParam(double angle) const {
  // Beyond 2^55 one unit in the last place of the angle exceeds a whole
  // turn: no angle of the arc is named any more, and fmod's exact reduction
  // costs time in proportion to the exponent (microseconds near 1e300, per
  // evaluation). There the quotient form is used; it is as meaningful and
  // takes constant time.
  if (std::fabs(angle) > 36028797018963968.0 && std::isfinite(angle)) {
    angle -= kTwoPi * std::floor(angle / kTwoPi);
    if (!(angle >= 0.0 && angle < kTwoPi)) angle = 0.0;
  } else if (std::fabs(angle) > 176.0) {
    angle = std::fmod(angle, kTwoPi);
  }
  angle = subtractTurnsWhileAbove(angle, kTwoPi - 0.1, true);
  return addTurnsWhileBelow(angle, -0.1);
}

void ZyGeImpEllipArc3d::normalizeParam(double& param) const {
  const double up = addTurnsWhileBelow(param, m_startParam);
  const double down = subtractTurnsWhileAbove(up, m_endParam);
  param = down;
  // In the gap between the end and the next turn's start: the nearer
  // representative wins, the one below the start on a tie.
  if (down < m_startParam && up > m_endParam && m_startParam - down > up - m_endParam) param = up;
}

bool ZyGe_isCircularBetween(double low, double high, double& angle, double tol) {
  if (angle < low - tol) angle = addTurnsWhileBelow(angle, low - tol);
  if (angle > high + tol) angle = subtractTurnsWhileAbove(angle, high + tol);
  // After the two moves the angle is never above high + tol for a finite
  // input; the upper test only turns down an infinite or vast angle, which
  // no whole number of turns brings into the range.
  return angle >= low - tol && angle <= high + tol;
}

// ---------------------------------------------------------------------------
// Entity operations

bool ZyGeImpEllipArc3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (asPublic ? type(true) == id : id == ZyGe::kEllipArc3d) return true;
  return ZyGeImpCurve3d::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeImpEllipArc3d::type(bool asPublic) const {
  if (!asPublic) return ZyGe::kEllipArc3d;
  return static_cast<ZyGe::EntityId>(std::abs(static_cast<int>(entityTag)));
}

ZyGeImpEllipArc3d* ZyGeImpEllipArc3d::copy() const { return new ZyGeImpEllipArc3d(*this); }

ZyGeImpEntity3d& ZyGeImpEllipArc3d::transformBy(const ZyGeMatrix3d& matrix) {
  // An affine map takes the semi-axis vectors R·M and r·N to conjugate
  // semi-diameters p and q of the image ellipse, whose point at angle θ is
  // C' + p cos θ + q sin θ. Its principal axes follow in closed form, and
  // their angle θ0 goes into the offset: the point at t keeps its image.
  const ZyGeVector3d p = transformedVector(matrix, m_majorAxis * m_majorRadius);
  const ZyGeVector3d q = transformedVector(matrix, m_minorAxis * m_minorRadius);
  m_center = transformedPoint(matrix, m_center);
  ZyGeVector3d major, minor;
  double theta0 = 0.0;
  zyge_arc::principalAxes(p, q, major, minor, theta0);
  const double ra = major.length();
  const double rb = minor.length();
  if (ra > 0.0 && std::isfinite(ra) && std::isfinite(rb)) {
    const ZyGeVector3d u1 = major / ra;
    // Exactly perpendicular to the major axis, in the sense of p × q; a
    // collapsed minor axis takes a direction across the major one.
    ZyGeVector3d u2 = u1.crossProduct(minor).crossProduct(u1);
    if (!(u2.length() > 0.0)) u2 = u1.crossProduct(p.crossProduct(q)).crossProduct(u1);
    if (!(u2.length() > 0.0)) u2 = u1.perpVector();
    u2 /= u2.length();
    m_majorAxis = u1;
    m_minorAxis = u2;
    m_majorRadius = ra;
    m_minorRadius = rb;
    m_paramOffset = zyge_arc::toSymmetricTurn(m_paramOffset - theta0);
    // The parameters stay; only the offset moves.
  } else if (ra == 0.0) {
    m_majorRadius = 0.0;
    m_minorRadius = 0.0;
  }
  notifyTransformed(matrix);
  return *this;
}

ZyGeImpEntity3d& ZyGeImpEllipArc3d::translateBy(const ZyGeVector3d& vector) {
  m_center += vector;
  notifyTransformed(ZyGeMatrix3d::translation(vector));
  return *this;
}

ZyGeImpEntity3d& ZyGeImpEllipArc3d::scaleBy(double factor, const ZyGePoint3d& base) {
  m_center = base + (m_center - base) * factor;
  m_majorRadius *= std::fabs(factor);
  m_minorRadius *= std::fabs(factor);
  if (factor < 0.0) {
    m_majorAxis.negate();
    m_minorAxis.negate();
  }
  notifyTransformed(ZyGeMatrix3d::scaling(factor, base));
  return *this;
}

bool ZyGeImpEllipArc3d::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  if (other.type(true) != type(true)) return false;
  const auto* arc = dynamic_cast<const ZyGeImpEllipArc3d*>(&other);
  if (arc == nullptr) return false;
  if (!m_center.isEqualTo(arc->m_center, tol)) return false;
  if (!startPoint().isEqualTo(arc->startPoint(), tol)) return false;
  if (!endPoint().isEqualTo(arc->endPoint(), tol)) return false;
  if (isCircular(tol)) return normal().isEqualTo(arc->normal(), tol);
  const ZyGeVector3d major = m_majorAxis * m_majorRadius;
  const ZyGeVector3d minor = m_minorAxis * m_minorRadius;
  const ZyGeVector3d otherMajor = arc->m_majorAxis * arc->m_majorRadius;
  const ZyGeVector3d otherMinor = arc->m_minorAxis * arc->m_minorRadius;
  // Both axes reversed with the offset moved by π is the same ellipse.
  return (major.isEqualTo(otherMajor, tol) && minor.isEqualTo(otherMinor, tol)) ||
         (major.isEqualTo(-otherMajor, tol) && minor.isEqualTo(-otherMinor, tol));
}

bool ZyGeImpEllipArc3d::isCircular(const ZyGeTol& tol) const {
  // A circular-arc handle (11, or 10 negated under a 2D handle) owns it.
  const int kind = std::abs(static_cast<int>(entityTag));
  if (kind == ZyGe::kCircArc2d || kind == ZyGe::kCircArc3d) return true;
  // The curve O + a·cos + b·sin is a circle when its two semi-axis vectors
  // a = R·M and b = r·N are equally long and orthogonal. With unit orthogonal
  // axes this is the comparison of the radii as points along M; after a
  // non-uniform transform the minor axis is neither unit nor orthogonal, and
  // comparing the radii alone would call the ellipse a circle.
  const ZyGeVector3d a = m_majorAxis * m_majorRadius;
  const ZyGeVector3d b = m_minorAxis * m_minorRadius;
  const double lenB = b.length();
  if (!(m_center + a).isEqualTo(m_center + m_majorAxis * lenB, tol)) return false;
  const double lenA = a.length();
  if (!(lenA > 0.0)) return true;  // both vanish: a point, circular in the limit
  return (m_center + a * (a.dotProduct(b) / (lenA * lenA))).isEqualTo(m_center, tol);
}

bool ZyGeImpEllipArc3d::isDegenerate(ZyGe::EntityId& kind, const ZyGeTol& tol) const {
  const bool majorZero = m_center.isEqualTo(m_center + m_majorAxis * m_majorRadius, tol);
  const bool minorZero = m_center.isEqualTo(m_center + m_minorAxis * m_minorRadius, tol);
  const ZyGe::EntityId pointKind = entityTag < 0 ? ZyGe::kPosition2d : ZyGe::kPosition3d;
  if (majorZero && minorZero) {
    kind = pointKind;
    return true;
  }
  if (m_endParam - m_startParam < kPi / 4.0 && startPoint().isEqualTo(endPoint(), tol)) {
    kind = pointKind;
    return true;
  }
  if (majorZero || minorZero) {
    kind = entityTag < 0 ? ZyGe::kLineSeg2d : ZyGe::kLineSeg3d;
    return true;
  }
  return false;
}

bool ZyGeImpEllipArc3d::isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol& tol) const {
  ZyGe::EntityId kind = ZyGe::kEllipArc3d;
  if (!isDegenerate(kind, tol)) return false;
  const bool is2d = entityTag < 0;
  if (kind == ZyGe::kPosition2d || kind == ZyGe::kPosition3d) {
    auto* position = new ZyGeImpPosition3d(startPoint());
    position->entityTag = static_cast<std::int16_t>(is2d ? -ZyGe::kPosition2d : ZyGe::kPosition3d);
    entity = position;
    return true;
  }
  // The flat arc runs back and forth along its one remaining axis; the
  // segment spans the extreme values of ρ·cos (or ρ·sin) over the range,
  // including the turning points the range passes.
  const bool majorZero = m_center.isEqualTo(m_center + m_majorAxis * m_majorRadius, tol);
  ZyGeVector3d axis;
  double rho = 0.0;
  double v1 = 0.0;
  double v2 = 0.0;
  double plusAt = 0.0;
  double minusAt = 0.0;
  if (majorZero) {
    axis = m_minorAxis;
    rho = m_minorRadius;
    v1 = rho * std::sin(startAngle());
    v2 = rho * std::sin(endAngle());
    plusAt = kHalfPi;
    minusAt = -kHalfPi;
  } else {
    axis = m_majorAxis;
    rho = m_majorRadius;
    v1 = rho * std::cos(startAngle());
    v2 = rho * std::cos(endAngle());
    plusAt = 0.0;
    minusAt = kPi;
  }
  double lo = std::fmin(v1, v2);
  double hi = std::fmax(v1, v2);
  if (isOn(plusAt - m_paramOffset, tol)) hi = std::fmax(hi, rho);
  if (isOn(minusAt - m_paramOffset, tol)) lo = std::fmin(lo, -rho);
  auto* segment = new ZyGeImpLinearEnt3d(m_center + axis * lo, m_center + axis * hi, true, true);
  segment->entityTag = static_cast<std::int16_t>(is2d ? -ZyGe::kLineSeg2d : ZyGe::kLineSeg3d);
  entity = segment;
  return true;
}

// Evaluation, membership and the measures are in ellip_arc_eval.cpp.
