// Composite and offset curve handles.
//
// A composite curve is a chain of consecutive pieces (curve handles); its
// parameter runs over the accumulated piece lengths. By default the caller
// keeps its piece handles, which must outlive the composite; the forms with
// ownership flags hand the flagged handles over: such a handle (made with
// new) is deleted together with its piece when the composite lets the piece
// go, and a flagged curve the composite does not take as a piece (one
// degenerate to a point, a zero-length segment, a curve replaced by its
// parts) is deleted at once with its handle. The caller must not touch a
// handed-over handle again.
//
// An offset curve lies at a constant distance from a base curve, towards
// normal x tangent for a positive distance; 2D offsets use the normal
// (0, 0, 1). The base curve handle stays the caller's and must outlive the
// offset.
#ifndef ZYGE_COMPOSITE_HANDLES_H
#define ZYGE_COMPOSITE_HANDLES_H

#include "zyge_array.h"
#include "zyge_curve_handles.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_matrix2d.h"
#include "zyge_matrix3d.h"
#include "zyge_point3d.h"

namespace zyge_handle_detail {
struct HandleFactory;
}

class ZYGE_API ZyGeCompositeCurve3d : public ZyGeCurve3d {
 public:
  // One piece: the segment from the origin to (1, 0, 0).
  ZyGeCompositeCurve3d();
  // The pieces (ZyGeCurve3d*) in order; the caller keeps its handles.
  explicit ZyGeCompositeCurve3d(const ZyArray<void*>& curveList);
  // As above; a handle with a non-zero flag is handed over (see above).
  ZyGeCompositeCurve3d(const ZyArray<void*>& curveList, const ZyArray<int>& isOwnerOfCurves);
  ZyGeCompositeCurve3d(const ZyGeCompositeCurve3d&) = default;
  ZyGeCompositeCurve3d(ZyGeCompositeCurve3d&&) noexcept = default;
  ZyGeCompositeCurve3d& operator=(const ZyGeCompositeCurve3d&) = default;
  ZyGeCompositeCurve3d& operator=(ZyGeCompositeCurve3d&&) noexcept = default;

  // The pieces' handles (the caller's own, or views that live as long as
  // their pieces); the caller deletes none of them.
  void getCurveList(ZyArray<void*>& curveList) const;
  // Replaces the pieces as the constructors take them.
  ZyGeCompositeCurve3d& setCurveList(const ZyArray<void*>& curveList);
  ZyGeCompositeCurve3d& setCurveList(const ZyArray<void*>& curveList,
                                     const ZyArray<int>& isOwnerOfCurves);
  // The piece parameter of a composite parameter; segNum gets the piece
  // index (-1 when there is no piece).
  double globalToLocalParam(double param, int& segNum) const;
  // The composite parameter of piece segNum's parameter (0 for an index
  // outside the pieces).
  double localToGlobalParam(double param, int segNum) const;

 private:
  friend struct zyge_handle_detail::HandleFactory;
  struct Adopt {};
  ZyGeCompositeCurve3d(ZyGeImpEntity3d* object, Adopt) : ZyGeCurve3d(object) {}
};

class ZYGE_API ZyGeCompositeCurve2d : public ZyGeCurve2d {
 public:
  // As the 3D forms, with ZyGeCurve2d* pieces in the plane z = 0.
  ZyGeCompositeCurve2d();
  explicit ZyGeCompositeCurve2d(const ZyArray<void*>& curveList);
  ZyGeCompositeCurve2d(const ZyArray<void*>& curveList, const ZyArray<int>& isOwnerOfCurves);
  ZyGeCompositeCurve2d(const ZyGeCompositeCurve2d&) = default;
  ZyGeCompositeCurve2d(ZyGeCompositeCurve2d&&) noexcept = default;
  ZyGeCompositeCurve2d& operator=(const ZyGeCompositeCurve2d&) = default;
  ZyGeCompositeCurve2d& operator=(ZyGeCompositeCurve2d&&) noexcept = default;

  void getCurveList(ZyArray<void*>& curveList) const;
  ZyGeCompositeCurve2d& setCurveList(const ZyArray<void*>& curveList);
  ZyGeCompositeCurve2d& setCurveList(const ZyArray<void*>& curveList,
                                     const ZyArray<int>& isOwnerOfCurves);
  double globalToLocalParam(double param, int& segNum) const;
  double localToGlobalParam(double param, int segNum) const;

