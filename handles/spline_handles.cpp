// Spline base and NURBS curve handles over ZyGeImpSplineEnt3d and
// ZyGeImpNurbCurve3d; the 2D classes convert at z = 0.
#include "zyge_spline_handles.h"

#include "handles/handle_detail.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_polyline.h"
#include "zyge_imp_spline.h"
#include "zyge_polyline_handles.h"

using zyge_handle_detail::install;
using zyge_handle_detail::newHeap;
using zyge_handle_detail::objectOf;
using zyge_handle_detail::settableOf;
using zyge_handle_detail::to2d;
using zyge_handle_detail::to3d;

namespace {

// Spline handles forward to ZyGeImpSplineEnt3d for what every spline shares and to
// ZyGeImpNurbCurve3d for NURBS operations, and the 2D classes reuse both by converting points and
// vectors at the boundary. Constructors create a heap object and install it under the handle's
// tag; cubic splines, and curves converted from another kind, then also get evaluation mode
// switched on. The helpers here hold the rules that are easy to break: which knot setter applies,
// how a curve is made periodic, and the order of tagging and evaluation mode.
template <class Handle>
ZyGeImpSplineEnt3d* splineOf(const Handle& h) {
  return objectOf<ZyGeImpSplineEnt3d>(h);
}

// A template because the 2D and 3D handles are different types that hold the same implementation
// class.
template <class Handle>
ZyGeImpNurbCurve3d* nurbOf(const Handle& h) {
  return objectOf<ZyGeImpNurbCurve3d>(h);
}

// The NURBS class hides the spline base's knot setter with one that also
// keeps its domain and drops its evaluation cache: a NURBS curve is edited
// through its own, any other spline through the base's.
void setKnot(ZyGeImpSplineEnt3d& s, int index, double value) {
  if (s.isKindOf(ZyGe::kNurbCurve3d, false)) {
    // The setter is hidden, not overridden, so the static type decides which one runs. Without the
    // cast, the call would go to the base's setter even for a NURBS object. The kind test above is
    // what makes the cast valid.
    static_cast<ZyGeImpNurbCurve3d&>(s).setKnotAt(index, value);
  } else {
    // Reached by the other splines, such as polylines, which are edited through the base.
    s.setKnotAt(index, value);
  }
}

// The spline base's periodic flag alone does not give a NURBS curve its
// periodic storage; the conversion does, and refuses a curve that is not
// closed in the required way.
void makePeriodicForm(ZyGeImpNurbCurve3d& c) {
  // The result is dropped, so a refused conversion is not reported to the caller of makePeriodic.
  static_cast<void>(c.setPeriodicity(ZyGeImpNurbCurve3d::kPeriodicFormat));
}

// The NURBS form of another curve, built for a handle: degree raised to at
// least 3 (a conversion may give a lower degree, for lines and polylines)
// and evaluation mode on, after the handle took it with its tag.
template <class Handle, class Curve>
void installConverted(Handle& h, const Curve& curve, double epsilon, ZyGe::EntityId tag) {
  // The plain pointer is kept because the object is still needed after install has passed it to
  // the handle.
  ZyGeImpNurbCurve3d* object =
      newHeap<ZyGeImpNurbCurve3d>(*objectOf<ZyGeImpCurve3d>(curve), epsilon);
  // Raises the degree by just what is missing: a converted line of degree 1 is raised by 2 to
  // reach 3, while a result of degree 3 or 5 is left alone. The degree is therefore a minimum, not
  // a fixed value.
  if (object->degree() < 3) object->elevateDegree(3 - object->degree());
  install(h, object, tag);
  // Has to stay after install, since the mode is switched on for an object that already has its
  // tag.
  object->setEvalMode(true);
}

// A cubic spline handle's object: tagged first, then in evaluation mode.
template <class Handle>
void installCubic(Handle& h, ZyGeImpNurbCurve3d* object, ZyGe::EntityId tag) {
  // Shared by the cubic constructors that fit points. The default ones repeat these two steps
  // inline, and the converting ones go through installConverted.
  install(h, object, tag);
  object->setEvalMode(true);
}

// Returns by value so that it can stand directly in a constructor's argument list; the temporary
// then lives until the implementation object has been built.
ZyArray<ZyGePoint3d> points3d(const ZyArray<ZyGePoint2d>& in) {
  ZyArray<ZyGePoint3d> out;
  ZyGeImpSplineEnt3d::convertPntArr(in, out);
  return out;
}
// Vector counterpart of points3d, used for tangents and first derivatives. It needs its own
// conversion routine because points and vectors are distinct types.
ZyArray<ZyGeVector3d> vectors3d(const ZyArray<ZyGeVector2d>& in) {
  ZyArray<ZyGeVector3d> out;
  ZyGeImpSplineEnt3d::convertVecArr(in, out);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// ZyGeSplineEnt3d

bool ZyGeSplineEnt3d::isRational() const { return splineOf(*this)->isRational(); }
int ZyGeSplineEnt3d::degree() const { return splineOf(*this)->degree(); }
int ZyGeSplineEnt3d::order() const { return splineOf(*this)->order(); }
// Counts the entries in the knot vector, so a repeated knot counts once for each time it is
// stored.
int ZyGeSplineEnt3d::numKnots() const { return splineOf(*this)->knots().logicalLength(); }
// Hands on a reference and not a copy, so it is valid only as long as the implementation object
// and its knot vector exist. Copy the knots before editing the curve if the old values are still
// needed.
const ZyGeKnotVector& ZyGeSplineEnt3d::knots() const { return splineOf(*this)->knots(); }
int ZyGeSplineEnt3d::numControlPoints() const { return splineOf(*this)->numControlPoints(); }
int ZyGeSplineEnt3d::continuityAtKnot(int index, const ZyGeTol& tol) const {
  return splineOf(*this)->continuityAtKnot(index, tol);
}
double ZyGeSplineEnt3d::startParam() const { return splineOf(*this)->startParam(); }
double ZyGeSplineEnt3d::endParam() const { return splineOf(*this)->endParam(); }
ZyGePoint3d ZyGeSplineEnt3d::startPoint() const { return splineOf(*this)->startPoint(); }
ZyGePoint3d ZyGeSplineEnt3d::endPoint() const { return splineOf(*this)->endPoint(); }
bool ZyGeSplineEnt3d::hasFitData() const { return splineOf(*this)->hasFitData(); }
double ZyGeSplineEnt3d::knotAt(int index) const { return splineOf(*this)->knotAt(index); }
ZyGeSplineEnt3d& ZyGeSplineEnt3d::setKnotAt(int index, double value) {
  // Goes through setKnot and not straight to the base object, since this handle may hold a NURBS
  // curve whose domain and evaluation cache must follow the edit.
  setKnot(*splineOf(*this), index, value);
  return *this;
}
ZyGePoint3d ZyGeSplineEnt3d::controlPointAt(int index) const {
  return splineOf(*this)->controlPointAt(index);
}
// This base class serves several entity kinds, so it reaches the object through splineOf and names
// no tag, unlike the setters of the NURBS handles.
ZyGeSplineEnt3d& ZyGeSplineEnt3d::setControlPointAt(int index, const ZyGePoint3d& point) {
  splineOf(*this)->setControlPointAt(index, point);
  return *this;
}

// ---------------------------------------------------------------------------
// ZyGeSplineEnt2d

bool ZyGeSplineEnt2d::isRational() const { return splineOf(*this)->isRational(); }
int ZyGeSplineEnt2d::degree() const { return splineOf(*this)->degree(); }
int ZyGeSplineEnt2d::order() const { return splineOf(*this)->order(); }
int ZyGeSplineEnt2d::numKnots() const { return splineOf(*this)->knots().logicalLength(); }
const ZyGeKnotVector& ZyGeSplineEnt2d::knots() const { return splineOf(*this)->knots(); }
int ZyGeSplineEnt2d::numControlPoints() const { return splineOf(*this)->numControlPoints(); }
int ZyGeSplineEnt2d::continuityAtKnot(int index, const ZyGeTol& tol) const {
  return splineOf(*this)->continuityAtKnot(index, tol);
}
double ZyGeSplineEnt2d::startParam() const { return splineOf(*this)->startParam(); }
double ZyGeSplineEnt2d::endParam() const { return splineOf(*this)->endParam(); }
// End points are computed in 3D and reduced to 2D here; the parameters above need no conversion.
ZyGePoint2d ZyGeSplineEnt2d::startPoint() const { return to2d(splineOf(*this)->startPoint()); }
ZyGePoint2d ZyGeSplineEnt2d::endPoint() const { return to2d(splineOf(*this)->endPoint()); }
bool ZyGeSplineEnt2d::hasFitData() const { return splineOf(*this)->hasFitData(); }
double ZyGeSplineEnt2d::knotAt(int index) const { return splineOf(*this)->knotAt(index); }
// Uses the same knot dispatch as the 3D base, because 2D splines hold the same implementation
// classes.
ZyGeSplineEnt2d& ZyGeSplineEnt2d::setKnotAt(int index, double value) {
  setKnot(*splineOf(*this), index, value);
  return *this;
}
ZyGePoint2d ZyGeSplineEnt2d::controlPointAt(int index) const {
  return to2d(splineOf(*this)->controlPointAt(index));
}
ZyGeSplineEnt2d& ZyGeSplineEnt2d::setControlPointAt(int index, const ZyGePoint2d& point) {
  // Lifts the point to 3D before storing it; controlPointAt does the reverse.
  splineOf(*this)->setControlPointAt(index, to3d(point));
  return *this;
}

// ---------------------------------------------------------------------------
// ZyGeNurbCurve3d

ZyGeNurbCurve3d::ZyGeNurbCurve3d() {
  // Evaluation mode is not touched here, whereas the default cubic spline builds the same object
  // and then turns it on.
  install(*this, newHeap<ZyGeImpNurbCurve3d>(), ZyGe::kNurbCurve3d);
}

ZyGeNurbCurve3d::ZyGeNurbCurve3d(int degree, const ZyGeKnotVector& knots,
                                 const ZyArray<ZyGePoint3d>& controlPoints, bool isPeriodic) {
  // The null pointer stands for no weights. The overload below calls the same implementation
  // constructor with the address of its weight array.
  install(*this, newHeap<ZyGeImpNurbCurve3d>(degree, knots, controlPoints, nullptr, isPeriodic),
          ZyGe::kNurbCurve3d);
}

ZyGeNurbCurve3d::ZyGeNurbCurve3d(int degree, const ZyGeKnotVector& knots,
                                 const ZyArray<ZyGePoint3d>& controlPoints,
                                 const ZyArray<double>& weights, bool isPeriodic) {
  install(*this, newHeap<ZyGeImpNurbCurve3d>(degree, knots, controlPoints, &weights, isPeriodic),
          ZyGe::kNurbCurve3d);
}

// insertKnot and addKnot lead to two different implementation methods, although both take a
// parameter and pass 1 as the second argument. Do not treat them as interchangeable.
ZyGeNurbCurve3d& ZyGeNurbCurve3d::insertKnot(double param) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->insertKnot(param, 1);
  return *this;
}
int ZyGeNurbCurve3d::numWeights() const { return nurbOf(*this)->numWeights(); }
double ZyGeNurbCurve3d::weightAt(int index) const { return nurbOf(*this)->weightAt(index); }
bool ZyGeNurbCurve3d::evalMode() const { return nurbOf(*this)->evalMode(); }
ZyGeNurbCurve3d& ZyGeNurbCurve3d::setEvalMode(bool mode) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->setEvalMode(mode);
  return *this;
}
// Returns the handle whether or not the curve could be made periodic; getDefinitionData reports
// the periodic state afterwards.
ZyGeNurbCurve3d& ZyGeNurbCurve3d::makePeriodic() {
  makePeriodicForm(*settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d));
  return *this;
}
ZyGeNurbCurve3d& ZyGeNurbCurve3d::makeNonPeriodic() {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->makeNonPeriodic();
  return *this;
}
// Returns the implementation's own answer instead of the handle, so this call cannot be chained.
bool ZyGeNurbCurve3d::purgeFitData() { return nurbOf(*this)->purgeFitData(); }
void ZyGeNurbCurve3d::getDefinitionData(int& degree, bool& rational, bool& periodic,
                                        ZyGeKnotVector& knots, ZyArray<ZyGePoint3d>& controlPoints,
                                        ZyArray<double>& weights) const {
  nurbOf(*this)->getDefinitionData(degree, rational, periodic, knots, controlPoints, weights);
}

