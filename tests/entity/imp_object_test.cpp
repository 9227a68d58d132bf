// Typed links, the link-kind table, notification and deleteIfNotUsed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "entity/link_test_objects.h"
#include "zyge_imp_object.h"
#include "zyge_matrix3d.h"
#include "zyge_platform.h"

using linktest::Ev;
using linktest::liveCount;
using linktest::Recorder;

namespace {

// The link kinds as the kernel defines them, written out independently of
// the table under test.
struct KindRow {
  int name;
  int owner, member;
  int minOwners, maxOwners, minMembers, maxMembers;
  bool notifyOwner, notifyMember;
};
constexpr KindRow kKinds[14] = {
    {1, 7, 15, 0, -1, 1, 1, true, false},   {2, 8, 28, 0, -1, 1, 1, true, false},
    {3, 15, 15, 0, -1, 0, -1, true, false}, {4, 51, 28, 0, -1, 1, 1, true, false},
    {5, 47, 15, 0, -1, 1, -1, true, false}, {6, 60, 15, 0, -1, 2, 2, true, false},
    {7, 15, 41, 0, 1, 0, -1, true, true},   {8, 15, 75, 0, 1, 0, -1, true, true},
    {9, 15, 72, 0, 1, 0, -1, true, true},   {10, 47, 17, 0, -1, 0, -1, true, false},
    {11, 1, 77, 0, 1, 0, 1, true, true},    {12, 78, 1, 0, -1, 2, 2, true, false},
    {13, 79, 28, 0, -1, 2, 2, true, false}, {14, 15, 15, 0, -1, 0, -1, false, false},
};

void expectRow(const ZyGeLinkType* t, const KindRow& k) {
  ASSERT_NE(t, nullptr) << "kind " << k.name;
  EXPECT_EQ(t->name, k.name);
  EXPECT_EQ(int(t->ownerType), k.owner) << "kind " << k.name;
  EXPECT_EQ(int(t->memberType), k.member) << "kind " << k.name;
  EXPECT_EQ(t->minOwners, k.minOwners) << "kind " << k.name;
  EXPECT_EQ(t->maxOwners, k.maxOwners) << "kind " << k.name;
  EXPECT_EQ(t->minMembers, k.minMembers) << "kind " << k.name;
  EXPECT_EQ(t->maxMembers, k.maxMembers) << "kind " << k.name;
  EXPECT_EQ(t->notifyOwner, k.notifyOwner) << "kind " << k.name;
  EXPECT_EQ(t->notifyMember, k.notifyMember) << "kind " << k.name;
}

// Objects not deleted by the library during a test die with the test.
class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override { mLiveAtStart = liveCount(); }
  void TearDown() override {
    linktest::expectGraphConsistent();
    EXPECT_EQ(liveCount(), mLiveAtStart) << "objects leaked or deleted twice";
  }
  int mLiveAtStart = 0;
};

// ---------------------------------------------------------------------------
// The table

TEST(LinkTypeTable, BuiltInRowsMatchTheKindsAndRunFromFourteenDown) {
  // Catches a wrong direction flag or count in any row, and a list built in
  // the wrong order (lookups would still work, but a row added later must
  // hide the built-in one).
  const ZyGeLinkTypeTable& table = ZyGeLinkTypeTable::kLinkTypeTable;
  int expectedName = 14;
  int rows = 0;
  for (const ZyGeLinkType* t = table.head; t != nullptr; t = t->next, --expectedName) {
    ASSERT_LT(++rows, 15);
    EXPECT_EQ(t->name, expectedName);
    expectRow(t, kKinds[t->name - 1]);
  }
  EXPECT_EQ(rows, 14);
  for (const KindRow& k : kKinds) EXPECT_EQ(table.linkType(k.name)->name, k.name);
  EXPECT_EQ(table.linkType(0), nullptr);
  EXPECT_EQ(table.linkType(15), nullptr);
  EXPECT_EQ(table.linkType(-1), nullptr);
}

TEST(LinkTypeTable, DefaultConstructedTableHasTheSameRowsAndLaterRowsHide) {
  ZyGeLinkTypeTable table;
  int rows = 0;
  for (const ZyGeLinkType* t = table.head; t != nullptr; t = t->next) ++rows;
  EXPECT_EQ(rows, 14);
  for (const KindRow& k : kKinds) expectRow(table.linkType(k.name), k);
  // Its rows are its own: no row is shared with the static table.
  EXPECT_NE(table.linkType(7), ZyGeLinkTypeTable::kLinkTypeTable.linkType(7));

  // A later row of an existing name hides the earlier one; a copy takes
  // every field but the list pointer.
  ZyGeLinkType custom(7, ZyGe::kEntity3d, ZyGe::kEntity3d, 1, 2, 3, 4, false, true);
  table.addLinkType(custom);
  EXPECT_EQ(table.head->name, 7);
  EXPECT_EQ(table.linkType(7), table.head);
  EXPECT_EQ(table.linkType(7)->minOwners, 1);
  EXPECT_FALSE(table.linkType(7)->notifyOwner);
  EXPECT_EQ(table.head->next->name, 14);
  EXPECT_EQ(custom.next, nullptr);
}

