// Bound block entity: representation, copying, comparison and transforms.
// PROVISIONAL subset; see the header.
#include "zyge_imp_bound_block.h"

#include <algorithm>
#include <cmath>

#include "zyge_matrix3d.h"
#include "zyge_tol.h"

ZyGeImpBoundBlock3d::ZyGeImpBoundBlock3d() noexcept : box(false), base(), dir{} {
  entityTag = ZyGe::kBoundBlock3d;
}

ZyGeImpBoundBlock3d::ZyGeImpBoundBlock3d(const ZyGePoint3d& a, const ZyGePoint3d& b) noexcept
    : ZyGeImpBoundBlock3d() {
  set(a, b);
}

ZyGeImpBoundBlock3d::ZyGeImpBoundBlock3d(const ZyGePoint3d& basePoint, const ZyGeVector3d& d1,
                                         const ZyGeVector3d& d2, const ZyGeVector3d& d3) noexcept
    : ZyGeImpBoundBlock3d() {
  set(basePoint, d1, d2, d3);
}

ZyGeImpBoundBlock3d::ZyGeImpBoundBlock3d(const ZyGeImpBoundBlock3d& other) noexcept
    : ZyGeImpEntity3d(other),
      box(other.box),
      base(other.base),
      dir{other.dir[0], other.dir[1], other.dir[2]} {}

ZyGeImpBoundBlock3d& ZyGeImpBoundBlock3d::operator=(const ZyGeImpBoundBlock3d& other) noexcept {
  if (this != &other) {
    ZyGeImpEntity3d::operator=(other);
    box = other.box;
    base = other.base;
    for (int i = 0; i < 3; ++i) dir[i] = other.dir[i];
  }
  notifyModified();
  return *this;
}

ZyGeImpBoundBlock3d::~ZyGeImpBoundBlock3d() = default;

ZyGe::EntityId ZyGeImpBoundBlock3d::type(bool asPublic) const {
  if (!asPublic) return ZyGe::kBoundBlock3d;
  return static_cast<ZyGe::EntityId>(entityTag < 0 ? -entityTag : entityTag);
}

bool ZyGeImpBoundBlock3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (id == (asPublic ? type(true) : ZyGe::kBoundBlock3d)) return true;
  return ZyGeImpEntity3d::isKindOf(id, asPublic);
}

ZyGeImpBoundBlock3d* ZyGeImpBoundBlock3d::copy() const { return new ZyGeImpBoundBlock3d(*this); }

bool ZyGeImpBoundBlock3d::isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const {
  if (other.type(true) != type(true)) return false;
  const auto& b = static_cast<const ZyGeImpBoundBlock3d&>(other);
  if (box != b.box || !base.isEqualTo(b.base, tol)) return false;
  for (int i = 0; i < 3; ++i) {
    if (!dir[i].isEqualTo(b.dir[i], tol)) return false;
  }
  return true;
}

ZyGeImpEntity3d& ZyGeImpBoundBlock3d::transformBy(const ZyGeMatrix3d& m) {
  // Only affine maps keep a parallelepiped one.
  if (std::fabs(m.entry[3][3]) < 1e-12 || std::fabs(m.entry[3][0]) > 1e-12 ||
      std::fabs(m.entry[3][1]) > 1e-12 || std::fabs(m.entry[3][2]) > 1e-12) {
    return *this;
  }
  if (box) {
    ZyGePoint3d lo, hi;
    getMinMaxPoints(lo, hi);
    set(m * lo, m * hi);
  } else {
    base.transformBy(m);
    for (int i = 0; i < 3; ++i) dir[i].transformBy(m);
  }
  notifyTransformed(m);
  return *this;
}

bool ZyGeImpBoundBlock3d::isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  // TODO(bound block): NmBoundBlock::contains of the equivalent n-dimensional
  // block with tol.pointTol. Until then no point is reported inside.
  static_cast<void>(point);
  static_cast<void>(tol);
  return false;
}

ZyGeImpBoundBlock3d& ZyGeImpBoundBlock3d::set(const ZyGePoint3d& a, const ZyGePoint3d& b) noexcept {
  box = true;
  base.set(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
  dir[0].set(std::max(a.x, b.x) - base.x, 0.0, 0.0);
  dir[1].set(0.0, std::max(a.y, b.y) - base.y, 0.0);
  dir[2].set(0.0, 0.0, std::max(a.z, b.z) - base.z);
  return *this;
}

ZyGeImpBoundBlock3d& ZyGeImpBoundBlock3d::set(const ZyGePoint3d& basePoint, const ZyGeVector3d& d1,
                                              const ZyGeVector3d& d2,
                                              const ZyGeVector3d& d3) noexcept {
  box = false;
  base = basePoint;
  dir[0] = d1;
  dir[1] = d2;
  dir[2] = d3;
  return *this;
}

void ZyGeImpBoundBlock3d::get(ZyGePoint3d& basePoint, ZyGeVector3d& d1, ZyGeVector3d& d2,
                              ZyGeVector3d& d3) const {
  basePoint = base;
  d1 = dir[0];
  d2 = dir[1];
  d3 = dir[2];
}

void ZyGeImpBoundBlock3d::getMinMaxPoints(ZyGePoint3d& lo, ZyGePoint3d& hi) const {
  lo = base;
  hi = base;
  for (int corner = 1; corner < 8; ++corner) {
    ZyGePoint3d p = base;
    for (int i = 0; i < 3; ++i) {
      if (corner & (1 << i)) p += dir[i];
    }
    lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
}