// Fits from the polyline's implementation object, so fitPolyline must already hold a
// ZyGeImpPolyline3d.
ZyGeNurbCurve3d::ZyGeNurbCurve3d(int degree, const ZyGePolyline3d& fitPolyline, bool isPeriodic) {
  install(
      *this,
      newHeap<ZyGeImpNurbCurve3d>(degree, *objectOf<ZyGeImpPolyline3d>(fitPolyline), isPeriodic),
      ZyGe::kNurbCurve3d);
}
// Supplies chord knots as the default parameterization and leaves the construction to the overload
// below, so that a change there applies to both.
ZyGeNurbCurve3d::ZyGeNurbCurve3d(const ZyArray<ZyGePoint3d>& fitPoints,
                                 const ZyGeVector3d& startTangent, const ZyGeVector3d& endTangent,
                                 bool startTangentDefined, bool endTangentDefined,
                                 const ZyGeTol& fitTolerance)
    : ZyGeNurbCurve3d(fitPoints, startTangent, endTangent, startTangentDefined, endTangentDefined,
                      ZyGe::kChordKnots, fitTolerance) {}
// Both tangents are passed on in every case; the two flags tell the implementation which of them
// are defined. A caller with only a start tangent still supplies an end vector and passes false
// for it.
ZyGeNurbCurve3d::ZyGeNurbCurve3d(const ZyArray<ZyGePoint3d>& fitPoints,
                                 const ZyGeVector3d& startTangent, const ZyGeVector3d& endTangent,
                                 bool startTangentDefined, bool endTangentDefined,
                                 ZyGe::KnotParameterization knotParam,
                                 const ZyGeTol& fitTolerance) {
  install(*this,
          newHeap<ZyGeImpNurbCurve3d>(fitPoints, startTangent, endTangent, startTangentDefined,
                                      endTangentDefined, knotParam, fitTolerance),
          ZyGe::kNurbCurve3d);
}
ZyGeNurbCurve3d::ZyGeNurbCurve3d(const ZyArray<ZyGePoint3d>& fitPoints,
                                 const ZyGeTol& fitTolerance) {
  install(*this, newHeap<ZyGeImpNurbCurve3d>(fitPoints, fitTolerance), ZyGe::kNurbCurve3d);
}
// Takes an array of tangents where the overloads above take only the two end tangents, and lets
// the caller ask for a periodic curve.
ZyGeNurbCurve3d::ZyGeNurbCurve3d(const ZyArray<ZyGePoint3d>& fitPoints,
                                 const ZyArray<ZyGeVector3d>& fitTangents,
                                 const ZyGeTol& fitTolerance, bool isPeriodic) {
  install(*this, newHeap<ZyGeImpNurbCurve3d>(fitPoints, fitTangents, fitTolerance, isPeriodic),
          ZyGe::kNurbCurve3d);
}
// Unlike the other constructors of this class, the result has a degree of at least 3 and
// evaluation mode switched on, because it goes through installConverted.
ZyGeNurbCurve3d::ZyGeNurbCurve3d(const ZyGeCurve3d& curve, double epsilon) {
  installConverted(*this, curve, epsilon, ZyGe::kNurbCurve3d);
}

