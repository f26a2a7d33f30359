// The particle filter's whole step cycle on the standard test venue (building 1, floor 0): prediction of
// every particle by one step with the propagation feasibility check of the mixed hex grid (removing the
// particles that cannot make the move), the convergence estimate, the tracker's position estimate and the
// heading of the particles around its peak, as the filter service runs it for each step.
//
// StepCycle: ours, the filter framework with the service's strategies (PFPredictESKF with the
// step-heading generator and MixedHexGridPropFeasibilityChecker, ConvergenceEstimator, HexPositionTracker),
// on one worker thread (thread limit 1) and on the predictor's full pool (up to 8 threads), against a
// single-threaded loop over plain points that moves the same number of particles by the same step with
// Gaussian noise and tests each move segment against every wall polygon of the floor (the outlines of its
// rooms, stores, washroom, stairs, elevator, escalator, wall and bench, and the floor boundary) with
// `boost::geometry::intersects`, dropping the particles that cross one, then takes their mean.
//
// The walk: along the corridor at y = 25, 0.7 m per step, east for 12 steps and back west for 12, so that
// the cloud stays in the corridor. The particle set is re-initialised (outside the timing) when the
// feasibility check has removed more than a tenth of it. Per-iteration counters give the particles kept.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/ring.hpp>
#include <boost/geometry/geometries/segment.hpp>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ConvergenceEstimator.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/HexPositionTracker.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/MaxProbInjector.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/MixedHexGridPropFeasibilityChecker.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFInitializeMultiThread.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFPredictESKF.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFResampleLowVarLogProbSpace.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFUpdateFunctions.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleState_StepSCF_HeadingOffset_Generator.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PositioningParticleFilter.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace VelnoraCpp;
using TestSupport::StandardVenue;

namespace bg = boost::geometry;
using BgPoint = bg::model::d2::point_xy<double>;
using BgRing = bg::model::ring<BgPoint>;
using BgSegment = bg::model::segment<BgPoint>;
using Filter = PositioningParticleFilter<ParticleMaxProb>;

constexpr int kFloor = StandardVenue::kB1Floor0;
constexpr float kStepLength_m = 0.7F;
constexpr int kLegSteps = 12;
constexpr double kStartX = 22.0;
constexpr double kStartY = 25.0;

// The venue, cached once for every benchmark.
struct Venue {
    Venue() {
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        // A device of type 1 keeps particles in calibrated areas (type 2 would keep them on pathways
        // only), and the whole building is calibrated, as a building in service is.
        Current::device_type = 1;
        AlgorithmParams::run_mag_field = false;
        venue = TestSupport::standardVenue();
        TestSupport::installVenueBuildingPos(*venue, StandardVenue::kBuilding1, nullptr, true);
        const TestSupport::FloorBuilder& floor = venue->building(StandardVenue::kBuilding1).floor(0);
        for (const TestSupport::MapArea& area : floor.areas()) {
            if (area.ring.size() < 3 ||
                area.entityId == StandardVenue::b1Entity(0, StandardVenue::kCorridor) ||
                area.entityId == StandardVenue::b1Entity(0, StandardVenue::kB1Hall)) {
                continue;  // the pathways are where the walker walks
            }
            BgRing ring;
            for (const TestSupport::XY& p : area.ring) ring.push_back(BgPoint(p.x, p.y));
            bg::correct(ring);
            walls.push_back(std::move(ring));
        }
    }
    std::unique_ptr<TestSupport::VenueBuilder> venue;
    std::vector<BgRing> walls;
};

Venue& venue() {
    static Venue* const instance = new Venue();
    return *instance;
}

std::unique_ptr<Filter> serviceFilter(int numParticles) {
    const auto params = MapDataManager::getInstance()
                            ->getCachedBuildingDataPos(StandardVenue::kBuilding1)
                            ->getBuildingParams();
    const MotionModelParams& motionModel =
        params->getAlgorithmConfigParams().getMotionModelConfig().getMotionModelParams(kFloor);
    return std::make_unique<Filter>(
        std::make_unique<PFInitializeMultiThread<ParticleMaxProb>>(),
        std::make_unique<PFPredictESKF<ParticleMaxProb>>(
            std::make_unique<ParticleState_StepSCF_HeadingOffset_Generator>(),
            std::make_unique<MixedHexGridPropFeasibilityChecker>(motionModel)),
        std::make_unique<PFUpdateFunctions<ParticleMaxProb>>(), std::make_unique<MaxProbInjector>(),
        std::make_unique<PFResampleLowVarLogProbSpace>(), std::make_unique<HexPositionTracker>(),
        std::make_unique<ConvergenceEstimator>(), numParticles);
}

bool initialise(Filter& filter) {
    PointAccuracy start(kStartX, kStartY, 0.0F, 0.0F, 0.0F);
    start.setAccuracy(2.0F);
    return filter.init(StandardVenue::kPropertyId, StandardVenue::kBuilding1, kFloor, USER_INPUT, start,
                       HeadingData(std::numbers::pi_v<float> / 2.0F, 0.1F));
}

