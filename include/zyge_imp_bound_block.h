// ZyGeImpBoundBlock3d: the implementation entity of bounding volumes, an
// axis-aligned box or a parallelepiped. A box keeps its extents as the
// directions (dx, 0, 0), (0, dy, 0), (0, 0, dz) from its minimum corner; a
// parallelepiped is base + a·d1 + b·d2 + c·d3 with a, b, c in [0, 1], zero
// directions standing for missing edges (a flat or a point block). Under a 2D
// handle (tag -61) the block lives at z = 0 and is tested in two dimensions.
//
// Containment, disjointness and extension run on the equivalent n-dimensional
// NmBoundBlock.
#ifndef ZYGE_IMP_BOUND_BLOCK_H
#define ZYGE_IMP_BOUND_BLOCK_H

#include "nm_bound.h"
#include "zyge_array.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_entity.h"
#include "zyge_point3d.h"

class ZyGeImpLinearEnt3d;

class ZYGE_API ZyGeImpBoundBlock3d : public ZyGeImpEntity3d {
 public:
  // A point block at the origin: parallelepiped, base and directions zero.
  ZyGeImpBoundBlock3d() noexcept;
  // The axis-aligned box spanned by two points.
  ZyGeImpBoundBlock3d(const ZyGePoint3d& a, const ZyGePoint3d& b) noexcept;
  // A parallelepiped; the four values are stored unchanged.
  ZyGeImpBoundBlock3d(const ZyGePoint3d& base, const ZyGeVector3d& d1, const ZyGeVector3d& d2,
                      const ZyGeVector3d& d3) noexcept;
  // The oriented block of a point set; the default block when that fails.
  ZyGeImpBoundBlock3d(const ZyArray<ZyGePoint3d>& points, double tol);
  // The block equal to an n-dimensional block of dimension 2 or 3.
  explicit ZyGeImpBoundBlock3d(const NmBoundBlock& block);
  // Tag, box flag, base and directions; no links, no handle.
  ZyGeImpBoundBlock3d(const ZyGeImpBoundBlock3d& other) noexcept;
  // Entity part, box flag, base and directions; then notifyModified.
  ZyGeImpBoundBlock3d& operator=(const ZyGeImpBoundBlock3d& other) noexcept;
  ~ZyGeImpBoundBlock3d() override;

  // ---- Virtual operations ------------------------------------------------------
  // 62, or the public type (61 under a 2D handle); then the entity base.
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  // 62, or the absolute entity tag for the public kind.
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpBoundBlock3d* copy() const override;
  // Same public type, box flag, and base and directions equal within tol.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  // Affine matrices only; a projective one leaves the block as it is. A
  // parallelepiped maps to the parallelepiped of its mapped corners; a box
  // becomes the box of its eight mapped corners, which still holds everything
  // the box held under rotations and shears. Notifies the transform.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override;
  // contains(point, tol.pointTol).
  bool isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const override;

  // ---- Definition (each notifies the modification) --------------------------------
  // Box spanned by two points: base = the per-coordinate minimum.
  ZyGeImpBoundBlock3d& set(const ZyGePoint3d& a, const ZyGePoint3d& b) noexcept;
  // Parallelepiped; base and directions stored unchanged.
  ZyGeImpBoundBlock3d& set(const ZyGePoint3d& base, const ZyGeVector3d& d1, const ZyGeVector3d& d2,
                           const ZyGeVector3d& d3) noexcept;
  // The oriented block of a point set: centred on the principal axes of the
  // points (the eigenvectors of their moments), one edge per axis whose
  // extent exceeds tol; flat axes are dropped at the centroid's level and
  // their directions zeroed. Unchanged when the array is empty, holds a NaN
  // or infinite coordinate, or the eigen-decomposition does not converge.
  ZyGeImpBoundBlock3d& set(const ZyArray<ZyGePoint3d>& points, double tol);
  // From an n-dimensional block (dimension 2 at z = 0, or 3): a box stays a
  // box, a parallelepiped keeps its first three edges, a point block becomes
  // the point at its base.
  ZyGeImpBoundBlock3d& set(const NmBoundBlock& block);

