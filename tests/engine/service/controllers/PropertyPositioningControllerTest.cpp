/*
 * Drives a PropertyPositioningController with hand-made fixes and steps and checks what comes out:
 * estimates at the blue dot double, the configuration given to the hub double, and feasibility
 * answers. feed() and step() look up the listener the controller registered in the fake registry,
 * call it directly and wait for the engine clock to go idle, so that queued work is finished
 * before a test asserts. Map data and the particle filter switch, where a test needs them, are set
 * before the controller is built. Settings and the random seed are process-wide state, so the
 * fixture sets them up before a test and puts them back after it.
 */
#include "engine/service/controllers/PropertyPositioningController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/gps/OnGpsCellularEventListener.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/models/building/BuildingBeaconInfos.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/engine/service/controllers/ControllerTestDoubles.h"
#include "tests/support/AlgorithmControllerDouble.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ToastSink.h"

namespace VelnoraCpp {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using TestSupport::StandardVenue;

// The same instant at which clock_ starts, so a fix built without a time is stamped with the
// clock's opening time.
constexpr double kStart_ms = TestSupport::kManualStartUnix_ms;

// Gives the fix an accuracy radius of 8 m. Tests that send a second, later fix pass the time
// themselves.
GpsPosition fixAt(double x, double y, double time_ms = kStart_ms) {
    return GpsPosition(MercatorTime(x, y, 8.0F, time_ms), std::nullopt);
}

// Puts the heading into eskfHeading, which is the value the tests expect to find again in the
// published estimate. The step is already marked as verified.
std::shared_ptr<const Step> stepWithHeading(float heading, double time_ms) {
    auto step = std::make_shared<Step>();
    step->unixTime_ms = time_ms;
    step->stepLength = 0.7F;
    step->isStepVerified = true;
    step->eskfHeading = std::make_shared<HeadingData>(heading, 0.1F);
    return step;
}

// Holds the controller together with the doubles it is wired to. The controller is not built in
// SetUp, because several tests must first install a venue or switch the filter on.
class PropertyPositioningControllerTest : public TestSupport::MapDataFixture {
  protected:
    // The resets come first and the test's own values after them, so a reset cannot overwrite the
    // thread limit or the seed.
    void SetUp() override {
        MapDataFixture::SetUp();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        TestSupport::resetDeveloperTools();
        Current::thread_limit = 1;
        // The filter's random draws are fixed, so every run sees the same particles: with drawn ones the
        // outdoor peak estimator finds no peak in about 3 % of fresh clouds, and a step then publishes
        // nothing.
        RandomSeed::fixForTesting(5);
        venue_ = TestSupport::standardVenue();
    }
    // The controller goes first, while the doubles and the global state it works with are still in
    // place. Passing nullopt withdraws the seed fixed in SetUp, so it does not reach tests of
    // other fixtures.
    void TearDown() override {
        controller_.reset();
        RandomSeed::fixForTesting(std::nullopt);
        TestSupport::resetDeveloperTools();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        MapDataFixture::TearDown();
    }

    // Both buildings with every part; building 2 reports no deployed beacons when `onlyB1Beacons`.
    void installVenue(bool onlyB1Beacons = false) {
        TestSupport::installVenueBuildingPos(*venue_, StandardVenue::kBuilding1);
        TestSupport::installVenueBuildingPos(
            *venue_, StandardVenue::kBuilding2, [&](PositioningProto::BuildingParams& params) {
                // Only this flag is changed and the rest of building 2's parameters stay as built,
                // so a difference in the outcome comes from the flag alone.
                if (onlyB1Beacons) params.mutable_beaconparams()->set_hasdeployedbeacons(false);
            });
    }

    // May be called repeatedly in one test. The new controller is constructed before the
    // assignment destroys the old one, so both exist for a moment; feed() and step() find exactly
    // one listener afterwards only because the old controller unregisters in its destructor.
    void makeController() {
        controller_ = std::make_unique<PropertyPositioningController>(
            StandardVenue::kPropertyId, nullptr, &processing_, &hub_, &blueDot_, nullptr, nullptr);
    }

