// One motion sample delivered to every dead-reckoning stage that registers for motion samples, as the
// intake delivers it: a call of each registered stage's listener face on the feeding thread, each stage
// copying the sample for its own queue. The stages are those of a started dead-reckoning hub: step
// detector, attitude filter, delta-gyro tracker, magnetic-field controller, pose tracker and the height
// tracker of the delta-height controller (the barometric one registers for no motion stream, the
// accelerometric one does); the argument chooses the height variant (0 barometric, 1 accelerometric).
//
// Ours: the stages, fed through their listener faces a 100 Hz stream of accelerometer, gyroscope,
// magnetometer, gravity, smoothed accelerometer and smoothed gravity samples; every kDrainEvery samples
// the timing pauses until the engine is idle, so the time counts the feeding thread's hand-off and the
// queues' work on the samples fed (the drain at the end of each batch is timed).
//
// RefAsioStrand: per stage, boost::asio::post of a copy of each sample of a stream the stage registered
// for onto that stage's strand of a one-thread io_context, the task running the same kind of per-sample
// work (projection onto gravity, a 4th-order low-pass as two biquads and a slope check); the batch ends
// when every task has run.
//
// HandOff: the same fan-out with the same per-sample work as the reference on both sides, so that the
// ratio compares the hand-off alone: ours copies each sample into a task on the stage's own engine serial
// queue (as every stage does), the reference posts it onto the stage's strand. DeadReckoningFanOut_Ours
// runs the stages' real work and is paired with the strand of the reference's lighter work, so its ratio
// also counts that work.
//
// The counter items_per_second is samples per second; "deliveries" is the number of stage calls per
// batch.

#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <cmath>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "bench/BiquadLowPass.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/DeadReckoningProcessingManager.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "tests/support/HubFakeDataSources.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"

namespace {

using VelnoraCpp::Common;
using VelnoraCpp::SensorData;

constexpr int64_t kDrainEvery = 1000;
constexpr Common::SensorType kMotionTypes[] = {Common::ACCELEROMETER,        Common::GYROSCOPE,
                                               Common::MAGNETOMETER,         Common::GRAVITY,
                                               Common::SMOOTH_ACCELEROMETER, Common::SMOOTH_GRAVITY};
constexpr int kStreams = 6;

// A flat phone walking north at 1.8 steps per second and turning slowly: kDrainEvery samples, the six
// motion streams (the intake's smoothed accelerometer and gravity included) in turn, each at 100 Hz.
std::vector<SensorData> samples() {
    std::vector<SensorData> list;
    for (int n = 0; n < static_cast<int>(kDrainEvery); ++n) {
        const Common::SensorType type = kMotionTypes[n % kStreams];
        const double t = 1.7e12 + n * (10.0 / kStreams);
        const double s = (n / kStreams) / 100.0;
        std::vector<float> values;
        switch (type) {
            case Common::ACCELEROMETER:
            case Common::SMOOTH_ACCELEROMETER:
                values = {0.01F, -0.02F,
                          static_cast<float>(9.81 + 1.5 * std::sin(2.0 * 3.14159265 * 1.8 * s))};
                break;
            case Common::GYROSCOPE:
                values = {0.002F, -0.001F, -0.05F};
                break;
            case Common::MAGNETOMETER:
                values = {static_cast<float>(-2.0 * std::sin(0.05 * s)),
                          static_cast<float>(24.0 * std::cos(0.05 * s)), -41.5F};
                break;
            default:
                values = {0.0F, 0.0F, 9.81F};
                break;
        }
        list.emplace_back(Common::DEVICE_ANDROID, type, t * 1e6, t, std::move(values), 3);
    }
    return list;
}

// A dead-reckoning hub started for the standard venue on a stand-in intake, with the height variant the
// benchmark argument chooses.
class RunningHub {
  public:
    explicit RunningHub(bool accelerometerHeights) {
        VelnoraCpp::AlgorithmParams::resetForTesting();
        VelnoraCpp::AlgorithmParams::run_barometer.store(!accelerometerHeights);
        VelnoraCpp::TestSupport::resetMapData();
        venue_ = VelnoraCpp::TestSupport::standardVenue();
        VelnoraCpp::TestSupport::installVenueDescription(*venue_);
        hub_ = std::make_unique<VelnoraCpp::DeadReckoningProcessingManager>(&intake_, nullptr, nullptr);
        hub_->start(VelnoraCpp::TestSupport::StandardVenue::kPropertyId,
                    VelnoraCpp::TestSupport::StandardVenue::kBuilding1);
        VelnoraCpp::EngineClock::waitUntilIdle();
    }
    ~RunningHub() {
        hub_.reset();
        VelnoraCpp::TestSupport::resetMapData();
        VelnoraCpp::AlgorithmParams::resetForTesting();
    }

    // The stages registered for each motion stream, in registration order.
    std::map<Common::SensorType, std::vector<VelnoraCpp::IRawSensorListener*>> stages() const {
        std::map<Common::SensorType, std::vector<VelnoraCpp::IRawSensorListener*>> result;
        for (const Common::SensorType type : kMotionTypes) result[type] = intake_.sensorListeners(type);
        return result;
    }

