// The point-entity base and the plain position.
#include "zyge_imp_point.h"
#include "zyge_matrix3d.h"

// ---------------------------------------------------------------------------
// ZyGeImpPointEnt3d

bool ZyGeImpPointEnt3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  // A negative tag marks an object recorded through a ZyGeEntity2d view, so the public query then
  // answers kPointEnt2d; a non-public query gives kPointEnt3d whatever the sign.
  const ZyGe::EntityId own = (asPublic && entityTag < 0) ? ZyGe::kPointEnt2d : ZyGe::kPointEnt3d;
  if (id == own) return true;
  return ZyGeImpEntity3d::isKindOf(id, asPublic);
}

bool ZyGeImpPointEnt3d::isOn(const ZyGePoint3d& p, const ZyGeTol& tol) const {
  return point().isEqualTo(p, tol);
}

// ---------------------------------------------------------------------------
// ZyGeImpPosition3d

ZyGeImpPosition3d::ZyGeImpPosition3d() noexcept : m_point(0.0, 0.0, 0.0) {
  entityTag = ZyGe::kPosition3d;
}

ZyGeImpPosition3d::ZyGeImpPosition3d(const ZyGePoint3d& point) noexcept : m_point(point) {
  entityTag = ZyGe::kPosition3d;
}

ZyGeImpPosition3d::ZyGeImpPosition3d(double x, double y, double z) noexcept : m_point(x, y, z) {
  entityTag = ZyGe::kPosition3d;
}

// The base copies the tag with its sign but leaves the handle null, so a copy starts without a
// recorded view or owner.
ZyGeImpPosition3d::ZyGeImpPosition3d(const ZyGeImpPosition3d& other) noexcept
    : ZyGeImpPointEnt3d(other), m_point(other.m_point) {}

ZyGeImpPosition3d::~ZyGeImpPosition3d() = default;

ZyGeImpPosition3d& ZyGeImpPosition3d::operator=(const ZyGeImpPosition3d& other) {
  ZyGeImpPointEnt3d::operator=(other);
  m_point = other.m_point;
  // Sent after tag and point are both stored, so linked objects that read this one in their
  // callback see the new state.
  notifyModified();
  return *this;
}

bool ZyGeImpPosition3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (id == (asPublic ? type(true) : ZyGe::kPosition3d)) return true;
  return ZyGeImpPointEnt3d::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeImpPosition3d::type(bool asPublic) const {
  if (!asPublic) return ZyGe::kPosition3d;
  // Dropping the sign keeps recordView stable: a tag of -5 gives type 5, which a 2d view stores as
  // -5 again.
  return static_cast<ZyGe::EntityId>(entityTag < 0 ? -entityTag : entityTag);
}

ZyGeImpPosition3d* ZyGeImpPosition3d::copy() const { return new ZyGeImpPosition3d(*this); }

bool ZyGeImpPosition3d::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  // The kind test must pass before the cast below; comparing public types ignores the tag's sign.
  if (other.type(true) != type(true) || !other.isKindOf(ZyGe::kPosition3d, false)) return false;
  return m_point.isEqualTo(static_cast<const ZyGeImpPosition3d&>(other).m_point, tol);
}

ZyGeImpEntity3d& ZyGeImpPosition3d::transformBy(const ZyGeMatrix3d& matrix) {
  m_point.transformBy(matrix);
  notifyTransformed(matrix);
  return *this;
}

ZyGeImpEntity3d& ZyGeImpPosition3d::translateBy(const ZyGeVector3d& vector) {
  // Adds the vector directly instead of going through transformBy; the matrix is built just for
  // the notification.
  m_point += vector;
  notifyTransformed(ZyGeMatrix3d::translation(vector));
  return *this;
}

bool ZyGeImpPosition3d::isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  return m_point.isEqualTo(point, tol);
}

ZyGePoint3d ZyGeImpPosition3d::point() const { return m_point; }

ZyGeImpPosition3d& ZyGeImpPosition3d::set(const ZyGePoint3d& point) {
  m_point = point;
  notifyModified();
  return *this;
}

ZyGeImpPosition3d& ZyGeImpPosition3d::set(double x, double y, double z) {
  // Delegates so that one change sends one notification.
  return set(ZyGePoint3d(x, y, z));
}
