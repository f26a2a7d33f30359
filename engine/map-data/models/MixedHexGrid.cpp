/*
 * Builds a building's floor grids from its protobuf message, finds them by floor id, and writes
 * them out as JSON heat maps. The constructor fills the one floor map that the lookups and the
 * writer then read. Writing has each floor grid build its heat map anew, so its cost grows with
 * the number of hexagons.
 */
#include "engine/map-data/models/MixedHexGrid.h"

#include <algorithm>
#include <vector>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/map-data/models/building/FloorHeatMap.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

MixedHexGrid::MixedHexGrid(const PositioningProto::BuildingMixedHexGrid& message)
    : propertyId_(message.propertyid()), buildingId_(message.buildingid()) {
    for (const PositioningProto::KeyValuePair_Int32_FloorMixedHexGrid& entry :
         message.floormixedhexgridmap()) {
        // The grid's constructor reads the property and building ids back through `this`, so both
        // must be set before this loop runs.
        perLevelGrids_.set(entry.key(),
                           std::make_shared<LevelMixedHexGrid>(entry.value(), entry.key(), this));
    }
}

std::shared_ptr<LevelMixedHexGrid> MixedHexGrid::getLevelMixedHexGrid(int32_t floorId) const {
    return perLevelGrids_.get(floorId);
}

std::shared_ptr<MixedHexLayer> MixedHexGrid::getMixedHexLayer(int32_t floorId, int32_t layerNumber) const {
    const std::shared_ptr<LevelMixedHexGrid> level = perLevelGrids_.get(floorId);
    return level != nullptr ? level->getMixedHexLayer(layerNumber) : nullptr;
}

bool MixedHexGrid::deserializeFromObj(const rapidjson::Value& /*obj*/) { return false; }

bool MixedHexGrid::serializeToWriter(Writer* writer) const {
    std::vector<int32_t> floorIds;
    for (const auto& entry : perLevelGrids_) {
        floorIds.push_back(entry.first);
    }
    // Sorted so that the output does not follow the map's own order: floors 3, -1, 0 are written
    // as -1, 0, 3.
    std::sort(floorIds.begin(), floorIds.end());
    if (!writer->StartObject() || !IZone::appendSerializeBuildingId(buildingId_, writer) ||
        !writer->Key("floors") || !writer->StartArray()) {
        return false;
    }
    for (int32_t floorId : floorIds) {
        if (!perLevelGrids_.get(floorId)->getFloorHeatMap()->serializeToWriter(writer)) {
            return false;
        }
    }
    return writer->EndArray() && writer->EndObject();
}

}  // namespace VelnoraCpp
