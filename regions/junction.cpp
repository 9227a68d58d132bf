// Junction records; see zyge_junction.h.
#include "zyge_junction.h"

// Holds the junction records placed on curves and the rules that open or close the paths leaving
// them. A new junction is alone in two circular rings: prev/next runs along its curve, coincident
// joins junctions that share a point. Both directions start open; classify and
// setCoincidentJunctions can only close them, so results from several meetings accumulate. The
// list owns the junctions and frees them through the prev/next rings.
ZyGeJunction::ZyGeJunction(double p, const ZyGePoint3d& pt, bool flag, const ZyGeImpCurve3d* c,
                           int op)
    : param(p),
      point(pt),
      forwardOpen(true),
      backwardOpen(true),
      atTrimEnd(false),
      closeForward(false),
      closeBackward(false),
      curveFlag(flag),
      curve(c),
      prev(this),
      next(this),
      coincident(this),
      partner(nullptr),
      overlapPartners{nullptr, nullptr},
      overlapConfigs{ZyGe::kXUnresolved, ZyGe::kXUnresolved},
      partnerForward(false),
      partnerBackward(false),
      invalidRangeEnd(false),
      winding(0),
      operand(op) {}

// A direction survives only if config is in its keep set for this side. With code 4 and side true,
// forward closes, backward stays and winding drops by one; with side false, backward closes and
// winding rises.
void ZyGeJunction::classify(ZyGe::ZyGeXConfig config, bool side, ZyGeJunction* other) {
  const int c = int(config);
  if (forwardOpen) {
    const bool keep = c == 256 || c == 1024 || c == 16384 ||
                      (side && (c == 8 || c == 16 || c == 512)) ||
                      (!side && (c == 4 || c == 32 || c == 2048));
    if (!keep) forwardOpen = false;
  }
  if (backwardOpen) {
    const bool keep = c == 512 || c == 2048 || c == 16384 ||
                      (side && (c == 4 || c == 16 || c == 256)) ||
                      (!side && (c == 8 || c == 32 || c == 1024));
    if (!keep) backwardOpen = false;
  }
  if ((c == 4 && side) || (c == 8 && !side)) --winding;
  if ((c == 8 && side) || (c == 4 && !side)) ++winding;
  if (c == 256 || c == 512 || c == 1024 || c == 2048) {
    for (int slot = 0; slot < 2; ++slot) {
      // First free slot wins; a third overlap partner is not recorded, and overlapConfig then
      // answers kXUnresolved for it.
      if (overlapPartners[slot] == nullptr) {
        overlapPartners[slot] = other;
        overlapConfigs[slot] = config;
        break;
      }
    }
  }
}

void ZyGeJunction::setCoincidentJunctions(ZyGeJunction* other, const ZyGePoint3d& overlapStart,
                                          const ZyGePoint3d& overlapEnd, bool reversed,
                                          const ZyGeTol& tol) {
  if (other == nullptr) return;
  partner = other;
  other->partner = this;
  // A junction at the overlap's start handles only its forward path, one at the end only its
  // backward path, and one inside falls through both halves.
  if (point.isEqualTo(overlapStart, tol)) {
    if (point.isEqualTo(overlapEnd, tol)) return;  // zero-length overlap
    partnerForward = true;
  } else {
    partnerBackward = true;
    if (reversed) {
      // Reversed overlaps tie the two paths together: they stay open only if both were open
      // before.
      const bool both = backwardOpen && other->backwardOpen;
      backwardOpen = other->backwardOpen = both;
      other->partnerBackward = true;
    } else {
      backwardOpen = false;
      other->forwardOpen = false;
      other->partnerForward = true;
    }
    if (point.isEqualTo(overlapEnd, tol)) return;
    partnerForward = true;
  }
  if (reversed) {
    const bool both = forwardOpen && other->forwardOpen;
    forwardOpen = other->forwardOpen = both;
    other->partnerForward = true;
  } else {
    forwardOpen = false;
    other->backwardOpen = false;
    other->partnerBackward = true;
  }
}

bool ZyGeJunction::isJunctionAtPoint(const ZyGeJunction* j) const {
  if (j == nullptr) return false;
  const ZyGeJunction* k = this;
  for (int step = 0; step < kRingCap && k != nullptr; ++step) {
    if (k == j) return true;
    k = k->coincident;
    if (k == this) break;
  }
  return false;
}

bool ZyGeJunction::isSolitaryJunction() const {
  const ZyGeJunction* other = coincident;
  if (other == nullptr || other == this) return true;
  if (other->coincident != this) return false;  // three or more at the point
  // A pair still counts as solitary when it is the seam of one curve: with ends at 0 and 1, the
  // successor of 1 is 0, which has the smaller parameter.
  return (other == next && other->param < param) || (other == prev && other->param > param);
}

void ZyGeJunction::linkJunctions(ZyGeJunction* other) {
  // Splicing two members of the same ring would split it, hence the membership test.
  if (other == nullptr || isJunctionAtPoint(other)) return;
  // The last member of other's ring is the one whose successor is other.
  ZyGeJunction* last = other;
  for (int step = 0; step < kRingCap && last->coincident != other && last->coincident != nullptr;
       ++step)
    last = last->coincident;
  if (last->coincident != other) return;  // corrupt ring: leave both as they are
  // Joins the rings by swapping successors: A-B and C-D, linked from A to C, become A-C-D-B.
  last->coincident = coincident;
  coincident = other;
}

ZyGe::ZyGeXConfig ZyGeJunction::overlapConfig(ZyGeJunction* j) const {
  if (j == nullptr) return ZyGe::kXUnresolved;
  if (overlapPartners[0] == j) return overlapConfigs[0];
  if (overlapPartners[1] == j) return overlapConfigs[1];
  return ZyGe::kXUnresolved;
}

ZyGeJunctionList::ZyGeJunctionList()
    : trimStart(),
      trimEnd(),
      trimInterval(nullptr),
      cacheCurve(nullptr),
      cacheJunction(nullptr),
      cacheIndex(-1),
      placedJunctions(0) {}

ZyGeJunctionList::~ZyGeJunctionList() {
  // Only next is followed, because coincident links can lead into another curve's ring, whose
  // junctions are deleted under their own entry.
  for (int i = 0; i < firstJunctions.length(); ++i) {
    ZyGeJunction* first = static_cast<ZyGeJunction*>(firstJunctions[i]);
    if (first == nullptr) continue;
    // Break the ring before walking it so a corrupt ring cannot loop.
    ZyGeJunction* j = first->next;
    first->next = nullptr;
    while (j != nullptr && j != first) {
      ZyGeJunction* n = j->next;
      delete j;
      j = n;
    }
    delete first;
  }
}
