/*
 * Builds hex layers whose sizes and rotations fit together from one layer to the next, and counts
 * a set's hexagons by layer.
 */
#include "tests/support/MixedHexTestGrids.h"

#include <cmath>

namespace VelnoraCpp::TestSupport {

std::shared_ptr<HexGridParams> layerParams(int k, const Mercator& origin) {
    const HexGridParams unit(Mercator(0, 0), 1.0F, 0.0F);
    const Mercator child = HexCube(3, -1, -2).toMercator(unit);
    const Mercator parent = HexCube(1, 0, -1).toMercator(unit);
    // The offset (3, -1, -2) is sqrt(7) times as long as (1, 0, -1) and about 19.1 degrees away
    // from it, which gives the scale and turn of one layer step. Layer 0 has size 1 and no turn;
    // layer 2 has size 7 and twice the turn.
    const double turn = std::atan2(child.getY(), child.getX()) - std::atan2(parent.getY(), parent.getX());
    return std::make_shared<HexGridParams>(origin, static_cast<float>(std::pow(std::sqrt(7.0), k)),
                                           static_cast<float>(k * turn));
}

void addAll(MixedHexLayerCollection& collection, int layer, const std::vector<HexCube>& hexes) {
    const auto params = layerParams(layer);
    for (const HexCube& hex : hexes) {
        collection.addOrUpdate(layer, params, std::make_shared<HexCube>(hex));
    }
}

size_t countOnLayer(const MixedHexCube::PtrSet& set, int layer) {
    size_t count = 0;
    for (const auto& member : set) {
        count += member->getLayerNumber() == layer ? 1 : 0;
    }
    return count;
}

}  // namespace VelnoraCpp::TestSupport
