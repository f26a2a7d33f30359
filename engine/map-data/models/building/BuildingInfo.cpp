/*
 * Reads one building's description from JSON and derives from it a list of floor ids in display
 * order. Reading runs in stages (name, modes and versions, centroid, floors), and their results
 * are joined into one success flag, so a false result can still leave a partly filled building.
 * The floor map and the id list are filled together and must name the same floors, because the
 * sort looks up every listed id in the map.
 */
#include "engine/map-data/models/building/BuildingInfo.h"

#include <algorithm>
#include <memory>

#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/utils/helpers/JsonMember.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

BuildingInfo::BuildingInfo(const PropertyInfo* parent, int32_t buildingId)
    : propertyId_(parent == nullptr ? -1 : parent->getPropertyId()), buildingId_(buildingId) {}

int32_t BuildingInfo::getBuildingDataMaxVersion() const {
    return getDataMaxVersion(maxRootVersions_, positioningMode_);
}

bool BuildingInfo::deserializeFromObj(const rapidjson::Value& obj) {
    if (!obj.IsObject()) {
        debugLog.e("%s Failed to deserialize building %d: not a JSON object", kLogTag, buildingId_);
        return false;
    }
    bool ok = JsonMember::readString(obj, "name", &name_, {kLogTag}, JsonMember::Presence::kOptional);
    // The call stands left of && so that it runs even when ok is already false; the other way
    // round, one bad member would keep the later ones from being read.
    ok = deserializePositioningModes(obj, kLogTag, &positioningMode_, &maxRootVersions_) && ok;
    ok = deserializeCentroid(obj) && ok;
    ok = deserializeFloors(obj) && ok;
    debugLogVersions();
    return ok;
}

bool BuildingInfo::deserializeCentroid(const rapidjson::Value& obj) {
    double x = 0.0;
    double y = 0.0;
    // Read into locals first, so a failed read leaves the earlier centroid untouched.
    if (!JsonMember::readPoint(obj, "centroid", &x, &y, {kLogTag})) return false;
    centroid_.setX(x);
    centroid_.setY(y);
    return true;
}

bool BuildingInfo::deserializeFloors(const rapidjson::Value& obj) {
    const JsonMember::Log log{kLogTag};
    int32_t defaultFloorId = 0;
    const rapidjson::Value* floors = nullptr;
    // Both members are read before anything is stored or cleared, so a failure here keeps the
    // previous default floor and floors. A failed defaultFloorId also means floorInfoMap is not
    // looked at.
    if (!JsonMember::readInt32(obj, "defaultFloorId", &defaultFloorId, log) ||
        !JsonMember::readObject(obj, "floorInfoMap", &floors, log)) {
        return false;
    }
    defaultFloorId_ = defaultFloorId;
    floorInfoMap_.clear();
    floorIds_.clear();
    bool ok = true;
    for (const auto& member : floors->GetObject()) {
        int32_t floorId = 0;
        if (!JsonMember::readInt32Name(member.name, &floorId)) {
            const std::string key(member.name.GetString(), member.name.GetStringLength());
            debugLog.e("%s Failed to deserialize floorInfoMap: the key %s is not a floor id", kLogTag,
                       key.c_str());
            ok = false;
            continue;
        }
        auto floor = std::make_shared<FloorInfo>(this, floorId);
        ok = floor->deserializeFromObj(member.value) && ok;
        // A repeated key replaces the floor but must not list its id twice.
        if (!floorInfoMap_.containsKey(floorId)) floorIds_.push_back(floorId);
        // Must follow the containsKey test above, which would otherwise find every new floor
        // already present and list none.
        floorInfoMap_.set(floorId, std::move(floor));
    }
    // Runs once the map is complete, as the comparator takes the numbers from it; every listed id
    // has a floor there, so get cannot give null. Floors numbered -1, 0 and 2 end up as 2, 0, -1.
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
    debugLog.d("%s %s", kLogTag, text.c_str());
}

}  // namespace VelnoraCpp
