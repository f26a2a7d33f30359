#pragma once

// A stored level (floor) of a building, with its names per language.

#include <cstdint>
#include <vector>

#include "sdk/persistence/LevelLanguageDO.h"

namespace Velnora {

struct LevelDO {
    int32_t floorId = 0;
    int32_t floorNumber = 0;
    int32_t buildingId = 0;
    std::vector<LevelLanguageDO> levelLanguages;

    bool operator==(const LevelDO&) const = default;
};

}  // namespace Velnora
