#pragma once

// The names of a stored level in one language.

#include <optional>
#include <string>

namespace Velnora {

struct LevelLanguageDO {
    std::string languageCode;
    std::optional<std::string> longName;
    std::optional<std::string> shortName;

    bool operator==(const LevelLanguageDO&) const = default;
};

}  // namespace Velnora
