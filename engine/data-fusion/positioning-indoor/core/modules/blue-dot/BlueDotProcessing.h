#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/IPathUpdateListener.h"

namespace VelnoraCpp {

class FloorChange;
class IPath;
class PathUpdateEvent;
class Step;

// The common base of the blue-dot processors. The blue-dot manager owns one processor at a time, hands
// it every fused estimate, step, path update and floor-change event, asks it after each whether another
// mode should take over, and reads its position as the candidate blue dot. Modes: 0 free
// (BlueDotProcessingFree), 1 predictive (BlueDotProcessingPredictive), 2 transition
// (BlueDotProcessingTransition).
//
// Distances on the map are map metres; thresholds and accuracies are real metres (a map distance times
// `Current::map_to_real_scf`). Used only from the blue-dot manager's serial queue; holds no lock.
class BlueDotProcessing : public IPathUpdateListener {
  public:
    // The dot starts as a copy of `position`; the path and its start index come from `event` (none
    // without an event).
    BlueDotProcessing(const IPosition& position, std::shared_ptr<const PathUpdateEvent> event);
    ~BlueDotProcessing() override;

    BlueDotProcessing(const BlueDotProcessing&) = delete;
    BlueDotProcessing& operator=(const BlueDotProcessing&) = delete;

    // Takes the event's path and start index (none and 0 for a null event) and the threshold that goes
    // with the path's type. The dot is not moved.
    void onPathUpdate(std::shared_ptr<const PathUpdateEvent> event) override;
    // The mode that should process from now on (0, 1 or 2); the processor's own mode means it stays.
    virtual int32_t checkForStateChange(const IPosition& position, bool checkAccuracy,
                                        bool floorChangeValid) = 0;
    // A step of the user.
    virtual void processStep(std::shared_ptr<const Step> step) = 0;
    // A detected floor change or the end of one; nothing here.
    virtual void processFloorChange(const FloorChange& floorChange);
    // A new position to follow.
    virtual void processPositionUpdate(const std::shared_ptr<IPosition>& position) = 0;
    // The mode number.
    virtual int32_t getMode() = 0;
    // A copy of the class's log tag.
    virtual std::string getDebugName() const = 0;

    // The candidate blue dot; may be null (only a transition processor that found no transition).
    std::shared_ptr<Position> getPosition() const { return position_; }
    // Whether a path is held.
    bool hasPath() const { return path_ != nullptr; }
    // The threshold (real metres) for following the event's path: routing's route recalculation threshold
    // of the path's zone for a route path (IPathFollowing), else 10 m.
    void updatePredictiveMotionTh(std::shared_ptr<const PathUpdateEvent> event);

    // Moves `position` along `path` by the step's length times `stepLengthRatio` and updates `pathIdx`
    // to the segment that holds it; the position ends on the path.
    static void processPredictiveMotionStep(const Step& step, const IPath& path, Position& position,
                                            int32_t& pathIdx, const std::string& tag, float stepLengthRatio);

  protected:
    // Threshold without a route path (real metres).
    static constexpr float kDefaultPredictiveMotionTh = 10.0F;

    std::shared_ptr<Position> position_;
    std::shared_ptr<const IPath> path_;
    // Index into the path's points of the start of the segment that holds the dot.
    int32_t path_idx_ = 0;
    // Real metres: how close to the path a position must be to count as following it.
    float predictive_motion_th_ = kDefaultPredictiveMotionTh;
    // Real metres: how far ahead on the path an estimate must project for the dot to jump to it.
    float jump_fwd_th_ = 3.0F;
    // Milliseconds: the longest floor transition before its end is reported.
    float transition_max_duration_ms_ = 60000.0F;
    // Milliseconds after a transition's end until the transition processor gives up.
    float transition_exit_timeout_ms_ = 10000.0F;
    // Real metres: the accuracy of a dot held on a transition.
    float transition_node_accuracy_ = 5.0F;
    // Real metres: the accuracy of a dot put on a transition's exit on the next floor.
    float next_floor_accuracy_ = 2.0F;
};

}  // namespace VelnoraCpp
