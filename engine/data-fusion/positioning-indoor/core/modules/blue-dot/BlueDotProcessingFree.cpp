/*
 * Copies each non-null estimate into the dot and decides when following a path may begin.
 * checkForStateChange first asks its own test whether free mode goes on, then needs the predictive
 * mode's test to confirm the change. Both tests read the path, index and threshold kept by the
 * base class.
 */
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessingFree.h"

#include <vector>

#include "engine/core/Current.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessingPredictive.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

BlueDotProcessingFree::BlueDotProcessingFree(const IPosition& position,
                                             std::shared_ptr<const PathUpdateEvent> event)
    : BlueDotProcessing(position, std::move(event)) {
    debugLog.v("%s constructor", kLogTag);
    debugLog.v("BlueDotManager: processing state change -> %s", kLogTag);
}

int32_t BlueDotProcessingFree::checkForStateChange(const IPosition& position, bool checkAccuracy,
                                                   bool /*floorChangeValid*/) {
    if (isStateValid(path_, position, checkAccuracy, path_idx_, predictive_motion_th_)) return 0;
    // This test adds the building's route-lock penalty to the distance. With a threshold of 10, a
    // plain distance of 6 is near enough for the test above, but a penalty of 5 makes it 11 and
    // the mode stays 0.
    if (BlueDotProcessingPredictive::isStateValid(path_, position, checkAccuracy, path_idx_,
                                                  predictive_motion_th_, false)) {
        return 1;
    }
    return 0;
}

void BlueDotProcessingFree::processStep(std::shared_ptr<const Step> /*step*/) {}

void BlueDotProcessingFree::processPositionUpdate(const std::shared_ptr<IPosition>& position) {
    if (!position) return;
    position_ = Position::clonePtr(*position);
    if (!path_) path_idx_ = 0;
}

bool BlueDotProcessingFree::isStateValid(std::shared_ptr<const IPath> path, const IPosition& position,
                                         bool checkAccuracy, int32_t pathIdx, float threshold) {
    if (!path) return true;
    const std::vector<Mercator>& points = path->getPath();
    if (pathIdx < 0 || static_cast<size_t>(pathIdx) >= points.size()) return true;
    // Points before the index are left out, so being near a part already passed does not count.
    const std::vector<Mercator> rest(points.begin() + pathIdx, points.end());
    const float distance = MathCalc::distFromPointToPolygon(position, rest) * Current::map_to_real_scf.load();
    if (distance > threshold) return true;
    return checkAccuracy && position.getAccuracy() > threshold;
}

}  // namespace VelnoraCpp
