// Bound block handles over ZyGeImpBoundBlock3d.
#include "zyge_bound_handles.h"

#include <utility>

#include "handles/handle_detail.h"
#include "zyge_curve_handles.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_curve_curve_int.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_platform.h"
#include "zyge_point_handles.h"

using zyge_handle_detail::install;
using zyge_handle_detail::newHeap;
using zyge_handle_detail::newPlaced;
using zyge_handle_detail::objectOf;
using zyge_handle_detail::settableOf;
using zyge_handle_detail::to2d;
using zyge_handle_detail::to3d;

namespace {

// Maps a handle to the one implementation class that serves both 2D and 3D blocks, hence one
// overload for each entity base. The const queries below read through it; members that change a
// block take settableOf instead, with the handle's type code, so that a handle without a block
// gets its own before anything is written.
ZyGeImpBoundBlock3d* blockOf(const ZyGeEntity3d& h) { return objectOf<ZyGeImpBoundBlock3d>(h); }
ZyGeImpBoundBlock3d* blockOf(const ZyGeEntity2d& h) { return objectOf<ZyGeImpBoundBlock3d>(h); }

// Reads the global tolerance at each call and stores nothing, so a change to gTol takes effect at
// the next contains, isDisjoint or createBoundBlock3d, for blocks that already exist too.
double pointTol() { return ZyGeContext::gTol.equalPoint(); }

}  // namespace

// ---------------------------------------------------------------------------
// ZyGeBoundBlock3d

ZyGeBoundBlock3d::ZyGeBoundBlock3d() {
  // newPlaced is given the handle's own address because the block's storage goes with where the
  // handle itself lives. The move members depend on this when they compare the two addresses.
  install(*this, newPlaced<ZyGeImpBoundBlock3d>(this), ZyGe::kBoundBlock3d);
}

ZyGeBoundBlock3d::ZyGeBoundBlock3d(const ZyGePoint3d& base, const ZyGeVector3d& dir1,
                                   const ZyGeVector3d& dir2, const ZyGeVector3d& dir3) {
  install(*this, newPlaced<ZyGeImpBoundBlock3d>(this, base, dir1, dir2, dir3), ZyGe::kBoundBlock3d);
}

ZyGeBoundBlock3d::ZyGeBoundBlock3d(const ZyGeBoundBlock3d& block) : ZyGeEntity3d() {
  // The base is default-constructed instead of copied, and a new block built from the source's is
  // installed. The two handles therefore share no block, and changing one leaves the other as it
  // was.
  install(*this, newPlaced<ZyGeImpBoundBlock3d>(this, *blockOf(block)), ZyGe::kBoundBlock3d);
}

// Within one kind of storage the block is taken over; across kinds the new
// handle gets its own placed copy, as the other constructors place theirs
// (a failed allocation ends the process: noexcept).
ZyGeBoundBlock3d::ZyGeBoundBlock3d(ZyGeBoundBlock3d&& block) noexcept : ZyGeEntity3d() {
  // Equal answers mean both handles are on the stack or both are off it. For a local block moved
  // into a handle made with new, the answers are false and true, so the contents are copied and
  // the local keeps its block. Callers must not count on the source being empty after a move.
  if (zyIsStackAddress(this) == zyIsStackAddress(&block)) {
    ZyGeEntity3d::operator=(std::move(static_cast<ZyGeEntity3d&>(block)));
  } else {
    install(*this, newPlaced<ZyGeImpBoundBlock3d>(this, *blockOf(block)), ZyGe::kBoundBlock3d);
  }
}

ZyGeBoundBlock3d::~ZyGeBoundBlock3d() = default;

// Content assignment; a handle left without a block (moved from) gets one
// first, so that the contents are not written into the stand-in.
ZyGeBoundBlock3d& ZyGeBoundBlock3d::operator=(const ZyGeBoundBlock3d& block) {
  // Assigning a handle to itself does nothing at all: a handle without a block stays without one,
  // since settableOf is not reached.
  if (this != &block)
    *settableOf<ZyGeImpBoundBlock3d>(*this, ZyGe::kBoundBlock3d) = *blockOf(block);
  return *this;
}

