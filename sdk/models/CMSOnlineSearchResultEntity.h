#pragma once

// One hit of the content server's online keyword search.

#include <cstdint>
#include <string>
#include <utility>

namespace Velnora {

/// A found entity with the content version it was found in, its server identifier and the keyword that
/// matched. A plain value.
struct CMSOnlineSearchResultEntity {
    std::string syncId;
    std::int64_t entityId = 0;
    std::int64_t propertyId = 0;
    std::int64_t floorId = 0;
    std::int64_t buildingId = 0;
    std::string cmsEntityId;
    std::string keywordMatched;

    CMSOnlineSearchResultEntity() = default;
    CMSOnlineSearchResultEntity(std::string syncId, std::int64_t entityId, std::int64_t propertyId,
                                std::int64_t floorId, std::int64_t buildingId, std::string cmsEntityId,
                                std::string keywordMatched)
        : syncId(std::move(syncId)),
          entityId(entityId),
          propertyId(propertyId),
          floorId(floorId),
          buildingId(buildingId),
          cmsEntityId(std::move(cmsEntityId)),
          keywordMatched(std::move(keywordMatched)) {}
    bool operator==(const CMSOnlineSearchResultEntity&) const = default;
};

}  // namespace Velnora
