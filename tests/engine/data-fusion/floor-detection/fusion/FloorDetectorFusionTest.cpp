#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetectorFusion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/params/AlgorithmParams.h"
#include "tests/engine/data-fusion/floor-detection/fusion/FloorFusionTestSupport.h"
#include "tests/support/LogText.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

using TestSupport::FloorFusionFixture;

using TestSupport::asDoubles;

// The processing bundle that also writes down every registration and unregistration of the nine
// listener kinds the floor detector uses, in call order.
class OrderRecordingProcessing : public TestSupport::FakeProcessingListeners {
  public:
#define VL_RECORD(Register, UnRegister, Type, Name)    \
    void Register(Type* listener) override {           \
        note("+" Name);                                \
        FakeProcessingListeners::Register(listener);   \
    }                                                  \
    void UnRegister(Type* listener) override {         \
        note("-" Name);                                \
        FakeProcessingListeners::UnRegister(listener); \
    }
    VL_RECORD(registerSmoothWifiListener, unRegisterSmoothWifiListener, IRssSmoothWifiListener, "SmoothWifi")
    VL_RECORD(registerSmoothBleListener, unRegisterSmoothBleListener, IRssSmoothBleListener, "SmoothBle")
    VL_RECORD(registerWifiRssPositionListener, unRegisterWifiRssPositionListener, IRssWifiPositionListener,
              "WifiRssPosition")
    VL_RECORD(registerBleRssPositionListener, unRegisterBleRssPositionListener, IRssBlePositionListener,
              "BleRssPosition")
    VL_RECORD(registerFloorChangeListener, unRegisterFloorChangeListener, IPossibleFloorChangeListener,
              "FloorChange")
    VL_RECORD(registerWifiConnectivityListener, unRegisterWifiConnectivityListener,
              OnWifiConnectivityUpdateListener, "WifiConnectivity")
    VL_RECORD(registerBeaconProximityListener, unRegisterBeaconProximityListener, OnBeaconProximityListener,
              "BeaconProximity")
    VL_RECORD(registerBleAdHocListener, unRegisterBleAdHocListener, BleAdHocLocationListener, "BleAdHoc")
    VL_RECORD(registerGpsCellularListener, unRegisterGpsCellularListener, OnGpsCellularEventListener,
              "GpsCellular")
#undef VL_RECORD

    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> lock(callsMutex_);
        return calls_;
    }
    // Whether the zero-barometer mode was on when the first registration arrived.
    bool zeroBarometerAtFirstCall() const {
        std::lock_guard<std::mutex> lock(callsMutex_);
        return zeroBarometerAtFirstCall_;
    }

  private:
    void note(const char* call) {
        std::lock_guard<std::mutex> lock(callsMutex_);
        if (calls_.empty()) zeroBarometerAtFirstCall_ = AlgorithmParams::isReceivingZeroBarometer();
        calls_.emplace_back(call);
    }
    mutable std::mutex callsMutex_;
    std::vector<std::string> calls_;
    bool zeroBarometerAtFirstCall_ = false;
};

class FloorDetectorFusionTest : public FloorFusionFixture {
  protected:
    void SetUp() override {
        FloorFusionFixture::SetUp();
        installBuilding();
        Current::algorithm_service_init = true;
    }

    // The first initialisation: WIFI_RSS_POSITIONS on floor 1 at `time` with 30 m, the filter then running.
    void initialiseOnFloor1(double time) {
        peer().initializeIfNecessary(kFloor1, WIFI_RSS_POSITIONS, at(30.0, 25.0, 30.0f), time);
        ASSERT_EQ(init_.count(), 1u);
        filterRunsOn(kFloor1);
    }
};

