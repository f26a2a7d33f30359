#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The kind of vertical transition a height change is weighed as; printed by
// DeltaHeightClassifier::deltaHeightTypeToString ("UNDEFINED" for 0 and for unknown values).
enum class DeltaHeightType : int32_t {
    UNDEFINED = 0,
    STAIRS = 1,
    ESCALATOR = 2,
    ELEVATOR = 3,
    RAMP = 4,
};

}  // namespace VelnoraCpp
