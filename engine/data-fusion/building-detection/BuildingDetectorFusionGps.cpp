// Building weights from satellite fixes: the nearby transition zones, the distance of a fix to each
// building's outlines given its accuracy, the weight of being on the property outside every building, and
// the aggressive lock that forces one building.
//
// Everything here runs on the fusion's queue and reads the fusion's state without locks (see
// BuildingDetectorFusion.cpp). Distances are metres: map distances times Current::map_to_real_scf.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Zone.h"
#include "engine/core/models/interfaces/IMercatorTime.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/building-detection/BuildingDetectorFusion.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingDataDetect.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/models/property/PropertyPolygons.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Entrances within this distance of a user inside a building are near, metres.
constexpr float kIndoorEntranceRadius_m = 20.0F;
// Outside a building the radius is the fix's accuracy held to this range, metres.
constexpr float kOutdoorEntranceRadiusMin_m = 20.0F;
constexpr float kOutdoorEntranceRadiusMax_m = 25.0F;
// The accuracy that counts as one metre for a building without a custom-fusion block.
constexpr float kDefaultGpsOneMeterEquivalent = 10.0F;
// The lock distance of a locking building without building parameters, metres.
constexpr float kDefaultLockDistance_m = 1500.0F;
// The building key of being outside in the transition zones.
constexpr int32_t kOutsideKey = -1;

// 1 + ln 0.5: the share of sigma within which a fix still counts as inside a building.
const float kInsideOffsetFactor = 1.0F + std::log(0.5F);

const char* yesNo(bool value) { return value ? "Yes" : "No"; }

// A fix can be weighed only with a finite point and a finite, non-negative accuracy.
bool isFiniteFix(const IMercatorTime& fix) {
    // Accuracy ends up in the divisors and exponents of the weights, so a non-finite value here
    // would spread into the distances and exponentials. Zero passes, and the code that divides by
    // the accuracy has to handle it.
    const float accuracy = fix.getAccuracy();
    return std::isfinite(fix.getX()) && std::isfinite(fix.getY()) && std::isfinite(accuracy) &&
           accuracy >= 0.0F;
}

// What the outside rules read of the transition zones around the user.
struct ZoneView {
    // With no zones known, the rules fall back on distance alone.
    bool empty = true;
    bool hasOutside = false;
    // Only outside is reachable, besides the current building.
    bool single = false;
    // The largest weight among the reachable buildings (the current one left out when outside is
    // reachable); -1 when none is reachable.
    float bestOther = -1.0F;
};

// Used by the two rules for a user who comes from a building. `weights` holds one property's
// buildings, so a reachable building of another property leaves no trace in `bestOther`.
ZoneView viewZones(const BuildingDetectorFusion::TransitionZoneMap& zones, int32_t curBuildingId,
                   const std::vector<BuildingWeight>& weights) {
    ZoneView view;
    view.empty = zones.empty();
    view.hasOutside = zones.count(kOutsideKey) > 0;
    // With current building 7, the zone keys {-1} and {-1, 7} are both single, while {-1, 7, 8} is
    // not, because building 8 is also reachable.
    view.single =
        view.hasOutside && (zones.size() == 1 || (zones.size() == 2 && zones.count(curBuildingId) > 0));
    for (const BuildingWeight& w : weights) {
        if (zones.count(w.buildingId) == 0) continue;
        // When outside is reachable, the current building is left out so that `bestOther` measures
        // only a move into another building. With zones {-1, 7, 8}, current building 7 and weights
        // 0.9 for 7 and 0.4 for 8, the result is 0.4; without the outside key it is 0.9.
        if (view.hasOutside && w.buildingId == curBuildingId) continue;
        // The start value of -1 lies below every real weight, so a reachable building of weight 0
        // still gives 0 and is told apart from no reachable building.
        if (w.weight > view.bestOther) view.bestOther = w.weight;
    }
    return view;
}

}  // namespace

std::shared_ptr<BuildingParams> BuildingDetectorFusion::getBuildingParams(int32_t buildingId) const {
    const std::shared_ptr<BuildingDataDetect> detect = buildingDataDetects_.get(buildingId);
    return detect == nullptr ? nullptr : detect->getBuildingParams();
}

