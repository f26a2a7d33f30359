#include "bridge/capture/VLWirelessIntake.h"

#include "bridge/wrapper/VLVelnoraLib.h"

namespace Velnora {

namespace {

class BridgeIntake final : public VLWirelessIntake {
  public:
    void reportLocations(const std::vector<CLLocation>& locations) override {
        VLVelnoraLib::sharedInstance()->reportLocations(locations);
    }
    void addGpsCellularData(const VLGPSLoc& fix) override {
        VLVelnoraLib::sharedInstance()->addGpsCellularData(fix);
    }
    void addBleData(const std::vector<VLBleDataBridge>& scan) override {
        VLVelnoraLib::sharedInstance()->addBleData(scan);
    }
    void onWifiConnectivityStateChange(bool connected, const std::optional<std::string>& bssid,
                                       const std::optional<std::string>& ssid) override {
        VLVelnoraLib::sharedInstance()->onWifiConnectivityStateChange_bssid_ssid(connected, bssid, ssid);
    }
};

}  // namespace

VLWirelessIntake& VLWirelessIntake::bridge() {
    // Never destroyed: capture threads may still hand samples on during static destruction.
    static auto* const intake = new BridgeIntake();
    return *intake;
}

}  // namespace Velnora
