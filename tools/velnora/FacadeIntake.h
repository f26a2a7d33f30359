#pragma once

// The recorded replays' intake over the engine facade's data feed: each row becomes the facade call that
// the host bridge's intake makes for a live sample, with the bridge's conversions (beacon UUIDs in lower
// case, access-point BSSIDs normalised to two-digit groups, empty scans dropped). Safe to call from any
// thread; counts what it forwarded.

#include <atomic>
#include <cstddef>
#include <string>

#include "bridge/testing/VLReplayIntake.h"

namespace VelnoraCpp {
class VelnoraPositioningCpp;
}

namespace Velnora::Tools {

class FacadeIntake : public VLReplayIntake {
  public:
    // `facade` is not owned and must outlive the intake's last call.
    explicit FacadeIntake(VelnoraCpp::VelnoraPositioningCpp& facade) : facade_(facade) {}

    void addGpsCellularData(const VLGPSLoc& fix) override;
    void addWifiData(const std::vector<VLWifiDataBridge>& scan) override;
    void addBleData(const std::vector<VLBleDataBridge>& scan) override;
    void onWifiConnectivityStateChange(bool connected, const std::string& bssid,
                                       const std::string& ssid) override;
    void onBleAdHocDataReady(const std::string& sender, int64_t txPower, int64_t rxPower,
                             const std::vector<uint8_t>& payload) override;
    void addSensorData(VelnoraCpp::Common::SensorType type, double time_ns, const std::vector<float>& values,
                       int32_t accuracy) override;

    // What reached the facade so far.
    struct Counts {
        size_t sensors = 0;
        size_t fixes = 0;
        size_t wifiScans = 0;
        size_t bleScans = 0;
        size_t connectivity = 0;
        size_t peers = 0;
    };
    Counts counts() const;

  private:
    VelnoraCpp::VelnoraPositioningCpp& facade_;
    std::atomic<size_t> sensors_{0}, fixes_{0}, wifiScans_{0}, bleScans_{0}, connectivity_{0}, peers_{0};
};

// A BSSID with every ":"-separated group of one character given a leading "0", groups of two kept and
// groups of any other length dropped ("2:0:ab" -> "02:00:ab").
std::string normaliseBssid(const std::string& bssid);

}  // namespace Velnora::Tools
