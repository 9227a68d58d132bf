// The evaluation cursor on a surface: a (u, v) parameter on a linked
// surface (the cursor does not own it; a deleted surface is announced to
// the cursor through the link). Values are evaluated exactly at the
// parameter, without a tolerance, and kept until the cursor moves; the
// members taking a parameter (and a surface) move the cursor first.
#ifndef ZYGE_SURFACE_POINT_HANDLES_H
#define ZYGE_SURFACE_POINT_HANDLES_H

#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_point_handles.h"

class ZyGeSurface;

class ZYGE_API ZyGePointOnSurface : public ZyGePointEnt3d {
 public:
  // On the public ZyGePlane::kXYPlane at (0, 0): point (u, v, 0), normal
  // (0, 0, 1).
  ZyGePointOnSurface();
  // On the surface at (0, 0) / at param = (u, v).
  explicit ZyGePointOnSurface(const ZyGeSurface& surface);
  ZyGePointOnSurface(const ZyGeSurface& surface, const ZyGePoint2d& param);
  ZyGePointOnSurface(const ZyGePointOnSurface&) = default;
  ZyGePointOnSurface& operator=(const ZyGePointOnSurface&) = default;

  // The surface's own handle, or a view of it; the caller does not delete
  // it. Null once the surface is gone.
  const ZyGeSurface* surface() const;
  ZyGePoint2d parameter() const;

  // At the cursor: the point, the unit normal, the u and v partials of
  // order 1 or 2 (another order gives the zero vector) and the mixed
  // partial.
  ZyGePoint3d point() const;
  ZyGeVector3d normal() const;
  ZyGeVector3d uDeriv(int order) const;
  ZyGeVector3d vDeriv(int order) const;
  ZyGeVector3d mixedPartial() const;
  // The same after moving the cursor to param.
  ZyGePoint3d point(const ZyGePoint2d& param);
  ZyGeVector3d normal(const ZyGePoint2d& param);
  ZyGeVector3d uDeriv(int order, const ZyGePoint2d& param);
  ZyGeVector3d vDeriv(int order, const ZyGePoint2d& param);
  ZyGeVector3d mixedPartial(const ZyGePoint2d& param);
  // The same after linking the surface and moving to param.
  ZyGePoint3d point(const ZyGeSurface& surface, const ZyGePoint2d& param);
  ZyGeVector3d normal(const ZyGeSurface& surface, const ZyGePoint2d& param);
  ZyGeVector3d uDeriv(int order, const ZyGeSurface& surface, const ZyGePoint2d& param);
  ZyGeVector3d vDeriv(int order, const ZyGeSurface& surface, const ZyGePoint2d& param);
  ZyGeVector3d mixedPartial(const ZyGeSurface& surface, const ZyGePoint2d& param);

  // The 3D tangent du·Su + dv·Sv of a parameter direction (du, dv).
  ZyGeVector3d tangentVector(const ZyGeVector2d& vec) const;
  ZyGeVector3d tangentVector(const ZyGeVector2d& vec, const ZyGePoint2d& param);
  ZyGeVector3d tangentVector(const ZyGeVector2d& vec, const ZyGeSurface& surface,
                             const ZyGePoint2d& param);
  // The (du, dv) whose tangent is nearest to vec in least squares (its part
  // along the normal is dropped); not finite where Su and Sv are parallel.
  ZyGeVector2d inverseTangentVector(const ZyGeVector3d& vec) const;
  ZyGeVector2d inverseTangentVector(const ZyGeVector3d& vec, const ZyGePoint2d& param);
  ZyGeVector2d inverseTangentVector(const ZyGeVector3d& vec, const ZyGeSurface& surface,
                                    const ZyGePoint2d& param);

  // Links another surface / moves to param; values follow on evaluation.
  ZyGePointOnSurface& setSurface(const ZyGeSurface& surface);
  ZyGePointOnSurface& setParameter(const ZyGePoint2d& param);
};

#endif
