// The point-on-curve cursor and its evaluation record.
#include <mutex>

#include "zyge_imp_curve.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_point.h"
#include "zyge_matrix3d.h"

#include "search_work.h"

namespace {

constexpr std::uint16_t bitOf(int order) noexcept {
  return static_cast<std::uint16_t>(1u << static_cast<unsigned>(order));
}

constexpr int kMaxDerivOrder = 3;  // the record caches derivatives 1..3 only

// Takes the cursor's link out of the curve's chain under the curve's cache
// lock, as the link was made: other threads' queries of the same curve walk
// and change that chain under it.
void unlinkCursor(const ZyGeImpPointOnCurve3d& cursor, const ZyGeImpCurve3d& curve) {
  const std::lock_guard<std::recursive_mutex> lock(curve.cacheMutex());
  static_cast<void>(cursor.removeLink(curve, kLinkPointOnCurve));
}

}  // namespace

// ---------------------------------------------------------------------------
// ZyGeEvaluatorDataCurve

ZyGeEvaluatorDataCurve::~ZyGeEvaluatorDataCurve() = default;

// ---------------------------------------------------------------------------
// ZyGePointOnCurve3dData

ZyGePointOnCurve3dData::ZyGePointOnCurve3dData() noexcept
    : m_param(0.0), m_pTransform(nullptr), m_pEvalData(nullptr), m_computedMask(0) {}

ZyGePointOnCurve3dData::ZyGePointOnCurve3dData(const ZyGePointOnCurve3dData& other)
    : m_param(other.m_param),
      m_pTransform(other.m_pTransform != nullptr ? new ZyGeMatrix3d(*other.m_pTransform) : nullptr),
      m_pEvalData(nullptr),
      m_point(other.m_point),
      m_computedMask(other.m_computedMask) {
  for (int k = 0; k <= kMaxDerivOrder; ++k) m_deriv[k] = other.m_deriv[k];
}

ZyGePointOnCurve3dData& ZyGePointOnCurve3dData::operator=(const ZyGePointOnCurve3dData& other) {
  if (this == &other) return *this;
  // The copy of the transform is made first, so that a failed allocation
  // leaves this record as it was.
  ZyGeMatrix3d* transform =
      other.m_pTransform != nullptr ? new ZyGeMatrix3d(*other.m_pTransform) : nullptr;
  delete m_pTransform;
  delete m_pEvalData;
  m_pEvalData = nullptr;
  m_pTransform = transform;
  m_param = other.m_param;
  m_point = other.m_point;
  for (int k = 0; k <= kMaxDerivOrder; ++k) m_deriv[k] = other.m_deriv[k];
  m_computedMask = other.m_computedMask;
  return *this;
}

ZyGePointOnCurve3dData::~ZyGePointOnCurve3dData() {
  delete m_pTransform;
  delete m_pEvalData;
}

void ZyGePointOnCurve3dData::setEvalData(ZyGeEvaluatorDataCurve* data) noexcept {
  if (data == m_pEvalData) return;
  delete m_pEvalData;
  m_pEvalData = data;
}

const ZyGeVector3d& ZyGePointOnCurve3dData::deriv(int order) const noexcept {
  if (order < 1 || order > kMaxDerivOrder) return ZyGeVector3d::kIdentity;
  return m_deriv[order];
}

void ZyGePointOnCurve3dData::setPoint(const ZyGePoint3d& point) noexcept {
  m_point = point;
  m_computedMask |= bitOf(0);
  if (m_pEvalData != nullptr) m_pEvalData->setMask(m_pEvalData->mask() | bitOf(0));
}

void ZyGePointOnCurve3dData::setDeriv(int order, const ZyGeVector3d& deriv) noexcept {
  if (order < 1 || order > kMaxDerivOrder) return;
  m_deriv[order] = deriv;
  m_computedMask |= bitOf(order);
  if (m_pEvalData != nullptr) m_pEvalData->setMask(m_pEvalData->mask() | bitOf(order));
}

bool ZyGePointOnCurve3dData::derivIsComputed(int order) const noexcept {
  if (order < 0 || order > 15) return false;
  return (m_computedMask & bitOf(order)) != 0;
}

// ---------------------------------------------------------------------------
// ZyGeImpPointOnCurve3d

ZyGeImpPointOnCurve3d::ZyGeImpPointOnCurve3d()
    : m_pCurve(nullptr), m_data(), m_pOwnedCurve(nullptr), m_linked(false) {
  entityTag = ZyGe::kPointOnCurve3d;
  m_pOwnedCurve = new ZyGeImpLinearEnt3d(ZyGeImpLinearEnt3d::kXAxis);
  attach(m_pOwnedCurve, true);
}

