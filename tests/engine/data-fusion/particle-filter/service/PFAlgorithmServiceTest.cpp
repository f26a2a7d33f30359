// The particle filter service between its listener bundles, its controller and its filter: which inputs
// become which tasks, in which order the filter is called, what is published, and how destruction stops
// it. The filter is built from recording strategy doubles, so that each test reads the calls the service
// made; one test builds the real filter from the building's parameters to see the failure without them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/ThrottleMode.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/models/Zone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFAlgorithmService.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/Turn.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/mag-field/models/MagneticData.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/dev-tools/TestingModuleCallback.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/AlgorithmControllerDouble.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/HubFakeDataSources.h"
#include "tests/support/InternalStateRecord.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;
using Filter = PFAlgorithmService::Filter;

constexpr int kProperty = StandardVenue::kPropertyId;
constexpr int kBuilding = StandardVenue::kBuilding1;
constexpr int kFloor = StandardVenue::kB1Floor0;
// Twenty particles fill five columns and four rows in the initializer double, so the mean x lies
// 0.2 m above the event's x. The tests that expect 30.2 depend on this count and on the 0.1 m
// spacing.
constexpr int kInitParticles = 20;

// What the strategy doubles saw, in call order. Shared by the doubles of one filter and the test.
struct CallLog {
    // Guards the fields below, because the doubles write them while the service runs its tasks and
    // the test reads them. Fields other than the call list are reached directly, so whoever
    // touches them takes this lock first. It is mutable so that the const snapshot() can lock it.
    mutable std::mutex mutex;
    std::vector<std::string> calls;
    // The (step time, previous step time or -1) of every prediction.
    std::vector<std::pair<double, double>> predictions;
    // The accuracy (metres) of every platform position the updater received.
    std::vector<float> platformAccuracies;
    // The times handed to the resampler.
    std::vector<double> resampleTimes;
    // The heading handed to the initializer.
    std::optional<HeadingData> initHeading;

    // Takes the mutex itself. A caller that already holds it would lock a non-recursive mutex
    // twice, which is why the doubles call add() before they open their own locked block.
    void add(const std::string& call) {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
    }
    std::vector<std::string> snapshot() const {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    // Empties the call list and leaves the predictions, accuracies, resample times and heading as
    // they are. A test that counts those per case installs a new log instead.
    void clear() {
        std::lock_guard<std::mutex> lock(mutex);
        calls.clear();
    }
};

// The part an observation carries, as the doubles name it.
std::string kindOf(const ParticleObservation& observation) {
    // The first part that is set decides the name, so an observation carrying both a wifi and a
    // turn part would be recorded as "wifi". The names returned here end up after "update:" and
    // "inject:" in the log, and the tests compare them literally.
    if (observation.wifiRssPositions) return "wifi";
    if (observation.bleRssPositions) return "ble";
    if (observation.gpsPosition) return "gps";
    if (observation.imdfWifiPosition) return "platform";
    if (observation.connectedAccessPointInfo) return "connectivity";
    if (observation.beaconPosition) return "beacon";
    if (observation.bleAdHocPosition) return "peer";
    if (observation.turn) return "turn";
    if (observation.magneticData) return "magnetic";
    return "empty";
}

// Blocks the strategy call it is installed in until the test opens it, after telling the test it got there.
struct Hold {
    // Opened by the strategy call on its way in. A test that has waited for it knows the service
    // is inside that call, not merely that the task was posted.
    TestSupport::Gate entered;
    // Opened by the test. Until then the task that made the strategy call cannot finish, and tasks
    // queued behind it stay queued.
    TestSupport::Gate release;
    void pass() {
        entered.open();
        release.wait();
    }
};

// Stands in for the initializer: it places a fixed grid of particles next to the event's position,
// so that expected estimates can be worked out by hand. It can also block on entry or return an
// empty set.
class RecordingInitializer : public PPFInitializer<ParticleMaxProb> {
  public:
    RecordingInitializer(std::shared_ptr<CallLog> log, bool fail, std::shared_ptr<Hold> hold)
        : log_(std::move(log)), fail_(fail), hold_(std::move(hold)) {}
    BaseParticle::Particles onParticleInitialization(int32_t, int32_t, int32_t, int32_t,
                                                     ParticleProbType type, const IPointAccuracy& accuracy,
                                                     const std::optional<HeadingData>& heading) override {
        // The hold comes before the log entry and before the mutex is taken. While the test keeps
        // the gate closed, "init" is not in the log yet and the test can still read the log.
        if (hold_) hold_->pass();
        log_->add("init");
        {
            std::lock_guard<std::mutex> lock(log_->mutex);
            log_->initHeading = heading;
        }
        BaseParticle::Particles particles;
        // The failure is an empty particle set, returned after the call and its heading were
        // recorded. The log therefore shows that the initializer was asked even when the
        // initialisation fails.
        if (fail_) return particles;
        for (int i = 0; i < kInitParticles; ++i) {
            // For an event at (30, 25), particle 0 sits at (30.0, 25.0), particle 7 at (30.2,
            // 25.1) and particle 19 at (30.4, 25.3). The integer division i / 5 gives the row. The
            // mean of all twenty is (30.2, 25.15).
            particles.push_back(std::make_shared<ParticleMaxProb>(
                accuracy.getX() + 0.1 * (i % 5), accuracy.getY() + 0.1 * (i / 5), type, LogProb(0.0F)));
        }
        return particles;
    }
    float sampleInitHeadingOffset(const std::optional<HeadingData>&) override { return 0.0F; }
    float sampleInitStepScf() override { return 1.0F; }
    std::shared_ptr<BaseParticle> createParticle(int32_t, int32_t, int32_t, GenerateParticleParams&,
                                                 ParticleProbType, GenerateParticleParams::Type, double,
                                                 const std::optional<HeadingData>&) override {
        return nullptr;
    }
    double getLastInitTime_ms() const override { return 0.0; }
    ParticleProbType getLastInitProbType() const override { return ParticleProbType::INIT; }

