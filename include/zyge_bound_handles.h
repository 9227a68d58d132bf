// Bound block and curve/curve intersection handles. A ZyGeBoundBlock3d is an axis-aligned box or a
// parallelepiped (base point and three direction vectors) held in a
// ZyGeImpBoundBlock3d; a ZyGeBoundBlock2d is the same block in the plane
// z = 0 with a zero third direction. Containment and disjointness use the
// point tolerance of ZyGeContext::gTol.
#ifndef ZYGE_BOUND_HANDLES_H
#define ZYGE_BOUND_HANDLES_H

#include "zyge_entity.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZYGE_API ZyGeBoundBlock3d : public ZyGeEntity3d {
 public:
  // A block that is no box, all zero.
  ZyGeBoundBlock3d();
  ZyGeBoundBlock3d(const ZyGePoint3d& base, const ZyGeVector3d& dir1, const ZyGeVector3d& dir2,
                   const ZyGeVector3d& dir3);
  // A new block copied from the source's contents.
  ZyGeBoundBlock3d(const ZyGeBoundBlock3d& block);
  ZyGeBoundBlock3d(ZyGeBoundBlock3d&& block) noexcept;
  ~ZyGeBoundBlock3d();

  // Copies the other's contents into this handle's own block.
  ZyGeBoundBlock3d& operator=(const ZyGeBoundBlock3d& block);
  // Within one kind of storage takes the block over, else copies contents.
  ZyGeBoundBlock3d& operator=(ZyGeBoundBlock3d&& block) noexcept;

  // The minimum and maximum corners of the axis-aligned box around the
  // block (the block's own corners when it is a box).
  void getMinMaxPoints(ZyGePoint3d& point1, ZyGePoint3d& point2) const;
  // The base point and the three edge vectors as stored.
  void get(ZyGePoint3d& base, ZyGeVector3d& dir1, ZyGeVector3d& dir2, ZyGeVector3d& dir3) const;
  // The axis-aligned box with corners point1 and point2 (in any order).
  ZyGeBoundBlock3d& set(const ZyGePoint3d& point1, const ZyGePoint3d& point2);
  // The parallelepiped base + a dir1 + b dir2 + c dir3, a, b, c in [0, 1];
  // dependent or zero directions give a flat block, kept as given.
  ZyGeBoundBlock3d& set(const ZyGePoint3d& base, const ZyGeVector3d& dir1, const ZyGeVector3d& dir2,
                        const ZyGeVector3d& dir3);
  // Grows the block to hold point; an empty block becomes the box from its
  // base to the point. Never loses a point it held before.
  ZyGeBoundBlock3d& extend(const ZyGePoint3d& point);
  // Moves every face outwards by distance (inwards for a negative one).
  ZyGeBoundBlock3d& swell(double distance);
  // Whether point lies in the block, boundary included, within the point
  // tolerance of ZyGeContext::gTol.
  bool contains(const ZyGePoint3d& point) const;
  // Whether the blocks are separated by more than that tolerance.
  bool isDisjoint(const ZyGeBoundBlock3d& block) const;
  // Whether the block is an axis-aligned box; setToBox sets that flag and
  // keeps the stored base point and directions.
  bool isBox() const;
  ZyGeBoundBlock3d& setToBox(bool toBox);
};

class ZYGE_API ZyGeBoundBlock2d : public ZyGeEntity2d {
 public:
  ZyGeBoundBlock2d();
  // The axis-aligned box with corners point1 and point2.
  ZyGeBoundBlock2d(const ZyGePoint2d& point1, const ZyGePoint2d& point2);
  ZyGeBoundBlock2d(const ZyGePoint2d& base, const ZyGeVector2d& dir1, const ZyGeVector2d& dir2);
  ZyGeBoundBlock2d(const ZyGeBoundBlock2d& block);
  ~ZyGeBoundBlock2d();

  ZyGeBoundBlock2d& operator=(const ZyGeBoundBlock2d& block);

