// Composite and offset curve handles over ZyGeImpCompositeCurve3d and
// ZyGeImpOffsetCurve3d, the hand-over of piece handles to a composite, the
// owning handles the factory makes for such objects, and the exported
// composite area.
#include "zyge_composite_handles.h"

#include "handles/handle_detail.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_imp_planar.h"
#include "zyge_interval.h"

using zyge_handle_detail::install;
using zyge_handle_detail::newHeap;

namespace zyge_handle_detail {

struct HandleFactory {
  static ZyGeCurve3d* owning3d(ZyGeImpEntity3d* object) {
    if (object->isKindOf(ZyGe::kCompositeCurve3d, false)) {
      return new ZyGeCompositeCurve3d(object, ZyGeCompositeCurve3d::Adopt{});
    }
    if (object->isKindOf(ZyGe::kOffsetCurve3d, false)) {
      return new ZyGeOffsetCurve3d(object, ZyGeOffsetCurve3d::Adopt{});
    }
    return nullptr;
  }
  static ZyGeCurve2d* owning2d(ZyGeImpEntity3d* object) {
    if (object->isKindOf(ZyGe::kCompositeCurve3d, false)) {
      return new ZyGeCompositeCurve2d(object, ZyGeCompositeCurve2d::Adopt{});
    }
    if (object->isKindOf(ZyGe::kOffsetCurve3d, false)) {
      return new ZyGeOffsetCurve2d(object, ZyGeOffsetCurve2d::Adopt{});
    }
    return nullptr;
  }
};

ZyGeCurve3d* newCompositeOrOffsetHandle3d(ZyGeImpEntity3d* object) {
  return object != nullptr ? HandleFactory::owning3d(object) : nullptr;
}

ZyGeCurve2d* newCompositeOrOffsetHandle2d(ZyGeImpEntity3d* object) {
  return object != nullptr ? HandleFactory::owning2d(object) : nullptr;
}

}  // namespace zyge_handle_detail

