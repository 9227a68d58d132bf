// Polyline and augmented polyline handles over ZyGeImpPolyline3d and
// ZyGeImpAugPolyline3d; the 2D polyline converts at z = 0.
#include "zyge_polyline_handles.h"

#include "handles/handle_detail.h"
#include "zyge_imp_polyline.h"
#include "zyge_imp_spline.h"

using zyge_handle_detail::install;
using zyge_handle_detail::newHeap;
using zyge_handle_detail::newPlaced;
using zyge_handle_detail::objectOf;
using zyge_handle_detail::settableOf;
using zyge_handle_detail::to2d;
using zyge_handle_detail::to3d;

namespace {

// Polyline handles build an implementation polyline from points, from knots and points, or from an
// approximated curve, and afterwards forward queries and edits to it. The 2D handle stores the
// same 3D object as ZyGePolyline3d under its own tag, converting points on entry and on return.
// ZyGeAugPolyline3d derives from ZyGePolyline3d but installs a richer object that keeps vectors
// beside the points, so its constructors must stop the base from installing a plain polyline
// first.
template <class Handle>
ZyGeImpPolyline3d* polylineOf(const Handle& h) {
  return objectOf<ZyGeImpPolyline3d>(h);
}

ZyGeImpAugPolyline3d* augOf(const ZyGeAugPolyline3d& h) {
  return objectOf<ZyGeImpAugPolyline3d>(h);
}

// Gives the setters of this class one common way to the writable object, so the tag is written in
// a single place.
ZyGeImpAugPolyline3d* settableAug(ZyGeAugPolyline3d& h) {
  return settableOf<ZyGeImpAugPolyline3d>(h, ZyGe::kAugPolyline3d);
}

}  // namespace

// ---------------------------------------------------------------------------
// ZyGePolyline3d

ZyGePolyline3d::ZyGePolyline3d() {
  install(*this, newHeap<ZyGeImpPolyline3d>(), ZyGe::kPolyline3d);
}

ZyGePolyline3d::ZyGePolyline3d(const ZyArray<ZyGePoint3d>& points) {
  install(*this, newHeap<ZyGeImpPolyline3d>(points, false), ZyGe::kPolyline3d);
}

ZyGePolyline3d::ZyGePolyline3d(const ZyGeKnotVector& knots, const ZyArray<ZyGePoint3d>& points) {
  install(*this, newHeap<ZyGeImpPolyline3d>(knots, points), ZyGe::kPolyline3d);
}

ZyGePolyline3d::ZyGePolyline3d(const ZyGeCurve3d& curve, double approxEps) {
  // The source curve is dereferenced to its implementation object and approximated within
  // approxEps, so the handle must already carry a curve.
  install(*this, newHeap<ZyGeImpPolyline3d>(*objectOf<ZyGeImpCurve3d>(curve), approxEps),
          ZyGe::kPolyline3d);
}

int ZyGePolyline3d::numFitPoints() const { return polylineOf(*this)->numFitPoints(); }
ZyGePoint3d ZyGePolyline3d::fitPointAt(int index) const {
  return polylineOf(*this)->fitPointAt(index);
}
// Returns the spline base type and not ZyGePolyline3d, so a chained call sees only the base
// interface.
ZyGeSplineEnt3d& ZyGePolyline3d::setFitPointAt(int index, const ZyGePoint3d& point) {
  // The implementation's result is discarded on purpose. The caller gets the handle back either
  // way and has to read the point again to learn whether the edit took effect.
  static_cast<void>(
      settableOf<ZyGeImpPolyline3d>(*this, ZyGe::kPolyline3d)->setFitPointAt(index, point));
  return *this;
}

// ---------------------------------------------------------------------------
// ZyGeAugPolyline3d

ZyGeAugPolyline3d::ZyGeAugPolyline3d() : ZyGePolyline3d(NoObject{}) {
  // The base is built with NoObject because its default constructor would install a heap polyline
  // under the wrong tag. The object is instead created with newPlaced, which receives this handle,
  // and installed once. The other constructors of this class work the same way.
  install(*this, newPlaced<ZyGeImpAugPolyline3d>(this), ZyGe::kAugPolyline3d);
}

ZyGeAugPolyline3d::ZyGeAugPolyline3d(const ZyGeKnotVector& knots,
                                     const ZyArray<ZyGePoint3d>& points,
                                     const ZyArray<ZyGeVector3d>& vectors)
    : ZyGePolyline3d(NoObject{}) {
  // Knots, points and vectors all go to the implementation; the overload below omits the knots and
  // leaves the parameterization to it.
  install(*this, newPlaced<ZyGeImpAugPolyline3d>(this, knots, points, vectors),
          ZyGe::kAugPolyline3d);
}

ZyGeAugPolyline3d::ZyGeAugPolyline3d(const ZyArray<ZyGePoint3d>& points,
                                     const ZyArray<ZyGeVector3d>& vectors)
    : ZyGePolyline3d(NoObject{}) {
  install(*this, newPlaced<ZyGeImpAugPolyline3d>(this, points, vectors), ZyGe::kAugPolyline3d);
}

