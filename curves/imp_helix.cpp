// Helices: data, construction, the getters and setters of untrimmed and
// trimmed helices, evaluation (directly and through the cursor's cache),
// transforms, reversal, re-basing, splitting, comparison and degeneracy.
#include "zyge_imp_helix.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "curves/arc_turns.h"
#include "curves/helix_frame.h"
#include "zyge_curve_int_data.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_platform.h"

namespace {

using zyge_arc::kPi;
using zyge_arc::kTwoPi;
using zyge_helix::Frame;
using zyge_helix::readFrame;

// Below this period the helix is a single point.
constexpr double kPointPeriod = 1e-10;

// kind starts as kHelix and changes only if isDegenerate() built an entity, so a regular helix
// answers false. The getters and setters below ask this before they measure anything on the
// trimmed range.
bool isPointKind(const ZyGeImpHelix& h) {
  ZyGe::EntityId kind = ZyGe::kHelix;
  return h.isDegenerate(kind, ZyGeContext::gTol) && kind == ZyGe::kPosition3d;
}

}  // namespace

// ---------------------------------------------------------------------------
// Evaluator cache

ZyGeHelixEvalData::ZyGeHelixEvalData() noexcept
    : m_helix(),
      m_period(0.0),
      m_radiusRate(0.0),
      m_radius(0.0),
      m_cos(0.0),
      m_sin(0.0),
      m_origin(0.0, 0.0, 0.0),
      m_xAxis(0.0, 0.0, 0.0),
      m_yAxis(0.0, 0.0, 0.0),
      m_zAxis(0.0, 0.0, 0.0),
      m_radial(0.0, 0.0, 0.0),
      m_tangent(0.0, 0.0, 0.0),
      m_rise(0.0, 0.0, 0.0) {}

ZyGeHelixEvalData::~ZyGeHelixEvalData() = default;

// ---------------------------------------------------------------------------
// Construction

ZyGeImpHelix::ZyGeImpHelix() noexcept
    : ZyGeImpCurve3d(),
      m_frame(),
      m_startRadius(1.0),
      m_endRadius(1.0),
      m_turns(1.0),
      m_height(1.0),
      m_interval(0.0, kTwoPi, 1e-12) {
  entityTag = ZyGe::kHelix;
}

// The signs of the radii, height and turns are dropped: axisVec alone gives the direction of
// travel and isCounterClockwise the winding. The interval spans all the turns, so 2.5 turns give
// [0, 5π].
ZyGeImpHelix::ZyGeImpHelix(const ZyGePoint3d& axisPoint, const ZyGeVector3d& axisVec,
                           const ZyGeVector3d& startVec, double startRadius, double endRadius,
                           double height, double turns, bool isCounterClockwise)
    : ZyGeImpCurve3d(),
      m_frame(),
      m_startRadius(std::fabs(startRadius)),
      m_endRadius(std::fabs(endRadius)),
      m_turns(std::fabs(turns)),
      m_height(std::fabs(height)),
      m_interval(0.0, kTwoPi * std::fabs(turns), 1e-12) {
  entityTag = ZyGe::kHelix;
  const ZyGeTol& tol = ZyGeContext::gTol;
  ZyGeVector3d z = axisVec;
  if (z.isZeroLength(tol))
    z = ZyGeVector3d::kZAxis;
  else
    z.normalize(tol);
  // The frame needs x at right angles to the axis, so the part of startVec along z is removed.
  // With z = (0,0,1), a startVec of (3,0,4) becomes (3,0,0) and then (1,0,0). If startVec is
  // parallel to the axis nothing is left, and a perpendicular is chosen instead.
  ZyGeVector3d x = startVec.orthoProject(z);
  if (x.isZeroLength(tol)) x = z.perpVector();
  x.normalize(tol);
  // z × x gives a right-handed frame with a positive determinant; negating y makes it negative.
  // That sign is how the winding is stored, and isCounterClockwise() reads it back. For z =
  // (0,0,1) and x = (1,0,0), a clockwise helix gets y = (0,-1,0) and stands on the -Y side after a
  // quarter turn.
  ZyGeVector3d y = z.crossProduct(x);
  if (!isCounterClockwise) y = -y;
  m_frame.setCoordSystem(axisPoint, x, y, z);
}

