#pragma once

#include "engine/data-sources/ble-ad-hoc/models/BleAdHocProp.h"

namespace VelnoraCpp {

// The properties of a recorded peer packet, built from its calibration message: a BleAdHocProp that adds
// no state, so recorded and live packets travel as the same type.
class InitBleAdHocProp : public BleAdHocProp {
  public:
    // The message's `bssid`, `txpower` and `rxpower`, and `timestamp_ms` (Unix milliseconds).
    InitBleAdHocProp(const CalibrationProto::BleAdHocEventInfo& info, double timestamp_ms)
        : BleAdHocProp(info, timestamp_ms) {}
    ~InitBleAdHocProp() override = default;
};

}  // namespace VelnoraCpp
