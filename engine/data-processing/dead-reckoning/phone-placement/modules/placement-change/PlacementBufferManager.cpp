/*
 * Keeps one placement in force by weighing recent votes on a single queue. Each `insert` stores
 * its vote, then has the current state trim votes to its window, compute the shares and let
 * `switchIfOutvoted` overwrite the placement. A transition the state asks for runs as a later
 * task, which installs the new state and then tells the listener. `init`, `reset` and pose changes
 * replace the state directly and send no event.
 */
#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/PlacementBufferManager.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/data-processing/dead-reckoning/phone-placement/IPlacementChangeListener.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementChange.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PoseChange.h"
#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/PlacementBufferStateLocked.h"
#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/PlacementBufferStateReady.h"
#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/PlacementBufferStateUnlocked.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

// Design: every member but the atomics is touched only by tasks of `executor_`. A state object is
// replaced only by tasks queued behind the `insert` task that runs it (changeState), by `init`, `reset`
// and pose changes, so a state never outlives the task that is running its `update`. `stateKind_`
// mirrors the kind of `state` for readers on other threads.

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kInitTaskTag[] = "5431";
constexpr char kResetTaskTag[] = "112";
constexpr char kInsertTaskTag[] = "644";
constexpr char kChangeStateTaskTag[] = "7321";
constexpr char kConfidenceQueryTaskTag[] = "1234";
constexpr char kPoseChangeTaskTag[] = "832";

constexpr double kDefaultDominanceRatio = 3.0;

// The constructor divides by ratio + 1, so -1 would divide by zero, and NaN would make every
// comparison with a share fail.
double usableRatio(double dominanceRatio) {
    if (std::isfinite(dominanceRatio) && dominanceRatio > 0.0) return dominanceRatio;
    debugLog.e("%s dominance ratio %f is not a positive number; using %.1f", PlacementBufferManager::kLogTag,
               dominanceRatio, kDefaultDominanceRatio);
    return kDefaultDominanceRatio;
}

const char* stateName(IPlacementBufferState::PlacementBufferState state) {
    switch (state) {
        case IPlacementBufferState::UNLOCKED:
            return "UNLOCKED";
        case IPlacementBufferState::LOCKED:
            return "LOCKED";
        case IPlacementBufferState::READY:
            return "READY";
    }
    return "";
}

}  // namespace

// `this->` picks the checked member over the raw parameter of the same name; the thresholds build
// on members declared before them. Ratio 3 gives 1 - 1/4 = 0.75 and a lock share of about 0.9.
// Above 5 the lock share passes 1, which no share of non-negative weights exceeds, so the buffer
// then does not lock.
PlacementBufferManager::PlacementBufferManager(double dominanceRatio)
    : dominanceRatio(usableRatio(dominanceRatio)),
      minShare(1.0 - 1.0 / (this->dominanceRatio + 1.0)),
      lockShare(1.2 * minShare),
      state(std::make_unique<PlacementBufferStateUnlocked>(this)),
      buffer(bufferCapacity) {}

PlacementBufferManager::~PlacementBufferManager() {
    beingDestroyed = true;
    debugLog.v("%s destructor", kLogTag);
    // The queue stops before the state and votes go, because its tasks use both.
    executor_.stopAndEmptyQueue(false);
    state.reset();
    stateKind_ = IPlacementBufferState::READY;
    buffer.clear();
}

double PlacementBufferManager::VoteShares::of(int placement) const {
    for (const auto& [code, share] : table) {
        if (code == placement) return share;
    }
    return 0.0;
}

