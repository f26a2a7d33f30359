// What the set-up has done at the two points a caller can see from inside it: when the engine is started
// through the bridge, and when the host's `finished` runs; the map-data version check when the SDK has no
// bundle of its own to read the version from; and the engine's data pulls through the bridge's way up
// that the set-up wires to the SDK's store.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/support/BridgeVelnoraCoreSyncApiMapData.h"
#include "platform/PlatformBundle.h"
#include "sdk/platform-services/VLActivityManager.h"
#include "tests/sdk/api/core/StartupFixture.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::StartupFixture;
using Lines = std::vector<std::string>;

class VelnoraCoreSyncApiStartOrderTest : public StartupFixture {
  protected:
    void SetUp() override {
        StartupFixture::SetUp();
        frameworkDatabaseVersion("3");
        // The store line the fixture writes, then what the orchestrator shows while the engine starts.
        const auto storeLine = bridge_->onSetup;
        bridge_->onSetup = [this, storeLine] {
            storeLine();
            bridge_->log.add("during engine start: " + state());
        };
    }
    // The set-up's visible state: initialised, the Bluetooth recheck timer, the "initialize" activity.
    std::string state() {
        return std::string(api()->hasInit() ? "set up" : "not set up") +
               (api()->bleDeviceManager().isRecheckTimerRunning() ? ", ble timer" : ", no ble timer") +
               (VLActivityManager::shared().isAnimating() ? ", busy" : ", idle");
    }
    void setUpRecordingState(OperationMode mode) {
        api()->setUp(VLLanguageType::english, mode, [this] { bridge_->log.add("finished: " + state()); });
    }
};

TEST_F(VelnoraCoreSyncApiStartOrderTest, TheEngineStartsBeforeTheTimersAndFinishedSeesTheWholeSetUp) {
    struct Case {
        OperationMode mode;
        std::string setupLine;
    };
    // Data capture without a package source starts positioning.
    const Case cases[] = {
        {OperationMode::Positioning, "setup 1 1 -1 - - 0.000000"},
        {OperationMode::Calibration, "setup 1 2 -1 - - 0.000000"},
        {OperationMode::LocationSimulator, "setup 1 5 -1 - - 1.000000"},
        {OperationMode::DataCapture, "setup 1 1 -1 - - 0.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setupLine);
        VelnoraCoreSyncApi::resetSharedForTesting();
        VLActivityManager::resetForTesting();
        api()->setDataCapturePackageSource(nullptr);
        restartLog();
        setUpRecordingState(c.mode);
        // The scripted bridge runs its hook as the set-up call arrives, then writes the call's line.
        EXPECT_EQ(calls(),
                  (Lines{kSession, "store open wiped", "during engine start: not set up, no ble timer, busy",
                         c.setupLine, "network setup", "finished: set up, ble timer, idle"}));
    }
}

TEST_F(VelnoraCoreSyncApiStartOrderTest, WithoutTheSdksBundleTheVersionIsTheEmptyText) {
    struct Case {
        std::string name;
        std::optional<std::string> stored;
        std::string storeLine;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, "store open kept"},
        {"the empty text stored", "", "store open kept"},
        {"a version stored", "3", "store open wiped"},
    };
    PlatformBundle::setFrameworkBundlePath((framework_ / "missing").string());
    ASSERT_EQ(PlatformBundle::frameworkBundle(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelnoraCoreSyncApi::resetSharedForTesting();
        UserDefaults::standard().reset();
        if (c.stored) api()->setDatabaseVersionOnClient(*c.stored);
        storeAProperty();
        restartLog();
        setUp(OperationMode::Positioning);
        ASSERT_GE(calls().size(), 2u);
        EXPECT_EQ(calls().at(1), c.storeLine);
        // Equal texts record nothing; a differing one is replaced by the empty text.
        EXPECT_EQ(storedDatabaseVersion(), c.stored ? std::optional<std::string>("") : std::nullopt);
    }
}

// The engine tells "nothing stored" (an empty map, version -1) from a missing store (no map).
TEST_F(VelnoraCoreSyncApiStartOrderTest, AfterTheSetUpDataNeverStoredIsAnEmptyMapAndVersionMinusOne) {
    setUp(OperationMode::Positioning);
    storeAProperty();  // its information row only, which is none of its data files
    const auto bridge = BridgeVelnoraCoreSyncApiMapData::installed();
    ASSERT_NE(bridge, nullptr);
    for (const int64_t id : {kStoredProperty, int64_t{6}, int64_t{1}, int64_t{0}, int64_t{-1}}) {
        SCOPED_TRACE(id);
        const auto property = bridge->objectDataMapForPropertyData(id);
        ASSERT_NE(property, nullptr);
        EXPECT_TRUE(property->getDataMap().empty());
        EXPECT_EQ(bridge->propertyVersion(id), -1);
        const auto building = bridge->objectDataMapForBuildingData(id);
        ASSERT_NE(building, nullptr);
        EXPECT_TRUE(building->getDataMap().empty());
        EXPECT_EQ(bridge->buildingVersion(id), -1);
        EXPECT_EQ(bridge->jsonDataForPropertyInfo(id).has_value(), id == kStoredProperty);
    }
}

}  // namespace
}  // namespace Velnora
