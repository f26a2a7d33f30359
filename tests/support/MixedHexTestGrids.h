#pragma once

// Small hand-made mixed hex layers for the hex-layer, mixed-hexagon and distance penalty tests.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/hex-processing/MixedHexCube.h"
#include "engine/hex-processing/MixedHexLayerCollection.h"

namespace VelnoraCpp::TestSupport {

// Grid parameters of layer k that agree with the cube moves: size sqrt(7)^k and the grid turned so that
// each hexagon's centre is its middle child's centre on the layer below.
std::shared_ptr<HexGridParams> layerParams(int k, const Mercator& origin = Mercator(0, 0));

inline std::shared_ptr<HexCube> cube(int x, int y) { return std::make_shared<HexCube>(x, y); }

inline std::shared_ptr<MixedHexCube> mixed(int layer, const HexCube& hex) {
    return std::make_shared<MixedHexCube>(layer, std::make_shared<HexCube>(hex));
}

// Adds `hexes` to layer `layer` of `collection` with that layer's consistent parameters.
void addAll(MixedHexLayerCollection& collection, int layer, const std::vector<HexCube>& hexes);

// The hexagons of `set` on layer `layer`.
size_t countOnLayer(const MixedHexCube::PtrSet& set, int layer);

}  // namespace VelnoraCpp::TestSupport
