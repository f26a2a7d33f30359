#pragma once

#include <optional>
#include <vector>

#include "engine/core/Common.h"
#include "engine/data-sources/sensors/SensorData.h"

namespace CalibrationProto {
class SensorEvent;
}  // namespace CalibrationProto

namespace VelnoraCpp {

// One recorded motion or pressure sample of a data-capture package: sensor type (1 to 5), the sensor's
// own time, the recorded Unix time, the values and the accuracy. Built once from its record (through
// InitCalibrationSensorEvent::create); afterwards only the accuracy may change, before the replay
// starts, so readers on the replay's thread need no lock.
class CalibrationSensorEvent {
  public:
    static constexpr char kLogTag[] = "CalibrationSensorEvent:";

    virtual ~CalibrationSensorEvent() = default;

    // The record's sensor type when it is one of the five raw types; otherwise empty, after the error
    // "Invalid sensor type enum" (a record without a type included).
    static std::optional<Common::SensorType> readSensorType(const CalibrationProto::SensorEvent& record);

    Common::SensorType getSensorType() const { return sensorType_; }
    // The sensor's own time stamp, nanoseconds.
    double getSensorTime_ns() const { return sensorTime_ns_; }
    // The recorded time, Unix milliseconds; the replay schedules the sample by it.
    double getSystemTime_ms() const { return systemTime_ms_; }
    // The values in recorded order, narrowed to single precision (converted when asked, see the
    // constructor). Valid while the event lives.
    const std::vector<float>& getValues() const { return values_; }
    SensorData::Accuracy getAccuracy() const { return accuracy_; }
    void setAccuracy(SensorData::Accuracy accuracy) { accuracy_ = accuracy; }

  protected:
    // The record read as a sample of `sensorType` (checked by readSensorType). Accuracies -1, 1, 2 and 3
    // are kept, any other value or none reads as 0. With `convert` the values are turned back into the
    // platform's units (SensorData::convert towards platform units: accelerometer and gravity divided by
    // -9.81, barometer by 10).
    CalibrationSensorEvent(Common::SensorType sensorType, const CalibrationProto::SensorEvent& record,
                           bool convert);

  private:
    Common::SensorType sensorType_;
    double sensorTime_ns_;
    double systemTime_ms_;
    std::vector<float> values_;
    SensorData::Accuracy accuracy_;
};

}  // namespace VelnoraCpp
