#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/data-processing/dead-reckoning/phone-placement/OnPoseChangeListener.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementConfidence.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementDetectorCommon.h"
#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/IPlacementBufferState.h"
#include "engine/utils/data-structures/CircularBuffer.h"
#include "engine/utils/data-types/IntTimeWeight.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class IPlacementChangeListener;

// Turns the placement classifier's stream of tree votes into a stable placement with hysteresis. It keeps
// the last 100 votes (placement code, time in ms, weight) and a state machine decides how long a stretch
// of votes counts and how strong a majority it takes to change the placement: UNLOCKED follows the votes
// of the last 6 s, LOCKED holds an established placement against the votes of the last 9 s, READY
// decides quickly from the votes of the last 3 s. Every change of state reports the placement then in
// force to the placement-change listener.
//
// Threads: all votes, shares and states live on the buffer's own queue. `insert` and
// `getPlacementConfidence` block their caller until the queue has run them; the listener is called on
// the queue. `getBufferPlacement` and `getBufferState` read atomics and may be called from any thread.
class PlacementBufferManager : public OnPoseChangeListener, public virtual IBeingDestroyed {
  public:
    static constexpr char kLogTag[] = "PlacementBufferManager:";

    // A buffer in UNLOCKED with placement UNKNOWN. A switch takes a share above 1 - 1/(ratio + 1), or
    // `dominanceRatio` times the share of a rival; a ratio that is not a positive finite number is logged
    // and replaced by 3.
    explicit PlacementBufferManager(double dominanceRatio);
    // Stops the queue, discarding pending tasks (a blocked `insert` returns), then drops the state and the
    // votes.
    ~PlacementBufferManager() override;

    PlacementBufferManager(const PlacementBufferManager&) = delete;
    PlacementBufferManager& operator=(const PlacementBufferManager&) = delete;

    bool isBeingDestroyed() const override { return beingDestroyed.load(); }

    // A change with a gyro delta moves the buffer to a fresh READY state (no event); one without a delta
    // changes nothing. Returns at once.
    void onPoseChange(std::shared_ptr<const PoseChange> poseChange) override;

    // Replaces the state by a fresh UNLOCKED one. Returns at once.
    void init();
    // READY with no votes and placement UNKNOWN, without an event. Returns at once.
    void reset();
    // Adds one vote and lets the state examine it; returns the placement in force once that has run (as
    // it stands when the queue no longer runs tasks). A transition the vote causes takes effect before
    // the next vote is examined.
    int insert(int placement, double timestamp_ms, PlacementDetectorCommon::TreeId treeId, double weight);
    // Queues a move to `newState`, which reports the placement in force as a PlacementChange. The states
    // call it from inside `insert`.
    void changeState(IPlacementBufferState::PlacementBufferState newState);
    // The placement in force, the state and the share of the buffered vote weight per placement (over all
    // held votes). Blocks until the queue has answered; a default confidence when it cannot.
    PlacementConfidence getPlacementConfidence();
    // The placement code in force.
    int getBufferPlacement() const { return bufferPlacement.load(); }
    // The current state; READY once the state has been dropped.
    IPlacementBufferState::PlacementBufferState getBufferState() const;
    // The receiver of placement changes (borrowed; null detaches). Set it before votes arrive.
    void setPlacementChangeListener(IPlacementChangeListener* listener);

    // Logs ",placement change: ," with the state's and the placement's names at debug level and, with
    // DeveloperParams::toast_phone_placement, shows it as a developer toast.
    static void debugState(IPlacementBufferState::PlacementBufferState state, int placement);

    // A share above this decides a switch.
    double getMinShare() const { return minShare; }
    // A share above this locks: 1.2 x getMinShare() in doubles (0.8999999999999999 for a ratio of 3).
    double getLockShare() const { return lockShare; }

  private:
    friend class PlacementBufferStateUnlocked;
    friend class PlacementBufferStateLocked;
    friend class PlacementBufferStateReady;

    // The weighted shares of the placements of one vote buffer.
    struct VoteShares {
        // (placement, share) in the order of each placement's oldest vote.
        std::vector<std::pair<int, double>> table;
        // The largest share (first met on a tie), and the largest among the others (best itself when
        // the buffer holds one placement only); placement 0 with share 0 for an empty buffer.
        int best = 0;
        double bestShare = 0.0;
        int runnerUp = 0;
        double runnerUpShare = 0.0;

        // The share of `placement`, 0 without votes.
        double of(int placement) const;
    };

    // Shares of `votes`; all 0 when the summed weight is not a positive finite number.
    static VoteShares computeShares(const CircularBuffer<IntTimeWeight>& votes);
    // Drops votes from the front while the newest vote is more than `window_ms` younger, then returns
    // the shares of the votes left.
    static VoteShares sharesWithin(CircularBuffer<IntTimeWeight>& votes, double window_ms);
    // When the shares call for a switch away from the placement in force, makes their best placement the
    // one in force and returns true.
    bool switchIfOutvoted(const VoteShares& shares);
    // Installs a new state object of `kind` (queue only).
    void replaceState(IPlacementBufferState::PlacementBufferState kind);

    const int32_t bufferCapacity = 100;
    const double dominanceRatio;
    const double minShare;
    const double lockShare;

    // Queue only: the state object and the votes, oldest first.
    std::unique_ptr<IPlacementBufferState> state;
    CircularBuffer<IntTimeWeight> buffer;
    // Written on the queue, read from any thread.
    std::atomic<int> bufferPlacement{0};
    std::atomic<int32_t> stateKind_{IPlacementBufferState::UNLOCKED};
    std::atomic<IPlacementChangeListener*> placementChangeListener{nullptr};
    std::atomic<bool> beingDestroyed{false};

    // Last, so that it is built after the members its tasks use.
    SerialExecutionQueue executor_{kLogTag};
};

}  // namespace VelnoraCpp
