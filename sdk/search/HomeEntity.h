#pragma once

// A home-screen target of a campaign: an optional name and optional property, building, floor and entity
// ids. The grouped search reads the four ids, an absent one standing for -1. A plain value.

#include <cstdint>
#include <optional>
#include <string>

namespace Velnora {

struct HomeEntity {
    std::optional<std::string> name;
    std::optional<int64_t> propertyId;
    std::optional<int64_t> buildingId;
    std::optional<int64_t> floorId;
    std::optional<int64_t> entityId;
};

}  // namespace Velnora
