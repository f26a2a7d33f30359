// The dead-reckoning hub: its lifecycle, the step it builds from each raw step, and the channels it
// republishes on, driven through a stand-in intake on a manual engine clock.

#include "engine/data-processing/dead-reckoning/DeadReckoningProcessingManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/StepDetectorAdaptiveJerkPace.h"
#include "engine/data-processing/dead-reckoning/Turn.h"
#include "engine/data-processing/dead-reckoning/models/TrajectoryGraph.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "tests/engine/data-processing/dead-reckoning/StepSignals.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"
#include "tests/support/ToastSink.h"

namespace VelnoraCpp {
namespace {

using TestSupport::feedWalk;
using TestSupport::HubFakeDataSources;
using TestSupport::kManualStartUnix_ms;
using TestSupport::RawStepRecorder;
using TestSupport::sineBounce;
using TestSupport::StandardVenue;

constexpr int kUnknownProperty = 999;

// Keeps what the hub's channels carry.
class ChannelRecorder : public RealTimeStepListener,
                        public IsMovingListener,
                        public IPossibleFloorChangeListener,
                        public IRelativeHeightChangeListener,
                        public IMagneticDataReadyListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onRealTimeStep(std::shared_ptr<const Step> step) override {
        std::lock_guard<std::mutex> lock(mutex_);
        steps.push_back(step);
    }
    void onIsUserMovingUpdate(bool stationary) override {
        std::lock_guard<std::mutex> lock(mutex_);
        stationaryFlags.push_back(stationary);
    }
    void onPossibleFloorChangeOccurred(const FloorChange& change) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events.push_back("occurred " + std::to_string(change.direction));
    }
    void onPossibleFloorChangeStarted(FloorChange::Direction direction) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events.push_back("started " + std::to_string(direction));
    }
    void onPossibleFloorChangeEnded(FloorChangeValidity validity) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events.push_back(std::string("ended ") + (validity.valid ? "valid" : "invalid"));
    }
    void onRelativeHeightChange(RelativeHeightChangeSource source, float deltaHeight,
                                double timestamp) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events.push_back("height " + std::to_string(static_cast<int>(source)) + " " +
                         std::to_string(deltaHeight) + " " + std::to_string(timestamp));
    }
    void onMagneticDataReady(std::shared_ptr<std::vector<std::shared_ptr<MagneticData>>> data) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events.push_back("magnetic " + std::to_string(data->size()));
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<const Step>> steps;
    std::vector<bool> stationaryFlags;
    std::vector<std::string> events;
};

// Keeps the turns, motion types and trajectory graphs the hub forwards.
class TurnAndGraphRecorder : public OnTurnDetectedListener, public TrajectoryGraphListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onTurnDetected(std::shared_ptr<const Turn> turn) override {
        std::lock_guard<std::mutex> lock(mutex_);
        turns.push_back(turn);
    }
    void onMotionTypeStateChange(TurnDetector::MotionType motionType) override {
        std::lock_guard<std::mutex> lock(mutex_);
        motionTypes.push_back(motionType);
    }
    void onTrajectoryGraphUpdate(std::shared_ptr<const TrajectoryGraph> graph) override {
        std::lock_guard<std::mutex> lock(mutex_);
        graphs.push_back(graph);
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<const Turn>> turns;
    std::vector<TurnDetector::MotionType> motionTypes;
    std::vector<std::shared_ptr<const TrajectoryGraph>> graphs;
};

// Whether every part has filled its fields of `step`, checked when a listener receives it.
bool isComplete(const Step& step) {
    return step.eskfHeading != nullptr && step.magneticHeading != nullptr && step.magneticData != nullptr &&
           step.phoneQuaternion != nullptr && step.poseChangeDetected.has_value() &&
           step.poseChangeDeltaGyro.has_value();
}

// The sensor listeners registered with the stand-in intake, per motion stream.
using Registrations = std::map<Common::SensorType, std::set<IRawSensorListener*>>;

class DeadReckoningProcessingManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        TestSupport::resetMapData();
        venue_ = TestSupport::standardVenue();
        ASSERT_NE(TestSupport::installVenueDescription(*venue_), nullptr);
        clock_ = std::make_unique<ManualClock>(kManualStartUnix_ms);
        hub_ = std::make_unique<DeadReckoningProcessingManager>(&intake_, nullptr, nullptr);
        hub_->registerObserver(static_cast<RealTimeStepListener*>(&channels_));
        hub_->registerObserver(static_cast<IsMovingListener*>(&channels_));
        hub_->registerObserver(static_cast<IPossibleFloorChangeListener*>(&channels_));
        hub_->registerObserver(static_cast<IRelativeHeightChangeListener*>(&channels_));
        hub_->registerObserver(static_cast<IMagneticDataReadyListener*>(&channels_));
    }
    void TearDown() override {
        hub_.reset();
        clock_.reset();
        TestSupport::resetMapData();
        AlgorithmParams::resetForTesting();
    }

    // A walk east along the corridor of building 1 from a stand of 5 s, a left turn at its end and on
    // north into the hall, at `rate_hz` motion samples.
    TestSupport::SyntheticWalk walkWithATurn(double rate_hz = 100.0) const {
        TestSupport::Route route;
        route.waypoints = {{12, 25, StandardVenue::kB1Floor0, 5.0},
                           {40, 25, StandardVenue::kB1Floor0, 1.0},
                           {40, 36, StandardVenue::kB1Floor0, 2.0}};
        TestSupport::WalkOptions options;
        options.motionRate_hz = rate_hz;
        options.barometerRate_hz = 0.0;
        options.wifiScanMaxInterval_s = 0.0;
        options.bleScanInterval_s = 0.0;
        return TestSupport::SyntheticWalk::generate(*venue_, route, 11, options);
    }
    // Feeds every motion sample of `walk` into the stand-in intake, moving the manual clock to each
    // sample's time first, then waits until every queue is idle.
    void feedSamples(const TestSupport::SyntheticWalk& walk) {
        for (const TestSupport::SensorRecord& r : walk.sensors) {
            TestSupport::advanceTo(*clock_, r.time_ms);
            intake_.feed(SensorData(Common::DEVICE_ANDROID, r.type, r.time_ms * 1e6, r.time_ms, r.values, 3));
        }
        EngineClock::waitUntilIdle();
    }
    Registrations registrations() const {
        Registrations result;
        for (const Common::SensorType type : {Common::ACCELEROMETER, Common::GYROSCOPE, Common::MAGNETOMETER,
                                              Common::BAROMETER, Common::GRAVITY}) {
            const std::vector<IRawSensorListener*> listeners = intake_.sensorListeners(type);
            result[type] = std::set<IRawSensorListener*>(listeners.begin(), listeners.end());
        }
        return result;
    }

    static DataProcessingConfig config(bool deadReckoning, int32_t propertyId) {
        DataProcessingConfig c;
        c.setProcessDeadReckoning(deadReckoning);
        c.setPropertyId(propertyId);
        c.setBuildingId(StandardVenue::kBuilding1);
        return c;
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    HubFakeDataSources intake_;
    ChannelRecorder channels_;
    std::unique_ptr<ManualClock> clock_;
    std::unique_ptr<DeadReckoningProcessingManager> hub_;
};

