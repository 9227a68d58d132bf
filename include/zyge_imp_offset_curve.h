// ZyGeImpOffsetCurve3d: the procedural exact offset of another curve.
//
// The curve stores no geometry of its own. Its point at parameter t is
//     P(t) = Q(s) + d (N x T(s)),   T = Q' / |Q'|,
// with Q the base curve, s the base parameter that t maps to, N the plane
// normal of the offset and d the signed distance; an optional matrix M is
// applied on top and the parameter may run against the base. The base is
// reached through a link of kind kLinkOffsetBase and never copied or owned.
//
// Parameter map: s = t when the (accumulated) direction is true; otherwise
// s = l + u - t with (l, u) the base's interval, or s = -t when that interval
// is not bounded at both ends.
//
// Chains of offset curves are read through curve(d, N, M, dir), which
// returns the innermost base and the single offset that maps it onto this
// curve. Every evaluation goes through that flattening: the point and
// derivatives are built on the untransformed innermost base and then carried
// by M, so cursors, evalPoint, sampling and closest points agree under any
// affine M (reflections and non-uniform scales included).
//
// Where the base's first derivative vanishes (|Q'| <= 1e-10) T is taken as
// Q' itself: the offset then degenerates to the base point rather than
// dividing by zero.
//
// 2D offset curves are the same class under a 2D handle (tag -63).
#ifndef ZYGE_IMP_OFFSET_CURVE_H
#define ZYGE_IMP_OFFSET_CURVE_H

#include "zyge_array.h"
#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

namespace ZyGe {
enum OffsetCrvExtType : int { kOffsetJoinArc = 0, kOffsetJoinLine = 1, kOffsetJoinExtend = 2 };
}  // namespace ZyGe

// ---------------------------------------------------------------------------
// The evaluation cache an offset curve hangs on a cursor's record. The
// cursor stands on the untransformed innermost base; `matrix` (record
// transform times accumulated transformation) carries the results.
class ZYGE_API ZyGeOffsetCurve3dEvalData : public ZyGeEvaluatorDataCurve {
 public:
  ZyGeOffsetCurve3dEvalData() noexcept;
  ZyGeOffsetCurve3dEvalData(const ZyGeOffsetCurve3dEvalData&) = delete;
  ZyGeOffsetCurve3dEvalData& operator=(const ZyGeOffsetCurve3dEvalData&) = delete;
  ~ZyGeOffsetCurve3dEvalData() override;

  ZyGeImpPointOnCurve3d* cursor;
  ZyGePoint3d point;
  ZyGeVector3d scaledNormal;  // d N, in the base's space
  ZyGeVector3d firstDeriv;
  ZyGeVector3d secondDeriv;
  ZyGeVector3d unitTangent;
  ZyGeVector3d a;
  ZyGeVector3d b;
  ZyGeVector3d tangentDeriv;
  ZyGeVector3d tangentDeriv2;
  double distance;
  double baseParam;
  double baseLower;
  double baseUpper;
  double L;
  double k;
  double c;
  bool direction;
  bool baseBounded;
  bool hasMatrix;
  ZyGeMatrix3d matrix;
};

// ---------------------------------------------------------------------------
class ZYGE_API ZyGeImpOffsetCurve3d : public ZyGeImpCurve3d {
 public:
  // With noCollapse true, or when the curve is no offset curve: an offset
  // of `curve` itself (normal normalised unless zero, no transformation,
  // direction true). With noCollapse false and an offset curve given, the
  // chain is flattened onto its innermost base and the given distance added
  // as an offset of that chain adds it. Interval from the base; tag 64.
  ZyGeImpOffsetCurve3d(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal, double distance,
                       bool noCollapse);
  // Every field, a copy of the transformation, a new link to the same base.
  ZyGeImpOffsetCurve3d(const ZyGeImpOffsetCurve3d& other);
  ZyGeImpOffsetCurve3d& operator=(const ZyGeImpOffsetCurve3d& other);
  ~ZyGeImpOffsetCurve3d() override;

  // ---- Fields --------------------------------------------------------------------
  const ZyGeImpCurve3d* curve() const noexcept { return m_curve; }
  // The innermost base of the chain, with the accumulated distance, normal
  // (the innermost one), matrix and direction. A chain is at most
  // kMaxChainDepth deep; a deeper one is cut there.
  const ZyGeImpCurve3d* curve(double& d, ZyGeVector3d& N, ZyGeMatrix3d& M, bool& dir) const;
  const ZyGeVector3d& normal() const noexcept { return m_normal; }
  double offsetDistance() const noexcept { return m_distance; }
  bool paramDirection() const noexcept { return m_paramDirection; }
  // A copy of the transformation, the identity when none is stored.
  ZyGeMatrix3d transformation() const;

