#include "engine/core/models/interfaces/IPositionEditable.h"

#include "engine/utils/helpers/JsonMember.h"

namespace VelnoraCpp {

bool IPositionEditable::deserializeFromObj(IPositionEditable& value, const rapidjson::Value& obj) {
    int32_t propertyId = 0;
    int32_t buildingId = 0;
    int32_t floorId = 0;
    if (!IZone::deserializeIds(obj, &propertyId, &buildingId, &floorId)) return false;
    if (!IMercatorTime::deserializeFromObj(value, obj)) return false;
    value.setPropertyId(propertyId);
    value.setBuildingId(buildingId);
    value.setFloorId(floorId);
    return true;
}

}  // namespace VelnoraCpp
