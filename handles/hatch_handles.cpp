// Hatch and clip boundary handles over ZyGeImpHatch and the clip boundary
// implementations.
#include "zyge_hatch_handles.h"

#include "handles/handle_detail.h"
#include "zyge_clip.h"
#include "zyge_curve_handles.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_hatch.h"
#include "zyge_interval.h"

using zyge_handle_detail::install;
using zyge_handle_detail::newHeap;
using zyge_handle_detail::newPlaced;
using zyge_handle_detail::objectOf;
using zyge_handle_detail::to2d;
using zyge_handle_detail::to3d;

namespace {

// Temporary intervals made inside the handles carry this tolerance.
constexpr double kTempIntervalTol = 1e-12;

// The front vector of a hatch direction: D turned clockwise by a right
// angle, so that the lines' index (along F) and position (along D) are
// orthogonal coordinates and a crossing rebuilds onto its curve.
ZyGeVector3d frontOf(const ZyGeVector2d& d) { return ZyGeVector3d(d.y, -d.x, 0.0); }

ZyGeImpHatch* hatchOf(const ZyGeHatch& h) { return objectOf<ZyGeImpHatch>(h); }

// The hatch a setter changes: a handle left without one (moved from) gets
// the default hatch first, so that the setting is not lost in a stand-in.
ZyGeImpHatch* settableHatch(ZyGeHatch& h) {
  return zyge_handle_detail::settableOf<ZyGeImpHatch>(h, ZyGe::kHatch);
}

// The implementation of a ZyGeCurve2d* list entry (a lazy default curve is
// built first); null stays null.
ZyGeImpCurve3d* curveOfEntry(void* entry) {
  if (entry == nullptr) return nullptr;
  return objectOf<ZyGeImpCurve3d>(*static_cast<const ZyGeCurve2d*>(entry));
}

// The public list as implementation curves, with each curve's own interval.
void implementationList(const ZyArray<void*>& curves, ZyArray<void*>& imps, ZyArray<double>& starts,
                        ZyArray<double>& ends) {
  const int n = curves.length();
  for (int i = 0; i < n; ++i) {
    ZyGeImpCurve3d* c = curveOfEntry(curves[i]);
    double lower = 0.0, upper = 0.0;
    if (c != nullptr) {
      ZyGeImpInterval range(kTempIntervalTol);
      c->getInterval(range, false, false);
      range.getBounds(lower, upper);
    }
    imps.append(c);
    starts.append(lower);
    ends.append(upper);
  }
}

// The handle of a boundary curve: its owner or a view it keeps.
ZyGeCurve2d* handleOf(void* curve) {
  if (curve == nullptr) return nullptr;
  return static_cast<ZyGeCurve2d*>(static_cast<ZyGeImpEntity3d*>(curve)->entity2d(true));
}

}  // namespace

// ---------------------------------------------------------------------------
// ZyGeHatch

ZyGeHatch::ZyGeHatch(const ZyGePoint2d& point, const ZyGeVector2d& direction, double space) {
  install(*this, newHeap<ZyGeImpHatch>(to3d(point), to3d(direction), frontOf(direction), space),
          ZyGe::kHatch);
}

ZyGeHatch::ZyGeHatch(const ZyGePoint2d& point, const ZyGeVector2d& direction, double space,
                     const ZyArray<void*>& curves) {
  ZyArray<void*> imps;
  ZyArray<double> starts, ends;
  implementationList(curves, imps, starts, ends);
  install(*this,
          newHeap<ZyGeImpHatch>(to3d(point), to3d(direction), frontOf(direction), space, imps,
                                starts, ends),
          ZyGe::kHatch);
}

ZyGePoint2d ZyGeHatch::point() const { return to2d(hatchOf(*this)->point()); }
ZyGeVector2d ZyGeHatch::direction() const { return to2d(hatchOf(*this)->direction()); }
double ZyGeHatch::space() const { return hatchOf(*this)->space(); }

ZyGeHatch& ZyGeHatch::setPoint(const ZyGePoint2d& point) {
  settableHatch(*this)->setPoint(to3d(point));
  return *this;
}

ZyGeHatch& ZyGeHatch::setDirection(const ZyGeVector2d& direction) {
  // F turns with D: keeping the old F would measure positions along a D no
  // longer perpendicular to F and rebuild every later crossing off its
  // curve.
  ZyGeImpHatch* h = settableHatch(*this);
  h->set(h->point(), to3d(direction), frontOf(direction), h->space());
  return *this;
}

ZyGeHatch& ZyGeHatch::setSpace(double space) {
  settableHatch(*this)->setSpace(space);
  return *this;
}

ZyGeHatch& ZyGeHatch::set(const ZyGePoint2d& point, const ZyGeVector2d& direction, double space) {
  settableHatch(*this)->set(to3d(point), to3d(direction), frontOf(direction), space);
  return *this;
}

ZyGeHatch& ZyGeHatch::set(const ZyGePoint2d& point, const ZyGeVector2d& direction, double space,
                          const ZyArray<void*>& curves) {
  set(point, direction, space);
  return setCurves(curves);
}

void ZyGeHatch::getCurves(ZyArray<void*>& curves) const {
  ZyArray<void*> imps;
  hatchOf(*this)->getCurves(imps);
  curves.setLogicalLength(0);
  for (int i = 0; i < imps.length(); ++i) curves.append(handleOf(imps[i]));
}

