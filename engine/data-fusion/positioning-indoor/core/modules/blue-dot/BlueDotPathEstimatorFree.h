#pragma once

#include <memory>
#include <optional>

#include "engine/core/params/PredictedPathParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimator.h"

namespace VelnoraCpp {

class IZone;
class PredictedPath;

// The free estimator (mode 0): predicts a short path ahead of the user from the smoothed heading and
// the map's obstacles, and recalculates it when it gets old, the heading turns or the user leaves it.
// Paths are made through the IPathFollowing that routing installs. Not thread-safe: the path-estimation
// manager serialises every call.
class BlueDotPathEstimatorFree : public BlueDotPathEstimator {
  public:
    static constexpr char kLogTag[] = "BlueDotPathEstimatorFree:";

    // `heading` (radians) is the heading the first path is taken to be made with.
    BlueDotPathEstimatorFree(IPathUpdateListener* listener, std::optional<float> heading);
    ~BlueDotPathEstimatorFree() override;

    // False unless a path of two or more points exists and both headings are known; then true while the
    // path is young, else false when it is old, the heading turned, the user left it or travelled most
    // of it.
    bool isCurPathValid(const IPosition& position, const std::optional<float>& heading) const override;
    // A new path when the current one is not valid, else the current one with the user's index; null
    // without predicted-path parameters or when no path is found.
    std::shared_ptr<PathUpdateEvent> getPathUpdate(const IPosition& position,
                                                   const std::optional<float>& heading) override;
    // 0.
    int32_t getMode() const override { return 0; }

    // The parameters of the zone's building floor, the defaults outside buildings while property
    // predictive motion is on, else null. The pointer lives as long as the map data or this estimator.
    const PredictedPathParams* getPredictedPathParams(const IZone& zone) const;

  private:
    // A new predicted path from the position along the heading, or null: the straight strategy.
    std::shared_ptr<const IPath> calculateNewPath(const IPosition& position,
                                                  const std::optional<float>& heading);
    // A straight, smoothed path to the furthest line-of-sight point along the heading, or null.
    std::shared_ptr<const IPath> calculateNewPath_straightOnly(const IPosition& position,
                                                               const std::optional<float>& heading);
    // A smoothed path along the line of sight or around the first obstacle, or null when the trace fails
    // or starts more than 2 map units from the position. Not chosen by calculateNewPath.
    std::shared_ptr<const IPath> calculateNewPath_obstacleAvoid(const IPosition& position,
                                                                const std::optional<float>& heading);
    // What both strategies check first: a heading and parameters for the position (null otherwise,
    // logged); sets `realToMap` and moves the line-of-sight search to the position's floor.
    const PredictedPathParams* prepareSearch(const IPosition& position, const std::optional<float>& heading,
                                             float& realToMap);

    float max_path_age_ms_ = 20000.0F;
    float min_path_age_ms_ = 1000.0F;
    float max_heading_change_rad_ = 0.34906584F;
    std::optional<float> path_heading_;
    std::shared_ptr<const IPath> cur_path_;
    int32_t cur_path_idx_ = 0;
    double path_calc_time_ms_ = 0.0;
    PredictedPathParams default_predicted_path_params_;
    std::unique_ptr<PredictedPath> predicted_path_;
};

}  // namespace VelnoraCpp
