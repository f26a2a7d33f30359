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
    float getMaxLineOfSightSearchDistance() const { return max_line_of_sight_search_distance_; }
    float getMinLineOfSightSearchDistance() const { return min_line_of_sight_search_distance_; }
    // Clearance kept from obstacles along the line of sight, metres.
    float getLineOfSightBufferToObstacle() const { return line_of_sight_buffer_to_obstacle_; }
    // Share of the path travelled after which it is recalculated.
    float getRecalcByPercentTravelled() const { return recalc_by_percent_travelled_; }
    // Distance from the path after which it is recalculated, metres.
    float getRecalcByPositionDistance() const { return recalc_by_position_distance_; }

  private:
    bool enabled_;
    float max_line_of_sight_search_distance_;
    float min_line_of_sight_search_distance_;
    float line_of_sight_buffer_to_obstacle_;
    float recalc_by_percent_travelled_;
    float recalc_by_position_distance_;
};

}  // namespace VelnoraCpp
