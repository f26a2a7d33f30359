#pragma once

// One opening period as the content store keeps it: the days as sent, the times split into hours and
// minutes (no time-zone conversion).

#include <cstdint>

namespace Velnora {

struct OpeningPeriodDO {
    int32_t openingDayOfWeek = 0;
    int32_t openingHour = 0;
    int32_t openingMinute = 0;
    int32_t closingDayOfWeek = 0;
    int32_t closingHour = 0;
    int32_t closingMinute = 0;

    bool operator==(const OpeningPeriodDO&) const = default;
};

}  // namespace Velnora
