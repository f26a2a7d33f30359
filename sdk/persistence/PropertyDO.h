#pragma once

// A property row of the content store: the property and the entity that describes it, the sync
// identifier of the content version it was saved from, its address and time zone, its texts per
// language, cover images, opening periods, default map icons and buildings. A read of sync identifiers
// fills only `propertyId` and `syncId`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/persistence/BuildingDO.h"
#include "sdk/persistence/MapIconsDO.h"
#include "sdk/persistence/OpeningPeriodDO.h"
#include "sdk/persistence/PropertyCoverImagesDO.h"
#include "sdk/persistence/PropertyLanguageDO.h"

namespace Velnora {

struct PropertyDO {
    int32_t propertyId = 0;
    int32_t entityId = 0;
    std::optional<std::string> syncId;
    int32_t buildingId = 0;
    int32_t floorId = 0;
    std::optional<std::string> imageBaseUrl;
    std::optional<std::string> iconImageId;
    std::optional<std::string> phoneNumber;
    std::optional<std::string> website;
    std::optional<std::string> addressFull;
    std::optional<std::string> addressStreet;
    std::optional<std::string> addressCity;
    std::optional<std::string> addressProvince;
    std::optional<std::string> addressPostal;
    std::optional<std::string> addressCountry;
    std::optional<std::string> timeZoneName;
    std::optional<int32_t> timeZoneOffset;
    std::vector<PropertyLanguageDO> propertyLanguages;
    std::vector<PropertyCoverImagesDO> coverImages;
    // The property's opening periods. They outlive a save of a reply that carries none.
    std::vector<OpeningPeriodDO> workingPeriods;
    std::vector<MapIconsDO> mapIcons;
    std::vector<BuildingDO> buildings;

    bool operator==(const PropertyDO&) const = default;
};

}  // namespace Velnora
