#pragma once

// Test doubles and traces for the barometer height tracker and detector: a recorder of what a tracker
// tells its height-change and relative-height listeners, a recorder of a detector's changes, a step bundle
// through which a test hands real-time steps to whatever registered for them, and piecewise-linear pressure
// traces.

#include <cmath>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/Direction.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/delta_height/IHeightChangeEventListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/IRelativeHeightChangeListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/OnPossibleDeltaHeightEventListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/StableHeightChangeEvent.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "tests/support/FakeProcessingListeners.h"

namespace VelnoraCpp::TestSupport {

// Keeps, in arrival order, every settled change, every start or end of a movement and every relative
// height a tracker reports. Settled changes are accepted or rejected by the answers the test queued
// (first queued, first used), then by `defaultAnswer`. Vertical state changes are always taken up.
// Thread-safe: the tracker calls it from its queue while the test reads.
class HeightChangeRecorder : public IHeightChangeEventListener, public IRelativeHeightChangeListener {
  public:
    struct VerticalChange {
        Direction direction;
        StableHeightChangeEvent event;
    };
    struct RelativeHeight {
        RelativeHeightChangeSource source;
        float height;
        double time_ms;
    };

    bool isBeingDestroyed() const override { return false; }

    bool onStableHeightChange(const StableHeightChangeEvent& event) override {
        std::lock_guard<std::mutex> lock(mutex_);
        stable_.push_back(event);
        if (answers_.empty()) return defaultAnswer_;
        const bool answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    bool onVerticalStateChange(Direction direction, const StableHeightChangeEvent& event) override {
        std::lock_guard<std::mutex> lock(mutex_);
        vertical_.push_back({direction, event});
        return true;
    }
    void onRelativeHeightChange(RelativeHeightChangeSource source, float deltaHeight,
                                double timestamp) override {
        std::lock_guard<std::mutex> lock(mutex_);
        relative_.push_back({source, deltaHeight, timestamp});
    }

    // The answer to the next settled change not covered by a queued answer.
    void setDefaultAnswer(bool accept) {
        std::lock_guard<std::mutex> lock(mutex_);
        defaultAnswer_ = accept;
    }
    // Queues the answer to one settled change.
    void queueAnswer(bool accept) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.push_back(accept);
    }

    std::vector<StableHeightChangeEvent> stable() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return stable_;
    }
    std::vector<VerticalChange> vertical() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return vertical_;
    }
    std::vector<RelativeHeight> relative() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return relative_;
    }
    // The vertical state changes as text, e.g. "Up", "Horizontal 0", "Horizontal -10".
    std::vector<std::string> verticalLabels() const {
        std::vector<std::string> labels;
        for (const VerticalChange& change : vertical()) {
            std::string label = Common::getDirectionName(change.direction);
            if (change.direction == DIRECTION_HORIZONTAL) {
                label += " " + std::to_string(static_cast<int>(std::lround(change.event.deltaHeight)));
            }
            labels.push_back(label);
        }
        return labels;
    }

  private:
    mutable std::mutex mutex_;
    bool defaultAnswer_ = true;
    std::deque<bool> answers_;
    std::vector<StableHeightChangeEvent> stable_;
    std::vector<VerticalChange> vertical_;
    std::vector<RelativeHeight> relative_;
};

// Keeps every change a horizontal delta-height detector reports, in order. Thread-safe.
class BarometerChangeRecorder : public OnPossibleDeltaHeightEventListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void OnPossibleDeltaHeightEvent(std::shared_ptr<const BarometerChange> change) override {
        std::lock_guard<std::mutex> lock(mutex_);
        changes_.push_back(change);
    }
    std::vector<std::shared_ptr<const BarometerChange>> changes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return changes_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const BarometerChange>> changes_;
};

// A step bundle that keeps the step listeners registered with it and hands them steps on the test's
// thread, as the dead-reckoning hub would on its queue.
class StepBundle : public FakeProcessingListeners {
  public:
    bool isBeingDestroyed() const override { return false; }
    void registerStepListener(RealTimeStepListener* listener) override {
        std::lock_guard<std::mutex> lock(mutex_);
        listeners_.push_back(listener);
    }
    void unRegisterStepListener(RealTimeStepListener* listener) override {
        std::lock_guard<std::mutex> lock(mutex_);
        std::erase(listeners_, listener);
    }
    size_t listenerCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return listeners_.size();
    }

    // One real-time step at `time_ms` to every registered listener.
    void step(double time_ms) {
        auto step = std::make_shared<Step>();
        step->unixTime_ms = time_ms;
        std::vector<RealTimeStepListener*> listeners;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            listeners = listeners_;
        }
        for (RealTimeStepListener* listener : listeners) listener->onRealTimeStep(step);
    }

  private:
    mutable std::mutex mutex_;
    std::vector<RealTimeStepListener*> listeners_;
};

// One stretch of a pressure trace: the pressure changes evenly by `change_hPa` over `duration_s`.
struct PressureStretch {
    double duration_s;
    double change_hPa;
};

// One barometer sample of a trace.
struct PressureSample {
    double time_ms;
    float pressure_hPa;
};

// Samples at `rate_hz` of a trace that starts at `start_hPa` at `start_ms` and follows `stretches`, with
// Gaussian noise of `noise_hPa` drawn from `seed` (none when 0). The first sample is at `start_ms`.
inline std::vector<PressureSample> pressureTrace(const std::vector<PressureStretch>& stretches,
                                                 double rate_hz, double start_ms = 1796083200000.0,
                                                 double start_hPa = 1013.25, double noise_hPa = 0.0,
                                                 unsigned seed = 1) {
    std::mt19937_64 random(seed);
    std::normal_distribution<double> noise(0.0, noise_hPa > 0.0 ? noise_hPa : 1.0);
    std::vector<PressureSample> samples;
    const double period_ms = 1000.0 / rate_hz;
    double stretchStart_ms = start_ms;
    double pressure = start_hPa;
    size_t k = 0;
    for (const PressureStretch& stretch : stretches) {
        const double end_ms = stretchStart_ms + stretch.duration_s * 1000.0;
        for (double t = start_ms + static_cast<double>(k) * period_ms; t < end_ms;
             t = start_ms + static_cast<double>(++k) * period_ms) {
            const double fraction = (t - stretchStart_ms) / (end_ms - stretchStart_ms);
            const double value =
                pressure + stretch.change_hPa * fraction + (noise_hPa > 0.0 ? noise(random) : 0.0);
            samples.push_back({t, static_cast<float>(value)});
        }
        stretchStart_ms = end_ms;
        pressure += stretch.change_hPa;
    }
    return samples;
}

// The barometer sample the intake would hand a listener.
inline SensorData barometerSample(double time_ms, float pressure_hPa) {
    return SensorData(Common::DEVICE_ANDROID, Common::BAROMETER, time_ms * 1e6, time_ms, {pressure_hPa}, 3);
}

}  // namespace VelnoraCpp::TestSupport
