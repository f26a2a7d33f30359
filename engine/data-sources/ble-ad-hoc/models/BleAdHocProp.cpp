#include "engine/data-sources/ble-ad-hoc/models/BleAdHocProp.h"

#include "engine/proto/CalibrationProto.pb.h"

namespace VelnoraCpp {

BleAdHocProp::BleAdHocProp(const CalibrationProto::BleAdHocEventInfo& info, double timestamp_ms)
    : bssid_(info.bssid()), txPower_(info.txpower()), rxPower_(info.rxpower()), timestamp_ms_(timestamp_ms) {}

}  // namespace VelnoraCpp
