// The building's floor tables (floor ids and numbers, the height to the floor above and below) and the
// check of the height change in progress against them.

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetectorFusion.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/BuildingTransitions.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// A height from the map data as the tables keep it: its absolute value, 0 when it is not a number.
float storeyHeight(float height) { return std::isfinite(height) ? std::fabs(height) : 0.0f; }

}  // namespace

void FloorDetectorFusion::populateFloorIdToFloorNumberMap() {
    floorIdToFloorNumber.clear();
    floorNumberToFloorId.clear();
    const std::shared_ptr<BuildingInfo> info = buildingDataPos ? buildingDataPos->getBuildingInfo() : nullptr;
    if (info == nullptr) return;
    for (const auto& [floorId, floorInfo] : info->getFloorInfoMap()) {
        if (floorInfo == nullptr) continue;
        // Two floors with one number: the first met keeps it.
        floorIdToFloorNumber.try_emplace(floorId, floorInfo->getFloorNumber());
        floorNumberToFloorId.try_emplace(floorInfo->getFloorNumber(), floorId);
    }
}

void FloorDetectorFusion::populateFloorHeight() {
    const std::shared_ptr<BuildingParams> params =
        buildingDataPos ? buildingDataPos->getBuildingParams() : nullptr;
    if (params == nullptr) return;
    defaultFloorHeight = storeyHeight(params->getFloorDetectParams().getFloorDeltaHeight());
    const std::shared_ptr<BuildingTransitions> transitions = buildingDataPos->getBuildingTransitions();
    if (transitions == nullptr || floorIdToFloorNumber.empty()) return;
    floorHeightUp.clear();
    floorHeightDown.clear();
    // The height of the first transition joining the two floors, else the building's default.
    const auto heightBetween = [&](int32_t fromFloorId, int32_t toFloorId) {
        for (const auto& [id, transition] : transitions->getTransitions()) {
            if (transition == nullptr) continue;
            const float height = storeyHeight(transition->getDeltaHeight());
            if (height != 0.0f && doesTransitionMatch(fromFloorId, toFloorId, *transition)) return height;
        }
        return defaultFloorHeight;
    };
    for (const auto& [floorId, number] : floorIdToFloorNumber) {
        if (const auto up = floorNumberToFloorId.find(number + 1); up != floorNumberToFloorId.end()) {
            floorHeightUp[floorId] = heightBetween(floorId, up->second);
        }
        if (const auto down = floorNumberToFloorId.find(number - 1); down != floorNumberToFloorId.end()) {
            floorHeightDown[floorId] = heightBetween(floorId, down->second);
        }
    }
}

bool FloorDetectorFusion::doesTransitionMatch(int32_t fromFloorId, int32_t toFloorId,
                                              const Transition& transition) const {
    const int32_t start = transition.getStartFloorId();
    const int32_t end = transition.getEndFloorId();
    return (start == fromFloorId && end == toFloorId) ||
           (transition.isReversible() && start == toFloorId && end == fromFloorId);
}

float FloorDetectorFusion::GetTransitionHeight(int32_t fromFloorNumber, int32_t toFloorNumber) const {
    // In 64 bits: floor numbers come from the map data and may lie far apart.
    const int64_t increment = static_cast<int64_t>(toFloorNumber) - fromFloorNumber;
    debugLog.v("%s IsValidCurrentBarometerTransition: floor_increment %lld", kLogTag.c_str(),
               static_cast<long long>(increment));
    if (increment == 0) return 0.0f;
    const bool up = increment > 0;
    const std::unordered_map<int32_t, float>& heights = up ? floorHeightUp : floorHeightDown;
    const int64_t storeys = up ? increment : -increment;
    float total = 0.0f;
    int32_t floorId = curFloorId;
    int64_t number = fromFloorNumber;
    // Ends at the first floor without a neighbour, so at most one pass per floor of the building.
    for (int64_t i = 0; i < storeys; ++i) {
        const auto height = heights.find(floorId);
        if (height == heights.end()) break;
        debugLog.v("%s IsValidCurrentBarometerTransition: floor_height %.2f", kLogTag.c_str(),
                   height->second);
        total += height->second;
        number += up ? 1 : -1;
        if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
            break;
        const auto next = floorNumberToFloorId.find(static_cast<int32_t>(number));
        if (next == floorNumberToFloorId.end()) break;
        floorId = next->second;
    }
    return total;
}

std::optional<StableHeightChangeEvent> FloorDetectorFusion::GetCurrentBarometerTransitionStatus() const {
    if (!isLive(dataProcessingListeners_)) return std::nullopt;
    return dataProcessingListeners_->getCurTransitionStatus();
}

bool FloorDetectorFusion::IsValidCurrentBarometerTransition(int32_t floorId,
                                                            std::optional<StableHeightChangeEvent>& status) {
    barometerMeasured_ = false;
    if (!status) return false;
    const auto current = floorIdToFloorNumber.find(curFloorId);
    const auto target = floorIdToFloorNumber.find(floorId);
    if (current == floorIdToFloorNumber.end() || target == floorIdToFloorNumber.end()) return false;
    const int64_t increment = static_cast<int64_t>(target->second) - current->second;
    const float height = GetTransitionHeight(current->second, target->second);
    if (height == 0.0f || !std::isfinite(height)) return false;
    const float dh = status->deltaHeight;
    barometerHeightRatio = std::fabs(dh) / std::fabs(height);
    barometerDirectionMatches = (increment > 0 && dh > 0.0f) || (increment < 0 && dh < 0.0f);
    barometerMeasured_ = true;
    debugLog.v(
        "%s IsValidCurrentBarometerTransition: cur_tr_status: dh %.3f vs floor transition height: %.3f",
        kLogTag.c_str(), dh, height);
    if (!(barometerDirectionMatches && barometerHeightRatio >= 0.5f)) return false;
    // The end moves on by the time the whole storey takes at the pace measured so far.
    status->deltaHeight = height;
    status->endTime = status->endTime + (status->endTime - status->startTime) / barometerHeightRatio;
    return true;
}

}  // namespace VelnoraCpp
