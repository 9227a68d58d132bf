// Self-intersection decomposition: the outer boundary of a planar curve that
// crosses itself, read from a planar subdivision of its pieces.
#include "zyge_decompose_self_intersect.h"

#include <cmath>

#include "zyge_curve_int_data.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_imp_point.h"
#include "zyge_planar_subdivision.h"
#include "zyge_tol.h"

namespace {

// Guard on ring walks; see junction_setup.cpp.
constexpr int kWalkCap = 1 << 20;

// Calls visit(J, N) for every pair of consecutive junctions of the ring from
// first on, up to the pair that ends at the ring's last junction; the pair
// that closes the ring (the seam of the start pair) is not taken.
template <class F>
void forEachPiece(ZyGeJunction* first, F&& visit) {
  // The end is fixed before the walk and n is read before visit runs, so a junction that visit
  // inserts between j and n is passed over. In a ring of one junction, first is its own
  // predecessor and no pair is visited.
  if (first == nullptr) return;
  const ZyGeJunction* last = first->prev;
  ZyGeJunction* j = first;
  for (int step = 0; step < kWalkCap && j != nullptr && j != last; ++step) {
    ZyGeJunction* n = j->next;
    if (n == nullptr) return;
    visit(j, n);
    j = n;
  }
}

}  // namespace

// The order matters: createJuncList places the ends and crossings, saveCurveSegments records them,
// and only then does constructPlanarSubd add its extra cuts, so the recorded junction points hold
// none of those. A failed copy ends construction with no junctions.
ZyGeImpDecomposeSelfIntersectCurve::ZyGeImpDecomposeSelfIntersectCurve(ZyGeImpCurve3d& curve)
    : ZyGeJunctionList(), workCurve(nullptr), subdivision(nullptr), topPoint() {
  ZyGeImpObject* made = curve.copy();
  workCurve = static_cast<ZyGeImpCurve3d*>(made);
  if (workCurve == nullptr) return;
  createJuncList();
  saveCurveSegments();
  constructPlanarSubd();
}

ZyGeImpDecomposeSelfIntersectCurve::~ZyGeImpDecomposeSelfIntersectCurve() {
  delete workCurve;
  delete subdivision;
}

ZyGeJunction* ZyGeImpDecomposeSelfIntersectCurve::firstJunction() const {
  if (workCurve == nullptr) return nullptr;
  const int index = curves.find(workCurve);
  if (index < 0 || index >= firstJunctions.length()) return nullptr;
  return static_cast<ZyGeJunction*>(firstJunctions[index]);
}

// Moves the working copy, so junctions, topPoint and the keys of pointParams are in shifted
// coordinates. A translation leaves parameters alone, so they still fit the curve passed to the
// constructor.
void ZyGeImpDecomposeSelfIntersectCurve::createJuncList() {
  if (workCurve == nullptr) return;
  const ZyGeTol& tol = ZyGeContext::gTol;
  // 1. The box centre to the origin: the subdivision's exact point keys and
  // tolerances then work on coordinates of the curve's own size.
  ZyGePoint3d lo, hi;
  workCurve->boundBlock(2, true).getMinMaxPoints(lo, hi);
  // A box from (100,200) to (110,220) has its centre at (105,210), so the shift is (-105,-210). If
  // the box yields a shift that is not finite, the curve stays where it is.
  const ZyGeVector3d shift = -((lo + 0.5 * (hi - lo)).asVector());
  if (std::isfinite(shift.x) && std::isfinite(shift.y) && std::isfinite(shift.z))
    workCurve->translateBy(shift);
  // 2.
  ZyGeImpInterval interval;
  ZyGePoint3d start, end;
  workCurve->getInterval(interval, start, end);
  ZyGeJunction* first = placeJunctionAtStart(workCurve, true, interval, start, end, tol);
  const bool flag = first != nullptr && first->curveFlag;
  // 3. Crossings, not classified.
  ZyGeCurveIntData data;
  static_cast<void>(workCurve->intersectSelf(data, ZyGeVector3d(0.0, 0.0, 1.0), 0.0, tol));
  for (int i = 0; i < data.numIntPoints(); ++i) {
    const ZyGePoint3d P = data.intPnt(i);
    double t1 = 0.0, t2 = 0.0;
    data.getIntParams(i, t1, t2);
    // A crossing is passed at two parameters, so the same point becomes two junctions, one for
    // each pass through it.
    placeJunction(P, t1, *workCurve, flag, interval, 0, nullptr, false, tol);
    placeJunction(P, t2, *workCurve, flag, interval, 0, nullptr, false, tol);
  }
  // 4. Both ends of both ranges of every overlap with itself.
  for (int k = 0; k < data.numOverlap(); ++k) {
    ZyGeImpInterval r1, r2;
    ZyGePoint3d S, E;
    bool same = true;
    data.getOverlap(k, r1, r2, S, E, same);
    const double ends[4] = {r1.lowerBound(), r1.upperBound(), r2.lowerBound(), r2.upperBound()};
    for (int e = 0; e < 4; ++e) {
      const ZyGeImpInterval& range = e < 2 ? r1 : r2;
      placeJunction(workCurve->evalPoint(ends[e]), ends[e], *workCurve, flag, range, 0, nullptr,
                    false, tol);
    }
  }
}

