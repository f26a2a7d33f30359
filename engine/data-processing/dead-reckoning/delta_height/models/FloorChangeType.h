#pragma once

#include <cstdint>

namespace VelnoraCpp {

// How the user changed floor; STABILIZED means no vertical transition.
enum class FloorChangeType : int32_t {
    STABILIZED = 0,
    STAIRS = 1,
    ESCALATOR = 2,
    ELEVATOR = 3,
    RAMP = 4,
};

// "STABILIZED", "STAIRS", "ESCALATOR", "ELEVATOR", or "UNKNOWN" for any other value (a ramp included),
// as the dead-reckoning and wayfinding log lines name a floor change's type.
inline const char* floorChangeTypeName(FloorChangeType type) {
    switch (type) {
        case FloorChangeType::STABILIZED:
            return "STABILIZED";
        case FloorChangeType::STAIRS:
            return "STAIRS";
        case FloorChangeType::ESCALATOR:
            return "ESCALATOR";
        case FloorChangeType::ELEVATOR:
            return "ELEVATOR";
        default:
            return "UNKNOWN";
    }
}

}  // namespace VelnoraCpp