TEST(LinkTypeTable, RowCopyAndAssignmentLeaveTheListPointer) {
  ZyGeLinkType a(3, ZyGe::kCurve3d, ZyGe::kCurve3d, 0, -1, 0, -1, true, false);
  ZyGeLinkType b(9, ZyGe::kEntity3d, ZyGe::kSurface, 1, 1, 2, 2, false, true);
  b.next = &a;
  const ZyGeLinkType c(b);
  EXPECT_EQ(c.next, nullptr);
  EXPECT_EQ(c.name, 9);
  EXPECT_EQ(c.memberType, ZyGe::kSurface);
  ZyGeLinkType d;
  EXPECT_EQ(d.name, 0);
  EXPECT_EQ(d.next, nullptr);
  d.next = &b;
  d = a;
  EXPECT_EQ(d.next, &b);  // assignment keeps the row's place in its list
  EXPECT_EQ(d.name, 3);
  EXPECT_TRUE(d.notifyOwner);
}

// ---------------------------------------------------------------------------
// Link bookkeeping

TEST_F(LinkTest, CreateLinkWithUnknownKindChangesNothing) {
  Recorder a, b;
  EXPECT_FALSE(a.createLink(b, 0));
  EXPECT_FALSE(a.createLink(b, 15));
  EXPECT_FALSE(a.hasHeader());
  EXPECT_FALSE(b.hasHeader());
  EXPECT_EQ(a.firstLink(), nullptr);
}

TEST_F(LinkTest, FreshLinkIsSeenFromBothEnds) {
  Recorder curve, cursor(ZyGe::kPointOnCurve3d);
  ASSERT_TRUE(cursor.createLink(curve, kLinkPointOnCurve));
  EXPECT_EQ(cursor.numMembers(kLinkPointOnCurve), 1);
  EXPECT_EQ(curve.numOwners(kLinkPointOnCurve), 1);
  EXPECT_EQ(curve.numMembers(kLinkPointOnCurve), 0);
  EXPECT_EQ(cursor.numOwners(kLinkPointOnCurve), 0);
  EXPECT_TRUE(cursor.linked(curve, kLinkPointOnCurve));
  EXPECT_FALSE(curve.linked(cursor, kLinkPointOnCurve));  // direction matters
  EXPECT_FALSE(cursor.linked(curve, kLinkOffsetBase));
  ZyGeLink* l = cursor.firstLink();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(curve.firstLink(), l);
  EXPECT_EQ(l->owner, &cursor);
  EXPECT_EQ(l->member, &curve);
  EXPECT_EQ(l->name(), kLinkPointOnCurve);
  EXPECT_EQ(l->type, ZyGeLinkTypeTable::kLinkTypeTable.linkType(kLinkPointOnCurve));
  EXPECT_FALSE(l->ownerPendingDelete);
  EXPECT_FALSE(l->memberPendingDelete);
  EXPECT_EQ(cursor.nextLink(l), nullptr);
  EXPECT_EQ(curve.nextLink(l), nullptr);
}

TEST_F(LinkTest, ChainsListNewestFirstAndWalkThroughBothRoles) {
  // b is owner of one link and member of two; walking b's chain must follow
  // the owner pointers on the first and the member pointers on the others.
  // A walk that always used one side would skip or loop.
  Recorder a, b, c;
  ASSERT_TRUE(a.createLink(b, kLinkOffsetBase));      // b member
  ASSERT_TRUE(b.createLink(c, kLinkCompositePiece));  // b owner
  ASSERT_TRUE(c.createLink(b, kLinkG1Continuity));    // b member
  std::vector<ZyGeLinkName> names;
  for (const ZyGeLink* l = b.firstLink(); l != nullptr; l = b.nextLink(l))
    names.push_back(l->name());
  EXPECT_EQ(names,
            (std::vector<ZyGeLinkName>{kLinkG1Continuity, kLinkCompositePiece, kLinkOffsetBase}));
  // Filtered walk.
  const ZyGeLink* g = b.firstLink(kLinkCompositePiece);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->member, &c);
  EXPECT_EQ(b.nextLink(g, kLinkCompositePiece), nullptr);
  EXPECT_EQ(b.firstLink(kLinkPointOnCurve), nullptr);
  EXPECT_EQ(b.nextLink(b.firstLink(), kLinkOffsetBase)->owner, &a);

  // Removing the middle link keeps both chains walkable in order.
  ASSERT_TRUE(b.removeLink(c, kLinkCompositePiece));
  names.clear();
  for (const ZyGeLink* l = b.firstLink(); l != nullptr; l = b.nextLink(l))
    names.push_back(l->name());
  EXPECT_EQ(names, (std::vector<ZyGeLinkName>{kLinkG1Continuity, kLinkOffsetBase}));
  EXPECT_EQ(c.firstLink()->name(), kLinkG1Continuity);
  EXPECT_EQ(c.nextLink(c.firstLink()), nullptr);
}