ZyGeImpHelix::ZyGeImpHelix(const ZyGeImpHelix& other)
    : ZyGeImpCurve3d(other),
      m_frame(other.m_frame),
      m_startRadius(other.m_startRadius),
      m_endRadius(other.m_endRadius),
      m_turns(other.m_turns),
      m_height(other.m_height),
      m_interval(other.m_interval) {
  notifyModified();
}

ZyGeImpHelix& ZyGeImpHelix::operator=(const ZyGeImpHelix& other) {
  if (this == &other) return *this;
  ZyGeImpCurve3d::operator=(other);
  m_frame = other.m_frame;
  m_startRadius = other.m_startRadius;
  m_endRadius = other.m_endRadius;
  m_turns = other.m_turns;
  m_height = other.m_height;
  m_interval = other.m_interval;
  notifyModified();
  return *this;
}

ZyGeImpHelix::~ZyGeImpHelix() = default;

ZyGeImpHelix& ZyGeImpHelix::set(const ZyGePoint3d& axisPoint, const ZyGeVector3d& axisVec,
                                const ZyGeVector3d& startVec, double startRadius, double endRadius,
                                double height, double turns, bool isCounterClockwise) {
  // A temporary sends the arguments through the constructor's sign folding and axis fallbacks, so
  // both ways of defining a helix agree. The interval is replaced as well, so an earlier trim is
  // lost.
  const ZyGeImpHelix h(axisPoint, axisVec, startVec, startRadius, endRadius, height, turns,
                       isCounterClockwise);
  m_frame = h.m_frame;
  m_startRadius = h.m_startRadius;
  m_endRadius = h.m_endRadius;
  m_turns = h.m_turns;
  m_height = h.m_height;
  m_interval = h.m_interval;
  notifyModified();
  return *this;
}

// Uses the stored m_turns and not turns(), which reports the trimmed piece and would call back
// into this method through evalPoint().
double ZyGeImpHelix::period() const noexcept { return kTwoPi * m_turns; }

ZyGePoint3d ZyGeImpHelix::footOnAxis(const ZyGePoint3d& point) const {
  const Frame f = readFrame(m_frame);
  const ZyGeImpLinearEnt3d axis(f.o, f.z, false, false);
  return axis.closestPointTo(point, ZyGeContext::gTol);
}

// Matching end points are not enough, because a flat helix of constant radius repeats its points
// every turn. One such turn trimmed to [2π, 4π] ends at the same points as [0, 2π], but lo is a
// whole turn away from 0, so the half-turn limits class it as trimmed.
bool ZyGeImpHelix::isUnTrimmed() const {
  const ZyGeTol& tol = ZyGeContext::gTol;
  const double lo = m_interval.lowerBound(), hi = m_interval.upperBound();
  const double T = period();
  return evalPoint(lo).isEqualTo(evalPoint(0.0), tol) &&
         evalPoint(hi).isEqualTo(evalPoint(T), tol) && std::fabs(lo) < kPi &&
         std::fabs(hi - T) < kPi;
}

// ---------------------------------------------------------------------------
// Getters and setters

ZyGePoint3d ZyGeImpHelix::axisPoint() const { return readFrame(m_frame).o; }
ZyGeVector3d ZyGeImpHelix::axisVec() const { return readFrame(m_frame).z; }
ZyGeVector3d ZyGeImpHelix::startVec() const { return readFrame(m_frame).x; }

// A trimmed helix reports the distance from its own start point to the axis, not the stored
// radius. Radii 1 to 3 over one turn with the interval [π, 2π] give 1 + (2 / 2π)·π = 2.
double ZyGeImpHelix::startRadius() const {
  if (isPointKind(*this) || isUnTrimmed()) return m_startRadius;
  const ZyGePoint3d p = evalPoint(m_interval.lowerBound());
  return p.distanceTo(footOnAxis(p));
}

double ZyGeImpHelix::endRadius() const {
  if (isPointKind(*this) || isUnTrimmed()) return m_endRadius;
  const ZyGePoint3d p = evalPoint(m_interval.upperBound());
  return p.distanceTo(footOnAxis(p));
}

