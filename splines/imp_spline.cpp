// The spline base: parameter domain and interval bookkeeping, periodicity,
// closedness, the cached shape tests, degeneracy, equality, the bound block
// tightened by the control points, degree-1 sampling, transforms and reversal.
#include "zyge_imp_spline.h"

#include <algorithm>
#include <cmath>

#include "zyge_imp_bound_block.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_matrix3d.h"
#include "zyge_util.h"

namespace {

// Tolerance given to the intervals built in this code. copyIntervalValues() replaces it with the
// source's tolerance when bounds are taken over from another interval.
constexpr double kIntervalTol = 1e-12;
// Margin added to both sides of the sampled block in boundBlock() before the control points cut it
// down.
constexpr double kBlockSwell = 1e-8;
// An interval shorter than this share of the knot range counts as shrunk to
// its start when its two ends also coincide.
constexpr double kShrunkIntervalShare = 1e-4;

// A cached property takes two bits: the answer itself and, kKnownShift higher, a bit saying that
// the answer has been settled. A clear answer bit means "no" only while its known bit is set.
constexpr std::uint16_t known(std::uint16_t bit) {
  return static_cast<std::uint16_t>(bit << ZyGeImpSplineEnt3d::kKnownShift);
}

// The multiplicity rule of ZyGeKnotVector::multiplicityAt(int) under another
// tolerance, without touching the vector.
int runAt(const ZyGeKnotVector& knots, int i, double tol) {
  // Counts the neighbours on both sides that lie within tol of knot i itself, so a slow drift of
  // close knots does not chain. With knots 0, 0, 0, 1, i = 1 and a small tol, the forward pass
  // finds 2 and the backward pass 1, giving 3. An index out of range gives 0.
  const int n = knots.length();
  if (i < 0 || i >= n) return 0;
  const double t = knots[i];
  int count = 0;
  if (std::fabs(t - t) < tol) {
    for (int j = i; j < n && std::fabs(t - knots[j]) < tol; ++j) ++count;
  }
  for (int j = i - 1; j >= 0 && std::fabs(t - knots[j]) < tol; --j) ++count;
  return count;
}

}  // namespace

// ---- Construction -------------------------------------------------------------

ZyGeImpSplineEnt3d::ZyGeImpSplineEnt3d()
    : ZyGeImpCurve3d(),
      m_knots(ZyGeKnotVector::globalKnotTolerance),
      m_controlPoints(),
      m_flags(0),
      m_interval(0.0, 0.0, kIntervalTol) {
  entityTag = ZyGe::kSplineEnt3d;
}

ZyGeImpSplineEnt3d::ZyGeImpSplineEnt3d(const ZyGeImpSplineEnt3d& other)
    : ZyGeImpCurve3d(other),
      m_knots(other.m_knots),
      m_controlPoints(other.m_controlPoints),
      m_flags(other.m_flags),
      m_interval(other.m_interval) {}

ZyGeImpSplineEnt3d::ZyGeImpSplineEnt3d(const ZyArray<ZyGePoint3d>& points)
    : ZyGeImpCurve3d(),
      m_knots(ZyGeKnotVector::globalKnotTolerance),
      m_controlPoints(points),
      m_flags(0),
      m_interval(0.0, 0.0, kIntervalTol) {
  m_controlPoints.setGrowLength(points.growLength());
  entityTag = ZyGe::kSplineEnt3d;
}

// The known bit is set whether or not periodic is true, so "not periodic" is also a settled
// answer. The interval receives only a tolerance here; setNaturalInterval() is what derives bounds
// from the knots.
ZyGeImpSplineEnt3d::ZyGeImpSplineEnt3d(const ZyGeKnotVector& knots,
                                       const ZyArray<ZyGePoint3d>& points, bool periodic)
    : ZyGeImpCurve3d(),
      m_knots(knots),
      m_controlPoints(points),
      m_flags(static_cast<std::uint16_t>(known(kPeriodicBit) | (periodic ? kPeriodicBit : 0))),
      m_interval(kIntervalTol) {
  entityTag = ZyGe::kSplineEnt3d;
}

