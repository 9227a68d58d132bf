// ZyGeEntity2d and ZyGeEntity3d: the 16-byte roots of the public handle
// trees. A handle owns (tag 37) or views (tag -37) one implementation object;
// a destroyed handle carries tag 0. The handle classes derived from these add
// no fields and no virtual operations.
//
// Copies are deep (the object's virtual copy()). A move hands the object over
// only when source and target lie in the same storage class (stack-like or
// not, as zyIsStackAddress tells); across classes it copies.
//
// 2D handles carry 3D implementation objects in the plane z = 0 and mark them
// by a negative entity tag. A default 2D arc or segment handle holds the code
// 10 or 22 in place of an address until first use (the pre-init state);
// every 2D member builds the object first (ensureConstructed).
#ifndef ZYGE_ENTITY_H
#define ZYGE_ENTITY_H

#include <cstdint>

#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZyGeImpEntity3d;

namespace zyge_handle_detail {

constexpr int kOwns = 37;
constexpr int kViews = -37;
constexpr int kDestroyed = 0;

// A 2D arc or segment handle may hold the small code 10 or 22 in place of an
// address until first use; the code is read from the low 32 bits.
inline bool isPreInitCode(const ZyGeImpEntity3d* imp) noexcept {
  const auto low = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(imp));
  return low == 10u || low == 22u;
}

// The code stored in place of the object (upper 32 bits zero).
inline ZyGeImpEntity3d* preInitCode(ZyGe::EntityId kind) noexcept {
  return reinterpret_cast<ZyGeImpEntity3d*>(static_cast<std::uintptr_t>(kind));
}

}  // namespace zyge_handle_detail

// Builds the object of a 2D handle in the pre-init state: code 22 the unit
// segment (0,0)-(1,0), code 10 the unit circle, each from zyStackHeapAlloc
// placed by the handle, recorded on the handle and tagged -22 or -10. Any
// other value is left alone.
ZYGE_API void ensureConstructed(ZyGeImpEntity3d*& imp, const ZyGeEntity2d* handle);
// Whether the value is a pre-init code (10 or 22).
ZYGE_API bool isInPreInitState(ZyGeImpEntity3d* imp) noexcept;
// The public kind of a handle's value without building anything: the code
// itself, 0 for null, else the object's type(true).
ZYGE_API ZyGe::EntityId getType(ZyGeImpEntity3d* imp);

class ZYGE_API ZyGeEntity3d {
 public:
  // No object; owning tag (the first step of every concrete constructor).
  ZyGeEntity3d() noexcept : imp(nullptr), ownershipTag(zyge_handle_detail::kOwns) {}
  // Takes ownership: the object records this handle and its tag becomes
  // type(true).
  explicit ZyGeEntity3d(ZyGeImpEntity3d* object);
  // A view of an object owned elsewhere; the int is not used.
  ZyGeEntity3d(ZyGeImpEntity3d& object, int);
  // Owns a copy() of the source's object, with the source's entity tag.
  ZyGeEntity3d(const ZyGeEntity3d& other);
  // Same storage class: takes the object over (a view stays a view) and
  // leaves the source with no object and tag -37. Otherwise a copy.
  ZyGeEntity3d(ZyGeEntity3d&& other) noexcept;
  // An owner deletes its object through the virtual deleting destructor; a
  // view only removes its record from the object when it made one.
  ~ZyGeEntity3d();

  // Self-assignment changes nothing. The new copy is made before the old
  // object goes, so a failed copy leaves the handle as it was; a view leaves
  // the object it viewed alone and ends up owning its copy.
  ZyGeEntity3d& operator=(const ZyGeEntity3d& other);
  // Across storage classes the copy assignment; otherwise the owned object
  // is deleted and the source's taken over as by the move constructor.
  ZyGeEntity3d& operator=(ZyGeEntity3d&& other) noexcept;

  bool isKindOf(ZyGe::EntityId id) const;
  ZyGe::EntityId type() const;
  // A new heap handle owning a copy of the object; the caller deletes it.
  ZyGeEntity3d* copy() const;
  bool operator==(const ZyGeEntity3d& other) const;
  bool operator!=(const ZyGeEntity3d& other) const;
  bool isEqualTo(const ZyGeEntity3d& other, const ZyGeTol& tol = ZyGeContext::gTol) const;

