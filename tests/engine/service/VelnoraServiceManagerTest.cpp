// The service manager: start and teardown, the controller chosen for each location status, the map-data
// fetch with retries, the relay of assisted-positioning answers and the routing of nearby places.

#include "engine/service/VelnoraServiceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Zone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationResponse.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/CallRecording.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FacadeHost.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

class StatusRecorder : public ILocationStatusChangeListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onLocationStatusChange(std::shared_ptr<const LocationStatus> status) override {
        statuses.add(status);
    }
    TestSupport::Recorded<std::shared_ptr<const LocationStatus>> statuses;
};

// The building of each status heard and the engine time (ms since it was made) it was heard at.
class TimedStatusRecorder : public ILocationStatusChangeListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onLocationStatusChange(std::shared_ptr<const LocationStatus> status) override {
        statuses.add(
            {status->getBuildingId(),
             std::chrono::duration_cast<std::chrono::milliseconds>(EngineClock::now() - made_).count()});
    }
    TestSupport::Recorded<std::pair<int32_t, int64_t>> statuses;

  private:
    const EngineClock::time_point made_ = EngineClock::now();
};

class ServiceManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        DeveloperParams::resetForTesting();
        TestSupport::resetMapData();
        Current::device_type = 1;
        Current::thread_limit = 1;
    }
    void TearDown() override {
        facade_.reset();
        TestSupport::resetMapData();
        DeveloperParams::resetForTesting();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }

    // The standard venue in the map-data cache, every part of both buildings, with `mode` for the
    // property and its buildings.
    void installVenue(const std::string& mode) {
        venue_ = TestSupport::standardVenue();
        venue_->positioningMode(mode);
        TestSupport::installVenueDescription(*venue_);
        TestSupport::installVenueProperty(*venue_);
        for (const int building : {StandardVenue::kBuilding1, StandardVenue::kBuilding2}) {
            ASSERT_NE(TestSupport::installVenueBuildingPos(*venue_, building, nullptr, true), nullptr);
        }
    }

    VelnoraServiceManager& startServices() {
        facade_ = std::make_unique<VelnoraPositioningCpp>();
        host_.registerWith(*facade_);
        facade_->startLocationServices();
        return *facade_->getVelnoraServiceManager();
    }

    TestSupport::FacadeHost host_;
    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    std::unique_ptr<VelnoraPositioningCpp> facade_;
};

// Starting installs the roaming controller for the outside-property status; a second start initialises
// the algorithm parameters no second time. The teardown leaves nothing registered with the routing
// manager, which outlives location services.
TEST_F(ServiceManagerTest, StartInstallsTheRoamingControllerAndTeardownUnregistersEverything) {
    testing::internal::CaptureStdout();
    VelnoraServiceManager& service = startServices();
    service.start();
    EXPECT_EQ(service.getControllerType(), "RoamingPositioningController:");
    EngineClock::waitUntilIdle();
    EXPECT_EQ(Current::getPositioningMode(), MODE_POSITIONING);
    EXPECT_GT(facade_->getRoutingManager()->getNumObservers(), 0u);
    facade_->stopLocationServices();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "VelnoraStatus: Initialized => Particle Weighting Scheme"), 1u);
    EXPECT_EQ(facade_->getRoutingManager()->getNumObservers(), 0u);
    // The controller goes before the blue dot, the hub and the intake.
    const size_t controller = log.find("RoamingPositioningController: destructor");
    const size_t hub = log.find("DataProcessingManager: destructor");
    ASSERT_NE(controller, std::string::npos);
    ASSERT_NE(hub, std::string::npos);
    EXPECT_LT(controller, hub);
}

// The controller for each location status and positioning mode.
TEST_F(ServiceManagerTest, EachLocationStatusInstallsItsController) {
    struct Case {
        std::string mode;
        int32_t propertyId;
        int32_t buildingId;
        LocationState state;
        std::string controller;
        PositioningMode positioningMode;
    };
    const std::vector<Case> cases = {
        {"MODE_POSITIONING", 1, -1, static_cast<LocationState>(3),
         "RoamingPositioningController:", MODE_POSITIONING},
        {"MODE_POSITIONING", 1, -1, INSIDE_PROPERTY, "PropertyPositioningController:", MODE_POSITIONING},
        {"MODE_WAYFINDING", 1, -1, INSIDE_PROPERTY, "WayfindingPositioningController:", MODE_WAYFINDING},
        {"MODE_INFO", 1, -1, INSIDE_PROPERTY, "Null", MODE_INFO},
        {"MODE_POSITIONING", 1, 1, INSIDE_BUILDING, "IndoorPositioningController:", MODE_POSITIONING},
        {"MODE_WAYFINDING", 1, 2, INSIDE_BUILDING, "WayfindingPositioningController:", MODE_WAYFINDING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode + " state " + std::to_string(c.state) + " building " +
                     std::to_string(c.buildingId));
        TearDown();
        SetUp();
        installVenue(c.mode);
        VelnoraServiceManager& service = startServices();
        ASSERT_EQ(service.getControllerType(), "RoamingPositioningController:");
        StatusRecorder listener;
        service.registerLocationStatusChangeListener(&listener);
        service.onLocationStatusChange(
            std::make_shared<const LocationStatus>(c.propertyId, c.buildingId, c.state, 0.9f));
        EXPECT_EQ(service.getControllerType(), c.controller);
        EXPECT_EQ(Current::getPositioningMode(), c.positioningMode);
        EXPECT_EQ(Current::property_id.load(), c.propertyId);
        EXPECT_EQ(Current::building_id.load(), c.buildingId);
        ASSERT_EQ(listener.statuses.size(), 1u);
        service.unRegisterLocationStatusChangeListener(&listener);
        facade_->stopLocationServices();
    }
}