TEST_F(DeadReckoningProcessingManagerTest, ConfigurationsStartAndStop) {
    struct Case {
        const char* name;
        bool nullConfig;
        bool deadReckoning;
        int32_t propertyId;
        bool expected;
        size_t detectorsAfter;
    };
    const Case cases[] = {
        {"no configuration stops, also before any start", true, false, 0, true, 0},
        {"a configuration without dead reckoning stops", false, false, StandardVenue::kPropertyId, true, 0},
        {"an unknown property builds nothing", false, true, kUnknownProperty, false, 0},
        {"a known property starts", false, true, StandardVenue::kPropertyId, true, 1},
        {"a second start keeps the parts", false, true, StandardVenue::kPropertyId, true, 1},
        {"an unknown property leaves a running hub as it was", false, true, kUnknownProperty, false, 1},
        {"stopping releases the parts", true, false, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataProcessingConfig given = config(c.deadReckoning, c.propertyId);
        EXPECT_EQ(hub_->applyConfig(c.nullConfig ? nullptr : &given), c.expected);
        EXPECT_EQ(intake_.sensorListenerCount(Common::ACCELEROMETER), c.detectorsAfter);
        EXPECT_EQ(intake_.sustainedBackgroundListenerCount(), c.detectorsAfter);
        // The attitude filter exists exactly while the hub runs.
        EXPECT_EQ(hub_->getCurPhoneHeading().has_value(), c.detectorsAfter > 0);
        if (c.detectorsAfter == 0) {
            EXPECT_FALSE(hub_->getCurTransitionStatus().has_value());
            EXPECT_FALSE(
                hub_->getPossibleFloorChangeEvent(StableHeightChangeEvent(4.5F, 0.1F, 1000.0, 9000.0))
                    .has_value());
        }
    }
}

TEST_F(DeadReckoningProcessingManagerTest, StartLogsWhetherThePropertyChanged) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    ASSERT_TRUE(hub_->stop());
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(
        TestSupport::countOf(log, "DeadReckoning Started for PropertyId: 1, BuildingId: 1. Property CHANGED"),
        2u);
    EXPECT_EQ(TestSupport::countOf(log, "DeadReckoning Started for PropertyId: 1, BuildingId: 1\n"), 1u);
    // On the manual clock no stop step takes any time: no timing line at all.
    EXPECT_EQ(TestSupport::countOf(log, "destructor: VelnoraStatus"), 0u);
}

TEST_F(DeadReckoningProcessingManagerTest, WithoutADataSourceBundleTheStartFails) {
    DeadReckoningProcessingManager hub(nullptr, nullptr, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(hub.start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "VelnoraStatus start FAILED due to null data_sources_"), 1u);
    EXPECT_TRUE(hub.stop());

    intake_.beingDestroyed = true;
    EXPECT_FALSE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    EXPECT_EQ(intake_.sustainedBackgroundListenerCount(), 0u);
    intake_.beingDestroyed = false;
}

// Exactly one step per raw step, in order, each carrying the raw step's time and verdict and the length
// 0.6 × (peak − valley)^0.25; a detector of its own on the same intake sees the same raw steps.
TEST_F(DeadReckoningProcessingManagerTest, EveryRawStepBecomesOneCompleteStep) {
    RawStepRecorder raw;
    StepDetectorAdaptiveJerkPace reference(&intake_);
    reference.setOnRawStepDetectedListener(&raw);
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));

    feedWalk(intake_, clock_.get(), TimeHelper::unixTime_ms(), 100.0, 30.0, sineBounce(1.8, 1.5));
    const std::vector<StepRaw> rawSteps = raw.steps();
    ASSERT_GT(rawSteps.size(), 40u);
    std::lock_guard<std::mutex> lock(channels_.mutex_);
    ASSERT_EQ(channels_.steps.size(), rawSteps.size());
    for (size_t i = 0; i < rawSteps.size(); ++i) {
        const Step& step = *channels_.steps[i];
        EXPECT_EQ(step.unixTime_ms, rawSteps[i].getTime());
        EXPECT_EQ(step.isStepVerified, rawSteps[i].isVerified());
        EXPECT_FLOAT_EQ(step.stepLength,
                        0.6F * std::pow(rawSteps[i].getPeak() - rawSteps[i].getValley(), 0.25F));
        // Heading tracking gives every step its device heading and no turn, the gyroscope being silent;
        // the attitude filter its quaternion; the placement controller no pose change. This feed has no
        // magnetometer samples: the magnetic fields stay empty.
        ASSERT_NE(step.eskfHeading, nullptr);
        EXPECT_EQ(step.deltaGyro, 0.0F);
        EXPECT_EQ(step.magneticHeading, nullptr);
        EXPECT_EQ(step.magneticData, nullptr);
        EXPECT_NE(step.phoneQuaternion, nullptr);
        EXPECT_EQ(step.poseChangeDetected, std::optional<bool>(false));
        EXPECT_EQ(step.poseChangeDeltaGyro, std::optional<double>(0.0));
    }
    // Walking: the walking verdict after the first window is moving (false).
    ASSERT_GE(channels_.stationaryFlags.size(), 8u);
    for (size_t i = 1; i < channels_.stationaryFlags.size(); ++i) EXPECT_FALSE(channels_.stationaryFlags[i]);
}

