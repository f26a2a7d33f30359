#pragma once

#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"

namespace CalibrationProto {
class WifiConnectvityEventInfo;
}  // namespace CalibrationProto

namespace VelnoraCpp {

// Builds a connectivity state from a recorded change (data-capture replay, calibration packages), with
// the BSSID/SSID exchange and the SSID unquoting of WifiConnectivityState's message constructor. Adds
// no state.
class InitWifiConnectivityState : public WifiConnectivityState {
  public:
    // The recorded change stamped with `timestamp` (Unix ms), normalised.
    InitWifiConnectivityState(const CalibrationProto::WifiConnectvityEventInfo& message, double timestamp)
        : WifiConnectivityState(message, timestamp) {}
    ~InitWifiConnectivityState() override = default;
};

}  // namespace VelnoraCpp
