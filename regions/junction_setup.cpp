// Junction set-up: intersecting the curves of a trimmed offset (or of two
// regions), placing a pair of junctions at every meeting point and every
// overlap end, classifying their paths and closing the parameter ranges that
// must not be traced.
#include <algorithm>
#include <cmath>

#include "nm_vector.h"
#include "zyge_curve_intersection.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_curve_curve_int.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_imp_point.h"
#include "zyge_interval.h"
#include "zyge_junction.h"
#include "zyge_util.h"

#include "entity/search_work.h"

namespace {

// Bound on every walk along a junction ring: a ring is never longer than
// the number of junctions the set-up can place (two per intersection found,
// and the engine reports a bounded number), so this is only a guard against
// a corrupt ring.
constexpr int kWalkCap = 1 << 20;

// The work allowance of one whole set-up, shared by all its intersections
// (entity/search_work.h; a unit is about one curve evaluation). The set-up
// intersects its pieces in pairs, some (runs + 1)^2 / 2 of them for a working
// curve with many backward runs, so without a common allowance its work
// would grow with the square of the runs even though each search is
// bounded. The trimmed offsets of the tests spend under a thousand units,
// that of a 1,000-vertex zigzag (3,995 junctions, next to the junction cap)
// some 24,000; this is four times that, some tens of milliseconds in a
// release build (more than a second was seen on offsets of ellipses of many
// turns before).
// A set-up that spends it ends as on an unresolved pair: no trimmed offset
// rather than one traced from part of the crossings.
constexpr long kSetUpWorkUnits = 100000;
// Links of a composite walked per unit when one of its pieces announces a
// new range (a link test is a few loads; an evaluation some hundred ns).
constexpr long kLinksPerUnit = 4;

// One invalid range of the first curve during a set-up: its neighbouring
// pieces and the nearest crossings found on them next to it.
struct RangeRecord {
  int pieceBefore;
  int pieceAfter;
  int configBefore;
  int configAfter;
  double paramBefore;
  double paramAfter;
};

struct Piece {
  double lo;
  double hi;
};

struct Overlap {
  double r1lo, r1hi, r2lo, r2hi;
  ZyGePoint3d start, end;
  bool reversed;
};

// Intersection m of an intersector: point, parameters and configurations.
struct Meeting {
  ZyGePoint3d point;
  double t1 = 0.0, t2 = 0.0;
  ZyGe::ZyGeXConfig c1 = ZyGe::kXUnresolved, c2 = ZyGe::kXUnresolved;
};

Meeting meetingOf(const ZyGeImpCurveCurveInt3d& inter, int m) {
  Meeting mt;
  mt.point = inter.intPnt(m);
  inter.getIntParams(m, mt.t1, mt.t2);
  inter.getConfig(m, mt.c1, mt.c2);
  return mt;
}

bool userBreak() { return ZyGeUtil::gBreakFunc != nullptr && ZyGeUtil::gBreakFunc(); }

bool sameCurve(const ZyGeImpCurve3d* a, const ZyGeImpCurve3d* b) { return a == b; }

// Whether an intersection the engine reported is a meeting of two places:
// both parameters lead to the point (a parameter that does not, for
// instance one carried a period away at a joint, would put a junction on
// an unrelated piece), and on one curve they are two places, not one
// point reached twice across a joint. The point check is loose (1e-6 of
// the point's size, at least a thousand point tolerances): it only catches
// parameters that lead elsewhere.
bool meetingHolds(const ZyGeImpCurve3d& c1, const ZyGeImpCurve3d& c2, bool same,
                  const ZyGePoint3d& P, double t1, double t2, const ZyGeTol& tol) {
  if (!std::isfinite(t1) || !std::isfinite(t2)) return false;
  const double size = std::fmax(std::fabs(P.x), std::fmax(std::fabs(P.y), std::fabs(P.z)));
  const double loose = std::fmax(1000.0 * tol.pointTol, 1e-6 * size);
  if (c1.evalPoint(t1).distanceTo(P) > loose || c2.evalPoint(t2).distanceTo(P) > loose)
    return false;
  return !(same && t1 == t2);
}

}  // namespace

ZyJuncSetUpJunctionsHelper::~ZyJuncSetUpJunctionsHelper() {
  if (m_list == nullptr) return;
  for (int i = 0; i < m_list->length(); ++i) {
    if ((*m_list)[i] != nullptr) ::operator delete((*m_list)[i]);
    (*m_list)[i] = nullptr;
  }
}

// ---- Constructors -------------------------------------------------------------------

