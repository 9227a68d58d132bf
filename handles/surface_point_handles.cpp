// The surface cursor handle over ZyGeImpPointOnSurface.
#include "zyge_surface_point_handles.h"

#include "handles/handle_detail.h"
#include "zyge_imp_surface.h"
#include "zyge_plane_handles.h"

using zyge_handle_detail::install;
using zyge_handle_detail::newHeap;
using zyge_handle_detail::objectOf;
using zyge_handle_detail::settableOf;

namespace {

// Takes a const handle yet returns a non-const implementation pointer, so the const queries and
// the non-const evaluators below can share this one accessor.
ZyGeImpPointOnSurface* cursorOf(const ZyGePointOnSurface& h) {
  return objectOf<ZyGeImpPointOnSurface>(h);
}
// Access path of the two setters. The kind passed here has to stay the one the three constructors
// give to install, since both describe the same implementation object.
ZyGeImpPointOnSurface* settableCursor(ZyGePointOnSurface& h) {
  return settableOf<ZyGeImpPointOnSurface>(h, ZyGe::kPointOnSurface);
}
// Dereferences the result at once, so the handle must already hold a surface implementation. The
// reference is borrowed: nothing is copied here, and it must not be used after that object is
// gone.
const ZyGeImpSurface& surfaceOf(const ZyGeSurface& h) { return *objectOf<ZyGeImpSurface>(h); }

}  // namespace

// Starts on the XY plane, so kXYPlane must already be built. A cursor with static storage in
// another translation unit could run this too early.
ZyGePointOnSurface::ZyGePointOnSurface() {
  install(*this, newHeap<ZyGeImpPointOnSurface>(surfaceOf(ZyGePlane::kXYPlane)),
          ZyGe::kPointOnSurface);
}
// Passes no parameter, so the starting position is the one the implementation's single-argument
// constructor chooses.
ZyGePointOnSurface::ZyGePointOnSurface(const ZyGeSurface& surface) {
  install(*this, newHeap<ZyGeImpPointOnSurface>(surfaceOf(surface)), ZyGe::kPointOnSurface);
}
ZyGePointOnSurface::ZyGePointOnSurface(const ZyGeSurface& surface, const ZyGePoint2d& param) {
  install(*this, newHeap<ZyGeImpPointOnSurface>(surfaceOf(surface), param), ZyGe::kPointOnSurface);
}

// Goes from the implementation surface back to a handle through entity3d, and gives null when the
// cursor has no surface. The downcast is unchecked and relies on that entity being a surface
// handle.
const ZyGeSurface* ZyGePointOnSurface::surface() const {
  const ZyGeImpSurface* s = cursorOf(*this)->surface();
  return s == nullptr ? nullptr : static_cast<const ZyGeSurface*>(s->entity3d(true));
}
ZyGePoint2d ZyGePointOnSurface::parameter() const { return cursorOf(*this)->parameter(); }

// The forms without a parameter evaluate at the cursor's current position. They are const, so a
// caller holding a const cursor can use these but none of the overloads that take a parameter or a
// surface.
ZyGePoint3d ZyGePointOnSurface::point() const { return cursorOf(*this)->point(); }
ZyGeVector3d ZyGePointOnSurface::normal() const { return cursorOf(*this)->normal(); }
// The order is forwarded without a range check here, as in every uDeriv and vDeriv overload.
ZyGeVector3d ZyGePointOnSurface::uDeriv(int order) const { return cursorOf(*this)->uDeriv(order); }
ZyGeVector3d ZyGePointOnSurface::vDeriv(int order) const { return cursorOf(*this)->vDeriv(order); }
ZyGeVector3d ZyGePointOnSurface::mixedPartial() const { return cursorOf(*this)->mixedPartial(); }