ZyGeBoundBlock3d& ZyGeBoundBlock3d::operator=(ZyGeBoundBlock3d&& block) noexcept {
  if (this == &block) return *this;
  // Uses the same storage test as the move constructor, but across kinds the contents are written
  // into the target's own block instead of installing a new one. The source then keeps its block.
  if (zyIsStackAddress(this) == zyIsStackAddress(&block)) {
    ZyGeEntity3d::operator=(std::move(static_cast<ZyGeEntity3d&>(block)));
  } else {
    *settableOf<ZyGeImpBoundBlock3d>(*this, ZyGe::kBoundBlock3d) = *blockOf(block);
  }
  return *this;
}

void ZyGeBoundBlock3d::getMinMaxPoints(ZyGePoint3d& point1, ZyGePoint3d& point2) const {
  blockOf(*this)->getMinMaxPoints(point1, point2);
}

void ZyGeBoundBlock3d::get(ZyGePoint3d& base, ZyGeVector3d& dir1, ZyGeVector3d& dir2,
                           ZyGeVector3d& dir3) const {
  // The outputs are preset, so whatever the implementation leaves unwritten comes back as the
  // origin and kIdentity and not as the caller's old values.
  base = ZyGePoint3d::kOrigin;
  dir1 = dir2 = dir3 = ZyGeVector3d::kIdentity;
  blockOf(*this)->get(base, dir1, dir2, dir3);
}

ZyGeBoundBlock3d& ZyGeBoundBlock3d::set(const ZyGePoint3d& point1, const ZyGePoint3d& point2) {
  // The type code passed to settableOf is the one a newly supplied block is installed under, so it
  // has to match this class in each setter. Returning the handle lets calls be chained.
  settableOf<ZyGeImpBoundBlock3d>(*this, ZyGe::kBoundBlock3d)->set(point1, point2);
  return *this;
}

ZyGeBoundBlock3d& ZyGeBoundBlock3d::set(const ZyGePoint3d& base, const ZyGeVector3d& dir1,
                                        const ZyGeVector3d& dir2, const ZyGeVector3d& dir3) {
  settableOf<ZyGeImpBoundBlock3d>(*this, ZyGe::kBoundBlock3d)->set(base, dir1, dir2, dir3);
  return *this;
}

ZyGeBoundBlock3d& ZyGeBoundBlock3d::extend(const ZyGePoint3d& point) {
  settableOf<ZyGeImpBoundBlock3d>(*this, ZyGe::kBoundBlock3d)->extend(point);
  return *this;
}

// The distance goes to the implementation as given; its sign is not checked here.
ZyGeBoundBlock3d& ZyGeBoundBlock3d::swell(double distance) {
  settableOf<ZyGeImpBoundBlock3d>(*this, ZyGe::kBoundBlock3d)->swell(distance);
  return *this;
}

bool ZyGeBoundBlock3d::contains(const ZyGePoint3d& point) const {
  // Callers cannot pass a tolerance of their own: the answer near a face depends on the global
  // point tolerance at the time of the call.
  return blockOf(*this)->contains(point, pointTol());
}

bool ZyGeBoundBlock3d::isDisjoint(const ZyGeBoundBlock3d& block) const {
  return blockOf(*this)->isDisjoint(*blockOf(block), pointTol());
}

bool ZyGeBoundBlock3d::isBox() const { return blockOf(*this)->isBox(); }

ZyGeBoundBlock3d& ZyGeBoundBlock3d::setToBox(bool toBox) {
  settableOf<ZyGeImpBoundBlock3d>(*this, ZyGe::kBoundBlock3d)->setToBox(toBox);
  return *this;
}

// ---------------------------------------------------------------------------
// ZyGeBoundBlock2d

ZyGeBoundBlock2d::ZyGeBoundBlock2d() {
  // A 2D block is held in the same 3D implementation class; the type code kBoundBlock2d is what
  // marks the handle as 2D. Arguments are lifted with to3d on the way in and results cut down with
  // to2d on the way out.
  install(*this, newPlaced<ZyGeImpBoundBlock3d>(this), ZyGe::kBoundBlock2d);
}

ZyGeBoundBlock2d::ZyGeBoundBlock2d(const ZyGePoint2d& point1, const ZyGePoint2d& point2) {
  install(*this, newPlaced<ZyGeImpBoundBlock3d>(this, to3d(point1), to3d(point2)),
          ZyGe::kBoundBlock2d);
}