// One accelerometer sample of 1e18 m/s² (a corrupted recording row) makes a step whose swing would give
// it kilometres: it is cut to the longest stride, with an error line, and the steps around it keep their
// own lengths.
TEST_F(DeadReckoningProcessingManagerTest, AStepFromASpikeIsCutToTheLongestStride) {
    RawStepRecorder raw;
    StepDetectorAdaptiveJerkPace reference(&intake_);
    reference.setOnRawStepDetectedListener(&raw);
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));

    const TestSupport::Bounce walk = sineBounce(1.8, 1.5);
    const TestSupport::Bounce spiked = [walk](double t_s) {
        return std::abs(t_s - 10.0) < 0.005 ? 1e18 : walk(t_s);
    };
    testing::internal::CaptureStdout();
    feedWalk(intake_, clock_.get(), TimeHelper::unixTime_ms(), 100.0, 20.0, spiked);
    const std::string log = testing::internal::GetCapturedStdout();
    const std::vector<StepRaw> rawSteps = raw.steps();
    std::lock_guard<std::mutex> lock(channels_.mutex_);
    ASSERT_EQ(channels_.steps.size(), rawSteps.size());
    size_t cut = 0;
    for (size_t i = 0; i < rawSteps.size(); ++i) {
        const float uncut = 0.6F * std::pow(rawSteps[i].getPeak() - rawSteps[i].getValley(), 0.25F);
        const float length = channels_.steps[i]->stepLength;
        EXPECT_LE(length, DeadReckoningProcessingManager::kMaxStepLength_m) << i;
        if (uncut > DeadReckoningProcessingManager::kMaxStepLength_m) {
            ++cut;
            EXPECT_EQ(length, DeadReckoningProcessingManager::kMaxStepLength_m) << i;
        } else {
            EXPECT_FLOAT_EQ(length, uncut) << i;
        }
    }
    EXPECT_GE(cut, 1u);
    EXPECT_EQ(TestSupport::countOf(log, "is cut to 2.0 m"), cut);
}

// With every part running, each raw step gives exactly one step on ":Step", and the step a listener
// receives already carries the fields of every part: heading tracking's heading and turn, the magnetic
// summary, the pose fields and the attitude filter's quaternion.
TEST_F(DeadReckoningProcessingManagerTest, EveryPartFillsItsFieldsBeforeAListenerSeesTheStep) {
    class CompletenessCheck : public RealTimeStepListener {
      public:
        bool isBeingDestroyed() const override { return false; }
        void onRealTimeStep(std::shared_ptr<const Step> step) override {
            std::lock_guard<std::mutex> lock(mutex_);
            complete.push_back(isComplete(*step));
        }
        std::mutex mutex_;
        std::vector<bool> complete;
    } check;
    hub_->registerObserver(static_cast<RealTimeStepListener*>(&check));
    RawStepRecorder raw;
    StepDetectorAdaptiveJerkPace reference(&intake_);
    reference.setOnRawStepDetectedListener(&raw);
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));

    const TestSupport::SyntheticWalk walk = walkWithATurn();
    feedSamples(walk);
    std::lock_guard<std::mutex> lock(channels_.mutex_);
    ASSERT_EQ(channels_.steps.size(), raw.steps().size());
    ASSERT_GE(channels_.steps.size(), walk.stepTimes_ms.size());
    {
        std::lock_guard<std::mutex> checked(check.mutex_);
        EXPECT_EQ(check.complete, std::vector<bool>(channels_.steps.size(), true));
    }
    float turned = 0.0F;
    for (const std::shared_ptr<const Step>& step : channels_.steps) {
        turned += step->deltaGyro;
        const Quaternion<float>& q = *step->phoneQuaternion;
        EXPECT_NEAR(q.getW() * q.getW() + q.getX() * q.getX() + q.getY() * q.getY() + q.getZ() * q.getZ(),
                    1.0F, 1e-4F);
        EXPECT_FALSE(*step->poseChangeDetected);
    }
    // East, then north: a quarter turn anticlockwise.
    EXPECT_NEAR(turned, -TestSupport::kPi / 2.0, 0.1);
}

