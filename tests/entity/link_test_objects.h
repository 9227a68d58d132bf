// Test objects for the link and notification tests: implementation objects
// that record every event they hear, run an optional hook on it, and register
// themselves so that tests can count live instances and check that every
// link of every live object joins two live objects.
#ifndef ZYGE_TESTS_LINK_TEST_OBJECTS_H
#define ZYGE_TESTS_LINK_TEST_OBJECTS_H

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "zyge_imp_object.h"
#include "zyge_matrix3d.h"

namespace linktest {

enum class Ev { kModified, kDeleted, kTransformed, kSetInterval };

struct Heard {
  Ev ev;
  const ZyGeImpObject* from;  // the other end of the link
  ZyGeLinkName name;
};

class Recorder;
inline std::set<const Recorder*>& liveSet() {
  static std::set<const Recorder*> live;
  return live;
}
inline int liveCount() { return static_cast<int>(liveSet().size()); }

class Recorder : public ZyGeImpObject {
 public:
  explicit Recorder(ZyGe::EntityId id = ZyGe::kCurve3d) : mId(id) { liveSet().insert(this); }
  Recorder(const Recorder& other) : ZyGeImpObject(other), mId(other.mId) { liveSet().insert(this); }
  ~Recorder() override { liveSet().erase(this); }

  ZyGe::EntityId type(bool) const override { return mId; }
  ZyGeImpObject* copy() const override { return new Recorder(*this); }

  void eventModified(const ZyGeLink& link) override { hear(Ev::kModified, link); }
  void eventDeleted(const ZyGeLink& link) override { hear(Ev::kDeleted, link); }
  void eventTransformed(const ZyGeLink& link, const ZyGeMatrix3d& m) override {
    lastMatrix = m;
    hear(Ev::kTransformed, link);
  }
  void eventSetInterval(const ZyGeLink& link) override { hear(Ev::kSetInterval, link); }

  int count(Ev ev) const {
    int n = 0;
    for (const Heard& h : heard) n += h.ev == ev ? 1 : 0;
    return n;
  }
  bool hasHeader() const { return linkHeader != nullptr; }

  std::vector<Heard> heard;
  ZyGeMatrix3d lastMatrix;
  // Runs after the event is recorded. The hook may delete this object, so it
  // must be the last thing hear() does.
  std::function<void(Recorder&, const ZyGeLink&, Ev)> hook;

 private:
  void hear(Ev ev, const ZyGeLink& link) {
    heard.push_back({ev, link.other(this), link.name()});
    if (hook) {
      auto h = hook;  // the hook may delete this object and with it `hook`
      h(*this, link, ev);
    }
  }
  ZyGe::EntityId mId;
};

inline bool isLive(const ZyGeImpObject* p) {
  for (const Recorder* r : liveSet())
    if (static_cast<const ZyGeImpObject*>(r) == p) return true;
  return false;
}

inline bool chainHolds(const ZyGeImpObject* x, const ZyGeLink* link) {
  int steps = 0;
  for (const ZyGeLink* l = x->firstLink(); l != nullptr && steps < 100000;
       l = x->nextLink(l), ++steps)
    if (l == link) return true;
  return false;
}

// Every link of every live object joins two live objects and sits in the
// chains of both; an object with no link has no header.
inline void expectGraphConsistent() {
  for (const Recorder* r : liveSet()) {
    int steps = 0;
    for (const ZyGeLink* l = r->firstLink(); l != nullptr; l = r->nextLink(l)) {
      ASSERT_LT(++steps, 100000) << "chain does not end";
      ASSERT_TRUE(l->owner == r || l->member == r);
      ASSERT_TRUE(isLive(l->owner)) << "link to a dead owner";
      ASSERT_TRUE(isLive(l->member)) << "link to a dead member";
      ASSERT_TRUE(chainHolds(l->owner, l));
      ASSERT_TRUE(chainHolds(l->member, l));
      ASSERT_NE(l->type, nullptr);
    }
    EXPECT_EQ(r->hasHeader(), r->firstLink() != nullptr);
  }
}

}  // namespace linktest

#endif
