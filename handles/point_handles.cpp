// Point entity handles over ZyGeImpPosition3d and ZyGeImpPointOnCurve3d.
#include "zyge_point_handles.h"

#include "handles/handle_detail.h"
#include "zyge_curve_handles.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_point.h"
#include "zyge_linear_handles.h"

using zyge_handle_detail::install;
using zyge_handle_detail::newHeap;
using zyge_handle_detail::objectOf;
using zyge_handle_detail::settableOf;
using zyge_handle_detail::to2d;
using zyge_handle_detail::to3d;

namespace {

// Point handles forward to implementation objects that exist only in 3D form: a 2D handle holds
// the same class as its 3D counterpart, is told apart by its entity tag, and converts with to3d on
// the way in and to2d on the way out. Positions store a plain point. Points on curves wrap a
// cursor object that links to a curve and holds a parameter, and the overloads that take a curve
// relink this cursor before they evaluate. That state persists, so what a plain point() or deriv()
// returns depends on earlier calls on the same handle.
ZyGeImpPointOnCurve3d* cursorOf(const ZyGeEntity3d& h) {
  return objectOf<ZyGeImpPointOnCurve3d>(h);
}
// A 2D handle also carries the 3D cursor class, so points and vectors read from it must pass
// through to2d.
ZyGeImpPointOnCurve3d* cursorOf(const ZyGeEntity2d& h) {
  return objectOf<ZyGeImpPointOnCurve3d>(h);
}
// Returns a reference by dereferencing the stored object, so the curve handle must already have
// one when it is given to a constructor or to setCurve.
const ZyGeImpCurve3d& curveOf(const ZyGeEntity3d& h) { return *objectOf<ZyGeImpCurve3d>(h); }
// A default 2D arc or segment is built before the cursor links it.
const ZyGeImpCurve3d& curveOf(const ZyGeEntity2d& h) { return *objectOf<ZyGeImpCurve3d>(h); }

}  // namespace

// ---------------------------------------------------------------------------
// Point entity bases

ZyGePoint3d ZyGePointEnt3d::point3d() const { return objectOf<ZyGeImpPointEnt3d>(*this)->point(); }
// Goes through point3d(), so the implicit conversion and the named accessor give the same value.
ZyGePointEnt3d::operator ZyGePoint3d() const { return point3d(); }

ZyGePoint2d ZyGePointEnt2d::point2d() const {
  // The stored point is 3D; to2d reduces it to the 2D result.
  return to2d(objectOf<ZyGeImpPointEnt3d>(*this)->point());
}
ZyGePointEnt2d::operator ZyGePoint2d() const { return point2d(); }

// ---------------------------------------------------------------------------
// Positions

ZyGePosition3d::ZyGePosition3d() {
  install(*this, newHeap<ZyGeImpPosition3d>(), ZyGe::kPosition3d);
}
ZyGePosition3d::ZyGePosition3d(const ZyGePoint3d& point) {
  install(*this, newHeap<ZyGeImpPosition3d>(point), ZyGe::kPosition3d);
}
ZyGePosition3d::ZyGePosition3d(double x, double y, double z) {
  install(*this, newHeap<ZyGeImpPosition3d>(x, y, z), ZyGe::kPosition3d);
}
ZyGePosition3d& ZyGePosition3d::set(const ZyGePoint3d& point) {
  settableOf<ZyGeImpPosition3d>(*this, ZyGe::kPosition3d)->set(point);
  return *this;
}
ZyGePosition3d& ZyGePosition3d::set(double x, double y, double z) {
  settableOf<ZyGeImpPosition3d>(*this, ZyGe::kPosition3d)->set(x, y, z);
  return *this;
}

