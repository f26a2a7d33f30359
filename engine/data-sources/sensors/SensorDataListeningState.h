#pragma once

#include "engine/core/Common.h"
#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

class IRawSensorListener;

// A listener's request for sensor samples: the listener (borrowed, never owned) and the sensor types it
// wants, raw (1 to 5) or smoothed (1001, 1005). Passed to ISensorDataSourceListeners::
// registerSensorDataListener, which reads it during the call only. A plain value without a lock.
class SensorDataListeningState {
  public:
    // Builds a state by naming the listener and one stream at a time:
    // `Builder().setListener(this).setAccelerometer().setGravity().build()`.
    class Builder {
      public:
        Builder() = default;

        Builder& setListener(IRawSensorListener* listener);
        Builder& setAccelerometer();
        Builder& setGyroscope();
        Builder& setMagnetometer();
        Builder& setGravity();
        Builder& setBarometer();
        Builder& setSmoothAccelerometer();
        Builder& setSmoothGravity();

        // The state with the listener and the chosen types. Building without a listener is a programming
        // error, stopped by an assertion in debug builds.
        SensorDataListeningState build() const;

      private:
        IRawSensorListener* listener_ = nullptr;
        bool accelerometer_ = false;
        bool gyroscope_ = false;
        bool magnetometer_ = false;
        bool gravity_ = false;
        bool barometer_ = false;
        bool smoothAccelerometer_ = false;
        bool smoothGravity_ = false;
    };

    // `listener` with no sensor type yet.
    explicit SensorDataListeningState(IRawSensorListener* listener) : listener_(listener) {}
    SensorDataListeningState(const SensorDataListeningState&) = default;
    SensorDataListeningState& operator=(const SensorDataListeningState&) = default;
    virtual ~SensorDataListeningState() = default;

    void addSensorType(Common::SensorType type) { sensorTypes_.insert(type); }
    bool contains(Common::SensorType type) const { return sensorTypes_.containsKey(type); }
    // The requested types, in no particular order.
    const HashSet<Common::SensorType>& getSensorTypes() const { return sensorTypes_; }
    IRawSensorListener* getRawSensorListener() const { return listener_; }

  private:
    IRawSensorListener* listener_;
    HashSet<Common::SensorType> sensorTypes_;
};

}  // namespace VelnoraCpp