bool ZyGeNurbCurve3d::buildFitData() {
  // With no argument the parameterization is passed as undefined, not as the chord knots that the
  // fitting constructor uses by default. Call the other overload to ask for a particular one.
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)
      ->buildFitData(ZyGe::kUndefinedKnots);
}
bool ZyGeNurbCurve3d::buildFitData(ZyGe::KnotParameterization knotParam) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->buildFitData(knotParam);
}
ZyGeNurbCurve3d& ZyGeNurbCurve3d::addKnot(double param) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->addKnot(param, 1);
  return *this;
}
ZyGeNurbCurve3d& ZyGeNurbCurve3d::setWeightAt(int index, double weight) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->setWeightAt(index, weight);
  return *this;
}
ZyGeNurbCurve3d& ZyGeNurbCurve3d::makeRational(double weight) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->makeRational(weight);
  return *this;
}
// plusDegree is an increment, not the target: a curve of degree 3 given 2 ends at degree 5.
ZyGeNurbCurve3d& ZyGeNurbCurve3d::elevateDegree(int plusDegree) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->elevateDegree(plusDegree);
  return *this;
}
ZyGeNurbCurve3d& ZyGeNurbCurve3d::hardTrimByParams(double newStart, double newEnd) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->hardTrimByParams(newStart, newEnd);
  return *this;
}
// The bool is the only sign of whether the point was added, since no handle is returned.
// deleteControlPointAt reports in the same way.
bool ZyGeNurbCurve3d::addControlPointAt(double newKnot, const ZyGePoint3d& point, double weight) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)
      ->addControlPointAt(newKnot, point, weight);
}
bool ZyGeNurbCurve3d::deleteControlPointAt(int index) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->deleteControlPointAt(index);
}

