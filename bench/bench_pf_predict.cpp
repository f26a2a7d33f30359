// The indoor particle predictor's pool on building 1, floor 0 of the standard test venue: 1,000 and
// 2,000 particles spread over the corridor, each moved by one 0.7 m step with the filter's generator and
// checked by the filter's own checker (MixedHexGridPropFeasibilityChecker, the hex types along the move
// and the floor's area rules; the building allows every accessible area, so that the moves that fail are
// those into walls and obstacles).
//
// PredictPool: ours (PFPredictESKF: proposals in list order, then the checks on a pool of
// Current::getNumThreads(8) workers kept for the predictor's life, one job per worker taking indices)
// against a Boost.Asio thread_pool made and joined on every call with one task per particle that samples
// under a lock and then checks, and against one thread doing both in a loop.
// Every iteration starts from the same particles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/MixedHexGridPropFeasibilityChecker.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFMotionModelConstants.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFPredictESKF.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleMoves.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleState_StepSCF_HeadingOffset_Generator.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/Mutex.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/PFStrategyDoubles.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ValidAreasItems.h"

namespace {

using namespace VelnoraCpp;
using TestSupport::StandardVenue;

constexpr int32_t kFloor = StandardVenue::kB1Floor0;

const BuildingDataPos& venue() {
    static const std::shared_ptr<BuildingDataPos> data = [] {
        const auto builder = TestSupport::standardVenue();
        TestSupport::installVenueProperty(*builder);
        MapDataManager* manager = MapDataManager::getInstance();
        manager->putBuildingData(
            StandardVenue::kBuilding1,
            std::make_shared<InitBuildingDataUiDetectPos>(
                StandardVenue::kBuilding1,
                TestSupport::withValidAreas(builder->buildingItems(StandardVenue::kBuilding1), *builder,
                                            StandardVenue::kBuilding1,
                                            PositioningProto::VALID_POSITIONING_AREAS_30),
                3, nullptr));
        return manager->getCachedBuildingDataPos(StandardVenue::kBuilding1);
    }();
    return *data;
}

std::unique_ptr<MixedHexGridPropFeasibilityChecker> mapChecker() {
    return std::make_unique<MixedHexGridPropFeasibilityChecker>(
        venue().getBuildingParams()->getAlgorithmConfigParams().getMotionModelParams(kFloor));
}

struct Start {
    double x;
    double y;
};

std::vector<Start> starts(int64_t count) {
    std::mt19937 engine(7);
    std::uniform_real_distribution<double> x(11.0, 49.0);
    std::uniform_real_distribution<double> y(22.5, 27.5);
    std::vector<Start> points;
    for (int64_t i = 0; i < count; ++i) points.push_back({x(engine), y(engine)});
    return points;
}

// The particles, put back at their starts (and into the list, in order) before every prediction.
class Cloud {
  public:
    explicit Cloud(int64_t count) : starts_(starts(count)) {
        for (const Start& s : starts_)
            all_.push_back(std::make_shared<ParticleMaxProb>(s.x, s.y, 0.1F, 1.0F));
    }
    BaseParticle::Particles& reset() {
        for (size_t i = 0; i < all_.size(); ++i) {
            all_[i]->setX(starts_[i].x);
            all_[i]->setY(starts_[i].y);
        }
        list_ = all_;
        return list_;
    }