// A status naming the current zone while a controller runs changes nothing; in simulator mode the
// listeners hear every status and no controller is made or replaced.
TEST_F(ServiceManagerTest, TheSameZoneIsIgnoredAndTheSimulatorOnlyTellsTheListeners) {
    installVenue("MODE_POSITIONING");
    VelnoraServiceManager& service = startServices();
    ASSERT_EQ(service.getControllerType(), "RoamingPositioningController:");
    StatusRecorder listener;
    service.registerLocationStatusChangeListener(&listener);
    service.onLocationStatusChange(std::make_shared<const LocationStatus>(-1, -1, OUTSIDE_PROPERTY, 0.0f));
    EXPECT_EQ(service.getControllerType(), "RoamingPositioningController:");
    EXPECT_EQ(listener.statuses.size(), 0u);

    Current::sdk_mode = 5;
    service.onLocationStatusChange(std::make_shared<const LocationStatus>(1, 1, INSIDE_BUILDING, 0.9f));
    EXPECT_EQ(service.getControllerType(), "RoamingPositioningController:");
    EXPECT_EQ(listener.statuses.size(), 1u);
    EXPECT_EQ(Current::building_id.load(), -1);
    service.unRegisterLocationStatusChangeListener(&listener);
    Current::sdk_mode = 1;
    facade_->stopLocationServices();
}

// A building whose mode asks for no map data costs three empty attempts (two pauses) before its light
// controller is made.
TEST_F(ServiceManagerTest, ABuildingWithoutPositioningDataIsAskedThreeTimes) {
    installVenue("MODE_INFO");
    VelnoraServiceManager& service = startServices();
    ASSERT_EQ(service.getControllerType(), "RoamingPositioningController:");
    testing::internal::CaptureStdout();
    service.onLocationStatusChange(std::make_shared<const LocationStatus>(1, 1, INSIDE_BUILDING, 0.9f));
    EXPECT_EQ(service.getControllerType(), "WayfindingPositioningController:");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(
        TestSupport::countOf(log,
                             "Failed to download BuildingData for BuildingId: 1 after (3 tries), retrying "
                             "shortly..."),
        2u);
    EXPECT_EQ(TestSupport::countOf(log,
                                   "Failed to download BuildingData for BuildingId: 1 (3 tries), stopped "
                                   "retrying..."),
              1u);
    facade_->stopLocationServices();
}

TEST_F(ServiceManagerTest, OnAManualClockTheRetryPausesOfAFetchPass) {
    // The service's task runs the fetch on the download queue and waits for it; the waiting task gives
    // its engine work back, so the clock can reach the pauses between the attempts, and the status is
    // handled once the third attempt has failed, two pauses later.
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    installVenue("MODE_INFO");
    VelnoraServiceManager& service = startServices();
    TimedStatusRecorder listener;
    service.registerLocationStatusChangeListener(&listener);
    testing::internal::CaptureStdout();
    service.onLocationStatusChange(std::make_shared<const LocationStatus>(1, 1, INSIDE_BUILDING, 0.9f));
    clock.advance(std::chrono::seconds(3));
    const std::string log = testing::internal::GetCapturedStdout();
    service.unRegisterLocationStatusChangeListener(&listener);
    const std::vector<std::pair<int32_t, int64_t>> statuses = listener.statuses.all();
    // The start's own status (outside every property) comes first.
    const auto inside =
        std::find_if(statuses.begin(), statuses.end(), [](const auto& s) { return s.first == 1; });
    ASSERT_NE(inside, statuses.end());
    EXPECT_EQ(inside->second, 2000);
    EXPECT_EQ(TestSupport::countOf(log, "Failed to download BuildingData for BuildingId: 1 after (3 tries)"),
              2u);
    facade_->stopLocationServices();
    facade_.reset();
}

// A confirmed zone in another building switches the controller directly; a floor of another building is
// ignored; nearby properties reach the host and the manager's set once each.
TEST_F(ServiceManagerTest, AnswersAndNearbyPlacesAreRelayed) {
    installVenue("MODE_POSITIONING");
    VelnoraServiceManager& service = startServices();
    ASSERT_EQ(service.getControllerType(), "RoamingPositioningController:");

    auto response = std::make_shared<ZoneChangeConfirmationResponse>();
    response->setTimerElapsedZone(std::make_shared<Zone>(1, 2, StandardVenue::kB2Floor0));
    service.onZoneChangeConfirmation(response);
    EXPECT_EQ(service.getControllerType(), "IndoorPositioningController:");
    EXPECT_EQ(Current::building_id.load(), 2);

    service.onAssistedFloorSelectionEvent(StandardVenue::kB1Floor1);  // building 1: not the current one
    EXPECT_EQ(service.getControllerType(), "IndoorPositioningController:");
    EXPECT_EQ(Current::building_id.load(), 2);

    service.addNearbyProperties(std::make_shared<std::vector<int>>(std::vector<int>{1, 1}));
    EXPECT_EQ(service.getNumberOfNearbyProperties(), 1u);
    service.removeNearbyProperties(std::make_shared<std::vector<int>>(std::vector<int>{7}));
    EXPECT_EQ(service.getNumberOfNearbyProperties(), 1u);
    ASSERT_EQ(host_.nearbyAdded.size(), 1u);
    EXPECT_EQ(*host_.nearbyAdded.last(), (std::vector<int32_t>{1}));
    EXPECT_EQ(*host_.nearbyRemoved.last(), (std::vector<int32_t>{7}));
    facade_->stopLocationServices();
}

}  // namespace
}  // namespace VelnoraCpp
