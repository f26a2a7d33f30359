// Navigation along a delivered route on the standard venue: navigation mode, the events of progress along
// the route, the cooldown after route events, arrival and recalculation, through the routing manager's
// public operations, with the engine clock moved by hand and the manager's queue run dry after each call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/triggers/modules/AlertManager.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"
#include "tests/support/ManagerRegistry.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataTestDoubles.h"
#include "tests/support/NavigationRecorders.h"
#include "tests/support/RoutingVenueNodes.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {

// Reads and sets the navigation state that only the manager's queue touches. Used only while the queue is
// idle (after drain()), so the test thread is the only one touching it.
class RoutingManagerTestPeer {
  public:
    static std::shared_ptr<Route> currentRoute(const RoutingManager& manager) {
        return manager.currentRoute_;
    }
    static std::shared_ptr<RouteResponse> response(const RoutingManager& manager) {
        return manager.response_;
    }
    static std::shared_ptr<RouteResponse> uiResponse(const RoutingManager& manager) {
        return manager.uiResponse_;
    }
    static void setCurrentRoute(RoutingManager& manager, std::shared_ptr<Route> route) {
        manager.currentRoute_ = std::move(route);
    }
    static bool fitRecalculatedStart(const RoutingManager& manager, Route& route,
                                     const IMercatorZone& position, float startThreshold) {
        return manager.fitRecalculatedStart(route, position, startThreshold);
    }
};

