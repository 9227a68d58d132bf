// The helix handle over ZyGeImpHelix.
#include "zyge_helix_handles.h"

#include "handles/handle_detail.h"
#include "zyge_imp_helix.h"
#include "zyge_imp_point.h"

using zyge_handle_detail::install;
using zyge_handle_detail::newHeap;
using zyge_handle_detail::objectOf;
using zyge_handle_detail::settableOf;

namespace {

const ZyGeImpHelix* helixOf(const ZyGeHelix& h) { return objectOf<ZyGeImpHelix>(h); }

// The helix a setter changes (a moved-from handle gets the default helix
// first). The implementation's setters do not announce the change; the
// handle does, so that the curve's sample and bound-block caches, which
// listen for modifications, never answer for the old helix.
template <class Edit>
ZyGeHelix& edited(ZyGeHelix& h, Edit edit) {
  ZyGeImpHelix* helix = settableOf<ZyGeImpHelix>(h, ZyGe::kHelix);
  edit(*helix);
  helix->notifyModified();
  return h;
}

}  // namespace

ZyGeHelix::ZyGeHelix() { install(*this, newHeap<ZyGeImpHelix>(), ZyGe::kHelix); }

ZyGeHelix::ZyGeHelix(const ZyGePoint3d& axisPoint, const ZyGeVector3d& axisVec,
                     const ZyGeVector3d& startVec, double startRadius, double endRadius,
                     double height, double turns, bool isCounterClockwise) {
  install(*this,
          newHeap<ZyGeImpHelix>(axisPoint, axisVec, startVec, startRadius, endRadius, height, turns,
                                isCounterClockwise),
          ZyGe::kHelix);
}

ZyGeHelix& ZyGeHelix::set(const ZyGePoint3d& axisPoint, const ZyGeVector3d& axisVec,
                          const ZyGeVector3d& startVec, double startRadius, double endRadius,
                          double height, double turns, bool isCounterClockwise) {
  settableOf<ZyGeImpHelix>(*this, ZyGe::kHelix)
      ->set(axisPoint, axisVec, startVec, startRadius, endRadius, height, turns,
            isCounterClockwise);
  return *this;
}

ZyGePoint3d ZyGeHelix::axisPoint() const { return helixOf(*this)->axisPoint(); }
ZyGeVector3d ZyGeHelix::axisVec() const { return helixOf(*this)->axisVec(); }
ZyGeVector3d ZyGeHelix::startVec() const { return helixOf(*this)->startVec(); }
double ZyGeHelix::startRadius() const { return helixOf(*this)->startRadius(); }
double ZyGeHelix::endRadius() const { return helixOf(*this)->endRadius(); }
double ZyGeHelix::height() const { return helixOf(*this)->height(); }
double ZyGeHelix::turns() const { return helixOf(*this)->turns(); }
bool ZyGeHelix::isCounterClockwise() const { return helixOf(*this)->isCounterClockwise(); }
double ZyGeHelix::turnHeight() const { return helixOf(*this)->turnHeight(); }

ZyGeHelix& ZyGeHelix::setAxisPoint(const ZyGePoint3d& point) {
  return edited(*this, [&](ZyGeImpHelix& h) { h.setAxisPoint(point); });
}
ZyGeHelix& ZyGeHelix::setAxisVec(const ZyGeVector3d& vec) {
  return edited(*this, [&](ZyGeImpHelix& h) { h.setAxisVec(vec); });
}
ZyGeHelix& ZyGeHelix::setStartVec(const ZyGeVector3d& vec) {
  return edited(*this, [&](ZyGeImpHelix& h) { h.setStartVec(vec); });
}
ZyGeHelix& ZyGeHelix::setStartRadius(double radius) {
  return edited(*this, [&](ZyGeImpHelix& h) { h.setStartRadius(radius); });
}
ZyGeHelix& ZyGeHelix::setEndRadius(double radius) {
  return edited(*this, [&](ZyGeImpHelix& h) { h.setEndRadius(radius); });
}
ZyGeHelix& ZyGeHelix::setHeight(double height) {
  return edited(*this, [&](ZyGeImpHelix& h) { h.setHeight(height); });
}
ZyGeHelix& ZyGeHelix::setTurns(double turns) {
  return edited(*this, [&](ZyGeImpHelix& h) {
    // A whole helix stays whole: its interval [0, 2π·turns] follows the new
    // turns. Left at the old end it would make the helix a trimmed piece
    // with the old number of turns, not the one asked for.
    const bool whole = h.isUnTrimmed();
    h.setTurns(turns);
    if (whole) static_cast<void>(h.setInterval());
  });
}
ZyGeHelix& ZyGeHelix::setIsCounterClockwise(bool isCounterClockwise) {
  return edited(*this, [&](ZyGeImpHelix& h) { h.setIsCounterClockwise(isCounterClockwise); });
}
ZyGeHelix& ZyGeHelix::normalize() {
  return edited(*this, [](ZyGeImpHelix& h) { h.normalize(); });
}

void ZyGeHelix::getSamplePoints(int numSample, ZyArray<ZyGePoint3d>& points) const {
  helixOf(*this)->getSamplePoints(numSample, points);
}

void ZyGeHelix::getSamplePoints(double fromParam, double toParam, ZyArray<ZyGePoint3d>& points,
                                ZyArray<double>& params, double approxEps) const {
  // The tolerance sampler, not the rate sampler: approxEps is a distance,
  // not a number of samples per turn. The cursor is not used by it.
  ZyGeImpPointOnCurve3d unused;
  helixOf(*this)->getSamplePoints(fromParam, toParam, approxEps, unused, points, params, nullptr,
                                  nullptr);
}
