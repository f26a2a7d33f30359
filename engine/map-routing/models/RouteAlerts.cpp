/*
 * Folds one record of avoided alerts into another, first the estimate and then the ids, so
 * repeated `mergeWith` calls can gather several records into one.
 */
#include "engine/map-routing/models/RouteAlerts.h"

#include <algorithm>
#include <utility>

#include "engine/map-routing/RoutingHelper.h"

namespace VelnoraCpp {

RouteAlerts::RouteAlerts(std::vector<std::string> alertIds,
                         std::shared_ptr<DistanceTime> ignoreAlertsRouteDistanceTime)
    : ignoreAlertsRouteDistanceTime_(std::move(ignoreAlertsRouteDistanceTime)),
      alertIds_(std::move(alertIds)) {}

void RouteAlerts::mergeWith(const std::shared_ptr<const RouteAlerts>& other) {
    if (!other) {
        return;
    }
    if (ignoreAlertsRouteDistanceTime_) {
        const std::shared_ptr<DistanceTime>& theirs = other->ignoreAlertsRouteDistanceTime_;
        // The sum is finished before the pointer is replaced: when a record merges into itself,
        // `theirs` refers to that same pointer. Own 120 m and other 80 m give 200 m.
        const float sum = ignoreAlertsRouteDistanceTime_->getDistanceInMeters() +
                          (theirs ? theirs->getDistanceInMeters() : 0.0F);
        ignoreAlertsRouteDistanceTime_ = RoutingHelper::requestEstimate(sum, false);
    } else {
        ignoreAlertsRouteDistanceTime_ = other->ignoreAlertsRouteDistanceTime_;
    }
    if (alertIds_.empty()) {
        alertIds_ = other->alertIds_;
        return;
    }
    // Copied first, so that merging a record into itself appends nothing and reads no moved storage.
    const std::vector<std::string> theirIds = other->alertIds_;
    // The search also covers ids appended by this loop, so an id repeated in the other list is
    // added once: a, b merged with b, c, c gives a, b, c.
    for (const std::string& id : theirIds) {
        if (std::find(alertIds_.begin(), alertIds_.end(), id) == alertIds_.end()) {
            alertIds_.push_back(id);
        }
    }
}

}  // namespace VelnoraCpp