TEST_F(LinkTest, DuplicateLinksCountTwiceAndTheNewestGoesFirst) {
  Recorder owner, member;
  ASSERT_TRUE(owner.createLink(member, kLinkCompositePiece));
  const ZyGeLink* older = owner.firstLink();
  ASSERT_TRUE(owner.createLink(member, kLinkCompositePiece));
  const ZyGeLink* newer = owner.firstLink();
  EXPECT_NE(older, newer);
  EXPECT_EQ(owner.numMembers(kLinkCompositePiece), 2);
  EXPECT_EQ(member.numOwners(kLinkCompositePiece), 2);
  ASSERT_TRUE(owner.removeLink(member, kLinkCompositePiece));
  EXPECT_EQ(owner.firstLink(), older);
  EXPECT_EQ(member.firstLink(), older);
  EXPECT_EQ(owner.numMembers(kLinkCompositePiece), 1);
}

TEST_F(LinkTest, RemovingTheOnlyLinkFreesBothHeaders) {
  Recorder owner, member;
  ASSERT_TRUE(owner.createLink(member, kLinkOffsetBase));
  EXPECT_TRUE(owner.hasHeader());
  EXPECT_TRUE(member.hasHeader());
  // Only the owner side finds it by member and name.
  EXPECT_FALSE(member.removeLink(owner, kLinkOffsetBase));
  EXPECT_FALSE(owner.removeLink(member, kLinkCompositePiece));
  EXPECT_TRUE(owner.removeLink(member, kLinkOffsetBase));
  EXPECT_FALSE(owner.hasHeader());
  EXPECT_FALSE(member.hasHeader());
  EXPECT_EQ(owner.firstLink(), nullptr);
  EXPECT_FALSE(owner.removeLink(member, kLinkOffsetBase));
  owner.removeLink(nullptr, false);  // ignored
}

TEST_F(LinkTest, RemoveAllLinksByKindTakesBothRoles) {
  Recorder a, b, c;
  ASSERT_TRUE(a.createLink(b, kLinkG1Continuity));
  ASSERT_TRUE(b.createLink(c, kLinkG1Continuity));
  ASSERT_TRUE(b.createLink(c, kLinkCompositePiece));
  EXPECT_FALSE(b.removeAllLinks(kLinkOffsetBase));
  EXPECT_TRUE(b.removeAllLinks(kLinkG1Continuity));
  EXPECT_EQ(b.firstLink(kLinkG1Continuity), nullptr);
  EXPECT_FALSE(a.hasHeader());
  EXPECT_EQ(b.numMembers(kLinkCompositePiece), 1);
  EXPECT_TRUE(b.removeAllLinks());
  EXPECT_FALSE(b.hasHeader());
  EXPECT_FALSE(c.hasHeader());
  EXPECT_FALSE(b.removeAllLinks());
}

TEST_F(LinkTest, CopiesStartWithoutLinksAndAssignmentKeepsThem) {
  Recorder a, b;
  ASSERT_TRUE(a.createLink(b, kLinkOffsetBase));
  Recorder copied(a);
  EXPECT_EQ(copied.firstLink(), nullptr);
  std::unique_ptr<ZyGeImpObject> viaCopy(a.copy());
  EXPECT_EQ(viaCopy->firstLink(), nullptr);
  Recorder c;
  static_cast<ZyGeImpObject&>(c) = a;  // links are not part of the value
  EXPECT_EQ(c.firstLink(), nullptr);
  static_cast<ZyGeImpObject&>(a) = c;
  EXPECT_TRUE(a.linked(b, kLinkOffsetBase));
}

TEST_F(LinkTest, ImpObjectIsAKindOfImpObjectOnly) {
  Recorder a;
  const ZyGeImpObject& base = a;
  EXPECT_TRUE(base.isKindOf(ZyGe::kImpObject, false));
  EXPECT_TRUE(base.isKindOf(ZyGe::kImpObject, true));
  EXPECT_FALSE(base.isKindOf(ZyGe::kEntity3d, false));
  EXPECT_FALSE(base.isKindOf(ZyGe::kCurve3d, true));
}

// ---------------------------------------------------------------------------
// Who hears what, for every kind

