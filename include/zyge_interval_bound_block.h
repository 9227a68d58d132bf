// ZyGeIntervalBoundBlock: a curve's cached bound block of one parameter
// range. The curve links it as owner under kLinkIntervalBoundBlock (kind 8)
// and hands it to deleteIfNotUsed, so the cache lives exactly as long as that
// link: a change of the curve deletes it, a transformation of the curve moves
// the stored block along, and the curve's destruction takes it with it.
//
// The block is kept as it was fitted, before any conversion to an axis box or
// swelling, so that every lookup converts and swells once.
#ifndef ZYGE_INTERVAL_BOUND_BLOCK_H
#define ZYGE_INTERVAL_BOUND_BLOCK_H

#include "zyge_entity_id.h"
#include "zyge_export.h"
#include "zyge_fwd.h"
#include "zyge_imp_bound_block.h"
#include "zyge_imp_object.h"
#include "zyge_interval.h"

class ZYGE_API ZyGeIntervalBoundBlock : public ZyGeImpObject {
 public:
  // The range is stored as given: bounds, tolerance and bounded flags.
  ZyGeIntervalBoundBlock(const ZyGeImpBoundBlock3d& block, const ZyGeImpInterval& interval);
  // Both members; no links.
  ZyGeIntervalBoundBlock(const ZyGeIntervalBoundBlock& other);
  ZyGeIntervalBoundBlock& operator=(const ZyGeIntervalBoundBlock&) = delete;
  ~ZyGeIntervalBoundBlock() override;

  // ---- Virtual operations ------------------------------------------------------
  // 75 in both modes, then the object base.
  bool isKindOf(ZyGe::EntityId id, bool asPublic) const override;
  ZyGe::EntityId type(bool asPublic) const override;  // 75
  // A new object (malloc) with both members; null when out of memory.
  ZyGeIntervalBoundBlock* copy() const override;
  // The curve changed (kind-8 link): the cache deletes itself, which removes
  // the link. Other kinds are ignored.
  void eventModified(const ZyGeLink& link) override;
  // The curve was transformed (kind-8 link): the stored block follows it,
  // the range stays. Other kinds are ignored.
  void eventTransformed(const ZyGeLink& link, const ZyGeMatrix3d& matrix) override;

  // ---- Members -------------------------------------------------------------------
  ZyGeImpBoundBlock3d boundBlock() const;
  ZyGeImpInterval interval() const;
  ZyGeIntervalBoundBlock& setBoundBlock(const ZyGeImpBoundBlock3d& block);
  // Bounds, tolerance and flags of the given range.
  ZyGeIntervalBoundBlock& setInterval(const ZyGeImpInterval& interval);
  ZyGeIntervalBoundBlock& set(const ZyGeImpBoundBlock3d& block, const ZyGeImpInterval& interval);

 private:
  ZyGeImpBoundBlock3d m_boundBlock;
  ZyGeImpInterval m_interval;
};

static_assert(sizeof(ZyGeIntervalBoundBlock) ==
                  sizeof(ZyGeImpObject) + sizeof(ZyGeImpBoundBlock3d) + sizeof(ZyGeImpInterval),
              "the fitted block, then the range");

#endif