  ZyGeEntity3d& transformBy(const ZyGeMatrix3d& matrix);
  ZyGeEntity3d& translateBy(const ZyGeVector3d& vector);
  ZyGeEntity3d& rotateBy(double angle, const ZyGeVector3d& axis,
                         const ZyGePoint3d& point = ZyGePoint3d::kOrigin);
  ZyGeEntity3d& mirror(const ZyGePlane& plane);
  ZyGeEntity3d& scaleBy(double factor, const ZyGePoint3d& point = ZyGePoint3d::kOrigin);
  bool isOn(const ZyGePoint3d& point, const ZyGeTol& tol = ZyGeContext::gTol) const;

  ZyGeImpEntity3d* imp;  // the implementation object
  int ownershipTag;      // 37 owns, -37 views, 0 destroyed

 private:
  void release() noexcept;
  void adopt(ZyGeImpEntity3d* object, int tag) noexcept;
  void takeFrom(ZyGeEntity3d& other) noexcept;
};

class ZYGE_API ZyGeEntity2d {
 public:
  ZyGeEntity2d() noexcept : imp(nullptr), ownershipTag(zyge_handle_detail::kOwns) {}
  // Takes ownership: the object records this handle and its tag becomes
  // minus type(true).
  explicit ZyGeEntity2d(ZyGeImpEntity3d* object);
  ZyGeEntity2d(ZyGeImpEntity3d& object, int);
  // A pre-init source passes its code on and builds nothing; otherwise a
  // copy() of the object with a negative entity tag.
  ZyGeEntity2d(const ZyGeEntity2d& other);
  // As the 3D move; the source is left with the pre-init code of the kind it
  // handed over (10 or 22), which makes it a fresh default arc or segment,
  // or with no object for every other kind.
  ZyGeEntity2d(ZyGeEntity2d&& other) noexcept;
  // As the 3D form; a pre-init code is never deleted.
  ~ZyGeEntity2d();

  ZyGeEntity2d& operator=(const ZyGeEntity2d& other);
  ZyGeEntity2d& operator=(ZyGeEntity2d&& other) noexcept;

  // Every member below first builds a pre-init object (and that of a 2D
  // handle argument).
  bool isKindOf(ZyGe::EntityId id) const;
  ZyGe::EntityId type() const;
  ZyGeEntity2d* copy() const;
  bool operator==(const ZyGeEntity2d& other) const;
  bool operator!=(const ZyGeEntity2d& other) const;
  bool isEqualTo(const ZyGeEntity2d& other, const ZyGeTol& tol = ZyGeContext::gTol) const;

  // The 3 by 3 matrix embedded in a 4 by 4 one whose z scale is the scale of
  // the X axis (exactly 1 for a unit image), so that lengths perpendicular
  // to the plane (radii, normals) follow a uniform 2D scale.
  ZyGeEntity2d& transformBy(const ZyGeMatrix2d& matrix);
  ZyGeEntity2d& translateBy(const ZyGeVector2d& vector);
  ZyGeEntity2d& rotateBy(double angle, const ZyGePoint2d& point = ZyGePoint2d::kOrigin);
  // Reflection in the line: the reflection in the vertical plane through it.
  ZyGeEntity2d& mirror(const ZyGeLine2d& line);
  ZyGeEntity2d& scaleBy(double factor, const ZyGePoint2d& point = ZyGePoint2d::kOrigin);
  bool isOn(const ZyGePoint2d& point, const ZyGeTol& tol = ZyGeContext::gTol) const;

  // The implementation object, or a pre-init code. Mutable: the const
  // members build a pre-init object on first use.
  mutable ZyGeImpEntity3d* imp;
  int ownershipTag;  // 37 owns, -37 views, 0 destroyed

 private:
  void release() noexcept;
  void adopt(ZyGeImpEntity3d* object, int tag) noexcept;
  void takeFrom(ZyGeEntity2d& other) noexcept;
};

static_assert(sizeof(ZyGeEntity3d) == 16, "a handle is two words");
static_assert(sizeof(ZyGeEntity2d) == 16, "a handle is two words");

#endif
