// The table of link kinds and its built-in rows.
#include <functional>

#include "zyge_imp_object.h"

ZyGeLinkType::ZyGeLinkType(const ZyGeLinkType& other) noexcept
    : name(other.name),
      ownerType(other.ownerType),
      memberType(other.memberType),
      minOwners(other.minOwners),
      maxOwners(other.maxOwners),
      minMembers(other.minMembers),
      maxMembers(other.maxMembers),
      next(nullptr),
      notifyOwner(other.notifyOwner),
      notifyMember(other.notifyMember) {}

ZyGeLinkType& ZyGeLinkType::operator=(const ZyGeLinkType& other) noexcept {
  name = other.name;
  ownerType = other.ownerType;
  memberType = other.memberType;
  minOwners = other.minOwners;
  maxOwners = other.maxOwners;
  minMembers = other.minMembers;
  maxMembers = other.maxMembers;
  notifyOwner = other.notifyOwner;
  notifyMember = other.notifyMember;
  return *this;
}

namespace {

// Kinds that appear only in rows no operation links under; no class has them.
constexpr ZyGe::EntityId kUnusedKind51 = static_cast<ZyGe::EntityId>(51);
constexpr ZyGe::EntityId kUnusedKind77 = static_cast<ZyGe::EntityId>(77);
constexpr ZyGe::EntityId kUnusedKind78 = static_cast<ZyGe::EntityId>(78);
constexpr ZyGe::EntityId kUnusedKind79 = static_cast<ZyGe::EntityId>(79);

}  // namespace

// The built-in rows, kinds 1 to 14, each chained to the one before it so that
// the list runs from 14 down to 1, the order in which adding them one by one
// at the head leaves them. Constant-initialised: no code runs to build them.
ZyGeLinkType ZyGeLinkTypeTable::sBuiltinRows[14] = {
    // name, owner, member, minOwners, maxOwners, minMembers, maxMembers,
    // notifyOwner, notifyMember, next
    ZyGeLinkType(kLinkPointOnCurve, ZyGe::kPointOnCurve3d, ZyGe::kCurve3d, 0, -1, 1, 1, true, false,
                 nullptr),
    ZyGeLinkType(kLinkPointOnSurface, ZyGe::kPointOnSurface, ZyGe::kSurface, 0, -1, 1, 1, true,
                 false, &sBuiltinRows[0]),
    ZyGeLinkType(kLinkOffsetBase, ZyGe::kCurve3d, ZyGe::kCurve3d, 0, -1, 0, -1, true, false,
                 &sBuiltinRows[1]),
    ZyGeLinkType(4, kUnusedKind51, ZyGe::kSurface, 0, -1, 1, 1, true, false, &sBuiltinRows[2]),
    ZyGeLinkType(kLinkCompositePiece, ZyGe::kCompositeCurve3d, ZyGe::kCurve3d, 0, -1, 1, -1, true,
                 false, &sBuiltinRows[3]),
    ZyGeLinkType(kLinkIntersectionCurve, ZyGe::kCurveCurveInt3d, ZyGe::kCurve3d, 0, -1, 2, 2, true,
                 false, &sBuiltinRows[4]),
    ZyGeLinkType(kLinkSamplePolyline, ZyGe::kCurve3d, ZyGe::kAugPolyline3d, 0, 1, 0, -1, true, true,
                 &sBuiltinRows[5]),
    ZyGeLinkType(kLinkIntervalBoundBlock, ZyGe::kCurve3d, ZyGe::kIntervalBoundBlock, 0, 1, 0, -1,
                 true, true, &sBuiltinRows[6]),
    ZyGeLinkType(kLinkCurveSampleData, ZyGe::kCurve3d, ZyGe::kCurveSampleData, 0, 1, 0, -1, true,
                 true, &sBuiltinRows[7]),
    ZyGeLinkType(kLinkInvalidArc, ZyGe::kCompositeCurve3d, ZyGe::kEllipArc3d, 0, -1, 0, -1, true,
                 false, &sBuiltinRows[8]),
    ZyGeLinkType(11, ZyGe::kEntity3d, kUnusedKind77, 0, 1, 0, 1, true, true, &sBuiltinRows[9]),
    ZyGeLinkType(12, kUnusedKind78, ZyGe::kEntity3d, 0, -1, 2, 2, true, false, &sBuiltinRows[10]),
    ZyGeLinkType(13, kUnusedKind79, ZyGe::kSurface, 0, -1, 2, 2, true, false, &sBuiltinRows[11]),
    ZyGeLinkType(kLinkG1Continuity, ZyGe::kCurve3d, ZyGe::kCurve3d, 0, -1, 0, -1, false, false,
                 &sBuiltinRows[12]),
};

// Constant initialisation: the table holds before any dynamic initialiser of
// any translation unit runs, so objects built at load may link at once.
#if defined(__clang__)
[[clang::require_constant_initialization]]
#endif
ZyGeLinkTypeTable ZyGeLinkTypeTable::kLinkTypeTable(BuiltinTag{}, &sBuiltinRows[13]);

bool ZyGeLinkTypeTable::isBuiltinRow(const ZyGeLinkType* row) noexcept {
  // std::less gives a total order over unrelated pointers.
  const std::less<const ZyGeLinkType*> before;
  return !before(row, sBuiltinRows) && before(row, sBuiltinRows + 14);
}

ZyGeLinkTypeTable::ZyGeLinkTypeTable() : head(nullptr) {
  for (const ZyGeLinkType& row : sBuiltinRows) addLinkType(row);
}

ZyGeLinkTypeTable::~ZyGeLinkTypeTable() {
  ZyGeLinkType* row = head;
  head = nullptr;
  while (row != nullptr) {
    ZyGeLinkType* next = row->next;
    // The built-in rows of kLinkTypeTable are static and outlive every link
    // that objects destroyed at unload may still hold.
    if (!isBuiltinRow(row)) delete row;
    row = next;
  }
}

void ZyGeLinkTypeTable::addLinkType(const ZyGeLinkType& row) {
  ZyGeLinkType* copy = new ZyGeLinkType(row);
  copy->next = head;
  head = copy;
}

ZyGeLinkType* ZyGeLinkTypeTable::linkType(ZyGeLinkName name) const {
  for (ZyGeLinkType* row = head; row != nullptr; row = row->next)
    if (row->name == name) return row;
  return nullptr;
}
