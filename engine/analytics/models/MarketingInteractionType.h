#pragma once

#include <cstdint>

namespace VelnoraCpp {

// How the user interacted with a marketing campaign; the mobile-analytics package records 10 as 10, 20
// as 30, 30 as 35, 40 to 100 unchanged and any other value as 0.
enum MarketingInteractionType : int32_t {
    MARKETING_INTERACTION_TYPE_10 = 10,
    MARKETING_INTERACTION_TYPE_20 = 20,
    MARKETING_INTERACTION_TYPE_30 = 30,
    MARKETING_INTERACTION_TYPE_40 = 40,
    MARKETING_INTERACTION_TYPE_50 = 50,
    MARKETING_INTERACTION_TYPE_60 = 60,
    MARKETING_INTERACTION_TYPE_70 = 70,
    MARKETING_INTERACTION_TYPE_80 = 80,
    MARKETING_INTERACTION_TYPE_90 = 90,
    MARKETING_INTERACTION_TYPE_100 = 100,
};

}  // namespace VelnoraCpp
