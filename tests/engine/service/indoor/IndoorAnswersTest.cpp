// The indoor controller's initial location and the user's four answers: which reach the floor detector as
// user input or a building entrance, which become an initialisation of their own, and which are ignored.
// What the floor detector or the controller made of each is read from the initialisation the service
// manager hears: a floor detector's first initialisation is not a reset, the controller's own always is.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/AssistPosInputType.h"
#include "engine/core/Current.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/Zone.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/data-sources/assisted-positioning/models/CurrentLocationEvent.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationResponse.h"
#include "tests/engine/service/indoor/IndoorControllerFixture.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp::TestSupport {
namespace {

// Each test sends its answers to the controller, calls settle() and then reads what init_
// recorded. The settle() has to come first, because part of the work runs on the controller's and
// the floor detector's queues.
class IndoorAnswersTest : public IndoorControllerFixture {
  protected:
    // Creating the controller is left to the tests, since some must place the blue dot before it
    // exists.
    void SetUp() override {
        IndoorControllerFixture::SetUp();
        installBuilding();
    }

    // The blue dot in the corridor of floor 10.
    static void setUserPosition() {
        // The dot has an accuracy of 5 m, so a result of 20 m further down cannot be the dot's own
        // accuracy passed through.
        Current::user_position.set(Position(kProperty, kBuilding, kFloor0, 30.0, 25.0, 5.0F, now()));
    }
    // The point is fixed at (30, 25). Source, floor and accuracy vary, because they decide which
    // path is taken and whether the 10 m limit applies.
    static LocationStatus::InitLoc initLoc(DataSources source, int floorId, float accuracy_m) {
        PointAccuracy point(30.0, 25.0, 0.0F, 0.0F, 0.0F);
        point.setAccuracy(accuracy_m);
        return LocationStatus::InitLoc(source, floorId, point);
    }
    // The only initialisation the service manager heard since the last clear.
    AlgorithmInitializationEvent onlyInitialization() {
        const std::vector<AlgorithmInitializationEvent> events = init_.events();
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // so cannot be used in a function that returns one.
        EXPECT_EQ(events.size(), 1U);
        // front() on an empty vector is undefined, so a missing event is replaced by one with
        // floor -1 and source NONE. The caller's own checks then fail too, instead of the test
        // crashing.
        return events.empty() ? initEvent(-1, NONE) : events.front();
    }
};

TEST_F(IndoorAnswersTest, AnInitialLocationRightAfterConstructionIsABuildingEntranceWithAtMostTenMetres) {
    makeController();
    // Capturing starts after makeController(), which keeps construction output out of the log that
    // is searched.
    testing::internal::CaptureStdout();
    controller_->onInitEvent(initLoc(OUTDOOR_TO_INDOOR, kFloor0, 25.0F));
    // Settling before the capture ends lets lines logged by queued work still land in the log.
    settle();
    const std::string log = testing::internal::GetCapturedStdout();

    // The end of the logged line tells the two paths apart: "w/ FloorDetect" here, "w/ AlgInit"
    // once a service has been initialised.
    EXPECT_EQ(countOf(log, "onInitEvent (Atrium - G) -> Outdoor-to-Indoor -> w/ FloorDetect"), 1U);
    const AlgorithmInitializationEvent event = onlyInitialization();
    // The floor detector takes an entrance onto a floor as a building-to-building initialisation.
    EXPECT_EQ(event.source, BUILDING_TO_BUILDING);
    EXPECT_EQ(event.zone.getFloorId(), kFloor0);
    // The 25 m passed in come out as 10 m.
    EXPECT_NEAR(event.accuracy.getAccuracy(), 10.0F, 1e-4F);
    EXPECT_FALSE(event.isReset);
    EXPECT_EQ(serviceFloor(), kFloor0);
}

// Same call as in the test before, but with a service already running on kFloor0. The source now
// stays OUTDOOR_TO_INDOOR and the event is a reset, which shows that the floor detector was
// bypassed; the 10 m limit holds on this path as well.
TEST_F(IndoorAnswersTest, AnInitialLocationAfterTheFirstInitialisationInitialisesDirectly) {
    makeController();
    initialize(kFloor0, GPS);
    // Drops the event of the setup initialisation, which onlyInitialization() would otherwise
    // count.
    init_.clear();
    testing::internal::CaptureStdout();
    controller_->onInitEvent(initLoc(OUTDOOR_TO_INDOOR, kFloor1, 25.0F));
    settle();
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(countOf(log, "-> Outdoor-to-Indoor -> w/ AlgInit"), 1U);
    const AlgorithmInitializationEvent event = onlyInitialization();
    EXPECT_EQ(event.source, OUTDOOR_TO_INDOOR);
    EXPECT_EQ(event.zone.getFloorId(), kFloor1);
    EXPECT_NEAR(event.accuracy.getAccuracy(), 10.0F, 1e-4F);
    EXPECT_TRUE(event.isReset);
    EXPECT_EQ(serviceFloor(), kFloor1);
}

TEST_F(IndoorAnswersTest, AnInitialLocationOnAFloorOfAnotherBuildingDoesNothing) {
    makeController();
    controller_->onInitEvent(initLoc(OUTDOOR_TO_INDOOR, StandardVenue::kB2Floor0, 5.0F));
    controller_->onInitEvent(initLoc(OUTDOOR_TO_INDOOR, 999, 5.0F));
    settle();
    EXPECT_EQ(init_.count(), 0U);
    // No zone means that no service was started either.
    EXPECT_EQ(controller_->getAlgorithmZone(), nullptr);
}

TEST_F(IndoorAnswersTest, ZoneChangeAnswersAndFloorSelectionsAreUnreliableUserInputForTheFloorDetector) {
    // The two helpers each fill just one zone of the response, so the cases show that either zone
    // is enough without the other.
    const auto confirmed = [](int floorId) {
        auto response = std::make_shared<ZoneChangeConfirmationResponse>();
        response->setConfirmedZone(std::make_shared<Zone>(kProperty, kBuilding, floorId));
        return response;
    };
    const auto timerElapsed = [](int floorId) {
        auto response = std::make_shared<ZoneChangeConfirmationResponse>();
        response->setTimerElapsedZone(std::make_shared<Zone>(kProperty, kBuilding, floorId));
        return response;
    };
    struct Case {
        const char* name;
        std::function<void(IndoorPositioningController&)> answer;
        int floor;  // -1: nothing reaches the filter
    };
    const std::vector<Case> cases = {
        {"confirmed zone",
         [&](IndoorPositioningController& c) { c.onZoneChangeConfirmation(confirmed(kFloor1)); }, kFloor1},
        {"timer-elapsed zone",
         [&](IndoorPositioningController& c) { c.onZoneChangeConfirmation(timerElapsed(kFloor2)); }, kFloor2},
        {"zone without a floor",
         [&](IndoorPositioningController& c) { c.onZoneChangeConfirmation(confirmed(-1)); }, -1},
        {"no response", [](IndoorPositioningController& c) { c.onZoneChangeConfirmation(nullptr); }, -1},
        {"floor selection", [](IndoorPositioningController& c) { c.onAssistedFloorSelectionEvent(kFloor1); },
         kFloor1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a new controller, because an answer is treated differently once a
        // service runs. The old one is destroyed before init_ is cleared, so nothing it still
        // reports is counted for the next case.
        controller_.reset();
        init_.clear();
        // The answers carry a floor but no point; the point comes from the blue dot, which
        // therefore has to be set before the answer is given.
        setUserPosition();
        c.answer(makeController());
        settle();
        // onlyInitialization() would itself report a failure when there is no event, so these
        // cases stop here.
        if (c.floor < 0) {
            EXPECT_EQ(init_.count(), 0U);
            continue;
        }
        const AlgorithmInitializationEvent event = onlyInitialization();
        EXPECT_EQ(event.source, USER_INPUT_INIT_NOT_RELIABLE);
        EXPECT_EQ(event.zone.getFloorId(), c.floor);
        // The blue dot's point with 20 m.
        EXPECT_NEAR(event.accuracy.getX(), 30.0, 1e-9);
        EXPECT_NEAR(event.accuracy.getAccuracy(), 20.0F, 1e-3F);
    }
}

// Differs from the "floor selection" case above in the missing setUserPosition(): with no point to
// start from, the floor alone is not enough.
TEST_F(IndoorAnswersTest, WithoutABlueDotAFloorSelectionStartsNoFilter) {
    makeController().onAssistedFloorSelectionEvent(kFloor1);
    settle();
    EXPECT_EQ(init_.count(), 0U);
}

TEST_F(IndoorAnswersTest, AChosenCurrentLocationInitialisesOnTheCurrentFloorAndIsUserInputOnAnother) {
    // The point (33, 34) differs from the blue dot's (30, 25), so the check on x shows that the
    // chosen place itself is used.
    const auto chosen = [](int buildingId, int floorId) {
        return std::make_shared<const CurrentLocationEvent>(
            ASSIST_POS_INPUT_USER,
            std::make_shared<MercatorZone>(kProperty, buildingId, floorId, 33.0, 34.0));
    };
    makeController();
    initialize(kFloor0, GPS);
    init_.clear();

    testing::internal::CaptureStdout();
    controller_->onSelectedCurrentLocation(chosen(StandardVenue::kBuilding2, StandardVenue::kB2Floor0));
    settle();
    const std::string log = testing::internal::GetCapturedStdout();
    // The logged line proves that the call arrived, so the zero count below means the other
    // building was refused.
    EXPECT_EQ(countOf(log, "onSelectedCurrentLocation ("), 1U);
    EXPECT_EQ(init_.count(), 0U);

    controller_->onSelectedCurrentLocation(chosen(kBuilding, kFloor0));
    settle();
    AlgorithmInitializationEvent event = onlyInitialization();
    EXPECT_EQ(event.source, USER_INPUT);
    EXPECT_EQ(event.zone.getFloorId(), kFloor0);
    // The service already runs on kFloor0, so the controller initialises by itself, as a reset.
    EXPECT_TRUE(event.isReset);
    // Placed by hand: 3 m.
    EXPECT_NEAR(event.accuracy.getAccuracy(), 3.0F, 1e-3F);
    EXPECT_NEAR(event.accuracy.getX(), 33.0, 1e-9);

    init_.clear();
    // The service is still on kFloor0, so kFloor1 is a change of floor and goes through the floor
    // detector, hence no reset. The source stays USER_INPUT, unlike a bare floor selection, which
    // counts as not reliable.
    controller_->onSelectedCurrentLocation(chosen(kBuilding, kFloor1));
    settle();
    event = onlyInitialization();
    EXPECT_EQ(event.source, USER_INPUT);
    EXPECT_EQ(event.zone.getFloorId(), kFloor1);
    EXPECT_FALSE(event.isReset);
    EXPECT_EQ(serviceFloor(), kFloor1);
}

TEST_F(IndoorAnswersTest, ASelectedNearbyEntityBecomesTheEllipseOfItsClusters) {
    // Adding the floor number to kFloor0 relies on consecutive floor ids; hall(1) must give
    // kFloor1, as checked at the end.
    const auto hall = [](int floorNumber) {
        return std::make_shared<const EntityZone>(
            kProperty, kBuilding, kFloor0 + floorNumber,
            StandardVenue::b1Entity(floorNumber, StandardVenue::kB1Hall));
    };
    makeController();
    initialize(kFloor0, GPS);
    init_.clear();

    // Ignored: an entity of the property (no ellipse), one of another property, an unknown one.
    controller_->onSelectedNearbyEntity(
        std::make_shared<const EntityZone>(kProperty, -1, -1, StandardVenue::kFountain));
    // Building, floor and entity are all valid here, so the property id alone causes the refusal.
    controller_->onSelectedNearbyEntity(std::make_shared<const EntityZone>(
        kProperty + 1, kBuilding, kFloor0, StandardVenue::b1Entity(0, StandardVenue::kB1Hall)));
    controller_->onSelectedNearbyEntity(
        std::make_shared<const EntityZone>(kProperty, kBuilding, kFloor0, 1999));
    // A null entity is ignored like the others. The four calls share one check, so any of them
    // getting through makes the count non-zero.
    controller_->onSelectedNearbyEntity(nullptr);
    settle();
    EXPECT_EQ(init_.count(), 0U);

    // The hall holds the centroids (35,35) and (45,35) of two clusters.
    controller_->onSelectedNearbyEntity(hall(0));
    settle();
    AlgorithmInitializationEvent event = onlyInitialization();
    EXPECT_EQ(event.source, USER_INPUT);
    EXPECT_TRUE(event.isReset);
    // The ellipse is centred between the two centroids: x = (35 + 45) / 2 = 40, and y = 35 for
    // both.
    EXPECT_NEAR(event.accuracy.getX(), 40.0, 1e-6);
    EXPECT_NEAR(event.accuracy.getY(), 35.0, 1e-6);

    init_.clear();
    // The same hall one floor up takes the floor detector's path, so the event is no reset, while
    // the centre is again x = 40.
    controller_->onSelectedNearbyEntity(hall(1));
    settle();
    event = onlyInitialization();
    EXPECT_EQ(event.source, USER_INPUT);
    EXPECT_EQ(event.zone.getFloorId(), kFloor1);
    EXPECT_FALSE(event.isReset);
    EXPECT_NEAR(event.accuracy.getX(), 40.0, 1e-6);
}

}  // namespace
}  // namespace VelnoraCpp::TestSupport