  private:
    std::shared_ptr<CallLog> log_;
    bool fail_;
    std::shared_ptr<Hold> hold_;
};

// Records the times of the steps it is given and leaves the particles where they are, so a
// position estimated after a prediction is still the mean of the initial grid.
class RecordingPredictor : public PPFPredictor<ParticleMaxProb> {
  public:
    RecordingPredictor(std::shared_ptr<CallLog> log, std::shared_ptr<Hold> hold)
        : log_(std::move(log)), hold_(std::move(hold)) {}
    void onParticlePrediction(const ParticlePrediction& prediction, BaseParticle::Particles&) override {
        log_->add("predict");
        {
            std::lock_guard<std::mutex> lock(log_->mutex);
            // A step that is absent is written as -1.0, which none of the tests uses as a step
            // time. The pair (2000, -1) thus reads as a prediction without a previous step.
            log_->predictions.emplace_back(
                prediction.step ? prediction.step->unixTime_ms : -1.0,
                prediction.previousStep ? prediction.previousStep->unixTime_ms : -1.0);
        }
        // Blocks after the prediction was recorded, the reverse of the initializer's order, so a
        // held prediction already counts in the log. The locked block above has ended by then;
        // waiting with the mutex held would stop the test from reading the log.
        if (hold_) hold_->pass();
    }

  private:
    std::shared_ptr<CallLog> log_;
    std::shared_ptr<Hold> hold_;
};

// Notes which kind of observation arrived and, for a platform position, the accuracy it had on
// arrival at the filter. Comparing that with the accuracy the test sent shows what the service
// changed on the way.
class RecordingUpdater : public PPFUpdater<ParticleMaxProb> {
  public:
    explicit RecordingUpdater(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void onParticleUpdate(int32_t, int32_t, int32_t, const ParticleObservation& observation,
                          BaseParticle::Particles&) override {
        log_->add("update:" + kindOf(observation));
        if (observation.imdfWifiPosition) {
            std::lock_guard<std::mutex> lock(log_->mutex);
            log_->platformAccuracies.push_back(observation.imdfWifiPosition->getAccuracy());
        }
    }
    bool isAbsUpdateSinceLastInit(double) const override { return false; }

  private:
    std::shared_ptr<CallLog> log_;
};

// Logs the observation's kind and adds no particles. The order of the "inject" and "update"
// entries is what the tests read, and the particle count stays at its initial value.
class RecordingInjector : public PPFInjector<ParticleMaxProb> {
  public:
    explicit RecordingInjector(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void onParticleInjection(int32_t, int32_t, int32_t, const ParticleObservation& observation,
                             BaseParticle::Particles&) override {
        log_->add("inject:" + kindOf(observation));
    }

  private:
    std::shared_ptr<CallLog> log_;
};

class RecordingResampler : public PPFResampler<ParticleMaxProb> {
  public:
    explicit RecordingResampler(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    // Since the answer is false each time, the times recorded below come from resample calls that
    // were made regardless of it.
    bool shouldResample(const BaseParticle::Particles&, double) override { return false; }
    void onParticleResample(BaseParticle::Particles&, double time_ms) override {
        log_->add("resample");
        std::lock_guard<std::mutex> lock(log_->mutex);
        log_->resampleTimes.push_back(time_ms);
    }

  private:
    std::shared_ptr<CallLog> log_;
};

// One candidate at the particles' mean; every `nullEvery`-th call (when set) returns null instead.
class RecordingEstimator : public PPFPositionEstimator {
  public:
    // With nullEvery at 3, calls 1 and 2 return an estimate, call 3 returns null and call 4
    // returns an estimate again. Zero turns this off, and the test for > 0 also keeps the modulo
    // from dividing by zero.
    RecordingEstimator(std::shared_ptr<CallLog> log, int nullEvery)
        : log_(std::move(log)), nullEvery_(nullEvery) {}
    std::shared_ptr<FusedPositionEstimate> estimate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                    const BaseParticle::Particles& particles) override {
        // Counted before the null check, so a null result uses up a number too. The number becomes
        // the peak's timestamp, and a gap in the published timestamps shows which estimate was
        // left out.
        ++calls_;
        log_->add("estimate");
        if (nullEvery_ > 0 && calls_ % nullEvery_ == 0) return nullptr;
        double x = 0.0;
        double y = 0.0;
        for (const auto& particle : particles) {
            x += particle->getX();
            y += particle->getY();
        }
        // The particle set must not be empty: with n at 0 both coordinates would be 0.0 / 0.0,
        // which is not a number. The initializer double returns either twenty particles or none,
        // and the latter is the failing initialisation, after which nothing should be estimated.
        const double n = static_cast<double>(particles.size());
        auto peak = std::make_shared<PositionWeight>(propertyId, buildingId, floorId, x / n, y / n, 3.0F,
                                                     static_cast<double>(calls_), 1.0F);
        return std::make_shared<FusedPositionEstimate>(std::vector<std::shared_ptr<PositionWeight>>{peak}, 0);
    }

