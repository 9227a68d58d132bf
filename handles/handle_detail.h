// Library-internal helpers of the public handles: reaching a handle's
// implementation object (building a 2D pre-init object first), allocating
// implementation objects for a handle, wrapping new objects in new owning
// handles, and the 2D/3D conversions.
#ifndef ZYGE_HANDLES_HANDLE_DETAIL_H
#define ZYGE_HANDLES_HANDLE_DETAIL_H

#include <cstdlib>
#include <new>
#include <utility>

#include "zyge_array.h"
#include "zyge_curve_handles.h"
#include "zyge_entity.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_entity.h"
#include "zyge_platform.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"

namespace zyge_handle_detail {

// The implementation object as class T. A 2D handle's pre-init object is
// built first.
template <class T>
T* objectOf(const ZyGeEntity3d& h) noexcept {
  return static_cast<T*>(h.imp);
}
template <class T>
T* objectOf(const ZyGeEntity2d& h) {
  ensureConstructed(h.imp, &h);
  return static_cast<T*>(h.imp);
}

// A new T in a block from zyStackHeapAlloc placed by the handle. A failed
// constructor gives the block back (the allocator's placement delete).
template <class T, class... Args>
T* newPlaced(const void* handle, Args&&... args) {
  void* block = zyStackHeapAlloc(sizeof(T), handle);
  if (block == nullptr) throw std::bad_alloc();
  return new (block) T(std::forward<Args>(args)...);
}

// A new T from the heap (the allocation base's operator new: malloc).
template <class T, class... Args>
T* newHeap(Args&&... args) {
  return new T(std::forward<Args>(args)...);
}

// The last step of a concrete handle's constructor: the handle stores the
// object, which records it and takes the class's tag (negated in 2D).
inline void install(ZyGeEntity3d& h, ZyGeImpEntity3d* object, ZyGe::EntityId tag) noexcept {
  h.imp = object;
  object->recordOwner(&h);
  object->entityTag = static_cast<std::int16_t>(tag);
}
inline void install(ZyGeEntity2d& h, ZyGeImpEntity3d* object, ZyGe::EntityId tag) noexcept {
  h.imp = object;
  object->recordOwner(&h);
  object->entityTag = static_cast<std::int16_t>(-static_cast<int>(tag));
}

// New owning heap handles (operator new, then the frame's constructor from a
// pointer) on new objects: curve handles for curves, the frame otherwise.
// Null gives null.
ZyGeEntity3d* newOwningHandle3d(ZyGeImpEntity3d* object);
ZyGeEntity2d* newOwningHandle2d(ZyGeImpEntity3d* object);
ZyGeCurve3d* newCurveHandle3d(ZyGeImpCurve3d* object);
ZyGeCurve2d* newCurveHandle2d(ZyGeImpCurve3d* object);

inline ZyGePoint3d to3d(const ZyGePoint2d& p) noexcept { return ZyGePoint3d(p.x, p.y, 0.0); }
inline ZyGeVector3d to3d(const ZyGeVector2d& v) noexcept { return ZyGeVector3d(v.x, v.y, 0.0); }
inline ZyGePoint2d to2d(const ZyGePoint3d& p) noexcept { return ZyGePoint2d(p.x, p.y); }
inline ZyGeVector2d to2d(const ZyGeVector3d& v) noexcept { return ZyGeVector2d(v.x, v.y); }

// The 2D points of a 3D array: the output's logical length becomes the
// input's, then x and y of every point.
inline void to2d(const ZyArray<ZyGePoint3d>& in, ZyArray<ZyGePoint2d>& out) {
  const int n = in.length();
  out.setLogicalLength(n);
  for (int i = 0; i < n; ++i) out[i] = to2d(in[i]);
}

}  // namespace zyge_handle_detail

#endif