ZyGeImpSplineEnt3d::~ZyGeImpSplineEnt3d() = default;

ZyGeImpSplineEnt3d& ZyGeImpSplineEnt3d::operator=(const ZyGeImpSplineEnt3d& other) {
  if (this == &other) return *this;
  ZyGeImpCurve3d::operator=(other);
  m_knots = other.m_knots;
  m_controlPoints = other.m_controlPoints;
  m_flags = other.m_flags;
  // The interval goes over case by case, with its tolerance, through the same helper that
  // getInterval() and setInterval() use.
  copyIntervalValues(other.m_interval, m_interval);
  return *this;
}

void ZyGeImpSplineEnt3d::copyIntervalValues(const ZyGeImpInterval& from,
                                            ZyGeImpInterval& to) noexcept {
  // Both values start at 0 so they are defined for a side that has no bound. The branches below
  // then pass on only the bounds that exist, so a half-open interval stays half-open.
  double lower = 0.0, upper = 0.0;
  from.getBounds(lower, upper);
  if (from.isBounded()) {
    to.set(lower, upper);
  } else if (from.isBoundedBelow()) {
    to.set(true, lower);
  } else if (from.isBoundedAbove()) {
    to.set(false, upper);
  } else {
    to.set();
  }
  to.setTolerance(from.tolerance());
}

// ---- Kind and equality ----------------------------------------------------------

bool ZyGeImpSplineEnt3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  // A negative tag marks the 2d form. It answers as 2d only when asPublic is true; with false the
  // own kind is the 3d spline, which is what isEqualTo() relies on before its cast.
  const ZyGe::EntityId own = (asPublic && entityTag < 0) ? ZyGe::kSplineEnt2d : ZyGe::kSplineEnt3d;
  if (id == own) return true;
  return ZyGeImpCurve3d::isKindOf(id, asPublic);
}

bool ZyGeImpSplineEnt3d::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  // The public types must match, which keeps 2d and 3d splines apart, and the second test makes
  // the static_cast below valid.
  if (other.type(true) != type(true) || !other.isKindOf(ZyGe::kSplineEnt3d, false)) return false;
  const auto& o = static_cast<const ZyGeImpSplineEnt3d&>(other);
  const int n = m_controlPoints.length();
  if (n != o.m_controlPoints.length()) return false;
  for (int i = 0; i < n; ++i) {
    if (!m_controlPoints[i].isEqualTo(o.m_controlPoints[i], tol)) return false;
  }
  return m_knots.isEqualTo(o.m_knots) && sameInterval(o);
}

bool ZyGeImpSplineEnt3d::sameInterval(const ZyGeImpSplineEnt3d& other) const {
  // A trimmed copy is a different curve: the bounds must agree as the
  // knots do, under the knot tolerance.
  const double t = m_knots.tolerance();
  const ZyGeImpInterval& a = m_interval;
  const ZyGeImpInterval& b = other.m_interval;
  if (a.isBoundedBelow() != b.isBoundedBelow() || a.isBoundedAbove() != b.isBoundedAbove()) {
    return false;
  }
  // Written as a negated <= so that a NaN difference counts as unequal. A side unbounded in both
  // curves has nothing to compare and passes.
  if (a.isBoundedBelow() && !(std::fabs(a.lowerBound() - b.lowerBound()) <= t)) return false;
  return !a.isBoundedAbove() || std::fabs(a.upperBound() - b.upperBound()) <= t;
}

// ---- Transforms -----------------------------------------------------------------

ZyGeImpEntity3d& ZyGeImpSplineEnt3d::transformBy(const ZyGeMatrix3d& matrix) {
  // An affine map of the curve is the same map of its control points, so knots and interval stay
  // and every parameter keeps its meaning.
  for (int i = 0; i < m_controlPoints.length(); ++i) m_controlPoints[i].transformBy(matrix);
  // A singular map can flatten a curve onto a plane or a line: the cached
  // shape answers no longer hold.
  resetLinFlags();
  notifyTransformed(matrix);
  return *this;
}

