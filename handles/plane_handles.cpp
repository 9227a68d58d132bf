// Surface and plane handles over ZyGeImpSurface / ZyGeImpPlanarEnt.
#include "zyge_plane_handles.h"

#include "handles/handle_detail.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_planar.h"
#include "zyge_imp_surface.h"
#include "zyge_interval.h"
#include "zyge_linear_handles.h"
#include "zyge_surface_point_handles.h"

using zyge_handle_detail::install;
using zyge_handle_detail::newHeap;
using zyge_handle_detail::newPlaced;
using zyge_handle_detail::objectOf;
using zyge_handle_detail::settableOf;

namespace {

// These handle methods keep no geometry of their own: each one fetches the implementation object
// behind the handle and forwards the call, so the numerical work is done in ZyGeImpSurface and
// ZyGeImpPlanarEnt. A constructor builds a ZyGeImpPlanarEnt and gives it to install together with
// the handle's entity tag; later set calls reach that object through settableOf with the same tag,
// while queries go through the three lookups below. ZyGePlane and ZyGeBoundedPlane share one
// implementation class and differ in their tag, in how the object is created and in a trailing
// flag, false for the plane and true for the bounded plane.
ZyGeImpSurface* surfaceOf(const ZyGeEntity3d& h) { return objectOf<ZyGeImpSurface>(h); }
ZyGeImpPlanarEnt* planeOf(const ZyGeEntity3d& h) { return objectOf<ZyGeImpPlanarEnt>(h); }
ZyGeImpLinearEnt3d* lineOf(const ZyGeEntity3d& h) { return objectOf<ZyGeImpLinearEnt3d>(h); }

}  // namespace

// ---------------------------------------------------------------------------
// ZyGeSurface

ZyGePoint2d ZyGeSurface::paramOf(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  return surfaceOf(*this)->paramOf(point, tol);
}

bool ZyGeSurface::isOn(const ZyGePoint3d& point, ZyGePoint2d& paramPoint,
                       const ZyGeTol& tol) const {
  return surfaceOf(*this)->isOn(point, paramPoint, tol);
}

ZyGePoint3d ZyGeSurface::closestPointTo(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  return surfaceOf(*this)->closestPointTo(point, tol);
}

double ZyGeSurface::distanceTo(const ZyGePoint3d& point, const ZyGeTol& tol) const {
  return surfaceOf(*this)->distanceTo(point, tol);
}

void ZyGeSurface::getClosestPointTo(const ZyGePoint3d& point, ZyGePointOnSurface& pointOnSurface,
                                    const ZyGeTol& tol) const {
  // The surface is only read, but pointOnSurface is the output, so its object is obtained with
  // settableOf and the point-on-surface tag before the implementation writes the result into it.
  surfaceOf(*this)->getClosestPointTo(
      point, *settableOf<ZyGeImpPointOnSurface>(pointOnSurface, ZyGe::kPointOnSurface), tol);
}

bool ZyGeSurface::isNormalReversed() const { return surfaceOf(*this)->isNormalReversed(); }

// The change is made on the object behind the handle, and the same handle is returned so that
// calls can be chained.
ZyGeSurface& ZyGeSurface::reverseNormal() {
  surfaceOf(*this)->reverseNormal();
  return *this;
}

void ZyGeSurface::getEnvelope(ZyGeInterval& intrvlX, ZyGeInterval& intrvlY) const {
  // Both intervals are outputs: impInterval() gives the object inside each one, and the
  // implementation fills the X interval first and the Y interval second.
  surfaceOf(*this)->getEnvelope(intrvlX.impInterval(), intrvlY.impInterval());
}

bool ZyGeSurface::isClosedInU(const ZyGeTol& tol) const {
  return surfaceOf(*this)->isClosedInU(tol);
}

bool ZyGeSurface::isClosedInV(const ZyGeTol& tol) const {
  return surfaceOf(*this)->isClosedInV(tol);
}

ZyGePoint3d ZyGeSurface::evalPoint(const ZyGePoint2d& param) const {
  // The 2D parameter is split here: x is passed as the first surface parameter and y as the
  // second.
  return surfaceOf(*this)->evalPoint(param.x, param.y);
}

// Forwards to the overload below with a throwaway normal. The derivative layout is therefore the
// same in both, and the normal is computed here too, even though it is dropped.
ZyGePoint3d ZyGeSurface::evalPoint(const ZyGePoint2d& param, int numDeriv,
                                   ZyArray<ZyGeVector3d>& derivatives) const {
  ZyGeVector3d normal;
  return evalPoint(param, numDeriv, derivatives, normal);
}

