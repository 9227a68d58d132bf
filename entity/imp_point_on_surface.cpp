// The point-on-surface cursor and its evaluation record.
#include "zyge_imp_planar.h"
#include "zyge_imp_surface.h"
#include "zyge_matrix3d.h"

namespace {

// The slot layout below depends on this limit: with a third order, uEntry(3) would be 2, the slot
// that vEntry(1) already uses.
constexpr int kMaxPartialOrder = 2;  // the record caches partials of orders 1 and 2

// Callers test this before they form an entry, because order 0 would give uEntry a result of -1,
// which is neither a valid index nor a valid shift count.
bool isPartialOrder(int order) noexcept { return order >= 1 && order <= kMaxPartialOrder; }

// Bits and entries of the partials: u of order k is entry (bit) k - 1, v of
// order k entry (bit) k + 1.
int uEntry(int order) noexcept { return order - 1; }
// With orders 1 and 2, u takes slots 0 and 1 and v takes slots 2 and 3, which fills the four
// entries of m_partials.
int vEntry(int order) noexcept { return order + 1; }
// Entry 3, the second v partial, gives the mask value 8. Bit 0 is the first u partial here, while
// in the curve record bit 0 stands for the point.
std::uint16_t entryBit(int entry) noexcept {
  return static_cast<std::uint16_t>(1u << static_cast<unsigned>(entry));
}

}  // namespace

// ---------------------------------------------------------------------------
// ZyGeEvaluatorDataSurface

ZyGeEvaluatorDataSurface::~ZyGeEvaluatorDataSurface() = default;

// ---------------------------------------------------------------------------
// ZyGePointOnSurfaceData

ZyGePointOnSurfaceData::ZyGePointOnSurfaceData() noexcept
    : m_param(0.0, 0.0), m_pTransform(nullptr), m_pEvalData(nullptr), m_computedMask(0) {}

// The record owns its transform, so the copy gets its own matrix and both destructors can delete.
// The mask is copied with the values, so what the source had computed needs no new evaluation
// here.
ZyGePointOnSurfaceData::ZyGePointOnSurfaceData(const ZyGePointOnSurfaceData& other)
    : m_param(other.m_param),
      m_pTransform(other.m_pTransform != nullptr ? new ZyGeMatrix3d(*other.m_pTransform) : nullptr),
      m_pEvalData(nullptr),
      m_point(other.m_point),
      m_mixedPartial(other.m_mixedPartial),
      m_normal(other.m_normal),
      m_computedMask(other.m_computedMask) {
  for (int i = 0; i < 4; ++i) m_partials[i] = other.m_partials[i];
}

ZyGePointOnSurfaceData& ZyGePointOnSurfaceData::operator=(const ZyGePointOnSurfaceData& other) {
  if (this == &other) return *this;
  // The copy of the transform is made first, so that a failed allocation
  // leaves this record as it was.
  ZyGeMatrix3d* transform =
      other.m_pTransform != nullptr ? new ZyGeMatrix3d(*other.m_pTransform) : nullptr;
  delete m_pTransform;
  delete m_pEvalData;
  // Evaluator data is not shared between records, since both would delete it. The pointer stays
  // null here until setEvalData installs another one.
  m_pEvalData = nullptr;
  m_pTransform = transform;
  m_param = other.m_param;
  m_point = other.m_point;
  for (int i = 0; i < 4; ++i) m_partials[i] = other.m_partials[i];
  m_mixedPartial = other.m_mixedPartial;
  m_normal = other.m_normal;
  m_computedMask = other.m_computedMask;
  return *this;
}

ZyGePointOnSurfaceData::~ZyGePointOnSurfaceData() {
  delete m_pTransform;
  delete m_pEvalData;
}

// Takes ownership of data and frees what was held before. Passing the pointer already held must do
// nothing, or the object would be deleted and then kept. m_computedMask is left as it was.
void ZyGePointOnSurfaceData::setEvalData(ZyGeEvaluatorDataSurface* data) noexcept {
  if (data == m_pEvalData) return;
  delete m_pEvalData;
  m_pEvalData = data;
}

// Returns the stored value without looking at the mask, so a caller who needs a current value
// checks uDerivIsComputed first. An order other than 1 or 2 yields the shared constant.
const ZyGeVector3d& ZyGePointOnSurfaceData::uDeriv(int order) const noexcept {
  return isPartialOrder(order) ? m_partials[uEntry(order)] : ZyGeVector3d::kIdentity;
}