ZyGeImpEntity3d& ZyGeImpSplineEnt3d::translateBy(const ZyGeVector3d& vector) {
  // A shift cannot change whether the points are collinear or coplanar, so the cached shape
  // answers are kept, unlike in transformBy().
  for (int i = 0; i < m_controlPoints.length(); ++i) m_controlPoints[i] += vector;
  notifyTransformed(ZyGeMatrix3d::translation(vector));
  return *this;
}

ZyGeImpCurve3d& ZyGeImpSplineEnt3d::reverseParam() {
  const int n = m_knots.length();
  if (n > 0) {
    // The interval is mapped with the knots, so a trimmed curve keeps its piece.
    const double sum = m_knots[0] + m_knots[n - 1];
    // Each parameter t becomes sum - t, which also swaps the roles of the bounds. With knots from
    // 0 to 10, the interval [2, 5] becomes [5, 8]; one bounded only below at 2 becomes bounded
    // only above at 8.
    double lower = 0.0, upper = 0.0;
    m_interval.getBounds(lower, upper);
    if (m_interval.isBounded()) {
      m_interval.set(sum - upper, sum - lower);
    } else if (m_interval.isBoundedBelow()) {
      m_interval.set(false, sum - lower);
    } else if (m_interval.isBoundedAbove()) {
      m_interval.set(true, sum - upper);
    }
  }
  m_knots.reverse();
  // The points are the same set in another order, so the cached linear and planar answers still
  // hold and are not reset.
  m_controlPoints.reverse();
  notifyModified();
  return *this;
}

// ---- Interval and domain --------------------------------------------------------

void ZyGeImpSplineEnt3d::getInterval(ZyGeImpInterval& interval, bool lowerToDomain,
                                     bool upperToDomain) const {
  // The stored interval is copied first, then the requested sides are overwritten with the domain
  // ends. m_interval itself does not change.
  copyIntervalValues(m_interval, interval);
  if (lowerToDomain) interval.setLower(startDomain());
  if (upperToDomain) interval.setUpper(endDomain());
}

void ZyGeImpSplineEnt3d::getInterval(ZyGeImpInterval& interval, ZyGePoint3d& start,
                                     ZyGePoint3d& end) const {
  start = startPoint();
  end = endPoint();
  getInterval(interval, false, false);
}

bool ZyGeImpSplineEnt3d::setInterval(const ZyGeImpInterval& interval, bool notify) {
  // Trimming a periodic curve to less than its domain ends its periodicity. The comparison must
  // come before the flag is cleared, because startDomain() and endDomain() give different knots
  // for a periodic curve. This change is announced even when notify is false.
  double period = 0.0;
  if (isPeriodic(period, false) &&
      !(interval.isEqualAtLower(startDomain()) && interval.isEqualAtUpper(endDomain()))) {
    m_flags = static_cast<std::uint16_t>((m_flags & ~kPeriodicBit) | known(kPeriodicBit));
    notifyModified();
  }
  copyIntervalValues(interval, m_interval);
  if (notify) notifySetInterval();
  return true;
}

bool ZyGeImpSplineEnt3d::setInterval() {
  // The natural range equals the domain, so it passes the test in setInterval() and a periodic
  // curve stays periodic.
  const ZyGeImpInterval natural(startDomain(), endDomain(), kIntervalTol);
  return setInterval(natural, true);
}

bool ZyGeImpSplineEnt3d::setNaturalInterval() {
  const ZyGeImpInterval natural(startDomain(), endDomain(), kIntervalTol);
  return setInterval(natural, true);
}

int ZyGeImpSplineEnt3d::order() const { return degree() + 1; }

double ZyGeImpSplineEnt3d::startParam() const { return m_interval.lowerBound(); }

double ZyGeImpSplineEnt3d::endParam() const { return m_interval.upperBound(); }

