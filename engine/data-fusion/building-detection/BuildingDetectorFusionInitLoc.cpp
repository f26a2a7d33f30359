// The initialisation location of a building change within one property: where the positioning side
// restarts its filter, from the map's entrances and floor outlines around the engine's user position.
//
// Everything here runs on the fusion's queue. Map data are read from memory only, except the next
// building's display data in the building-to-building rule, which are downloaded when absent.

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/Zone.h"
#include "engine/data-fusion/building-detection/BuildingDetectorFusion.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingEntrances.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Entrances within this distance of the user are candidates, metres.
constexpr float kEntranceSearchRadius_m = 30.0F;
// The accuracy of an init location at an entrance, metres.
constexpr float kEntranceAccuracy_m = 10.0F;

using InitLocPtr = std::shared_ptr<const LocationStatus::InitLoc>;

// The init location at the user's position, with the position's accuracy.
InitLocPtr initLocAtPosition(DataSources source, int32_t floorId, const Position& user) {
    // Only x, y and the accuracy are taken from the user's position; the floor goes in separately
    // through floorId, so a caller can place the user on a floor other than the position's own.
    PointAccuracy location(user.getX(), user.getY(), 0.0F, 0.0F, 0.0F);
    location.setAccuracy(user.getAccuracy());
    return std::make_shared<const LocationStatus::InitLoc>(source, floorId, location);
}

// The init location at an entrance, with an accuracy of 10 m.
InitLocPtr initLocAtEntrance(DataSources source, int32_t floorId, const BuildingEntrance& entrance) {
    // The user's own accuracy plays no part here: however good or poor the position was, the
    // location at a door gets the same fixed accuracy.
    PointAccuracy location(entrance.getX(), entrance.getY(), 0.0F, 0.0F, 0.0F);
    location.setAccuracy(kEntranceAccuracy_m);
    return std::make_shared<const LocationStatus::InitLoc>(source, floorId, location);
}

// Logs one entrance and the zones it leads to, the line starting with `label`.
void logEntrance(const char* label, const BuildingEntrance& entrance,
                 const BuildingDataUtils::ZoneSet& zones) {
    std::string text = std::string(label) + BuildingDetector::getName(entrance.getBuildingId()) +
                       ", entranceId: " + std::to_string(entrance.getEntranceId()) +
                       ", entrance_floor: " + FloorDetector::getFloorShortName(entrance.getFloorId()) +
                       ", transitionZones: [";
    // Each zone ends with a comma and a space, the last one too, so one zone gives "[(A - 1), ]"
    // and no zones give "[]".
    for (const Zone& zone : zones) {
        text += "(" + BuildingDetector::getName(zone.getBuildingId()) + " - " +
                FloorDetector::getFloorShortName(zone.getFloorId()) + "), ";
    }
    text += "]";
    debugLog.v("%s %s", BuildingDetectorFusion::kLogTag, text.c_str());
}

// Whether the user point lies in the first boundary outline of the floor; empty when the floor has no
// outlines.
std::optional<bool> isInFirstFloorOutline(const BuildingDataUI& building, int32_t floorId,
                                          const Position& user) {
    const std::shared_ptr<FloorPolygons> polygons = building.getFloorPolygons(floorId);
    // The emptiness test must come before begin() is dereferenced below. An empty result means
    // "unknown", which the two rules treat differently from a plain "outside".
    if (polygons == nullptr || polygons->getBoundaryMap().empty()) return std::nullopt;
    const std::shared_ptr<MapPolygon> first = polygons->getBoundaryMap().begin()->second;
    // A null outline counts as no outline, not as the user being outside.
    if (first == nullptr) return std::nullopt;
    return first->isPointInPolygon(user);
}

// One matching zone is enough, and an empty set gives false. Passing -1 asks whether the entrance
// leads outdoors, since -1 is the building id used for outside.
bool leadsInto(const BuildingDataUtils::ZoneSet& zones, int32_t buildingId) {
    for (const Zone& zone : zones) {
        if (zone.getBuildingId() == buildingId) return true;
    }
    return false;
}

