// Line, ray and segment handles over ZyGeImpLinearEnt3d. The bounded flags
// passed to the implementation make the kind: line (false, false), ray
// (true, false), segment (true, true).
#include "zyge_linear_handles.h"

#include "handles/handle_detail.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_interval.h"
#include "zyge_plane_handles.h"

using zyge_handle_detail::install;
using zyge_handle_detail::newHeap;
using zyge_handle_detail::newPlaced;
using zyge_handle_detail::objectOf;
using zyge_handle_detail::settableOf;
using zyge_handle_detail::to2d;
using zyge_handle_detail::to3d;

namespace {

// A template because 3D and 2D handles both go through it: the two families share the one 3D
// implementation class, and the 2D methods convert with to3d and to2d around the call.
template <class Handle>
ZyGeImpLinearEnt3d* linearOf(const Handle& h) {
  return objectOf<ZyGeImpLinearEnt3d>(h);
}

// For planes that are only read as operands. A plane handle that receives a result goes through
// settableOf instead, as in getPerpPlane and getBisector.
ZyGeImpPlanarEnt* planarOf(const ZyGePlanarEnt& h) { return objectOf<ZyGeImpPlanarEnt>(h); }

// The length of a segment between the bounds of its interval, at the point
// tolerance of the default tolerance.
double segmentLength(const ZyGeImpLinearEnt3d& line) {
  ZyGeImpInterval interval(1e-12);
  // The bounds have to be read before the length, since length() takes a parameter range and not
  // the object's own ends. Both bounds must be finite, which is why only the two segment classes
  // call this helper.
  line.getInterval(interval, false, false);
  return line.length(interval.lowerBound(), interval.upperBound(), ZyGeContext::gTol.pointTol);
}

// The unbounded line through point perpendicular to the 2D direction d.
void setPerpendicular(ZyGeLine2d& target, const ZyGePoint2d& point, const ZyGeVector2d& d) {
  // (-y, x) is d turned counterclockwise by a right angle. For d = (3, 4) it gives (-4, 3), and
  // the dot product is -12 + 12 = 0. The length of d is kept, and z stays 0 so that the line
  // remains in the 2D plane.
  linearOf(target)->set(to3d(point), ZyGeVector3d(-d.y, d.x, 0.0), false, false);
}

// A new owning handle of the kind the object's bounds make (segment, ray or
// line) on a new object: the handle's own default object gives way to it.
template <class Line, class Ray, class Seg, class Base>
Base* linearHandleOn(ZyGeImpLinearEnt3d* object, ZyGe::EntityId line, ZyGe::EntityId ray,
                     ZyGe::EntityId seg) {
  ZyGeImpInterval interval(1e-12);
  // The interval alone decides the kind: the caller passes the ids of all three classes, and the
  // object's bounds pick one of them.
  object->getInterval(interval, false, false);
  Base* h = nullptr;
  // Starts as the line's id, so the last branch, with no bound at either end, has no kind to set.
  ZyGe::EntityId kind = line;
  try {
    // Both ends are tested first. A segment is also bounded below, so with the ray test in front
    // it would be wrapped as a ray.
    if (interval.isBounded()) {
      h = new Seg();
      kind = seg;
    } else if (interval.isBoundedBelow() || interval.isBoundedAbove()) {
      // One bound at either end makes a ray, so an object bounded only above is wrapped as one
      // too.
      h = new Ray();
      kind = ray;
    } else {
      h = new Line();
    }
  } catch (...) {
    // Nothing owns the object until install runs. If creating the handle throws, it must be freed
    // here, because the caller has already given it up and does not free it itself.
    delete object;
    throw;
  }
  // A 2D segment starts in the pre-init state, the others own a default.
  if (h->imp != nullptr && !isInPreInitState(h->imp)) delete h->imp;
  // The handle's default object has been deleted by now, or imp held just a pre-init code that
  // must not be deleted, so imp can be replaced. The id has to match the class created above,
  // which is why both are set in the same branch.
  install(*h, object, kind);
  return h;
}

}  // namespace

