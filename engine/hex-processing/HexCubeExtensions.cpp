#include "engine/hex-processing/HexCubeExtensions.h"

namespace VelnoraCpp {

HexCube HexCubeExtensions::toHexCube(const IMercator& point, const HexGridParams& params) {
    return point.toHexCube(params);
}

std::shared_ptr<HexCube> HexCubeExtensions::toHexCubePtr(const IMercator& point,
                                                         const HexGridParams& params) {
    return point.toHexCubePtr(params);
}

std::vector<HexCube> HexCubeExtensions::getNeighborDirections() {
    return {HexCube(1, 0, -1), HexCube(1, -1, 0), HexCube(0, -1, 1),
            HexCube(-1, 0, 1), HexCube(-1, 1, 0), HexCube(0, 1, -1)};
}

}  // namespace VelnoraCpp
