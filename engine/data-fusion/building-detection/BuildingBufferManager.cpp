#include "engine/data-fusion/building-detection/BuildingBufferManager.h"

#include "engine/data-fusion/building-detection/BuildingBufferStateLocked.h"
#include "engine/data-fusion/building-detection/BuildingBufferStateUnlocked.h"
#include "engine/map-data/modules/MapDataManager.h"

namespace VelnoraCpp {

BuildingBufferManager::BuildingBufferManager(const IDataSourceWeights* weights, float locStateChangeRatio,
                                             bool detailedDebug)
    : DetectorBufferManager(weights, locStateChangeRatio, kDefaultBufferSize,
                            &BuildingBufferManager::buildingName, detailedDebug) {
    reset();
}

BuildingBufferManager::~BuildingBufferManager() = default;

void BuildingBufferManager::processNearbyBuildingEntrance() {
    if (getBufferState() == DetectorBufferState::LOCKED) changeBufferState(DetectorBufferState::UNLOCKED);
}

std::string BuildingBufferManager::buildingName(int32_t buildingId) {
    const std::shared_ptr<BuildingInfo> info = MapDataManager::getInstance()->getBuildingInfo(buildingId);
    return info != nullptr ? info->getName() : std::to_string(buildingId);
}

std::unique_ptr<DetectorBufferStateUnlocked> BuildingBufferManager::newBufferStateUnlocked() {
    return std::make_unique<BuildingBufferStateUnlocked>(this);
}

std::unique_ptr<DetectorBufferStateLocked> BuildingBufferManager::newBufferStateLocked() {
    return std::make_unique<BuildingBufferStateLocked>(this);
}

}  // namespace VelnoraCpp
