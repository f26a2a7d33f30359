#pragma once

// One floor of a map entity that is a building.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// A floor: its identifier (optional), names per language and floor number.
struct Level {
    std::optional<std::int64_t> floorId;
    std::map<std::string, std::string> longName;
    std::map<std::string, std::string> shortName;
    std::int64_t floorNumber = 0;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("floorId", &Level::floorId), jsonField("longName", &Level::longName),
                          jsonField("shortName", &Level::shortName),
                          jsonField("floorNumber", &Level::floorNumber)};
    }
    bool operator==(const Level&) const = default;
};

}  // namespace Velnora
