/*
 * Builds the replay's sensor sample from one recorded record. The sensor type is read first, by a
 * static check that can come back empty, and the constructor then takes the checked type, so it
 * has no failure to report itself. It copies the times, narrows the values to single precision
 * and, on request, converts them in place.
 */
#include "engine/calibration/events/CalibrationSensorEvent.h"

#include "engine/proto/CalibrationProto.pb.h"
#include "engine/utils/math/NumericCast.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Presence is tested first because the getter of an unset field returns the enum's default, which
// could pass for a recorded level.
SensorData::Accuracy readAccuracy(const CalibrationProto::SensorEvent& record) {
    if (!record.has_accuracy()) return SensorData::UNKNOWN_ACCURACY;
    switch (record.accuracy()) {
        case CalibrationProto::ACCURACY_TYPE_UNRELIABLE:
            return SensorData::UNRELIABLE;
        case CalibrationProto::ACCURACY_TYPE_LOW:
            return SensorData::LOW;
        case CalibrationProto::ACCURACY_TYPE_MEDIUM:
            return SensorData::MEDIUM;
        case CalibrationProto::ACCURACY_TYPE_HIGH:
            return SensorData::HIGH;
        default:
            return SensorData::UNKNOWN_ACCURACY;
    }
}

}  // namespace

std::optional<Common::SensorType> CalibrationSensorEvent::readSensorType(
    const CalibrationProto::SensorEvent& record) {
    switch (record.sensortype()) {
        case CalibrationProto::SENSOR_TYPE_ACCELEROMETER:
            return Common::ACCELEROMETER;
        case CalibrationProto::SENSOR_TYPE_GYROSCOPE:
            return Common::GYROSCOPE;
        case CalibrationProto::SENSOR_TYPE_MAGNETOMETER:
            return Common::MAGNETOMETER;
        case CalibrationProto::SENSOR_TYPE_BAROMETER:
            return Common::BAROMETER;
        case CalibrationProto::SENSOR_TYPE_GRAVITY:
            return Common::GRAVITY;
        default:
            debugLog.e("%s Invalid sensor type enum", kLogTag);
            return std::nullopt;
    }
}

CalibrationSensorEvent::CalibrationSensorEvent(Common::SensorType sensorType,
                                               const CalibrationProto::SensorEvent& record, bool convert)
    : sensorType_(sensorType),
      sensorTime_ns_(record.sensortime_ns()),
      systemTime_ms_(record.unixtime_ms()),
      accuracy_(readAccuracy(record)) {
    values_.reserve(static_cast<size_t>(record.values_size()));
    for (const double value : record.values()) values_.push_back(narrowToFloat(value));
    // Runs after the copy because it rewrites the stored values, choosing the conversion by sensor
    // type: a recorded accelerometer value of -9.81 becomes 1, a barometer value of 10130 becomes
    // 1013.
    if (convert) SensorData::convert(SensorData::TO_PLATFORM_UNITS, sensorType_, values_);
}

}  // namespace VelnoraCpp
