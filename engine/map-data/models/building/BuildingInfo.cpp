#include "engine/map-data/models/building/BuildingInfo.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <system_error>

#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// The identifier that a member name spells as a plain base-10 integer ("12", "-3") within the 32-bit
// range; false for anything else (signs other than a leading '-', blanks, fractions, overflow).
bool parseIdKey(const rapidjson::Value& name, int32_t* id) {
    const char* begin = name.GetString();
    const char* end = begin + name.GetStringLength();
    if (begin == end) return false;
    const auto result = std::from_chars(begin, end, *id);
    return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

const std::string BuildingInfo::kLogTag = "BuildingInfo:";

BuildingInfo::BuildingInfo(const PropertyInfo* parent, int32_t buildingId)
    : propertyId_(parent == nullptr ? -1 : parent->getPropertyId()), buildingId_(buildingId) {}

int32_t BuildingInfo::getBuildingDataMaxVersion() const {
    return getDataMaxVersion(maxRootVersions_, positioningMode_);
}

bool BuildingInfo::deserializeFromObj(const rapidjson::Value& obj) {
    if (!obj.IsObject()) {
        debugLog.e("%s Failed to deserialize building %d: not a JSON object", kLogTag.c_str(), buildingId_);
        return false;
    }
    bool ok = true;
    const auto name = obj.FindMember("name");
    if (name != obj.MemberEnd()) {
        if (name->value.IsString()) {
            name_.assign(name->value.GetString(), name->value.GetStringLength());
        } else {
            debugLog.e("%s Failed to deserialize name", kLogTag.c_str());
            ok = false;
        }
    }
    ok = deserializePositioningModes(obj, kLogTag, &positioningMode_, &maxRootVersions_) && ok;
    ok = deserializeCentroid(obj) && ok;
    ok = deserializeFloors(obj) && ok;
    debugLogVersions();
    return ok;
}

bool BuildingInfo::deserializeCentroid(const rapidjson::Value& obj) {
    const auto centroid = obj.FindMember("centroid");
    if (centroid == obj.MemberEnd() || !centroid_.deserializeFromObj(centroid->value)) {
        debugLog.e("%s Failed to deserialize centroid", kLogTag.c_str());
        return false;
    }
    return true;
}

bool BuildingInfo::deserializeFloors(const rapidjson::Value& obj) {
    const auto defaultFloorId = obj.FindMember("defaultFloorId");
    if (defaultFloorId == obj.MemberEnd() || !defaultFloorId->value.IsInt()) {
        debugLog.e("%s Failed to deserialize defaultFloorId", kLogTag.c_str());
        return false;
    }
    const auto floors = obj.FindMember("floorInfoMap");
    if (floors == obj.MemberEnd() || !floors->value.IsObject()) {
        debugLog.e("%s Failed to deserialize floorInfoMap", kLogTag.c_str());
        return false;
    }
    defaultFloorId_ = defaultFloorId->value.GetInt();
    floorInfoMap_.clear();
    floorIds_.clear();
    bool ok = true;
    for (const auto& member : floors->value.GetObject()) {
        int32_t floorId = 0;
        if (!parseIdKey(member.name, &floorId)) {
            const std::string key(member.name.GetString(), member.name.GetStringLength());
            debugLog.e("%s Failed to deserialize floorInfoMap: the key %s is not a floor id", kLogTag.c_str(),
                       key.c_str());
            ok = false;
            continue;
        }
        auto floor = std::make_shared<FloorInfo>(this, floorId);
        ok = floor->deserializeFromObj(member.value) && ok;
        // A repeated key replaces the floor but must not list its id twice.
        if (!floorInfoMap_.containsKey(floorId)) floorIds_.push_back(floorId);
        floorInfoMap_.set(floorId, std::move(floor));
    }
    std::stable_sort(floorIds_.begin(), floorIds_.end(), [this](int32_t a, int32_t b) {
        return floorInfoMap_.get(a)->getFloorNumber() > floorInfoMap_.get(b)->getFloorNumber();
    });
    return ok;
}

bool BuildingInfo::serializeToWriter(Writer* /*writer*/) const { return true; }

void BuildingInfo::debugLogVersions() const {
    const std::string text = "Versions -> " + name_ + " (" + std::to_string(buildingId_) + ") -> \n" +
                             describeVersions(maxRootVersions_, positioningMode_) +
                             "NumFloors: " + std::to_string(floorInfoMap_.size()) + "\n";
    debugLog.d("%s %s", kLogTag.c_str(), text.c_str());
}

}  // namespace VelnoraCpp