ZyGePoint3d ZyGeImpSplineEnt3d::startPoint() const { return evalPoint(startParam()); }

ZyGePoint3d ZyGeImpSplineEnt3d::endPoint() const { return evalPoint(endParam()); }

// A non-periodic spline is fully defined only from knot k - 1 to knot n - k. For degree 2 and
// knots 0 to 6 in unit steps, k = 3 and n = 7, so the domain is [2, 4]; the periodic case uses the
// whole range [0, 6]. The index checks here and in endDomain() keep a short knot vector from being
// read out of range.
double ZyGeImpSplineEnt3d::startDomain() const {
  const int n = m_knots.length();
  if (n == 0) return 0.0;
  const int k = order();
  if (isPeriodic() || k < 1) return m_knots[0];
  return k - 1 < n ? m_knots[k - 1] : m_knots[n - 1];
}

double ZyGeImpSplineEnt3d::endDomain() const {
  const int n = m_knots.length();
  if (n == 0) return 0.0;
  const int k = order();
  if (isPeriodic() || k < 1) return m_knots[n - 1];
  return n - k >= 0 ? m_knots[n - k] : m_knots[0];
}

bool ZyGeImpSplineEnt3d::isPeriodic(double& period, bool /*flag*/) const {
  if (!isPeriodic()) return false;
  // The period is the length of the current interval. For a curve that is not periodic the
  // argument is left untouched.
  period = endParam() - startParam();
  return true;
}

// Continuity is the degree minus the multiplicity of the knot: a double knot in a cubic gives 4 -
// 1 - 2 = 1. A result of -1 means the curve may jump there. An index out of range counts as
// multiplicity 0 and so returns the degree.
int ZyGeImpSplineEnt3d::continuityAtKnot(int i, const ZyGeTol& tol) const {
  const int k = order();
  return k - 1 - runAt(m_knots, i, tol.pointTol / k);
}

// ---- Control points and knots -----------------------------------------------------

ZyGePoint3d ZyGeImpSplineEnt3d::controlPointAt(int i) const {
  // An index out of range yields the origin, which the caller cannot tell from a real point there.
  if (i < 0 || i >= m_controlPoints.length()) return ZyGePoint3d::kOrigin;
  return m_controlPoints[i];
}

ZyGeImpSplineEnt3d& ZyGeImpSplineEnt3d::setControlPointAt(int i, const ZyGePoint3d& p) {
  if (i < 0 || i >= m_controlPoints.length()) return *this;
  // Refused as the whole definition would be: a point at infinity makes
  // every later length and closest point non-finite.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return *this;
  // Moving one point can bend or straighten the control polygon, so the cached shape answers are
  // dropped before listeners are told.
  m_controlPoints[i] = p;
  resetLinFlags();
  notifyModified();
  return *this;
}

double ZyGeImpSplineEnt3d::knotAt(int i) const {
  if (i < 0 || i >= m_knots.length()) return 0.0;
  return m_knots[i];
}

ZyGeImpSplineEnt3d& ZyGeImpSplineEnt3d::setKnotAt(int i, double k) {
  if (i < 0 || i >= m_knots.length()) return *this;
  // The knots stay finite and non-decreasing, as the definition requires.
  if (!std::isfinite(k) || (i > 0 && k < m_knots[i - 1]) ||
      (i + 1 < m_knots.length() && k > m_knots[i + 1])) {
    return *this;
  }
  // A value equal to a neighbour is accepted, so multiplicity can be raised: in 0, 1, 1, 2 the
  // knot at index 1 may take any value from 0 to 1. The shape tests look only at control points,
  // so their cache stays.
  m_knots[i] = k;
  notifyModified();
  return *this;
}

ZyGeImpSplineEnt3d& ZyGeImpSplineEnt3d::makePeriodic() {
  // Only the flag changes; knots, points and interval stay as they are. From here on startDomain()
  // and endDomain() return the first and last knot.
  m_flags = static_cast<std::uint16_t>(m_flags | kPeriodicBit | known(kPeriodicBit));
  notifyModified();
  return *this;
}

