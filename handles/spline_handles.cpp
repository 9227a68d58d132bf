// Spline base and NURBS curve handles over ZyGeImpSplineEnt3d and
// ZyGeImpNurbCurve3d; the 2D classes convert at z = 0.
#include "zyge_spline_handles.h"

#include "handles/handle_detail.h"
#include "zyge_arc_handles.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_fit_data.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_nurb.h"
#include "zyge_imp_polyline.h"
#include "zyge_imp_spline.h"
#include "zyge_linear_handles.h"
#include "zyge_polyline_handles.h"

using zyge_handle_detail::install;
using zyge_handle_detail::newHeap;
using zyge_handle_detail::objectOf;
using zyge_handle_detail::settableOf;
using zyge_handle_detail::to2d;
using zyge_handle_detail::to3d;

namespace {

template <class Handle>
ZyGeImpSplineEnt3d* splineOf(const Handle& h) {
  return objectOf<ZyGeImpSplineEnt3d>(h);
}

template <class Handle>
ZyGeImpNurbCurve3d* nurbOf(const Handle& h) {
  return objectOf<ZyGeImpNurbCurve3d>(h);
}

// The NURBS class hides the spline base's knot setter with one that also
// keeps its domain and drops its evaluation cache: a NURBS curve is edited
// through its own, any other spline through the base's.
void setKnot(ZyGeImpSplineEnt3d& s, int index, double value) {
  if (s.isKindOf(ZyGe::kNurbCurve3d, false)) {
    static_cast<ZyGeImpNurbCurve3d&>(s).setKnotAt(index, value);
  } else {
    s.setKnotAt(index, value);
  }
}

// The NURBS curve's own periodic conversion (closing an open curve first),
// not the spline base's flag setter, which would claim a periodic form the
// knots and points do not have.
void makePeriodicForm(ZyGeImpNurbCurve3d& c) { static_cast<void>(c.makePeriodic()); }

// The NURBS form of another curve, built for a handle: degree raised to at
// least 3 (a conversion may give a lower degree, for lines and polylines)
// and evaluation mode on, after the handle took it with its tag.
template <class Handle, class Curve>
void installConverted(Handle& h, const Curve& curve, double epsilon, ZyGe::EntityId tag) {
  ZyGeImpNurbCurve3d* object =
      newHeap<ZyGeImpNurbCurve3d>(*objectOf<ZyGeImpCurve3d>(curve), epsilon);
  if (object->degree() < 3) object->elevateDegree(3 - object->degree());
  install(h, object, tag);
  object->setEvalMode(true);
}

// A cubic spline handle's object: tagged first, then in evaluation mode.
template <class Handle>
void installCubic(Handle& h, ZyGeImpNurbCurve3d* object, ZyGe::EntityId tag) {
  install(h, object, tag);
  object->setEvalMode(true);
}

ZyArray<ZyGePoint3d> points3d(const ZyArray<ZyGePoint2d>& in) {
  ZyArray<ZyGePoint3d> out;
  ZyGeImpSplineEnt3d::convertPntArr(in, out);
  return out;
}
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
int ZyGeSplineEnt3d::numKnots() const { return splineOf(*this)->knots().logicalLength(); }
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
  setKnot(*splineOf(*this), index, value);
  return *this;
}
ZyGePoint3d ZyGeSplineEnt3d::controlPointAt(int index) const {
  return splineOf(*this)->controlPointAt(index);
}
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
ZyGePoint2d ZyGeSplineEnt2d::startPoint() const { return to2d(splineOf(*this)->startPoint()); }
ZyGePoint2d ZyGeSplineEnt2d::endPoint() const { return to2d(splineOf(*this)->endPoint()); }
bool ZyGeSplineEnt2d::hasFitData() const { return splineOf(*this)->hasFitData(); }
double ZyGeSplineEnt2d::knotAt(int index) const { return splineOf(*this)->knotAt(index); }
ZyGeSplineEnt2d& ZyGeSplineEnt2d::setKnotAt(int index, double value) {
  setKnot(*splineOf(*this), index, value);
  return *this;
}
ZyGePoint2d ZyGeSplineEnt2d::controlPointAt(int index) const {
  return to2d(splineOf(*this)->controlPointAt(index));
}
ZyGeSplineEnt2d& ZyGeSplineEnt2d::setControlPointAt(int index, const ZyGePoint2d& point) {
  splineOf(*this)->setControlPointAt(index, to3d(point));
  return *this;
}