TEST_F(LinkTest, EveryKindNotifiesAlongItsDirections) {
  // For each kind: an event of the member reaches the owner exactly when the
  // kind notifies the owner, an event of the owner reaches the member exactly
  // when it notifies the member; an object never hears its own event and an
  // unlinked bystander hears nothing. A swapped owner/member test in the
  // collection would fail kinds 1-6, 10, 12 and 13.
  ZyGeMatrix3d shift;
  shift.entry[0][3] = 2.5;
  for (const KindRow& k : kKinds) {
    SCOPED_TRACE(testing::Message() << "kind " << k.name);
    Recorder owner, member, bystander;
    ASSERT_TRUE(owner.createLink(member, k.name));
    ASSERT_TRUE(bystander.createLink(owner, kLinkG1Continuity));  // silent kind

    member.notifyModified();
    member.notifyTransformed(shift);
    member.notifySetInterval();
    const int heardByOwner = k.notifyOwner ? 1 : 0;
    EXPECT_EQ(owner.count(Ev::kModified), heardByOwner);
    EXPECT_EQ(owner.count(Ev::kTransformed), heardByOwner);
    EXPECT_EQ(owner.count(Ev::kSetInterval), heardByOwner);
    if (k.notifyOwner) {
      EXPECT_EQ(owner.heard[0].from, &member);
      EXPECT_EQ(owner.heard[0].name, k.name);
      EXPECT_EQ(owner.lastMatrix.entry[0][3], 2.5);
    }
    EXPECT_TRUE(member.heard.empty());

    owner.heard.clear();
    owner.notifyModified();
    owner.notifyTransformed(shift);
    owner.notifySetInterval();
    const int heardByMember = k.notifyMember ? 1 : 0;
    EXPECT_EQ(member.count(Ev::kModified), heardByMember);
    EXPECT_EQ(member.count(Ev::kTransformed), heardByMember);
    EXPECT_EQ(member.count(Ev::kSetInterval), heardByMember);
    EXPECT_TRUE(owner.heard.empty());
    EXPECT_TRUE(bystander.heard.empty());

    // Deletion: the member dies first, then the owner learns of it.
    member.heard.clear();
    {
      Recorder* m = new Recorder;
      ASSERT_TRUE(owner.createLink(*m, k.name));
      owner.heard.clear();
      delete m;
      EXPECT_EQ(owner.count(Ev::kDeleted), heardByOwner);
      EXPECT_EQ(owner.numMembers(k.name), 1);  // only the first link is left
    }
    {
      Recorder* o = new Recorder;
      ASSERT_TRUE(o->createLink(member, k.name));
      delete o;
      EXPECT_EQ(member.count(Ev::kDeleted), heardByMember);
      EXPECT_EQ(member.numOwners(k.name), 1);
    }
  }
}

TEST_F(LinkTest, DefaultTransformEventIsAModification) {
  // An object that does not override eventTransformed hears a transform as a
  // modification, through its own eventModified.
  struct Plain : ZyGeImpObject {
    ZyGe::EntityId type(bool) const override { return ZyGe::kCurve3d; }
    ZyGeImpObject* copy() const override { return new Plain; }
    void eventModified(const ZyGeLink& l) override {
      lastLink = &l;
      ++modified;
    }
    int modified = 0;
    const ZyGeLink* lastLink = nullptr;
  };
  Plain cursor;
  Recorder curve;
  ASSERT_TRUE(cursor.createLink(curve, kLinkPointOnCurve));
  curve.notifyTransformed(ZyGeMatrix3d());
  EXPECT_EQ(cursor.modified, 1);
  EXPECT_EQ(cursor.lastLink, cursor.firstLink());
  curve.notifySetInterval();  // the base ignores interval changes
  curve.notifyDeleted();      // and deletions
  EXPECT_EQ(cursor.modified, 1);
}

TEST_F(LinkTest, EventsGoToEveryListenerInChainOrder) {
  Recorder curve;
  Recorder p1(ZyGe::kPointOnCurve3d), p2(ZyGe::kPointOnCurve3d), p3(ZyGe::kPointOnCurve3d);
  std::vector<const Recorder*> order;
  for (Recorder* p : {&p1, &p2, &p3}) {
    ASSERT_TRUE(p->createLink(curve, kLinkPointOnCurve));
    p->hook = [&order](Recorder& self, const ZyGeLink&, Ev) { order.push_back(&self); };
  }
  curve.notifyModified();
  EXPECT_EQ(order, (std::vector<const Recorder*>{&p3, &p2, &p1}));
}

// ---------------------------------------------------------------------------
// deleteIfNotUsed and undoDelete

TEST_F(LinkTest, EveryKindKeepsAReleasedEndAliveExactlyWhenItNotifiesThatEnd) {
  for (const KindRow& k : kKinds) {
    SCOPED_TRACE(testing::Message() << "kind " << k.name);
    const int before = liveCount();
    // Released member: kept while the owner hears it.
    {
      Recorder* owner = new Recorder;
      Recorder* member = new Recorder;
      ASSERT_TRUE(owner->createLink(*member, k.name));
      const bool deleted = member->deleteIfNotUsed();
      EXPECT_EQ(deleted, !k.notifyOwner);
      EXPECT_EQ(liveCount(), before + (deleted ? 1 : 2));
      if (!deleted) {
        EXPECT_TRUE(owner->firstLink()->memberPendingDelete);
      }
      if (deleted) {
        EXPECT_FALSE(owner->hasHeader());
      }
      delete owner;  // takes a kept member with it
      EXPECT_EQ(liveCount(), before);
    }
    // Released owner: kept while the member hears it.
    {
      Recorder* owner = new Recorder;
      Recorder* member = new Recorder;
      ASSERT_TRUE(owner->createLink(*member, k.name));
      const bool deleted = owner->deleteIfNotUsed();
      EXPECT_EQ(deleted, !k.notifyMember);
      if (!deleted) {
        EXPECT_TRUE(member->firstLink()->ownerPendingDelete);
      }
      delete member;
      EXPECT_EQ(liveCount(), before);
    }
  }
}