  private:
    VelnoraCpp::TestSupport::HubFakeDataSources intake_;
    std::unique_ptr<VelnoraCpp::TestSupport::VenueBuilder> venue_;
    std::unique_ptr<VelnoraCpp::DeadReckoningProcessingManager> hub_;
};

int64_t deliveries(const std::vector<SensorData>& batch,
                   const std::map<Common::SensorType, std::vector<VelnoraCpp::IRawSensorListener*>>& stages) {
    int64_t count = 0;
    for (const SensorData& sample : batch)
        count += static_cast<int64_t>(stages.at(sample.getSensorType()).size());
    return count;
}

void DeadReckoningFanOut_Ours(benchmark::State& state) {
    RunningHub hub(state.range(0) == 1);
    const auto stages = hub.stages();
    const std::vector<SensorData> batch = samples();
    for (auto _ : state) {
        for (const SensorData& sample : batch) {
            for (VelnoraCpp::IRawSensorListener* stage : stages.at(sample.getSensorType())) {
                stage->onRawSensorData(sample);
            }
        }
        VelnoraCpp::EngineClock::waitUntilIdle();
    }
    std::set<VelnoraCpp::IRawSensorListener*> distinct;
    for (const auto& [type, listeners] : stages) distinct.insert(listeners.begin(), listeners.end());
    state.SetItemsProcessed(state.iterations() * kDrainEvery);
    state.counters["stages"] = static_cast<double>(distinct.size());
    state.counters["deliveries"] = static_cast<double>(deliveries(batch, stages));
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

// The stages a started hub registers, each made once by `make`, listed per motion stream; the number of
// stage calls of one batch in `perBatch`.
template <typename Stage, typename Make>
std::map<Common::SensorType, std::vector<Stage*>> mirrorStages(bool accelerometerHeights,
                                                               const std::vector<SensorData>& batch,
                                                               std::vector<std::unique_ptr<Stage>>& stages,
                                                               int64_t& perBatch, Make make) {
    std::map<Common::SensorType, std::vector<Stage*>> byType;
    RunningHub hub(accelerometerHeights);
    const auto registered = hub.stages();
    perBatch = deliveries(batch, registered);
    std::map<VelnoraCpp::IRawSensorListener*, Stage*> stageOf;
    for (const auto& [type, listeners] : registered) {
        for (VelnoraCpp::IRawSensorListener* listener : listeners) {
            Stage*& stage = stageOf[listener];
            if (stage == nullptr) {
                stages.push_back(make());
                stage = stages.back().get();
            }
            byType[type].push_back(stage);
        }
    }
    return byType;
}

void DeadReckoningFanOut_RefAsioStrand(benchmark::State& state) {
    // The same stages registered for the same streams, each a strand of its own.
    boost::asio::io_context context;
    std::vector<std::unique_ptr<AsioStage>> stages;
    int64_t perBatch = 0;
    const std::vector<SensorData> batch = samples();
    auto byType = mirrorStages<AsioStage>(state.range(0) == 1, batch, stages, perBatch,
                                          [&context] { return std::make_unique<AsioStage>(context); });
    auto work = boost::asio::make_work_guard(context);
    std::thread thread([&context] { context.run(); });
    for (auto _ : state) {
        std::atomic<int64_t> pending{perBatch};
        std::promise<void> done;
        for (const SensorData& sample : batch) {
            for (AsioStage* stage : byType[sample.getSensorType()]) {
                boost::asio::post(stage->strand, [stage, sample, &pending, &done] {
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
    state.counters["deliveries"] = static_cast<double>(perBatch);
}

// A stage with the reference's work on an engine serial queue of its own.
struct QueueStage {
    QueueStage() : queue("FanOutStage:") {}
    VelnoraCpp::SerialExecutionQueue queue;
    AsioStage work{context};

  private:
    // Only the work's state is used; its strand stays idle.
    static inline boost::asio::io_context context;
};

void DeadReckoningHandOff_Ours(benchmark::State& state) {
    std::vector<std::unique_ptr<QueueStage>> stages;
    int64_t perBatch = 0;
    const std::vector<SensorData> batch = samples();
    auto byType = mirrorStages<QueueStage>(state.range(0) == 1, batch, stages, perBatch,
                                           [] { return std::make_unique<QueueStage>(); });
    for (auto _ : state) {
        for (const SensorData& sample : batch) {
            for (QueueStage* stage : byType[sample.getSensorType()]) {
                stage->queue.enqueueWork(
                    "1", [stage, sample] { stage->work.process(sample); },
                    VelnoraCpp::SerialExecutionQueue::CRITICAL);
            }
        }
        VelnoraCpp::EngineClock::waitUntilIdle();
    }
    state.SetItemsProcessed(state.iterations() * kDrainEvery);
    state.counters["stages"] = static_cast<double>(stages.size());
    state.counters["deliveries"] = static_cast<double>(perBatch);
}

void DeadReckoningHandOff_RefAsioStrand(benchmark::State& state) { DeadReckoningFanOut_RefAsioStrand(state); }

BENCHMARK(DeadReckoningFanOut_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(DeadReckoningFanOut_RefAsioStrand)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(DeadReckoningHandOff_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(DeadReckoningHandOff_RefAsioStrand)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
