#pragma once

// Keeps the last accuracy level the platform reported for each motion sensor and calls the listeners
// registered for that sensor type on each report (every report, changed or not, at the sensor's rate).
//
// - Threads: any thread may register, remove, notify and read. `notifyValueChanged` stores the value
//   before it calls any listener, and calls them on its own thread with no lock held, so a listener may
//   read `getSensorAccuracy` (it gets the value it was just given) or register and remove listeners.
// - A listener list, once made for a sensor type, stays (empty or not) for the process.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "bridge/converter/VLEnumConverter.h"
#include "engine/utils/tools/Mutex.h"
#include "sdk/api/listeners/VLListenerList.h"

namespace Velnora {

class SensorAccuracyListener {
  public:
    virtual ~SensorAccuracyListener() = default;
    // The sensor of `sensorType` reported accuracy level `newValue`.
    virtual void accuracyChanged(EnumSensorType sensorType, int64_t newValue) = 0;
};

class SensorAccuracyObserversManager final {
  public:
    SensorAccuracyObserversManager(const SensorAccuracyObserversManager&) = delete;
    SensorAccuracyObserversManager& operator=(const SensorAccuracyObserversManager&) = delete;

    // The one instance, created on first use (thread-safe), alive until the process ends.
    static SensorAccuracyObserversManager& shared();
    // Forgets every listener and value (the lists stay, empty), so that tests start from the first-use
    // state.
    static void resetForTesting();

    // Appends `listener` to the listeners of `sensorType` (a null listener is ignored).
    void addDelegate(std::shared_ptr<SensorAccuracyListener> listener, EnumSensorType sensorType);
    // Removes the first registration of `listener` for `sensorType`; nothing when there is none.
    void removeDelegate(const std::shared_ptr<SensorAccuracyListener>& listener, EnumSensorType sensorType);
    // Stores `newValue` for `sensorType`, then calls the listeners of that type in registration order.
    void notifyValueChanged(EnumSensorType sensorType, int64_t newValue);
    // The last accuracy reported for `sensorType`; nothing when none was.
    std::optional<int64_t> getSensorAccuracy(EnumSensorType sensorType) const;

  private:
    using List = VLListenerList<SensorAccuracyListener>;

    SensorAccuracyObserversManager() = default;
    // The list of `sensorType`, made when missing.
    List& listFor(EnumSensorType sensorType);

    // Stands for the serial queue "serial_queue_for_sensor_accuracy" that orders the reads and writes
    // of the values: its work items only touch the maps and call nothing, so they run under this lock on
    // the caller's thread, in the same order, without a thread hop per sample.
    mutable VelnoraCpp::Mutex mutex_;
    std::unordered_map<EnumSensorType, int64_t> sensorValues_ VL_GUARDED_BY(mutex_);
    // The lists are never destroyed, so a notification may use one after `mutex_` is released.
    std::unordered_map<EnumSensorType, std::unique_ptr<List>> delegates_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