// ---------------------------------------------------------------------------
// ZyGeNurbCurve3d

ZyGeNurbCurve3d::ZyGeNurbCurve3d() {
  install(*this, newHeap<ZyGeImpNurbCurve3d>(), ZyGe::kNurbCurve3d);
}

ZyGeNurbCurve3d::ZyGeNurbCurve3d(int degree, const ZyGeKnotVector& knots,
                                 const ZyArray<ZyGePoint3d>& controlPoints, bool isPeriodic) {
  install(*this, newHeap<ZyGeImpNurbCurve3d>(degree, knots, controlPoints, nullptr, isPeriodic),
          ZyGe::kNurbCurve3d);
}

ZyGeNurbCurve3d::ZyGeNurbCurve3d(int degree, const ZyGeKnotVector& knots,
                                 const ZyArray<ZyGePoint3d>& controlPoints,
                                 const ZyArray<double>& weights, bool isPeriodic) {
  install(*this, newHeap<ZyGeImpNurbCurve3d>(degree, knots, controlPoints, &weights, isPeriodic),
          ZyGe::kNurbCurve3d);
}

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
ZyGeNurbCurve3d& ZyGeNurbCurve3d::makePeriodic() {
  makePeriodicForm(*settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d));
  return *this;
}
ZyGeNurbCurve3d& ZyGeNurbCurve3d::makeNonPeriodic() {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->makeNonPeriodic();
  return *this;
}
ZyGeNurbCurve3d& ZyGeNurbCurve3d::makeClosed() {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->makeClosed();
  return *this;
}
ZyGeNurbCurve3d& ZyGeNurbCurve3d::makeOpen() {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->makeOpen();
  return *this;
}
bool ZyGeNurbCurve3d::purgeFitData() { return nurbOf(*this)->purgeFitData(); }
void ZyGeNurbCurve3d::getDefinitionData(int& degree, bool& rational, bool& periodic,
                                        ZyGeKnotVector& knots, ZyArray<ZyGePoint3d>& controlPoints,
                                        ZyArray<double>& weights) const {
  nurbOf(*this)->getDefinitionData(degree, rational, periodic, knots, controlPoints, weights);
}

ZyGeNurbCurve3d::ZyGeNurbCurve3d(int degree, const ZyGePolyline3d& fitPolyline, bool isPeriodic) {
  install(
      *this,
      newHeap<ZyGeImpNurbCurve3d>(degree, *objectOf<ZyGeImpPolyline3d>(fitPolyline), isPeriodic),
      ZyGe::kNurbCurve3d);
}
ZyGeNurbCurve3d::ZyGeNurbCurve3d(const ZyArray<ZyGePoint3d>& fitPoints,
                                 const ZyGeVector3d& startTangent, const ZyGeVector3d& endTangent,
                                 bool startTangentDefined, bool endTangentDefined,
                                 const ZyGeTol& fitTolerance)
    : ZyGeNurbCurve3d(fitPoints, startTangent, endTangent, startTangentDefined, endTangentDefined,
                      ZyGe::kChordKnots, fitTolerance) {}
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
ZyGeNurbCurve3d::ZyGeNurbCurve3d(const ZyArray<ZyGePoint3d>& fitPoints,
                                 const ZyArray<ZyGeVector3d>& fitTangents,
                                 const ZyGeTol& fitTolerance, bool isPeriodic) {
  install(*this, newHeap<ZyGeImpNurbCurve3d>(fitPoints, fitTangents, fitTolerance, isPeriodic),
          ZyGe::kNurbCurve3d);
}
ZyGeNurbCurve3d::ZyGeNurbCurve3d(const ZyGeCurve3d& curve, double epsilon) {
  installConverted(*this, curve, epsilon, ZyGe::kNurbCurve3d);
}