// The heading of step `n` of the walk: east for a leg, then west.
float headingOf(int64_t n) {
    return (n / kLegSteps) % 2 == 0 ? std::numbers::pi_v<float> / 2.0F
                                    : 3.0F * std::numbers::pi_v<float> / 2.0F;
}

void StepCycle_Ours(benchmark::State& state) {
    Venue& v = venue();
    (void)v;
    const int numParticles = static_cast<int>(state.range(0));
    Current::thread_limit = static_cast<unsigned>(state.range(1));
    RandomSeed::fixForTesting(3);
    std::unique_ptr<Filter> filter = serviceFilter(numParticles);
    if (!initialise(*filter)) {
        state.SkipWithError("initialisation failed");
        return;
    }
    filter->estimatePosition();
    std::shared_ptr<const Step> previous;
    double time_ms = TimeHelper::unixTime_ms();
    int64_t n = 0;
    int64_t kept = 0;
    for (auto _ : state) {
        auto step = std::make_shared<Step>();
        step->stepLength = kStepLength_m;
        time_ms += 550.0;
        step->unixTime_ms = time_ms;
        step->eskfHeading = std::make_shared<const HeadingData>(headingOf(n), 0.1F);
        step->magneticHeading = step->eskfHeading;
        filter->predict(ParticlePrediction(step, previous));
        const auto estimate = filter->estimatePosition();
        if (estimate && estimate->getCurPeak()) {
            benchmark::DoNotOptimize(filter->getParticleHeading(*estimate->getCurPeak(), 0.68F));
        }
        previous = step;
        ++n;
        kept += static_cast<int64_t>(filter->getParticles().size());
        if (static_cast<int>(filter->getParticles().size()) < numParticles * 9 / 10) {
            state.PauseTiming();
            initialise(*filter);
            filter->estimatePosition();
            n = 0;
            state.ResumeTiming();
        }
    }
    state.counters["particles_kept"] =
        benchmark::Counter(static_cast<double>(kept), benchmark::Counter::kAvgIterations);
    Current::thread_limit = 0;
    RandomSeed::fixForTesting(std::nullopt);
}

void StepCycle_RefBoostIntersects(benchmark::State& state) {
    Venue& v = venue();
    const int numParticles = static_cast<int>(state.range(0));
    std::mt19937 engine(3);
    std::normal_distribution<float> headingNoise(0.0F, 0.1F);
    std::normal_distribution<float> lengthNoise(1.0F, 0.1F);
    std::normal_distribution<double> spread(0.0, 1.0);
    std::vector<BgPoint> particles;
    const auto initialiseRef = [&] {
        particles.clear();
        while (static_cast<int>(particles.size()) < numParticles) {
            particles.emplace_back(kStartX + spread(engine), kStartY + spread(engine) * 0.5);
        }
    };
    initialiseRef();
    int64_t n = 0;
    int64_t kept = 0;
    for (auto _ : state) {
        const float heading = headingOf(n);
        std::vector<BgPoint> moved;
        moved.reserve(particles.size());
        for (const BgPoint& from : particles) {
            const float h = heading + headingNoise(engine);
            const float d = kStepLength_m * lengthNoise(engine);
            const BgPoint to(from.x() + d * std::sin(h), from.y() + d * std::cos(h));
            const BgSegment move(from, to);
            bool blocked = false;
            for (const BgRing& wall : v.walls) {
                if (bg::intersects(move, wall)) {
                    blocked = true;
                    break;
                }
            }
            if (!blocked) moved.push_back(to);
        }
        double x = 0.0;
        double y = 0.0;
        for (const BgPoint& p : moved) {
            x += p.x();
            y += p.y();
        }
        benchmark::DoNotOptimize(x / static_cast<double>(moved.size()));
        benchmark::DoNotOptimize(y);
        particles.swap(moved);
        ++n;
        kept += static_cast<int64_t>(particles.size());
        if (static_cast<int>(particles.size()) < numParticles * 9 / 10) {
            state.PauseTiming();
            initialiseRef();
            n = 0;
            state.ResumeTiming();
        }
    }
    state.counters["particles_kept"] =
        benchmark::Counter(static_cast<double>(kept), benchmark::Counter::kAvgIterations);
}

// Arguments: particles, thread limit (1: one worker thread; 0: the predictor's full pool). The reference
// is single-threaded under both, so that each of ours has its reference in the table.
void stepArgs(benchmark::internal::Benchmark* b) {
    for (const int64_t threads : {1, 0}) {
        for (const int64_t particles : {1000, 2000}) b->Args({particles, threads});
    }
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(StepCycle_Ours)->Apply(stepArgs);
BENCHMARK(StepCycle_RefBoostIntersects)->Apply(stepArgs);

}  // namespace
