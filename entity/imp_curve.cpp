// The curve base: kind chain, the forwarding bodies of the closest-point,
// membership and evaluation families, and the placeholders of the generic
// algorithms that the sampling, closest-point, length, intersection,
// self-intersection and offset code supplies.
#include "zyge_imp_curve.h"

#include <cmath>

#include "zyge_imp_bound_block.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_matrix3d.h"

namespace {

// The doubling search of evalPointOnLeft / evalPointOnRight starts at
// 2 * 1e-20; 1100 doublings take it past the largest double, so the cap only
// stops the walk for parameters that no step can change (infinities).
constexpr double kSideStep = 1e-20;
constexpr int kMaxSideDoublings = 1100;

// One-sided parameter just beside t: t + sign * 1e-20, or, when that rounds
// back to t, t + sign * the first doubled step that changes it.
double besideParam(double t, double sign) {
  double s = t + sign * kSideStep;
  if (s != t) return s;
  double step = 2.0 * kSideStep;
  for (int i = 0; i < kMaxSideDoublings && std::isfinite(step); ++i) {
    s = t + sign * step;
    if (s != t) return s;
    step *= 2.0;
  }
  return t;
}

// The chord-box recursion splits both ranges four ways per level; deeper
// than this it would cost 4^depth evaluations for no better answer.
constexpr int kMaxOverlapDepth = 8;

bool chordBoxesOverlap(const ZyGeImpCurve3d& curve, double a0, double a1, double b0, double b1,
                       int depth) {
  const ZyGePoint3d pa0 = curve.evalPoint(a0);
  const ZyGePoint3d pa1 = curve.evalPoint(a1);
  const ZyGePoint3d pb0 = curve.evalPoint(b0);
  const ZyGePoint3d pb1 = curve.evalPoint(b1);
  const auto rangesMeet = [](double u0, double u1, double v0, double v1) {
    const double ulo = std::fmin(u0, u1), uhi = std::fmax(u0, u1);
    const double vlo = std::fmin(v0, v1), vhi = std::fmax(v0, v1);
    return ulo <= vhi && vlo <= uhi;
  };
  if (!rangesMeet(pa0.x, pa1.x, pb0.x, pb1.x) || !rangesMeet(pa0.y, pa1.y, pb0.y, pb1.y)) {
    return false;
  }
  if (depth <= 0) return true;
  const double am = 0.5 * (a0 + a1);
  const double bm = 0.5 * (b0 + b1);
  return chordBoxesOverlap(curve, a0, am, b0, bm, depth - 1) ||
         chordBoxesOverlap(curve, am, a1, b0, bm, depth - 1) ||
         chordBoxesOverlap(curve, a0, am, bm, b1, depth - 1) ||
         chordBoxesOverlap(curve, am, a1, bm, b1, depth - 1);
}

}  // namespace

// ---- Construction ---------------------------------------------------------------

ZyGeImpCurve3d::ZyGeImpCurve3d() noexcept : ZyGeImpEntity3d(), m_cacheMutex() {}

ZyGeImpCurve3d::ZyGeImpCurve3d(const ZyGeImpCurve3d& other) noexcept
    : ZyGeImpEntity3d(other), m_cacheMutex() {}

ZyGeImpCurve3d& ZyGeImpCurve3d::operator=(const ZyGeImpCurve3d& other) noexcept {
  ZyGeImpEntity3d::operator=(other);
  return *this;
}

ZyGeImpCurve3d::~ZyGeImpCurve3d() = default;

// ---- Kind -----------------------------------------------------------------------

bool ZyGeImpCurve3d::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  const ZyGe::EntityId own = (asPublic && entityTag < 0) ? ZyGe::kCurve2d : ZyGe::kCurve3d;
  if (id == own) return true;
  return ZyGeImpEntity3d::isKindOf(id, asPublic);
}

// ---- Membership and interval ----------------------------------------------------

