#pragma once

// A map point of the property list, in spherical Web Mercator metres.

#include <optional>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// Easting `x` and northing `y`, each optional.
struct jsonMercator {
    std::optional<double> x;
    std::optional<double> y;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("x", &jsonMercator::x), jsonField("y", &jsonMercator::y)};
    }
    bool operator==(const jsonMercator&) const = default;
};

}  // namespace Velnora
