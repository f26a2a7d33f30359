#include "tests/support/FacadeWalk.h"

#include <algorithm>
#include <cmath>

#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FacadeHost.h"

namespace VelnoraCpp::TestSupport {

FacadeFeedCounts feedWalkThroughFacade(VelnoraPositioningCpp& facade, const FacadeHost& host,
                                       const SyntheticWalk& walk, const std::vector<GpsFix>& fixes,
                                       ManualClock& clock, const std::function<void(double)>& beforeEach) {
    FacadeFeedCounts counts;
    size_t sensor = 0;
    size_t wifi = 0;
    size_t ble = 0;
    size_t gps = 0;
    while (sensor < walk.sensors.size() || wifi < walk.wifiScans.size() || ble < walk.bleScans.size() ||
           gps < fixes.size()) {
        const double tSensor = sensor < walk.sensors.size() ? walk.sensors[sensor].time_ms : INFINITY;
        const double tWifi = wifi < walk.wifiScans.size() ? walk.wifiScans[wifi].time_ms : INFINITY;
        const double tBle = ble < walk.bleScans.size() ? walk.bleScans[ble].time_ms : INFINITY;
        const double tGps = gps < fixes.size() ? fixes[gps].time_ms : INFINITY;
        const double t = std::min({tSensor, tWifi, tBle, tGps});
        if (beforeEach) beforeEach(t);
        advanceTo(clock, t);
        if (tSensor == t) {
            const SensorRecord& r = walk.sensors[sensor++];
            if (!host.sensors.load()) continue;
            facade.addSensorData(r.type, r.time_ms * 1e6, r.values, 3);
            ++counts.sensors;
        } else if (tWifi == t) {
            const WifiScan& s = walk.wifiScans[wifi++];
            if (!host.wifi.load()) continue;
            std::vector<WifiData> scan;
            for (const WifiReading& reading : s.readings)
                scan.emplace_back(reading.bssid, reading.ssid, reading.rss_dBm);
            facade.addWifiData(scan);
            ++counts.wifiScans;
        } else if (tBle == t) {
            const BleScan& s = walk.bleScans[ble++];
            if (!host.ble.load()) continue;
            std::vector<BleData> scan;
            for (const BleReading& reading : s.readings) {
                scan.emplace_back(reading.bssid, reading.ssid, reading.rss_dBm, reading.proximityUuid,
                                  reading.major, reading.minor);
            }
            facade.addBleData(scan);
            ++counts.bleScans;
        } else {
            const GpsFix& fix = fixes[gps++];
            if (!host.gps.load()) continue;
            facade.addGpsCellularData(MapCalc::toLatLng(Mercator(fix.x, fix.y)), fix.accuracy_m);
            ++counts.fixes;
        }
    }
    EngineClock::waitUntilIdle();
    return counts;
}

}  // namespace VelnoraCpp::TestSupport
