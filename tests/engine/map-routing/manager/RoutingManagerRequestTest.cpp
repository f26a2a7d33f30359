// The routing manager's request side on the standard venue: where a route starts for each positioning
// mode, answers in posting order through each request's own callback, requests refused while navigating
// or without a callback, the re-search around routing alerts, the distance/time estimates, and the
// private working copy that keeps the host's request unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/analytics/MobileAnalyticsManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/swig-bridge/RouteRequestCallback.h"
#include "engine/triggers/modules/AlertManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "tests/support/LogText.h"
#include "tests/support/ManagerRegistry.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/NavigationRecorders.h"
#include "tests/support/RoutingVenueNodes.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {

// Reaches the manager's queue and the state that only its queue touches; every read happens after the
// queue was drained, or inside a task on it.
class RoutingManagerTestPeer {
  public:
    // Tests read the stored state and the recorded answers right after this call, so it has to
    // come between posting a request and looking at its effects.
    static void drain(RoutingManager& manager) { manager.getExecutor()->flush(); }
    // Writes the flag alone, so a test can put the manager into navigation without a route having
    // been started.
    static void setNavigationMode(RoutingManager& manager, bool on) { manager.navigationModeOn_.store(on); }
    static bool navigationMode(const RoutingManager& manager) { return manager.navigationModeOn_.load(); }
    static std::shared_ptr<RouteResponse> response(const RoutingManager& manager) {
        return manager.response_;
    }
    static std::shared_ptr<RouteRequest> navigationRequest(const RoutingManager& manager) {
        return manager.navigationRequest_;
    }
    // getRouteSync run on the manager's queue, as task "193" runs it.
    static std::shared_ptr<RoutingManager::RouteResponseState> getRouteSync(
        RoutingManager& manager, const std::shared_ptr<const RouteRequest>& request) {
        // Waiting for the result keeps the by-reference capture of the manager valid while the
        // task runs. A task that yields no result becomes null here, so callers that want a clear
        // failure check the state before they read it.
        return manager.getExecutor()
            ->enqueueAndWait("test", [&manager, request] { return manager.getRouteSync(request); })
            .value_or(nullptr);
    }
};

namespace {

using TestSupport::StandardVenue;
using Peer = RoutingManagerTestPeer;

constexpr int kP = StandardVenue::kPropertyId;
constexpr int kB1 = StandardVenue::kBuilding1;
constexpr int kB2 = StandardVenue::kBuilding2;

// Records every answer it is given, from the manager's queue thread.
using RecordingRequestCallback = TestSupport::RecordingRouteRequestCallback;

// The alert manager with scripted blocked nodes: an alert "closed" blocks the nodes the test names.
class ScriptedAlertManager : public AlertManager {
  public:
    // Only the two blacklist queries below are scripted; anything else asked of this object is
    // answered by the base class, built here with a null argument.
    ScriptedAlertManager() : AlertManager(nullptr) {}
    void block(int32_t buildingId, int32_t nodeId) {
        // The test thread adds blocks while the manager's queue thread may ask for them, so each
        // use of blocked_ in this class takes the mutex.
        MutexLock lock(mutex_);
        blocked_.push_back({buildingId, nodeId});
    }
    std::shared_ptr<HashMap<int32_t, HashSet<int32_t>>> getInstantaneousNodeBlacklistByBuilding(
        int32_t propertyId) override {
        MutexLock lock(mutex_);
        // Another property and an empty script both give null, not an empty map, so a caller has
        // to handle null as "nothing blocked".
        if (propertyId != kP || blocked_.empty()) return nullptr;
        auto blacklist = std::make_shared<HashMap<int32_t, HashSet<int32_t>>>();
        for (const auto& [buildingId, nodeId] : blocked_) {
            // The first blocked node of a building creates its set and later ones join it:
            // blocking two nodes of building 1 gives one map entry with a set of two ids. Without
            // this check a second node would replace the set and lose the first.
            if (!blacklist->containsKey(buildingId))
                blacklist->set(buildingId, std::make_shared<HashSet<int32_t>>());
            // The insert goes through the shared set that the map holds, so the entry does not
            // have to be stored again.
            blacklist->get(buildingId)->insert(nodeId);
        }
        return blacklist;
    }
    std::shared_ptr<std::vector<std::string>> checkRoutingNodeBlacklist(int32_t propertyId,
                                                                        int32_t buildingId,
                                                                        int32_t nodeId) override {
        MutexLock lock(mutex_);
        if (propertyId != kP) return nullptr;
        // Has to agree with the blacklist above: exactly the nodes listed there get an alert here,
        // matched on both building and node id. Every blocked node reports the same id, so a test
        // can expect "closed" whichever of them a route met.
        for (const auto& [blockedBuilding, blockedNode] : blocked_) {
            if (blockedBuilding == buildingId && blockedNode == nodeId) {
                return std::make_shared<std::vector<std::string>>(1, "closed");
            }
        }
        return nullptr;
    }

