#pragma once

// Test helpers for the phone placement and pose tests: driving a manual clock to sample times, building
// motion samples, and recorders of pose and placement changes. The recorders are thread-safe: the
// engine calls them on its queues while the test reads.

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Common.h"
#include "engine/data-processing/dead-reckoning/phone-placement/IPlacementChangeListener.h"
#include "engine/data-processing/dead-reckoning/phone-placement/OnPoseChangeListener.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"

namespace VelnoraCpp::TestSupport {

// Moves `clock` forward to `unixTime_ms`, running every timer due on the way; no move when the time is
// not ahead. Returns with the engine idle.
inline void advanceClockTo(ManualClock& clock, double unixTime_ms) {
    if (unixTime_ms > TimeHelper::unixTime_ms()) {
        advanceTo(clock, unixTime_ms);
    } else {
        clock.advance(std::chrono::nanoseconds(0));  // runs what is due now
    }
}

// A sample of `type` from an Android phone at `time_ms` (system time; the sensor time follows it), with
// `values` in engine units.
inline SensorData motionSample(Common::SensorType type, double time_ms, std::vector<float> values) {
    return SensorData(Common::DEVICE_ANDROID, type, time_ms * 1e6, time_ms, std::move(values), 3);
}

// Keeps every pose change with the engine's Unix time at which it arrived.
class PoseChangeRecorder : public OnPoseChangeListener {
  public:
    struct Report {
        double at_ms;
        std::shared_ptr<const PoseChange> change;
    };

    bool isBeingDestroyed() const override { return false; }
    void onPoseChange(std::shared_ptr<const PoseChange> poseChange) override {
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.push_back({TimeHelper::unixTime_ms(), std::move(poseChange)});
    }
    std::vector<Report> reports() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return reports_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};

// Keeps every placement change.
class PlacementChangeRecorder : public IPlacementChangeListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onPlacementChange(std::shared_ptr<const PlacementChange> change) override {
        std::lock_guard<std::mutex> lock(mutex_);
        changes_.push_back(std::move(change));
    }
    std::vector<std::shared_ptr<const PlacementChange>> changes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return changes_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const PlacementChange>> changes_;
};

}  // namespace VelnoraCpp::TestSupport
