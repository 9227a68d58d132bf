// Implementation objects: allocation, typed links and notification.
#include "zyge_imp_object.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "zyge_array.h"
#include "zyge_platform.h"

// ---------------------------------------------------------------------------
// ZyStackAllocator

void* ZyStackAllocator::operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* ZyStackAllocator::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}

void ZyStackAllocator::operator delete(void* block) noexcept { zyStackHeapFree(block); }

void ZyStackAllocator::operator delete(void* block, const std::nothrow_t&) noexcept {
  zyStackHeapFree(block);
}

void ZyStackAllocator::operator delete(void* block, void* /*place*/) noexcept {
  // Only heap blocks can be handed back; storage on the stack stays where it is.
  if (block != nullptr && !zyIsStackAddress(block)) zyStackHeapFree(block);
}

// ---------------------------------------------------------------------------
// Notification frames. Each notification in progress on an object is one
// frame on the caller's stack; the object's header points to the innermost
// one and each frame to the one it interrupted. A link removal nulls the
// link in every frame, so an outer notification interrupted by a nested one
// never reaches a freed link. The same frames guard the other operations
// that may delete their own object midway (removeAllLinks): the destructor
// marks every registered frame, and the operation then stops touching it.
struct ZyGeNotifyList {
  ZyArray<ZyGeLink*> links{0, 10};
  ZyGeNotifyList* outer = nullptr;
  bool objectGone = false;
};

namespace {

// The successor and predecessor of a link in the chain of object x. A link
// of an object with itself sits in that object's chain once, threaded
// through its owner pointers.
inline ZyGeLink* chainNext(const ZyGeLink* link, const ZyGeImpObject* x) {
  return link->owner == x ? link->ownerNext : link->memberNext;
}
inline ZyGeLink* chainPrev(const ZyGeLink* link, const ZyGeImpObject* x) {
  return link->owner == x ? link->ownerPrev : link->memberPrev;
}
inline void setChainNext(ZyGeLink* link, const ZyGeImpObject* x, ZyGeLink* next) {
  (link->owner == x ? link->ownerNext : link->memberNext) = next;
}
inline void setChainPrev(ZyGeLink* link, const ZyGeImpObject* x, ZyGeLink* prev) {
  (link->owner == x ? link->ownerPrev : link->memberPrev) = prev;
}

// True when an event of object x travels along the link to its other end.
inline bool carriesEventsFrom(const ZyGeLink* link, const ZyGeImpObject* x) {
  return (link->member == x && link->type->notifyOwner) ||
         (link->owner == x && link->type->notifyMember);
}

// Registers a frame on an object's header for the lifetime of one operation.
// On exit the interrupted frame is restored; once the outermost frame ends, a
// header left without links is freed (it was kept only for the frames).
class ZyGeFrameGuard {
 public:
  // The header holds the frame's address only while the guard lives; the
  // destructor puts the outer frame back, which GCC's dangling-pointer
  // analysis cannot see.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
  ZyGeFrameGuard(ZyGeLinkHeader*& header, ZyGeNotifyList& frame) : mHeader(header), mFrame(frame) {
    mFrame.outer = mHeader->notifyList;
    mHeader->notifyList = &mFrame;
  }
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif
  ~ZyGeFrameGuard() {
    if (mFrame.objectGone) return;  // the object and its header are gone
    mHeader->notifyList = mFrame.outer;
    if (mHeader->notifyList == nullptr && mHeader->head == nullptr) {
      delete mHeader;
      mHeader = nullptr;
    }
  }
  ZyGeFrameGuard(const ZyGeFrameGuard&) = delete;
  ZyGeFrameGuard& operator=(const ZyGeFrameGuard&) = delete;

 private:
  ZyGeLinkHeader*& mHeader;
  ZyGeNotifyList& mFrame;
};

}  // namespace

// ---------------------------------------------------------------------------
// ZyGeImpObject

ZyGeImpObject::~ZyGeImpObject() {
  if (linkHeader == nullptr) return;
  // Nothing may ask to delete this object again while it dies: its own
  // pending marks are dropped before any callback or link removal can run.
  undoDelete();
  notifyDeleted();
  // Restart from the head after every removal: a removal may delete other
  // objects whose destructors take further links out of this chain.
  while (linkHeader != nullptr && linkHeader->head != nullptr) removeLink(linkHeader->head, true);
  if (linkHeader != nullptr) {
    for (ZyGeNotifyList* f = linkHeader->notifyList; f != nullptr; f = f->outer)
      f->objectGone = true;
    delete linkHeader;
    linkHeader = nullptr;
  }
}

bool ZyGeImpObject::isKindOf(ZyGe::EntityId id, bool /*asPublic*/) const {
  return id == ZyGe::kImpObject;
}

