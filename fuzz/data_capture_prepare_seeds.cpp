// Writes the seed corpus of the data_capture_prepare fuzz target into the directory named on the command
// line: a few recorded packages (tests/support's package builder), each behind the byte that picks the
// developer device type (value % 3) and the device type (value / 3). Run by hand when the input layout
// or the packages change:
//   build/dev/fuzz/data_capture_prepare_seeds fuzz/corpus/data_capture_prepare
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/proto/CalibrationProto.pb.h"
#include "tests/support/DataCapturePackages.h"
#include "tests/support/StandardVenue.h"

namespace {

using namespace VelnoraCpp;
using TestSupport::DataCapturePackageBuilder;
using TestSupport::StandardVenue;

constexpr double kStart_ms = 1796083200000.0;

bool writeSeed(const std::string& directory, const std::string& name, uint8_t devices,
               const std::string& package) {
    std::ofstream out(directory + "/" + name, std::ios::binary | std::ios::trunc);
    out.put(static_cast<char>(devices));
    out << package;
    out.close();
    if (!out) std::fprintf(stderr, "cannot write %s/%s\n", directory.c_str(), name.c_str());
    return static_cast<bool>(out);
}

std::string serialized(const DataCapturePackageBuilder& builder) {
    return builder.package().SerializeAsString();
}

// The tests' three-second recording with its sensors every 100 ms instead of 20 ms, so that the seeds stay
// small for the fuzzer's mutations.
DataCapturePackageBuilder threeSeconds() {
    const CalibrationProto::DataCapturePackage full =
        TestSupport::threeSecondsWithoutGps(StandardVenue::kPropertyId, kStart_ms).package();
    DataCapturePackageBuilder builder(full.propertyid());
    builder.restingPhone(kStart_ms, kStart_ms + 3000.0, 100.0);
    for (const CalibrationProto::SignalEvent& event : full.signalevents()) builder.signal(event);
    return builder;
}

// Every signal type, ground truth with changes and a zone change, and the recorder's header fields.
DataCapturePackageBuilder everyKind() {
    DataCapturePackageBuilder builder = threeSeconds();
    builder.device(CalibrationProto::DEVICE_TYPE_ANDROID, std::nullopt, 28);
    builder.connectivity(kStart_ms + 2500.0, true, "\"venue\"", "aa:00:00:00:00:03");
    builder.peer(kStart_ms + 2600.0, "dd:00:00:00:00:01",
                 std::string("\x02\x01\x00\x0b\x00\x00\x00\x00\x00\x00", 10));
    builder.indoorFix(kStart_ms + 2700.0, StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                      StandardVenue::kB1Floor1, 30.0, 20.0);
    builder.indoorFix(kStart_ms + 2800.0, StandardVenue::kPropertyId, StandardVenue::kBuilding1, 999, 30.0,
                      20.0);
    builder.groundTruth(kStart_ms, StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                        StandardVenue::kB1Floor0, 10.0, 10.0);
    builder.groundTruth(kStart_ms + 1500.0, StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                        StandardVenue::kB1Floor1, 12.0, 10.0);
    builder.groundTruth(kStart_ms + 2900.0, -1, StandardVenue::kBuilding2, StandardVenue::kB2Floor0, 80.0,
                        10.0);
    return builder;
}

// A recording with a fix, in the engine's units, for an engine that runs as an iPhone (units detected).
DataCapturePackageBuilder fixAndIosUnits() {
    DataCapturePackageBuilder builder(StandardVenue::kPropertyId);
    builder.device(CalibrationProto::DEVICE_TYPE_IOS, std::string("16.4.1"), std::nullopt);
    builder.gpsFix(kStart_ms, 45.5, -73.6, 8.0f);
    builder.gpsFix(kStart_ms + 500.0, 45.5, -73.6, 8.0f, 1);
    for (int i = 0; i < 20; ++i) {
        const double t = kStart_ms + 50.0 * i;
        builder.sensor(CalibrationProto::SENSOR_TYPE_ACCELEROMETER, t, {0.1, 0.2, 9.8},
                       CalibrationProto::ACCURACY_TYPE_HIGH);
        builder.sensor(CalibrationProto::SENSOR_TYPE_BAROMETER, t, {1012.0});
        builder.sensor(CalibrationProto::SENSOR_TYPE_GRAVITY, t, {0.0, 0.0, 9.81});
    }
    return builder;
}

// Wi-Fi scans 10 s apart over 70 s, for the throttle of the developer device type 1.
DataCapturePackageBuilder throttledWifi() {
    DataCapturePackageBuilder builder(StandardVenue::kPropertyId);
    for (int i = 0; i < 8; ++i) builder.wifiScan(kStart_ms + 10000.0 * i, {{"aa:00:00:00:00:01", -60}});
    builder.restingPhone(kStart_ms, kStart_ms + 200.0, 100.0);
    return builder;
}

// Values and times that are not numbers or lie far out, unknown and missing types, empty sample lists.
DataCapturePackageBuilder badValues() {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    DataCapturePackageBuilder builder(424242);
    builder.sensor(CalibrationProto::SENSOR_TYPE_ACCELEROMETER, kNaN, {kNaN, 1e300, -1e300});
    builder.sensor(CalibrationProto::SENSOR_TYPE_NONE, kStart_ms, {1.0});
    builder.sensor(CalibrationProto::SENSOR_TYPE_BAROMETER, 1e300, {});
    builder.wifiScan(kNaN, {{"", 0}});
    builder.gpsFix(-1e300, kNaN, 1e300, -1.0f);
    CalibrationProto::SignalEvent untyped;
    untyped.set_unixtime_ms(kStart_ms);
    untyped.add_wifievent()->set_bssid("aa:00:00:00:00:09");
    builder.signal(untyped);
    builder.groundTruth(kNaN, 1, 1, 10, kNaN, 1e300);
    builder.groundTruth(kNaN, -5, 7, -3, 0.0, 0.0);
    return builder;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    const std::string directory = argv[1];
    const std::string full = serialized(everyKind());
    bool ok = true;
    ok &= writeSeed(directory, "three_seconds_without_gps", 0, serialized(threeSeconds()));
    ok &= writeSeed(directory, "every_kind_android_version_code", 3, full);
    ok &= writeSeed(directory, "fix_and_ios_units", 6, serialized(fixAndIosUnits()));
    ok &= writeSeed(directory, "developer_android_throttled_wifi", 1, serialized(throttledWifi()));
    ok &= writeSeed(directory, "developer_ios_every_kind", 2, full);
    ok &= writeSeed(directory, "bad_values", 4, serialized(badValues()));
    ok &= writeSeed(directory, "truncated", 0, full.substr(0, full.size() / 2));
    ok &= writeSeed(directory, "empty", 0, "");
    return ok ? 0 : 1;
}
