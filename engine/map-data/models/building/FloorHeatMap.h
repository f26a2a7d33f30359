#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <rapidjson/document.h>

#include "engine/map-data/models/building/HeatMapItem.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A developer heat map of one floor: the floor's ids and a list of coloured items. As a parent it names
// the floor with offsets 0, so its items are built in map coordinates. Filled by its builder on one
// thread, then only read; not synchronised.
class FloorHeatMap : public virtual IParentMercatorOffset, public JSONBase {
  public:
    // An empty heat map of the floor (propertyId, buildingId, floorId).
    FloorHeatMap(int32_t propertyId, int32_t buildingId, int32_t floorId);
    FloorHeatMap(const FloorHeatMap&) = default;
    FloorHeatMap& operator=(const FloorHeatMap&) = default;
    ~FloorHeatMap() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    int32_t getFloorId() const override { return floorId_; }
    double getXOffset() const override { return 0.0; }
    double getYOffset() const override { return 0.0; }

    // The items in the order they were added.
    const std::vector<std::shared_ptr<HeatMapItem>>& getHeatMapItems() const { return items_; }
    // Appends an item (shared; a null item is written as {}).
    void addHeatMapItem(std::shared_ptr<HeatMapItem> item);

    // Reads nothing and returns false: heat maps are only written.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes {"fId": floor id, "items": [one object per item, in list order]}; an item without polygon
    // or colour gives {}. False when the writer refuses a value (a non-finite coordinate).
    bool serializeToWriter(Writer* writer) const override;

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
    std::vector<std::shared_ptr<HeatMapItem>> items_;
};

}  // namespace VelnoraCpp