ZyGeJunctionList::ZyGeJunctionList(const ZyGeImpCurve3d& curve, const ZyGeVector3d& normal,
                                   bool side, const ZyArray<double>& lowers,
                                   const ZyArray<double>& uppers, ZyGeImpInterval* trim,
                                   const ZyGeTol& tol)
    : ZyGeJunctionList() {
  rangeStarts = lowers;
  rangeEnds = uppers;
  // Ranges come in pairs; a surplus end on either side has no partner.
  const int n = std::min(rangeStarts.length(), rangeEnds.length());
  rangeStarts.setLogicalLength(n);
  rangeEnds.setLogicalLength(n);
  trimInterval = trim;
  if (trim != nullptr) {
    ZyGeImpPointOnCurve3d cursor(curve, false);
    trimStart = cursor.point(trim->lowerBound());
    trimEnd = cursor.point(trim->upperBound());
  }
  ZyGeImpInterval interval;
  ZyGePoint3d start, end;
  curve.getInterval(interval, start, end);
  placeJunctionAtStart(const_cast<ZyGeImpCurve3d*>(&curve), true, interval, start, end, tol);
  const zyge_search_work::Allowance allowance(kSetUpWorkUnits);
  setUpJunctions(curve, curve, normal, side, side, true, true, interval, interval, tol);
  setBadPaths();
}

ZyGeJunctionList::ZyGeJunctionList(const ZyGeJunctionRegion& r1, const ZyGeJunctionRegion& r2,
                                   const ZyGeTol& tol)
    : ZyGeJunctionList() {
  // Caller input: an orientation or flag missing for a curve counts as 0.
  auto entry = [](const ZyArray<int>& a, int i) { return i < a.length() ? a[i] : 0; };
  const bool flipped = r1.normal.dotProduct(r2.normal) < 0.0;
  const zyge_search_work::Allowance allowance(kSetUpWorkUnits);
  for (int i = 0; i < r1.curves.length(); ++i) {
    auto* ci = static_cast<ZyGeImpCurve3d*>(r1.curves[i]);
    if (ci == nullptr) continue;
    ZyGeImpInterval ii;
    ZyGePoint3d si, ei;
    ci->getInterval(ii, si, ei);
    placeJunctionAtStart(ci, entry(r1.flags, i) != 0, ii, si, ei, tol);
    for (int j = 0; j < r2.curves.length(); ++j) {
      auto* cj = static_cast<ZyGeImpCurve3d*>(r2.curves[j]);
      if (cj == nullptr) continue;
      ZyGeImpInterval ij;
      ZyGePoint3d sj, ej;
      cj->getInterval(ij, sj, ej);
      bool bj = entry(r2.orientations, j) != 0;
      if (flipped) bj = !bj;
      if (i == 0) placeJunctionAtStart(cj, entry(r2.flags, j) != 0, ij, sj, ej, tol);
      setUpJunctions(*ci, *cj, r1.normal, entry(r1.orientations, i) != 0, bj,
                     entry(r1.flags, i) != 0, entry(r2.flags, j) != 0, ii, ij, tol);
    }
  }
  setBadPaths();
}

// ---- Placing junctions --------------------------------------------------------------

bool ZyGeJunctionList::findJunction(const ZyGePoint3d& point, double t, const ZyGeImpCurve3d& curve,
                                    const ZyGeImpInterval& interval, ZyGeJunction* skip,
                                    ZyGeJunction*& nearest, bool exact, const ZyGeTol& tol) {
  nearest = nullptr;
  if (!(cacheCurve == &curve && cacheJunction != nullptr)) {
    const int index = curves.find(const_cast<ZyGeImpCurve3d*>(&curve));
    if (index < 0 || index >= firstJunctions.length() || firstJunctions[index] == nullptr) {
      cacheCurve = nullptr;
      cacheJunction = nullptr;
      cacheIndex = -1;
      return false;
    }
    cacheCurve = &curve;
    cacheIndex = index;
    cacheJunction = static_cast<ZyGeJunction*>(firstJunctions[index]);
  }
  ZyGeJunction* first = cacheIndex >= 0 && cacheIndex < firstJunctions.length()
                            ? static_cast<ZyGeJunction*>(firstJunctions[cacheIndex])
                            : cacheJunction;
  ZyGeJunction* j = cacheJunction;
  // No ring is longer than the junctions placed.
  const int walkCap = std::min(kWalkCap, placedJunctions + 2);
  if (j->param < t) {
    // Forward to the first junction above t, without passing the first
    // junction of the ring again.
    for (int step = 0; step < walkCap; ++step) {
      ZyGeJunction* n = j->next;
      if (n == nullptr || n == first) break;
      j = n;
      cacheJunction = j;
      if (!(j->param < t)) break;
    }
    if (j->param > t && j->prev != nullptr && j->prev != j) {
      // The nearer of j and its predecessor; the later one on a tie.
      if (std::fabs(t - j->prev->param) < std::fabs(j->param - t)) j = j->prev;
    }
  } else if (j->param > t) {
    for (int step = 0; step < walkCap; ++step) {
      if (j == first) break;  // stepping back would pass the first junction
      ZyGeJunction* p = j->prev;
      if (p == nullptr) break;
      j = p;
      cacheJunction = j;
      if (!(j->param > t)) break;
    }
    if (j->param < t && j->next != nullptr && j->next != j) {
      // The nearer of j and its successor; the earlier one on a tie.
      if (std::fabs(j->next->param - t) < std::fabs(t - j->param)) j = j->next;
    }
  }
  nearest = j;
  if (skip == nullptr && exact && !(j->param == t)) return false;
  if (j == skip) return false;
  const double span = interval.upperBound() - interval.lowerBound();
  if (!(std::fabs(t - j->param) <= 0.001 * span)) return false;
  return point.isEqualTo(j->point, tol);
}