// The entrance nearest to the user (the first met on equal distances), among those on `floorId` when it
// is 0 or more; null when there is none.
std::shared_ptr<BuildingEntrance> nearestTo(const Position& user,
                                            const std::vector<std::shared_ptr<BuildingEntrance>>& entrances,
                                            int32_t floorId) {
    // Entrances are dereferenced without a null check, so callers must pass a list without nulls;
    // both rules drop nulls while they fill theirs.
    std::shared_ptr<BuildingEntrance> closest;
    float closestDistance = std::numeric_limits<float>::max();
    for (const std::shared_ptr<BuildingEntrance>& entrance : entrances) {
        // Floor 0 filters like any other floor; only a negative id lets entrances of all floors
        // through.
        if (floorId >= 0 && entrance->getFloorId() != floorId) continue;
        const float distance = MathCalc::distance(user, *entrance);
        // The strict comparison keeps the earlier entrance on a tie: distances 12, 7, 7 return the
        // second one. A NaN distance never compares as smaller, so such an entrance cannot win.
        if (distance < closestDistance) {
            closestDistance = distance;
            closest = entrance;
        }
    }
    return closest;
}

}  // namespace

// Screens out changes that need no init location, then picks the rule. A null result means that no
// location could be settled. With current building 5, a change to 8 takes the building-to-building
// rule, while 5 to -1 and -1 to 8 take the outside rule.
InitLocPtr BuildingDetectorFusion::checkForInitLoc(int32_t propertyId, int32_t buildingId,
                                                   DataSources source) const {
    // Past this check propertyId equals curPropertyId_, which is why the outside rule can ignore
    // its property argument and use the member instead.
    if (buildingId == curBuildingId_ || propertyId != curPropertyId_) {
        debugLog.v("%s checkForBuildingToBuildingInitLoc (Buildings Match, or Property Mismatch)", kLogTag);
        return nullptr;
    }
    // The position is read once and handed on, so the chosen rule measures all distances and
    // outlines against the same point. Non-finite coordinates are refused because they would make
    // those comparisons meaningless.
    const std::optional<Position> user = Current::user_position.get();
    if (!user.has_value() || !std::isfinite(user->getX()) || !std::isfinite(user->getY())) {
        debugLog.v("%s checkForBuildingToBuildingInitLoc (Non-init cur position)", kLogTag);
        return nullptr;
    }
    if (curBuildingId_ < 0 || buildingId < 0)
        return checkForBuildingOutsideInitLoc(propertyId, buildingId, source, user);
    return checkForBuildingToBuildingInitLoc(propertyId, buildingId, source, user);
}

