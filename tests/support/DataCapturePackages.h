#pragma once

// Recorded data-capture packages (CalibrationProto.DataCapturePackage) for the replay's tests and the
// seeds of its fuzz target: a builder that appends recorded events in the order given, and the short
// recordings the tests replay. Times are Unix milliseconds; sensor values are in the engine's units (a
// phone lying face up: gravity +9.81 on z, pressure about 1013 hPa), as the recorder writes them.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/proto/CalibrationProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"

namespace VelnoraCpp::TestSupport {

class DataCapturePackageBuilder {
  public:
    explicit DataCapturePackageBuilder(int32_t propertyId);

    // The recording device's platform and version fields (each left unset when empty).
    DataCapturePackageBuilder& device(std::optional<CalibrationProto::DeviceType> os,
                                      std::optional<std::string> osVersion,
                                      std::optional<int32_t> versionCode);
    // One sensor sample; its sensor time is the recorded time in nanoseconds.
    DataCapturePackageBuilder& sensor(CalibrationProto::SensorType type, double time_ms,
                                      std::vector<double> values,
                                      std::optional<CalibrationProto::AccuracyType> accuracy = std::nullopt);
    // One sample of each of the five raw sensors every `period_ms` from `start_ms` up to (not including)
    // `end_ms`, without accuracies, as older recorders wrote them.
    DataCapturePackageBuilder& restingPhone(double start_ms, double end_ms, double period_ms);
    // A Wi-Fi scan of (BSSID, RSS) readings.
    DataCapturePackageBuilder& wifiScan(double time_ms,
                                        const std::vector<std::pair<std::string, int32_t>>& readings);
    // A BLE scan of beacons (BSSID, UUID, major, minor, RSS).
    struct Beacon {
        std::string bssid;
        std::string uuid;
        int32_t major = 0;
        int32_t minor = 0;
        int32_t rss = -70;
    };
    DataCapturePackageBuilder& bleScan(double time_ms, const std::vector<Beacon>& beacons);
    DataCapturePackageBuilder& gpsFix(double time_ms, double latitude, double longitude, float accuracy,
                                      std::optional<int32_t> floorNumber = std::nullopt);
    DataCapturePackageBuilder& connectivity(double time_ms, bool connected, const std::string& bssid,
                                            const std::string& ssid);
    // A received peer advertisement with its payload bytes.
    DataCapturePackageBuilder& peer(double time_ms, const std::string& bssid, const std::string& payload);
    // A platform indoor estimate at (x, y) on the zone.
    DataCapturePackageBuilder& indoorFix(double time_ms, int32_t propertyId, int32_t buildingId,
                                         int32_t floorId, double x, double y);
    DataCapturePackageBuilder& groundTruth(double time_ms, int32_t propertyId, int32_t buildingId,
                                           int32_t floorId, double x, double y);
    // Any recorded signal event, as given.
    DataCapturePackageBuilder& signal(const CalibrationProto::SignalEvent& event);

    const CalibrationProto::DataCapturePackage& package() const { return package_; }
    // The package serialised.
    ByteArray bytes() const;

  private:
    CalibrationProto::SignalEvent& addSignal(CalibrationProto::SignalType type, double time_ms);

    CalibrationProto::DataCapturePackage package_;
};

// A recording of 3 seconds from `start_ms` at `propertyId` without any satellite fix: the five raw
// sensors every 20 ms, a Wi-Fi and a BLE scan every second (at 0, 1000 and 2000 ms) and one
// connectivity change at 500 ms; 750 sensor samples and 7 signal events.
DataCapturePackageBuilder threeSecondsWithoutGps(int32_t propertyId, double start_ms);

}  // namespace VelnoraCpp::TestSupport