  private:
    std::vector<Start> starts_;
    BaseParticle::Particles all_;
    BaseParticle::Particles list_;
};

ParticlePrediction eastStep() {
    auto step = std::make_shared<Step>();
    step->stepLength = 0.7F;
    step->eskfHeading = std::make_shared<HeadingData>(1.5707964F, std::nullopt);
    return ParticlePrediction(step, nullptr);
}

void PredictPool_Ours(benchmark::State& state) {
    venue();
    TestSupport::FilterRecords records;
    records.initializer.count = 0;
    auto owned = std::make_unique<PFPredictESKF<ParticleMaxProb>>(
        std::make_unique<ParticleState_StepSCF_HeadingOffset_Generator>(), mapChecker());
    PFPredictESKF<ParticleMaxProb>* predictor = owned.get();
    TestSupport::Filter filter(
        std::make_unique<TestSupport::ScriptedInitializer>(&records.initializer), std::move(owned),
        std::make_unique<TestSupport::RecordingUpdater>(&records.updater),
        std::make_unique<TestSupport::RecordingInjector>(&records.injector),
        std::make_unique<TestSupport::RecordingResampler>(&records.resampler),
        std::make_unique<TestSupport::ScriptedPositionEstimator>(&records.estimator),
        std::make_unique<TestSupport::ScriptedConvergenceEstimator>(&records.convergence), 2000);
    filter.init(StandardVenue::kPropertyId, StandardVenue::kBuilding1, kFloor, USER_INPUT,
                PointAccuracy(30.0, 25.0, 1.0F, 1.0F, 0.0F), std::nullopt);
    Cloud cloud(state.range(0));
    const ParticlePrediction prediction = eastStep();
    for (auto _ : state) {
        BaseParticle::Particles& particles = cloud.reset();
        predictor->onParticlePrediction(prediction, particles);
        benchmark::DoNotOptimize(particles.size());
    }
}

// One particle's move as one pool task: sample under the lock, check, move or record.
struct MoveTask {
    StepHeadingGenerator& generator;
    PropagationFeasibilityChecker& checker;
    const ParticlePrediction& prediction;
    Mutex& mutex;
    std::vector<int32_t>& rejected;

    void operator()(BaseParticle& particle, int32_t index) {
        Mercator to;
        {
            MutexLock lock(mutex);
            to = generator.sample(PFMotionModelConstants::balanced, particle, prediction);
        }
        if (checker.isValid(venue(), kFloor, particle, to)) {
            ParticleMoves::moveTo(particle, to);
        } else {
            MutexLock lock(mutex);
            rejected.push_back(index);
        }
    }
};

void removeRejected(BaseParticle::Particles& particles, std::vector<int32_t>& rejected) {
    std::sort(rejected.begin(), rejected.end());
    for (auto it = rejected.rbegin(); it != rejected.rend(); ++it) {
        ParticleMoves::removeBySwapWithLast(particles, static_cast<size_t>(*it));
    }
}

// The references: the same tasks, run by `runTasks(particles, task)`.
template <typename RunTasks>
void referencePrediction(benchmark::State& state, RunTasks runTasks) {
    venue();
    ParticleState_StepSCF_HeadingOffset_Generator generator;
    const auto checker = mapChecker();
    Cloud cloud(state.range(0));
    const ParticlePrediction prediction = eastStep();
    Mutex mutex;
    for (auto _ : state) {
        BaseParticle::Particles& particles = cloud.reset();
        generator.updateNoise(*prediction.step);
        std::vector<int32_t> rejected;
        MoveTask task{generator, *checker, prediction, mutex, rejected};
        runTasks(particles, task);
        removeRejected(particles, rejected);
        benchmark::DoNotOptimize(particles.size());
    }
}

void PredictPool_RefPerCallPool(benchmark::State& state) {
    referencePrediction(state, [](BaseParticle::Particles& particles, MoveTask& task) {
        boost::asio::thread_pool pool(Current::getNumThreads(8));
        for (size_t i = 0; i < particles.size(); ++i) {
            boost::asio::post(pool, [&, i] { task(*particles[i], static_cast<int32_t>(i)); });
        }
        pool.join();
    });
}

void PredictPool_RefOneThread(benchmark::State& state) {
    referencePrediction(state, [](BaseParticle::Particles& particles, MoveTask& task) {
        for (size_t i = 0; i < particles.size(); ++i) task(*particles[i], static_cast<int32_t>(i));
    });
}

BENCHMARK(PredictPool_Ours)->Arg(1000)->Arg(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PredictPool_RefPerCallPool)->Arg(1000)->Arg(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PredictPool_RefOneThread)->Arg(1000)->Arg(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
