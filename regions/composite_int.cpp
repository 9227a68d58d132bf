// Composite curves: intersection with another curve or with themselves.
//
// The pieces do the work pair by pair (pruned by the boxes of their bound
// blocks, each narrowed to the part of it that is asked for); the results
// are gathered with local parameters and the indices of the pieces that
// found them. A meeting at a joint is found by two or four pairs and is
// classified by each for its pieces only: the joint repair merges such
// points into one, classifies it for the two whole chains from the sides
// of the pieces meeting there, converts every kept point to global
// parameters and turns points that bound two coinciding line pieces into
// overlaps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "zyge_curve_int_data.h"
#include "zyge_curve_intersection.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_linear.h"
#include "zyge_imp_point.h"
#include "zyge_util.h"

#include "entity/search_work.h"

namespace {

// Given to the parameter ranges built here; it is separate from the caller's tol, which compares
// points.
constexpr double kIntervalTol = 1e-12;
// An unbounded line is cut to this composite's block grown by this much, so
// that meetings at the block's faces stay inside the segment that stands in
// for the line.
constexpr double kLineBoxGrowth = 0.1;

// Curve pointers travel through ZyArray<void*>. The cast back is valid because what the worker
// stores there were ZyGeImpCurve3d pointers, not pointers to a derived type.
ZyGeImpCurve3d* asCurve(void* p) { return static_cast<ZyGeImpCurve3d*>(p); }

// The piece interval values (bounds, sides, tolerance) of a curve.
ZyGeImpInterval ownInterval(const ZyGeImpCurve3d& c) {
  ZyGeImpInterval interval;
  c.getInterval(interval, false, false);
  return interval;
}

// Does no ordering of its own: a caller whose ends may be reversed sorts them first, as the
// mapping back to a line does with min and max.
ZyGeImpInterval boundedRange(double lo, double hi) {
  ZyGeImpInterval r(kIntervalTol);
  r.set(lo, hi);
  return r;
}

// A gap arc of a composite offset, left out of every pair under the
// offset-method switch.
bool isInvalidArc(const ZyGeImpCurve3d& c) {
  const int method = ZyGeUtil::offsetMethod;
  // With the switch at any value but 1 or -1 the link is not looked at, and such an arc takes part
  // like any other piece.
  if (method != 1 && method != -1) return false;
  return c.isKindOf(ZyGe::kEllipArc3d, false) && c.firstLink(kLinkInvalidArc) != nullptr;
}

// Tells which pieces may skip the search against themselves, and against a neighbour they are
// linked to smoothly.
bool isLineOrArc(const ZyGeImpCurve3d& c) {
  return c.isKindOf(ZyGe::kLinearEnt3d, false) || c.isKindOf(ZyGe::kEllipArc3d, false);
}

// Without an installed callback the work is never interrupted.
bool userBreak() { return ZyGeUtil::gBreakFunc != nullptr && ZyGeUtil::gBreakFunc(); }

// One covered piece of a curve in the pair loop.
struct Covered {
  ZyGeImpCurve3d* curve;
  // Not the position in the covered list: a range over pieces 3 to 5 gives list positions 0 to 2
  // with index 3 to 5. Parameter conversion and curve() need this one, while the candidate pairs
  // hold list positions.
  int index;  // in its composite
  ZyGeImpInterval range;
  bool narrow;  // range differs from the piece's own interval
  ZyGePoint3d lo, hi;
  bool skip;
};

// Gives narrowed pieces their own intervals back, on every way out.
class IntervalRestorer {
 public:
  IntervalRestorer() = default;
  // A copy would hold the same saved intervals and set them a second time.
  IntervalRestorer(const IntervalRestorer&) = delete;
  IntervalRestorer& operator=(const IntervalRestorer&) = delete;
  ~IntervalRestorer() {
    // Undone newest first, so a curve narrowed twice ends with the interval it had before the
    // first narrowing.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) restore(*it);
  }
  // Narrows c to range, remembering its interval; returns the slot.
  std::size_t narrow(ZyGeImpCurve3d* c, const ZyGeImpInterval& range) {
    // The old interval is recorded before the curve is touched: if the push runs out of memory,
    // the curve still has its full interval.
    m_saved.push_back(Saved{c, ownInterval(*c), true});
    static_cast<void>(c->setInterval(range, false));
    return m_saved.size() - 1;
  }
  // Slots are positions in m_saved, so only finished entries at the end are popped and earlier
  // slots keep their meaning. With P in slot 0 and Q in slot 1, releasing Q frees slot 1 for the
  // next Q while P stays in slot 0.
  void release(std::size_t slot) {
    if (slot < m_saved.size() && m_saved[slot].active) restore(m_saved[slot]);
    while (!m_saved.empty() && !m_saved.back().active) m_saved.pop_back();
  }

