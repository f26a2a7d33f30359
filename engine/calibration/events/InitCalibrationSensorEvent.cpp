/*
 * Resolves the sensor type before building the event, so that a record without a usable type gives
 * null and no object.
 */
#include "engine/calibration/events/InitCalibrationSensorEvent.h"

#include <optional>

namespace VelnoraCpp {

std::shared_ptr<InitCalibrationSensorEvent> InitCalibrationSensorEvent::create(
    const CalibrationProto::SensorEvent& record, bool convert) {
    const std::optional<Common::SensorType> sensorType = readSensorType(record);
    if (!sensorType) return nullptr;
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<InitCalibrationSensorEvent>(
        new InitCalibrationSensorEvent(*sensorType, record, convert));
}

}  // namespace VelnoraCpp
