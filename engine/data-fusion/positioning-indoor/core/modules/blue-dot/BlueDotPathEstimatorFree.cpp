/*
 * Predicts a path ahead of a user who follows no route, and keeps it until age, heading, distance
 * or progress rules it out. getPathUpdate first needs parameters for the zone, then asks
 * isCurPathValid, and either moves the index along the stored path or has a new one calculated. A
 * calculation runs through prepareSearch, a search in the predicted path and smoothing by the
 * installed path following. The path, its heading, its time and its index are replaced together,
 * since the validity check compares them with the present state.
 */
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimatorFree.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathHook.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/IPathFollowing.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/PredictedPath.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

constexpr float kRadToDeg = 57.295776F;
// Spacing of the predicted paths' points, real metres, and the corner look-ahead of a straight and of a
// traced path.
constexpr float kSmoothingSpacingReal = 0.1F;
constexpr int kStraightLookAhead = 20;
constexpr int kTracedLookAhead = 10;
// Map units within which a traced path must start at the user for it to be used.
constexpr float kMaxTraceStartOffMap = 2.0F;

// A PREDICTION path of the zone through `line` smoothed at `spacing` map metres with that look-ahead, or
// null without the path following that routing installs, or when the points do not make a path:
// parameters with line-of-sight distances of 0 (map data without them) give a path of one point, which
// nothing could follow. That is a property of the map data, met on every estimate there, so it is logged
// verbosely.
std::shared_ptr<const IPath> makePredictionPath(const IZone& zone, const std::vector<Mercator>& line,
                                                float spacing, int32_t lookAhead) {
    const IPathFollowing* following = BlueDotPathHook::get();
    if (following == nullptr) return nullptr;
    std::vector<Mercator> points = following->smoothPath(line, spacing, lookAhead);
    if (points.size() < 2) {
        debugLog.v("%s a predicted path of %zu points is dropped", BlueDotPathEstimatorFree::kLogTag,
                   points.size());
        return nullptr;
    }
    return following->makePath(zone, IPath::PREDICTION, std::move(points));
}

}  // namespace

BlueDotPathEstimatorFree::BlueDotPathEstimatorFree(IPathUpdateListener* listener,
                                                   std::optional<float> heading)
    : BlueDotPathEstimator(listener), path_heading_(heading) {
    debugLog.v("%s constructor", kLogTag);
}

// Defined here because the header only forward-declares PredictedPath, and the unique_ptr needs
// the complete type to delete it.
BlueDotPathEstimatorFree::~BlueDotPathEstimatorFree() = default;

// Null switches prediction off for the zone. A building whose data or parameters are not cached
// also gives null and does not fall back to the defaults, which are meant for zones without a
// building and floor id.
const PredictedPathParams* BlueDotPathEstimatorFree::getPredictedPathParams(const IZone& zone) const {
    if (zone.getBuildingId() > 0 && zone.getFloorId() > 0) {
        const std::shared_ptr<BuildingDataPos> building =
            MapDataManager::getInstance()->getCachedBuildingDataPos(zone.getBuildingId());
        if (building == nullptr) return nullptr;
        const std::shared_ptr<BuildingParams> params = building->getBuildingParams();
        if (params == nullptr) return nullptr;
        // The building data holds its parameters for as long as it lives in the map-data cache.
        return &params->getAlgorithmConfigParams().getPredictedPathParams(zone.getFloorId());
    }
    // The flag is read on each call, so switching it off makes the next getPathUpdate outside
    // buildings return null.
    return AlgorithmParams::runPropertyPredictiveMotion.load() ? &default_predicted_path_params_ : nullptr;
}

