#pragma once

#include <memory>

#include "engine/map-routing/models/RouteHeadingStatus.h"
#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// Hears the route heading while the user navigates. The blue-dot manager calls it synchronously on the
// broadcasting thread through its observable, which skips listeners that report being destroyed.
class IRouteHeadingStatusListener : public virtual IBeingDestroyed {
  public:
    ~IRouteHeadingStatusListener() override = default;

    bool isBeingDestroyed() const override = 0;
    // A new route heading status; the record is shared and never changed after it is broadcast.
    virtual void onRouteHeadingStatusChanged(std::shared_ptr<const RouteHeadingStatus> status) = 0;
};

}  // namespace VelnoraCpp
