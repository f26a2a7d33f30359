#pragma once

// One cover image of a stored property, in one language.

#include <string>

namespace Velnora {

struct PropertyCoverImagesDO {
    std::string imageId;
    std::string languageCode;

    bool operator==(const PropertyCoverImagesDO&) const = default;
};

}  // namespace Velnora