// The parameter is looked up from the point, so one call cuts the curve at one parameter even
// where it passes the point twice. createJuncList has both parameters from the intersection data
// and places them directly.
void ZyGeImpDecomposeSelfIntersectCurve::addJuncAtPoint(const ZyGePoint3d& point) {
  if (workCurve == nullptr) return;
  const ZyGeTol& tol = ZyGeContext::gTol;
  ZyGeImpInterval interval;
  workCurve->getInterval(interval, false, false);
  const double t = workCurve->paramOf(point, tol);
  ZyGeJunction* first = firstJunction();
  const bool flag = first != nullptr && first->curveFlag;
  placeJunction(point, t, *workCurve, flag, interval, 0, nullptr, false, tol);
}

// Four junctions give three intervals and four points, because the pair that closes the ring is
// not visited.
void ZyGeImpDecomposeSelfIntersectCurve::saveCurveSegments() {
  ZyGeJunction* first = firstJunction();
  if (first == nullptr) return;
  junctionPoints.append(first->point);
  forEachPiece(first, [&](ZyGeJunction* j, ZyGeJunction* n) {
    segmentIntervals.append(ZyGeImpInterval(j->param, n->param, 1e-12));
    junctionPoints.append(n->point);
  });
}

void ZyGeImpDecomposeSelfIntersectCurve::constructPlanarSubd() {
  if (firstJunction() == nullptr) return;
  const ZyGeTol& tol = ZyGeContext::gTol;
  // 1.
  if (subdivision == nullptr) subdivision = new ZyGeImpPlanarSubd();
  // 2. The point nearest to the top edge of the box: it is on the outer
  // boundary.
  ZyGePoint3d lo, hi;
  workCurve->boundBlock(2, true).getMinMaxPoints(lo, hi);
  const ZyGeImpLinearEnt3d top(ZyGePoint3d(lo.x, hi.y, lo.z), ZyGePoint3d(hi.x, hi.y, lo.z), true,
                               true);
  ZyGeImpPointOnCurve3d onCurve, onTop;
  workCurve->getClosestPointTo(top, onCurve, onTop, tol);
  topPoint = onCurve.point();
  // Cutting here makes topPoint the end of a piece, so it is there among the sampled points when
  // getOuterBoundary starts from it.
  addJuncAtPoint(topPoint);
  // 3. The joints of a composite of moderate size are cuts too.
  if (workCurve->isKindOf(ZyGe::kCompositeCurve3d, false)) {
    ZyArray<double> s;
    static_cast<const ZyGeImpCompositeCurve3d*>(workCurve)->getSegParams(s);
    if (s.length() >= 1 && s.length() <= 99) {
      for (int i = 0; i < s.length(); ++i) {
        const ZyGePoint3d p = workCurve->evalPoint(s[i]);
        addJuncAtPoint(p);
        pointParams[p] = s[i];
      }
    }
  }
  // 4. Every distinct piece, sampled into the subdivision.
  forEachPiece(firstJunction(), [&](ZyGeJunction* j, ZyGeJunction* n) {
    const ZyGeCachedSegmentInfo record(j->point, n->point, j->param, n->param, workCurve);
    // Skipping before sampling means a repeated piece adds no edges, and its points keep the
    // parameters of the recorded one.
    if (segments.find(record) >= 0) return;
    // An offset by zero serves as a view: the piece's range is set on it instead of on workCurve,
    // and its samples carry workCurve's parameters.
    ZyGeImpOffsetCurve3d view(*workCurve, ZyGeVector3d::kIdentity, 0.0, false);
    view.setInterval(ZyGeImpInterval(j->param, n->param, 1e-12), true);
    ZyArray<ZyGePoint3d> points;
    ZyArray<double> params;
    view.getSamplePoints(5, points, &params);
    const int last = std::min(points.length(), params.length()) - 1;
    int i = 0, k = 1;
    // i is the start of the pending edge, and k scans past samples within tolerance of it, so no
    // zero-length edge is added. With sample 1 on top of sample 0, k moves on to 2 and the edge
    // runs from 0 to 2.
    while (i < last && k <= last) {
      if (!points[i].isEqualTo(points[k], tol)) {
        static_cast<void>(subdivision->addEdge(points[i], points[k]));
        pointParams[points[i]] = params[i];
        i = k;
      }
      ++k;
    }
    // The loop stores a parameter when a point starts an edge; the last sample starts none and is
    // stored here. Without samples last is -1 and nothing is written.
    if (k - 1 >= 0 && k - 1 <= last) pointParams[points[k - 1]] = params[k - 1];
    segments.append(record);
  });
}