// Callers drop a rejected outline before measuring any distance to it, so the distance and inside
// tests only see rings with a real interior.
bool BuildingDetectorFusion::isUsableOutline(const std::shared_ptr<MapPolygon>& polygon) {
    if (polygon == nullptr) return false;
    const std::vector<Mercator>& corners = polygon->getBoundary();
    if (corners.size() < 3) return false;
    const bool finite = std::all_of(corners.begin(), corners.end(), [](const Mercator& corner) {
        return std::isfinite(corner.getX()) && std::isfinite(corner.getY());
    });
    // A ring without area (one or two corners, or all on one line) has no inside to weigh.
    const float area = MathCalc::polygonArea(corners);
    // The area is tested for being finite as well as non-zero, since large finite corners could
    // still overflow the sum. Its sign is not tested, so either winding order of the corners is
    // accepted.
    return finite && std::isfinite(area) && area != 0.0F;
}

// Must run before getWeightsByGps for the same fix, because the zones left here choose which floor
// outlines are weighed, which outside rule applies and which buildings the lock keeps.
void BuildingDetectorFusion::checkAndProcessNearbyBuildingEntrances(const IMercatorTime& fix) {
    const std::optional<Position> user = Current::user_position.get();
    if (!user.has_value() || !std::isfinite(user->getX()) || !std::isfinite(user->getY())) return;
    if (!isFiniteFix(fix)) return;
    const int32_t propertyId = user->getPropertyId();
    const int32_t buildingId = user->getBuildingId();
    const int32_t floorId = user->getFloorId();
    // The zones are cleared only after the user position and the fix have passed their tests,
    // which is what keeps the previous zones on bad input. Each return below this point leaves the
    // map empty instead, and getFloorBoundaries then weighs whole building outlines.
    nearbyTransitionZones_.clear();

    MapDataManager* const mapData = MapDataManager::getInstance();
    // This zone is the detector's own last reported one, while the ids above come from
    // Current::user_position. The two can differ for a while after a change of zone.
    const Zone currentZone(curPropertyId_, curBuildingId_, curFloorId_);
    // Both a building and a floor are needed here. A user with a known building but no floor is
    // handled by the property branch below, with the radius taken from the fix.
    if (buildingId >= 1 && floorId >= 1) {
        const std::shared_ptr<BuildingDataUI> building = mapData->getCachedBuildingDataUi(buildingId);
        if (building == nullptr) return;
        const HashSet<int32_t> entranceIds = building->getLocalEntranceIds(*user, kIndoorEntranceRadius_m);
        if (entranceIds.empty()) return;
        const std::string buildingName = getName(buildingId);
        const std::string floorName = FloorDetector::getFloorShortName(floorId);
        debugLog.v(
            "%s processNearbyBuildingEntrance - BuildingLevel (Unlock) - Prev: (%s - %s) -> "
            "NumNearbyEntrances: %d",
            kLogTag, buildingName.c_str(), floorName.c_str(), static_cast<int>(entranceIds.size()));
        // The buffers are unlocked only once an entrance is known to be in reach; with none near,
        // the return above leaves them as they were.
        buildingBufferManager_.processNearbyBuildingEntrance();
        getEntrancesConnectedZones(building->getTransitionZonesFromEntrances(currentZone, entranceIds));
        for (const auto& [key, floors] : nearbyTransitionZones_) {
            debugLog.v(
                "%s processNearbyBuildingEntrance - BuildingLevel (Unlock) - Prev: (%s - %s) -> "
                "possible_next_bId_fId : %d, %d",
                kLogTag, buildingName.c_str(), floorName.c_str(), key, static_cast<int>(floors.size()));
        }
        return;
    }

    if (propertyId < 1) return;
    const std::shared_ptr<PropertyData> property = mapData->getCachedPropertyData(propertyId);
    if (property == nullptr) return;
    // An accuracy of 8 m searches 20 m, one of 22 m searches 22 m, and one of 60 m searches 25 m,
    // so a poor fix does not pull in distant entrances.
    const float radius =
        std::clamp(fix.getAccuracy(), kOutdoorEntranceRadiusMin_m, kOutdoorEntranceRadiusMax_m);
    for (const int32_t nearBuildingId : property->getLocalBuildingIds(*user, radius)) {
        const std::shared_ptr<BuildingDataUI> building = mapData->getCachedBuildingDataUi(nearBuildingId);
        if (building == nullptr || building->getBuildingEntrances() == nullptr) {
            debugLog.v("%s processNearbyBuildingEntrance - no building data (outside)", kLogTag);
            break;
        }
        const HashSet<int32_t> entranceIds = building->getLocalEntranceIds(*user, radius);
        if (entranceIds.empty()) continue;
        buildingBufferManager_.processNearbyBuildingEntrance();
        // Each nearby building with entrances in reach adds its zones to the same map, so the
        // result is the union over those buildings.
        getEntrancesConnectedZones(
            building->getTransitionZonesFromEntrancesAndCurrentZone(currentZone, entranceIds));
    }
}

