#pragma once

#include <memory>

#include "engine/calibration/events/CalibrationSensorEvent.h"

namespace VelnoraCpp {

// The sensor event that the data-capture replay builds from each recorded sample. Adds no state.
class InitCalibrationSensorEvent : public CalibrationSensorEvent {
  public:
    // The event of `record` (see CalibrationSensorEvent), or null when the record's sensor type is not
    // one of the five raw types: such a record cannot be replayed. Never throws.
    static std::shared_ptr<InitCalibrationSensorEvent> create(const CalibrationProto::SensorEvent& record,
                                                              bool convert);
    ~InitCalibrationSensorEvent() override = default;

  private:
    InitCalibrationSensorEvent(Common::SensorType sensorType, const CalibrationProto::SensorEvent& record,
                               bool convert)
        : CalibrationSensorEvent(sensorType, record, convert) {}
};

}  // namespace VelnoraCpp