// The checks run from cheap to costly: missing data, age, heading, and last the projection onto
// the path. The order also matters for the result, because a path younger than the minimum age is
// kept even if the user has turned or left it.
bool BlueDotPathEstimatorFree::isCurPathValid(const IPosition& position,
                                              const std::optional<float>& heading) const {
    if (cur_path_ == nullptr || cur_path_->getPath().size() < 2 || !heading.has_value() ||
        !path_heading_.has_value()) {
        return false;
    }
    const double age = TimeHelper::unixTime_ms() - path_calc_time_ms_;
    // Limits recalculation to about once a second while a path exists, however much the heading
    // jitters. A path aged 500 ms stays valid here whatever the later checks would say.
    if (age < min_path_age_ms_) return true;
    const PredictedPathParams* params = getPredictedPathParams(position);
    if (params == nullptr) return false;
    if (age > max_path_age_ms_) {
        debugLog.v("%s should re-calc path due to time diff(s): %.2f (TH: %.2f(s))", kLogTag, age / 1000.0,
                   static_cast<double>(max_path_age_ms_) / 1000.0);
        return false;
    }
    const float turn = AngleCalc::angleDiff(*path_heading_, *heading);
    // The limit of 0.34906584 rad is about 20 degrees. The turn is measured from the heading the
    // path was made with, not from the last one seen, so slow turning adds up until it passes the
    // limit.
    if (turn > max_heading_change_rad_) {
        debugLog.v("%s should re-calc path due to angle diff: %.2f (TH: %.2f)", kLogTag,
                   static_cast<double>(turn * kRadToDeg),
                   static_cast<double>(max_heading_change_rad_ * kRadToDeg));
        return false;
    }
    const std::shared_ptr<PropertyInfo> property =
        MapDataManager::getInstance()->getPropertyInfo(position.getPropertyId());
    // Path points are in map units while the distance limit is in real ones, so the offset is
    // scaled; the global factor stands in when the property is not loaded.
    const float scale = property != nullptr ? property->getMapToReal() : Current::map_to_real_scf.load();
    const std::vector<Mercator>& points = cur_path_->getPath();
    const std::shared_ptr<Mercator> projection = MathCalc::projPointOntoLineSegments(position, points);
    const float off = MathCalc::distance(*projection, position) * scale;
    if (off > params->getRecalcByPositionDistance()) {
        debugLog.v("%s should re-calc path due to distance: %.2f off of the path (TH: %.2f)", kLogTag,
                   static_cast<double>(off), static_cast<double>(params->getRecalcByPositionDistance()));
        return false;
    }
    const float fromStart = MathCalc::distance(*projection, points.front());
    const float toEnd = MathCalc::distance(*projection, points.back());
    // Uses straight distances from the projected point to both ends, not the length along the
    // path. With 6 units to the start and 2 to the end the share is 6 / 8 = 0.75. Being a ratio,
    // it needs no map scale.
    const float travelled = fromStart / (fromStart + toEnd);
    if (travelled > params->getRecalcByPercentTravelled()) {
        debugLog.v("%s should re-calc path due to percent of path travelled: %.2f (TH: %.2f)", kLogTag,
                   static_cast<double>(travelled),
                   static_cast<double>(params->getRecalcByPercentTravelled()));
        return false;
    }
    return true;
}

std::shared_ptr<PathUpdateEvent> BlueDotPathEstimatorFree::getPathUpdate(
    const IPosition& position, const std::optional<float>& heading) {
    // Returns before the stored path is touched, so a path made earlier is still there if
    // parameters become available again, and is then judged by its age as usual.
    if (getPredictedPathParams(position) == nullptr) return nullptr;
    if (!isCurPathValid(position, heading)) {
        std::shared_ptr<const IPath> path = calculateNewPath(position, heading);
        if (path != nullptr) {
            // The heading has a value here, because prepareSearch refuses an empty one and no path
            // would have been made. Path, heading, index and time must change together: an old
            // time with a new path would make it expire too early.
            path_heading_ = heading;
            cur_path_ = std::move(path);
            cur_path_idx_ = 0;
            path_calc_time_ms_ = TimeHelper::unixTime_ms();
            return std::make_shared<PathUpdateEvent>(cur_path_, 0);
        }
        debugLog.v("%s failed due to could not find valid path", kLogTag);
        // Dropping the path makes the next validity check fail at once, so every later update
        // tries again instead of showing a path already judged invalid.
        cur_path_ = nullptr;
        return nullptr;
    }
    if (cur_path_ == nullptr) return nullptr;
    // The last index serves as the hint, so the search normally goes forward from where the user
    // was; a hint outside the path starts from 0 again.
    cur_path_idx_ = getSmoothPathCurveIdx(*cur_path_, position, cur_path_idx_);
    return std::make_shared<PathUpdateEvent>(cur_path_, cur_path_idx_);
}

// The one place that picks the strategy; both strategies take the same arguments and return null
// on failure, so getPathUpdate does not depend on the choice.
std::shared_ptr<const IPath> BlueDotPathEstimatorFree::calculateNewPath(const IPosition& position,
                                                                        const std::optional<float>& heading) {
    return calculateNewPath_straightOnly(position, heading);
}

