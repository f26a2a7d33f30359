// One accelerometer sample through the sensor intake: validation, thinning (with useTrueSamplingFreqs
// on, so that every sample passes), the broadcast copy to 5 raw listeners, and the hand-off of the
// sample to the smoother of a registered smoothed-accelerometer listener.
//
// Ours: SensorDataManager::addSensorData. The Unsmoothed group is the same without the smoothed
// listener, to show what the hand-off to the smoothing thread costs the feeding thread.
// RefMinimal: the least work such a pipeline does: the same copy of the sample, one mutex and five virtual
// calls.
// The counter items_per_second is samples per second on the feeding core.
//
// The smoother runs on its own queue thread and takes longer per sample than the feed, so every
// kDrainEvery samples the timing pauses until the engine is idle: the queue stays short and the memory
// flat. The smoothing itself is not part of the feeding thread's time.
//
// Both sides feed blocks of kDrainEvery samples made before the timing, 10 ms apart (a 100 Hz stream)
// and continuing from block to block, as a sensor delivers them: with one time stamp for every sample the
// smoother's 3 s window would never empty, and each sample would cost it its whole 1,800-sample capacity.
//
// The listeners are of two types picked at run time, so that every call stays a real virtual call.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/sensors/SensorDataManager.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"

namespace {

using VelnoraCpp::AlgorithmParams;
using VelnoraCpp::Common;
using VelnoraCpp::IRawSensorListener;
using VelnoraCpp::SensorData;

constexpr int kListeners = 5;
constexpr int64_t kDrainEvery = 1024;

// What both listener types share: a running value and the being-destroyed flag.
class CountingListener : public IRawSensorListener {
  public:
    bool isBeingDestroyed() const override { return beingDestroyed_.load(std::memory_order_relaxed); }
    float value() const { return value_; }

  protected:
    float value_ = 0.0f;

  private:
    std::atomic<bool> beingDestroyed_{false};
};

class Summer : public CountingListener {
  public:
    void onRawSensorData(const SensorData& sample) override { value_ += sample.getValues()[2]; }
};

class Maximum : public CountingListener {
  public:
    void onRawSensorData(const SensorData& sample) override {
        if (sample.getValues()[2] > value_) value_ = sample.getValues()[2];
    }
};

std::vector<std::unique_ptr<CountingListener>> makeListeners() {
    int kinds = 2;
    benchmark::DoNotOptimize(kinds);
    std::vector<std::unique_ptr<CountingListener>> listeners;
    for (int i = 0; i < kListeners; ++i) {
        if (i % kinds == 0) {
            listeners.push_back(std::make_unique<Summer>());
        } else {
            listeners.push_back(std::make_unique<Maximum>());
        }
    }
    return listeners;
}

constexpr double kSamplePeriod_ms = 10.0;

// The next kDrainEvery accelerometer samples of a 100 Hz stream, the first at `*next_ms`, which moves on.
std::vector<SensorData> accelerometerBlock(double* next_ms) {
    std::vector<SensorData> block;
    block.reserve(kDrainEvery);
    for (int64_t i = 0; i < kDrainEvery; ++i, *next_ms += kSamplePeriod_ms) {
        block.emplace_back(Common::DEVICE_ANDROID, Common::ACCELEROMETER, *next_ms * 1.0e6, *next_ms,
                           std::vector<float>{0.12f, -0.3f, 9.79f}, 3);
    }
    return block;
}

// The manager with 5 raw accelerometer listeners, and a smoothed-accelerometer one when asked.
void runOurs(benchmark::State& state, bool smoothedListener) {
    AlgorithmParams::useTrueSamplingFreqs.store(true);
    auto listeners = makeListeners();
    Summer smoothed;
    {
        VelnoraCpp::SensorDataManager manager(nullptr);
        for (const auto& listener : listeners) {
            manager.registerSensorDataListener(VelnoraCpp::SensorDataListeningState::Builder()
                                                   .setListener(listener.get())
                                                   .setAccelerometer()
                                                   .build());
        }
        if (smoothedListener) {
            manager.registerSensorDataListener(VelnoraCpp::SensorDataListeningState::Builder()
                                                   .setListener(&smoothed)
                                                   .setSmoothAccelerometer()
                                                   .build());
        }
        manager.startProcessing();
        double next_ms = VelnoraCpp::TimeHelper::unixTime_ms();
        std::vector<SensorData> block = accelerometerBlock(&next_ms);
        VelnoraCpp::EngineClock::waitUntilIdle();
        int64_t sinceDrain = 0;
        for (auto _ : state) {
            manager.addSensorData(block[static_cast<size_t>(sinceDrain)]);
            if (++sinceDrain == kDrainEvery) {
                state.PauseTiming();
                VelnoraCpp::EngineClock::waitUntilIdle();
                block = accelerometerBlock(&next_ms);
                sinceDrain = 0;
                state.ResumeTiming();
            }
        }
        state.SetItemsProcessed(state.iterations());
        for (const auto& listener : listeners) manager.unRegisterSensorDataListener(listener.get());
        manager.unRegisterSensorDataListener(&smoothed);
    }
    benchmark::DoNotOptimize(listeners.front()->value());
    benchmark::DoNotOptimize(smoothed.value());
    AlgorithmParams::useTrueSamplingFreqs.store(false);
}

void BM_SensorSampleOurs(benchmark::State& state) { runOurs(state, true); }
void BM_SensorSampleUnsmoothedOurs(benchmark::State& state) { runOurs(state, false); }

// The minimal pipeline: a copy of the sample, then the listeners under one lock.
class MinimalPipeline {
  public:
    void add(IRawSensorListener* listener) { listeners_.push_back(listener); }
    void addSensorData(const SensorData& sample) {
        const SensorData copy(sample);
        std::lock_guard<std::mutex> lock(mutex_);
        for (IRawSensorListener* listener : listeners_) listener->onRawSensorData(copy);
    }

  private:
    std::mutex mutex_;
    std::vector<IRawSensorListener*> listeners_;
};

void BM_SensorSampleRefMinimal(benchmark::State& state) {
    auto listeners = makeListeners();
    MinimalPipeline pipeline;
    for (const auto& listener : listeners) pipeline.add(listener.get());
    double next_ms = VelnoraCpp::TimeHelper::unixTime_ms();
    std::vector<SensorData> block = accelerometerBlock(&next_ms);
    int64_t sinceBlock = 0;
    for (auto _ : state) {
        pipeline.addSensorData(block[static_cast<size_t>(sinceBlock)]);
        if (++sinceBlock == kDrainEvery) {
            state.PauseTiming();
            block = accelerometerBlock(&next_ms);
            sinceBlock = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(listeners.front()->value());
}

BENCHMARK(BM_SensorSampleOurs)->Name("IntakeSensorSample_Ours");
BENCHMARK(BM_SensorSampleRefMinimal)->Name("IntakeSensorSample_RefMinimal");
BENCHMARK(BM_SensorSampleUnsmoothedOurs)->Name("IntakeSensorSampleUnsmoothed_Ours");
BENCHMARK(BM_SensorSampleRefMinimal)->Name("IntakeSensorSampleUnsmoothed_RefMinimal");

}  // namespace