ZyGeBoundBlock2d::ZyGeBoundBlock2d(const ZyGePoint2d& base, const ZyGeVector2d& dir1,
                                   const ZyGeVector2d& dir2) {
  // A 2D caller has no third direction to give, so kIdentity fills that place. The matching set
  // overload passes the same value; change both together, or a block built and a block set from
  // equal arguments will differ.
  install(*this,
          newPlaced<ZyGeImpBoundBlock3d>(this, to3d(base), to3d(dir1), to3d(dir2),
                                         ZyGeVector3d::kIdentity),
          ZyGe::kBoundBlock2d);
}

ZyGeBoundBlock2d::ZyGeBoundBlock2d(const ZyGeBoundBlock2d& block) : ZyGeEntity2d() {
  install(*this, newPlaced<ZyGeImpBoundBlock3d>(this, *blockOf(block)), ZyGe::kBoundBlock2d);
}

ZyGeBoundBlock2d::~ZyGeBoundBlock2d() = default;

ZyGeBoundBlock2d& ZyGeBoundBlock2d::operator=(const ZyGeBoundBlock2d& block) {
  if (this != &block)
    *settableOf<ZyGeImpBoundBlock3d>(*this, ZyGe::kBoundBlock2d) = *blockOf(block);
  return *this;
}

void ZyGeBoundBlock2d::getMinMaxPoints(ZyGePoint2d& point1, ZyGePoint2d& point2) const {
  // The implementation writes 3D corners, so they are collected in locals first and then reduced
  // to x and y.
  ZyGePoint3d lo, hi;
  blockOf(*this)->getMinMaxPoints(lo, hi);
  point1 = to2d(lo);
  point2 = to2d(hi);
}

void ZyGeBoundBlock2d::get(ZyGePoint2d& base, ZyGeVector2d& dir1, ZyGeVector2d& dir2) const {
  // As in the 3D get, presets cover anything the implementation leaves unwritten. The third
  // direction is fetched because the shared call delivers it, and is then dropped.
  ZyGePoint3d b = ZyGePoint3d::kOrigin;
  ZyGeVector3d d1 = ZyGeVector3d::kIdentity, d2 = ZyGeVector3d::kIdentity,
               d3 = ZyGeVector3d::kIdentity;
  blockOf(*this)->get(b, d1, d2, d3);
  base = to2d(b);
  dir1 = to2d(d1);
  dir2 = to2d(d2);
}

ZyGeBoundBlock2d& ZyGeBoundBlock2d::set(const ZyGePoint2d& point1, const ZyGePoint2d& point2) {
  settableOf<ZyGeImpBoundBlock3d>(*this, ZyGe::kBoundBlock2d)->set(to3d(point1), to3d(point2));
  return *this;
}

ZyGeBoundBlock2d& ZyGeBoundBlock2d::set(const ZyGePoint2d& base, const ZyGeVector2d& dir1,
                                        const ZyGeVector2d& dir2) {
  // Must stay in step with the constructor that takes a base and two directions, including
  // kIdentity as the third direction.
  settableOf<ZyGeImpBoundBlock3d>(*this, ZyGe::kBoundBlock2d)
      ->set(to3d(base), to3d(dir1), to3d(dir2), ZyGeVector3d::kIdentity);
  return *this;
}

ZyGeBoundBlock2d& ZyGeBoundBlock2d::extend(const ZyGePoint2d& point) {
  settableOf<ZyGeImpBoundBlock3d>(*this, ZyGe::kBoundBlock2d)->extend(to3d(point));
  return *this;
}

ZyGeBoundBlock2d& ZyGeBoundBlock2d::swell(double distance) {
  // Works on the underlying 3D block. Whatever this does to the third coordinate does not show in
  // getMinMaxPoints or get, which return 2D values.
  settableOf<ZyGeImpBoundBlock3d>(*this, ZyGe::kBoundBlock2d)->swell(distance);
  return *this;
}

bool ZyGeBoundBlock2d::contains(const ZyGePoint2d& point) const {
  // The point is lifted by the same to3d that set and extend use, so point and block agree in the
  // third coordinate. A different lift here could make points inside the outline test as outside.
  return blockOf(*this)->contains(to3d(point), pointTol());
}

bool ZyGeBoundBlock2d::isDisjoint(const ZyGeBoundBlock2d& block) const {
  return blockOf(*this)->isDisjoint(*blockOf(block), pointTol());
}

bool ZyGeBoundBlock2d::isBox() const { return blockOf(*this)->isBox(); }

