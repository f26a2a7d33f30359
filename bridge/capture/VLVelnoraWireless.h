#pragma once

// The platform's location, Wi-Fi and beacon capture as the engine switches it on and off. This platform
// has no radios of its own: fixes, scans and beacon ranging come from the host (or a recording) through
// the bridge's intake. The capture keeps what the engine asked for (which streams, which beacon UUIDs,
// normalised as ranging needs them), whether the background location indicator is shown, and the latest
// fix the host reported, which the bridge reads back.
//
// Threads: any thread.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/data/VLGPSLoc.h"
#include "engine/swig-bridge/WirelessCallback.h"

namespace Velnora {

class VLVelnoraWireless : public VelnoraCpp::WirelessCallback {
  public:
    // The streams the engine can switch.
    struct Listening {
        bool gpsCellular = false;
        bool wifi = false;
        bool wifiConnectivity = false;
        bool ble = false;
    };

    void startListeningGpsCellular() override;
    void startListeningWifi() override;
    void startListeningWifiConnectivity() override;
    // Beacon scanning without a UUID filter.
    void startListeningBle() override;
    // Ranges these beacons: each UUID passed through VLUUIDConverter's normalisation.
    void startListeningBle(std::vector<std::string> proximityUuids) override;
    void stopListeningGpsCellular() override;
    void stopListeningWifi() override;
    void stopListeningWifiConnectivity() override;
    void stopListeningBle() override;

    // Shows or hides the background location indicator.
    void enableBackgroundIndicator(bool flag);
    bool backgroundIndicatorEnabled() const;

    // The latest fix the host reported, or nothing before the first.
    std::shared_ptr<VLGPSLoc> getLatestGpsLoc() const;
    // The host reports a new fix (a copy is kept).
    void setLatestGpsLoc(const VLGPSLoc& fix);

    Listening listening() const;
    // The beacon UUIDs being ranged (normalised); empty while scanning without a filter or not at all.
    std::vector<std::string> rangedUuids() const;

  private:
    mutable std::mutex mutex_;
    Listening listening_;
    std::vector<std::string> rangedUuids_;
    bool backgroundIndicator_ = false;
    std::optional<VLGPSLoc> latestFix_;
};

}  // namespace Velnora
