#pragma once

// Where the location, beacon and Wi-Fi capture hands its samples: the host bridge's intake operations.
// `bridge()` forwards each call, synchronously on the caller's thread, to the bridge's shared instance
// (VLVelnoraLib::sharedInstance()); a test gives the capture a recording intake instead.
//
// Threads: the capture calls from the main queue, the global queue and the Wi-Fi timer thread, several
// at once; an implementation must allow that.

#include <optional>
#include <string>
#include <vector>

#include "bridge/data/VLBleDataBridge.h"
#include "bridge/data/VLGPSLoc.h"
#include "platform/CLLocation.h"

namespace Velnora {

class VLWirelessIntake {
  public:
    virtual ~VLWirelessIntake() = default;

    // The platform's whole list of new locations, unchanged.
    virtual void reportLocations(const std::vector<CLLocation>& locations) = 0;
    // One satellite fix.
    virtual void addGpsCellularData(const VLGPSLoc& fix) = 0;
    // One beacon ranging report: every beacon of it, in the platform's order.
    virtual void addBleData(const std::vector<VLBleDataBridge>& scan) = 0;
    // The connected access point as read now: connected when a BSSID was read.
    virtual void onWifiConnectivityStateChange(bool connected, const std::optional<std::string>& bssid,
                                               const std::optional<std::string>& ssid) = 0;

    // The bridge's intake; lives until the process ends.
    static VLWirelessIntake& bridge();
};

}  // namespace Velnora