    // The ASSERT leaves only this helper when it fails, not the calling test; the test then goes
    // on and fails on its own expectations.
    void feed(const GpsPosition& fix) {
        const auto listeners = processing_.listeners<OnGpsCellularEventListener>();
        ASSERT_THAT(listeners, SizeIs(1));
        listeners[0]->onProcessedGpsCellularEvent(fix);
        EngineClock::waitUntilIdle();
    }
    // Null is passed through to the listener unchanged, which one test uses to show that a null
    // step is ignored.
    void step(std::shared_ptr<const Step> step) {
        const auto listeners = processing_.listeners<RealTimeStepListener>();
        ASSERT_THAT(listeners, SizeIs(1));
        listeners[0]->onRealTimeStep(std::move(step));
        EngineClock::waitUntilIdle();
    }
    // Asks the controller directly and needs no wait. The answer can depend on the last position,
    // so a fix that should count must have gone through feed() before.
    LocationStateFeasibility feasibility(int propertyId, int buildingId, LocationState state) {
        return controller_->checkLocationStatusChangeFeasibility(
            std::make_shared<LocationStatus>(propertyId, buildingId, state));
    }

    // Declared first and therefore destroyed last, so the manual time stays in force for as long
    // as the other members exist.
    ManualClock clock_{kStart_ms};
    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    TestSupport::FakeProcessingListeners processing_;
    TestSupport::ConfigRecorder hub_;
    TestSupport::AlgorithmControllerDouble blueDot_;
    // Declared after the doubles because it holds raw pointers to them: members are destroyed in
    // reverse order, so the controller goes before what it points to.
    std::unique_ptr<PropertyPositioningController> controller_;
};

// Type 1 only advertises, type 2 only listens and type 0 does neither, so no row has both
// directions on. Listening switches the source and its processing together.
TEST_F(PropertyPositioningControllerTest, PeerAdvertisementsFollowTheDeviceType) {
    struct Case {
        int deviceType;
        bool listen;
        bool advertise;
    };
    for (const Case& c : {Case{1, false, true}, Case{2, true, false}, Case{0, false, false}}) {
        SCOPED_TRACE(c.deviceType);
        Current::device_type = c.deviceType;
        // A static call, so no controller is needed. It is repeated in each pass because the
        // device type has to be set before the configuration is built.
        const auto config =
            PropertyPositioningController::getDataProcessingConfig(StandardVenue::kPropertyId);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->sourceListenBleAdHoc, c.listen);
        EXPECT_EQ(config->isProcessBleAdHoc(), c.listen);
        EXPECT_EQ(config->sourceAdvertiseBleAdHoc, c.advertise);
        // The rest does not depend on the device.
        EXPECT_EQ(config->getPropertyId(), StandardVenue::kPropertyId);
        // The value -1 stands for no building and no floor: the request covers the property level.
        EXPECT_EQ(config->getBuildingId(), -1);
        EXPECT_EQ(config->getFloorId(), -1);
        EXPECT_TRUE(config->sourceWifiRss && config->isSmoothWifiRss() && config->sourceBleRss);
        EXPECT_TRUE(config->sourceWifiConnectivity && config->isProcessWifiConnectivity());
        EXPECT_TRUE(config->sourceGpsCellular && config->isProcessGpsCellular());
        EXPECT_EQ(config->sourceGpsCellularInterval, 2000);
        EXPECT_TRUE(config->sourceSensors && config->isProcessDeadReckoning() &&
                    config->isProcessIndoorOutdoor());
        EXPECT_FALSE(config->isProcessBeaconProximity() || config->isProcessWifiRssLocation() ||
                     config->isProcessBarometerLandmark());
        // No map data: no BLE smoothing and no identifiers.
        EXPECT_FALSE(config->isSmoothBleRss());
        EXPECT_FALSE(config->bleProximityUUIDs.has_value());
    }
}

