/*
 * Passes the floor's numbers to the shared locked state: a change ratio of 2 becomes 2.4 while
 * locked.
 */
#include "engine/data-fusion/positioning-indoor/floor-detection/FloorBufferStateLocked.h"

namespace VelnoraCpp {

namespace {

constexpr float kChangeRatioFactor = 1.2f;
constexpr float kWindow_s = 30.0f;

}  // namespace

FloorBufferStateLocked::FloorBufferStateLocked(DetectorBufferManager* manager)
    : DetectorBufferStateLocked(manager, kChangeRatioFactor, kWindow_s) {}

}  // namespace VelnoraCpp