TEST_F(LinkTest, UnlinkedObjectIsDeletedAtOnce) {
  const int before = liveCount();
  Recorder* r = new Recorder;
  EXPECT_TRUE(r->deleteIfNotUsed());
  EXPECT_EQ(liveCount(), before);
}

TEST_F(LinkTest, CachesLiveExactlyAsLongAsTheirLinks) {
  // The caching idiom: curve -> cache, cache released at once. The cache
  // survives, the curve's destruction takes it along.
  const int before = liveCount();
  Recorder* curve = new Recorder;
  Recorder* poly = new Recorder(ZyGe::kAugPolyline3d);
  Recorder* block = new Recorder(ZyGe::kIntervalBoundBlock);
  Recorder* samples = new Recorder(ZyGe::kCurveSampleData);
  ASSERT_TRUE(curve->createLink(*poly, kLinkSamplePolyline));
  ASSERT_TRUE(curve->createLink(*block, kLinkIntervalBoundBlock));
  ASSERT_TRUE(curve->createLink(*samples, kLinkCurveSampleData));
  EXPECT_FALSE(poly->deleteIfNotUsed());
  EXPECT_FALSE(block->deleteIfNotUsed());
  EXPECT_FALSE(samples->deleteIfNotUsed());
  EXPECT_EQ(liveCount(), before + 4);
  linktest::expectGraphConsistent();

  // The curve is never kept by its caches: their links are member-pending.
  EXPECT_TRUE(curve->deleteIfNotUsed());
  EXPECT_EQ(liveCount(), before);
}

TEST_F(LinkTest, CacheThatDeletesItselfOnModificationTakesItsLinkAlong) {
  const int before = liveCount();
  Recorder curve;
  Recorder* cache = new Recorder(ZyGe::kAugPolyline3d);
  Recorder* cursor = new Recorder(ZyGe::kPointOnCurve3d);
  ASSERT_TRUE(curve.createLink(*cache, kLinkSamplePolyline));
  ASSERT_TRUE(cursor->createLink(curve, kLinkPointOnCurve));
  EXPECT_FALSE(cache->deleteIfNotUsed());
  cache->hook = [](Recorder& self, const ZyGeLink& l, Ev ev) {
    if (ev == Ev::kModified && l.name() == kLinkSamplePolyline) delete &self;
  };
  curve.notifyModified();
  EXPECT_EQ(liveCount(), before + 2);  // curve and cursor
  EXPECT_EQ(cursor->count(Ev::kModified), 1);
  EXPECT_EQ(curve.numMembers(kLinkSamplePolyline), 0);
  delete cursor;
  EXPECT_FALSE(curve.hasHeader());
}

TEST_F(LinkTest, ReleasedPieceDiesWithTheCompositeLink) {
  const int before = liveCount();
  Recorder composite(ZyGe::kCompositeCurve3d);
  Recorder* piece = new Recorder;
  ASSERT_TRUE(composite.createLink(*piece, kLinkCompositePiece));
  EXPECT_FALSE(piece->deleteIfNotUsed());
  EXPECT_EQ(liveCount(), before + 2);
  ASSERT_TRUE(composite.removeLink(*piece, kLinkCompositePiece));
  EXPECT_EQ(liveCount(), before + 1);
  EXPECT_FALSE(composite.hasHeader());
}

TEST_F(LinkTest, UndoDeleteTakesAReleasedObjectBack) {
  const int before = liveCount();
  Recorder composite(ZyGe::kCompositeCurve3d);
  Recorder* piece = new Recorder;
  ASSERT_TRUE(composite.createLink(*piece, kLinkCompositePiece));
  ASSERT_TRUE(composite.createLink(*piece, kLinkG1Continuity));
  EXPECT_FALSE(piece->deleteIfNotUsed());
  piece->undoDelete();
  EXPECT_FALSE(composite.firstLink(kLinkCompositePiece)->memberPendingDelete);
  ASSERT_TRUE(composite.removeLink(*piece, kLinkCompositePiece));
  EXPECT_EQ(liveCount(), before + 2);  // the removal left it alive
  EXPECT_EQ(piece->numOwners(kLinkG1Continuity), 1);
  delete piece;
  EXPECT_FALSE(composite.hasHeader());
}