// Works from both sides of the passage. Entrances of the current building near the user must agree
// on a single zone in the new building, which fixes the floor. The location is then the user's
// position if it lies in that floor's outline, else the nearest entrance on that floor that leads
// back into the current building.
InitLocPtr BuildingDetectorFusion::checkForBuildingToBuildingInitLoc(
    int32_t propertyId, int32_t buildingId, DataSources source,
    const std::optional<Position>& userPosition) const {
    if (!userPosition.has_value()) return nullptr;
    const Position& user = *userPosition;
    MapDataManager* const mapData = MapDataManager::getInstance();
    const std::shared_ptr<BuildingDataPos> previous = mapData->getCachedBuildingDataPos(curBuildingId_);
    const std::shared_ptr<BuildingEntrances> previousEntrances =
        previous != nullptr ? previous->getBuildingEntrances() : nullptr;
    // A building that is not cached and one without entrances end alike here; past this check
    // previous is non-null too.
    if (previousEntrances == nullptr) {
        debugLog.v("%s checkForBuildingToBuildingInitLoc. cur_building_data not loaded", kLogTag);
        return nullptr;
    }
    debugLog.v("%s checkForBuildingToBuildingInitLoc. prev_floor_id: %s (%d)", kLogTag,
               FloorDetector::getFloorShortName(curFloorId_).c_str(), curFloorId_);

    const HashSet<int32_t> nearby = previous->getLocalEntranceIds(
        MercatorZone(curPropertyId_, curBuildingId_, curFloorId_, user), kEntranceSearchRadius_m);
    debugLog.v("%s checkForBuildingToBuildingInitLoc. cur_nearby_entrances: %d ", kLogTag,
               static_cast<int>(nearby.size()));
    if (nearby.empty()) {
        debugLog.v(
            "%s checkForBuildingToBuildingInitLoc. cur_nearby_entrances is empty prev: [%s - %s (%d)], pos: "
            "%s",
            kLogTag, getName(curBuildingId_).c_str(), FloorDetector::getFloorShortName(curFloorId_).c_str(),
            curFloorId_, getName(user.getBuildingId()).c_str());
        return nullptr;
    }

    // Being a set, it counts equal zones once, so two doors leading to the same zone do not make
    // the target ambiguous.
    BuildingDataUtils::ZoneSet newZones;
    for (const int32_t entranceId : nearby) {
        const std::shared_ptr<BuildingEntrance> entrance =
            previousEntrances->getEntranceMap().get(entranceId);
        if (entrance == nullptr) continue;
        const BuildingDataUtils::ZoneSet zones = entrance->getTransitionZones();
        logEntrance("checkForBuildingToBuildingInitLoc -> bId: ", *entrance, zones);
        for (const Zone& zone : zones) {
            // Zones of other buildings or of the outside are left out, so a door that also opens
            // elsewhere does not spoil the choice.
            if (zone.getBuildingId() == buildingId) newZones.insert(zone);
        }
    }
    // None and several both fail. Doors to building 8 on floors 2 and 3 give two zones, and
    // nothing here could tell which floor the user reached.
    if (newZones.size() != 1) {
        debugLog.v("%s checkForBuildingToBuildingInitLoc. failed due to new_zones_size: %d", kLogTag,
                   static_cast<int>(newZones.size()));
        return nullptr;
    }
    const int32_t newFloorId = newZones.begin()->getFloorId();
    // The floor must be strictly positive, so 0 is refused as well as negative ids.
    if (newFloorId <= 0) {
        debugLog.v("%s checkForBuildingToBuildingInitLoc. new_floor_id is not valid", kLogTag);
        return nullptr;
    }

    // Asked for only once a single valid floor is known, so a change that fails earlier triggers
    // no download.
    const std::shared_ptr<BuildingDataUI> next = mapData->getOrDownloadBuildingDataUi(buildingId);
    // An unknown outline counts as not inside here, and the search goes on to the entrances.
    if (next != nullptr && isInFirstFloorOutline(*next, newFloorId, user).value_or(false)) {
        debugLog.v("%s checkForBuildingToBuildingInitLoc. current position is inside the next building ",
                   kLogTag);
        return initLocAtPosition(source, newFloorId, user);
    }
    // A null next yields null entrances, so the one check below covers both cases and next may be
    // dereferenced after it.
    const std::shared_ptr<BuildingEntrances> nextEntrances =
        next != nullptr ? next->getBuildingEntrances() : nullptr;
    if (nextEntrances == nullptr) {
        debugLog.v("%s checkForBuildingToBuildingInitLoc. next_building_entrances not loaded", kLogTag);
        return nullptr;
    }
    // Same user point and radius as before, but the zone now names the new building and floor.
    const HashSet<int32_t> nextNearby = next->getLocalEntranceIds(
        MercatorZone(propertyId, buildingId, newFloorId, user), kEntranceSearchRadius_m);
    if (nextNearby.empty()) {
        debugLog.v("%s checkForBuildingToBuildingInitLoc. next_nearby_entrances - none found ", kLogTag);
        return nullptr;
    }
    // Holds the doors that confirm the passage from the other side: on the new floor and with a
    // zone in the building being left.
    std::vector<std::shared_ptr<BuildingEntrance>> back;
    for (const int32_t entranceId : nextNearby) {
        std::shared_ptr<BuildingEntrance> entrance = nextEntrances->getEntranceMap().get(entranceId);
        if (entrance == nullptr || entrance->getFloorId() != newFloorId) continue;
        if (leadsInto(entrance->getTransitionZones(), curBuildingId_)) back.push_back(std::move(entrance));
    }
    // The list already holds one floor only, so -1 switches the floor filter off.
    const std::shared_ptr<BuildingEntrance> closest = nearestTo(user, back, -1);
    if (closest == nullptr) {
        debugLog.v("%s checkForBuildingToBuildingInitLoc. closest_entrance is not valid", kLogTag);
        return nullptr;
    }
    debugLog.v("%s checkForBuildingToBuildingInitLoc. init_loc (%s - %s)", kLogTag,
               getName(buildingId).c_str(), FloorDetector::getFloorShortName(newFloorId).c_str());
    return initLocAtEntrance(source, newFloorId, *closest);
}

