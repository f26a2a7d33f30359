#pragma once

#include <string>
#include <vector>

namespace VelnoraCpp {

// The host's radio capture (satellite and cellular fixes, Wi-Fi scans, the connected access point and
// BLE beacon ranging), switched on and off by the engine. Implemented by the host; the engine keeps a
// plain pointer, never deletes it and skips every call while none is registered. Called from engine
// threads, never assumed to be the platform's main thread.
class WirelessCallback {
  public:
    virtual ~WirelessCallback() = default;

    virtual void startListeningGpsCellular() = 0;
    virtual void startListeningWifi() = 0;
    // The access point the device is connected to.
    virtual void startListeningWifiConnectivity() = 0;
    // BLE scanning without a beacon filter.
    virtual void startListeningBle() = 0;
    // BLE ranging of the beacons with these proximity UUIDs (the host normalises each UUID's text).
    virtual void startListeningBle(std::vector<std::string> proximityUuids) = 0;
    virtual void stopListeningGpsCellular() = 0;
    virtual void stopListeningWifi() = 0;
    virtual void stopListeningWifiConnectivity() = 0;
    virtual void stopListeningBle() = 0;
};

}  // namespace VelnoraCpp
