#include "engine/map-data/models/building/FloorInfo.h"

#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

const std::string FloorInfo::kLogTag = "FloorInfo:";

FloorInfo::FloorInfo(const BuildingInfo* parent, int32_t floorId)
    : propertyId_(parent == nullptr ? -1 : parent->getPropertyId()),
      buildingId_(parent == nullptr ? -1 : parent->getBuildingId()),
      floorId_(floorId) {}

bool FloorInfo::deserializeFromObj(const rapidjson::Value& obj) {
    if (!obj.IsObject()) {
        debugLog.e("%s Failed to deserialize floor %d: not a JSON object", kLogTag.c_str(), floorId_);
        return false;
    }
    const auto floorNumber = obj.FindMember("floorNumber");
    if (floorNumber == obj.MemberEnd() || !floorNumber->value.IsInt()) {
        debugLog.e("%s Failed to deserialize floorNumber", kLogTag.c_str());
        return false;
    }
    std::string shortName = shortName_;
    const auto floorNameShort = obj.FindMember("floorNameShort");
    if (floorNameShort != obj.MemberEnd()) {
        if (!floorNameShort->value.IsString()) {
            debugLog.e("%s Failed to deserialize floorNameShort", kLogTag.c_str());
            return false;
        }
        shortName.assign(floorNameShort->value.GetString(), floorNameShort->value.GetStringLength());
    }
    int32_t imdfFloorNumber = floorNumber->value.GetInt();
    const auto imdfOrdinal = obj.FindMember("imdfOrdinal");
    if (imdfOrdinal != obj.MemberEnd()) {
        if (!imdfOrdinal->value.IsInt()) {
            debugLog.e("%s Failed to deserialize imdfOrdinal", kLogTag.c_str());
            return false;
        }
        imdfFloorNumber = imdfOrdinal->value.GetInt();
    }
    floorNumber_ = floorNumber->value.GetInt();
    imdfFloorNumber_ = imdfFloorNumber;
    shortName_ = std::move(shortName);
    return true;
}

bool FloorInfo::serializeToWriter(Writer* /*writer*/) const { return true; }

}  // namespace VelnoraCpp
