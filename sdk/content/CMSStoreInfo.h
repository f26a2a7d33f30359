#pragma once

// The content of one store (any place inside a building that the venue's content describes); it is found
// by its entity id in its building's content. A record like every other content record (CMSEntityInfo).

#include <cstdint>

#include "sdk/content/CMSEntityInfo.h"

namespace Velnora {

class CMSStoreInfo : public CMSEntityInfo {
  public:
    CMSStoreInfo(int64_t entityId, int64_t propertyId, int64_t buildingId, int64_t floorId)
        : CMSEntityInfo(entityId, propertyId, buildingId, floorId) {}
    ~CMSStoreInfo() override = default;
};

}  // namespace Velnora
