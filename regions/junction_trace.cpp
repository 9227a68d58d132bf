// Junction pruning and tracing: closing the pieces that cannot belong to the
// result, then walking the open pieces from junction to junction (switching
// curves at crossings) and turning every closed walk, and with a trimming
// interval the open walk, into one result curve.
#include <algorithm>
#include <cmath>

#include "zyge_imp_composite.h"
#include "zyge_imp_curve.h"
#include "zyge_imp_offset_curve.h"
#include "zyge_interval.h"
#include "zyge_junction.h"
#include "zyge_util.h"

namespace {

// Guard on walks along a ring; see junction_setup.cpp.
constexpr int kWalkCap = 1 << 20;

// The lists store junctions as void*, so this cast holds only while every element put in them
// really is a ZyGeJunction.
ZyGeJunction* at(const ZyArray<void*>& a, int i) { return static_cast<ZyGeJunction*>(a[i]); }

// Number of junctions on the list's rings (bounded by the guard).
int junctionCount(const ZyGeJunctionList& list) {
  int count = 0;
  for (int c = 0; c < list.firstJunctions.length(); ++c) {
    const ZyGeJunction* first = at(list.firstJunctions, c);
    const ZyGeJunction* j = first;
    // The ring is left when it returns to its first junction, a chain without a ring at a null
    // next. An empty slot counts nothing, and a ring of one junction counts once.
    for (int step = 0; step < kWalkCap && j != nullptr; ++step) {
      ++count;
      j = j->next;
      if (j == first) break;
    }
  }
  return count;
}

// Visits every junction of every curve in list order, from each curve's
// first junction along its ring.
template <class F>
void forEachJunction(const ZyGeJunctionList& list, F&& visit) {
  for (int c = 0; c < list.firstJunctions.length(); ++c) {
    ZyGeJunction* first = at(list.firstJunctions, c);
    ZyGeJunction* j = first;
    for (int step = 0; step < kWalkCap && j != nullptr; ++step) {
      // The next pointer is read after the visit, so a visitor may change flags and windings but
      // must not free the junction it is given.
      visit(j);
      j = j->next;
      if (j == first) break;
    }
  }
}

}  // namespace

// ---- Pruning -------------------------------------------------------------------------

void ZyGeJunctionList::setInvalidPaths() const {
  // Turns the winding steps into running sums, then compares them with the highest. The sum
  // carries on from one curve to the next. Steps +1, +1, -1, -1 give sums 1, 2, 1, 0 with highest
  // 2, so only the piece after the second junction stays open. The steps are overwritten, so a
  // second call would add up the rewritten values instead.
  int sum = 0, highest = -1;
  forEachJunction(*this, [&](ZyGeJunction* j) {
    sum += j->winding;
    j->winding = sum;
    highest = std::max(highest, sum);
  });
  forEachJunction(*this, [&](ZyGeJunction* j) {
    const int d = j->winding - highest;
    // The highest level becomes 1 and lower ones 0, -1 and so on. This happens even when the total
    // is not zero, but then no piece is closed.
    j->winding = d + 1;
    if (d < 0 && sum == 0) {
      j->forwardOpen = false;
      // A piece is open from both of its ends, so closing it takes the forward flag here and the
      // backward flag of the next junction.
      if (j->next != nullptr) j->next->backwardOpen = false;
    }
  });
}

// Carries each closed piece on through neighbouring solitary junctions, then applies the trimming
// closures. Flags change in place, so a junction visited later already sees what earlier visits
// closed.
void ZyGeJunctionList::setBadPaths() const {
  const int method = int(ZyGeUtil::offsetMethod);
  if (method == 2 || method == -2) setInvalidPaths();
  forEachJunction(*this, [&](ZyGeJunction* j) {
    const bool solitary = j->isSolitaryJunction();
    if (!j->backwardOpen) {
      ZyGeJunction* const began = j->prev;
      ZyGeJunction* p = began;
      for (int step = 0; step < kWalkCap && p != nullptr; ++step) {
        p->forwardOpen = false;
        // The near side of p is closed before this test and the far side after it, so the junction
        // where the spread stops keeps its far side as it was. A solitary j closes no more than
        // the one adjoining piece.
        if (solitary || !p->isSolitaryJunction() || (p != j && p->isJunctionAtPoint(j))) break;
        p->backwardOpen = false;
        p = p->prev;
        // A ring made up of solitary junctions alone would never meet the stop above; coming back
        // to the starting neighbour ends it.
        if (p == began) break;
      }
    }
    if (!j->forwardOpen) {
      ZyGeJunction* const began = j->next;
      ZyGeJunction* n = began;
      for (int step = 0; step < kWalkCap && n != nullptr; ++step) {
        n->backwardOpen = false;
        if (solitary || !n->isSolitaryJunction() || (n != j && n->isJunctionAtPoint(j))) break;
        n->forwardOpen = false;
        n = n->next;
        if (n == began) break;
      }
    }
    if (trimInterval != nullptr) {
      // The explicit close flags come before the interval test: a junction carrying one of them
      // loses that side only, even when its parameter lies inside the interval.
      if (j->closeForward) {
        j->forwardOpen = false;
      } else if (j->closeBackward) {
        j->backwardOpen = false;
      } else if (trimInterval->contains(j->param)) {
        j->forwardOpen = j->backwardOpen = false;
      }
    }
  });
}