// For a trimmed piece this is the distance between the feet of its end points: height 10 over two
// turns, trimmed to [0, 2π], gives 5.
double ZyGeImpHelix::height() const {
  if (isPointKind(*this)) return 0.0;
  if (isUnTrimmed()) return m_height;
  return footOnAxis(evalPoint(m_interval.lowerBound()))
      .distanceTo(footOnAxis(evalPoint(m_interval.upperBound())));
}

double ZyGeImpHelix::turns() const {
  if (isPointKind(*this)) return 0.0;
  if (isUnTrimmed()) return m_turns;
  return (m_interval.upperBound() - m_interval.lowerBound()) / kTwoPi;
}

// Trimming does not change the rise per turn, so the stored values serve for both cases. The guard
// avoids dividing by zero turns.
double ZyGeImpHelix::turnHeight() const { return m_turns > 1e-10 ? m_height / m_turns : 0.0; }

bool ZyGeImpHelix::isCounterClockwise() const { return m_frame.det() > 0.0; }

void ZyGeImpHelix::setAxisPoint(const ZyGePoint3d& point) {
  const Frame f = readFrame(m_frame);
  m_frame.setCoordSystem(point, f.x, f.y, f.z);
}

void ZyGeImpHelix::setAxisVec(const ZyGeVector3d& vec) {
  const Frame f = readFrame(m_frame);
  m_frame.setCoordSystem(f.o, f.x, f.y, vec);
}

void ZyGeImpHelix::setStartVec(const ZyGeVector3d& vec) {
  const Frame f = readFrame(m_frame);
  m_frame.setCoordSystem(f.o, vec, f.y, f.z);
}

// The trimmed setters below divide by the interval's length; an empty (or
// reversed, or NaN) interval has no trimmed piece to fit, and a result that
// overflowed would corrupt the helix, so both leave it as it was.
namespace {
bool trimmedSpan(double lo, double hi, double& span) {
  span = hi - lo;
  return span > 0.0 && std::isfinite(span);
}
}  // namespace

// The radius law of a trimmed helix through (lo, rLo) and (hi, rHi); true
// when it was stored.
bool ZyGeImpHelix::refitRadii(bool keepUpper, double radius) {
  // The radius is linear in the parameter, so its values at the two trimmed ends fix the law. One
  // end takes the new radius, the other keeps its old one, and the line is extended to 0 and T for
  // storage. With T = 2π, radii 1 to 3 and the interval [π, 2π], a new start radius of 1 stores r0
  // = (2π·1 - π·3) / π = -1 and r1 = 3. A stored radius can therefore be negative.
  const double lo = m_interval.lowerBound(), hi = m_interval.upperBound(), T = period();
  double span = 0.0;
  if (!trimmedSpan(lo, hi, span) || !(T > 0.0)) return false;
  const double k = (m_endRadius - m_startRadius) / T;
  const double rLo = keepUpper ? radius : m_startRadius + lo * k;
  const double rHi = keepUpper ? m_startRadius + hi * k : radius;
  const double r0 = (hi * rLo - lo * rHi) / span;
  const double r1 = ((T - lo) * rHi - (T - hi) * rLo) / span;
  // Both results are checked before either is stored, so a failure cannot pair a new radius with
  // an old one.
  if (!std::isfinite(r0) || !std::isfinite(r1)) return false;
  m_startRadius = r0;
  m_endRadius = r1;
  return true;
}

void ZyGeImpHelix::setStartRadius(double radius) {
  const double r = std::fabs(radius);
  if (isPointKind(*this) || isUnTrimmed())
    m_startRadius = r;
  else
    refitRadii(true, r);
}

void ZyGeImpHelix::setEndRadius(double radius) {
  const double r = std::fabs(radius);
  if (isPointKind(*this) || isUnTrimmed())
    m_endRadius = r;
  else
    refitRadii(false, r);
}

