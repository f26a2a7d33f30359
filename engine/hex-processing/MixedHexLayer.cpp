/*
 * Fills one layer's hexagon set and maps a map point to a hexagon with the layer's own grid
 * parameters, without consulting that set.
 */
#include "engine/hex-processing/MixedHexLayer.h"

#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/hex-processing/HexCubeExtensions.h"
#include "engine/hex-processing/MixedHexCube.h"

namespace VelnoraCpp {

MixedHexLayer::MixedHexLayer(int32_t layerNumber, std::shared_ptr<HexGridParams> gridParams)
    : layerNumber_(layerNumber), gridParams_(std::move(gridParams)) {}

void MixedHexLayer::insertCube(const std::shared_ptr<HexCube>& cube) {
    if (cube != nullptr) {
        // The set shares the hexagon with the caller, so its indices must not change afterwards:
        // look-ups go by value.
        cubes_.insert(cube);
    }
}

std::shared_ptr<MixedHexCube> MixedHexLayer::convertPointToMixedHexCube(const IPoint& point) const {
    if (gridParams_ == nullptr) {
        return nullptr;
    }
    return std::make_shared<MixedHexCube>(layerNumber_, HexCubeExtensions::toHexCubePtr(point, *gridParams_));
}

}  // namespace VelnoraCpp
