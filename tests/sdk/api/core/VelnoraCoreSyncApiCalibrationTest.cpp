// The orchestrator's calibration and analytics-session operations against the real bridge and engine, and
// the re-sending of the stored packages against a loopback upload server.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLPosition.h"
#include "bridge/data/VLZone.h"
#include "bridge/tag/VLTag.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/core/Current.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataCal.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/EngineClock.h"
#include "platform/PlatformDevice.h"
#include "platform/PlatformResources.h"
#include "sdk/analytics/VelnoraAnalyticsManager.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/store/VLCoreDataController.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/support/BridgeObjectSetUp.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/MapDataTestDoubles.h"
#include "tests/support/RecordingBridgeServices.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;
using VelnoraCpp::Current;

// A fresh orchestrator in front of a real bridge in the sandbox, and a main bundle whose information
// dictionary a test writes (`writeInfo`); the resource directory is restored afterwards.
class VelnoraCoreSyncApiCalibrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The shared orchestrator is dropped before the bridge is installed, so the first `api()`
        // call of a test cannot hand back one left by an earlier test.
        VelnoraCoreSyncApi::resetSharedForTesting();
        VLVelnoraLib::setSharedInstanceForTesting(bridge_);
        // Read before the directory is replaced below; read afterwards, it would give the
        // sandbox's bundle and `TearDown` would have nothing to restore.
        previousResources_ = PlatformResources::resourceDirectory();
        fs::create_directories(bundle_);
        PlatformResources::setResourceDirectory(bundle_.string());
    }
    void TearDown() override {
        // `TearDown` runs before the fixture's members are destroyed, so the sandbox folder and
        // `bridge_` still exist while the process-wide settings let go of them.
        PlatformResources::setResourceDirectory(previousResources_);
        VLVelnoraLib::setSharedInstanceForTesting(nullptr);
        VelnoraCoreSyncApi::resetSharedForTesting();
    }

    // The main bundle's "Info.json" with `json` as its text; none for nothing.
    void writeInfo(const std::optional<std::string>& json) const {
        // Removing first lets `std::nullopt` mean no file at all, even when an earlier call wrote
        // one. Removing a file that does not exist is not an error, so the first call of a test
        // works too.
        fs::remove(bundle_ / "Info.json");
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the next call reads it.
        if (json) std::ofstream(bundle_ / "Info.json") << *json;
    }

    static VelnoraCoreSyncApi& api() { return *VelnoraCoreSyncApi::shared(); }

    VelnoraCpp::TestSupport::BridgeSandbox sandbox_{"velnora-orchestrator-calibration"};
    VelnoraCpp::TestSupport::ScopedBridgeServices services_;
    VelnoraCpp::TestSupport::ScopedMapData mapData_;
    const std::shared_ptr<VLVelnoraLib> bridge_ = std::make_shared<VLVelnoraLib>();
    // Members are initialised in the order they are declared, so `sandbox_` must stay above this
    // line, which asks it for its root.
    const fs::path bundle_ = sandbox_.root() / "MainBundle";
    std::string previousResources_;
};