namespace {

using TestSupport::StandardVenue;
using Lines = std::vector<std::string>;

constexpr int kP = StandardVenue::kPropertyId;
constexpr int kB1 = StandardVenue::kBuilding1;
constexpr int kB2 = StandardVenue::kBuilding2;
constexpr int kF10 = StandardVenue::kB1Floor0;
constexpr int kF20 = StandardVenue::kB2Floor0;
constexpr int kCorridorNode1 = StandardVenue::b1Node(0, 1);
constexpr int kCorridorNode3 = StandardVenue::b1Node(0, 3);
constexpr int kHallNode = StandardVenue::b1Node(0, 6);

MercatorZone b1(double x, double y) { return MercatorZone(kP, kB1, kF10, x, y); }

// The JSON of alert `alertId`, which blocks building 1's ground-floor entity `entityId` and so its nodes.
std::string blockingAlert(const std::string& alertId, int entityId) {
    return "{\"propertyId\":" + std::to_string(kP) + ",\"_id\":\"" + alertId +
           "\",\"actionPayload\":{\"modifiedLocations\":[{\"modification\":\"BLOCKED\",\"locations\":"
           "{\"entityZones\":[[" +
           std::to_string(kP) + "," + std::to_string(kB1) + "," + std::to_string(kF10) + "," +
           std::to_string(entityId) + "]]}}]}}";
}
MercatorZone b2(double x, double y) { return MercatorZone(kP, kB2, kF20, x, y); }

// The corridor route runs along building 1's ground-floor corridor from node 1 (12,25) to node 3 (30,25),
// where it turns into the hall to node 6 (33,34). The building's parameters recalculate beyond 10 m and
// reach the destination within 2 m; the venue's scale is 1.
const MercatorZone kCorridorStart = b1(12.0, 25.0);
const MercatorZone kHall = b1(33.0, 34.0);
// On the corridor's first leg, heading for the turn at node 3.
const MercatorZone kOnFirstLeg = b1(16.0, 25.3);
// 0.5 m from the hall node.
const MercatorZone kAtHall = b1(33.0, 33.5);
// In the room south of the corridor, 11 m from it.
const MercatorZone kInRoom = b1(16.0, 14.0);

class RoutingManagerNavigationTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        RoutingCommon::resetForTesting();
        clock_.emplace(TestSupport::kManualStartUnix_ms);
        venue_ = TestSupport::installStandardRoutingVenue();
        manager_ = std::make_unique<RoutingManager>(MapDataManager::getInstance());
        registry_ = std::make_unique<TestSupport::ManagerRegistry>(nullptr, nullptr, manager_.get());
        registry_->setAlertManager(&alerts_);
        manager_->setVelnoraManagers(registry_.get());
        manager_->registerObserver(&listener_);
    }
    void TearDown() override {
        manager_->unRegisterObserver(&listener_);
        manager_.reset();
        clock_.reset();
        RoutingCommon::resetForTesting();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        MapDataFixture::TearDown();
    }

    // Runs every queued task (and what they post) to its end.
    static void drain() { EngineClock::waitUntilIdle(); }

    // A request from `start` (from the user's position when null) to the stops, in order.
    static std::shared_ptr<RouteRequest> request(const MercatorZone* start,
                                                 const std::vector<MercatorZone>& stops) {
        auto options = std::make_shared<RouteOptions>();
        options->isFromCurrentLocation = start == nullptr;
        RouteRequest::Builder builder;
        builder.setRouteOptions(options);
        if (start != nullptr) {
            const std::shared_ptr<Waypoint> waypoint =
                Waypoint::Builder().addLocation(start, "Start").build();
            builder.setStartWaypoint(waypoint.get());
        }
        for (size_t i = 0; i < stops.size(); ++i) {
            const std::shared_ptr<Waypoint> waypoint =
                Waypoint::Builder().addLocation(&stops[i], "Stop " + std::to_string(i + 1)).build();
            builder.addDestinationWaypoint(waypoint.get());
        }
        return builder.build();
    }

    // Asks for the route and waits for the answer, which must be a route; the cooldown counts from now.
    void deliver(const std::shared_ptr<RouteRequest>& routeRequest) {
        manager_->requestRoute(routeRequest, &requestCallback_);
        drain();
        const std::vector<RouteResponse> responses = requestCallback_.responses.all();
        ASSERT_FALSE(responses.empty());
        ASSERT_TRUE(responses.back().isSuccessful()) << responses.back().getError();
        ASSERT_FALSE(responses.back().getRoutes().empty());
        deliveredAt_ = TimeHelper::unixTime_ms();
    }
    void deliverCorridorRoute() { deliver(request(&kCorridorStart, {kHall})); }
    // The corridor route from the user's position at the corridor's start.
    void deliverCorridorRouteFromUser() {
        Current::user_position.set(Position(kCorridorStart, kCorridorStart.getX(), kCorridorStart.getY(),
                                            3.0F, TimeHelper::unixTime_ms()));
        deliver(request(nullptr, {kHall}));
    }

    void startNavigation() {
        manager_->startNavigationMode(&statusCallback_);
        drain();
    }
    // Moves the engine clock to `ms` after the route was delivered.
    void at(double ms) { TestSupport::advanceTo(*clock_, deliveredAt_ + ms); }
    void progress(const MercatorZone& position, bool force = false) {
        manager_->updateRouteProgress(std::make_shared<MercatorZone>(position), force);
        drain();
    }

    // Leaves the route at `position` 3000 ms after it was delivered; the route must be recalculated and
    // sent. Returns the route the host was shown, null when none was.
    std::shared_ptr<Route> recalculateOffRouteAt(const MercatorZone& position) {
        at(3000);
        const size_t before = mark();
        progress(position);
        EXPECT_EQ(linesSince(before),
                  (Lines{"host.onRouteRecalculation", "listener.onRoutingStatus(on) response"}));
        const auto recalculations = statusCallback_.recalculations.all();
        EXPECT_EQ(recalculations.size(), 1u);
        if (recalculations.size() != 1 || !recalculations[0].isSuccessful()) return nullptr;
        return recalculations[0].getCurRoute();
    }

    // The log lines written since `mark` (a count of lines).
    Lines linesSince(size_t mark) const {
        const Lines lines = log_.lines();
        return Lines(lines.begin() + static_cast<std::ptrdiff_t>(std::min(mark, lines.size())), lines.end());
    }
    size_t mark() const { return log_.lines().size(); }

    std::optional<ManualClock> clock_;
    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    TestSupport::CallLog log_;
    TestSupport::RecordingRouteRequestCallback requestCallback_{log_};
    TestSupport::RecordingRouteStatusCallback statusCallback_{log_};
    TestSupport::RecordingRoutingStatusListener listener_{log_};
    AlertManager alerts_{nullptr};
    std::unique_ptr<RoutingManager> manager_;
    std::unique_ptr<TestSupport::ManagerRegistry> registry_;
    double deliveredAt_ = 0.0;
};

