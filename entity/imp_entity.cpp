// The implementation entity base: handle record, kind chain and the generic
// rigid and scaling transforms.
#include "zyge_imp_entity.h"

#include <new>

#include "zyge_entity.h"
#include "zyge_imp_planar.h"
#include "zyge_matrix3d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

ZyGeImpEntity3d::ZyGeImpEntity3d() noexcept
    : ZyGeImpObject(), handle(nullptr), entityTag(0), ownsHandle(false), m_handleIs2d(false) {}

ZyGeImpEntity3d::ZyGeImpEntity3d(const ZyGeImpEntity3d& other) noexcept
    : ZyGeImpObject(other),
      handle(nullptr),
      entityTag(other.entityTag),
      ownsHandle(false),
      m_handleIs2d(false) {}

ZyGeImpEntity3d& ZyGeImpEntity3d::operator=(const ZyGeImpEntity3d& other) noexcept {
  entityTag = other.entityTag;
  return *this;
}

ZyGeImpEntity3d::~ZyGeImpEntity3d() {
  if (handle != nullptr) {
    void* const h = handle;
    const bool owned = ownsHandle;
    const bool is2d = m_handleIs2d;
    // Cleared first, so that the handle's destructor finds no record to drop.
    handle = nullptr;
    ownsHandle = false;
    if (owned) {
      // Our own view: mark it as a view so that it leaves this object alone,
      // then destroy and free it.
      if (is2d) {
        auto* view = static_cast<ZyGeEntity2d*>(h);
        view->ownershipTag = zyge_handle_detail::kViews;
        view->~ZyGeEntity2d();
        ::operator delete(view);
      } else {
        auto* view = static_cast<ZyGeEntity3d*>(h);
        view->ownershipTag = zyge_handle_detail::kViews;
        view->~ZyGeEntity3d();
        ::operator delete(view);
      }
    } else if (is2d) {
      // A view that outlives its object must not reach back into this dead
      // object when it dies; an owner is deleting us and clears itself.
      auto* other = static_cast<ZyGeEntity2d*>(h);
      if (other->ownershipTag < 1 && other->imp == this) other->imp = nullptr;
    } else {
      auto* other = static_cast<ZyGeEntity3d*>(h);
      if (other->ownershipTag < 1 && other->imp == this) other->imp = nullptr;
    }
  }
  // ~ZyGeImpObject announces the deletion and removes every link.
}

bool ZyGeImpEntity3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  const ZyGe::EntityId own = (asPublic && entityTag < 0) ? ZyGe::kEntity2d : ZyGe::kEntity3d;
  if (id == own) return true;
  return ZyGeImpObject::isKindOf(id, asPublic);
}

bool ZyGeImpEntity3d::isGeometricallyEqual(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  return isEqualTo(other, tol);
}

ZyGeImpEntity3d& ZyGeImpEntity3d::translateBy(const ZyGeVector3d& vector) {
  return transformBy(ZyGeMatrix3d::translation(vector));
}

ZyGeImpEntity3d& ZyGeImpEntity3d::rotateBy(double angle, const ZyGeVector3d& axis,
                                           const ZyGePoint3d& point) {
  return transformBy(ZyGeMatrix3d::rotation(angle, axis, point));
}

ZyGeImpEntity3d& ZyGeImpEntity3d::mirror(const ZyGeImpPlanarEnt& plane) {
  // The reflection in the plane from its orthonormal frame, as
  // ZyGeMatrix3d::setToMirroring(ZyGePlane) builds it. Read from the plane
  // object directly: no handle of the plane is made or recorded.
  ZyGePoint3d origin;
  ZyGeVector3d xAxis, yAxis;
  plane.getCoordSystem(origin, xAxis, yAxis);
  ZyGeMatrix3d matrix;
  matrix.setToMirroring(origin, xAxis, yAxis);
  return transformBy(matrix);
}

ZyGeImpEntity3d& ZyGeImpEntity3d::scaleBy(double factor, const ZyGePoint3d& point) {
  return transformBy(ZyGeMatrix3d::scaling(factor, point));
}

bool ZyGeImpEntity3d::operator==(const ZyGeImpEntity3d& other) const {
  return isEqualTo(other, ZyGeContext::gTol);
}

bool ZyGeImpEntity3d::operator!=(const ZyGeImpEntity3d& other) const {
  return !isEqualTo(other, ZyGeContext::gTol);
}

ZyGeEntity3d* ZyGeImpEntity3d::entity3d(bool create) const {
  if (handle == nullptr && create) {
    auto* self = const_cast<ZyGeImpEntity3d*>(this);
    // The view constructor records the view and sets the tag to type(true).
    auto* view = new ZyGeEntity3d(*self, 0);
    ownsHandle = true;
    (void)view;
  }
  return static_cast<ZyGeEntity3d*>(handle);
}

ZyGeEntity2d* ZyGeImpEntity3d::entity2d(bool create) const {
  if (handle == nullptr && create) {
    auto* self = const_cast<ZyGeImpEntity3d*>(this);
    // The view constructor records the view and sets the tag to -type(true).
    auto* view = new ZyGeEntity2d(*self, 0);
    ownsHandle = true;
    (void)view;
  }
  return static_cast<ZyGeEntity2d*>(handle);
}

ZyGeImpEntity3d::operator ZyGeEntity3d() const {
  return ZyGeEntity3d(const_cast<ZyGeImpEntity3d&>(*this), 0);
}

void ZyGeImpEntity3d::recordOwner(const ZyGeEntity3d* owner) const noexcept {
  if (ownsHandle) return;
  handle = const_cast<ZyGeEntity3d*>(owner);
  m_handleIs2d = false;
}

void ZyGeImpEntity3d::recordOwner(const ZyGeEntity2d* owner) const noexcept {
  if (ownsHandle) return;
  handle = const_cast<ZyGeEntity2d*>(owner);
  m_handleIs2d = true;
}

void ZyGeImpEntity3d::recordView(const ZyGeEntity3d* view) const {
  if (handle != nullptr) return;
  handle = const_cast<ZyGeEntity3d*>(view);
  m_handleIs2d = false;
  entityTag = static_cast<std::int16_t>(type(true));
}

void ZyGeImpEntity3d::recordView(const ZyGeEntity2d* view) const {
  if (handle != nullptr) return;
  handle = const_cast<ZyGeEntity2d*>(view);
  m_handleIs2d = true;
  entityTag = static_cast<std::int16_t>(-type(true));
}

void ZyGeImpEntity3d::forgetHandle(const void* h) const noexcept {
  if (h != nullptr && handle == h && !ownsHandle) {
    handle = nullptr;
    m_handleIs2d = false;
  }
}
