#pragma once

// The live radio capture as the engine switches it (VelnoraCpp::WirelessCallback): satellite fixes and
// beacon ranging through the location manager, the connected Wi-Fi access point through the
// connectivity monitor, both owned by one VLWirelessCore. The platform offers no Wi-Fi scanning, so the
// Wi-Fi scan requests are empty operations; samples never come back through this adapter but go
// straight to the bridge's intake. The bridge also asks it for the latest fix and switches the
// background location indicator through it.
//
// Threads: the engine calls from its own threads; every operation forwards synchronously to the core.

#include <memory>
#include <string>
#include <vector>

#include "bridge/capture/VLWirelessCore.h"
#include "bridge/data/VLGPSLoc.h"
#include "engine/core/ThrottleMode.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/swig-bridge/WirelessCallback.h"

namespace Velnora {

class VLVelnoraWireless : public VelnoraCpp::WirelessCallback {
  public:
    // The settings key under which the host application may store the beacon UUIDs to range.
    static constexpr char kProximityUUIDsKey[] = "ProximityUUIDs";

    // A core over the installed sources and the bridge's intake.
    VLVelnoraWireless();
    explicit VLVelnoraWireless(const VLWirelessCore::Dependencies& dependencies);
    ~VLVelnoraWireless() override;

    // The core's location manager start and stop.
    void startListeningGpsCellular() override;
    void stopListeningGpsCellular() override;
    // Empty: the platform cannot scan for Wi-Fi.
    void startListeningWifi() override;
    void stopListeningWifi() override;
    // The core's connectivity monitor start and stop.
    void startListeningWifiConnectivity() override;
    void stopListeningWifiConnectivity() override;
    // Ranges the UUIDs stored under kProximityUUIDsKey, each hyphenated by VLUUIDConverter; nothing
    // when none are stored (ranging stays as it was).
    void startListeningBle() override;
    // Ranges these UUIDs, each hyphenated by VLUUIDConverter; an empty list clears every region.
    void startListeningBle(std::vector<std::string> proximityUuids) override;
    void stopListeningBle() override;

    // The location manager's background updates and indicator.
    void enableBackgroundIndicator(bool flag);
    // The latest fix, or null before the first.
    std::shared_ptr<VLGPSLoc> getLatestGpsLoc() const;
    // The latest fix's latitude and longitude; (0, 0) before the first.
    VelnoraCpp::LatLng getLatestGpsLocation() const;

    // Samples never travel back through the adapter: these accept the call and do nothing.
    void addGpsCellularData(const VelnoraCpp::LatLng& position, float accuracy);
    void addGpsCellularData(const VelnoraCpp::LatLng& position, float accuracy, int level);
    void addWifiData(std::vector<VelnoraCpp::WifiData> scan);
    void addBleData(std::vector<VelnoraCpp::BleData> scan);
    void onWifiConnectivityUpdate(VelnoraCpp::WifiConnectivityState state);
    void updateThrottleStatus(VelnoraCpp::ThrottleMode mode);
    // False: the ranging state lives with the location manager.
    bool isBleListening() const { return false; }

    // The identifiers of the beacon regions ranged now (the hyphenated UUID texts), once the ranging
    // requests made so far have run on the main queue.
    std::vector<std::string> rangedUuids() const;

    VLWirelessCore& core() { return *core_; }

  private:
    std::unique_ptr<VLWirelessCore> core_;
};

}  // namespace Velnora