ZyGePosition2d::ZyGePosition2d() {
  // Same implementation class as the 3D position; only the tag given to install marks the object
  // as 2D.
  install(*this, newHeap<ZyGeImpPosition3d>(), ZyGe::kPosition2d);
}
ZyGePosition2d::ZyGePosition2d(const ZyGePoint2d& point) {
  install(*this, newHeap<ZyGeImpPosition3d>(to3d(point)), ZyGe::kPosition2d);
}
ZyGePosition2d::ZyGePosition2d(double x, double y) {
  // A 2D position lies in the plane z = 0, so z is set explicitly here and again in set(x, y).
  install(*this, newHeap<ZyGeImpPosition3d>(x, y, 0.0), ZyGe::kPosition2d);
}
ZyGePosition2d& ZyGePosition2d::set(const ZyGePoint2d& point) {
  settableOf<ZyGeImpPosition3d>(*this, ZyGe::kPosition2d)->set(to3d(point));
  return *this;
}
ZyGePosition2d& ZyGePosition2d::set(double x, double y) {
  settableOf<ZyGeImpPosition3d>(*this, ZyGe::kPosition2d)->set(x, y, 0.0);
  return *this;
}

// ---------------------------------------------------------------------------
// Points on 3D curves

ZyGePointOnCurve3d::ZyGePointOnCurve3d() {
  // No curve is linked here, which is one way for curve() to meet a null link. The 2D default
  // constructor differs, as it links the X axis.
  install(*this, newHeap<ZyGeImpPointOnCurve3d>(), ZyGe::kPointOnCurve3d);
}
ZyGePointOnCurve3d::ZyGePointOnCurve3d(const ZyGeCurve3d& curve) {
  // The true accompanies every curve link these handles make, in the constructors and in the
  // setCurve calls, for 2D and 3D alike. Keep them the same when adding another.
  install(*this, newHeap<ZyGeImpPointOnCurve3d>(curveOf(curve), true), ZyGe::kPointOnCurve3d);
}
ZyGePointOnCurve3d::ZyGePointOnCurve3d(const ZyGeCurve3d& curve, double param) {
  install(*this, newHeap<ZyGeImpPointOnCurve3d>(curveOf(curve), param, true),
          ZyGe::kPointOnCurve3d);
}

// Walks back from the implementation curve to a public entity: the cursor knows only the
// implementation object, and entity3d supplies the handle-level curve for it.
const ZyGeCurve3d* ZyGePointOnCurve3d::curve() const {
  const ZyGeImpCurve3d* c = cursorOf(*this)->curve();
  // The null test has to come first, because entity3d is called on the linked curve itself.
  return c == nullptr ? nullptr : static_cast<const ZyGeCurve3d*>(c->entity3d(true));
}
double ZyGePointOnCurve3d::parameter() const { return cursorOf(*this)->parameter(); }
ZyGePoint3d ZyGePointOnCurve3d::point() const { return cursorOf(*this)->point(); }
// Not const, unlike point() without arguments: evaluating at a given parameter works on the cursor
// itself.
ZyGePoint3d ZyGePointOnCurve3d::point(double param) { return cursorOf(*this)->point(param); }
// Relinks the cursor and then evaluates. The new link stays after the call, so a later curve() or
// point() refers to this curve and not to the earlier one.
ZyGePoint3d ZyGePointOnCurve3d::point(const ZyGeCurve3d& curve, double param) {
  ZyGeImpPointOnCurve3d* cursor = cursorOf(*this);
  // Must precede the evaluation; otherwise param would be applied to the curve linked before.
  cursor->setCurve(curveOf(curve), true);
  return cursor->point(param);
}
ZyGeVector3d ZyGePointOnCurve3d::deriv(int order) const { return cursorOf(*this)->deriv(order); }
ZyGeVector3d ZyGePointOnCurve3d::deriv(int order, double param) {
  return cursorOf(*this)->deriv(order, param);
}
// As with point(curve, param), the curve given here replaces the linked one for later calls too.
ZyGeVector3d ZyGePointOnCurve3d::deriv(int order, const ZyGeCurve3d& curve, double param) {
  ZyGeImpPointOnCurve3d* cursor = cursorOf(*this);
  cursor->setCurve(curveOf(curve), true);
  return cursor->deriv(order, param);
}
bool ZyGePointOnCurve3d::isSingular(const ZyGeTol& tol) const {
  return cursorOf(*this)->isSingular(tol);
}
// The radius comes back through the reference, while the bool is the implementation's own answer;
// check it before using the radius.
bool ZyGePointOnCurve3d::curvature(double& radius) { return cursorOf(*this)->curvature(radius); }
bool ZyGePointOnCurve3d::curvature(double param, double& radius) {
  return cursorOf(*this)->curvature(param, radius);
}
ZyGePointOnCurve3d& ZyGePointOnCurve3d::setCurve(const ZyGeCurve3d& curve) {
  // Only the link is replaced through this call; the parameter has its own setter below.
  settableOf<ZyGeImpPointOnCurve3d>(*this, ZyGe::kPointOnCurve3d)->setCurve(curveOf(curve), true);
  return *this;
}
ZyGePointOnCurve3d& ZyGePointOnCurve3d::setParameter(double param) {
  settableOf<ZyGeImpPointOnCurve3d>(*this, ZyGe::kPointOnCurve3d)->setParameter(param);
  return *this;
}

