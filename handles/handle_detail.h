// Library-internal helpers of the public handles: reaching a handle's
// implementation object (building a 2D pre-init object first), allocating
// implementation objects for a handle, wrapping new objects in new owning
// handles, and the 2D/3D conversions.
#ifndef ZYGE_HANDLES_HANDLE_DETAIL_H
#define ZYGE_HANDLES_HANDLE_DETAIL_H

#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#include "zyge_array.h"
#include "zyge_curve_handles.h"
#include "zyge_entity.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_entity.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_point.h"
#include "zyge_imp_polyline.h"
#include "zyge_imp_surface.h"
#include "zyge_platform.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"

namespace zyge_handle_detail {

// The class that stands in for T on a handle without an object: T itself,
// or for an abstract T a concrete class whose default object answers the
// neutral values (an empty polyline: no length, no points, not closed).
template <class T>
struct StandIn {
  using type = T;
};
template <>
struct StandIn<ZyGeImpCurve3d> {
  using type = ZyGeImpPolyline3d;
};
template <>
struct StandIn<ZyGeImpSplineEnt3d> {
  using type = ZyGeImpPolyline3d;
};
template <>
struct StandIn<ZyGeImpSurface> {
  using type = ZyGeImpPlanarEnt;
};
template <>
struct StandIn<ZyGeImpPointEnt3d> {
  using type = ZyGeImpPosition3d;
};

// A default object of T's stand-in class, rebuilt in place at every call
// (so whatever a previous member wrote into it is gone, and pointers handed
// out earlier in the same expression stay valid), one per thread.
template <class T>
T* standIn() {
  using S = typename StandIn<T>::type;
  struct Slot {
    alignas(S) unsigned char bytes[sizeof(S)];
    S* object = nullptr;
    ~Slot() {
      if (object != nullptr) object->~S();
    }
  };
  thread_local Slot slot;
  if (slot.object != nullptr) slot.object->~S();
  slot.object = nullptr;
  // The global placement form: the implementation classes' own placement
  // operator new belongs to their allocator.
  slot.object = ::new (static_cast<void*>(slot.bytes)) S();
  return slot.object;
}

// The implementation object as class T. A 2D handle's pre-init object is
// built first. A handle left without an object (moved from) reaches a
// default stand-in object instead of null, so queries answer defaults and
// nothing is dereferenced; what a member writes into the stand-in is lost.
template <class T>
T* objectOf(const ZyGeEntity3d& h) {
  if (h.imp == nullptr) return standIn<T>();
  return static_cast<T*>(h.imp);
}
template <class T>
T* objectOf(const ZyGeEntity2d& h) {
  ensureConstructed(h.imp, &h);
  if (h.imp == nullptr) return standIn<T>();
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

// For the setters of a concrete handle: a handle left without an object
// first gets its class's default object (made as its default constructor
// makes it), so that a moved-from handle can be set again.
template <class T, class H, class... Args>
T* settableOf(H& h, ZyGe::EntityId tag, Args&&... args) {
  if constexpr (std::is_base_of<ZyGeEntity2d, H>::value) ensureConstructed(h.imp, &h);
  if (h.imp == nullptr) {
    install(h, newHeap<T>(std::forward<Args>(args)...), tag);
    h.ownershipTag = kOwns;
  }
  return static_cast<T*>(h.imp);
}

// New owning heap handles (operator new, then the frame's constructor from a
// pointer) on new objects: curve handles for curves, the frame otherwise.
// Null gives null.
ZyGeEntity3d* newOwningHandle3d(ZyGeImpEntity3d* object);
ZyGeEntity2d* newOwningHandle2d(ZyGeImpEntity3d* object);
ZyGeCurve3d* newCurveHandle3d(ZyGeImpCurve3d* object);
ZyGeCurve2d* newCurveHandle2d(ZyGeImpCurve3d* object);
// The handles of the composite and offset classes (tags 47 / -46, 64 / -63)
// owning the object; null for any other object.
ZyGeCurve3d* newCompositeOrOffsetHandle3d(ZyGeImpEntity3d* object);
ZyGeCurve2d* newCompositeOrOffsetHandle2d(ZyGeImpEntity3d* object);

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