// ---------------------------------------------------------------------------
// ZyGeLinearEnt3d

ZyGePoint3d ZyGeLinearEnt3d::pointOnLine() const { return linearOf(*this)->pointOnLine(); }

ZyGeVector3d ZyGeLinearEnt3d::direction() const { return linearOf(*this)->direction(); }

void ZyGeLinearEnt3d::getLine(ZyGeLine3d& line) const { linearOf(*this)->getLine(*linearOf(line)); }

bool ZyGeLinearEnt3d::intersectWith(const ZyGeLinearEnt3d& line, ZyGePoint3d& intPnt,
                                    const ZyGeTol& tol) const {
  return linearOf(*this)->intersectWithLine(*linearOf(line), intPnt, tol);
}

bool ZyGeLinearEnt3d::intersectWith(const ZyGePlanarEnt& plane, ZyGePoint3d& intPnt,
                                    const ZyGeTol& tol) const {
  return linearOf(*this)->intersectWithPlane(*planarOf(plane), intPnt, tol);
}

bool ZyGeLinearEnt3d::projIntersectWith(const ZyGeLinearEnt3d& line, const ZyGeVector3d& projDir,
                                        ZyGePoint3d& pntOnThisLine, ZyGePoint3d& pntOnOtherLine,
                                        const ZyGeTol& tol) const {
  return linearOf(*this)->projIntersectWith(*linearOf(line), projDir, pntOnThisLine, pntOnOtherLine,
                                            tol);
}

bool ZyGeLinearEnt3d::isOn(const ZyGePlanarEnt& plane, const ZyGeTol& tol) const {
  return linearOf(*this)->isOn(*planarOf(plane), tol);
}

bool ZyGeLinearEnt3d::isParallelTo(const ZyGeLinearEnt3d& line, const ZyGeTol& tol) const {
  return linearOf(*this)->isParallelTo(*linearOf(line), tol);
}

// The operand's implementation type picks the overload: linearOf leads to the line test, planarOf
// to the plane test. The same holds for isPerpendicularTo and intersectWith.
bool ZyGeLinearEnt3d::isParallelTo(const ZyGePlanarEnt& plane, const ZyGeTol& tol) const {
  return linearOf(*this)->isParallelTo(*planarOf(plane), tol);
}

bool ZyGeLinearEnt3d::isPerpendicularTo(const ZyGeLinearEnt3d& line, const ZyGeTol& tol) const {
  return linearOf(*this)->isPerpendicularTo(*linearOf(line), tol);
}

bool ZyGeLinearEnt3d::isPerpendicularTo(const ZyGePlanarEnt& plane, const ZyGeTol& tol) const {
  return linearOf(*this)->isPerpendicularTo(*planarOf(plane), tol);
}

bool ZyGeLinearEnt3d::isColinearTo(const ZyGeLinearEnt3d& line, const ZyGeTol& tol) const {
  return linearOf(*this)->isColinearTo(*linearOf(line), tol);
}

// On true, the caller receives a handle made with new and has to delete it. On false, the output
// is null and there is nothing to free.
bool ZyGeLinearEnt3d::overlap(const ZyGeLinearEnt3d& line, ZyGeLinearEnt3d*& overlap,
                              const ZyGeTol& tol) const {
  // Cleared before any test, so that a caller never sees its old pointer after a false return.
  overlap = nullptr;
  ZyGeImpLinearEnt3d* result = nullptr;
  // Success needs both a true return and an object. True with a null result counts as no overlap,
  // since there would be nothing to wrap.
  if (!linearOf(*this)->overlap(*linearOf(line), result, tol) || result == nullptr) {
    // Frees an object that came back along with a false return; deleting null does nothing.
    delete result;
    return false;
  }
  // Takes over result, even if it throws while making the handle. The common part may be of
  // another kind than the operands: rays from x = 0 towards +x and from x = 5 towards -x share 0
  // to 5, which is bounded at both ends and so becomes a ZyGeLineSeg3d.
  overlap = linearHandleOn<ZyGeLine3d, ZyGeRay3d, ZyGeLineSeg3d, ZyGeLinearEnt3d>(
      result, ZyGe::kLine3d, ZyGe::kRay3d, ZyGe::kLineSeg3d);
  return true;
}