void ZyGeImpHelix::setHeight(double height) {
  const double h = std::fabs(height);
  if (isPointKind(*this) || isUnTrimmed()) {
    m_height = h;
    return;
  }
  double span = 0.0;
  if (!trimmedSpan(m_interval.lowerBound(), m_interval.upperBound(), span)) return;
  // m_height covers the whole period, while the caller means the visible piece. Asking for 10 on
  // an interval half as long as the period stores 20, of which the piece shows half.
  const double stored = h * period() / span;
  if (std::isfinite(stored)) m_height = stored;
}

void ZyGeImpHelix::setTurns(double turns) {
  const double n = std::fabs(turns);
  if (isPointKind(*this) || isUnTrimmed()) {
    m_turns = n;
    return;
  }
  double span = 0.0;
  if (!trimmedSpan(m_interval.lowerBound(), m_interval.upperBound(), span)) return;
  const double stored = n * m_turns * kTwoPi / span;
  if (std::isfinite(stored)) m_turns = stored;
}

// Negating y mirrors the helix across the plane of the axis and the start vector, so the point at
// parameter 0, which lies on x, stays put.
void ZyGeImpHelix::setIsCounterClockwise(bool counterClockwise) {
  if ((m_frame.det() > 0.0) == counterClockwise) return;
  const Frame f = readFrame(m_frame);
  m_frame.setCoordSystem(f.o, f.x, -f.y, f.z);
}

// ---------------------------------------------------------------------------
// Interval

void ZyGeImpHelix::getInterval(ZyGeImpInterval& interval, bool fromZero, bool toPeriod) const {
  interval = m_interval;
  if (fromZero) interval.setLower(0.0);
  if (toPeriod) interval.setUpper(period());
}

void ZyGeImpHelix::getInterval(ZyGeImpInterval& interval, ZyGePoint3d& start,
                               ZyGePoint3d& end) const {
  ZyGeImpCurve3d::getInterval(interval, start, end);
}

bool ZyGeImpHelix::setInterval(const ZyGeImpInterval& interval, bool notify) {
  // An infinite bound would put every later evaluation at infinity.
  if ((interval.isBoundedBelow() && !std::isfinite(interval.lowerBound())) ||
      (interval.isBoundedAbove() && !std::isfinite(interval.upperBound())))
    return false;
  // Finite bounds outside [0, period()] are accepted, as evalPoint() extends the radius and the
  // rise linearly past both ends.
  m_interval = interval;
  if (notify) notifySetInterval();
  return true;
}

bool ZyGeImpHelix::setInterval() {
  m_interval = ZyGeImpInterval(0.0, period(), 1e-12);
  notifySetInterval();
  return true;
}

// ---------------------------------------------------------------------------
// Entity operations

bool ZyGeImpHelix::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (asPublic ? type(true) == id : id == ZyGe::kHelix) return true;
  return ZyGeImpCurve3d::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeImpHelix::type(bool asPublic) const {
  if (!asPublic) return ZyGe::kHelix;
  return static_cast<ZyGe::EntityId>(std::abs(static_cast<int>(entityTag)));
}

ZyGeImpHelix* ZyGeImpHelix::copy() const { return new ZyGeImpHelix(*this); }

bool ZyGeImpHelix::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  if (other.type(true) != type(true)) return false;
  const auto& h = static_cast<const ZyGeImpHelix&>(other);
  ZyGeImpEntity3d* a = nullptr;
  ZyGeImpEntity3d* b = nullptr;
  // Degenerate helices are compared by what they collapse to, since different frames and radii can
  // give the same point or segment. If just one is degenerate, the other pointer is null and the
  // answer is false. Past this block both are null, so nothing is left to delete.
  const bool da = isDegenerate(a, tol);
  const bool db = h.isDegenerate(b, tol);
  if (da || db) {
    const bool equal = a != nullptr && b != nullptr && a->isEqualTo(*b, tol);
    delete a;
    delete b;
    return equal;
  }
  const Frame f = readFrame(m_frame), g = readFrame(h.m_frame);
  // Comparing y too tells apart two helices that differ only in winding.
  if (!f.o.isEqualTo(g.o, tol) || !f.x.isEqualTo(g.x, tol) || !f.y.isEqualTo(g.y, tol) ||
      !f.z.isEqualTo(g.z, tol))
    return false;
  if (!(f.o + f.x * m_startRadius).isEqualTo(g.o + g.x * h.m_startRadius, tol)) return false;
  if (!(f.o + f.x * m_endRadius).isEqualTo(g.o + g.x * h.m_endRadius, tol)) return false;
  if (!(f.o + f.z * m_height).isEqualTo(g.o + g.z * h.m_height, tol)) return false;
  // Neither is degenerate, so both have turns.
  if (!(f.o + f.z * (m_height / m_turns)).isEqualTo(g.o + g.z * (h.m_height / h.m_turns), tol))
    return false;
  ZyGeImpInterval i1, i2;
  ZyGePoint3d s1, e1, s2, e2;
  getInterval(i1, s1, e1);
  h.getInterval(i2, s2, e2);
  return s1.isEqualTo(s2, tol) && e1.isEqualTo(e2, tol);
}

