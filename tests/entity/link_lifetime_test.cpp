// Lifetimes over a whole link graph: whatever order the objects are deleted
// or released in, no object survives its last keeping link and no link
// outlives either end. Run under ASan for the dangling-pointer half.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>

#include "entity/link_test_objects.h"
#include "zyge_imp_object.h"

using linktest::Ev;
using linktest::liveCount;
using linktest::Recorder;

namespace {

constexpr int kUsers = 6;

// A small model of what the library builds:
//   composite K with pieces C1, C2 and offset curve F (kind 5), a gap arc A
//   (kind 10, released), C1 -> C2 tangent continuity (kind 14), cursor P on
//   C1 (kind 1), intersector X over C1 and C2 (kind 6), F offset from C2
//   (kind 3), C1's sample polyline S (kind 7, released; it deletes itself
//   when C1 changes) and C2's bound block B (kind 8, released).
// The six objects the caller holds are returned; the three released ones
// belong to their links.
std::array<Recorder*, kUsers> buildGraph() {
  Recorder* c1 = new Recorder(ZyGe::kCurve3d);
  Recorder* c2 = new Recorder(ZyGe::kCurve3d);
  Recorder* k = new Recorder(ZyGe::kCompositeCurve3d);
  Recorder* p = new Recorder(ZyGe::kPointOnCurve3d);
  Recorder* x = new Recorder(ZyGe::kCurveCurveInt3d);
  Recorder* f = new Recorder(ZyGe::kOffsetCurve3d);
  Recorder* a = new Recorder(ZyGe::kEllipArc3d);
  Recorder* s = new Recorder(ZyGe::kAugPolyline3d);
  Recorder* b = new Recorder(ZyGe::kIntervalBoundBlock);

  EXPECT_TRUE(k->createLink(*c1, kLinkCompositePiece));
  EXPECT_TRUE(k->createLink(*c2, kLinkCompositePiece));
  EXPECT_TRUE(k->createLink(*f, kLinkCompositePiece));
  EXPECT_TRUE(k->createLink(*a, kLinkInvalidArc));
  EXPECT_TRUE(c1->createLink(*c2, kLinkG1Continuity));
  EXPECT_TRUE(p->createLink(*c1, kLinkPointOnCurve));
  EXPECT_TRUE(x->createLink(*c1, kLinkIntersectionCurve));
  EXPECT_TRUE(x->createLink(*c2, kLinkIntersectionCurve));
  EXPECT_TRUE(f->createLink(*c2, kLinkOffsetBase));
  EXPECT_TRUE(c1->createLink(*s, kLinkSamplePolyline));
  EXPECT_TRUE(c2->createLink(*b, kLinkIntervalBoundBlock));
  EXPECT_FALSE(a->deleteIfNotUsed());
  EXPECT_FALSE(s->deleteIfNotUsed());
  EXPECT_FALSE(b->deleteIfNotUsed());
  s->hook = [](Recorder& self, const ZyGeLink& l, Ev ev) {
    if (ev == Ev::kModified && l.name() == kLinkSamplePolyline) delete &self;
  };
  return {c1, c2, k, p, x, f};
}

TEST(LinkLifetime, AnyDeletionOrderLeavesNothingBehind) {
  // Every order of the six caller-held objects, each either deleted or
  // released with deleteIfNotUsed (all 64 choices); between steps the first
  // object still held announces a change. A released object kept by a link
  // must die when its last keeping link goes; a link must never outlive an
  // end; nothing may be deleted twice.
  const int before = liveCount();
  std::array<int, kUsers> order;
  std::iota(order.begin(), order.end(), 0);
  int runs = 0;
  do {
    for (int releaseMask = 0; releaseMask < (1 << kUsers); ++releaseMask) {
      std::array<Recorder*, kUsers> held = buildGraph();
      std::array<bool, kUsers> gone{};
      for (int step = 0; step < kUsers; ++step) {
        const int i = order[step];
        if (releaseMask & (1 << i))
          held[i]->deleteIfNotUsed();  // may stay alive, owned by a link
        else
          delete held[i];
        gone[i] = true;
        linktest::expectGraphConsistent();
        if (testing::Test::HasFatalFailure()) return;
        for (int j = 0; j < kUsers; ++j) {
          if (!gone[j]) {
            held[j]->notifyModified();
            break;
          }
        }
      }
      ASSERT_EQ(liveCount(), before) << "order " << order[0] << order[1] << order[2] << order[3]
                                     << order[4] << order[5] << " release mask " << releaseMask;
      ++runs;
    }
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(runs, 720 * 64);
}

TEST(LinkLifetime, ReleasedObjectsKeptByAChainDieWithItsHead) {
  // A composite keeps its released pieces; each piece keeps its released
  // cache. Deleting the composite alone must free the whole tree.
  const int before = liveCount();
  Recorder* k = new Recorder(ZyGe::kCompositeCurve3d);
  for (int i = 0; i < 5; ++i) {
    Recorder* piece = new Recorder;
    Recorder* cache = new Recorder(ZyGe::kCurveSampleData);
    ASSERT_TRUE(k->createLink(*piece, kLinkCompositePiece));
    ASSERT_TRUE(piece->createLink(*cache, kLinkCurveSampleData));
    EXPECT_FALSE(cache->deleteIfNotUsed());
    EXPECT_FALSE(piece->deleteIfNotUsed());
  }
  EXPECT_EQ(liveCount(), before + 11);
  delete k;
  EXPECT_EQ(liveCount(), before);
}

}  // namespace