ZyGeImpSplineEnt3d& ZyGeImpSplineEnt3d::makeNonPeriodic() {
  // The known bit stays set, so the cleared flag reads as a settled "no". The domain goes back to
  // the knots picked by the order.
  m_flags = static_cast<std::uint16_t>((m_flags & ~kPeriodicBit) | known(kPeriodicBit));
  notifyModified();
  return *this;
}

void ZyGeImpSplineEnt3d::resetLinFlags() noexcept {
  // Clearing the known bits is enough. isPlanar() and isLinear() ignore an old answer bit without
  // its known bit, fit again and overwrite it.
  m_flags = static_cast<std::uint16_t>(m_flags & ~(known(kLinearBit) | known(kPlanarBit)));
}

void ZyGeImpSplineEnt3d::convertPntArr(const ZyArray<ZyGePoint2d>& in, ZyArray<ZyGePoint3d>& out) {
  const int n = in.length();
  // The output is sized before it is indexed, and its former contents are overwritten. Points land
  // in the plane z = 0.
  out.setLogicalLength(n);
  for (int i = 0; i < n; ++i) out[i].set(in[i].x, in[i].y, 0.0);
}

void ZyGeImpSplineEnt3d::convertVecArr(const ZyArray<ZyGeVector2d>& in,
                                       ZyArray<ZyGeVector3d>& out) {
  const int n = in.length();
  out.setLogicalLength(n);
  for (int i = 0; i < n; ++i) out[i].set(in[i].x, in[i].y, 0.0);
}

// ---- Shape --------------------------------------------------------------------

bool ZyGeImpSplineEnt3d::isClosed(const ZyGeTol& tol) const {
  const int n = m_controlPoints.length();
  // A curve without control points counts as closed, and a periodic one is closed by definition.
  if (n == 0 || isPeriodic()) return true;
  if (startPoint().isEqualTo(endPoint(), tol)) return true;
  const ZyGeImpInterval domain(startDomain(), endDomain(), kIntervalTol);
  // The last test compares end control points, which says nothing about the ends of a trimmed
  // piece.
  if (!(domain == m_interval)) return false;
  const int k = order();
  const int nk = m_knots.length();
  // The curve is sure to start and end on its outer control points only if each end knot is
  // repeated at least k times, four times for a cubic.
  if (nk == 0 || m_knots.multiplicityAt(0) < k || m_knots.multiplicityAt(nk - 1) < k) return false;
  return m_controlPoints[0].isEqualTo(m_controlPoints[n - 1], tol);
}

bool ZyGeImpSplineEnt3d::isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const {
  // Only a settled "no" returns early, and plane is then left untouched. The flags are a cache,
  // which is why this const method may write them.
  if ((m_flags & known(kPlanarBit)) != 0 && (m_flags & kPlanarBit) == 0) return false;
  // A curve known to be planar fits again, so that the plane is filled.
  m_flags = static_cast<std::uint16_t>(m_flags | known(kPlanarBit));
  ZyGeImpPlanarEnt fitted;
  // Coplanar control points are enough, since the curve stays within their convex hull. The
  // caller's plane is written only after the fit succeeds.
  if (ZyGeUtil::getPlaneFromPoints(m_controlPoints, fitted, tol.pointTol, true)) {
    plane.set(fitted.pointOnPlane(), fitted.normal());
    m_flags = static_cast<std::uint16_t>(m_flags | kPlanarBit);
  } else {
    m_flags = static_cast<std::uint16_t>(m_flags & ~kPlanarBit);
  }
  return (m_flags & kPlanarBit) != 0;
}

