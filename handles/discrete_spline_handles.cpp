// The discrete-spline handle over ZyGeImpDiscreteSpline3d.
#include "zyge_discrete_spline_handles.h"

#include "handles/handle_detail.h"
#include "zyge_imp_discrete_spline.h"
#include "zyge_imp_nurb.h"

using zyge_handle_detail::install;
using zyge_handle_detail::newHeap;
using zyge_handle_detail::objectOf;

namespace {

// The handle's object; a handle left without one (moved from) reads an
// empty grid, one per thread.
ZyGeImpDiscreteSpline3d* splineOf(const ZyGeDiscreteSpline3d& h) {
  // The cast is unchecked; it relies on the constructors below, which install objects of this
  // class only.
  if (h.imp != nullptr) return static_cast<ZyGeImpDiscreteSpline3d*>(h.imp);
  thread_local ZyGeImpDiscreteSpline3d empty(0, ZyGeKnotVector(-1.0), ZyArray<ZyGePoint3d>(), false,
                                             0.0);
  return &empty;
}

}  // namespace

ZyGeDiscreteSpline3d::ZyGeDiscreteSpline3d(const ZyGeNurbCurve3d& nurbCurve, double deviation) {
  // Built from a copy: gridding switches the curve's evaluation mode.
  ZyGeImpNurbCurve3d curve(*objectOf<ZyGeImpNurbCurve3d>(nurbCurve));
  // The grid object is complete before install runs, so if its construction throws, the handle has
  // not been given an object. The curve copy is local and ends with this constructor.
  install(*this, newHeap<ZyGeImpDiscreteSpline3d>(curve, deviation), ZyGe::kDiscreteSpline3d);
}

ZyGeDiscreteSpline3d::ZyGeDiscreteSpline3d(int degree, const ZyGeKnotVector& knots,
                                           const ZyArray<ZyGePoint3d>& points, bool isPeriodic,
                                           double deviation) {
  install(*this, newHeap<ZyGeImpDiscreteSpline3d>(degree, knots, points, isPeriodic, deviation),
          ZyGe::kDiscreteSpline3d);
}

ZyGeDiscreteSpline3d::ZyGeDiscreteSpline3d(int degree, const ZyGeKnotVector& knots,
                                           const ZyArray<ZyGePoint3d>& points,
                                           const ZyArray<double>& weights, bool isPeriodic,
                                           double deviation) {
  // Same steps as the form without weights; the weights run alongside the points.
  install(*this,
          newHeap<ZyGeImpDiscreteSpline3d>(degree, knots, points, weights, isPeriodic, deviation),
          ZyGe::kDiscreteSpline3d);
}

double ZyGeDiscreteSpline3d::deviation() const { return splineOf(*this)->deviation(); }

ZyGeDiscreteSpline3d& ZyGeDiscreteSpline3d::setDeviation(double deviation) {
  // The test keeps the shared empty grid unchanged: on a handle without an object the call does
  // nothing and still returns the handle.
  if (imp != nullptr) splineOf(*this)->setDeviation(deviation);
  return *this;
}

int ZyGeDiscreteSpline3d::numIntervals() const { return splineOf(*this)->numIntervals(); }
int ZyGeDiscreteSpline3d::numGridPointsAt(int interval) const {
  return splineOf(*this)->numGridPointsAt(interval);
}
int ZyGeDiscreteSpline3d::numGridPointsAt(int interval, int subInterval) const {
  return splineOf(*this)->numGridPointsAt(interval, subInterval);
}
int ZyGeDiscreteSpline3d::numGridPoints() const { return splineOf(*this)->numGridPoints(); }
int ZyGeDiscreteSpline3d::numFitPoints() const { return splineOf(*this)->numFitPoints(); }
ZyGePoint3d ZyGeDiscreteSpline3d::fitPointAt(int index) const {
  return splineOf(*this)->fitPointAt(index);
}
// No size travels with the buffer, so the caller must provide room for all points the spline
// writes. The count comes from the spline.
int ZyGeDiscreteSpline3d::evalPointArray(ZyGePoint3d* points) const {
  return splineOf(*this)->evalPointArray(points);
}
int ZyGeDiscreteSpline3d::evalPointArray(int from, int to, ZyGePoint3d* points) const {
  return splineOf(*this)->evalPointArray(from, to, points);
}
