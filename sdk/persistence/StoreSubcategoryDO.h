#pragma once

// One sub-category of a stored store, named in one language.

#include <optional>
#include <string>

namespace Velnora {

struct StoreSubcategoryDO {
    std::string languageCode;
    std::optional<std::string> idString;
    std::optional<std::string> nameString;

    bool operator==(const StoreSubcategoryDO&) const = default;
};

}  // namespace Velnora
