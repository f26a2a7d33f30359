/*
 * Decides how many floors a measured height change spans by subtracting floor heights one after
 * another, starting from the current floor. Setting the building loads its floor height and the
 * tables that map floor ids, floor numbers and heights; each validation then walks those tables in
 * the direction of the change. The result is a floor change with one target floor, one without
 * details, or nothing. Until a building has supplied its tables, a large enough change can only
 * come back without details.
 */
#include "engine/data-processing/dead-reckoning/delta_height/CheatingDeltaHeightValidator.h"

#include <cmath>
#include <memory>

#include "engine/core/Current.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/BuildingTransitions.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLog.h"

// Design: `mutex_` guards the building ids, the three floor heights and the floor tables. A validation
// holds it for its whole walk, which takes no other lock and does not block.

namespace VelnoraCpp {

void CheatingDeltaHeightValidator::setPropertyBuilding(int32_t propertyId, int32_t buildingId) {
    // The lock also covers setFloorHeight(), which writes the guarded tables and does not lock by
    // itself.
    MutexLock lock(mutex_);
    propertyId_ = propertyId;
    buildingId_ = buildingId;
    setFloorHeight(buildingId);
}

void CheatingDeltaHeightValidator::setFloorHeight(int32_t buildingId) {
    const std::shared_ptr<BuildingDataPos> data =
        MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
    if (data == nullptr) return;
    const std::shared_ptr<BuildingParams> params = data->getBuildingParams();
    if (params == nullptr) return;
    const float floorDeltaHeight = params->getFloorDetectParams().getFloorDeltaHeight();
    // A zero or broken height from the map data would make every change fit; the defaults stay then.
    if (isUsableFloorHeight(floorDeltaHeight)) {
        // Both directions get the same value, so rises and falls are held to the same first
        // threshold.
        floor_height_going_up_ = floorDeltaHeight;
        floor_height_going_down_ = floorDeltaHeight;
        floor_height_building_params_ = floorDeltaHeight;
    }
    debugLog.v(
        "%s setFloorHeight _1 floor_height_going_down_ %.3f, floor_height_going_up_ %.3f, "
        "floor_height_building_params_ %.3f",
        kLogTag, floor_height_going_down_, floor_height_going_up_, floor_height_building_params_);
    const std::shared_ptr<BuildingTransitions> transitions = data->getBuildingTransitions();
    const std::shared_ptr<BuildingInfo> buildingInfo = data->getBuildingInfo();
    if (transitions == nullptr || buildingInfo == nullptr) return;
    // The order matters: buildFloorHeights() takes the number tables filled here and the building
    // height stored above.
    buildFloorNumbers(*buildingInfo, floorIdToNumber_, floorNumberToId_);
    debugLog.v("%s setFloorHeight _2 floor_id_to_number_.size %d, floor_number_to_id_.size %d", kLogTag,
               static_cast<int>(floorIdToNumber_.size()), static_cast<int>(floorNumberToId_.size()));
    buildFloorHeights(*transitions, floor_height_building_params_, floorIdToNumber_, floorNumberToId_,
                      floorHeightUp_, floorHeightDown_);
}

std::optional<FloorChange> CheatingDeltaHeightValidator::validateFloorChange(
    PossibleFloorChangeParams& params) {
    // The floor is read once, so the whole walk starts from one value even if the engine changes
    // it meanwhile.
    const int32_t currentFloorId = Current::floor_id.load();
    if (currentFloorId <= 0) return std::nullopt;
    const StableHeightChangeEvent& event = params.event;
    // Without this check a NaN would be taken for a downward change, and an infinite height would
    // walk on until it left the building.
    if (!std::isfinite(event.deltaHeight)) return std::nullopt;

    MutexLock lock(mutex_);
    const int32_t direction = event.deltaHeight > 0.0F ? FloorChange::UP : FloorChange::DOWN;
    float h = event.deltaHeight > 0.0F ? floor_height_going_up_ : floor_height_going_down_;
    const float absDeltaHeight = std::fabs(event.deltaHeight);
    // With a floor height of 5 m the limit is 3.5 m: a change of 3.4 m is rejected and one of 3.6
    // m goes on.
    if (absDeltaHeight < kFitFactor * h) return std::nullopt;

    FloorChange answer(static_cast<FloorChange::Direction>(direction), event.startTime, event.endTime,
                       event.deltaHeight);
    const auto current = floorIdToNumber_.find(currentFloorId);
    if (current == floorIdToNumber_.end()) return answer;
    // The direction also serves as the step between neighbouring floor numbers, here and in the
    // walk.
    int32_t floorNumber = current->second + direction;
    const auto next = floorNumberToId_.find(floorNumber);
    if (next == floorNumberToId_.end()) return std::nullopt;
    // The adjacent floor is already the answer at this point; the walk only moves the target
    // further away.
    auto detail = std::make_shared<FloorChangeDetail>(currentFloorId, current->second, next->second,
                                                      floorNumber, Prob(1.0));

    const FloorHeights& heights = direction > 0 ? floorHeightUp_ : floorHeightDown_;
    float remaining = absDeltaHeight;
    // Example with 5 m floors: a change of 9 m leaves 4 m after the first floor, which exceeds 3.5
    // m, so the target moves to the second floor; the next subtraction gives -1 m and ends the
    // walk. A change of 8 m leaves 3 m and stays at the first floor.
    while (remaining > kFitFactor * h) {
        remaining -= h;
        if (remaining < 0.0F || remaining < kFitFactor * h) break;
        floorNumber += direction;
        const auto floor = floorNumberToId_.find(floorNumber);
        // A change that needs more floors than the building has is rejected as a whole, not cut
        // down to the last floor reached.
        if (floor == floorNumberToId_.end()) return std::nullopt;
        const auto height = heights.find(floor->second);
        if (height == heights.end()) return std::nullopt;
        // From here on the height listed for the newly reached floor is used in place of the
        // general one.
        h = height->second;
        detail->toFloorId = floor->second;
        detail->toFloorNumber = floorNumber;
        if (!params.floorTypeWeights.empty()) {
            detail->typeProbs[findBestTypeMatch(params.floorTypeWeights.begin()->second)] = Prob(1.0);
        }
    }
    answer.details.push_back(detail);
    return answer;
}

}  // namespace VelnoraCpp
