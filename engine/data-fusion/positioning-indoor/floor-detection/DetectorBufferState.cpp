/*
 * Holds the steps both states share: trimming and fusing the manager's buffers, taking user input
 * as the decided id, and letting a more probable rival replace that id. The checks write the
 * decided id straight into the manager but only return the next state, so the state object is not
 * replaced while its own update is still running.
 */
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferState.h"

#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferManager.h"

namespace VelnoraCpp {

std::string DetectorBufferState::getBufferStateName(BufferState state) {
    switch (state) {
        case UNLOCKED:
            return "UNLOCKED";
        case LOCKED:
            return "LOCKED";
    }
    return "UNKNOWN";
}

DetectorBufferState::BufferState DetectorBufferState::checkTransitionToManual(DataSources source, int32_t id,
                                                                              double time_ms, bool lockNow) {
    if (source != USER_INPUT) return getBufferState();
    manager_->updateLocState(id, Prob(1.0), time_ms);
    return lockNow ? LOCKED : getBufferState();
}

DetectorBufferState::BufferState DetectorBufferState::checkLocationStateChange(float ratio,
                                                                               const LocStateProbMap& probMap,
                                                                               double time_ms) {
    if (probMap.empty()) return getBufferState();
    const int32_t current = manager_->getMostLikelyLocStateId();
    // The most likely id; of equal probabilities the decided id wins, then the smaller id, so that the
    // choice does not depend on the map's order.
    auto best = probMap.end();
    for (auto it = probMap.begin(); it != probMap.end(); ++it) {
        // With ids 3 and 5 both at 0.4 and 5 decided, 5 ends up as the best whichever is visited
        // first; with neither decided, 3 does.
        if (best == probMap.end() || it->second > best->second) {
            best = it;
        } else if (!(it->second < best->second) && best->first != current &&
                   (it->first == current || it->first < best->first)) {
            best = it;
        }
    }
    if (best->first == current) {
        manager_->setMostLikelyLocStateProb(best->second);
        return getBufferState();
    }
    const auto decided = probMap.find(current);
    const float currentProb = decided == probMap.end() ? 0.0f : static_cast<float>(decided->second.get());
    // At a ratio of 1.5 and a decided id at 0.3, a rival at 0.5 passes the bar of 0.45 and one at
    // 0.4 does not. A decided id absent from the map, such as the initial -1, makes the bar 0,
    // which is how the first id gets chosen.
    const float bar = ratio * currentProb;
    if (static_cast<float>(best->second.get()) > bar) {
        manager_->updateLocState(best->first, best->second, time_ms);
        return UNLOCKED;
    }
    return getBufferState();
}

DetectorBufferState::BufferState DetectorBufferState::checkTransitionToReady() { return getBufferState(); }

LocStateIdNameFcn DetectorBufferState::getDebugIdName() const {
    return [](int32_t) { return std::string(); };
}

DetectorBufferState::UpdateView DetectorBufferState::prepareUpdate(float window_ms, double time_ms,
                                                                   const std::string& logTag) {
    // Trimming comes before fusing because the fusion reads the buffers as they stand, so expired
    // items would still count.
    const double oldest = manager_->filterBuffers(window_ms, time_ms);
    if (!detailedDebug_) return {oldest, manager_->fusedProbMap(false, std::string(), nullptr)};
    return {oldest, manager_->fusedProbMap(true, logTag, getDebugIdName())};
}

}  // namespace VelnoraCpp