bool ZyGeNurbCurve3d::buildFitData() {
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
ZyGeNurbCurve3d& ZyGeNurbCurve3d::elevateDegree(int plusDegree) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->elevateDegree(plusDegree);
  return *this;
}
ZyGeNurbCurve3d& ZyGeNurbCurve3d::hardTrimByParams(double newStart, double newEnd) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->hardTrimByParams(newStart, newEnd);
  return *this;
}
bool ZyGeNurbCurve3d::addControlPointAt(double newKnot, const ZyGePoint3d& point, double weight) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)
      ->addControlPointAt(newKnot, point, weight);
}
bool ZyGeNurbCurve3d::deleteControlPointAt(int index) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->deleteControlPointAt(index);
}

int ZyGeNurbCurve3d::numFitPoints() const { return nurbOf(*this)->numFitPoints(); }
bool ZyGeNurbCurve3d::getFitPointAt(int index, ZyGePoint3d& point) const {
  return nurbOf(*this)->getFitPointAt(index, point);
}
bool ZyGeNurbCurve3d::setFitPointAt(int index, const ZyGePoint3d& point) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->setFitPointAt(index, point);
}
bool ZyGeNurbCurve3d::addFitPointAt(int index, const ZyGePoint3d& point) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->addFitPointAt(index, point);
}
bool ZyGeNurbCurve3d::deleteFitPointAt(int index) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->deleteFitPointAt(index);
}
bool ZyGeNurbCurve3d::getFitTolerance(ZyGeTol& fitTolerance) const {
  return nurbOf(*this)->getFitTolerance(fitTolerance);
}
bool ZyGeNurbCurve3d::setFitTolerance(const ZyGeTol& fitTolerance) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)->setFitTolerance(fitTolerance);
}
bool ZyGeNurbCurve3d::getFitTangents(ZyGeVector3d& startTangent, ZyGeVector3d& endTangent) const {
  return nurbOf(*this)->getFitTangents(startTangent, endTangent);
}
bool ZyGeNurbCurve3d::getFitTangents(ZyGeVector3d& startTangent, ZyGeVector3d& endTangent,
                                     bool& startTangentDefined, bool& endTangentDefined) const {
  return nurbOf(*this)->getFitTangents(startTangent, endTangent, startTangentDefined,
                                       endTangentDefined);
}
bool ZyGeNurbCurve3d::setFitTangents(const ZyGeVector3d& startTangent,
                                     const ZyGeVector3d& endTangent) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)
      ->setFitTangents(startTangent, endTangent);
}
bool ZyGeNurbCurve3d::setFitTangents(const ZyGeVector3d& startTangent,
                                     const ZyGeVector3d& endTangent, bool startTangentDefined,
                                     bool endTangentDefined) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)
      ->setFitTangents(startTangent, endTangent, startTangentDefined, endTangentDefined);
}
bool ZyGeNurbCurve3d::getFitKnotParameterization(ZyGe::KnotParameterization& knotParam) const {
  return nurbOf(*this)->getFitKnotParameterization(knotParam);
}
bool ZyGeNurbCurve3d::setFitKnotParameterization(ZyGe::KnotParameterization knotParam) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)
      ->setFitKnotParameterization(knotParam);
}
bool ZyGeNurbCurve3d::getFitData(ZyArray<ZyGePoint3d>& fitPoints, ZyGeTol& fitTolerance,
                                 bool& tangentsExist, ZyGeVector3d& startTangent,
                                 ZyGeVector3d& endTangent) const {
  ZyGe::KnotParameterization dropped = ZyGe::kChordKnots;
  return getFitData(fitPoints, fitTolerance, tangentsExist, startTangent, endTangent, dropped);
}
bool ZyGeNurbCurve3d::getFitData(ZyArray<ZyGePoint3d>& fitPoints, ZyGeTol& fitTolerance,
                                 bool& tangentsExist, ZyGeVector3d& startTangent,
                                 ZyGeVector3d& endTangent,
                                 ZyGe::KnotParameterization& knotParam) const {
  return nurbOf(*this)->getFitData(fitPoints, fitTolerance, tangentsExist, startTangent, endTangent,
                                   knotParam);
}
ZyGeNurbCurve3d& ZyGeNurbCurve3d::setFitData(const ZyArray<ZyGePoint3d>& fitPoints,
                                             const ZyGeVector3d& startTangent,
                                             const ZyGeVector3d& endTangent,
                                             const ZyGeTol& fitTolerance) {
  return setFitData(fitPoints, startTangent, endTangent, ZyGe::kChordKnots, fitTolerance);
}
ZyGeNurbCurve3d& ZyGeNurbCurve3d::setFitData(const ZyArray<ZyGePoint3d>& fitPoints,
                                             const ZyGeVector3d& startTangent,
                                             const ZyGeVector3d& endTangent,
                                             ZyGe::KnotParameterization knotParam,
                                             const ZyGeTol& fitTolerance) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)
      ->setFitData(fitPoints, startTangent, endTangent, knotParam, fitTolerance);
  return *this;
}
ZyGeNurbCurve3d& ZyGeNurbCurve3d::setFitData(const ZyGeKnotVector& fitKnots,
                                             const ZyArray<ZyGePoint3d>& fitPoints,
                                             const ZyGeVector3d& startTangent,
                                             const ZyGeVector3d& endTangent,
                                             const ZyGeTol& fitTolerance, bool isPeriodic) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)
      ->setFitData(fitKnots, fitPoints, startTangent, endTangent, fitTolerance, isPeriodic);
  return *this;
}
ZyGeNurbCurve3d& ZyGeNurbCurve3d::setFitData(int degree, const ZyArray<ZyGePoint3d>& fitPoints,
                                             const ZyGeTol& fitTolerance) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)
      ->setFitData(degree, fitPoints, fitTolerance);
  return *this;
}