  // As the 3D members, in the plane z = 0.
  void getMinMaxPoints(ZyGePoint2d& point1, ZyGePoint2d& point2) const;
  void get(ZyGePoint2d& base, ZyGeVector2d& dir1, ZyGeVector2d& dir2) const;
  ZyGeBoundBlock2d& set(const ZyGePoint2d& point1, const ZyGePoint2d& point2);
  ZyGeBoundBlock2d& set(const ZyGePoint2d& base, const ZyGeVector2d& dir1,
                        const ZyGeVector2d& dir2);
  ZyGeBoundBlock2d& extend(const ZyGePoint2d& point);
  ZyGeBoundBlock2d& swell(double distance);
  bool contains(const ZyGePoint2d& point) const;
  bool isDisjoint(const ZyGeBoundBlock2d& block) const;
  bool isBox() const;
  ZyGeBoundBlock2d& setToBox(bool toBox);
};

static_assert(sizeof(ZyGeBoundBlock3d) == 16, "a handle is the frame's two fields");
static_assert(sizeof(ZyGeBoundBlock2d) == 16, "a handle is the frame's two fields");

class ZyGePointOnCurve2d;
class ZyGePointOnCurve3d;

namespace ZyGe {
enum ZyGeXConfig : int;
}  // namespace ZyGe

