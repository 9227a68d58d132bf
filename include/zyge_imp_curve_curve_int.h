// ZyGeImpCurveCurveInt3d: the lazy intersector of two curves (entity type
// 60; a 2D owner stores -59). It holds two curves it does not own, a
// parameter range on each, a plane normal for the classification and a
// tolerance, and computes their intersections on the first question,
// keeping them in a ZyGeCurveIntData record.
//
// Both curves are linked from the intersector (link kind
// kLinkIntersectionCurve, once when they are the same curve), so that a
// change, interval change, transformation or deletion of either drops the
// result; a curve handed to deleteIfNotUsed lives as long as an intersector
// links it.
#ifndef ZYGE_IMP_CURVE_CURVE_INT_H
#define ZYGE_IMP_CURVE_CURVE_INT_H

#include "zyge_array.h"
#include "zyge_curve_int_data.h"
#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_entity.h"
#include "zyge_interval.h"
#include "zyge_point3d.h"
#include "zyge_tol.h"

class ZyGeImpCurve3d;
class ZyGeImpPointOnCurve3d;

class ZYGE_API ZyGeImpCurveCurveInt3d : public ZyGeImpEntity3d {
 public:
  // The X and Y axis lines over their intervals; the normal of their common
  // plane; ZyGeContext::gTol.
  ZyGeImpCurveCurveInt3d();
  // The curves over their current intervals. A zero normal is replaced by
  // the normal of the curves' common plane (the Z axis when there is none).
  ZyGeImpCurveCurveInt3d(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                         const ZyGeVector3d& normal, const ZyGeTol& tol);
  // The curves over the given ranges.
  ZyGeImpCurveCurveInt3d(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                         const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                         const ZyGeVector3d& normal, const ZyGeTol& tol);
  // Links the other's curves and starts with its result.
  ZyGeImpCurveCurveInt3d(const ZyGeImpCurveCurveInt3d& other);
  // Entity part, curves (relinked), result and computed flag, ranges and
  // tolerance; notifies the modification.
  ZyGeImpCurveCurveInt3d& operator=(const ZyGeImpCurveCurveInt3d& other);
  // The result, then the entity part with the curve links.
  ~ZyGeImpCurveCurveInt3d() override;

  // ---- Virtual operations in slot order ---------------------------------------
  // 60 (or the public type in the public mode), then the entity base.
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  // 60, or the absolute entity tag for the public kind.
  ZyGe::EntityId type(bool asPublic) const override;
  ZyGeImpCurveCurveInt3d* copy() const override;
  // A curve changed (or its interval did): the result is dropped and a
  // normal of the curves' plane found again, unless a computation of this
  // object is changing the intervals.
  void eventModified(const ZyGeLink& link) override;
  // A curve is going: both curve references become null and the result is
  // dropped; queries then report nothing.
  void eventDeleted(const ZyGeLink& link) override;
  // A curve moved: the result is dropped and the normal moves with the
  // first curve (both curves moved by one transform are announced twice,
  // and the normal must be carried once).
  void eventTransformed(const ZyGeLink& link, const ZyGeMatrix3d& matrix) override;
  void eventSetInterval(const ZyGeLink& link) override;
  // Same public type and equal curves under ZyGeContext::gTol, whatever the
  // tolerance given; ranges, normals and tolerances are not compared.
  bool isEqualTo(const ZyGeImpEntity3d& other, const ZyGeTol& tol) const override;
  // Moves the intersection points (computing them first) and the normal;
  // overlaps are dropped and the curves stay where they are.
  ZyGeImpEntity3d& transformBy(const ZyGeMatrix3d& matrix) override;
  // The point is an intersection point, or lies on both curves when they
  // overlap.
  bool isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const override;

  // ---- Setting (each relinks, empties the result and notifies) ------------------
  ZyGeImpCurveCurveInt3d& set(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                              const ZyGeVector3d& normal, const ZyGeTol& tol);
  ZyGeImpCurveCurveInt3d& set(const ZyGeImpCurve3d& curve1, const ZyGeImpCurve3d& curve2,
                              const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                              const ZyGeVector3d& normal, const ZyGeTol& tol);
  // Links the curves (either may be null), resets with the normal and
  // notifies the modification. The ranges and the tolerance stay.
  void setCurves(const ZyGeImpCurve3d* curve1, const ZyGeImpCurve3d* curve2,
                 const ZyGeVector3d& normal);
  // Drops the result. A zero normal is replaced by that of the curves'
  // common plane, turned to the side of the normal held so far.
  void reset(const ZyGeVector3d& normal);

