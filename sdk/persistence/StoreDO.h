#pragma once

// A stored store of a building's entities: its identifiers, sync identifier, image base address and
// English name, with its texts and style per language, its sub-categories and its weekly opening periods. A
// set without members is empty: the store keeps no difference between an absent and an empty set.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/persistence/OpeningPeriodDO.h"
#include "sdk/persistence/StoreLanguageDO.h"
#include "sdk/persistence/StoreSubcategoryDO.h"

namespace Velnora {

struct StoreDO {
    int32_t propertyId = 0;
    int32_t buildingId = 0;
    int32_t floorId = 0;
    int32_t entityId = 0;
    std::optional<std::string> syncId;
    std::optional<std::string> imageBaseUrl;
    std::optional<std::string> englishName;
    std::vector<StoreLanguageDO> languages;
    std::vector<StoreSubcategoryDO> subcategories;
    // The periods stored under the store's identifiers and floor. They outlive a save of a reply that
    // carries no opening hours for the store.
    std::vector<OpeningPeriodDO> openingHours;

    bool operator==(const StoreDO&) const = default;
};

}  // namespace Velnora
