// The representation and ownership rule of the public handle roots.
#include "zyge_entity.h"

#include "zyge_imp_entity.h"

using zyge_handle_detail::isPreInitCode;
using zyge_handle_detail::kDestroyed;
using zyge_handle_detail::kOwns;
using zyge_handle_detail::kViews;

ZyGeEntity3d::ZyGeEntity3d(ZyGeImpEntity3d* object) : imp(object), ownershipTag(kOwns) {
  if (object != nullptr) {
    object->recordOwner(this);
    object->entityTag = static_cast<std::int16_t>(object->type(true));
  }
}

ZyGeEntity3d::ZyGeEntity3d(ZyGeImpEntity3d& object, int) : imp(&object), ownershipTag(kViews) {
  object.recordView(this);
}

ZyGeEntity3d::~ZyGeEntity3d() {
  if (ownershipTag >= 1) {
    if (imp != nullptr) delete imp;
    imp = nullptr;
    ownershipTag = kDestroyed;
  } else if (imp != nullptr) {
    // A view leaves its object alone, except for the record it made.
    imp->forgetHandle(this);
  }
}

ZyGeEntity2d::ZyGeEntity2d(ZyGeImpEntity3d* object) : imp(object), ownershipTag(kOwns) {
  if (object != nullptr && !isPreInitCode(object)) {
    object->recordOwner(this);
    object->entityTag = static_cast<std::int16_t>(-object->type(true));
  }
}

ZyGeEntity2d::ZyGeEntity2d(ZyGeImpEntity3d& object, int) : imp(&object), ownershipTag(kViews) {
  object.recordView(this);
}

ZyGeEntity2d::~ZyGeEntity2d() {
  if (ownershipTag >= 1) {
    if (imp != nullptr && !isPreInitCode(imp)) delete imp;
    imp = nullptr;
    ownershipTag = kDestroyed;
  } else if (imp != nullptr && !isPreInitCode(imp)) {
    imp->forgetHandle(this);
  }
}
