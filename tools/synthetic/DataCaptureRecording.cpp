/*
 * Turns a generated walk and its satellite fixes into one calibration package. Motion samples are
 * copied across first, in the order the walk holds them. The Wi-Fi scans, BLE scans and fixes are
 * then merged into one list of signal events by repeatedly taking the earliest unread entry. Only
 * the next entry of each list is compared, so each list must already be in time order.
 */
#include "tools/synthetic/DataCaptureRecording.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp::Synthetic {

CalibrationProto::DataCapturePackage recordDataCapture(const SyntheticWalk& walk,
                                                       const std::vector<GpsFix>& fixes, int32_t propertyId) {
    CalibrationProto::DataCapturePackage package;
    package.set_propertyid(propertyId);
    package.set_operatingsystem(CalibrationProto::DEVICE_TYPE_ANDROID);
    package.set_osversion("33");
    for (const SensorRecord& r : walk.sensors) {
        CalibrationProto::SensorEvent* event = package.add_sensorevents();
        // The number is carried over unchanged, so the walk's sensor types must use the values of
        // the protobuf enum.
        event->set_sensortype(static_cast<CalibrationProto::SensorType>(r.type));
        event->set_sensortime_ns(r.time_ms * 1e6);
        event->set_unixtime_ms(r.time_ms);
        for (float value : r.values) event->add_values(value);
        event->set_accuracy(CalibrationProto::ACCURACY_TYPE_HIGH);
    }
    // The radio and location events merged in time order.
    size_t wifi = 0;
    size_t ble = 0;
    size_t gps = 0;
    while (wifi < walk.wifiScans.size() || ble < walk.bleScans.size() || gps < fixes.size()) {
        // A list that has run out counts as infinitely late and cannot win the minimum; the loop
        // condition leaves at least one list with an entry.
        const double tWifi = wifi < walk.wifiScans.size() ? walk.wifiScans[wifi].time_ms : INFINITY;
        const double tBle = ble < walk.bleScans.size() ? walk.bleScans[ble].time_ms : INFINITY;
        const double tGps = gps < fixes.size() ? fixes[gps].time_ms : INFINITY;
        const double t = std::min({tWifi, tBle, tGps});
        CalibrationProto::SignalEvent* event = package.add_signalevents();
        event->set_unixtime_ms(t);
        // Exact comparison works because t is a copy of one of the three times. On a tie Wi-Fi
        // goes first, then BLE, then the fix, each as its own event: scans of both kinds at 2000
        // ms give two events stamped 2000.
        if (tWifi == t) {
            event->set_signaltype(CalibrationProto::SIGNAL_TYPE_WIFI);
            for (const WifiReading& reading : walk.wifiScans[wifi++].readings) {
                CalibrationProto::WifiEventInfo* info = event->add_wifievent();
                info->set_bssid(reading.bssid);
                info->set_ssid(reading.ssid);
                // Halves round away from zero, so -72.5 dBm is stored as -73.
                info->set_rssvalue(static_cast<int32_t>(std::lround(reading.rss_dBm)));
            }
        } else if (tBle == t) {
            event->set_signaltype(CalibrationProto::SIGNAL_TYPE_BLE);
            for (const BleReading& reading : walk.bleScans[ble++].readings) {
                CalibrationProto::BleEventInfo* info = event->add_bleevent();
                info->set_bssid(reading.bssid);
                info->set_ssid(reading.ssid);
                info->set_uuid(reading.proximityUuid);
                info->set_major(reading.major);
                info->set_minor(reading.minor);
                info->set_rssvalue(static_cast<int32_t>(std::lround(reading.rss_dBm)));
            }
        } else {
            const GpsFix& fix = fixes[gps++];
            const LatLng latLng = MapCalc::toLatLng(Mercator(fix.x, fix.y));
            event->set_signaltype(CalibrationProto::SIGNAL_TYPE_GPS);
            CalibrationProto::GpsEventInfo* info = event->mutable_gpsevent();
            info->set_latitude(latLng.getLatitude());
            info->set_longitude(latLng.getLongitude());
            info->set_accuracy(fix.accuracy_m);
        }
    }
    return package;
}

}  // namespace VelnoraCpp::Synthetic