// Floors are appended without a check for duplicates. A repeated floor only makes its outline be
// weighed twice, which does not alter the best weight getWeightsByGps keeps for the building.
void BuildingDetectorFusion::getEntrancesConnectedZones(const BuildingDataUtils::ZoneSet& zones) {
    for (const Zone& zone : zones) {
        const int32_t zoneBuilding = zone.getBuildingId();
        const int32_t zoneFloor = zone.getFloorId();
        if (zoneBuilding < 1 && nearbyTransitionZones_.count(zoneBuilding) == 0) {
            nearbyTransitionZones_[zoneBuilding] = {kOutsideKey};
        }
        nearbyTransitionZones_[zoneBuilding].push_back(zoneFloor);
        debugLog.v("%s processNearbyBuildingEntrance - possible next: (%d - %d)", kLogTag, zoneBuilding,
                   zoneFloor);
    }
    // Having the current zone as a key lets the lock recognise a map that holds nothing but the
    // user's building as having no close transition. When the current zone is outside, this also
    // adds the outside key.
    if (nearbyTransitionZones_.count(curBuildingId_) == 0)
        nearbyTransitionZones_[curBuildingId_] = {curFloorId_};
}

// An empty result makes getWeightsByGps skip the building, which then gets no weight entry at all
// rather than an entry of 0.
std::vector<std::shared_ptr<MapPolygon>> BuildingDetectorFusion::getFloorBoundaries(
    int32_t buildingId) const {
    std::vector<std::shared_ptr<MapPolygon>> boundaries;
    const std::shared_ptr<BuildingDataDetect> detect = buildingDataDetects_.get(buildingId);
    if (detect == nullptr) return boundaries;
    const auto zone = nearbyTransitionZones_.find(buildingId);
    if (zone == nearbyTransitionZones_.end()) {
        if (std::shared_ptr<MapPolygon> whole = detect->getBuildingBoundary(-1); isUsableOutline(whole)) {
            boundaries.push_back(std::move(whole));
        }
        return boundaries;
    }
    // Once a zone names the building, only the listed floors count. If none of them has a usable
    // outline the result is empty, with no return to the whole outline.
    for (const int32_t floorId : zone->second) {
        if (std::shared_ptr<MapPolygon> floor = detect->getBuildingBoundary(floorId);
            isUsableOutline(floor)) {
            boundaries.push_back(std::move(floor));
        }
    }
    return boundaries;
}

// At an accuracy of 20 m, a fix 10 m outside the boundary weighs e^(-0.5), about 0.61, and one 20
// m outside about 0.37; at 21 m the weight drops straight to 0. A result above 0 is therefore
// never less than about 0.37.
float BuildingDetectorFusion::getPropertyWeightByGps_wrtPropertyBoundary(int32_t propertyId,
                                                                         const IMercatorTime& fix) const {
    const std::shared_ptr<PropertyData> property =
        MapDataManager::getInstance()->getCachedPropertyData(propertyId);
    if (property == nullptr) return 0.0F;
    if (property->isPointInsideProperty(fix)) return 1.0F;
    const std::shared_ptr<PropertyPolygons> polygons = property->getPropertyPolygons();
    if (polygons == nullptr) return 0.0F;
    const std::shared_ptr<MapPolygon> boundary = polygons->getPropertyBoundary();
    if (!isUsableOutline(boundary)) return 0.0F;
    const float distance =
        MathCalc::distFromPointToPolygon(fix, boundary->getBoundary()) * Current::map_to_real_scf.load();
    const float accuracy = fix.getAccuracy();
    // Written as a negated comparison so that a distance that is not a number also gives 0.
    if (!(distance <= accuracy)) return 0.0F;
    // With an accuracy of 0 only a distance of 0 gets this far, and the test avoids dividing 0 by
    // 0.
    return accuracy > 0.0F ? std::exp(-distance / accuracy) : 1.0F;
}

