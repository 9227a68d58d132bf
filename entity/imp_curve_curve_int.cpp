// The lazy curve/curve intersector: two linked curves, their ranges, a plane
// normal and a tolerance; the result is computed on the first query and
// dropped whenever either curve announces a change through its link.
#include "zyge_imp_curve_curve_int.h"

#include <cmath>

#include "zyge_array.h"
#include "zyge_curve_int_data.h"
#include "zyge_entity_id.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_object.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

namespace {

// Bounds, bounded flags and tolerance. The interval's own operator= would
// also overwrite dst's record of the handle it belongs to, which a stored
// range or an output parameter must keep.
void assignRange(ZyGeImpInterval& dst, const ZyGeImpInterval& src) {
  dst.set();
  if (src.isBoundedBelow()) dst.setLower(src.lowerBound());
  if (src.isBoundedAbove()) dst.setUpper(src.upperBound());
  dst.setTolerance(src.tolerance());
}

// The same range exactly: the same bounded sides with the same bounds.
bool sameRange(const ZyGeImpInterval& a, const ZyGeImpInterval& b) {
  return a.isBoundedBelow() == b.isBoundedBelow() && a.isBoundedAbove() == b.isBoundedAbove() &&
         (!a.isBoundedBelow() || a.lowerBound() == b.lowerBound()) &&
         (!a.isBoundedAbove() || a.upperBound() == b.upperBound());
}

bool isFinite(const ZyGeVector3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A normal that cannot classify anything: zero, or not a number.
bool isMissing(const ZyGeVector3d& v) { return !isFinite(v) || v.isZeroLength(ZyGeContext::gTol); }

// Sets a curve's interval to the range for the time of one computation and
// puts the old one back, also when the computation throws.
class IntervalScope {
 public:
  IntervalScope() = default;
  IntervalScope(const IntervalScope&) = delete;
  IntervalScope& operator=(const IntervalScope&) = delete;
  ~IntervalScope() {
    if (m_curve != nullptr) static_cast<void>(m_curve->setInterval(m_saved, true));
  }

  // Only a range that differs from the current interval is set, so that a
  // query over the curves' own intervals changes nothing and announces
  // nothing.
  void set(const ZyGeImpCurve3d* curve, const ZyGeImpInterval& range) {
    curve->getInterval(m_saved, false, false);
    if (sameRange(m_saved, range)) return;
    m_curve = const_cast<ZyGeImpCurve3d*>(curve);
    static_cast<void>(m_curve->setInterval(range, true));
  }

 private:
  ZyGeImpCurve3d* m_curve = nullptr;
  ZyGeImpInterval m_saved{1e-12};
};

class BusyScope {
 public:
  explicit BusyScope(bool& busy) : m_busy(busy) { m_busy = true; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  ~BusyScope() { m_busy = false; }

 private:
  bool& m_busy;
};

}  // namespace

// ---- Construction ------------------------------------------------------------------

ZyGeImpCurveCurveInt3d::ZyGeImpCurveCurveInt3d()
    : ZyGeImpEntity3d(),
      m_normal(ZyGeVector3d::kIdentity),
      m_curve1(nullptr),
      m_curve2(nullptr),
      m_range1(1e-12),
      m_range2(1e-12),
      m_data(),
      m_tol(ZyGeContext::gTol),
      m_computed(false),
      m_busy(false) {
  entityTag = ZyGe::kCurveCurveInt3d;
  const ZyGeImpCurve3d& x = ZyGeImpLinearEnt3d::kXAxis;
  const ZyGeImpCurve3d& y = ZyGeImpLinearEnt3d::kYAxis;
  x.getInterval(m_range1, false, false);
  y.getInterval(m_range2, false, false);
  setCurves(&x, &y, ZyGeVector3d::kIdentity);
}

ZyGeImpCurveCurveInt3d::ZyGeImpCurveCurveInt3d(const ZyGeImpCurve3d& curve1,
                                               const ZyGeImpCurve3d& curve2,
                                               const ZyGeVector3d& normal, const ZyGeTol& tol)
    : ZyGeImpEntity3d(),
      m_normal(ZyGeVector3d::kIdentity),
      m_curve1(nullptr),
      m_curve2(nullptr),
      m_range1(1e-12),
      m_range2(1e-12),
      m_data(),
      m_tol(tol),
      m_computed(false),
      m_busy(false) {
  entityTag = ZyGe::kCurveCurveInt3d;
  set(curve1, curve2, normal, tol);
}

ZyGeImpCurveCurveInt3d::ZyGeImpCurveCurveInt3d(const ZyGeImpCurve3d& curve1,
                                               const ZyGeImpCurve3d& curve2,
                                               const ZyGeImpInterval& range1,
                                               const ZyGeImpInterval& range2,
                                               const ZyGeVector3d& normal, const ZyGeTol& tol)
    : ZyGeImpEntity3d(),
      m_normal(ZyGeVector3d::kIdentity),
      m_curve1(nullptr),
      m_curve2(nullptr),
      m_range1(1e-12),
      m_range2(1e-12),
      m_data(),
      m_tol(tol),
      m_computed(false),
      m_busy(false) {
  entityTag = ZyGe::kCurveCurveInt3d;
  set(curve1, curve2, range1, range2, normal, tol);
}

ZyGeImpCurveCurveInt3d::ZyGeImpCurveCurveInt3d(const ZyGeImpCurveCurveInt3d& other)
    : ZyGeImpEntity3d(other),
      m_normal(ZyGeVector3d::kIdentity),
      m_curve1(nullptr),
      m_curve2(nullptr),
      m_range1(1e-12),
      m_range2(1e-12),
      m_data(),
      m_tol(),
      m_computed(false),
      m_busy(false) {
  *this = other;
}

ZyGeImpCurveCurveInt3d& ZyGeImpCurveCurveInt3d::operator=(const ZyGeImpCurveCurveInt3d& other) {
  if (&other == this) return *this;
  ZyGeImpEntity3d::operator=(other);
  m_tol = other.m_tol;
  setCurves(other.m_curve1, other.m_curve2, other.m_normal);
  m_data = other.m_data;
  assignRange(m_range1, other.m_range1);
  assignRange(m_range2, other.m_range2);
  m_computed = other.m_computed;
  // A computation in progress belongs to the other object.
  m_busy = false;
  notifyModified();
  return *this;
}

ZyGeImpCurveCurveInt3d::~ZyGeImpCurveCurveInt3d() = default;

// ---- Identity ------------------------------------------------------------------------

bool ZyGeImpCurveCurveInt3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (id == (asPublic ? type(true) : ZyGe::kCurveCurveInt3d)) return true;
  return ZyGeImpEntity3d::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeImpCurveCurveInt3d::type(bool asPublic) const {
  if (!asPublic) return ZyGe::kCurveCurveInt3d;
  return static_cast<ZyGe::EntityId>(entityTag < 0 ? -entityTag : entityTag);
}

ZyGeImpCurveCurveInt3d* ZyGeImpCurveCurveInt3d::copy() const {
  return new ZyGeImpCurveCurveInt3d(*this);
}

bool ZyGeImpCurveCurveInt3d::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol&) const {
  if (other.type(true) != type(true) || !other.isKindOf(ZyGe::kCurveCurveInt3d, false)) {
    return false;
  }
  const auto& o = static_cast<const ZyGeImpCurveCurveInt3d&>(other);
  const auto equal = [](const ZyGeImpCurve3d* a, const ZyGeImpCurve3d* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return a->isEqualTo(*b, ZyGeContext::gTol);
  };
  return equal(m_curve1, o.m_curve1) && equal(m_curve2, o.m_curve2);
}

// ---- Events from the curves ---------------------------------------------------------

void ZyGeImpCurveCurveInt3d::eventModified(const ZyGeLink&) {
  // The intervals that a computation sets and restores are no change.
  if (m_busy) return;
  reset(ZyGeVector3d::kIdentity);
}

void ZyGeImpCurveCurveInt3d::eventDeleted(const ZyGeLink&) {
  // The curve's destructor takes the link away; the other curve's link
  // stays until this object is set again or destroyed.
  m_curve1 = nullptr;
  m_curve2 = nullptr;
  reset(ZyGeVector3d::kIdentity);
}

void ZyGeImpCurveCurveInt3d::eventTransformed(const ZyGeLink& link, const ZyGeMatrix3d& matrix) {
  if (m_curve1 != nullptr && link.member == m_curve1) m_normal.transformBy(matrix);
  reset(m_normal);
}

void ZyGeImpCurveCurveInt3d::eventSetInterval(const ZyGeLink& link) { eventModified(link); }

// ---- Transformation and membership ----------------------------------------------------

ZyGeImpEntity3d& ZyGeImpCurveCurveInt3d::transformBy(const ZyGeMatrix3d& matrix) {
  ZyArray<ZyGePoint3d> points;
  ZyArray<double> params1, params2, tols;
  ZyArray<ZyGe::ZyGeXConfig> configs1, configs2;
  getIntPoints(points, params1, params2, configs1, configs2, tols);
  for (int i = 0; i < points.length(); ++i) points[i].transformBy(matrix);
  setIntPoints(points, params1, params2, configs1, configs2, tols);
  m_normal.transformBy(matrix);
  notifyTransformed(matrix);
  return *this;
}

bool ZyGeImpCurveCurveInt3d::isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  intersectCurves();
  for (int i = 0; i < m_data.numIntPoints(); ++i) {
    if (m_data.intPnt(i).isEqualTo(point, tol)) return true;
  }
  if (m_data.numOverlap() > 0 && m_curve1 != nullptr && m_curve2 != nullptr) {
    return m_curve1->isOn(point, tol) && m_curve2->isOn(point, tol);
  }
  return false;
}

