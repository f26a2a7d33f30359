#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/hex-processing/MixedHexCube.h"
#include "engine/hex-processing/MixedHexLayerCollection.h"

namespace VelnoraCpp::testing_grids {

// Grid parameters of layer k that agree with the cube moves: size sqrt(7)^k and the grid turned so that
// each hexagon's centre is its middle child's centre on the layer below.
inline std::shared_ptr<HexGridParams> layerParams(int k, const Mercator& origin = Mercator(0, 0)) {
    const HexGridParams unit(Mercator(0, 0), 1.0F, 0.0F);
    const Mercator child = HexCube(3, -1, -2).toMercator(unit);
    const Mercator parent = HexCube(1, 0, -1).toMercator(unit);
    const double turn = std::atan2(child.getY(), child.getX()) - std::atan2(parent.getY(), parent.getX());
    return std::make_shared<HexGridParams>(origin, static_cast<float>(std::pow(std::sqrt(7.0), k)),
                                           static_cast<float>(k * turn));
}

inline std::shared_ptr<HexCube> cube(int x, int y) { return std::make_shared<HexCube>(x, y); }

inline std::shared_ptr<MixedHexCube> mixed(int layer, const HexCube& hex) {
    return std::make_shared<MixedHexCube>(layer, std::make_shared<HexCube>(hex));
}

// Adds `hexes` to layer `layer` of `collection` with that layer's consistent parameters.
inline void addAll(MixedHexLayerCollection& collection, int layer, const std::vector<HexCube>& hexes) {
    const auto params = layerParams(layer);
    for (const HexCube& hex : hexes) {
        collection.addOrUpdate(layer, params, std::make_shared<HexCube>(hex));
    }
}

// The hexagons of `set` on layer `layer`.
inline size_t countOnLayer(const MixedHexCube::PtrSet& set, int layer) {
    size_t count = 0;
    for (const auto& member : set) {
        count += member->getLayerNumber() == layer ? 1 : 0;
    }
    return count;
}

}  // namespace VelnoraCpp::testing_grids
