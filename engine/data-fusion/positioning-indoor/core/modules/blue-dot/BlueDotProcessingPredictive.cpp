#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessingPredictive.h"

#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/models/IPath.h"
#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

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
    if (!(distance <= threshold)) return false;
    return !checkAccuracy || position.getAccuracy() <= threshold;
}

float BlueDotProcessingPredictive::distanceToPath(const IPosition& position, std::vector<Mercator>& points) {
    if (points.empty()) return 0.0F;
    float smallest = Constants::MAX_FLOAT;
    MercatorZone closest;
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
    return smallest * Current::map_to_real_scf.load() + penalty;
}

}  // namespace VelnoraCpp
