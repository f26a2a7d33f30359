#pragma once

// What the device's location sources are doing: the latest satellite fix, whether the application may use
// location services, and the Bluetooth state. Pure reads, any thread.

#include <memory>
#include <utility>

#include "bridge/data/VLGPSLoc.h"

namespace Velnora {

class CoreLocationServicesInterface {
  public:
    // The Bluetooth radio as the SDK last saw it.
    struct BLEStatus {
        bool isEnabled = false;
        bool isSupported = false;
    };

    virtual ~CoreLocationServicesInterface() = default;

    // The latest satellite or cellular fix; null before the first.
    virtual std::shared_ptr<VLGPSLoc> getCurrentGpsPosition() = 0;
    // (services switched on, application allowed to use them): (false, false) while services are off;
    // (true, false) when the user has not decided, or restricted or denied this application; (true,
    // true) when it is authorised always or when in use; (false, false) for any other authorisation.
    virtual std::pair<bool, bool> isLocationServicesEnabled() = 0;
    virtual BLEStatus getBLEStatus() = 0;
};

}  // namespace Velnora
