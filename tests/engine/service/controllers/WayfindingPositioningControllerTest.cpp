/*
 * Checks how a WayfindingPositioningController moves the user between floors and buildings: at the
 * end of a route segment after enough steps or enough time, on a barometric floor change, on the
 * user's own answers, and by fixes when no route holds them back. Input goes through the listeners
 * the controller registered with the doubles, or directly to its methods, and results are read
 * from the blue dot double and the captured log. install() has to run before route segments can be
 * built, since they take their nodes from the cached building. Time passes only by moving the
 * manual clock.
 */
#include "engine/service/controllers/WayfindingPositioningController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeDetail.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/gps/OnGpsCellularEventListener.h"
#include "engine/data-sources/assisted-positioning/models/CurrentLocationEvent.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-routing/models/RouteHeadingStatus.h"
#include "engine/map-routing/models/RouteNode.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/engine/service/controllers/ControllerTestDoubles.h"
#include "tests/support/AlgorithmControllerDouble.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/ToastSink.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;
using TestSupport::countOf;
using TestSupport::rect;

constexpr int kProperty = 1;
constexpr int kBuilding = 1;
// Floor ids, not floor numbers: the builder is addressed with 0 and 1, while zones and published
// positions carry 10 and 11.
constexpr int kFloor0 = 10;
constexpr int kFloor1 = 11;

// Property (0,0)-(100,60) with one building (10,10)-(50,40) of two floors, joined by stairs and an
// elevator whose height difference is `floorHeight`, and a point of interest at (35,26) on floor 0. No
// fingerprint clusters, so no entity of it gives an initial ellipse.
struct SmallVenue {
    explicit SmallVenue(double floorHeight) {
        venue.boundary(rect(0, 0, 100, 60));
        TestSupport::BuildingBuilder& b = venue.building(kBuilding);
        b.outline(rect(10, 10, 50, 40)).floorHeight(floorHeight);
        // Both floors get the same pathway, so a floor change needs no different coordinates.
        for (int n : {0, 1}) b.floor(n).pathway(rect(10, 22, 50, 28), {{12, 25}, {30, 25}, {48, 25}});
        b.floor(0).pointOfInterest({35, 26}, "Kiosk");
        // Read right after the point of interest is added, before further elements could become
        // the last entity.
        pointEntity = b.floor(0).lastEntityId();
        b.stairs(0, 1, rect(34, 10, 40, 16), {37, 13});
        b.elevator({0, 1}, rect(44, 10, 50, 16), {47, 13});
        // The building has exactly two transitions, so whatever is not of type 20 must be the
        // elevator. Adding a third kind would need another branch, or it would overwrite one of
        // the two pairs.
        for (const auto& t : b.transitions()) {
            (t.type == 20 ? stairs : elevator) = {t.startNodeId, t.endNodeId};
        }
        // The first node of each floor comes from the pathway, which is added before the stairs
        // and the elevator. It is therefore an end of neither, and the unlinked stairs case
        // depends on that.
        pathway0 = b.floor(0).elements().nodes().front().id;
        pathway1 = b.floor(1).elements().nodes().front().id;
    }
    TestSupport::VenueBuilder venue{kProperty};
    // Start node on floor 0 and end node on floor 1, the order in which reachSegmentEnd() takes
    // them.
    std::pair<int, int> stairs;
    std::pair<int, int> elevator;
    int pathway0 = 0;
    int pathway1 = 0;
    int pointEntity = 0;
};

// Sets the heading only. The tests count steps and read headings back, so time and length keep
// their defaults.
std::shared_ptr<const Step> stepWithHeading(float heading) {
    auto step = std::make_shared<Step>();
    step->eskfHeading = std::make_shared<HeadingData>(heading, 0.1F);
    return step;
}

