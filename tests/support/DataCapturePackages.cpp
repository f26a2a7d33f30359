/*
 * Fills one DataCapturePackage message step by step: the event methods append to the same package_
 * and return the builder, so calls chain and each list keeps call order, with no sorting by time.
 * Sensor samples, signal events and ground truth marks go to three separate lists, so only their
 * times relate them to one another. The scan, fix, connectivity and peer methods get a typed,
 * timed event from addSignal and fill the part that fits its type. The bytes method serialises
 * whatever has been gathered so far.
 */
#include "tests/support/DataCapturePackages.h"

namespace VelnoraCpp::TestSupport {

DataCapturePackageBuilder::DataCapturePackageBuilder(int32_t propertyId) {
    package_.set_propertyid(propertyId);
}

// Writes only the arguments that hold a value, so a second call leaves the fields it omits as they
// were.
DataCapturePackageBuilder& DataCapturePackageBuilder::device(std::optional<CalibrationProto::DeviceType> os,
                                                             std::optional<std::string> osVersion,
                                                             std::optional<int32_t> versionCode) {
    if (os) package_.set_operatingsystem(*os);
    if (osVersion) package_.set_osversion(*osVersion);
    if (versionCode) package_.set_operatingsystemversioncodeint(*versionCode);
    return *this;
}

DataCapturePackageBuilder& DataCapturePackageBuilder::sensor(
    CalibrationProto::SensorType type, double time_ms, std::vector<double> values,
    std::optional<CalibrationProto::AccuracyType> accuracy) {
    CalibrationProto::SensorEvent* event = package_.add_sensorevents();
    event->set_sensortype(type);
    event->set_unixtime_ms(time_ms);
    // Milliseconds times 1e6 gives nanoseconds, so 20 ms becomes 20,000,000. For a Unix time near
    // 1.8e12 ms the product is about 1.8e18, where neighbouring doubles lie 256 ns apart, so its
    // last digits are rounded.
    event->set_sensortime_ns(time_ms * 1e6);
    for (const double value : values) event->add_values(value);
    if (accuracy) event->set_accuracy(*accuracy);
    return *this;
}

DataCapturePackageBuilder& DataCapturePackageBuilder::restingPhone(double start_ms, double end_ms,
                                                                   double period_ms) {
    // With 0 to 3000 ms in steps of 20 this makes 150 rounds, the last at 2980, and five samples a
    // round give 750. period_ms must be above zero, because nothing else moves t towards the end.
    for (double t = start_ms; t < end_ms; t += period_ms) {
        sensor(CalibrationProto::SENSOR_TYPE_ACCELEROMETER, t, {0.0, 0.0, 9.81});
        sensor(CalibrationProto::SENSOR_TYPE_GYROSCOPE, t, {0.0, 0.0, 0.0});
        sensor(CalibrationProto::SENSOR_TYPE_MAGNETOMETER, t, {20.0, 0.0, -40.0});
        sensor(CalibrationProto::SENSOR_TYPE_BAROMETER, t, {1013.25});
        sensor(CalibrationProto::SENSOR_TYPE_GRAVITY, t, {0.0, 0.0, 9.81});
    }
    return *this;
}

// Hands back a reference into package_, so callers complete the event in place. Only the type and
// the time are set here; the caller must fill the part that matches the type.
CalibrationProto::SignalEvent& DataCapturePackageBuilder::addSignal(CalibrationProto::SignalType type,
                                                                    double time_ms) {
    CalibrationProto::SignalEvent* event = package_.add_signalevents();
    event->set_signaltype(type);
    event->set_unixtime_ms(time_ms);
    return *event;
}

// An empty list of readings still leaves a scan event, one without entries. The network name and
// frequency are the same for every reading, so only BSSID and RSS tell readings apart.
DataCapturePackageBuilder& DataCapturePackageBuilder::wifiScan(
    double time_ms, const std::vector<std::pair<std::string, int32_t>>& readings) {
    CalibrationProto::SignalEvent& event = addSignal(CalibrationProto::SIGNAL_TYPE_WIFI, time_ms);
    for (const auto& [bssid, rss] : readings) {
        CalibrationProto::WifiEventInfo* entry = event.add_wifievent();
        entry->set_bssid(bssid);
        entry->set_ssid("venue");
        entry->set_rssvalue(rss);
        entry->set_frequency(2437);
    }
    return *this;
}

// One event holds the whole scan, with an entry per beacon in the order given; a beacon listed
// twice gets two entries.
DataCapturePackageBuilder& DataCapturePackageBuilder::bleScan(double time_ms,
                                                              const std::vector<Beacon>& beacons) {
    CalibrationProto::SignalEvent& event = addSignal(CalibrationProto::SIGNAL_TYPE_BLE, time_ms);
    for (const Beacon& beacon : beacons) {
        CalibrationProto::BleEventInfo* entry = event.add_bleevent();
        entry->set_bssid(beacon.bssid);
        entry->set_uuid(beacon.uuid);
        entry->set_major(beacon.major);
        entry->set_minor(beacon.minor);
        entry->set_rssvalue(beacon.rss);
    }
    return *this;
}

DataCapturePackageBuilder& DataCapturePackageBuilder::gpsFix(double time_ms, double latitude,
                                                             double longitude, float accuracy,
                                                             std::optional<int32_t> floorNumber) {
    // The mutable accessor creates the nested message inside the new event on first use, so the
    // fix is filled where it is stored and needs no copying back.
    CalibrationProto::GpsEventInfo* fix =
        addSignal(CalibrationProto::SIGNAL_TYPE_GPS, time_ms).mutable_gpsevent();
    fix->set_latitude(latitude);
    fix->set_longitude(longitude);
    fix->set_accuracy(accuracy);
    if (floorNumber) fix->set_imdffloornumber(*floorNumber);
    return *this;
}

// The BSSID and SSID are written for a disconnection too, and the signal strength and frequency
// are the same fixed values in both cases.
DataCapturePackageBuilder& DataCapturePackageBuilder::connectivity(double time_ms, bool connected,
                                                                   const std::string& bssid,
                                                                   const std::string& ssid) {
    CalibrationProto::WifiConnectvityEventInfo* info =
        addSignal(CalibrationProto::SIGNAL_TYPE_WIFI_CONNECTIVITY, time_ms).mutable_wificonnectvityevent();
    info->set_isconnected(connected);
    info->set_bssid(bssid);
    info->set_ssid(ssid);
    info->set_rss(-55);
    info->set_frequency(2437);
    return *this;
}

DataCapturePackageBuilder& DataCapturePackageBuilder::peer(double time_ms, const std::string& bssid,
                                                           const std::string& payload) {
    CalibrationProto::BleAdHocEventInfo* packet =
        addSignal(CalibrationProto::SIGNAL_TYPE_BLE_AD_HOC, time_ms).mutable_bleadhocevent();
    packet->set_bssid(bssid);
    packet->set_txpower(-59);
    packet->set_rxpower(-75);
    packet->set_bytearray(payload);
    return *this;
}

DataCapturePackageBuilder& DataCapturePackageBuilder::indoorFix(double time_ms, int32_t propertyId,
                                                                int32_t buildingId, int32_t floorId, double x,
                                                                double y) {
    CalibrationProto::Position* estimate =
        addSignal(CalibrationProto::SIGNAL_TYPE_IMDF_POSITION, time_ms).mutable_imdfwifievent();
    estimate->set_propertyid(propertyId);
    estimate->set_buildingid(buildingId);
    estimate->set_floorid(floorId);
    estimate->set_x(x);
    estimate->set_y(y);
    estimate->set_accuracy(5.0f);
    // The estimate carries a time of its own besides the event's; both get time_ms so that they
    // agree.
    estimate->set_unixtime_ms(time_ms);
    return *this;
}

// Marks do not go through addSignal, so they leave the count and order of the signal events
// unchanged.
DataCapturePackageBuilder& DataCapturePackageBuilder::groundTruth(double time_ms, int32_t propertyId,
                                                                  int32_t buildingId, int32_t floorId,
                                                                  double x, double y) {
    CalibrationProto::GroundTruthEvent* mark = package_.add_groundtruthevents();
    mark->set_systemtime_ms(time_ms);
    mark->set_propertyid(propertyId);
    mark->set_buildingid(buildingId);
    mark->set_floorid(floorId);
    mark->set_x(x);
    mark->set_y(y);
    return *this;
}

// Stores a copy, so changing the event afterwards does not alter the package.
DataCapturePackageBuilder& DataCapturePackageBuilder::signal(const CalibrationProto::SignalEvent& event) {
    *package_.add_signalevents() = event;
    return *this;
}

ByteArray DataCapturePackageBuilder::bytes() const {
    ByteArray bytes;
    bytes.serializeToByteArray(package_);
    return bytes;
}

// Returns the builder rather than the bytes, so a test can append further events before it
// serialises.
DataCapturePackageBuilder threeSecondsWithoutGps(int32_t propertyId, double start_ms) {
    DataCapturePackageBuilder builder(propertyId);
    builder.restingPhone(start_ms, start_ms + 3000.0, 20.0);
    for (int second = 0; second < 3; ++second) {
        const double t = start_ms + 1000.0 * second;
        builder.wifiScan(t, {{"aa:00:00:00:00:01", -50}, {"aa:00:00:00:00:02", -65}});
        builder.bleScan(t + 10.0,
                        {{"c0:00:00:00:00:01", "6e4a1f20-7c3b-4d59-9a1e-2b8f0c6d5e01", 1, 11, -70}});
        // Added between the scans of the first and the second round, which keeps the signal list
        // in time order: 0, 10, 500, 1000, 1010, 2000 and 2010 ms.
        if (second == 0) builder.connectivity(start_ms + 500.0, true, "aa:00:00:00:00:01", "venue");
    }
    return builder;
}

}  // namespace VelnoraCpp::TestSupport