// ---- Setting --------------------------------------------------------------------------

ZyGeImpCurveCurveInt3d& ZyGeImpCurveCurveInt3d::set(const ZyGeImpCurve3d& curve1,
                                                    const ZyGeImpCurve3d& curve2,
                                                    const ZyGeVector3d& normal,
                                                    const ZyGeTol& tol) {
  ZyGeImpInterval range1(1e-12), range2(1e-12);
  curve1.getInterval(range1, false, false);
  curve2.getInterval(range2, false, false);
  return set(curve1, curve2, range1, range2, normal, tol);
}

ZyGeImpCurveCurveInt3d& ZyGeImpCurveCurveInt3d::set(
    const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2, const ZyGeImpInterval& range1,
    const ZyGeImpInterval& range2, const ZyGeVector3d& normal, const ZyGeTol& tol) {
  // The tolerance first: a zero normal is found from the curves' common
  // plane under it.
  m_tol = tol;
  assignRange(m_range1, range1);
  assignRange(m_range2, range2);
  setCurves(&curve1, &curve2, normal);
  return *this;
}

void ZyGeImpCurveCurveInt3d::setCurves(const ZyGeImpCurve3d* curve1, const ZyGeImpCurve3d* curve2,
                                       const ZyGeVector3d& normal) {
  // The new links are made before the old ones go: removing an old link
  // deletes a curve handed to deleteIfNotUsed that nothing else keeps, and
  // a curve that is linked again must not be lost on the way.
  ZyGeLink* keep1 = nullptr;
  ZyGeLink* keep2 = nullptr;
  if (curve1 != nullptr && createLink(*curve1, kLinkIntersectionCurve)) {
    keep1 = firstLink(kLinkIntersectionCurve);
  }
  if (curve2 != nullptr && curve2 != curve1 && createLink(*curve2, kLinkIntersectionCurve)) {
    keep2 = firstLink(kLinkIntersectionCurve);
  }
  // Every other link of the kind goes, also one left to a curve that
  // survived the deletion of its partner. From the head each time: a
  // removal may delete objects whose destructors change the chain.
  for (;;) {
    ZyGeLink* old = firstLink(kLinkIntersectionCurve);
    while (old != nullptr && (old->owner != this || old == keep1 || old == keep2)) {
      old = nextLink(old, kLinkIntersectionCurve);
    }
    if (old == nullptr) break;
    removeLink(old, false);
  }
  m_curve1 = curve1;
  m_curve2 = curve2;
  m_busy = false;
  reset(normal);
  notifyModified();
}