TEST_F(VelnoraCoreSyncApiCalibrationTest, TheAppVersionJoinsShortAndBuildVersionsOrIsEmpty) {
    struct Case {
        const char* what;
        std::optional<std::string> info;
        const char* version;
    };
    // Both parts must be there and be texts: "2.4" and "17" give "2.4.17", while "1.0" alone gives
    // the empty text and not "1.0". The number 2 is not turned into a text either, so it counts as
    // missing.
    const Case cases[] = {
        {"both versions", R"({"CFBundleShortVersionString": "2.4", "CFBundleVersion": "17"})", "2.4.17"},
        {"no build version", R"({"CFBundleShortVersionString": "1.0"})", ""},
        {"no short version", R"({"CFBundleVersion": "17"})", ""},
        {"a short version that is not a text",
         R"({"CFBundleShortVersionString": 2, "CFBundleVersion": "17"})", ""},
        {"no information dictionary", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same orchestrator answers every case, so the version has to be read anew on each
        // call; one kept from the first case would fail the second.
        writeInfo(c.info);
        EXPECT_EQ(api().getAppVersion(), c.version);
    }
}

TEST_F(VelnoraCoreSyncApiCalibrationTest, TheDefaultSessionTellsTheEngineTheBundleVersionAndDeviceModel) {
    VelnoraCpp::TestSupport::setUpBridge(*bridge_, VLVelnoraLib::kModePositioning);
    PlatformDevice::current().setModelName("iPhone15,2");
    writeInfo(R"({"CFBundleIdentifier": "com.example.host", "CFBundleShortVersionString": "2.4",
                  "CFBundleVersion": "17"})");
    // The call takes no arguments: the name and version come from the information dictionary and
    // the model from the device. The checks read the engine's own values, so they cover the whole
    // way from the orchestrator through the bridge.
    api().setDefaultAnalyticsSession();
    EXPECT_EQ(Current::app_name.get(), "com.example.host");
    EXPECT_EQ(Current::app_version.get(), "2.4.17");
    EXPECT_EQ(Current::model.get(), "iPhone15,2");

    // Without a bundle identifier the application's name is the empty text.
    writeInfo(R"({"CFBundleShortVersionString": "2.4"})");
    // The second session must overwrite the first. The short version "2.4" without a build version
    // gives an empty version, and neither "com.example.host" nor "2.4.17" may stay behind.
    api().setDefaultAnalyticsSession();
    EXPECT_EQ(Current::app_name.get(), "");
    EXPECT_EQ(Current::app_version.get(), "");

    api().setAnalyticsSession(AnalyticsSessionInfo("Host", "9.1", "Model X", "ignored@example.org", "0"));
    EXPECT_EQ(Current::app_name.get(), "Host");
    EXPECT_EQ(Current::model.get(), "Model X");
    api().setAnalyticsEmail("surveyor@example.org");
    EXPECT_EQ(Current::email.get(), "surveyor@example.org");
}

TEST_F(VelnoraCoreSyncApiCalibrationTest, ACalibrationSessionStartsForTheZoneOfTheTagsPosition) {
    VelnoraCpp::TestSupport::setUpBridge(*bridge_, VLVelnoraLib::kModeCalibration);
    // Property 6 with building 9, whose calibration data the engine holds.
    VelnoraCpp::MapDataManager& mapData = *VelnoraCpp::MapDataManager::getInstance();
    mapData.putPropertyInfo(6, VelnoraCpp::TestSupport::readPropertyInfo(
                                   VelnoraCpp::TestSupport::propertyDescriptionJson(6, {{9, {}}})));
    auto building = std::make_shared<VelnoraCpp::BuildingData>(9, 1);
    // The calibration data takes its building as a raw pointer, so the building is made first and
    // given the data afterwards. An empty table is enough for a session to start.
    building->setCalibration(std::make_shared<VelnoraCpp::BuildingDataCal>(
        building.get(), VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>()));
    mapData.putBuildingData(9, building);
    const auto zone = VLZone::initWithPropertyId_buildingId_floorId(6, 9, 90);
    // The positions differ only in x and share the zone of building 9, the building stored above.
    const auto at = [&](double x) {
        return VLPosition::initWithZone_loc_accuracy_mercatorAccuracy_timestamp(
            zone, VLMercator::initWithX_y_z(x, 2.0, 0.0), 0.0, 0.0, 10.0);
    };

    // A missing tag and a tag without a position are both refused, as neither gives a zone. This
    // is checked before the successful start, while a listening sensor could only come from a
    // refused call.
    EXPECT_FALSE(api().startCalibration(nullptr));
    EXPECT_FALSE(api().startCalibration(VLTag::initWithName_tagId_position("Nowhere", 1, nullptr)));
    EXPECT_FALSE(bridge_->shared()->sensor->isListening());

    ASSERT_TRUE(api().startCalibration(VLTag::initWithName_tagId_position("Entrance", 2, at(1.0))));
    // The start may leave work on the engine's queues, so the sensor is looked at only once they
    // are idle.
    VelnoraCpp::EngineClock::waitUntilIdle();
    EXPECT_TRUE(bridge_->shared()->sensor->isListening());
    api().setGroundTruth({at(1.0), at(3.0)});
    // One event for each position handed over, two here.
    EXPECT_EQ(bridge_->groundTruthEvents.size(), 2u);
    api().addDescription("north wing");
    api().stopCalibration();
    // Nothing is waited for here, so the sensor must have stopped by the time `stopCalibration`
    // returns.
    EXPECT_FALSE(bridge_->shared()->sensor->isListening());
    api().clearCalibrationMode();
}