  // A new base: the link moves, the interval is taken from the new base, a
  // normal not parallel to the base's plane follows the plane (the zero
  // vector for a non-planar base), direction true, no transformation.
  // Refused (false, nothing changed) when the new base is this curve or
  // an offset chain that leads back to it. Notifies.
  bool setCurve(const ZyGeImpCurve3d& curve);
  // Normalised unless zero-length; notifies.
  ZyGeImpOffsetCurve3d& setNormal(const ZyGeVector3d& normal);
  ZyGeImpOffsetCurve3d& setOffsetDistance(double distance);

  // Backward runs: the ranges of this curve's parameter where the offset
  // runs against its base (orientation L^3 + d (N x Q'') . Q' < 0), as
  // parallel arrays. n is the number of search pieces for a base that is
  // not a NURBS curve. False after a user break, or when the search ran out
  // of its calls (a fixed allowance and 256 per search piece, arrays
  // untouched): an exact offset then gives no curve.
  bool vanishDerivs(ZyArray<double>& lowers, ZyArray<double>& uppers, int n) const;

  // Deepest chain followed by the flattening.
  static constexpr int kMaxChainDepth = 4096;

  // ---- Virtual operations --------------------------------------------------------
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpOffsetCurve3d* copy() const override;
  // The base changed or moved: passed on as a modification of this curve.
  void eventModified(const ZyGeLink& link) override;
  void eventDeleted(const ZyGeLink& link) override;
  void eventTransformed(const ZyGeLink& link, const ZyGeMatrix3d& matrix) override;
  // Same public kind, equal innermost bases, distances within pointTol,
  // normals on the same side, equal accumulated matrices and directions.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  // Composes the matrix onto the transformation; the base is not touched.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override;

  void getInterval(ZyGeImpInterval& interval, bool naturalLower, bool naturalUpper) const override;
  using ZyGeImpCurve3d::getInterval;
  bool setInterval(const ZyGeImpInterval& interval, bool notify) override;
  bool setInterval() override;
  ZyGeImpCurve3d& reverseParam() override;

  // Adds to the distance (normal from the argument when this one is zero)
  // and closes the copy at a cornered seam; extType is not used.
  ZyGeImpEntity3d* exactOffset(double distance, const ZyGeVector3d& normal, ZyArray<double>* lowers,
                               ZyArray<double>* uppers, ZyGe::OffsetCrvExtType extType,
                               const ZyGeTol& tol) const override;
  ZyGeImpCurve3d* offsetBaseCurve() const override;
  double paramOf(const ZyGePoint3d& point, const ZyGeTol& tol) const override;
  // End points equal, or a base with equal points and first derivatives at
  // the two parameters.
  bool isClosed(const ZyGeTol& tol) const override;
  bool isPlanar(ZyGeImpPlanarEnt& plane, const ZyGeTol& tol) const override;
  bool isLinear(ZyGeImpLinearEnt3d& line, const ZyGeTol& tol) const override;
  bool isPeriodic(double& period, bool flag) const override;
  double length(double from, double to, double tol) const override;
  double paramAtLength(double datum, double length, bool forward, double tol) const override;
  // A position when the offset collapses (offsets of circular arcs only).
  bool isDegenerate(ZyGe::EntityId& kind, const ZyGeTol& tol) const override;
  bool isDegenerate(ZyGeImpEntity3d*& entity, const ZyGeTol& tol) const override;
  void getSplitCurves(double param, ZyGeImpCurve3d*& first, ZyGeImpCurve3d*& second) const override;
  bool explode(ZyArray<void*>& pieces, ZyArray<int>& newFlags,
               const ZyGeImpInterval* interval) const override;
  ZyGePoint3d evalPoint(double param) const override;
  // Point and derivatives 1 to n (the array holds exactly n entries; orders
  // above the second are the base's own).
  ZyGePoint3d evalPoint(double param, int n, ZyArray<ZyGeVector3d>& derivs) const override;
  using ZyGeImpCurve3d::boundBlock;
  ZyGeImpBoundBlock3d boundBlock(int dim, const ZyGeImpInterval& range,
                                 bool keepOriented) const override;
  using ZyGeImpCurve3d::intersectWith;
  bool intersectWith(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal,
                     ZyGeCurveIntData& record, const ZyGeTol& tol) const override;
  // The self-intersections of this curve offset by a further distance, in
  // this curve's parameters and space.
  bool intersectSelf(ZyGeCurveIntData& record, const ZyGeVector3d& normal, double distance,
                     const ZyGeTol& tol) const override;
  void evaluate(int n, ZyGePointOnCurve3dData& data, bool flag) const override;

 private:
  // The base parameter of t under the accumulated direction and the
  // innermost base's interval.
  static double mapToBase(double t, bool dir, const ZyGeImpCurve3d& base);

  ZyGeVector3d m_normal;
  double m_distance;
  ZyGeImpInterval m_interval;
  const ZyGeImpCurve3d* m_curve;
  ZyGeMatrix3d* m_transformation;
  bool m_paramDirection;
};

#endif
