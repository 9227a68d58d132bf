// An implementation object that records the events reaching it as the owner
// (or member) of a link: how many of each kind, and the last transform.
#ifndef ZYGE_TESTS_SUPPORT_EVENT_RECORDER_H
#define ZYGE_TESTS_SUPPORT_EVENT_RECORDER_H

#include "zyge_entity_id.h"
#include "zyge_imp_object.h"
#include "zyge_matrix3d.h"

namespace zyge_test {

// Each event is counted under its own kind: a transform counts as transformed
// only (the base class would pass it on as a modification).
class EventRecorder : public ZyGeImpObject {
 public:
  ZyGe::EntityId type(bool) const override { return ZyGe::kImpObject; }
  ZyGeImpObject* copy() const override { return new EventRecorder(*this); }
  void eventModified(const ZyGeLink&) override { ++modified; }
  void eventTransformed(const ZyGeLink&, const ZyGeMatrix3d& m) override {
    ++transformed;
    lastMatrix = m;
  }
  void eventSetInterval(const ZyGeLink&) override { ++setInterval; }
  void eventDeleted(const ZyGeLink&) override { ++deleted; }
  // Modifications, transforms and interval changes; deletions apart.
  int total() const { return modified + transformed + setInterval; }

  int modified = 0;
  int transformed = 0;
  int setInterval = 0;
  int deleted = 0;
  ZyGeMatrix3d lastMatrix;
};

}  // namespace zyge_test

#endif