PlacementBufferManager::VoteShares PlacementBufferManager::computeShares(
    const CircularBuffer<IntTimeWeight>& votes) {
    VoteShares shares;
    double total = 0.0;
    for (const IntTimeWeight& vote : votes) {
        const double weight = static_cast<double>(vote.getWeight());
        total += weight;
        bool found = false;
        for (auto& [code, sum] : shares.table) {
            if (code == vote.getId()) {
                sum += weight;
                found = true;
                break;
            }
        }
        if (!found) shares.table.emplace_back(vote.getId(), weight);
    }
    // With a zero, negative or non-finite total every share becomes 0, so no strict comparison in
    // `switchIfOutvoted` can succeed.
    const bool usable = std::isfinite(total) && total > 0.0;
    for (auto& entry : shares.table) entry.second = usable ? entry.second / total : 0.0;
    if (shares.table.empty()) return shares;

    size_t best = 0;
    for (size_t i = 1; i < shares.table.size(); ++i) {
        if (shares.table[i].second > shares.table[best].second) best = i;
    }
    // Equal to `best` means no rival found yet, so the first other entry is taken whatever its
    // share. Weights 3 for 100 and 1 for 200 give 0.75 and runner-up 0.25.
    size_t runnerUp = best;
    for (size_t i = 0; i < shares.table.size(); ++i) {
        if (i == best) continue;
        if (runnerUp == best || shares.table[i].second > shares.table[runnerUp].second) runnerUp = i;
    }
    shares.best = shares.table[best].first;
    shares.bestShare = shares.table[best].second;
    shares.runnerUp = shares.table[runnerUp].first;
    shares.runnerUpShare = shares.table[runnerUp].second;
    return shares;
}

PlacementBufferManager::VoteShares PlacementBufferManager::sharesWithin(CircularBuffer<IntTimeWeight>& votes,
                                                                        double window_ms) {
    // Age is measured against the newest vote, not the clock, so a pause expires nothing until the
    // next vote arrives. Trimming changes the caller's buffer itself: votes dropped in UNLOCKED
    // are gone when LOCKED starts.
    if (!votes.empty()) votes.filterOutOldValuesByTime(window_ms, votes.back().getTimestamp());
    return computeShares(votes);
}

bool PlacementBufferManager::switchIfOutvoted(const VoteShares& shares) {
    const int inForce = bufferPlacement.load();
    if (shares.table.empty() || shares.best == inForce) return false;
    // Comparisons are strict: at ratio 3, shares of 0.75 and 0.25 keep the placement in force.
    // With non-negative weights the last test is the loosest, since the placement in force holds
    // at most the runner-up's share: best 0.5, runner-up 0.4 and 0.1 in force pass it alone. A
    // placement in force without votes counts as 0, so any positive best share replaces it.
    const bool outvoted = shares.bestShare > minShare ||
                          shares.bestShare > dominanceRatio * shares.runnerUpShare ||
                          shares.bestShare > dominanceRatio * shares.of(inForce);
    if (outvoted) bufferPlacement = shares.best;
    return outvoted;
}

// The new object starts blank: READY has no votes of its own until `resetState` copies the
// manager's.
void PlacementBufferManager::replaceState(IPlacementBufferState::PlacementBufferState kind) {
    switch (kind) {
        case IPlacementBufferState::UNLOCKED:
            state = std::make_unique<PlacementBufferStateUnlocked>(this);
            break;
        case IPlacementBufferState::LOCKED:
            state = std::make_unique<PlacementBufferStateLocked>(this);
            break;
        case IPlacementBufferState::READY:
            state = std::make_unique<PlacementBufferStateReady>(this);
            break;
    }
    stateKind_ = kind;
}

void PlacementBufferManager::init() {
    executor_.enqueueWork(
        kInitTaskTag, [this] { replaceState(IPlacementBufferState::UNLOCKED); },
        SerialExecutionQueue::CRITICAL);
}

void PlacementBufferManager::reset() {
    executor_.enqueueWork(
        kResetTaskTag,
        [this] {
            replaceState(IPlacementBufferState::READY);
            buffer.clear();
            bufferPlacement = PoseTracker::UNKNOWN;
        },
        SerialExecutionQueue::CRITICAL);
}