const Lines kProgressEvents = {"host.onRouteSegmentReached", "host.onRouteInstruction",
                               "host.onUserProgressAlongRoute", "listener.onRoutingProgress"};

// ---- Navigation mode.

TEST_F(RoutingManagerNavigationTest, StartingSendsTheShownRouteToTheHostAndTheListeners) {
    deliverCorridorRoute();
    const size_t before = mark();
    startNavigation();
    EXPECT_EQ(linesSince(before), (Lines{"host.onRoutingStatus", "listener.onRoutingStatus(on) response"}));
    const auto statuses = statusCallback_.routingStatuses.all();
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_TRUE(statuses[0].isRouting);
    EXPECT_TRUE(statuses[0].response.isSuccessful());
}

TEST_F(RoutingManagerNavigationTest, StartingBeforeAnyRouteLeavesTheModeOffAndSendsNothing) {
    startNavigation();
    EXPECT_TRUE(log_.lines().empty());
    // The mode stayed off: stopping only logs.
    testing::internal::CaptureStdout();
    manager_->stopNavigationMode();
    drain();
    EXPECT_EQ(TestSupport::countOf(testing::internal::GetCapturedStdout(),
                                   "stop navigation mode received. But navigation mode is already off."),
              1u);
    EXPECT_TRUE(log_.lines().empty());

    // A route asked for, and navigation started right after it: the tasks run in posting order, so the
    // new route is navigated.
    manager_->requestRoute(request(&kCorridorStart, {kHall}), &requestCallback_);
    manager_->startNavigationMode(&statusCallback_);
    drain();
    EXPECT_EQ(log_.lines(), (Lines{"host.onRouteResponse", "listener.onRoutingStatus(off) response",
                                   "host.onRoutingStatus", "listener.onRoutingStatus(on) response"}));
}

TEST_F(RoutingManagerNavigationTest, StartingTwiceLogsTheErrorAndSendsNothingMore) {
    deliverCorridorRoute();
    startNavigation();
    const size_t before = mark();
    testing::internal::CaptureStdout();
    startNavigation();
    EXPECT_EQ(TestSupport::countOf(testing::internal::GetCapturedStdout(),
                                   "RoutingManager: start navigation mode received. But navigation mode is "
                                   "already on."),
              1u);
    EXPECT_TRUE(linesSince(before).empty());
}

TEST_F(RoutingManagerNavigationTest, StoppingTellsOnlyTheListenersAndEndsProgress) {
    deliverCorridorRoute();
    startNavigation();
    const size_t before = mark();
    manager_->stopNavigationMode();
    drain();
    EXPECT_EQ(linesSince(before), (Lines{"listener.onRoutingStatus(off) null"}));

    // A stop posted right after a start, while the start waits on the queue, stops the navigation it
    // starts. The queue is held by a host that takes its time over a route reply.
    class HeldReply final : public RouteRequestCallback {
      public:
        void onRouteResponse(RouteResponse) override { released.get_future().wait(); }
        std::promise<void> released;
    } held;
    manager_->requestRoute(request(&kCorridorStart, {kHall}), &held);
    manager_->startNavigationMode(&statusCallback_);
    manager_->stopNavigationMode();
    held.released.set_value();
    drain();
    EXPECT_EQ(linesSince(before),
              (Lines{"listener.onRoutingStatus(off) null", "listener.onRoutingStatus(off) response",
                     "host.onRoutingStatus", "listener.onRoutingStatus(on) response",
                     "listener.onRoutingStatus(off) null"}));

    // Progress is ignored while off; the stored route can be navigated again.
    at(3000);
    progress(kOnFirstLeg, true);
    EXPECT_EQ(linesSince(before).size(), 5u);
    startNavigation();
    progress(kOnFirstLeg, true);
    EXPECT_EQ(linesSince(before).size(), 11u);
}

// ---- Progress along the route.

