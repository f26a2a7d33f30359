#include "engine/hex-processing/HexCubeExtensions.h"

#include "engine/hex-processing/HexCubeFloat.h"
#include "engine/utils/math/NumericCast.h"

namespace VelnoraCpp {

std::shared_ptr<HexCube> HexCubeExtensions::toHexCubePtr(const IPoint& point, const HexGridParams& params) {
    return std::make_shared<HexCube>(toHexCube(point, params));
}

std::vector<HexCube> HexCubeExtensions::getNeighborDirections() {
    return {HexCube(1, 0, -1), HexCube(1, -1, 0), HexCube(0, -1, 1),
            HexCube(-1, 0, 1), HexCube(-1, 1, 0), HexCube(0, 1, -1)};
}

}  // namespace VelnoraCpp
