#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class WifiConnectivityState;

// Receives every change of the connected Wi-Fi access point, unfiltered, on the thread that delivered it.
class IRawWifiConnectivity : public virtual IBeingDestroyed {
  public:
    ~IRawWifiConnectivity() override = default;

    // The new state (never null), shared and constant.
    virtual void onRawWifiConnectivity(std::shared_ptr<const WifiConnectivityState> state) = 0;
};

}  // namespace VelnoraCpp