// Keeps the building, the doubles and the controller of one test. As the controller holds raw
// pointers to the doubles, it is declared after them and is destroyed first.
class WayfindingPositioningControllerTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        TestSupport::resetDeveloperTools();
    }
    void TearDown() override {
        // Ends the controller before global settings and map data are reset, so it never sees them
        // change underneath it.
        controller_.reset();
        TestSupport::resetDeveloperTools();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        MapDataFixture::TearDown();
    }

    void install(double floorHeight = 4.5) {
        venue_ = std::make_unique<SmallVenue>(floorHeight);
        TestSupport::installVenueBuilding(venue_->venue, kBuilding);
        // Keeps the cached building, from which segment() later fetches its nodes by id. Without
        // install() this pointer is null and segment() must not be called.
        ui_ = manager().getCachedBuildingDataUi(kBuilding);
        ASSERT_NE(ui_, nullptr);
    }
    // Pass -1 to get a controller that is bound to the property but to no building. A second call
    // replaces the earlier controller, while the doubles keep what they have collected.
    void makeController(int buildingId = kBuilding) {
        controller_ = std::make_unique<WayfindingPositioningController>(
            kProperty, buildingId, nullptr, &processing_, &fusion_, &hub_, &blueDot_, nullptr, nullptr);
    }

    // A segment of the building through the two nodes, ending with `endType`.
    std::shared_ptr<const RouteSegment> segment(int fromNode, int toNode, TransitionType endType) const {
        // The looked-up nodes are dereferenced without a check, so both ids have to belong to the
        // installed building.
        std::vector<RouteNode> nodes{RouteNode(*ui_->getNode(fromNode)), RouteNode(*ui_->getNode(toNode))};
        return std::make_shared<const RouteSegment>(std::move(nodes), RouteSegmentType::BUILDING_SEGMENT,
                                                    endType);
    }
    // Routing mode at the end of the segment ending at `lastNode` on floor 0, the next starting at
    // `firstNode`.
    void reachSegmentEnd(int lastNode, int firstNode, TransitionType endType) {
        // The last node of the first segment and the first node of the second are what identify
        // the transition. If no stairs or elevator join the two, the controller has to manage
        // without a known height difference.
        auto status = std::make_shared<RouteHeadingStatus>(0.0F, true);
        status->setSegments(true, segment(venue_->pathway0, lastNode, endType),
                            segment(firstNode, venue_->pathway1, UNKNOWN_TRANSITION));
        routeStatus(status);
    }
    // A null status means that the route has ended.
    void routeStatus(std::shared_ptr<const RouteHeadingStatus> status) {
        ASSERT_THAT(fusion_.listeners(), SizeIs(1));
        fusion_.listeners()[0]->onRouteHeadingStatusChanged(std::move(status));
        EngineClock::waitUntilIdle();
    }
    void step(std::shared_ptr<const Step> step) {
        ASSERT_THAT(processing_.listeners<RealTimeStepListener>(), SizeIs(1));
        processing_.listeners<RealTimeStepListener>()[0]->onRealTimeStep(std::move(step));
        EngineClock::waitUntilIdle();
    }
    void fix(double x, double y) {
        ASSERT_THAT(processing_.listeners<OnGpsCellularEventListener>(), SizeIs(1));
        // The fix is stamped with the current time and not with a constant, because tests move the
        // clock between fixes.
        processing_.listeners<OnGpsCellularEventListener>()[0]->onProcessedGpsCellularEvent(
            GpsPosition(MercatorTime(x, y, 5.0F, TimeHelper::unixTime_ms()), std::nullopt));
        EngineClock::waitUntilIdle();
    }
    // Timers that fall due are run as part of the advance: the tests read the results immediately
    // afterwards, without waiting for idle.
    void pass(int ms) { clock_.advance(std::chrono::milliseconds(ms)); }
    // Sets the position and the floor id together, so the two global values cannot contradict each
    // other. It is static because it touches nothing of the fixture.
    static void userAt(int buildingId, int floorId, double x, double y) {
        Current::user_position.set(
            Position(kProperty, buildingId, floorId, x, y, 3.0F, TimeHelper::unixTime_ms()));
        Current::floor_id.store(floorId);
    }
    std::shared_ptr<PositionWeight> lastPublished() const {
        const auto estimate = blueDot_.lastEstimate();
        // Gives null when nothing was published or the estimate has no positions. Tests check the
        // estimate count before they dereference the result.
        return estimate && !estimate->weightedPositions.empty() ? estimate->weightedPositions[0] : nullptr;
    }

    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    std::unique_ptr<SmallVenue> venue_;
    std::shared_ptr<BuildingDataUI> ui_;
    TestSupport::FakeProcessingListeners processing_;
    TestSupport::RouteFusionListeners fusion_;
    TestSupport::ConfigRecorder hub_;
    TestSupport::AlgorithmControllerDouble blueDot_;
    std::unique_ptr<WayfindingPositioningController> controller_;
};