ZyGeBoundBlock2d& ZyGeBoundBlock2d::setToBox(bool toBox) {
  settableOf<ZyGeImpBoundBlock3d>(*this, ZyGe::kBoundBlock2d)->setToBox(toBox);
  return *this;
}

// ---------------------------------------------------------------------------

// The block of the points (a box, by the implementation's rule) handed out as
// a parallelepiped handle on its base and three directions.
ZyGeBoundBlock3d createBoundBlock3d(const ZyArray<ZyGePoint3d>& points) {
  // A temporary that does the work of bounding the points at the global tolerance. Its base and
  // directions are all that pass to the result, so what isBox says of the returned handle is
  // decided by the handle's constructor and not by this block.
  const ZyGeImpBoundBlock3d block(points, pointTol());
  // Presets again: if the block yields no frame, for instance for an empty point list, the result
  // is still built from defined values.
  ZyGePoint3d base = ZyGePoint3d::kOrigin;
  ZyGeVector3d d1 = ZyGeVector3d::kIdentity, d2 = ZyGeVector3d::kIdentity,
               d3 = ZyGeVector3d::kIdentity;
  block.get(base, d1, d2, d3);
  // Returning the unnamed object constructs it directly in the caller's storage, so the address
  // newPlaced sees is that of the final handle and no move member runs.
  return ZyGeBoundBlock3d(base, d1, d2, d3);
}

// ---------------------------------------------------------------------------
// Curve/curve intersectors

namespace {

// The intersector counterpart of blockOf: 2D and 3D intersector handles both resolve to the 3D
// intersector class, so the two handle classes differ in their conversions and type codes.
ZyGeImpCurveCurveInt3d* intOf(const ZyGeEntity3d& h) { return objectOf<ZyGeImpCurveCurveInt3d>(h); }
ZyGeImpCurveCurveInt3d* intOf(const ZyGeEntity2d& h) { return objectOf<ZyGeImpCurveCurveInt3d>(h); }
const ZyGeImpCurve3d& curveOf(const ZyGeEntity3d& h) { return *objectOf<ZyGeImpCurve3d>(h); }
// A default 2D arc or segment argument is built first.
const ZyGeImpCurve3d& curveOf(const ZyGeEntity2d& h) { return *objectOf<ZyGeImpCurve3d>(h); }
// Gives a writable reference to the caller's point-on-curve object. The getPointOnCurve members
// pass it on, so the result is written into the object the caller already holds and no new one is
// returned.
ZyGeImpPointOnCurve3d& cursorOf(const ZyGeEntity3d& h) {
  return *objectOf<ZyGeImpPointOnCurve3d>(h);
}
ZyGeImpPointOnCurve3d& cursorOf(const ZyGeEntity2d& h) {
  return *objectOf<ZyGeImpPointOnCurve3d>(h);
}

// Null passes through, so curve1 and curve2 return null when the intersector has no curve to
// report. The cast down from the entity handle is unchecked and relies on the object being a
// curve, as the parameter type demands.
const ZyGeCurve3d* handle3dOf(const ZyGeImpCurve3d* c) {
  return c == nullptr ? nullptr : static_cast<const ZyGeCurve3d*>(c->entity3d(true));
}
// Asks the same kind of object for its 2D handle. The 2D intersector has to use this one, because
// its callers expect a ZyGeCurve2d.
const ZyGeCurve2d* handle2dOf(const ZyGeImpCurve3d* c) {
  return c == nullptr ? nullptr : static_cast<const ZyGeCurve2d*>(c->entity2d(true));
}

// Only the first overlap's direction is reported.
bool firstOverlapDirection(const ZyGeImpCurveCurveInt3d& x) {
  // With no overlap the answer is true, the same as for a first overlap that runs the same way. A
  // caller must check overlapCount to tell the two apart.
  if (x.overlapCount() < 1) return true;
  // overlapRanges delivers ranges, end points and direction in one call, so the ranges and points
  // are received here merely to be thrown away.
  ZyGeImpInterval r1(1e-12), r2(1e-12);
  ZyGePoint3d start, end;
  bool sameDirection = true;
  x.overlapRanges(0, r1, r2, start, end, sameDirection);
  return sameDirection;
}

// Writes straight into the intervals behind the caller's handles. The direction of overlap k is
// dropped, and overlapDirection covers index 0 alone, so for k = 1 a caller cannot learn it from
// these handles. The index is passed on unchecked.
void overlapRangesOf(const ZyGeImpCurveCurveInt3d& x, int k, ZyGeInterval& range1,
                     ZyGeInterval& range2) {
  ZyGePoint3d start, end;
  bool sameDirection = true;
  x.overlapRanges(k, range1.impInterval(), range2.impInterval(), start, end, sameDirection);
}

}  // namespace