TEST_F(LinkTest, UndoDeleteClearsOnlyThisObjectsMarks) {
  // Curve c is a released piece of composite k; its cache s is released too.
  // c.undoDelete() clears c's mark on the piece link but must not clear the
  // cache's mark (a wrong undo would leak the cache when c dies).
  const int before = liveCount();
  Recorder k(ZyGe::kCompositeCurve3d);
  Recorder* c = new Recorder;
  Recorder* s = new Recorder(ZyGe::kAugPolyline3d);
  ASSERT_TRUE(k.createLink(*c, kLinkCompositePiece));
  ASSERT_TRUE(c->createLink(*s, kLinkSamplePolyline));
  EXPECT_FALSE(s->deleteIfNotUsed());
  EXPECT_FALSE(c->deleteIfNotUsed());
  c->undoDelete();
  EXPECT_TRUE(c->firstLink(kLinkSamplePolyline)->memberPendingDelete);
  delete c;  // the cache goes with it
  EXPECT_EQ(liveCount(), before + 1);
}

TEST_F(LinkTest, ObjectsWaitingOnEachOtherDoNotKeepEachOther) {
  const int before = liveCount();
  Recorder* a = new Recorder;
  Recorder* b = new Recorder;
  ASSERT_TRUE(a->createLink(*b, kLinkSamplePolyline));  // notifies both ways
  EXPECT_FALSE(a->deleteIfNotUsed());                   // kept by b
  EXPECT_TRUE(b->deleteIfNotUsed());                    // the only thing keeping b is waiting
  EXPECT_EQ(liveCount(), before);                       // and a went with the link
}

TEST_F(LinkTest, OnlyTheFirstKeepingLinkIsMarked) {
  const int before = liveCount();
  Recorder* k1 = new Recorder(ZyGe::kCompositeCurve3d);
  Recorder* k2 = new Recorder(ZyGe::kCompositeCurve3d);
  Recorder* piece = new Recorder;
  ASSERT_TRUE(k1->createLink(*piece, kLinkCompositePiece));
  ASSERT_TRUE(k2->createLink(*piece, kLinkCompositePiece));  // newest: first in chain
  EXPECT_FALSE(piece->deleteIfNotUsed());
  EXPECT_TRUE(k2->firstLink()->memberPendingDelete);
  EXPECT_FALSE(k1->firstLink()->memberPendingDelete);
  delete k2;  // asks again: k1 still keeps it, and now carries the mark
  EXPECT_EQ(liveCount(), before + 2);
  EXPECT_TRUE(k1->firstLink()->memberPendingDelete);
  delete k1;
  EXPECT_EQ(liveCount(), before);
}

TEST_F(LinkTest, LinkOfAnObjectWithItself) {
  // Sits once in the chain; a released object kept only by itself dies when
  // that link goes, and exactly once.
  const int before = liveCount();
  Recorder* r = new Recorder;
  ASSERT_TRUE(r->createLink(*r, kLinkSamplePolyline));
  EXPECT_EQ(r->nextLink(r->firstLink()), nullptr);
  EXPECT_EQ(r->numOwners(kLinkSamplePolyline), 1);
  EXPECT_EQ(r->numMembers(kLinkSamplePolyline), 1);
  r->notifyModified();
  EXPECT_EQ(r->count(Ev::kModified), 1);
  EXPECT_FALSE(r->deleteIfNotUsed());
  EXPECT_TRUE(r->firstLink()->ownerPendingDelete);
  EXPECT_TRUE(r->firstLink()->memberPendingDelete);
  r->removeAllLinks();
  EXPECT_EQ(liveCount(), before);

  Recorder* s = new Recorder;
  ASSERT_TRUE(s->createLink(*s, kLinkCompositePiece));
  EXPECT_FALSE(s->deleteIfNotUsed());
  s->undoDelete();
  EXPECT_FALSE(s->firstLink()->ownerPendingDelete);
  EXPECT_FALSE(s->firstLink()->memberPendingDelete);
  delete s;
  EXPECT_EQ(liveCount(), before);
}

TEST_F(LinkTest, RemoveAllLinksOnAReleasedObjectDeletesItSafely) {
  // The removal of the keeping link deletes the object whose removeAllLinks
  // is running; the loop must stop touching it.
  const int before = liveCount();
  Recorder k1(ZyGe::kCompositeCurve3d), k2(ZyGe::kCompositeCurve3d);
  Recorder* piece = new Recorder;
  ASSERT_TRUE(k1.createLink(*piece, kLinkCompositePiece));
  ASSERT_TRUE(k2.createLink(*piece, kLinkCompositePiece));
  EXPECT_FALSE(piece->deleteIfNotUsed());
  EXPECT_TRUE(piece->removeAllLinks(kLinkCompositePiece));
  EXPECT_EQ(liveCount(), before + 2);
  EXPECT_FALSE(k1.hasHeader());
  EXPECT_FALSE(k2.hasHeader());
}

// ---------------------------------------------------------------------------
// Callbacks that change links while a notification runs