ZyGeJunction* ZyGeJunctionList::placeJunction(const ZyGePoint3d& point, double t,
                                              const ZyGeImpCurve3d& curve, bool flag,
                                              const ZyGeImpInterval& interval, int operand,
                                              ZyGeJunction* skip, bool exact, const ZyGeTol& tol) {
  ZyGeJunction* nearest = nullptr;
  if (findJunction(point, t, curve, interval, skip, nearest, exact, tol)) return nearest;
  auto* j = new ZyGeJunction(t, point, flag, &curve, operand);
  ++placedJunctions;
  if (nearest == nullptr) {
    curves.append(const_cast<ZyGeImpCurve3d*>(&curve));
    firstJunctions.append(j);
    cacheCurve = &curve;
    cacheJunction = j;
    cacheIndex = curves.length() - 1;
  } else if (nearest->param > t) {
    j->next = nearest;
    j->prev = nearest->prev;
    nearest->prev->next = j;
    nearest->prev = j;
  } else {
    j->prev = nearest;
    j->next = nearest->next;
    nearest->next->prev = j;
    nearest->next = j;
  }
  return j;
}

ZyGeJunction* ZyGeJunctionList::placeJunctionAtStart(ZyGeImpCurve3d* curve, bool flag,
                                                     const ZyGeImpInterval& interval,
                                                     const ZyGePoint3d& start,
                                                     const ZyGePoint3d& /*end*/,
                                                     const ZyGeTol& tol) {
  if (curve == nullptr) return nullptr;
  ZyGeJunction* j1 =
      placeJunction(start, interval.lowerBound(), *curve, flag, interval, 0, nullptr, false, tol);
  j1->backwardOpen = false;
  if (trimInterval != nullptr) j1->atTrimEnd = true;
  // The upper end carries the start point as well: the two are the seam of
  // a closed curve.
  ZyGeJunction* j2 =
      placeJunction(start, interval.upperBound(), *curve, flag, interval, 0, nullptr, false, tol);
  j2->forwardOpen = false;
  if (j2 != j1) {
    // A ring of exactly these two (a degenerate interval gives one junction).
    j1->coincident = j2;
    j2->coincident = j1;
  }
  startCurves.append(curve);
  return j1;
}

// ---- Classification helpers ---------------------------------------------------------

bool ZyGeJunctionList::goodConfig(bool side, ZyGe::ZyGeXConfig after,
                                  ZyGe::ZyGeXConfig before) const {
  const int a = int(after), b = int(before);
  if (!side) return (a == 4 || a == 2048 || a == 32) && (b == 8 || b == 16 || b == 512);
  return (a == 8 || a == 512 || a == 16) && (b == 4 || b == 32 || b == 2048);
}

bool ZyGeJunctionList::getCurveRadius(const ZyGeImpCurve3d& curve, double lower, double upper,
                                      double& radius, double& distance) const {
  double t = 0.5 * (lower + upper);
  const ZyGeImpCurve3d* piece = &curve;
  if (curve.isKindOf(ZyGe::kCompositeCurve3d, false)) {
    const auto& comp = static_cast<const ZyGeImpCompositeCurve3d&>(curve);
    int index = -1;
    double scale = 1.0;
    t = comp.globalToLocalParam(t, index, scale, false);
    piece = comp.curve(index);
  }
  if (piece == nullptr || !piece->isKindOf(ZyGe::kOffsetCurve3d, false)) return false;
  const auto& offset = static_cast<const ZyGeImpOffsetCurve3d&>(*piece);
  const ZyGeImpCurve3d* base = offset.curve();
  if (base == nullptr) return false;
  distance = std::fabs(offset.offsetDistance());
  // The base parameter under the offset's own direction.
  double s = t;
  if (!offset.paramDirection()) {
    ZyGeImpInterval bi;
    base->getInterval(bi, false, false);
    s = bi.isBounded() ? bi.lowerBound() + bi.upperBound() - t : -t;
  }
  ZyGeImpPointOnCurve3d cursor(*base, s, false);
  double k = 0.0;
  if (!cursor.curvature(k)) return false;
  radius = 1.0 / k;
  return true;
}

// ---- Invalid ranges ----------------------------------------------------------------

