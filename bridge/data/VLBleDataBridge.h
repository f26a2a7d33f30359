#pragma once

// One beacon of a BLE scan as the host bridge carries it to the engine.

#include <cstdint>
#include <string>

#include "engine/utils/tools/TimeHelper.h"

namespace Velnora {

struct VLBleDataBridge {
    std::string bssid;
    std::string ssid;
    double rssMean = 0.0;  // dBm
    std::string proximityUUID;
    int64_t major = 0;
    int64_t minor = 0;
    double timestamp = 0.0;  // Unix milliseconds, engine time of creation

    static VLBleDataBridge initWithBssid(std::string bssid, std::string ssid, double rssMean,
                                         std::string proximityUUID, int64_t major, int64_t minor) {
        return VLBleDataBridge{std::move(bssid),
                               std::move(ssid),
                               rssMean,
                               std::move(proximityUUID),
                               major,
                               minor,
                               VelnoraCpp::TimeHelper::unixTime_ms()};
    }
};

}  // namespace Velnora