void ZyGeLinearEnt3d::getPerpPlane(const ZyGePoint3d& point, ZyGePlane& perpPlane) const {
  // The plane is an output, so it is fetched as a setter would fetch it: a moved-from handle gets
  // a default plane first, and the result is stored in an object that the handle keeps.
  linearOf(*this)->getPerpPlane(point, *settableOf<ZyGeImpPlanarEnt>(perpPlane, ZyGe::kPlane));
}

// ---------------------------------------------------------------------------
// ZyGeLine3d

ZyGeLine3d::ZyGeLine3d() { install(*this, newHeap<ZyGeImpLinearEnt3d>(), ZyGe::kLine3d); }

ZyGeLine3d::ZyGeLine3d(const ZyGePoint3d& point, const ZyGeVector3d& vect) {
  install(*this, newHeap<ZyGeImpLinearEnt3d>(point, vect, false, false), ZyGe::kLine3d);
}

ZyGeLine3d::ZyGeLine3d(const ZyGePoint3d& point1, const ZyGePoint3d& point2) {
  install(*this, newHeap<ZyGeImpLinearEnt3d>(point1, point2, false, false), ZyGe::kLine3d);
}

ZyGeLine3d::~ZyGeLine3d() = default;

ZyGeLine3d& ZyGeLine3d::set(const ZyGePoint3d& point, const ZyGeVector3d& vect) {
  // settableOf gets no bounded flags here because the implementation's default object is already
  // an unbounded line, the same one the default constructor installs. Rays and segments have to
  // pass theirs.
  settableOf<ZyGeImpLinearEnt3d>(*this, ZyGe::kLine3d)->set(point, vect, false, false);
  return *this;
}

ZyGeLine3d& ZyGeLine3d::set(const ZyGePoint3d& point1, const ZyGePoint3d& point2) {
  settableOf<ZyGeImpLinearEnt3d>(*this, ZyGe::kLine3d)->set(point1, point2, false, false);
  return *this;
}

// ---------------------------------------------------------------------------
// ZyGeRay3d

ZyGeRay3d::ZyGeRay3d() { install(*this, newHeap<ZyGeImpLinearEnt3d>(true, false), ZyGe::kRay3d); }

// Bounded at point only, so the ray starts there and runs on along vect without an end.
ZyGeRay3d::ZyGeRay3d(const ZyGePoint3d& point, const ZyGeVector3d& vect) {
  install(*this, newHeap<ZyGeImpLinearEnt3d>(point, vect, true, false), ZyGe::kRay3d);
}

ZyGeRay3d::ZyGeRay3d(const ZyGePoint3d& point1, const ZyGePoint3d& point2) {
  install(*this, newHeap<ZyGeImpLinearEnt3d>(point1, point2, true, false), ZyGe::kRay3d);
}

ZyGeRay3d& ZyGeRay3d::set(const ZyGePoint3d& point, const ZyGeVector3d& vect) {
  // The flags appear twice for two purposes: those given to settableOf shape the default object a
  // moved-from handle needs, those given to set go with the new geometry. Both must say ray, or
  // the handle's kind and its object's bounds would disagree.
  settableOf<ZyGeImpLinearEnt3d>(*this, ZyGe::kRay3d, true, false)->set(point, vect, true, false);
  return *this;
}

ZyGeRay3d& ZyGeRay3d::set(const ZyGePoint3d& point1, const ZyGePoint3d& point2) {
  settableOf<ZyGeImpLinearEnt3d>(*this, ZyGe::kRay3d, true, false)
      ->set(point1, point2, true, false);
  return *this;
}