bool ZyGeImpSplineEnt3d::isLinear(ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const {
  // Works as isPlanar() does: a settled "no" ends here, while a settled "yes" fits again so that
  // line is filled.
  if ((m_flags & known(kLinearBit)) != 0 && (m_flags & kLinearBit) == 0) return false;
  m_flags = static_cast<std::uint16_t>(m_flags | known(kLinearBit));
  ZyGeImpLinearEnt3d fitted;
  if (ZyGeUtil::getLineFromPoints(m_controlPoints, fitted, tol.pointTol)) {
    line.set(fitted.pointOnLine(), fitted.direction(), false, false);
    m_flags = static_cast<std::uint16_t>(m_flags | kLinearBit);
  } else {
    m_flags = static_cast<std::uint16_t>(m_flags & ~kLinearBit);
  }
  return (m_flags & kLinearBit) != 0;
}

// ---- Degeneracy -----------------------------------------------------------------

bool ZyGeImpSplineEnt3d::isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol& tol) const {
  // The result is null when the answer is false. Otherwise it is a new object that the caller must
  // delete, as the overload below does.
  entity = nullptr;
  const int nk = m_knots.length();
  if (nk == 0 || m_controlPoints.isEmpty()) {
    entity = copy();
    return true;
  }
  const double s = m_interval.lowerBound();
  const double e = m_interval.upperBound();
  // Both tests are needed: a closed curve has coincident ends without being a point, and a short
  // interval can still cover a real distance. With knots from 0 to 10 the limit is 0.001, so [2,
  // 2.0005] goes on to the point comparison.
  if (e - s < (m_knots[nk - 1] - m_knots[0]) * kShrunkIntervalShare) {
    const ZyGePoint3d ps = evalPoint(s);
    if (ps.isEqualTo(evalPoint(e), tol)) {
      auto* position = new ZyGeImpPosition3d(ps);
      // The sign of the tag is carried over, so a 2d spline collapses to a 2d position.
      position->entityTag =
          static_cast<std::int16_t>(entityTag < 0 ? -ZyGe::kPosition2d : ZyGe::kPosition3d);
      entity = position;
      return true;
    }
  }
  ZyGeImpPointOnCurve3d cursor(*this, false);
  for (int i = 0; i < nk; ++i) {
    // A first derivative of zero length at any knot makes the curve degenerate, but it is not a
    // single point, so a copy of the spline is returned.
    if (cursor.deriv(1, m_knots[i]).isZeroLength(tol)) {
      entity = copy();
      return true;
    }
  }
  return false;
}

bool ZyGeImpSplineEnt3d::isDegenerate(ZyGe::EntityId& kind, const ZyGeTol& tol) const {
  ZyGeImpEntity3d* entity = nullptr;
  if (!isDegenerate(entity, tol)) return false;
  if (entity != nullptr) {
    // The kind has to be read before the entity is deleted. When the answer is false, kind keeps
    // its former value.
    kind = entity->type(true);
    delete entity;
  }
  return true;
}

// ---- Bound block ----------------------------------------------------------------

ZyGeImpBoundBlock3d ZyGeImpSplineEnt3d::boundBlock(int dim, const ZyGeImpInterval& range,
                                                   bool keepOriented) const {
  ZyGeImpBoundBlock3d block = ZyGeImpCurve3d::boundBlock(dim, range, keepOriented);
  const int n = m_controlPoints.length();
  // The cut below works along the coordinate axes and would lose the orientation of a block that
  // has to keep it. Without control points there is no hull to cut with.
  if (keepOriented || n == 0) return block;
  // The curve lies in the convex hull of its control points, so the box of
  // the control points may cut the sampled block down.
  ZyGePoint3d cpLo = m_controlPoints[0], cpHi = m_controlPoints[0];
  for (int i = 1; i < n; ++i) {
    const ZyGePoint3d& p = m_controlPoints[i];
    cpLo.set(std::min(cpLo.x, p.x), std::min(cpLo.y, p.y), std::min(cpLo.z, p.z));
    cpHi.set(std::max(cpHi.x, p.x), std::max(cpHi.y, p.y), std::max(cpHi.z, p.z));
  }
  ZyGePoint3d lo, hi;
  block.getMinMaxPoints(lo, hi);
  ZyGePoint3d outLo, outHi;
  for (unsigned c = 0; c < 3; ++c) {
    // Each axis takes the tighter limit of the two boxes. A sampled range of [1, 4] against
    // control points in [0, 3.5] gives [1 - 1e-8, 3.5]; the margin lets the hull decide where the
    // two nearly agree.
    const double a = std::max(lo[c] - kBlockSwell, cpLo[c]);
    const double b = std::min(hi[c] + kBlockSwell, cpHi[c]);
    // Disjoint ranges mean the sampled block missed the curve; the hull of
    // the control points still holds it.
    if (a <= b) {
      outLo[c] = a;
      outHi[c] = b;
    } else {
      outLo[c] = cpLo[c];
      outHi[c] = cpHi[c];
    }
  }
  return ZyGeImpBoundBlock3d(outLo, outHi);
}

