#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The kind of a building entrance or exit, with the map data's codes. Display names come from
// Common::getEntranceExitType.
enum EntranceExitType : int32_t {
    UNKNOWN_ENTRANCE_TYPE = 0,
    PRIMARY_ENTRANCE = 10,
    SECONDARY_ENTRANCE = 20,
    EMERGENCY_EXIT = 30,
    RESTRICTED_ENTRANCE = 40,
    BUILDING_TO_BUILDING_ENTRANCE = 50,
};

}  // namespace VelnoraCpp
