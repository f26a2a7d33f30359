#pragma once

// One sub-category of a stored building, named in one language.

#include <string>

namespace Velnora {

struct BuildingSubcategoryDO {
    std::string languageCode;
    std::string idString;
    std::string nameString;

    bool operator==(const BuildingSubcategoryDO&) const = default;
};

}  // namespace Velnora
