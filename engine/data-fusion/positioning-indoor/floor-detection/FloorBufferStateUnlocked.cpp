/*
 * Puts a hold on the decided floor in front of the shared unlocked check when locking is not
 * allowed. Each such update first refreshes the leader, which may end it early. Otherwise the
 * shared check runs, and the hold is then judged on the floor decided afterwards.
 */
#include "engine/data-fusion/positioning-indoor/floor-detection/FloorBufferStateUnlocked.h"

#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferManager.h"

namespace VelnoraCpp {

namespace {

constexpr float kLockProb = 0.75f;
constexpr float kWindow_s = 20.0f;

}  // namespace

// Being static, isBarometerValid() can run before the base is constructed.
FloorBufferStateUnlocked::FloorBufferStateUnlocked(DetectorBufferManager* manager)
    : DetectorBufferStateUnlocked(manager, isBarometerValid(), kLockProb, kWindow_s) {}

bool FloorBufferStateUnlocked::isBarometerValid() {
    return AlgorithmParams::runBarometer() && !AlgorithmParams::isReceivingZeroBarometer();
}

DetectorBufferState::BufferState FloorBufferStateUnlocked::checkForBufferStateTransition(
    DataSources source, int32_t id, double time_ms, double oldest_ms, const LocStateProbMap& probMap) {
    if (!isAllowLocking()) {
        followLeader(probMap, time_ms);
        const int32_t decided = manager_->getMostLikelyLocStateId();
        const bool leadTooShort = time_ms - leaderSince_ms_ < kLeadSpan_ms;
        // Returning here skips the shared check, so the held floor stays. A rival leading since
        // 100000 ms is refused at 114999 and reaches that check at 115000.
        if (source != USER_INPUT && decided >= 0 && decided == heldFloorId_ && leaderId_ >= 0 &&
            leaderId_ != decided && leadTooShort) {
            return UNLOCKED;
        }
    }
    const BufferState next =
        DetectorBufferStateUnlocked::checkForBufferStateTransition(source, id, time_ms, oldest_ms, probMap);
    if (!isAllowLocking()) {
        // A floor is held once it passes the test it would lock by with a barometer, until it is replaced.
        const int32_t decided = manager_->getMostLikelyLocStateId();
        // The shared check may have replaced the floor, so a new one must earn its own hold. A
        // later drop below kLockProb does not end a hold.
        if (decided != heldFloorId_) heldFloorId_ = -1;
        if (decided >= 0 && manager_->getMostLikelyLocStateProb().get() >= static_cast<double>(kLockProb) &&
            time_ms - oldest_ms >= kLeadSpan_ms && time_ms - manager_->getLocStateChangeTime() >= kLeadSpan_ms) {
            heldFloorId_ = decided;
        }
    }
    return next;
}

void FloorBufferStateUnlocked::followLeader(const LocStateProbMap& probMap, double time_ms) {
    const int32_t decided = manager_->getMostLikelyLocStateId();
    int32_t best = -1;
    double bestProb = 0.0;
    for (const auto& [floorId, prob] : probMap) {
        const double p = prob.get();
        // Makes ties independent of map order: with 3 and 5 equal and 5 decided, 5 wins either
        // way; with neither decided, 3 wins.
        const bool tieWins = p == bestProb && best != decided && (floorId == decided || floorId < best);
        if (best < 0 || p > bestProb || tieWins) {
            best = floorId;
            bestProb = p;
        }
    }
    // An empty map gives -1, which also restarts the lead time.
    if (best != leaderId_) {
        leaderId_ = best;
        leaderSince_ms_ = time_ms;
    }
}

}  // namespace VelnoraCpp