// ---------------------------------------------------------------------------
// ZyGeLineSeg3d

ZyGeLineSeg3d::ZyGeLineSeg3d() {
  install(*this, newHeap<ZyGeImpLinearEnt3d>(true, true), ZyGe::kLineSeg3d);
}

// Point and vect are all the segment is given, so its far end has to come from vect; for a line or
// a ray, vect serves as a direction.
ZyGeLineSeg3d::ZyGeLineSeg3d(const ZyGePoint3d& point, const ZyGeVector3d& vect) {
  install(*this, newHeap<ZyGeImpLinearEnt3d>(point, vect, true, true), ZyGe::kLineSeg3d);
}

ZyGeLineSeg3d::ZyGeLineSeg3d(const ZyGePoint3d& point1, const ZyGePoint3d& point2) {
  install(*this, newHeap<ZyGeImpLinearEnt3d>(point1, point2, true, true), ZyGe::kLineSeg3d);
}

ZyGeLineSeg3d& ZyGeLineSeg3d::set(const ZyGePoint3d& point, const ZyGeVector3d& vect) {
  settableOf<ZyGeImpLinearEnt3d>(*this, ZyGe::kLineSeg3d, true, true)->set(point, vect, true, true);
  return *this;
}

ZyGeLineSeg3d& ZyGeLineSeg3d::set(const ZyGePoint3d& point1, const ZyGePoint3d& point2) {
  // Both pairs of flags must stay (true, true): length() and the end point need an object that is
  // bounded at both ends.
  settableOf<ZyGeImpLinearEnt3d>(*this, ZyGe::kLineSeg3d, true, true)
      ->set(point1, point2, true, true);
  return *this;
}

void ZyGeLineSeg3d::getBisector(ZyGePlane& plane) const {
  // In 3D the bisector of a segment is a plane, written into the caller's handle through
  // settableOf; the 2D class returns a line instead.
  linearOf(*this)->getBisector(*settableOf<ZyGeImpPlanarEnt>(plane, ZyGe::kPlane));
}

ZyGePoint3d ZyGeLineSeg3d::baryComb(double blendCoeff) const {
  return linearOf(*this)->baryComb(blendCoeff);
}

ZyGePoint3d ZyGeLineSeg3d::startPoint() const { return linearOf(*this)->startPoint(); }

ZyGePoint3d ZyGeLineSeg3d::midPoint() const { return linearOf(*this)->midPoint(); }

ZyGePoint3d ZyGeLineSeg3d::endPoint() const { return linearOf(*this)->endPoint(); }

double ZyGeLineSeg3d::length() const { return segmentLength(*linearOf(*this)); }

// ---------------------------------------------------------------------------
// ZyGeLinearEnt2d

ZyGePoint2d ZyGeLinearEnt2d::pointOnLine() const { return to2d(linearOf(*this)->pointOnLine()); }

ZyGeVector2d ZyGeLinearEnt2d::direction() const { return to2d(linearOf(*this)->direction()); }

void ZyGeLinearEnt2d::getLine(ZyGeLine2d& line) const { linearOf(*this)->getLine(*linearOf(line)); }

bool ZyGeLinearEnt2d::intersectWith(const ZyGeLinearEnt2d& line, ZyGePoint2d& intPnt,
                                    const ZyGeTol& tol) const {
  // The implementation writes a 3D point, so a local one takes the result. intPnt is assigned
  // after success only, and on false it keeps the caller's value.
  ZyGePoint3d p;
  if (!linearOf(*this)->intersectWithLine(*linearOf(line), p, tol)) return false;
  intPnt = to2d(p);
  return true;
}

