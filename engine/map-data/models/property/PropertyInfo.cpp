/*
 * Reads a property's JSON description into the object and answers questions about its extent, data
 * version and default building from the result. deserializeFromObj reads the id, then runs the
 * part readers in turn and combines their results, so one failed part does not stop the next. The
 * extent corners feed both the radius and the boundary tests. The default building choice joins
 * the stored building map with the outlines in the map-data manager's cached property data.
 */
#include "engine/map-data/models/property/PropertyInfo.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/JsonMember.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Degrees to radians in single precision, and the single-precision value of pi/180 widened to double,
// as the latitude is converted.
constexpr float kDegToRad_f = 0.017453292f;
constexpr double kDegToRadWidened = 0.01745329238474369;

// The number at `key` of `obj` (or, when `key` is absent, at `fallbackKey`), as read and in single
// precision; false when it is missing, not a number or beyond the single-precision range.
bool readNumber(const rapidjson::Value& obj, const char* key, const char* fallbackKey, double* value,
                float* value_f) {
    // The fallback name is tried only when the main one is absent: a main key that is present but
    // mistyped fails even if the fallback holds a good number.
    const char* present = obj.HasMember(key) || fallbackKey == nullptr ? key : fallbackKey;
    float narrowed = 0.0f;
    // The single-precision read comes first because it is the stricter one. Once it has passed,
    // the member is known to be a number, so the result of the double read is not checked. On
    // failure neither output is written.
    if (!JsonMember::readFloat(obj, present, &narrowed)) return false;
    JsonMember::readDouble(obj, present, value);
    *value_f = narrowed;
    return true;
}

}  // namespace

PropertyInfo::MapStyle::MapStyle(std::string filerId, std::string fileName)
    : filerId_(std::move(filerId)), fileName_(std::move(fileName)) {}

bool PropertyInfo::deserializeFromObj(const rapidjson::Value& obj) {
    if (!obj.IsObject()) {
        debugLog.e("%s Failed to deserialize property: not a JSON object", kLogTag);
        return false;
    }
    // The id has to be read before the parts: deserializeGeoMagnetic logs it, and
    // deserializeBuildings passes this object to each BuildingInfo.
    if (!JsonMember::readInt32(obj, "propertyId", &propertyId_, {kLogTag, "property_id"})) return false;

    bool ok = JsonMember::readString(obj, "name", &name_, {kLogTag}, JsonMember::Presence::kOptional);
    // Each call stands to the left of the && so that it runs even when ok is already false. With
    // the operands swapped, the first failure would skip all later parts.
    ok = deserializePositioningModes(obj, kLogTag, &positioningMode_, &maxRootVersions_) && ok;
    ok = deserializeGeoMagnetic(obj) && ok;
    ok = deserializeMapTiles(obj) && ok;
    ok = deserializeBuildings(obj) && ok;
    // Comes after the buildings because the summary reports their number; it is logged for a
    // partly failed description too.
    debugLogVersions();
    return ok;
}

bool PropertyInfo::deserializeGeoMagnetic(const rapidjson::Value& obj) {
    const JsonMember::Log log{kLogTag};
    double centroidX = 0.0, centroidY = 0.0;
    double southWestX = 0.0, southWestY = 0.0;
    double northEastX = 0.0, northEastY = 0.0;
    // Points and numbers go into locals first, so a failure leaves the members as they were.
    // Reading stops at the first point that fails.
    if (!JsonMember::readPoint(obj, "centroid", &centroidX, &centroidY, log) ||
        !JsonMember::readPoint(obj, "southWestMostPoint", &southWestX, &southWestY, log) ||
        !JsonMember::readPoint(obj, "northEastMostPoint", &northEastX, &northEastY, log)) {
        return false;
    }
    double inclination_deg = 0.0;
    double declination_deg = 0.0;
    double intensity_uT = 0.0;
    float inclination_f = 0.0f;
    float declination_f = 0.0f;
    float intensity_f = 0.0f;
    const char* failed = nullptr;
    // The chain stops at the first number that fails, and the log gives its main key even where
    // the fallback name was tried as well.
    if (!readNumber(obj, "inclination_Deg", "inclination_deg", &inclination_deg, &inclination_f)) {
        failed = "inclination_Deg";
    } else if (!readNumber(obj, "declination_Deg", "declination_deg", &declination_deg, &declination_f)) {
        failed = "declination_Deg";
    } else if (!readNumber(obj, "magIntensity_uT", nullptr, &intensity_uT, &intensity_f)) {
        failed = "magIntensity_uT";
    }
    if (failed != nullptr) {
        debugLog.e("%s Failed to deserialize %s", kLogTag, failed);
        return false;
    }

    // Nothing below can fail, so the members change together or not at all.
    centroid_ = Mercator(centroidX, centroidY);
    southWestMostPoint_ = Mercator(southWestX, southWestY);
    northEastMostPoint_ = Mercator(northEastX, northEastY);
    const float inclination_rad = inclination_f * kDegToRad_f;
    const float declination_rad = declination_f * kDegToRad_f;
    // The latitude is derived from the centroid rather than read from the JSON.
    const double latitude_deg = MapCalc::getLatitude_deg(centroid_);
    debugLog.v("%s pId: %d, lat_deg: %.6f, inc_deg: %.2f, dec_deg: %.2f, mag_uT: %.2f", kLogTag, propertyId_,
               latitude_deg, inclination_deg, declination_deg, intensity_uT);
    geoMagneticInfo_ =
        GeoMagneticInfo(latitude_deg * kDegToRadWidened, inclination_rad, declination_rad, intensity_f);
    // The corners must be set by now, since getLooseBoundary reads them. The radius is that of the
    // circle with the extent's area, widened by a tenth: 200 by 100 map metres gives an area of
    // 20000, an equal circle of about 79.8 and a radius of about 87.8.
    const float area = MathCalc::polygonArea(getLooseBoundary());
    radius_ = 1.1f * std::sqrt(area / std::numbers::pi_v<float>);
    return true;
}

