// NURBS curves: construction, copying, the definition data in its storage
// forms, single values, the interval rule for periodic curves, projection
// and the periodic-behaviour switch.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "zyge_imp_nurb.h"
#include "zyge_imp_planar.h"
#include "zyge_matrix3d.h"

// Keeps a NURBS curve's degree, knots, control points and weights consistent with one another. The
// points of a rational curve are stored already multiplied by their weights, so code that writes
// points scales them and code that reads them out divides again. setDefinitionData is the main way
// in: it checks the whole input first, then picks a storage form from the counts of knots and
// points. Fit data and the evaluation cache are owned by the curve and derived from its
// definition, so a change must drop the cache before listeners are notified.
unsigned char gGeOldPeriodicBehavior = 0;

// The value is inverted: version 0 stores 1 and turns the old behaviour on, while every other
// version stores 0.
void zygeiSetPeriodicSplineVersion(int version) { gGeOldPeriodicBehavior = version == 0 ? 1 : 0; }

namespace {

constexpr std::uint16_t kFlagsSettled = 0x600;  // periodicity and rationality settled
// The value above without its 0x200 bit, so periodicity is left unsettled.
constexpr std::uint16_t kFlagsRationalSettled = 0x400;

ZyGePoint3d scaled(const ZyGePoint3d& p, double s) {
  return ZyGePoint3d(p.x * s, p.y * s, p.z * s);
}
// The divisor must not be zero; setDefinitionData accepts only finite weights above zero.
ZyGePoint3d divided(const ZyGePoint3d& p, double s) {
  return ZyGePoint3d(p.x / s, p.y / s, p.z / s);
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------

ZyGeImpNurbCurve3d::ZyGeImpNurbCurve3d()
    : ZyGeImpSplineEnt3d(),
      m_degree(1),
      m_weights(),
      m_pFitData(nullptr),
      m_evalMode(false),
      m_pCache(nullptr) {
  entityTag = ZyGe::kNurbCurve3d;
  // The smallest clamped form: degree 1 with two points needs 1 + 2 + 1 = 4 knots. The result is
  // the unit segment along x over [0, 1].
  for (double k : {0.0, 0.0, 1.0, 1.0}) m_knots.append(k);
  m_controlPoints.append(ZyGePoint3d(0.0, 0.0, 0.0));
  m_controlPoints.append(ZyGePoint3d(1.0, 0.0, 0.0));
  m_flags = kFlagsSettled;
  setNaturalInterval();
}

// Stores the degree unchecked and adds no knots or points, so isEvaluable stays false until a
// definition is set. The converting constructors delegate here and return early on input they
// refuse, which leaves this empty curve as their result.
ZyGeImpNurbCurve3d::ZyGeImpNurbCurve3d(int degree, bool rational)
    : ZyGeImpSplineEnt3d(),
      m_degree(degree),
      m_weights(),
      m_pFitData(nullptr),
      m_evalMode(false),
      m_pCache(nullptr) {
  entityTag = ZyGe::kNurbCurve3d;
  m_flags = static_cast<std::uint16_t>(kFlagsRationalSettled | (rational ? kRationalBit : 0));
}

// Fit data is copied deeply because each curve deletes its own. The cache starts out null for the
// same reason, and the evaluation mode is reset instead of copied.
ZyGeImpNurbCurve3d::ZyGeImpNurbCurve3d(const ZyGeImpNurbCurve3d& other)
    : ZyGeImpSplineEnt3d(other),
      m_degree(other.m_degree),
      m_weights(other.m_weights),
      m_pFitData(other.m_pFitData != nullptr ? other.m_pFitData->copy() : nullptr),
      m_evalMode(false),
      m_pCache(nullptr) {}

// A degree out of range is stored as 1, while setDefinitionData still gets the original value and
// refuses it. The refused curve therefore keeps a degree within limits.
ZyGeImpNurbCurve3d::ZyGeImpNurbCurve3d(int degree, const ZyGeKnotVector& knots,
                                       const ZyArray<ZyGePoint3d>& points,
                                       const ZyArray<double>* weights, bool periodic)
    : ZyGeImpSplineEnt3d(),
      m_degree(degree >= 1 && degree <= kMaxDegree ? degree : 1),
      m_weights(),
      m_pFitData(nullptr),
      m_evalMode(false),
      m_pCache(nullptr) {
  entityTag = ZyGe::kNurbCurve3d;
  m_flags = kFlagsSettled;
  // Input that fits no form leaves the empty curve, which evaluates to the
  // origin and reports itself degenerate.
  static_cast<void>(setDefinitionData(degree, knots, points, weights, periodic));
}

ZyGeImpNurbCurve3d::~ZyGeImpNurbCurve3d() {
  delete m_pCache;
  delete m_pFitData;
}

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::operator=(const ZyGeImpNurbCurve3d& other) {
  if (this == &other) return *this;
  ZyGeImpSplineEnt3d::operator=(other);
  m_degree = other.m_degree;
  m_weights = other.m_weights;
  m_evalMode = false;
  dropCache();
  // Copied before the old data is deleted, so if copy() throws, m_pFitData still points at live
  // data.
  ZyGeImpFitData3d* fit = other.m_pFitData != nullptr ? other.m_pFitData->copy() : nullptr;
  delete m_pFitData;
  m_pFitData = fit;
  notifyModified();
  return *this;
}

ZyGeImpNurbCurve3d* ZyGeImpNurbCurve3d::copy() const { return new ZyGeImpNurbCurve3d(*this); }

// ---- Kind ------------------------------------------------------------------------------

bool ZyGeImpNurbCurve3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  // The public question is answered from the entity tag, so a curve serving as a cubic spline or a
  // 2D curve reports that kind; the internal one ignores the tag.
  if (asPublic ? id == type(true) : id == ZyGe::kNurbCurve3d) return true;
  return ZyGeImpSplineEnt3d::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeImpNurbCurve3d::type(bool asPublic) const {
  if (!asPublic) return ZyGe::kNurbCurve3d;
  // 2D kinds are kept as negated ids, so the sign is removed to get the public id.
  return static_cast<ZyGe::EntityId>(entityTag < 0 ? -entityTag : entityTag);
}

// ---- Definition data -----------------------------------------------------------------------

bool ZyGeImpNurbCurve3d::isClamped(const ZyGeKnotVector& knots, int degree) {
  const int m = knots.length();
  // Below 2 * degree + 2 knots the two end groups would overlap. Degree 3 needs at least 8, as in
  // 0 0 0 0 1 1 1 1, where each end has multiplicity 4 > 3.
  if (degree < 0 || m < 2 * degree + 2) return false;
  return knots.multiplicityAt(0) > degree && knots.multiplicityAt(m - 1) > degree;
}

// Returns false only before any member is touched, so a refused call leaves the curve as it was.
// Knots and points come by value because the points are trimmed and weighted here before being
// stored.
bool ZyGeImpNurbCurve3d::setDefinitionData(int degree, ZyGeKnotVector knots,
                                           ZyArray<ZyGePoint3d> points,
                                           const ZyArray<double>* weights, bool /*periodic*/) {
  const int n = points.length();
  const int m = knots.length();
  if (degree < 1 || degree > kMaxDegree || m < 2) return false;
  if (!ZyGeKnotVector::isUsableTolerance(knots.tolerance())) return false;
  for (int i = 0; i < m; ++i) {
    // Equal neighbours pass, since repeated knots are legitimate; only a descending pair is
    // refused.
    if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return false;
  }
  for (int i = 0; i < n; ++i) {
    const ZyGePoint3d& p = points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  }
  // A weight array whose length differs from the point count is ignored, and the curve becomes
  // non-rational instead of being refused.
  const bool rational = weights != nullptr && weights->length() == n;
  if (rational) {
    for (int i = 0; i < n; ++i) {
      const double w = (*weights)[i];
      if (!std::isfinite(w) || !(w > 0.0)) return false;
    }
  }

  // The form follows from the counts, tested in this order.
  enum class Form { kPeriodic, kPeriodicClosed, kClamped, kUnclamped } form;
  // With 8 knots and degree 3, 7 points mean periodic, 8 periodic with a closing point, and 4
  // clamped or unclamped. As the degree is at least 1, no count fits two forms.
  if (n == m - 1) {
    form = Form::kPeriodic;
  } else if (n == m) {
    form = Form::kPeriodicClosed;
  } else if (m == degree + n + 1) {
    form = isClamped(knots, degree) ? Form::kClamped : Form::kUnclamped;
  } else {
    return false;
  }
  const bool periodic = form == Form::kPeriodic || form == Form::kPeriodicClosed;
  if (periodic) {
    // The span evaluator wraps at most once around the control polygon.
    const int wrapped = form == Form::kPeriodic ? n : n - 1;
    // The closing point is not counted because it is removed below.
    if (wrapped < degree || wrapped < 2 || !(knots[m - 1] > knots[0])) return false;
  } else if (n < degree + 1 || !(knots[m - 1 - degree] > knots[degree])) {
    // The domain of a non-periodic curve runs from knots[degree] to knots[m - 1 - degree] and must
    // have positive length.
    return false;
  }

  purgeFitData();
  // Needed even after purgeFitData, which returns without dropping the cache when there is no fit
  // data.
  dropCache();
  m_evalMode = false;
  m_degree = degree;
  // A 2D owner or a cubic-spline handle keeps its public kind.
  if (entityTag != -ZyGe::kNurbCurve2d && entityTag != ZyGe::kCubicSplineCurve3d &&
      entityTag != -ZyGe::kCubicSplineCurve2d) {
    entityTag = ZyGe::kNurbCurve3d;
  }
  m_flags = static_cast<std::uint16_t>(kFlagsSettled | (rational ? kRationalBit : 0));

  ZyArray<double> w;
  if (rational) w = *weights;
  if (form == Form::kPeriodicClosed) {
    // The wrap from the last point to the first makes the closing point redundant. Five knots with
    // five points become five knots with four points, the m == n + 1 layout isEvaluable expects.
    points.removeAt(n - 1);
    if (rational) w.removeAt(n - 1);
  }
  if (rational) {
    // Done after the removal, so points and weights still match by index.
    for (int i = 0; i < points.length(); ++i) points[i] = scaled(points[i], w[i]);
  }
  if (form == Form::kUnclamped) {
    m_knots.setLogicalLength(0);
    m_controlPoints.setLogicalLength(0);
    m_weights.setLogicalLength(0);
    setFromUnclampedLongFormat(degree, knots, points, rational ? &w : nullptr);
  } else {
    m_knots = knots;
    m_controlPoints = points;
    m_weights = w;
    if (periodic) m_flags = static_cast<std::uint16_t>(m_flags | kPeriodicBit);
    resetLinFlags();
    setNaturalInterval();
  }
  // Cursors and cached samples of the old definition must hear of the new one.
  notifyModified();
  return true;
}

// The points come back without their weights, so the results can be passed to setDefinitionData
// again. A periodic curve is returned without a closing point, which that method recognises from
// the counts.
void ZyGeImpNurbCurve3d::getDefinitionData(int& degree, bool& rational, bool& periodic,
                                           ZyGeKnotVector& knots, ZyArray<ZyGePoint3d>& points,
                                           ZyArray<double>& weights) const {
  degree = m_degree;
  rational = isRational();
  periodic = isPeriodic();
  knots = m_knots;
  points = m_controlPoints;
  weights = m_weights;
  if (rational) {
    const int n = std::min(points.length(), weights.length());
    for (int i = 0; i < n; ++i) points[i] = divided(points[i], weights[i]);
  }
}

double ZyGeImpNurbCurve3d::weightAt(int i) const {
  if (i < 0 || i >= m_weights.length()) return 1.0;
  return m_weights[i];
}

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::setEvalMode(bool mode) {
  if (mode != m_evalMode) {
    resetCurrentStorage();
    m_evalMode = mode;
  }
  return *this;
}

bool ZyGeImpNurbCurve3d::purgeFitData() {
  if (m_pFitData == nullptr) return false;
  delete m_pFitData;
  m_pFitData = nullptr;
  dropCache();
  notifyModified();
  return true;
}

bool ZyGeImpNurbCurve3d::hasFitData() const { return m_pFitData != nullptr; }

// ---- Single values -------------------------------------------------------------------------

int ZyGeImpNurbCurve3d::degree() const { return m_degree; }

int ZyGeImpNurbCurve3d::order() const {
  // A degree given to the bare constructor may be anything; keep the sum defined.
  return m_degree < std::numeric_limits<int>::max() ? m_degree + 1 : m_degree;
}

// Evaluated instead of read from the first control point, which need not lie on a periodic curve.
ZyGePoint3d ZyGeImpNurbCurve3d::startPoint() const { return evalPoint(startParam()); }

ZyGePoint3d ZyGeImpNurbCurve3d::endPoint() const { return evalPoint(endParam()); }

ZyGePoint3d ZyGeImpNurbCurve3d::controlPointAt(int i) const {
  if (i < 0 || i >= m_controlPoints.length()) return ZyGePoint3d::kOrigin;
  if (isRational() && i < m_weights.length()) return divided(m_controlPoints[i], m_weights[i]);
  return m_controlPoints[i];
}

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::setControlPointAt(int i, const ZyGePoint3d& p) {
  if (i < 0 || i >= m_controlPoints.length()) return *this;
  // The cache goes before the base announces the change, so that a listener
  // evaluating the curve sees the new point.
  dropCache();
  // The new point must carry the existing weight: (2, 0, 0) with weight 0.5 is stored as (1, 0,
  // 0), and controlPointAt returns (2, 0, 0).
  const bool weighted = isRational() && i < m_weights.length();
  ZyGeImpSplineEnt3d::setControlPointAt(i, weighted ? scaled(p, m_weights[i]) : p);
  // Fit data no longer matches the definition: it is rebuilt from it.
  if (m_pFitData != nullptr) static_cast<void>(buildFitData(ZyGe::kUndefinedKnots));
  return *this;
}

ZyGeImpNurbCurve3d& ZyGeImpNurbCurve3d::setKnotAt(int i, double k) {
  if (i < 0 || i >= m_knots.length()) return *this;
  // The checks of setDefinitionData: finite, non-decreasing knots and a
  // domain that keeps a positive length.
  const int m = m_knots.length();
  if (!std::isfinite(k) || (i > 0 && k < m_knots[i - 1]) || (i + 1 < m && k > m_knots[i + 1])) {
    return *this;
  }
  if (!isPeriodic() && m - 1 - m_degree > m_degree) {
    // The domain is tested as it would be after the change. For degree 1 and knots 0 0 1 1, moving
    // knot 1 to 1 passes the order check but gives lo = hi = 1 and is refused.
    const double lo = i == m_degree ? k : m_knots[m_degree];
    const double hi = i == m - 1 - m_degree ? k : m_knots[m - 1 - m_degree];
    if (!(hi > lo)) return *this;
  }
  dropCache();
  ZyGeImpSplineEnt3d::setKnotAt(i, k);
  return *this;
}

// ---- Interval and projection ----------------------------------------------------------

bool ZyGeImpNurbCurve3d::setInterval(const ZyGeImpInterval& interval, bool notify) {
  double period = 0.0;
  // A periodic curve lives on its whole domain: a shorter range needs the
  // clamped form first, or the periodic knots would be read as clamped ones.
  if (isPeriodic(period, false) &&
      !(interval.isEqualAtLower(startDomain()) && interval.isEqualAtUpper(endDomain()))) {
    setPeriodicity(kNonPeriodicFormat);
  }
  return ZyGeImpSplineEnt3d::setInterval(interval, notify);
}

// A parallel projection is an affine map, so transforming a copy is enough and no refitting is
// needed. The caller owns the returned curve.
ZyGeImpEntity3d* ZyGeImpNurbCurve3d::project(const ZyGeImpPlanarEnt& plane,
                                             const ZyGeVector3d& direction,
                                             const ZyGeTol& /*tol*/) const {
  ZyGeMatrix3d projection;
  projection.setToProjection(plane.pointOnPlane(), plane.normal(), direction);
  ZyGeImpNurbCurve3d* projected = copy();
  projected->transformBy(projection);
  return projected;
}

// ---- Helpers ------------------------------------------------------------------------------------

bool ZyGeImpNurbCurve3d::isEvaluable() const noexcept {
  const int p = m_degree;
  const int n = m_controlPoints.length();
  const int m = m_knots.length();
  if (p < 1 || p > kMaxDegree) return false;
  if (isRational() && m_weights.length() != n) return false;
  if (isPeriodic()) return m == n + 1 && n >= p && n >= 2;
  return m == n + p + 1 && n >= p + 1;
}

void ZyGeImpNurbCurve3d::positions(ZyArray<ZyGePoint3d>& out) const {
  out = m_controlPoints;
  if (!isRational()) return;
  const int n = std::min(out.length(), m_weights.length());
  for (int i = 0; i < n; ++i) out[i] = divided(out[i], m_weights[i]);
}

void ZyGeImpNurbCurve3d::dropCache() const {
  delete m_pCache;
  // Reset to null so that a repeated drop, or the destructor, does not delete the same cache
  // twice.
  m_pCache = nullptr;
}