 private:
  struct Saved {
    ZyGeImpCurve3d* curve;
    ZyGeImpInterval interval;
    // Cleared once the interval is back, so that the destructor does not set it again.
    bool active;
  };
  static void restore(Saved& s) {
    if (!s.active) return;
    static_cast<void>(s.curve->setInterval(s.interval, false));
    s.active = false;
  }
  std::vector<Saved> m_saved;
};

// The covered pieces of a composite over a range, with their boxes.
bool coverPieces(const ZyGeImpCompositeCurve3d& c, const ZyGeImpInterval& range,
                 std::vector<Covered>& out, const ZyGeTol& tol) {
  // An initial last below first makes the loop empty unless getIntervalCurves sets the indices.
  int first = 0, last = -1;
  ZyGeImpInterval firstRange, lastRange;
  ZyGePoint3d sp, fs, ep, le;
  if (!c.getIntervalCurves(range, first, last, firstRange, lastRange, sp, fs, ep, le, tol)) {
    return false;
  }
  for (int k = first; k <= last; ++k) {
    ZyGeImpCurve3d* piece = c.curve(k);
    if (piece == nullptr) continue;
    Covered cv{piece, k, ownInterval(*piece), false, ZyGePoint3d(), ZyGePoint3d(), false};
    const ZyGeImpInterval own = cv.range;
    // With a range inside a single piece, first equals last and this branch wins, so firstRange is
    // the one used. Pieces between the two ends keep their whole interval.
    if (k == first) {
      cv.range = firstRange;
    } else if (k == last) {
      cv.range = lastRange;
    }
    // The range takes over the piece's own tolerance, so that it brings no other one into the
    // comparison below or later into setInterval.
    cv.range.setTolerance(own.tolerance());
    cv.narrow = cv.range != own;
    cv.skip = isInvalidArc(*piece);
    // The box is taken over the covered part, not the whole piece, so a long end piece is not
    // paired with curves that meet just its uncovered part.
    piece->boundBlock(3, cv.range, true).getMinMaxPoints(cv.lo, cv.hi);
    out.push_back(cv);
  }
  return true;
}

// The comparisons are strict, so boxes that merely touch still count as meeting: x spans 0 to 1
// and 1 to 2 give 1 > 1, which is false. A NaN bound also compares false and keeps the pair rather
// than dropping it.
bool boxesDisjoint(const Covered& p, const Covered& q) {
  return p.lo.x > q.hi.x || q.lo.x > p.hi.x || p.lo.y > q.hi.y || q.lo.y > p.hi.y ||
         p.lo.z > q.hi.z || q.lo.z > p.hi.z;
}

// x is the sweep axis and has to be finite. An infinite y or z still compares properly and passes;
// a NaN on any axis sends the whole call to the double loop.
bool finiteBox(const Covered& c) {
  return std::isfinite(c.lo.x) && std::isfinite(c.hi.x) && !std::isnan(c.lo.y) &&
         !std::isnan(c.hi.y) && !std::isnan(c.lo.z) && !std::isnan(c.hi.z);
}

// The pairs (i, j) of pieces whose boxes meet, in ascending order (j >= i
// for a self-intersection, whose pairs include every (i, i)). Boxes are
// swept along x: each box, as it opens, meets the boxes of the other side
// still open, so that chains of many short pieces cost about n log n
// rather than n^2 box tests. Boxes that are not finite in x go through the
// plain double loop.
std::vector<std::pair<int, int>> candidatePairs(const std::vector<Covered>& pieces1,
                                                const std::vector<Covered>& pieces2, bool isSelf) {
  const int n1 = static_cast<int>(pieces1.size());
  const int n2 = static_cast<int>(pieces2.size());
  std::vector<std::pair<int, int>> pairs;
  bool finite = true;
  for (const Covered& c : pieces1) finite = finite && finiteBox(c);
  for (const Covered& c : pieces2) finite = finite && finiteBox(c);
  if (!finite) {
    // The two loops already yield ascending pairs, including each (i, i) for a self-intersection,
    // so this way out needs no sort.
    for (int i = 0; i < n1; ++i)
      for (int j = isSelf ? i : 0; j < n2; ++j)
        if (!boxesDisjoint(pieces1[i], pieces2[j])) pairs.emplace_back(i, j);
    return pairs;
  }
  struct Event {
    double x;
    int side;
    int index;
  };
  // One event per box, for its opening at lo.x. Closings have no event: a box is found to have
  // closed when a later one looks through the open list.
  std::vector<Event> events;
  events.reserve(static_cast<std::size_t>(n1) + (isSelf ? 0 : n2));
  for (int i = 0; i < n1; ++i) events.push_back(Event{pieces1[i].lo.x, 0, i});
  if (!isSelf)
    for (int j = 0; j < n2; ++j) events.push_back(Event{pieces2[j].lo.x, 1, j});
  // Ties are broken by side and index, which makes the order total and the sweep repeatable. A NaN
  // in x would break the ordering std::sort relies on, hence the check above.
  std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.x < b.x ||
           (a.x == b.x && (a.side < b.side || (a.side == b.side && a.index < b.index)));
  });
  std::vector<int> open[2];
  for (const Event& e : events) {
    const Covered& box = e.side == 0 ? pieces1[e.index] : pieces2[e.index];
    // A self-intersection has one side, so boxes are tested against, and later pushed onto, the
    // same list open[0].
    std::vector<int>& others = open[isSelf ? 0 : 1 - e.side];
    const std::vector<Covered>& otherPieces = (isSelf || e.side == 1) ? pieces1 : pieces2;
    for (std::size_t k = 0; k < others.size();) {
      const Covered& o = otherPieces[others[k]];
      // Events come in ascending x, so a box that ended before this one opens cannot meet any
      // later one either. It is overwritten by the last entry, and k stays put so that the moved
      // entry is tested too. A box ending exactly at e.x is kept.
      if (o.hi.x < e.x) {
        others[k] = others.back();
        others.pop_back();
        continue;
      }
      if (!boxesDisjoint(box, o)) {
        // Back to (pieces1, pieces2) order whichever side opened last. In a self-intersection both
        // indices come from one list, so they are swapped into i < j and each pair appears once.
        int i = e.side == 0 ? e.index : others[k];
        int j = e.side == 0 ? others[k] : e.index;
        if (isSelf && i > j) std::swap(i, j);
        pairs.emplace_back(i, j);
      }
      ++k;
    }
    // Pushed after the scan, so a box does not meet itself here; the (i, i) pairs of a
    // self-intersection are added separately below.
    open[e.side].push_back(e.index);
  }
  if (isSelf)
    for (int i = 0; i < n1; ++i) pairs.emplace_back(i, i);
  // The worker depends on this order: it takes all pairs with the same i as one run and narrows
  // piece i once for that run.
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

// Whether pieces j follows piece i in a chain of n covered pieces.
bool neighbours(int i, int j, int n) {
  // Takes list positions, not composite indices. First and last count as neighbours whether or not
  // the chain is closed: with n = 4, (0, 3) is accepted. The caller therefore also asks for a
  // continuity link.
  return j == i + 1 || (i == 0 && j == n - 1) || (i == n - 1 && j == 0);
}