// Evaluates point, derivatives and normal through one data record. The derivatives array is laid
// out as all u derivatives by rising order, then all v derivatives, then the mixed partial if
// there is one. For numDeriv 1 it holds 2 vectors (u1, v1); for 2 it holds 5 (u1, u2, v1, v2,
// mixed); for 3 it holds 6, without a mixed partial.
ZyGePoint3d ZyGeSurface::evalPoint(const ZyGePoint2d& param, int numDeriv,
                                   ZyArray<ZyGeVector3d>& derivatives, ZyGeVector3d& normal) const {
  const ZyGeImpSurface* surface = surfaceOf(*this);
  // The record owns the evaluator cache the surface hangs on it and frees it.
  ZyGePointOnSurfaceData data;
  // The parameter has to be in the record before evaluate runs, because evaluate receives no
  // parameter of its own.
  data.setParameter(param);
  surface->evaluate(numDeriv, data, true);
  // Empties what the caller's array held before; the appends below would otherwise land after old
  // entries and shift the layout.
  derivatives.setLogicalLength(0);
  // Orders count from 1, since order 0 is the point itself, returned separately. With numDeriv 0
  // neither loop runs and the array stays empty.
  for (int k = 1; k <= numDeriv; ++k) derivatives.append(data.uDeriv(k));
  for (int k = 1; k <= numDeriv; ++k) derivatives.append(data.vDeriv(k));
  // The mixed partial is added for exactly 2 orders, not for 2 or more, so callers that index the
  // array must treat 3 and above differently.
  if (numDeriv == 2) derivatives.append(data.mixedPartial());
  // The normal is a separate step on the record that evaluate has filled, and data.normal() is
  // read only after it.
  surface->evalNormal(data);
  normal = data.normal();
  return data.point();
}

// ---------------------------------------------------------------------------
// ZyGePlanarEnt

bool ZyGePlanarEnt::isParallelTo(const ZyGeLinearEnt3d& linEnt, const ZyGeTol& tol) const {
  // Both operands are resolved to implementation objects first: the line through lineOf, this
  // entity through planeOf. The other relation tests below follow the same pattern.
  return planeOf(*this)->isParallelTo(*lineOf(linEnt), tol);
}

bool ZyGePlanarEnt::isParallelTo(const ZyGePlanarEnt& otherPlnEnt, const ZyGeTol& tol) const {
  return planeOf(*this)->isParallelTo(*planeOf(otherPlnEnt), tol);
}

bool ZyGePlanarEnt::isPerpendicularTo(const ZyGeLinearEnt3d& linEnt, const ZyGeTol& tol) const {
  return planeOf(*this)->isPerpendicularTo(*lineOf(linEnt), tol);
}

bool ZyGePlanarEnt::isPerpendicularTo(const ZyGePlanarEnt& otherPlnEnt, const ZyGeTol& tol) const {
  return planeOf(*this)->isPerpendicularTo(*planeOf(otherPlnEnt), tol);
}

bool ZyGePlanarEnt::isCoplanarTo(const ZyGePlanarEnt& otherPlnEnt, const ZyGeTol& tol) const {
  return planeOf(*this)->isCoplanarTo(*planeOf(otherPlnEnt), tol);
}

ZyGePoint3d ZyGePlanarEnt::pointOnPlane() const { return planeOf(*this)->pointOnPlane(); }

ZyGeVector3d ZyGePlanarEnt::normal() const { return planeOf(*this)->normal(); }

void ZyGePlanarEnt::getCoefficients(double& a, double& b, double& c, double& d) const {
  planeOf(*this)->getCoefficients(a, b, c, d);
}

void ZyGePlanarEnt::getCoordSystem(ZyGePoint3d& origin, ZyGeVector3d& axis1,
                                   ZyGeVector3d& axis2) const {
  planeOf(*this)->getCoordSystem(origin, axis1, axis2);
}

// The two get overloads differ in argument order as well as in type: the axis form puts the origin
// first, the three-point form puts it between the two points. The constructors and setters use the
// same orders.
void ZyGePlanarEnt::get(ZyGePoint3d& origin, ZyGeVector3d& uAxis, ZyGeVector3d& vAxis) const {
  planeOf(*this)->get(origin, uAxis, vAxis);
}

void ZyGePlanarEnt::get(ZyGePoint3d& uPnt, ZyGePoint3d& origin, ZyGePoint3d& vPnt) const {
  planeOf(*this)->get(uPnt, origin, vPnt);
}

// ---------------------------------------------------------------------------
// ZyGePlane (placed by the handle)

ZyGePlane::ZyGePlane() { install(*this, newPlaced<ZyGeImpPlanarEnt>(this), ZyGe::kPlane); }

