#pragma once

#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"

namespace CalibrationProto {
class WifiEventInfo;
}  // namespace CalibrationProto

namespace VelnoraCpp {

// Builds a Wi-Fi sample from a recorded reading (data-capture replay, calibration packages), so that a
// replayed reading is an ordinary WifiData once built. Adds no state.
class InitWifiData : public WifiData {
  public:
    // BSSID, SSID, the RSS as a single reading and the four frequency fields as recorded.
    explicit InitWifiData(const CalibrationProto::WifiEventInfo& message) : WifiData(message) {}
    ~InitWifiData() override = default;
};

}  // namespace VelnoraCpp