// ---------------------------------------------------------------------------
// Points on 2D curves

ZyGePointOnCurve2d::ZyGePointOnCurve2d() {
  // A default 2D cursor starts on the shared X axis line, so it has a curve to evaluate from the
  // start.
  install(*this, newHeap<ZyGeImpPointOnCurve3d>(curveOf(ZyGeLine2d::kXAxis), true),
          ZyGe::kPointOnCurve2d);
}
ZyGePointOnCurve2d::ZyGePointOnCurve2d(const ZyGeCurve2d& curve) {
  install(*this, newHeap<ZyGeImpPointOnCurve3d>(curveOf(curve), true), ZyGe::kPointOnCurve2d);
}
ZyGePointOnCurve2d::ZyGePointOnCurve2d(const ZyGeCurve2d& curve, double param) {
  install(*this, newHeap<ZyGeImpPointOnCurve3d>(curveOf(curve), param, true),
          ZyGe::kPointOnCurve2d);
}

// Same walk as in 3D, but it asks the implementation curve for its 2D entity, since the
// implementation class alone does not tell the two kinds apart.
const ZyGeCurve2d* ZyGePointOnCurve2d::curve() const {
  const ZyGeImpCurve3d* c = cursorOf(*this)->curve();
  return c == nullptr ? nullptr : static_cast<const ZyGeCurve2d*>(c->entity2d(true));
}
double ZyGePointOnCurve2d::parameter() const { return cursorOf(*this)->parameter(); }
ZyGePoint2d ZyGePointOnCurve2d::point() const { return to2d(cursorOf(*this)->point()); }
ZyGePoint2d ZyGePointOnCurve2d::point(double param) { return to2d(cursorOf(*this)->point(param)); }
ZyGePoint2d ZyGePointOnCurve2d::point(const ZyGeCurve2d& curve, double param) {
  ZyGeImpPointOnCurve3d* cursor = cursorOf(*this);
  cursor->setCurve(curveOf(curve), true);
  return to2d(cursor->point(param));
}
ZyGeVector2d ZyGePointOnCurve2d::deriv(int order) const {
  // This to2d works on vectors, the one in point() on points; the argument type selects the
  // overload.
  return to2d(cursorOf(*this)->deriv(order));
}
ZyGeVector2d ZyGePointOnCurve2d::deriv(int order, double param) {
  return to2d(cursorOf(*this)->deriv(order, param));
}
ZyGeVector2d ZyGePointOnCurve2d::deriv(int order, const ZyGeCurve2d& curve, double param) {
  ZyGeImpPointOnCurve3d* cursor = cursorOf(*this);
  // Relinks for good, as in the 3D version, and must come before the derivative is taken at param.
  cursor->setCurve(curveOf(curve), true);
  return to2d(cursor->deriv(order, param));
}
ZyGePointOnCurve2d& ZyGePointOnCurve2d::setCurve(const ZyGeCurve2d& curve) {
  settableOf<ZyGeImpPointOnCurve3d>(*this, ZyGe::kPointOnCurve2d)->setCurve(curveOf(curve), true);
  return *this;
}
ZyGePointOnCurve2d& ZyGePointOnCurve2d::setParameter(double param) {
  settableOf<ZyGeImpPointOnCurve3d>(*this, ZyGe::kPointOnCurve2d)->setParameter(param);
  return *this;
}