void ZyGeJunctionList::placeInvalidJunctions(double lower, double upper,
                                             ZyGeImpPointOnCurve3d& cursor,
                                             const ZyGeImpInterval& interval, const ZyGeTol& tol) {
  const ZyGeImpCurve3d* curve = cursor.curve();
  if (curve == nullptr) return;
  ZyGeJunction* j1 =
      placeJunction(cursor.point(lower), lower, *curve, true, interval, 0, nullptr, true, tol);
  j1->forwardOpen = j1->backwardOpen = false;
  j1->invalidRangeEnd = true;
  if (j1->prev != j1 && j1->isJunctionAtPoint(j1->prev) && j1->prev->param > j1->param)
    j1->prev->backwardOpen = false;  // the seam's other end
  ZyGeJunction* j2 =
      placeJunction(cursor.point(upper), upper, *curve, true, interval, 0, nullptr, true, tol);
  j2->forwardOpen = j2->backwardOpen = false;
  j2->invalidRangeEnd = true;
  // Everything strictly between the two along the curve, with the other
  // junctions at the same points.
  ZyGeJunction* j = j1->next;
  for (int step = 0; step < kWalkCap && j != nullptr && j != j2 && j != j1; ++step) {
    ZyGeJunction* k = j;
    for (int ring = 0; ring < kWalkCap && k != nullptr; ++ring) {
      k->forwardOpen = k->backwardOpen = false;
      k = k->coincident;
      if (k == j) break;
    }
    j = j->next;
  }
  if (j2->next != j2 && j2->isJunctionAtPoint(j2->next) && j2->next->param < j2->param)
    j2->next->forwardOpen = false;
}

void ZyGeJunctionList::setUpJunctionsNearInvalid(const ZyGeImpCurve3d& curve,
                                                 const ZyGeImpInterval& interval,
                                                 const ZyGeTol& tol) {
  if (!curve.isKindOf(ZyGe::kCompositeCurve3d, false)) return;
  const auto& comp = static_cast<const ZyGeImpCompositeCurve3d&>(curve);
  ZyArray<void*> arcs, pieces;
  ZyArray<double> s;
  comp.getInvalidArcs(arcs);
  comp.getCurveList(pieces);
  comp.getSegParams(s);
  for (int a = 0; a < arcs.length(); ++a) {
    // Each point test below is a closest-point search on a neighbouring
    // piece (on an offset piece the generic one, tens of thousands of
    // evaluations): the set-up's allowance pays for them, and once it is
    // spent the set-up ends unresolved, as for a pair of pieces.
    if (!zyge_search_work::charge(zyge_search_work::kPairUnits)) {
      placedJunctions = kUnresolved;
      return;
    }
    const int idx = pieces.find(arcs[a]);
    if (idx < 0 || idx + 1 >= s.length()) continue;
    if (!(std::fabs(s[idx] - s[idx + 1]) <= 0.0001)) continue;
    if (idx > 0) {
      const auto* prev = static_cast<const ZyGeImpCurve3d*>(pieces[idx - 1]);
      const ZyGePoint3d p = comp.evalPoint(s[idx + 1]);
      double local = 0.0;
      if (prev != nullptr && prev->isOn(p, local, tol)) {
        ZyGeJunction* j1 = placeJunction(p, comp.localToGlobalParam(local, idx - 1), curve, true,
                                         interval, 0, nullptr, false, tol);
        ZyGeJunction* j2 = placeJunction(p, s[idx + 1], curve, true, interval, 0, j1, false, tol);
        j2->backwardOpen = false;
        j1->linkJunctions(j2);
      }
    }
    if (idx + 1 < pieces.length()) {
      const auto* next = static_cast<const ZyGeImpCurve3d*>(pieces[idx + 1]);
      const ZyGePoint3d p = comp.evalPoint(s[idx]);
      double local = 0.0;
      if (next != nullptr && next->isOn(p, local, tol)) {
        ZyGeJunction* j1 = placeJunction(p, s[idx], curve, true, interval, 0, nullptr, false, tol);
        ZyGeJunction* j2 = placeJunction(p, comp.localToGlobalParam(local, idx + 1), curve, true,
                                         interval, 0, j1, false, tol);
        j1->forwardOpen = false;
        j1->linkJunctions(j2);
      }
    }
  }
}

// ---- The set-up proper ---------------------------------------------------------------