// Turns the boundary's corners back into parameter ranges of the curve. A piece is reported at a
// corner that is one of its ends, provided the two corners before it have parameters inside the
// piece's range: the boundary then arrived along that piece. Both output lists are appended to,
// not cleared.
void ZyGeImpDecomposeSelfIntersectCurve::getOuterBoundary(
    ZyArray<ZyGeInterval, ZyArrayObjectCopyReallocator<ZyGeInterval>>& intervals,
    ZyArray<int>& flags) {
  if (subdivision == nullptr) return;
  const ZyGeTol& tol = ZyGeContext::gTol;
  ZyArray<ZyGePoint3d> B;
  subdivision->getOutBoundary(topPoint, B);
  const int n = B.length();
  // Each corner is matched through the two corners before it: a boundary
  // of fewer than three corners has no piece to match.
  if (n < 3) return;
  auto paramOf = [&](const ZyGePoint3d& p) {
    const auto it = pointParams.find(p);
    return it != pointParams.end() ? it->second : 0.0;
  };
  bool repeat = false;
  for (int i = 0; i < n; ++i) {
    // A corner listed twice in a row would report its piece twice. The flag makes the next match
    // pass without output, and that match clears it.
    if (B[i].isEqualTo(B[(i + 1) % n], tol)) repeat = true;
    for (int r = 0; r < segments.length(); ++r) {
      const ZyGeCachedSegmentInfo& s = segments[r];
      if (!B[i].isEqualTo(s.start, tol) && !B[i].isEqualTo(s.end, tol)) continue;
      // The index wraps: for n = 5 and i = 0 these are corners 3 and 4.
      const double ta = paramOf(B[(i + n - 2) % n]);
      const double tb = paramOf(B[(i + n - 1) % n]);
      const double lo = std::min(s.startParam, s.endParam) - 1e-12;
      const double hi = std::max(s.startParam, s.endParam) + 1e-12;
      if (!(ta >= lo && ta <= hi && tb >= lo && tb <= hi)) continue;
      if (!repeat) {
        intervals.append(ZyGeInterval(s.startParam, s.endParam, 1e-12));
        // For a piece from 2 to 5, corners at 3 and then 4 give 0, and corners at 4 and then 3
        // give 1, a backward run.
        flags.append(tb <= ta ? 1 : 0);
      }
      repeat = false;
      break;
    }
  }
}

// Compares in the shifted coordinates with the points saved at construction; cuts added later do
// not count.
bool ZyGeImpDecomposeSelfIntersectCurve::isRealJunctionPnt(const ZyGePoint3d& point) {
  for (int i = 0; i < junctionPoints.length(); ++i) {
    if (junctionPoints[i].isEqualTo(point, ZyGeContext::gTol)) return true;
  }
  return false;
}

void ZyGeImpDecomposeSelfIntersectCurve::explodeCurve() {
  if (workCurve == nullptr) return;
  ZyArray<void*> pieces;
  ZyArray<int> made;
  if (!workCurve->explode(pieces, made, nullptr)) return;
  for (int i = 0; i < pieces.length(); ++i) {
    auto* piece = static_cast<ZyGeImpCurve3d*>(pieces[i]);
    if (piece == nullptr) continue;
    ZyGePoint3d p;
    if (piece->hasEndPoint(p)) addJuncAtPoint(p);
    if (piece->hasStartPoint(p)) addJuncAtPoint(p);
    // Only pieces with a nonzero entry in made are released here, after their ends have been read.
    if (i < made.length() && made[i] != 0) static_cast<void>(piece->deleteIfNotUsed());
  }
}

