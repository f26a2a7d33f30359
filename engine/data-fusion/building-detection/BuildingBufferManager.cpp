/*
 * Sets up the detector buffers for buildings and supplies the building-specific locked and
 * unlocked states through the two factory overrides.
 */
#include "engine/data-fusion/building-detection/BuildingBufferManager.h"

#include "engine/data-fusion/building-detection/BuildingBufferStateLocked.h"
#include "engine/data-fusion/building-detection/BuildingBufferStateUnlocked.h"
#include "engine/data-fusion/building-detection/BuildingDetector.h"

namespace VelnoraCpp {

BuildingBufferManager::BuildingBufferManager(const IDataSourceWeights* weights, float locStateChangeRatio,
                                             bool detailedDebug)
    : DetectorBufferManager(weights, locStateChangeRatio, kDefaultBufferSize, &BuildingDetector::getName,
                            detailedDebug) {
    // Called in this body because virtual calls made while the base class is being constructed
    // would not reach the overrides of this class.
    reset();
}

BuildingBufferManager::~BuildingBufferManager() = default;

void BuildingBufferManager::processNearbyBuildingEntrance() {
    // The test keeps repeated entrance reports from entering the unlocked state again.
    if (getBufferState() == DetectorBufferState::LOCKED) changeBufferState(DetectorBufferState::UNLOCKED);
}

// The caller owns the new state, which receives a plain, non-owning pointer to this manager.
std::unique_ptr<DetectorBufferStateUnlocked> BuildingBufferManager::newBufferStateUnlocked() {
    return std::make_unique<BuildingBufferStateUnlocked>(this);
}

std::unique_ptr<DetectorBufferStateLocked> BuildingBufferManager::newBufferStateLocked() {
    return std::make_unique<BuildingBufferStateLocked>(this);
}

}  // namespace VelnoraCpp
