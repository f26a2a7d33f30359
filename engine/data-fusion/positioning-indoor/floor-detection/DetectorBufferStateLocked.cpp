/*
 * Runs an update while the decided id is locked: fuses the buffers over this state's own window,
 * takes user input, then holds the most likely id against a raised bar.
 */
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferStateLocked.h"

#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferManager.h"

namespace VelnoraCpp {

DetectorBufferStateLocked::DetectorBufferStateLocked(DetectorBufferManager* manager, float changeRatioFactor,
                                                     float window_s)
    : DetectorBufferState(manager),
      bufferWindowMillis_(window_s * 1000.0f),
      changeRatioFactor_(changeRatioFactor) {}

DetectorBufferState::BufferState DetectorBufferStateLocked::update(DataSources source, int32_t id, Prob,
                                                                   double time_ms) {
    const UpdateView view =
        prepareUpdate(bufferWindowMillis_, time_ms, detailedDebug_ ? getLogTag() : std::string());
    return checkForBufferStateTransition(source, id, time_ms, view.probMap);
}

DetectorBufferState::BufferState DetectorBufferStateLocked::checkForBufferStateTransition(
    DataSources source, int32_t id, double time_ms, const LocStateProbMap& probMap) {
    const BufferState next = checkTransitionToManual(source, id, time_ms, true);
    if (next != LOCKED) return next;
    // The two ratios multiply: a change ratio of 1.5 and a factor of 2 ask a rival for more than 3
    // times the decided id's fused probability, so above 0.6 against 0.2. Passing the bar returns
    // UNLOCKED, which ends the lock.
    return checkLocationStateChange(changeRatioFactor_ * manager_->getLocStateChangeRatio(), probMap,
                                    time_ms);
}

}  // namespace VelnoraCpp
