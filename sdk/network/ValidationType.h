#pragma once

// The validation modes a building-data request can carry.

#include <cstdint>
#include <optional>

namespace Velnora {

enum class ValidationType : int64_t {
    UNKNOWN = 0,
    NAVIGATION = 1,
    CALIBRATION = 2,
    WAYFINDING = 30,
};

// The mode of raw value `raw`: exactly 0, 1, 2 and 30; nothing for any other value.
inline std::optional<ValidationType> validationTypeFromRaw(int64_t raw) {
    switch (raw) {
        case 0:
        case 1:
        case 2:
        case 30:
            return static_cast<ValidationType>(raw);
        default:
            return std::nullopt;
    }
}

}  // namespace Velnora
