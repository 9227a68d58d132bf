// The public handle frame: representation, ownership, copying, moving by
// storage class, assignment, type queries and the rigid transforms of the
// handle roots, and the lazy construction of 2D arcs and segments.
#include "zyge_entity.h"

#include <cstdint>
#include <cstdlib>

#include "handles/handle_detail.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_entity.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_linear_handles.h"
#include "zyge_matrix2d.h"
#include "zyge_matrix3d.h"
#include "zyge_plane_handles.h"
#include "zyge_platform.h"

using zyge_handle_detail::isPreInitCode;
using zyge_handle_detail::kDestroyed;
using zyge_handle_detail::kOwns;
using zyge_handle_detail::kViews;
using zyge_handle_detail::preInitCode;

namespace {

// A move hands the object over only within one storage class.
bool sameStorage(const void* a, const void* b) noexcept {
  return zyIsStackAddress(a) == zyIsStackAddress(b);
}

// A real object: neither null nor a pre-init code.
bool isObject(const ZyGeImpEntity3d* p) noexcept { return p != nullptr && !isPreInitCode(p); }

// The 2D counterpart of a 3D public kind; any other kind is its own.
int kind2d(int kind) noexcept {
  switch (kind) {
    case ZyGe::kEntity3d:
      return ZyGe::kEntity2d;
    case ZyGe::kPointEnt3d:
      return ZyGe::kPointEnt2d;
    case ZyGe::kPosition3d:
      return ZyGe::kPosition2d;
    case ZyGe::kPointOnCurve3d:
      return ZyGe::kPointOnCurve2d;
    case ZyGe::kCircArc3d:
      return ZyGe::kCircArc2d;
    case ZyGe::kCurve3d:
      return ZyGe::kCurve2d;
    case ZyGe::kEllipArc3d:
      return ZyGe::kEllipArc2d;
    case ZyGe::kLine3d:
      return ZyGe::kLine2d;
    case ZyGe::kLinearEnt3d:
      return ZyGe::kLinearEnt2d;
    case ZyGe::kLineSeg3d:
      return ZyGe::kLineSeg2d;
    case ZyGe::kRay3d:
      return ZyGe::kRay2d;
    case ZyGe::kSplineEnt3d:
      return ZyGe::kSplineEnt2d;
    case ZyGe::kPolyline3d:
      return ZyGe::kPolyline2d;
    case ZyGe::kAugPolyline3d:
      return ZyGe::kAugPolyline2d;
    case ZyGe::kNurbCurve3d:
      return ZyGe::kNurbCurve2d;
    case ZyGe::kCubicSplineCurve3d:
      return ZyGe::kCubicSplineCurve2d;
    case ZyGe::kCompositeCurve3d:
      return ZyGe::kCompositeCurve2d;
    case ZyGe::kCurveCurveInt3d:
      return ZyGe::kCurveCurveInt2d;
    case ZyGe::kBoundBlock3d:
      return ZyGe::kBoundBlock2d;
    case ZyGe::kOffsetCurve3d:
      return ZyGe::kOffsetCurve2d;
    default:
      return kind;
  }
}

// The tag of an object carried by a 2D handle: negative, and of the 2D kind
// (an object made for 3D and then wrapped in a 2D handle answers 2D kinds).
std::int16_t negativeTag(std::int16_t tag) noexcept {
  const int t = tag;
  return static_cast<std::int16_t>(t < 0 ? t : -kind2d(t));
}

// A copy of the source object for the handle h, recorded on it; null for no
// object. The copy constructor of the entity base carries the tag over.
ZyGeImpEntity3d* copyFor(const ZyGeImpEntity3d* source, const ZyGeEntity3d* h) {
  if (source == nullptr) return nullptr;
  ZyGeImpEntity3d* fresh = source->copy();
  fresh->recordOwner(h);
  fresh->entityTag = source->entityTag;
  return fresh;
}

ZyGeImpEntity3d* copyFor(const ZyGeImpEntity3d* source, const ZyGeEntity2d* h) {
  if (!isObject(source)) return const_cast<ZyGeImpEntity3d*>(source);  // a code passes on
  ZyGeImpEntity3d* fresh = source->copy();
  fresh->recordOwner(h);
  fresh->entityTag = negativeTag(source->entityTag);
  return fresh;
}

}  // namespace