  private:
    Mutex mutex_;
    std::vector<std::pair<int32_t, int32_t>> blocked_ VL_GUARDED_BY(mutex_);
};

std::shared_ptr<Waypoint> placeAt(int buildingId, int floorId, double x, double y, const std::string& name) {
    const MercatorZone zone(kP, buildingId, floorId, x, y);
    return Waypoint::Builder().addLocation(&zone, name).build();
}

// Door of the room on floor 0 of building 1 (node 10007), of the washroom (node 10010), of the floor-1
// north store (node 10109).
std::shared_ptr<Waypoint> roomDoor() { return placeAt(kB1, StandardVenue::kB1Floor0, 17.0, 21.0, "Room"); }
std::shared_ptr<Waypoint> washroomDoor() {
    return placeAt(kB1, StandardVenue::kB1Floor0, 27.0, 29.0, "Washroom");
}
std::shared_ptr<Waypoint> upstairsStore() {
    return placeAt(kB1, StandardVenue::kB1Floor1, 18.0, 29.0, "North store");
}

// A start with two places: the room door first, then the hall.
std::shared_ptr<Waypoint> roomThenHall() {
    // The order of the two places matters. The wayfinding case that starts from this waypoint
    // expects 17, 21, the first place; with the hall first it would see 33, 34.
    const MercatorZone room(kP, kB1, StandardVenue::kB1Floor0, 17.0, 21.0);
    const MercatorZone hall(kP, kB1, StandardVenue::kB1Floor0, 33.0, 34.0);
    return Waypoint::Builder().addLocation(&room, "Room").addLocation(&hall, "Hall").build();
}

Position userAt(int propertyId, int buildingId, int floorId, double x, double y) {
    // The last two arguments are the same for every user made here, so the positions differ only
    // in place.
    return Position(propertyId, buildingId, floorId, x, y, 3.0f, 1.0e12);
}

// Gives each test a newly installed routing venue and its own manager. AlgorithmParams and Current
// hold static state that outlives a test, so they are reset on both sides: before, against values
// left by other tests, and after, so that nothing set here leaks out.
class RoutingManagerRequestTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        venue_ = TestSupport::installStandardRoutingVenue();
    }
    void TearDown() override {
        // The manager goes first because its queue reads the user position and the map data. They
        // are reset only once the object that uses them is gone.
        manager_.reset();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        MapDataFixture::TearDown();
    }

    // Re-installs the property description with another positioning mode; the buildings stay.
    void setPositioningMode(const std::string& modeName) {
        // The builder is kept in venue_ after installation so that just its mode changes and the
        // description can be installed again. A failed ASSERT here returns from this helper only;
        // the calling test carries on.
        venue_->positioningMode(modeName);
        ASSERT_NE(TestSupport::installVenueDescription(*venue_), nullptr);
    }

    static std::shared_ptr<RouteRequest> request(std::shared_ptr<Waypoint> start,
                                                 std::vector<std::shared_ptr<Waypoint>> stops,
                                                 bool fromCurrent, bool optimised = false) {
        RouteRequest::Builder builder;
        builder.setRouteOptions(std::make_shared<RouteOptions>(fromCurrent, optimised));
        // A null start passes through as a null raw pointer, which is how tests ask for a request
        // without start locations. The stops are dereferenced nowhere here either; they are added
        // in the order given, which is the visiting order unless the options ask for optimisation.
        builder.setStartWaypoint(start.get());
        for (const std::shared_ptr<Waypoint>& stop : stops) builder.addDestinationWaypoint(stop.get());
        return builder.build();
    }

    // Posts the request and returns the answers its callback got once the queue is drained.
    std::vector<RouteResponse> ask(const std::shared_ptr<const RouteRequest>& routeRequest) {
        // The manager is handed the address of this local, so the drain below must finish before
        // the function returns; otherwise a late answer would reach a destroyed callback. An empty
        // result means that the callback was not called at all, not that the search failed.
        RecordingRequestCallback callback;
        manager_->requestRoute(routeRequest, &callback);
        Peer::drain(*manager_);
        return callback.responses.all();
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    // This initializer runs when gtest constructs the fixture object, which is before SetUp. The
    // manager therefore exists before the venue is installed and must pick up the venue's data
    // later, when a request needs it.
    std::unique_ptr<RoutingManager> manager_ =
        std::make_unique<RoutingManager>(MapDataManager::getInstance());
};

