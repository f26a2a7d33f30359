#include "engine/map-data/models/building/FloorHeatMap.h"

#include <utility>

#include "engine/core/models/interfaces/IZone.h"

namespace VelnoraCpp {

FloorHeatMap::FloorHeatMap(int32_t propertyId, int32_t buildingId, int32_t floorId)
    : propertyId_(propertyId), buildingId_(buildingId), floorId_(floorId) {}

void FloorHeatMap::addHeatMapItem(std::shared_ptr<HeatMapItem> item) { items_.push_back(std::move(item)); }

bool FloorHeatMap::deserializeFromObj(const rapidjson::Value& /*obj*/) { return false; }

bool FloorHeatMap::serializeToWriter(Writer* writer) const {
    if (!writer->StartObject() || !IZone::appendSerializeFloorId(floorId_, writer) || !writer->Key("items") ||
        !writer->StartArray()) {
        return false;
    }
    for (const std::shared_ptr<HeatMapItem>& item : items_) {
        if (!writer->StartObject()) return false;
        // An item without polygon or colour writes nothing and stays {}; a complete item that returns
        // false was refused by the writer, and the text is then broken.
        const bool complete =
            item != nullptr && item->getPolygon() != nullptr && item->getColour() != nullptr;
        if (complete && !item->serializeToWriter(writer)) return false;
        if (!writer->EndObject()) return false;
    }
    return writer->EndArray() && writer->EndObject();
}

}  // namespace VelnoraCpp
