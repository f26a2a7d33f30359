#pragma once

#include <cstdint>
#include <memory>

#include <rapidjson/document.h>

#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/hex-processing/MixedHexLayer.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/helpers/JSONBase.h"

namespace PositioningProto {
class BuildingMixedHexGrid;
}  // namespace PositioningProto

namespace VelnoraCpp {

// The mixed hex grid of a building: one LevelMixedHexGrid per floor, built from the map-data message of
// data-type code 1301. It owns its floor grids. Built once on the loading thread and read-only afterwards,
// so any number of threads may query it (see LevelMixedHexGrid for getHexMotion). Not copyable or
// movable, since its floor grids are built against it.
class MixedHexGrid : public JSONBase {
  public:
    // Reads the ids and one floor grid per entry of the message; a later entry for a floor replaces an
    // earlier one.
    explicit MixedHexGrid(const PositioningProto::BuildingMixedHexGrid& message);
    MixedHexGrid(const MixedHexGrid&) = delete;
    MixedHexGrid& operator=(const MixedHexGrid&) = delete;
    virtual ~MixedHexGrid() = default;

    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }

    // Floor id to the floor's grid.
    const HashMap<int32_t, LevelMixedHexGrid>& getPerLevelMixedHexGridMap() const { return perLevelGrids_; }
    // The floor's grid; null when the building has none for that floor.
    std::shared_ptr<LevelMixedHexGrid> getLevelMixedHexGrid(int32_t floorId) const;
    // Layer `layerNumber` of the floor's full collection; null when the floor or the layer is absent.
    std::shared_ptr<MixedHexLayer> getMixedHexLayer(int32_t floorId, int32_t layerNumber) const;

    // Reads nothing and returns false: a building grid is only built from its map-data message.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes the developer view {"bId": building id, "floors": [each floor's heat map, by ascending floor
    // id]}. False only when the writer refuses a value (a non-finite coordinate).
    bool serializeToWriter(Writer* writer) const override;

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    HashMap<int32_t, LevelMixedHexGrid> perLevelGrids_;
};

}  // namespace VelnoraCpp
