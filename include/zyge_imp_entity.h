// ZyGeImpEntity3d: base of every implementation entity. On top of the links
// of ZyGeImpObject it records which public handle carries the object and as
// what kind, and gives the rigid and scaling transforms a generic form on top
// of the one pure transformBy.
#ifndef ZYGE_IMP_ENTITY_H
#define ZYGE_IMP_ENTITY_H

#include <cstdint>

#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_object.h"

class ZyGeImpPlanarEnt;

class ZYGE_API ZyGeImpEntity3d : public ZyGeImpObject {
 public:
  // The entity tag is left at 0 for the derived constructor, which sets its
  // own 3D id.
  ZyGeImpEntity3d() noexcept;
  // A fresh object part (no links) and no handle; the tag is copied.
  ZyGeImpEntity3d(const ZyGeImpEntity3d& other) noexcept;
  // Copies the entity tag only: links and the recorded handle stay.
  ZyGeImpEntity3d& operator=(const ZyGeImpEntity3d& other) noexcept;

  // Frees a handle made by entity2d(true) / entity3d(true), detaches any
  // other recorded view, then the object part announces the deletion.
  ~ZyGeImpEntity3d() override;

  // ---- Virtual operations, slots 3 to 17 (after the two destructors) ------
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  // type(bool) stays pure; copy() narrows to an entity.
  ZyGeImpEntity3d* copy() const override = 0;
  // eventModified .. eventSetInterval: those of ZyGeImpObject.

  virtual bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const = 0;
  // isEqualTo with the same arguments.
  virtual bool isGeometricallyEqual(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const;
  // Applies the matrix to the definition and calls notifyTransformed.
  virtual ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) = 0;
  // The next four go through transformBy.
  virtual ZyGeImpEntity3d& translateBy(const ZyGeVector3d& vector);
  virtual ZyGeImpEntity3d& rotateBy(double angle, const ZyGeVector3d& axis,
                                    const ZyGePoint3d& point);
  virtual ZyGeImpEntity3d& mirror(const ZyGeImpPlanarEnt& plane);
  virtual ZyGeImpEntity3d& scaleBy(double factor, const ZyGePoint3d& point);
  virtual bool isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const = 0;

  // ---- Non-virtual -----------------------------------------------------------
  // isEqualTo with ZyGeContext::gTol.
  bool operator==(const ZyGeImpEntity3d& other) const;
  bool operator!=(const ZyGeImpEntity3d& other) const;

  // The recorded handle. With `create` and none recorded, a view handle is
  // made, recorded and owned by this object: it dies with the object and the
  // caller must not delete it.
  ZyGeEntity3d* entity3d(bool create) const;
  ZyGeEntity2d* entity2d(bool create) const;
  // A view of this object built in the caller's storage.
  operator ZyGeEntity3d() const;

  // ---- Handle bookkeeping (the handle frame's side) ---------------------------
  // An owning handle (constructor from a pointer, copy, move, pre-init build)
  // records itself. The view that this object made and owns stays recorded,
  // since ownsHandle speaks for that handle only.
  void recordOwner(const ZyGeEntity3d* owner) const noexcept;
  void recordOwner(const ZyGeEntity2d* owner) const noexcept;
  // A view records itself, and takes over the entity tag (3D: type(true),
  // 2D: minus it), only when no handle is recorded: a temporary view must not
  // displace the owner, and a view that records itself removes the record
  // again when it dies (forgetHandle).
  void recordView(const ZyGeEntity3d* view) const;
  void recordView(const ZyGeEntity2d* view) const;
  // Drops the record when it names `h` and this object does not own it; for a
  // handle that stops carrying this object.
  void forgetHandle(const void* h) const noexcept;
  // The recorded handle as an address; whether it is a 2D handle.
  const void* recordedHandle() const noexcept { return handle; }
  bool recordedHandleIs2d() const noexcept { return m_handleIs2d; }

  // ---- Fields ----------------------------------------------------------------
  // The public handle (ZyGeEntity2d or ZyGeEntity3d) that owns or views this
  // object; null when none is recorded. Written through the members above.
  mutable void* handle;
  // The public kind: the 3D id, or the 2D id negated under a 2D handle.
  mutable std::int16_t entityTag;
  // Set when entity2d(true) / entity3d(true) made the recorded handle, which
  // this object then deletes.
  mutable bool ownsHandle;

 private:
  // Whether `handle` is a ZyGeEntity2d (kept in the tail padding, so the
  // layout of the three fields above is unchanged).
  mutable bool m_handleIs2d;
};

static_assert(sizeof(ZyGeImpObject) == 2 * sizeof(void*), "vtable pointer and link header");
static_assert(sizeof(ZyGeImpEntity3d) == sizeof(ZyGeImpObject) + 2 * sizeof(void*),
              "handle, 16-bit tag and flag after the object part");

#endif