ZyGeImpPointOnCurve3d::ZyGeImpPointOnCurve3d(const ZyGeImpCurve3d& curve, bool link)
    : m_pCurve(nullptr), m_data(), m_pOwnedCurve(nullptr), m_linked(false) {
  entityTag = ZyGe::kPointOnCurve3d;
  attach(&curve, link);
}

ZyGeImpPointOnCurve3d::ZyGeImpPointOnCurve3d(const ZyGeImpCurve3d& curve, double param, bool link)
    : m_pCurve(nullptr), m_data(), m_pOwnedCurve(nullptr), m_linked(false) {
  entityTag = ZyGe::kPointOnCurve3d;
  attach(&curve, link);
  setParameter(param);
}

ZyGeImpPointOnCurve3d::ZyGeImpPointOnCurve3d(const ZyGeImpPointOnCurve3d& other)
    : ZyGeImpPointEnt3d(other),
      m_pCurve(nullptr),
      m_data(),
      m_pOwnedCurve(nullptr),
      m_linked(false) {
  attach(other.m_pCurve, true);
  copyDataFrom(other);
}

ZyGeImpPointOnCurve3d::~ZyGeImpPointOnCurve3d() {
  deleteTransform();
  deleteEvalData();
  // After eventDeleted the link is gone with the curve and m_linked is clear.
  if (m_linked && m_pCurve != nullptr) unlinkCursor(*this, *m_pCurve);
  m_linked = false;
  m_pCurve = nullptr;
  // Its destruction tells the cursors still linked to it (copies of this one).
  delete m_pOwnedCurve;
  m_pOwnedCurve = nullptr;
}

ZyGeImpPointOnCurve3d& ZyGeImpPointOnCurve3d::operator=(const ZyGeImpPointOnCurve3d& other) {
  // Self-assignment would free the transform it is about to copy.
  if (this == &other) return *this;
  ZyGeImpPointEnt3d::operator=(other);
  deleteTransform();
  deleteEvalData();
  attach(other.m_pCurve, true);
  copyDataFrom(other);
  notifyModified();
  return *this;
}

void ZyGeImpPointOnCurve3d::attach(const ZyGeImpCurve3d* curve, bool link) {
  if (curve == m_pCurve) return;
  if (m_linked && m_pCurve != nullptr) unlinkCursor(*this, *m_pCurve);
  m_linked = false;
  if (link && curve != nullptr) {
    // The link enters the curve's chain, which other threads' queries of
    // the same curve walk and change under its cache lock.
    const std::lock_guard<std::recursive_mutex> lock(curve->cacheMutex());
    m_linked = createLink(*curve, kLinkPointOnCurve);
  }
  m_pCurve = curve;
  delete m_data.m_pTransform;
  m_data.m_pTransform = nullptr;
  delete m_data.m_pEvalData;
  m_data.m_pEvalData = nullptr;
  m_data.m_computedMask = 0;
  notifyModified();
}

void ZyGeImpPointOnCurve3d::copyDataFrom(const ZyGeImpPointOnCurve3d& other) {
  m_data = other.m_data;  // parameter, values, mask, transform copy; no evaluator data
}

ZyGeImpPointOnCurve3d& ZyGeImpPointOnCurve3d::setCurve(const ZyGeImpCurve3d& curve, bool link) {
  attach(&curve, link);
  return *this;
}

ZyGeImpPointOnCurve3d& ZyGeImpPointOnCurve3d::setParameter(double param) {
  m_data.m_param = param;
  resetComputedData();
  notifyModified();
  return *this;
}

void ZyGeImpPointOnCurve3d::evaluateOrder(int order) const {
  // Without a curve (it was destroyed) the last cached values stand.
  if (m_pCurve == nullptr) return;
  // Counted against a caller's shared search allowance, if one is installed
  // on this thread (a thread-local read otherwise).
  static_cast<void>(zyge_search_work::charge(zyge_search_work::kEvaluationUnits));
  m_pCurve->evaluate(order, m_data, false);
}

ZyGePoint3d ZyGeImpPointOnCurve3d::point() const {
  if (!m_data.pointIsComputed()) evaluateOrder(0);
  return m_data.m_point;
}

ZyGePoint3d ZyGeImpPointOnCurve3d::point(double param) {
  setParameter(param);
  return point();
}

ZyGePoint3d ZyGeImpPointOnCurve3d::point(const ZyGeImpCurve3d& curve, double param) {
  setCurve(curve, true);
  return point(param);
}

ZyGeVector3d ZyGeImpPointOnCurve3d::deriv(int order) const {
  if (order < 1 || order > kMaxDerivOrder) return ZyGeVector3d::kIdentity;
  if (!m_data.derivIsComputed(order)) evaluateOrder(order);
  return m_data.m_deriv[order];
}

ZyGeVector3d ZyGeImpPointOnCurve3d::deriv(int order, double param) {
  setParameter(param);
  return deriv(order);
}