// ---- Where the route starts.

TEST_F(RoutingManagerRequestTest, StartOfTheRouteFollowsThePropertysPositioningMode) {
    // A row combines a mode, the request's flag, a user and a start waypoint. It ends in one of
    // three ways: an error from the start checks, a route with a start position, or a route
    // without one, where the request's own start waypoint is enough.
    struct Case {
        const char* name;
        const char* mode;
        bool fromCurrentLocation;
        std::optional<Position> user;
        bool startHasLocations;
        bool blueDotVisible;
        // NO_FAILURE: the request gets past the start checks (the search then runs).
        RouteErrorType expectedError;
        // The start position handed to the itinerary: none, or at this point.
        std::optional<std::pair<double, double>> expectedStart;
    };
    // The user stands at 20, 25 and the first start location is at 17, 21, so the coordinates of
    // the start position show which of the two was taken. With positioning on, a known user wins
    // even when the request does not ask for the current location; in wayfinding the start
    // location wins even when it does.
    const Position user = userAt(kP, kB1, StandardVenue::kB1Floor0, 20.0, 25.0);
    const Case cases[] = {
        {"positioning, from current location, no user", "MODE_POSITIONING", true, std::nullopt, false, true,
         RouteErrorType::UNKNOWN_USER_POSITION_POSITIONING, std::nullopt},
        {"positioning, not from current location, no user", "MODE_POSITIONING", false, std::nullopt, true,
         true, RouteErrorType::NO_FAILURE, std::nullopt},
        {"positioning, known user, not from current location", "MODE_POSITIONING", false, user, true, true,
         RouteErrorType::NO_FAILURE, std::pair{20.0, 25.0}},
        {"testing mode, known user", "MODE_RD_TESTING", true, user, false, true, RouteErrorType::NO_FAILURE,
         std::pair{20.0, 25.0}},
        {"calibration mode", "MODE_CALIBRATION", true, user, false, true, RouteErrorType::MISCELLANEOUS,
         std::nullopt},
        {"info mode", "MODE_INFO", false, user, true, true, RouteErrorType::MISCELLANEOUS, std::nullopt},
        {"wayfinding, start locations", "MODE_WAYFINDING", true, user, true, false,
         RouteErrorType::NO_FAILURE, std::pair{17.0, 21.0}},
        {"wayfinding, no start locations, blue dot hidden", "MODE_WAYFINDING", true, user, false, false,
         RouteErrorType::UNKNOWN_USER_POSITION_WAYFINDING, std::nullopt},
        {"wayfinding, not from current location", "MODE_WAYFINDING", false, user, true, false,
         RouteErrorType::NO_FAILURE, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPositioningMode(c.mode);
        // The user and the blue dot's visibility are global, so both are written for every row; a
        // value left by the row before would otherwise decide this one. An empty optional clears
        // the user.
        Current::user_position.set(c.user);
        Current::position_visibility.store(c.blueDotVisible);
        const std::shared_ptr<RouteRequest> routeRequest =
            request(c.startHasLocations ? roomThenHall() : nullptr, {washroomDoor()}, c.fromCurrentLocation);

        // The state returned here also holds the start position and the route, which the answer
        // given to a callback does not show in these tests.
        const std::shared_ptr<RoutingManager::RouteResponseState> state =
            Peer::getRouteSync(*manager_, routeRequest);
        ASSERT_NE(state, nullptr);
        ASSERT_NE(state->response, nullptr);
        // All the refusals in the table carry the same error text, so only the error type tells
        // them apart. A refusal also has no route, and one object serves as both response and
        // uiResponse.
        if (c.expectedError != RouteErrorType::NO_FAILURE) {
            EXPECT_FALSE(state->response->isSuccessful());
            EXPECT_EQ(state->response->getErrorType(), c.expectedError);
            EXPECT_EQ(state->response->getError(), "Error finding route");
            EXPECT_EQ(state->uiResponse, state->response);
            EXPECT_EQ(state->route, nullptr);
            continue;
        }
        EXPECT_TRUE(state->response->isSuccessful()) << state->response->getError();
        EXPECT_NE(state->route, nullptr);
        // A null start position is not a failure. A row such as "wayfinding, not from current
        // location" still yields a route from the start waypoint alone.
        if (c.expectedStart) {
            ASSERT_NE(state->startPosition, nullptr);
            EXPECT_DOUBLE_EQ(state->startPosition->getX(), c.expectedStart->first);
            EXPECT_DOUBLE_EQ(state->startPosition->getY(), c.expectedStart->second);
        } else {
            EXPECT_EQ(state->startPosition, nullptr);
        }
    }
}

TEST_F(RoutingManagerRequestTest, UnreliableDataHidesTheUserOnlyWhenItHoldsTrue) {
    Current::user_position.set(userAt(kP, kB1, StandardVenue::kB1Floor0, 20.0, 25.0));
    const std::shared_ptr<RouteRequest> routeRequest = request(nullptr, {washroomDoor()}, true);

    // The request and the user stay the same for both searches, and only the reliability signal
    // changes. Once data is unreliable, the known user at 20, 25 counts as unknown and the error
    // is the one given when there is no user at all.
    Current::setReceivingReliableData();
    std::shared_ptr<RoutingManager::RouteResponseState> state = Peer::getRouteSync(*manager_, routeRequest);
    EXPECT_NE(state->startPosition, nullptr);
    EXPECT_TRUE(state->response->isSuccessful());

    Current::setReceivingUnreliableData();
    state = Peer::getRouteSync(*manager_, routeRequest);
    EXPECT_EQ(state->response->getErrorType(), RouteErrorType::UNKNOWN_USER_POSITION_POSITIONING);
}

// ---- Answers.

TEST_F(RoutingManagerRequestTest, RequestsAreAnsweredInPostingOrderEachThroughItsOwnCallback) {
    RecordingRequestCallback first;
    RecordingRequestCallback second;
    // The first request is answered with a route; the second (other property) with an error.
    const std::shared_ptr<RouteRequest> routed = request(roomDoor(), {washroomDoor()}, false);
    const std::shared_ptr<RouteRequest> unknown =
        request(nullptr, {placeAt(kB1, StandardVenue::kB1Floor0, 27.0, 29.0, "Elsewhere")}, false);
    // Only the property id is wrong: the stop itself lies in the standard venue. Setting it after
    // the build makes the request disagree with its own waypoint, and this is what turns the
    // answer into an error.
    unknown->setPropertyId(77);
    // Both requests are posted before the drain, so the second can be waiting while the first is
    // still being searched. Two callbacks are needed to show that neither answer goes to the
    // other's receiver.
    manager_->requestRoute(routed, &first);
    manager_->requestRoute(unknown, &second);
    Peer::drain(*manager_);

    ASSERT_EQ(first.responses.all().size(), 1u);
    ASSERT_EQ(second.responses.all().size(), 1u);
    EXPECT_TRUE(first.responses.all()[0].isSuccessful());
    EXPECT_FALSE(second.responses.all()[0].isSuccessful());
    EXPECT_EQ(second.responses.all()[0].getErrorType(), RouteErrorType::MISCELLANEOUS);
    // The stored state is that of the second request: no route to navigate.
    ASSERT_NE(Peer::response(*manager_), nullptr);
    EXPECT_FALSE(Peer::response(*manager_)->isSuccessful());
    // A successful request stores a navigation request, so null here means that the later failure
    // cleared what the first one had left.
    EXPECT_EQ(Peer::navigationRequest(*manager_), nullptr);
}

TEST_F(RoutingManagerRequestTest, ARequestWhileNavigatingGetsNoAnswerAndChangesNothing) {
    // A routed request comes first so that there is a stored response and navigation request to
    // compare with. Were both still null, the checks below could not tell "unchanged" from "never
    // set".
    ASSERT_EQ(ask(request(roomDoor(), {washroomDoor()}, false)).size(), 1u);
    const std::shared_ptr<RouteResponse> stored = Peer::response(*manager_);
    const std::shared_ptr<RouteRequest> navigating = Peer::navigationRequest(*manager_);
    ASSERT_NE(navigating, nullptr);

    Peer::setNavigationMode(*manager_, true);
    // Navigation mode drops the request silently: the callback does not even get an error. A host
    // that waits for an answer has to know this.
    EXPECT_TRUE(ask(request(roomDoor(), {upstairsStore()}, false)).empty());
    // Compares pointers, not contents, so even a new response with equal values would count as a
    // change.
    EXPECT_EQ(Peer::response(*manager_), stored);
    EXPECT_EQ(Peer::navigationRequest(*manager_), navigating);
    EXPECT_TRUE(Peer::navigationMode(*manager_));
}

TEST_F(RoutingManagerRequestTest, ANullCallbackIsRejectedAfterTheAnalyticsEventAndLeavesNavigationOn) {
    MobileAnalyticsManager analytics;
    analytics.setEnabled(true);
    TestSupport::ManagerRegistry registry{nullptr, nullptr, manager_.get()};
    registry.setMobileAnalyticsManager(&analytics);
    manager_->setVelnoraManagers(&registry);
    // Navigation is switched on beforehand so that the check after the call can notice if the
    // rejected request turned it off.
    Peer::setNavigationMode(*manager_, true);

    ::testing::internal::CaptureStdout();
    manager_->requestRoute(request(roomDoor(), {washroomDoor(), upstairsStore()}, false), nullptr);
    // The drain comes before the capture ends, so that a line logged from the queue is still part
    // of the text that is searched.
    Peer::drain(*manager_);
    const std::string log = ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE(Peer::navigationMode(*manager_));
    EXPECT_EQ(Peer::response(*manager_), nullptr);
    EXPECT_EQ(TestSupport::countOf(log, "did not setup routing call back before calling request route!"), 1u);
    // Draining the routing queue does not promise that the analytics event is already recorded, so
    // the test polls for it. The event must hold the start and both stops although the request
    // itself was refused.
    ASSERT_TRUE(
        TestSupport::waitUntil([&analytics] { return analytics.getRoutingRequestEvents().size() == 1; }));
    const MobileAnalyticsManager::RoutingRequestEvent event = analytics.getRoutingRequestEvents().front();
    ASSERT_NE(event.startLocation, nullptr);
    EXPECT_EQ(event.startLocation->getName(), "Room");
    ASSERT_EQ(event.destinations.size(), 2u);
    EXPECT_EQ(event.destinations[1]->getName(), "North store");
    // The registry and the analytics manager are locals that die at the end of this test, while
    // the manager lives until TearDown. It must let go of them first.
    manager_->setVelnoraManagers(nullptr);
}

TEST_F(RoutingManagerRequestTest, ASuccessfulSearchWithoutAnyRouteIsAnErrorFindingRoute) {
    // Without stops the itinerary holds the start alone: the search succeeds with no leg to route.
    const std::vector<RouteResponse> answers = ask(request(roomDoor(), {}, false));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].isSuccessful());
    EXPECT_EQ(answers[0].getErrorType(), RouteErrorType::MISCELLANEOUS);
    EXPECT_EQ(answers[0].getError(), "Error finding route");
    // The search itself succeeded, but with no route there is nothing to navigate, so no
    // navigation request may be stored.
    EXPECT_EQ(Peer::navigationRequest(*manager_), nullptr);
}