// A second start for the same property keeps every part; a start for another property replaces the
// attitude filter alone (the one listener that changes), and the old filter is gone once its readers
// hold the new one.
TEST_F(DeadReckoningProcessingManagerTest, OnlyAnotherPropertyReplacesTheAttitudeFilter) {
    constexpr int32_t kOtherProperty = 2;
    MapDataManager::getInstance()->putPropertyInfo(
        kOtherProperty, MapDataManager::getInstance()->getPropertyInfo(StandardVenue::kPropertyId));
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    EngineClock::waitUntilIdle();
    const Registrations first = registrations();
    // Step detector, attitude filter, delta-gyro tracker, magnetic field and pose tracker all listen.
    ASSERT_EQ(first.at(Common::GRAVITY).size(), 5u);

    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    EngineClock::waitUntilIdle();
    EXPECT_EQ(registrations(), first);

    ASSERT_TRUE(hub_->start(kOtherProperty, StandardVenue::kBuilding1));
    EngineClock::waitUntilIdle();
    const Registrations second = registrations();
    std::set<IRawSensorListener*> removed;
    std::set<IRawSensorListener*> added;
    for (const auto& [type, listeners] : first) {
        SCOPED_TRACE(static_cast<int>(type));
        const std::set<IRawSensorListener*>& now = second.at(type);
        EXPECT_EQ(now.size(), listeners.size());
        for (IRawSensorListener* l : listeners)
            if (now.count(l) == 0) removed.insert(l);
        for (IRawSensorListener* l : now)
            if (listeners.count(l) == 0) added.insert(l);
    }
    EXPECT_EQ(removed.size(), 1u);
    EXPECT_EQ(added.size(), 1u);
    // The filter listens to gyroscope, magnetometer and gravity; only there did a listener change.
    for (const Common::SensorType type : {Common::ACCELEROMETER, Common::BAROMETER}) {
        EXPECT_EQ(second.at(type), first.at(type));
    }
    EXPECT_TRUE(hub_->getCurPhoneHeading().has_value());
}

// Samples keep arriving and the queries keep coming from other threads while the hub is started for one
// property and another in turn and finally stopped: nothing a query reads is replaced under it (the
// ThreadSanitizer build checks), and after the stop every query is empty.
TEST_F(DeadReckoningProcessingManagerTest, PropertyChangesAreSafeWhileSamplesAndQueriesRun) {
    constexpr int32_t kOtherProperty = 2;
    MapDataManager::getInstance()->putPropertyInfo(
        kOtherProperty, MapDataManager::getInstance()->getPropertyInfo(StandardVenue::kPropertyId));
    const TestSupport::SyntheticWalk walk = walkWithATurn(50.0);
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));

    std::atomic<bool> done{false};
    std::atomic<int> answered{0};
    // The feeder replays the walk a bounded number of times: fed without end on a busy machine, it would
    // queue samples faster than the hub processes them, and each property change, which waits for the
    // samples queued before it, would wait longer and longer.
    std::thread feeder([&] {
        double offset_ms = 0.0;
        for (int pass = 0; pass < 3 && !done.load(); ++pass) {
            for (const TestSupport::SensorRecord& r : walk.sensors) {
                const double t = r.time_ms + offset_ms;
                intake_.feed(SensorData(Common::DEVICE_ANDROID, r.type, t * 1e6, t, r.values, 3));
                if (done.load()) break;
            }
            offset_ms += walk.endTime_ms - walk.startTime_ms + 10.0;
        }
    });
    std::thread querier([&] {
        while (!done.load()) {
            if (const std::optional<HeadingData> heading = hub_->getCurPhoneHeading()) {
                EXPECT_GE(*heading->getHeadingStd(), 0.0F);
                answered.fetch_add(1);
            }
        }
    });
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(
            hub_->start(i % 2 == 0 ? kOtherProperty : StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    }
    EXPECT_TRUE(hub_->stop());
    done.store(true);
    feeder.join();
    querier.join();
    EXPECT_GT(answered.load(), 0);
    EXPECT_FALSE(hub_->getCurPhoneHeading().has_value());
}

