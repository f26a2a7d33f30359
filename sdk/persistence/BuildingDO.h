#pragma once

// A stored building of a property's content: its identifiers, its texts per language and its levels in
// the reply's order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/persistence/BuildingLanguageDO.h"
#include "sdk/persistence/LevelDO.h"

namespace Velnora {

struct BuildingDO {
    std::optional<std::string> syncId;
    std::optional<std::string> imageBaseUrl;
    int32_t propertyId = 0;
    int32_t buildingId = 0;
    int32_t floorId = 0;
    int32_t entityId = 0;
    std::optional<std::string> phoneNumber;
    std::vector<BuildingLanguageDO> languages;
    std::vector<LevelDO> levels;

    bool operator==(const BuildingDO&) const = default;
};

}  // namespace Velnora
