#pragma once

// The texts of a stored property in one language. `propertyId` and `longName` are set only on the rows
// that the property's long names created.

#include <cstdint>
#include <optional>
#include <string>

namespace Velnora {

struct PropertyLanguageDO {
    std::string languageCode;
    std::optional<int32_t> propertyId;
    std::optional<std::string> longName;
    std::optional<std::string> shortName;
    std::optional<std::string> descriptionText;
    std::optional<std::string> iconImage;
    std::optional<std::string> website;

    bool operator==(const PropertyLanguageDO&) const = default;
};

}  // namespace Velnora