TEST_F(RoutingManagerRequestTest, EstimatesAndUnloadsOnOtherThreadsRunBesideQueuedRequests) {
    // Set once before any thread starts. The estimates below name only a target, so without a user
    // position each of them would be null.
    Current::user_position.set(userAt(kP, kB1, StandardVenue::kB1Floor0, 20.0, 25.0));
    RecordingRequestCallback callback;
    std::vector<std::unique_ptr<TestSupport::Background>> callers;
    for (int t = 0; t < 3; ++t) {
        // The thread index is captured by value because the loop variable moves on while the
        // threads run. Three threads make 20 estimates each, 60 in all, next to four queued
        // requests.
        callers.push_back(std::make_unique<TestSupport::Background>([this, t] {
            const MercatorZone hall(kP, kB1, StandardVenue::kB1Floor0, 33.0, 34.0);
            for (int i = 0; i < 20; ++i) {
                // Only thread 0 unloads, at i = 0, 5, 10 and 15. An unload can fall before,
                // between or during the route searches, and all four requests must still be
                // answered with a route.
                if (t == 0 && i % 5 == 0) manager_->unloadBuilding(kB1);
                EXPECT_NE(manager_->requestEstimate(hall, RouteOptions()), nullptr);
            }
        }));
    }
    for (int i = 0; i < 4; ++i)
        manager_->requestRoute(request(roomDoor(), {washroomDoor()}, false), &callback);
    // The callers are joined before the drain and before the callback goes out of scope, so
    // nothing still uses the fixture or the callback when the answers are counted.
    for (const auto& caller : callers) EXPECT_TRUE(caller->join());
    Peer::drain(*manager_);

    const std::vector<RouteResponse> answers = callback.responses.all();
    ASSERT_EQ(answers.size(), 4u);
    for (const RouteResponse& answer : answers) EXPECT_TRUE(answer.isSuccessful()) << answer.getError();
}

