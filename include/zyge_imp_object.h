// The root of every implementation object: the allocation base, typed links
// between objects, the table of link kinds and change notification along the
// links, with the lifetime rule built on it (deleteIfNotUsed).
#ifndef ZYGE_IMP_OBJECT_H
#define ZYGE_IMP_OBJECT_H

#include <cstddef>
#include <new>

#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"

class ZyGeImpObject;
class ZyGeLink;
class ZyGeLinkType;
class ZyGeLinkTypeTable;
struct ZyGeLinkHeader;
struct ZyGeNotifyList;

// ---------------------------------------------------------------------------
// Allocation base of implementation objects and intervals. Blocks come from
// two sources: zyStackHeapAlloc(size, hint) placed by the owning handle, used
// with the placement form
//     new (zyStackHeapAlloc(sizeof(T), handle)) T(...)
// (a null block yields a null result and constructs nothing), and malloc for
// every internal creation (plain `new T(...)`). zyStackHeapFree releases
// either kind, so `delete p` is right whatever the source.
class ZYGE_API ZyStackAllocator {
 public:
  // malloc; throws std::bad_alloc when out of memory.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  // Construction in a block from zyStackHeapAlloc or malloc. For storage of
  // any other kind (a stack buffer, a member) use the global form ::new (p).
  static void* operator new(std::size_t, void* block) noexcept { return block; }

  static void operator delete(void* block) noexcept;
  static void operator delete(void* block, const std::nothrow_t&) noexcept;
  // Runs only when a constructor throws after the placement form: the block
  // goes back to the allocator it came from.
  static void operator delete(void* block, void* place) noexcept;
};

// ---------------------------------------------------------------------------
// Link kinds. ZyGeLinkName is a plain int; the built-in kinds are the rows of
// ZyGeLinkTypeTable::kLinkTypeTable.
typedef int ZyGeLinkName;

enum : int {
  kLinkPointOnCurve = 1,        // point-on-curve cursor -> its curve
  kLinkPointOnSurface = 2,      // point-on-surface cursor -> its surface
  kLinkOffsetBase = 3,          // offset curve -> its base curve
  kLinkCompositePiece = 5,      // composite curve -> each piece
  kLinkIntersectionCurve = 6,   // curve/curve intersector -> each curve
  kLinkSamplePolyline = 7,      // curve -> cached sample polyline
  kLinkIntervalBoundBlock = 8,  // curve -> cached bound block of a range
  kLinkCurveSampleData = 9,     // curve -> cached intersection sample data
  kLinkInvalidArc = 10,         // composite offset -> its gap arcs
  kLinkG1Continuity = 14        // piece i -> piece i + 1; silent both ways
};

// One row of the link-kind table. The owner/member kinds and the four counts
// are recorded and copied with the row; no operation enforces them.
class ZYGE_API ZyGeLinkType {
 public:
  ZyGeLinkType() noexcept
      : name(0),
        ownerType(ZyGe::kEntity2d),
        memberType(ZyGe::kEntity2d),
        minOwners(0),
        maxOwners(0),
        minMembers(0),
        maxMembers(0),
        next(nullptr),
        notifyOwner(false),
        notifyMember(false) {}
  constexpr ZyGeLinkType(ZyGeLinkName name_, ZyGe::EntityId ownerType_, ZyGe::EntityId memberType_,
                         int minOwners_, int maxOwners_, int minMembers_, int maxMembers_,
                         bool notifyOwner_, bool notifyMember_) noexcept
      : ZyGeLinkType(name_, ownerType_, memberType_, minOwners_, maxOwners_, minMembers_,
                     maxMembers_, notifyOwner_, notifyMember_, nullptr) {}
  // Every field but `next`; the copy starts unlisted.
  ZyGeLinkType(const ZyGeLinkType& other) noexcept;
  // Every field but `next`, which keeps this row's place in its list.
  ZyGeLinkType& operator=(const ZyGeLinkType& other) noexcept;