// ---------------------------------------------------------------------------
// Free functions

void ensureConstructed(ZyGeImpEntity3d*& imp, const ZyGeEntity2d* handle) {
  if (!isPreInitCode(imp)) return;
  const auto code = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(imp));
  ZyGeImpEntity3d* object = nullptr;
  if (code == static_cast<std::uint32_t>(ZyGe::kLineSeg2d)) {
    object = zyge_handle_detail::newPlaced<ZyGeImpLinearEnt3d>(handle, true, true);
  } else {
    object = zyge_handle_detail::newPlaced<ZyGeImpEllipArc3d>(handle);
  }
  object->recordOwner(handle);
  object->entityTag = static_cast<std::int16_t>(-static_cast<int>(code));
  imp = object;
}

bool isInPreInitState(ZyGeImpEntity3d* imp) noexcept { return isPreInitCode(imp); }

ZyGe::EntityId getType(ZyGeImpEntity3d* imp) {
  if (imp == nullptr) return static_cast<ZyGe::EntityId>(0);
  if (isPreInitCode(imp)) {
    return static_cast<ZyGe::EntityId>(
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(imp)));
  }
  return imp->type(true);
}

// ---------------------------------------------------------------------------
// ZyGeEntity3d

ZyGeEntity3d::ZyGeEntity3d(ZyGeImpEntity3d* object) : imp(object), ownershipTag(kOwns) {
  if (object != nullptr) {
    object->recordOwner(this);
    object->entityTag = static_cast<std::int16_t>(object->type(true));
  }
}

ZyGeEntity3d::ZyGeEntity3d(ZyGeImpEntity3d& object, int) : imp(&object), ownershipTag(kViews) {
  object.recordView(this);
}

ZyGeEntity3d::ZyGeEntity3d(const ZyGeEntity3d& other)
    : imp(copyFor(other.imp, this)), ownershipTag(kOwns) {}

ZyGeEntity3d::ZyGeEntity3d(ZyGeEntity3d&& other) noexcept : imp(nullptr), ownershipTag(kOwns) {
  if (sameStorage(this, &other)) {
    takeFrom(other);
  } else {
    imp = copyFor(other.imp, this);  // a failed copy ends the process (noexcept)
  }
}

ZyGeEntity3d::~ZyGeEntity3d() {
  if (ownershipTag >= 1) {
    if (imp != nullptr) delete imp;
    imp = nullptr;
    ownershipTag = kDestroyed;
  } else if (imp != nullptr) {
    // A view leaves its object alone, except for the record it made.
    imp->forgetHandle(this);
  }
}

void ZyGeEntity3d::release() noexcept {
  if (ownershipTag >= 1) {
    if (imp != nullptr) delete imp;
  } else if (imp != nullptr) {
    imp->forgetHandle(this);
  }
  imp = nullptr;
}

void ZyGeEntity3d::adopt(ZyGeImpEntity3d* object, int tag) noexcept {
  imp = object;
  ownershipTag = tag;
}

void ZyGeEntity3d::takeFrom(ZyGeEntity3d& other) noexcept {
  ZyGeImpEntity3d* const object = other.imp;
  const bool fromView = other.ownershipTag < 1;
  other.imp = nullptr;
  other.ownershipTag = kViews;
  if (object == nullptr) {
    adopt(nullptr, kOwns);
  } else if (fromView) {
    // A view hands over a view: the object keeps its one owner.
    adopt(object, kViews);
    object->forgetHandle(&other);
    object->recordView(this);
  } else {
    adopt(object, kOwns);
    object->recordOwner(this);
  }
}

