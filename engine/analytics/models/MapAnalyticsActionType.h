#pragma once

#include <cstdint>

namespace VelnoraCpp {

// What the user did on an item of the map; the mobile-analytics package records these values unchanged
// and any other value as 0.
enum MapAnalyticsActionType : int32_t {
    MAP_ANALYTICS_ACTION_TYPE_10 = 10,
    MAP_ANALYTICS_ACTION_TYPE_20 = 20,
    MAP_ANALYTICS_ACTION_TYPE_40 = 40,
    MAP_ANALYTICS_ACTION_TYPE_60 = 60,
    MAP_ANALYTICS_ACTION_TYPE_80 = 80,
    MAP_ANALYTICS_ACTION_TYPE_100 = 100,
};

}  // namespace VelnoraCpp