ZyGeNurbCurve3d::ZyGeNurbCurve3d(const ZyGeEllipArc3d& ellipse) {
  install(*this, newHeap<ZyGeImpNurbCurve3d>(*objectOf<ZyGeImpEllipArc3d>(ellipse)),
          ZyGe::kNurbCurve3d);
}
ZyGeNurbCurve3d::ZyGeNurbCurve3d(const ZyGeLineSeg3d& linSeg) {
  install(*this, newHeap<ZyGeImpNurbCurve3d>(*objectOf<ZyGeImpLinearEnt3d>(linSeg)),
          ZyGe::kNurbCurve3d);
}
ZyGeNurbCurve3d& ZyGeNurbCurve3d::joinWith(const ZyGeNurbCurve3d& curve) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve3d)
      ->joinWith(*nurbOf(curve), ZyGeContext::gTol);
  return *this;
}
bool ZyGeNurbCurve3d::getParamsOfC1Discontinuity(ZyArray<double>& params,
                                                 const ZyGeTol& tol) const {
  return nurbOf(*this)->getParamsOfC1Discontinuity(params, tol);
}
bool ZyGeNurbCurve3d::getParamsOfG1Discontinuity(ZyArray<double>& params,
                                                 const ZyGeTol& tol) const {
  return nurbOf(*this)->getParamsOfG1Discontinuity(params, tol);
}

// ---------------------------------------------------------------------------
// ZyGeNurbCurve2d

ZyGeNurbCurve2d::ZyGeNurbCurve2d() {
  install(*this, newHeap<ZyGeImpNurbCurve3d>(), ZyGe::kNurbCurve2d);
}

ZyGeNurbCurve2d::ZyGeNurbCurve2d(int degree, const ZyGeKnotVector& knots,
                                 const ZyArray<ZyGePoint2d>& controlPoints, bool isPeriodic) {
  ZyArray<ZyGePoint3d> points;
  ZyGeImpSplineEnt3d::convertPntArr(controlPoints, points);
  install(*this, newHeap<ZyGeImpNurbCurve3d>(degree, knots, points, nullptr, isPeriodic),
          ZyGe::kNurbCurve2d);
}

