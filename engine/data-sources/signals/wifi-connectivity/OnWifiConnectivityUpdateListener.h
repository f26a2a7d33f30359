#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// The connected access point located in the map data; defined by radio positioning.
class ConnectedAccessPointInfo;

// Receives the processed connectivity result of the connectivity stage (the connected access point
// located in the map data, with hand-off information); registered through the data-processing hub.
class OnWifiConnectivityUpdateListener : public virtual IBeingDestroyed {
  public:
    ~OnWifiConnectivityUpdateListener() override = default;

    virtual void onWifiConnectivityUpdate(std::shared_ptr<const ConnectedAccessPointInfo> info) = 0;
};

}  // namespace VelnoraCpp
