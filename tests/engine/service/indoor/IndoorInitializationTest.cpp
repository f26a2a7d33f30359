// The indoor controller's initialisation task: which events replace the filter service, what an
// accepted one changes (the service's floor, the hub's configuration, the injection pause, the service
// manager), and what a refusal by the hub or a service that cannot be built leaves behind. Acceptance is
// read from the real collaborators: the configurations the hub receives, the events the service manager
// hears, the running service's zone and the estimates of the new services.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/engine/service/indoor/IndoorControllerFixture.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp::TestSupport {
namespace {

class IndoorInitializationTest : public IndoorControllerFixture {};

TEST_F(IndoorInitializationTest, ConstructionHandsTheHubTheBuildingsConfigurationWithoutAFloor) {
    installBuilding();
    makeController();
    const std::vector<DataProcessingConfig> configs = config_.configs();
    ASSERT_EQ(configs.size(), 1U);
    EXPECT_EQ(configs[0].getPropertyId(), kProperty);
    EXPECT_EQ(configs[0].getBuildingId(), kBuilding);
    EXPECT_EQ(configs[0].getFloorId(), -1);
    EXPECT_EQ(controller_->getType(), "IndoorPositioningController:");
    EXPECT_EQ(controller_->getAlgorithmZone(), nullptr);
}

TEST_F(IndoorInitializationTest, TheConfigurationFollowsTheBuildingsSwitchesAndBeacons) {
    venue_ = standardVenue();
    // Peers on every platform: an iPhone listens to them, an Android phone advertises itself.
    installVenueBuildingPos(
        *venue_, kBuilding,
        [](PositioningProto::BuildingParams& params) {
            params.mutable_algorithmconfigparams()->set_processbleadhoc(
                PositioningProto::OS_PROCESSING_TYPE_ALL);
        },
        true);
    for (const int device : {1, 2}) {
        SCOPED_TRACE(device == 1 ? "Android" : "iOS");
        Current::device_type = device;
        const std::unique_ptr<DataProcessingConfig> peers =
            IndoorPositioningController::getDataProcessingConfig(kProperty, kBuilding, kFloor1);
        ASSERT_NE(peers, nullptr);
        EXPECT_EQ(peers->sourceAdvertiseBleAdHoc, device == 1);
        EXPECT_EQ(peers->sourceListenBleAdHoc, device == 2);
        EXPECT_EQ(peers->isProcessBleAdHoc(), device == 2);
    }
    const std::unique_ptr<DataProcessingConfig> config =
        IndoorPositioningController::getDataProcessingConfig(kProperty, kBuilding, kFloor1);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getFloorId(), kFloor1);
    // Always on indoors.
    EXPECT_TRUE(config->sourceWifiRss);
    EXPECT_TRUE(config->sourceBleRss);
    EXPECT_TRUE(config->sourceWifiConnectivity);
    EXPECT_TRUE(config->isProcessWifiConnectivity());
    EXPECT_TRUE(config->sourceGpsCellular);
    EXPECT_EQ(config->sourceGpsCellularInterval, 5000);
    EXPECT_TRUE(config->isProcessGpsCellular());
    EXPECT_TRUE(config->sourceSensors);
    EXPECT_TRUE(config->isProcessDeadReckoning());
    EXPECT_TRUE(config->isProcessBarometerLandmark());
    EXPECT_TRUE(config->isProcessIndoorOutdoor());
    // The radio switches in force once the building's parameters apply; the building has beacons and a
    // magnetic map.
    EXPECT_EQ(config->isSmoothWifiRss(), AlgorithmParams::runWifiRss());
    EXPECT_EQ(config->isProcessWifiRssLocation(), AlgorithmParams::runWifiRss());
    EXPECT_EQ(config->isSmoothBleRss(), AlgorithmParams::runBleRss());
    EXPECT_EQ(config->isProcessBleRssLocation(), AlgorithmParams::runBleRss());
    EXPECT_EQ(config->isProcessBeaconProximity(), AlgorithmParams::runBeaconProximity());
    EXPECT_EQ(config->isProcessMagFingerprinting(), AlgorithmParams::runMagField());
    EXPECT_EQ(config->bleProximityUUIDs, std::vector<std::string>{StandardVenue::kBeaconUuid});

