#include "engine/map-data/models/property/PropertyInfo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <numbers>
#include <system_error>
#include <utility>

#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/NumericCast.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Degrees to radians in single precision, and the single-precision value of pi/180 widened to double,
// as the latitude is converted.
constexpr float kDegToRad_f = 0.017453292f;
constexpr double kDegToRadWidened = 0.01745329238474369;

// The identifier that a member name spells as a plain base-10 integer ("12", "-3") within the 32-bit
// range; false for anything else (signs other than a leading '-', blanks, fractions, overflow).
bool parseIdKey(const rapidjson::Value& name, int32_t* id) {
    const char* begin = name.GetString();
    const char* end = begin + name.GetStringLength();
    if (begin == end) return false;
    const auto result = std::from_chars(begin, end, *id);
    return result.ec == std::errc() && result.ptr == end;
}

// The point object at `key` of `obj` (numeric "x" and "y"); false when it is missing or malformed.
bool readPoint(const rapidjson::Value& obj, const char* key, Mercator* point) {
    const auto member = obj.FindMember(key);
    return member != obj.MemberEnd() && IPoint::deserializeFromObj(*point, member->value);
}

// The number at `key` (or, when absent, at `fallbackKey`) of `obj`, as read and in single precision;
// false when it is missing, not a number or beyond the single-precision range.
bool readNumber(const rapidjson::Value& obj, const char* key, const char* fallbackKey, double* value,
                float* value_f) {
    auto member = obj.FindMember(key);
    if (member == obj.MemberEnd() && fallbackKey != nullptr) member = obj.FindMember(fallbackKey);
    if (member == obj.MemberEnd() || !member->value.IsNumber()) return false;
    const double read = member->value.GetDouble();
    const float narrowed = narrowToFloat(read);
    if (!std::isfinite(narrowed)) return false;
    *value = read;
    *value_f = narrowed;
    return true;
}

// The string at `key` of `obj` into `out`; true when the key is absent (nothing set), false when it holds
// no string.
bool readOptionalString(const rapidjson::Value& obj, const char* key, std::string* out) {
    const auto member = obj.FindMember(key);
    if (member == obj.MemberEnd()) return true;
    if (!member->value.IsString()) return false;
    out->assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

}  // namespace

const std::string PropertyInfo::kLogTag = "PropertyInfo:";

PropertyInfo::MapStyle::MapStyle(std::string filerId, std::string fileName)
    : filerId_(std::move(filerId)), fileName_(std::move(fileName)) {}

bool PropertyInfo::deserializeFromObj(const rapidjson::Value& obj) {
    if (!obj.IsObject()) {
        debugLog.e("%s Failed to deserialize property: not a JSON object", kLogTag.c_str());
        return false;
    }
    const auto propertyId = obj.FindMember("propertyId");
    if (propertyId == obj.MemberEnd() || !propertyId->value.IsInt()) {
        debugLog.e("%s Failed to deserialize property_id", kLogTag.c_str());
        return false;
    }
    propertyId_ = propertyId->value.GetInt();

    bool ok = true;
    if (!readOptionalString(obj, "name", &name_)) {
        debugLog.e("%s Failed to deserialize name", kLogTag.c_str());
        ok = false;
    }
    ok = deserializePositioningModes(obj, kLogTag, &positioningMode_, &maxRootVersions_) && ok;
    ok = deserializeGeoMagnetic(obj) && ok;
    ok = deserializeMapTiles(obj) && ok;
    ok = deserializeBuildings(obj) && ok;
    debugLogVersions();
    return ok;
}

bool PropertyInfo::deserializeGeoMagnetic(const rapidjson::Value& obj) {
    Mercator centroid;
    Mercator southWest;
    Mercator northEast;
    double inclination_deg = 0.0;
    double declination_deg = 0.0;
    double intensity_uT = 0.0;
    float inclination_f = 0.0f;
    float declination_f = 0.0f;
    float intensity_f = 0.0f;
    const char* failed = nullptr;
    if (!readPoint(obj, "centroid", &centroid)) {
        failed = "centroid";
    } else if (!readPoint(obj, "southWestMostPoint", &southWest)) {
        failed = "southWestMostPoint";
    } else if (!readPoint(obj, "northEastMostPoint", &northEast)) {
        failed = "northEastMostPoint";
    } else if (!readNumber(obj, "inclination_Deg", "inclination_deg", &inclination_deg, &inclination_f)) {
        failed = "inclination_Deg";
    } else if (!readNumber(obj, "declination_Deg", "declination_deg", &declination_deg, &declination_f)) {
        failed = "declination_Deg";
    } else if (!readNumber(obj, "magIntensity_uT", nullptr, &intensity_uT, &intensity_f)) {
        failed = "magIntensity_uT";
    }
    if (failed != nullptr) {
        debugLog.e("%s Failed to deserialize %s", kLogTag.c_str(), failed);
        return false;
    }

    centroid_ = centroid;
    southWestMostPoint_ = southWest;
    northEastMostPoint_ = northEast;
    const float inclination_rad = inclination_f * kDegToRad_f;
    const float declination_rad = declination_f * kDegToRad_f;
    const double latitude_deg = MapCalc::getLatitude_deg(centroid_);
    debugLog.v("%s pId: %d, lat_deg: %.6f, inc_deg: %.2f, dec_deg: %.2f, mag_uT: %.2f", kLogTag.c_str(),
               propertyId_, latitude_deg, inclination_deg, declination_deg, intensity_uT);
    geoMagneticInfo_ =
        GeoMagneticInfo(latitude_deg * kDegToRadWidened, inclination_rad, declination_rad, intensity_f);
    const float area = MathCalc::polygonArea(getLooseBoundary());
    radius_ = 1.1f * std::sqrt(area / std::numbers::pi_v<float>);
    return true;
}

