#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessing.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp {

// The blue-dot processor of mode 1: while the user follows a path (the predicted path ahead or the
// route segment being navigated), the dot advances along it by each step's length times a ratio that
// grows when the estimates run ahead of the dot and shrinks when they lag, and it jumps forward only
// when an estimate is clearly ahead. Used only from the blue-dot manager's serial queue.
//
// The two static tests are shared by all processors: they decide whether a position follows a path.
class BlueDotProcessingPredictive : public BlueDotProcessing {
  public:
    static constexpr char kLogTag[] = "BlueDotProcessingPredictive:";

    BlueDotProcessingPredictive(const IPosition& position, std::shared_ptr<const PathUpdateEvent> event);
    ~BlueDotProcessingPredictive() override = default;

    // 1 to stay predictive, 0 to return to free mode (`floorChangeValid` is not used).
    int32_t checkForStateChange(const IPosition& position, bool checkAccuracy,
                                bool floorChangeValid) override;
    // Advances the dot along the path by the step's length times the step ratio.
    void processStep(std::shared_ptr<const Step> step) override;
    // A fused estimate: sets the step ratio, may move the dot forward, sets the dot's accuracy. An index
    // beyond the path is clamped to its last point.
    void processPositionUpdate(const std::shared_ptr<IPosition>& position) override;
    int32_t getMode() override { return 1; }
    std::string getDebugName() const override { return kLogTag; }

    // Whether `position` follows `path` from `pathIdx` on: within `threshold` real metres of the rest of
    // it (obstacle penalty included) and, with `checkAccuracy`, accurate to `threshold`. In predictive
    // mode an estimate tested for accuracy and coarser than `threshold` counts as following.
    static bool isStateValid(std::shared_ptr<const IPath> path, const IPosition& position, bool checkAccuracy,
                             int32_t pathIdx, float threshold, bool inPredictiveMode);
    // The distance (real metres) from `position` to the polyline `points` plus the building's route-lock
    // penalty for the line to the closest point; 0 for no points, the largest float for a single point.
    static float distanceToPath(const IPosition& position, std::vector<Mercator>& points);

  private:
    // Factor applied to each step's length; kept in [0.1, 1.5].
    float step_length_move_ratio_ = 1.0F;
};

}  // namespace VelnoraCpp