bool ZyGeImpCurve3d::isOn(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  double param = 0.0;
  return isOn(point, param, tol);
}

void ZyGeImpCurve3d::getInterval(ZyGeImpInterval& interval, ZyGePoint3d& start,
                                 ZyGePoint3d& end) const {
  getInterval(interval, false, false);
  if (interval.isUnBounded()) return;
  ZyGeImpPointOnCurve3d cursor(*this, true);
  if (interval.isBoundedBelow()) {
    start = cursor.point(interval.lowerBound());
    if (!interval.isBoundedAbove()) end = start;
  }
  if (interval.isBoundedAbove()) {
    end = cursor.point(interval.upperBound());
    if (!interval.isBoundedBelow()) start = end;
  }
}

bool ZyGeImpCurve3d::isOn(const ZyGePoint3d& point, double& param, const ZyGeTol& tol) const {
  ZyGeImpPointOnCurve3d cursor(*this, false);
  getClosestPointTo(point, cursor, tol);
  param = cursor.parameter();
  return cursor.point().isEqualTo(point, tol);
}

bool ZyGeImpCurve3d::isOn(double param, const ZyGeTol& tol) const {
  ZyGeImpInterval interval;
  ZyGePoint3d start, end;
  getInterval(interval, start, end);
  const bool aboveLower = !interval.isBoundedBelow() || param >= interval.lowerBound();
  const bool belowUpper = !interval.isBoundedAbove() || param <= interval.upperBound();
  if (aboveLower && belowUpper) return true;
  // Outside the bounds, a parameter still names an end point on a closed or
  // periodic carrier.
  ZyGeImpPointOnCurve3d cursor(*this, true);
  const ZyGePoint3d p = cursor.point(param);
  return (interval.isBoundedBelow() && p.isEqualTo(start, tol)) ||
         (interval.isBoundedAbove() && p.isEqualTo(end, tol));
}

bool ZyGeImpCurve3d::isClosed(const ZyGeTol& tol) const {
  ZyGeImpInterval interval;
  getInterval(interval, false, false);
  if (!interval.isBounded()) return false;
  ZyGeImpPointOnCurve3d cursor(*this, true);
  const ZyGePoint3d start = cursor.point(interval.lowerBound());
  const ZyGePoint3d end = cursor.point(interval.upperBound());
  return start.isEqualTo(end, tol);
}

bool ZyGeImpCurve3d::isWithinBounds(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  return isOn(point, tol);
}

bool ZyGeImpCurve3d::isWithinBounds(const ZyGeImpCurve3d& curve, const ZyGePoint3d& point,
                                    const ZyGeTol& tol) const {
  return curve.isWithinBounds(point, tol);
}

bool ZyGeImpCurve3d::hasStartPoint(ZyGePoint3d& point) const {
  ZyGeImpInterval interval;
  ZyGePoint3d scratch;
  getInterval(interval, point, scratch);
  return interval.isBoundedBelow();
}

bool ZyGeImpCurve3d::hasEndPoint(ZyGePoint3d& point) const {
  ZyGeImpInterval interval;
  ZyGePoint3d scratch;
  getInterval(interval, scratch, point);
  return interval.isBoundedAbove();
}

double ZyGeImpCurve3d::paramOf(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  double param = 0.0;
  closestPointTo(point, param, tol);
  return param;
}

// ---- Distances and closest points -----------------------------------------------

double ZyGeImpCurve3d::distanceTo(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  return closestPointTo(point, tol).distanceTo(point);
}

double ZyGeImpCurve3d::distanceTo(const ZyGeImpCurve3d& curve, const ZyGeTol& tol) const {
  ZyGePoint3d onOther;
  const ZyGePoint3d onThis = closestPointTo(curve, onOther, tol);
  return onThis.distanceTo(onOther);
}

double ZyGeImpCurve3d::distanceTo(const ZyGeImpSurface& surface, const ZyGeTol& tol) const {
  ZyGePoint3d onSurface;
  const ZyGePoint3d onThis = closestPointTo(surface, onSurface, tol);
  return onThis.distanceTo(onSurface);
}

