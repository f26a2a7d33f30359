// The orchestrator's set-up by operation mode, the map-data version check, the data-capture package, and
// the host's start through CoreApi with the engine's outcome relayed to the host's callback.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sdk/api/CoreApi.h"
#include "tests/sdk/api/core/StartupFixture.h"
#include "tests/sdk/store/StoreTestSupport.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::StartupFixture;
using Lines = std::vector<std::string>;
using StoreTest::gzip;

constexpr int64_t kDataCaptureId = 4242;

class VelnoraCoreSyncApiSetUpTest : public StartupFixture {
  protected:
    void SetUp() override {
        StartupFixture::SetUp();
        frameworkDatabaseVersion("3");
        DeveloperSettings::shared()->setDataCaptureIDValue(kDataCaptureId);
    }
    // The data-capture start answers `package` from another thread.
    void answerDataCapture(std::optional<std::vector<uint8_t>> package) {
        api()->setDataCapturePackageSource(
            [this, package](int64_t id, VelnoraCoreSyncApi::DataCapturePackageCompletion completion) {
                bridge_->log.add("fetch package " + std::to_string(id));
                std::thread([package, completion] { completion(package); }).detach();
            });
    }
};

TEST_F(VelnoraCoreSyncApiSetUpTest, EachModeStartsTheEngineOnceBetweenTheStoreAndTheTimers) {
    struct Case {
        OperationMode mode;
        std::string setupLine;
        bool calibration;
    };
    // No simulator path and no speed factor are stored: no path, speed 1.
    const Case cases[] = {
        {OperationMode::Positioning, "setup 1 1 -1 - - 0.000000", false},
        {OperationMode::Calibration, "setup 1 2 -1 - - 0.000000", true},
        {OperationMode::LocationSimulator, "setup 1 5 -1 - - 1.000000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setupLine);
        VelnoraCoreSyncApi::resetSharedForTesting();
        restartLog();
        VLSettingUtils::shared()->simulatorSpeedModifier = std::nullopt;
        EXPECT_FALSE(api()->hasInit());
        setUp(c.mode);
        EXPECT_EQ(calls(),
                  (Lines{kSession, "store open wiped", c.setupLine, "network setup", "finished set up"}));
        EXPECT_EQ(api()->isCalibration(), c.calibration);
        EXPECT_TRUE(api()->bleDeviceManager().isRecheckTimerRunning());
        EXPECT_FALSE(VLActivityManager::shared().isAnimating());
        // The stored mode is the host's; the set-up does not change it.
        EXPECT_EQ(api()->getCurrentMode(), OperationMode::Positioning);
    }
}

TEST_F(VelnoraCoreSyncApiSetUpTest, TheSimulatorGetsTheStoredPathAndSpeedAndAnAbsentFinishedIsSkipped) {
    VLSettingUtils::shared()->simulatorSpeedModifier = 2.5;
    VLSettingUtils::shared()->mercatorZone_Userpath =
        std::vector<std::shared_ptr<VLMercatorZone>>{std::make_shared<VLMercatorZone>(3, 30, 300, 10, 20, 0),
                                                     std::make_shared<VLMercatorZone>(3, 30, 300, 11, 21, 0)};
    api()->setUp(VLLanguageType::french, OperationMode::LocationSimulator, nullptr);
    EXPECT_EQ(calls(), (Lines{kSession, "store open wiped", "setup 2 5 -1 - 2 2.500000", "network setup"}));
    EXPECT_TRUE(api()->hasInit());
    EXPECT_EQ(api()->languageType(), VLLanguageType::french);
}

TEST_F(VelnoraCoreSyncApiSetUpTest, TheStoreIsWipedOnlyWhenTheFrameworksVersionDiffersFromTheStoredOne) {
    storeAProperty();
    ASSERT_FALSE(storedDatabaseVersion().has_value());
    setUp(OperationMode::Positioning);
    EXPECT_EQ(calls().at(1), "store open wiped");
    EXPECT_EQ(storedDatabaseVersion(), "3");

    // The same framework version again: nothing is removed.
    storeAProperty();
    restartLog();
    setUp(OperationMode::Positioning);
    EXPECT_EQ(calls().at(1), "store open kept");

    // A new framework version wipes again and is recorded.
    frameworkDatabaseVersion("4");
    restartLog();
    setUp(OperationMode::Positioning);
    EXPECT_EQ(calls().at(1), "store open wiped");
    EXPECT_EQ(storedDatabaseVersion(), "4");

    // A framework dictionary without the key answers the version this build ships.
    frameworkDatabaseVersionJson(std::nullopt);
    storeAProperty();
    restartLog();
    setUp(OperationMode::Positioning);
    EXPECT_EQ(calls().at(1), "store open wiped");
    EXPECT_EQ(storedDatabaseVersion(), PlatformBundle::kFrameworkDatabaseVersion);

    // A version that is not a text compares as the empty text: with the empty text stored, nothing is
    // removed.
    frameworkDatabaseVersionJson("7");
    api()->setDatabaseVersionOnClient("");
    storeAProperty();
    restartLog();
    setUp(OperationMode::Positioning);
    EXPECT_EQ(calls().at(1), "store open kept");
    EXPECT_EQ(storedDatabaseVersion(), "");
}

TEST_F(VelnoraCoreSyncApiSetUpTest, ADataCapturePackageIsUnpackedForTheEngine) {
    std::vector<uint8_t> recording(100000);
    for (size_t i = 0; i < recording.size(); ++i) recording[i] = static_cast<uint8_t>(i * 7 % 251);
    answerDataCapture(gzip(recording));
    setUp(OperationMode::DataCapture);
    EXPECT_EQ(calls(), (Lines{kSession, "fetch package 4242", "store open wiped",
                              "setup 1 4 4242 100000 - 0.000000", "network setup", "finished set up"}));
    ASSERT_NE(bridge_->setupPackage(), nullptr);
    EXPECT_EQ(*bridge_->setupPackage(), recording);
}

TEST_F(VelnoraCoreSyncApiSetUpTest, AMissingOrUnusablePackageStartsPositioningAndTellsTheHost) {
    const std::vector<uint8_t> packed = gzip(std::vector<uint8_t>(5000, 'x'));
    struct Case {
        std::string name;
        std::optional<std::vector<uint8_t>> package;
    };
    const Case cases[] = {
        {"no package", std::nullopt},
        {"not gzip", std::vector<uint8_t>{'P', 'K', 3, 4, 0, 0}},
        {"truncated", std::vector<uint8_t>(packed.begin(),
                                           packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2))},
        {"empty", std::vector<uint8_t>{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelnoraCoreSyncApi::resetSharedForTesting();
        SetupController::resetSharedForTesting();
        VelnoraCoreApi::resetSharedForTesting();
        answerDataCapture(c.package);
        VelnoraCoreApi::shared()->setCurrentMode(OperationMode::DataCapture);
        restartLog();
        CoreApi::initialize(callback("host"));
        EXPECT_EQ(calls(), (Lines{kSession, "fetch package 4242", "store open wiped",
                                  "setup 1 1 -1 - - 0.000000", "host onStatusUpdate 90", "network setup"}));
        EXPECT_TRUE(CoreApi::hasInit());
    }
}

TEST_F(VelnoraCoreSyncApiSetUpTest, ADataCaptureIdBeyondTheEnginesRangeStartsPositioning) {
    const int64_t beyond = int64_t{1} << 32;
    DeveloperSettings::shared()->setDataCaptureIDValue(beyond);
    answerDataCapture(gzip(std::vector<uint8_t>(10, 'x')));
    setUp(OperationMode::DataCapture);
    EXPECT_EQ(calls(), (Lines{kSession, "fetch package " + std::to_string(beyond), "store open wiped",
                              "setup 1 1 -1 - - 0.000000", "network setup", "finished set up"}));
}

TEST_F(VelnoraCoreSyncApiSetUpTest, WithoutAPackageSourceDataCaptureStartsPositioning) {
    setUp(OperationMode::DataCapture);
    EXPECT_EQ(calls(), (Lines{kSession, "store open wiped", "setup 1 1 -1 - - 0.000000", "network setup",
                              "finished set up"}));
}

class CoreApiStartTest : public StartupFixture {};

TEST_F(CoreApiStartTest, TheFirstInitializeSetsUpInThePreferredLanguageAndARepeatAnswersNoError) {
    UserDefaults::standard().set("AppleLanguages",
                                 UserDefaults::Value(std::vector<std::string>{"fr-CA", "en"}));
    EXPECT_EQ(CoreApi::SetupManager(), CoreApi::SetupManager());
    EXPECT_FALSE(CoreApi::hasInit());
    CoreApi::initialize(callback("first"));
    EXPECT_TRUE(CoreApi::hasInit());
    EXPECT_EQ(calls(), (Lines{kSession, "store open wiped", "setup 2 1 -1 - - 0.000000", "network setup"}));

    restartLog();
    CoreApi::initialize(callback("second"));
    EXPECT_EQ(calls(), (Lines{"second onFailure 0"}));

    // Later engine events reach only the latest callback.
    restartLog();
    api()->onSDKStatusUpdateInternal(EnumSdkUpdate::fetchingPropertyList);
    CoreApi::SetupManager()->setStatusMessage(4);
    api()->onSDKSuccessInternal();
    EXPECT_EQ(calls(), (Lines{"second onStatusUpdate 19", "second onStatusMessage 4", "second onSuccess",
                              "startLocationServices"}));
}

TEST_F(CoreApiStartTest, AReportedStartFailureStartsNothingAndLetsTheHostStartAgain) {
    CoreApi::initialize(callback("host"));
    restartLog();
    api()->onSDKFailureInternal(EnumSdkError::networkError);
    EXPECT_EQ(calls(), (Lines{"host onFailure 2"}));

    restartLog();
    CoreApi::initialize(callback("retry"));
    EXPECT_EQ(calls(), (Lines{kSession, "store open wiped", "setup 1 1 -1 - - 0.000000", "network setup"}));

    // Once the engine has started, a further start is refused again.
    api()->onSDKSuccessInternal();
    restartLog();
    CoreApi::initialize(callback("late"));
    EXPECT_EQ(calls(), (Lines{"late onFailure 0"}));
}

TEST_F(CoreApiStartTest, RelaysWithoutACallbackAreDropped) {
    CoreApi::SetupManager()->handleSuccess();
    CoreApi::SetupManager()->handleFailure(EnumSdkError::networkError);
    CoreApi::SetupManager()->handleStatusUpdate(EnumSdkUpdate::fetchingPropertyList);
    CoreApi::SetupManager()->setStatusMessage(1);
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(CoreApi::hasInit());
}

}  // namespace
}  // namespace Velnora