ZyGeEntity3d& ZyGeEntity3d::operator=(const ZyGeEntity3d& other) {
  if (this == &other) return *this;
  // Copy first: the source may be a view of the object this handle owns.
  ZyGeImpEntity3d* fresh = copyFor(other.imp, this);
  release();
  adopt(fresh, kOwns);
  return *this;
}

ZyGeEntity3d& ZyGeEntity3d::operator=(ZyGeEntity3d&& other) noexcept {
  if (!sameStorage(this, &other)) return *this = static_cast<const ZyGeEntity3d&>(other);
  if (this == &other) return *this;
  if (imp != nullptr && other.imp == imp) {
    // Two handles of one object: keep one handle, owning if either owned, so
    // the object is neither deleted under the other nor owned twice.
    ZyGeImpEntity3d* const object = imp;
    const bool owns = ownershipTag >= 1 || other.ownershipTag >= 1;
    other.imp = nullptr;
    other.ownershipTag = kViews;
    object->forgetHandle(&other);
    adopt(object, owns ? kOwns : kViews);
    if (owns) {
      object->recordOwner(this);
    } else {
      object->recordView(this);
    }
    return *this;
  }
  release();
  takeFrom(other);
  return *this;
}

bool ZyGeEntity3d::isKindOf(ZyGe::EntityId id) const {
  return imp != nullptr && imp->isKindOf(id, true);
}

ZyGe::EntityId ZyGeEntity3d::type() const { return getType(imp); }

ZyGeEntity3d* ZyGeEntity3d::copy() const {
  ZyGeImpEntity3d* fresh = imp != nullptr ? imp->copy() : nullptr;
  if (fresh == nullptr) return new ZyGeEntity3d();
  ZyGeEntity3d* h = nullptr;
  try {
    h = zyge_handle_detail::newOwningHandle3d(fresh);
  } catch (...) {
    delete fresh;
    throw;
  }
  fresh->entityTag = imp->entityTag;
  return h;
}

bool ZyGeEntity3d::operator==(const ZyGeEntity3d& other) const {
  return isEqualTo(other, ZyGeContext::gTol);
}

bool ZyGeEntity3d::operator!=(const ZyGeEntity3d& other) const {
  return !isEqualTo(other, ZyGeContext::gTol);
}

bool ZyGeEntity3d::isEqualTo(const ZyGeEntity3d& other, const ZyGeTol& tol) const {
  if (imp == nullptr || other.imp == nullptr) return imp == other.imp;
  return imp->isEqualTo(*other.imp, tol);
}

ZyGeEntity3d& ZyGeEntity3d::transformBy(const ZyGeMatrix3d& matrix) {
  if (imp != nullptr) imp->transformBy(matrix);
  return *this;
}

ZyGeEntity3d& ZyGeEntity3d::translateBy(const ZyGeVector3d& vector) {
  if (imp != nullptr) imp->translateBy(vector);
  return *this;
}

ZyGeEntity3d& ZyGeEntity3d::rotateBy(double angle, const ZyGeVector3d& axis,
                                     const ZyGePoint3d& point) {
  if (imp != nullptr) imp->rotateBy(angle, axis, point);
  return *this;
}

ZyGeEntity3d& ZyGeEntity3d::mirror(const ZyGePlane& plane) {
  if (imp != nullptr && plane.imp != nullptr) {
    imp->mirror(*static_cast<const ZyGeImpPlanarEnt*>(plane.imp));
  }
  return *this;
}

ZyGeEntity3d& ZyGeEntity3d::scaleBy(double factor, const ZyGePoint3d& point) {
  if (imp != nullptr) imp->scaleBy(factor, point);
  return *this;
}

bool ZyGeEntity3d::isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  return imp != nullptr && imp->isOn(point, tol);
}

// ---------------------------------------------------------------------------
// ZyGeEntity2d

ZyGeEntity2d::ZyGeEntity2d(ZyGeImpEntity3d* object) : imp(object), ownershipTag(kOwns) {
  if (isObject(object)) {
    object->recordOwner(this);
    object->entityTag = negativeTag(static_cast<std::int16_t>(object->type(true)));
  }
}

