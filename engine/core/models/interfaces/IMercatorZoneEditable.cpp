#include "engine/core/models/interfaces/IMercatorZoneEditable.h"

#include "engine/utils/helpers/JsonMember.h"

namespace VelnoraCpp {

bool IMercatorZoneEditable::deserializeFromObj(IMercatorZoneEditable& zone, const rapidjson::Value& obj) {
    int32_t propertyId = 0;
    int32_t buildingId = 0;
    int32_t floorId = 0;
    double x = 0.0;
    double y = 0.0;
    if (!IZone::deserializeIds(obj, &propertyId, &buildingId, &floorId) ||
        !JsonMember::readPoint(obj, &x, &y)) {
        return false;
    }
    zone.setPropertyId(propertyId);
    zone.setBuildingId(buildingId);
    zone.setFloorId(floorId);
    zone.setX(x);
    zone.setY(y);
    return true;
}

}  // namespace VelnoraCpp