// ---- Sampling -----------------------------------------------------------------

void ZyGeImpSplineEnt3d::getSamplePoints(double from, double to, double approxEps,
                                         ZyGeImpPointOnCurve3d& cursor,
                                         ZyArray<ZyGePoint3d>& points, ZyArray<double>& params,
                                         ZyArray<ZyGeVector3d>* d1,
                                         ZyArray<ZyGeVector3d>* d2) const {
  if (degree() != 1) {
    ZyGeImpCurve3d::getSamplePoints(from, to, approxEps, cursor, points, params, d1, d2);
    return;
  }
  // A curve of degree 1 is exact between its control points: they are the
  // samples, with the points at from and to closing the range.
  points.setLogicalLength(0);
  params.setLogicalLength(0);
  if (d1 != nullptr) d1->setLogicalLength(0);
  if (d2 != nullptr) d2->setLogicalLength(0);
  cursor.setCurve(*this, true);
  // The derivatives are read at the cursor's current parameter, so the cursor must already stand
  // at t when this is called. Points, parameters and any requested derivatives grow together and
  // share their indices.
  const auto addSample = [&](double t, const ZyGePoint3d& p) {
    points.append(p);
    params.append(t);
    if (d1 != nullptr) d1->append(cursor.deriv(1));
    if (d2 != nullptr) d2->append(cursor.deriv(2));
  };
  addSample(from, cursor.point(from));

  const int nk = m_knots.length();
  const int ncp = m_controlPoints.length();
  // Control point j of a degree-1 spline sits at knot j + h: h is 0 for one
  // knot per point, 1 for a clamped vector with doubled end knots.
  const int h = (nk - ncp) / 2;
  // The start is already sampled, so the search goes to the first knot strictly beyond it. With
  // knots 0, 0, 1, 2, 3, 3 and four points, h = 1; for the range 0.5 to 2.5 the samples fall at
  // 0.5, 1, 2 and 2.5, the middle two being control points 1 and 2.
  int i = 0;
  while (i < nk && !(m_knots[i] > from)) ++i;
  for (; i < nk && i - h < ncp; ++i) {
    // Knots before the first control point, such as the extra one of a doubled start, have no
    // point to add.
    if (i - h < 0) continue;
    const double t = m_knots[i];
    // A knot at or beyond the end is left to the closing sample, so it is not added twice.
    if (!(t < to)) break;
    const ZyGePoint3d v = m_controlPoints[i - h];
    // A control point that coincides with the previous sample is dropped, so no two neighbouring
    // samples are equal within gTol.
    if (v.isEqualTo(points[points.length() - 1], ZyGeContext::gTol)) continue;
    // The point comes straight from the control polygon, so the cursor is moved only for the
    // derivatives.
    cursor.setParameter(t);
    addSample(t, v);
  }
  const ZyGePoint3d end = cursor.point(to);
  // Only the last sample is compared, so a closed polyline still gets its end point although it
  // equals the first. If the end is dropped, the last parameter may be less than to; a range of
  // zero length gives a single sample.
  if (!end.isEqualTo(points[points.length() - 1], ZyGeContext::gTol)) addSample(to, end);
}
