#include "engine/map-data/models/building/FloorInfo.h"

#include <string>
#include <utility>

#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/utils/helpers/JsonMember.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

FloorInfo::FloorInfo(const BuildingInfo* parent, int32_t floorId)
    : propertyId_(parent == nullptr ? -1 : parent->getPropertyId()),
      buildingId_(parent == nullptr ? -1 : parent->getBuildingId()),
      floorId_(floorId) {}

bool FloorInfo::deserializeFromObj(const rapidjson::Value& obj) {
    if (!obj.IsObject()) {
        debugLog.e("%s Failed to deserialize floor %d: not a JSON object", kLogTag, floorId_);
        return false;
    }
    const JsonMember::Log log{kLogTag};
    const JsonMember::Presence optional = JsonMember::Presence::kOptional;
    int32_t floorNumber = 0;
    if (!JsonMember::readInt32(obj, "floorNumber", &floorNumber, log)) return false;
    std::string shortName = shortName_;
    int32_t imdfFloorNumber = floorNumber;
    if (!JsonMember::readString(obj, "floorNameShort", &shortName, log, optional) ||
        !JsonMember::readInt32(obj, "imdfOrdinal", &imdfFloorNumber, log, optional)) {
        return false;
    }
    floorNumber_ = floorNumber;
    imdfFloorNumber_ = imdfFloorNumber;
    shortName_ = std::move(shortName);
    return true;
}

bool FloorInfo::serializeToWriter(Writer* /*writer*/) const { return true; }

}  // namespace VelnoraCpp