  ZyGeLinkName name;
  ZyGe::EntityId ownerType;
  ZyGe::EntityId memberType;
  int minOwners;
  int maxOwners;  // -1: no bound
  int minMembers;
  int maxMembers;  // -1: no bound
  ZyGeLinkType* next;
  bool notifyOwner;   // the owner hears the member's events; the link keeps the member alive
  bool notifyMember;  // the member hears the owner's events; the link keeps the owner alive

 private:
  friend class ZyGeLinkTypeTable;
  constexpr ZyGeLinkType(ZyGeLinkName name_, ZyGe::EntityId ownerType_, ZyGe::EntityId memberType_,
                         int minOwners_, int maxOwners_, int minMembers_, int maxMembers_,
                         bool notifyOwner_, bool notifyMember_, ZyGeLinkType* next_) noexcept
      : name(name_),
        ownerType(ownerType_),
        memberType(memberType_),
        minOwners(minOwners_),
        maxOwners(maxOwners_),
        minMembers(minMembers_),
        maxMembers(maxMembers_),
        next(next_),
        notifyOwner(notifyOwner_),
        notifyMember(notifyMember_) {}
};

// A singly linked list of rows; a later row of a name hides earlier ones.
class ZYGE_API ZyGeLinkTypeTable {
 public:
  // The 14 built-in rows, added in order 1..14 (so the list runs 14..1).
  ZyGeLinkTypeTable();
  ~ZyGeLinkTypeTable();
  ZyGeLinkTypeTable(const ZyGeLinkTypeTable&) = delete;
  ZyGeLinkTypeTable& operator=(const ZyGeLinkTypeTable&) = delete;

  // Copies the row to a new heap row at the head of the list.
  void addLinkType(const ZyGeLinkType& row);
  // The first row of that name in list order, or null.
  ZyGeLinkType* linkType(ZyGeLinkName name) const;

  ZyGeLinkType* head;

  // The table every link refers to. Its built-in rows are constant-initialised
  // static data, so the table is usable from any other static initialiser and
  // its rows outlive every object destroyed at unload.
  static ZyGeLinkTypeTable kLinkTypeTable;

 private:
  struct BuiltinTag {};
  constexpr ZyGeLinkTypeTable(BuiltinTag, ZyGeLinkType* builtinHead) noexcept : head(builtinHead) {}
  static bool isBuiltinRow(const ZyGeLinkType* row) noexcept;
  static ZyGeLinkType sBuiltinRows[14];
};

// Per-object link bookkeeping, present from the first link to the last.
struct ZyGeLinkHeader {
  ZyGeNotifyList* notifyList = nullptr;  // innermost notification in progress, else null
  ZyGeLink* head = nullptr;              // newest link of the object's chain
};

// One link between an owner and a member, threaded through both objects'
// chains. Made only by ZyGeImpObject::createLink, freed by removeLink.
class ZYGE_API ZyGeLink {
 public:
  ZyGeLink() noexcept
      : owner(nullptr),
        member(nullptr),
        ownerPrev(nullptr),
        ownerNext(nullptr),
        memberPrev(nullptr),
        memberNext(nullptr),
        type(nullptr),
        ownerPendingDelete(0),
        memberPendingDelete(0) {}
  ZyGeLink(ZyGeImpObject* owner_, ZyGeImpObject* member_, ZyGeLinkType* type_) noexcept
      : owner(owner_),
        member(member_),
        ownerPrev(nullptr),
        ownerNext(nullptr),
        memberPrev(nullptr),
        memberNext(nullptr),
        type(type_),
        ownerPendingDelete(0),
        memberPendingDelete(0) {}
  // Owner, member and type; the copy is in no chain and carries no marks.
  ZyGeLink(const ZyGeLink& other) noexcept : ZyGeLink(other.owner, other.member, other.type) {}
  ZyGeLink& operator=(const ZyGeLink&) = delete;
  ~ZyGeLink() {}