// Handles entering and leaving with one building's data, the building on the indoor side of the
// change. It needs a nearby entrance that leads outdoors even when the user's own position is used
// in the end.
InitLocPtr BuildingDetectorFusion::checkForBuildingOutsideInitLoc(
    int32_t /*propertyId*/, int32_t buildingId, DataSources source,
    const std::optional<Position>& userPosition) const {
    if (!userPosition.has_value()) return nullptr;
    const Position& user = *userPosition;
    const bool entering = buildingId >= 0;
    // Going from -1 to 8 concerns building 8; going from 5 to -1 concerns building 5, whose doors
    // are the ones just used.
    const int32_t concerned = entering ? buildingId : curBuildingId_;
    const std::shared_ptr<BuildingDataUI> building =
        MapDataManager::getInstance()->getCachedBuildingDataUi(concerned);
    const std::shared_ptr<BuildingEntrances> entrances =
        building != nullptr ? building->getBuildingEntrances() : nullptr;
    if (entrances == nullptr) {
        debugLog.v("%s checkForBuildingOutsideInitLoc. building_data not loaded (b_id = %d)", kLogTag,
                   concerned);
        return nullptr;
    }
    debugLog.v("%s checkForBuildingOutsideInitLoc. prev_floor_id: %s (%d)", kLogTag,
               FloorDetector::getFloorShortName(curFloorId_).c_str(), curFloorId_);

    // The zone describes where the user was until now, so on entering it carries the outside
    // building id although the entrances searched are those of the building entered.
    const HashSet<int32_t> nearby = building->getLocalEntranceIds(
        MercatorZone(curPropertyId_, curBuildingId_, curFloorId_, user), kEntranceSearchRadius_m);
    debugLog.v("%s checkForBuildingOutsideInitLoc. cur_nearby_entrances: %d ", kLogTag,
               static_cast<int>(nearby.size()));
    if (nearby.empty()) {
        debugLog.v(
            "%s checkForBuildingOutsideInitLoc. cur_nearby_entrances is empty prev: [%s - %s (%d)], pos: %s",
            kLogTag, getName(curBuildingId_).c_str(), FloorDetector::getFloorShortName(curFloorId_).c_str(),
            curFloorId_, getName(user.getBuildingId()).c_str());
        return nullptr;
    }

    std::vector<std::shared_ptr<BuildingEntrance>> toOutside;
    for (const int32_t entranceId : nearby) {
        const std::shared_ptr<BuildingEntrance> entrance = entrances->getEntranceMap().get(entranceId);
        if (entrance == nullptr) continue;
        const BuildingDataUtils::ZoneSet zones = entrance->getTransitionZones();
        logEntrance("checkForBuildingOutsideInitLoc -> bId: ", *entrance, zones);
        // One outdoor zone qualifies a door, whatever other zones it has.
        if (leadsInto(zones, -1)) toOutside.push_back(entrance);
    }
    if (toOutside.empty()) {
        debugLog.v("%s checkForBuildingOutsideInitLoc. next_nearby_entrances - none found ", kLogTag);
        return nullptr;
    }

    // With a known current floor only doors on that floor count: leaving from floor 2 with outdoor
    // doors on floor 1 alone gives null. A negative current floor admits all floors.
    const std::shared_ptr<BuildingEntrance> closest = nearestTo(user, toOutside, curFloorId_);
    if (closest == nullptr) {
        debugLog.v("%s checkForBuildingOutsideInitLoc. closest_entrance is not valid", kLogTag);
        return nullptr;
    }

    // Entering takes the floor of the chosen door; leaving ends on -1, no floor.
    const int32_t initFloorId = entering ? closest->getFloorId() : -1;
    // Entering from floor -1 by a door on floor 1 tests the outline of floor 1; leaving from floor
    // 2 tests that of floor 2. Leaving with a negative current floor gives -1, and the outline
    // test is skipped.
    const int32_t outlineFloorId = curFloorId_ >= 0 ? curFloorId_ : initFloorId;
    if (outlineFloorId >= 0) {
        const std::optional<bool> inside = isInFirstFloorOutline(*building, outlineFloorId, user);
        // The position is used only where it agrees with the change: inside when entering, outside
        // when leaving. A user leaving but still within the outline, or a floor without an
        // outline, falls through to the entrance.
        if (inside.has_value() && *inside == entering) {
            debugLog.v("%s checkForBuildingOutsideInitLoc. current position is inside the next building ",
                       kLogTag);
            return initLocAtPosition(source, initFloorId, user);
        }
    }
    debugLog.v("%s checkForBuildingOutsideInitLoc. initialize on entrance", kLogTag);
    return initLocAtEntrance(source, initFloorId, *closest);
}

}  // namespace VelnoraCpp