TEST_F(FloorDetectorFusionTest, RegistersInOrderWithEachBundleAndUnregistersWhenDestroyed) {
    OrderRecordingProcessing processing;
    auto fusion = std::make_unique<FloorDetectorFusion>(kProperty, kBuilding, &init_, &zone_, &sources_,
                                                        &processing, &requests_);
    const std::vector<std::string> order = {"SmoothWifi",      "SmoothBle",   "WifiRssPosition",
                                            "BleRssPosition",  "FloorChange", "WifiConnectivity",
                                            "BeaconProximity", "BleAdHoc",    "GpsCellular"};
    std::vector<std::string> registered;
    for (const std::string& name : order) registered.push_back("+" + name);
    EXPECT_EQ(processing.calls(), registered);
    EXPECT_EQ(sources_.listeners<ICoreLocationEstimateIOSListener>().size(), 1u);
    EXPECT_EQ(processing.listeners<IPossibleFloorChangeListener>().size(), 1u);

    fusion.reset();
    std::vector<std::string> all = registered;
    for (const std::string& name : order) all.push_back("-" + name);
    EXPECT_EQ(processing.calls(), all);
    EXPECT_TRUE(sources_.listeners<ICoreLocationEstimateIOSListener>().empty());
    EXPECT_TRUE(processing.listeners<IPossibleFloorChangeListener>().empty());
    EXPECT_TRUE(processing.listeners<OnGpsCellularEventListener>().empty());
}

// The detector's state is complete before the first registration, since a registered producer may post
// a task at once: the barometer rate the intake reports is already applied then.
TEST_F(FloorDetectorFusionTest, TheStateIsCompleteBeforeTheFirstRegistration) {
    OrderRecordingProcessing processing;
    sources_.setBarometerHz(-1.0f);
    auto fusion = std::make_unique<FloorDetectorFusion>(kProperty, kBuilding, &init_, &zone_, &sources_,
                                                        &processing, &requests_);
    ASSERT_FALSE(processing.calls().empty());
    EXPECT_TRUE(processing.zeroBarometerAtFirstCall());
}

TEST_F(FloorDetectorFusionTest, BundlesBeingDestroyedAreNeitherRegisteredWithNorUnregisteredFrom) {
    OrderRecordingProcessing processing;
    processing.beingDestroyed = true;
    sources_.beingDestroyed = true;
    auto fusion = std::make_unique<FloorDetectorFusion>(kProperty, kBuilding, &init_, &zone_, &sources_,
                                                        &processing, &requests_);
    fusion.reset();
    EXPECT_TRUE(processing.calls().empty());
    EXPECT_TRUE(sources_.listeners<ICoreLocationEstimateIOSListener>().empty());
    // Without any bundle or listener the detector still builds, decides and goes away.
    auto bare = std::make_unique<FloorDetectorFusion>(kProperty, kBuilding, nullptr, nullptr, nullptr,
                                                      nullptr, nullptr);
    FloorDetectorFusionTestPeer barePeer(*bare);
    barePeer.initializeIfNecessary(kFloor1, WIFI_RSS_POSITIONS, at(30.0, 25.0, 10.0f), now());
    EXPECT_EQ(barePeer.curFloorId(), kFloor1);
}

// Destroying the detector while one of its tasks runs waits for that task, drops the queued ones (their
// initialisations never reach the listener) and leaves nothing registered.
TEST_F(FloorDetectorFusionTest, DestroyingWhileATaskRunsWaitsForItAndDropsTheQueuedOnes) {
    fusion();
    TestSupport::Gate entered;
    TestSupport::Gate release;
    SerialExecutionQueue& queue = peer().queue();
    ASSERT_TRUE(peer().hold(entered, release));
    fusion_->processUserInput(kFloor1, true, at(30.0, 25.0, 10.0f));
    fusion_->processBuildingEntrance(kFloor0, at(10.5, 25.0, 5.0f));
    ASSERT_EQ(queue.size(), 2u);

    peer_.reset();
    TestSupport::Background destroying([&] { fusion_.reset(); });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !queue.isRunning() && queue.size() == 0; }));
    EXPECT_FALSE(destroying.finished());
    release.open();
    ASSERT_TRUE(destroying.join());
    EXPECT_EQ(init_.count(), 0u);
    EXPECT_TRUE(processing_.listeners<IRssSmoothWifiListener>().empty());
    EXPECT_TRUE(sources_.listeners<ICoreLocationEstimateIOSListener>().empty());
}