// Turns, motion types and trajectory graphs reported to the hub are forwarded unchanged, in order, on
// ":Turn" and ":TrajGraph"; null reports are dropped.
TEST_F(DeadReckoningProcessingManagerTest, TurnsAndTrajectoryGraphsAreForwarded) {
    TurnAndGraphRecorder recorder;
    hub_->registerObserver(static_cast<OnTurnDetectedListener*>(&recorder));
    hub_->registerObserver(static_cast<TrajectoryGraphListener*>(&recorder));
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    auto* turns = (OnTurnDetectedListener*)hub_.get();  // the pointer a turn detector holds
    auto* graphs = (TrajectoryGraphListener*)hub_.get();
    const auto turn = std::make_shared<const Turn>();
    const auto graph = std::make_shared<const TrajectoryGraph>();
    turns->onTurnDetected(nullptr);
    turns->onMotionTypeStateChange(TurnDetector::TURN_MOTION);
    turns->onTurnDetected(turn);
    turns->onMotionTypeStateChange(TurnDetector::STRAIGHT_MOTION);
    graphs->onTrajectoryGraphUpdate(nullptr);
    graphs->onTrajectoryGraphUpdate(graph);
    EngineClock::waitUntilIdle();
    std::lock_guard<std::mutex> lock(recorder.mutex_);
    EXPECT_EQ(recorder.turns, std::vector<std::shared_ptr<const Turn>>{turn});
    EXPECT_EQ(recorder.motionTypes, (std::vector<TurnDetector::MotionType>{TurnDetector::TURN_MOTION,
                                                                           TurnDetector::STRAIGHT_MOTION}));
    EXPECT_EQ(recorder.graphs, std::vector<std::shared_ptr<const TrajectoryGraph>>{graph});
}

// With the two inertial plots on, the trajectories start at the user's position and grow by one step
// length per step: along the attitude filter's heading, coloured by its deviation, and turned by each
// step's gyro change.
TEST_F(DeadReckoningProcessingManagerTest, InertialPlotsDrawTheStepsFromTheUsersPosition) {
    TestSupport::resetDeveloperTools();
    TestSupport::ToastSink plots;
    DeveloperManager::getInstance()->setTestingModuleCallback(&plots);
    DeveloperParams::plot_inertials_delta_gyro = true;
    DeveloperParams::plot_inertials_eskf = true;
    Current::user_position.set(Position(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                        StandardVenue::kB1Floor0, 12.0, 25.0, 3.0F, 0.0));
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    feedSamples(walkWithATurn());
    ASSERT_TRUE(hub_->stop());  // waits for the plot tasks
    DeveloperManager::getInstance()->flush();

    std::vector<std::shared_ptr<const Step>> steps;
    {
        std::lock_guard<std::mutex> lock(channels_.mutex_);
        steps = channels_.steps;
    }
    ASSERT_GT(steps.size(), 20u);
    std::map<std::string, std::string> last;
    std::map<std::string, size_t> count;
    for (const auto& [key, json] : plots.updates()) {
        last[key] = json;
        ++count[key];
    }
    // The first step only places the start point; every later one sends the grown list.
    EXPECT_EQ(count["delta_gyro_traj"], steps.size() - 1);
    EXPECT_EQ(count["eskf_traj"], steps.size() - 1);
    for (const char* key : {"delta_gyro_traj", "eskf_traj"}) {
        SCOPED_TRACE(key);
        rapidjson::Document plot;
        ASSERT_FALSE(plot.Parse(last[key].c_str()).HasParseError());
        EXPECT_EQ(plot["fId"].GetInt(), -1);
        EXPECT_STREQ(plot["type"].GetString(), key);
        const auto& points = plot["points"].GetArray();
        ASSERT_EQ(points.Size(), steps.size());
        EXPECT_DOUBLE_EQ(points[0]["x"].GetDouble(), 12.0);
        EXPECT_DOUBLE_EQ(points[0]["y"].GetDouble(), 25.0);
        for (rapidjson::SizeType i = 1; i < points.Size(); ++i) {
            const double dx = points[i]["x"].GetDouble() - points[i - 1]["x"].GetDouble();
            const double dy = points[i]["y"].GetDouble() - points[i - 1]["y"].GetDouble();
            EXPECT_NEAR(std::hypot(dx, dy), steps[i]->stepLength, 1e-4) << i;
            if (std::string(key) == "eskf_traj") {
                EXPECT_NEAR(std::atan2(dx, dy), steps[i]->eskfHeading->getHeading(), 1e-4) << i;
                // Red for a heading not known at all, through pale yellow, to green for a sure one: the
                // red component of each of the filter's four deviations.
                const std::map<Confidence, int> red = {{CONFIDENCE_UNKNOWN, 165},
                                                       {CONFIDENCE_LOW, 253},
                                                       {CONFIDENCE_MEDIUM, 255},
                                                       {CONFIDENCE_HIGH, 134}};
                EXPECT_EQ(points[i]["color"]["r"].GetInt(), red.at(steps[i]->eskfHeading->getAccuracy()))
                    << i;
                EXPECT_EQ(points[i]["color"]["a"].GetInt(), 255) << i;
            }
        }
    }
    Current::resetForTesting();
    TestSupport::resetDeveloperTools();
}