// ---------------------------------------------------------------------------
// ZyGeNurbCurve2d

ZyGeNurbCurve2d::ZyGeNurbCurve2d() {
  // Creates the same object as the 3D default constructor; the kNurbCurve2d tag is the difference.
  // The setters below must name this tag and not the 3D one.
  install(*this, newHeap<ZyGeImpNurbCurve3d>(), ZyGe::kNurbCurve2d);
}

ZyGeNurbCurve2d::ZyGeNurbCurve2d(int degree, const ZyGeKnotVector& knots,
                                 const ZyArray<ZyGePoint2d>& controlPoints, bool isPeriodic) {
  ZyArray<ZyGePoint3d> points;
  // The local array has to be filled before the implementation object is built from it. Degree and
  // knots do not depend on dimension and go through unchanged.
  ZyGeImpSplineEnt3d::convertPntArr(controlPoints, points);
  install(*this, newHeap<ZyGeImpNurbCurve3d>(degree, knots, points, nullptr, isPeriodic),
          ZyGe::kNurbCurve2d);
}

ZyGeNurbCurve2d::ZyGeNurbCurve2d(int degree, const ZyGeKnotVector& knots,
                                 const ZyArray<ZyGePoint2d>& controlPoints,
                                 const ZyArray<double>& weights, bool isPeriodic) {
  ZyArray<ZyGePoint3d> points;
  ZyGeImpSplineEnt3d::convertPntArr(controlPoints, points);
  // The weights are plain numbers, one set for 2D and 3D alike, so the caller's array is passed
  // directly; only the control points go through the converted copy.
  install(*this, newHeap<ZyGeImpNurbCurve3d>(degree, knots, points, &weights, isPeriodic),
          ZyGe::kNurbCurve2d);
}