ZyGeImpEntity3d& ZyGeImpHelix::transformBy(const ZyGeMatrix3d& matrix) {
  Frame f = readFrame(m_frame);
  f.o.transformBy(matrix);
  f.x.transformBy(matrix);
  f.y.transformBy(matrix);
  f.z.transformBy(matrix);
  // A similarity scales every length by |X'|; the frame keeps unit axes.
  const double s = f.x.length();
  // Turns and interval are angles and stay as they are, so scaling by 2 doubles just the radii and
  // the height. A mirroring matrix flips the handedness of the three axes, and the winding follows
  // from that. The test avoids dividing by a zero or non-finite length.
  if (s > 0.0 && std::isfinite(s)) {
    m_startRadius *= s;
    m_endRadius *= s;
    m_height *= s;
    f.x /= s;
    f.y /= s;
    f.z /= s;
  }
  m_frame.setCoordSystem(f.o, f.x, f.y, f.z);
  notifyTransformed(matrix);
  return *this;
}

// Afterwards parameter t names the point that T - t named before. So the radii trade places, the
// origin moves to the far end of the axis, the axis turns round, and x takes the direction the old
// helix had at T. The steps use the full range, which makes them valid for a trimmed helix too.
ZyGeImpCurve3d& ZyGeImpHelix::reverseParam() {
  const double T = period();
  const Frame f = readFrame(m_frame);
  const bool ccw = m_frame.det() > 0.0;
  std::swap(m_startRadius, m_endRadius);
  double s = 0.0, c = 1.0;
  zySinCos(T, &s, &c);
  const ZyGeVector3d z = -f.z;
  const ZyGeVector3d x = f.x * c + f.y * s;
  ZyGeVector3d y = z.crossProduct(x);
  // Travelling backwards along the reversed axis keeps the winding.
  if (!ccw) y = -y;
  m_frame.setCoordSystem(f.o + f.z * m_height, x, y, z);
  const double lo = m_interval.lowerBound(), hi = m_interval.upperBound();
  // The bounds are mirrored and change places to stay in order: with T = 2π, [0, π] becomes [π,
  // 2π].
  m_interval = ZyGeImpInterval(T - hi, T - lo, m_interval.tolerance());
  notifyModified();
  return *this;
}

