/*
 * Moves the dot along a path by steps and lets the fused estimates correct its pace.
 * processPositionUpdate compares an estimate with the dot and the rest of the path and stores a
 * ratio; the next processStep multiplies the step length by it, so an estimate changes the dot's
 * place directly only through a jump. checkForStateChange ends the mode through isStateValid,
 * which measures with distanceToPath, and puts the dot back on the path when the estimate's floor
 * differs.
 */
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessingPredictive.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimator.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// An estimate closer than this (real metres) to the start of the rest of the path projects behind the
// dot.
constexpr float kBehindDistance = 0.1F;
// Above zero, so a dot ahead of the estimates still creeps forward with each step.
constexpr float kMinStepRatio = 0.1F;
constexpr float kMaxStepRatio = 1.5F;

}  // namespace

BlueDotProcessingPredictive::BlueDotProcessingPredictive(const IPosition& position,
                                                         std::shared_ptr<const PathUpdateEvent> event)
    : BlueDotProcessing(position, std::move(event)) {
    debugLog.v("%s constructor", kLogTag);
    debugLog.v("BlueDotManager: processing state change -> %s", kLogTag);
}

int32_t BlueDotProcessingPredictive::checkForStateChange(const IPosition& position, bool checkAccuracy,
                                                         bool /*floorChangeValid*/) {
    if (!path_) {
        debugLog.d("%s No path is specified, revert to free mode", kLogTag);
        return 0;
    }
    if (!isStateValid(path_, position, checkAccuracy, path_idx_, predictive_motion_th_, true)) return 0;
    if (position_ && position_->getFloorId() == position.getFloorId()) return 1;
    // A floor change, or no dot yet: the dot starts on the path point where the user is.
    position_ = Position::clonePtr(position);
    // The clone brings the estimate's floor, while the coordinates come from the path point at the
    // index. With an index outside the path the dot keeps the estimate's coordinates.
    const std::vector<Mercator>& points = path_->getPath();
    if (path_idx_ >= 0 && static_cast<size_t>(path_idx_) < points.size()) {
        position_->setX(points[path_idx_].getX());
        position_->setY(points[path_idx_].getY());
    }
    debugLog.d("%s Floor Change to id: %d, smoothIdx: %d", kLogTag, position_->getFloorId(), path_idx_);
    return 1;
}

void BlueDotProcessingPredictive::processStep(std::shared_ptr<const Step> step) {
    if (!path_ || !step || !position_) return;
    processPredictiveMotionStep(*step, *path_, *position_, path_idx_, kLogTag, step_length_move_ratio_);
}

