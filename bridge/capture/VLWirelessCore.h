#pragma once

// The platform side of the wireless adapter: the location manager (fixes and beacon ranging) and the
// Wi-Fi connectivity monitor, made together and kept for the adapter's life. Every operation forwards
// synchronously, on the caller's thread, to one of the two; see their headers for threads.

#include <memory>
#include <string>
#include <vector>

#include "bridge/capture/VLUserLocationManager.h"
#include "bridge/capture/VLWifiMonitor.h"

namespace Velnora {

class VLWirelessCore {
  public:
    // The sources and intake of both parts; null members as each part's own defaults.
    struct Dependencies {
        std::shared_ptr<LocationSource> locationSource;
        std::shared_ptr<WifiNetworkInfo> wifiSource;
        VLWirelessIntake* intake = nullptr;
    };

    VLWirelessCore();
    explicit VLWirelessCore(const Dependencies& dependencies);

    // The location manager's showBackgroundLocationUpdates.
    void enableBackgroundIndicator(bool flag);
    // The location manager's start and stop.
    void startLocationManager();
    void stopLocationManager();
    // The location manager's beacon ranging, with the UUID texts unchanged.
    void startListeningBle(const std::vector<std::string>& uuids);
    void stopListeningBle();
    // The monitor's start and stop.
    void startListeningWifi();
    void stopListeningWifi();

    VLUserLocationManager& locationManager() { return *locationManager_; }
    VLWifiMonitor& wifiMonitor() { return *wifiMonitor_; }

  private:
    std::unique_ptr<VLUserLocationManager> locationManager_;
    std::unique_ptr<VLWifiMonitor> wifiMonitor_;
};

}  // namespace Velnora
