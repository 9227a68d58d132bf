// Internal to the filing subsystem: what the entity records and the entity
// dispatch share.
#ifndef ZYGE_FILING_ENTITY_FILING_H
#define ZYGE_FILING_ENTITY_FILING_H

#include "zyge_entity.h"
#include "zyge_entity_id.h"

namespace zyge_filing {

// Deletes a handle made by a read as the class it was made as, so that the
// destructor of that class runs (a handle class may declare its own).
// Kinds the library does not make are deleted as the base handle. Null is
// ignored.
void destroyHandle(ZyGeEntity2d* handle) noexcept;
void destroyHandle(ZyGeEntity3d* handle) noexcept;

// Whether the library files the kind itself (and has a record for it).
bool isLibraryKind2d(ZyGe::EntityId id) noexcept;
bool isLibraryKind3d(ZyGe::EntityId id) noexcept;

// The nesting depth of the entity reads in progress on this thread; a read
// that would go deeper than ZyGeFileIO::kMaxNestingDepth is refused. The
// guard counts one level for its lifetime.
class NestingGuard {
 public:
  NestingGuard() noexcept;
  ~NestingGuard();
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  // Whether this level lies beyond the cap.
  bool tooDeep() const noexcept { return m_tooDeep; }

 private:
  bool m_tooDeep;
};

}  // namespace zyge_filing

#endif
