#pragma once

// What the step tests of this directory share: a listener that keeps the raw steps and stationary flags
// it receives, and a feeder of synthetic accelerometer and gravity samples (a flat phone whose vertical
// acceleration is 9.81 plus a chosen bounce) through the stand-in intake.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/data-processing/dead-reckoning/IsMovingListener.h"
#include "engine/data-processing/dead-reckoning/OnRawStepDetectedListener.h"
#include "engine/data-processing/dead-reckoning/StepRaw.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/HubFakeDataSources.h"

namespace VelnoraCpp::TestSupport {

inline constexpr double kPi = 3.14159265358979323846;

// Keeps the raw steps and stationary flags, in order.
class RawStepRecorder : public OnRawStepDetectedListener, public IsMovingListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onRawStepDetected(std::shared_ptr<const StepRaw> step) override {
        std::lock_guard<std::mutex> lock(mutex_);
        steps_.push_back(*step);
    }
    void onIsUserMovingUpdate(bool stationary) override {
        std::lock_guard<std::mutex> lock(mutex_);
        stationary_.push_back(stationary);
    }
    std::vector<StepRaw> steps() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return steps_;
    }
    std::vector<bool> stationary() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return stationary_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<StepRaw> steps_;
    std::vector<bool> stationary_;
};

// The bounce (m/s², added to 9.81) at `t_s` seconds since the feed started.
using Bounce = std::function<double(double t_s)>;

inline Bounce sineBounce(double frequency_hz, double amplitude_mps2) {
    return [=](double t_s) { return amplitude_mps2 * std::sin(2.0 * kPi * frequency_hz * t_s); };
}
inline Bounce noBounce() {
    return [](double) { return 0.0; };
}

// Calls `sink` with `duration_s` of accelerometer samples at `rate_hz` (and gravity after every other
// one, as the intake thins it), starting at `start_ms` on the sample clock. Returns the time after the
// last sample.
inline double generateWalk(double start_ms, double rate_hz, double duration_s, const Bounce& bounce,
                           bool withGravity, const std::function<void(const SensorData&)>& sink) {
    const double period_ms = 1000.0 / rate_hz;
    const auto count = static_cast<int64_t>(std::llround(duration_s * rate_hz));
    for (int64_t n = 0; n < count; ++n) {
        const double t_ms = start_ms + static_cast<double>(n) * period_ms;
        const auto z = static_cast<float>(9.81 + bounce(static_cast<double>(n) / rate_hz));
        sink(SensorData(Common::DEVICE_ANDROID, Common::ACCELEROMETER, t_ms * 1e6, t_ms, {0.0F, 0.0F, z}, 3));
        if (withGravity && n % 2 == 0) {
            sink(SensorData(Common::DEVICE_ANDROID, Common::GRAVITY, t_ms * 1e6, t_ms, {0.0F, 0.0F, 9.81F},
                            3));
        }
    }
    return start_ms + static_cast<double>(count) * period_ms;
}

// Feeds the samples of generateWalk through the stand-in intake and waits until the engine is idle. When
// `manualClock` is set the clock is moved to each sample's time first, as a live phone would deliver it;
// otherwise the clock stays where it is, as in a replay at full speed. Returns the time after the last
// sample.
inline double feedWalk(HubFakeDataSources& intake, ManualClock* manualClock, double start_ms, double rate_hz,
                       double duration_s, const Bounce& bounce, bool withGravity = true) {
    const double clockOffset_ms = manualClock != nullptr ? TimeHelper::unixTime_ms() - start_ms : 0.0;
    const double end_ms =
        generateWalk(start_ms, rate_hz, duration_s, bounce, withGravity, [&](const SensorData& sample) {
            if (manualClock != nullptr && sample.getSensorType() == Common::ACCELEROMETER) {
                TestSupport::advanceTo(*manualClock, sample.getSystemTime_ms() + clockOffset_ms);
            }
            intake.feed(sample);
        });
    EngineClock::waitUntilIdle();
    return end_ms;
}

}  // namespace VelnoraCpp::TestSupport
