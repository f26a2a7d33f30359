#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/map-routing/models/DistanceTime.h"

namespace VelnoraCpp {

// The alerts that one route avoids, with the estimate of the route that would ignore them. The routing
// manager attaches them to routes after its alert check. Not synchronised: changed only by `mergeWith`
// before it is shared.
class RouteAlerts {
  public:
    // `ignoreAlertsRouteDistanceTime` may be null.
    RouteAlerts(std::vector<std::string> alertIds,
                std::shared_ptr<DistanceTime> ignoreAlertsRouteDistanceTime);
    virtual ~RouteAlerts() = default;

    const std::vector<std::string>& getAlertIds() const { return alertIds_; }
    std::shared_ptr<DistanceTime> getIgnoreAlertsRouteDistanceTime() const {
        return ignoreAlertsRouteDistanceTime_;
    }

    // Adds the other record's alerts and estimate; nothing for null. With an estimate of its own, the
    // estimate becomes a new one of both distances summed at 1 m/s (the other's counting 0 without one);
    // without, it takes the other's estimate object itself. Alert ids: a copy of the other's when this
    // list is empty, else every id of the other's that this list lacks, appended in the other's order.
    void mergeWith(const std::shared_ptr<const RouteAlerts>& other);

  private:
    // The estimate of the route that ignores the alerts; may be null.
    std::shared_ptr<DistanceTime> ignoreAlertsRouteDistanceTime_;
    // The alert ids; without duplicates when built by merging.
    std::vector<std::string> alertIds_;
};

}  // namespace VelnoraCpp
