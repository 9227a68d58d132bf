// ZyGeImpBoundBlock3d: the implementation entity of bounding volumes, an
// axis-aligned box or a parallelepiped (a base point and three edge vectors,
// zero vectors standing for missing edges).
//
// PROVISIONAL: only the representation and the members the curve base needs
// to hand blocks around. The n-dimensional operations (oriented fit of a
// point set, containment, disjointness, extension, swelling, line trimming)
// come with the bound block entity itself.
#ifndef ZYGE_IMP_BOUND_BLOCK_H
#define ZYGE_IMP_BOUND_BLOCK_H

#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_entity.h"
#include "zyge_point3d.h"

class ZYGE_API ZyGeImpBoundBlock3d : public ZyGeImpEntity3d {
 public:
  // A point block at the origin: parallelepiped, base and directions zero.
  ZyGeImpBoundBlock3d() noexcept;
  // The axis-aligned box spanned by two points.
  ZyGeImpBoundBlock3d(const ZyGePoint3d& a, const ZyGePoint3d& b) noexcept;
  // A parallelepiped; the four values are stored unchanged.
  ZyGeImpBoundBlock3d(const ZyGePoint3d& base, const ZyGeVector3d& d1, const ZyGeVector3d& d2,
                      const ZyGeVector3d& d3) noexcept;
  ZyGeImpBoundBlock3d(const ZyGeImpBoundBlock3d& other) noexcept;
  // Entity part, box flag, base and directions; then notifyModified.
  ZyGeImpBoundBlock3d& operator=(const ZyGeImpBoundBlock3d& other) noexcept;
  ~ZyGeImpBoundBlock3d() override;

  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpBoundBlock3d* copy() const override;
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override;
  bool isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const override;

  // Box spanned by two points: base = the per-coordinate minimum.
  ZyGeImpBoundBlock3d& set(const ZyGePoint3d& a, const ZyGePoint3d& b) noexcept;
  ZyGeImpBoundBlock3d& set(const ZyGePoint3d& base, const ZyGeVector3d& d1, const ZyGeVector3d& d2,
                           const ZyGeVector3d& d3) noexcept;
  void get(ZyGePoint3d& base, ZyGeVector3d& d1, ZyGeVector3d& d2, ZyGeVector3d& d3) const;
  // Per-coordinate minimum and maximum over the eight corners.
  void getMinMaxPoints(ZyGePoint3d& min, ZyGePoint3d& max) const;
  bool isBox() const noexcept { return box; }
  ZyGeImpBoundBlock3d& setToBox(bool isBox) noexcept {
    box = isBox;
    return *this;
  }

  bool box;
  ZyGePoint3d base;
  ZyGeVector3d dir[3];
};

#endif
