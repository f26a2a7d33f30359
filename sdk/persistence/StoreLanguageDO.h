#pragma once

// The texts and label style of a stored store (a place inside a building) in one language.

#include <optional>
#include <string>

#include "sdk/persistence/LabelStyleDO.h"

namespace Velnora {

struct StoreLanguageDO {
    std::string languageCode;
    std::optional<std::string> longName;
    std::optional<std::string> shortName;
    std::optional<std::string> iconImage;
    std::optional<std::string> categoryName;
    LabelStyleDO style;

    bool operator==(const StoreLanguageDO&) const = default;
};

}  // namespace Velnora