ZyGeHatch& ZyGeHatch::setCurves(const ZyArray<void*>& curves) {
  ZyArray<void*> imps;
  for (int i = 0; i < curves.length(); ++i) imps.append(curveOfEntry(curves[i]));
  settableHatch(*this)->setCurves(imps);
  return *this;
}

bool ZyGeHatch::getIndexRange(int& first, int& last) const {
  return hatchOf(*this)->getIndexRange(first, last);
}

ZyGeCurve2d* ZyGeHatch::getNextPoint(int& index, ZyGePoint2d& point, ZyGe::ZyGeXConfig& config,
                                     ZyGeCurve2d*& curve) {
  ZyGeImpHatch* h = hatchOf(*this);
  ZyGePoint3d p(0.0, 0.0, 0.0);
  // Only a crossing read writes its curve index: -1 tells none was read.
  int curveIndex = -1;
  h->getNextPoint(index, p, config, curveIndex);
  point = to2d(p);
  curve = curveIndex >= 0 ? handleOf(h->curve(curveIndex)) : nullptr;
  return curve;
}

void ZyGeHatch::getNextPoint(int& index, ZyGePoint2d& point, ZyGe::ZyGeXConfig& config,
                             int& curveIndex) {
  ZyGePoint3d p(0.0, 0.0, 0.0);
  hatchOf(*this)->getNextPoint(index, p, config, curveIndex);
  point = to2d(p);
}

void ZyGeHatch::getNextLine(int& index, ZyArray<ZyGePoint2d>& points, ZyArray<int>& configs,
                            ZyArray<void*>& curves) {
  ZyGeImpHatch* h = hatchOf(*this);
  points.setLogicalLength(0);
  configs.setLogicalLength(0);
  curves.setLogicalLength(0);
  ZyArray<int> indices;
  h->getNextLine(index, points, configs, indices);
  for (int i = 0; i < indices.length(); ++i) curves.append(handleOf(h->curve(indices[i])));
}

void ZyGeHatch::getNextLine(int& index, ZyArray<ZyGePoint2d>& points, ZyArray<int>& configs,
                            ZyArray<int>& curveIndices) {
  points.setLogicalLength(0);
  configs.setLogicalLength(0);
  curveIndices.setLogicalLength(0);
  hatchOf(*this)->getNextLine(index, points, configs, curveIndices);
}

// ---------------------------------------------------------------------------
// ZyGeClipBoundary2d

namespace {

ZyGeImpClipBoundary2d* clipperOf(const ZyGeClipBoundary2d& h) {
  return static_cast<ZyGeImpClipBoundary2d*>(h.imp);
}

// The clipper of the needed kind (0 rectangle, 1 polygon): the present one
// when it is of that kind, else a new placed one replacing it, owned and
// tagged as the constructors do.
template <class Clipper>
Clipper* clipperOfKind(ZyGeClipBoundary2d& h, int kind) {
  ZyGeImpClipBoundary2d* present = clipperOf(h);
  if (present != nullptr && present->clipperType() == kind) return static_cast<Clipper*>(present);
  Clipper* made = newPlaced<Clipper>(&h);
  delete present;
  h.imp = nullptr;
  install(h, made, ZyGe::kClipBoundary2d);
  h.ownershipTag = zyge_handle_detail::kOwns;
  return made;
}

}  // namespace

ZyGeClipBoundary2d::ZyGeClipBoundary2d() {
  install(*this, newPlaced<ZyGeImpRectClipper2d>(this), ZyGe::kClipBoundary2d);
  static_cast<void>(set(ZyGePoint2d(0.0, 0.0), ZyGePoint2d(1.0, 1.0)));
}

ZyGeClipBoundary2d::ZyGeClipBoundary2d(const ZyGePoint2d& point1, const ZyGePoint2d& point2) {
  install(*this, newPlaced<ZyGeImpRectClipper2d>(this), ZyGe::kClipBoundary2d);
  static_cast<void>(set(point1, point2));
}

ZyGeClipBoundary2d::ZyGeClipBoundary2d(const ZyArray<ZyGePoint2d>& points) {
  install(*this, newPlaced<ZyGeImpRectClipper2d>(this), ZyGe::kClipBoundary2d);
  static_cast<void>(set(points));
}

int ZyGeClipBoundary2d::set(const ZyGePoint2d& point1, const ZyGePoint2d& point2) {
  return clipperOfKind<ZyGeImpRectClipper2d>(*this, 0)->set(point1, point2);
}

int ZyGeClipBoundary2d::set(const ZyArray<ZyGePoint2d>& points) {
  return clipperOfKind<ZyGeImpPolyClipper2d>(*this, 1)->set(points);
}

int ZyGeClipBoundary2d::clipPolygon(const ZyArray<ZyGePoint2d>& vertices,
                                    ZyArray<ZyGePoint2d>& clipped, ZyGe::ClipCondition& condition,
                                    ZyArray<int>* labels) {
  ZyGeImpClipBoundary2d* c = clipperOf(*this);
  if (c == nullptr) c = clipperOfKind<ZyGeImpRectClipper2d>(*this, 0);
  return c->clipPolygon(vertices, clipped, condition, labels);
}

int ZyGeClipBoundary2d::clipPolyline(const ZyArray<ZyGePoint2d>& vertices,
                                     ZyArray<ZyGePoint2d>& clipped, ZyGe::ClipCondition& condition,
                                     ZyArray<int>* labels) {
  ZyGeImpClipBoundary2d* c = clipperOf(*this);
  if (c == nullptr) c = clipperOfKind<ZyGeImpRectClipper2d>(*this, 0);
  return c->clipPolyline(vertices, clipped, condition, labels);
}