TEST_F(VelnoraCoreSyncApiCalibrationTest, OutsideCalibrationModeNoRecordingStarts) {
    VelnoraCpp::TestSupport::setUpBridge(*bridge_, VLVelnoraLib::kModePositioning);
    const auto zone = VLZone::initWithPropertyId_buildingId_floorId(6, 9, 90);
    const auto position = VLPosition::initWithZone_loc_accuracy_mercatorAccuracy_timestamp(
        zone, VLMercator::initWithX_y_z(1.0, 2.0, 0.0), 0.0, 0.0, 10.0);
    // Unlike the tags refused in the test above, this one has a position with a zone, so the
    // refusal is not for want of one.
    EXPECT_FALSE(api().startCalibration(VLTag::initWithName_tagId_position("Entrance", 2, position)));
    EXPECT_FALSE(bridge_->shared()->sensor->isListening());
}

TEST(VelnoraCoreSyncApiRepost, RepostingStartsTheUploaderAndReturnsBeforeTheUploadEnds) {
    // This test has no fixture, so it resets the shared objects itself, at both ends. The sandbox
    // is declared first and therefore outlives everything that uses its folder.
    VelnoraCpp::TestSupport::BridgeSandbox sandbox("velnora-orchestrator-repost");
    VelnoraCoreSyncApi::resetSharedForTesting();
    VelnoraAnalyticsManager::resetSharedForTesting();
    VLCoreDataController::resetForTesting();
    VLCoreDataController& store = VLCoreDataController::shared();
    store.initCoreData();
    ASSERT_TRUE(store.isOpen());
    const std::string folder = VelnoraAnalyticsManager::analyticsFolder();
    fs::create_directories(folder);
    const std::string path = folder + "/Analytics_survey";
    std::ofstream(path, std::ios::binary) << "survey package";
    store.saveAnalyticsPackageInternal(path, 6, static_cast<int32_t>(VelnoraAnalyticsManager::kDataCapture));

    // Declared before the server so that it is destroyed after it: the handler keeps a reference
    // to the gate.
    VelnoraCpp::TestSupport::Gate answer;
    test::LoopbackServer server;
    server.server().Post(".*", [&answer](const httplib::Request&, httplib::Response& response) {
        // Holding the answer keeps the upload unfinished for as long as the test needs, without
        // relying on timing.
        answer.wait();
        response.status = 201;
    });
    server.start();
    VLServerRoots roots;
    roots.productionCalibrationRoot = server.url("/");
    VLUrlManager::setServerRoots(roots);

    // If this call waited for the upload, it would be held up by the closed gate, which is opened
    // only further down.
    VelnoraCoreSyncApi::shared()->repostAnalyticsPackages();
    EXPECT_TRUE(VelnoraAnalyticsManager::shared()->isPosting());  // the upload has not been answered yet
    answer.open();
    EXPECT_TRUE(
        VelnoraCpp::TestSupport::waitUntil([] { return !VelnoraAnalyticsManager::shared()->isPosting(); }));
    const auto listed = VelnoraCoreSyncApi::shared()->fetchAnalyticsPackages();
    // The package is still listed after its upload, now with status 1. The size is asserted
    // because the next line reads the first entry.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(std::get<int64_t>(listed[0].at("status")), 1);

    // By now posting has ended, so the server and the shared objects can be taken down with no
    // upload under way.
    server.stop();
    VLUrlManager::resetServerRootsForTesting();
    VLCoreDataController::resetForTesting();
    VelnoraAnalyticsManager::resetSharedForTesting();
    VelnoraCoreSyncApi::resetSharedForTesting();
}

}  // namespace
}  // namespace Velnora