namespace {

// The pieces' implementation objects, in order; handles without an object
// are left out (a 2D handle is first brought out of its pre-init state).
template <class H>
ZyArray<void*> implementations(const ZyArray<void*>& handles) {
  ZyArray<void*> list(handles.length());
  for (int i = 0; i < handles.length(); ++i) {
    auto* h = static_cast<H*>(handles[i]);
    if (h == nullptr) continue;
    if constexpr (std::is_base_of<ZyGeEntity2d, H>::value) ensureConstructed(h->imp, h);
    if (h->imp != nullptr) list.append(h->imp);
  }
  return list;
}

// Hands the flagged handles over to the composite just built or reset. A
// piece that the composite links keeps its handle until the link lets it
// go; one it did not take (degenerate, zero-length, replaced by its parts)
// is deleted now. Either way the piece owns its handle first, so that its
// deletion takes the handle along instead of leaving the caller's handle
// on freed memory. Only a handle the piece records as its owner can be
// handed over; others stay the caller's.
template <class H>
void takeOver(const ZyArray<void*>& handles, const ZyArray<int>& flags) {
  const int n = handles.length() < flags.length() ? handles.length() : flags.length();
  for (int i = 0; i < n; ++i) {
    if (flags[i] == 0) continue;
    auto* h = static_cast<H*>(handles[i]);
    if (h == nullptr || h->imp == nullptr || zyge_handle_detail::isPreInitCode(h->imp)) continue;
    if (h->ownershipTag != zyge_handle_detail::kOwns) continue;
    ZyGeImpEntity3d* piece = h->imp;
    if (piece->recordedHandle() != h || piece->ownsHandle) continue;
    piece->ownsHandle = true;
    static_cast<void>(piece->deleteIfNotUsed());
  }
}

// The default composite: one segment from the origin along X, parameters
// 0 to 1, kept alive by the composite's link alone.
ZyGeImpCompositeCurve3d* defaultComposite(bool is2d) {
  auto* segment = new ZyGeImpLinearEnt3d(ZyGePoint3d::kOrigin, ZyGeVector3d::kXAxis, true, true);
  segment->entityTag = is2d ? -ZyGe::kLineSeg2d : ZyGe::kLineSeg3d;
  ZyGeImpCompositeCurve3d* composite = nullptr;
  try {
    ZyArray<void*> list(1);
    list.append(segment);
    composite = new ZyGeImpCompositeCurve3d(list, true);
  } catch (...) {
    delete segment;
    throw;
  }
  if (!segment->deleteIfNotUsed()) segment->ownsHandle = true;
  return composite;
}

// The composite of a handle; a handle without one reads an empty composite.
template <class H>
ZyGeImpCompositeCurve3d* compositeOf(const H& h) {
  if constexpr (std::is_base_of<ZyGeEntity2d, H>::value) ensureConstructed(h.imp, &h);
  if (h.imp != nullptr) return static_cast<ZyGeImpCompositeCurve3d*>(h.imp);
  thread_local ZyGeImpCompositeCurve3d empty(ZyArray<void*>(), false);
  static_cast<void>(empty.set(ZyArray<void*>(), false));
  return &empty;
}

// For the setters: a handle without a composite gets the default one first.
template <class H>
ZyGeImpCompositeCurve3d* settableComposite(H& h, bool is2d) {
  if constexpr (std::is_base_of<ZyGeEntity2d, H>::value) ensureConstructed(h.imp, &h);
  if (h.imp == nullptr) {
    install(h, defaultComposite(is2d), is2d ? ZyGe::kCompositeCurve2d : ZyGe::kCompositeCurve3d);
    h.ownershipTag = zyge_handle_detail::kOwns;
  }
  return static_cast<ZyGeImpCompositeCurve3d*>(h.imp);
}

template <class H>
ZyGeImpOffsetCurve3d* offsetOf(const H& h) {
  if constexpr (std::is_base_of<ZyGeEntity2d, H>::value) ensureConstructed(h.imp, &h);
  return static_cast<ZyGeImpOffsetCurve3d*>(h.imp);
}

// The offset of a base handle's curve; a base handle without a curve gets
// an empty polyline, which the offset's link keeps alive.
ZyGeImpOffsetCurve3d* newOffset(ZyGeImpEntity3d* base, const ZyGeVector3d& normal,
                                double distance) {
  if (base != nullptr) {
    return newHeap<ZyGeImpOffsetCurve3d>(*static_cast<ZyGeImpCurve3d*>(base), normal, distance,
                                         true);
  }
  auto* empty = new ZyGeImpPolyline3d();
  ZyGeImpOffsetCurve3d* offset = nullptr;
  try {
    offset = newHeap<ZyGeImpOffsetCurve3d>(*empty, normal, distance, true);
  } catch (...) {
    delete empty;
    throw;
  }
  static_cast<void>(empty->deleteIfNotUsed());
  return offset;
}

// The members the 2D and 3D composite handles share; PieceHandle is the
// handle class of their pieces.
template <class PieceHandle, class H>
void curveListOf(const H& h, ZyArray<void*>& curveList) {
  compositeOf(h)->getCurveList(curveList);
  for (int i = 0; i < curveList.length(); ++i) {
    const auto* piece = static_cast<ZyGeImpEntity3d*>(curveList[i]);
    if constexpr (std::is_base_of<ZyGeEntity2d, PieceHandle>::value) {
      curveList[i] = piece->entity2d(true);
    } else {
      curveList[i] = piece->entity3d(true);
    }
  }
}

template <class PieceHandle, class H>
void setPieces(H& h, bool is2d, const ZyArray<void*>& curveList, const ZyArray<int>* flags) {
  settableComposite(h, is2d)->set(implementations<PieceHandle>(curveList), true);
  if (flags != nullptr) takeOver<PieceHandle>(curveList, *flags);
}

template <class H>
double globalToLocal(const H& h, double param, int& segNum) {
  segNum = -1;
  double scale = 1.0;
  const ZyGeImpCompositeCurve3d* c = compositeOf(h);
  const double local = c->globalToLocalParam(param, segNum, scale, false);
  if (c->numCurves() == 0) segNum = -1;
  return local;
}

template <class H>
bool offsetDirection(const H& h) {
  const ZyGeImpOffsetCurve3d* o = offsetOf(h);
  return o == nullptr || o->paramDirection();
}

template <class H>
double distanceOf(const H& h) {
  const ZyGeImpOffsetCurve3d* o = offsetOf(h);
  return o != nullptr ? o->offsetDistance() : 0.0;
}

template <class H>
void setDistance(H& h, double distance) {
  if (ZyGeImpOffsetCurve3d* o = offsetOf(h)) o->setOffsetDistance(distance);
}

}  // namespace

// ---------------------------------------------------------------------------
// ZyGeCompositeCurve3d

ZyGeCompositeCurve3d::ZyGeCompositeCurve3d() {
  install(*this, defaultComposite(false), ZyGe::kCompositeCurve3d);
}