void ZyGeImpCurveCurveInt3d::reset(const ZyGeVector3d& normal) {
  if (isMissing(normal)) {
    // A normal found afresh keeps the side of the plane the old one chose.
    const ZyGeVector3d old = m_normal;
    m_normal = ZyGeVector3d::kIdentity;
    const ZyGeVector3d fresh = planeNormal();
    if (isFinite(old) && fresh.dotProduct(old) < 0.0) m_normal = -fresh;
  } else {
    m_normal = normal;
  }
  m_data.reset();
  m_computed = false;
}

ZyGeVector3d ZyGeImpCurveCurveInt3d::planeNormal() const {
  if (isMissing(m_normal)) {
    if (m_curve1 != nullptr && m_curve2 != nullptr) {
      ZyGeImpPlanarEnt plane;
      const bool coplanar = m_curve1->isCoplanarWith(*m_curve2, plane, m_tol);
      m_normal = coplanar ? plane.normal() : ZyGeVector3d::kZAxis;
      // A degenerate plane cannot classify either.
      if (isMissing(m_normal)) m_normal = ZyGeVector3d::kZAxis;
    } else {
      m_normal = ZyGeVector3d(0.0, 0.0, 1.0);
    }
  }
  return m_normal;
}

void ZyGeImpCurveCurveInt3d::intRanges(ZyGeImpInterval& range1, ZyGeImpInterval& range2) const {
  assignRange(range1, m_range1);
  assignRange(range2, m_range2);
}

