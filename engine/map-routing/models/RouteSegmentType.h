#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The level of a route segment: a segment of a property route (between buildings) or of a building route
// (one floor of one building).
enum class RouteSegmentType : int32_t {
    PROPERTY_SEGMENT = 1,
    BUILDING_SEGMENT = 2,
};

}  // namespace VelnoraCpp
