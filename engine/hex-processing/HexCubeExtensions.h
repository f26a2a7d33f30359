#pragma once

#include <memory>
#include <vector>

#include "engine/geometry/models/positioning-models/IMercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"

namespace VelnoraCpp {

// Static hex-grid operations: map point to hexagon, and the six neighbour directions. No state.
class HexCubeExtensions {
  public:
    HexCubeExtensions() = delete;

    // The hexagon of the grid `params` that contains `point` (the conversion of IPoint::toHexCube).
    static HexCube toHexCube(const IMercator& point, const HexGridParams& params);
    // The same hexagon in a new object; never null.
    static std::shared_ptr<HexCube> toHexCubePtr(const IMercator& point, const HexGridParams& params);
    // The six neighbour offsets, built fresh on each call, clockwise from north-east at angle 0:
    // (1, 0, -1), (1, -1, 0), (0, -1, 1), (-1, 0, 1), (-1, 1, 0), (0, 1, -1).
    static std::vector<HexCube> getNeighborDirections();
};

}  // namespace VelnoraCpp