TEST_F(WayfindingPositioningControllerTest, AsksForLightProcessingAndRegistersWithoutFloorChanges) {
    // The switch affects dead reckoning only: the sensor source stays requested in both passes.
    for (const bool inertials : {true, false}) {
        SCOPED_TRACE(inertials);
        AlgorithmParams::run_inertials.store(inertials);
        const auto config =
            WayfindingPositioningController::getDataProcessingConfig(kProperty, kBuilding, -1);
        EXPECT_EQ(config->getPropertyId(), kProperty);
        EXPECT_EQ(config->getBuildingId(), kBuilding);
        EXPECT_EQ(config->getFloorId(), -1);
        EXPECT_TRUE(config->sourceWifiRss && config->sourceBleRss && config->sourceWifiConnectivity &&
                    config->sourceSensors && config->sourceGpsCellular);
        EXPECT_EQ(config->sourceGpsCellularInterval, 5000);
        EXPECT_TRUE(config->isProcessGpsCellular() && config->isProcessIndoorOutdoor());
        EXPECT_EQ(config->isProcessDeadReckoning(), inertials);
        EXPECT_FALSE(config->isSmoothWifiRss() || config->isSmoothBleRss() ||
                     config->isProcessWifiRssLocation() || config->sourceAdvertiseBleAdHoc ||
                     config->isProcessBarometerLandmark());
    }
    // The loop ended with the switch off, so it is turned on again before the controller is built.
    AlgorithmParams::run_inertials.store(true);
    makeController();
    ASSERT_THAT(hub_.configs(), SizeIs(1));
    EXPECT_THAT(processing_.listeners<OnGpsCellularEventListener>(), SizeIs(1));
    EXPECT_THAT(processing_.listeners<RealTimeStepListener>(), SizeIs(1));
    EXPECT_THAT(fusion_.listeners(), SizeIs(1));
    // The controller does not sign up for floor changes itself, which is why the barometer test
    // below calls its method directly.
    EXPECT_THAT(processing_.listeners<IPossibleFloorChangeListener>(), IsEmpty());
    controller_.reset();
    EXPECT_THAT(processing_.listeners<OnGpsCellularEventListener>(), IsEmpty());
    EXPECT_THAT(processing_.listeners<RealTimeStepListener>(), IsEmpty());
    EXPECT_THAT(fusion_.listeners(), IsEmpty());
}