TEST_F(RoutingManagerNavigationTest, ANewSegmentWithANewKeyPointSendsItsEventsInOrder) {
    deliverCorridorRoute();
    startNavigation();
    const size_t before = mark();
    at(3000);
    progress(kOnFirstLeg);
    EXPECT_EQ(linesSince(before), kProgressEvents);

    const auto instructions = statusCallback_.instructions.all();
    ASSERT_EQ(instructions.size(), 1u);
    EXPECT_EQ(instructions[0].nodeId, kCorridorNode3);
    EXPECT_EQ(instructions[0].nextNodeId, kHallNode);
    const auto segments = statusCallback_.segments.all();
    ASSERT_EQ(segments.size(), 1u);
    ASSERT_NE(segments[0].current, nullptr);
    EXPECT_EQ(segments[0].current->getFloorId(), kF10);
    EXPECT_EQ(segments[0].visitedCount, 0u);
    const auto progresses = statusCallback_.progresses.all();
    ASSERT_EQ(progresses.size(), 1u);
    EXPECT_EQ(progresses[0].getRouteSegmentProgressIndex(), 0);
    ASSERT_NE(progresses[0].getDistanceTimeToEndOfRoute(), nullptr);
    EXPECT_TRUE(std::isfinite(progresses[0].getDistanceTimeToEndOfRoute()->getDistanceInMeters()));
    const auto statuses = listener_.progress.all();
    ASSERT_EQ(statuses.size(), 1u);
    ASSERT_NE(statuses[0].nextKeyPoint, nullptr);
    EXPECT_EQ(statuses[0].nextKeyPoint->getNodeId(), kCorridorNode3);

    // The same key point again: progress only, and the listeners can have it re-sent.
    at(6000);
    const size_t again = mark();
    progress(b1(18.0, 25.0));
    EXPECT_EQ(linesSince(again), (Lines{"host.onUserProgressAlongRoute", "listener.onRoutingProgress"}));
    manager_->requestRouteProgress();
    drain();
    EXPECT_EQ(linesSince(again), (Lines{"host.onUserProgressAlongRoute", "listener.onRoutingProgress",
                                        "listener.onRoutingProgress"}));
}