// Non-const, unlike the form without arguments, but it still reaches the implementation through
// cursorOf and not through settableCursor.
ZyGePoint3d ZyGePointOnSurface::point(const ZyGePoint2d& param) {
  return cursorOf(*this)->point(param);
}
ZyGeVector3d ZyGePointOnSurface::normal(const ZyGePoint2d& param) {
  return cursorOf(*this)->normal(param);
}
ZyGeVector3d ZyGePointOnSurface::uDeriv(int order, const ZyGePoint2d& param) {
  return cursorOf(*this)->uDeriv(order, param);
}
ZyGeVector3d ZyGePointOnSurface::vDeriv(int order, const ZyGePoint2d& param) {
  return cursorOf(*this)->vDeriv(order, param);
}
ZyGeVector3d ZyGePointOnSurface::mixedPartial(const ZyGePoint2d& param) {
  return cursorOf(*this)->mixedPartial(param);
}

// The implementation works on implementation surfaces, so the handle is unwrapped first;
// surfaceOf's precondition therefore applies to each overload that takes a surface.
ZyGePoint3d ZyGePointOnSurface::point(const ZyGeSurface& surface, const ZyGePoint2d& param) {
  return cursorOf(*this)->point(surfaceOf(surface), param);
}
ZyGeVector3d ZyGePointOnSurface::normal(const ZyGeSurface& surface, const ZyGePoint2d& param) {
  return cursorOf(*this)->normal(surfaceOf(surface), param);
}
ZyGeVector3d ZyGePointOnSurface::uDeriv(int order, const ZyGeSurface& surface,
                                        const ZyGePoint2d& param) {
  return cursorOf(*this)->uDeriv(order, surfaceOf(surface), param);
}
ZyGeVector3d ZyGePointOnSurface::vDeriv(int order, const ZyGeSurface& surface,
                                        const ZyGePoint2d& param) {
  return cursorOf(*this)->vDeriv(order, surfaceOf(surface), param);
}
ZyGeVector3d ZyGePointOnSurface::mixedPartial(const ZyGeSurface& surface,
                                              const ZyGePoint2d& param) {
  return cursorOf(*this)->mixedPartial(surfaceOf(surface), param);
}

// Takes a vector in the surface's two-dimensional parameter space and returns one in model space;
// inverseTangentVector goes the other way.
ZyGeVector3d ZyGePointOnSurface::tangentVector(const ZyGeVector2d& vec) const {
  return cursorOf(*this)->tangentVector(vec);
}
ZyGeVector3d ZyGePointOnSurface::tangentVector(const ZyGeVector2d& vec, const ZyGePoint2d& param) {
  return cursorOf(*this)->tangentVector(vec, param);
}
ZyGeVector3d ZyGePointOnSurface::tangentVector(const ZyGeVector2d& vec, const ZyGeSurface& surface,
                                               const ZyGePoint2d& param) {
  return cursorOf(*this)->tangentVector(vec, surfaceOf(surface), param);
}
ZyGeVector2d ZyGePointOnSurface::inverseTangentVector(const ZyGeVector3d& vec) const {
  return cursorOf(*this)->inverseTangentVector(vec);
}
ZyGeVector2d ZyGePointOnSurface::inverseTangentVector(const ZyGeVector3d& vec,
                                                      const ZyGePoint2d& param) {
  return cursorOf(*this)->inverseTangentVector(vec, param);
}
ZyGeVector2d ZyGePointOnSurface::inverseTangentVector(const ZyGeVector3d& vec,
                                                      const ZyGeSurface& surface,
                                                      const ZyGePoint2d& param) {
  return cursorOf(*this)->inverseTangentVector(vec, surfaceOf(surface), param);
}

// Returns the handle itself so that calls chain, as in setSurface(s).setParameter(p).
ZyGePointOnSurface& ZyGePointOnSurface::setSurface(const ZyGeSurface& surface) {
  settableCursor(*this)->setSurface(surfaceOf(surface));
  return *this;
}
ZyGePointOnSurface& ZyGePointOnSurface::setParameter(const ZyGePoint2d& param) {
  settableCursor(*this)->setParameter(param);
  return *this;
}