TEST_F(DeadReckoningProcessingManagerTest, NothingIsPublishedAfterStop) {
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    const double t =
        feedWalk(intake_, clock_.get(), TimeHelper::unixTime_ms(), 100.0, 10.0, sineBounce(1.8, 1.5));
    ASSERT_TRUE(hub_->stop());
    size_t published = 0;
    {
        std::lock_guard<std::mutex> lock(channels_.mutex_);
        published = channels_.steps.size() + channels_.stationaryFlags.size();
    }
    ASSERT_GT(published, 0u);
    EXPECT_EQ(intake_.sensorListenerCount(Common::ACCELEROMETER), 0u);
    feedWalk(intake_, clock_.get(), t, 100.0, 10.0, sineBounce(1.8, 1.5));
    // A part that reports after the stop posts to the stopped queue.
    auto* parts = (IRelativeHeightChangeListener*)hub_.get();  // the pointer a part holds
    parts->onRelativeHeightChange(RelativeHeightChangeSource::BAROMETER, 1.0F, t);
    EngineClock::waitUntilIdle();
    std::lock_guard<std::mutex> lock(channels_.mutex_);
    EXPECT_EQ(channels_.steps.size() + channels_.stationaryFlags.size(), published);
    EXPECT_TRUE(channels_.events.empty());
    EXPECT_FALSE(hub_->getCurPhoneHeading().has_value());
}

// The height-change parts report through the hub's listener faces (the pointers they are given); the
// hub republishes each report unchanged, in order, from its queue.
TEST_F(DeadReckoningProcessingManagerTest, HeightAndMagneticReportsAreRepublishedInOrder) {
    ASSERT_TRUE(hub_->start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
    auto* floorChanges = (IPossibleFloorChangeListener*)hub_.get();
    auto* heights = (IRelativeHeightChangeListener*)hub_.get();
    auto* magnetic = (IMagneticDataReadyListener*)hub_.get();
    floorChanges->onPossibleFloorChangeStarted(FloorChange::UP);
    heights->onRelativeHeightChange(RelativeHeightChangeSource::ACCELEROMETER, 2.5F, 1000.0);
    floorChanges->onPossibleFloorChangeOccurred(FloorChange(FloorChange::UP, 0.0, 1000.0, 4.5F));
    floorChanges->onPossibleFloorChangeEnded(FloorChangeValidity(true, 0.0, 1000.0));
    magnetic->onMagneticDataReady(std::make_shared<std::vector<std::shared_ptr<MagneticData>>>(30));
    EngineClock::waitUntilIdle();
    std::lock_guard<std::mutex> lock(channels_.mutex_);
    EXPECT_EQ(channels_.events, (std::vector<std::string>{"started 1", "height 200 2.500000 1000.000000",
                                                          "occurred 1", "ended valid", "magnetic 30"}));
}

}  // namespace
}  // namespace VelnoraCpp
