#pragma once

#include <cstdint>

namespace VelnoraCpp {

// Why a route request failed; 0 for a successful response. There is no code 6.
// RouteResponse::getErrorTypeLabel gives each its label.
enum class RouteErrorType : int32_t {
    NO_FAILURE = 0,
    OUTSIDE_PROPERTY = 1,
    INVALID_START_PT = 2,
    INVALID_DESTINATION = 3,
    ALERT_BLOCKING_ROUTE = 4,
    MISCELLANEOUS = 5,
    UNKNOWN_USER_POSITION_WAYFINDING = 7,
    UNKNOWN_USER_POSITION_POSITIONING = 8,
};

}  // namespace VelnoraCpp