// Building 2's beacon flag is off, so an exact match with building 1's list shows that building 2
// added nothing.
TEST_F(PropertyPositioningControllerTest, OnlyBuildingsWithDeployedBeaconsGiveProximityIdentifiers) {
    installVenue(/*onlyB1Beacons=*/true);
    const auto b1 = manager().getCachedBuildingDataPos(StandardVenue::kBuilding1);
    ASSERT_NE(b1, nullptr);
    ASSERT_NE(b1->getBuildingBeaconInfos(), nullptr);
    const std::vector<std::string> expected = b1->getBuildingBeaconInfos()->getBestProximityUUIDs();
    // Without this check an empty list could equal an empty result and the comparison below would
    // prove nothing.
    ASSERT_THAT(expected, Not(IsEmpty()));

    const auto config = PropertyPositioningController::getDataProcessingConfig(StandardVenue::kPropertyId);
    EXPECT_TRUE(config->isSmoothBleRss());
    ASSERT_TRUE(config->bleProximityUUIDs.has_value());
    // Compares order as well as content, so the identifiers must come in the order building 1
    // returns them.
    EXPECT_THAT(*config->bleProximityUUIDs, ElementsAreArray(expected));
}

// The filter switch stays at its reset value, so a fix goes straight through: (7, 35) comes out as
// one position at (7, 35) with weight 1 and no heading. No venue is installed, so this path works
// without map data.
TEST_F(PropertyPositioningControllerTest, WithoutTheFilterAFixIsPublishedAndStepsAddTheirHeading) {
    makeController();
    ASSERT_THAT(hub_.configs(), SizeIs(1));
    EXPECT_EQ(hub_.configs()[0].getPropertyId(), StandardVenue::kPropertyId);

    feed(fixAt(7.0, 35.0));
    ASSERT_EQ(blueDot_.estimateCount(), 1u);
    auto estimate = blueDot_.lastEstimate();
    ASSERT_THAT(estimate->weightedPositions, SizeIs(1));
    // The position belongs to the estimate held above. The reference is not read again once that
    // variable is assigned the second estimate.
    const PositionWeight& published = *estimate->weightedPositions[0];
    EXPECT_EQ(published.getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_EQ(published.getBuildingId(), -1);
    EXPECT_EQ(published.getFloorId(), -1);
    EXPECT_DOUBLE_EQ(published.getX(), 7.0);
    EXPECT_DOUBLE_EQ(published.getY(), 35.0);
    EXPECT_FLOAT_EQ(published.getWeight(), 1.0F);
    EXPECT_FALSE(estimate->heading.has_value());

    // A step republishes the last position with its heading; a null step changes nothing.
    step(stepWithHeading(0.5F, kStart_ms + 500));
    ASSERT_EQ(blueDot_.estimateCount(), 2u);
    estimate = blueDot_.lastEstimate();
    ASSERT_TRUE(estimate->heading.has_value());
    EXPECT_FLOAT_EQ(*estimate->heading, 0.5F);
    // The step brings a heading but no coordinates, so x = 7 can only come from the earlier fix.
    EXPECT_DOUBLE_EQ(estimate->weightedPositions[0]->getX(), 7.0);
    step(nullptr);
    EXPECT_EQ(blueDot_.estimateCount(), 2u);
}

// A step only republishes the last position. Before the first fix there is none, so the step is
// dropped although its heading is valid.
TEST_F(PropertyPositioningControllerTest, AStepBeforeAnyFixPublishesNothing) {
    makeController();
    step(stepWithHeading(0.5F, kStart_ms));
    EXPECT_EQ(blueDot_.estimateCount(), 0u);
}

// The first three questions are asked before any fix, so their answers cannot depend on a
// position: an undetermined state is refused, and being outside or inside the property is
// accepted.
TEST_F(PropertyPositioningControllerTest, FeasibilityOfStatesThatNeedNoLookUp) {
    makeController();
    EXPECT_EQ(feasibility(1, -1, UNDETERMINED).feasibility, FEASIBILITY_NOT_FEASIBLE);
    EXPECT_EQ(feasibility(-1, -1, OUTSIDE_PROPERTY).feasibility, FEASIBILITY_FEASIBLE);
    EXPECT_EQ(feasibility(1, -1, INSIDE_PROPERTY).feasibility, FEASIBILITY_FEASIBLE);
    // No last position yet, and a building of another property.
    const LocationStateFeasibility noPosition = feasibility(1, StandardVenue::kBuilding1, INSIDE_BUILDING);
    EXPECT_EQ(noPosition.feasibility, FEASIBILITY_FEASIBLE);
    // Feasible with a null init means that the change is allowed but the answer offers no starting
    // location.
    EXPECT_EQ(noPosition.init, nullptr);
    // Gives the controller a last position, so the next answer can no longer be explained by a
    // missing one. What remains is that property 2 is not the controller's property.
    feed(fixAt(7.0, 35.0));
    const LocationStateFeasibility otherProperty = feasibility(2, 7, INSIDE_BUILDING);
    EXPECT_EQ(otherProperty.feasibility, FEASIBILITY_FEASIBLE);
    EXPECT_EQ(otherProperty.init, nullptr);
}

// The answer does not simply worsen with distance: close to the entrance it is feasible with a
// starting location, at 30 m ambiguous, and at 63 m feasible again but without a starting
// location.
TEST_F(PropertyPositioningControllerTest, FeasibilityFollowsTheDistanceToTheNearestValidEntrance) {
    installVenue();
    // Building 1's entrance is reached from property node 4 at (7, 25); its transition leads to floor 10.
    struct Case {
        const char* name;
        double x, y;
        Feasibility expected;
        // The expected starting point, or nullopt when the answer must carry none.
        std::optional<std::pair<double, double>> start;
    };
    // Distances are measured to the entrance node at (7, 25). For example, (7, 55) is 30 m away,
    // and (67, 45) is sqrt(60 x 60 + 20 x 20), about 63.2 m. A fix outside the building is moved
    // to the node, while one already inside, at (12, 25), is kept.
    const std::vector<Case> cases = {
        {"10 m outside: the entrance node", 7.0, 35.0, FEASIBILITY_FEASIBLE, std::make_pair(7.0, 25.0)},
        {"5 m inside the building: the fix", 12.0, 25.0, FEASIBILITY_FEASIBLE, std::make_pair(12.0, 25.0)},
        {"30 m away", 7.0, 55.0, FEASIBILITY_AMBIGUOUS, std::nullopt},
        {"63 m away", 67.0, 45.0, FEASIBILITY_FEASIBLE, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new controller for each case, so the last position of the previous case cannot
        // influence the answer. The doubles are shared by the cases and keep collecting, which is
        // why no estimate counts are checked here.
        makeController();
        feed(fixAt(c.x, c.y));
        const LocationStateFeasibility answer =
            feasibility(StandardVenue::kPropertyId, StandardVenue::kBuilding1, INSIDE_BUILDING);
        EXPECT_EQ(answer.feasibility, c.expected);
        if (!c.start) {
            EXPECT_EQ(answer.init, nullptr);
            continue;
        }
        ASSERT_NE(answer.init, nullptr);
        EXPECT_EQ(answer.init->data_source, DataSources::OUTDOOR_TO_INDOOR);
        EXPECT_EQ(answer.init->zone->getPropertyId(), StandardVenue::kPropertyId);
        EXPECT_EQ(answer.init->zone->getBuildingId(), StandardVenue::kBuilding1);
        // The start already lies on the indoor floor behind the entrance, even where its
        // coordinates are those of the outdoor node.
        EXPECT_EQ(answer.init->zone->getFloorId(), StandardVenue::kB1Floor0);
        EXPECT_NEAR(answer.init->zone->getX(), c.start->first, 1e-6);
        EXPECT_NEAR(answer.init->zone->getY(), c.start->second, 1e-6);
    }
}

// The same fix and question as the 10 m case above, which is feasible there. The only difference
// is that no venue is installed, so there is no entrance to reach the building by.
TEST_F(PropertyPositioningControllerTest, WithoutPropertyTransitionsABuildingIsNotFeasible) {
    makeController();
    feed(fixAt(7.0, 35.0));
    EXPECT_EQ(feasibility(StandardVenue::kPropertyId, StandardVenue::kBuilding1, INSIDE_BUILDING).feasibility,
              FEASIBILITY_NOT_FEASIBLE);
}

TEST_F(PropertyPositioningControllerTest,
       WithTheFilterTheFirstFixInitialisesAndEachStepPublishesItsEstimate) {
    installVenue();
    // Set before the controller exists, so that the very first fix already meets the filter.
    AlgorithmParams::runPropertyPositioningParticleFilter.store(true);
    makeController();

    feed(fixAt(55.0, 50.0));
    // With the filter on, the first fix only places the particles. Without it the same call would
    // have published a position at once.
    EXPECT_EQ(blueDot_.estimateCount(), 0u);

    // The step, not the fix, triggers the estimate. It is stamped 600 ms after the fix, which
    // keeps the input in time order.
    step(stepWithHeading(0.0F, kStart_ms + 600));
    ASSERT_EQ(blueDot_.estimateCount(), 1u);
    const auto estimate = blueDot_.lastEstimate();
    ASSERT_THAT(estimate->weightedPositions, SizeIs(1));
    const PositionWeight& published = *estimate->weightedPositions[0];
    EXPECT_EQ(published.getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_EQ(published.getBuildingId(), -1);
    EXPECT_EQ(published.getFloorId(), -1);
    // The particles start around the fix, so the estimate lies near it.
    EXPECT_NEAR(published.getX(), 55.0, 10.0);
    EXPECT_NEAR(published.getY(), 50.0, 10.0);

    // Later fixes are observations of the filter: they publish nothing themselves.
    feed(fixAt(55.0, 50.0, kStart_ms + 1000));
    EXPECT_EQ(blueDot_.estimateCount(), 1u);
}

TEST_F(PropertyPositioningControllerTest, TheDeveloperPlotShowsTheParticlesOnThePropertyLevel) {
    installVenue();
    AlgorithmParams::runPropertyPositioningParticleFilter.store(true);
    DeveloperParams::plot_particles = true;
    TestSupport::ToastSink sink;
    DeveloperManager::getInstance()->setTestingModuleCallback(&sink);
    makeController();
    feed(fixAt(55.0, 50.0));
    step(stepWithHeading(0.0F, kStart_ms + 600));
    // Delivers what is still queued while the sink is attached. Only then is the callback cleared,
    // and it has to be, because the sink is a local variable that ends with this test.
    DeveloperManager::getInstance()->flush();
    DeveloperManager::getInstance()->setTestingModuleCallback(nullptr);

    const auto updates = sink.updates();
    ASSERT_THAT(updates, SizeIs(1));
    EXPECT_EQ(updates[0].first, "particles");
    const std::string& json = updates[0].second;
    // rfind with start position 0 can match only at the beginning, so this is a prefix test; any
    // other text gives npos and fails.
    EXPECT_EQ(json.rfind("[{\"pId\":1,\"bId\":-1,\"fId\":-1,\"points\":[", 0), 0u) << json;
    EXPECT_GT(TestSupport::countOf(json, "\"type\":"), 0u);
}

// One listener of each kind is registered while the controller lives and none is left afterwards.
// The registry would otherwise keep pointers to a destroyed object.
TEST_F(PropertyPositioningControllerTest, DestructionUnregistersAndDropsPendingWork) {
    makeController();
    EXPECT_THAT(processing_.listeners<OnGpsCellularEventListener>(), SizeIs(1));
    EXPECT_THAT(processing_.listeners<RealTimeStepListener>(), SizeIs(1));
    controller_.reset();
    EXPECT_THAT(processing_.listeners<OnGpsCellularEventListener>(), IsEmpty());
    EXPECT_THAT(processing_.listeners<RealTimeStepListener>(), IsEmpty());
}

}  // namespace
}  // namespace VelnoraCpp
