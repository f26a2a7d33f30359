/*
 * Supplies the shared buffer manager with floor-specific states and naming. The two factories
 * decide which state classes it runs, and each state gets a pointer back to this manager.
 */
#include "engine/data-fusion/positioning-indoor/floor-detection/FloorBufferManager.h"

#include "engine/data-fusion/positioning-indoor/floor-detection/FloorBufferStateLocked.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/FloorBufferStateUnlocked.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"

namespace VelnoraCpp {

FloorBufferManager::FloorBufferManager(const IDataSourceWeights* weights, float locStateChangeRatio,
                                       bool detailedDebug)
    : DetectorBufferManager(weights, locStateChangeRatio, kDefaultBufferSize,
                            &FloorDetector::getFloorShortName, detailedDebug) {
    // Virtual calls made from here reach this class's factories; from the base constructor they
    // would not.
    reset();
}

FloorBufferManager::~FloorBufferManager() = default;

// The fresh state samples barometer validity in its constructor and starts with no leader or held
// floor.
void FloorBufferManager::updateBarometerState() { changeBufferState(DetectorBufferState::UNLOCKED); }

std::unique_ptr<DetectorBufferStateUnlocked> FloorBufferManager::newBufferStateUnlocked() {
    return std::make_unique<FloorBufferStateUnlocked>(this);
}

std::unique_ptr<DetectorBufferStateLocked> FloorBufferManager::newBufferStateLocked() {
    return std::make_unique<FloorBufferStateLocked>(this);
}

}  // namespace VelnoraCpp
