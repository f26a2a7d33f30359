#pragma once

// Test doubles for heading tracking and the magnetic-field controller: an attitude filter whose answers
// the test sets, and the real sensor intake with a way to hand samples straight to the listeners it
// registered (for values the intake itself would drop).

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/core/Common.h"
#include "engine/data-processing/dead-reckoning/attitude/IAttitudeTracker.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataSourceConfig.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataSourceBridgeRecorder.h"

namespace VelnoraCpp::TestSupport {

// An attitude filter that returns what the test set; thread-safe, since ticks read it on a timer thread.
class FakeAttitudeTracker : public IAttitudeTracker {
  public:
    void set(float heading, float headingStd, double lastDisturbance_ms = 0.0) {
        MutexLock lock(mutex_);
        heading_ = heading;
        headingStd_ = headingStd;
        lastDisturbance_ms_ = lastDisturbance_ms;
    }

    std::vector<float> toGlobalFrame(const std::vector<float>& v) const override { return first3(v); }
    std::vector<float> toPhoneFrame(const std::vector<float>& v) const override { return first3(v); }
    std::vector<float> getGravityPhone() const override { return {0.0F, 0.0F, 9.81F}; }
    float getPhoneHeading() const override {
        MutexLock lock(mutex_);
        return heading_;
    }
    float getPhoneHeadingStd() const override {
        MutexLock lock(mutex_);
        return headingStd_;
    }
    double getLastMagHeadingUpdateTimestamp_ms() const override { return 0.0; }
    double getLastMagneticDisturbanceTimestamp_ms() const override {
        MutexLock lock(mutex_);
        return lastDisturbance_ms_;
    }
    std::shared_ptr<const Quaternion<float>> getPhoneQuaternion() const override {
        return std::make_shared<const Quaternion<float>>(1.0F, 0.0F, 0.0F, 0.0F);
    }

  private:
    static std::vector<float> first3(const std::vector<float>& v) {
        std::vector<float> out(3, 0.0F);
        for (size_t i = 0; i < 3 && i < v.size(); ++i) out[i] = v[i];
        return out;
    }

    mutable Mutex mutex_;
    float heading_ VL_GUARDED_BY(mutex_) = 0.0F;
    float headingStd_ VL_GUARDED_BY(mutex_) = std::numbers::pi_v<float> / 2.0F;
    double lastDisturbance_ms_ VL_GUARDED_BY(mutex_) = 0.0;
};

// Lets the engine run until idle without moving the manual clock.
inline void settle(ManualClock& clock) { clock.advance(std::chrono::nanoseconds(0)); }

// The real intake (DataSourceManager) with its sensors switched on, on a manual engine clock. `feed` goes
// through the intake's checks and thinning as a phone's samples would, first moving the clock to the
// sample's time when that lies ahead (the thinning measures the engine's time); `inject` hands a sample
// to every listener registered now, unchecked, as a fuzzer would.
class SensorIntake {
  public:
    explicit SensorIntake(ManualClock& clock) : clock_(clock), intake_(&bridge_) {
        DataSourceConfig config;
        config.sourceSensors = true;
        intake_.onDataSourceConfigChange(&config);
        // The intake starts its sensors on its own queue.
        settle(clock_);
    }

    IDataSourceListeners* listeners() { return &intake_; }

    // An Android sample of `type` at `time_ms` (Unix ms, also the sensor time), high accuracy.
    static SensorData sample(Common::SensorType type, double time_ms, std::vector<float> values) {
        return SensorData(Common::DEVICE_ANDROID, type, time_ms * 1e6, time_ms, std::move(values), 3);
    }
    void feed(const SensorData& sample) {
        TestSupport::advanceTo(clock_, sample.getSystemTime_ms());
        intake_.addSensorData(sample);
    }
    void feed(Common::SensorType type, double time_ms, std::vector<float> values) {
        feed(sample(type, time_ms, std::move(values)));
    }
    void inject(const SensorData& sample) {
        for (IRawSensorListener* listener : intake_.registered()) listener->onRawSensorData(sample);
    }

  private:
    // Keeps the registered listeners, each once, besides registering them as usual.
    class RecordingIntake : public DataSourceManager {
      public:
        explicit RecordingIntake(IDataSourceSwigBridge* bridge) : DataSourceManager(nullptr, bridge) {}
        void registerSensorDataListener(const SensorDataListeningState& state) override {
            {
                MutexLock lock(mutex_);
                std::erase(registered_, state.getRawSensorListener());
                registered_.push_back(state.getRawSensorListener());
            }
            DataSourceManager::registerSensorDataListener(state);
        }
        void unRegisterSensorDataListener(IRawSensorListener* listener) override {
            {
                MutexLock lock(mutex_);
                std::erase(registered_, listener);
            }
            DataSourceManager::unRegisterSensorDataListener(listener);
        }
        std::vector<IRawSensorListener*> registered() const {
            MutexLock lock(mutex_);
            return registered_;
        }

      private:
        mutable Mutex mutex_;
        std::vector<IRawSensorListener*> registered_ VL_GUARDED_BY(mutex_);
    };

    ManualClock& clock_;
    DataSourceBridgeRecorder bridge_;
    RecordingIntake intake_;
};

}  // namespace VelnoraCpp::TestSupport