// Stairs need three steps for each metre of height: 4.5 m gives 13.5, rounded to 14. A height
// below 3 m counts as 3, so 1 m gives 9, and with no known transition 5 m are assumed, giving 15.
// The other kinds have fixed numbers that do not depend on the height.
TEST_F(WayfindingPositioningControllerTest, EachSegmentEndGetsTheRuleOfItsTransition) {
    struct Case {
        const char* name;
        double floorHeight;
        bool linked;  // false: the segments' end nodes are joined by no transition
        bool elevator;
        TransitionType type;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"stairs 4.5 m: 13.5 rounds away from zero", 4.5, true, false, STAIRS_TYPE,
         "minSteps: 14, maxTime(s): 15"},
        {"stairs without transition: 3 x 5", 4.5, false, false, STAIRS_TYPE, "minSteps: 15, maxTime(s): 15"},
        {"stairs 1 m: at least 3 m", 1.0, true, false, STAIRS_TYPE, "minSteps: 9, maxTime(s): 15"},
        {"elevator", 4.5, true, true, ELEVATOR_TYPE, "minSteps: 1, maxTime(s): 15"},
        {"escalator", 4.5, true, false, ESCALATOR_TYPE, "minSteps: 1, maxTime(s): 5"},
        {"building change", 4.5, true, false, ENTRANCE_EXIT_TYPE, "minSteps: 3, maxTime(s): 6"},
        {"any other", 4.5, true, false, UNKNOWN_TRANSITION, "minSteps: 5, maxTime(s): 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install(c.floorHeight);
        makeController();
        // The escalator, building change and unknown cases borrow the stairs' nodes. They still
        // get their own numbers, which shows that the transition type given by the route decides.
        const std::pair<int, int> ends = c.elevator ? venue_->elevator : venue_->stairs;
        testing::internal::CaptureStdout();
        // In the unlinked case the second segment starts at floor 1's pathway node, which no
        // transition connects with the stairs.
        reachSegmentEnd(ends.first, c.linked ? ends.second : venue_->pathway1, c.type);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countOf(log, std::string("updateRouteTransitionTimer, Start Timer. ") + c.line), 1u);
        controller_.reset();
        // Clears the cached building so that the next case can install the same building id with
        // another floor height. The controller is destroyed first because it works with that data.
        TestSupport::resetMapData();
    }
}

TEST_F(WayfindingPositioningControllerTest, AnElevatorTransitionIsTakenAfterOneStepOrFifteenSeconds) {
    install();
    // Places the user at the elevator on floor 0, so that a published floor 1 can only come from
    // the transition.
    userAt(kBuilding, kFloor0, 47.0, 13.0);

    // One step.
    makeController();
    reachSegmentEnd(venue_->elevator.first, venue_->elevator.second, ELEVATOR_TYPE);
    // Reaching the end of the segment only arms the rule; nothing is published until a step or the
    // timer completes it.
    EXPECT_EQ(blueDot_.estimateCount(), 0u);
    step(stepWithHeading(1.0F));
    ASSERT_EQ(blueDot_.estimateCount(), 1u);
    EXPECT_EQ(lastPublished()->getBuildingId(), kBuilding);
    EXPECT_EQ(lastPublished()->getFloorId(), kFloor1);
    ASSERT_TRUE(blueDot_.lastEstimate()->heading.has_value());
    EXPECT_FLOAT_EQ(*blueDot_.lastEstimate()->heading, 1.0F);

    // No step: the timer takes it at 15 s, not before.
    makeController();
    reachSegmentEnd(venue_->elevator.first, venue_->elevator.second, ELEVATOR_TYPE);
    testing::internal::CaptureStdout();
    // Stops 0.1 s short of the limit; the next 200 ms bring the total to 15.1 s and cross it.
    pass(14900);
    EXPECT_EQ(blueDot_.estimateCount(), 1u);
    pass(200);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(blueDot_.estimateCount(), 2u);
    EXPECT_EQ(lastPublished()->getFloorId(), kFloor1);
    // Exactly one message, although the replaced controller had also started a 15 s timer: that
    // one must not report any more.
    EXPECT_EQ(countOf(log, "WayfindingPositioningController: building/floor change by max time elapsed"), 1u);
}