TEST_F(RoutingManagerNavigationTest, ProgressRightAfterTheRouteWaitsForTheCooldownUnlessForced) {
    struct Case {
        const char* name;
        double at_ms;
        bool force;
        bool processed;
    };
    const Case cases[] = {
        {"2999 ms after the route", 2999.0, false, false},
        {"2999 ms after the route, forced", 2999.0, true, true},
        {"3000 ms after the route", 3000.0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new route each time (navigation must be off to ask for one); the cooldown counts from it.
        manager_->stopNavigationMode();
        drain();
        deliverCorridorRoute();
        startNavigation();
        const size_t before = mark();
        at(c.at_ms);
        progress(kOnFirstLeg, c.force);
        EXPECT_EQ(linesSince(before), c.processed ? kProgressEvents : Lines{});
    }
}

TEST_F(RoutingManagerNavigationTest, ReachingTheDestinationEndsNavigationOnce) {
    deliverCorridorRoute();
    startNavigation();
    at(3000);
    const size_t before = mark();
    progress(kAtHall);
    EXPECT_EQ(linesSince(before), (Lines{"host.onDestinationReached", "listener.onRoutingStatus(off) null"}));
    const auto destinations = statusCallback_.destinations.all();
    ASSERT_EQ(destinations.size(), 1u);
    ASSERT_NE(destinations[0], nullptr);
    EXPECT_EQ(destinations[0]->getName(), "Stop 1");

    // Navigation is off: later positions are ignored.
    at(9000);
    progress(kAtHall, true);
    EXPECT_EQ(linesSince(before).size(), 2u);
}

TEST_F(RoutingManagerNavigationTest, TheEndOfAnIntermediateRouteDoesNotEndNavigation) {
    deliverCorridorRoute();
    startNavigation();
    // The same corridor, as the leg to an intermediate stop.
    RoutingManagerTestPeer::setCurrentRoute(
        *manager_,
        std::make_shared<InitRoute>(
            std::vector<int32_t>{kCorridorNode1, StandardVenue::b1Node(0, 2), kCorridorNode3, kHallNode},
            true, kB1, kP, false, true));
    at(3000);
    const size_t before = mark();
    progress(kAtHall);
    // Arrived at the leg's end: no arrival, the progress events of its last key point.
    EXPECT_EQ(linesSince(before), kProgressEvents);
    ASSERT_EQ(listener_.progress.size(), 1u);
    EXPECT_TRUE(listener_.progress.all()[0].hasReachedDestination);
    // Still navigating: the next update is processed.
    at(9000);
    const size_t next = mark();
    progress(kAtHall);
    EXPECT_EQ(linesSince(next), (Lines{"host.onUserProgressAlongRoute", "listener.onRoutingProgress"}));
}

TEST_F(RoutingManagerNavigationTest, ProgressOutsideTheRoutesBuildingBroadcastsTheRouteEachTime) {
    // A route from building 1 into building 2: its building is building 2's, the user walks building 1.
    deliver(request(&kCorridorStart, {b2(80.0, 20.0)}));
    startNavigation();
    ASSERT_EQ(RoutingManagerTestPeer::currentRoute(*manager_)->getBuildingId(), kB2);
    at(3000);
    const size_t before = mark();
    progress(kOnFirstLeg);
    Lines expected = {"listener.onRoutingStatus(on) response"};
    expected.insert(expected.end(), kProgressEvents.begin(), kProgressEvents.end());
    EXPECT_EQ(linesSince(before), expected);

    // Every processed update restarts the cooldown, the same key point included.
    const size_t second = mark();
    at(5999);
    progress(b1(17.0, 25.0));
    EXPECT_TRUE(linesSince(second).empty());
    at(6000);
    progress(b1(17.0, 25.0));
    EXPECT_EQ(linesSince(second), (Lines{"listener.onRoutingStatus(on) response",
                                         "host.onUserProgressAlongRoute", "listener.onRoutingProgress"}));
}

TEST_F(RoutingManagerNavigationTest, PositionsThatCannotBePlacedAreIgnored) {
    deliverCorridorRoute();
    startNavigation();
    at(3000);
    const size_t before = mark();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    progress(b1(nan, 25.0), true);
    progress(MercatorZone(kP + 1, kB1, kF10, 16.0, 25.3), true);  // another property
    manager_->updateRouteProgress(nullptr, true);
    drain();
    EXPECT_TRUE(linesSince(before).empty());
    progress(kOnFirstLeg);
    EXPECT_EQ(linesSince(before), kProgressEvents);
}

TEST_F(RoutingManagerNavigationTest, UpdatesFromSeveralThreadsAreEachProcessedOnce) {
    deliverCorridorRoute();
    startNavigation();
    at(3000);
    const size_t before = mark();
    constexpr int kThreads = 4;
    constexpr int kUpdatesPerThread = 5;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kUpdatesPerThread; ++i) {
                manager_->updateRouteProgress(std::make_shared<MercatorZone>(b1(14.0 + t + 0.1 * i, 25.2)),
                                              true);
                manager_->requestRouteProgress();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    drain();

    // The first update finds the segment and the key point; every other one only reports progress, and
    // every re-send repeats the latest status.
    const Lines lines = linesSince(before);
    const size_t updates = kThreads * kUpdatesPerThread;
    EXPECT_EQ(statusCallback_.segments.size(), 1u);
    EXPECT_EQ(statusCallback_.instructions.size(), 1u);
    EXPECT_EQ(statusCallback_.progresses.size(), updates);
    EXPECT_EQ(listener_.progress.size(), 2 * updates);
    EXPECT_EQ(lines.size(), 2 + 3 * updates);
}

// ---- Recalculation.

TEST_F(RoutingManagerNavigationTest, AnOffRouteUserGetsARecalculatedRoute) {
    deliverCorridorRoute();
    startNavigation();
    const std::shared_ptr<Route> shown = recalculateOffRouteAt(kInRoom);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getDestinationNodeId(), kHallNode);
    EXPECT_NE(shown->getStartNodeId(), kCorridorNode1);
    // The manager follows the route it showed.
    const std::shared_ptr<Route> followed = RoutingManagerTestPeer::currentRoute(*manager_);
    ASSERT_NE(followed, nullptr);
    EXPECT_EQ(followed->getStartNodeId(), shown->getStartNodeId());

    // The recalculation restarted the cooldown.
    at(5999);
    const size_t after = mark();
    progress(kInRoom);
    EXPECT_TRUE(linesSince(after).empty());
}