// Unlike the base's curve constructor, this one approximates only the stretch between fromParam
// and toParam.
ZyGeAugPolyline3d::ZyGeAugPolyline3d(const ZyGeCurve3d& curve, double fromParam, double toParam,
                                     double approxEps)
    : ZyGePolyline3d(NoObject{}) {
  // Two derivative orders: every sample keeps its first and second
  // derivatives.
  install(*this,
          newPlaced<ZyGeImpAugPolyline3d>(this, *objectOf<ZyGeImpCurve3d>(curve), fromParam,
                                          toParam, approxEps, 2),
          ZyGe::kAugPolyline3d);
}

ZyGePoint3d ZyGeAugPolyline3d::getPoint(int index) const { return augOf(*this)->getPoint(index); }
ZyGeAugPolyline3d& ZyGeAugPolyline3d::setPoint(int index, ZyGePoint3d point) {
  settableAug(*this)->setPoint(index, point);
  return *this;
}
// The caller's array is the output and is handed on as it is; the two vector-array getters below
// work alike.
void ZyGeAugPolyline3d::getPoints(ZyArray<ZyGePoint3d>& points) const {
  augOf(*this)->getPoints(points);
}
ZyGeVector3d ZyGeAugPolyline3d::getVector(int index) const {
  return augOf(*this)->getVector(index);
}
ZyGeAugPolyline3d& ZyGeAugPolyline3d::setVector(int index, ZyGeVector3d vector) {
  settableAug(*this)->setVector(index, vector);
  return *this;
}
void ZyGeAugPolyline3d::getD1Vectors(ZyArray<ZyGeVector3d>& vectors) const {
  augOf(*this)->getD1Vectors(vectors);
}
ZyGeVector3d ZyGeAugPolyline3d::getD2Vector(int index) const {
  return augOf(*this)->getD2Vector(index);
}
// Second-derivative vectors have accessors of their own, separate from getVector and setVector.
ZyGeAugPolyline3d& ZyGeAugPolyline3d::setD2Vector(int index, ZyGeVector3d vector) {
  settableAug(*this)->setD2Vector(index, vector);
  return *this;
}
void ZyGeAugPolyline3d::getD2Vectors(ZyArray<ZyGeVector3d>& vectors) const {
  augOf(*this)->getD2Vectors(vectors);
}
double ZyGeAugPolyline3d::approxTol() const { return augOf(*this)->approxTol(); }
ZyGeAugPolyline3d& ZyGeAugPolyline3d::setApproxTol(double approxTol) {
  settableAug(*this)->setApproxTol(approxTol);
  return *this;
}

// ---------------------------------------------------------------------------
// ZyGePolyline2d

ZyGePolyline2d::ZyGePolyline2d() {
  // The class is the one ZyGePolyline3d uses; the kPolyline2d tag makes it a 2D polyline.
  install(*this, newHeap<ZyGeImpPolyline3d>(), ZyGe::kPolyline2d);
}

ZyGePolyline2d::ZyGePolyline2d(const ZyArray<ZyGePoint2d>& points) {
  ZyArray<ZyGePoint3d> points3d;
  // The implementation takes only 3D points, so they are converted into a local array first. That
  // array ends with the constructor, so it has to be filled before the object is built from it.
  ZyGeImpSplineEnt3d::convertPntArr(points, points3d);
  install(*this, newHeap<ZyGeImpPolyline3d>(points3d, false), ZyGe::kPolyline2d);
}

ZyGePolyline2d::ZyGePolyline2d(const ZyGeKnotVector& knots, const ZyArray<ZyGePoint2d>& points) {
  ZyArray<ZyGePoint3d> points3d;
  // Only the points need converting. The knots are parameter values, independent of dimension, and
  // pass through unchanged.
  ZyGeImpSplineEnt3d::convertPntArr(points, points3d);
  install(*this, newHeap<ZyGeImpPolyline3d>(knots, points3d), ZyGe::kPolyline2d);
}

ZyGePolyline2d::ZyGePolyline2d(const ZyGeCurve2d& curve, double approxEps) {
  // No conversion is needed: a 2D curve handle already holds a 3D implementation curve.
  install(*this, newHeap<ZyGeImpPolyline3d>(*objectOf<ZyGeImpCurve3d>(curve), approxEps),
          ZyGe::kPolyline2d);
}

int ZyGePolyline2d::numFitPoints() const { return polylineOf(*this)->numFitPoints(); }
ZyGePoint2d ZyGePolyline2d::fitPointAt(int index) const {
  return to2d(polylineOf(*this)->fitPointAt(index));
}
ZyGeSplineEnt2d& ZyGePolyline2d::setFitPointAt(int index, const ZyGePoint2d& point) {
  // The point is lifted with to3d and written under the 2D tag. As in the 3D version, the result
  // of the edit is not reported.
  static_cast<void>(
      settableOf<ZyGeImpPolyline3d>(*this, ZyGe::kPolyline2d)->setFitPointAt(index, to3d(point)));
  return *this;
}
