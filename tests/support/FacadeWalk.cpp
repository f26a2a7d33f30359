/*
 * Plays a generated walk into the facade in time order, moving the manual clock from one moment to
 * the next. Four streams (motion samples, Wi-Fi scans, BLE scans and satellite fixes) are merged
 * by timestamp, and each item is delivered only if the host's flag says the engine is listening
 * for it. The facade must already be set up, initialised and started by the caller, since the
 * flags change only on the engine's requests. The returned counts tell a test what was really
 * delivered.
 */
#include "tests/support/FacadeWalk.h"

#include <algorithm>
#include <cmath>

#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/tools/SerialScheduler.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FacadeHost.h"
#include "tests/support/FakeMapHost.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

std::vector<GpsFix> standardVenueFixes(const SyntheticWalk& walk, uint32_t seed) {
    GpsStreamOptions options;
    options.interval_s = 1.0;
    options.outdoorAccuracy_m = 6.0;
    options.indoorAccuracy_m = 30.0;
    options.buildingOutlines = {rect(10, 10, 50, 40), rect(60, 10, 90, 30)};
    return syntheticGpsFixes(walk, options, seed);
}

// The barometer is declared available here, which FacadeReplayScenario::setUpFacade does not do.
// The facade is given the addresses of `maps` and `host`, so both should outlive it.
void prepareFacadeForWalk(VelnoraPositioningCpp& facade, FakeMapHost& maps, FacadeHost& host) {
    facade.setDeviceType(Common::DEVICE_ANDROID, "walker", "33");
    facade.setSensorAvailability(Common::BAROMETER, true);
    facade.setDatabaseCallback(&maps);
    facade.setNetworkCallback(&maps);
    host.registerWith(facade);
}

// Each stream must be sorted by time, because only its next item is looked at. With samples at 0,
// 10 and 20 ms and a Wi-Fi scan at 10 ms, the loop visits 0, 10 and 20, and at 10 delivers the
// scan before the sample.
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
        // A finished stream reports infinity, so it cannot be the minimum while another still has
        // items.
        const double tSensor = sensor < walk.sensors.size() ? walk.sensors[sensor].time_ms : INFINITY;
        const double tWifi = wifi < walk.wifiScans.size() ? walk.wifiScans[wifi].time_ms : INFINITY;
        const double tBle = ble < walk.bleScans.size() ? walk.bleScans[ble].time_ms : INFINITY;
        const double tGps = gps < fixes.size() ? fixes[gps].time_ms : INFINITY;
        // `t` is a copy of one of the four times, so the exact == comparisons below match at least
        // one stream. Its index then moves on, which is what ends the loop.
        const double t = std::min({tSensor, tWifi, tBle, tGps});
        // The hook runs while the clock still shows the previous moment, and also for moments
        // whose items are then all skipped.
        if (beforeEach) beforeEach(t);
        advanceTo(clock, t);
        // The moment's scans and fixes come first, then its motion samples, as a recording's replay
        // delivers them: the manual clock wakes its readers one at a time and lets the engine become
        // idle in between, the radio reader first (it has waited since its previous event, the sensor
        // reader only since the previous sample), and each reader delivers all it holds for the moment
        // at once. Each delivery is one turn of the serial scheduler (nothing when it is off).
        const bool radio = std::min({tWifi, tBle, tGps}) == t;
        if (radio) {
            const SerialScheduler::Turn turn;
            for (; wifi < walk.wifiScans.size() && walk.wifiScans[wifi].time_ms == t; ++wifi) {
                // `continue` still advances the index, so a scan that falls while the engine isn't
                // listening is dropped, not held back for later. The flag is read again for each
                // item because the engine may change its requests during the feed.
                if (!host.wifi.load()) continue;
                std::vector<WifiData> scan;
                for (const WifiReading& reading : walk.wifiScans[wifi].readings)
                    scan.emplace_back(reading.bssid, reading.ssid, reading.rss_dBm);
                facade.addWifiData(scan);
                // Counts scans, not readings: a scan with five access points adds one.
                ++counts.wifiScans;
            }
            for (; ble < walk.bleScans.size() && walk.bleScans[ble].time_ms == t; ++ble) {
                if (!host.ble.load()) continue;
                std::vector<BleData> scan;
                for (const BleReading& reading : walk.bleScans[ble].readings) {
                    scan.emplace_back(reading.bssid, reading.ssid, reading.rss_dBm, reading.proximityUuid,
                                      reading.major, reading.minor);
                }
                facade.addBleData(scan);
                ++counts.bleScans;
            }
            for (; gps < fixes.size() && fixes[gps].time_ms == t; ++gps) {
                if (!host.gps.load()) continue;
                // Fixes are stored as planar x and y, while the facade takes latitude and
                // longitude, hence the conversion through Mercator.
                facade.addGpsCellularData(MapCalc::toLatLng(Mercator(fixes[gps].x, fixes[gps].y)),
                                          fixes[gps].accuracy_m);
                ++counts.fixes;
            }
        }
        if (tSensor == t) {
            // Advancing by zero leaves the time unchanged but gives the engine the pause between
            // the two deliveries that a replay has. The radio turn has already ended with its
            // block, and the sensor turn starts only after the pause.
            if (radio) clock.advance(EngineClock::duration::zero());
            const SerialScheduler::Turn turn;
            for (; sensor < walk.sensors.size() && walk.sensors[sensor].time_ms == t; ++sensor) {
                if (!host.sensors.load()) continue;
                const SensorRecord& r = walk.sensors[sensor];
                // Sample times are in milliseconds and the facade is given nanoseconds: 1500 ms
                // becomes 1.5e9.
                facade.addSensorData(r.type, r.time_ms * 1e6, r.values, 3);
                ++counts.sensors;
            }
        }
    }
    // The last delivery may still be in progress in the engine, so the wait lets callers check
    // results as soon as this returns.
    EngineClock::waitUntilIdle();
    return counts;
}

}  // namespace VelnoraCpp::TestSupport