bool PropertyInfo::deserializeMapTiles(const rapidjson::Value& obj) {
    const auto mapTiles = obj.FindMember("mapTiles");
    if (mapTiles == obj.MemberEnd()) return true;
    std::string filerId;
    std::string fileName;
    if (!mapTiles->value.IsObject() || !readOptionalString(mapTiles->value, "filerId", &filerId) ||
        !readOptionalString(mapTiles->value, "filename", &fileName)) {
        debugLog.e("%s Failed to deserialize mapTiles", kLogTag.c_str());
        return false;
    }
    mapTiles_ = MapStyle(std::move(filerId), std::move(fileName));
    return true;
}

bool PropertyInfo::deserializeBuildings(const rapidjson::Value& obj) {
    const auto buildings = obj.FindMember("buildingInfoMap");
    if (buildings == obj.MemberEnd() || !buildings->value.IsObject()) {
        debugLog.e("%s Failed to deserialize buildingInfoMap", kLogTag.c_str());
        return false;
    }
    bool ok = true;
    for (const auto& member : buildings->value.GetObject()) {
        int32_t buildingId = 0;
        if (!parseIdKey(member.name, &buildingId)) {
            const std::string key(member.name.GetString(), member.name.GetStringLength());
            debugLog.e("%s Failed to deserialize buildingInfoMap: the key %s is not a building id",
                       kLogTag.c_str(), key.c_str());
            ok = false;
            continue;
        }
        auto building = std::make_shared<BuildingInfo>(this, buildingId);
        ok = building->deserializeFromObj(member.value) && ok;
        buildingInfoMap_.set(buildingId, std::move(building));
    }
    return ok;
}

bool PropertyInfo::serializeToWriter(Writer* /*writer*/) const { return true; }

int32_t PropertyInfo::getPropertyDataMaxVersion() const {
    return getDataMaxVersion(maxRootVersions_, positioningMode_);
}

std::vector<Mercator> PropertyInfo::getLooseBoundary() const {
    const Mercator& sw = southWestMostPoint_;
    const Mercator& ne = northEastMostPoint_;
    return {Mercator(sw.getX(), sw.getY()), Mercator(ne.getX(), sw.getY()), Mercator(ne.getX(), ne.getY()),
            Mercator(sw.getX(), ne.getY()), Mercator(sw.getX(), sw.getY())};
}

bool PropertyInfo::isPointWithinLooseBoundary(const IMercator& point) const {
    return southWestMostPoint_.getX() <= point.getX() && point.getX() <= northEastMostPoint_.getX() &&
           southWestMostPoint_.getY() <= point.getY() && point.getY() <= northEastMostPoint_.getY();
}

int32_t PropertyInfo::getDefaultBuildingId() const {
    // Ascending ids, so that the choice among equal candidates does not depend on the hash table.
    std::vector<int32_t> buildingIds;
    for (const auto& [buildingId, building] : buildingInfoMap_) {
        if (building != nullptr && building->getBuildingDataMaxVersion() > 0)
            buildingIds.push_back(buildingId);
    }
    std::sort(buildingIds.begin(), buildingIds.end());
    const auto nameOf = [this](int32_t buildingId) {
        const std::shared_ptr<BuildingInfo> building =
            buildingId < 1 ? nullptr : buildingInfoMap_.get(buildingId);
        return building == nullptr ? std::string("-1") : building->getName();
    };

    const std::shared_ptr<PropertyData> data =
        MapDataManager::getInstance()->getCachedPropertyData(propertyId_);
    if (data == nullptr) {
        const int32_t buildingId = buildingIds.empty() ? -1 : buildingIds.front();
        debugLog.v("PropertyInfo: fallback on default building: %s (%d)", nameOf(buildingId).c_str(),
                   buildingId);
        return buildingId;
    }

    int32_t best = -1;
    float bestArea = 0.0f;
    for (const int32_t buildingId : buildingIds) {
        const std::shared_ptr<Entity> entity = data->getEntityByBuilding(buildingId);
        if (entity == nullptr) continue;
        const std::shared_ptr<MapPolygon> polygon = entity->getPolygon();
        if (polygon == nullptr) continue;
        const float area = polygon->getArea();
        if (area > bestArea) {
            bestArea = area;
            best = entity->getBuildingId();
        }
    }
    debugLog.v("PropertyInfo: default building: %s (%d) -> Area: %.2f", nameOf(best).c_str(), best, bestArea);
    return best;
}

void PropertyInfo::debugLogVersions() const {
    const std::string text = "Versions -> " + name_ + " (" + std::to_string(propertyId_) + ") -> \n" +
                             describeVersions(maxRootVersions_, positioningMode_) +
                             "NumBuildings: " + std::to_string(buildingInfoMap_.size()) + "\n";
    debugLog.d("%s %s", kLogTag.c_str(), text.c_str());
}

}  // namespace VelnoraCpp
