#pragma once

// A stored store of a building's entities: its identifiers, sync identifier, image base address and
// English name, with its texts and style per language and its sub-categories. A set without members is
// empty: the store keeps no difference between an absent and an empty set.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

    bool operator==(const StoreDO&) const = default;
};

}  // namespace Velnora
