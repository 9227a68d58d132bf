// Lines, rays and segments: construction, interval and evaluation.
#include "zyge_imp_linear.h"

#include <cmath>
#include <memory>

#include "zyge_matrix3d.h"

namespace {

// Tolerance of the interval of every linear entity.
constexpr double kIntervalTol = 1e-12;

// The kind class of a tag: |tag| with its lowest bit cleared, so that the 2D
// and 3D ids of one kind agree (18 line, 22 segment, 26 ray).
int kindClassOfTag(int tag) { return (tag < 0 ? -tag : tag) & ~1; }

// Answers with the 2D ids because those are the even ones kindClassOfTag() yields: tags 23 and -22
// both reduce to 22, a segment.
int kindClassOf(bool boundedBelow, bool boundedAbove) {
  if (boundedBelow && boundedAbove) return ZyGe::kLineSeg2d;
  if (boundedBelow || boundedAbove) return ZyGe::kRay2d;
  return ZyGe::kLine2d;
}

std::int16_t tag3dOf(bool boundedBelow, bool boundedAbove) {
  if (boundedBelow && boundedAbove) return ZyGe::kLineSeg3d;
  if (boundedBelow || boundedAbove) return ZyGe::kRay3d;
  return ZyGe::kLine3d;
}

// Bounds, tolerance and flags of src into dst. dst keeps its owner record
// (the interval handle viewing it); the values stored on open sides are not
// meaningful and are not carried over.
void copyInterval(ZyGeImpInterval& dst, const ZyGeImpInterval& src) {
  double lo = 0.0;
  double hi = 0.0;
  src.getBounds(lo, hi);
  dst.setTolerance(src.tolerance());
  if (src.isBounded()) {
    dst.set(lo, hi);
  } else if (src.isBoundedBelow()) {
    dst.set(true, lo);
  } else if (src.isBoundedAbove()) {
    dst.set(lo, hi);
    dst.set(false, hi);  // keeps the stored lower value
  } else {
    dst.set();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Statics, built in this order at load.

const ZyGeImpLinearEnt3d ZyGeImpLinearEnt3d::kXAxis(ZyGePoint3d(0.0, 0.0, 0.0),
                                                    ZyGeVector3d(1.0, 0.0, 0.0), false, false);
const ZyGeImpLinearEnt3d ZyGeImpLinearEnt3d::kYAxis(ZyGePoint3d(0.0, 0.0, 0.0),
                                                    ZyGeVector3d(0.0, 1.0, 0.0), false, false);
const ZyGeImpLinearEnt3d ZyGeImpLinearEnt3d::kZAxis(ZyGePoint3d(0.0, 0.0, 0.0),
                                                    ZyGeVector3d(0.0, 0.0, 1.0), false, false);

// ---------------------------------------------------------------------------
// Construction

ZyGeImpLinearEnt3d::ZyGeImpLinearEnt3d() noexcept
    : m_base(0.0, 0.0, 0.0), m_direction(1.0, 0.0, 0.0), m_interval(kIntervalTol) {
  entityTag = ZyGe::kLine3d;
}

ZyGeImpLinearEnt3d::ZyGeImpLinearEnt3d(bool boundedBelow, bool boundedAbove) noexcept
    : m_base(0.0, 0.0, 0.0), m_direction(1.0, 0.0, 0.0), m_interval(kIntervalTol) {
  // The one-sided forms are bounded at 0 on either side.
  if (boundedBelow && boundedAbove) {
    m_interval.set(0.0, 1.0);
  } else if (boundedBelow) {
    m_interval.set(true, 0.0);
  } else if (boundedAbove) {
    m_interval.set(false, 0.0);
  }
  entityTag = tag3dOf(boundedBelow, boundedAbove);
}

// The direction is stored with its length, so parameter 1 is the point base + direction. An upper
// bound goes there even when the lower side is open, which gives (-inf, 1]; the constructor above
// ends that form at 0.
ZyGeImpLinearEnt3d::ZyGeImpLinearEnt3d(const ZyGePoint3d& base, const ZyGeVector3d& direction,
                                       bool boundedBelow, bool boundedAbove) noexcept
    : m_base(base), m_direction(direction), m_interval(kIntervalTol) {
  if (boundedBelow) m_interval.setLower(0.0);
  if (boundedAbove) m_interval.setUpper(1.0);
  entityTag = tag3dOf(boundedBelow, boundedAbove);
}

// Taking p2 - p1 as the direction puts p1 at parameter 0 and p2 at 1. From (1,0,0) to (4,0,0),
// parameter 0.5 is (2.5,0,0).
ZyGeImpLinearEnt3d::ZyGeImpLinearEnt3d(const ZyGePoint3d& p1, const ZyGePoint3d& p2,
                                       bool boundedBelow, bool boundedAbove) noexcept
    : ZyGeImpLinearEnt3d(p1, p2 - p1, boundedBelow, boundedAbove) {}

ZyGeImpLinearEnt3d::ZyGeImpLinearEnt3d(const ZyGeImpLinearEnt3d& other) noexcept
    : ZyGeImpCurve3d(other),
      m_base(other.m_base),
      m_direction(other.m_direction),
      m_interval(other.m_interval) {}

ZyGeImpLinearEnt3d::~ZyGeImpLinearEnt3d() = default;

ZyGeImpLinearEnt3d& ZyGeImpLinearEnt3d::operator=(const ZyGeImpLinearEnt3d& other) {
  ZyGeImpCurve3d::operator=(other);
  m_base = other.m_base;
  m_direction = other.m_direction;
  copyInterval(m_interval, other.m_interval);
  notifyModified();
  return *this;
}

ZyGeImpLinearEnt3d& ZyGeImpLinearEnt3d::set(const ZyGePoint3d& base, const ZyGeVector3d& direction,
                                            bool boundedBelow, bool boundedAbove) {
  m_base = base;
  m_direction = direction;
  // Both sides are opened first, so that an old bound cannot survive on a side that is now meant
  // to be open.
  m_interval.set();
  if (boundedBelow) m_interval.setLower(0.0);
  if (boundedAbove) m_interval.setUpper(1.0);
  // The tag is rewritten only when the kind changes, which lets a 2D entity keep its negative tag.
  // A 2D segment tagged -22 and set again as a segment has class 22 on both sides of the test and
  // stays -22.
  if (kindClassOfTag(entityTag) != kindClassOf(boundedBelow, boundedAbove)) {
    entityTag = tag3dOf(boundedBelow, boundedAbove);
  }
  notifyModified();
  return *this;
}

ZyGeImpLinearEnt3d& ZyGeImpLinearEnt3d::set(const ZyGePoint3d& p1, const ZyGePoint3d& p2,
                                            bool boundedBelow, bool boundedAbove) {
  return set(p1, p2 - p1, boundedBelow, boundedAbove);
}

// ---------------------------------------------------------------------------
// Simple queries

ZyGeVector3d ZyGeImpLinearEnt3d::direction() const { return m_direction.normal(ZyGeContext::gTol); }

// Meaningful only when the lower side is bounded, since the value stored on an open side is
// arbitrary. isEqualTo() checks the bound before it calls this.
ZyGePoint3d ZyGeImpLinearEnt3d::startPoint() const { return evalPoint(m_interval.lowerBound()); }

ZyGePoint3d ZyGeImpLinearEnt3d::endPoint() const { return evalPoint(m_interval.upperBound()); }

ZyGePoint3d ZyGeImpLinearEnt3d::midPoint() const {
  return evalPoint(0.5 * (m_interval.lowerBound() + m_interval.upperBound()));
}

// s runs from 0 at the start to 1 at the end, and values outside that range extrapolate. On [2,
// 6], s = 0.25 gives 0.75·2 + 0.25·6 = 3.
ZyGePoint3d ZyGeImpLinearEnt3d::baryComb(double s) const {
  return evalPoint((1.0 - s) * m_interval.lowerBound() + s * m_interval.upperBound());
}

void ZyGeImpLinearEnt3d::getLine(ZyGeImpLinearEnt3d& line) const {
  line.set(m_base, m_direction, false, false);
}

// Makes the direction a unit vector and scales the bounds by the old length, so the end points
// stay where they are. A direction of (3,0,0) on [0, 1] becomes (1,0,0) on [0, 3]. The length has
// to be read first, as normalizing destroys it.
void ZyGeImpLinearEnt3d::normalizeDirection() {
  const double length = m_direction.length();
  // normalize() leaves a vector this short as it is; the bounds must stay too.
  if (!(length > ZyGeContext::gTol.vectorTol) || !std::isfinite(length)) return;
  m_direction.normalize(ZyGeContext::gTol);
  if (m_interval.isBoundedBelow()) m_interval.setLower(m_interval.lowerBound() * length);
  if (m_interval.isBoundedAbove()) m_interval.setUpper(m_interval.upperBound() * length);
}

// ---------------------------------------------------------------------------
// Identity

bool ZyGeImpLinearEnt3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (asPublic) {
    if (id == type(true)) return true;
    // A negative tag marks a 2D entity held in this 3D class. The internal query below ignores the
    // tag and answers for the class itself.
    if (id == (entityTag < 0 ? ZyGe::kLinearEnt2d : ZyGe::kLinearEnt3d)) return true;
  } else if (id == ZyGe::kLinearEnt3d) {
    return true;
  }
  return ZyGeImpCurve3d::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeImpLinearEnt3d::type(bool asPublic) const {
  if (!asPublic) return ZyGe::kLinearEnt3d;
  return static_cast<ZyGe::EntityId>(entityTag < 0 ? -entityTag : entityTag);
}

ZyGeImpLinearEnt3d* ZyGeImpLinearEnt3d::copy() const { return new ZyGeImpLinearEnt3d(*this); }

bool ZyGeImpLinearEnt3d::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  // Both tests must pass before the cast, which does no checking of its own.
  if (other.type(true) != type(true) || !other.isKindOf(ZyGe::kLinearEnt3d, false)) return false;
  const auto& o = static_cast<const ZyGeImpLinearEnt3d&>(other);
  // The direction is compared with its length, so one segment written in two ways is unequal here:
  // (2,0,0) on [0, 1] against (1,0,0) on [0, 2]. isGeometricallyEqual() normalizes copies first
  // and accepts that pair. The base points must match in both methods.
  if (!m_base.isEqualTo(o.m_base, tol) || !m_direction.isEqualTo(o.m_direction, tol)) {
    return false;
  }
  const bool below = m_interval.isBoundedBelow();
  const bool above = m_interval.isBoundedAbove();
  if (below != o.m_interval.isBoundedBelow() || above != o.m_interval.isBoundedAbove()) {
    return false;
  }
  // Bounds are compared through the points they give, so the tolerance acts as a distance and not
  // as a parameter difference.
  if (below && !startPoint().isEqualTo(o.startPoint(), tol)) return false;
  if (above && !endPoint().isEqualTo(o.endPoint(), tol)) return false;
  return true;
}

bool ZyGeImpLinearEnt3d::isGeometricallyEqual(const ZyGeImpEntity3d& other,
                                              const ZyGeTol& tol) const {
  if (other.type(true) != type(true) || !other.isKindOf(ZyGe::kLinearEnt3d, false)) return false;
  ZyGeImpLinearEnt3d a(*this);
  ZyGeImpLinearEnt3d b(static_cast<const ZyGeImpLinearEnt3d&>(other));
  a.normalizeDirection();
  b.normalizeDirection();
  return a.isEqualTo(b, tol);
}

// ---------------------------------------------------------------------------
// Transforms

ZyGeImpEntity3d& ZyGeImpLinearEnt3d::transformBy(const ZyGeMatrix3d& matrix) {
  m_base.transformBy(matrix);
  // The direction takes up the scale of the matrix, so the interval needs no change: doubling
  // turns (3,0,0) into (6,0,0), and [0, 1] still ends at the transformed end point.
  m_direction.transformBy(matrix);
  notifyTransformed(matrix);
  return *this;
}

ZyGeImpEntity3d& ZyGeImpLinearEnt3d::translateBy(const ZyGeVector3d& vector) {
  m_base += vector;
  notifyTransformed(ZyGeMatrix3d::translation(vector));
  return *this;
}

// ---------------------------------------------------------------------------
// Interval

void ZyGeImpLinearEnt3d::getInterval(ZyGeImpInterval& interval, bool dropLower,
                                     bool dropUpper) const {
  if (!dropLower && !dropUpper) {
    copyInterval(interval, m_interval);
    return;
  }
  const bool keepLower = !dropLower && m_interval.isBoundedBelow();
  const bool keepUpper = !dropUpper && m_interval.isBoundedAbove();
  interval.setTolerance(m_interval.tolerance());
  // At least one side is being dropped at this point, so at most one bound can remain and no case
  // for two is needed.
  if (keepLower) {
    interval.set(true, m_interval.lowerBound());
  } else if (keepUpper) {
    interval.set(false, m_interval.upperBound());
  } else {
    interval.set();
  }
}

void ZyGeImpLinearEnt3d::getInterval(ZyGeImpInterval& interval, ZyGePoint3d& start,
                                     ZyGePoint3d& end) const {
  copyInterval(interval, m_interval);
  if (m_interval.isBoundedBelow()) start = evalPoint(m_interval.lowerBound());
  if (m_interval.isBoundedAbove()) end = evalPoint(m_interval.upperBound());
}

bool ZyGeImpLinearEnt3d::setInterval(const ZyGeImpInterval& interval, bool notify) {
  copyInterval(m_interval, interval);
  if (notify) notifySetInterval();
  return true;
}

bool ZyGeImpLinearEnt3d::setInterval() {
  const bool below = m_interval.isBoundedBelow();
  const bool above = m_interval.isBoundedAbove();
  // The sides that are bounded stay bounded and just move to their default places: [0, 1], from 0
  // upward, or up to 0.
  if (below && above) {
    m_interval.set(0.0, 1.0);
  } else if (below) {
    m_interval.set(true, 0.0);
  } else if (above) {
    m_interval.set();
    m_interval.setUpper(0.0);
  } else {
    m_interval.set();
  }
  notifySetInterval();
  return true;
}

ZyGeImpCurve3d& ZyGeImpLinearEnt3d::reverseParam() {
  const bool below = m_interval.isBoundedBelow();
  const bool above = m_interval.isBoundedAbove();
  const double lo = m_interval.lowerBound();
  const double hi = m_interval.upperBound();
  if (below && above) {
    // base' - t·d = base + (lo + hi - t)·d: the same interval, run backwards.
    m_base = evalPoint(lo + hi);
  } else if (below) {
    // A one-sided interval keeps its base and changes sign instead: [3, inf) becomes (-inf, -3].
    // The bounds were read above because set() clears them.
    m_interval.set();
    m_interval.setUpper(-lo);
  } else if (above) {
    m_interval.set(true, -hi);
  }
  m_direction.negate();
  notifyModified();
  return *this;
}

// ---------------------------------------------------------------------------
// Evaluation

ZyGePoint3d ZyGeImpLinearEnt3d::evalPoint(double param) const {
  return m_base + m_direction * param;
}

ZyGePoint3d ZyGeImpLinearEnt3d::evalPoint(double param, int n,
                                          ZyArray<ZyGeVector3d>& derivs) const {
  derivs.setLogicalLength(n);
  const int count = derivs.length();
  if (count > 0) derivs[0] = m_direction;
  if (count > 1) derivs[1] = ZyGeVector3d(0.0, 0.0, 0.0);
  if (count > 2) derivs[2] = ZyGeVector3d(0.0, 0.0, 0.0);
  return evalPoint(param);
}

void ZyGeImpLinearEnt3d::evaluate(int /*n*/, ZyGePointOnCurve3dData& data, bool /*flag*/) const {
  // The cache holds the line as it was when the cursor first evaluated it,
  // already transformed, so later evaluations cost one multiply-add. A cache
  // of another class (never attached by a cursor that keeps its invariants)
  // is replaced rather than misread.
  auto* cache = dynamic_cast<ZyGeLineEvalData*>(data.evalData());
  if (cache == nullptr) {
    cache = new ZyGeLineEvalData(*this);
    if (data.transform() != nullptr) cache->line.transformBy(*data.transform());
    data.setEvalData(cache);
  }
  // Evaluation reads the cached line and not this object. All three derivatives are stored
  // whatever order was asked for, as they are constant and cost nothing to find.
  const ZyGeImpLinearEnt3d& line = cache->line;
  data.setPoint(line.m_base + line.m_direction * data.parameter());
  data.setDeriv(1, line.m_direction);
  data.setDeriv(2, ZyGeVector3d(0.0, 0.0, 0.0));
  data.setDeriv(3, ZyGeVector3d(0.0, 0.0, 0.0));
}

ZyGeLineEvalData::~ZyGeLineEvalData() = default;

// ---------------------------------------------------------------------------
// Shape

bool ZyGeImpLinearEnt3d::isPeriodic(double& /*period*/, bool /*flag*/) const { return false; }

bool ZyGeImpLinearEnt3d::isDegenerate(ZyGe::EntityId& kind, const ZyGeTol& tol) const {
  if (!m_direction.isZeroLength(tol)) return false;
  kind = entityTag < 0 ? ZyGe::kPosition2d : ZyGe::kPosition3d;
  return true;
}

bool ZyGeImpLinearEnt3d::isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol& tol) const {
  entity = nullptr;
  if (!m_direction.isZeroLength(tol)) return false;
  // The caller owns the new position, and entity stays null on a false result. The tag is set by
  // hand so that a 2D line collapses to a 2D point.
  auto* position = new ZyGeImpPosition3d(m_base);
  position->entityTag =
      static_cast<std::int16_t>(entityTag < 0 ? -ZyGe::kPosition2d : ZyGe::kPosition3d);
  entity = position;
  return true;
}

void ZyGeImpLinearEnt3d::getSplitCurves(double param, ZyGeImpCurve3d*& first,
                                        ZyGeImpCurve3d*& second) const {
  first = nullptr;
  second = nullptr;
  if (!std::isfinite(param)) return;
  const bool below = m_interval.isBoundedBelow();
  const bool above = m_interval.isBoundedAbove();
  if ((below && param < m_interval.lowerBound()) || (above && param > m_interval.upperBound())) {
    return;
  }
  const ZyGePoint3d split = evalPoint(param);
  ZyGePoint3d start = split;
  ZyGePoint3d end = split;
  if (below) start = evalPoint(m_interval.lowerBound());
  if (above) end = evalPoint(m_interval.upperBound());
  // A split that meets an existing end would leave a piece of no length, so both results stay
  // null.
  if ((below && split.isEqualTo(start, ZyGeContext::gTol)) ||
      (above && split.isEqualTo(end, ZyGeContext::gTol))) {
    return;
  }
  const bool is2d = entityTag < 0;
  // The constructors used below assign 3D tags, so each piece has its tag replaced to carry on the
  // 2D or 3D nature of this line.
  const auto segTag = static_cast<std::int16_t>(is2d ? -ZyGe::kLineSeg2d : ZyGe::kLineSeg3d);
  const auto rayTag = static_cast<std::int16_t>(is2d ? -ZyGe::kRay2d : ZyGe::kRay3d);

  std::unique_ptr<ZyGeImpLinearEnt3d> lower;
  if (below) {
    // Bounded pieces are parametrized afresh on [0, 1]. A line along X with direction (1,0,0) on
    // [0, 10], split at 4, gives a piece with direction (4,0,0) and one with (6,0,0).
    lower.reset(new ZyGeImpLinearEnt3d(start, split, true, true));
    lower->entityTag = segTag;
  } else {
    // (-inf, 0] ending at the split point, running along this line.
    lower.reset(new ZyGeImpLinearEnt3d(split, -m_direction, true, false));
    // The ray was built pointing away from the split, on [0, inf). Reversing it restores this
    // line's direction and turns the interval into (-inf, 0], whereas asking the constructor for
    // an upper bound would have put that at 1.
    lower->reverseParam();
    lower->entityTag = rayTag;
  }
  ZyGeImpLinearEnt3d* upper = nullptr;
  if (above) {
    upper = new ZyGeImpLinearEnt3d(split, end, true, true);
    upper->entityTag = segTag;
  } else {
    upper = new ZyGeImpLinearEnt3d(split, m_direction, true, false);
    upper->entityTag = rayTag;
  }
  first = lower.release();
  second = upper;
}

bool ZyGeImpLinearEnt3d::tweak(bool atStart, const ZyGePoint3d& point) {
  // Both ends are read before set() overwrites the base and direction they depend on. The end that
  // is not moved keeps its place, and the result is a segment on [0, 1].
  const ZyGePoint3d start = startPoint();
  const ZyGePoint3d end = endPoint();
  if (atStart) {
    set(point, end - point, true, true);
  } else {
    set(start, point - start, true, true);
  }
  return true;
}
