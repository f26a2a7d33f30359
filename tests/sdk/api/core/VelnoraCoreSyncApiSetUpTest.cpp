// The orchestrator's set-up by operation mode, the map-data version check, the data-capture package, and
// the host's start through CoreApi with the engine's outcome relayed to the host's callback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiStartup.h"
#include "bridge/support/VLPositionCopyTransform.h"
#include "bridge/support/VLSearchEntityContent.h"
#include "platform/PlatformResources.h"
#include "platform/PlatformSandbox.h"
#include "sdk/api/BridgeVelnoraCoreSyncApi.h"
#include "sdk/api/CoreApi.h"
#include "sdk/api/SetupController.h"
#include "sdk/api/VLCoreNotificationManager.h"
#include "sdk/api/core/VLCoreRequestSources.h"
#include "sdk/content/BridgeCMSManager.h"
#include "sdk/content/CMSNetworkContent.h"
#include "sdk/models/EntitiesResponse.h"
#include "sdk/network/VLNetworkContentDelegate.h"
#include "sdk/network/VLNetworkRequestSources.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/persistence/CMSBuildingDataManager.h"
#include "sdk/persistence/CMSCoreDataStack.h"
#include "sdk/search/BridgeSearchEntityContent.h"
#include "tests/sdk/api/core/StartupFixture.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/store/StoreTestSupport.h"
#include "tests/support/LogText.h"
#include "tests/support/ReplyJson.h"
#include "tests/support/ScratchFolder.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::StartupFixture;
using Lines = std::vector<std::string>;
using StoreTest::gzip;

// Shows up again in the log, as "fetch package 4242" and as the third value of the engine's setup
// line.
constexpr int64_t kDataCaptureId = 4242;

// The path without its query. The client adds the id as the DataCaptureId parameter, which the
// network test below checks in the full request target.
constexpr char kCapturePath[] = "/v4.7/api/DataCapture/GetPackageById/";

// Each test starts with framework database version "3" and a stored data-capture id. The checks
// mostly compare one shared log, in which the session, the store, the bridge, the network client
// and the host callbacks leave their lines in the order they happened.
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
                // Logged on the asking thread before the worker starts, so its place in the log
                // does not depend on thread timing.
                bridge_->log.add("fetch package " + std::to_string(id));
                // The thread is detached and holds copies of the package and the completion, so it
                // needs nothing from this call's stack once the source has returned.
                std::thread([package, completion] { completion(package); }).detach();
            });
    }
};