  ZyGeLinkName name() const noexcept { return type != nullptr ? type->name : 0; }
  // The end of the link that is not `self` (self for a link of an object with itself).
  ZyGeImpObject* other(const ZyGeImpObject* self) const noexcept {
    return member == self ? owner : member;
  }

  ZyGeImpObject* owner;
  ZyGeImpObject* member;
  ZyGeLink* ownerPrev;
  ZyGeLink* ownerNext;
  ZyGeLink* memberPrev;
  ZyGeLink* memberNext;
  ZyGeLinkType* type;
  unsigned ownerPendingDelete : 1;   // the owner waits for deletion on this link
  unsigned memberPendingDelete : 1;  // the member waits for deletion on this link
};

// ---------------------------------------------------------------------------
// Root implementation object. Links are bookkeeping, not part of the object's
// value: every link operation is const, copies start without links and
// assignment leaves links alone.
class ZYGE_API ZyGeImpObject : public ZyStackAllocator {
 public:
  ZyGeImpObject() noexcept : linkHeader(nullptr) {}
  ZyGeImpObject(const ZyGeImpObject&) noexcept : ZyStackAllocator(), linkHeader(nullptr) {}
  ZyGeImpObject& operator=(const ZyGeImpObject&) noexcept { return *this; }

  // Announces the deletion, then removes every remaining link.
  virtual ~ZyGeImpObject();

  // True only for ZyGe::kImpObject; derived classes answer for their own ids first.
  virtual bool isKindOf(ZyGe::EntityId id, bool asPublic) const;
  virtual ZyGe::EntityId type(bool asPublic) const = 0;
  virtual ZyGeImpObject* copy() const = 0;

  // Events heard from the other end of `link`.
  virtual void eventModified(const ZyGeLink& link);
  virtual void eventDeleted(const ZyGeLink& link);
  // Defaults to eventModified(link).
  virtual void eventTransformed(const ZyGeLink& link, const ZyGeMatrix3d& matrix);
  virtual void eventSetInterval(const ZyGeLink& link);

  // Links this object (owner) to `member` under `name`; false, changing
  // nothing, when the table has no such kind. Duplicates are not detected.
  bool createLink(const ZyGeImpObject& member, ZyGeLinkName name) const;
  // Removes the newest link of that name from this owner to `member`.
  bool removeLink(const ZyGeImpObject& member, ZyGeLinkName name) const;
  // Unlinks and frees `link` (null is ignored); `inDestructor` is true when
  // this object's destructor removes its own links.
  void removeLink(ZyGeLink* link, bool inDestructor) const;
  bool removeAllLinks(ZyGeLinkName name) const;
  bool removeAllLinks() const;

  bool linked(const ZyGeImpObject& member, ZyGeLinkName name) const;
  int numOwners(ZyGeLinkName name) const;
  int numMembers(ZyGeLinkName name) const;

  // The object's chain, newest link first.
  ZyGeLink* firstLink() const;
  ZyGeLink* nextLink(const ZyGeLink* link) const;
  ZyGeLink* firstLink(ZyGeLinkName name) const;
  ZyGeLink* nextLink(const ZyGeLink* link, ZyGeLinkName name) const;

  void notifyModified() const;
  void notifyDeleted() const;
  void notifyTransformed(const ZyGeMatrix3d& matrix) const;
  void notifySetInterval() const;
  // Nulls `link` in every notification in progress on this object.
  void removeNotifyList(ZyGeLink* link) const;

  // Deletes this object unless a link keeps it alive; then marks that link
  // so that its removal deletes the object. True when deleted.
  bool deleteIfNotUsed();
  // Takes back an object released with deleteIfNotUsed: clears its marks.
  void undoDelete() const;
  void traverseLinks() const {}

 protected:
  mutable ZyGeLinkHeader* linkHeader;

 private:
  enum class Event { kModified, kDeleted, kTransformed, kSetInterval };
  void notify(Event event, const ZyGeMatrix3d* matrix) const;
  void unlinkFromChain(ZyGeLink* link) const;
};

#endif