TEST_F(WayfindingPositioningControllerTest, StairsNeedTheirStepsAndALaterTimerIsSkipped) {
    install();
    userAt(kBuilding, kFloor0, 37.0, 13.0);
    makeController();
    reachSegmentEnd(venue_->stairs.first, venue_->stairs.second, STAIRS_TYPE);
    // 4.5 m of stairs need 14 steps, so the 13 steps of this loop must leave the floor as it is
    // and the next one completes the change.
    for (int i = 0; i < 13; ++i) step(stepWithHeading(0.2F));
    EXPECT_EQ(blueDot_.estimateCount(), 0u);
    step(stepWithHeading(0.2F));
    ASSERT_EQ(blueDot_.estimateCount(), 1u);
    EXPECT_EQ(lastPublished()->getFloorId(), kFloor1);

    testing::internal::CaptureStdout();
    // Takes the clock past the 15 s limit. The timer still fires after the steps have done the
    // work, but it only logs and must not publish a second floor change.
    pass(15100);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(log, "Time elapsed but SKIPPED due to transition already occurred"), 1u);
    EXPECT_EQ(blueDot_.estimateCount(), 1u);
}

TEST_F(WayfindingPositioningControllerTest, WithoutInertialsOnlyTheTimerTakesATransition) {
    install();
    AlgorithmParams::run_inertials.store(false);
    userAt(kBuilding, kFloor0, 47.0, 13.0);
    makeController();
    reachSegmentEnd(venue_->elevator.first, venue_->elevator.second, ELEVATOR_TYPE);
    // One step would be enough for an elevator, but with inertials off it is not counted.
    step(stepWithHeading(1.0F));
    EXPECT_EQ(blueDot_.estimateCount(), 0u);
    // Exactly 15 s is enough, so the limit itself counts as elapsed.
    pass(15000);
    ASSERT_EQ(blueDot_.estimateCount(), 1u);
    // The ignored step's heading was not kept either, so the estimate made by the timer has none.
    EXPECT_FALSE(blueDot_.lastEstimate()->heading.has_value());
}

// Uses (55, 50) three times, first during the route, then in the cooldown and then after it. The
// same point is refused twice and accepted once, so the refusals come from the route state and not
// from the place.
TEST_F(WayfindingPositioningControllerTest, FixesWaitWhileRoutingAndForTwentySecondsAfterARouteEndsInside) {
    install();
    makeController();
    testing::internal::CaptureStdout();
    routeStatus(std::make_shared<RouteHeadingStatus>(0.0F, true));
    fix(55.0, 50.0);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(log, "onProcessedGpsCellularEvent -> SKIPPED (Route is active)"), 1u);

    // The route ends with the user inside the building.
    userAt(kBuilding, kFloor0, 30.0, 25.0);
    routeStatus(nullptr);
    // 10 s after the end is still within the 20 s cooldown. The 15 s added further down make it 25
    // s, and fixes are considered again.
    pass(10000);
    testing::internal::CaptureStdout();
    fix(55.0, 50.0);
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(log, "onProcessedGpsCellularEvent -> SKIPPED (Route Ended Cooldown)"), 1u);
    EXPECT_EQ(blueDot_.estimateCount(), 0u);

    pass(15000);
    testing::internal::CaptureStdout();
    // (30, 25) lies within the building outline from (10, 10) to (50, 40) and is refused. (55, 50)
    // is outside it but still within the 100 by 60 property, so it is published without building
    // or floor.
    fix(30.0, 25.0);
    fix(55.0, 50.0);
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(log, "SKIPPED (In Building or out of property)"), 1u);
    EXPECT_EQ(countOf(log, "onProcessedGpsCellularEvent -> Valid"), 1u);
    ASSERT_EQ(blueDot_.estimateCount(), 1u);
    EXPECT_EQ(lastPublished()->getPropertyId(), kProperty);
    EXPECT_EQ(lastPublished()->getBuildingId(), -1);
    EXPECT_EQ(lastPublished()->getFloorId(), -1);
    EXPECT_DOUBLE_EQ(lastPublished()->getX(), 55.0);
}