void ZyGeImpDecomposeSelfIntersectCurve::tessellate() {
  if (workCurve == nullptr) return;
  // The pairs first: junctions added on the way would lengthen the walk.
  ZyArray<double> from, to;
  forEachPiece(firstJunction(), [&](ZyGeJunction* j, ZyGeJunction* n) {
    from.append(j->param);
    to.append(n->param);
  });
  const bool composite = workCurve->isKindOf(ZyGe::kCompositeCurve3d, false);
  for (int p = 0; p < from.length(); ++p) {
    if (composite) {
      const auto* comp = static_cast<const ZyGeImpCompositeCurve3d*>(workCurve);
      int index = -1;
      double scale = 1.0;
      // The middle of the range identifies the piece, since an end may be a joint shared by two: a
      // pair from 2 to 3 is looked up at 2.5.
      static_cast<void>(comp->globalToLocalParam(0.5 * (from[p] + to[p]), index, scale, false));
      const ZyGeImpCurve3d* piece = comp->curve(index);
      if (piece != nullptr && piece->isKindOf(ZyGe::kLinearEnt3d, true)) continue;
    }
    ZyGeImpOffsetCurve3d view(*workCurve, ZyGeVector3d::kIdentity, 0.0, false);
    view.setInterval(ZyGeImpInterval(from[p], to[p], 1e-12), true);
    ZyArray<ZyGePoint3d> points;
    view.getSamplePoints(10, points, nullptr);
    for (int i = 0; i < points.length(); ++i) addJuncAtPoint(points[i]);
  }
}

// Works on copies of the pieces. For segments AB, BA, AB the second is held back, the third
// matches the first, and both extras go, leaving AB. For AB, BA, BC the held one is kept together
// with BC.
void ZyGeImpDecomposeSelfIntersectCurve::removeRedundantOverlaps() {
  if (workCurve == nullptr || !workCurve->isKindOf(ZyGe::kCompositeCurve3d, true)) return;
  const ZyGeTol& tol = ZyGeContext::gTol;
  ZyArray<void*> pieces;
  static_cast<const ZyGeImpCompositeCurve3d*>(workCurve)->getCurveList(pieces);
  ZyArray<void*> kept;
  ZyGeImpCurve3d* held = nullptr;
  ZyGePoint3d lastStart, lastEnd, heldStart, heldEnd;
  bool previousWasSegment = false;
  auto ends = [](const ZyGeImpCurve3d* c, ZyGePoint3d& s, ZyGePoint3d& e) {
    ZyGeImpInterval iv;
    c->getInterval(iv, s, e);
  };
  for (int i = 0; i < pieces.length(); ++i) {
    const auto* piece = static_cast<const ZyGeImpCurve3d*>(pieces[i]);
    ZyGeImpObject* made = piece != nullptr ? piece->copy() : nullptr;
    auto* c = static_cast<ZyGeImpCurve3d*>(made);
    const bool segment = c != nullptr && c->isKindOf(ZyGe::kLineSeg3d, true);
    if (!segment) {
      // Only segments are kept; a held one followed by anything else goes.
      delete held;
      held = nullptr;
      delete c;
      previousWasSegment = false;
      continue;
    }
    ZyGePoint3d s, e;
    ends(c, s, e);
    if (held != nullptr) {
      if (s.isEqualTo(lastStart, tol) && e.isEqualTo(lastEnd, tol)) {
        // There and back and there again: the two extra passes go.
        delete held;
        delete c;
        held = nullptr;
      } else {
        kept.append(held);
        kept.append(c);
        held = nullptr;
        lastStart = s;
        lastEnd = e;
      }
      previousWasSegment = true;
      continue;
    }
    if (previousWasSegment && kept.length() > 0 && s.isEqualTo(lastEnd, tol) &&
        e.isEqualTo(lastStart, tol)) {
      held = c;
      heldStart = s;
      heldEnd = e;
    } else {
      kept.append(c);
      lastStart = s;
      lastEnd = e;
    }
    previousWasSegment = true;
  }
  delete held;  // a held segment at the end goes
  if (kept.length() < pieces.length()) {
    auto* replacement = new ZyGeImpCompositeCurve3d(kept, true);
    replacement->entityTag = workCurve->entityTag;
    delete workCurve;
    workCurve = replacement;
  }
  // Copies taken up by the new composite survive this; when none was built because nothing was
  // dropped, the copies are freed.
  for (int i = 0; i < kept.length(); ++i)
    static_cast<void>(static_cast<ZyGeImpCurve3d*>(kept[i])->deleteIfNotUsed());
}

bool ZyGeImpDecomposeSelfIntersectCurve::isValidTessellation(
    ZyGeJunction* /*junction*/, ZyArray<ZyGePoint3d>& /*points*/,
    const ZyGeImpInterval& /*interval*/) const {
  return true;
}