// Works in three steps for each property: weigh its buildings by distance to their outlines,
// derive the outside weight from the best and the current building, then let the aggressive lock
// override both. The weights are not normalised here; update does that.
std::vector<PropertyBuildingWeights> BuildingDetectorFusion::getWeightsByGps(const IMercatorTime& fix) {
    std::vector<PropertyBuildingWeights> result;
    if (nearbyPropertyBuildings_.empty()) {
        debugLog.v("%s No NearbyPropertiesBuildings", kLogTag);
        return result;
    }
    if (!isFiniteFix(fix)) {
        debugLog.d("%s getWeightsByGps - fix without a finite point or accuracy: not weighed", kLogTag);
        return result;
    }
    const float accuracy = fix.getAccuracy();
    const float mapToReal = Current::map_to_real_scf.load();
    MapDataManager* const mapData = MapDataManager::getInstance();

    for (const auto& [propertyId, buildingIds] : nearbyPropertyBuildings_) {
        const float pBoundary = getPropertyWeightByGps_wrtPropertyBoundary(propertyId, fix);
        PropertyBuildingWeights entry(propertyId);
        std::vector<int32_t> lockBuildings;
        float maxLockDistance = 0.0F;
        bool gpsInBuilding = false;
        bool gpsOverlapAnyBuilding = false;
        float maxWeight = 0.0F;
        int32_t maxBuilding = -1;
        float minDistToMaxBuilding = std::numeric_limits<float>::max();
        // Stays at -1 when the current building is not weighed on this property, and
        // `curBuildingWeight` then stays 0.
        float distToCurBuilding = -1.0F;
        float sigmaMax = std::max(accuracy, 10.0F) - 9.0F;

        for (const int32_t buildingId : buildingIds) {
            const std::shared_ptr<BuildingParams> params = getBuildingParams(buildingId);
            if (params == nullptr) continue;
            const BuildingDetectParams& detect = params->getBuildingDetectParams();
            // Lock candidates are collected before the outline test, so a building without a
            // usable outline can still lock its property.
            if (detect.aggressivelyLockToBuilding()) {
                lockBuildings.push_back(buildingId);
                maxLockDistance =
                    std::max(maxLockDistance, detect.getAggressivelyLockToBuildingDistThMeters());
            }
            const std::vector<std::shared_ptr<MapPolygon>> polygons = getFloorBoundaries(buildingId);
            if (polygons.empty()) continue;

            const BuildingDetectFusion* const custom = detect.getCustomFusion();
            const float oneMeter =
                custom != nullptr ? custom->getGpsOneMeterEquivalent() : kDefaultGpsOneMeterEquivalent;
            // A fix whose accuracy is `oneMeter` or better counts as 1 m.
            const float sigma = std::max(accuracy, oneMeter) - (oneMeter - 1.0F);
            float buildingBest = 0.0F;
            // A building reached on several floors takes the weight of its best outline.
            for (const std::shared_ptr<MapPolygon>& polygon : polygons) {
                const float distance =
                    MathCalc::distFromPointToPolygon(fix, polygon->getBoundary()) * mapToReal;
                const bool inside = MathCalc::pointInPolygon(fix, polygon->getBoundary());
                gpsInBuilding = gpsInBuilding || inside;
                gpsOverlapAnyBuilding = gpsOverlapAnyBuilding || inside || distance < accuracy;

                float offset = 0.0F;
                bool countsInside = inside;
                // Only the user's own building, or any building while the user is in none, gets
                // this tolerance for a coarse fix. A rival building must earn its weight by plain
                // distance, which keeps a poor fix from moving the user between neighbours.
                if (!inside && sigma >= gpsLargeSigma_ &&
                    (curBuildingId_ == buildingId || curBuildingId_ < 0)) {
                    // At a sigma of 21 the offset is about 6.4 m: a fix up to that far outside
                    // counts as inside. Subtracting the same offset in the weight below makes it
                    // fall smoothly from 1 at that edge instead of jumping.
                    offset = sigma * kInsideOffsetFactor;
                    countsInside = distance <= offset;
                } else if (sigma >= gpsLargeSigma_ && distance <= 1.5F * sigma) {
                    // For a coarse fix the overlap reaches past the accuracy: 40 m of accuracy
                    // gives a sigma of 31 and a reach of 46.5 m. This affects only the choice of
                    // outside rule, not the building's weight.
                    gpsOverlapAnyBuilding = true;
                }
                const float weight = countsInside ? 1.0F : std::exp(-(distance - offset) / sigma);
                // The comparison is strict, so of two buildings with equal weights the one listed
                // first stays the best. Its distance and sigma are stored with it because the
                // outside weights below must come from the same outline.
                if (weight > maxWeight) {
                    maxWeight = weight;
                    maxBuilding = buildingId;
                    minDistToMaxBuilding = std::max(distance, 0.01F);
                    sigmaMax = sigma;
                }
                if (weight > buildingBest) {
                    buildingBest = weight;
                    if (buildingId == curBuildingId_) distToCurBuilding = std::max(distance, 0.01F);
                }
            }
            entry.buildingWeights.emplace_back(buildingId, buildingBest);
            debugLog.v("%s getWeightsByGps - BId %d, weight %.2f", kLogTag, buildingId, buildingBest);
        }

        // `minDistToMaxBuilding` starts at the largest float, so a property where no building got
        // a weight above 0 does not normally count as locked here.
        const bool lockActive = !lockBuildings.empty() && maxLockDistance >= minDistToMaxBuilding;
        if (pBoundary == 0.0F && !lockActive) continue;

        float offsetMax = 0.0F;
        float insideWeight = 1.0F;
        float farWeight = 1.0F;
        float curBuildingWeight = 0.0F;
        if (maxBuilding >= 0) {
            offsetMax = sigmaMax * kInsideOffsetFactor;
            // Uses the offset before the coarse adjustment below, and the sigma of the best
            // building even when the current building is another one.
            if (distToCurBuilding > -1.0F)
                curBuildingWeight = std::exp(-(distToCurBuilding + offsetMax) / sigmaMax);
            if (sigmaMax > gpsLargeSigma_) {
                // For a coarse fix the offset share grows, which lowers `insideWeight`. Right at
                // the outline it is about 0.74 for a sigma up to 20 but about 0.45 at a sigma of
                // 40, so a poor fix gives less evidence of being outside.
                offsetMax = sigmaMax * (1.0F + (1.0F - gpsLargeSigma_ / sigmaMax) + std::log(0.5F));
            }
            insideWeight = std::exp(-(minDistToMaxBuilding + offsetMax) / sigmaMax);
            farWeight = 1.0F - std::exp(-minDistToMaxBuilding / sigmaMax);
        }

        // The order of these cases matters: a fix inside an outline wins over one that merely
        // overlaps, and the property boundary decides only when no building is in reach. The last
        // case therefore deals with fixes inside the property and clear of its buildings.
        if (maxBuilding == -1) {
            entry.propertyWeight = std::min(1.0F, pBoundary);
        } else if (gpsInBuilding) {
            entry.propertyWeight = insideWeight;
        } else if (gpsOverlapAnyBuilding) {
            entry.propertyWeight = getPropertyWeightByGps_BuildingOverlap(
                curBuildingId_, curBuildingWeight, insideWeight, farWeight, maxWeight, entry.buildingWeights);
        } else if (pBoundary < 1.0F) {
            entry.propertyWeight = pBoundary;
        } else {
            entry.propertyWeight = getPropertyWeightByGps_NoBuildingOverlap(
                curBuildingId_, farWeight, curBuildingWeight, maxWeight, entry.buildingWeights);
        }

        const std::shared_ptr<PropertyInfo> info = mapData->getPropertyInfo(propertyId);
        debugLog.v(
            "%s Gps: %s (%d): %.4f, gpsAccuracy: %.1f, minDistToMaxBuilding: %.1f, maxBuilding: %s, "
            "gpsInBuilding: %s, gpsOverlapAnyBuilding: %s => pWeight: %.2f, bMaxWeight: %.2f",
            kLogTag, info != nullptr ? info->getName().c_str() : "", propertyId, pBoundary, accuracy,
            minDistToMaxBuilding, getName(maxBuilding).c_str(), yesNo(gpsInBuilding),
            yesNo(gpsOverlapAnyBuilding), entry.propertyWeight, maxWeight);
        // Without property info the lock is skipped and the distance weights stand as computed.
        if (info != nullptr) {
            checkAndApplyAggressivelyLockToBuilding(entry, *info, lockBuildings, fix, "Gps",
                                                    nearbyTransitionZones_);
        }
        if (gpsInBuilding) {
            // The fix lies in a building of this property: no other property is considered.
            result.assign(1, entry);
            break;
        }
        result.push_back(std::move(entry));
    }
    return result;
}