ZyGeNurbCurve2d& ZyGeNurbCurve2d::insertKnot(double param) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->insertKnot(param, 1);
  return *this;
}
int ZyGeNurbCurve2d::numWeights() const { return nurbOf(*this)->numWeights(); }
double ZyGeNurbCurve2d::weightAt(int index) const { return nurbOf(*this)->weightAt(index); }
bool ZyGeNurbCurve2d::evalMode() const { return nurbOf(*this)->evalMode(); }
ZyGeNurbCurve2d& ZyGeNurbCurve2d::setEvalMode(bool mode) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->setEvalMode(mode);
  return *this;
}
ZyGeNurbCurve2d& ZyGeNurbCurve2d::makePeriodic() {
  // Shares the 3D helper, so a refusal is silent here as well.
  makePeriodicForm(*settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d));
  return *this;
}
ZyGeNurbCurve2d& ZyGeNurbCurve2d::makeNonPeriodic() {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->makeNonPeriodic();
  return *this;
}
bool ZyGeNurbCurve2d::purgeFitData() { return nurbOf(*this)->purgeFitData(); }
// Degree, flags, knots and weights are written straight into the caller's variables. Only the
// control points need a detour, because the implementation delivers them in 3D.
void ZyGeNurbCurve2d::getDefinitionData(int& degree, bool& rational, bool& periodic,
                                        ZyGeKnotVector& knots, ZyArray<ZyGePoint2d>& controlPoints,
                                        ZyArray<double>& weights) const {
  ZyArray<ZyGePoint3d> points;
  nurbOf(*this)->getDefinitionData(degree, rational, periodic, knots, points, weights);
  // This to2d converts a whole array into the caller's output, unlike the single-value overloads
  // used elsewhere. It must follow the query that fills points.
  zyge_handle_detail::to2d(points, controlPoints);
}