ZyGeEntity2d::ZyGeEntity2d(ZyGeImpEntity3d& object, int) : imp(&object), ownershipTag(kViews) {
  object.recordView(this);
}

ZyGeEntity2d::ZyGeEntity2d(const ZyGeEntity2d& other)
    : imp(copyFor(other.imp, this)), ownershipTag(kOwns) {}

ZyGeEntity2d::ZyGeEntity2d(ZyGeEntity2d&& other) noexcept : imp(nullptr), ownershipTag(kOwns) {
  if (sameStorage(this, &other)) {
    takeFrom(other);
  } else {
    imp = copyFor(other.imp, this);
  }
}

ZyGeEntity2d::~ZyGeEntity2d() {
  if (ownershipTag >= 1) {
    if (isObject(imp)) delete imp;
    imp = nullptr;
    ownershipTag = kDestroyed;
  } else if (isObject(imp)) {
    imp->forgetHandle(this);
  }
}

void ZyGeEntity2d::release() noexcept {
  if (ownershipTag >= 1) {
    if (isObject(imp)) delete imp;
  } else if (isObject(imp)) {
    imp->forgetHandle(this);
  }
  imp = nullptr;
}

void ZyGeEntity2d::adopt(ZyGeImpEntity3d* object, int tag) noexcept {
  imp = object;
  ownershipTag = tag;
}

void ZyGeEntity2d::takeFrom(ZyGeEntity2d& other) noexcept {
  ZyGeImpEntity3d* const object = other.imp;
  const bool fromView = other.ownershipTag < 1;
  if (!isObject(object)) {
    // Null or a code: passed on, the source keeps it. A code left in a view
    // would build an object that nobody deletes, so that source owns again.
    adopt(object, kOwns);
    if (object != nullptr) other.ownershipTag = kOwns;
    return;
  }
  // The source gets the pre-init code of the kind it handed over: a fresh
  // default arc or segment; any other kind leaves it with no object.
  const ZyGe::EntityId kind = object->type(true);
  if (kind == ZyGe::kCircArc2d || kind == ZyGe::kLineSeg2d) {
    other.imp = preInitCode(kind);
    other.ownershipTag = kOwns;
  } else {
    other.imp = nullptr;
  }
  if (fromView) {
    adopt(object, kViews);
    object->forgetHandle(&other);
    object->recordView(this);
  } else {
    adopt(object, kOwns);
    object->recordOwner(this);
    object->entityTag = negativeTag(object->entityTag);
  }
}

ZyGeEntity2d& ZyGeEntity2d::operator=(const ZyGeEntity2d& other) {
  if (this == &other) return *this;
  ZyGeImpEntity3d* fresh = copyFor(other.imp, this);
  release();
  adopt(fresh, kOwns);
  return *this;
}

ZyGeEntity2d& ZyGeEntity2d::operator=(ZyGeEntity2d&& other) noexcept {
  if (!sameStorage(this, &other)) return *this = static_cast<const ZyGeEntity2d&>(other);
  if (this == &other) return *this;
  if (isObject(imp) && other.imp == imp) {
    ZyGeImpEntity3d* const object = imp;
    const bool owns = ownershipTag >= 1 || other.ownershipTag >= 1;
    other.imp = nullptr;
    other.ownershipTag = kViews;
    object->forgetHandle(&other);
    adopt(object, owns ? kOwns : kViews);
    if (owns) {
      object->recordOwner(this);
    } else {
      object->recordView(this);
    }
    return *this;
  }
  release();
  takeFrom(other);
  return *this;
}

bool ZyGeEntity2d::isKindOf(ZyGe::EntityId id) const {
  ensureConstructed(imp, this);
  return imp != nullptr && imp->isKindOf(id, true);
}

ZyGe::EntityId ZyGeEntity2d::type() const {
  ensureConstructed(imp, this);
  return getType(imp);
}