void ZyGeImpObject::eventModified(const ZyGeLink& /*link*/) {}
void ZyGeImpObject::eventDeleted(const ZyGeLink& /*link*/) {}
void ZyGeImpObject::eventTransformed(const ZyGeLink& link, const ZyGeMatrix3d& /*matrix*/) {
  eventModified(link);
}
void ZyGeImpObject::eventSetInterval(const ZyGeLink& /*link*/) {}

bool ZyGeImpObject::createLink(const ZyGeImpObject& member, ZyGeLinkName name) const {
  ZyGeLinkType* row = ZyGeLinkTypeTable::kLinkTypeTable.linkType(name);
  if (row == nullptr) return false;

  ZyGeImpObject* self = const_cast<ZyGeImpObject*>(this);
  ZyGeImpObject* other = const_cast<ZyGeImpObject*>(&member);
  // Allocate everything before touching either chain, so that a failed
  // allocation leaves both objects as they were.
  std::unique_ptr<ZyGeLink> link(new ZyGeLink(self, other, row));
  std::unique_ptr<ZyGeLinkHeader> ownerHeader;
  std::unique_ptr<ZyGeLinkHeader> memberHeader;
  if (linkHeader == nullptr) ownerHeader.reset(new ZyGeLinkHeader);
  if (other != self && other->linkHeader == nullptr) memberHeader.reset(new ZyGeLinkHeader);
  if (ownerHeader) linkHeader = ownerHeader.release();
  if (memberHeader) other->linkHeader = memberHeader.release();

  ZyGeLink* l = link.release();
  const auto pushFront = [l](ZyGeImpObject* x) {
    ZyGeLink* oldHead = x->linkHeader->head;
    setChainNext(l, x, oldHead);
    if (oldHead != nullptr) setChainPrev(oldHead, x, l);
    x->linkHeader->head = l;
  };
  pushFront(self);
  if (other != self) pushFront(other);
  return true;
}

bool ZyGeImpObject::removeLink(const ZyGeImpObject& member, ZyGeLinkName name) const {
  if (linkHeader == nullptr) return false;
  for (ZyGeLink* l = linkHeader->head; l != nullptr; l = chainNext(l, this)) {
    if (l->owner == this && l->member == &member && l->type->name == name) {
      removeLink(l, false);
      return true;
    }
  }
  return false;
}

void ZyGeImpObject::unlinkFromChain(ZyGeLink* link) const {
  ZyGeLink* prev = chainPrev(link, this);
  ZyGeLink* next = chainNext(link, this);
  if (next != nullptr) setChainPrev(next, this, prev);
  if (prev != nullptr)
    setChainNext(prev, this, next);
  else
    linkHeader->head = next;
  // A header that frames of a running operation point to stays until the
  // outermost of them ends.
  if (linkHeader->head == nullptr && linkHeader->notifyList == nullptr) {
    delete linkHeader;
    linkHeader = nullptr;
  }
}

void ZyGeImpObject::removeLink(ZyGeLink* link, bool inDestructor) const {
  if (link == nullptr) return;
  ZyGeImpObject* owner = link->owner;
  ZyGeImpObject* member = link->member;

  owner->removeNotifyList(link);
  if (member != owner) member->removeNotifyList(link);
  owner->unlinkFromChain(link);
  if (member != owner) member->unlinkFromChain(link);

  bool askOwner = link->ownerPendingDelete && !(owner == this && inDestructor);
  bool askMember = link->memberPendingDelete && !(member == this && inDestructor);
  if (member == owner) {
    // A link of an object with itself asks that object once.
    askOwner = askOwner || askMember;
    askMember = false;
  }
  // The link is out of both chains; free it before any deletion runs, which
  // may reach arbitrary other objects.
  delete link;
  if (askOwner) owner->deleteIfNotUsed();
  if (askMember) member->deleteIfNotUsed();
}

bool ZyGeImpObject::removeAllLinks(ZyGeLinkName name) const {
  if (linkHeader == nullptr) return false;
  bool removed = false;
  ZyGeNotifyList frame;
  ZyGeFrameGuard guard(linkHeader, frame);
  for (;;) {
    // From the head each time: a removal may delete objects whose
    // destructors take other links out of this chain.
    ZyGeLink* l = linkHeader->head;
    while (l != nullptr && l->type->name != name) l = chainNext(l, this);
    if (l == nullptr) break;
    removeLink(l, false);
    removed = true;
    if (frame.objectGone) break;  // a pending mark deleted this object
  }
  return removed;
}

bool ZyGeImpObject::removeAllLinks() const {
  if (linkHeader == nullptr || linkHeader->head == nullptr) return false;
  ZyGeNotifyList frame;
  ZyGeFrameGuard guard(linkHeader, frame);
  while (!frame.objectGone && linkHeader->head != nullptr) removeLink(linkHeader->head, false);
  return true;
}