struct CursorFan {
  Recorder curve;
  Recorder* p[4];  // p[3] newest: hears first
  CursorFan() {
    for (Recorder*& q : p) {
      q = new Recorder(ZyGe::kPointOnCurve3d);
      EXPECT_TRUE(q->createLink(curve, kLinkPointOnCurve));
    }
  }
  ~CursorFan() {
    for (Recorder* q : p) delete q;
  }
};

TEST_F(LinkTest, HandlerRemovingItsOwnLinkDoesNotDisturbTheOthers) {
  CursorFan f;
  f.p[3]->hook = [&f](Recorder& self, const ZyGeLink&, Ev) {
    EXPECT_TRUE(self.removeLink(f.curve, kLinkPointOnCurve));
  };
  f.curve.notifyModified();
  for (Recorder* q : f.p) EXPECT_EQ(q->count(Ev::kModified), 1);
  EXPECT_EQ(f.curve.numOwners(kLinkPointOnCurve), 3);
}

TEST_F(LinkTest, HandlerRemovingAnotherLinkSkipsOnlyThatOne) {
  CursorFan f;
  f.p[3]->hook = [&f](Recorder&, const ZyGeLink&, Ev) {
    EXPECT_TRUE(f.p[1]->removeLink(f.curve, kLinkPointOnCurve));
  };
  f.curve.notifyModified();
  EXPECT_EQ(f.p[3]->count(Ev::kModified), 1);
  EXPECT_EQ(f.p[2]->count(Ev::kModified), 1);
  EXPECT_EQ(f.p[1]->count(Ev::kModified), 0);  // its link went before its turn
  EXPECT_EQ(f.p[0]->count(Ev::kModified), 1);
}

TEST_F(LinkTest, HandlerDeletingAnotherListenerSkipsIt) {
  CursorFan f;
  f.p[3]->hook = [&f](Recorder&, const ZyGeLink&, Ev) {
    delete f.p[2];
    f.p[2] = nullptr;
  };
  f.curve.notifyModified();
  EXPECT_EQ(f.p[1]->count(Ev::kModified), 1);
  EXPECT_EQ(f.p[0]->count(Ev::kModified), 1);
  EXPECT_EQ(f.curve.numOwners(kLinkPointOnCurve), 3);
}

TEST_F(LinkTest, NestedNotificationKeepsTheOuterListTracked) {
  // p3 makes the curve notify again from inside the outer notification.
  // Newest first, the calls run:
  //   outer p3 -> nested [p3, p2 (removes p1's link), p1 skipped, p0]
  //   -> outer p2 (removes p0's link) -> outer p1 and p0 skipped.
  // With one tracked list per object, the nested notification would replace
  // and then clear the outer list, and the outer loop would call p1 and p0
  // through freed links.
  CursorFan f;
  bool nested = false;
  f.p[3]->hook = [&](Recorder&, const ZyGeLink&, Ev) {
    if (nested) return;
    nested = true;
    f.curve.notifyModified();
    nested = false;
  };
  f.p[2]->hook = [&](Recorder&, const ZyGeLink&, Ev) {
    if (nested)
      EXPECT_TRUE(f.p[1]->removeLink(f.curve, kLinkPointOnCurve));
    else
      EXPECT_TRUE(f.p[0]->removeLink(f.curve, kLinkPointOnCurve));
  };
  f.curve.notifyModified();
  EXPECT_EQ(f.p[3]->count(Ev::kModified), 2);
  EXPECT_EQ(f.p[2]->count(Ev::kModified), 2);
  EXPECT_EQ(f.p[1]->count(Ev::kModified), 0);
  EXPECT_EQ(f.p[0]->count(Ev::kModified), 1);  // nested only
  EXPECT_EQ(f.curve.numOwners(kLinkPointOnCurve), 2);
  // The tracking is gone once both notifications ended: a later removal
  // outside any notification leaves a consistent graph.
  EXPECT_TRUE(f.p[2]->removeLink(f.curve, kLinkPointOnCurve));
  EXPECT_TRUE(f.p[3]->removeLink(f.curve, kLinkPointOnCurve));
  EXPECT_FALSE(f.curve.hasHeader());
}

TEST_F(LinkTest, HandlerRemovingEveryLinkKeepsTheNotifierUsable) {
  // The notifier loses its last link inside its own notification; its
  // header stays until the notification ends and is freed then.
  CursorFan f;
  f.p[3]->hook = [&f](Recorder&, const ZyGeLink&, Ev) { f.curve.removeAllLinks(); };
  f.curve.notifyModified();
  EXPECT_EQ(f.p[3]->count(Ev::kModified), 1);
  EXPECT_EQ(f.p[2]->count(Ev::kModified), 0);
  EXPECT_FALSE(f.curve.hasHeader());
  EXPECT_EQ(f.curve.firstLink(), nullptr);
  // And it links again as usual.
  ASSERT_TRUE(f.p[0]->createLink(f.curve, kLinkPointOnCurve));
  f.curve.notifyModified();
  EXPECT_EQ(f.p[0]->count(Ev::kModified), 1);
}

