// One accelerometer sample delivered to every dead-reckoning stage that registers for motion samples, as
// the intake delivers it: a call of each stage's listener face on the feeding thread, each stage copying
// the sample for its own queue. Today that is the step detector alone.
//
// Ours: the stages, fed through their listener faces; every kDrainEvery samples the timing pauses until
// the engine is idle, so the time counts the feeding thread's hand-off and the queues' work on the
// samples fed (the drain at the end of each batch is timed).
// RefAsioStrand: per stage, boost::asio::post of a copy of the sample onto that stage's strand of a
// one-thread io_context, the task running the same kind of per-sample work (projection onto gravity, a
// 4th-order low-pass as two biquads and a slope check); the batch ends when every task has run.
// The counter items_per_second is samples per second.

#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <cmath>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "bench/BiquadLowPass.h"
#include "engine/data-processing/dead-reckoning/StepDetectorAdaptiveJerkPace.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/HubFakeDataSources.h"

namespace {

using VelnoraCpp::Common;
using VelnoraCpp::SensorData;

constexpr int64_t kDrainEvery = 1000;

std::vector<SensorData> samples() {
    std::vector<SensorData> list;
    for (int n = 0; n < static_cast<int>(kDrainEvery); ++n) {
        const double t = 1.7e12 + n * 10.0;
        const auto z = static_cast<float>(9.81 + 1.5 * std::sin(2.0 * 3.14159265 * 1.8 * n / 100.0));
        list.emplace_back(Common::DEVICE_ANDROID, Common::ACCELEROMETER, t * 1e6, t,
                          std::vector<float>{0.01F, -0.02F, z}, 3);
    }
    return list;
}

void DeadReckoningFanOut_Ours(benchmark::State& state) {
    VelnoraCpp::TestSupport::HubFakeDataSources intake;
    VelnoraCpp::StepDetectorAdaptiveJerkPace detector(&intake);
    const std::vector<VelnoraCpp::IRawSensorListener*> stages = intake.sensorListeners(Common::ACCELEROMETER);
    // Gravity first, so the detector processes every sample once it is set up.
    const double t0 = 1.7e12 - 10.0;
    for (VelnoraCpp::IRawSensorListener* stage : intake.sensorListeners(Common::GRAVITY)) {
        stage->onRawSensorData(SensorData(Common::DEVICE_ANDROID, Common::GRAVITY, t0 * 1e6, t0,
                                          std::vector<float>{0, 0, 9.81F}, 3));
    }
    const std::vector<SensorData> batch = samples();
    for (auto _ : state) {
        for (const SensorData& sample : batch) {
            for (VelnoraCpp::IRawSensorListener* stage : stages) stage->onRawSensorData(sample);
        }
        VelnoraCpp::EngineClock::waitUntilIdle();
    }
    state.SetItemsProcessed(state.iterations() * kDrainEvery);
    state.counters["stages"] = static_cast<double>(stages.size());
}

// A stage of the reference: a strand of the shared io_context and its per-sample state.
struct AsioStage {
    explicit AsioStage(boost::asio::io_context& context) : strand(boost::asio::make_strand(context)) {}

    void process(const SensorData& sample) {
        const Eigen::Vector3f v = sample.getVector();
        const float y = lowPass.step(v.dot(gravity) / gravity.norm());
        turns += (y > previous) != rising ? 1 : 0;
        rising = y > previous;
        previous = y;
    }

    boost::asio::strand<boost::asio::io_context::executor_type> strand;
    VelnoraBench::ButterworthLowPass lowPass{100.0F};
    Eigen::Vector3f gravity{0.0F, 0.0F, 9.81F};
    float previous = 0.0F;
    bool rising = false;
    int64_t turns = 0;
};

void DeadReckoningFanOut_RefAsioStrand(benchmark::State& state) {
    boost::asio::io_context context;
    auto work = boost::asio::make_work_guard(context);
    std::thread thread([&context] { context.run(); });
    std::vector<std::unique_ptr<AsioStage>> stages;
    stages.push_back(std::make_unique<AsioStage>(context));
    const std::vector<SensorData> batch = samples();
    for (auto _ : state) {
        std::atomic<int64_t> pending{static_cast<int64_t>(batch.size() * stages.size())};
        std::promise<void> done;
        for (const SensorData& sample : batch) {
            for (const auto& stage : stages) {
                boost::asio::post(stage->strand, [stage = stage.get(), sample, &pending, &done] {
                    stage->process(sample);
                    if (pending.fetch_sub(1) == 1) done.set_value();
                });
            }
        }
        done.get_future().wait();
    }
    work.reset();
    thread.join();
    state.SetItemsProcessed(state.iterations() * kDrainEvery);
    state.counters["stages"] = static_cast<double>(stages.size());
}

BENCHMARK(DeadReckoningFanOut_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(DeadReckoningFanOut_RefAsioStrand)->Unit(benchmark::kMicrosecond);

}  // namespace
