#pragma once

#include <memory>

namespace VelnoraCpp {

class RouteRequest;

// What routing needs of the mobile-analytics manager: reporting each route request it receives. The
// routing manager calls it through this interface only, so that it links no analytics code. Any thread.
class IRoutingAnalyticsManager {
  public:
    virtual ~IRoutingAnalyticsManager() = default;

    // Records a routing-request event of the request (null: nothing); returns at once.
    virtual void addRoutingRequestEvent(std::shared_ptr<const RouteRequest> request) = 0;
};

}  // namespace VelnoraCpp