// This test and the two after it need no conversion: both operands already hold 3D
// implementations, and the answer is a bool.
bool ZyGeLinearEnt2d::isParallelTo(const ZyGeLinearEnt2d& line, const ZyGeTol& tol) const {
  return linearOf(*this)->isParallelTo(*linearOf(line), tol);
}

bool ZyGeLinearEnt2d::isPerpendicularTo(const ZyGeLinearEnt2d& line, const ZyGeTol& tol) const {
  return linearOf(*this)->isPerpendicularTo(*linearOf(line), tol);
}

bool ZyGeLinearEnt2d::isColinearTo(const ZyGeLinearEnt2d& line, const ZyGeTol& tol) const {
  return linearOf(*this)->isColinearTo(*linearOf(line), tol);
}

bool ZyGeLinearEnt2d::overlap(const ZyGeLinearEnt2d& line, ZyGeLinearEnt2d*& overlap,
                              const ZyGeTol& tol) const {
  // Same contract as the 3D overlap: null on false, a new handle owned by the caller on true.
  overlap = nullptr;
  ZyGeImpLinearEnt3d* result = nullptr;
  if (!linearOf(*this)->overlap(*linearOf(line), result, tol) || result == nullptr) {
    delete result;
    return false;
  }
  // When the common part is a segment, the new ZyGeLineSeg2d holds a pre-init code and no default
  // object, the case linearHandleOn checks for before it deletes.
  overlap = linearHandleOn<ZyGeLine2d, ZyGeRay2d, ZyGeLineSeg2d, ZyGeLinearEnt2d>(
      result, ZyGe::kLine2d, ZyGe::kRay2d, ZyGe::kLineSeg2d);
  return true;
}

void ZyGeLinearEnt2d::getPerpLine(const ZyGePoint2d& point, ZyGeLine2d& perpLine) const {
  // The point need not lie on this line. For a line along (1, 0) and the point (2, 5), the
  // direction becomes (0, 1) and the result is the vertical line x = 2.
  setPerpendicular(perpLine, point, direction());
}

// ---------------------------------------------------------------------------
// ZyGeLine2d

ZyGeLine2d::ZyGeLine2d() { install(*this, newHeap<ZyGeImpLinearEnt3d>(), ZyGe::kLine2d); }

ZyGeLine2d::ZyGeLine2d(const ZyGePoint2d& point, const ZyGeVector2d& vect) {
  install(*this, newHeap<ZyGeImpLinearEnt3d>(to3d(point), to3d(vect), false, false), ZyGe::kLine2d);
}

ZyGeLine2d::ZyGeLine2d(const ZyGePoint2d& point1, const ZyGePoint2d& point2) {
  install(*this, newHeap<ZyGeImpLinearEnt3d>(to3d(point1), to3d(point2), false, false),
          ZyGe::kLine2d);
}

ZyGeLine2d::~ZyGeLine2d() = default;

ZyGeLine2d& ZyGeLine2d::set(const ZyGePoint2d& point, const ZyGeVector2d& vect) {
  settableOf<ZyGeImpLinearEnt3d>(*this, ZyGe::kLine2d)->set(to3d(point), to3d(vect), false, false);
  return *this;
}

ZyGeLine2d& ZyGeLine2d::set(const ZyGePoint2d& point1, const ZyGePoint2d& point2) {
  settableOf<ZyGeImpLinearEnt3d>(*this, ZyGe::kLine2d)
      ->set(to3d(point1), to3d(point2), false, false);
  return *this;
}

// ---------------------------------------------------------------------------
// ZyGeRay2d

ZyGeRay2d::ZyGeRay2d() { install(*this, newHeap<ZyGeImpLinearEnt3d>(true, false), ZyGe::kRay2d); }

ZyGeRay2d::ZyGeRay2d(const ZyGePoint2d& point, const ZyGeVector2d& vect) {
  install(*this, newHeap<ZyGeImpLinearEnt3d>(to3d(point), to3d(vect), true, false), ZyGe::kRay2d);
}

