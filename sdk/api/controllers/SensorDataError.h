#pragma once

// The error that names a missing motion sensor, offered to the host (nothing in the SDK raises it). Its
// error domain is "VelnoraCore.SensorDataError" and its code is the case's value. Compares and hashes by
// value.

#include <cstdint>
#include <optional>

#include "bridge/converter/VLEnumConverter.h"

namespace Velnora {

enum class SensorDataError : int64_t {
    MissingMagnetometer = 0,
    MissingAccelerometer = 1,
    MissingBarometer = 2,
    MissingGravity = 3,
    MissingGyroscope = 4,
    UnknownSensor = 5,
};

// The error domain of every SensorDataError.
inline constexpr char kSensorDataErrorDomain[] = "VelnoraCore.SensorDataError";

// The error code of `error`: its value.
constexpr int64_t errorCode(SensorDataError error) { return static_cast<int64_t>(error); }

// The case of `value`, 0 to 5; nothing for any other integer.
constexpr std::optional<SensorDataError> sensorDataErrorFromRaw(int64_t value) {
    if (value < 0 || value > 5) return std::nullopt;
    return static_cast<SensorDataError>(value);
}

// The error that stands for the absence of the sensor `sensorType`; `UnknownSensor` for a type outside the
// five sensors.
constexpr SensorDataError missingError(EnumSensorType sensorType) {
    switch (sensorType) {
        case EnumSensorType::accelerometer:
            return SensorDataError::MissingAccelerometer;
        case EnumSensorType::gyroscope:
            return SensorDataError::MissingGyroscope;
        case EnumSensorType::magnetometer:
            return SensorDataError::MissingMagnetometer;
        case EnumSensorType::barometer:
            return SensorDataError::MissingBarometer;
        case EnumSensorType::gravity:
            return SensorDataError::MissingGravity;
        default:
            return SensorDataError::UnknownSensor;
    }
}

}  // namespace Velnora
