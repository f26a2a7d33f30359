#pragma once

// One default map icon of a stored property, with the image base address of the property's content.

#include <cstdint>
#include <optional>
#include <string>

namespace Velnora {

struct MapIconsDO {
    std::string iconId;
    std::optional<std::string> imageBaseUrl;
    std::optional<std::string> childIconId;
    std::optional<std::string> type;
    // -1 when the reply has none.
    int32_t entityType = -1;
    int32_t subEntityType = -1;
    // 0 when the reply has none.
    float size = 0;

    bool operator==(const MapIconsDO&) const = default;
};

}  // namespace Velnora
