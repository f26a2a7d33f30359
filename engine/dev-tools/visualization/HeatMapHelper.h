#pragma once

#include <memory>
#include <unordered_map>

#include "engine/dev-tools/visualization/models/Colour.h"
#include "engine/hex-processing/HexOccupancyType.h"

namespace VelnoraCpp {

// The fixed colours of the developer heat maps. The tables are process-wide constants built once on first
// use (safe against concurrent first use) and kept until the process ends; the colours are shared with
// their users and never change.
class HeatMapHelper {
  public:
    // Hex occupancy type to the colour the developer views draw it with.
    using HexTypeColours = std::unordered_map<HexOccupancyType, std::shared_ptr<const Colour>>;

    HeatMapHelper() = delete;

    // The colours of the mixed hex grid's occupancy types 100 to 1000 (alpha 217); type 0 has none.
    static const HexTypeColours& getMixedHexGridColours();
    // The colour of `type` from getMixedHexGridColours, the same object on every call; null for a type
    // without a colour.
    static std::shared_ptr<const Colour> getColourByHexType(HexOccupancyType type);
};

}  // namespace VelnoraCpp