// A 2D polyline already holds a 3D implementation object, so it is used for the fit without
// converting its points.
ZyGeNurbCurve2d::ZyGeNurbCurve2d(int degree, const ZyGePolyline2d& fitPolyline, bool isPeriodic) {
  install(
      *this,
      newHeap<ZyGeImpNurbCurve3d>(degree, *objectOf<ZyGeImpPolyline3d>(fitPolyline), isPeriodic),
      ZyGe::kNurbCurve2d);
}
// Same delegation as in 3D: chord knots are filled in here, and the overload below does the
// conversion and the building.
ZyGeNurbCurve2d::ZyGeNurbCurve2d(const ZyArray<ZyGePoint2d>& fitPoints,
                                 const ZyGeVector2d& startTangent, const ZyGeVector2d& endTangent,
                                 bool startTangentDefined, bool endTangentDefined,
                                 const ZyGeTol& fitTolerance)
    : ZyGeNurbCurve2d(fitPoints, startTangent, endTangent, startTangentDefined, endTangentDefined,
                      ZyGe::kChordKnots, fitTolerance) {}
ZyGeNurbCurve2d::ZyGeNurbCurve2d(const ZyArray<ZyGePoint2d>& fitPoints,
                                 const ZyGeVector2d& startTangent, const ZyGeVector2d& endTangent,
                                 bool startTangentDefined, bool endTangentDefined,
                                 ZyGe::KnotParameterization knotParam,
                                 const ZyGeTol& fitTolerance) {
  // Points and both tangents are lifted to 3D within the argument list. The flags, knot choice and
  // tolerance mean the same in either dimension and pass unchanged.
  install(
      *this,
      newHeap<ZyGeImpNurbCurve3d>(points3d(fitPoints), to3d(startTangent), to3d(endTangent),
                                  startTangentDefined, endTangentDefined, knotParam, fitTolerance),
      ZyGe::kNurbCurve2d);
}
ZyGeNurbCurve2d::ZyGeNurbCurve2d(const ZyArray<ZyGePoint2d>& fitPoints,
                                 const ZyGeTol& fitTolerance) {
  install(*this, newHeap<ZyGeImpNurbCurve3d>(points3d(fitPoints), fitTolerance),
          ZyGe::kNurbCurve2d);
}
ZyGeNurbCurve2d::ZyGeNurbCurve2d(const ZyArray<ZyGePoint2d>& fitPoints,
                                 const ZyArray<ZyGeVector2d>& fitTangents,
                                 const ZyGeTol& fitTolerance, bool isPeriodic) {
  // The fit points and their tangents are converted separately, each keeping its order, so that
  // the two arrays still correspond by index.
  install(*this,
          newHeap<ZyGeImpNurbCurve3d>(points3d(fitPoints), vectors3d(fitTangents), fitTolerance,
                                      isPeriodic),
          ZyGe::kNurbCurve2d);
}
// Gives the same minimum degree of 3 and evaluation mode as the 3D conversion, but under the 2D
// tag.
ZyGeNurbCurve2d::ZyGeNurbCurve2d(const ZyGeCurve2d& curve, double epsilon) {
  installConverted(*this, curve, epsilon, ZyGe::kNurbCurve2d);
}