TEST_F(FloorDetectorFusionTest, TheFirstEvidenceInitialisesTheFilterOnItsFloor) {
    peer().initializeIfNecessary(kFloor1, WIFI_RSS_POSITIONS, at(30.0, 25.0, 30.0f), now());
    const std::vector<AlgorithmInitializationEvent> events = init_.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].zone.getPropertyId(), kProperty);
    EXPECT_EQ(events[0].zone.getBuildingId(), kBuilding);
    EXPECT_EQ(events[0].zone.getFloorId(), kFloor1);
    EXPECT_EQ(events[0].source, WIFI_RSS_POSITIONS);
    EXPECT_FALSE(events[0].isReset);
    EXPECT_NEAR(events[0].accuracy.getAccuracy(), 30.0f, 1e-3f);
    EXPECT_EQ(Current::floor_id.load(), kFloor1);
    EXPECT_EQ(peer().curFloorId(), kFloor1);
    // The floor change is recorded, from no floor to floor 1.
    const std::vector<FloorChangeEvent> history = peer().history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].fromFloorId, -1);
    EXPECT_EQ(history[0].toFloorId, kFloor1);
}

// The same floor again 4 s after an initialisation by Wi-Fi positions (priority 7, 30 m), while the filter
// runs: only a source of higher priority, or the same source at better than half the accuracy (nothing
// counting as better than 10 m), initialises again.
TEST_F(FloorDetectorFusionTest, SameFloorWithinTheWindowNeedsABetterSourceOrAMuchBetterFix) {
    struct Case {
        const char* name;
        DataSources source;
        float accuracy;
        bool initialises;
    };
    const Case cases[] = {
        {"beacon ranks lower", BEACON_PROXIMITY, 5.0f, false},
        {"barometer ranks higher", BAROMETER, 5.0f, true},
        {"user input ranks highest", USER_INPUT, 30.0f, true},
        {"peer position ranks lower", BLE_AD_HOC_CLOSE_RANGE, 5.0f, false},
        {"same source, 12 m < 15 m", WIFI_RSS_POSITIONS, 12.0f, true},
        {"same source, 16 m", WIFI_RSS_POSITIONS, 16.0f, false},
        {"same source, 5 m counts as 10 m", WIFI_RSS_POSITIONS, 5.0f, true},
        {"equal rank, other source", IMDF_WIFI_POSITION, 5.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        const double t0 = now();
        initialiseOnFloor1(t0);
        peer().initializeIfNecessary(kFloor1, c.source, at(30.0, 25.0, c.accuracy), t0 + 4000.0);
        EXPECT_EQ(init_.count(), c.initialises ? 2u : 1u);
        if (c.initialises) {
            EXPECT_EQ(peer().lastInitSource(), c.source);
        }
    }
}

// A new floor, or a filter that reports no zone, initialises whatever the source.
TEST_F(FloorDetectorFusionTest, ANewFloorOrAFilterWithoutZoneInitialisesWhateverTheSource) {
    const double t0 = now();
    initialiseOnFloor1(t0);
    peer().initializeIfNecessary(kFloor2, GPS, at(30.0, 25.0, 20.0f), t0 + 1000.0);
    ASSERT_EQ(init_.count(), 2u);
    EXPECT_EQ(peer().curFloorId(), kFloor2);
    zone_.setZone(nullptr);
    peer().initializeIfNecessary(kFloor2, GPS, at(30.0, 25.0, 20.0f), t0 + 2000.0);
    EXPECT_EQ(init_.count(), 3u);
}

TEST_F(FloorDetectorFusionTest, PositionsTooInaccurateOrTooStretchedAreRefused) {
    // An isoline w/h ratio of sqrt(varX / varY); the accuracy sqrt(varX + varY).
    const auto stretched = [](float ratio, float accuracy) -> std::shared_ptr<const IPointAccuracy> {
        const float varY = accuracy * accuracy / (ratio * ratio + 1.0f);
        return std::make_shared<PointAccuracy>(30.0, 25.0, ratio * ratio * varY, varY, 0.0f);
    };
    struct Case {
        const char* name;
        std::shared_ptr<const IPointAccuracy> position;
        bool initialises;
    };
    const Case cases[] = {
        {"accuracy 60 passes", at(30.0, 25.0, 60.0f), true},
        {"accuracy 60.01 is refused", at(30.0, 25.0, 60.01f), false},
        {"ratio 6 at 9 m passes", stretched(6.0f, 9.0f), true},
        {"ratio 6 at 12 m is refused", stretched(6.0f, 12.0f), false},
        {"ratio 4 at 12 m passes", stretched(4.0f, 12.0f), true},
        {"a position that is not a number", at(std::nan(""), 25.0, 10.0f), false},
        {"an accuracy that is not a number", at(30.0, 25.0, std::numeric_limits<float>::quiet_NaN()), false},
        {"an infinite variance", std::make_shared<PointAccuracy>(30.0, 25.0, INFINITY, 1.0f, 0.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        peer().initializeIfNecessary(kFloor1, WIFI_RSS_POSITIONS, c.position, now());
        EXPECT_EQ(init_.count(), c.initialises ? 1u : 0u);
        EXPECT_EQ(peer().curFloorId(), c.initialises ? kFloor1 : -1);
    }
}

// Floors 0 or below, unknown floors, a missing position or a time that is not a number never reach the
// filter, and leave no floor change behind.
TEST_F(FloorDetectorFusionTest, EvidenceWithoutAFloorOfTheBuildingNeverReachesTheFilter) {
    const double t = now();
    peer().initializeIfNecessary(0, USER_INPUT, at(30.0, 25.0, 5.0f), t);
    peer().initializeIfNecessary(-1, USER_INPUT, at(30.0, 25.0, 5.0f), t);
    peer().initializeIfNecessary(99, USER_INPUT, at(30.0, 25.0, 5.0f), t);
    peer().initializeIfNecessary(TestSupport::StandardVenue::kB2Floor0, USER_INPUT, at(30.0, 25.0, 5.0f), t);
    peer().initializeIfNecessary(kFloor1, USER_INPUT, nullptr, t);
    peer().initializeIfNecessary(kFloor1, USER_INPUT, at(30.0, 25.0, 5.0f), std::nan(""));
    EXPECT_EQ(init_.count(), 0u);
    EXPECT_TRUE(peer().history().empty());
    EXPECT_EQ(peer().curFloorId(), -1);
}

// A reset (accuracy limits 7.5 and 22.5 m) is sent on the same floor only while the filter service no
// longer counts as initialised, its last reset is more than 5 s old and the last initialisation at
// least 5 s old, from whichever source brings the evidence (here after a start on Wi-Fi fingerprints: a
// filter lost on Wi-Fi is reset on beacon evidence too); it leaves no floor change in the history.
TEST_F(FloorDetectorFusionTest, AResetNeedsAnUninitialisedServiceAndOldResetAndInitialisation) {
    struct Case {
        const char* name;
        bool serviceInit;
        double sinceReset;
        double sinceInit;
        DataSources source;
        bool resets;
    };
    const Case cases[] = {
        {"all conditions", false, 6000.0, 6000.0, WIFI_RSS_POSITIONS, true},
        {"service initialised", true, 6000.0, 6000.0, WIFI_RSS_POSITIONS, false},
        {"reset exactly 5 s old", false, 5000.0, 6000.0, WIFI_RSS_POSITIONS, false},
        {"reset 5.001 s old", false, 5001.0, 6000.0, WIFI_RSS_POSITIONS, true},
        {"initialisation 4.999 s old", false, 6000.0, 4999.0, WIFI_RSS_POSITIONS, false},
        {"initialisation exactly 5 s old", false, 6000.0, 5000.0, WIFI_RSS_POSITIONS, true},
        {"BLE fingerprints after a Wi-Fi start", false, 6000.0, 6000.0, BLE_RSS_POSITIONS, true},
        {"an equal rank from another source", false, 6000.0, 6000.0, IMDF_WIFI_POSITION, true},
        {"the user's input ranks above", false, 6000.0, 6000.0, USER_INPUT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        Current::algorithm_service_init = true;
        const double t0 = now();
        initialiseOnFloor1(t0);
        const double t1 = t0 + c.sinceInit;
        Current::algorithm_service_init = c.serviceInit;
        Current::last_particle_filter_reset_ms = t1 - c.sinceReset;
        peer().initializeIfNecessary(kFloor1, c.source, at(30.0, 25.0, 30.0f), t1);
        const std::vector<AlgorithmInitializationEvent> events = init_.events();
        ASSERT_EQ(events.size(), c.resets ? 2u : 1u);
        if (c.resets) {
            EXPECT_TRUE(events[1].isReset);
            EXPECT_EQ(events[1].zone.getFloorId(), kFloor1);
            if (c.source == WIFI_RSS_POSITIONS) {
                EXPECT_NEAR(events[1].accuracy.getAccuracy(), 22.5f, 1e-3f);
            }
        }
        EXPECT_EQ(peer().history().size(), 1u);
    }
}

// Wi-Fi evidence for floor 2 while the barometer measures a rise of 3 m from floor 1 (two thirds of the
// storey) is refused: the filter stays on floor 1 and no floor change is recorded, so a floor change that
// starts afterwards starts from floor 1. Once the height change is over, the same evidence goes ahead.
TEST_F(FloorDetectorFusionTest, ARefusedNewFloorLeavesNoFloorChangeInTheHistory) {
    const double t0 = now();
    initialiseOnFloor1(t0);
    processing_.setCurTransitionStatus(StableHeightChangeEvent(3.0f, t0 + 1000.0, t0 + 3000.0));
    peer().initializeIfNecessary(kFloor2, WIFI_RSS_POSITIONS, at(30.0, 25.0, 10.0f), t0 + 3000.0);
    EXPECT_EQ(init_.count(), 1u);
    EXPECT_EQ(peer().curFloorId(), kFloor1);
    ASSERT_EQ(peer().history().size(), 1u);
    const FloorChange later(FloorChange::DOWN, t0 + 20000.0, t0 + 25000.0, -4.5f);
    EXPECT_EQ(peer().floorIdAtTransitionStart(later), kFloor1);

    processing_.setCurTransitionStatus(std::nullopt);
    peer().initializeIfNecessary(kFloor2, WIFI_RSS_POSITIONS, at(30.0, 25.0, 10.0f), t0 + 30000.0);
    EXPECT_EQ(init_.count(), 2u);
    const std::vector<FloorChangeEvent> history = peer().history();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1].fromFloorId, kFloor1);
    EXPECT_EQ(history[1].toFloorId, kFloor2);
}

// The recorded change takes its probabilities before from the newest recorded change and after from the
// floor buffers as they stand.
TEST_F(FloorDetectorFusionTest, RecordedChangesChainTheirProbabilities) {
    fusion().processUserInput(kFloor1, true, at(30.0, 25.0, 10.0f));
    settle();
    ASSERT_EQ(init_.count(), 1u);
    EXPECT_EQ(init_.events()[0].source, USER_INPUT);
    fusion().processUserInput(kFloor2, false, at(30.0, 25.0, 10.0f));
    settle();
    const std::vector<AlgorithmInitializationEvent> events = init_.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].source, USER_INPUT_INIT_NOT_RELIABLE);
    EXPECT_EQ(events[1].zone.getFloorId(), kFloor2);
    const std::vector<FloorChangeEvent> history = peer().history();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(asDoubles(history[1].fromProbs), asDoubles(history[0].toProbs));
    EXPECT_EQ(asDoubles(history[1].toProbs), asDoubles(peer().bufferProbs()));
    EXPECT_EQ(asDoubles(history[1].toProbs), (std::map<int32_t, double>{{kFloor2, 1.0}}));
    EXPECT_EQ(peer().bufferFloor(), kFloor2);
}