const ZyGeVector3d& ZyGePointOnSurfaceData::vDeriv(int order) const noexcept {
  return isPartialOrder(order) ? m_partials[vEntry(order)] : ZyGeVector3d::kIdentity;
}

// The setters go through here so that the record and its evaluator data agree on which values are
// present. resetComputedData clears the same two masks together.
void ZyGePointOnSurfaceData::markComputed(std::uint16_t bits) noexcept {
  m_computedMask |= bits;
  if (m_pEvalData != nullptr) m_pEvalData->setMask(m_pEvalData->mask() | bits);
}

void ZyGePointOnSurfaceData::setPoint(const ZyGePoint3d& point) noexcept {
  m_point = point;
  markComputed(kPointBit);
}

// An order outside 1 and 2 is dropped silently and sets no bit. Order 2 writes m_partials[1] and
// sets mask value 2.
void ZyGePointOnSurfaceData::setUDeriv(int order, const ZyGeVector3d& deriv) noexcept {
  if (!isPartialOrder(order)) return;
  m_partials[uEntry(order)] = deriv;
  markComputed(entryBit(uEntry(order)));
}

// Order 1 writes m_partials[2] and sets mask value 4, which leaves the u slots alone.
void ZyGePointOnSurfaceData::setVDeriv(int order, const ZyGeVector3d& deriv) noexcept {
  if (!isPartialOrder(order)) return;
  m_partials[vEntry(order)] = deriv;
  markComputed(entryBit(vEntry(order)));
}

void ZyGePointOnSurfaceData::setMixedPartial(const ZyGeVector3d& deriv) noexcept {
  m_mixedPartial = deriv;
  markComputed(kMixedPartialBit);
}

void ZyGePointOnSurfaceData::setNormal(const ZyGeVector3d& normal) noexcept {
  m_normal = normal;
  markComputed(kNormalBit);
}

// The range test comes first and short-circuits, so entryBit is not asked to shift by a negative
// count.
bool ZyGePointOnSurfaceData::uDerivIsComputed(int order) const noexcept {
  return isPartialOrder(order) && (m_computedMask & entryBit(uEntry(order))) != 0;
}

bool ZyGePointOnSurfaceData::vDerivIsComputed(int order) const noexcept {
  return isPartialOrder(order) && (m_computedMask & entryBit(vEntry(order))) != 0;
}

// ---------------------------------------------------------------------------
// ZyGeImpPointOnSurface

ZyGeImpPointOnSurface::ZyGeImpPointOnSurface() : m_pSurface(nullptr), m_data() {
  entityTag = ZyGe::kPointOnSurface;
  // The plane is a shared static object that the cursor links to but does not own, so the
  // destructor removes the link and deletes no surface.
  attach(&ZyGeImpPlanarEnt::kXYPlane);
}

ZyGeImpPointOnSurface::ZyGeImpPointOnSurface(const ZyGeImpSurface& surface)
    : m_pSurface(nullptr), m_data() {
  entityTag = ZyGe::kPointOnSurface;
  attach(&surface);
}

ZyGeImpPointOnSurface::ZyGeImpPointOnSurface(const ZyGeImpSurface& surface, const ZyGePoint2d& uv)
    : m_pSurface(nullptr), m_data() {
  entityTag = ZyGe::kPointOnSurface;
  attach(&surface);
  setParameter(uv);
}

ZyGeImpPointOnSurface::ZyGeImpPointOnSurface(const ZyGeImpPointOnSurface& other)
    : ZyGeImpPointEnt3d(other), m_pSurface(nullptr), m_data() {
  // Must come before the data copy, because attach clears the mask and deletes the transform. If
  // the source has lost its surface, attach(nullptr) returns at once and the cached values are
  // still copied.
  attach(other.m_pSurface);
  m_data = other.m_data;  // (u, v), values, mask, transform copy; no evaluator data
}

ZyGeImpPointOnSurface::~ZyGeImpPointOnSurface() {
  // deleteTransform drops the evaluator data only if there was a transform, hence the second call.
  // Both null their pointers, so the destructor of m_data, which runs after this body, deletes
  // nothing twice.
  deleteTransform();
  deleteEvalData();
  // After eventDeleted the surface pointer is null and the link went with it.
  if (m_pSurface != nullptr) removeLink(*m_pSurface, kLinkPointOnSurface);
  m_pSurface = nullptr;
}