  void get(ZyGePoint3d& base, ZyGeVector3d& d1, ZyGeVector3d& d2, ZyGeVector3d& d3) const;
  // Per-coordinate minimum and maximum over the eight corners.
  void getMinMaxPoints(ZyGePoint3d& min, ZyGePoint3d& max) const;
  // The equivalent n-dimensional block: dimension 2 for a 2D block (public
  // type 61), else 3. A box gives a box; a parallelepiped its non-zero
  // directions (under ZyGeContext::gTol) from the last to the first, or a
  // point block when there are none.
  NmBoundBlock nmBlock() const;

  bool isBox() const noexcept { return m_box; }
  // Writes the box flag only; the directions stay as they are.
  ZyGeImpBoundBlock3d& setToBox(bool isBox);

  // ---- Queries ---------------------------------------------------------------------
  // Whether the point lies in the block within tol. A box admits tol on every
  // coordinate, a point block holds the points within tol of it (maximum
  // norm); a parallelepiped answers by the feasibility test of NmBoundBlock.
  bool contains(const ZyGePoint3d& point, double tol) const;
  // True only when the blocks are proven separated by more than tol.
  bool isDisjoint(const ZyGeImpBoundBlock3d& other, double tol) const;
  // Three unit directions and the three edge lengths. Missing edges (shorter
  // than the pointTol of ZyGeContext::gTol) are completed to a full frame:
  // cross products of the present ones, perpVector, or X, Y, Z for a point
  // block. Null arguments are ignored.
  void getDirections(ZyGeVector3d* unit, double* length) const;
  // The part of a line inside the block, as a segment from the lower to the
  // higher parameter: its ends come from the line's bounded ends inside the
  // block and from the face planes the line crosses inside it (within tol);
  // the faces of a skew block are the planes of its edge pairs. False, out
  // untouched, when the line misses the block or only touches it in one
  // point.
  [[nodiscard]] bool trimLine(const ZyGeImpLinearEnt3d& line, ZyGeImpLinearEnt3d& out,
                              double tol) const;

  // ---- Growth (each notifies the modification) ------------------------------------
  // Grows to hold the point: a block of zero span becomes the box of its base
  // and the point; otherwise NmBoundBlock::extend, written back.
  ZyGeImpBoundBlock3d& extend(const ZyGePoint3d& point);
  // Grows the block by d on every side. A box moves each face out by d and
  // stays a box with its minimum corner as base; a parallelepiped lengthens
  // each edge of its unit frame (getDirections) by d at both ends, which
  // moves each face out by d when the edges are orthogonal, and gives a flat
  // block thickness 2d in its missing directions.
  ZyGeImpBoundBlock3d& swell(double d);

 private:
  // The two corners of a box, sorted per coordinate.
  void boxCorners(ZyGePoint3d& lo, ZyGePoint3d& hi) const;
  // The equivalent block in n = 2 or 3 dimensions.
  NmBoundBlock nmBlockOfDim(int n) const;
  int nmDim() const;
  // Writes the definition without notifying.
  void assignBox(const ZyGePoint3d& a, const ZyGePoint3d& b) noexcept;
  void assignParallelepiped(const ZyGePoint3d& base, const ZyGeVector3d& d1, const ZyGeVector3d& d2,
                            const ZyGeVector3d& d3) noexcept;
  void assignNm(const NmBoundBlock& block);

  bool m_box;
  ZyGePoint3d m_base;
  ZyGeVector3d m_dir[3];
};

static_assert(sizeof(ZyGeImpBoundBlock3d) == sizeof(ZyGeImpEntity3d) + 4 * sizeof(ZyGePoint3d),
              "box flag in the entity's tail padding, then the base point and three directions");

// TODO(handles): the public handle of the oriented block of the points (the
// pointTol of ZyGeContext::gTol as tolerance), built with the handle's
// parallelepiped constructor from the block's base and directions. Declared
// only: the handle class does not exist yet. Until then build
// ZyGeImpBoundBlock3d(points, ZyGeContext::gTol.pointTol).
ZYGE_API ZyGeBoundBlock3d createBoundBlock3d(const ZyArray<ZyGePoint3d>& points);

#endif