int PlacementBufferManager::insert(int placement, double timestamp_ms, PlacementDetectorCommon::TreeId treeId,
                                   double weight) {
    const SerialExecutionQueue::WaitToken token = executor_.enqueueWork(
        kInsertTaskTag,
        [this, placement, timestamp_ms, treeId, weight] {
            // The vote goes in first because UNLOCKED and LOCKED weigh the buffer, not the weight
            // argument.
            buffer.add(IntTimeWeight(placement, timestamp_ms, static_cast<float>(weight)));
            if (state) state->update(placement, timestamp_ms, treeId, weight);
        },
        SerialExecutionQueue::CRITICAL);
    // A switch is written inside the task, so the value returned below already reflects this vote;
    // the state change and its event may still be pending.
    token.waitUntilFinished();
    return bufferPlacement.load();
}

void PlacementBufferManager::changeState(IPlacementBufferState::PlacementBufferState newState) {
    executor_.enqueueWork(
        kChangeStateTaskTag,
        [this, newState] {
            const int inForce = bufferPlacement.load();
            const int seen = buffer.empty() ? 0 : buffer.back().getId();
            debugLog.d(
                "%s inChangeState, transition to %s state, current placement: %i, after seeing placement: %i",
                kLogTag, stateName(newState), inForce, seen);
            replaceState(newState);
            // Must follow `replaceState`, since it fills the new object with the manager's votes
            // and the time from which READY counts its wait.
            if (newState == IPlacementBufferState::READY) state->resetState();
            // Sent for each queued transition, even with an unchanged placement, as from UNLOCKED
            // to LOCKED. The time is wall time, not the vote's.
            auto change = std::make_shared<const PlacementChange>(
                TimeHelper::unixTime_ms(), static_cast<PoseTracker::PhonePlacement>(inForce));
            if (IPlacementChangeListener* listener = placementChangeListener.load()) {
                listener->onPlacementChange(change);
            }
        },
        SerialExecutionQueue::CRITICAL);
}

PlacementConfidence PlacementBufferManager::getPlacementConfidence() {
    std::optional<PlacementConfidence> answer = executor_.enqueueAndWait(kConfidenceQueryTaskTag, [this] {
        PlacementConfidence confidence;
        confidence.placement = static_cast<PoseTracker::PhonePlacement>(bufferPlacement.load());
        confidence.bufferState = getBufferState();
        // Weighs the manager's votes. READY trims only its own copy, so the answer can then
        // include votes older than its 3 s window.
        const VoteShares shares = computeShares(buffer);
        for (const auto& [code, share] : shares.table) confidence.confidenceMap[code] = share;
        confidence.confidence = shares.of(bufferPlacement.load());
        return confidence;
    });
    return answer ? *answer : PlacementConfidence();
}

IPlacementBufferState::PlacementBufferState PlacementBufferManager::getBufferState() const {
    return static_cast<IPlacementBufferState::PlacementBufferState>(stateKind_.load());
}

void PlacementBufferManager::setPlacementChangeListener(IPlacementChangeListener* listener) {
    placementChangeListener = listener;
}

void PlacementBufferManager::onPoseChange(std::shared_ptr<const PoseChange> poseChange) {
    if (!poseChange) return;
    executor_.enqueueWork(
        kPoseChangeTaskTag,
        [this, poseChange] {
            if (!poseChange->getDeltaGyroChange()) return;
            debugLog.d("%s onPoseChange, transitioned to READY detecting pose change event", kLogTag);
            // Without `resetState`, votes cast before the pose change do not count in READY. The
            // old placement stays in force for now, but a first vote of positive weight for
            // another one has share 1 and takes over at once.
            replaceState(IPlacementBufferState::READY);
        },
        SerialExecutionQueue::CRITICAL);
}

void PlacementBufferManager::debugState(IPlacementBufferState::PlacementBufferState state, int placement) {
    const std::string text = std::string(",placement change: ,") + stateName(state) + " , - ," +
                             PoseTracker::getPhonePlacementName(placement);
    // Passed as an argument, so a percent sign in the text is not read as a format.
    debugLog.d("%s", text.c_str());
    if (DeveloperParams::toast_phone_placement) DeveloperManager::getInstance()->onToastMessage(text);
}

}  // namespace VelnoraCpp