ZyGeNurbCurve2d::ZyGeNurbCurve2d(int degree, const ZyGeKnotVector& knots,
                                 const ZyArray<ZyGePoint2d>& controlPoints,
                                 const ZyArray<double>& weights, bool isPeriodic) {
  ZyArray<ZyGePoint3d> points;
  ZyGeImpSplineEnt3d::convertPntArr(controlPoints, points);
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
  makePeriodicForm(*settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d));
  return *this;
}
ZyGeNurbCurve2d& ZyGeNurbCurve2d::makeNonPeriodic() {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->makeNonPeriodic();
  return *this;
}
ZyGeNurbCurve2d& ZyGeNurbCurve2d::makeClosed() {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->makeClosed();
  return *this;
}
ZyGeNurbCurve2d& ZyGeNurbCurve2d::makeOpen() {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->makeOpen();
  return *this;
}
bool ZyGeNurbCurve2d::purgeFitData() { return nurbOf(*this)->purgeFitData(); }
void ZyGeNurbCurve2d::getDefinitionData(int& degree, bool& rational, bool& periodic,
                                        ZyGeKnotVector& knots, ZyArray<ZyGePoint2d>& controlPoints,
                                        ZyArray<double>& weights) const {
  ZyArray<ZyGePoint3d> points;
  nurbOf(*this)->getDefinitionData(degree, rational, periodic, knots, points, weights);
  zyge_handle_detail::to2d(points, controlPoints);
}

ZyGeNurbCurve2d::ZyGeNurbCurve2d(int degree, const ZyGePolyline2d& fitPolyline, bool isPeriodic) {
  install(
      *this,
      newHeap<ZyGeImpNurbCurve3d>(degree, *objectOf<ZyGeImpPolyline3d>(fitPolyline), isPeriodic),
      ZyGe::kNurbCurve2d);
}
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
  install(*this,
          newHeap<ZyGeImpNurbCurve3d>(points3d(fitPoints), vectors3d(fitTangents), fitTolerance,
                                      isPeriodic),
          ZyGe::kNurbCurve2d);
}
ZyGeNurbCurve2d::ZyGeNurbCurve2d(const ZyGeCurve2d& curve, double epsilon) {
  installConverted(*this, curve, epsilon, ZyGe::kNurbCurve2d);
}

bool ZyGeNurbCurve2d::buildFitData() {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)
      ->buildFitData(ZyGe::kUndefinedKnots);
}
bool ZyGeNurbCurve2d::buildFitData(ZyGe::KnotParameterization knotParam) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->buildFitData(knotParam);
}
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
ZyGeNurbCurve2d& ZyGeNurbCurve2d::elevateDegree(int plusDegree) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->elevateDegree(plusDegree);
  return *this;
}
ZyGeNurbCurve2d& ZyGeNurbCurve2d::hardTrimByParams(double newStart, double newEnd) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->hardTrimByParams(newStart, newEnd);
  return *this;
}
bool ZyGeNurbCurve2d::addControlPointAt(double newKnot, const ZyGePoint2d& point, double weight) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)
      ->addControlPointAt(newKnot, to3d(point), weight);
}
bool ZyGeNurbCurve2d::deleteControlPointAt(int index) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->deleteControlPointAt(index);
}