ZyGeCurveCurveInt3d::ZyGeCurveCurveInt3d() {
  // Intersectors are created with newHeap, which takes no handle address, so unlike blocks their
  // storage does not depend on where the handle lives.
  install(*this, newHeap<ZyGeImpCurveCurveInt3d>(), ZyGe::kCurveCurveInt3d);
}
ZyGeCurveCurveInt3d::ZyGeCurveCurveInt3d(const ZyGeCurve3d& curve1, const ZyGeCurve3d& curve2,
                                         const ZyGeVector3d& planeNormal, const ZyGeTol& tol) {
  install(*this,
          newHeap<ZyGeImpCurveCurveInt3d>(curveOf(curve1), curveOf(curve2), planeNormal, tol),
          ZyGe::kCurveCurveInt3d);
}
ZyGeCurveCurveInt3d::ZyGeCurveCurveInt3d(const ZyGeCurve3d& curve1, const ZyGeCurve3d& curve2,
                                         const ZyGeInterval& range1, const ZyGeInterval& range2,
                                         const ZyGeVector3d& planeNormal, const ZyGeTol& tol) {
  // Ranges are paired with curves by position: range1 belongs to curve1 and range2 to curve2.
  // Swapping just one pair would compile without a warning and search the wrong stretches.
  install(*this,
          newHeap<ZyGeImpCurveCurveInt3d>(curveOf(curve1), curveOf(curve2), range1.impInterval(),
                                          range2.impInterval(), planeNormal, tol),
          ZyGe::kCurveCurveInt3d);
}

