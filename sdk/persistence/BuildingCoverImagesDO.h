#pragma once

// One cover image of a stored building, in one language, at its place in the reply's list (from 1); a
// list entry without an image keeps its place.

#include <cstdint>
#include <optional>
#include <string>

namespace Velnora {

struct BuildingCoverImagesDO {
    int16_t sortOrder = 0;
    std::optional<std::string> imageId;
    std::string languageCode;

    bool operator==(const BuildingCoverImagesDO&) const = default;
};

}  // namespace Velnora