// ---- Alerts.

class RoutingManagerAlertTest : public RoutingManagerRequestTest {
  protected:
    // The base SetUp runs first to install the venue. The registry then offers only the alert
    // manager; its constructor arguments are null, so the tests must not depend on the managers
    // they stand for.
    void SetUp() override {
        RoutingManagerRequestTest::SetUp();
        registry_.setAlertManager(&alerts_);
        manager_->setVelnoraManagers(&registry_);
    }
    void TearDown() override {
        // Has to come before the base TearDown, which destroys the manager and leaves manager_
        // null. The registry and the alerts belong to this derived class, so they are also
        // destroyed before the base members.
        manager_->setVelnoraManagers(nullptr);
        RoutingManagerRequestTest::TearDown();
    }

    // Two legs: the room to the washroom on floor 0, then up to the north store on floor 1.
    std::shared_ptr<RouteRequest> twoLegs() const {
        return request(roomDoor(), {washroomDoor(), upstairsStore()}, false);
    }

    // The building-1 node ids of the floor-0 transitions (stairs, elevator, escalator) the route passes.
    static std::vector<int> transitionNodesOn(const Route& route) {
        // Ids are collected in the order the route passes them and are not made unique, so a node
        // that appears in two segments is listed twice. Only the floor-0 ends count; an empty
        // result means that the route uses none of the three transitions.
        std::vector<int> ids;
        for (const std::shared_ptr<RouteSegment>& segment : route.getSegments()) {
            if (segment == nullptr) continue;
            for (const RouteNode& node : segment->getRouteNodes()) {
                for (const int k : {11, 12, 13}) {
                    if (node.getNodeId() == StandardVenue::b1Node(0, k)) ids.push_back(node.getNodeId());
                }
            }
        }
        return ids;
    }

