/*
 * Turns the rows that the replays hand over into calls on the engine facade, converting bridge
 * types to engine types on the way, and counts those calls. The methods share one pattern: build
 * what the engine takes, call facade_, then raise the matching counter. Empty scans and empty
 * sensor values return before either step. The counters are atomic, so counts() can be read while
 * samples are still arriving.
 */
#include "tools/velnora/FacadeIntake.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/data-sources/ble-ad-hoc/models/BleAdHocProp.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/geometry/models/positioning-models/LatLng.h"

namespace Velnora::Tools {

std::string normaliseBssid(const std::string& bssid) { return VLVelnoraLib::normaliseBssid(bssid); }

void FacadeIntake::addGpsCellularData(const VLGPSLoc& fix) {
    const VelnoraCpp::LatLng position(fix.latitude, fix.longitude);
    // The level may be absent; the shorter overload is then called, so no made-up level reaches
    // the facade.
    if (fix.level) {
        facade_.addGpsCellularData(position, static_cast<float>(fix.accuracy), *fix.level);
    } else {
        facade_.addGpsCellularData(position, static_cast<float>(fix.accuracy));
    }
    // Raised only after the facade call has returned, so a call that throws is not counted.
    ++fixes_;
}

void FacadeIntake::addWifiData(const std::vector<VLWifiDataBridge>& scan) {
    if (scan.empty()) return;
    std::vector<VelnoraCpp::WifiData> readings;
    readings.reserve(scan.size());
    for (const VLWifiDataBridge& r : scan)
        readings.emplace_back(r.bssid, r.ssid, static_cast<float>(r.rssMean));
    facade_.addWifiData(readings);
    ++wifiScans_;
}

void FacadeIntake::addBleData(const std::vector<VLBleDataBridge>& scan) {
    if (scan.empty()) return;
    std::vector<VelnoraCpp::BleData> readings;
    readings.reserve(scan.size());
    for (const VLBleDataBridge& r : scan) {
        // The scan is const, so the lower-casing works on a copy, which is then moved into the
        // reading.
        std::string uuid = r.proximityUUID;
        // std::tolower is undefined for negative values other than EOF, hence the unsigned char
        // parameter.
        std::transform(uuid.begin(), uuid.end(), uuid.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        readings.emplace_back(r.bssid, r.ssid, static_cast<float>(r.rssMean), std::move(uuid),
                              static_cast<int32_t>(r.major), static_cast<int32_t>(r.minor));
    }
    facade_.addBleData(readings);
    ++bleScans_;
}

void FacadeIntake::onWifiConnectivityStateChange(bool connected, const std::string& bssid,
                                                 const std::string& ssid) {
    VelnoraCpp::WifiConnectivityState state(connected, normaliseBssid(bssid));
    state.setSsid(ssid);
    facade_.onWifiConnectivityUpdate(state);
    ++connectivity_;
}

void FacadeIntake::onBleAdHocDataReady(const std::string& sender, int64_t txPower, int64_t rxPower,
                                       const std::vector<uint8_t>& payload) {
    VelnoraCpp::BleAdHocProp properties;
    properties.setBssid(sender);
    // Clamping before the cast makes an oversized power stop at the limit: 3000000000 becomes
    // 2147483647.
    properties.setTxPower(static_cast<int32_t>(std::clamp<int64_t>(txPower, INT32_MIN, INT32_MAX)));
    properties.setRxPower(static_cast<int32_t>(std::clamp<int64_t>(rxPower, INT32_MIN, INT32_MAX)));
    // An empty payload is still forwarded and counted, with size 0; data() may then be null.
    facade_.onBleAdHocDataReady(properties, payload.data(), payload.size());
    ++peers_;
}

void FacadeIntake::addSensorData(VelnoraCpp::Common::SensorType type, double time_ns,
                                 const std::vector<float>& values, int32_t accuracy) {
    if (values.empty()) return;
    facade_.addSensorData(type, time_ns, values, accuracy);
    ++sensors_;
}

FacadeIntake::Counts FacadeIntake::counts() const {
    // Each counter is loaded on its own, so a reading taken during a replay can mix moments. The
    // values are matched to the fields of Counts by position: keep both orders the same.
    return {sensors_.load(),  fixes_.load(),        wifiScans_.load(),
            bleScans_.load(), connectivity_.load(), peers_.load()};
}

}  // namespace Velnora::Tools