  private:
    std::shared_ptr<CallLog> log_;
    int nullEvery_;
    int calls_ = 0;
};

// Gives the same confidence whatever the particles look like, which keeps convergence out of the
// outcome of these tests.
class FixedConvergence : public PPFConvergenceEstimator {
  public:
    PFConfidenceState estimate(int32_t, int32_t, int32_t, const BaseParticle::Particles&, float, double,
                               int32_t, int32_t, int32_t) override {
        return kPfMedium;
    }
    PFConfidenceState getLastEstimate() override { return kPfMedium; }
};

// How the doubles of a filter behave.
struct DoubleOptions {
    // The defaults describe a filter that initialises, never blocks and returns an estimate on
    // each call. The helpers below change one field each; a null hold means the call passes
    // straight through.
    bool initFails = false;
    std::shared_ptr<Hold> initHold;
    std::shared_ptr<Hold> predictHold;
    int nullEstimateEvery = 0;
};

DoubleOptions failingInit() {
    DoubleOptions options;
    options.initFails = true;
    return options;
}
DoubleOptions holdingInit(std::shared_ptr<Hold> hold) {
    DoubleOptions options;
    options.initHold = std::move(hold);
    return options;
}
DoubleOptions holdingPrediction(std::shared_ptr<Hold> hold) {
    DoubleOptions options;
    options.predictHold = std::move(hold);
    return options;
}
DoubleOptions nullEstimateEvery(int n) {
    DoubleOptions options;
    options.nullEstimateEvery = n;
    return options;
}

// The returned factory holds its own copies of the log pointer and the options, so it works after
// this function has returned, and the doubles it builds share one log. Assigning a new log to the
// fixture later does not reach a filter already built; the log has to be replaced before start().
PFAlgorithmService::FilterFactory recordingFilter(std::shared_ptr<CallLog> log, DoubleOptions options = {}) {
    return [log, options] {
        return std::make_unique<Filter>(
            std::make_unique<RecordingInitializer>(log, options.initFails, options.initHold),
            std::make_unique<RecordingPredictor>(log, options.predictHold),
            std::make_unique<RecordingUpdater>(log), std::make_unique<RecordingInjector>(log),
            std::make_unique<RecordingResampler>(log),
            std::make_unique<RecordingEstimator>(log, options.nullEstimateEvery),
            std::make_unique<FixedConvergence>(), 1000);
    };
}

// Sets the time and the length and leaves the step's other fields at their defaults. The time is
// what the tests recognise a step by in the recorded predictions.
std::shared_ptr<const Step> stepAt(double unixTime_ms) {
    auto step = std::make_shared<Step>();
    step->unixTime_ms = unixTime_ms;
    step->stepLength = 0.7F;
    return step;
}

// An initialisation at (30, 25) with an accuracy of 5 m.
AlgorithmInitializationEvent initEvent(DataSources source = USER_INPUT) {
    // The position is built with zeros for the remaining values and receives its accuracy through
    // the setter. The event's time comes from TimeHelper, so the fixture's clock has to be in
    // place before this is called.
    PointAccuracy point(30.0, 25.0, 0.0F, 0.0F, 0.0F);
    point.setAccuracy(5.0F);
    return AlgorithmInitializationEvent(kProperty, kBuilding, kFloor, source, point,
                                        TimeHelper::unixTime_ms(), true, 15.0F, 30.0F);
}

// Keeps the plots handed to the developer channel.
class PlotCapture : public TestingModuleCallback {
  public:
    void onToastMessage(std::string) override {}
    void onUpdate(const std::string& key, const std::string& json) override {
        // The lock lets plots() copy the list while further updates may still be arriving, and
        // plots() hands out a copy for the same reason.
        std::lock_guard<std::mutex> lock(mutex_);
        plots_.emplace_back(key, json);
    }
    std::vector<std::pair<std::string, std::string>> plots() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return plots_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> plots_;
};

// Builds the service on fakes and a manually advanced clock. A test usually caches a building,
// calls start(), calls settle() to let the initialisation finish, then calls the service's
// listener methods directly and settles again before it reads the log or the controller.
class PFAlgorithmServiceTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        // The resets come before the assignments, since they would otherwise undo them. Settings
        // live in globals shared by all tests in the process, so each test begins from the same
        // known state and then switches on the inputs it needs.
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        DeveloperParams::resetForTesting();
        Current::thread_limit = 1;
        Current::device_type = 2;
        Current::setWifiThrottleMode(ThrottleMode::UNTHROTTLED_SCANS);
        RandomSeed::fixForTesting(17);
        AlgorithmParams::run_inertials = true;
        AlgorithmParams::run_gps = true;
        AlgorithmParams::run_wifi_rss = true;
        AlgorithmParams::run_mag_field = true;
        clock_.emplace(TestSupport::kManualStartUnix_ms);
    }
    void TearDown() override {
        // The service goes first. Its destructor still unregisters from the fakes and writes to
        // Current, so the clock and the globals have to be in place until it is done. Resetting
        // the globals earlier would let the destructor change them again afterwards.
        service_.reset();
        clock_.reset();
        DeveloperManager::getInstance()->resetForTesting();
        CppInternalStateManager::getInstance()->resetForTesting();
        DeveloperParams::resetForTesting();
        AlgorithmParams::resetForTesting();
        RandomSeed::fixForTesting(std::nullopt);
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    // Caches building 1 with the given platform-fix accuracy floor (metres) and injection level.
    void installBuilding(float minImdfAccuracy = 10.0F,
                         PositioningProto::InjectionLevel level = PositioningProto::INJECTION_LEVEL_MEDIUM) {
        venue_ = TestSupport::standardVenue();
        TestSupport::installVenueBuildingPos(
            *venue_, kBuilding, [&](PositioningProto::BuildingParams& params) {
                params.mutable_imdf()->set_minaccuracy(minImdfAccuracy);
                auto* injection = params.mutable_algorithmconfigparams()->mutable_injectionconfig();
                // Both platform fields receive the same level, so the result does not depend on
                // which of the two the service reads.
                injection->set_buildinginjectionlevel_ios(level);
                injection->set_buildinginjectionlevel_android(level);
            });
    }

    // A default argument is evaluated at each call, so an event left to the default is stamped
    // with the clock's time at that start(). The service receives raw pointers to the fakes, which
    // must outlive it; the controller double fills two of the interface parameters.
    void start(DoubleOptions options = {}, const AlgorithmInitializationEvent& event = initEvent()) {
        service_ = std::make_unique<PFAlgorithmService>(kProperty, kBuilding, kFloor, &dataSources_,
                                                        &processing_, &controller_, &controller_, event,
                                                        recordingFilter(log_, options));
    }
    // Lets every posted task run.
    void settle() { clock_->advance(std::chrono::milliseconds(0)); }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    std::optional<ManualClock> clock_;
    TestSupport::HubFakeDataSources dataSources_;
    TestSupport::FakeProcessingListeners processing_;
    TestSupport::AlgorithmControllerDouble controller_;
    // Replaced by the tests that loop over cases and count records. Doubles of an earlier service
    // keep the old log alive through their own pointers and write there, not into the new case's
    // log.
    std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
    // Declared last and therefore destroyed first, ahead of the fakes, whose addresses it holds.
    std::unique_ptr<PFAlgorithmService> service_;
};

TEST_F(PFAlgorithmServiceTest, RegistersWithBothBundlesAndUnregistersOnDestruction) {
    installBuilding();
    start();
    settle();
    EXPECT_EQ(processing_.listeners<RealTimeStepListener>().size(), 1U);
    EXPECT_EQ(processing_.listeners<OnGpsCellularEventListener>().size(), 1U);
    EXPECT_EQ(processing_.listeners<OnWifiConnectivityUpdateListener>().size(), 1U);
    EXPECT_EQ(processing_.listeners<IRssWifiPositionListener>().size(), 1U);
    EXPECT_EQ(processing_.listeners<IRssBlePositionListener>().size(), 1U);
    EXPECT_EQ(processing_.listeners<BleAdHocLocationListener>().size(), 1U);
    EXPECT_EQ(processing_.listeners<OnBeaconProximityListener>().size(), 1U);
    EXPECT_EQ(processing_.listeners<OnTurnDetectedListener>().size(), 1U);
    EXPECT_EQ(processing_.listeners<IMagneticDataReadyListener>().size(), 1U);
    // Platform position estimates arrive through the data-source bundle, whereas the listeners
    // checked above belong to the processing bundle. Sizes of exactly one also rule out a double
    // registration.
    EXPECT_EQ(dataSources_.listeners<ICoreLocationEstimateIOSListener>().size(), 1U);

    service_.reset();
    EXPECT_TRUE(processing_.listeners<RealTimeStepListener>().empty());
    EXPECT_TRUE(processing_.listeners<IMagneticDataReadyListener>().empty());
    EXPECT_TRUE(processing_.listeners<OnTurnDetectedListener>().empty());
    EXPECT_TRUE(dataSources_.listeners<ICoreLocationEstimateIOSListener>().empty());
    EXPECT_FALSE(Current::algorithm_service_init.load());
}

TEST_F(PFAlgorithmServiceTest, StepBeforeInitialisationIsDroppedAndFirstPredictionHasNoPreviousStep) {
    installBuilding();
    auto hold = std::make_shared<Hold>();
    start(holdingInit(hold));
    // Without this wait the step could be sent before the initializer was reached, and the test
    // would not show what happens to a step that arrives in the middle of the initialisation.
    ASSERT_TRUE(hold->entered.wait());
    service_->onRealTimeStep(stepAt(1000.0));  // task "1" still runs: dropped
    hold->release.open();
    settle();
    ASSERT_TRUE(Current::algorithm_service_init.load());

    service_->onRealTimeStep(stepAt(2000.0));
    service_->onRealTimeStep(stepAt(2600.0));
    settle();
    std::lock_guard<std::mutex> lock(log_->mutex);
    // The dropped step at 1000 must leave no trace: if it had been kept as the previous step, the
    // first pair would read (2000, 1000) instead of (2000, -1).
    const std::vector<std::pair<double, double>> expected = {{2000.0, -1.0}, {2600.0, 2000.0}};
    EXPECT_EQ(log_->predictions, expected);
}

TEST_F(PFAlgorithmServiceTest, InitialisationPublishesAnEstimateAndEveryStepAnother) {
    installBuilding();
    // The estimator's calls are 1 for the initialisation and 2, 3 and 4 for the three steps. Call
    // 3 returns null, so the published timestamps are 1, 2 and 4.
    start(nullEstimateEvery(3));  // the estimate of the second step is null
    settle();
    ASSERT_EQ(controller_.estimateCount(), 1U);
    for (const double t : {1000.0, 1600.0, 2200.0}) service_->onRealTimeStep(stepAt(t));
    settle();
    // Init, step 1, (step 2 null: not published), step 3.
    const auto estimates = controller_.estimates();
    ASSERT_EQ(estimates.size(), 3U);
    EXPECT_EQ(estimates[0]->getCurPeak()->getTimestamp(), 1.0);
    EXPECT_EQ(estimates[1]->getCurPeak()->getTimestamp(), 2.0);
    EXPECT_EQ(estimates[2]->getCurPeak()->getTimestamp(), 4.0);
    // The mean of the initial grid, 30.0 plus the average column offset of 0.2. It holds after
    // three steps because the predictor double moves nothing.
    EXPECT_NEAR(estimates[2]->getCurPeak()->getX(), 30.2, 1e-9);
}

TEST_F(PFAlgorithmServiceTest, PlatformFixGetsTheBuildingsAccuracyFloor) {
    struct Case {
        float floor_m;
        float received_m;
        float entered_m;
    };
    // The accuracy that reaches the filter is the larger of the floor and the received value: 4 m
    // becomes 10 m under a floor of 10 m, while 12 m passes unchanged. Equal values stay as they
    // are.
    const Case cases[] = {{10.0F, 4.0F, 10.0F},
                          {10.0F, 12.0F, 12.0F},
                          {10.0F, 10.0F, 10.0F},
                          {6.0F, 4.0F, 6.0F},
                          // A floor from map data that is not a positive number leaves the default 10 m.
                          {0.0F, 4.0F, 10.0F},
                          {-3.0F, 4.0F, 10.0F},
                          {NAN, 4.0F, 10.0F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "floor " << c.floor_m << " m, fix " << c.received_m << " m");
        installBuilding(c.floor_m);
        // A fresh log for each case, because the check below expects exactly one recorded accuracy
        // and the list would otherwise grow from case to case.
        log_ = std::make_shared<CallLog>();
        start();
        settle();
        service_->onCoreLocationEstimateIOS(std::make_shared<Position>(
            kProperty, kBuilding, kFloor, 31.0, 24.0, c.received_m, TimeHelper::unixTime_ms()));
        settle();
        std::lock_guard<std::mutex> lock(log_->mutex);
        ASSERT_EQ(log_->platformAccuracies.size(), 1U);
        EXPECT_NEAR(log_->platformAccuracies[0], c.entered_m, 1e-4);
    }
}

TEST_F(PFAlgorithmServiceTest, InjectionComesBeforeOrAfterTheUpdateAsThrottleAndInertialsSay) {
    struct Case {
        const char* name;
        bool throttled;
        bool inertials;
        PositioningProto::InjectionLevel level;
        std::vector<std::string> wifi;
        std::vector<std::string> gps;
        std::vector<std::string> turn;
    };
    const std::vector<std::string> none;
    // The first two rows differ in the throttle mode alone, and only the wifi order follows it:
    // injection first when throttled, update first when not. GPS updates first in both. A turn
    // causes no injection in any row.
    const Case cases[] = {
        {"throttled",
         true,
         true,
         PositioningProto::INJECTION_LEVEL_MEDIUM,
         {"inject:wifi", "update:wifi"},
         {"update:gps", "inject:gps"},
         {"update:turn"}},
        {"unthrottled",
         false,
         true,
         PositioningProto::INJECTION_LEVEL_MEDIUM,
         {"update:wifi", "inject:wifi"},
         {"update:gps", "inject:gps"},
         {"update:turn"}},
        // Without inertials every observation injects first; turns are not taken at all.
        {"no inertials",
         false,
         false,
         PositioningProto::INJECTION_LEVEL_MEDIUM,
         {"inject:wifi", "update:wifi"},
         {"inject:gps", "update:gps"},
         none},
        {"no injection",
         true,
         true,
         PositioningProto::INJECTION_LEVEL_NONE,
         {"update:wifi"},
         {"update:gps"},
         {"update:turn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installBuilding(10.0F, c.level);
        Current::setWifiThrottleMode(c.throttled ? ThrottleMode::THROTTLED : ThrottleMode::UNTHROTTLED_SCANS);
        AlgorithmParams::run_inertials = c.inertials;
        log_ = std::make_shared<CallLog>();
        start();
        settle();
        // Clears the log first, so the calls of the initialisation and of the previous observation
        // do not count. After settling, it keeps the entries that begin with "inject" or "update"
        // and drops others such as "estimate"; rfind with position 0 matches at the start of the
        // string only.
        const auto observe = [&](const std::function<void()>& send) {
            log_->clear();
            send();
            settle();
            std::vector<std::string> calls;
            for (const std::string& call : log_->snapshot()) {
                if (call.rfind("inject", 0) == 0 || call.rfind("update", 0) == 0) calls.push_back(call);
            }
            return calls;
        };
        EXPECT_EQ(observe([&] { service_->onRssWifiPositions(std::make_shared<RssPositions>(1.0)); }),
                  c.wifi);
        EXPECT_EQ(observe([&] {
                      service_->onProcessedGpsCellularEvent(GpsPosition(
                          MercatorTime(30.0, 25.0, 8.0F, TimeHelper::unixTime_ms()), std::nullopt));
                  }),
                  c.gps);
        EXPECT_EQ(observe([&] { service_->onTurnDetected(std::make_shared<Turn>()); }), c.turn);
        // Ends the service before the next case changes the throttle mode, the inertials switch
        // and the cached building, so no running service sees settings of another case.
        service_.reset();
    }
}

TEST_F(PFAlgorithmServiceTest, WithoutInertialsTheTimerResamplesAndEstimatesEveryFiveSeconds) {
    installBuilding();
    AlgorithmParams::run_inertials = false;
    const double start_ms = TimeHelper::unixTime_ms();
    start();
    settle();
    ASSERT_EQ(controller_.estimateCount(), 1U);
    // Neither this step nor the motion change below may have an effect without inertials: the
    // predictions stay empty and the estimate count moves with the timer alone.
    service_->onRealTimeStep(stepAt(start_ms + 100.0));
    service_->onMotionTypeStateChange(TurnDetector::MotionType::TURN_MOTION);

    // One millisecond short of the period nothing new is published. The next millisecond completes
    // 5000 and brings the second estimate; the 10000 after that cover two more periods, which
    // makes four with the one from the initialisation.
    clock_->advance(std::chrono::milliseconds(4999));
    EXPECT_EQ(controller_.estimateCount(), 1U);
    clock_->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(controller_.estimateCount(), 2U);
    clock_->advance(std::chrono::milliseconds(10000));
    EXPECT_EQ(controller_.estimateCount(), 4U);

    std::lock_guard<std::mutex> lock(log_->mutex);
    EXPECT_TRUE(log_->predictions.empty());
    ASSERT_EQ(log_->resampleTimes.size(), 3U);
    for (size_t i = 0; i < log_->resampleTimes.size(); ++i) {
        // The three resamplings carry the times 5000, 10000 and 15000 ms after the start. They can
        // be compared this closely because the manual clock does not move between reading start_ms
        // and starting the service.
        EXPECT_DOUBLE_EQ(log_->resampleTimes[i] - start_ms, 5000.0 * static_cast<double>(i + 1));
    }
}

TEST_F(PFAlgorithmServiceTest, MissingBuildingDataFailsTheInitialisationAndDropsEveryInput) {
    // The real filter, built from the building's parameters: none are cached.
    Current::algorithm_service_init = true;
    service_ = std::make_unique<PFAlgorithmService>(kProperty, kBuilding, kFloor, &dataSources_, &processing_,
                                                    &controller_, &controller_, initEvent());
    settle();
    EXPECT_FALSE(Current::algorithm_service_init.load());
    service_->onRealTimeStep(stepAt(TimeHelper::unixTime_ms()));
    service_->onRssWifiPositions(std::make_shared<RssPositions>(1.0));
    // Longer than the 5000 ms period of the timer, so the zero below also covers a periodic
    // estimate and not just the two inputs.
    clock_->advance(std::chrono::milliseconds(6000));
    EXPECT_EQ(controller_.estimateCount(), 0U);
}

TEST_F(PFAlgorithmServiceTest, AnInitialiserWithoutParticlesFailsTheInitialisation) {
    installBuilding();
    Current::algorithm_service_init = true;
    // Here the building data is present and the initializer itself yields nothing. The outcome has
    // to match that of missing data: the flag is cleared and the later step reaches no prediction.
    start(failingInit());
    settle();
    EXPECT_FALSE(Current::algorithm_service_init.load());
    service_->onRealTimeStep(stepAt(1000.0));
    settle();
    EXPECT_EQ(controller_.estimateCount(), 0U);
    std::lock_guard<std::mutex> lock(log_->mutex);
    EXPECT_TRUE(log_->predictions.empty());
}

TEST_F(PFAlgorithmServiceTest, InitialHeadingIsTheEventsHeadingRelativeToThePhone) {
    struct Case {
        const char* name;
        std::optional<HeadingData> event;
        std::optional<HeadingData> phone;
        bool expected;
        float value;
        std::optional<float> accuracy;
    };
    // The expected heading is the event's minus the phone's, 1.0 - 0.25 = 0.75 in the first row.
    // That row's accuracy is 0.5, the phone's and also the larger of the two. A phone without
    // accuracy leaves the event's 0.3, while an event whose accuracy is missing or not a number
    // leaves none.
    const Case cases[] = {
        {"both with accuracy", HeadingData(1.0F, 0.2F), HeadingData(0.25F, 0.5F), true, 0.75F, 0.5F},
        {"phone without accuracy", HeadingData(0.5F, 0.3F), HeadingData(3.0F, std::nullopt), true,
         AngleCalc::angleDiffSigned(3.0F, 0.5F), 0.3F},
        {"event without accuracy", HeadingData(0.5F, std::nullopt), HeadingData(0.0F, 0.4F), true, 0.5F,
         std::nullopt},
        {"no phone heading", HeadingData(0.5F, 0.3F), std::nullopt, false, 0.0F, std::nullopt},
        {"no event heading", std::nullopt, HeadingData(0.5F, 0.3F), false, 0.0F, std::nullopt},
        {"event heading not a number", HeadingData(NAN, 0.3F), HeadingData(0.5F, 0.3F), false, 0.0F,
         std::nullopt},
        {"accuracy not a number", HeadingData(1.0F, NAN), HeadingData(0.5F, 0.3F), true, 0.5F, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installBuilding();
        log_ = std::make_shared<CallLog>();
        // Set before start(), because the relative heading is worked out for the initialisation
        // and a later change would not reach the recorded value.
        processing_.setCurPhoneHeading(c.phone);
        AlgorithmInitializationEvent event = initEvent();
        event.heading = c.event;
        start({}, event);
        settle();
        std::lock_guard<std::mutex> lock(log_->mutex);
        // An assertion rather than an expectation, since the lines below dereference the heading
        // and may do so only when it is present.
        ASSERT_EQ(log_->initHeading.has_value(), c.expected);
        if (c.expected) {
            EXPECT_NEAR(log_->initHeading->getHeading(), c.value, 1e-6);
            EXPECT_EQ(log_->initHeading->getHeadingStd().has_value(), c.accuracy.has_value());
            if (c.accuracy) {
                EXPECT_FLOAT_EQ(*log_->initHeading->getHeadingStd(), *c.accuracy);
            }
        }
    }
}

TEST_F(PFAlgorithmServiceTest, StepStateIsRecordedWhenRecordingIsOn) {
    installBuilding();
    // Discards whatever was recorded before, so the single step event counted below can only come
    // from this test. Recording is switched on before the service starts.
    CppInternalStateManager::getInstance()->resetForTesting();
    AlgorithmParams::record_cpp_internal_state = true;
    start();
    settle();
    service_->onRealTimeStep(stepAt(1000.0));
    settle();
    const auto record = TestSupport::takeInternalStateRecord();
    ASSERT_TRUE(record.has_value());
    // One event for one step: the initialisation has also published an estimate but adds no step
    // event.
    ASSERT_EQ(record->pfstepevents_size(), 1);
    const auto& event = record->pfstepevents(0);
    EXPECT_EQ(event.particlepfstates_size(), kInitParticles);
    EXPECT_EQ(event.bluedotposition().floorid(), kFloor);
    // The recorded position is the mean of the grid, 30.2, while the first particle checked below
    // still sits at the event's own x of 30.0.
    EXPECT_NEAR(event.bluedotposition().x(), 30.2, 1e-6);
    EXPECT_EQ(event.particlepfstates(0).hexcubex(), -1);
    EXPECT_NEAR(event.particlepfstates(0).x(), 30.0, 1e-6);
}

TEST_F(PFAlgorithmServiceTest, DeveloperPlotsCarryTheParticlesAndTheEstimate) {
    installBuilding();
    PlotCapture capture;
    DeveloperManager::getInstance()->setTestingModuleCallback(&capture);
    // Switched on before start(), because the ellipse and the first particles are plotted during
    // the initialisation and would be missed otherwise.
    DeveloperParams::plot_init_ellipse = true;
    DeveloperParams::plot_particles = true;
    DeveloperParams::plot_fused_position = true;
    start();
    settle();
    // Has pending plots delivered before the capture is read. The map then keeps the last plot for
    // each key, so a key plotted more than once is judged by its latest content.
    DeveloperManager::getInstance()->flush();
    std::map<std::string, std::string> byKey;
    for (const auto& [key, json] : capture.plots()) byKey[key] = json;
    ASSERT_EQ(byKey.count("init_ellipse"), 1U);
    ASSERT_EQ(byKey.count("particles"), 1U);
    ASSERT_EQ(byKey.count("fused_pos_ellipses"), 1U);
    // Matches any x whose digits begin with 30, so the check does not depend on how many decimals
    // the plot writes.
    EXPECT_NE(byKey["init_ellipse"].find("\"x\":30"), std::string::npos);
    EXPECT_EQ(TestSupport::countOf(byKey["particles"], "\"type\":\"INIT\""),
              static_cast<size_t>(kInitParticles));
    EXPECT_NE(byKey["fused_pos_ellipses"].find("curPeak"), std::string::npos);
    EXPECT_NE(byKey["fused_pos_ellipses"].find("maxPeak"), std::string::npos);
    // The manager is a singleton and holds a pointer to the local capture, so the pointer is
    // cleared before the capture goes out of scope.
    DeveloperManager::getInstance()->setTestingModuleCallback(nullptr);
}

TEST_F(PFAlgorithmServiceTest, DestroyingDuringARunningTaskWaitsDropsTheQueueAndPublishesNothingMore) {
    installBuilding();
    auto hold = std::make_shared<Hold>();
    start(holdingPrediction(hold));
    // Finishes the initialisation and its one estimate first. The hold sits in the predictor, so
    // it takes effect with the first step.
    settle();
    ASSERT_EQ(controller_.estimateCount(), 1U);
    service_->onRealTimeStep(stepAt(1000.0));
    ASSERT_TRUE(hold->entered.wait());
    // This step and the wifi positions queue up behind the held prediction. They account for the
    // size of 2 expected below; the running task is not counted.
    service_->onRealTimeStep(stepAt(1600.0));
    service_->onRssWifiPositions(std::make_shared<RssPositions>(1.0));

    // The queue is looked up by the service's log tag, as the service does not hand it out here.
    // The pointer is usable only while the service still exists, so it must not be touched once
    // the gate has been opened.
    SerialExecutionQueue* queue = nullptr;
    const auto queues = SerialExecutionQueue::Queues.get();
    if (const auto found = queues.find(PFAlgorithmService::kLogTag); found != queues.end())
        queue = found->second;
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(queue->size(), 2U);

    // Destruction runs on another thread because it blocks until the held step is done. On the
    // test's own thread nobody would be left to open the gate.
    TestSupport::Background destroying([&] { service_.reset(); });
    // The destructor has stopped the queue and dropped what waited; it now waits for the running step.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !queue->isRunning() && queue->size() == 0; }));
    // The queue is already stopped and empty, yet the destructor has not returned: it is waiting
    // for the prediction that is still inside the hold.
    EXPECT_FALSE(destroying.finished());
    hold->release.open();
    ASSERT_TRUE(destroying.join());

    // Still the one estimate of the initialisation. The held step ran to its end but published
    // nothing, as destruction had begun.
    EXPECT_EQ(controller_.estimateCount(), 1U);
    EXPECT_FALSE(Current::algorithm_service_init.load());
    std::lock_guard<std::mutex> lock(log_->mutex);
    EXPECT_EQ(log_->predictions.size(), 1U);
    // Reads the list directly, because snapshot() would lock the mutex this scope already holds.
    EXPECT_EQ(std::count(log_->calls.begin(), log_->calls.end(), "update:wifi"), 0);
}

TEST_F(PFAlgorithmServiceTest, ResetRequestsOnlyLog) {
    installBuilding();
    start();
    settle();
    // The request leaves the service initialised and is not passed on to the controller, whose
    // reset count stays at zero.
    service_->onAlgorithmReset(initEvent());
    settle();
    EXPECT_TRUE(Current::algorithm_service_init.load());
    EXPECT_EQ(controller_.resets(), 0);
}

}  // namespace
}  // namespace VelnoraCpp