  // ---- Queries (each computes the result first) ----------------------------------
  // Indexes are the caller's to keep below the counts; outputs for an index
  // out of range keep their values (a cursor is not moved).
  int numberOfIntPnts() const;
  // The search stopped on its budget: the crossings are those found so far.
  bool isUnresolved() const;
  ZyGePoint3d intPnt(int i) const;
  void getIntParams(int i, double& param1, double& param2) const;
  // The cursor is put on the curve (linked) at the intersection's parameter.
  void getPntOnCurve1(int i, ZyGeImpPointOnCurve3d& cursor) const;
  void getPntOnCurve2(int i, ZyGeImpPointOnCurve3d& cursor) const;
  void getConfig(int i, ZyGe::ZyGeXConfig& config1, ZyGe::ZyGeXConfig& config2) const;
  // Curve 1's configuration is a tangent contact (16 or 32).
  bool isTangential(int i) const;
  bool isTransversal(int i) const;
  double intPntTol(int i) const;
  int overlapCount() const;
  void overlapRanges(int k, ZyGeImpInterval& range1, ZyGeImpInterval& range2, ZyGePoint3d& start,
                     ZyGePoint3d& end, bool& sameDirection) const;
  // Empties the six arrays, then appends every intersection in order.
  void getIntPoints(ZyArray<ZyGePoint3d>& points, ZyArray<double>& params1,
                    ZyArray<double>& params2, ZyArray<ZyGe::ZyGeXConfig>& configs1,
                    ZyArray<ZyGe::ZyGeXConfig>& configs2, ZyArray<double>& tols) const;

  // ---- Read without computing ------------------------------------------------
  const ZyGeImpCurve3d* curve1() const noexcept { return m_curve1; }
  const ZyGeImpCurve3d* curve2() const noexcept { return m_curve2; }
  void intRanges(ZyGeImpInterval& range1, ZyGeImpInterval& range2) const;
  ZyGeTol tolerance() const { return m_tol; }
  // The stored normal; a zero one is first replaced by the normal of the
  // curves' common plane, the Z axis when they are not coplanar, or
  // (0, 0, 1) without curves.
  ZyGeVector3d planeNormal() const;

  // ---- Editing the result ----------------------------------------------------
  // Empties the result (overlaps included) and adds the intersections of the
  // arrays, up to the shortest of them; the computed flag is not touched.
  void setIntPoints(const ZyArray<ZyGePoint3d>& points, const ZyArray<double>& params1,
                    const ZyArray<double>& params2, const ZyArray<ZyGe::ZyGeXConfig>& configs1,
                    const ZyArray<ZyGe::ZyGeXConfig>& configs2, const ZyArray<double>& tols);
  // Exchanges the roles of the curves (and of their ranges); a computed
  // result is kept with its per-curve entries exchanged, its overlaps
  // dropped. Notifies the modification.
  void changeCurveOrder();
  // Do nothing.
  void orderWrt1();
  void orderWrt2();

  // Computes the result unless it is computed: each curve's interval is set
  // to its range for the curves' intersectWith (or, for one curve, the
  // interval form of intersectWith, or its intersectSelf) and set back
  // afterwards. Without curves the result is empty.
  void intersectCurves() const;

 private:
  mutable ZyGeVector3d m_normal;
  const ZyGeImpCurve3d* m_curve1;
  const ZyGeImpCurve3d* m_curve2;
  ZyGeImpInterval m_range1;
  ZyGeImpInterval m_range2;
  mutable ZyGeCurveIntData m_data;
  ZyGeTol m_tol;
  mutable bool m_computed;
  mutable bool m_busy;
};

// The fields follow the entity part in the order above, each on its natural
// alignment (all of them multiples of 8 bytes but the two flags).
static_assert(sizeof(ZyGeImpCurveCurveInt3d) ==
                  (sizeof(ZyGeImpEntity3d) + sizeof(ZyGeVector3d) + 2 * sizeof(void*) +
                   2 * sizeof(ZyGeImpInterval) + sizeof(ZyGeCurveIntData) + sizeof(ZyGeTol) + 2 +
                   alignof(void*) - 1) /
                      alignof(void*) * alignof(void*),
              "normal, two curves, two ranges, record, tolerance, computed and busy flags");

#endif