ZyGePoint3d ZyGeImpCurve3d::closestPointTo(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  double param = 0.0;
  return closestPointTo(point, param, tol);
}

ZyGePoint3d ZyGeImpCurve3d::closestPointTo(const ZyGePoint3d& point, double& param,
                                           const ZyGeTol& tol) const {
  ZyGeImpPointOnCurve3d cursor(*this, true);
  getClosestPointTo(point, cursor, tol);
  param = cursor.parameter();
  return cursor.point();
}

ZyGePoint3d ZyGeImpCurve3d::closestPointTo(const ZyGeImpCurve3d& curve, ZyGePoint3d& pointOnOther,
                                           const ZyGeTol& tol) const {
  ZyGeImpPointOnCurve3d onThis(*this, true);
  ZyGeImpPointOnCurve3d onOther(curve, true);
  getClosestPointTo(curve, onThis, onOther, tol);
  pointOnOther = onOther.point();
  return onThis.point();
}

ZyGePoint3d ZyGeImpCurve3d::projClosestPointTo(const ZyGePoint3d& point,
                                               const ZyGeVector3d& direction,
                                               const ZyGeTol& tol) const {
  ZyGeImpPointOnCurve3d cursor(*this, true);
  getProjClosestPointTo(point, direction, cursor, tol);
  return cursor.point();
}

ZyGePoint3d ZyGeImpCurve3d::projClosestPointTo(const ZyGeImpCurve3d& curve,
                                               const ZyGeVector3d& direction,
                                               ZyGePoint3d& pointOnOther,
                                               const ZyGeTol& tol) const {
  ZyGeImpPointOnCurve3d onThis(*this, true);
  ZyGeImpPointOnCurve3d onOther(curve, true);
  getProjClosestPointTo(curve, direction, onThis, onOther, tol);
  pointOnOther = onOther.point();
  return onThis.point();
}

// The closest-point searches (slots 29-32, 35-37) and the surface forms of
// closestPointTo are in curve_closest.cpp.

// ---- Projection and offsets -----------------------------------------------------

ZyGeImpEntity3d* ZyGeImpCurve3d::project(const ZyGeImpPlanarEnt& plane,
                                         const ZyGeVector3d& direction, const ZyGeTol& tol) const {
  // The generic curve has no projection.
  static_cast<void>(plane);
  static_cast<void>(direction);
  static_cast<void>(tol);
  return nullptr;
}

// The trimmed offset (slot 40) is in regions/trimmed_offset.cpp, next to the
// junction tracing it runs on.

// The exact offset (slot 39) is in regions/curve_exact_offset.cpp, next to
// the offset curve it builds.

ZyGeImpCurve3d* ZyGeImpCurve3d::offsetBaseCurve() const {
  for (const ZyGeLink* link = firstLink(kLinkOffsetBase); link != nullptr;
       link = nextLink(link, kLinkOffsetBase)) {
    // Offset-base links run from the offset (owner) to its base curve.
    if (link->owner == this) return static_cast<ZyGeImpCurve3d*>(link->member);
  }
  return nullptr;
}

// ---- Shape ----------------------------------------------------------------------

// Containment and orientation (slots 44, 45), planarity and linearity (48,
// 49), the reverse projection (62), the farthest point (72) and the
// coplanarity and intersection-point filters are in curve_generic_ops.cpp.

// Length, parameter at length and area (slots 51, 52, 61) are in
// curve_length.cpp.

// ---- Pieces, evaluation ---------------------------------------------------------

bool ZyGeImpCurve3d::explode(ZyArray<void*>& pieces, ZyArray<int>& newFlags,
                             const ZyGeImpInterval* interval) const {
  // The generic curve is its own simplest piece: nothing to explode.
  static_cast<void>(interval);
  pieces.setLogicalLength(0);
  newFlags.setLogicalLength(0);
  return false;
}