void BlueDotProcessingPredictive::processPositionUpdate(const std::shared_ptr<IPosition>& position) {
    if (!position || !path_ || !position_) return;
    // A non-finite value would otherwise reach the dot's accuracy, which is computed from all
    // three.
    if (!std::isfinite(position->getX()) || !std::isfinite(position->getY()) ||
        !std::isfinite(position->getAccuracy())) {
        debugLog.d("%s estimate skipped: a coordinate or the accuracy is not a finite number", kLogTag);
        return;
    }
    const std::vector<Mercator>& points = path_->getPath();
    if (points.empty()) return;
    // A path index beyond the path (a processor built from a fresh path update may see an estimate
    // before any state check) reads the rest of the path from its last point.
    const auto last = static_cast<int32_t>(points.size() - 1);
    const int32_t from = std::clamp(path_idx_, 0, last);
    const std::vector<Mercator> rest(points.begin() + from, points.end());
    const std::shared_ptr<Mercator> proj = MathCalc::projPointOntoLineSegments(*position, rest);

    const float mapToReal = Current::map_to_real_scf.load();
    const float dFusedToProj = MathCalc::distance(*position, *proj) * mapToReal;
    // Measured in a straight line from the path point at the index, not from the dot.
    const float dProjToRest = MathCalc::distance(*proj, rest.front()) * mapToReal;
    const float dToDot = MathCalc::distance(*position, *position_) * mapToReal;
    // Grows from 0 at the dot to 1 at the threshold: 4 m away with a threshold of 10 gives 0.4,
    // which becomes a step ratio of 0.6 when the estimate is behind and 1.4 when it is ahead.
    const float ratio = std::min(1.0F, dToDot / predictive_motion_th_);

    if (dProjToRest < kBehindDistance) {
        step_length_move_ratio_ = MathCalc::clip(1.0F - ratio, kMinStepRatio, 1.0F);
        debugLog.v("%s fused_position BEHIND pos. d_pos_to_prev_pos: %.1f -> step_length_move_ratio: %.1f",
                   kLogTag, static_cast<double>(dToDot), static_cast<double>(step_length_move_ratio_));
    } else {
        // From half the threshold up to the full threshold the dot does not jump on the same floor
        // but catches up by longer steps. With a threshold of 10, an estimate 4 m from the dot may
        // move it, one at 7 m may not, and one at 12 m may again.
        const bool allowJump = dToDot < 0.5F * predictive_motion_th_ || dToDot > predictive_motion_th_;
        const bool jump =
            position->getFloorId() != position_->getFloorId() || (allowJump && dProjToRest > jump_fwd_th_);
        if (jump) {
            position_ = Position::clonePtr(*position);
            position_->setX(proj->getX());
            position_->setY(proj->getY());
            // Looked up after the coordinates are set, since the lookup takes the moved dot.
            path_idx_ =
                BlueDotPathEstimator::getSmoothPathCurveIdxFromSnappedPoint(*path_, *position_, path_idx_);
        }
        step_length_move_ratio_ = MathCalc::clip(1.0F + ratio, 1.0F, kMaxStepRatio);
        debugLog.v(
            "%s fused_position AHEAD pos. sl_ratio: %.1f. (d_pos_to_prev_pos: %.1f, predictive_motion_th_: "
            "%.1f) "
            "-> allow_jump: %s, (d_proj_pt: %.1f, jump_fwd_th: %.1f) -> jump: %s",
            kLogTag, static_cast<double>(step_length_move_ratio_), static_cast<double>(dToDot),
            static_cast<double>(predictive_motion_th_), allowJump ? "Y" : "N",
            static_cast<double>(dProjToRest), static_cast<double>(jump_fwd_th_), jump ? "Y" : "N");
    }
    // Comes last because a jump replaces the dot with a clone of the estimate. An accuracy of 4
    // and a projection 2 m away give 0.5 * 4 + 2 = 4.
    position_->setAccuracy(0.5F * position->getAccuracy() + dFusedToProj);
}

// The order of the tests matters: with `checkAccuracy`, a coarse fix in predictive mode returns
// true even if the index is outside the path, whereas for a caller in another mode it fails the
// last test. With a threshold of 10, an accuracy of 12 can keep predictive mode but cannot start
// it.
bool BlueDotProcessingPredictive::isStateValid(std::shared_ptr<const IPath> path, const IPosition& position,
                                               bool checkAccuracy, int32_t pathIdx, float threshold,
                                               bool inPredictiveMode) {
    if (!path) return false;
    // A fix too coarse to judge does not end predictive mode.
    if (inPredictiveMode && checkAccuracy && position.getAccuracy() > threshold) return true;
    const std::vector<Mercator>& points = path->getPath();
    if (pathIdx < 0 || static_cast<size_t>(pathIdx) >= points.size()) return false;
    std::vector<Mercator> rest(points.begin() + pathIdx, points.end());
    const float distance = distanceToPath(position, rest);
    // Written as a negation so that a NaN distance counts as not following.
    if (!(distance <= threshold)) return false;
    return !checkAccuracy || position.getAccuracy() <= threshold;
}

float BlueDotProcessingPredictive::distanceToPath(const IPosition& position, std::vector<Mercator>& points) {
    if (points.empty()) return 0.0F;
    float smallest = Constants::MAX_FLOAT;
    MercatorZone closest;
    // A single point has no segment, so the distance keeps its huge start value.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Mercator projected = position.projectOntoLineSegmentOrEndPoints(Line(points[i], points[i + 1]));
        const float distance = position.distance(projected);
        if (distance < smallest) {
            smallest = distance;
            closest = MercatorZone(position, projected);
        }
    }
    float penalty = 0.0F;
    const std::shared_ptr<BuildingDataUI> building =
        MapDataManager::getInstance()->getOrDownloadBuildingDataUi(position.getBuildingId());
    const std::shared_ptr<BuildingParams> params = building ? building->getBuildingParams() : nullptr;
    if (params) {
        const auto& penalties = params->getRoutingParams().getRouteLockPenalties();
        if (!penalties.empty())
            penalty = building->getDistancePenaltyWeightByLOSBuffered(position, closest, penalties);
    }
    // The map distance is scaled, the penalty is added as it is: 8 map metres at a factor of 0.75
    // plus a penalty of 2 give 8.
    return smallest * Current::map_to_real_scf.load() + penalty;
}

}  // namespace VelnoraCpp