int ZyGeNurbCurve2d::numFitPoints() const { return nurbOf(*this)->numFitPoints(); }
bool ZyGeNurbCurve2d::getFitPointAt(int index, ZyGePoint2d& point) const {
  ZyGePoint3d p(0.0, 0.0, 0.0);
  const bool found = nurbOf(*this)->getFitPointAt(index, p);
  point = to2d(p);
  return found;
}
bool ZyGeNurbCurve2d::setFitPointAt(int index, const ZyGePoint2d& point) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)
      ->setFitPointAt(index, to3d(point));
}
bool ZyGeNurbCurve2d::addFitPointAt(int index, const ZyGePoint2d& point) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)
      ->addFitPointAt(index, to3d(point));
}
bool ZyGeNurbCurve2d::deleteFitPointAt(int index) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->deleteFitPointAt(index);
}
bool ZyGeNurbCurve2d::getFitTolerance(ZyGeTol& fitTolerance) const {
  return nurbOf(*this)->getFitTolerance(fitTolerance);
}
bool ZyGeNurbCurve2d::setFitTolerance(const ZyGeTol& fitTolerance) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)->setFitTolerance(fitTolerance);
}
bool ZyGeNurbCurve2d::getFitTangents(ZyGeVector2d& startTangent, ZyGeVector2d& endTangent) const {
  ZyGeVector3d start(0.0, 0.0, 0.0), end(0.0, 0.0, 0.0);
  const bool found = nurbOf(*this)->getFitTangents(start, end);
  startTangent = to2d(start);
  endTangent = to2d(end);
  return found;
}
bool ZyGeNurbCurve2d::setFitTangents(const ZyGeVector2d& startTangent,
                                     const ZyGeVector2d& endTangent) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)
      ->setFitTangents(to3d(startTangent), to3d(endTangent));
}
bool ZyGeNurbCurve2d::getFitKnotParameterization(ZyGe::KnotParameterization& knotParam) const {
  return nurbOf(*this)->getFitKnotParameterization(knotParam);
}
bool ZyGeNurbCurve2d::setFitKnotParameterization(ZyGe::KnotParameterization knotParam) {
  return settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)
      ->setFitKnotParameterization(knotParam);
}
bool ZyGeNurbCurve2d::getFitData(ZyArray<ZyGePoint2d>& fitPoints, ZyGeTol& fitTolerance,
                                 bool& tangentsExist, ZyGeVector2d& startTangent,
                                 ZyGeVector2d& endTangent) const {
  ZyGe::KnotParameterization dropped = ZyGe::kChordKnots;
  return getFitData(fitPoints, fitTolerance, tangentsExist, startTangent, endTangent, dropped);
}
bool ZyGeNurbCurve2d::getFitData(ZyArray<ZyGePoint2d>& fitPoints, ZyGeTol& fitTolerance,
                                 bool& tangentsExist, ZyGeVector2d& startTangent,
                                 ZyGeVector2d& endTangent,
                                 ZyGe::KnotParameterization& knotParam) const {
  ZyArray<ZyGePoint3d> points;
  ZyGeVector3d start(0.0, 0.0, 0.0), end(0.0, 0.0, 0.0);
  const bool found =
      nurbOf(*this)->getFitData(points, fitTolerance, tangentsExist, start, end, knotParam);
  zyge_handle_detail::to2d(points, fitPoints);
  startTangent = to2d(start);
  endTangent = to2d(end);
  return found;
}
ZyGeNurbCurve2d& ZyGeNurbCurve2d::setFitData(const ZyArray<ZyGePoint2d>& fitPoints,
                                             const ZyGeVector2d& startTangent,
                                             const ZyGeVector2d& endTangent,
                                             const ZyGeTol& fitTolerance) {
  return setFitData(fitPoints, startTangent, endTangent, ZyGe::kChordKnots, fitTolerance);
}
ZyGeNurbCurve2d& ZyGeNurbCurve2d::setFitData(const ZyArray<ZyGePoint2d>& fitPoints,
                                             const ZyGeVector2d& startTangent,
                                             const ZyGeVector2d& endTangent,
                                             ZyGe::KnotParameterization knotParam,
                                             const ZyGeTol& fitTolerance) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)
      ->setFitData(points3d(fitPoints), to3d(startTangent), to3d(endTangent), knotParam,
                   fitTolerance);
  return *this;
}
ZyGeNurbCurve2d& ZyGeNurbCurve2d::setFitData(const ZyGeKnotVector& fitKnots,
                                             const ZyArray<ZyGePoint2d>& fitPoints,
                                             const ZyGeVector2d& startTangent,
                                             const ZyGeVector2d& endTangent,
                                             const ZyGeTol& fitTolerance, bool isPeriodic) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)
      ->setFitData(fitKnots, points3d(fitPoints), to3d(startTangent), to3d(endTangent),
                   fitTolerance, isPeriodic);
  return *this;
}
ZyGeNurbCurve2d& ZyGeNurbCurve2d::setFitData(int degree, const ZyArray<ZyGePoint2d>& fitPoints,
                                             const ZyGeTol& fitTolerance) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)
      ->setFitData(degree, points3d(fitPoints), fitTolerance);
  return *this;
}