TEST_F(WayfindingPositioningControllerTest, UserAnswersBecomePositions) {
    install();
    makeController(-1);

    // A chosen location in another building keeps that building's ids.
    auto location = std::make_shared<MercatorZone>(kProperty, 7, 71, 20.0, 30.0);
    controller_->onSelectedCurrentLocation(
        std::make_shared<CurrentLocationEvent>(ASSIST_POS_INPUT_USER, location));
    EngineClock::waitUntilIdle();
    ASSERT_EQ(blueDot_.estimateCount(), 1u);
    EXPECT_EQ(lastPublished()->getBuildingId(), 7);
    EXPECT_EQ(lastPublished()->getFloorId(), 71);
    EXPECT_DOUBLE_EQ(lastPublished()->getX(), 20.0);

    // An entity of another property is ignored; one without an ellipse but with a location is placed
    // there with 3 m.
    controller_->onSelectedNearbyEntity(
        std::make_shared<EntityZone>(2, kBuilding, kFloor0, venue_->pointEntity));
    EngineClock::waitUntilIdle();
    EXPECT_EQ(blueDot_.estimateCount(), 1u);
    controller_->onSelectedNearbyEntity(
        std::make_shared<EntityZone>(kProperty, kBuilding, kFloor0, venue_->pointEntity));
    EngineClock::waitUntilIdle();
    ASSERT_EQ(blueDot_.estimateCount(), 2u);
    const auto placed = lastPublished();
    EXPECT_EQ(placed->getBuildingId(), kBuilding);
    EXPECT_EQ(placed->getFloorId(), kFloor0);
    // The coordinates are those of the point of interest at (35, 26), found through its entity id;
    // the request itself carries none.
    EXPECT_NEAR(placed->getX(), 35.0, 1e-6);
    EXPECT_NEAR(placed->getY(), 26.0, 1e-6);
    EXPECT_NEAR(placed->getAccuracy(), 3.0F, 1e-4);
}

TEST_F(WayfindingPositioningControllerTest, ABarometricFloorChangeMovesToTheLikeliestFloorFromTheCurrentOne) {
    install();
    makeController();
    // Sets the floor from which candidates have to start, here floor id 10.
    userAt(kBuilding, kFloor0, 30.0, 25.0);
    FloorChange change(FloorChange::UP, 0.0, 1.0, 4.5F);
    // Of the two candidates that start on floor 10, this one wins with 0.6 against 0.3. The third
    // has 0.9 but starts on floor 11, so picking the overall maximum would wrongly end on floor
    // 12.
    change.details.push_back(std::make_shared<FloorChangeDetail>(kFloor0, 0, kFloor1, 1, Prob(0.6)));
    change.details.push_back(std::make_shared<FloorChangeDetail>(kFloor0, 0, 12, 2, Prob(0.3)));
    // Starts on another floor: not a candidate, however likely.
    change.details.push_back(std::make_shared<FloorChangeDetail>(kFloor1, 1, 12, 2, Prob(0.9)));
    DeveloperParams::enable_toasts = true;
    DeveloperParams::toast_barometer = true;
    TestSupport::ToastSink sink;
    DeveloperManager::getInstance()->setTestingModuleCallback(&sink);
    testing::internal::CaptureStdout();
    // Called directly, since the controller is not registered for this event. The wait lets the
    // queued work finish before the log is read.
    controller_->onPossibleFloorChangeOccurred(change);
    EngineClock::waitUntilIdle();
    const std::string log = testing::internal::GetCapturedStdout();
    // Hands queued toasts to the sink before it is detached. The sink is local to this test, so
    // the manager must not keep its address.
    DeveloperManager::getInstance()->flush();
    DeveloperManager::getInstance()->setTestingModuleCallback(nullptr);
    EXPECT_THAT(sink.toasts(),
                ::testing::ElementsAre("Floor Change detected by Barometer:\nSTABILIZED -> UP"));
    ASSERT_EQ(blueDot_.estimateCount(), 1u);
    EXPECT_EQ(lastPublished()->getFloorId(), kFloor1);
    EXPECT_EQ(countOf(log, "Floor Change detected by Barometer:\nSTABILIZED -> UP"), 1u);
    EXPECT_EQ(countOf(log, "WayfindingPositioningController: floor change by barometer"), 1u);
}

}  // namespace
}  // namespace VelnoraCpp