ZyGeCompositeCurve3d::ZyGeCompositeCurve3d(const ZyArray<void*>& curveList) {
  install(*this, newHeap<ZyGeImpCompositeCurve3d>(implementations<ZyGeCurve3d>(curveList), true),
          ZyGe::kCompositeCurve3d);
}

ZyGeCompositeCurve3d::ZyGeCompositeCurve3d(const ZyArray<void*>& curveList,
                                           const ZyArray<int>& isOwnerOfCurves)
    : ZyGeCompositeCurve3d(curveList) {
  takeOver<ZyGeCurve3d>(curveList, isOwnerOfCurves);
}

void ZyGeCompositeCurve3d::getCurveList(ZyArray<void*>& curveList) const {
  curveListOf<ZyGeCurve3d>(*this, curveList);
}

ZyGeCompositeCurve3d& ZyGeCompositeCurve3d::setCurveList(const ZyArray<void*>& curveList) {
  setPieces<ZyGeCurve3d>(*this, false, curveList, nullptr);
  return *this;
}

ZyGeCompositeCurve3d& ZyGeCompositeCurve3d::setCurveList(const ZyArray<void*>& curveList,
                                                         const ZyArray<int>& isOwnerOfCurves) {
  setPieces<ZyGeCurve3d>(*this, false, curveList, &isOwnerOfCurves);
  return *this;
}

double ZyGeCompositeCurve3d::globalToLocalParam(double param, int& segNum) const {
  return globalToLocal(*this, param, segNum);
}

double ZyGeCompositeCurve3d::localToGlobalParam(double param, int segNum) const {
  return compositeOf(*this)->localToGlobalParam(param, segNum);
}

// ---------------------------------------------------------------------------
// ZyGeCompositeCurve2d

ZyGeCompositeCurve2d::ZyGeCompositeCurve2d() {
  install(*this, defaultComposite(true), ZyGe::kCompositeCurve2d);
}

ZyGeCompositeCurve2d::ZyGeCompositeCurve2d(const ZyArray<void*>& curveList) {
  install(*this, newHeap<ZyGeImpCompositeCurve3d>(implementations<ZyGeCurve2d>(curveList), true),
          ZyGe::kCompositeCurve2d);
}

ZyGeCompositeCurve2d::ZyGeCompositeCurve2d(const ZyArray<void*>& curveList,
                                           const ZyArray<int>& isOwnerOfCurves)
    : ZyGeCompositeCurve2d(curveList) {
  takeOver<ZyGeCurve2d>(curveList, isOwnerOfCurves);
}

void ZyGeCompositeCurve2d::getCurveList(ZyArray<void*>& curveList) const {
  curveListOf<ZyGeCurve2d>(*this, curveList);
}

ZyGeCompositeCurve2d& ZyGeCompositeCurve2d::setCurveList(const ZyArray<void*>& curveList) {
  setPieces<ZyGeCurve2d>(*this, true, curveList, nullptr);
  return *this;
}

ZyGeCompositeCurve2d& ZyGeCompositeCurve2d::setCurveList(const ZyArray<void*>& curveList,
                                                         const ZyArray<int>& isOwnerOfCurves) {
  setPieces<ZyGeCurve2d>(*this, true, curveList, &isOwnerOfCurves);
  return *this;
}

double ZyGeCompositeCurve2d::globalToLocalParam(double param, int& segNum) const {
  return globalToLocal(*this, param, segNum);
}

double ZyGeCompositeCurve2d::localToGlobalParam(double param, int segNum) const {
  return compositeOf(*this)->localToGlobalParam(param, segNum);
}

// ---------------------------------------------------------------------------
// ZyGeOffsetCurve3d

ZyGeOffsetCurve3d::ZyGeOffsetCurve3d(const ZyGeCurve3d& baseCurve, const ZyGeVector3d& planeNormal,
                                     double offsetDistance) {
  install(*this, newOffset(baseCurve.imp, planeNormal, offsetDistance), ZyGe::kOffsetCurve3d);
}

const ZyGeCurve3d* ZyGeOffsetCurve3d::curve() const {
  const ZyGeImpOffsetCurve3d* o = offsetOf(*this);
  if (o == nullptr || o->curve() == nullptr) return nullptr;
  return static_cast<const ZyGeCurve3d*>(o->curve()->entity3d(true));
}

ZyGeVector3d ZyGeOffsetCurve3d::normal() const {
  const ZyGeImpOffsetCurve3d* o = offsetOf(*this);
  return o != nullptr ? o->normal() : ZyGeVector3d::kIdentity;
}

double ZyGeOffsetCurve3d::offsetDistance() const { return distanceOf(*this); }

