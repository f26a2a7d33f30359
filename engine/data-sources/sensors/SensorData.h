#pragma once

#include <Eigen/Core>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Common.h"

namespace VelnoraCpp {

// One sample of a motion or pressure sensor, in engine units: accelerations and gravity in m/s² (a phone
// at rest reports +9.81 along the upward axis), turn rates in rad/s, the magnetic field in µT, pressure
// in hPa as the first value. The constructor turns the platform's units and accuracy codes into the
// engine's, so every consumer sees the same values whatever phone delivered the sample.
//
// A plain value: copies are independent and nothing is locked. The intake broadcasts samples by constant
// reference and never changes one after it has been broadcast.
class SensorData {
  public:
    // How much the platform trusts the sample; UNKNOWN_ACCURACY when its code had no mapping.
    enum Accuracy : int32_t {
        UNRELIABLE = -1,
        UNKNOWN_ACCURACY = 0,
        LOW = 1,
        MEDIUM = 2,
        HIGH = 3,
    };

    // The direction of `convert`.
    enum ConvertType : int32_t {
        // Platform units into engine units.
        TO_ENGINE_UNITS = 0,
        // Engine units back into platform units.
        TO_PLATFORM_UNITS = 1,
    };

    // A sample of `type` from `device`: the platform's sensor time stamp (nanoseconds, passed through),
    // the Unix milliseconds at which the engine received it, its values and the platform's accuracy code.
    // On iOS (device 2) the values are converted into engine units (see `convert`).
    SensorData(Common::Device device, Common::SensorType type, double sensorTime_ns, double systemTime_ms,
               std::vector<float> values, int32_t platformAccuracy);
    SensorData(const SensorData&) = default;
    SensorData& operator=(const SensorData&) = default;
    SensorData(SensorData&&) noexcept = default;
    SensorData& operator=(SensorData&&) noexcept = default;
    virtual ~SensorData() = default;

    Common::SensorType getSensorType() const { return type_; }
    // The platform's sensor time stamp in nanoseconds.
    double getSensorTime_ns() const { return sensorTime_ns_; }
    // Unix milliseconds at which the engine received the sample (for a smoothed sample, its time).
    double getSystemTime_ms() const { return systemTime_ms_; }
    // The values in engine units; the barometer's pressure first. Valid while the sample lives.
    const std::vector<float>& getValues() const { return values_; }
    Accuracy getAccuracy() const { return accuracy_; }
    // The first three values as a vector: (pressure, 0, 0) for a barometer sample; for other types a
    // missing value (a sample with one or two values) reads as 0.
    Eigen::Vector3f getVector() const;

    // Converts `values` of a `type` sample in place: accelerometer and gravity by the factor -9.81 (g
    // into m/s² with the engine's sign), barometer by 10 (kPa into hPa), other types unchanged.
    // TO_ENGINE_UNITS multiplies by the factor, TO_PLATFORM_UNITS by its inverse.
    static void convert(ConvertType direction, Common::SensorType type, std::vector<float>& values);
    // The engine accuracy of a platform accuracy code of `device`: Android 0, 1, 2, 3 and iOS -1, 0, 1, 2
    // give UNRELIABLE, LOW, MEDIUM, HIGH; every other code, and every code of another device, gives
    // UNKNOWN_ACCURACY.
    static Accuracy setAccuracy(Common::Device device, int32_t platformAccuracy);
    // The platform code of `accuracy` for the current device (Current::device_type), the reverse of
    // setAccuracy; -10 for an accuracy without a code on Android or iOS, 0 on any other device.
    static int32_t convertToAccuracyIntByDeviceType(Accuracy accuracy);
    // "UNRELIABLE", "LOW", "MEDIUM", "HIGH"; "UNKNOWN_ACCURACY" for anything else.
    static std::string convertAccuracyToString(Accuracy accuracy);

  private:
    Common::SensorType type_;
    double sensorTime_ns_;
    double systemTime_ms_;
    std::vector<float> values_;
    Accuracy accuracy_;
};

}  // namespace VelnoraCpp
