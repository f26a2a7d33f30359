#pragma once

// The texts and label style of a stored building in one language.

#include <optional>
#include <string>

#include "sdk/persistence/LabelStyleDO.h"

namespace Velnora {

struct BuildingLanguageDO {
    std::string languageCode;
    std::optional<std::string> longName;
    std::optional<std::string> descriptionText;
    std::optional<std::string> shortName;
    std::optional<std::string> website;
    std::optional<std::string> keywords;
    std::optional<std::string> categoryName;
    std::optional<std::string> categoryId;
    std::optional<std::string> iconImage;
    std::optional<std::string> iconLight;
    std::optional<std::string> iconDark;
    LabelStyleDO style;

    bool operator==(const BuildingLanguageDO&) const = default;
};

}  // namespace Velnora
