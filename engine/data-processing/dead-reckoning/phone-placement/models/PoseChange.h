#pragma once

#include <memory>
#include <optional>

namespace VelnoraCpp {

// One detected change of the phone's pose, shared as a pointer to a constant object once handed to a
// listener. Times are sample times (SensorData::getSystemTime_ms), so replayed data stamps its changes
// in its own clock. A plain value without a lock.
class PoseChange : public std::enable_shared_from_this<PoseChange> {
  public:
    // A change detected in the gravity window whose mean sample time is `timestamp_ms`, reported at the
    // same time and without a gyro heading change.
    explicit PoseChange(double timestamp_ms) : timestamp_ms(timestamp_ms), reportTime_ms(timestamp_ms) {}
    virtual ~PoseChange() = default;

    double getTimestamp_ms() const { return timestamp_ms; }
    void setTimestamp_ms(double time_ms) { timestamp_ms = time_ms; }

    // Radians, clockwise positive: how far the accumulated gyro heading turned around the change; empty
    // when unknown.
    std::optional<float> getDeltaGyroChange() const { return deltaGyroChange; }
    void setDeltaGyroChange(const std::optional<float>& delta) { deltaGyroChange = delta; }

    // The newest sample time the tracker had seen when it reported the change: the sample-clock moment
    // from which steps count as following the change.
    double getReportTime_ms() const { return reportTime_ms; }
    void setReportTime_ms(double time_ms) { reportTime_ms = time_ms; }

  private:
    double timestamp_ms;
    std::optional<float> deltaGyroChange;
    double reportTime_ms;
};

}  // namespace VelnoraCpp