bool ZyGeOffsetCurve3d::paramDirection() const { return offsetDirection(*this); }

ZyGeMatrix3d ZyGeOffsetCurve3d::transformation() const {
  const ZyGeImpOffsetCurve3d* o = offsetOf(*this);
  return o != nullptr ? o->transformation() : ZyGeMatrix3d();
}

ZyGeOffsetCurve3d& ZyGeOffsetCurve3d::setCurve(const ZyGeCurve3d& baseCurve) {
  ZyGeImpOffsetCurve3d* o = offsetOf(*this);
  if (o != nullptr && baseCurve.imp != nullptr) {
    static_cast<void>(o->setCurve(*static_cast<ZyGeImpCurve3d*>(baseCurve.imp)));
  }
  return *this;
}

ZyGeOffsetCurve3d& ZyGeOffsetCurve3d::setNormal(const ZyGeVector3d& normal) {
  if (ZyGeImpOffsetCurve3d* o = offsetOf(*this)) o->setNormal(normal);
  return *this;
}

ZyGeOffsetCurve3d& ZyGeOffsetCurve3d::setOffsetDistance(double distance) {
  setDistance(*this, distance);
  return *this;
}

// ---------------------------------------------------------------------------
// ZyGeOffsetCurve2d

ZyGeOffsetCurve2d::ZyGeOffsetCurve2d(const ZyGeCurve2d& baseCurve, double offsetDistance) {
  ensureConstructed(baseCurve.imp, &baseCurve);
  install(*this, newOffset(baseCurve.imp, ZyGeVector3d::kZAxis, offsetDistance),
          ZyGe::kOffsetCurve2d);
}

const ZyGeCurve2d* ZyGeOffsetCurve2d::curve() const {
  const ZyGeImpOffsetCurve3d* o = offsetOf(*this);
  if (o == nullptr || o->curve() == nullptr) return nullptr;
  return static_cast<const ZyGeCurve2d*>(o->curve()->entity2d(true));
}

double ZyGeOffsetCurve2d::offsetDistance() const { return distanceOf(*this); }

bool ZyGeOffsetCurve2d::paramDirection() const { return offsetDirection(*this); }

ZyGeMatrix2d ZyGeOffsetCurve2d::transformation() const {
  const ZyGeImpOffsetCurve3d* o = offsetOf(*this);
  const ZyGeMatrix3d m = o != nullptr ? o->transformation() : ZyGeMatrix3d();
  // Rows and columns x, y and the translation of the 4 by 4 matrix.
  static const int kFrom[3] = {0, 1, 3};
  ZyGeMatrix2d result;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) result.entry[r][c] = m.entry[kFrom[r]][kFrom[c]];
  return result;
}

ZyGeOffsetCurve2d& ZyGeOffsetCurve2d::setCurve(const ZyGeCurve2d& baseCurve) {
  ZyGeImpOffsetCurve3d* o = offsetOf(*this);
  ensureConstructed(baseCurve.imp, &baseCurve);
  if (o != nullptr && baseCurve.imp != nullptr &&
      o->setCurve(*static_cast<ZyGeImpCurve3d*>(baseCurve.imp))) {
    // The new base's plane may have given a line a horizontal normal, which
    // would move the offset out of the plane z = 0.
    o->setNormal(ZyGeVector3d::kZAxis);
  }
  return *this;
}

ZyGeOffsetCurve2d& ZyGeOffsetCurve2d::setOffsetDistance(double distance) {
  setDistance(*this, distance);
  return *this;
}

// ---------------------------------------------------------------------------
// Area

bool zygeGetCompositeCrvArea(ZyGeCompositeCurve3d* curve, double& area) {
  if (curve == nullptr || curve->imp == nullptr ||
      !curve->imp->isKindOf(ZyGe::kCompositeCurve3d, false)) {
    return false;
  }
  const auto* c = static_cast<const ZyGeImpCompositeCurve3d*>(curve->imp);
  if (c->numCurves() == 0) return false;
  ZyGeImpPlanarEnt plane;
  if (!c->isPlanar(plane, ZyGeContext::gTol)) return false;
  ZyGeImpInterval interval;
  c->getInterval(interval, false, false);
  if (!interval.isBounded()) return false;
  double result = 0.0;
  // A piece whose quadrature gives up fails the whole answer: counting it
  // as nothing would report a wrong area as a good one.
  if (!c->area(interval.lowerBound(), interval.upperBound(), plane.normal(), result,
               ZyGeContext::gTol)) {
    return false;
  }
  area = result;
  return true;
}