ZyGeVector3d ZyGeImpPointOnCurve3d::deriv(int order, const ZyGeImpCurve3d& curve, double param) {
  setCurve(curve, true);
  return deriv(order, param);
}

ZyGeImpPointOnCurve3d& ZyGeImpPointOnCurve3d::setPoint(double param, const ZyGePoint3d& point) {
  setParameter(param);
  m_data.setPoint(point);
  return *this;
}

bool ZyGeImpPointOnCurve3d::isSingular(const ZyGeTol& tol) const {
  return deriv(1).isZeroLength(tol);
}

bool ZyGeImpPointOnCurve3d::curvature(double& k) {
  ZyGeVector3d n;
  return curvature(k, n);
}

bool ZyGeImpPointOnCurve3d::curvature(double& k, ZyGeVector3d& n) {
  if (isSingular(ZyGeContext::gTol)) return false;
  const ZyGeVector3d d1 = deriv(1);
  const ZyGeVector3d d2 = deriv(2);
  // |d1| exceeds the vector tolerance here, so the powers cannot vanish.
  const double speed2 = d1.lengthSqrd();
  const double speed = d1.length();
  k = d1.crossProduct(d2).length() / (speed2 * speed);
  n = d2 - d1 * (d1.dotProduct(d2) / speed2);
  return true;
}

bool ZyGeImpPointOnCurve3d::curvature(double param, double& k) {
  setParameter(param);
  return curvature(k);
}

bool ZyGeImpPointOnCurve3d::curvature(double param, double& k, ZyGeVector3d& n) {
  setParameter(param);
  return curvature(k, n);
}

void ZyGeImpPointOnCurve3d::resetComputedData() noexcept {
  m_data.m_computedMask = 0;
  if (m_data.m_pEvalData != nullptr) m_data.m_pEvalData->setMask(0);
}

void ZyGeImpPointOnCurve3d::deleteTransform() noexcept {
  if (m_data.m_pTransform == nullptr) return;
  delete m_data.m_pTransform;
  m_data.m_pTransform = nullptr;
  deleteEvalData();
}

void ZyGeImpPointOnCurve3d::deleteEvalData() noexcept {
  delete m_data.m_pEvalData;
  m_data.m_pEvalData = nullptr;
  m_data.m_computedMask = 0;
}

bool ZyGeImpPointOnCurve3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (id == (asPublic ? type(true) : ZyGe::kPointOnCurve3d)) return true;
  return ZyGeImpPointEnt3d::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeImpPointOnCurve3d::type(bool asPublic) const {
  if (!asPublic) return ZyGe::kPointOnCurve3d;
  return static_cast<ZyGe::EntityId>(entityTag < 0 ? -entityTag : entityTag);
}

ZyGeImpPointOnCurve3d* ZyGeImpPointOnCurve3d::copy() const {
  return new ZyGeImpPointOnCurve3d(*this);
}

bool ZyGeImpPointOnCurve3d::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  if (other.type(true) != type(true) || !other.isKindOf(ZyGe::kPointOnCurve3d, false)) {
    return false;
  }
  const auto& o = static_cast<const ZyGeImpPointOnCurve3d&>(other);
  if (m_pCurve != o.m_pCurve) {
    if (m_pCurve == nullptr || o.m_pCurve == nullptr) return false;
    if (!m_pCurve->isEqualTo(*o.m_pCurve, tol)) return false;
  }
  const ZyGeMatrix3d* a = m_data.m_pTransform;
  const ZyGeMatrix3d* b = o.m_data.m_pTransform;
  if (a != b) {
    if (a == nullptr || b == nullptr) return false;
    if (!a->isEqualTo(*b, ZyGeContext::gTol)) return false;
  }
  return point().isEqualTo(o.point(), tol);
}

ZyGeImpEntity3d& ZyGeImpPointOnCurve3d::transformBy(const ZyGeMatrix3d& m) {
  if (m_data.m_pTransform != nullptr) {
    *m_data.m_pTransform = m * *m_data.m_pTransform;  // m applies after the old transform
  } else {
    m_data.m_pTransform = new ZyGeMatrix3d(m);
  }
  deleteEvalData();
  notifyTransformed(m);
  return *this;
}

void ZyGeImpPointOnCurve3d::eventModified(const ZyGeLink& /*link*/) { deleteEvalData(); }

void ZyGeImpPointOnCurve3d::eventDeleted(const ZyGeLink& link) {
  if (m_pCurve == nullptr || link.member != static_cast<const ZyGeImpObject*>(m_pCurve)) return;
  // The dying curve removes the link itself once the notification is over;
  // the cursor must not reach for it again (setCurve, copies, destructor).
  m_pCurve = nullptr;
  m_linked = false;
  resetComputedData();
}