ZyGeImpPointOnSurface& ZyGeImpPointOnSurface::operator=(const ZyGeImpPointOnSurface& other) {
  // Self-assignment would free the transform it is about to copy.
  if (this == &other) return *this;
  ZyGeImpPointEnt3d::operator=(other);
  // attach returns at once when both cursors are on the same surface, so the old transform and
  // cached values are cleared here and not left to it.
  deleteTransform();
  deleteEvalData();
  attach(other.m_pSurface);
  m_data = other.m_data;
  // attach may already have notified, but that was before the new data arrived. This call tells
  // dependents once the record is complete.
  notifyModified();
  return *this;
}

// Moves the cursor's link from the old surface to the new one and drops what was derived from the
// old one. m_param is kept, so the same (u, v) is then evaluated on the new surface.
void ZyGeImpPointOnSurface::attach(const ZyGeImpSurface* surface) {
  // Setting the surface already held changes nothing: the link, the transform and the cached
  // values stay, and no notification goes out.
  if (surface == m_pSurface) return;
  if (m_pSurface != nullptr) removeLink(*m_pSurface, kLinkPointOnSurface);
  m_pSurface = nullptr;
  // The built-in table always has the kind; should it ever be missing, the
  // cursor stays without a surface rather than hold one whose destruction it
  // would not hear of.
  if (surface != nullptr && createLink(*surface, kLinkPointOnSurface)) m_pSurface = surface;
  delete m_data.m_pEvalData;
  m_data.m_pEvalData = nullptr;
  delete m_data.m_pTransform;
  m_data.m_pTransform = nullptr;
  m_data.m_computedMask = 0;
  notifyModified();
}

ZyGeImpPointOnSurface& ZyGeImpPointOnSurface::setSurface(const ZyGeImpSurface& surface) {
  attach(&surface);
  return *this;
}

// Clears the cached values even if uv equals the old parameter. The transform and the evaluator
// data object survive, the latter with an empty mask.
ZyGeImpPointOnSurface& ZyGeImpPointOnSurface::setParameter(const ZyGePoint2d& uv) {
  m_data.m_param = uv;
  resetComputedData();
  notifyModified();
  return *this;
}

// The const queries fill their cache through this call. They read m_data straight afterwards
// without testing the mask again, so they rely on evaluate to store the requested order there.
void ZyGeImpPointOnSurface::evaluateOrder(int order) const {
  // Without a surface (it was destroyed) the last cached values stand.
  if (m_pSurface != nullptr) m_pSurface->evaluate(order, m_data, false);
}

ZyGePoint3d ZyGeImpPointOnSurface::point() const {
  if (!m_data.pointIsComputed()) evaluateOrder(0);
  return m_data.m_point;
}

// Moves the cursor as well as answering: later queries without a parameter use this uv. The other
// overloads that take uv do the same.
ZyGePoint3d ZyGeImpPointOnSurface::point(const ZyGePoint2d& uv) {
  setParameter(uv);
  return point();
}

// If the cursor is already on this surface, setSurface does nothing, and it is the setParameter
// call inside point(uv) that discards the stale values.
ZyGePoint3d ZyGeImpPointOnSurface::point(const ZyGeImpSurface& surface, const ZyGePoint2d& uv) {
  setSurface(surface);
  return point(uv);
}

// The normal has its own mask bit and its own evaluator call, apart from evaluateOrder. With no
// surface, the last stored vector is returned.
ZyGeVector3d ZyGeImpPointOnSurface::normal() const {
  if (!m_data.normalIsComputed() && m_pSurface != nullptr) m_pSurface->evalNormal(m_data);
  return m_data.m_normal;
}

ZyGeVector3d ZyGeImpPointOnSurface::normal(const ZyGePoint2d& uv) {
  setParameter(uv);
  return normal();
}

ZyGeVector3d ZyGeImpPointOnSurface::normal(const ZyGeImpSurface& surface, const ZyGePoint2d& uv) {
  setSurface(surface);
  return normal(uv);
}

// An invalid order is answered before the surface is touched. For order 1 the test looks at bit 0,
// and a miss evaluates the surface at order 1.
ZyGeVector3d ZyGeImpPointOnSurface::uDeriv(int order) const {
  if (!isPartialOrder(order)) return ZyGeVector3d::kIdentity;
  if (!m_data.uDerivIsComputed(order)) evaluateOrder(order);
  return m_data.m_partials[uEntry(order)];
}

ZyGeVector3d ZyGeImpPointOnSurface::uDeriv(int order, const ZyGePoint2d& uv) {
  setParameter(uv);
  return uDeriv(order);
}