 private:
  friend struct zyge_handle_detail::HandleFactory;
  struct Adopt {};
  ZyGeCompositeCurve2d(ZyGeImpEntity3d* object, Adopt) : ZyGeCurve2d(object) {}
};

class ZYGE_API ZyGeOffsetCurve3d : public ZyGeCurve3d {
 public:
  // The offset of the base curve by offsetDistance in the plane with the
  // given normal.
  ZyGeOffsetCurve3d(const ZyGeCurve3d& baseCurve, const ZyGeVector3d& planeNormal,
                    double offsetDistance);
  ZyGeOffsetCurve3d(const ZyGeOffsetCurve3d&) = default;
  ZyGeOffsetCurve3d(ZyGeOffsetCurve3d&&) noexcept = default;
  ZyGeOffsetCurve3d& operator=(const ZyGeOffsetCurve3d&) = default;
  ZyGeOffsetCurve3d& operator=(ZyGeOffsetCurve3d&&) noexcept = default;

  // The base curve's handle (or a view living as long as the base curve);
  // not to be deleted by the caller. Null without a base curve.
  const ZyGeCurve3d* curve() const;
  ZyGeVector3d normal() const;
  double offsetDistance() const;
  // Whether the offset runs the way its base curve runs.
  bool paramDirection() const;
  // The transformation applied to the offset since it was made.
  ZyGeMatrix3d transformation() const;
  // A new base curve: the interval follows it, the direction and the
  // transformation are reset, and a normal not perpendicular to the new
  // curve's plane becomes that plane's normal. Ignored for a base whose
  // offset chain leads back to this curve.
  ZyGeOffsetCurve3d& setCurve(const ZyGeCurve3d& baseCurve);
  ZyGeOffsetCurve3d& setNormal(const ZyGeVector3d& normal);
  ZyGeOffsetCurve3d& setOffsetDistance(double distance);

 private:
  friend struct zyge_handle_detail::HandleFactory;
  struct Adopt {};
  ZyGeOffsetCurve3d(ZyGeImpEntity3d* object, Adopt) : ZyGeCurve3d(object) {}
};

class ZYGE_API ZyGeOffsetCurve2d : public ZyGeCurve2d {
 public:
  // The offset in the plane z = 0 (normal (0, 0, 1)).
  ZyGeOffsetCurve2d(const ZyGeCurve2d& baseCurve, double offsetDistance);
  ZyGeOffsetCurve2d(const ZyGeOffsetCurve2d&) = default;
  ZyGeOffsetCurve2d(ZyGeOffsetCurve2d&&) noexcept = default;
  ZyGeOffsetCurve2d& operator=(const ZyGeOffsetCurve2d&) = default;
  ZyGeOffsetCurve2d& operator=(ZyGeOffsetCurve2d&&) noexcept = default;

  const ZyGeCurve2d* curve() const;
  double offsetDistance() const;
  bool paramDirection() const;
  // Rows and columns x, y and the translation of the 3D transformation.
  ZyGeMatrix2d transformation() const;
  // As the 3D form; the normal stays (0, 0, 1), so that a straight base
  // keeps the side the distance gives.
  ZyGeOffsetCurve2d& setCurve(const ZyGeCurve2d& baseCurve);
  ZyGeOffsetCurve2d& setOffsetDistance(double distance);

 private:
  friend struct zyge_handle_detail::HandleFactory;
  struct Adopt {};
  ZyGeOffsetCurve2d(ZyGeImpEntity3d* object, Adopt) : ZyGeCurve2d(object) {}
};

// The signed area enclosed by the whole composite and the chord between its
// ends, about the normal of the plane the composite lies in (positive for a
// chain running counter-clockwise about that normal). False, area
// untouched, for a handle without an object, a composite without pieces,
// one that is not planar, or a piece whose quadrature fails.
ZYGE_API bool zygeGetCompositeCrvArea(ZyGeCompositeCurve3d* curve, double& area);

static_assert(sizeof(ZyGeCompositeCurve3d) == sizeof(ZyGeCurve3d) &&
                  sizeof(ZyGeCompositeCurve2d) == sizeof(ZyGeCurve2d) &&
                  sizeof(ZyGeOffsetCurve3d) == sizeof(ZyGeCurve3d) &&
                  sizeof(ZyGeOffsetCurve2d) == sizeof(ZyGeCurve2d),
              "the handles add no fields to the curve frame");

#endif