    ScriptedAlertManager alerts_;
    TestSupport::ManagerRegistry registry_{nullptr, nullptr, nullptr};
};

TEST_F(RoutingManagerAlertTest, ASecondRouteThroughABlockedNodeIsSearchedAgainAroundIt) {
    std::vector<RouteResponse> answers = ask(twoLegs());
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].isSuccessful()) << answers[0].getError();
    std::shared_ptr<RouteResponse> plain = Peer::response(*manager_);
    ASSERT_EQ(plain->getRoutes().size(), 2u);
    // The first search finds out which transition the route prefers, so the test does not have to
    // assume one. The block is then placed on exactly that node.
    const std::vector<int> climbed = transitionNodesOn(plain->getRoutes()[1]);
    ASSERT_FALSE(climbed.empty());
    // The first leg stays on floor 0 and passes no transition. The block can therefore concern
    // only the second leg, which is why the first route must later carry no alert.
    ASSERT_TRUE(transitionNodesOn(plain->getRoutes()[0]).empty());

    // The same two legs are asked for again, so the block is the only difference between the two
    // answers.
    alerts_.block(kB1, climbed.front());
    answers = ask(twoLegs());
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].isSuccessful()) << answers[0].getError();
    const std::shared_ptr<RouteResponse> rerouted = Peer::response(*manager_);
    ASSERT_EQ(rerouted->getRoutes().size(), 2u);
    // The new second route climbs elsewhere, and the response names the alert of the old one.
    const std::vector<int> climbedNow = transitionNodesOn(rerouted->getRoutes()[1]);
    EXPECT_EQ(std::find(climbedNow.begin(), climbedNow.end(), climbed.front()), climbedNow.end());
    EXPECT_TRUE(rerouted->getRoutes()[0].getAlertIds().empty());
    EXPECT_EQ(rerouted->getRoutes()[1].getAlertIds(), std::vector<std::string>{"closed"});
    EXPECT_EQ(rerouted->getAlertIds(), std::vector<std::string>{"closed"});
}

