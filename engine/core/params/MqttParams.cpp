/*
 * Copies or replaces the whole settings struct under one mutex, so a reader never gets a mix of
 * two sets.
 */
#include "engine/core/params/MqttParams.h"

namespace VelnoraCpp {

MqttSettings MqttParams::get() {
    MutexLock lock(mutex_);
    return settings_;
}

void MqttParams::set(const MqttSettings& settings) {
    MutexLock lock(mutex_);
    settings_ = settings;
}

void MqttParams::resetForTesting() {
    MutexLock lock(mutex_);
    settings_ = MqttSettings();
}

}  // namespace VelnoraCpp