TEST_F(RoutingManagerNavigationTest, AnOffRouteUserWhoseRecalculationLeavesNoRouteArrivesOnce) {
    deliverCorridorRoute();
    startNavigation();
    at(3000);
    const size_t before = mark();
    // In the hall, 11.7 m from the route's last leg: off the route, and the graph node nearest to the user
    // is the destination's, so the recalculated route has nothing left to walk.
    progress(b1(44.0, 38.0));
    EXPECT_EQ(linesSince(before), (Lines{"host.onDestinationReached", "listener.onRoutingStatus(off) null"}));
    const auto destinations = statusCallback_.destinations.all();
    ASSERT_EQ(destinations.size(), 1u);
    EXPECT_EQ(destinations[0]->getName(), "Stop 1");
    EXPECT_EQ(RoutingManagerTestPeer::currentRoute(*manager_), nullptr);

    at(9000);
    progress(b1(44.0, 38.0), true);
    EXPECT_EQ(linesSince(before).size(), 2u);
}

TEST_F(RoutingManagerNavigationTest, ARecalculationWhoseDestinationPickFailsNeverReportsArrival) {
    // A destination of two places, so that recalculating picks between two candidate nodes.
    const MercatorZone nearNode4 = b1(40.0, 25.0);
    std::shared_ptr<Waypoint> destination = Waypoint::Builder()
                                                .addLocation(&kHall, "Hall or corridor")
                                                .addLocation(&nearNode4, "Hall or corridor")
                                                .build();
    const std::shared_ptr<Waypoint> start = Waypoint::Builder().addLocation(&kCorridorStart, "Start").build();
    deliver(RouteRequest::Builder()
                .setRouteOptions(std::make_shared<RouteOptions>())
                .setStartWaypoint(start.get())
                .addDestinationWaypoint(destination.get())
                .build());
    startNavigation();
    // Without the building's parameters no straight-line estimate crosses floors, so a user on the
    // first floor leaves the picker without a candidate.
    const auto building = std::dynamic_pointer_cast<TestSupport::TestBuildingDataUI>(
        MapDataManager::getInstance()->getCachedBuildingDataUi(kB1));
    ASSERT_NE(building, nullptr);
    building->setBuildingParams(nullptr);
    at(3000);
    const size_t before = mark();
    progress(MercatorZone(kP, kB1, StandardVenue::kB1Floor1, 16.0, 25.0));
    EXPECT_TRUE(linesSince(before).empty());

    // Navigation goes on, on the route followed before, and the next update is not held back.
    progress(kOnFirstLeg);
    EXPECT_EQ(linesSince(before), kProgressEvents);
    const std::shared_ptr<Route> followed = RoutingManagerTestPeer::currentRoute(*manager_);
    ASSERT_NE(followed, nullptr);
    EXPECT_EQ(followed->getStartNodeId(), kCorridorNode1);
}

TEST_F(RoutingManagerNavigationTest, AFailedAlertRecheckKeepsTheRouteThatTheHostWasShown) {
    deliverCorridorRoute();
    startNavigation();
    // An alert closes the hall after the route was delivered: every route to the destination crosses it.
    alerts_.addAlert(blockingAlert("hall-closed", StandardVenue::b1Entity(0, StandardVenue::kB1Hall)));
    at(3000);
    const size_t before = mark();
    progress(kInRoom);
    EXPECT_TRUE(linesSince(before).empty());

    // The followed route, the stored response and the host's response still agree.
    const std::shared_ptr<Route> followed = RoutingManagerTestPeer::currentRoute(*manager_);
    ASSERT_NE(followed, nullptr);
    EXPECT_EQ(followed->getStartNodeId(), kCorridorNode1);
    const std::shared_ptr<RouteResponse> shown = RoutingManagerTestPeer::uiResponse(*manager_);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->getCurRoute(), nullptr);
    EXPECT_EQ(shown->getCurRoute()->getStartNodeId(), kCorridorNode1);
    ASSERT_NE(RoutingManagerTestPeer::response(*manager_), nullptr);
    EXPECT_EQ(RoutingManagerTestPeer::response(*manager_)->getCurRoute()->getStartNodeId(), kCorridorNode1);

    // The next update goes on from there.
    progress(kOnFirstLeg);
    EXPECT_EQ(linesSince(before), kProgressEvents);
}

