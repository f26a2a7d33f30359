#include "engine/core/models/interfaces/IZone.h"

#include "engine/utils/helpers/JsonMember.h"

namespace VelnoraCpp {

bool IZone::operator==(const IZone& other) const {
    return getPropertyId() == other.getPropertyId() && getBuildingId() == other.getBuildingId() &&
           getFloorId() == other.getFloorId();
}

bool IZone::appendSerialize(const IZone& zone, JSONBase::Writer* writer) {
    return appendSerializePropertyId(zone.getPropertyId(), writer) &&
           appendSerializeBuildingId(zone.getBuildingId(), writer) &&
           appendSerializeFloorId(zone.getFloorId(), writer);
}

bool IZone::appendSerializePropertyId(int32_t propertyId, JSONBase::Writer* writer) {
    return JsonMember::writeInt32(writer, "pId", propertyId);
}

bool IZone::appendSerializeBuildingId(int32_t buildingId, JSONBase::Writer* writer) {
    return JsonMember::writeInt32(writer, "bId", buildingId);
}

bool IZone::appendSerializeFloorId(int32_t floorId, JSONBase::Writer* writer) {
    return JsonMember::writeInt32(writer, "fId", floorId);
}

bool IZone::deserializePropertyId(const rapidjson::Value& obj, int32_t* out) {
    return JsonMember::readInt32(obj, "pId", out);
}

bool IZone::deserializeBuildingId(const rapidjson::Value& obj, int32_t* out) {
    return JsonMember::readInt32(obj, "bId", out);
}

bool IZone::deserializeFloorId(const rapidjson::Value& obj, int32_t* out) {
    return JsonMember::readInt32(obj, "fId", out);
}

bool IZone::deserializeIds(const rapidjson::Value& obj, int32_t* propertyId, int32_t* buildingId,
                           int32_t* floorId) {
    int32_t p = 0;
    int32_t b = 0;
    int32_t f = 0;
    if (!deserializePropertyId(obj, &p) || !deserializeBuildingId(obj, &b) || !deserializeFloorId(obj, &f)) {
        return false;
    }
    *propertyId = p;
    *buildingId = b;
    *floorId = f;
    return true;
}

}  // namespace VelnoraCpp