TEST_F(RoutingManagerAlertTest, ARouteThatCannotAvoidTheBlockedNodesIsAnAlertError) {
    // With all three floor-0 transitions blocked, nothing leads up to the store and the second
    // search has no way round. The first leg could still be routed, yet the whole request fails:
    // the answer is an alert error that names "closed", not a partial route.
    for (const int k : {11, 12, 13}) alerts_.block(kB1, StandardVenue::b1Node(0, k));
    const std::vector<RouteResponse> answers = ask(twoLegs());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].isSuccessful());
    EXPECT_EQ(answers[0].getErrorType(), RouteErrorType::ALERT_BLOCKING_ROUTE);
    EXPECT_EQ(answers[0].getError(), "Error while determining itinerary");
    EXPECT_EQ(answers[0].getAlertIds(), std::vector<std::string>{"closed"});
    EXPECT_EQ(Peer::navigationRequest(*manager_), nullptr);
}

// ---- Estimates.

TEST_F(RoutingManagerRequestTest, EstimatesBetweenBuildingsUseTheTwoLegsOverTheirDistance) {
    const MercatorZone inB1(kP, kB1, StandardVenue::kB1Floor0, 20.0, 25.0);
    const MercatorZone inB2(kP, kB2, StandardVenue::kB2Floor0, 80.0, 20.0);
    const float d = MathCalc::distance(inB1, inB2);
    // Two equal legs at a right angle that span d are each sqrt(d * d / 2) long, so together they
    // make d times the square root of 2. For d = 100 that is 2 * sqrt(5000), about 141.4.
    const std::shared_ptr<DistanceTime> expected =
        RoutingHelper::requestEstimate(2.0f * std::sqrt(d * d / 2.0f), true);
    // Excluding elevators must not change an estimate between buildings, so both option sets are
    // compared with the same expected distance and time.
    RouteOptions stairsOnly;
    stairsOnly.includeElevators = false;
    for (const RouteOptions& options : {RouteOptions(), stairsOnly}) {
        const std::shared_ptr<DistanceTime> between = manager_->requestEstimate(inB1, inB2, options);
        ASSERT_NE(between, nullptr);
        EXPECT_FLOAT_EQ(between->getDistanceInMeters(), expected->getDistanceInMeters());
        EXPECT_DOUBLE_EQ(between->getTimeInMinutes(), expected->getTimeInMinutes());
    }
    // The user stands on the same point as inB1, so the form that starts from the user must give
    // the same distance as the one with two explicit points.
    Current::user_position.set(userAt(kP, kB1, StandardVenue::kB1Floor0, 20.0, 25.0));
    const std::shared_ptr<DistanceTime> fromUser = manager_->requestEstimate(inB2, RouteOptions());
    ASSERT_NE(fromUser, nullptr);
    EXPECT_FLOAT_EQ(fromUser->getDistanceInMeters(), expected->getDistanceInMeters());
}

TEST_F(RoutingManagerRequestTest, EstimatesGiveNullAcrossPropertiesAndForPointsThatAreNotFinite) {
    const MercatorZone inB1(kP, kB1, StandardVenue::kB1Floor0, 20.0, 25.0);
    const MercatorZone otherProperty(2, 5, 50, 20.0, 25.0);
    // Property, building and floor are all valid here and only x is not a number, so the null
    // result can come from nothing but the coordinate check.
    const MercatorZone notFinite(kP, kB2, StandardVenue::kB2Floor0, std::nan(""), 20.0);
    EXPECT_EQ(manager_->requestEstimate(inB1, otherProperty, RouteOptions()), nullptr);
    EXPECT_EQ(manager_->requestEstimate(inB1, notFinite, RouteOptions()), nullptr);
    EXPECT_EQ(manager_->requestEstimate(inB1, RouteOptions()), nullptr);  // no user position

    // Now there is a user, but in property 2, so the rule about two properties applies to the
    // user's position too. The waypoint form gives null as well, since its single location has no
    // estimate to keep.
    Current::user_position.set(userAt(2, 5, 50, 20.0, 25.0));
    EXPECT_EQ(manager_->requestEstimate(inB1, RouteOptions()), nullptr);
    EXPECT_EQ(manager_->requestEstimate(*washroomDoor(), RouteOptions()), nullptr);
}