// ---- Tracing --------------------------------------------------------------------------

ZyGeJunction* ZyGeJunctionList::startTraceJunction() const {
  // Picks by rank: a trim end open forward, a trim end open backward, another junction open
  // forward, then one open only backward. The first rank ends the search at once, while the others
  // keep the last match. Null means that no path is open, which ends the tracing.
  ZyGeJunction* found = nullptr;
  ZyGeJunction* trimBackward = nullptr;
  ZyGeJunction* forward = nullptr;
  ZyGeJunction* backward = nullptr;
  for (int c = 0; c < firstJunctions.length() && found == nullptr; ++c) {
    ZyGeJunction* first = at(firstJunctions, c);
    ZyGeJunction* j = first;
    for (int step = 0; step < kWalkCap && j != nullptr; ++step) {
      if (j->atTrimEnd && j->forwardOpen) {
        found = j;
        break;
      }
      if (j->atTrimEnd && j->backwardOpen) trimBackward = j;
      if (!j->atTrimEnd && j->forwardOpen) forward = j;
      if (!j->atTrimEnd && !j->forwardOpen && j->backwardOpen) backward = j;
      j = j->next;
      if (j == first) break;
    }
  }
  if (found != nullptr) return found;
  if (trimBackward != nullptr) return trimBackward;
  if (forward != nullptr) return forward;
  return backward;
}

ZyGeJunction* ZyGeJunction::nextTraceJunction(bool forward) const {
  const ZyGeJunction* n = this;
  const ZyGeJunction* found = nullptr;
  // Looks for an open path in the wanted direction, first at this junction and then round the
  // coincident ones. This is where a walk can change curves.
  for (int step = 0; step < kRingCap && n != nullptr; ++step) {
    if (forward ? n->forwardOpen : n->backwardOpen) {
      found = n;
      break;
    }
    n = n->coincident;
    if (n == this) break;
  }
  if (found == nullptr) return nullptr;
  ZyGeJunction* N = const_cast<ZyGeJunction*>(found);
  ZyGeJunction* P = N->partner;
  if (P == nullptr) return N;
  const bool partnerOpen = forward ? P->forwardOpen : P->backwardOpen;
  const bool along = forward ? P->partnerForward : P->partnerBackward;
  // The partner is considered only if it is open and runs along the same stretch. Then operand 0
  // is preferred over operand 1, whichever of the two was found first.
  if (!(partnerOpen && along)) return N;
  if (N->operand == 0 && P->operand != 0) return N;
  if (N->operand == 0 && P->operand == 0) {
    // Both on first curves: the stretch goes along the partner when N's
    // curve is a composite whose piece there is an offset.
    if (N->curve != nullptr && N->curve->isKindOf(ZyGe::kCompositeCurve3d, false)) {
      const auto* comp = static_cast<const ZyGeImpCompositeCurve3d*>(N->curve);
      int index = -1;
      double scale = 1.0;
      static_cast<void>(comp->globalToLocalParam(P->param, index, scale, false));
      const ZyGeImpCurve3d* piece = comp->curve(index);
      if (piece != nullptr && piece->firstLink(kLinkOffsetBase) != nullptr) return P;
    }
    return N;
  }
  if (N->operand == 1) return P->operand == 0 ? P : N;
  return N;
}

