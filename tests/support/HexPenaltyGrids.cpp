/*
 * Turns hexagon lists into a floor message and wraps one floor in a building's mixed hex grid.
 * Places are computed with the unit parameters and carry the grid's own ids.
 */
#include "tests/support/HexPenaltyGrids.h"

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/map-data/models/MixedHexGrid.h"
#include "tests/support/FloorGridMessages.h"

namespace VelnoraCpp::TestSupport {

GridBuilding::GridBuilding(const PositioningProto::FloorMixedHexGrid& floor) {
    PositioningProto::BuildingMixedHexGrid message;
    // placeAt repeats these two ids as literals, so change them together.
    message.set_propertyid(1);
    message.set_buildingid(2);
    PositioningProto::KeyValuePair_Int32_FloorMixedHexGrid* entry = message.add_floormixedhexgridmap();
    entry->set_key(kFloor);
    *entry->mutable_value() = floor;
    grid_ = std::make_shared<MixedHexGrid>(message);
}

HexGridParams unitParams() { return HexGridParams(Mercator(0, 0), 1.0f, 0.0f); }

PositioningProto::FloorMixedHexGrid unitFloor(const std::vector<Hex>& hexes) {
    PositioningProto::FloorMixedHexGrid floor;
    PositioningProto::MixedHexLayerSet* layer = addLayer(floor, 0);
    for (const Hex& hex : hexes) {
        addHex(layer, hex.x, hex.y, hex.type);
    }
    return floor;
}

MercatorZone placeAt(int32_t x, int32_t y, int32_t floorId) {
    return MercatorZone(1, 2, floorId, HexCube(x, y).toMercator(unitParams()));
}

// Two runs give walls at x = 0 and 3, open hexagons at 1 and 4 and a gap at 2, all on y = 0; zero
// runs give an empty list.
std::vector<Hex> passableRuns(int32_t runs) {
    std::vector<Hex> hexes;
    for (int32_t i = 0; i < runs; ++i) {
        hexes.push_back({3 * i, 0, kWall});
        hexes.push_back({3 * i + 1, 0, kOpen});
        hexes.push_back({3 * i, 1, kAisle});
        hexes.push_back({3 * i + 1, -1, kAisle});
    }
    return hexes;
}

}  // namespace VelnoraCpp::TestSupport