    // Without the building's data: no beacons, no magnetic map, no UUID list.
    resetMapData();
    const std::unique_ptr<DataProcessingConfig> bare =
        IndoorPositioningController::getDataProcessingConfig(kProperty, kBuilding, -1);
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->isProcessBeaconProximity());
    EXPECT_FALSE(bare->isProcessMagFingerprinting());
    EXPECT_FALSE(bare->bleProximityUUIDs.has_value());
    EXPECT_TRUE(bare->sourceSensors);
}

TEST_F(IndoorInitializationTest, AnAcceptedInitialisationStartsAServiceOnItsFloorAndTellsTheServiceManager) {
    installBuilding();
    makeController();
    initialize(kFloor1, GPS);

    EXPECT_EQ(serviceFloor(), kFloor1);
    EXPECT_EQ(config_.floors(), (std::vector<int32_t>{-1, kFloor1}));
    const std::vector<AlgorithmInitializationEvent> told = init_.events();
    ASSERT_EQ(told.size(), 1U);
    EXPECT_EQ(told[0].zone.getFloorId(), kFloor1);
    EXPECT_EQ(told[0].source, GPS);
    // The new service initialised itself and its first estimate reached the blue dot through the
    // controller.
    EXPECT_TRUE(Current::algorithm_service_init.load());
    const std::shared_ptr<FusedPositionEstimate> estimate = fused_.lastEstimate();
    ASSERT_NE(estimate, nullptr);
    ASSERT_NE(estimate->getFusedPosition(), nullptr);
    EXPECT_EQ(estimate->getFusedPosition()->getFloorId(), kFloor1);
}

// The second of two initialisations, the first on floor 10 from `first`, the filter then initialised
// (or, with `serviceInit` false, reporting that it no longer is). Floor detection's re-placement of the
// filter on its own floor is accepted from the same source.
TEST_F(IndoorInitializationTest, TheSecondInitialisationIsAcceptedByTheRulesOfTheTask) {
    struct Case {
        const char* name;
        DataSources first;
        int secondFloor;
        DataSources second;
        bool serviceInit;
        bool accepted;
        const char* line;
        bool replacement = false;  // the second event asks to place the filter anew on its floor
    };
    const Case cases[] = {
        {"floor 0 is refused", GPS, 0, GPS, true, false, "onAlgorithmInitialization FAILED. (floor_id < 0)"},
        {"same floor and source", GPS, kFloor0, GPS, true, false,
         "onAlgorithmInitialization SKIPPED or FAILED.  "},
        {"barometer after barometer", BAROMETER, kFloor0, BAROMETER, true, false, "SKIPPED or FAILED"},
        {"user input after user input ties", USER_INPUT, kFloor0, USER_INPUT, true, true, "Resetting"},
        {"same floor, filter not initialised", GPS, kFloor0, GPS, false, true, "Resetting"},
        {"same floor and source, a re-placement", WIFI_RSS_POSITIONS, kFloor0, WIFI_RSS_POSITIONS, true, true,
         "Resetting", true},
        {"another floor", GPS, kFloor2, GPS, true, true, "Resetting"},
    };
    installBuilding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller_.reset();
        init_.clear();
        makeController();
        initialize(kFloor0, c.first);
        ASSERT_EQ(serviceFloor(), kFloor0);
        ASSERT_TRUE(Current::algorithm_service_init.load());
        const size_t estimates = fused_.estimateCount();
        Current::algorithm_service_init = c.serviceInit;

        testing::internal::CaptureStdout();
        AlgorithmInitializationEvent second = initEvent(c.secondFloor, c.second);
        second.replacement = c.replacement;
        controller_->onAlgorithmInitialization(second);
        settle();
        const std::string log = testing::internal::GetCapturedStdout();

        EXPECT_EQ(countOf(log, c.line), 1U);
        EXPECT_EQ(init_.count(), c.accepted ? 2U : 1U);
        EXPECT_EQ(config_.floors().back(), c.accepted ? c.secondFloor : kFloor0);
        EXPECT_EQ(serviceFloor(), c.accepted ? c.secondFloor : kFloor0);
        // Only a new service publishes a first estimate.
        EXPECT_EQ(fused_.estimateCount(), estimates + (c.accepted ? 1U : 0U));
    }
}

