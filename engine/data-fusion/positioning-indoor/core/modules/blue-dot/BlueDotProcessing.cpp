#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessing.h"

#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/models/IPath.h"
#include "engine/map-routing/models/PathUpdateEvent.h"

namespace VelnoraCpp {

BlueDotProcessing::BlueDotProcessing(const IPosition& position, std::shared_ptr<const PathUpdateEvent> event)
    : position_(Position::clonePtr(position)),
      path_(event ? event->path : nullptr),
      route_recalculation_(MapDataManager::getInstance()),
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
    if (event && event->path && event->path->getPathType() == IPath::ROUTE) {
        predictive_motion_th_ = route_recalculation_.getRecalculateRouteTh(*event->path, false);
    } else {
        predictive_motion_th_ = kDefaultPredictiveMotionTh;
    }
}

}  // namespace VelnoraCpp
