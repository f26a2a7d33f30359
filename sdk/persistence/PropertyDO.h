#pragma once

// A property row of the content store: the property and the sync identifier of the content version it
// was saved from.

#include <cstdint>
#include <optional>
#include <string>

namespace Velnora {

struct PropertyDO {
    int32_t propertyId = 0;
    std::optional<std::string> syncId;
};

}  // namespace Velnora
