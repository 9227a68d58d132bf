// Junction set-up, pruning and tracing on small cases whose junctions can be
// listed by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/offset_shapes.h"
#include "zyge_imp_composite.h"
#include "zyge_imp_ellip_arc.h"
#include "zyge_imp_linear.h"
#include "zyge_interval.h"
#include "zyge_junction.h"
#include "zyge_util.h"

namespace {

using offsetshapes::chain;
using offsetshapes::kPi;
const ZyGeVector3d kZ(0, 0, 1);
const ZyGeTol& gTol = ZyGeContext::gTol;
const ZyArray<double> kNoRanges;

ZyGeTol tolOf(double point) {
  ZyGeTol t;
  t.pointTol = point;
  return t;
}

std::vector<ZyGeJunction*> ringOf(const ZyGeJunctionList& list, int curve) {
  std::vector<ZyGeJunction*> out;
  auto* first = static_cast<ZyGeJunction*>(list.firstJunctions[curve]);
  ZyGeJunction* j = first;
  do {
    out.push_back(j);
    j = j->next;
  } while (j != first && out.size() < 10000);
  return out;
}

int ringSize(const ZyGeJunction* j) {
  int n = 0;
  const ZyGeJunction* k = j;
  do {
    ++n;
    k = k->coincident;
  } while (k != j && n < 10000);
  return n;
}

// Restores the global switches a test changes.
struct SwitchGuard {
  short method = ZyGeUtil::offsetMethod;
  short exact = ZyGeUtil::exactOffset;
  ~SwitchGuard() {
    ZyGeUtil::offsetMethod = method;
    ZyGeUtil::exactOffset = exact;
  }
};

// A closed curve that does not cross itself keeps only its start pair; a
// set-up that placed junctions at samples or at piece joints, or that
// forgot to close the seam's outer paths, fails here.
TEST(JunctionSetUp, ClosedCurveWithoutCrossingsHasOnlyItsStartPair) {
  ZyGeImpEllipArc3d circle(ZyGePoint3d(1, 2, 0), kZ, 3.0);
  std::unique_ptr<ZyGeImpCompositeCurve3d> square(
      chain({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true));
  for (const ZyGeImpCurve3d* c : {static_cast<const ZyGeImpCurve3d*>(&circle),
                                  static_cast<const ZyGeImpCurve3d*>(square.get())}) {
    ZyGeJunctionList list(*c, kZ, true, kNoRanges, kNoRanges, nullptr, gTol);
    ASSERT_EQ(list.curves.length(), 1);
    const std::vector<ZyGeJunction*> ring = ringOf(list, 0);
    ASSERT_EQ(ring.size(), 2u);
    ZyGeImpInterval iv;
    c->getInterval(iv, false, false);
    EXPECT_EQ(ring[0]->param, iv.lowerBound());
    EXPECT_EQ(ring[1]->param, iv.upperBound());
    EXPECT_TRUE(ring[0]->forwardOpen);
    EXPECT_FALSE(ring[0]->backwardOpen);
    EXPECT_FALSE(ring[1]->forwardOpen);
    EXPECT_TRUE(ring[1]->backwardOpen);
    EXPECT_EQ(ring[0]->coincident, ring[1]);
    EXPECT_EQ(ring[1]->coincident, ring[0]);
    EXPECT_TRUE(ring[0]->isSolitaryJunction());
    EXPECT_EQ(list.startCurves.length(), 1);
  }
}

// A bow-tie crosses itself once: one more coincident ring, of exactly two
// junctions on the same curve at the crossing, classified so that each
// junction keeps one path.
TEST(JunctionSetUp, BowTieAddsOneRingOfTwo) {
  std::unique_ptr<ZyGeImpCompositeCurve3d> bow(
      chain({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, true));
  ZyGeJunctionList list(*bow, kZ, true, kNoRanges, kNoRanges, nullptr, gTol);
  const std::vector<ZyGeJunction*> ring = ringOf(list, 0);
  ASSERT_EQ(ring.size(), 4u);
  int atCross = 0;
  for (ZyGeJunction* j : ring) {
    if (!j->point.isEqualTo(ZyGePoint3d(1, 1, 0), ZyGeTol())) continue;
    ++atCross;
    EXPECT_EQ(ringSize(j), 2);
    EXPECT_FALSE(j->isSolitaryJunction());
  }
  EXPECT_EQ(atCross, 2);
}

// The search cache and the skip: a second junction at the same place with
// the first to skip is new and follows it; without the skip the first is
// found again.
TEST(JunctionSetUp, PlacingAtTheSamePlace) {
  ZyGeImpLinearEnt3d seg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(10, 0, 0), true, true);
  ZyGeImpInterval iv;
  seg.getInterval(iv, false, false);
  ZyGeJunctionList list;
  ZyGeJunction* a =
      list.placeJunction(ZyGePoint3d(3, 0, 0), 0.3, seg, true, iv, 0, nullptr, false, gTol);
  ZyGeJunction* again =
      list.placeJunction(ZyGePoint3d(3, 0, 0), 0.3, seg, true, iv, 0, nullptr, false, gTol);
  EXPECT_EQ(again, a);
  ZyGeJunction* b = list.placeJunction(ZyGePoint3d(3, 0, 0), 0.3, seg, true, iv, 0, a, false, gTol);
  EXPECT_NE(b, a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->prev, a);
  // Junctions placed out of order still form a ring sorted by parameter.
  for (double t : {0.9, 0.1, 0.5, 0.7}) {
    list.placeJunction(seg.evalPoint(t), t, seg, true, iv, 0, nullptr, false, gTol);
  }
  // The ring starts at the first junction placed and is sorted cyclically
  // from there: one step down, where it wraps.
  const std::vector<ZyGeJunction*> ring = ringOf(list, 0);
  ASSERT_EQ(ring.size(), 6u);
  EXPECT_EQ(ring[0], a);
  int descents = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    if (ring[(i + 1) % ring.size()]->param < ring[i]->param) ++descents;
  }
  EXPECT_EQ(descents, 1);
  // Within a thousandth of the interval but at another point: no match.
  ZyGeJunction* nearest = nullptr;
  EXPECT_FALSE(
      list.findJunction(ZyGePoint3d(3, 1, 0), 0.3, seg, iv, nullptr, nearest, false, gTol));
  EXPECT_TRUE(nearest == a || nearest == b);
  // Exact asked for: only the same parameter matches.
  EXPECT_FALSE(
      list.findJunction(seg.evalPoint(0.5001), 0.5001, seg, iv, nullptr, nearest, true, gTol));
  EXPECT_TRUE(list.findJunction(seg.evalPoint(0.5001), 0.5001, seg, iv, nullptr, nearest, false,
                                tolOf(1e-3)));
}

TEST(JunctionSetUp, GoodConfigTable) {
  const ZyGeJunctionList list;
  struct Row {
    bool side;
    int after, before;
    bool good;
  };
  const Row rows[] = {
      {false, 2048, 512, true}, {true, 2048, 512, false}, {false, 4, 8, true},
      {false, 32, 16, true},    {false, 8, 4, false},     {true, 8, 4, true},
      {true, 512, 2048, true},  {true, 16, 32, true},     {true, 4, 8, false},
      {false, 2, 2, false},     {true, 2, 2, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(list.goodConfig(r.side, ZyGe::ZyGeXConfig(r.after), ZyGe::ZyGeXConfig(r.before)),
              r.good)
        << r.side << " " << r.after << " " << r.before;
  }
}

// The crossings next to an invalid range are searched only under offset
// method +-2: the bow-tie's crossing lies inside a range on its first
// segment, so only that search finds it.
TEST(JunctionSetUp, OffsetMethodTwoSearchesNextToTheRanges) {
  SwitchGuard guard;
  std::unique_ptr<ZyGeImpCompositeCurve3d> bow(
      chain({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, true));
  const double cross = std::sqrt(2.0);  // parameter of (1, 1) on the first segment
  ZyArray<double> lo, hi;
  lo.append(cross - 0.4);
  hi.append(cross + 0.4);
  for (short method : {short(-2), short(1), short(2)}) {
    ZyGeUtil::offsetMethod = method;
    ZyGeJunctionList list(*bow, kZ, true, lo, hi, nullptr, gTol);
    int inside = 0;
    for (ZyGeJunction* j : ringOf(list, 0)) {
      if (j->param > lo[0] && j->param < hi[0]) {
        ++inside;
        EXPECT_FALSE(j->forwardOpen);
        EXPECT_FALSE(j->backwardOpen);
      }
      if (j->param == lo[0] || j->param == hi[0]) {
        EXPECT_TRUE(j->invalidRangeEnd);
      }
    }
    EXPECT_EQ(inside, method == 1 ? 0 : 1) << method;
  }
}

// Missing orientations or flags of a region read as 0, never past the
// arrays' ends (ASan would see the overrun).
TEST(JunctionSetUp, RegionPairWithShortArrays) {
  ZyGeImpEllipArc3d a(ZyGePoint3d(0, 0, 0), kZ, 2.0);
  ZyGeImpEllipArc3d b(ZyGePoint3d(3, 0, 0), kZ, 2.0);
  ZyGeJunctionRegion r1, r2;
  r1.curves.append(&a);
  r1.normal = kZ;
  r2.curves.append(&b);
  r2.curves.append(nullptr);
  r2.orientations.append(1);
  r2.normal = kZ;
  ZyGeJunctionList list(r1, r2, gTol);
  ASSERT_EQ(list.curves.length(), 2);
  // Two crossings: each circle has its start pair and two crossing junctions.
  EXPECT_EQ(ringOf(list, 0).size(), 4u);
  EXPECT_EQ(ringOf(list, 1).size(), 4u);
  for (ZyGeJunction* j : ringOf(list, 0)) EXPECT_FALSE(j->curveFlag);
}

// Tracing a simple closed curve gives one curve covering it once; the
// walk consumes the open paths, so a second tracing adds nothing. Type 0
// with every curve flag set flags the curve.
TEST(JunctionTrace, SimpleClosedCurveTracesOnce) {
  std::unique_ptr<ZyGeImpCompositeCurve3d> square(
      chain({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true));
  ZyGeImpEllipArc3d circle(ZyGePoint3d(0, 0, 0), kZ, 2.0);
  for (const ZyGeImpCurve3d* c : {static_cast<const ZyGeImpCurve3d*>(square.get()),
                                  static_cast<const ZyGeImpCurve3d*>(&circle)}) {
    ZyGeJunctionList list(*c, kZ, true, kNoRanges, kNoRanges, nullptr, gTol);
    ZyGeJunctionRegion region;
    ZyArray<void*> untraced;
    EXPECT_TRUE(list.traceJunctions(region, ZyGe::kBoolIntersect, untraced));
    ASSERT_EQ(region.curves.length(), 1);
    ASSERT_EQ(region.flags.length(), 1);
    EXPECT_EQ(region.flags[0], 1);
    EXPECT_EQ(untraced.length(), 0);  // the curve was passed
    auto* traced = static_cast<ZyGeImpCurve3d*>(region.curves[0]);
    EXPECT_NEAR(offsetshapes::sampledLength(*traced), offsetshapes::sampledLength(*c), 1e-6);
    ZyGeImpInterval ti, ci;
    ZyGePoint3d ts, te, cs, ce;
    traced->getInterval(ti, ts, te);
    c->getInterval(ci, cs, ce);
    EXPECT_TRUE(ts.isEqualTo(cs, tolOf(1e-9)));
    // It runs the same way: just after the start both are at the same point.
    EXPECT_TRUE(
        traced->evalPoint(ti.lowerBound() + 0.01 * (ti.upperBound() - ti.lowerBound()))
            .isEqualTo(c->evalPoint(ci.lowerBound() + 0.01 * (ci.upperBound() - ci.lowerBound())),
                       tolOf(1e-6)));
    EXPECT_EQ(list.startTraceJunction(), nullptr);
    ZyGeJunctionRegion again;
    EXPECT_TRUE(list.traceJunctions(again, ZyGe::kBoolIntersect, untraced));
    EXPECT_EQ(again.curves.length(), 0);
    delete traced;
  }
}

// Without a trimming interval a walk that never comes back to one of its
// own junctions makes no curve.
TEST(JunctionTrace, OpenWalkWithoutTrimmingYieldsNothing) {
  ZyGeImpLinearEnt3d seg(ZyGePoint3d(0, 0, 0), ZyGePoint3d(5, 0, 0), true, true);
  ZyGeImpInterval iv;
  seg.getInterval(iv, false, false);
  ZyGeJunctionList list;
  ZyGeJunction* a =
      list.placeJunction(seg.evalPoint(0.0), 0.0, seg, true, iv, 0, nullptr, false, gTol);
  ZyGeJunction* b =
      list.placeJunction(seg.evalPoint(1.0), 1.0, seg, true, iv, 0, nullptr, false, gTol);
  a->backwardOpen = false;
  b->forwardOpen = false;
  ZyGeJunctionRegion region;
  ZyArray<void*> untraced;
  list.traceJunctions(region, ZyGe::kBoolIntersect, untraced);
  EXPECT_EQ(region.curves.length(), 0);
  EXPECT_FALSE(a->forwardOpen);  // the piece was walked all the same
}

// A backward step along an overlap closes the partner's own backward piece
// (partner to its prev), not the piece after the partner: with the faulty
// rule the overlap stays open on the partner's curve and is traced twice,
// and the piece after it is lost.
TEST(JunctionTrace, OverlapTracedBackwardsAppearsOnce) {
  ZyGeImpLinearEnt3d A(ZyGePoint3d(0, 0, 0), ZyGePoint3d(3, 0, 0), true, true);
  ZyGeImpLinearEnt3d B(ZyGePoint3d(0, 0, 0), ZyGePoint3d(3, 0, 0), true, true);
  ZyGeImpInterval iv;
  A.getInterval(iv, false, false);
  ZyGeJunctionList list;
  ZyGeJunction* a[4];
  ZyGeJunction* b[4];
  for (int i = 0; i < 4; ++i) {
    const double t = i / 3.0;
    a[i] = list.placeJunction(A.evalPoint(t), t, A, true, iv, 0, nullptr, false, gTol);
  }
  for (int i = 0; i < 4; ++i) {
    const double t = i / 3.0;
    b[i] = list.placeJunction(B.evalPoint(t), t, B, true, iv, 0, nullptr, false, gTol);
  }
  b[0]->backwardOpen = false;
  b[3]->forwardOpen = false;
  // The stretch from junction 1 to junction 2 is shared by both curves and
  // is to be traced along B, backwards from b[2].
  a[1]->linkJunctions(b[1]);
  a[2]->linkJunctions(b[2]);
  a[1]->partner = b[1];
  b[1]->partner = a[1];
  a[2]->partner = b[2];
  b[2]->partner = a[2];
  b[2]->partnerBackward = true;
  a[2]->partnerBackward = true;
  // Walk backwards from b[2] over the overlap.
  ZyGeJunctionRegion region;
  ZyArray<void*> F, T;
  list.traceDirection(b[2], false, region, ZyGe::kBoolIntersect, F, T);
  ASSERT_EQ(F.length(), 2);
  EXPECT_EQ(F[0], b[2]);
  EXPECT_EQ(T[0], b[1]);
  EXPECT_EQ(F[1], b[1]);
  EXPECT_EQ(T[1], b[0]);
  // The shared stretch is closed on both curves ...
  EXPECT_FALSE(b[2]->backwardOpen);
  EXPECT_FALSE(b[1]->forwardOpen);
  EXPECT_FALSE(a[2]->backwardOpen);
  EXPECT_FALSE(a[1]->forwardOpen);
  // ... and the pieces of A next to it are still there.
  EXPECT_TRUE(a[2]->forwardOpen);
  EXPECT_TRUE(a[3]->forwardOpen);
  EXPECT_TRUE(a[3]->backwardOpen);
  EXPECT_TRUE(a[1]->backwardOpen);
}

}  // namespace