const ZyGeCurve3d* ZyGeCurveCurveInt3d::curve1() const {
  return handle3dOf(intOf(*this)->curve1());
}
const ZyGeCurve3d* ZyGeCurveCurveInt3d::curve2() const {
  return handle3dOf(intOf(*this)->curve2());
}
void ZyGeCurveCurveInt3d::getIntRanges(ZyGeInterval& range1, ZyGeInterval& range2) const {
  // The caller's intervals are overwritten in place, so both arguments are pure outputs.
  intOf(*this)->intRanges(range1.impInterval(), range2.impInterval());
}
ZyGeVector3d ZyGeCurveCurveInt3d::planeNormal() const { return intOf(*this)->planeNormal(); }
ZyGeTol ZyGeCurveCurveInt3d::tolerance() const { return intOf(*this)->tolerance(); }
int ZyGeCurveCurveInt3d::numIntPoints() const { return intOf(*this)->numberOfIntPnts(); }
ZyGePoint3d ZyGeCurveCurveInt3d::intPoint(int intNum) const { return intOf(*this)->intPnt(intNum); }
// intNum is handed on without a range check here, as in the other members that take it;
// numIntPoints gives the number of points to go by.
void ZyGeCurveCurveInt3d::getIntParams(int intNum, double& param1, double& param2) const {
  intOf(*this)->getIntParams(intNum, param1, param2);
}
void ZyGeCurveCurveInt3d::getPointOnCurve1(int intNum, ZyGePointOnCurve3d& pntOnCrv) const {
  intOf(*this)->getPntOnCurve1(intNum, cursorOf(pntOnCrv));
}
void ZyGeCurveCurveInt3d::getPointOnCurve2(int intNum, ZyGePointOnCurve3d& pntOnCrv) const {
  intOf(*this)->getPntOnCurve2(intNum, cursorOf(pntOnCrv));
}
void ZyGeCurveCurveInt3d::getIntConfigs(int intNum, ZyGe::ZyGeXConfig& config1wrt2,
                                        ZyGe::ZyGeXConfig& config2wrt1) const {
  intOf(*this)->getConfig(intNum, config1wrt2, config2wrt1);
}
bool ZyGeCurveCurveInt3d::isTangential(int intNum) const {
  return intOf(*this)->isTangential(intNum);
}
bool ZyGeCurveCurveInt3d::isTransversal(int intNum) const {
  return intOf(*this)->isTransversal(intNum);
}
double ZyGeCurveCurveInt3d::intPointTol(int intNum) const {
  return intOf(*this)->intPntTol(intNum);
}
int ZyGeCurveCurveInt3d::overlapCount() const { return intOf(*this)->overlapCount(); }
bool ZyGeCurveCurveInt3d::overlapDirection() const { return firstOverlapDirection(*intOf(*this)); }
void ZyGeCurveCurveInt3d::getOverlapRanges(int overlapNum, ZyGeInterval& range1,
                                           ZyGeInterval& range2) const {
  overlapRangesOf(*intOf(*this), overlapNum, range1, range2);
}
ZyGeCurveCurveInt3d& ZyGeCurveCurveInt3d::changeCurveOrder() {
  // The ordering members act on the intersector through intOf, not settableOf: they rearrange what
  // is already there and bring no new curves or tolerance. They change the object in place, so
  // fetch points and parameters again afterwards instead of reusing earlier indices.
  intOf(*this)->changeCurveOrder();
  return *this;
}
ZyGeCurveCurveInt3d& ZyGeCurveCurveInt3d::orderWrt1() {
  intOf(*this)->orderWrt1();
  return *this;
}
ZyGeCurveCurveInt3d& ZyGeCurveCurveInt3d::orderWrt2() {
  intOf(*this)->orderWrt2();
  return *this;
}
ZyGeCurveCurveInt3d& ZyGeCurveCurveInt3d::set(const ZyGeCurve3d& curve1, const ZyGeCurve3d& curve2,
                                              const ZyGeVector3d& planeNormal, const ZyGeTol& tol) {
  // Gives the existing handle new input, supplying an intersector first if it has none. Results
  // read earlier through this handle belong to the previous curves.
  settableOf<ZyGeImpCurveCurveInt3d>(*this, ZyGe::kCurveCurveInt3d)
      ->set(curveOf(curve1), curveOf(curve2), planeNormal, tol);
  return *this;
}
ZyGeCurveCurveInt3d& ZyGeCurveCurveInt3d::set(const ZyGeCurve3d& curve1, const ZyGeCurve3d& curve2,
                                              const ZyGeInterval& range1,
                                              const ZyGeInterval& range2,
                                              const ZyGeVector3d& planeNormal, const ZyGeTol& tol) {
  settableOf<ZyGeImpCurveCurveInt3d>(*this, ZyGe::kCurveCurveInt3d)
      ->set(curveOf(curve1), curveOf(curve2), range1.impInterval(), range2.impInterval(),
            planeNormal, tol);
  return *this;
}

ZyGeCurveCurveInt2d::ZyGeCurveCurveInt2d() {
  install(*this, newHeap<ZyGeImpCurveCurveInt3d>(), ZyGe::kCurveCurveInt2d);
}
ZyGeCurveCurveInt2d::ZyGeCurveCurveInt2d(const ZyGeCurve2d& curve1, const ZyGeCurve2d& curve2,
                                         const ZyGeTol& tol) {
  // The 3D intersector needs a plane normal, and for 2D curves it is fixed to the Z axis. Both
  // constructors and both set overloads must pass the same axis, since the 2D interface gives the
  // caller no say in it.
  install(
      *this,
      newHeap<ZyGeImpCurveCurveInt3d>(curveOf(curve1), curveOf(curve2), ZyGeVector3d::kZAxis, tol),
      ZyGe::kCurveCurveInt2d);
}
ZyGeCurveCurveInt2d::ZyGeCurveCurveInt2d(const ZyGeCurve2d& curve1, const ZyGeCurve2d& curve2,
                                         const ZyGeInterval& range1, const ZyGeInterval& range2,
                                         const ZyGeTol& tol) {
  install(*this,
          newHeap<ZyGeImpCurveCurveInt3d>(curveOf(curve1), curveOf(curve2), range1.impInterval(),
                                          range2.impInterval(), ZyGeVector3d::kZAxis, tol),
          ZyGe::kCurveCurveInt2d);
}