// Any id below 1 counts as coming from outside.
float BuildingDetectorFusion::getPropertyWeightByGps_NoBuildingOverlap(
    int32_t curBuildingId, float farWeight, float curBuildingWeight, float maxWeight,
    const std::vector<BuildingWeight>& weights) const {
    if (curBuildingId < 1)
        return getPropertyWeightByGps_NoBuildingOverlap_ComingFromOutside(farWeight, maxWeight);
    return getPropertyWeightByGps_NoBuildingOverlap_ComingFromBuilding(curBuildingId, curBuildingWeight,
                                                                       farWeight, maxWeight, weights);
}

float BuildingDetectorFusion::getPropertyWeightByGps_NoBuildingOverlap_ComingFromOutside(
    float farWeight, float maxWeight) const {
    // At a building weight of 1, the complement used below would leave nothing for outside, so the
    // distance-based weight takes its place.
    if (nearbyTransitionZones_.empty() || maxWeight == 1.0F) return farWeight;
    return 1.0F - maxWeight;
}

float BuildingDetectorFusion::getPropertyWeightByGps_NoBuildingOverlap_ComingFromBuilding(
    int32_t curBuildingId, float /*curBuildingWeight*/, float farWeight, float /*maxWeight*/,
    const std::vector<BuildingWeight>& weights) const {
    const ZoneView zones = viewZones(nearbyTransitionZones_, curBuildingId, weights);
    if (zones.empty) return farWeight;
    if (zones.single) {
        const auto current =
            std::find_if(weights.begin(), weights.end(),
                         [curBuildingId](const BuildingWeight& w) { return w.buildingId == curBuildingId; });
        // A current building missing from `weights`, for example because it belongs to another
        // property, counts as left, and outside gets the full weight.
        return current == weights.end() ? 1.0F : 1.0F - current->weight;
    }
    // When outside is reachable it gets the same weight as the best other building, so this fix
    // does not favour one over the other. Otherwise it gets only what the best reachable building
    // leaves: 0.1 when that building weighs 0.9.
    if (zones.bestOther > -1.0F) return zones.hasOutside ? zones.bestOther : 1.0F - zones.bestOther;
    return farWeight;
}

