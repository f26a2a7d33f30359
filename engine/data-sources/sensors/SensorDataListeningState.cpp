/*
 * Collects a listener and a choice of sensor streams, then turns them into one request. The
 * setters only record flags and return the builder for chaining, so their order does not matter
 * and repeating one changes nothing; build translates the flags into sensor types.
 */
#include "engine/data-sources/sensors/SensorDataListeningState.h"

#include <cassert>

namespace VelnoraCpp {

SensorDataListeningState::Builder& SensorDataListeningState::Builder::setListener(
    IRawSensorListener* listener) {
    // A later call replaces the earlier listener; only the pointer is kept.
    listener_ = listener;
    return *this;
}

SensorDataListeningState::Builder& SensorDataListeningState::Builder::setAccelerometer() {
    accelerometer_ = true;
    return *this;
}

SensorDataListeningState::Builder& SensorDataListeningState::Builder::setGyroscope() {
    gyroscope_ = true;
    return *this;
}

SensorDataListeningState::Builder& SensorDataListeningState::Builder::setMagnetometer() {
    magnetometer_ = true;
    return *this;
}

SensorDataListeningState::Builder& SensorDataListeningState::Builder::setGravity() {
    gravity_ = true;
    return *this;
}

SensorDataListeningState::Builder& SensorDataListeningState::Builder::setBarometer() {
    barometer_ = true;
    return *this;
}

SensorDataListeningState::Builder& SensorDataListeningState::Builder::setSmoothAccelerometer() {
    smoothAccelerometer_ = true;
    return *this;
}

SensorDataListeningState::Builder& SensorDataListeningState::Builder::setSmoothGravity() {
    smoothGravity_ = true;
    return *this;
}

// Leaves the builder unchanged, so it can be called again, and each call fills a new state.
SensorDataListeningState SensorDataListeningState::Builder::build() const {
    assert(listener_ && "SensorDataListeningState: Listener must be set");
    SensorDataListeningState state(listener_);
    // Pairs each flag with its type; a flag without a row here would never reach the request.
    // Choosing the accelerometer and smoothed gravity yields exactly those two types, without raw
    // gravity.
    const struct {
        bool set;
        Common::SensorType type;
    } flags[] = {
        {accelerometer_, Common::ACCELEROMETER},  {gyroscope_, Common::GYROSCOPE},
        {magnetometer_, Common::MAGNETOMETER},    {gravity_, Common::GRAVITY},
        {barometer_, Common::BAROMETER},          {smoothAccelerometer_, Common::SMOOTH_ACCELEROMETER},
        {smoothGravity_, Common::SMOOTH_GRAVITY},
    };
    for (const auto& flag : flags) {
        if (flag.set) state.addSensorType(flag.type);
    }
    return state;
}

}  // namespace VelnoraCpp
