// The cached bound block of a curve range.
#include "zyge_interval_bound_block.h"

#include <new>

#include "zyge_matrix3d.h"

ZyGeIntervalBoundBlock::ZyGeIntervalBoundBlock(const ZyGeImpBoundBlock3d& block,
                                               const ZyGeImpInterval& interval)
    : ZyGeImpObject(), m_boundBlock(block), m_interval(interval) {}

ZyGeIntervalBoundBlock::ZyGeIntervalBoundBlock(const ZyGeIntervalBoundBlock& other)
    : ZyGeImpObject(other), m_boundBlock(other.m_boundBlock), m_interval(other.m_interval) {}

ZyGeIntervalBoundBlock::~ZyGeIntervalBoundBlock() = default;

bool ZyGeIntervalBoundBlock::isKindOf(ZyGe::EntityId id, bool asPublic) const {
  if (id == type(asPublic)) return true;
  return ZyGeImpObject::isKindOf(id, asPublic);
}

ZyGe::EntityId ZyGeIntervalBoundBlock::type(bool /*asPublic*/) const {
  return ZyGe::kIntervalBoundBlock;
}

ZyGeIntervalBoundBlock* ZyGeIntervalBoundBlock::copy() const {
  return new (std::nothrow) ZyGeIntervalBoundBlock(*this);
}

void ZyGeIntervalBoundBlock::eventModified(const ZyGeLink& link) {
  // The destructor takes the cache link out of the curve's chain.
  if (link.name() == kLinkIntervalBoundBlock) delete this;
}

void ZyGeIntervalBoundBlock::eventTransformed(const ZyGeLink& link, const ZyGeMatrix3d& matrix) {
  if (link.name() == kLinkIntervalBoundBlock) m_boundBlock.transformBy(matrix);
}

ZyGeImpBoundBlock3d ZyGeIntervalBoundBlock::boundBlock() const { return m_boundBlock; }

ZyGeImpInterval ZyGeIntervalBoundBlock::interval() const { return m_interval; }

ZyGeIntervalBoundBlock& ZyGeIntervalBoundBlock::setBoundBlock(const ZyGeImpBoundBlock3d& block) {
  m_boundBlock = block;
  return *this;
}

ZyGeIntervalBoundBlock& ZyGeIntervalBoundBlock::setInterval(const ZyGeImpInterval& interval) {
  // Through a copy: the stored range takes bounds, tolerance and flags, not
  // the handle that may view the given one.
  m_interval = ZyGeImpInterval(interval);
  return *this;
}

ZyGeIntervalBoundBlock& ZyGeIntervalBoundBlock::set(const ZyGeImpBoundBlock3d& block,
                                                    const ZyGeImpInterval& interval) {
  setBoundBlock(block);
  return setInterval(interval);
}
