#pragma once

// A route request as the SDK layer makes it: its options, the stops in the order given and an optional
// start for a route that does not start at the user's position. It keeps the objects it is given (no
// copies) and is read-only afterwards.

#include <memory>
#include <vector>

#include "bridge/data/Searchable.h"
#include "bridge/data/VLRouteOptions.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLRouteRequest : public PlatformObject {
  public:
    VLRouteRequest(std::shared_ptr<VLRouteOptions> routeOptions,
                   std::vector<std::shared_ptr<Searchable>> destinations,
                   std::shared_ptr<Searchable> startEntity);
    ~VLRouteRequest() override = default;

    // A new request keeping the three objects; `fromCurrentLocation` is read from the options now (false
    // for null options).
    static std::shared_ptr<VLRouteRequest> initWithRouteOptions_destinations_startEntity(
        std::shared_ptr<VLRouteOptions> routeOptions, std::vector<std::shared_ptr<Searchable>> destinations,
        std::shared_ptr<Searchable> startEntity);

    const std::shared_ptr<VLRouteOptions>& routeOptions() const { return routeOptions_; }
    const std::vector<std::shared_ptr<Searchable>>& destinations() const { return destinations_; }
    // Null when the route starts at the user's position.
    const std::shared_ptr<Searchable>& startEntity() const { return startEntity_; }
    bool fromCurrentLocation() const { return fromCurrentLocation_; }

  private:
    std::shared_ptr<VLRouteOptions> routeOptions_;
    std::vector<std::shared_ptr<Searchable>> destinations_;
    std::shared_ptr<Searchable> startEntity_;
    bool fromCurrentLocation_ = false;
};

}  // namespace Velnora
