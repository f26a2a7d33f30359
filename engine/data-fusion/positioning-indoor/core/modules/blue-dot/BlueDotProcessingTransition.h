#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/models/MercatorZone.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessing.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"

namespace VelnoraCpp {

// The blue-dot processor of mode 2: created when a possible floor change starts, it puts the dot on the
// nearest floor transition (stairs, escalator, elevator, ramp) leading in the reported direction and
// holds it there, ignoring estimates and steps. A detected floor change tells it which transition is
// used and where its exit on the next floor lies; it ends when an estimate arrives on that floor (the
// dot goes to the exit), when the floor change proves invalid, or 10 s after the change ended.
//
// The dot is null when no transition lies within the building's snap distance; the manager then drops
// the processor. Used only from the blue-dot manager's serial queue.
class BlueDotProcessingTransition : public BlueDotProcessing {
  public:
    static constexpr char kLogTag[] = "BlueDotProcessingTransition:";

    // Snaps the dot to the nearest transition in `direction` within the snap distance (building
    // transitions first, then property transitions of any direction); the dot is null when none is near
    // enough, and stays at `position` when the building's data is missing.
    BlueDotProcessingTransition(const IPosition& position, std::shared_ptr<const PathUpdateEvent> event,
                                FloorChange::Direction direction);
    ~BlueDotProcessingTransition() override = default;

    // 2 to stay; otherwise the dot is moved to where the next processor starts and the answer is 1 when
    // it follows the path, else 0.
    int32_t checkForStateChange(const IPosition& position, bool checkAccuracy,
                                bool floorChangeValid) override;
    // Nothing: the dot does not move during a transition.
    void processStep(std::shared_ptr<const Step> step) override;
    // A detected floor change fixes the exit on the next floor; one of direction NO_CHANGE that is
    // stabilised marks the end of the transition.
    void processFloorChange(const FloorChange& floorChange) override;
    // Nothing: the dot does not move during a transition.
    void processPositionUpdate(const std::shared_ptr<IPosition>& position) override;
    int32_t getMode() override { return 2; }
    std::string getDebugName() const override { return kLogTag; }

    // Whether the transition goes on for `position`: on the dot's floor, or on another floor that is not
    // the exit's (false on another floor when no exit is known).
    static bool isStateValid(const IPosition& dot, const IPosition& position,
                             const std::shared_ptr<MercatorZone>& nextFloorZone);

  private:
    // Direction of the floor change.
    FloorChange::Direction direction_;
    // Unix milliseconds: when the processor was created.
    double start_time_ms_;
    // Unix milliseconds: the end of the transition (start + 60 s until the floor change reports its end).
    double end_time_ms_;
    // The exit, on the next floor, of the transition being used; null until a floor change names it.
    std::shared_ptr<MercatorZone> next_floor_zone_;
};

}  // namespace VelnoraCpp
