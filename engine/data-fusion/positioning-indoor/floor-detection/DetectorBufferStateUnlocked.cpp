/*
 * Runs an update while the decided id is still open: after the fusion, user input, a switch to a
 * rival and the conditions for locking are checked in that order.
 */
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferStateUnlocked.h"

#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferManager.h"

namespace VelnoraCpp {

namespace {

// The share of the window that the evidence and the decided id must both have lasted before locking.
constexpr float kLockWindowShare = 0.75f;

}  // namespace

DetectorBufferStateUnlocked::DetectorBufferStateUnlocked(DetectorBufferManager* manager, bool allowLocking,
                                                         float lockProb, float window_s)
    : DetectorBufferState(manager),
      lockProb_(static_cast<double>(lockProb)),
      bufferWindowMillis_(window_s * 1000.0f),
      allowLocking_(allowLocking) {}

DetectorBufferState::BufferState DetectorBufferStateUnlocked::update(DataSources source, int32_t id, Prob,
                                                                     double time_ms) {
    const UpdateView view =
        prepareUpdate(bufferWindowMillis_, time_ms, detailedDebug_ ? getLogTag() : std::string());
    return checkForBufferStateTransition(source, id, time_ms, view.oldest_ms, view.probMap);
}

DetectorBufferState::BufferState DetectorBufferStateUnlocked::checkForBufferStateTransition(
    DataSources source, int32_t id, double time_ms, double oldest_ms, const LocStateProbMap& probMap) {
    BufferState next = checkTransitionToManual(source, id, time_ms, allowLocking_);
    if (next != UNLOCKED) return next;
    // Must run before the locking test, which reads what this call refreshes: the decided id's
    // probability and, after a switch, its change time.
    next = checkLocationStateChange(manager_->getLocStateChangeRatio(), probMap, time_ms);
    if (next != UNLOCKED) return next;
    // A window of 20 s gives 15000 ms: with the oldest item 16 s old but the id decided 10 s ago,
    // the state stays unlocked.
    const float lockSpan_ms = kLockWindowShare * bufferWindowMillis_;
    // The times are subtracted as doubles, since a float cannot hold Unix milliseconds exactly;
    // only the difference is narrowed.
    if (allowLocking_ && manager_->getMostLikelyLocStateProb() >= lockProb_ &&
        static_cast<float>(time_ms - oldest_ms) >= lockSpan_ms &&
        static_cast<float>(time_ms - manager_->getLocStateChangeTime()) >= lockSpan_ms) {
        return LOCKED;
    }
    return UNLOCKED;
}

}  // namespace VelnoraCpp
