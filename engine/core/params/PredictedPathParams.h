#pragma once

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The predicted path of the blue dot: the path ahead of the user along the line of sight, and when it is
// recalculated. A value type.
class PredictedPathParams {
  public:
    // Disabled; line of sight searched from 5 to 20 m with 1 m clearance; recalculated after 70 % of the
    // path or 15 m away from it. The free-path estimator uses it where no building value applies.
    PredictedPathParams();
    // The message's values; enabled through BuildingParams::doesOsProcessingTypeMatch.
    explicit PredictedPathParams(const PositioningProto::PredictedPathParams& message);
    virtual ~PredictedPathParams() = default;

    bool isEnabled() const { return enabled_; }
    // Longest and shortest line-of-sight search distance, metres.
    float getMaxLineOfSightSearchDistance() const { return maxLineOfSightSearchDistance_; }
    float getMinLineOfSightSearchDistance() const { return minLineOfSightSearchDistance_; }
    // Clearance kept from obstacles along the line of sight, metres.
    float getLineOfSightBufferToObstacle() const { return lineOfSightBufferToObstacle_; }
    // Share of the path travelled after which it is recalculated.
    float getRecalcByPercentTravelled() const { return recalcByPercentTravelled_; }
    // Distance from the path after which it is recalculated, metres.
    float getRecalcByPositionDistance() const { return recalcByPositionDistance_; }

  private:
    bool enabled_;
    float maxLineOfSightSearchDistance_;
    float minLineOfSightSearchDistance_;
    float lineOfSightBufferToObstacle_;
    float recalcByPercentTravelled_;
    float recalcByPositionDistance_;
};

}  // namespace VelnoraCpp
