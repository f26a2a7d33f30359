#pragma once

#include <cstdint>

namespace VelnoraCpp::DeveloperCommon {

// Names the kind of a developer plot or record. The values 6 to 10 name heading-estimate kinds; heading
// tracking records the device heading under DEVICE_HEADING.
enum Tags : int32_t {
    DEVICE_HEADING = 6,
};

}  // namespace VelnoraCpp::DeveloperCommon