const ZyGeCurve2d* ZyGeCurveCurveInt2d::curve1() const {
  return handle2dOf(intOf(*this)->curve1());
}
const ZyGeCurve2d* ZyGeCurveCurveInt2d::curve2() const {
  return handle2dOf(intOf(*this)->curve2());
}
void ZyGeCurveCurveInt2d::getIntRanges(ZyGeInterval& range1, ZyGeInterval& range2) const {
  intOf(*this)->intRanges(range1.impInterval(), range2.impInterval());
}
ZyGeTol ZyGeCurveCurveInt2d::tolerance() const { return intOf(*this)->tolerance(); }
int ZyGeCurveCurveInt2d::numIntPoints() const { return intOf(*this)->numberOfIntPnts(); }
ZyGePoint2d ZyGeCurveCurveInt2d::intPoint(int intNum) const {
  // The intersector computes in 3D; the point loses its third coordinate here, while parameters,
  // tolerances and configurations pass through unconverted.
  return to2d(intOf(*this)->intPnt(intNum));
}
void ZyGeCurveCurveInt2d::getIntParams(int intNum, double& param1, double& param2) const {
  intOf(*this)->getIntParams(intNum, param1, param2);
}
void ZyGeCurveCurveInt2d::getPointOnCurve1(int intNum, ZyGePointOnCurve2d& pntOnCrv) const {
  // 2D and 3D point-on-curve handles share one implementation class, so the intersector fills the
  // 2D one directly and no to2d step is needed.
  intOf(*this)->getPntOnCurve1(intNum, cursorOf(pntOnCrv));
}
void ZyGeCurveCurveInt2d::getPointOnCurve2(int intNum, ZyGePointOnCurve2d& pntOnCrv) const {
  intOf(*this)->getPntOnCurve2(intNum, cursorOf(pntOnCrv));
}
void ZyGeCurveCurveInt2d::getIntConfigs(int intNum, ZyGe::ZyGeXConfig& config1wrt2,
                                        ZyGe::ZyGeXConfig& config2wrt1) const {
  intOf(*this)->getConfig(intNum, config1wrt2, config2wrt1);
}
bool ZyGeCurveCurveInt2d::isTangential(int intNum) const {
  return intOf(*this)->isTangential(intNum);
}
bool ZyGeCurveCurveInt2d::isTransversal(int intNum) const {
  return intOf(*this)->isTransversal(intNum);
}
double ZyGeCurveCurveInt2d::intPointTol(int intNum) const {
  return intOf(*this)->intPntTol(intNum);
}
int ZyGeCurveCurveInt2d::overlapCount() const { return intOf(*this)->overlapCount(); }
// Shares the 3D rule: true when there is no overlap, otherwise the direction of overlap 0.
bool ZyGeCurveCurveInt2d::overlapDirection() const { return firstOverlapDirection(*intOf(*this)); }
void ZyGeCurveCurveInt2d::getOverlapRanges(int overlapNum, ZyGeInterval& range1,
                                           ZyGeInterval& range2) const {
  overlapRangesOf(*intOf(*this), overlapNum, range1, range2);
}
ZyGeCurveCurveInt2d& ZyGeCurveCurveInt2d::changeCurveOrder() {
  intOf(*this)->changeCurveOrder();
  return *this;
}
ZyGeCurveCurveInt2d& ZyGeCurveCurveInt2d::orderWrt1() {
  intOf(*this)->orderWrt1();
  return *this;
}
ZyGeCurveCurveInt2d& ZyGeCurveCurveInt2d::orderWrt2() {
  intOf(*this)->orderWrt2();
  return *this;
}
ZyGeCurveCurveInt2d& ZyGeCurveCurveInt2d::set(const ZyGeCurve2d& curve1, const ZyGeCurve2d& curve2,
                                              const ZyGeTol& tol) {
  settableOf<ZyGeImpCurveCurveInt3d>(*this, ZyGe::kCurveCurveInt2d)
      ->set(curveOf(curve1), curveOf(curve2), ZyGeVector3d::kZAxis, tol);
  return *this;
}
ZyGeCurveCurveInt2d& ZyGeCurveCurveInt2d::set(const ZyGeCurve2d& curve1, const ZyGeCurve2d& curve2,
                                              const ZyGeInterval& range1,
                                              const ZyGeInterval& range2, const ZyGeTol& tol) {
  // Same pairing of ranges and curves as in the constructor, with the fixed Z axis placed between
  // the ranges and the tolerance.
  settableOf<ZyGeImpCurveCurveInt3d>(*this, ZyGe::kCurveCurveInt2d)
      ->set(curveOf(curve1), curveOf(curve2), range1.impInterval(), range2.impInterval(),
            ZyGeVector3d::kZAxis, tol);
  return *this;
}
