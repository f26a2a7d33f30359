#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class RouteResponse;
class RouteUserStatus;

// Hears routing switched on or off and the user's progress along the route. The routing manager calls
// both operations synchronously on its own queue thread through its observable, which skips listeners
// that report being destroyed; an implementation returns quickly and copies what it keeps.
class OnRoutingStatusListener : public virtual IBeingDestroyed {
  public:
    ~OnRoutingStatusListener() override = default;

    bool isBeingDestroyed() const override = 0;
    // Routing switched on (`isRouting` true) or off; `response` is the route response navigated, may be
    // null.
    virtual void onRoutingStatus(bool isRouting, std::shared_ptr<const RouteResponse> response) = 0;
    // Where the user stands on the route being navigated. `status` is valid for the call only.
    virtual void onRoutingProgress(const RouteUserStatus& status) = 0;
};

}  // namespace VelnoraCpp
