#pragma once

// A stored building of a property's content: its identifiers, its texts per language, sub-categories,
// cover images and levels in the reply's order, its opening hours and its time zone. The content replies
// give a building no time zone of its own, so the time-zone fields stay absent in rows saved from them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/persistence/BuildingCoverImagesDO.h"
#include "sdk/persistence/BuildingLanguageDO.h"
#include "sdk/persistence/BuildingSubcategoryDO.h"
#include "sdk/persistence/LevelDO.h"
#include "sdk/persistence/OpeningPeriodDO.h"

namespace Velnora {

struct BuildingDO {
    std::optional<std::string> syncId;
    std::optional<std::string> imageBaseUrl;
    int32_t propertyId = 0;
    int32_t buildingId = 0;
    int32_t floorId = 0;
    int32_t entityId = 0;
    std::optional<std::string> phoneNumber;
    std::optional<std::string> timeZoneName;
    std::optional<int32_t> timeZoneOffset;
    std::vector<BuildingLanguageDO> languages;
    std::vector<BuildingSubcategoryDO> subcategories;
    std::vector<BuildingCoverImagesDO> coverImages;
    std::vector<LevelDO> levels;
    // The entity's opening hours. They outlive a save of a reply that carries none.
    std::vector<OpeningPeriodDO> openingHours;

    bool operator==(const BuildingDO&) const = default;
};

}  // namespace Velnora
