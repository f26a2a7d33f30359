#pragma once

// Where the recorded replays deliver their rows: the operations of the host bridge's intake that live
// capture calls, in the bridge's own argument forms. Whoever drives a replay implements it; the
// `velnora` command forwards each call to the engine facade's data feed as the bridge's intake does.
// Every operation is called synchronously from the thread of the reader that delivers the row (several
// readers at once), so an implementation must be safe to call from any thread.

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/data/VLBleDataBridge.h"
#include "bridge/data/VLGPSLoc.h"
#include "bridge/data/VLWifiDataBridge.h"
#include "engine/core/Common.h"

namespace Velnora {

class VLReplayIntake {
  public:
    virtual ~VLReplayIntake() = default;

    // One satellite fix.
    virtual void addGpsCellularData(const VLGPSLoc& fix) = 0;
    // One Wi-Fi scan: every access point heard at one moment, in recorded order.
    virtual void addWifiData(const std::vector<VLWifiDataBridge>& scan) = 0;
    // One beacon scan: every beacon heard at one moment, in recorded order.
    virtual void addBleData(const std::vector<VLBleDataBridge>& scan) = 0;
    // The connected access point changed; `bssid` and `ssid` as recorded (possibly empty).
    virtual void onWifiConnectivityStateChange(bool connected, const std::string& bssid,
                                               const std::string& ssid) = 0;
    // One advertisement of a nearby device running the kit: sender identifier, transmit and received
    // power, payload bytes.
    virtual void onBleAdHocDataReady(const std::string& sender, int64_t txPower, int64_t rxPower,
                                     const std::vector<uint8_t>& payload) = 0;
    // One motion or barometer sample: its time in nanoseconds since 1970 (on the engine's clock), its
    // values in engine units and the platform accuracy code of the declared device.
    virtual void addSensorData(VelnoraCpp::Common::SensorType type, double time_ns,
                               const std::vector<float>& values, int32_t accuracy) = 0;
};

}  // namespace Velnora
