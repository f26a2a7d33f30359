/*
 * Supplies the tuning of the locked state; the base class does the work.
 */
#include "engine/data-fusion/building-detection/BuildingBufferStateLocked.h"

namespace VelnoraCpp {

namespace {

// With a change ratio of 1.5, a rival needs about 4 times the probability.
constexpr float kChangeRatioFactor = 2.67f;
constexpr float kWindow_s = 30.0f;

}  // namespace

BuildingBufferStateLocked::BuildingBufferStateLocked(DetectorBufferManager* manager)
    : DetectorBufferStateLocked(manager, kChangeRatioFactor, kWindow_s) {}

}  // namespace VelnoraCpp