bool ZyGeNurbCurve2d::buildFitData() {
  // Passes undefined knots, matching the 3D version, so both dimensions behave alike when no
  // parameterization is named.
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)
      ->buildFitData(ZyGe::kUndefinedKnots);
}
bool ZyGeNurbCurve2d::buildFitData(ZyGe::KnotParameterization knotParam) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->buildFitData(knotParam);
}
// As in 3D, this is a different implementation call from insertKnot, despite the matching
// arguments.
ZyGeNurbCurve2d& ZyGeNurbCurve2d::addKnot(double param) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->addKnot(param, 1);
  return *this;
}
ZyGeNurbCurve2d& ZyGeNurbCurve2d::setWeightAt(int index, double weight) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->setWeightAt(index, weight);
  return *this;
}
ZyGeNurbCurve2d& ZyGeNurbCurve2d::makeRational(double weight) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->makeRational(weight);
  return *this;
}
// Adds to the current degree, as in the 3D version, and does not set it.
ZyGeNurbCurve2d& ZyGeNurbCurve2d::elevateDegree(int plusDegree) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->elevateDegree(plusDegree);
  return *this;
}
ZyGeNurbCurve2d& ZyGeNurbCurve2d::hardTrimByParams(double newStart, double newEnd) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->hardTrimByParams(newStart, newEnd);
  return *this;
}
// newKnot and weight are the same in 2D and 3D; only the point is lifted before the call, and the
// bool reports the outcome.
bool ZyGeNurbCurve2d::addControlPointAt(double newKnot, const ZyGePoint2d& point, double weight) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)
      ->addControlPointAt(newKnot, to3d(point), weight);
}
bool ZyGeNurbCurve2d::deleteControlPointAt(int index) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->deleteControlPointAt(index);
}

// ---------------------------------------------------------------------------
// Cubic splines: the object is tagged first, then put in evaluation mode.

ZyGeCubicSplineCurve3d::ZyGeCubicSplineCurve3d() {
  // The implementation class is that of a NURBS curve; what makes this a cubic spline is the tag
  // and the evaluation mode. The pointer is kept so that the mode can be set once install is done.
  ZyGeImpNurbCurve3d* object = newHeap<ZyGeImpNurbCurve3d>();
  install(*this, object, ZyGe::kCubicSplineCurve3d);
  object->setEvalMode(true);
}

ZyGeCubicSplineCurve2d::ZyGeCubicSplineCurve2d() {
  ZyGeImpNurbCurve3d* object = newHeap<ZyGeImpNurbCurve3d>();
  // Tagging comes before setEvalMode here as well, in line with installCubic.
  install(*this, object, ZyGe::kCubicSplineCurve2d);
  object->setEvalMode(true);
}

