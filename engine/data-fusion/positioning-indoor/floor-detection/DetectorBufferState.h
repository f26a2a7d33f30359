#pragma once

#include <cstdint>
#include <string>

#include "engine/data-fusion/positioning-indoor/floor-detection/DataSources.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorUtils.h"
#include "engine/utils/math/Prob.h"

namespace VelnoraCpp {

class DetectorBufferManager;

// One state of a detector buffer's state machine (unlocked or locked). A state decides, at each update,
// whether the manager's decided id changes and which state comes next; the manager replaces the state
// object on every change. It keeps no evidence of its own: the buffers and the decided id live in the
// manager, which owns the state and outlives it.
//
// Threads: used only on the owning fusion's serial queue, like its manager.
class DetectorBufferState {
  public:
    enum BufferState : int32_t { UNLOCKED = 0, LOCKED = 1 };

    // "UNLOCKED" or "LOCKED".
    static std::string getBufferStateName(BufferState state);

    // A state of `manager` (not owned; must outlive the state).
    explicit DetectorBufferState(DetectorBufferManager* manager) : manager_(manager) {}
    DetectorBufferState(const DetectorBufferState&) = delete;
    DetectorBufferState& operator=(const DetectorBufferState&) = delete;
    virtual ~DetectorBufferState() = default;

    virtual BufferState getBufferState() const = 0;
    // Clears what the state itself keeps (nothing in the concrete states).
    virtual void resetBufferState() = 0;
    // Runs the state machine for one estimate (`id` with `prob` from `source` at `time_ms`) over the
    // manager's buffers, which already hold the estimate's item; returns the state to be in afterwards.
    virtual BufferState update(DataSources source, int32_t id, Prob prob, double time_ms) = 0;

    // For `USER_INPUT`: sets the decided id with probability 1 at `time_ms` and returns LOCKED when
    // `lockNow`, else the current state. Any other source returns the current state.
    virtual BufferState checkTransitionToManual(DataSources source, int32_t id, double time_ms, bool lockNow);
    // Switches the decided id to the map's most likely id when that is more than `ratio` times as probable
    // as the decided one (0 when the decided id is not in the map) and returns UNLOCKED; when the most
    // likely id is the decided one, refreshes its probability. An empty map changes nothing. Otherwise
    // returns the current state.
    virtual BufferState checkLocationStateChange(float ratio, const LocStateProbMap& probMap, double time_ms);
    // The current state.
    virtual BufferState checkTransitionToReady();
    // The id names of state-level traces: an empty text for every id, so ids print as numbers.
    virtual LocStateIdNameFcn getDebugIdName() const;

  protected:
    // The oldest remaining item time and the fused map of one update.
    struct UpdateView {
        double oldest_ms;
        const LocStateProbMap& probMap;
    };
    // Steps 1 to 3 of an update: trims the manager's buffers to `window_ms` at `time_ms` and fuses them
    // with the manager's weights (a trace, when on, begins with `logTag`). The map lives until the
    // manager's buffers next change.
    UpdateView prepareUpdate(float window_ms, double time_ms, const std::string& logTag);

    DetectorBufferManager* manager_;
    // Whether the per-update probability maps write the verbose trace; off in the concrete states.
    bool detailedDebug_ = false;
};

}  // namespace VelnoraCpp
