/*
 * Runs whole replay passes against a real facade and checks what the host sees. Starting a manager
 * stops the host's live sources and puts the replays in their place; the streams then play the
 * package at its recorded spacing on a manual clock. When the last stream finishes, the pass
 * completes or loops, and the internal-state and analytics packages go out through recording
 * callbacks. The tests advance the clock to just before and just at the end of a pass. The manager
 * works on the facade, so it must be destroyed first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/data-capture/DataCaptureManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/proto/AnalyticsProto.pb.h"
#include "engine/proto/CppInternalStateProto.pb.h"
#include "engine/swig-bridge/AnalyticsCallback.h"
#include "engine/swig-bridge/CppInternalStateCallback.h"
#include "tests/support/CallRecording.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataCapturePackages.h"
#include "tests/support/FacadeHost.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ToastSink.h"

namespace VelnoraCpp {
namespace {

using namespace std::chrono_literals;
using TestSupport::ClockDriver;
using TestSupport::ClockKind;
using TestSupport::DataCapturePackageBuilder;
using TestSupport::StandardVenue;

// Differs from -1, the value of Current::data_capture_id when no capture has started.
constexpr int32_t kCaptureId = 42;
// Recorded a day before the manual clock's start.
constexpr double kRecorded_ms = TestSupport::kManualStartUnix_ms - 86400.0 * 1000.0;

// The internal-state packages the host receives, parsed.
class InternalStatePackages : public CppInternalStateCallback {
  public:
    void sendCppInternalStatePackage(int32_t propertyId, HashMap<int32_t, ByteArray> package) override {
        CppInternalStateProto::CppInternalState parsed;
        const auto bytes = package.get(propertyId);
        // Entries are keyed by property id. A missing entry or one that does not parse is not
        // recorded, so it shows up in the tests as a lower package count.
        if (bytes != nullptr && bytes->parseToProtobuf(parsed)) packages.add(parsed);
    }
    TestSupport::Recorded<CppInternalStateProto::CppInternalState> packages;
};

// The positioning-analytics packages the host receives, parsed.
class AnalyticsPackages : public AnalyticsCallback {
  public:
    void sendAnalyticsPackage(int32_t propertyId, HashMap<int32_t, ByteArray> package) override {
        AnalyticsProto::PosAnalyticsPackage parsed;
        // Handled like the internal state: only a package found under its property id and parsed
        // successfully is counted.
        const auto bytes = package.get(propertyId);
        if (bytes != nullptr && bytes->parseToProtobuf(parsed)) packages.add(parsed);
    }
    std::string setConfiguration(char*, size_t) override { return ""; }
    TestSupport::Recorded<AnalyticsProto::PosAnalyticsPackage> packages;
};

// Sets up the venue, the host and the callbacks once per test, while each test creates its own
// manager with makeManager.
class DataCaptureManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        TestSupport::resetDeveloperTools();
        // The venue description is installed before any manager exists, and SetUp stops here if
        // that fails.
        ASSERT_NE(TestSupport::installVenueDescription(*TestSupport::standardVenue()), nullptr);
        CppInternalStateManager::getInstance()->resetForTesting();
        CppInternalStateManager::getInstance()->setCppInternalStateCallback(&internalState_);
        // Without this switch no internal-state package is sent, and most tests below count those
        // packages.
        AlgorithmParams::record_cpp_internal_state.store(true);
        host_.registerWith(*facade_);
    }
    void TearDown() override {
        // The manager goes first, since it holds a raw pointer to the facade and its streams call
        // into it. The global state is reset only after both are gone.
        manager_.reset();
        facade_.reset();
        CppInternalStateManager::getInstance()->resetForTesting();
        TestSupport::resetDeveloperTools();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }

    void makeManager(ByteArray bytes, bool loop = false) {
        // Assigning builds the new manager before the old one is destroyed, so tests that loop
        // reset manager_ themselves first.
        manager_ = std::make_unique<DataCaptureManager>(facade_.get(), kCaptureId, bytes, loop);
    }
    // The internal-state packages sent so far.
    size_t packages() {
        // The completion may still be running after the clock has moved, so the count is read only
        // once the engine's tasks are idle.
        EngineClock::waitUntilIdle();
        return internalState_.packages.size();
    }

    // Members are destroyed in reverse order, so the manager and the facade would go before the
    // clock, the host and the callback they use.
    TestSupport::ScopedMapData mapData_;
    ClockDriver clock_{ClockKind::Manual};
    TestSupport::FacadeHost host_;
    InternalStatePackages internalState_;
    std::unique_ptr<VelnoraPositioningCpp> facade_ = std::make_unique<VelnoraPositioningCpp>();
    std::unique_ptr<DataCaptureManager> manager_;
};

TEST_F(DataCaptureManagerTest, APackageThatDoesNotParseIsRefused) {
    // A valid recording, whose first half serves as the truncated case below.
    const std::string recorded =
        TestSupport::threeSecondsWithoutGps(1, kRecorded_ms).package().SerializeAsString();
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a message", "\xff\xff\xff\xff"},
        {"truncated", recorded.substr(0, recorded.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted per case, because every round adds one request to the same host.
        const size_t hostCalls = host_.requests.lines().size();
        testing::internal::CaptureStdout();
        // The constructor only logs the parse failure, so a caller learns of it from
        // isPackageParsed or from start returning false.
        makeManager(ByteArray(c.bytes.data(), c.bytes.size()));
        EXPECT_FALSE(manager_->isPackageParsed());
        EXPECT_FALSE(manager_->start());
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("DataCaptureManager: Failed to parse data capture package: 42"),
                  std::string::npos);
        EXPECT_NE(log.find("DataCaptureManager: Cannot start: the data capture package did not parse: 42"),
                  std::string::npos);
        EXPECT_FALSE(manager_->isRunning());
        // Longer than a full pass of 2980 ms, so a replay started by mistake would have shown
        // itself.
        clock_.pass(5000ms);
        // Nothing stopped, registered or replayed: the host still gets the engine's requests.
        facade_->startListeningWifi();
        const std::vector<std::string> lines = host_.requests.lines();
        // Exactly one new line means that the refused start sent none of its stop requests and
        // left the host registered.
        ASSERT_EQ(lines.size(), hostCalls + 1);
        EXPECT_EQ(lines.back(), "startListeningWifi");
        EXPECT_EQ(Current::data_capture_id, -1);
        EXPECT_EQ(packages(), 0u);
        manager_.reset();
    }
}

TEST_F(DataCaptureManagerTest, WithoutAFacadeNothingStarts) {
    ByteArray bytes = TestSupport::threeSecondsWithoutGps(1, kRecorded_ms).bytes();
    // The package itself is valid here, so the missing facade is the only reason for start to
    // refuse.
    DataCaptureManager manager(nullptr, kCaptureId, bytes, false);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager.start());
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "DataCaptureManager: Cannot start when positioning_cpp is null"),
              std::string::npos);
}

TEST_F(DataCaptureManagerTest, StartStopsEveryLiveSourceAndTakesTheHostsPlace) {
    makeManager(TestSupport::threeSecondsWithoutGps(1, kRecorded_ms).bytes());
    ASSERT_TRUE(manager_->start());
    // The order is compared too, with one stop request for each of the seven sources.
    EXPECT_EQ(
        host_.requests.lines(),
        (std::vector<std::string>{"stopListeningGpsCellular", "stopListeningWifi",
                                  "stopListeningWifiConnectivity", "stopListeningBle", "stopListeningSensors",
                                  "stopAdvertisingBleAdHoc", "stopListeningBleAdHoc"}));
    EXPECT_EQ(Current::data_capture_id, kCaptureId);
    // The engine's requests now reach the replays.
    facade_->startListeningWifi();
    facade_->startListeningSensors();
    facade_->startListeningBleAdHoc();
    // Still the seven stops: none of the three requests above went to the host.
    EXPECT_EQ(host_.requests.lines().size(), 7u);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager_->start());
    EXPECT_NE(
        testing::internal::GetCapturedStdout().find("DataCaptureManager: Cannot start when still running"),
        std::string::npos);
    // A refused second start must not stop the sources again.
    EXPECT_EQ(host_.requests.lines().size(), 7u);
}

TEST_F(DataCaptureManagerTest, APassCompletesOnceAndThenStartRunsANewOne) {
    makeManager(TestSupport::threeSecondsWithoutGps(1, kRecorded_ms).bytes());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(manager_->start());
    // The sensor stream sets the replay clock at its first sample; its last one is due 2980 ms later.
    clock_.pass(2979ms);
    // One millisecond before the last sample the pass is still running and nothing has been sent.
    EXPECT_TRUE(manager_->isRunning());
    EXPECT_EQ(packages(), 0u);
    clock_.pass(1ms);
    EXPECT_FALSE(manager_->isRunning());
    // Extra time after the end shows that completion does not repeat: the package count and the
    // log count both stay at one.
    clock_.pass(5000ms);
    EXPECT_EQ(packages(), 1u);
    EXPECT_EQ(TestSupport::countOf(testing::internal::GetCapturedStdout(),
                                   "DataCaptureManager: VelnoraStatus: Complete"),
              1u);
    const CppInternalStateProto::CppInternalState package = internalState_.packages.all().front();
    EXPECT_EQ(package.datacaptureid(), kCaptureId);
    // The recording is a day old and its first sample is due at the start, so the offset is
    // 86400000 ms.
    EXPECT_EQ(package.timeoffset(), TestSupport::kManualStartUnix_ms - kRecorded_ms);

    // The same manager can start again once its pass is complete, without being rebuilt. The 3000
    // ms below cover another pass of 2980 ms.
    ASSERT_TRUE(manager_->start());
    clock_.pass(3000ms);
    EXPECT_EQ(packages(), 2u);
}

// Passes are counted twice, by packages and by log lines, because looping must go on even when no
// package is recorded.
TEST_F(DataCaptureManagerTest, LoopingSendsThePackageOncePerPass) {
    const struct {
        bool recording;
        size_t packages;
    } cases[] = {{true, 2}, {false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recording);
        AlgorithmParams::record_cpp_internal_state.store(c.recording);
        // The callback collects across both cases, so only the difference belongs to this round.
        const size_t before = packages();
        makeManager(TestSupport::threeSecondsWithoutGps(1, kRecorded_ms).bytes(), true);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(manager_->start());
        // Each pass lasts 2980 ms: the second ends at 5960 ms, the third would end at 8940 ms.
        clock_.pass(5960ms);
        // Reaches 7960 ms, inside the third pass, so exactly two passes have ended.
        clock_.pass(2000ms);
        EXPECT_EQ(packages() - before, c.packages);
        EXPECT_TRUE(manager_->isRunning());
        // Destroyed while the third pass runs and before the captured log is read, so the count of
        // two also shows that teardown logs no further loop.
        manager_.reset();
        EXPECT_EQ(TestSupport::countOf(testing::internal::GetCapturedStdout(),
                                       "DataCaptureManager: VelnoraStatus: Looping"),
                  2u);
    }
}

TEST_F(DataCaptureManagerTest, WithAnalyticsRecordingEachPassEndsWithTheAnalyticsPackage) {
    AnalyticsPackages analytics;
    facade_->setAnalyticsCallback(&analytics);
    ASSERT_NE(facade_->getAnalyticsManager(), nullptr);
    // Set before start, so that the pass collects analytics from its beginning.
    AlgorithmParams::record_analytics.store(true);
    makeManager(TestSupport::threeSecondsWithoutGps(1, kRecorded_ms).bytes(), true);
    ASSERT_TRUE(manager_->start());
    clock_.pass(2979ms);
    // Nothing is sent while the pass runs, so the packages counted below belong to its end.
    EXPECT_EQ(analytics.packages.size(), 0u);
    clock_.pass(1ms);
    EngineClock::waitUntilIdle();
    // The pass's package, then what stopping the collection sends: the package's emptied remainder.
    const size_t perPass = analytics.packages.size();
    EXPECT_EQ(perPass, 2u);
    // One more full pass must send the same number again, which shows that collection is started
    // anew for each loop.
    clock_.pass(2980ms);
    EngineClock::waitUntilIdle();
    EXPECT_EQ(analytics.packages.size(), 2 * perPass);
    manager_.reset();
    // The callback is a local object and the facade outlives this test body, so it is unregistered
    // before it goes out of scope.
    facade_->setAnalyticsCallback(nullptr);
}

TEST_F(DataCaptureManagerTest, ARecordingWithoutEventsCompletesAfterTheSignalStreamsWait) {
    makeManager(DataCapturePackageBuilder(StandardVenue::kPropertyId).bytes());
    ASSERT_TRUE(manager_->start());
    // With no samples to wait for, the pass lasts just the 400 ms that the signal streams wait: it
    // still runs at 399 ms and is over one millisecond later.
    clock_.pass(399ms);
    EXPECT_TRUE(manager_->isRunning());
    clock_.pass(1ms);
    EXPECT_FALSE(manager_->isRunning());
    EXPECT_EQ(packages(), 1u);
    // No stream had a recorded time to offer, so the replay clock stays unset although the pass
    // completed and sent its package.
    EXPECT_FALSE(Current::data_capture_unix_time_ms_offset_set.load());
}

TEST_F(DataCaptureManagerTest, RecordedTimesAheadOfTheDeviceClockGiveANegativeOffset) {
    // The recording device's clock ran an hour ahead: the replay clock is negative, set once, and the
    // samples keep their spacing.
    constexpr double kAhead_ms = TestSupport::kManualStartUnix_ms + 3600.0 * 1000.0;
    makeManager(TestSupport::threeSecondsWithoutGps(1, kAhead_ms).bytes());
    ASSERT_TRUE(manager_->start());
    clock_.pass(1000ms);
    EXPECT_TRUE(Current::data_capture_unix_time_ms_offset_set.load());
    // A negative offset is valid, so whether the clock is set has to be read from the separate
    // flag and not from the offset's sign.
    EXPECT_EQ(Current::data_capture_unix_time_ms_offset.load(), -3600.0 * 1000.0);
    // 1000 + 1979 = 2979 ms, one short of the usual length of a pass, so the negative offset
    // neither shortens nor stretches it.
    clock_.pass(1979ms);
    EXPECT_TRUE(manager_->isRunning());
    clock_.pass(1ms);
    EXPECT_FALSE(manager_->isRunning());
    ASSERT_EQ(packages(), 1u);
    EXPECT_EQ(internalState_.packages.all().front().timeoffset(), -3600.0 * 1000.0);
}

TEST_F(DataCaptureManagerTest, TeardownDuringAPassRunsNoCompletion) {
    makeManager(TestSupport::threeSecondsWithoutGps(1, kRecorded_ms).bytes());
    ASSERT_TRUE(manager_->start());
    // Stops in the middle of the pass, while the streams are waiting for later samples.
    clock_.pass(1000ms);
    // Returns without the clock moving: every stream's sleep ends at once.
    manager_.reset();
    // An interrupted pass counts as neither complete nor looped, so no package goes out.
    EXPECT_EQ(packages(), 0u);
    // The replays are no longer the facade's callbacks.
    facade_->startListeningWifi();
    facade_->startListeningSensors();
    // The seven stop requests from start remain the only host calls; the two requests above do not
    // add to them.
    EXPECT_EQ(host_.requests.lines().size(), 7u);
}

TEST_F(DataCaptureManagerTest, TheDeviceTypeComesFromTheDeveloperSwitchOrElseTheRecording) {
    // A developer device wins over the recording and leaves the version code empty, even where the
    // recording has one. Otherwise the recorded system decides, and its version text comes before
    // the numeric code: "27.1" is kept although the code says 30. A code of 0 counts as not
    // recorded.
    const struct {
        const char* name;
        int32_t developerDevice;
        std::optional<CalibrationProto::DeviceType> os;
        std::optional<std::string> osVersion;
        std::optional<int32_t> versionCode;
        int32_t deviceType;
        std::string osVersionCode;
        ThrottleMode throttle;
    } cases[] = {
        {"developer Android", 1, CalibrationProto::DEVICE_TYPE_IOS, "9", std::nullopt, 1, "", THROTTLED},
        {"developer iOS", 2, CalibrationProto::DEVICE_TYPE_ANDROID, "27", std::nullopt, 2, "",
         UNKNOWN_THROTTLE},
        {"Android version code 28", 0, CalibrationProto::DEVICE_TYPE_ANDROID, std::nullopt, 28, 1, "28",
         THROTTLED},
        {"Android 27", 0, CalibrationProto::DEVICE_TYPE_ANDROID, "27.1", 30, 1, "27.1", UNTHROTTLED_SYSTEM},
        {"Android 31", 0, CalibrationProto::DEVICE_TYPE_ANDROID, "31", std::nullopt, 1, "31",
         UNTHROTTLED_SCANS},
        {"iOS", 0, CalibrationProto::DEVICE_TYPE_IOS, "16.4", std::nullopt, 2, "16.4", UNTHROTTLED_SCANS},
        {"nothing recorded", 0, std::nullopt, std::nullopt, 0, 0, "", UNTHROTTLED_SCANS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Start values for each case. The throttle mode begins at UNTHROTTLED_SCANS, so the last
        // row shows that a recording without a system leaves the mode as it was.
        Current::device_type = 0;
        Current::os_version_code.set({});
        Current::setWifiThrottleMode(UNTHROTTLED_SCANS);
        DeveloperParams::device_type = c.developerDevice;
        DataCapturePackageBuilder builder(StandardVenue::kPropertyId);
        builder.device(c.os, c.osVersion, c.versionCode);
        makeManager(builder.bytes());
        // The device values are checked as soon as start returns, without moving the clock,
        // because they must be in place before samples are replayed.
        ASSERT_TRUE(manager_->start());
        EXPECT_EQ(Current::device_type, c.deviceType);
        EXPECT_EQ(Current::os_version_code.get(), c.osVersionCode);
        EXPECT_EQ(Current::getWifiThrottleMode(), c.throttle);
        manager_.reset();
    }
}

}  // namespace
}  // namespace VelnoraCpp
