// The members of LevelMixedHexGrid that need the map data: the floor grid read under its building grid
// (MixedHexGrid), and its heat map (map-data heat-map items in the developer tools' colours). They are
// defined here with the map data, so that the hex grid links no map-data code; the reading of the
// hexagons themselves stays with the hex grid (engine/hex-processing/LevelMixedHexGrid.cpp).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/dev-tools/visualization/HeatMapHelper.h"
#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/map-data/models/MixedHexGrid.h"
#include "engine/map-data/models/building/FloorHeatMap.h"
#include "engine/map-data/models/building/InitHeatMapItem.h"
#include "engine/map-data/models/general/InitMapPolygon.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

LevelMixedHexGrid::LevelMixedHexGrid(const PositioningProto::FloorMixedHexGrid& message, int32_t floorId,
                                     const MixedHexGrid* parent)
    : floorId_(floorId),
      propertyId_(parent != nullptr ? parent->getPropertyId() : -1),
      buildingId_(parent != nullptr ? parent->getBuildingId() : -1) {
    debugLog.v("%s p.serializedlayersets_size: %d", kLogTag, message.serializedlayersets_size());
    if (!checkLayerNumbers(message)) {
        return;
    }
    readHexagons(message);

    if (collection_ != nullptr) {
        collection_->syncLayerOrder();
        debugLog.v("%s mixedHexLayers size: %d", kLogTag, static_cast<int>(collection_->getLayers().size()));
    }
    for (auto& [type, typeCollection] : typeCollections_) {
        typeCollection->syncLayerOrder();
        debugLog.v("%s HexType: %d -> layers size: %d", kLogTag, static_cast<int>(type),
                   static_cast<int>(typeCollection->getLayers().size()));
    }
    // Every invalid hexagon is stored once per layer and type, so their count bounds the set's size.
    size_t invalidCount = 0;
    for (HexOccupancyType type : getInvalidHexTypes()) {
        if (const std::shared_ptr<MixedHexLayerCollection> invalid = typeCollections_.get(type)) {
            for (const std::shared_ptr<MixedHexLayer>& layer : invalid->getLayers()) {
                if (layer != nullptr) invalidCount += layer->getCubes().size();
            }
        }
    }
    invalidHexes_.reserve(invalidCount);
    for (HexOccupancyType type : getInvalidHexTypes()) {
        const std::shared_ptr<MixedHexLayerCollection> invalid = typeCollections_.get(type);
        if (invalid == nullptr) {
            continue;
        }
        for (const std::shared_ptr<MixedHexLayer>& layer : invalid->getLayers()) {
            if (layer == nullptr) {
                continue;
            }
            for (const std::shared_ptr<HexCube>& cube : layer->getCubes()) {
                invalidHexes_.emplace(layer->getLayerNumber(), cube);
            }
        }
    }
    buildPlaceTable();
}

std::shared_ptr<FloorHeatMap> LevelMixedHexGrid::getFloorHeatMap() const {
    auto heatMap = std::make_shared<FloorHeatMap>(propertyId_, buildingId_, floorId_);
    const ParentMercatorOffset offset(propertyId_, buildingId_, floorId_, 0.0, 0.0);

    // Types, layers and cubes in a fixed order, so that the same grid always gives the same heat map.
    std::vector<HexOccupancyType> types;
    for (const auto& entry : typeCollections_) {
        types.push_back(entry.first);
    }
    std::sort(types.begin(), types.end());
    for (HexOccupancyType type : types) {
        const std::shared_ptr<const Colour> colour = HeatMapHelper::getColourByHexType(type);
        if (colour == nullptr) {
            continue;
        }
        for (const std::shared_ptr<MixedHexLayer>& layer : typeCollections_.get(type)->getLayers()) {
            if (layer == nullptr || layer->getGridParams() == nullptr) {
                continue;
            }
            const HexGridParams& params = *layer->getGridParams();
            std::vector<std::shared_ptr<HexCube>> cubes(layer->getCubes().begin(), layer->getCubes().end());
            std::sort(cubes.begin(), cubes.end(), [](const auto& a, const auto& b) {
                return std::make_pair(a->getXIdx(), a->getYIdx()) <
                       std::make_pair(b->getXIdx(), b->getYIdx());
            });
            for (const std::shared_ptr<HexCube>& cube : cubes) {
                auto polygon = std::make_shared<InitMapPolygon>(offset);
                polygon->addBoundary(cube->toPolygon(params));
                heatMap->addHeatMapItem(std::make_shared<InitHeatMapItem>(offset, cube->toMercatorPtr(params),
                                                                          std::move(polygon), 0.0F, colour));
            }
        }
    }
    return heatMap;
}

}  // namespace VelnoraCpp
