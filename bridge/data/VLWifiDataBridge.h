#pragma once

// One access point of a Wi-Fi scan as the host bridge carries it to the engine.

#include <string>

namespace Velnora {

struct VLWifiDataBridge {
    std::string bssid;
    std::string ssid;
    double rssMean = 0.0;  // dBm

    static VLWifiDataBridge initWithBssid(std::string bssid, std::string ssid, double rss) {
        return VLWifiDataBridge{std::move(bssid), std::move(ssid), rss};
    }
};

}  // namespace Velnora