// Curve/curve intersectors: the intersections of two curves (over their
// intervals or given ranges), computed on the first query and dropped when
// either curve changes. The curves are linked, not owned: they must outlive
// the intersector's use of them. Index arguments are the caller's to keep
// below numIntPoints() / overlapCount(); outputs for other indexes keep their
// values.
class ZYGE_API ZyGeCurveCurveInt3d : public ZyGeEntity3d {
 public:
  // The X axis line against the Y axis line.
  ZyGeCurveCurveInt3d();
  // A zero planeNormal is replaced by the normal of the curves' plane.
  ZyGeCurveCurveInt3d(const ZyGeCurve3d& curve1, const ZyGeCurve3d& curve2,
                      const ZyGeVector3d& planeNormal = ZyGeVector3d::kIdentity,
                      const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeCurveCurveInt3d(const ZyGeCurve3d& curve1, const ZyGeCurve3d& curve2,
                      const ZyGeInterval& range1, const ZyGeInterval& range2,
                      const ZyGeVector3d& planeNormal = ZyGeVector3d::kIdentity,
                      const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeCurveCurveInt3d(const ZyGeCurveCurveInt3d&) = default;
  ZyGeCurveCurveInt3d& operator=(const ZyGeCurveCurveInt3d&) = default;

  // The curves' own handles or views; the caller does not delete them. Null
  // once a curve is gone.
  const ZyGeCurve3d* curve1() const;
  const ZyGeCurve3d* curve2() const;
  void getIntRanges(ZyGeInterval& range1, ZyGeInterval& range2) const;
  ZyGeVector3d planeNormal() const;
  ZyGeTol tolerance() const;

  // The number of isolated intersection points (points where the curves come
  // within tol.pointTol of each other; overlaps are counted apart). Curves
  // in one plane are intersected in that plane, others in space. 0 when the
  // curves miss or a curve is gone; no other failure is reported.
  int numIntPoints() const;
  // Point intNum, on the first curve, and its parameters on both curves.
  ZyGePoint3d intPoint(int intNum) const;
  void getIntParams(int intNum, double& param1, double& param2) const;
  void getPointOnCurve1(int intNum, ZyGePointOnCurve3d& pntOnCrv) const;
  void getPointOnCurve2(int intNum, ZyGePointOnCurve3d& pntOnCrv) const;
  // How each curve passes the other at point intNum (in from the left or
  // right, out to the left or right, unknown). A point is tangential when the
  // first curve comes in and goes out on the same side of the second
  // (touching without crossing); every other point counts as transversal.
  void getIntConfigs(int intNum, ZyGe::ZyGeXConfig& config1wrt2,
                     ZyGe::ZyGeXConfig& config2wrt1) const;
  bool isTangential(int intNum) const;
  bool isTransversal(int intNum) const;
  // The distance within which point intNum was confirmed on both curves.
  double intPointTol(int intNum) const;
  // The number of parameter ranges where the curves coincide within
  // tol.pointTol.
  int overlapCount() const;
  // Whether the curves run the same way along the first overlap; true when
  // there is none.
  bool overlapDirection() const;
  // The parameter ranges of overlap overlapNum on each curve.
  void getOverlapRanges(int overlapNum, ZyGeInterval& range1, ZyGeInterval& range2) const;

  // Exchanges the roles of the two curves; sort the points by their
  // parameter on the first / second curve.
  ZyGeCurveCurveInt3d& changeCurveOrder();
  ZyGeCurveCurveInt3d& orderWrt1();
  ZyGeCurveCurveInt3d& orderWrt2();

  ZyGeCurveCurveInt3d& set(const ZyGeCurve3d& curve1, const ZyGeCurve3d& curve2,
                           const ZyGeVector3d& planeNormal = ZyGeVector3d::kIdentity,
                           const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeCurveCurveInt3d& set(const ZyGeCurve3d& curve1, const ZyGeCurve3d& curve2,
                           const ZyGeInterval& range1, const ZyGeInterval& range2,
                           const ZyGeVector3d& planeNormal = ZyGeVector3d::kIdentity,
                           const ZyGeTol& tol = ZyGeContext::gTol);
};

// The 2D intersector works in the XY plane (normal ZyGeVector3d::kZAxis).
class ZYGE_API ZyGeCurveCurveInt2d : public ZyGeEntity2d {
 public:
  ZyGeCurveCurveInt2d();
  ZyGeCurveCurveInt2d(const ZyGeCurve2d& curve1, const ZyGeCurve2d& curve2,
                      const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeCurveCurveInt2d(const ZyGeCurve2d& curve1, const ZyGeCurve2d& curve2,
                      const ZyGeInterval& range1, const ZyGeInterval& range2,
                      const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeCurveCurveInt2d(const ZyGeCurveCurveInt2d&) = default;
  ZyGeCurveCurveInt2d& operator=(const ZyGeCurveCurveInt2d&) = default;

  // Every member answers as its ZyGeCurveCurveInt3d namesake, in the plane
  // z = 0, with the same failure results.
  const ZyGeCurve2d* curve1() const;
  const ZyGeCurve2d* curve2() const;
  void getIntRanges(ZyGeInterval& range1, ZyGeInterval& range2) const;
  ZyGeTol tolerance() const;

  int numIntPoints() const;
  ZyGePoint2d intPoint(int intNum) const;
  void getIntParams(int intNum, double& param1, double& param2) const;
  void getPointOnCurve1(int intNum, ZyGePointOnCurve2d& pntOnCrv) const;
  void getPointOnCurve2(int intNum, ZyGePointOnCurve2d& pntOnCrv) const;
  void getIntConfigs(int intNum, ZyGe::ZyGeXConfig& config1wrt2,
                     ZyGe::ZyGeXConfig& config2wrt1) const;
  bool isTangential(int intNum) const;
  bool isTransversal(int intNum) const;
  double intPointTol(int intNum) const;
  int overlapCount() const;
  bool overlapDirection() const;
  void getOverlapRanges(int overlapNum, ZyGeInterval& range1, ZyGeInterval& range2) const;

  ZyGeCurveCurveInt2d& changeCurveOrder();
  ZyGeCurveCurveInt2d& orderWrt1();
  ZyGeCurveCurveInt2d& orderWrt2();

  ZyGeCurveCurveInt2d& set(const ZyGeCurve2d& curve1, const ZyGeCurve2d& curve2,
                           const ZyGeTol& tol = ZyGeContext::gTol);
  ZyGeCurveCurveInt2d& set(const ZyGeCurve2d& curve1, const ZyGeCurve2d& curve2,
                           const ZyGeInterval& range1, const ZyGeInterval& range2,
                           const ZyGeTol& tol = ZyGeContext::gTol);
};

static_assert(sizeof(ZyGeCurveCurveInt3d) == 16 && sizeof(ZyGeCurveCurveInt2d) == 16,
              "a handle is the frame's two fields");

#endif