ZyGeNurbCurve2d::ZyGeNurbCurve2d(const ZyGeEllipArc2d& ellipse) {
  install(*this, newHeap<ZyGeImpNurbCurve3d>(*objectOf<ZyGeImpEllipArc3d>(ellipse)),
          ZyGe::kNurbCurve2d);
}
ZyGeNurbCurve2d::ZyGeNurbCurve2d(const ZyGeLineSeg2d& linSeg) {
  install(*this, newHeap<ZyGeImpNurbCurve3d>(*objectOf<ZyGeImpLinearEnt3d>(linSeg)),
          ZyGe::kNurbCurve2d);
}
ZyGeNurbCurve2d& ZyGeNurbCurve2d::joinWith(const ZyGeNurbCurve2d& curve) {
  settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kNurbCurve2d)
      ->joinWith(*nurbOf(curve), ZyGeContext::gTol);
  return *this;
}
bool ZyGeNurbCurve2d::getParamsOfC1Discontinuity(ZyArray<double>& params,
                                                 const ZyGeTol& tol) const {
  return nurbOf(*this)->getParamsOfC1Discontinuity(params, tol);
}
bool ZyGeNurbCurve2d::getParamsOfG1Discontinuity(ZyArray<double>& params,
                                                 const ZyGeTol& tol) const {
  return nurbOf(*this)->getParamsOfG1Discontinuity(params, tol);
}

// ---------------------------------------------------------------------------
// Cubic splines: the object is tagged first, then put in evaluation mode.

ZyGeCubicSplineCurve3d::ZyGeCubicSplineCurve3d() {
  ZyGeImpNurbCurve3d* object = newHeap<ZyGeImpNurbCurve3d>();
  install(*this, object, ZyGe::kCubicSplineCurve3d);
  object->setEvalMode(true);
}

ZyGeCubicSplineCurve2d::ZyGeCubicSplineCurve2d() {
  ZyGeImpNurbCurve3d* object = newHeap<ZyGeImpNurbCurve3d>();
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
  installCubic(*this,
               newHeap<ZyGeImpNurbCurve3d>(fitPoints, startDeriv, endDeriv, true, true,
                                           ZyGe::kChordKnots, tol),
               ZyGe::kCubicSplineCurve3d);
}
ZyGeCubicSplineCurve3d::ZyGeCubicSplineCurve3d(const ZyGeKnotVector& fitKnots,
                                               const ZyArray<ZyGePoint3d>& fitPoints,
                                               const ZyArray<ZyGeVector3d>& firstDerivs,
                                               bool isPeriodic) {
  installCubic(
      *this,
      newHeap<ZyGeImpNurbCurve3d>(fitKnots, fitPoints, firstDerivs, ZyGeContext::gTol, isPeriodic),
      ZyGe::kCubicSplineCurve3d);
}
ZyGeCubicSplineCurve3d::ZyGeCubicSplineCurve3d(const ZyGeCurve3d& curve, double epsilon) {
  installConverted(*this, curve, epsilon, ZyGe::kCubicSplineCurve3d);
}

