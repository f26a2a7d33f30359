// The blue dot end to end along a navigated route on the standard venue: a route east along building 1's
// ground-floor corridor is asked for through a real routing manager and navigated; a real blue-dot manager
// registered with that routing manager is fed the walker's fused estimates along the corridor (0.6 m to
// the north of the route's line, headings 20 degrees left of it) and steps, both from the synthetic walk
// generator's walk (tests/support/SyntheticWalk.h), on a manual clock. With try_snap_blue_dot_to_route on
// the dot goes predictive and runs on the route, the positions it shows reach the routing manager's
// updateRouteProgress (the navigation callback hears the progress), and the fused heading the host hears
// is pulled from the walker's heading toward the route's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/PositioningMode.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/Zone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotManager.h"
#include "engine/data-processing/dead-reckoning/IsMovingListener.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/swig-bridge/BearingCallback.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/BlueDotTestSupport.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/NavigationTestSupport.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/RoutingVenueNodes.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::RecordedValues;
using TestSupport::StandardVenue;

constexpr int kP = StandardVenue::kPropertyId;
constexpr int kB1 = StandardVenue::kBuilding1;
constexpr int kFloor = StandardVenue::kB1Floor0;
// The corridor's centre line, which the route follows.
constexpr double kCorridorY = 25.0;
// Where the estimates lie: north of the route's line.
constexpr double kEstimateOffset_m = 0.6;
// The route's heading (east) and the walker's, 20 degrees left of it (radians, clockwise from north).
constexpr float kEast = static_cast<float>(M_PI / 2.0);
constexpr float kWalkerHeading = kEast - static_cast<float>(20.0 * M_PI / 180.0);
// The walk: from near corridor node 1 toward node 5; the route from the walker's first shown position to
// node 5.
constexpr double kFromX = 12.0;
constexpr double kToX = 48.0;

// The user headings and fused user headings the host hears.
class Headings : public BearingCallback {
  public:
    void onPhoneHeadingChange(float /*heading*/) override {}
    void onPhoneHeadingAccuracyChange(Confidence /*confidence*/) override {}
    void onUserHeadingChange(float heading) override { user.add(heading); }
    void onFusedUserHeadingChange(float heading) override { fused.add(heading); }
    RecordedValues<float> user;
    RecordedValues<float> fused;
};

std::shared_ptr<Waypoint> corridorPlace(double x) {
    const MercatorZone zone(kP, kB1, kFloor, x, kCorridorY);
    return Waypoint::Builder().addLocation(&zone, "corridor").build();
}

// The smallest turn between two headings (radians).
float headingGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), static_cast<float>(2.0 * M_PI));
    return d > M_PI ? static_cast<float>(2.0 * M_PI) - d : d;
}

