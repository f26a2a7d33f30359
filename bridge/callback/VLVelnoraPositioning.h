#pragma once

// The bridge's receiver of the blue dot: turns each engine position into the SDK's `VLPosition`, keeps
// a transformed copy of the latest one (VLPositionCopyTransform) and hands the events to the SDK's
// positioning entries (BridgeVelnoraCoreSyncApiPositioning).
//
// - Position and animation events leave the engine thread at once: each is queued on this adapter's own
//   serial queue, so they reach the SDK one at a time and in the order the engine raised them, and the
//   kept copy always belongs to the latest event. Each task holds its own reference to the engine
//   position.
// - Visibility is forwarded on the calling thread, once per change: the flag is switched with one
//   compare-and-swap, so concurrent callers forward each change once. It starts false, so the SDK first
//   hears of visibility when the blue dot first becomes visible.
// - Positions are logged at verbose level only (off by default).
//
// Destroying the adapter first hands up the events still queued.

#include <memory>

#include "bridge/data/VLCurrent.h"
#include "bridge/support/AtomicBoolean.h"
#include "engine/swig-bridge/PositioningCallback.h"
#include "platform/DispatchQueue.h"

namespace Velnora {

class VLVelnoraPositioning : public VelnoraCpp::PositioningCallback {
  public:
    VLVelnoraPositioning();
    ~VLVelnoraPositioning() override;

    VLVelnoraPositioning(const VLVelnoraPositioning&) = delete;
    VLVelnoraPositioning& operator=(const VLVelnoraPositioning&) = delete;

    // Queues the hand-over of `position` (and of its live-location post while that setting is on) and
    // returns; an empty position is logged as an error and dropped.
    void onPositionChange(std::shared_ptr<VelnoraCpp::Position> position) override;
    // Queues the hand-over of one animation frame and returns. The SDK's position carries variances 0;
    // the kept copy carries the engine's. An empty position is logged as an error and dropped.
    void onPositionAnimationEvent(std::shared_ptr<VelnoraCpp::Position> position,
                                  bool animationBegins) override;
    // Forwards `visible` when it differs from the last value forwarded.
    void setPositionVisibility(bool visible) override;

    // What the adapter keeps: `encrypted()` is the transformed copy of the latest position handed up, or
    // null before the first. Never null itself.
    const std::shared_ptr<VLCurrent>& currentState() const { return currentState_; }
    // The last visibility forwarded. Never null.
    const std::shared_ptr<AtomicBoolean>& visibilityFlag() const { return visibilityFlag_; }

    // Blocks until every event queued so far has been handed up. Not to be called from the SDK's
    // positioning entries themselves.
    void waitIdle();

  private:
    const std::shared_ptr<VLCurrent> currentState_;
    const std::shared_ptr<AtomicBoolean> visibilityFlag_;
    // Declared last, so that it is destroyed (running its pending tasks) while the members above live.
    DispatchQueue queue_;
};

}  // namespace Velnora
