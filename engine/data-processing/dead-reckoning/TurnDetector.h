#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/dead-reckoning/phone-placement/IPlacementChangeListener.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class OnTurnDetectedListener;
class Step;
class Turn;

// Finds turns in the walked path from the per-step gyro heading changes. It keeps the steps since the last
// reported turn, smooths their heading changes over three steps, cuts them into runs of one turning
// direction and turns runs of two or more steps adding up to at least 30° into turn events (a run over
// 180° is split at every 90°). Once steps follow a turn's last turning step, the turn is reported; while
// it is under way the motion type is TURN_MOTION, otherwise STRAIGHT_MOTION, and UNKNOWN_MOTION after a
// placement change.
//
// Threads: steps and placement changes are copied into tasks on the detector's own queue; the listener
// is called from that queue. Steps that can no longer belong to a turn are dropped, so the list stays
// short on a long straight walk.
class TurnDetector : private RealTimeStepListener, private IPlacementChangeListener {
  public:
    static constexpr char kLogTag[] = "TurnDetector:";

    enum MotionType : int32_t {
        UNKNOWN_MOTION = 0,
        STRAIGHT_MOTION = 1,
        TURN_MOTION = 2,
    };

    // One turning part found in the steps.
    struct TurnEvent {
        struct Point {
            float x = 0.0F;
            float y = 0.0F;
        };
        // P0 = (0, 0); P1 = (sin c, cos c) with c the cumulative rotation at the midpoint; P2 = (sin r,
        // cos r) with r the rotation.
        Point points[3];
        // Indices into the step list of the event's steps, in order.
        std::vector<int32_t> stepIndices;
        // Steps before and after the midpoint.
        int32_t segmentStepCounts[2] = {0, 0};
        // Degrees: the summed smoothed heading change.
        float rotation = 0.0F;
    };

    // Registers on the hub's step channel (as step listener) and placement channel (as placement
    // listener) when they are given; both must outlive the detector.
    TurnDetector(Observable<RealTimeStepListener>* stepChannel,
                 Observable<IPlacementChangeListener>* placementChannel);
    // Unregisters, then stops the queue, dropping pending tasks.
    ~TurnDetector() override;
    TurnDetector(const TurnDetector&) = delete;
    TurnDetector& operator=(const TurnDetector&) = delete;

    bool isBeingDestroyed() const override { return is_being_destroyed_.load(); }

    // Stores the receiver of turns and motion types directly (borrowed; may be null).
    void setOnTurnDetectedListener(OnTurnDetectedListener* listener);

    // The turn events over `steps`, with a smoothing window of `window` steps (3 in the detector).
    static std::vector<TurnEvent> turnDetection(const std::vector<std::shared_ptr<const Step>>& steps,
                                                int32_t window = 3);
    // 1 for a positive value, −1 for a negative one, 0 for zero.
    static int32_t sign(double value);
    // "STRAIGHT_MOTION", "TURN_MOTION", "UNKNOWN_MOTION" for any other value.
    static std::string debugMotionType(MotionType motionType);

    // The number of steps the detector holds now, after the tasks posted so far (0 when the queue no
    // longer runs).
    size_t getNumBufferedSteps();

  private:
    void onRealTimeStep(std::shared_ptr<const Step> step) override;
    void onPlacementChange(std::shared_ptr<const PlacementChange> change) override;

    void isTurningOrHasTurned();
    // Drops the steps before the search's open run (see the .cpp).
    void dropStepsOutsideTurns(size_t openRunStart, int32_t openRunSign);
    void notifyMotionTypeChange(MotionType motionType);
    void notifyTurnDetected(const std::shared_ptr<const Turn>& turn);

    // The members below `turn_listener_` are touched only by tasks on `executor_`.
    std::atomic<OnTurnDetectedListener*> turn_listener_{nullptr};
    Observable<RealTimeStepListener>* stepChannel_;
    Observable<IPlacementChangeListener>* placementChannel_;
    MotionType motion_type_ = STRAIGHT_MOTION;
    std::vector<std::shared_ptr<const Step>> steps_;
    std::atomic<bool> is_being_destroyed_{false};
    // Declared last: built after, and stopped before, the state its tasks use.
    SerialExecutionQueue executor_;
};

}  // namespace VelnoraCpp
