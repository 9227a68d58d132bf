// Internal to the filing subsystem: what the value records, the entity
// records and the entity dispatch share.
#ifndef ZYGE_FILING_FILING_DETAIL_H
#define ZYGE_FILING_FILING_DETAIL_H

#include "zyge_entity.h"
#include "zyge_entity_id.h"
#include "zyge_filer.h"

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

// The host filer's pointer travels through the ZyGeFiler* unchanged; the
// primitives convert it back in the drawing modes.
inline ZyGeFiler* carried(ZyDbDwgFiler* f) { return reinterpret_cast<ZyGeFiler*>(f); }
inline ZyGeFiler* carried(ZyDbDxfFiler* f) { return reinterpret_cast<ZyGeFiler*>(f); }

}  // namespace zyge_filing

// The DWG and DXF entry points of a record: ZyGeFileIO's with the host
// filer carried through and the mode's sentinel.
#define ZYGE_DRAWING_RECORD(Class, Filer, Sentinel, T)                         \
  int Class::outFields(Filer* f, const T& x) {                                 \
    return ZyGeFileIO::outFields(zyge_filing::carried(f), x, Class::Sentinel); \
  }                                                                            \
  int Class::inFields(Filer* f, T& x) {                                        \
    return ZyGeFileIO::inFields(zyge_filing::carried(f), x, Class::Sentinel);  \
  }

#define ZYGE_DRAWING_RECORDS(T)                                     \
  ZYGE_DRAWING_RECORD(ZyGeDwgIO, ZyDbDwgFiler, ZyGeDwgIOVersion, T) \
  ZYGE_DRAWING_RECORD(ZyGeDxfIO, ZyDbDxfFiler, ZyGeDxfIOVersion, T)

#endif
