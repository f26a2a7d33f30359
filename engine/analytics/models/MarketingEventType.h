#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The kind of a marketing-campaign event the host reports; the mobile-analytics package records 10, 20
// and 30 as event types 160, 170 and 180, any other value as 150.
enum MarketingEventType : int32_t {
    MARKETING_EVENT_TYPE_10 = 10,
    MARKETING_EVENT_TYPE_20 = 20,
    MARKETING_EVENT_TYPE_30 = 30,
};

}  // namespace VelnoraCpp
