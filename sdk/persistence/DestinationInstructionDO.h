#pragma once

// A property's stored destination instructions: the content server's JSON text as sent, the sync
// identifier it was stored under ("1") and when it was last written (Unix milliseconds as text).

#include <cstdint>
#include <optional>
#include <string>

namespace Velnora {

struct DestinationInstructionDO {
    int32_t propertyId = 0;
    std::optional<std::string> jsonString;
    std::optional<std::string> syncId;
    std::optional<std::string> createdDate;

    bool operator==(const DestinationInstructionDO&) const = default;
};

}  // namespace Velnora