// Walks from start in one direction, storing step i as F[i] to T[i]. Closed loops are cut out and
// added to the region as they appear; whatever remains in F and T on return is an open walk. F and
// T may already hold steps, which the walk then extends.
void ZyGeJunctionList::traceDirection(ZyGeJunction* start, bool forward, ZyGeJunctionRegion& region,
                                      ZyGe::BooleanType type, ZyArray<void*>& F,
                                      ZyArray<void*>& T) {
  ZyGeJunction* J = start;
  // Every step closes at least one open path, so a walk has at most two
  // steps per junction.
  const int cap = 2 * junctionCount(*this) + 2;
  for (int step = 0; step < cap && J != nullptr; ++step) {
    ZyGeJunction* N = J->nextTraceJunction(forward);
    if (N == nullptr) return;
    ZyGeJunction* P = N->partner;
    if (forward) {
      // Both ends of the piece are closed before the next step, so no later walk can take it again
      // from either side.
      J = N->next;
      N->forwardOpen = false;
      J->backwardOpen = false;
      if (P != nullptr && N->partnerForward) {
        P->forwardOpen = false;
        // A partner on the same stretch is closed as well; otherwise the stretch would be traced a
        // second time along the other curve.
        if (P->next != nullptr) P->next->backwardOpen = false;
      }
    } else {
      J = N->prev;
      N->backwardOpen = false;
      J->forwardOpen = false;
      if (P != nullptr && N->partnerBackward) {
        // The partner's own backward piece: the one that ends at its prev.
        P->backwardOpen = false;
        if (P->prev != nullptr) P->prev->forwardOpen = false;
      }
    }
    F.append(N);
    T.append(J);
    int k = -1;
    for (int i = 0; i < F.length(); ++i) {
      // Compares places, not pointers, so a loop also closes through a different junction at the
      // same point.
      if (J->isJunctionAtPoint(at(F, i))) {
        k = i;
        break;
      }
    }
    if (k < 0) continue;
    bool flag = false;
    // Only steps from k onward form the loop. With steps A-B, B-C, C-D, D-B the walk is back at B,
    // k is 1, and A-B stays behind as the lead-in from which the walk goes on.
    ZyGeImpCurve3d* c = tracedCurve(F, T, k, type, flag);
    if (c != nullptr) {
      region.curves.append(c);
      region.flags.append(flag ? 1 : 0);
    }
    F.setLogicalLength(k);
    T.setLogicalLength(k);
    // With k at 0 the whole walk was the loop; the empty F tells the caller that no open walk is
    // left.
    if (k == 0) return;
  }
}

bool ZyGeJunctionList::traceJunctions(ZyGeJunctionRegion& region, ZyGe::BooleanType type,
                                      ZyArray<void*>& untraced) {
  region.curves.setLogicalLength(0);
  region.flags.setLogicalLength(0);
  ZyArray<void*> F, T;
  // Each walk closes at least the start's open path.
  const int cap = 2 * junctionCount(*this) + 2;
  ZyGeJunction* J = startTraceJunction();
  for (int walk = 0; walk < cap && J != nullptr; ++walk) {
    // A start open both ways is walked forward first.
    const bool forward = J->forwardOpen;
    F.setLogicalLength(0);
    T.setLogicalLength(0);
    traceDirection(J, forward, region, type, F, T);
    // Without a trimming interval, steps that never closed into a loop are dropped here, though
    // their paths stay closed.
    if (F.length() > 0 && trimInterval != nullptr) {
      // The open walk goes on from its start the other way: the steps so far
      // turn round (from and to exchanged, order reversed).
      F.reverse();
      T.reverse();
      // Steps A-B, B-C become C-B, B-A, so the list now ends at the start junction and the second
      // walk can append to it in order.
      ZyArray<void*> swap(F);
      F = T;
      T = swap;
      traceDirection(J, !forward, region, type, F, T);
      if (F.length() > 0) {
        bool flag = false;
        ZyGeImpCurve3d* c = tracedCurve(F, T, 0, type, flag);
        if (c != nullptr) {
          region.curves.append(c);
          region.flags.append(flag ? 1 : 0);
        }
      }
    }
    J = startTraceJunction();
  }
  // tracedCurve takes every curve it uses out of startCurves, so what remains contributed to no
  // result. This must therefore come after the last walk.
  if (&untraced != &startCurves) untraced = startCurves;
  return curves.length() > 0;
}