void ZyGeJunctionList::setUpJunctions(const ZyGeImpCurve3d& c1, const ZyGeImpCurve3d& c2,
                                      const ZyGeVector3d& normal, bool a, bool b, bool c, bool d,
                                      const ZyGeImpInterval& i1, const ZyGeImpInterval& i2,
                                      const ZyGeTol& tol) {
  const bool same = sameCurve(&c1, &c2);
  const ZyGeTol& gTol = ZyGeContext::gTol;
  ZyGeImpPointOnCurve3d cursor(c1, false);
  ZyArray<void*> records;  // RangeRecord*, released by the helper
  ZyJuncSetUpJunctionsHelper release(&records);

  // 1. Pieces of c1 between the invalid ranges.
  ZyGeImpInterval own;
  ZyGePoint3d ownStart, ownEnd;
  c1.getInterval(own, ownStart, ownEnd);
  const int n = std::min(rangeStarts.length(), rangeEnds.length());
  const ZyArray<double>& A = rangeStarts;
  const ZyArray<double>& B = rangeEnds;
  ZyArray<Piece> pieces;
  ZyGePoint3d rangeStartPoint, rangeEndPoint;
  if (n == 0) {
    pieces.append(Piece{i1.lowerBound(), i1.upperBound()});
  } else {
    for (int k = 0; k < n; ++k) {
      auto* r = static_cast<RangeRecord*>(::operator new(sizeof(RangeRecord)));
      *r = RangeRecord{-1, -1, 1, 1, own.lowerBound() - 1.0, own.upperBound() + 1.0};
      records.append(r);
    }
    auto rec = [&](int k) { return static_cast<RangeRecord*>(records[k]); };
    const bool firstMissing = std::fabs(A[0] - i1.lowerBound()) <= 0.1 &&
                              cursor.point(A[0]).isEqualTo(cursor.point(i1.lowerBound()), gTol);
    if (!firstMissing) pieces.append(Piece{i1.lowerBound(), A[0]});
    rec(0)->pieceBefore = firstMissing ? -1 : 0;
    for (int k = 1; k < n; ++k) {
      pieces.append(Piece{B[k - 1], A[k]});
      rec(k - 1)->pieceAfter = pieces.length() - 1;
      rec(k)->pieceBefore = pieces.length() - 1;
    }
    const bool lastMissing = std::fabs(i1.upperBound() - B[n - 1]) <= 0.1 &&
                             cursor.point(B[n - 1]).isEqualTo(cursor.point(i1.upperBound()), gTol);
    if (!lastMissing) {
      pieces.append(Piece{B[n - 1], i1.upperBound()});
      rec(n - 1)->pieceAfter = pieces.length() - 1;
    } else {
      rec(n - 1)->pieceAfter = 0;
    }
    for (int k = 0; k < n; ++k) {
      // The ranges wrap round a closed curve.
      if (rec(k)->pieceBefore == -1) rec(k)->pieceBefore = pieces.length() - 1;
    }
    rangeStartPoint = cursor.point(A[0]);
    rangeEndPoint = cursor.point(B[n - 1]);
  }
  auto rec = [&](int k) { return static_cast<RangeRecord*>(records[k]); };
  int np = n;  // the ranges that take part in steps 3, 5 and 6
  if (trimInterval != nullptr) {
    np = 0;
    for (int k = 0; k < n; ++k)
      if (B[k] <= trimInterval->lowerBound()) ++np;
    if (np > 0) rangeEndPoint = cursor.point(B[np - 1]);
  }
  const int lastPiece = pieces.length() - 1;

  const long linkUnits =
      c1.isKindOf(ZyGe::kCompositeCurve3d, false)
          ? static_cast<const ZyGeImpCompositeCurve3d&>(c1).numCurves() / kLinksPerUnit
          : 0;
  const long pairUnits = zyge_search_work::kPairUnits + linkUnits;

  // 2. Crossings and overlaps, piece by piece.
  ZyArray<Overlap> overlaps;
  bool broken = false;
  for (int i = 0; i < pieces.length() && !broken; ++i) {
    for (int j = same ? i : 0; j < pieces.length() && !broken; ++j) {
      // Every pair costs at least its set-up, also where closed forms
      // answer without a search, and on a composite the narrowing of its
      // pieces to the two ranges, each announced through the composite's
      // links (a walk over all of them, one per piece).
      if (!zyge_search_work::charge(pairUnits)) {
        placedJunctions = kUnresolved;
        broken = true;
        break;
      }
      const ZyGeImpInterval ri(pieces[i].lo, pieces[i].hi, 1e-12);
      const ZyGeImpInterval rj(pieces[j].lo, pieces[j].hi, 1e-12);
      ZyGeImpCurveCurveInt3d inter = same ? ZyGeImpCurveCurveInt3d(c1, c1, ri, rj, normal, tol)
                                          : ZyGeImpCurveCurveInt3d(c1, c2, normal, tol);
      const int count = inter.numberOfIntPnts();
      // Crossings found only in part make no sound set-up, and each further
      // pair of such pieces spends a whole search budget: the set-up ends.
      if (inter.isUnresolved()) placedJunctions = kUnresolved;
      // A set-up past its junction cap (thousands of crossings of one
      // working curve) ends too: placing each junction walks its ring.
      if (userBreak() || isOverfull()) {
        broken = true;
        break;
      }
      for (int m = 0; m < count; ++m) {
        const Meeting mt = meetingOf(inter, m);
        const ZyGePoint3d& P = mt.point;
        const double t1 = mt.t1, t2 = mt.t2;
        const ZyGe::ZyGeXConfig c1x = mt.c1, c2x = mt.c2;
        if (!meetingHolds(c1, c2, same, P, t1, t2, tol)) continue;
        if (same && i == 0 && j == lastPiece && P.isEqualTo(ownEnd, tol)) {
          ZyGeJunction* f1 = nullptr;
          ZyGeJunction* f2 = nullptr;
          if (findJunction(P, t1, c1, i1, nullptr, f1, false, tol) &&
              findJunction(P, t2, c1, i2, nullptr, f2, false, tol))
            continue;  // the seam of the closed curve
        }
        ZyGeJunction* J1 = placeJunction(P, t1, c1, c, i1, 0, nullptr, false, tol);
        ZyGeJunction* J2 = placeJunction(P, t2, c2, d, i2, same ? 0 : 1, J1, false, tol);
        J1->classify(c1x, b, J2);
        J2->classify(c2x, a, J1);
        J1->linkJunctions(J2);
        for (int k = 0; k < records.length(); ++k) {
          RangeRecord* r = rec(k);
          if (r->pieceBefore == i && r->pieceAfter == j) {
            if (t1 > r->paramBefore) {
              r->paramBefore = t1;
              r->configBefore = c1x;
            }
            if (t2 < r->paramAfter) {
              r->paramAfter = t2;
              r->configAfter = c2x;
            }
          }
          if (r->pieceBefore == j && r->pieceAfter == i) {
            if (t1 < r->paramAfter) {
              r->paramAfter = t1;
              r->configAfter = c1x;
            }
            if (t2 > r->paramBefore) {
              r->paramBefore = t2;
              r->configBefore = c2x;
            }
          }
        }
      }
      const int nov = inter.overlapCount();
      for (int m = 0; m < nov; ++m) {
        ZyGeImpInterval r1, r2;
        ZyGePoint3d S, E;
        bool sameDir = true;
        inter.overlapRanges(m, r1, r2, S, E, sameDir);
        const bool reversed = !sameDir;
        const int op2 = 1;
        ZyGeJunction* Ja = placeJunction(S, r1.lowerBound(), c1, c, i1, 0, nullptr, false, tol);
        ZyGeJunction* Jb = placeJunction(S, reversed ? r2.upperBound() : r2.lowerBound(), c2, d, i2,
                                         op2, same ? Ja : nullptr, false, tol);
        Ja->setCoincidentJunctions(Jb, S, E, reversed, tol);
        Ja->linkJunctions(Jb);
        const int cA = Ja->overlapConfig(Jb), cB = Jb->overlapConfig(Ja);
        ZyGeJunction* Jc = placeJunction(E, r1.upperBound(), c1, c, i1, 0, nullptr, false, tol);
        ZyGeJunction* Jd = placeJunction(E, reversed ? r2.lowerBound() : r2.upperBound(), c2, d, i2,
                                         op2, same ? Jc : nullptr, false, tol);
        Jc->setCoincidentJunctions(Jd, S, E, reversed, tol);
        Jc->linkJunctions(Jd);
        const int cC = Jc->overlapConfig(Jd), cD = Jd->overlapConfig(Jc);
        auto windingStep = [](bool side, int first, int second) {
          if ((side && first == 256 && second == 2048) || (!side && first == 1024 && second == 512))
            return -1;
          if ((side && first == 1024 && second == 512) || (!side && first == 256 && second == 2048))
            return 1;
          return 0;
        };
        Jc->winding += windingStep(a, cA, cC);
        Jd->winding += reversed ? windingStep(b, cB, cD) : windingStep(b, cD, cB);
        overlaps.append(Overlap{r1.lowerBound(), r1.upperBound(), r2.lowerBound(), r2.upperBound(),
                                S, E, reversed});
      }
    }
  }

  // 3. Crossings next to the ranges, over slightly shortened intervals.
  const int method = int(ZyGeUtil::offsetMethod);
  if (!broken && (method == 2 || method == -2) && same) {
    auto crossings = [&](double lo1, double hi1, double lo2, double hi2) {
      if (!(lo1 < hi1) || !(lo2 < hi2)) return true;
      if (!zyge_search_work::charge(pairUnits)) {
        placedJunctions = kUnresolved;
        return false;
      }
      const ZyGeImpInterval r1(lo1, hi1, 1e-12), r2(lo2, hi2, 1e-12);
      ZyGeImpCurveCurveInt3d inter(c1, c1, r1, r2, normal, tol);
      const int count = inter.numberOfIntPnts();
      if (inter.isUnresolved()) {
        // As in step 2: crossings found only in part make no sound set-up.
        placedJunctions = kUnresolved;
        return false;
      }
      if (userBreak()) return false;
      for (int m = 0; m < count; ++m) {
        const Meeting mt = meetingOf(inter, m);
        const ZyGePoint3d& P = mt.point;
        const double t1 = mt.t1, t2 = mt.t2;
        const ZyGe::ZyGeXConfig c1x = mt.c1, c2x = mt.c2;
        if (!meetingHolds(c1, c1, true, P, t1, t2, tol)) continue;
        ZyGeJunction* J1 = placeJunction(P, t1, c1, c, i1, 0, nullptr, false, tol);
        ZyGeJunction* J2 = placeJunction(P, t2, c1, d, i2, 0, J1, false, tol);
        J1->forwardOpen = J1->backwardOpen = false;
        J2->forwardOpen = J2->backwardOpen = false;
        J1->classify(c1x, b, J2);
        J2->classify(c2x, a, J1);
        J1->linkJunctions(J2);
      }
      return true;
    };
    for (int k = 0; k < np && !broken; ++k) {
      for (int j = 0; j < pieces.length() && !broken; ++j) {
        double ra = A[k], rb = B[k], lo = pieces[j].lo, hi = pieces[j].hi;
        if (j == rec(k)->pieceAfter) {
          rb = rb - 0.001 * (rb - ra);
          lo = lo + 0.001 * (hi - lo);
        }
        if (j == rec(k)->pieceBefore) {
          hi = hi - 0.001 * (hi - lo);
          ra = ra + 0.001 * (rb - ra);
        }
        broken = !crossings(ra, rb, lo, hi);
      }
      for (int m = k + 1; m < np && !broken; ++m) {
        double ak = A[k], bk = B[k], am = A[m], bm = B[m];
        if (k == 0 && m == np - 1 && rec(0)->pieceBefore == np - 1 && rec(m)->pieceAfter == 0) {
          bk = bk - 0.001 * (bk - ak);
          am = am + 0.001 * (bm - am);
        }
        broken = !crossings(ak, bk, am, bm);
      }
    }
  }

  // 4. Junctions inside overlaps pair up across them.
  for (int o = 0; o < overlaps.length() && !broken; ++o) {
    const Overlap& ov = overlaps[o];
    const int index = curves.find(const_cast<ZyGeImpCurve3d*>(&c1));
    if (index < 0) break;
    ZyGeJunction* first = static_cast<ZyGeJunction*>(firstJunctions[index]);
    ZyGeJunction* j = first;
    for (int step = 0; step < kWalkCap && j != nullptr; ++step) {
      if (j->param >= ov.r1lo && j->param <= ov.r1hi && !j->point.isEqualTo(ov.start, tol) &&
          !j->point.isEqualTo(ov.end, tol)) {
        ZyGeJunction* k = j->coincident;
        for (int ring = 0; ring < kWalkCap && k != nullptr && k != j; ++ring) {
          if (k->curve == &c2 && k->param >= ov.r2lo && k->param <= ov.r2hi) {
            j->setCoincidentJunctions(k, ov.start, ov.end, ov.reversed, tol);
            break;
          }
          k = k->coincident;
        }
      }
      j = j->next;
      if (j == first) break;
    }
  }

  // 5. The ends of the trimming interval.
  if (!broken && trimInterval != nullptr) {
    ZyGeJunction* J = nullptr;
    if (np == 0 || !trimStart.isEqualTo(rangeEndPoint, tol)) {
      J = placeJunction(trimStart, trimInterval->lowerBound(), c1, c, i1, 0, nullptr, false, tol);
    } else {
      J = placeJunction(c1.evalPoint(A[np - 1]), A[np - 1], c1, c, i1, 0, nullptr, false, tol);
    }
    if (J->backwardOpen) J->closeForward = true;
    J->atTrimEnd = true;
    if (np > 0 && trimEnd.isEqualTo(rangeStartPoint, tol)) {
      ZyGeJunction* K = placeJunction(c1.evalPoint(B[0]), B[0], c1, c, i1, 0, nullptr, false, tol);
      if (K->forwardOpen) K->closeBackward = true;
      K->atTrimEnd = true;
    }
  }

  // 6. Cusp ranges: untraceable unless the offset only just passes the
  // radius of curvature, and a crossing of the two neighbouring pieces that
  // the engine may have missed next to the range.
  const bool composite1 = same && c1.isKindOf(ZyGe::kCompositeCurve3d, false);
  const auto* comp = composite1 ? static_cast<const ZyGeImpCompositeCurve3d*>(&c1) : nullptr;
  for (int k = 0; k < np && !broken; ++k) {
    double radius = 0.0, distance = 0.0;
    if (!getCurveRadius(c1, A[k], B[k], radius, distance) ||
        (distance - radius) / distance > 0.01) {
      placeInvalidJunctions(A[k], B[k], cursor, i1, tol);
    }
    const RangeRecord& r = *rec(k);
    if (goodConfig(a, ZyGe::ZyGeXConfig(r.configAfter), ZyGe::ZyGeXConfig(r.configBefore)) ||
        r.pieceBefore < 0 || r.pieceAfter < 0 || r.pieceBefore > lastPiece ||
        r.pieceAfter > lastPiece)
      continue;
    const double inset = 0.01 * (B[k] - A[k]);
    double lo1 = pieces[r.pieceBefore].lo + inset, hi1 = pieces[r.pieceBefore].hi - inset;
    double lo2 = pieces[r.pieceAfter].lo + inset, hi2 = pieces[r.pieceAfter].hi - inset;
    if (r.pieceBefore == r.pieceAfter) {
      lo1 = 0.51 * hi1 + 0.49 * lo1;
      hi2 = 0.49 * hi2 + 0.51 * lo2;
    }
    if (!(lo1 < hi1) || !(lo2 < hi2)) continue;
    // On a composite the search runs on the one piece holding both upper
    // ends.
    const ZyGeImpCurve3d* onCurve = &c1;
    int pieceIndex = -1;
    if (comp != nullptr) {
      int ia = -1, ib = -1, ic = -1, id = -1;
      double s = 1.0;
      const double l1 = comp->globalToLocalParam(lo1, ia, s, false);
      const double u1 = comp->globalToLocalParam(hi1, ib, s, false);
      const double l2 = comp->globalToLocalParam(lo2, ic, s, false);
      const double u2 = comp->globalToLocalParam(hi2, id, s, false);
      if (ib != id || ia != ib || ic != id) continue;
      pieceIndex = ib;
      onCurve = comp->curve(pieceIndex);
      if (onCurve == nullptr) continue;
      lo1 = l1;
      hi1 = u1;
      lo2 = l2;
      hi2 = u2;
      if (!(lo1 < hi1) || !(lo2 < hi2)) continue;
    }
    const ZyGeImpInterval range1(lo1, hi1, 1e-12), range2(lo2, hi2, 1e-12);
    ZyGeImpPointOnCurve3d q1(*onCurve, hi1, false), q2(*onCurve, lo2, false);
    const ZyGePoint3d p1 = q1.point(), p2 = q2.point();
    const ZyGeVector3d d1 = q1.deriv(1), d2 = q2.deriv(1);
    if (d1.isZeroLength(gTol) || d2.isZeroLength(gTol)) continue;
    // The two tangent lines: p1 + u d1 and p2 + v d2, solved in the plane
    // of the normal (Cramer; parallel lines have no single crossing).
    const ZyGeVector3d w = p2 - p1;
    const ZyGeVector3d nz = normal.isZeroLength(gTol) ? ZyGeVector3d(0, 0, 1) : normal;
    const double den = d1.crossProduct(d2).dotProduct(nz);
    if (!(std::fabs(den) > 1e-14 * d1.length() * d2.length())) continue;
    const double u = w.crossProduct(d2).dotProduct(nz) / den;
    const double v = w.crossProduct(d1).dotProduct(nz) / den;
    if (!(u < 0.0 && v > 0.0)) continue;
    // first: Q1 seen against Q2; second: Q2 seen against Q1.
    const ZyGe::ZyGeXConfig first = ZyGeCurveIntersection::config(q2, q1, normal, tol);
    const ZyGe::ZyGeXConfig second = ZyGeCurveIntersection::config(q1, q2, normal, tol);
    if (!goodConfig(a, second, first)) continue;
    const ZyGePoint3d X = p1 + u * d1;
    ZyGeImpPointOnCurve3d s1(*onCurve, hi1, false), s2(*onCurve, lo2, false);
    onCurve->getLocalClosestPoints(X, s1, &range1, gTol);
    onCurve->getLocalClosestPoints(X, s2, &range2, gTol);
    NmVector x(2, 0.0);
    x[0] = s1.parameter();
    x[1] = s2.parameter();
    const NmVector dummy(3, 0.0);
    if (!ZyGeCurveIntersection::transXing(s1, s2, 3, false, dummy, dummy, range1, range2, x,
                                          tol.pointTol))
      continue;
    double t1 = x[0], t2 = x[1];
    s1.setParameter(t1);
    s2.setParameter(t2);
    const ZyGePoint3d P = s1.point();
    const ZyGe::ZyGeXConfig cfg2 = ZyGeCurveIntersection::config(s1, s2, normal, tol);
    const ZyGe::ZyGeXConfig cfg1 = ZyGeCurveIntersection::config(s2, s1, normal, tol);
    if (comp != nullptr) {
      t1 = comp->localToGlobalParam(t1, pieceIndex);
      t2 = comp->localToGlobalParam(t2, pieceIndex);
    }
    ZyGeJunction* f = nullptr;
    if (findJunction(P, t1, c1, i1, nullptr, f, false, tol) ||
        findJunction(P, t2, c1, i1, nullptr, f, false, tol))
      continue;
    ZyGeJunction* J1 = placeJunction(P, t1, c1, c, i1, 0, nullptr, false, tol);
    ZyGeJunction* J2 = placeJunction(P, t2, c1, c, i1, 0, J1, false, tol);
    J1->classify(cfg2, b, J2);
    J2->classify(cfg1, a, J1);
    J1->linkJunctions(J2);
    placeInvalidJunctions(A[k], B[k], cursor, i1, tol);
  }

  // 7. Invalid arcs of a composite: untraceable, with the junctions where
  // the neighbouring pieces pass through the ends of zero-length ones.
  if (!broken && comp != nullptr) {
    ZyArray<void*> arcs, list;
    ZyArray<double> s;
    comp->getInvalidArcs(arcs);
    comp->getCurveList(list);
    comp->getSegParams(s);
    for (int k = 0; k < arcs.length(); ++k) {
      const int idx = list.find(arcs[k]);
      if (idx < 0 || idx + 1 >= s.length()) continue;
      placeInvalidJunctions(s[idx], s[idx + 1], cursor, i1, tol);
    }
    setUpJunctionsNearInvalid(c1, i1, tol);
  }
  // 8. The records go with the helper.
}

void ZyGeJunctionList::verifyJunctions(const ZyGeTol& /*tol*/) const {}

void ZyGeJunctionList::dumpJunctions(bool /*all*/) const {}