// Turns the visible piece into a whole helix that starts at parameter 0. Three turns of height 9
// trimmed to [2π, 4π] become one turn of height 3 on [0, 2π], with the origin moved 3 along the
// axis.
void ZyGeImpHelix::normalize() {
  if (isUnTrimmed() || isPointKind(*this)) return;
  const ZyGeTol& tol = ZyGeContext::gTol;
  const double lo = m_interval.lowerBound(), hi = m_interval.upperBound();
  const ZyGePoint3d p0 = evalPoint(0.0), pT = evalPoint(period());
  const ZyGePoint3d pLo = evalPoint(lo), pHi = evalPoint(hi);
  const ZyGePoint3d aLo = footOnAxis(pLo), aHi = footOnAxis(pHi);
  // Results are collected in h because the tests below still need this object's old period(); the
  // fields are copied back together at the end.
  ZyGeImpHelix h(*this);
  const Frame f = readFrame(m_frame);
  const bool ccw = m_frame.det() > 0.0;
  // If the lower end still matches parameter 0, the frame and start radius are kept without
  // rounding. Otherwise x turns by the angle lo, and y is rebuilt with the same winding.
  if (!pLo.isEqualTo(p0, tol) || std::fabs(lo) > kPi) {
    double s = 0.0, c = 1.0;
    zySinCos(lo, &s, &c);
    const ZyGeVector3d x = f.x * c + f.y * s;
    ZyGeVector3d y = f.z.crossProduct(x);
    if (!ccw) y = -y;
    h.m_frame.setCoordSystem(aLo, x, y, f.z);
    h.m_startRadius = pLo.distanceTo(aLo);
  }
  if (!pHi.isEqualTo(pT, tol) || std::fabs(hi - period()) > kPi)
    h.m_endRadius = pHi.distanceTo(aHi);
  h.m_height = aHi.distanceTo(aLo);
  h.m_turns = (hi - lo) / kTwoPi;
  h.m_interval = ZyGeImpInterval(0.0, hi - lo, m_interval.tolerance());
  m_frame = h.m_frame;
  m_startRadius = h.m_startRadius;
  m_endRadius = h.m_endRadius;
  m_turns = h.m_turns;
  m_height = h.m_height;
  m_interval = h.m_interval;
  notifyModified();
}

// The caller owns both halves. Both stay null if param is outside the interval or its point meets
// an end within tolerance.
void ZyGeImpHelix::getSplitCurves(double param, ZyGeImpCurve3d*& first,
                                  ZyGeImpCurve3d*& second) const {
  first = nullptr;
  second = nullptr;
  const double lo = m_interval.lowerBound(), hi = m_interval.upperBound();
  if (!(param >= lo && param <= hi)) return;  // also NaN
  const ZyGePoint3d p = evalPoint(param);
  const ZyGeTol& tol = ZyGeContext::gTol;
  if (p.isEqualTo(evalPoint(lo), tol) || p.isEqualTo(evalPoint(hi), tol)) return;
  // normalize() makes each trimmed copy a helix of its own: two turns on [0, 4π] split at π give
  // [0, π] and [0, 3π], not [π, 4π].
  ZyGeImpHelix* a = copy();
  a->setInterval(ZyGeImpInterval(lo, param, m_interval.tolerance()), false);
  a->normalize();
  ZyGeImpHelix* b = copy();
  b->setInterval(ZyGeImpInterval(param, hi, m_interval.tolerance()), false);
  b->normalize();
  first = a;
  second = b;
}

bool ZyGeImpHelix::isDegenerate(ZyGe::EntityId& kind, const ZyGeTol& tol) const {
  ZyGeImpEntity3d* entity = nullptr;
  const bool degenerate = isDegenerate(entity, tol);
  // kind is written only when an entity was built, so the caller's initial value survives for a
  // regular helix; isPointKind() depends on this. The entity was needed just for its type.
  if (entity != nullptr) {
    kind = entity->type(true);
    delete entity;
  }
  return degenerate;
}

bool ZyGeImpHelix::isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol& tol) const {
  entity = nullptr;
  const ZyGePoint3d s = evalPoint(m_interval.lowerBound());
  const ZyGePoint3d e = evalPoint(m_interval.upperBound());
  const Frame f = readFrame(m_frame);
  const ZyGeImpLinearEnt3d axis(f.o, f.z, false, false);
  const ZyGePoint3d sf = axis.closestPointTo(s, tol);
  const ZyGePoint3d ef = axis.closestPointTo(e, tol);
  if (s.isEqualTo(sf, tol) && e.isEqualTo(ef, tol)) {
    // Both ends on the axis: by the linear radius law, all of it.
    if (s.isEqualTo(e, tol))
      entity = new ZyGeImpPosition3d(s);
    else
      entity = new ZyGeImpLinearEnt3d(s, e, true, true);
    return true;
  }
  // Ends that meet off the axis mean a point only when the helix has hardly turned. The ends of a
  // flat full circle meet as well, and the 0.5 limit keeps that a helix. Zero turns with a
  // non-zero radius end up here.
  if (s.isEqualTo(e, tol) && m_turns < 0.5) {
    entity = new ZyGeImpPosition3d(s);
    return true;
  }
  return false;
}

