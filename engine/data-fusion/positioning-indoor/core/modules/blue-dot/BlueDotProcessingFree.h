#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessing.h"

namespace VelnoraCpp {

// The blue-dot processor of mode 0: the dot follows the fused estimates as they come. It proposes
// predictive mode (1) when a path lies within the threshold of an accurate enough estimate. Used only
// from the blue-dot manager's serial queue.
class BlueDotProcessingFree : public BlueDotProcessing {
  public:
    static constexpr char kLogTag[] = "BlueDotProcessingFree:";

    BlueDotProcessingFree(const IPosition& position, std::shared_ptr<const PathUpdateEvent> event);
    ~BlueDotProcessingFree() override = default;

    // 0 to stay free, 1 when the position follows the path (`floorChangeValid` is not used).
    int32_t checkForStateChange(const IPosition& position, bool checkAccuracy,
                                bool floorChangeValid) override;
    // Nothing: a free dot does not move by steps.
    void processStep(std::shared_ptr<const Step> step) override;
    // The dot becomes a copy of `position` (a null position changes nothing); without a path the path
    // index is reset to 0.
    void processPositionUpdate(const std::shared_ptr<IPosition>& position) override;
    int32_t getMode() override { return 0; }
    std::string getDebugName() const override { return kLogTag; }

    // Whether free mode goes on: true without a path, for an index outside the path, for a position
    // farther than `threshold` (real metres) from the polyline of the points from `pathIdx` on, or, with
    // `checkAccuracy`, for an accuracy above `threshold`.
    static bool isStateValid(std::shared_ptr<const IPath> path, const IPosition& position, bool checkAccuracy,
                             int32_t pathIdx, float threshold);
};

}  // namespace VelnoraCpp