ZyGeCubicSplineCurve3d::ZyGeCubicSplineCurve3d(const ZyArray<ZyGePoint3d>& fitPoints,
                                               const ZyGeTol& tol) {
  installCubic(*this, newHeap<ZyGeImpNurbCurve3d>(fitPoints, tol), ZyGe::kCubicSplineCurve3d);
}
ZyGeCubicSplineCurve3d::ZyGeCubicSplineCurve3d(const ZyArray<ZyGePoint3d>& fitPoints,
                                               const ZyGeVector3d& startDeriv,
                                               const ZyGeVector3d& endDeriv, const ZyGeTol& tol) {
  // Both end derivatives count as defined, hence the two true flags, and chord knots are fixed. A
  // caller who has only one end tangent or wants another parameterization needs the
  // ZyGeNurbCurve3d constructor, which exposes those choices.
  installCubic(*this,
               newHeap<ZyGeImpNurbCurve3d>(fitPoints, startDeriv, endDeriv, true, true,
                                           ZyGe::kChordKnots, tol),
               ZyGe::kCubicSplineCurve3d);
}
// Here the caller provides the knots, so no parameterization is chosen. The signature has no
// tolerance either, and the global ZyGeContext::gTol is used; a change to that global affects
// curves built here later.
ZyGeCubicSplineCurve3d::ZyGeCubicSplineCurve3d(const ZyGeKnotVector& fitKnots,
                                               const ZyArray<ZyGePoint3d>& fitPoints,
                                               const ZyArray<ZyGeVector3d>& firstDerivs,
                                               bool isPeriodic) {
  installCubic(
      *this,
      newHeap<ZyGeImpNurbCurve3d>(fitKnots, fitPoints, firstDerivs, ZyGeContext::gTol, isPeriodic),
      ZyGe::kCubicSplineCurve3d);
}
// Uses the common conversion, which raises low degrees to 3 but does not reduce higher ones, so
// the result can have a degree above 3 despite the cubic tag.
ZyGeCubicSplineCurve3d::ZyGeCubicSplineCurve3d(const ZyGeCurve3d& curve, double epsilon) {
  installConverted(*this, curve, epsilon, ZyGe::kCubicSplineCurve3d);
}

ZyGeCubicSplineCurve2d::ZyGeCubicSplineCurve2d(const ZyArray<ZyGePoint2d>& fitPoints,
                                               const ZyGeTol& tol) {
  // Evaluation mode is set inside installCubic, which is what separates this from the
  // ZyGeNurbCurve2d constructor with the same arguments.
  installCubic(*this, newHeap<ZyGeImpNurbCurve3d>(points3d(fitPoints), tol),
               ZyGe::kCubicSplineCurve2d);
}
ZyGeCubicSplineCurve2d::ZyGeCubicSplineCurve2d(const ZyArray<ZyGePoint2d>& fitPoints,
                                               const ZyGeVector2d& startDeriv,
                                               const ZyGeVector2d& endDeriv, const ZyGeTol& tol) {
  // The 2D form of the end-derivative fit: points and both derivatives are lifted to 3D, and both
  // ends are again marked as defined.
  installCubic(*this,
               newHeap<ZyGeImpNurbCurve3d>(points3d(fitPoints), to3d(startDeriv), to3d(endDeriv),
                                           true, true, ZyGe::kChordKnots, tol),
               ZyGe::kCubicSplineCurve2d);
}
ZyGeCubicSplineCurve2d::ZyGeCubicSplineCurve2d(const ZyGeKnotVector& fitKnots,
                                               const ZyArray<ZyGePoint2d>& fitPoints,
                                               const ZyArray<ZyGeVector2d>& firstDerivs,
                                               bool isPeriodic) {
  // The knots go through as given, while points and first derivatives are converted. The global
  // tolerance stands in for the one the signature lacks, as in the 3D version.
  installCubic(*this,
               newHeap<ZyGeImpNurbCurve3d>(fitKnots, points3d(fitPoints), vectors3d(firstDerivs),
                                           ZyGeContext::gTol, isPeriodic),
               ZyGe::kCubicSplineCurve2d);
}
ZyGeCubicSplineCurve2d::ZyGeCubicSplineCurve2d(const ZyGeCurve2d& curve, double epsilon) {
  // The source needs no lifting to 3D, because installConverted reads its implementation curve
  // directly.
  installConverted(*this, curve, epsilon, ZyGe::kCubicSplineCurve2d);
}