bool ZyGeImpHelix::isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const {
  const Frame f = readFrame(m_frame);
  if (!(f.o + f.z * m_height).isEqualTo(f.o, tol)) return false;
  plane.set(f.o, f.z);
  return true;
}

bool ZyGeImpHelix::isLinear(ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const {
  // The degenerate straight helix is a bounded segment (kind 23); any
  // linear kind counts.
  ZyGeImpEntity3d* entity = nullptr;
  const bool degenerate = isDegenerate(entity, tol);
  const bool linear =
      degenerate && entity != nullptr && entity->isKindOf(ZyGe::kLinearEnt3d, false);
  delete entity;
  if (!linear) return false;
  // The caller gets the whole axis as an unbounded line, not the segment that was tested.
  const Frame f = readFrame(m_frame);
  line.set(f.o, f.z, false, false);
  return true;
}

bool ZyGeImpHelix::isPeriodic(double& /*period*/, bool /*flag*/) const { return false; }

bool ZyGeImpHelix::isSelfIntersecting(const ZyGeTol& /*tol*/) const { return false; }

bool ZyGeImpHelix::intersectSelf(ZyGeCurveIntData& record, const ZyGeVector3d& /*normal*/,
                                 double /*distance*/, const ZyGeTol& /*tol*/) const {
  record.reset();
  return false;
}

bool ZyGeImpHelix::unboundedOverlap(const ZyGeImpCurve3d& curve, bool& sameDirection,
                                    const ZyGeTol& /*tol*/) const {
  if (curve.type(true) != type(true)) return false;
  // Copies are widened to their full range, so the underlying helices are compared and neither
  // input loses its trim.
  ZyGeImpHelix a(*this);
  ZyGeImpHelix b(static_cast<const ZyGeImpHelix&>(curve));
  a.setInterval();
  b.setInterval();
  const ZyGeTol& tol = ZyGeContext::gTol;
  if (a.isEqualTo(b, tol)) {
    sameDirection = true;
    return true;
  }
  b.reverseParam();
  if (a.isEqualTo(b, tol)) {
    sameDirection = false;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Evaluation

ZyGePoint3d ZyGeImpHelix::evalPoint(double param) const {
  const Frame f = readFrame(m_frame);
  const double T = period();
  // The negated comparison sends a NaN period here too. With practically no turns the start point
  // stands for every parameter, and T stays out of the divisions below.
  if (!(T >= kPointPeriod)) return f.o + f.x * m_startRadius;
  const double k = (m_endRadius - m_startRadius) / T;
  double s = 0.0, c = 1.0;
  zySinCos(param, &s, &c);
  // Radius and rise both grow linearly. Radii 1 to 3, height 4 and one turn at param = π give r =
  // 2 and a rise of 2, so the point is o - 2x + 2z.
  const double r = m_startRadius + k * param;
  return f.o + (f.x * c + f.y * s) * r + f.z * (param * m_height / T);
}

ZyGePoint3d ZyGeImpHelix::evalPoint(double param, int n, ZyArray<ZyGeVector3d>& derivs) const {
  derivs.setLogicalLength(n > 0 ? n : 0);
  const Frame f = readFrame(m_frame);
  const double T = period();
  if (!(T >= kPointPeriod)) {
    for (int i = 0; i < n; ++i) derivs[i] = ZyGeVector3d(0.0, 0.0, 0.0);
    return f.o + f.x * m_startRadius;
  }
  const double k = (m_endRadius - m_startRadius) / T;
  double s = 0.0, c = 1.0;
  zySinCos(param, &s, &c);
  const double r = m_startRadius + k * param;
  // u is the radial direction, v its derivative, and the derivative of v is -u. With r' = k,
  // differentiating u·r + w·param repeatedly gives the three lines below. evaluate() repeats these
  // formulas, so the two must be changed together.
  const ZyGeVector3d u = f.x * c + f.y * s;
  const ZyGeVector3d v = f.y * c - f.x * s;
  const ZyGeVector3d w = f.z * (m_height / T);
  if (n >= 1) derivs[0] = v * r + u * k + w;
  if (n >= 2) derivs[1] = v * (2.0 * k) - u * r;
  if (n >= 3) derivs[2] = u * (-3.0 * k) - v * r;
  for (int i = 3; i < n; ++i) derivs[i] = ZyGeVector3d(0.0, 0.0, 0.0);
  return f.o + u * r + w * param;
}

void ZyGeImpHelix::evaluate(int n, ZyGePointOnCurve3dData& data, bool /*flag*/) const {
  // A cache of another curve class is replaced, not misread.
  auto* cache = dynamic_cast<ZyGeHelixEvalData*>(data.evalData());
  // On first use the cursor gets its own copy of the helix with the cursor's transform already
  // applied, and later calls evaluate that copy. The unique_ptr frees the cache if copying or
  // transforming throws before it is handed over.
  if (cache == nullptr) {
    auto fresh = std::make_unique<ZyGeHelixEvalData>();
    fresh->m_helix = *this;
    if (data.transform() != nullptr) fresh->m_helix.transformBy(*data.transform());
    cache = fresh.get();
    data.setEvalData(fresh.release());
  }
  const ZyGeImpHelix& h = cache->m_helix;
  const double t = data.parameter();
  // The point and derivatives are recomputed together from the angle of the
  // current parameter whenever the point is not cached, so the cached
  // directions below always belong to it.
  const auto fill = [&]() {
    h.m_frame.getCoordSystem(cache->m_origin, cache->m_xAxis, cache->m_yAxis, cache->m_zAxis);
    cache->m_period = h.period();
    // A point helix gets a fixed radial direction and no tangent or rise. The return leaves the
    // lambda, not evaluate().
    if (!(cache->m_period >= kPointPeriod)) {
      cache->m_radiusRate = 0.0;
      cache->m_radius = h.m_startRadius;
      cache->m_cos = 1.0;
      cache->m_sin = 0.0;
      cache->m_radial = cache->m_xAxis;
      cache->m_tangent = ZyGeVector3d(0.0, 0.0, 0.0);
      cache->m_rise = ZyGeVector3d(0.0, 0.0, 0.0);
      return;
    }
    cache->m_radiusRate = (h.m_endRadius - h.m_startRadius) / cache->m_period;
    cache->m_radius = h.m_startRadius + cache->m_radiusRate * t;
    zySinCos(t, &cache->m_sin, &cache->m_cos);
    cache->m_radial = cache->m_xAxis * cache->m_cos + cache->m_yAxis * cache->m_sin;
    cache->m_tangent = cache->m_yAxis * cache->m_cos - cache->m_xAxis * cache->m_sin;
    cache->m_rise = cache->m_zAxis * (h.m_height / cache->m_period);
  };
  const bool isPoint = !(h.period() >= kPointPeriod);
  if (!data.pointIsComputed()) {
    fill();
    if (isPoint) {
      data.setPoint(cache->m_origin + cache->m_xAxis * h.m_startRadius);
      const ZyGeVector3d zero(0.0, 0.0, 0.0);
      data.setDeriv(1, zero);
      data.setDeriv(2, zero);
      data.setDeriv(3, zero);
      return;
    }
    data.setPoint(cache->m_origin + cache->m_radial * cache->m_radius + cache->m_rise * t);
  } else {
    // A point handed to the record from outside: the directions are not
    // known to belong to it.
    fill();
  }
  if (isPoint) {
    const ZyGeVector3d zero(0.0, 0.0, 0.0);
    for (int i = 1; i <= n && i <= 3; ++i)
      if (!data.derivIsComputed(i)) data.setDeriv(i, zero);
    return;
  }
  const double k = cache->m_radiusRate, r = cache->m_radius;
  const ZyGeVector3d& u = cache->m_radial;
  const ZyGeVector3d& v = cache->m_tangent;
  // Derivatives already computed are kept, so a later call with a higher n adds just the missing
  // orders.
  if (n >= 1 && !data.derivIsComputed(1)) data.setDeriv(1, v * r + u * k + cache->m_rise);
  if (n >= 2 && !data.derivIsComputed(2)) data.setDeriv(2, v * (2.0 * k) - u * r);
  if (n >= 3 && !data.derivIsComputed(3)) data.setDeriv(3, u * (-3.0 * k) - v * r);
}