TEST_F(RoutingManagerRequestTest, WaypointEstimateKeepsTheNearestLocation) {
    // Measured along x from 30, "far" is 18 away while "west" and "east" are both 5 away. The tie
    // means that the comparison with "west" holds whichever of the two is kept. "far" is listed
    // first, so simply taking the first location would fail.
    const Position user = userAt(kP, kB1, StandardVenue::kB1Floor0, 30.0, 25.0);
    Current::user_position.set(user);
    const MercatorZone far(kP, kB1, StandardVenue::kB1Floor0, 48.0, 25.0);
    const MercatorZone nearWest(kP, kB1, StandardVenue::kB1Floor0, 25.0, 25.0);
    const MercatorZone nearEast(kP, kB1, StandardVenue::kB1Floor0, 35.0, 25.0);
    const std::shared_ptr<Waypoint> three = Waypoint::Builder()
                                                .addLocation(&far, "far")
                                                .addLocation(&nearWest, "west")
                                                .addLocation(&nearEast, "east")
                                                .build();

    const std::shared_ptr<DistanceTime> best = manager_->requestEstimate(*three, RouteOptions());
    ASSERT_NE(best, nullptr);
    const std::shared_ptr<DistanceTime> nearest = RoutingHelper::requestSimplifiedEstimate(user, nearWest);
    ASSERT_NE(nearest, nullptr);
    EXPECT_FLOAT_EQ(best->getDistanceInMeters(), nearest->getDistanceInMeters());
    EXPECT_LT(best->getDistanceInMeters(),
              RoutingHelper::requestSimplifiedEstimate(user, far)->getDistanceInMeters());
}

// ---- The host's request.

TEST_F(RoutingManagerRequestTest, TheHostsRequestIsUnchangedByItsProcessing) {
    // Optimised, with the stops in a poor order, from the current location of a user in another property:
    // the queue starts it from the entrances, reorders it and clears its flags, all on its own copy.
    Current::user_position.set(userAt(2, 5, 50, 1.0, 1.0));
    // The start is null and both flags are set, so the queue has to fill in a start, change the
    // order and clear flags. Any of these steps done on the host's object would show up below.
    const std::shared_ptr<RouteRequest> host =
        request(nullptr, {upstairsStore(), washroomDoor(), roomDoor()}, true, true);
    const WaypointListPtr list = host->getDestinationWaypoints();
    // Copies the entries as well as keeping the list pointer. If the stops were reordered inside
    // the same list, the pointer would still match and only this copy would reveal it.
    const std::vector<std::shared_ptr<Waypoint>> entries(list->begin(), list->end());
    const std::shared_ptr<RouteOptions> options = host->getRouteOptions();
    const std::shared_ptr<Waypoint> start = host->getStartWaypoint();

    const std::vector<RouteResponse> answers = ask(host);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].isSuccessful()) << answers[0].getError();

    EXPECT_EQ(host->getDestinationWaypoints(), list);
    ASSERT_EQ(list->size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ((*list)[i], entries[i]) << i;
    EXPECT_EQ((*list)[0]->getName(), "North store");
    EXPECT_EQ(host->getRouteOptions(), options);
    // The options pointer alone proves little, since the flags could have been changed in place.
    // Both are therefore read again through the object that was saved before the request.
    EXPECT_TRUE(options->isRoutingOptimized);
    EXPECT_TRUE(options->isFromCurrentLocation);
    EXPECT_EQ(host->getStartWaypoint(), start);
    // The stored navigation request is the queue's own copy, started from the entrances and reordered.
    const std::shared_ptr<RouteRequest> working = Peer::navigationRequest(*manager_);
    ASSERT_NE(working, nullptr);
    // The request, its options and its list of stops must each be a separate object. If the copy
    // shared just one of them with the host, changes made on the queue would reach the host
    // through it.
    EXPECT_NE(working.get(), host.get());
    EXPECT_NE(working->getRouteOptions(), options);
    EXPECT_FALSE(working->getRouteOptions()->isFromCurrentLocation);
    EXPECT_NE(working->getStartWaypoint(), nullptr);
    EXPECT_NE(working->getDestinationWaypoints(), list);
}

}  // namespace
}  // namespace VelnoraCpp