bool PropertyInfo::deserializeMapTiles(const rapidjson::Value& obj) {
    // Both names are optional; either one mistyped refuses the style, under the style's name.
    const JsonMember::Log log{kLogTag, "mapTiles"};
    const rapidjson::Value* mapTiles = nullptr;
    if (!JsonMember::readObject(obj, "mapTiles", &mapTiles, log, JsonMember::Presence::kOptional))
        return false;
    // A description without a style counts as success and keeps the current one.
    if (mapTiles == nullptr) return true;
    std::string filerId;
    std::string fileName;
    if (!JsonMember::readString(*mapTiles, "filerId", &filerId, log, JsonMember::Presence::kOptional) ||
        !JsonMember::readString(*mapTiles, "filename", &fileName, log, JsonMember::Presence::kOptional)) {
        return false;
    }
    mapTiles_ = MapStyle(std::move(filerId), std::move(fileName));
    return true;
}

bool PropertyInfo::deserializeBuildings(const rapidjson::Value& obj) {
    const rapidjson::Value* buildings = nullptr;
    // An empty object is accepted and gives a property without buildings.
    if (!JsonMember::readObject(obj, "buildingInfoMap", &buildings, {kLogTag})) return false;
    bool ok = true;
    for (const auto& member : buildings->GetObject()) {
        int32_t buildingId = 0;
        if (!JsonMember::readInt32Name(member.name, &buildingId)) {
            const std::string key(member.name.GetString(), member.name.GetStringLength());
            debugLog.e("%s Failed to deserialize buildingInfoMap: the key %s is not a building id", kLogTag,
                       key.c_str());
            ok = false;
            // One bad key makes the result false, but the remaining buildings are still read.
            continue;
        }
        auto building = std::make_shared<BuildingInfo>(this, buildingId);
        ok = building->deserializeFromObj(member.value) && ok;
        buildingInfoMap_.set(buildingId, std::move(building));
    }
    return ok;
}

// The writer is not touched, so a null one does no harm.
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

// Before the corners are read both are (0, 0), so just that one point passes.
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
    // Gives the text -1 for an id below 1 or an unknown building, so both log lines work when no
    // building was found.
    const auto nameOf = [this](int32_t buildingId) {
        const std::shared_ptr<BuildingInfo> building =
            buildingId < 1 ? nullptr : buildingInfoMap_.get(buildingId);
        return building == nullptr ? std::string("-1") : building->getName();
    };

    const std::shared_ptr<PropertyData> data =
        MapDataManager::getInstance()->getCachedPropertyData(propertyId_);
    if (data == nullptr) {
        // The ids are sorted, so the front is the smallest: 12, 5 and 9 give 5.
        const int32_t buildingId = buildingIds.empty() ? -1 : buildingIds.front();
        debugLog.v("PropertyInfo: fallback on default building: %s (%d)", nameOf(buildingId).c_str(),
                   buildingId);
        return buildingId;
    }

    // The strict comparison against a start of 0 means that an outline without a positive area
    // cannot win, and that the lowest id wins a tie: areas of 300, 450 and 450 for buildings 5, 9
    // and 12 give 9. Buildings without an entity or polygon are passed over, and if none is left
    // the result stays -1.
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

// Uses the same versions and mode as getPropertyDataMaxVersion.
void PropertyInfo::debugLogVersions() const {
    const std::string text = "Versions -> " + name_ + " (" + std::to_string(propertyId_) + ") -> \n" +
                             describeVersions(maxRootVersions_, positioningMode_) +
                             "NumBuildings: " + std::to_string(buildingInfoMap_.size()) + "\n";
    debugLog.d("%s %s", kLogTag, text.c_str());
}

}  // namespace VelnoraCpp