float BuildingDetectorFusion::getPropertyWeightByGps_BuildingOverlap(
    int32_t curBuildingId, float curBuildingWeight, float insideWeight, float farWeight, float maxWeight,
    const std::vector<BuildingWeight>& weights) const {
    if (curBuildingId < 1) {
        return getPropertyWeightByGps_BuildingOverlap_ComingFromOutside(insideWeight, farWeight, maxWeight);
    }
    return getPropertyWeightByGps_BuildingOverlap_ComingFromBuilding(
        curBuildingId, insideWeight, curBuildingWeight, farWeight, maxWeight, weights);
}

float BuildingDetectorFusion::getPropertyWeightByGps_BuildingOverlap_ComingFromOutside(
    float insideWeight, float farWeight, float maxWeight) const {
    if (nearbyTransitionZones_.empty()) return 1.0F - insideWeight;
    if (maxWeight == 1.0F) return farWeight;
    return 1.0F - maxWeight;
}

float BuildingDetectorFusion::getPropertyWeightByGps_BuildingOverlap_ComingFromBuilding(
    int32_t curBuildingId, float insideWeight, float curBuildingWeight, float farWeight, float /*maxWeight*/,
    const std::vector<BuildingWeight>& weights) const {
    const ZoneView zones = viewZones(nearbyTransitionZones_, curBuildingId, weights);
    if (zones.empty) return 1.0F - farWeight;
    // `curBuildingWeight` adds the offset to the distance, where the building's own entry may
    // subtract it, so outside gets more weight here than the complement of that entry. For the fix
    // 12 m away at a sigma of 21 the result is about 0.58.
    if (zones.single) return 1.0F - curBuildingWeight;
    if (zones.bestOther > -1.0F) return zones.hasOutside ? zones.bestOther : 1.0F - zones.bestOther;
    // Reached when another building is named by the zones but none of the reachable ones has a
    // weight on this property.
    return 1.0F - insideWeight;
}