ZyGePoint3d ZyGeImpCurve3d::evalPoint(double param) const {
  ZyArray<ZyGeVector3d> scratch;
  return evalPoint(param, 0, scratch);
}

ZyGePoint3d ZyGeImpCurve3d::evalPoint(double param, int n, ZyArray<ZyGeVector3d>& derivs) const {
  ZyGeImpPointOnCurve3d cursor(*this, param, true);
  derivs.setLogicalLength(0);
  // Evaluating the highest cached order first fills the lower ones with it.
  if (n > 0) cursor.deriv(n < 3 ? n : 3);
  for (int k = 1; k <= n; ++k) derivs.append(cursor.deriv(k));
  return cursor.point();
}

ZyGePoint3d ZyGeImpCurve3d::evalPointOnLeft(double param, int n,
                                            ZyArray<ZyGeVector3d>& derivs) const {
  return evalPoint(besideParam(param, -1.0), n, derivs);
}

ZyGePoint3d ZyGeImpCurve3d::evalPointOnRight(double param, int n,
                                             ZyArray<ZyGeVector3d>& derivs) const {
  return evalPoint(besideParam(param, 1.0), n, derivs);
}

// The bound blocks (slots 63, 64) and the sampling slots (70, 71) are in
// curve_sampling.cpp.

// ---- Intersections --------------------------------------------------------------

// The intersection slots (65, 66) are in curve_intersect_generic.cpp; the
// self-intersection slots (67, 68) in curve_self_intersect.cpp.

bool ZyGeImpCurve3d::unboundedOverlap(const ZyGeImpCurve3d& curve, bool& sameDirection,
                                      const ZyGeTol& tol) const {
  // Without a class-specific carrier, only equal curves share one.
  sameDirection = true;
  return isEqualTo(curve, tol);
}

bool ZyGeImpCurve3d::boundariesOverlap(const ZyGeImpInterval& range1, const ZyGeImpInterval& range2,
                                       int depth) const {
  const int levels = depth < 0 ? 0 : (depth > kMaxOverlapDepth ? kMaxOverlapDepth : depth);
  return chordBoxesOverlap(*this, range1.lowerBound(), range1.upperBound(), range2.lowerBound(),
                           range2.upperBound(), levels);
}

// ---- Editing --------------------------------------------------------------------

bool ZyGeImpCurve3d::tweak(bool atStart, const ZyGePoint3d& point) {
  // The generic curve cannot move its ends.
  static_cast<void>(atStart);
  static_cast<void>(point);
  return false;
}

bool ZyGeImpCurve3d::getParamsOfC1Discontinuity(ZyArray<double>& params, const ZyGeTol& tol) const {
  // The generic curve reports no breaks and leaves the array as it is.
  static_cast<void>(params);
  static_cast<void>(tol);
  return false;
}

ZyGeImpCurve3d* ZyGeImpCurve3d::join(ZyGeImpCurve3d* curve, const ZyGeTol& tol) const {
  // Whether the curves touch is not tested.
  static_cast<void>(tol);
  if (curve == nullptr) return nullptr;
  ZyArray<void*> list;
  list.append(copy());
  if (curve->isKindOf(ZyGe::kCompositeCurve3d, true)) {
    ZyArray<void*> pieces;
    static_cast<const ZyGeImpCompositeCurve3d*>(curve)->getCurveList(pieces);
    for (int i = 0; i < pieces.length(); ++i)
      list.append(static_cast<ZyGeImpCurve3d*>(pieces[i])->copy());
  } else {
    list.append(curve->copy());
  }
  auto* composite = new ZyGeImpCompositeCurve3d(list, false);
  if (entityTag < 0) composite->entityTag = -ZyGe::kCompositeCurve2d;
  for (int i = 0; i < list.length(); ++i) {
    static_cast<void>(static_cast<ZyGeImpCurve3d*>(list[i])->deleteIfNotUsed());
  }
  return composite;
}