// Builds one curve from steps k to the end, or returns null if k is out of range or no step has a
// curve. As a side effect the curves used leave startCurves.
ZyGeImpCurve3d* ZyGeJunctionList::tracedCurve(const ZyArray<void*>& F, const ZyArray<void*>& T,
                                              int k, ZyGe::BooleanType type, bool& flag) {
  flag = false;
  const int count = std::min(F.length(), T.length());
  if (k < 0 || k >= count) return nullptr;
  // 1. Consecutive steps along one curve through (nearly) one place merge.
  ZyArray<void*> starts, ends;
  starts.append(F[k]);
  for (int i = k + 1; i < count; ++i) {
    const ZyGeJunction* f = at(F, i);
    const ZyGeJunction* t = at(T, i - 1);
    // Steps 0.2 to 0.5 and 0.5 to 0.9 on one curve become a single piece 0.2 to 0.9. Where the
    // parameters differ slightly, the neighbours on the side of the gap must not be marked
    // invalidRangeEnd.
    bool joins = f->curve == t->curve && std::fabs(f->param - t->param) <= 0.001;
    if (joins && f->param < t->param)
      joins = !f->next->invalidRangeEnd && !t->prev->invalidRangeEnd;
    else if (joins && f->param > t->param)
      joins = !f->prev->invalidRangeEnd && !t->next->invalidRangeEnd;
    if (!joins) {
      ends.append(T[i - 1]);
      starts.append(F[i]);
    }
  }
  ends.append(T[count - 1]);
  // 2. A loop that began inside a piece: its last piece leads into the first.
  const int last = starts.length() - 1;
  // Pieces 0.5 to 0.9, another curve, then 0.2 to 0.5 become 0.2 to 0.9 and the other curve: the
  // first piece takes over the last one's start. A single piece is exempt, since it would be
  // merged with itself and vanish.
  if (last > 0 && at(starts, 0)->curve == at(ends, last)->curve &&
      std::fabs(at(starts, 0)->param - at(ends, last)->param) < 1e-6) {
    starts[0] = starts[last];
    starts.setLogicalLength(last);
    ends.setLogicalLength(last);
  }
  if (starts.length() == 0) return nullptr;

  // 4. A zero-distance view of each piece, exploded where it can be.
  ZyArray<void*> result;
  ZyArray<int> resultFlags;
  for (int p = 0; p < starts.length(); ++p) {
    const ZyGeJunction* S = at(starts, p);
    const ZyGeJunction* E = at(ends, p);
    if (S->curve == nullptr) continue;
    auto* view = new ZyGeImpOffsetCurve3d(*S->curve, ZyGeVector3d::kIdentity, 0.0, false);
    view->entityTag = S->curve->entityTag < 0 ? -ZyGe::kOffsetCurve2d : ZyGe::kOffsetCurve3d;
    // The interval needs its lower bound first, so the walking direction is lost here and restored
    // by reverseParam. A piece from 0.9 to 0.2 is cut as 0.2 to 0.9 and then reversed.
    const ZyGeImpInterval range(std::min(S->param, E->param), std::max(S->param, E->param), 1e-12);
    view->setInterval(range, true);
    if (S->param > E->param) view->reverseParam();
    ZyArray<void*> parts;
    ZyArray<int> partFlags;
    if (view->explode(parts, partFlags, nullptr) && parts.length() > 0) {
      for (int i = 0; i < parts.length(); ++i) {
        result.append(parts[i]);
        resultFlags.append(i < partFlags.length() ? partFlags[i] : 0);
      }
      delete view;
    } else {
      result.append(view);
      // The unexploded view was allocated here, so it is flagged for the deleteIfNotUsed pass
      // below.
      resultFlags.append(1);
    }
    const int at0 = startCurves.find(const_cast<ZyGeImpCurve3d*>(S->curve));
    if (at0 >= 0) startCurves.removeAt(at0);
    if (!flag) {
      // The flag is judged where the previous piece ends and this one starts; the first piece
      // looks back to the last. a is taken from the operand 0 side when S is on it, b from the
      // other. One junction that yields true settles the flag for the whole curve.
      const ZyGeJunction* Ep = at(ends, p == 0 ? ends.length() - 1 : p - 1);
      const bool a = S->operand == 0 ? S->curveFlag : Ep->curveFlag;
      const bool b = S->operand == 0 ? Ep->curveFlag : S->curveFlag;
      switch (int(type)) {
        case 1:
          flag = a || !b;
          break;
        case 2:
          flag = a || b;
          break;
        case 0:
          flag = a && b;
          break;
        default:
          flag = a;
          break;
      }
    }
  }
  if (result.length() == 0) return nullptr;
  if (result.length() == 1) return static_cast<ZyGeImpCurve3d*>(result[0]);
  auto* comp = new ZyGeImpCompositeCurve3d(result, true);
  const auto* first = static_cast<const ZyGeImpCurve3d*>(result[0]);
  comp->entityTag = first->entityTag < 0 ? -ZyGe::kCompositeCurve2d : ZyGe::kCompositeCurve3d;
  // Runs last, once the composite has been given the parts and the first part's tag has been read.
  for (int i = 0; i < result.length(); ++i) {
    if (resultFlags[i] != 0)
      static_cast<void>(static_cast<ZyGeImpCurve3d*>(result[i])->deleteIfNotUsed());
  }
  return comp;
}