ZyGeVector3d ZyGeImpPointOnSurface::uDeriv(int order, const ZyGeImpSurface& surface,
                                           const ZyGePoint2d& uv) {
  setSurface(surface);
  return uDeriv(order, uv);
}

ZyGeVector3d ZyGeImpPointOnSurface::vDeriv(int order) const {
  if (!isPartialOrder(order)) return ZyGeVector3d::kIdentity;
  if (!m_data.vDerivIsComputed(order)) evaluateOrder(order);
  return m_data.m_partials[vEntry(order)];
}

ZyGeVector3d ZyGeImpPointOnSurface::vDeriv(int order, const ZyGePoint2d& uv) {
  setParameter(uv);
  return vDeriv(order);
}

ZyGeVector3d ZyGeImpPointOnSurface::vDeriv(int order, const ZyGeImpSurface& surface,
                                           const ZyGePoint2d& uv) {
  setSurface(surface);
  return vDeriv(order, uv);
}

// The mixed partial is a second-order derivative, so a miss asks for order 2.
ZyGeVector3d ZyGeImpPointOnSurface::mixedPartial() const {
  if (!m_data.mixedPartialIsComputed()) evaluateOrder(2);
  return m_data.m_mixedPartial;
}

ZyGeVector3d ZyGeImpPointOnSurface::mixedPartial(const ZyGePoint2d& uv) {
  setParameter(uv);
  return mixedPartial();
}

ZyGeVector3d ZyGeImpPointOnSurface::mixedPartial(const ZyGeImpSurface& surface,
                                                 const ZyGePoint2d& uv) {
  setSurface(surface);
  return mixedPartial(uv);
}

ZyGeVector3d ZyGeImpPointOnSurface::tangentVector(const ZyGeVector2d& duv) const {
  const ZyGeVector3d su = uDeriv(1);
  const ZyGeVector3d sv = vDeriv(1);
  // This is the chain rule for a step in the parameter plane: duv = (2, -1) gives 2 * Su - Sv. The
  // result is not normalised.
  return su * duv.x + sv * duv.y;
}

ZyGeVector3d ZyGeImpPointOnSurface::tangentVector(const ZyGeVector2d& duv, const ZyGePoint2d& uv) {
  setParameter(uv);
  return tangentVector(duv);
}

ZyGeVector3d ZyGeImpPointOnSurface::tangentVector(const ZyGeVector2d& duv,
                                                  const ZyGeImpSurface& surface,
                                                  const ZyGePoint2d& uv) {
  setSurface(surface);
  return tangentVector(duv, uv);
}

ZyGeVector2d ZyGeImpPointOnSurface::inverseTangentVector(const ZyGeVector3d& w) const {
  // The normal equations of du * Su + dv * Sv = w: the Gram matrix of the
  // first partials against (w . Su, w . Sv), solved by Cramer's rule.
  const ZyGeVector3d su = uDeriv(1);
  // Example: Su = (2, 0, 0), Sv = (1, 1, 0) and w = (5, 1, 3) give a = 4, b = 2, c = 2, p = 10 and
  // q = 6.
  const ZyGeVector3d sv = vDeriv(1);
  const double a = su.dotProduct(su);
  const double b = su.dotProduct(sv);
  const double c = sv.dotProduct(sv);
  const double p = w.dotProduct(su);
  const double q = w.dotProduct(sv);
  // By Lagrange's identity this is the squared length of Su x Sv; the example gives 4 * 2 - 2 * 2
  // = 4.
  const double det = a * c - b * b;
  // The example gives du = (20 - 12) / 4 = 2 and dv = (24 - 20) / 4 = 1, and 2 * Su + Sv is (5, 1,
  // 0). The part of w along the normal, here 3, drops out, so the result is a least-squares fit.
  return ZyGeVector2d((p * c - q * b) / det, (a * q - p * b) / det);
}

ZyGeVector2d ZyGeImpPointOnSurface::inverseTangentVector(const ZyGeVector3d& w,
                                                         const ZyGePoint2d& uv) {
  setParameter(uv);
  return inverseTangentVector(w);
}

ZyGeVector2d ZyGeImpPointOnSurface::inverseTangentVector(const ZyGeVector3d& w,
                                                         const ZyGeImpSurface& surface,
                                                         const ZyGePoint2d& uv) {
  setSurface(surface);
  return inverseTangentVector(w, uv);
}

