#pragma once

// Identifiers of properties, buildings, floors and entities are signed 64-bit on the bridge side and
// signed 32-bit in the engine. Narrowing goes through here, so that an id outside the engine's range is
// refused instead of being cut to its low 32 bits (which would address another place).

#include <cstdint>
#include <limits>
#include <optional>

namespace Velnora {

class VLIdentifierRange {
  public:
    // `id` as an engine identifier, or nothing when it lies outside the signed 32-bit range.
    static std::optional<int32_t> narrow(int64_t id) {
        if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<int32_t>(id);
    }
};

}  // namespace Velnora
