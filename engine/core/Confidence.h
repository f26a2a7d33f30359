#pragma once

#include <cstdint>

namespace VelnoraCpp {

// A coarse confidence level. Display names come from Common::getConfidenceName.
enum Confidence : int32_t {
    CONFIDENCE_UNKNOWN = 0,
    CONFIDENCE_LOW = 1,
    CONFIDENCE_MEDIUM = 2,
    CONFIDENCE_HIGH = 3,
};

}  // namespace VelnoraCpp