ZyGePlane::ZyGePlane(const ZyGePoint3d& origin, const ZyGeVector3d& normal) {
  install(*this, newPlaced<ZyGeImpPlanarEnt>(this, origin, normal), ZyGe::kPlane);
}

ZyGePlane::ZyGePlane(const ZyGePoint3d& uPnt, const ZyGePoint3d& origin, const ZyGePoint3d& vPnt) {
  // The final false asks for an unbounded plane; ZyGeBoundedPlane passes true in the same position
  // for the same points.
  install(*this, newPlaced<ZyGeImpPlanarEnt>(this, uPnt, origin, vPnt, false), ZyGe::kPlane);
}

ZyGePlane::ZyGePlane(const ZyGePoint3d& origin, const ZyGeVector3d& axis1,
                     const ZyGeVector3d& axis2) {
  install(*this, newPlaced<ZyGeImpPlanarEnt>(this, origin, axis1, axis2, false), ZyGe::kPlane);
}

// Takes the coefficients in the order in which getCoefficients returns them.
ZyGePlane::ZyGePlane(double a, double b, double c, double d) {
  install(*this, newPlaced<ZyGeImpPlanarEnt>(this, a, b, c, d), ZyGe::kPlane);
}

ZyGePlane& ZyGePlane::set(const ZyGePoint3d& origin, const ZyGeVector3d& normal) {
  settableOf<ZyGeImpPlanarEnt>(*this, ZyGe::kPlane)->set(origin, normal);
  return *this;
}

ZyGePlane& ZyGePlane::set(const ZyGePoint3d& uPnt, const ZyGePoint3d& origin,
                          const ZyGePoint3d& vPnt) {
  // The flag is given again on every redefinition, so false must stay here to keep a ZyGePlane
  // unbounded.
  settableOf<ZyGeImpPlanarEnt>(*this, ZyGe::kPlane)->set(uPnt, origin, vPnt, false);
  return *this;
}

ZyGePlane& ZyGePlane::set(const ZyGePoint3d& origin, const ZyGeVector3d& axis1,
                          const ZyGeVector3d& axis2) {
  settableOf<ZyGeImpPlanarEnt>(*this, ZyGe::kPlane)->set(origin, axis1, axis2, false);
  return *this;
}

ZyGePlane& ZyGePlane::set(double a, double b, double c, double d) {
  settableOf<ZyGeImpPlanarEnt>(*this, ZyGe::kPlane)->set(a, b, c, d);
  return *this;
}

// Takes no tolerance, unlike the distanceTo inherited from the surface handle.
double ZyGePlane::signedDistanceTo(const ZyGePoint3d& point) const {
  return planeOf(*this)->signedDistanceTo(point);
}

// ---------------------------------------------------------------------------
// ZyGeBoundedPlane (heap)

ZyGeBoundedPlane::ZyGeBoundedPlane() {
  // The lone true is the bounded flag. The default ZyGePlane calls the implementation constructor
  // without it.
  install(*this, newHeap<ZyGeImpPlanarEnt>(true), ZyGe::kBoundedPlane);
}

ZyGeBoundedPlane::ZyGeBoundedPlane(const ZyGePoint3d& origin, const ZyGeVector3d& uVec,
                                   const ZyGeVector3d& vVec) {
  install(*this, newHeap<ZyGeImpPlanarEnt>(origin, uVec, vVec, true), ZyGe::kBoundedPlane);
}

ZyGeBoundedPlane::ZyGeBoundedPlane(const ZyGePoint3d& p1, const ZyGePoint3d& origin,
                                   const ZyGePoint3d& p2) {
  install(*this, newHeap<ZyGeImpPlanarEnt>(p1, origin, p2, true), ZyGe::kBoundedPlane);
}

ZyGeBoundedPlane& ZyGeBoundedPlane::set(const ZyGePoint3d& origin, const ZyGeVector3d& uVec,
                                        const ZyGeVector3d& vVec) {
  // Two separate flags are at work: the true given to settableOf is one the ZyGePlane setters
  // leave out, and the true at the end of set keeps the redefined entity bounded.
  settableOf<ZyGeImpPlanarEnt>(*this, ZyGe::kBoundedPlane, true)->set(origin, uVec, vVec, true);
  return *this;
}

ZyGeBoundedPlane& ZyGeBoundedPlane::set(const ZyGePoint3d& p1, const ZyGePoint3d& origin,
                                        const ZyGePoint3d& p2) {
  settableOf<ZyGeImpPlanarEnt>(*this, ZyGe::kBoundedPlane, true)->set(p1, origin, p2, true);
  return *this;
}