ZyGeEntity2d* ZyGeEntity2d::copy() const {
  ensureConstructed(imp, this);
  ZyGeImpEntity3d* fresh = imp != nullptr ? imp->copy() : nullptr;
  if (fresh == nullptr) return new ZyGeEntity2d();
  ZyGeEntity2d* h = nullptr;
  try {
    h = zyge_handle_detail::newOwningHandle2d(fresh);
  } catch (...) {
    delete fresh;
    throw;
  }
  fresh->entityTag = negativeTag(imp->entityTag);
  return h;
}

bool ZyGeEntity2d::operator==(const ZyGeEntity2d& other) const {
  return isEqualTo(other, ZyGeContext::gTol);
}

bool ZyGeEntity2d::operator!=(const ZyGeEntity2d& other) const {
  return !isEqualTo(other, ZyGeContext::gTol);
}

bool ZyGeEntity2d::isEqualTo(const ZyGeEntity2d& other, const ZyGeTol& tol) const {
  ensureConstructed(imp, this);
  ensureConstructed(other.imp, &other);
  if (imp == nullptr || other.imp == nullptr) return imp == other.imp;
  return imp->isEqualTo(*other.imp, tol);
}

ZyGeEntity2d& ZyGeEntity2d::transformBy(const ZyGeMatrix2d& m) {
  ensureConstructed(imp, this);
  if (imp == nullptr) return *this;
  // Rows 0, 1 and 2 of the 2D matrix become rows 0, 1 and 3; column 2
  // becomes the translation column; z maps to itself scaled as 2D lengths
  // are (the length of the image of the X axis), so radii and normals of
  // 2D entities follow a uniform scale and stay unchanged by a rigid motion.
  ZyGeMatrix3d M;
  for (int i = 0; i < 3; ++i) {
    const int t = i < 2 ? i : 3;
    M.entry[t][0] = m.entry[i][0];
    M.entry[t][1] = m.entry[i][1];
    M.entry[t][2] = 0.0;
    M.entry[t][3] = m.entry[i][2];
    M.entry[2][t] = 0.0;
  }
  ZyGeVector2d xImage(1.0, 0.0);
  xImage.transformBy(m);
  M.entry[2][2] = xImage.isUnitLength(ZyGeContext::gTol) ? 1.0 : xImage.length();
  imp->transformBy(M);
  return *this;
}

ZyGeEntity2d& ZyGeEntity2d::translateBy(const ZyGeVector2d& vector) {
  ensureConstructed(imp, this);
  if (imp != nullptr) imp->translateBy(ZyGeVector3d(vector.x, vector.y, 0.0));
  return *this;
}

ZyGeEntity2d& ZyGeEntity2d::rotateBy(double angle, const ZyGePoint2d& point) {
  ensureConstructed(imp, this);
  if (imp != nullptr)
    imp->rotateBy(angle, ZyGeVector3d::kZAxis, ZyGePoint3d(point.x, point.y, 0.0));
  return *this;
}

ZyGeEntity2d& ZyGeEntity2d::mirror(const ZyGeLine2d& line) {
  ensureConstructed(imp, this);
  ensureConstructed(line.imp, &line);
  if (imp == nullptr || line.imp == nullptr) return *this;
  const auto* l = static_cast<const ZyGeImpLinearEnt3d*>(line.imp);
  const ZyGeVector3d d = l->direction();
  // The vertical plane through the line.
  const ZyGeImpPlanarEnt plane(l->pointOnLine(), ZyGeVector3d(-d.y, d.x, 0.0));
  imp->mirror(plane);
  return *this;
}

ZyGeEntity2d& ZyGeEntity2d::scaleBy(double factor, const ZyGePoint2d& point) {
  ensureConstructed(imp, this);
  if (imp != nullptr) imp->scaleBy(factor, ZyGePoint3d(point.x, point.y, 0.0));
  return *this;
}

bool ZyGeEntity2d::isOn(const ZyGePoint2d& point, const ZyGeTol& tol) const {
  ensureConstructed(imp, this);
  return imp != nullptr && imp->isOn(ZyGePoint3d(point.x, point.y, 0.0), tol);
}