// ---- Computation --------------------------------------------------------------------

void ZyGeImpCurveCurveInt3d::intersectCurves() const {
  // While busy, a query from inside the computation sees the result so far.
  if (m_computed || m_busy) return;
  m_data.reset();
  if (m_curve1 == nullptr || m_curve2 == nullptr) {
    // A curve has been deleted: nothing to intersect and nothing to touch.
    m_computed = true;
    return;
  }
  {
    // The curves' own interval changes below must not reset this object.
    BusyScope busy(m_busy);
    const ZyGeVector3d normal = planeNormal();
    if (m_curve1 != m_curve2) {
      IntervalScope scope1, scope2;
      scope1.set(m_curve1, m_range1);
      scope2.set(m_curve2, m_range2);
      static_cast<void>(m_curve1->intersectWith(*m_curve2, normal, m_data, m_tol));
    } else if (!(m_range1 == m_range2)) {
      // Two ranges of one curve.
      static_cast<void>(m_curve1->intersectWith(m_range1, m_range2, normal, m_data, m_tol));
    } else {
      // One range of one curve: its self-intersections. A NURBS curve with
      // kinks meets itself at them, which its intersection with itself
      // sees and the self-intersection does not.
      IntervalScope scope;
      scope.set(m_curve1, m_range1);
      ZyArray<double> kinks;
      if (m_curve1->isKindOf(ZyGe::kNurbCurve3d, false) &&
          m_curve1->getParamsOfC1Discontinuity(kinks, m_tol) && kinks.length() > 0) {
        static_cast<void>(m_curve1->intersectWith(*m_curve1, normal, m_data, m_tol));
      } else {
        static_cast<void>(m_curve1->intersectSelf(m_data, normal, 0.0, m_tol));
      }
    }
  }
  m_computed = true;
}

// ---- Queries ------------------------------------------------------------------------

int ZyGeImpCurveCurveInt3d::numberOfIntPnts() const {
  intersectCurves();
  return m_data.numIntPoints();
}

bool ZyGeImpCurveCurveInt3d::isUnresolved() const {
  intersectCurves();
  return m_data.isUnresolved();
}

ZyGePoint3d ZyGeImpCurveCurveInt3d::intPnt(int i) const {
  intersectCurves();
  return m_data.intPnt(i);
}

void ZyGeImpCurveCurveInt3d::getIntParams(int i, double& param1, double& param2) const {
  intersectCurves();
  m_data.getIntParams(i, param1, param2);
}

void ZyGeImpCurveCurveInt3d::getPntOnCurve1(int i, ZyGeImpPointOnCurve3d& cursor) const {
  intersectCurves();
  if (m_curve1 == nullptr || i < 0 || i >= m_data.numIntPoints()) return;
  double param1 = 0.0, param2 = 0.0;
  m_data.getIntParams(i, param1, param2);
  cursor.setCurve(*m_curve1, true);
  cursor.setParameter(param1);
}

void ZyGeImpCurveCurveInt3d::getPntOnCurve2(int i, ZyGeImpPointOnCurve3d& cursor) const {
  intersectCurves();
  if (m_curve2 == nullptr || i < 0 || i >= m_data.numIntPoints()) return;
  double param1 = 0.0, param2 = 0.0;
  m_data.getIntParams(i, param1, param2);
  cursor.setCurve(*m_curve2, true);
  cursor.setParameter(param2);
}