TEST_F(IndoorInitializationTest, TheSourcePausesParticleInjection) {
    struct Case {
        DataSources source;
        double pause_ms;
    };
    const Case cases[] = {
        {OUTDOOR_TO_INDOOR, AlgorithmParams::DELAY_PARTICLE_INJECTION_OUT_TO_INDOOR_MS.load()},
        {GPS, 0.0},
        {USER_INPUT, AlgorithmParams::DELAY_PARTICLE_INJECTION_ASSIST_POS_MS.load()},
        {BAROMETER, AlgorithmParams::DELAY_PARTICLE_INJECTION_BAROMETER_FLOOR_CHANGE_MS.load()},
        {BUILDING_TO_BUILDING, AlgorithmParams::DELAY_PARTICLE_INJECTION_BAROMETER_FLOOR_CHANGE_MS.load()},
    };
    installBuilding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        controller_.reset();
        AlgorithmParams::next_allowed_particle_injection_unix_time_ms = 0.0;
        makeController();
        initialize(kFloor0, c.source);
        ASSERT_EQ(serviceFloor(), kFloor0);
        const double expected = c.pause_ms > 0.0 ? now() + c.pause_ms : 0.0;
        EXPECT_DOUBLE_EQ(AlgorithmParams::next_allowed_particle_injection_unix_time_ms.load(), expected);
    }
}

TEST_F(IndoorInitializationTest, ARefusedConfigurationClearsTheInitFlagAndTheServiceManagerIsNotTold) {
    installBuilding();
    config_.script({true, false});
    // Let the new service finish its own initialisation before the hub answers, so that the flag the
    // controller clears is not set again behind it.
    config_.setBeforeAnswer([](bool answer) {
        if (!answer) flushFilterService();
    });
    makeController();
    testing::internal::CaptureStdout();
    initialize(kFloor0, GPS);
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(countOf(log, "onDataProcessingConfigChange FAILED"), 1U);
    EXPECT_FALSE(Current::algorithm_service_init.load());
    EXPECT_EQ(init_.count(), 0U);
    // The new service stays.
    EXPECT_EQ(serviceFloor(), kFloor0);

    // So the same initialisation again is accepted, and this time the hub takes it.
    initialize(kFloor0, GPS);
    EXPECT_EQ(config_.floors(), (std::vector<int32_t>{-1, kFloor0, kFloor0}));
    EXPECT_EQ(init_.count(), 1U);
}

TEST_F(IndoorInitializationTest, ARefusalIsRetriedEvenWhenTheNewServiceReportsItselfInitialisedLater) {
    installBuilding();
    config_.script({true, false});
    makeController();
    initialize(kFloor0, GPS);
    ASSERT_EQ(init_.count(), 0U);
    // The new service's own initialisation ended after the refusal and set the flag again.
    Current::algorithm_service_init = true;

    initialize(kFloor0, GPS);
    EXPECT_EQ(config_.floors(), (std::vector<int32_t>{-1, kFloor0, kFloor0}));
    EXPECT_EQ(init_.count(), 1U);
    // Accepted once: the same initialisation again is skipped.
    initialize(kFloor0, GPS);
    EXPECT_EQ(init_.count(), 1U);
}

TEST_F(IndoorInitializationTest, AServiceThatCannotBeBuiltLeavesTheFloorAsItWas) {
    installBuilding();
    // No property: no service can be built for any floor.
    makeController(0, kBuilding);
    testing::internal::CaptureStdout();
    controller_->onAlgorithmInitialization(initEvent(kFloor0, GPS));
    controller_->onAlgorithmInitialization(initEvent(kFloor0, GPS));
    settle();
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(countOf(log, "onAlgorithmInitialization FAILED -> algorithmService is nullptr"), 2U);
    // The second event still sees no floor: it was judged a new floor again, not a repeat.
    EXPECT_EQ(countOf(log, "FloorId: (prev: -1, new: 10)"), 2U);
    EXPECT_EQ(controller_->getAlgorithmZone(), nullptr);
    EXPECT_EQ(config_.floors(), std::vector<int32_t>{-1});
    EXPECT_EQ(init_.count(), 0U);
}

TEST_F(IndoorInitializationTest, ResetsAndEstimatesOfTheServiceAreRelayedInOrder) {
    installBuilding();
    makeController();
    initialize(kFloor0, GPS);
    const size_t estimates = fused_.estimateCount();
    ASSERT_GE(estimates, 1U);

    controller_->onAlgorithmReset(initEvent(kFloor0, GPS));
    controller_->onFusedPositionEstimate(fused_.lastEstimate());
    settle();
    EXPECT_EQ(fused_.resets(), 1);
    EXPECT_EQ(fused_.estimateCount(), estimates + 1);
}

}  // namespace
}  // namespace VelnoraCpp::TestSupport
