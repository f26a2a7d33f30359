/*
 * Supplies the lock probability and window of the unlocked state to the base class.
 */
#include "engine/data-fusion/building-detection/BuildingBufferStateUnlocked.h"

namespace VelnoraCpp {

namespace {

constexpr float kLockProb = 0.75f;
// Ten seconds shorter than the locked state's window.
constexpr float kWindow_s = 20.0f;

}  // namespace

BuildingBufferStateUnlocked::BuildingBufferStateUnlocked(DetectorBufferManager* manager)
    : DetectorBufferStateUnlocked(manager, true, kLockProb, kWindow_s) {}

}  // namespace VelnoraCpp
