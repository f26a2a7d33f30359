#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The engine's positioning mode, as the map data of a property or building declares it. Values are
// fixed: they travel in map data, analytics and the host bridge. Display names come from
// Common::getPositioningModeName.
enum PositioningMode : int32_t {
    // The value of a mode name the engine does not know.
    MODE_UNKNOWN = 0,
    MODE_RD_TESTING = 4,
    MODE_CMS_STAGING = 6,
    MODE_INFO = 10,
    MODE_CALIBRATION = 20,
    MODE_WAYFINDING = 30,
    MODE_POSITIONING = 40,
};

}  // namespace VelnoraCpp
