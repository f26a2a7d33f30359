#include "engine/data-fusion/positioning-indoor/floor-detection/FloorBufferStateUnlocked.h"

#include "engine/core/params/AlgorithmParams.h"

namespace VelnoraCpp {

namespace {

constexpr float kLockProb = 0.75f;
constexpr float kWindow_s = 20.0f;

}  // namespace

FloorBufferStateUnlocked::FloorBufferStateUnlocked(DetectorBufferManager* manager)
    : DetectorBufferStateUnlocked(manager, isBarometerValid(), kLockProb, kWindow_s) {}

bool FloorBufferStateUnlocked::isBarometerValid() {
    return AlgorithmParams::runBarometer() && !AlgorithmParams::isReceivingZeroBarometer();
}

}  // namespace VelnoraCpp