bool ZyGeImpObject::linked(const ZyGeImpObject& member, ZyGeLinkName name) const {
  for (const ZyGeLink* l = firstLink(); l != nullptr; l = chainNext(l, this))
    if (l->owner == this && l->member == &member && l->type->name == name) return true;
  return false;
}

int ZyGeImpObject::numOwners(ZyGeLinkName name) const {
  int n = 0;
  for (const ZyGeLink* l = firstLink(); l != nullptr; l = chainNext(l, this))
    if (l->member == this && l->type->name == name) ++n;
  return n;
}

int ZyGeImpObject::numMembers(ZyGeLinkName name) const {
  int n = 0;
  for (const ZyGeLink* l = firstLink(); l != nullptr; l = chainNext(l, this))
    if (l->owner == this && l->type->name == name) ++n;
  return n;
}

ZyGeLink* ZyGeImpObject::firstLink() const {
  return linkHeader != nullptr ? linkHeader->head : nullptr;
}

ZyGeLink* ZyGeImpObject::nextLink(const ZyGeLink* link) const {
  return link != nullptr ? chainNext(link, this) : nullptr;
}

ZyGeLink* ZyGeImpObject::firstLink(ZyGeLinkName name) const {
  ZyGeLink* l = firstLink();
  while (l != nullptr && l->type->name != name) l = chainNext(l, this);
  return l;
}

ZyGeLink* ZyGeImpObject::nextLink(const ZyGeLink* link, ZyGeLinkName name) const {
  ZyGeLink* l = nextLink(link);
  while (l != nullptr && l->type->name != name) l = chainNext(l, this);
  return l;
}

void ZyGeImpObject::notifyModified() const { notify(Event::kModified, nullptr); }
void ZyGeImpObject::notifyDeleted() const { notify(Event::kDeleted, nullptr); }
void ZyGeImpObject::notifyTransformed(const ZyGeMatrix3d& matrix) const {
  notify(Event::kTransformed, &matrix);
}
void ZyGeImpObject::notifySetInterval() const { notify(Event::kSetInterval, nullptr); }

void ZyGeImpObject::notify(Event event, const ZyGeMatrix3d* matrix) const {
  if (linkHeader == nullptr) return;
  ZyGeNotifyList frame;
  for (ZyGeLink* l = linkHeader->head; l != nullptr; l = chainNext(l, this))
    if (carriesEventsFrom(l, this)) frame.links.append(l);
  if (frame.links.isEmpty()) return;

  ZyGeFrameGuard guard(linkHeader, frame);
  const int n = frame.links.length();
  for (int i = 0; i < n; ++i) {
    const ZyGeLink* l = frame.links[i];
    if (l == nullptr) continue;  // removed by an earlier callback
    ZyGeImpObject* other = l->member == this ? l->owner : l->member;
    switch (event) {
      case Event::kModified:
        other->eventModified(*l);
        break;
      case Event::kDeleted:
        other->eventDeleted(*l);
        break;
      case Event::kTransformed:
        other->eventTransformed(*l, *matrix);
        break;
      case Event::kSetInterval:
        other->eventSetInterval(*l);
        break;
    }
    if (frame.objectGone) return;  // a callback deleted the notifying object
  }
}

void ZyGeImpObject::removeNotifyList(ZyGeLink* link) const {
  if (linkHeader == nullptr) return;
  for (ZyGeNotifyList* f = linkHeader->notifyList; f != nullptr; f = f->outer) {
    const int n = f->links.length();
    for (int i = 0; i < n; ++i) {
      if (f->links[i] == link) {
        f->links[i] = nullptr;
        break;
      }
    }
  }
}

bool ZyGeImpObject::deleteIfNotUsed() {
  for (ZyGeLink* l = firstLink(); l != nullptr; l = chainNext(l, this)) {
    if (l->owner == this && l->type->notifyMember && !l->memberPendingDelete) {
      l->ownerPendingDelete = 1;
      if (l->member == this) l->memberPendingDelete = 1;
      return false;
    }
    if (l->member == this && l->type->notifyOwner && !l->ownerPendingDelete) {
      l->memberPendingDelete = 1;
      if (l->owner == this) l->ownerPendingDelete = 1;
      return false;
    }
  }
  delete this;
  return true;
}

void ZyGeImpObject::undoDelete() const {
  for (ZyGeLink* l = firstLink(); l != nullptr; l = chainNext(l, this)) {
    const bool keeps = l->type->notifyOwner || l->type->notifyMember;
    if (l->owner == this && l->member == this) {
      if (keeps) l->ownerPendingDelete = l->memberPendingDelete = 0;
      continue;
    }
    if (l->owner == this && l->type->notifyMember) l->ownerPendingDelete = 0;
    if (l->member == this && l->type->notifyOwner) l->memberPendingDelete = 0;
  }
}