ZyGeRay2d::ZyGeRay2d(const ZyGePoint2d& point1, const ZyGePoint2d& point2) {
  install(*this, newHeap<ZyGeImpLinearEnt3d>(to3d(point1), to3d(point2), true, false),
          ZyGe::kRay2d);
}

ZyGeRay2d& ZyGeRay2d::set(const ZyGePoint2d& point, const ZyGeVector2d& vect) {
  // The ray flags go to both calls, for the same reason as in the 3D ray's setters.
  settableOf<ZyGeImpLinearEnt3d>(*this, ZyGe::kRay2d, true, false)
      ->set(to3d(point), to3d(vect), true, false);
  return *this;
}

ZyGeRay2d& ZyGeRay2d::set(const ZyGePoint2d& point1, const ZyGePoint2d& point2) {
  settableOf<ZyGeImpLinearEnt3d>(*this, ZyGe::kRay2d, true, false)
      ->set(to3d(point1), to3d(point2), true, false);
  return *this;
}

// ---------------------------------------------------------------------------
// ZyGeLineSeg2d

ZyGeLineSeg2d::ZyGeLineSeg2d() noexcept { imp = zyge_handle_detail::preInitCode(ZyGe::kLineSeg2d); }

ZyGeLineSeg2d::ZyGeLineSeg2d(const ZyGePoint2d& point, const ZyGeVector2d& vect) {
  // Built by newPlaced, which is given the handle itself, where the other linear handles use
  // newHeap. An object handed over by overlap does not come from here, so do not assume that each
  // 2D segment's object was made this way.
  install(*this, newPlaced<ZyGeImpLinearEnt3d>(this, to3d(point), to3d(vect), true, true),
          ZyGe::kLineSeg2d);
}

ZyGeLineSeg2d::ZyGeLineSeg2d(const ZyGePoint2d& point1, const ZyGePoint2d& point2) {
  install(*this, newPlaced<ZyGeImpLinearEnt3d>(this, to3d(point1), to3d(point2), true, true),
          ZyGe::kLineSeg2d);
}

ZyGeLineSeg2d& ZyGeLineSeg2d::set(const ZyGePoint2d& point, const ZyGeVector2d& vect) {
  // A default-constructed 2D segment has just a pre-init code in imp, so settableOf has to supply
  // a real object, bounded at both ends, before set can be called on it.
  settableOf<ZyGeImpLinearEnt3d>(*this, ZyGe::kLineSeg2d, true, true)
      ->set(to3d(point), to3d(vect), true, true);
  return *this;
}

ZyGeLineSeg2d& ZyGeLineSeg2d::set(const ZyGePoint2d& point1, const ZyGePoint2d& point2) {
  settableOf<ZyGeImpLinearEnt3d>(*this, ZyGe::kLineSeg2d, true, true)
      ->set(to3d(point1), to3d(point2), true, true);
  return *this;
}

void ZyGeLineSeg2d::getBisector(ZyGeLine2d& line) const {
  // Built from the midpoint and the turned direction. For the segment from (0, 0) to (4, 0), the
  // midpoint is (2, 0) and the direction +x turns to +y, which gives the line x = 2.
  setPerpendicular(line, midPoint(), direction());
}

ZyGePoint2d ZyGeLineSeg2d::baryComb(double blendCoeff) const {
  return to2d(linearOf(*this)->baryComb(blendCoeff));
}

ZyGePoint2d ZyGeLineSeg2d::startPoint() const { return to2d(linearOf(*this)->startPoint()); }

ZyGePoint2d ZyGeLineSeg2d::midPoint() const { return to2d(linearOf(*this)->midPoint()); }

ZyGePoint2d ZyGeLineSeg2d::endPoint() const { return to2d(linearOf(*this)->endPoint()); }

// The measurement is the same as for the 3D segment, taken over the current interval, and a plain
// number needs no conversion to 2D.
double ZyGeLineSeg2d::length() const { return segmentLength(*linearOf(*this)); }