void BuildingDetectorFusion::checkAndApplyAggressivelyLockToBuilding(
    PropertyBuildingWeights& weights, const PropertyInfo& property, const std::vector<int32_t>& lockBuildings,
    const IMercator& point, const std::string& sourceName, const TransitionZoneMap& transitionZones) const {
    if (lockBuildings.empty()) return;
    // A property with at most one building is decided by distance alone; the transition zones and
    // the user's building play no part.
    if (property.getBuildingInfoMap().size() <= 1) {
        const int32_t lockBuilding = lockBuildings.front();
        const std::shared_ptr<BuildingParams> params = getBuildingParams(lockBuilding);
        const float threshold =
            params != nullptr ? params->getBuildingDetectParams().getAggressivelyLockToBuildingDistThMeters()
                              : kDefaultLockDistance_m;
        const bool near =
            property.isPointWithinLooseBoundary(point) ||
            MathCalc::distance(point, property.getCentroid()) * property.getMapToReal() < threshold;
        if (near && lockBuilding > 0) {
            weights.buildingWeights.assign(1, BuildingWeight(lockBuilding, 1.0F));
            // With nothing left for outside, the locked building holds all of this property's
            // evidence.
            weights.propertyWeight = 0.0F;
            debugLog.v(
                "%s %s: %s (%d, %d): Aggressive Lock (Single building) => pWeight: %.2f, bMaxWeight: %.2f",
                kLogTag, sourceName.c_str(), property.getName().c_str(), property.getPropertyId(),
                lockBuilding, 0.0, 1.0);
        }
        // Also taken when the point is too far away, which leaves the weights as they came in.
        return;
    }

    debugLog.v("%s Aggressive Lock (multiple buildings)", kLogTag);
    const std::optional<Position> user = Current::user_position.get();
    const int32_t userBuilding = user.has_value() ? user->getBuildingId() : -1;
    // The lock only holds a user who is already in a locking building. One who is outside, has no
    // position or is in a building without a lock keeps the weights unchanged.
    if (std::find(lockBuildings.begin(), lockBuildings.end(), userBuilding) == lockBuildings.end()) return;
    // An empty zone map also lands here: with no entrance known to be near, the user cannot have
    // walked out, so outside gets no weight.
    if (transitionZones.count(kOutsideKey) == 0) {
        debugLog.v("%s Aggressive Lock (multiple buildings) : no transition to outside", kLogTag);
        weights.propertyWeight = 0.0F;
    }
    if (transitionZones.size() == 1 && transitionZones.count(userBuilding) > 0) {
        debugLog.v("%s Aggressive Lock (multiple buildings) : no close transition", kLogTag);
        weights.buildingWeights.assign(1, BuildingWeight(userBuilding, 1.0F));
        return;
    }
    debugLog.v("%s Aggressive Lock (multiple buildings) : multiple transition", kLogTag);
    // With the user in building 7 and zones {-1, 7, 8}, weights for 7, 8 and 9 lose only 9. With
    // an empty map only 7 is kept, at its own weight.
    std::erase_if(weights.buildingWeights, [&](const BuildingWeight& w) {
        const bool removed = w.buildingId != userBuilding && transitionZones.count(w.buildingId) == 0;
        if (removed) {
            debugLog.v("%s Aggressive Lock (multiple buildings) : building %d", kLogTag, w.buildingId);
        } else {
            debugLog.v("%s Aggressive Lock (multiple buildings) : building %d next", kLogTag, w.buildingId);
        }
        return removed;
    });
    // Happens when the user's building had no entry and no other one was reachable. The full
    // weight keeps the property from ending up without any building evidence.
    if (weights.buildingWeights.empty()) {
        debugLog.v("%s Aggressive Lock (multiple buildings) : buildings weights empty", kLogTag);
        weights.buildingWeights.assign(1, BuildingWeight(userBuilding, 1.0F));
    }
}

}  // namespace VelnoraCpp