bool inList(const ZyArray<int>& list, int v) { return list.find(v) >= 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Entry points

bool ZyGeImpCompositeCurve3d::intersectWith(const ZyGeImpCurve3d& other, const ZyGeVector3d& normal,
                                            ZyGeCurveIntData& data, const ZyGeTol& tol) const {
  // Uses the current intervals of both curves as the ranges; the result is that of the worker with
  // those two ranges.
  ZyGeImpInterval interval2;
  other.getInterval(interval2, false, false);
  return intersectWith(other, m_interval, interval2, normal, data, tol);
}

bool ZyGeImpCompositeCurve3d::intersectWith(const ZyGeImpInterval& range1,
                                            const ZyGeImpInterval& range2,
                                            const ZyGeVector3d& normal, ZyGeCurveIntData& data,
                                            const ZyGeTol& tol) const {
  // The worker treats this as a self-intersection only when the two ranges are equal; otherwise
  // the ranges act like two separate curves that happen to share pieces.
  return intersectWith(*this, range1, range2, normal, data, tol);
}

bool ZyGeImpCompositeCurve3d::intersectSelf(ZyGeCurveIntData& data, const ZyGeVector3d& normal,
                                            double distance, const ZyGeTol& tol) const {
  // A nonzero distance is left to the base class. Zero passes this curve as its own partner, which
  // the worker recognises by address and equal range.
  if (distance != 0.0) return ZyGeImpCurve3d::intersectSelf(data, normal, distance, tol);
  return intersectWith(*this, normal, data, tol);
}

// ---------------------------------------------------------------------------
// The worker

namespace {

// Everything one call gathers before the results go into the caller's record
// (which may be order-reversed): the record in this composite's order and,
// per point and overlap, the pieces that found it.
struct Gathered {
  ZyGeCurveIntData record;
  // These run parallel to the record's points: entry k names the pieces that found point k, so
  // adding, swapping or removing a point has to be done in all three places. The same holds for
  // the overlap lists, which only grow.
  ZyArray<int> pointPiece1, pointPiece2;
  ZyArray<int> overlapPiece1, overlapPiece2;
};

}  // namespace

bool ZyGeImpCompositeCurve3d::intersectWith(const ZyGeImpCurve3d& other,
                                            const ZyGeImpInterval& range1,
                                            const ZyGeImpInterval& range2,
                                            const ZyGeVector3d& normal, ZyGeCurveIntData& data,
                                            const ZyGeTol& tol) const {
  // Cleared before any early return, so a false result does not leave points of an earlier call
  // behind.
  data.reset();
  try {
    const bool isSelf = &other == this && range1 == range2;
    std::vector<Covered> pieces1;
    if (!coverPieces(*this, range1, pieces1, tol)) return false;

    // The other side: a composite's covered pieces, or a one-piece wrapper
    // around any other curve (a segment standing in for an unbounded line).
    const ZyGeImpCompositeCurve3d* other2 = nullptr;
    ZyGeImpCompositeCurve3d* wrapper = nullptr;
    ZyGeImpLinearEnt3d segment;
    const ZyGeImpLinearEnt3d* line = nullptr;
    struct WrapperGuard {
      // Held by reference because the wrapper is created later. Deleting it while still null does
      // nothing, so the guard also serves when the other curve is a composite.
      ZyGeImpCompositeCurve3d*& w;
      ~WrapperGuard() { delete w; }
    } wrapperGuard{wrapper};
    std::vector<Covered> pieces2;
    // Set when both sides hold the very same piece objects in the same order over equal ranges. It
    // decides whether a joint that coincides with itself is dropped.
    bool identical = false;
    if (!other.isKindOf(ZyGe::kCompositeCurve3d, false)) {
      const ZyGeImpCurve3d* stand = &other;
      const ZyGeImpInterval otherInterval = ownInterval(other);
      // One missing bound is enough, so a ray is cut to a segment as well.
      if (other.isKindOf(ZyGe::kLinearEnt3d, false) &&
          !(otherInterval.isBoundedBelow() && otherInterval.isBoundedAbove())) {
        line = static_cast<const ZyGeImpLinearEnt3d*>(&other);
        ZyGeImpBoundBlock3d box = boundBlock(3, range1, true);
        box.swell(kLineBoxGrowth);
        // When the line yields no segment in the grown box, the call ends with the empty record.
        if (!box.trimLine(*line, segment, tol.pointTol)) return false;
        // A segment of the line's dimension (a 2D line's pieces stay 2D).
        segment.entityTag =
            static_cast<std::int16_t>(line->entityTag < 0 ? -ZyGe::kLineSeg2d : ZyGe::kLineSeg3d);
        stand = &segment;
      }
      ZyArray<void*> one(1);
      one.append(const_cast<ZyGeImpCurve3d*>(stand));
      wrapper = new ZyGeImpCompositeCurve3d(one, false);
      // A curve degenerate to a point leaves the wrapper without a piece.
      if (wrapper->numCurves() == 0) return false;
      ZyGeImpCurve3d* only = wrapper->curve(0);
      // The single piece is covered whole and marked as not narrowed, so the pair loop does not
      // change its interval.
      Covered cv{only, 0, ownInterval(*only), false, ZyGePoint3d(), ZyGePoint3d(), false};
      cv.skip = isInvalidArc(*only);
      only->boundBlock(3, cv.range, true).getMinMaxPoints(cv.lo, cv.hi);
      pieces2.push_back(cv);
      other2 = wrapper;
    } else {
      other2 = static_cast<const ZyGeImpCompositeCurve3d*>(&other);
      if (isSelf) {
        // The same list on both sides makes position i mean the same piece in either role, which
        // the (i, i) pairs and the neighbour test rely on.
        pieces2 = pieces1;
      } else if (!coverPieces(*other2, range2, pieces2, tol)) {
        return false;
      }
      identical = other2->numCurves() == numCurves() && range1 == range2;
      // Pieces are compared by address, not by shape, and the loop stops at the first difference.
      for (int k = 0; identical && k < numCurves(); ++k) identical = curve(k) == other2->curve(k);
    }

    Gathered g;
    // Declared after the wrapper guard and so destroyed before it: intervals are put back while
    // the curves still exist, also when an exception or a user break leaves the loop.
    IntervalRestorer restorer;
    const int n1 = static_cast<int>(pieces1.size());
    const std::vector<std::pair<int, int>> pairs = candidatePairs(pieces1, pieces2, isSelf);
    std::size_t at = 0;
    bool spent = false;
    // Each pass handles the run of pairs sharing one i. The inner loop moves the shared position
    // on, and the outer one picks up where the next i begins.
    while (at < pairs.size() && !spent) {
      const int i = pairs[at].first;
      const Covered& P = pieces1[i];
      std::size_t pSlot = static_cast<std::size_t>(-1);
      bool pNarrowed = false;
      for (; at < pairs.size() && pairs[at].first == i; ++at) {
        const int j = pairs[at].second;
        const Covered& Q = pieces2[j];
        ZyGeImpCurve3d* p = P.curve;
        ZyGeImpCurve3d* q = Q.curve;
        if (P.skip || Q.skip) continue;
        // A line or arc has no crossing with itself. Other kinds of curve go on to the search
        // below even when both sides are the same object.
        if (p == q && isLineOrArc(*p)) continue;
        // Two lines or arcs that join smoothly would meet just at the joint they share, which is
        // no crossing of the chain. The link may be stored on either piece, so both directions are
        // asked.
        if (isSelf && neighbours(i, j, n1) && isLineOrArc(*p) && isLineOrArc(*q) &&
            (p->linked(*q, kLinkG1Continuity) || q->linked(*p, kLinkG1Continuity))) {
          continue;
        }
        // Done at the first pair that gets this far and kept for the rest of the run, while Q is
        // narrowed and given back pair by pair.
        if (P.narrow && !pNarrowed) {
          pSlot = restorer.narrow(p, P.range);
          pNarrowed = true;
        }
        // When both sides are the same curve object its interval can hold one range only, so Q is
        // not narrowed over P; the call for that case passes both ranges explicitly.
        const bool qNarrowed = q != p && Q.narrow;
        const std::size_t qSlot = qNarrowed ? restorer.narrow(q, Q.range) : 0;

        // Each pair is charged to a caller's shared allowance (the
        // searches below charge their own work as well); once that is
        // spent the remaining pairs are not looked at.
        if (!zyge_search_work::charge(zyge_search_work::kCandidateUnits)) {
          // This way out bypasses the release after the search, so Q is given back here. P is
          // released below the inner loop, and what was found so far is kept, marked as
          // unresolved.
          if (qNarrowed) restorer.release(qSlot);
          g.record.setUnresolved(true);
          spent = true;
          break;
        }
        ZyGeCurveIntData temp;
        // Three cases: two different curves, one piece against itself over one range, and one
        // piece shared by two different ranges of the composite.
        if (p != q) {
          static_cast<void>(p->intersectWith(*q, normal, temp, tol));
        } else if (isSelf) {
          static_cast<void>(p->intersectSelf(temp, normal, 0.0, tol));
        } else {
          static_cast<void>(p->intersectWith(P.range, Q.range, normal, temp, tol));
        }
        if (qNarrowed) restorer.release(qSlot);
        // An interruption discards everything found so far. Q already has its interval back at
        // this point, and P gets its own from the restorer's destructor.
        if (userBreak()) {
          data.reset();
          return false;
        }
        if (temp.isUnresolved()) g.record.setUnresolved(true);

        for (int k = 0; k < temp.numIntPoints(); ++k) {
          double t1 = 0.0, t2 = 0.0;
          int c1 = 0, c2 = 0;
          temp.getIntParams(k, t1, t2);
          temp.getIntConfigs(k, c1, c2);
          // Points keep the pieces' local parameters for now, because the joint repair compares
          // them with the piece ends and evaluates tangents there.
          g.record.addIntPoint(temp.intPnt(k), t1, t2, c1, c2, temp.intTol(k));
          g.pointPiece1.append(P.index);
          g.pointPiece2.append(Q.index);
        }
        for (int k = 0; k < temp.numOverlap(); ++k) {
          ZyGeImpInterval r1(kIntervalTol), r2(kIntervalTol);
          ZyGePoint3d start, end;
          bool same = true;
          temp.getOverlap(k, r1, r2, start, end, same);
          // Unlike points, overlaps are turned into global parameters at once. An open end takes
          // the piece's bound, read while P is still narrowed, so it stops at the range asked for.
          const ZyGeImpInterval own1 = ownInterval(*p);
          const double a1 = r1.isBoundedBelow() ? r1.lowerBound() : own1.lowerBound();
          const double b1 = r1.isBoundedAbove() ? r1.upperBound() : own1.upperBound();
          const ZyGeImpInterval g1 =
              boundedRange(localToGlobalParam(a1, P.index), localToGlobalParam(b1, P.index));
          ZyGeImpInterval g2 = r2;
          // With a wrapper the second range stays in the parameters of its single piece; a segment
          // that stands in for a line is mapped to the line at the very end.
          if (wrapper == nullptr) {
            const ZyGeImpInterval own2 = ownInterval(*q);
            const double a2 = r2.isBoundedBelow() ? r2.lowerBound() : own2.lowerBound();
            const double b2 = r2.isBoundedAbove() ? r2.upperBound() : own2.upperBound();
            g2 = boundedRange(other2->localToGlobalParam(a2, Q.index),
                              other2->localToGlobalParam(b2, Q.index));
          }
          g.record.addOverlap(g1, g2, start, end, same);
          g.overlapPiece1.append(P.index);
          g.overlapPiece2.append(Q.index);
        }
      }
      if (pNarrowed) restorer.release(pSlot);
    }

    // ---- Joint repair -------------------------------------------------------------
    ZyGeCurveIntData& rec = g.record;
    ZyArray<void*> lo1s, up1s, lo2s, up2s;
    // Moves the last point into slot k and drops the end, in the record and both piece lists
    // together. The order of the points from k on changes, so a caller that removes the point it
    // is looking at must look at slot k again.
    const auto removePoint = [&](int k) {
      const int last = rec.numIntPoints() - 1;
      if (k != last) {
        rec.swapIntPoint(k, last);
        g.pointPiece1.swap(k, last);
        g.pointPiece2.swap(k, last);
      }
      rec.removeIntPoint(last);
      g.pointPiece1.removeAt(g.pointPiece1.length() - 1);
      g.pointPiece2.removeAt(g.pointPiece2.length() - 1);
    };
    const bool wrapped = wrapper != nullptr;
    int k = 0;
    // Points below k are finished, with final parameters and an entry in each of the four piece
    // lists; points from k on still have local parameters and the configurations of their own
    // pair.
    while (k < rec.numIntPoints()) {
      const ZyGePoint3d pk = rec.intPnt(k);
      double t1 = 0.0, t2 = 0.0;
      rec.getIntParams(k, t1, t2);
      const int i1 = g.pointPiece1[k];
      const int i2 = g.pointPiece2[k];
      double tLo1 = t1, tUp1 = t1, tLo2 = t2, tUp2 = t2;
      ZyGeImpCurve3d* lo1 = curve(i1);
      ZyGeImpCurve3d* up1 = lo1;
      ZyGeImpCurve3d* lo2 = other2->curve(i2);
      ZyGeImpCurve3d* up2 = lo2;
      getLowerAndUpperPoints(i1, pk, t1, tLo1, lo1, tUp1, up1, tol);
      other2->getLowerAndUpperPoints(i2, pk, t2, tLo2, lo2, tUp2, up2, tol);

      int c1 = 0, c2 = 0;
      rec.getIntConfigs(k, c1, c2);
      // Away from a joint the incoming and outgoing pieces are the same on both curves, and the
      // configuration found by the pair already holds for the chains.
      const bool atJoint = !(lo1 == up1 && lo2 == up2);
      if (atJoint && identical && lo1 == lo2 && up1 == up2) {
        // A joint meeting itself.
        removePoint(k);
        // k is not advanced, since another point may now sit in this slot.
        continue;
      }
      ZyArray<int> duplicates;
      if (atJoint) {
        // Overlaps ending (L) or beginning (H) here on the pieces at the joint.
        bool L = false, H = false, d = true;
        const int numOv = rec.numOverlap();
        for (int m = 0; m < numOv; ++m) {
          ZyGeImpInterval r1(kIntervalTol), r2(kIntervalTol);
          ZyGePoint3d s, e;
          bool same = true;
          rec.getOverlap(m, r1, r2, s, e, same);
          // In a self-intersection an overlap is stored once, but either of its two pieces may be
          // the one at this joint, so the second pass reads it with the roles exchanged.
          for (int pass = 0; pass < (isSelf ? 2 : 1); ++pass) {
            const int ip = pass == 0 ? g.overlapPiece1[m] : g.overlapPiece2[m];
            const int iq = pass == 0 ? g.overlapPiece2[m] : g.overlapPiece1[m];
            const ZyGeImpInterval& first = pass == 0 ? r1 : r2;
            ZyGeImpCurve3d* pc = curve(ip);
            ZyGeImpCurve3d* qc = pass == 0 ? other2->curve(iq) : curve(iq);
            double sc = 1.0, local = 0.0;
            // An overlap ending here lies on this curve's incoming piece. Run in the same
            // direction, the other curve also arrives on its incoming piece; run the opposite way,
            // it departs on its outgoing one. The range's upper end must also evaluate to the
            // joint, as the overlap may stop earlier.
            if (pc == lo1 && ((qc == lo2 && same) || (qc == up2 && !same))) {
              globalToLocalIParam(first.upperBound(), ip, sc, local);
              if (lo1->evalPoint(local).isEqualTo(pk, tol)) {
                L = true;
                d = same;
              }
            }
            // The mirror case: the overlap starts at the joint on the outgoing piece, so its lower
            // end is tested.
            if (pc == up1 && ((qc == up2 && same) || (qc == lo2 && !same))) {
              globalToLocalIParam(first.lowerBound(), ip, sc, local);
              if (up1->evalPoint(local).isEqualTo(pk, tol)) {
                H = true;
                d = same;
              }
            }
          }
        }
        // The same meeting found by the other pairs of pieces at the joint;
        // the point's own record leads the list.
        duplicates.append(k);
        // Only later points are searched, since earlier ones have already absorbed their
        // duplicates. Running downwards lists them in descending order, which the removal needs:
        // from a list k, 9, 6, removing 9 refills slot 9 and leaves 6 valid.
        for (int m = rec.numIntPoints() - 1; m > k; --m) {
          ZyGeImpCurve3d* a = curve(g.pointPiece1[m]);
          ZyGeImpCurve3d* b = other2->curve(g.pointPiece2[m]);
          if ((a == lo1 || a == up1) && (b == lo2 || b == up2) &&
              rec.intPnt(m).isEqualTo(pk, tol)) {
            duplicates.append(m);
          }
        }
        // Answers whether a piece at the joint runs on the left of the chain that comes in over A
        // and goes out over B. Configurations found by the pairs are reused, so this has to run
        // before point k is overwritten and its duplicates are removed.
        const auto left = [&](const ZyGeImpCompositeCurve3d& self, double t, ZyGeImpCurve3d* piece,
                              bool incoming, double tA, ZyGeImpCurve3d* A, double tB,
                              ZyGeImpCurve3d* B) {
          return self.configLeft(*other2, rec, duplicates, g.pointPiece1, g.pointPiece2, t, piece,
                                 incoming, tA, A, tB, B, normal, tol);
        };
        if (L && H) {
          c1 = c2 = ZyGe::kXInOverlapOutOverlap;
        } else if (H) {
          const bool l1 = left(*this, tLo1, lo1, true, tLo2, lo2, tUp2, up2);
          c1 = l1 ? ZyGe::kXInLeftOutOverlap : ZyGe::kXInRightOutOverlap;
          // With opposite directions left and right turn round. Let this curve run east along the
          // overlap and the other west: coming in from the south is on the other's left, and the
          // other then departs to the north, which is this curve's left, hence out left.
          if (l1) {
            c2 = d ? ZyGe::kXInRightOutOverlap : ZyGe::kXInOverlapOutLeft;
          } else {
            c2 = d ? ZyGe::kXInLeftOutOverlap : ZyGe::kXInOverlapOutRight;
          }
        } else if (L) {
          const bool l2 = left(*this, tUp1, up1, false, tLo2, lo2, tUp2, up2);
          // The same reasoning for an overlap that ends here: this curve's outgoing side gives the
          // other's outgoing side when they run the same way, and its incoming side when they do
          // not.
          c1 = l2 ? ZyGe::kXInOverlapOutLeft : ZyGe::kXInOverlapOutRight;
          if (l2) {
            c2 = d ? ZyGe::kXInOverlapOutRight : ZyGe::kXInLeftOutOverlap;
          } else {
            c2 = d ? ZyGe::kXInOverlapOutLeft : ZyGe::kXInRightOutOverlap;
          }
        } else {
          const bool l1 = left(*this, tLo1, lo1, true, tLo2, lo2, tUp2, up2);
          const bool l2 = left(*this, tUp1, up1, false, tLo2, lo2, tUp2, up2);
          if (l1 && l2) {
            c1 = ZyGe::kXInLeftOutLeft;
          } else if (l1) {
            c1 = ZyGe::kXInLeftOutRight;
          } else if (l2) {
            c1 = ZyGe::kXInRightOutLeft;
          } else {
            c1 = ZyGe::kXInRightOutRight;
          }
          // A crossing fixes the other curve's configuration as its mirror: if this curve passes
          // from left to right of it, it passes from right to left of this one.
          if (c1 == ZyGe::kXInLeftOutRight) {
            c2 = ZyGe::kXInRightOutLeft;
          } else if (c1 == ZyGe::kXInRightOutLeft) {
            c2 = ZyGe::kXInLeftOutRight;
          } else {
            // When the curves only touch, the side seen from the other curve depends on whether
            // they run the same way, so it is asked for. One branch is enough, because the other
            // curve stays on one side.
            const bool l3 = left(*this, tLo2, lo2, true, tLo1, lo1, tUp1, up1);
            c2 = l3 ? ZyGe::kXInLeftOutLeft : ZyGe::kXInRightOutRight;
          }
        }
      }

      const double g1 = localToGlobalParam(t1, i1);
      const double g2 = wrapped ? t2 : other2->localToGlobalParam(t2, i2);
      rec.setIntPoint(k, pk, g1, g2, c1, c2, tol.pointTol);
      // Entry k of the lists is appended in the same step as point k is finished, which keeps them
      // parallel. The duplicates removed next all lie above k and have no entries yet.
      lo1s.append(lo1);
      up1s.append(up1);
      lo2s.append(lo2);
      up2s.append(up2);
      // The duplicates, in descending order, after the point's own entry.
      for (int m = 1; m < duplicates.length(); ++m) removePoint(duplicates[m]);
      ++k;
    }
    // Comes after the loop because overlap ranges are built straight from the points' final
    // parameters, and before the copy so that the caller gets the merged result.
    findOverlapFromIntersections(*const_cast<ZyGeImpCompositeCurve3d*>(other2), rec, lo1s, up1s,
                                 lo2s, up2s, tol);

    // ---- Into the caller's record -----------------------------------------------------
    // Parameters on the segment that stood in for a line become the line's.
    const auto onLine = [&](double t) {
      return line != nullptr ? line->paramOf(segment.evalPoint(t), ZyGeContext::gTol) : t;
    };
    for (int m = 0; m < rec.numIntPoints(); ++m) {
      double t1 = 0.0, t2 = 0.0;
      int c1 = 0, c2 = 0;
      rec.getIntParams(m, t1, t2);
      rec.getIntConfigs(m, c1, c2);
      data.addIntPoint(rec.intPnt(m), t1, onLine(t2), c1, c2, rec.intTol(m));
    }
    for (int m = 0; m < rec.numOverlap(); ++m) {
      ZyGeImpInterval r1(kIntervalTol), r2(kIntervalTol);
      ZyGePoint3d s, e;
      bool same = true;
      rec.getOverlap(m, r1, r2, s, e, same);
      if (line != nullptr) {
        const double a = onLine(r2.lowerBound());
        const double b = onLine(r2.upperBound());
        // The line's parameter may run against the segment's, so the mapped ends are sorted again.
        r2 = boundedRange(std::min(a, b), std::max(a, b));
      }
      data.addOverlap(r1, r2, s, e, same);
    }
    if (rec.isUnresolved()) data.setUnresolved(true);
    // False does not by itself mean a complete search: with nothing found but work left undone,
    // the record is still marked unresolved.
    return data.numIntPoints() > 0 || data.numOverlap() > 0;
  } catch (...) {
    // Memory ran out somewhere in the pieces' work; nothing half-done stays.
    data.reset();
    return false;
  }
}

// ---------------------------------------------------------------------------
// Joint repair

void ZyGeImpCompositeCurve3d::getLowerAndUpperPoints(int i, const ZyGePoint3d& p, double t,
                                                     double& tLower, ZyGeImpCurve3d*& lower,
                                                     double& tUpper, ZyGeImpCurve3d*& upper,
                                                     const ZyGeTol& tol) const {
  // An unusable index leaves all four outputs as they were, so the caller sets them to the piece
  // and its parameter beforehand.
  const int n = numCurves();
  if (n == 0 || i < 0 || i >= n) return;
  ZyGeImpCurve3d* piece = curve(i);
  ZyGeImpInterval interval;
  ZyGePoint3d S, E;
  piece->getInterval(interval, S, E);
  const double a = interval.lowerBound();
  const double b = interval.upperBound();
  lower = piece;
  tLower = t;
  upper = piece;
  tUpper = t;
  // On a closed piece p matches both ends, and the parameter decides: on 0 to 10, t = 0 gives 0 <
  // 10 and picks the previous piece, while the test for the next one, 10 < 0, fails. A parameter
  // exactly in the middle picks neither.
  if (p.isEqualTo(S, tol) && t - a < b - t) {
    ZyGeImpCurve3d* prev = curve(i > 0 ? i - 1 : n - 1);
    const double end = ownInterval(*prev).upperBound();
    // Inside the chain the previous piece is taken as adjoining. From piece 0 back to the last one
    // the ends are compared, since the chain may be open. A lone closed piece gets itself as
    // neighbour, so lower and upper remain the same curve.
    if (i > 0 || prev->evalPoint(end).isEqualTo(S, tol)) {
      lower = prev;
      tLower = end;
    }
  }
  if (p.isEqualTo(E, tol) && b - t < t - a) {
    ZyGeImpCurve3d* next = curve(i < n - 1 ? i + 1 : 0);
    const double start = ownInterval(*next).lowerBound();
    if (i < n - 1 || next->evalPoint(start).isEqualTo(E, tol)) {
      upper = next;
      tUpper = start;
    }
  }
}

// Tells whether the piece lies on the left of the other chain at a joint. If the chain's branches
// leave the joint in different directions, the branch nearest in angle decides; if they leave in
// the same direction, curvatures do. A null piece gives false, the same answer as right.
bool ZyGeImpCompositeCurve3d::configLeft(const ZyGeImpCompositeCurve3d& other,
                                         const ZyGeCurveIntData& data,
                                         const ZyArray<int>& duplicates,
                                         const ZyArray<int>& pieceIndices,
                                         const ZyArray<int>& otherPieceIndices, double t,
                                         ZyGeImpCurve3d* piece, bool incoming, double tA,
                                         ZyGeImpCurve3d* otherA, double tB, ZyGeImpCurve3d* otherB,
                                         const ZyGeVector3d& normal, const ZyGeTol& tol) const {
  if (piece == nullptr || otherA == nullptr || otherB == nullptr) return false;
  ZyGeImpPointOnCurve3d cursor(*piece, t, false);
  ZyGeImpPointOnCurve3d cursorA(*otherA, tA, false);
  ZyGeImpPointOnCurve3d cursorB(*otherB, tB, false);
  ZyGeVector3d T = cursor.deriv(1);
  // The incoming tangent is reversed, as is that of the other chain's incoming branch below, so
  // that all three directions point away from the joint and can be compared by angle.
  if (incoming) T = -T;
  const ZyGeVector3d TA = cursorA.deriv(1);
  const ZyGeVector3d TB = cursorB.deriv(1);
  const ZyGeTol& g = ZyGeContext::gTol;
  const ZyGeVector3d u = T.normal(g);
  const ZyGeVector3d a = (-TA).normal(g);
  const ZyGeVector3d b = TB.normal(g);

  if (!a.isEqualTo(b, tol)) {
    // The branch at the smaller angle bounds the side the piece is on. With u = (1, 0), a = (0, 1)
    // and b = (0.8, 0.6) the products are 0 and 0.8, so B is used; a tie also goes to B.
    const bool takeA = u.dotProduct(a) > u.dotProduct(b);
    ZyGeImpCurve3d* branch = takeA ? otherA : otherB;
    ZyGeImpPointOnCurve3d& branchCursor = takeA ? cursorA : cursorB;
    int config = 0;
    for (int m = 0; m < duplicates.length() && config == 0; ++m) {
      const int r = duplicates[m];
      if (r < 0 || r >= pieceIndices.length() || r >= otherPieceIndices.length()) continue;
      ZyGeImpCurve3d* mine = curve(pieceIndices[r]);
      ZyGeImpCurve3d* theirs = other.curve(otherPieceIndices[r]);
      int c1 = 0, c2 = 0;
      data.getIntConfigs(r, c1, c2);
      // A pair search may already have classified exactly this piece against this branch. In a
      // reversed record, where the piece belongs to the second curve, the second configuration is
      // the one that describes it.
      if (mine == piece && theirs == branch) {
        config = c1;
      } else if (theirs == piece && mine == branch) {
        config = c2;
      }
      // Zero stands for not found yet, so an unresolved entry lets the search go on and finally
      // falls back to a fresh classification at the two cursors.
      if (config == ZyGe::kXUnresolved) config = 0;
    }
    if (config == 0) config = ZyGeCurveIntersection::config(branchCursor, cursor, normal, tol);
    // Only half of the configuration applies: an incoming piece reads the side before the point,
    // an outgoing one the side after it.
    if (incoming) {
      return config == ZyGe::kXInLeftOutRight || config == ZyGe::kXInLeftOutLeft ||
             config == ZyGe::kXInLeftOutOverlap;
    }
    return config == ZyGe::kXInRightOutLeft || config == ZyGe::kXInLeftOutLeft ||
           config == ZyGe::kXInOverlapOutLeft;
  }

  // The other curve turns back on itself here: the sharper of its two
  // branches bounds the side the piece lies on.
  double k = 0.0, kA = 0.0, kB = 0.0;
  ZyGeVector3d N, NA, NB;
  // Where no curvature can be had, the piece counts as straight.
  if (!cursor.curvature(k, N)) k = 0.0;
  if (!cursorA.curvature(kA, NA)) kA = 0.0;
  if (!cursorB.curvature(kB, NB)) kB = 0.0;
  const bool sharperA = kA > kB;
  const ZyGeVector3d& Nstar = sharperA ? NA : NB;
  const ZyGeVector3d& Tstar = sharperA ? TA : TB;
  const double kmin = std::min(kA, kB);
  const double kmax = std::max(kA, kB);
  // True when the sharper branch bends to the left of its travel, seen against the normal: tangent
  // (1, 0, 0), curvature direction (0, 1, 0) and normal (0, 0, 1) give 1. This is the answer for a
  // piece outside the narrow space between the branches; inside it the answer flips.
  const bool s = Tstar.crossProduct(Nstar).dotProduct(normal) > 0.0;
  // The branches bend to opposite sides. A piece leaving along them is between them unless it
  // bends more than the branch on its own side: with kA = 0.5, kB = 0.2, k = 0.3 and N towards NA,
  // 0.3 > 0.5 fails and the result is !s.
  if (NA.dotProduct(NB) < 0.0) {
    if (T.isCodirectionalTo(TB, tol)) {
      const double kPrime = N.dotProduct(NA) > 0.0 ? kA : kB;
      return k > kPrime ? s : !s;
    }
    return s;
  }
  // Both branches bend the same way, so the piece is between them when its curvature is: for 0.2
  // and 0.5, k = 0.3 flips the answer and k = 0.7 keeps s.
  if (T.isCodirectionalTo(TB, tol) && N.dotProduct(Nstar) > 0.0) {
    return s != (kmin <= k && k <= kmax);
  }
  return s;
}

// Replaces one half of a configuration by overlap and keeps the other: the incoming half if the
// overlap lies before the point, else the outgoing one. In left, out right becomes in overlap, out
// right; a second call for the other half makes it overlap on both sides. Values without a case
// stay as they are.
void ZyGeImpCompositeCurve3d::setConfigOverlap(ZyGe::ZyGeXConfig& config, bool overlapBefore) {
  using namespace ZyGe;
  if (overlapBefore) {
    switch (config) {
      case kXInRightOutLeft:
      case kXInLeftOutLeft:
      case kXInPointOutLeft:
        config = kXInOverlapOutLeft;
        break;
      case kXInLeftOutRight:
      case kXInRightOutRight:
      case kXInPointOutRight:
        config = kXInOverlapOutRight;
        break;
      case kXInLeftOutOverlap:
      case kXInRightOutOverlap:
        config = kXInOverlapOutOverlap;
        break;
      default:
        break;
    }
    return;
  }
  switch (config) {
    case kXInLeftOutRight:
    case kXInLeftOutLeft:
      config = kXInLeftOutOverlap;
      break;
    case kXInRightOutLeft:
    case kXInRightOutRight:
      config = kXInRightOutOverlap;
      break;
    case kXInOverlapOutLeft:
    case kXInOverlapOutRight:
    case kXOverlapMarkA:
    case kXOverlapMarkB:
      config = kXInOverlapOutOverlap;
      break;
    default:
      break;
  }
}

// Looks for a point i where this curve sets out on a line and a point j where it arrives at that
// line's end, with both points on one common line of the other curve. The stretch between them
// becomes an overlap, the two end points are reclassified and crossings inside the stretch are
// removed. The four lists must be parallel to the points.
void ZyGeImpCompositeCurve3d::findOverlapFromIntersections(
    ZyGeImpCompositeCurve3d& /*other*/, ZyGeCurveIntData& data, ZyArray<void*>& lower,
    ZyArray<void*>& upper, ZyArray<void*>& otherLower, ZyArray<void*>& otherUpper,
    const ZyGeTol& tol) const {
  const int n = data.numIntPoints();
  if (lower.length() < n || upper.length() < n || otherLower.length() < n ||
      otherUpper.length() < n) {
    return;
  }
  const auto isLine = [](void* c) {
    return c != nullptr && asCurve(c)->isKindOf(ZyGe::kLinearEnt3d, false);
  };
  const ZyGeTol& g = ZyGeContext::gTol;
  ZyArray<int> removals;  // descending, without repeats
  // The points whose lower piece (on either curve) is a given piece, found
  // by a sorted index rather than a scan of every point for every point.
  std::vector<std::pair<void*, int>> byLower;
  byLower.reserve(2 * static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    byLower.emplace_back(lower[j], j);
    // A point whose two lower pieces are the same curve is entered once, so it does not come up
    // twice as a candidate.
    if (otherLower[j] != lower[j]) byLower.emplace_back(otherLower[j], j);
  }
  std::sort(byLower.begin(), byLower.end());
  std::vector<int> candidates;
  for (int i = 0; i < n; ++i) {
    ZyGe::ZyGeXConfig ci1, ci2;
    data.getIntConfigs(i, ci1, ci2);
    // An overlap already starts here. The configurations are read anew for each i, so overlaps
    // added earlier in this loop count as well.
    if (ci1 == ZyGe::kXInLeftOutOverlap || ci1 == ZyGe::kXInRightOutOverlap ||
        ci1 == ZyGe::kXInOverlapOutOverlap) {
      continue;
    }
    void* c1 = upper[i];
    if (!isLine(c1)) continue;
    const ZyGePoint3d pi = data.intPnt(i);
    double si = 0.0, ti = 0.0;
    data.getIntParams(i, si, ti);
    candidates.clear();
    // The comparison looks at the pointer alone; the -1 is just a filler for the index.
    const auto range =
        std::equal_range(byLower.begin(), byLower.end(), std::make_pair(c1, -1),
                         [](const std::pair<void*, int>& a, const std::pair<void*, int>& b) {
                           return std::less<void*>()(a.first, b.first);
                         });
    for (auto it = range.first; it != range.second; ++it) candidates.push_back(it->second);
    for (const int j : candidates) {
      if (j == i) continue;
      const ZyGePoint3d pj = data.intPnt(j);
      if (pj.isEqualTo(pi, g)) continue;
      double sj = 0.0, tj = 0.0;
      data.getIntParams(j, sj, tj);
      void* c2 = nullptr;
      bool direction = true;
      // Swapped means the line was found under the other curve's lower piece at j, as in a
      // self-intersection whose points were recorded with opposite roles. From here on j's
      // parameters and configurations are read crosswise.
      const bool swapped = lower[j] != c1;
      if (!swapped) {
        // Running the same way, the other curve sets out from i and arrives at j on the shared
        // line; running the opposite way, it arrives at i and sets out from j. If neither fits, c2
        // stays null and the pair is passed over.
        if (otherLower[j] == otherUpper[i]) {
          c2 = otherLower[j];
        } else if (otherUpper[j] == otherLower[i]) {
          c2 = otherUpper[j];
          direction = false;
        }
      } else {
        if (lower[j] == otherUpper[i]) {
          c2 = lower[j];
        } else if (upper[j] == otherLower[i]) {
          c2 = upper[j];
          direction = false;
        }
      }
      if (!isLine(c2)) continue;
      const double a1 = si, b1 = swapped ? tj : sj;
      const double ej = swapped ? sj : tj;
      // Both ranges must ascend. With si = 2, sj = 3, ti = 7, tj = 6 and opposite directions,
      // range1 is 2 to 3 and range2 is 6 to 7. Pairs that give an empty or descending range are
      // passed over.
      const double a2 = direction ? ti : ej, b2 = direction ? ej : ti;
      if (!(a1 < b1) || !(a2 < b2)) continue;
      const ZyGeImpInterval range1 = boundedRange(a1, b1);
      const ZyGeImpInterval range2 = boundedRange(a2, b2);

      // On the same pair of lines in the matching roles: on c1 on this curve
      // and c2 on the other (the reverse for swapped roles).
      const auto onPair = [&](int m, bool rolesSwapped) {
        const bool on1 =
            lower[m] == (rolesSwapped ? c2 : c1) || upper[m] == (rolesSwapped ? c2 : c1);
        const bool on2 =
            otherLower[m] == (rolesSwapped ? c1 : c2) || otherUpper[m] == (rolesSwapped ? c1 : c2);
        return on1 && on2;
      };
      bool cancelled = false;
      // A third meeting of the same two lines outside the stretch on c1 speaks against the
      // overlap, which is then not made. Points that coincide with either end do not count.
      for (int m = 0; m < n && !cancelled; ++m) {
        if (m == i || m == j || !onPair(m, swapped)) continue;
        const ZyGePoint3d pm = data.intPnt(m);
        if (pm.isEqualTo(pi, tol) || pm.isEqualTo(pj, tol)) continue;
        double sm = 0.0, tm = 0.0;
        data.getIntParams(m, sm, tm);
        if (!range1.contains(swapped ? tm : sm)) cancelled = true;
      }
      if (cancelled) continue;

      data.addOverlap(range1, range2, pi, pj, direction);
      ZyGe::ZyGeXConfig i1, i2, j1, j2;
      data.getIntConfigs(i, i1, i2);
      data.getIntConfigs(j, j1, j2);
      setConfigOverlap(i1, false);
      // On the other curve the overlap follows point i only when the directions agree; otherwise
      // it lies before i. At j it is the other way round, which is why direction is passed plain
      // there.
      setConfigOverlap(i2, !direction);
      if (!swapped) {
        setConfigOverlap(j1, true);
        setConfigOverlap(j2, direction);
      } else {
        setConfigOverlap(j2, true);
        setConfigOverlap(j1, direction);
      }
      data.setIntPoint(i, pi, si, ti, i1, i2, tol.pointTol);
      data.setIntPoint(j, pj, sj, tj, j1, j2, tol.pointTol);

      for (int m = 0; m < n; ++m) {
        if (m == i || m == j) continue;
        // Only crossings in the interior of both lines are dropped; a point at a joint also
        // describes how the neighbouring pieces pass and is kept.
        if (lower[m] != upper[m] || otherLower[m] != otherUpper[m]) continue;
        if (!onPair(m, false) && !onPair(m, true)) continue;
        const ZyGePoint3d pm = data.intPnt(m);
        if (pm.isEqualTo(pi, tol) || pm.isEqualTo(pj, tol)) continue;
        double sm = 0.0, tm = 0.0;
        data.getIntParams(m, sm, tm);
        if (!range1.contains(sm) || !range2.contains(tm)) continue;
        // Several overlaps may cover the same point, which must be removed once only. Removal
        // waits until the end because the loops and the lists still use the present indices.
        if (inList(removals, m)) continue;
        int at = 0;
        while (at < removals.length() && removals[at] > m) ++at;
        // Keeps the list descending: 6 goes between 9 and 4.
        removals.insertAt(at, m);
      }
    }
  }
  // From the highest index down, so a removal does not disturb the positions still to come.
  for (int m = 0; m < removals.length(); ++m) data.removeIntPoint(removals[m]);
}