ZyGeCubicSplineCurve2d::ZyGeCubicSplineCurve2d(const ZyArray<ZyGePoint2d>& fitPoints,
                                               const ZyGeTol& tol) {
  installCubic(*this, newHeap<ZyGeImpNurbCurve3d>(points3d(fitPoints), tol),
               ZyGe::kCubicSplineCurve2d);
}
ZyGeCubicSplineCurve2d::ZyGeCubicSplineCurve2d(const ZyArray<ZyGePoint2d>& fitPoints,
                                               const ZyGeVector2d& startDeriv,
                                               const ZyGeVector2d& endDeriv, const ZyGeTol& tol) {
  installCubic(*this,
               newHeap<ZyGeImpNurbCurve3d>(points3d(fitPoints), to3d(startDeriv), to3d(endDeriv),
                                           true, true, ZyGe::kChordKnots, tol),
               ZyGe::kCubicSplineCurve2d);
}
ZyGeCubicSplineCurve2d::ZyGeCubicSplineCurve2d(const ZyGeKnotVector& fitKnots,
                                               const ZyArray<ZyGePoint2d>& fitPoints,
                                               const ZyArray<ZyGeVector2d>& firstDerivs,
                                               bool isPeriodic) {
  installCubic(*this,
               newHeap<ZyGeImpNurbCurve3d>(fitKnots, points3d(fitPoints), vectors3d(firstDerivs),
                                           ZyGeContext::gTol, isPeriodic),
               ZyGe::kCubicSplineCurve2d);
}
ZyGeCubicSplineCurve2d::ZyGeCubicSplineCurve2d(const ZyGeCurve2d& curve, double epsilon) {
  installConverted(*this, curve, epsilon, ZyGe::kCubicSplineCurve2d);
}

int ZyGeCubicSplineCurve3d::numFitPoints() const { return nurbOf(*this)->numFitPoints(); }
ZyGePoint3d ZyGeCubicSplineCurve3d::fitPointAt(int index) const {
  ZyGePoint3d p(0.0, 0.0, 0.0);
  static_cast<void>(nurbOf(*this)->getFitPointAt(index, p));
  return p;
}
ZyGeCubicSplineCurve3d& ZyGeCubicSplineCurve3d::setFitPointAt(int index, const ZyGePoint3d& point) {
  static_cast<void>(settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kCubicSplineCurve3d)
                        ->setFitPointAt(index, point));
  return *this;
}
ZyGeVector3d ZyGeCubicSplineCurve3d::firstDerivAt(int index) const {
  ZyGeVector3d d(0.0, 0.0, 0.0);
  static_cast<void>(nurbOf(*this)->getFitTangentAt(index, d));
  return d;
}
ZyGeCubicSplineCurve3d& ZyGeCubicSplineCurve3d::setFirstDerivAt(int index,
                                                                const ZyGeVector3d& deriv) {
  static_cast<void>(settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kCubicSplineCurve3d)
                        ->setFitTangentAt(index, deriv));
  return *this;
}

int ZyGeCubicSplineCurve2d::numFitPoints() const { return nurbOf(*this)->numFitPoints(); }
ZyGePoint2d ZyGeCubicSplineCurve2d::fitPointAt(int index) const {
  ZyGePoint3d p(0.0, 0.0, 0.0);
  static_cast<void>(nurbOf(*this)->getFitPointAt(index, p));
  return to2d(p);
}
ZyGeCubicSplineCurve2d& ZyGeCubicSplineCurve2d::setFitPointAt(int index, const ZyGePoint2d& point) {
  static_cast<void>(settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kCubicSplineCurve2d)
                        ->setFitPointAt(index, to3d(point)));
  return *this;
}
ZyGeVector2d ZyGeCubicSplineCurve2d::firstDerivAt(int index) const {
  ZyGeVector3d d(0.0, 0.0, 0.0);
  static_cast<void>(nurbOf(*this)->getFitTangentAt(index, d));
  return to2d(d);
}
ZyGeCubicSplineCurve2d& ZyGeCubicSplineCurve2d::setFirstDerivAt(int index,
                                                                const ZyGeVector2d& deriv) {
  static_cast<void>(settableOf<ZyGeImpNurbCurve3d>(*this, ZyGe::kCubicSplineCurve2d)
                        ->setFitTangentAt(index, to3d(deriv)));
  return *this;
}