// User input: the buffers receive USER_INPUT with probability 1 whether or not the position is reliable;
// without a position nothing reaches the filter; a floor the building does not have is ignored.
TEST_F(FloorDetectorFusionTest, UserInputFeedsTheBuffersAndInitialisesWithAPosition) {
    fusion().processUserInput(kFloor2, false, nullptr);
    settle();
    EXPECT_EQ(peer().bufferFloor(), kFloor2);
    EXPECT_EQ(init_.count(), 0u);

    fusion().processUserInput(99, true, at(30.0, 25.0, 10.0f));
    settle();
    EXPECT_EQ(peer().bufferFloor(), kFloor2);
    EXPECT_EQ(init_.count(), 0u);

    fusion().processUserInput(kFloor0, true, at(30.0, 25.0, 10.0f));
    settle();
    EXPECT_EQ(peer().bufferFloor(), kFloor0);
    ASSERT_EQ(init_.count(), 1u);
    EXPECT_EQ(init_.events()[0].source, USER_INPUT);
    EXPECT_DOUBLE_EQ(init_.events()[0].time, now());
}

// A building entrance is used only once the session is more than 15 s and location services more than
// 20 s old, and within 5 s of the last initialisation (or before any): it feeds BUILDING_TO_BUILDING
// evidence and offers the entrance's position; an exit (floor 0 or less) feeds INDOOR_TO_OUTDOOR evidence
// and never reaches the filter.
TEST_F(FloorDetectorFusionTest, BuildingEntrancesCountOnlyOnceSessionAndServicesAreOldEnough) {
    struct Case {
        const char* name;
        double sessionAge;
        double servicesAge;
        bool processed;
    };
    const Case cases[] = {
        {"session 10 s", 10000.0, 30000.0, false},
        {"session 15 s", 15000.0, 30000.0, false},
        {"services 20 s", 16000.0, 20000.0, false},
        {"session 16 s, services 21 s", 16000.0, 21000.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        Current::session_start_time = now() - c.sessionAge;
        Current::location_services_start_time = now() - c.servicesAge;
        fusion().processBuildingEntrance(kFloor0, at(10.5, 25.0, 5.0f));
        settle();
        EXPECT_EQ(init_.count(), c.processed ? 1u : 0u);
        EXPECT_EQ(peer().bufferFloor(), c.processed ? kFloor0 : -1);
        if (c.processed) {
            EXPECT_EQ(init_.events()[0].source, BUILDING_TO_BUILDING);
        }
    }
    // 6 s after that initialisation an entrance is no longer taken.
    pass(6000.0);
    fusion().processBuildingEntrance(kFloor1, at(10.5, 25.0, 5.0f));
    settle();
    EXPECT_EQ(init_.count(), 1u);

    startOver();
    fusion();
    testing::internal::CaptureStdout();
    fusion().processBuildingEntrance(0, at(5.0, 25.0, 5.0f));
    settle();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(init_.count(), 0u);
    EXPECT_EQ(peer().bufferFloor(), -1);
    // The exit's evidence is in the buffers all the same (its source weighs nothing).
    EXPECT_NE(log.find("Sources: Indoor-to-Outdoor, "), std::string::npos) << log;
}

// A negative barometer rate switches the zero-barometer mode on and returns the floor buffers to a fresh
// unlocked state; 0 or more switches it off; other sensors change nothing. The construction applies the
// rate the intake reports.
TEST_F(FloorDetectorFusionTest, BarometerRatesSwitchTheZeroBarometerMode) {
    // User input locks the buffers while the barometer is valid.
    fusion().processUserInput(kFloor1, true, nullptr);
    settle();
    ASSERT_EQ(peer().bufferState(), DetectorBufferState::LOCKED);
    fusion().onSensorSamplingFreqChange(Common::ACCELEROMETER, -1.0f);
    settle();
    EXPECT_FALSE(AlgorithmParams::isReceivingZeroBarometer());
    EXPECT_EQ(peer().bufferState(), DetectorBufferState::LOCKED);
    fusion().onSensorSamplingFreqChange(Common::BAROMETER, -1.0f);
    settle();
    EXPECT_TRUE(AlgorithmParams::isReceivingZeroBarometer());
    EXPECT_EQ(peer().bufferState(), DetectorBufferState::UNLOCKED);
    EXPECT_EQ(peer().bufferFloor(), kFloor1);
    fusion().onSensorSamplingFreqChange(Common::BAROMETER, 0.0f);
    settle();
    EXPECT_FALSE(AlgorithmParams::isReceivingZeroBarometer());

    peer_.reset();
    fusion_.reset();
    sources_.setBarometerHz(-1.0f);
    fusion();
    EXPECT_TRUE(AlgorithmParams::isReceivingZeroBarometer());
    // Without a valid barometer the buffers no longer lock, not even on user input.
    fusion().processUserInput(kFloor2, true, nullptr);
    settle();
    EXPECT_EQ(peer().bufferState(), DetectorBufferState::UNLOCKED);
    EXPECT_EQ(peer().bufferFloor(), kFloor2);
}

// The rate arrives on the intake's timer thread; the floor buffers belong to the detector's queue, so the
// change waits there behind the running task instead of replacing the buffer state under it.
TEST_F(FloorDetectorFusionTest, ABarometerRateFromAnotherThreadIsAppliedOnTheQueue) {
    fusion().processUserInput(kFloor1, true, nullptr);
    settle();
    ASSERT_EQ(peer().bufferState(), DetectorBufferState::LOCKED);

    TestSupport::Gate entered;
    TestSupport::Gate release;
    ASSERT_TRUE(peer().hold(entered, release));
    TestSupport::Background rate([&] { fusion_->onSensorSamplingFreqChange(Common::BAROMETER, -1.0f); });
    ASSERT_TRUE(rate.join());
    EXPECT_FALSE(AlgorithmParams::isReceivingZeroBarometer());
    EXPECT_EQ(peer().queue().size(), 1u);
    release.open();
    settle();
    EXPECT_TRUE(AlgorithmParams::isReceivingZeroBarometer());
    EXPECT_EQ(peer().bufferState(), DetectorBufferState::UNLOCKED);
}

// The building's floors are known from its positioning data; a detector for a building without data
// builds, has no floor tables and accepts every source's new floor.
TEST_F(FloorDetectorFusionTest, WithoutBuildingDataTheTablesStayEmpty) {
    auto fusion = std::make_unique<FloorDetectorFusion>(kProperty, 7, &init_, &zone_, &sources_, &processing_,
                                                        &requests_);
    FloorDetectorFusionTestPeer peer(*fusion);
    EXPECT_TRUE(peer.floorIdToFloorNumber().empty());
    EXPECT_TRUE(peer.floorHeightUp().empty());
    processing_.setCurTransitionStatus(StableHeightChangeEvent(4.5f, now() - 2000.0, now()));
    EXPECT_TRUE(peer.validate(kFloor2, WIFI_RSS_POSITIONS));
    EXPECT_NEAR(peer.buildingInitTime(), now(), 1.0);
}

}  // namespace
}  // namespace VelnoraCpp