void ZyGeImpCurveCurveInt3d::getConfig(int i, ZyGe::ZyGeXConfig& config1,
                                       ZyGe::ZyGeXConfig& config2) const {
  intersectCurves();
  m_data.getIntConfigs(i, config1, config2);
}

bool ZyGeImpCurveCurveInt3d::isTangential(int i) const {
  intersectCurves();
  int config1 = 0, config2 = 0;
  m_data.getIntConfigs(i, config1, config2);
  return config1 == ZyGe::kXInLeftOutLeft || config1 == ZyGe::kXInRightOutRight;
}

bool ZyGeImpCurveCurveInt3d::isTransversal(int i) const { return !isTangential(i); }

double ZyGeImpCurveCurveInt3d::intPntTol(int i) const {
  intersectCurves();
  return m_data.intTol(i);
}

int ZyGeImpCurveCurveInt3d::overlapCount() const {
  intersectCurves();
  return m_data.numOverlap();
}

void ZyGeImpCurveCurveInt3d::overlapRanges(int k, ZyGeImpInterval& range1, ZyGeImpInterval& range2,
                                           ZyGePoint3d& start, ZyGePoint3d& end,
                                           bool& sameDirection) const {
  intersectCurves();
  m_data.getOverlap(k, range1, range2, start, end, sameDirection);
}

void ZyGeImpCurveCurveInt3d::getIntPoints(ZyArray<ZyGePoint3d>& points, ZyArray<double>& params1,
                                          ZyArray<double>& params2,
                                          ZyArray<ZyGe::ZyGeXConfig>& configs1,
                                          ZyArray<ZyGe::ZyGeXConfig>& configs2,
                                          ZyArray<double>& tols) const {
  intersectCurves();
  points.setLogicalLength(0);
  params1.setLogicalLength(0);
  params2.setLogicalLength(0);
  configs1.setLogicalLength(0);
  configs2.setLogicalLength(0);
  tols.setLogicalLength(0);
  for (int i = 0; i < m_data.numIntPoints(); ++i) {
    double p1 = 0.0, p2 = 0.0;
    ZyGe::ZyGeXConfig c1 = ZyGe::kXUnresolved, c2 = ZyGe::kXUnresolved;
    m_data.getIntParams(i, p1, p2);
    m_data.getIntConfigs(i, c1, c2);
    points.append(m_data.intPnt(i));
    params1.append(p1);
    params2.append(p2);
    configs1.append(c1);
    configs2.append(c2);
    tols.append(m_data.intTol(i));
  }
}

// ---- Editing the result -----------------------------------------------------------

void ZyGeImpCurveCurveInt3d::setIntPoints(const ZyArray<ZyGePoint3d>& points,
                                          const ZyArray<double>& params1,
                                          const ZyArray<double>& params2,
                                          const ZyArray<ZyGe::ZyGeXConfig>& configs1,
                                          const ZyArray<ZyGe::ZyGeXConfig>& configs2,
                                          const ZyArray<double>& tols) {
  m_data.reset();
  int n = points.length();
  const int lengths[5] = {params1.length(), params2.length(), configs1.length(), configs2.length(),
                          tols.length()};
  for (int length : lengths) n = length < n ? length : n;
  for (int i = 0; i < n; ++i) {
    m_data.addIntPoint(points[i], params1[i], params2[i], configs1[i], configs2[i], tols[i]);
  }
}

void ZyGeImpCurveCurveInt3d::changeCurveOrder() {
  if (m_computed) {
    ZyArray<ZyGePoint3d> points;
    ZyArray<double> params1, params2, tols;
    ZyArray<ZyGe::ZyGeXConfig> configs1, configs2;
    getIntPoints(points, params1, params2, configs1, configs2, tols);
    setIntPoints(points, params2, params1, configs2, configs1, tols);
  }
  const ZyGeImpCurve3d* curve = m_curve1;
  m_curve1 = m_curve2;
  m_curve2 = curve;
  ZyGeImpInterval range(m_range1);
  assignRange(m_range1, m_range2);
  assignRange(m_range2, range);
  notifyModified();
}

void ZyGeImpCurveCurveInt3d::orderWrt1() {}

void ZyGeImpCurveCurveInt3d::orderWrt2() {}
