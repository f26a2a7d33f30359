// Step detection over a 10-minute, 100 Hz generated walk (accelerometer and gravity samples, the
// gravity thinned to 50 Hz as the intake thins it).
//
// StepDetection_Ours: the detector's algorithm, StepDetectionCore, fed every sample synchronously on the
// benchmark thread: projection, filtering, peak finding, step judging and the rate window.
// StepDetection_RefBiquadPeaks: the same projection onto gravity, the same 4th-order 2 Hz Butterworth
// low-pass as a cascade of two direct-form II biquads, and a plain peak-after-valley finder, in one loop.
// Both read the same plain copy of the trace.
// StepDetectionQueued_Ours (for information): the whole StepDetectorAdaptiveJerkPace fed through its intake
// listener face; the samples go through its pending list and queue, and the iteration ends when the queue
// has processed the whole trace (EngineClock::waitUntilIdle), so the time adds the hand-off to the work
// above. It is paired with the same reference.
// The counter items_per_second is samples per second; `steps` is the steps each found in the trace.

#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "bench/BiquadLowPass.h"
#include "engine/data-processing/dead-reckoning/OnRawStepDetectedListener.h"
#include "engine/data-processing/dead-reckoning/StepDetectionCore.h"
#include "engine/data-processing/dead-reckoning/StepDetectorAdaptiveJerkPace.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/HubFakeDataSources.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"

namespace {

using VelnoraCpp::Common;
using VelnoraCpp::SensorData;

constexpr double kRate_hz = 100.0;

// Ten minutes of walking up and down the corridor of building 1, with its accelerometer samples and
// every other gravity sample.
const std::vector<SensorData>& trace() {
    static const std::vector<SensorData> samples = [] {
        const auto venue = VelnoraCpp::TestSupport::standardVenue();
        VelnoraCpp::TestSupport::Route route;
        const int floor = VelnoraCpp::TestSupport::StandardVenue::kB1Floor0;
        route.waypoints = {{12, 25, floor}};
        // 36 m legs at 1.3 m/s with a 1 s turn: 28.7 s each, 21 legs.
        for (int leg = 0; leg < 21; ++leg) route.waypoints.push_back({leg % 2 == 0 ? 48.0 : 12.0, 25, floor});
        VelnoraCpp::TestSupport::WalkOptions options;
        options.motionRate_hz = kRate_hz;
        options.barometerRate_hz = 0.0;
        options.wifiScanMaxInterval_s = 0.0;
        options.bleScanInterval_s = 0.0;
        const auto walk = VelnoraCpp::TestSupport::SyntheticWalk::generate(*venue, route, 3, options);
        std::vector<SensorData> kept;
        int gravity = 0;
        for (const auto& r : walk.sensors) {
            if (r.type == Common::GRAVITY && gravity++ % 2 != 0) continue;
            if (r.type != Common::ACCELEROMETER && r.type != Common::GRAVITY) continue;
            kept.emplace_back(Common::DEVICE_ANDROID, r.type, r.time_ms * 1e6, r.time_ms, r.values, 3);
        }
        return kept;
    }();
    return samples;
}

// A sample as both synchronous cases read it.
struct PlainSample {
    bool gravity;
    double sensorTime_ns;
    double systemTime_ms;
    std::array<float, 3> values;
};

const std::vector<PlainSample>& plainTrace() {
    static const std::vector<PlainSample> samples = [] {
        std::vector<PlainSample> plain;
        for (const SensorData& sample : trace()) {
            const Eigen::Vector3f v = sample.getVector();
            plain.push_back({sample.getSensorType() == Common::GRAVITY,
                             sample.getSensorTime_ns(),
                             sample.getSystemTime_ms(),
                             {v.x(), v.y(), v.z()}});
        }
        return plain;
    }();
    return samples;
}

class StepCounter : public VelnoraCpp::OnRawStepDetectedListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onRawStepDetected(std::shared_ptr<const VelnoraCpp::StepRaw> /*step*/) override { ++steps; }
    // Written on the detector's queue, read after the queue is idle.
    int64_t steps = 0;
};

void StepDetection_Ours(benchmark::State& state) {
    const std::vector<PlainSample>& samples = plainTrace();
    int64_t steps = 0;
    for (auto _ : state) {
        VelnoraCpp::StepDetectionCore core("StepDetectionBench:");
        int64_t found = 0;
        for (const PlainSample& sample : samples) {
            if (sample.gravity) {
                core.addGravity(sample.values);
                continue;
            }
            if (core.addAccelerometer(sample.sensorTime_ns, sample.systemTime_ms, sample.values).step)
                ++found;
        }
        benchmark::DoNotOptimize(found);
        steps = found;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(samples.size()));
    state.counters["steps"] = static_cast<double>(steps);
}

void StepDetectionQueued_Ours(benchmark::State& state) {
    const std::vector<SensorData>& samples = trace();
    int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        VelnoraCpp::TestSupport::HubFakeDataSources intake;
        StepCounter counter;
        auto detector = std::make_unique<VelnoraCpp::StepDetectorAdaptiveJerkPace>(&intake);
        detector->setOnRawStepDetectedListener(&counter);
        VelnoraCpp::IRawSensorListener* accelerometer = intake.sensorListeners(Common::ACCELEROMETER).front();
        VelnoraCpp::IRawSensorListener* gravity = intake.sensorListeners(Common::GRAVITY).front();
        VelnoraCpp::EngineClock::waitUntilIdle();
        state.ResumeTiming();
        for (const SensorData& sample : samples) {
            (sample.getSensorType() == Common::GRAVITY ? gravity : accelerometer)->onRawSensorData(sample);
        }
        VelnoraCpp::EngineClock::waitUntilIdle();
        state.PauseTiming();
        steps = counter.steps;
        detector.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(samples.size()));
    state.counters["steps"] = static_cast<double>(steps);
}

void StepDetection_RefBiquadPeaks(benchmark::State& state) {
    const std::vector<PlainSample>& samples = plainTrace();
    int64_t steps = 0;
    for (auto _ : state) {
        VelnoraBench::ButterworthLowPass lowPass(static_cast<float>(kRate_hz));
        Eigen::Vector3f gravity(0.0F, 0.0F, 0.0F);
        bool haveGravity = false, havePrevious = false, rising = false, haveValley = false;
        float previous = 0.0F, valley = 0.0F;
        int64_t found = 0;
        for (const PlainSample& sample : samples) {
            const Eigen::Vector3f v(sample.values[0], sample.values[1], sample.values[2]);
            if (sample.gravity) {
                gravity = v;
                haveGravity = true;
                continue;
            }
            if (!haveGravity) continue;
            const float vertical = v.dot(gravity) / gravity.norm();
            const float y = lowPass.step(vertical);
            if (havePrevious) {
                const bool nowRising = y > previous;
                if (nowRising && !rising) {
                    valley = y;
                    haveValley = true;
                } else if (!nowRising && rising && haveValley && y - valley >= 1.0F) {
                    ++found;
                }
                rising = nowRising;
            }
            previous = y;
            havePrevious = true;
        }
        benchmark::DoNotOptimize(found);
        steps = found;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(samples.size()));
    state.counters["steps"] = static_cast<double>(steps);
}

BENCHMARK(StepDetection_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(StepDetection_RefBiquadPeaks)->Unit(benchmark::kMillisecond);
BENCHMARK(StepDetectionQueued_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(StepDetection_RefBiquadPeaks)
    ->Name("StepDetectionQueued_RefBiquadPeaks")
    ->Unit(benchmark::kMillisecond);

}  // namespace