class BlueDotRouteWalkTest : public TestSupport::BlueDotFixture {
  protected:
    void SetUp() override {
        BlueDotFixture::SetUp();
        Current::property_id = kP;
        Current::building_id = kB1;
        // The property's mode, as the service manager sets it when positioning starts.
        Current::positioning_mode = MODE_POSITIONING;
        AlgorithmParams::try_snap_blue_dot_to_route = true;
        venue_ = TestSupport::installStandardRoutingVenue();
        ASSERT_NE(TestSupport::installVenueBuildingPos(*venue_, kB1), nullptr);
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
};

TEST_F(BlueDotRouteWalkTest, EstimatesAlongARoutedCorridorGoPredictiveReachRouteProgressAndPullTheHeading) {
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    RoutingManager routing(MapDataManager::getInstance());
    // The dead-reckoning hub's registrations: the test hands the walk's steps and is-moving updates to
    // the listeners the blue dot registered, as the hub would.
    TestSupport::FakeProcessingListeners hub;
    TestSupport::RecordingPositioningListener shown;
    Headings headings;
    auto blueDot = std::make_unique<BlueDotManager>(&routing, &hub);
    blueDot->setPositioningListener(&shown);
    blueDot->setBearingListener(&headings);

    // The walker's walk east along the corridor, at 10 truth samples a second.
    TestSupport::Route route;
    route.waypoints = {{kFromX + 2.0, kCorridorY, kFloor}, {kToX - 4.0, kCorridorY, kFloor}};
    const TestSupport::WalkOptions options =
        TestSupport::truthOnlyWalk(std::floor(TimeHelper::unixTime_ms()) + 1000.0);
    const TestSupport::SyntheticWalk walk = TestSupport::SyntheticWalk::generate(*venue_, route, 3, options);
    const Zone zone(kP, kB1, kFloor);
    const auto estimateAt = [&](double t) {
        const TestSupport::TruthSample& truth = walk.truthAt(t);
        return TestSupport::makeEstimate(zone, truth.x, truth.y + kEstimateOffset_m, 3.0F, t, kWalkerHeading);
    };

    // The first estimate shows the dot; the service manager makes it the user's position, and the route
    // is asked for from there, then navigated: the blue dot hears the routing status.
    TestSupport::advanceTo(clock, walk.startTime_ms);
    blueDot->onFusedPositionEstimate(estimateAt(walk.startTime_ms));
    EngineClock::waitUntilIdle();
    ASSERT_TRUE(shown.positions.last().has_value());
    Current::user_position.set(*shown.positions.last());
    TestSupport::RecordingRouteRequestCallback responses;
    auto destinations = std::make_shared<WaypointList>();
    destinations->push_back(corridorPlace(kToX));
    routing.requestRoute(std::make_shared<InitRouteRequest>(nullptr, destinations,
                                                            std::make_shared<RouteOptions>(true, false)),
                         &responses);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return responses.responses.size() == 1; }));
    ASSERT_TRUE(responses.responses.last()->isSuccessful()) << responses.responses.last()->getError();
    TestSupport::NavigationEventRecorder navigation;
    routing.startNavigationMode(&navigation);
    EngineClock::waitUntilIdle();

    // The walk: an estimate every 500 ms and each step as the dead reckoning gives it, in time order.
    for (IsMovingListener* listener : hub.listeners<IsMovingListener>())
        listener->onIsUserMovingUpdate(false);
    size_t nextStep = 0;
    for (double t = walk.startTime_ms + 500.0; t <= walk.endTime_ms; t += 500.0) {
        for (; nextStep < walk.stepTimes_ms.size() && walk.stepTimes_ms[nextStep] <= t; ++nextStep) {
            TestSupport::advanceTo(clock, walk.stepTimes_ms[nextStep]);
            auto step = std::make_shared<Step>();
            step->stepLength = static_cast<float>(route.stepLength_m);
            step->gyroHeading = kWalkerHeading;
            step->unixTime_ms = walk.stepTimes_ms[nextStep];
            step->isStepVerified = true;
            for (RealTimeStepListener* listener : hub.listeners<RealTimeStepListener>()) {
                listener->onRealTimeStep(step);
            }
            EngineClock::waitUntilIdle();
        }
        TestSupport::advanceTo(clock, t);
        blueDot->onFusedPositionEstimate(estimateAt(t));
        EngineClock::waitUntilIdle();
    }
    clock.advance(std::chrono::milliseconds(2000));
    EngineClock::waitUntilIdle();
    blueDot.reset();
    routing.stopNavigationMode();
    EngineClock::waitUntilIdle();

    // Predictive on the route: past the first few positions the dot runs on the route's line, not on the
    // estimates 0.6 m north of it.
    const std::vector<Position> positions = shown.positions.all();
    ASSERT_GE(positions.size(), 10U);
    size_t onTheRoute = 0;
    for (size_t i = positions.size() / 2; i < positions.size(); ++i) {
        onTheRoute += std::fabs(positions[i].getY() - kCorridorY) < 0.1 ? 1 : 0;
    }
    EXPECT_EQ(onTheRoute, positions.size() - positions.size() / 2);

    // The shown positions reached the routing manager: progress along the route, in order.
    const std::vector<TestSupport::NavigationEvent> events = navigation.events.all();
    int lastIndex = -1;
    size_t progress = 0;
    for (const TestSupport::NavigationEvent& e : events) {
        if (e.kind != TestSupport::NavigationEvent::Progress) continue;
        ++progress;
        EXPECT_GE(e.pathIndex, lastIndex);
        lastIndex = e.pathIndex;
    }
    EXPECT_GE(progress, 2U);
    EXPECT_EQ(navigation.count(TestSupport::NavigationEvent::Recalculation), 0U);

    // The fused heading: pulled from the walker's heading toward the route's, to about halfway.
    ASSERT_FALSE(headings.user.all().empty());
    ASSERT_FALSE(headings.fused.all().empty());
    const float user = *headings.user.last();
    const float fused = *headings.fused.last();
    std::printf(
        "BlueDotRouteWalk: %zu shown positions, %zu of the later %zu on the route's line; %zu progress "
        "reports; "
        "user heading %.3f rad, fused heading %.3f rad, route heading %.3f rad\n",
        positions.size(), onTheRoute, positions.size() - positions.size() / 2, progress, user, fused, kEast);
    EXPECT_LT(headingGap(user, kWalkerHeading), 0.02F);
    EXPECT_LT(headingGap(fused, kEast), headingGap(user, kEast) - 0.1F);
    EXPECT_LT(headingGap(fused, user), headingGap(user, kEast));
}

}  // namespace
}  // namespace VelnoraCpp