TEST_F(RoutingManagerNavigationTest, ARecalculatedRouteThroughABlockedNodeIsReplacedAndCarriesTheAlert) {
    // Up to the first floor's hall, by stairs, escalator or elevator, whichever the search takes.
    deliver(request(&kCorridorStart, {MercatorZone(kP, kB1, StandardVenue::kB1Floor1, 33.0, 34.0)}));
    startNavigation();
    const auto floorChangeOf = [](const Route& route) {
        for (const auto& segment : route.getSegments()) {
            for (const RouteNode& node : segment->getRouteNodes()) {
                for (const int k : {11, 12, 13}) {
                    if (node.getNodeId() == StandardVenue::b1Node(0, k)) return node.getNodeId();
                }
            }
        }
        return 0;
    };
    const int taken = floorChangeOf(*RoutingManagerTestPeer::currentRoute(*manager_));
    ASSERT_NE(taken, 0);
    // The way up's entity (stairs, elevator or escalator) is numbered one below its node.
    alerts_.addAlert(
        blockingAlert("way-up-closed", StandardVenue::b1Entity(0, taken - StandardVenue::b1Node(0, 1))));
    const std::shared_ptr<Route> shown = recalculateOffRouteAt(kInRoom);
    ASSERT_NE(shown, nullptr);
    const int detour = floorChangeOf(*shown);
    EXPECT_NE(detour, 0);
    EXPECT_NE(detour, taken);
    EXPECT_EQ(shown->getAlertIds(), (std::vector<std::string>{"way-up-closed"}));
    EXPECT_EQ(RoutingManagerTestPeer::currentRoute(*manager_)->getAlertIds(),
              (std::vector<std::string>{"way-up-closed"}));
}

TEST_F(RoutingManagerNavigationTest, ARequestedRecalculationSendsTheNewRoute) {
    deliverCorridorRouteFromUser();
    startNavigation();
    const auto recalculate = [this](const MercatorZone& position, bool force) {
        manager_->requestRecalculation(std::make_shared<MercatorZone>(position), 10.0F, force);
        drain();
    };
    const size_t before = mark();
    at(1000);
    recalculate(kInRoom, false);  // within the cooldown
    EXPECT_TRUE(linesSince(before).empty());
    recalculate(MercatorZone(kP + 1, kB1, kF10, 16.0, 14.0), true);  // another property
    EXPECT_TRUE(linesSince(before).empty());
    recalculate(kInRoom, true);
    EXPECT_EQ(linesSince(before),
              (Lines{"host.onRouteRecalculation", "listener.onRoutingStatus(on) response"}));
    const auto recalculations = statusCallback_.recalculations.all();
    ASSERT_EQ(recalculations.size(), 1u);
    EXPECT_TRUE(recalculations[0].isSuccessful());
    EXPECT_EQ(recalculations[0].getCurRoute()->getDestinationNodeId(), kHallNode);
}

TEST_F(RoutingManagerNavigationTest, ARequestedRecalculationStartsAtThePositionOnlyBeyondTheThreshold) {
    deliverCorridorRoute();
    struct Case {
        const char* name;
        double distance;
        bool startsAtPosition;
    };
    const Case cases[] = {{"5 m from the start, threshold 10 m", 5.0, false},
                          {"15 m from the start, threshold 10 m", 15.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Route route(std::vector<int32_t>{kCorridorNode3, StandardVenue::b1Node(0, 4)}, kB1, kP, true);
        const size_t nodes = route.getSegments().front()->getRouteNodes().size();
        // South of node 3 (30,25), in the store below the corridor.
        const MercatorZone position = b1(30.0, 25.0 - c.distance);
        EXPECT_EQ(RoutingManagerTestPeer::fitRecalculatedStart(*manager_, route, position, 10.0F),
                  c.startsAtPosition);
        const std::shared_ptr<RouteNode> start = route.getStartRouteNode();
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(route.getSegments().front()->getRouteNodes().size(), nodes + (c.startsAtPosition ? 1 : 0));
        EXPECT_NEAR(start->getY(), c.startsAtPosition ? position.getY() : 25.0, 1e-6);
    }
}

}  // namespace
}  // namespace VelnoraCpp