const PredictedPathParams* BlueDotPathEstimatorFree::prepareSearch(const IPosition& position,
                                                                   const std::optional<float>& heading,
                                                                   float& realToMap) {
    // Callers dereference the heading right after a non-null return, so this check has to stay
    // ahead of the search.
    if (!heading.has_value()) {
        debugLog.v("%s no user heading supplied", kLogTag);
        return nullptr;
    }
    const PredictedPathParams* params = getPredictedPathParams(position);
    if (params == nullptr) return nullptr;
    const std::shared_ptr<PropertyInfo> property =
        MapDataManager::getInstance()->getPropertyInfo(position.getPropertyId());
    // Written only on the way to a non-null return; on the earlier exits the caller's value is
    // left alone and must not be used.
    realToMap = property != nullptr ? property->getRealToMap() : Current::real_to_map_scf.load();
    // The search object is bound to one property, building and floor. It is reused while the
    // position stays there and replaced on a change, so that lines of sight are not tested against
    // another floor.
    if (predicted_path_ == nullptr || !predicted_path_->isSameLocationState(position)) {
        predicted_path_ = std::make_unique<PredictedPath>(position.getPropertyId(), position.getBuildingId(),
                                                          position.getFloorId());
    }
    return params;
}

std::shared_ptr<const IPath> BlueDotPathEstimatorFree::calculateNewPath_straightOnly(
    const IPosition& position, const std::optional<float>& heading) {
    float realToMap = 0.0F;
    const PredictedPathParams* params = prepareSearch(position, heading, realToMap);
    if (params == nullptr) return nullptr;
    const std::shared_ptr<Mercator> point = predicted_path_->findFurthestLineOfSightPoint(
        position, *heading, params->getMaxLineOfSightSearchDistance(),
        params->getMinLineOfSightSearchDistance(), params->getLineOfSightBufferToObstacle());
    if (point == nullptr) {
        debugLog.v("%s findFurthestLineOfSightPoint failed", kLogTag);
        return nullptr;
    }
    // Two points are enough, as smoothing fills in the rest. The spacing is turned into map units:
    // at 2 map units per metre, 0.1 m becomes 0.2.
    const std::vector<Mercator> line{Mercator(position.getX(), position.getY()), *point};
    return makePredictionPath(position, line, realToMap * kSmoothingSpacingReal, kStraightLookAhead);
}

std::shared_ptr<const IPath> BlueDotPathEstimatorFree::calculateNewPath_obstacleAvoid(
    const IPosition& position, const std::optional<float>& heading) {
    debugLog.v("%s calculateNewPath_obstacleAvoid", kLogTag);
    const double startMs = TimeHelper::unixTime_ms();
    float realToMap = 0.0F;
    const PredictedPathParams* params = prepareSearch(position, heading, realToMap);
    if (params == nullptr) return nullptr;
    debugLog.v("%s calculating new path", kLogTag);
    const std::shared_ptr<std::vector<Mercator>> trace =
        predicted_path_->findPathByLineOfSightOrTraceObstacle(position, *heading,
                                                              params->getMaxLineOfSightSearchDistance(),
                                                              params->getMinLineOfSightSearchDistance());
    if (trace == nullptr) {
        debugLog.v("%s findPathByLineOfSightOrTraceObstacle failed", kLogTag);
        return nullptr;
    }
    // The time stamps feed the log line below and do not affect the result.
    const double foundMs = TimeHelper::unixTime_ms();
    bool valid = !trace->empty();
    if (valid) {
        const float startOff = MathCalc::distance(trace->front(), position);
        // Written as a negated comparison so that a NaN distance is rejected too; `startOff >
        // kMaxTraceStartOffMap` would let it through.
        if (!(startOff <= kMaxTraceStartOffMap)) {
            valid = false;
            debugLog.v(
                "%s invalid_path: calculateNewPath-obstacleAvoid found a path w/ start pt %.1f m (map) away "
                "from "
                "given position!",
                kLogTag, static_cast<double>(startOff));
        }
    }
    const double validatedMs = TimeHelper::unixTime_ms();
    debugLog.v("%s TraceFound (%s): num of segments = %d (dT_ms: %d, validation_dT_ms: %d)", kLogTag,
               valid ? "Valid" : "Not Valid", static_cast<int>(trace->size()),
               static_cast<int>(std::lround(foundMs - startMs)),
               static_cast<int>(std::lround(validatedMs - foundMs)));
    // Rejected after the log line, so that failed traces are reported with their size and timing
    // as well.
    if (!valid) return nullptr;
    return makePredictionPath(position, *trace, realToMap * kSmoothingSpacingReal, kTracedLookAhead);
}

}  // namespace VelnoraCpp
