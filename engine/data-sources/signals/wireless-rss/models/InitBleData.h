#pragma once

#include "engine/data-sources/signals/wireless-rss/models/BleData.h"

namespace CalibrationProto {
class BleEventInfo;
}  // namespace CalibrationProto

namespace VelnoraCpp {

// Builds a BLE sample from a recorded reading (data-capture replay, calibration packages), so that a
// replayed reading is an ordinary BleData once built. Adds no state.
class InitBleData : public BleData {
  public:
    // BSSID, SSID, the RSS as a single reading, proximity UUID, major and minor as recorded.
    explicit InitBleData(const CalibrationProto::BleEventInfo& message) : BleData(message) {}
    ~InitBleData() override = default;
};

}  // namespace VelnoraCpp
