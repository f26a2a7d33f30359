/*
 * Holds the state the blue-dot modes share and moves a dot along a path by one step. The
 * constructor and onPathUpdate replace path, index and threshold together, so the three belong to
 * the same event. The step motion is static and changes the position and index it is given.
 */
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessing.h"

#include <cmath>

#include "engine/core/Current.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimator.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathHook.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/IPathFollowing.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"
#include "engine/utils/helpers/MathCalc.h"

namespace VelnoraCpp {

BlueDotProcessing::BlueDotProcessing(const IPosition& position, std::shared_ptr<const PathUpdateEvent> event)
    : position_(Position::clonePtr(position)),
      path_(event ? event->path : nullptr),
      path_idx_(event ? event->startIdx : 0) {
    updatePredictiveMotionTh(event);
}

BlueDotProcessing::~BlueDotProcessing() = default;

void BlueDotProcessing::onPathUpdate(std::shared_ptr<const PathUpdateEvent> event) {
    path_ = event ? event->path : nullptr;
    path_idx_ = event ? event->startIdx : 0;
    updatePredictiveMotionTh(event);
}

void BlueDotProcessing::processFloorChange(const FloorChange& /*floorChange*/) {}

void BlueDotProcessing::updatePredictiveMotionTh(std::shared_ptr<const PathUpdateEvent> event) {
    // Read once, so the null test and the call below use the same pointer even if another thread
    // installs a different one in between.
    const IPathFollowing* following = BlueDotPathHook::get();
    if (event && event->path && event->path->getPathType() == IPath::ROUTE && following != nullptr) {
        predictive_motion_th_ = following->getRecalculateRouteTh(*event->path);
    } else {
        predictive_motion_th_ = kDefaultPredictiveMotionTh;
    }
}

void BlueDotProcessing::processPredictiveMotionStep(const Step& step, const IPath& path, Position& position,
                                                    int32_t& pathIdx, const std::string& /*tag*/,
                                                    float stepLengthRatio) {
    const std::vector<Mercator>& points = path.getPath();
    // Snapping first puts the dot on the path, where the walk below starts; a step of length zero
    // still snaps.
    const std::shared_ptr<Mercator> snapped = MathCalc::projPointOntoLineSegments(position, points);
    position.setX(snapped->getX());
    position.setY(snapped->getY());
    pathIdx = BlueDotPathEstimator::getSmoothPathCurveIdxFromSnappedPoint(path, position, pathIdx);
    if (pathIdx < 0 || static_cast<size_t>(pathIdx) >= points.size()) return;

    float remaining = step.stepLength * stepLengthRatio * Current::real_to_map_scf.load();
    // Spends the step segment by segment: with 5 left and segments of 3 and 4 ahead, the dot goes
    // to the end of the first, then 2 into the second. A step longer than the rest of the path
    // stops at its last point.
    for (auto i = static_cast<size_t>(pathIdx); i + 1 < points.size(); ++i) {
        const Mercator from(position.getX(), position.getY());
        const Mercator& to = points[i + 1];
        const float segment = MathCalc::distance(from, to);
        if (segment < remaining) {
            remaining -= segment;
            position.setX(to.getX());
            position.setY(to.getY());
            continue;
        }
        if (remaining > 0.0F) {
            const auto dx = static_cast<float>(to.getX() - from.getX());
            const auto dy = static_cast<float>(to.getY() - from.getY());
            // The angle is taken from the y axis, hence sine for x and cosine for y: from (0, 0)
            // towards (3, 4) with 2.5 left, the dot lands on (1.5, 2).
            const float angle = std::atan2(dx, dy);
            position.setX(from.getX() + static_cast<double>(remaining * std::sin(angle)));
            position.setY(from.getY() + static_cast<double>(remaining * std::cos(angle)));
            pathIdx = static_cast<int32_t>(i);
        }
        return;
    }
}

}  // namespace VelnoraCpp