TEST_F(LinkTest, HandlerDeletingTheNotifierEndsTheNotification) {
  Recorder* curve = new Recorder;
  Recorder* p[3];
  for (Recorder*& q : p) {
    q = new Recorder(ZyGe::kPointOnCurve3d);
    ASSERT_TRUE(q->createLink(*curve, kLinkPointOnCurve));
  }
  p[2]->hook = [&curve](Recorder&, const ZyGeLink&, Ev ev) {
    if (ev == Ev::kModified) {
      delete curve;
      curve = nullptr;
    }
  };
  curve->notifyModified();
  EXPECT_EQ(curve, nullptr);
  // The others heard the deletion, not the modification that no longer
  // has a sender.
  EXPECT_EQ(p[1]->count(Ev::kDeleted), 1);
  EXPECT_EQ(p[1]->count(Ev::kModified), 0);
  EXPECT_EQ(p[0]->count(Ev::kModified), 0);
  for (Recorder* q : p) {
    EXPECT_FALSE(q->hasHeader());
    delete q;
  }
}

TEST_F(LinkTest, DeletedEventsReachEveryListenerBeforeTheLinksGo) {
  const int before = liveCount();
  Recorder* curve = new Recorder;
  Recorder cursor(ZyGe::kPointOnCurve3d), composite(ZyGe::kCompositeCurve3d);
  ASSERT_TRUE(cursor.createLink(*curve, kLinkPointOnCurve));
  ASSERT_TRUE(composite.createLink(*curve, kLinkCompositePiece));
  int linksSeen = -1;
  cursor.hook = [&](Recorder& self, const ZyGeLink&, Ev ev) {
    if (ev == Ev::kDeleted) linksSeen = self.numMembers(kLinkPointOnCurve);
  };
  delete curve;
  EXPECT_EQ(linksSeen, 1);  // still linked while hearing of the deletion
  EXPECT_EQ(cursor.count(Ev::kDeleted), 1);
  EXPECT_EQ(composite.count(Ev::kDeleted), 1);
  EXPECT_FALSE(cursor.hasHeader());
  EXPECT_EQ(liveCount(), before + 2);
}

// ---------------------------------------------------------------------------
// Allocation base

struct Counted : ZyGeImpObject {
  static int built;
  explicit Counted(bool fail = false) {
    if (fail) throw std::runtime_error("constructor failed");
    ++built;
  }
  ~Counted() override { --built; }
  ZyGe::EntityId type(bool) const override { return ZyGe::kImpObject; }
  ZyGeImpObject* copy() const override { return new Counted; }
};
int Counted::built = 0;

TEST(StackAllocator, DeleteReturnsBlocksFromEitherSource) {
  // Under the sanitizers a block freed the wrong way (free of a non-heap
  // block, or a mismatched new/delete) is reported.
  ZyGeImpObject* fromMalloc = new Counted;
  Counted placedBy;
  void* block = zyStackHeapAlloc(sizeof(Counted), &placedBy);
  ASSERT_NE(block, nullptr);
  ZyGeImpObject* fromStackHeap = new (block) Counted;
  EXPECT_EQ(Counted::built, 3);
  delete fromMalloc;
  delete fromStackHeap;
  EXPECT_EQ(Counted::built, 1);
  std::unique_ptr<ZyGeImpObject> viaCopy(placedBy.copy());
  EXPECT_EQ(Counted::built, 2);
}

TEST(StackAllocator, ThrowingConstructorGivesTheBlockBack) {
  // LeakSanitizer reports the block if neither form frees it.
  EXPECT_THROW((void)new Counted(true), std::runtime_error);
  Counted placedBy;
  void* block = zyStackHeapAlloc(sizeof(Counted), &placedBy);
  EXPECT_THROW((void)new (block) Counted(true), std::runtime_error);
  EXPECT_EQ(Counted::built, 1);
}

TEST(StackAllocator, NullBlockConstructsNothing) {
  void* none = nullptr;
  const int before = Counted::built;
  ZyGeImpObject* p = new (none) Counted;
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(Counted::built, before);
  ZyGeImpObject* q = new (std::nothrow) Counted;
  ASSERT_NE(q, nullptr);
  delete q;
}

static_assert(sizeof(ZyGeLinkHeader) == 2 * sizeof(void*), "notify list and head");
static_assert(sizeof(ZyGeImpObject) == 2 * sizeof(void*), "vtable and link header");
static_assert(sizeof(ZyGeLink) == 8 * sizeof(void*) || sizeof(void*) != 8,
              "seven pointers and the two mark bits");
static_assert(offsetof(ZyGeLinkType, next) == 7 * sizeof(int) + (sizeof(void*) == 8 ? 4 : 0),
              "seven ints, then the list pointer");

}  // namespace