ZyGeImpPointOnSurface& ZyGeImpPointOnSurface::setPoint(const ZyGePoint2d& uv,
                                                       const ZyGePoint3d& point) {
  // Must precede the store, since it clears the mask and would wipe the point's bit. Afterwards
  // point() returns the given point without evaluating, while partials and normal are still
  // computed on demand.
  setParameter(uv);
  m_data.setPoint(point);
  return *this;
}

// Marks the values stale but leaves them in the record, along with the transform and the evaluator
// data object. deleteEvalData goes further and frees that object.
void ZyGeImpPointOnSurface::resetComputedData() noexcept {
  m_data.m_computedMask = 0;
  if (m_data.m_pEvalData != nullptr) m_data.m_pEvalData->setMask(0);
}

void ZyGeImpPointOnSurface::deleteTransform() noexcept {
  // With no transform, the cached values still hold and are kept. Otherwise they go together with
  // the transform they were computed under.
  if (m_data.m_pTransform == nullptr) return;
  delete m_data.m_pTransform;
  m_data.m_pTransform = nullptr;
  deleteEvalData();
}

void ZyGeImpPointOnSurface::deleteEvalData() noexcept {
  delete m_data.m_pEvalData;
  m_data.m_pEvalData = nullptr;
  m_data.m_computedMask = 0;
}

bool ZyGeImpPointOnSurface::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (id == ZyGe::kPointOnSurface) return true;
  return ZyGeImpPointEnt3d::isKindOf(id, asPublic);
}

// Both forms of the query give the same id, so the type comparison in isEqualTo is exact for this
// class.
ZyGe::EntityId ZyGeImpPointOnSurface::type(bool /*asPublic*/) const {
  return ZyGe::kPointOnSurface;
}

ZyGeImpPointOnSurface* ZyGeImpPointOnSurface::copy() const {
  // The caller owns the result, which carries its own link to the same surface.
  return new ZyGeImpPointOnSurface(*this);
}

// The parameters are not compared: two cursors with different (u, v) are equal if surfaces,
// transforms and resulting points match, as can happen on the seam of a closed surface.
bool ZyGeImpPointOnSurface::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  if (other.type(true) != type(true) || !other.isKindOf(ZyGe::kPointOnSurface, false)) {
    return false;
  }
  const auto& o = static_cast<const ZyGeImpPointOnSurface&>(other);
  if (m_pSurface != o.m_pSurface) {
    if (m_pSurface == nullptr || o.m_pSurface == nullptr) return false;
    if (!m_pSurface->isEqualTo(*o.m_pSurface, tol)) return false;
  }
  const ZyGeMatrix3d* a = m_data.m_pTransform;
  const ZyGeMatrix3d* b = o.m_data.m_pTransform;
  // Records do not share transforms, so equal pointers here mean that both are null. A cursor with
  // a transform differs from one without, even if that transform is the identity.
  if (a != b) {
    if (a == nullptr || b == nullptr) return false;
    if (!a->isEqualTo(*b, ZyGeContext::gTol)) return false;
  }
  // May evaluate both surfaces and fill both caches, so it comes after the cheaper tests.
  return point().isEqualTo(o.point(), tol);
}

// The surface itself is not changed: the matrix is accumulated in the cursor's record, which is
// handed to the surface at evaluation.
ZyGeImpEntity3d& ZyGeImpPointOnSurface::transformBy(const ZyGeMatrix3d& m) {
  if (m_data.m_pTransform != nullptr) {
    *m_data.m_pTransform = m * *m_data.m_pTransform;  // m applies after the old transform
  } else {
    m_data.m_pTransform = new ZyGeMatrix3d(m);
  }
  // The cached values belong to the previous transform and must be computed again.
  deleteEvalData();
  // Dependents receive the new step m, not the accumulated matrix.
  notifyTransformed(m);
  return *this;
}

// The surface changed shape, so the values and the evaluator data no longer apply. Parameter and
// transform stay, and the next query evaluates afresh.
void ZyGeImpPointOnSurface::eventModified(const ZyGeLink& /*link*/) { deleteEvalData(); }

void ZyGeImpPointOnSurface::eventDeleted(const ZyGeLink& link) {
  // Deletion of some other linked object must not detach the cursor, so the link has to name the
  // current surface.
  if (m_pSurface == nullptr || link.member != static_cast<const ZyGeImpObject*>(m_pSurface)) {
    return;
  }
  // The dying surface removes the link itself once the notification is over;
  // the cursor must not reach for it again (setSurface, copies, destructor).
  m_pSurface = nullptr;
  // Clears the mask but not the values. A later point() finds no surface to evaluate and returns
  // the last stored point.
  resetComputedData();
}
