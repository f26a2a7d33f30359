#include "engine/core/models/interfaces/IZoneEditable.h"

namespace VelnoraCpp {

bool IZoneEditable::deserializeFromObj(IZoneEditable& zone, const rapidjson::Value& obj) {
    int32_t propertyId = 0;
    int32_t buildingId = 0;
    int32_t floorId = 0;
    if (!IZone::deserializeIds(obj, &propertyId, &buildingId, &floorId)) return false;
    zone.setPropertyId(propertyId);
    zone.setBuildingId(buildingId);
    zone.setFloorId(floorId);
    return true;
}

}  // namespace VelnoraCpp
