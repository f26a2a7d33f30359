#pragma once

// Small answers built from the rest of the SDK: which of several places is nearest to the user by route,
// and the host application's identity.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bridge/data/VLEntityZone.h"
#include "bridge/data/VLRouteOptions.h"
#include "bridge/data/VLSearchEntity.h"
#include "sdk/utility/AppInformation.h"
#include "sdk/utility/LocationError.h"

namespace Velnora {

class CoreUtilitiesInterface {
  public:
    // Called once, on the main queue, with the nearest place and its route distance in metres, or with
    // no place, the error and 0.0.
    using NearestZoneCompletion =
        std::function<void(std::shared_ptr<VLEntityZone>, std::optional<LocationError>, double)>;
    using NearestSearchEntityCompletion =
        std::function<void(std::shared_ptr<VLSearchEntity>, std::optional<LocationError>, double)>;

    virtual ~CoreUtilitiesInterface() = default;

    // Returns at once; estimates the route from the user to each place (with `routingOptions`, or with
    // stairs, escalators, elevators, current location and optimisation all allowed when null) and hands
    // `completion` the place of the shortest one. Places the engine cannot estimate are left out; when
    // none is left the error is `UnableToFindNearest`. Never block the main thread waiting for the answer.
    virtual void findNearest(const std::vector<std::shared_ptr<VLEntityZone>>& from,
                             std::shared_ptr<VLRouteOptions> routingOptions,
                             NearestZoneCompletion completion) = 0;
    // The same over search entities, through their zones; entities without one take no part.
    virtual void findNearest(const std::vector<std::shared_ptr<VLSearchEntity>>& from,
                             std::shared_ptr<VLRouteOptions> routingOptions,
                             NearestSearchEntityCompletion completion) = 0;
    // A copy of the host application's identity.
    virtual AppInformation getAppInformation() = 0;
};

}  // namespace Velnora