TEST_F(VelnoraCoreSyncApiSetUpTest, EachModeStartsTheEngineOnceBetweenTheStoreAndTheTimers) {
    struct Case {
        OperationMode mode;
        // The values after "setup" are the language, the mode, the data-capture id (-1 for none),
        // the size of the unpacked package, the number of simulator path points, and the speed. A
        // dash means absent. "setup 2 5 -1 - 2 2.500000" is French, simulator, no capture, two
        // points, speed 2.5.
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
        // Each mode needs a fresh orchestrator, since hasInit must be false before the set-up and
        // would still be true from the previous case.
        VelnoraCoreSyncApi::resetSharedForTesting();
        restartLog();
        // The simulator case expects the default speed of 1, which applies when no factor is
        // stored. The other modes pass 0 to the engine.
        VLSettingUtils::shared()->simulatorSpeedModifier = std::nullopt;
        EXPECT_FALSE(api()->hasInit());
        setUp(c.mode);
        // The order matters: the store is open before the engine starts, the network client is set
        // up after it, and the host's finished callback comes last.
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
    // Replaces the default speed of 1 and appears in the setup line as 2.500000.
    VLSettingUtils::shared()->simulatorSpeedModifier = 2.5;
    // Two points, which the setup line reports as the count 2 in its fifth place.
    VLSettingUtils::shared()->mercatorZone_Userpath =
        std::vector<std::shared_ptr<VLMercatorZone>>{std::make_shared<VLMercatorZone>(3, 30, 300, 10, 20, 0),
                                                     std::make_shared<VLMercatorZone>(3, 30, 300, 11, 21, 0)};
    // The finished callback is null here. The set-up must still run to its end, so the log simply
    // stops at "network setup".
    api()->setUp(VLLanguageType::french, OperationMode::LocationSimulator, nullptr);
    EXPECT_EQ(calls(), (Lines{kSession, "store open wiped", "setup 2 5 -1 - 2 2.500000", "network setup"}));
    EXPECT_TRUE(api()->hasInit());
    EXPECT_EQ(api()->languageType(), VLLanguageType::french);
}

TEST_F(VelnoraCoreSyncApiSetUpTest, TheStoreIsWipedOnlyWhenTheFrameworksVersionDiffersFromTheStoredOne) {
    // Gives the store something to lose; with an empty store a wipe and a plain open would leave
    // the same result.
    storeAProperty();
    // No version has been recorded yet. A missing version counts as different from "3", so the
    // first set-up wipes.
    ASSERT_FALSE(storedDatabaseVersion().has_value());
    setUp(OperationMode::Positioning);
    // Entry 0 is the session line and entry 1 the store line.
    EXPECT_EQ(calls().at(1), "store open wiped");
    // The set-up records the framework's version itself, which is what lets the next one find the
    // two equal.
    EXPECT_EQ(storedDatabaseVersion(), "3");

    // The same framework version again: nothing is removed.
    storeAProperty();
    // Cleared before each further set-up, so that entry 1 belongs to the set-up under test and not
    // to the first one.
    restartLog();
    setUp(OperationMode::Positioning);
    EXPECT_EQ(calls().at(1), "store open kept");

    // A new framework version wipes again and is recorded.
    frameworkDatabaseVersion("4");
    restartLog();
    setUp(OperationMode::Positioning);
    EXPECT_EQ(calls().at(1), "store open wiped");
    EXPECT_EQ(storedDatabaseVersion(), "4");

    // A framework dictionary without the key compares as the empty text: it wipes a store recorded with
    // a version, and with the empty text stored it removes nothing.
    frameworkDatabaseVersionJson(std::nullopt);
    storeAProperty();
    restartLog();
    setUp(OperationMode::Positioning);
    EXPECT_EQ(calls().at(1), "store open wiped");
    // The empty text is recorded as a value, not left out, so the next set-up without the key
    // compares equal and keeps the store.
    EXPECT_EQ(storedDatabaseVersion(), "");
    storeAProperty();
    restartLog();
    setUp(OperationMode::Positioning);
    EXPECT_EQ(calls().at(1), "store open kept");
    // Asks the store itself, so the kept result does not rest on the log line alone.
    EXPECT_TRUE(storedPropertyKept());

    // A version that is not a text compares as the empty text: with the empty text stored, nothing is
    // removed.
    frameworkDatabaseVersionJson("7");
    // Stores the empty text explicitly, so this step does not depend on what the one before
    // recorded. Were the number 7 read as the text "7", it would differ from this and the store
    // would be wiped.
    api()->setDatabaseVersionOnClient("");
    storeAProperty();
    restartLog();
    setUp(OperationMode::Positioning);
    EXPECT_EQ(calls().at(1), "store open kept");
    EXPECT_EQ(storedDatabaseVersion(), "");
}

TEST_F(VelnoraCoreSyncApiSetUpTest, ADataCapturePackageIsUnpackedForTheEngine) {
    std::vector<uint8_t> recording(100000);
    // The pattern repeats after 251 bytes, not a power of two, so a block that is lost, doubled or
    // shifted while unpacking is likely to show. It starts 0, 7, 14, and byte 36 is 252 % 251 = 1.
    for (size_t i = 0; i < recording.size(); ++i) recording[i] = static_cast<uint8_t>(i * 7 % 251);
    answerDataCapture(gzip(recording));
    setUp(OperationMode::DataCapture);
    // The package is fetched before the store is opened, and the engine is started with mode 4,
    // the id, and 100000, the unpacked size rather than the compressed one.
    EXPECT_EQ(calls(), (Lines{kSession, "fetch package 4242", "store open wiped",
                              "setup 1 4 4242 100000 - 0.000000", "network setup", "finished set up"}));
    // Stops the test on null, because the next line reads through the pointer.
    ASSERT_NE(bridge_->setupPackage(), nullptr);
    EXPECT_EQ(*bridge_->setupPackage(), recording);
}

TEST_F(VelnoraCoreSyncApiSetUpTest, AMissingOrUnusablePackageStartsPositioningAndTellsTheHost) {
    // A valid package to cut short: its first half still begins with a proper gzip header, so the
    // failure comes in the middle of unpacking and not at the first bytes.
    const std::vector<uint8_t> packed = gzip(std::vector<uint8_t>(5000, 'x'));
    struct Case {
        std::string name;
        std::optional<std::vector<uint8_t>> package;
    };
    // Four different ways to have nothing usable: no answer at all, bytes that do not begin with
    // gzip's 0x1f 0x8b, a stream that ends early, and a package that is present but holds zero
    // bytes.
    const Case cases[] = {
        {"no package", std::nullopt},
        {"not gzip", std::vector<uint8_t>{'P', 'K', 3, 4, 0, 0}},
        {"truncated", std::vector<uint8_t>(packed.begin(),
                                           packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2))},
        {"empty", std::vector<uint8_t>{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The orchestrator, the setup controller and the API object each carry state from one
        // start to the next. With any of it left over, a case might be treated as a repeated
        // start.
        VelnoraCoreSyncApi::resetSharedForTesting();
        SetupController::resetSharedForTesting();
        VelnoraCoreApi::resetSharedForTesting();
        // Comes after the reset, because the source is set on the current orchestrator and a new
        // one would not have it.
        answerDataCapture(c.package);
        // CoreApi::initialize takes no mode, so the mode has to be stored before the start.
        VelnoraCoreApi::shared()->setCurrentMode(OperationMode::DataCapture);
        restartLog();
        CoreApi::initialize(callback("host"));
        // The engine starts in mode 1 with id -1: falling back drops the capture id as well as the
        // package. The host hears of it through status 90, after the engine's start and before the
        // network set-up.
        EXPECT_EQ(calls(), (Lines{kSession, "fetch package 4242", "store open wiped",
                                  "setup 1 1 -1 - - 0.000000", "host onStatusUpdate 90", "network setup"}));
        // The fallback counts as a completed start and not as a failure.
        EXPECT_TRUE(CoreApi::hasInit());
    }
}

TEST_F(VelnoraCoreSyncApiSetUpTest, ADataCaptureIdBeyondTheEnginesRangeStartsPositioning) {
    // This is 4294967296, one more than 32 unsigned bits can hold; cut to 32 bits it would become
    // 0. The 1 is made 64 bits wide before the shift, since shifting a 32-bit value that far is
    // undefined.
    const int64_t beyond = int64_t{1} << 32;
    DeveloperSettings::shared()->setDataCaptureIDValue(beyond);
    // The package itself is good, so the id is the one reason left for the fallback.
    answerDataCapture(gzip(std::vector<uint8_t>(10, 'x')));
    setUp(OperationMode::DataCapture);
    // The source is still asked, with the full id. The range matters when the engine is started,
    // which then gets mode 1 and id -1.
    EXPECT_EQ(calls(), (Lines{kSession, "fetch package " + std::to_string(beyond), "store open wiped",
                              "setup 1 1 -1 - - 0.000000", "network setup", "finished set up"}));
}

TEST_F(VelnoraCoreSyncApiSetUpTest, WithoutAPackageSourceDataCaptureStartsPositioning) {
    // A null source is accepted and leaves nobody to ask, so the expected log has no "fetch
    // package" line.
    api()->setDataCapturePackageSource(nullptr);
    setUp(OperationMode::DataCapture);
    EXPECT_EQ(calls(), (Lines{kSession, "store open wiped", "setup 1 1 -1 - - 0.000000", "network setup",
                              "finished set up"}));
}

// The shared network client fetches the package from a loopback server standing in for the
// positioning-data server.
TEST_F(VelnoraCoreSyncApiSetUpTest, TheNetworkClientFetchesThePackageByDefault) {
    std::vector<uint8_t> recording(70000);
    for (size_t i = 0; i < recording.size(); ++i) recording[i] = static_cast<uint8_t>(i * 13 % 251);
    const std::vector<uint8_t> packed = gzip(recording);
    // A case is what the server replies and the lines expected between the store's opening and the
    // network set-up. serving is false for the case in which nothing listens.
    struct Case {
        std::string name;
        int status;
        std::vector<uint8_t> body;
        Lines engine;
        bool serving = true;
    };
    // Shared by the three failing cases: the engine starts in positioning and the host is told
    // through status 90.
    const std::vector<std::string> fallback{"setup 1 1 -1 - - 0.000000", "host onStatusUpdate 90"};
    // The failed reply carries the good package in its body, so it is the status 500 that makes it
    // unusable and not the bytes.
    const Case cases[] = {
        {"a gzip package", 200, packed, {"setup 1 4 4242 70000 - 0.000000"}},
        {"not gzip", 200, {'P', 'K', 3, 4, 0, 0}, fallback},
        {"a failed reply", 500, packed, fallback},
        {"no server answering", 200, packed, fallback, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LoopbackServer server;
        std::vector<std::string> targets;
        // The handler runs on the server's side and refers to targets and c, so the server must be
        // stopped before either goes away.
        server.server().Post(kCapturePath, [&](const httplib::Request& request, httplib::Response& response) {
            targets.push_back(request.target);
            response.status = c.status;
            response.set_content(std::string(c.body.begin(), c.body.end()), "application/octet-stream");
        });
        server.start();
        // The roots below then name an address at which nothing answers, so the fetch fails at the
        // connection and not with a status.
        if (!c.serving) server.stop();
        VLServerRoots roots;
        roots.productionPositioningRoot = server.url("/");
        VLUrlManager::setServerRoots(roots);
        // Made after the roots are set: a client takes the roots in force when it is made.
        VLNetworkManager::setSharedForTesting(
            std::make_shared<VelnoraCpp::TestSupport::RecordingNetworkManager>(bridge_->log));
        // A fresh orchestrator also has no source set by a test, so it fetches through the shared
        // network client installed just above.
        VelnoraCoreSyncApi::resetSharedForTesting();
        SetupController::resetSharedForTesting();
        VelnoraCoreApi::resetSharedForTesting();
        VelnoraCoreApi::shared()->setCurrentMode(OperationMode::DataCapture);
        restartLog();
        CoreApi::initialize(callback("host"));
        // Stopped before targets is read, so that no handler can still be adding to it.
        server.stop();
        // There is no "fetch package" line here, because that one is written by the tests' own
        // source. The request shows in targets instead.
        Lines expected{kSession, "store open wiped"};
        expected.insert(expected.end(), c.engine.begin(), c.engine.end());
        expected.push_back("network setup");
        EXPECT_EQ(calls(), expected);
        // Exactly one request with the id in its query, in the failed cases too: neither the
        // status 500 nor the unusable body leads to a second try.
        EXPECT_EQ(targets, c.serving
                               ? std::vector<std::string>{std::string(kCapturePath) + "?DataCaptureId=4242"}
                               : std::vector<std::string>{});
        // The successful case is the one with a single engine line; the fallback has two, the
        // second being the host's status.
        if (c.engine.size() == 1) {
            EXPECT_TRUE(bridge_->setupPackage() && *bridge_->setupPackage() == recording);
        }
    }
    // The roots are shared by the whole process, so they are put back for the tests that follow.
    VLUrlManager::resetServerRootsForTesting();
}

// A tool's map-data store: one fixed property description, nothing else.
class FixedMapDataStore final : public BridgeVelnoraCoreSyncApiMapData {
  public:
    std::optional<std::vector<std::string>> jsonDataForPropertyInfos() override { return std::nullopt; }
    // A text the SDK's own store would not give, so the test can tell from the answer which store
    // the bridge is reading.
    std::optional<std::string> jsonDataForPropertyInfo(int64_t) override { return "tool's store"; }
    std::shared_ptr<VLObjectDataMap> objectDataMapForPropertyData(int64_t) override { return nullptr; }
    std::shared_ptr<VLObjectDataMap> objectDataMapForBuildingData(int64_t) override { return nullptr; }
    int64_t propertyVersion(int64_t) override { return -1; }
    int64_t buildingVersion(int64_t) override { return -1; }
    bool isPropertyDownloaded(int64_t) override { return false; }
    bool downloadPropertyInfoSync() override { return false; }
    void downloadPropertyData(int64_t, std::function<void(double)>,
                              std::function<void()> completed) override {
        // Completes at once and reports no progress, so a caller waiting for the download is not
        // left waiting.
        completed();
    }
};

// A tool's notification receiver, which drops every post.
class SilentNotifications final : public BridgeVLCoreNotificationManager {
  public:
    void postNotificationWithInfo(int64_t, std::optional<NotificationUserInfo>) override {}
    void postNotification(int64_t) override {}
};

// Two halves: with nothing installed the set-up puts in the SDK's own objects, and with a tool's
// objects already in place it leaves them alone.
TEST_F(VelnoraCoreSyncApiSetUpTest, TheSetUpInstallsTheSdksSeamsAndKeepsThoseAToolSet) {
    setUp(OperationMode::Positioning);
    // The bridge reads the SDK's store, which the set-up opened.
    storeAProperty();
    // The "{}" is the description that storeAProperty saved, which shows that the bridge reaches
    // the store the set-up opened.
    EXPECT_EQ(BridgeVelnoraCoreSyncApi::shared()->jsonDataForPropertyInfo(kStoredProperty), "{}");
    EXPECT_NE(
        std::dynamic_pointer_cast<VLCoreNotificationManager>(BridgeVLCoreNotificationManager::installed()),
        nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<BridgeSearchEntityContent>(VLSearchEntityContent::installed()),
              nullptr);
    // The content manager and store take what the network client downloads, and answer the bridge.
    EXPECT_NE(std::dynamic_pointer_cast<CMSNetworkContent>(VLNetworkContentDelegate::installed()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<const BridgeCMSManager>(VLBridgeContent::installed()), nullptr);
    EXPECT_NE(BridgeCMSManagerSearch::installed(), nullptr);
    EXPECT_NE(BridgeCMSManagerMapData::installed(), nullptr);
    // The request bodies take the engine's mode from the bridge and the stored versions from the store.
    const auto sources =
        std::dynamic_pointer_cast<VLCoreRequestSources>(VLNetworkRequestSources::installed());
    // Also covers the case of a different type, for which the cast gives null; the lines below
    // read through the pointer.
    ASSERT_NE(sources, nullptr);
    // The set-up ran in Positioning, which the engine's setup line shows as 1. The 4 is therefore
    // the bridge's answer and not the mode passed to the set-up.
    EXPECT_EQ(sources->sdkMode(), 4);
    EXPECT_EQ(sources->propertyVersion(kStoredProperty),
              VLCoreDataController::shared().getPropertyVersion(kStoredProperty).first);
    // A property that is not in the store has no version at all, which is not the same as a
    // version of 0 or -1.
    EXPECT_EQ(sources->propertyVersion(kStoredProperty + 1), std::nullopt);
    // Before the bridge has a position to give, there is no current point.
    EXPECT_EQ(sources->currentMercator(), std::nullopt);
    // Both fractions, .75 and .125, are exact in binary, which suits the exact comparison below.
    const double x = -8236457.75;
    const double y = 4970241.125;
    // The bridge hands out positions with transformed coordinates. The test feeds in the
    // transformed values and expects the plain ones back, so the sources must undo the transform.
    bridge_->answerEncryptedPosition(
        VLPosition::initWithZone_loc(VLZone::initWithPropertyId_buildingId_floorId(3, 30, 300),
                                     VLMercator::initWithX_y_z(VLPositionCopyTransform::transformedX(x),
                                                               VLPositionCopyTransform::transformedY(y), 0)));
    EXPECT_EQ(sources->currentMercator(), std::make_pair(x, y));
    EXPECT_EQ(sources->licenceId(), std::nullopt);

    // What a tool installed before the set-up stays.
    resetSeams();
    const auto store = std::make_shared<FixedMapDataStore>();
    BridgeVelnoraCoreSyncApi::shared()->setMapDataStore(store);
    const auto notifications = std::make_shared<SilentNotifications>();
    BridgeVLCoreNotificationManager::install(notifications);
    const auto toolSources = std::make_shared<VLCoreRequestSources>();
    VLNetworkRequestSources::install(toolSources);
    // The same type as the SDK would install, so a type check could not tell them apart. The
    // checks below compare pointers for that reason.
    const auto toolContent = std::make_shared<CMSNetworkContent>();
    VLNetworkContentDelegate::install(toolContent);
    const auto toolBridgeContent = std::make_shared<BridgeCMSManager>();
    VLBridgeContent::install(toolBridgeContent);
    // A new orchestrator, so that this set-up runs like a first one and meets the tool's objects
    // already installed.
    VelnoraCoreSyncApi::resetSharedForTesting();
    setUp(OperationMode::Positioning);
    EXPECT_EQ(BridgeVelnoraCoreSyncApi::shared()->jsonDataForPropertyInfo(kStoredProperty), "tool's store");
    EXPECT_EQ(BridgeVLCoreNotificationManager::installed(), notifications);
    EXPECT_EQ(VLNetworkRequestSources::installed(), toolSources);
    EXPECT_EQ(VLNetworkContentDelegate::installed(), toolContent);
    EXPECT_EQ(VLBridgeContent::installed(), toolBridgeContent);
}

TEST_F(VelnoraCoreSyncApiSetUpTest, AfterTheSetUpABuildingsDownloadedContentIsSavedInTheContentStore) {
    // The content store is shared by the process. It is dropped here and again at the end, so no
    // records carry over in either direction.
    CMSCoreDataStack::resetSharedForTesting();
    setUp(OperationMode::Positioning);
    // A cut-down server reply: building 30 of property 3 with one shop on floor 300 and the sync
    // id "s7", which is looked up again below.
    const auto reply = VelnoraCpp::TestSupport::decodeReply<EntitiesResponse>(
        R"({"syncId":"s7","imageBaseUrl":"u","info":{"entityId":30,"buildingId":30,"floorId":0,)"
        R"("holidayOpeningHours":[],"propertyId":3,"longName":{"en":"Mall"}},)"
        R"("entities":[{"entityId":7,"buildingId":30,"floorId":300,"propertyId":3,)"
        R"("holidayOpeningHours":[],"longName":{"en":"Shop"}}]})");
    // Starts without a value, so a completion that never ran can be told from one that reported
    // false.
    std::optional<bool> saved;
    // Goes in through the network client, so the save works only if the set-up has connected the
    // client to the content manager. The completion refers to a local variable and must have run
    // by the next line.
    network_->saveBuildingEntitiesInDB(3, 30, reply, [&saved](bool ok) { saved = ok; });
    EXPECT_EQ(saved, true);
    // Reads the record back from the content store by property and building, so the test does not
    // rely on the reported success alone.
    const auto record = CMSBuildingDataManager::shared()->fetchSyncId(3, 30);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->syncId, "s7");
    CMSCoreDataStack::resetSharedForTesting();
}

class CoreApiStartTest : public StartupFixture {
  protected:
    // Starts, fails and starts again, as a host retrying a start-up; the standard output of all three.
    std::string startTwice() {
        ::testing::internal::CaptureStdout();
        CoreApi::initialize(callback("host"));
        // Without this failure the second start would be refused as a repeat and would never reach
        // the point where a warning could be given again. Two real starts are what make a count of
        // one meaningful.
        api()->onSDKFailureInternal(EnumSdkError::networkError);
        CoreApi::initialize(callback("retry"));
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(CoreApiStartTest, TheFirstInitializeSetsUpInThePreferredLanguageAndARepeatAnswersNoError) {
    // The first entry decides and its region is ignored: "fr-CA" gives French, seen as the 2 in
    // the setup line, though English is listed as well.
    UserDefaults::standard().set("AppleLanguages",
                                 UserDefaults::Value(std::vector<std::string>{"fr-CA", "en"}));
    EXPECT_EQ(CoreApi::SetupManager(), CoreApi::SetupManager());
    EXPECT_FALSE(CoreApi::hasInit());
    CoreApi::initialize(callback("first"));
    EXPECT_TRUE(CoreApi::hasInit());
    EXPECT_EQ(calls(), (Lines{kSession, "store open wiped", "setup 2 1 -1 - - 0.000000", "network setup"}));

    restartLog();
    CoreApi::initialize(callback("second"));
    // A repeated start reports error 0, no error, and sets nothing up: no session, store or engine
    // line follows. It does replace the callback, as the next steps show.
    EXPECT_EQ(calls(), (Lines{"second onFailure 0"}));

    // Later engine events reach only the latest callback.
    restartLog();
    api()->onSDKStatusUpdateInternal(EnumSdkUpdate::fetchingPropertyList);
    CoreApi::SetupManager()->setStatusMessage(4);
    api()->onSDKSuccessInternal();
    // A reported success does two things in order: the host hears onSuccess, and then the location
    // services are started.
    EXPECT_EQ(calls(), (Lines{"second onStatusUpdate 19", "second onStatusMessage 4", "second onSuccess",
                              "startLocationServices"}));
}

TEST_F(CoreApiStartTest, AReportedStartFailureStartsNothingAndLetsTheHostStartAgain) {
    CoreApi::initialize(callback("host"));
    restartLog();
    api()->onSDKFailureInternal(EnumSdkError::networkError);
    // The host gets error 2 and nothing else happens; in particular there is no
    // "startLocationServices" line, which a success would add.
    EXPECT_EQ(calls(), (Lines{"host onFailure 2"}));

    restartLog();
    // The failure cleared the started state, so this runs the whole set-up again rather than
    // answering error 0.
    CoreApi::initialize(callback("retry"));
    EXPECT_EQ(calls(), (Lines{kSession, "store open wiped", "setup 1 1 -1 - - 0.000000", "network setup"}));

    // Once the engine has started, a further start is refused again.
    api()->onSDKSuccessInternal();
    restartLog();
    CoreApi::initialize(callback("late"));
    EXPECT_EQ(calls(), (Lines{"late onFailure 0"}));
}

TEST_F(CoreApiStartTest, AStartWithoutALicenceKeyWarnsOnceAndOneWithAKeyNever) {
    const std::string warning = "No licence key is set: the information key \"VLLicenceId\" is missing";
    // One warning over two full starts, so the second start has to remember that it was already
    // given.
    EXPECT_EQ(VelnoraCpp::TestSupport::countOf(startTwice(), warning), 1U);

    VelnoraCpp::TestSupport::ScratchFolder app{"velnora-start-key"};
    // The resource folder is a setting of the whole process; the old value is kept to be put back
    // at the end.
    const std::string resources = PlatformResources::resourceDirectory();
    PlatformResources::setResourceDirectory(app.string());
    // The stream is a temporary and closes at the end of this statement, so the file is fully
    // written before the next start reads it.
    std::ofstream(std::filesystem::path(app.string()) / "Info.json") << R"({"VLLicenceId": "host-key-7"})";
    // With the old controller a count of zero might only mean that the warning had been given
    // already.
    SetupController::resetSharedForTesting();
    // The last start is still in force in the orchestrator, so a failure is reported to let the
    // next one run. The fresh controller has no callback yet, and the report goes nowhere.
    api()->onSDKFailureInternal(EnumSdkError::networkError);
    EXPECT_EQ(VelnoraCpp::TestSupport::countOf(startTwice(), warning), 0U);
    PlatformResources::setResourceDirectory(resources);
}

// The files' folder is the host's stated choice: a start-up without one warns once, naming the working
// folder the files go under; one with a root set never.
TEST_F(CoreApiStartTest, AStartWithoutASandboxRootWarnsOnceAndOneWithARootNever) {
    // The text stops before the folder's path, which differs from run to run and is checked
    // separately.
    const std::string warning =
        "No sandbox root is set (PlatformSandbox::setRoot): the SDK keeps its files in";
    PlatformSandbox::reset();
    // Without a root the SDK's folders go in the working folder: a scratch one, so none is left behind.
    const std::filesystem::path working = std::filesystem::current_path();
    VelnoraCpp::TestSupport::ScratchFolder scratch{"velnora-start-cwd"};
    // The working folder belongs to the whole process and must be put back before scratch goes out
    // of scope.
    std::filesystem::current_path(scratch.path());
    const std::string unset = startTwice();
    EXPECT_EQ(VelnoraCpp::TestSupport::countOf(unset, warning), 1U);
    // Checked while the scratch folder is still the working folder, since current_path() would
    // name another one after the next line.
    EXPECT_NE(unset.find(std::filesystem::current_path().string()), std::string::npos);
    std::filesystem::current_path(working);

    VelnoraCpp::TestSupport::ScratchFolder root{"velnora-start-root"};
    PlatformSandbox::setRoot(root.string());
    // A fresh controller, so that the zero below comes from the root being set and not from a
    // warning already given.
    SetupController::resetSharedForTesting();
    api()->onSDKFailureInternal(EnumSdkError::networkError);
    EXPECT_EQ(VelnoraCpp::TestSupport::countOf(startTwice(), warning), 0U);
    PlatformSandbox::reset();
}

TEST_F(CoreApiStartTest, RelaysWithoutACallbackAreDropped) {
    // The relays are called on the controller before a start has handed it a callback. Each must
    // do nothing, and the success must not start the location services either.
    CoreApi::SetupManager()->handleSuccess();
    CoreApi::SetupManager()->handleFailure(EnumSdkError::networkError);
    CoreApi::SetupManager()->handleStatusUpdate(EnumSdkUpdate::fetchingPropertyList);
    CoreApi::SetupManager()->setStatusMessage(1);
    EXPECT_TRUE(calls().empty());
    // A relayed success alone does not count as a start; hasInit turns true through initialize.
    EXPECT_FALSE(CoreApi::hasInit());
}

}  // namespace
}  // namespace Velnora
