#include "engine/dev-tools/visualization/HeatMapHelper.h"

#include <cstdint>

namespace VelnoraCpp {

namespace {

// Opacity of every mixed-hex-grid colour.
constexpr int16_t kHexGridAlpha = 217;

HeatMapHelper::HexTypeColours makeMixedHexGridColours() {
    struct Entry {
        HexOccupancyType type;
        int16_t r;
        int16_t g;
        int16_t b;
    };
    constexpr Entry kEntries[] = {
        {HexOccupancyType::Invalid100, 0, 0, 0},        {HexOccupancyType::Invalid200, 128, 128, 128},
        {HexOccupancyType::Invalid300, 0, 128, 0},      {HexOccupancyType::Walkable400, 255, 247, 243},
        {HexOccupancyType::Walkable500, 0, 191, 255},   {HexOccupancyType::Walkable600, 178, 34, 34},
        {HexOccupancyType::Walkable700, 255, 192, 203}, {HexOccupancyType::Walkable800, 0, 0, 255},
        {HexOccupancyType::Walkable900, 188, 143, 143}, {HexOccupancyType::Outdoor1000, 192, 192, 192},
    };
    HeatMapHelper::HexTypeColours colours;
    for (const Entry& entry : kEntries) {
        colours.emplace(entry.type, std::make_shared<const Colour>(entry.r, entry.g, entry.b, kHexGridAlpha));
    }
    return colours;
}

}  // namespace

const HeatMapHelper::HexTypeColours& HeatMapHelper::getMixedHexGridColours() {
    // Built once; the initialisation of a function-local static is thread-safe.
    static const HexTypeColours* const colours = new HexTypeColours(makeMixedHexGridColours());
    return *colours;
}

std::shared_ptr<const Colour> HeatMapHelper::getColourByHexType(HexOccupancyType type) {
    const HexTypeColours& colours = getMixedHexGridColours();
    const auto it = colours.find(type);
    return it == colours.end() ? nullptr : it->second;
}

}  // namespace VelnoraCpp
