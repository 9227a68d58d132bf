// ZyGeEntity2d and ZyGeEntity3d: the 16-byte roots of the public handle
// trees. A handle owns (tag 37) or views (tag -37) one implementation object;
// a destroyed handle carries tag 0. The handle classes derived from these add
// no fields and no virtual operations.
#ifndef ZYGE_ENTITY_H
#define ZYGE_ENTITY_H

#include <cstdint>

#include "zyge_export.h"
#include "zyge_fwd.h"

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

}  // namespace zyge_handle_detail

class ZYGE_API ZyGeEntity3d {
 public:
  // No object; owning tag (the first step of every concrete constructor).
  ZyGeEntity3d() noexcept : imp(nullptr), ownershipTag(zyge_handle_detail::kOwns) {}
  // Takes ownership: the object records this handle and its tag becomes
  // type(true).
  explicit ZyGeEntity3d(ZyGeImpEntity3d* object);
  // A view of an object owned elsewhere; the int is not used.
  ZyGeEntity3d(ZyGeImpEntity3d& object, int);
  // An owner deletes its object through the virtual deleting destructor; a
  // view only removes its record from the object when it made one.
  ~ZyGeEntity3d();

  // Copying and moving are deep and follow the storage-class rule; until
  // they exist a handle cannot be copied by accident.
  ZyGeEntity3d(const ZyGeEntity3d&) = delete;
  ZyGeEntity3d& operator=(const ZyGeEntity3d&) = delete;

  ZyGeImpEntity3d* imp;  // the implementation object
  int ownershipTag;      // 37 owns, -37 views, 0 destroyed
};

class ZYGE_API ZyGeEntity2d {
 public:
  ZyGeEntity2d() noexcept : imp(nullptr), ownershipTag(zyge_handle_detail::kOwns) {}
  // Takes ownership: the object records this handle and its tag becomes
  // minus type(true).
  explicit ZyGeEntity2d(ZyGeImpEntity3d* object);
  ZyGeEntity2d(ZyGeImpEntity3d& object, int);
  // As the 3D form; a pre-init code is never deleted.
  ~ZyGeEntity2d();

  ZyGeEntity2d(const ZyGeEntity2d&) = delete;
  ZyGeEntity2d& operator=(const ZyGeEntity2d&) = delete;

  ZyGeImpEntity3d* imp;  // the implementation object, or a pre-init code
  int ownershipTag;      // 37 owns, -37 views, 0 destroyed
};

static_assert(sizeof(ZyGeEntity3d) == 16, "a handle is two words");
static_assert(sizeof(ZyGeEntity2d) == 16, "a handle is two words");

#endif
