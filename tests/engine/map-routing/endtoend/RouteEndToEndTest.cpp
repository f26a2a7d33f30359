// Routing end to end on the standard venue: a route from the hall of building 1's top floor to a store
// upstairs in building 2, asked for through the routing manager, and navigation along it. The walker's
// positions come from the synthetic walk generator's truth (tests/support/SyntheticWalk.h) along the
// route, with a detour into a room of building 1: the particle filter's walk pipeline follows one floor of
// one building, so positions along a route through two buildings and four floors are taken from the
// walk's truth, as the blue dot would show them, and fed to updateRouteProgress once a second of engine
// time (a manual clock, which also drives the route-event cooldown). What the host hears is recorded.
// The same navigation is driven once more by a real blue-dot manager registered with the routing manager:
// it is fed fused estimates made from the walk's truth with seeded noise, the walk's steps, is-moving
// updates and the floor changes of the rides, and the positions it shows reach updateRouteProgress.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/PositioningMode.h"
#include "engine/core/TransitionType.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/Zone.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotManager.h"
#include "engine/data-processing/dead-reckoning/IsMovingListener.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/delta_height/IPossibleFloorChangeListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeDetail.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeType.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeValidity.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/InstructionType.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteNode.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Prob.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/BlueDotTestSupport.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/NavigationTestSupport.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/RoutingVenueNodes.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using Event = TestSupport::NavigationEvent;
using Responses = TestSupport::RecordingRouteRequestCallback;
using Navigation = TestSupport::NavigationEventRecorder;
using TestSupport::StandardVenue;
using NodePath = std::vector<std::shared_ptr<Node>>;

constexpr int kP = StandardVenue::kPropertyId;

// The trip: from the hall of building 1's floor 2 to the door of the store on building 2's floor 1.
constexpr double kStartX = 33.0;
constexpr double kStartY = 34.0;
constexpr double kEndX = 79.0;
constexpr double kEndY = 23.0;

std::shared_ptr<Waypoint> place(int floorId, double x, double y) {
    const MercatorZone zone(kP, floorId / 10, floorId, x, y);
    return Waypoint::Builder().addLocation(&zone, "place").build();
}

// The floor-change instructions, by the way they go.
bool isFloorChange(InstructionType type) {
    switch (type) {
        case InstructionType::GO_UP:
        case InstructionType::ELEVATOR_UP:
        case InstructionType::ESCALATOR_UP:
        case InstructionType::STAIRS_UP:
        case InstructionType::GO_DOWN:
        case InstructionType::ELEVATOR_DOWN:
        case InstructionType::ESCALATOR_DOWN:
        case InstructionType::STAIRS_DOWN:
            return true;
        default:
            return false;
    }
}

// The map node of a route node, as the map-data manager holds it.
std::shared_ptr<Node> mapNode(const RouteNode& node) {
    std::shared_ptr<Node> found = TestSupport::heldVenueNode(kP, node.getNodeId());
    EXPECT_NE(found, nullptr) << "node " << node.getNodeId();
    return found;
}

// The route's walk through the map graph: its route nodes in order (each once), with the nodes of the floors
// that a floor change rides through put back (route construction drops a floor that the ride only passes, but
// its transition links are walked). A floor change follows the transition links of the node it leaves,
// toward the floor it reaches, one floor at a time.
NodePath mapWalk(const Route& route) {
    NodePath walk;
    for (const std::shared_ptr<RouteSegment>& segment : route.getSegments()) {
        for (const RouteNode& routeNode : segment->getRouteNodes()) {
            std::shared_ptr<Node> next = mapNode(routeNode);
            if (next == nullptr) return {};
            // The route's ends are fitted to the waypoints: a start or destination at a node repeats it.
            if (!walk.empty() && walk.back()->getNodeId() == next->getNodeId()) continue;
            while (!walk.empty() && walk.back()->getBuildingId() == next->getBuildingId() &&
                   std::abs(walk.back()->getFloorId() - next->getFloorId()) > 1) {
                // One floor on, along the ride's transition link.
                const Node& from = *walk.back();
                const int step = next->getFloorId() > from.getFloorId() ? 1 : -1;
                std::shared_ptr<Node> between;
                for (const auto& [id, length] : from.getLinkedNodes()) {
                    std::shared_ptr<Node> linked = TestSupport::heldVenueNode(kP, id);
                    if (linked != nullptr && linked->getFloorId() == from.getFloorId() + step)
                        between = linked;
                }
                if (between == nullptr) {
                    ADD_FAILURE() << "no transition link from node " << from.getNodeId();
                    return {};
                }
                walk.push_back(between);
            }
            walk.push_back(next);
        }
    }
    return walk;
}

// The sum of the route's links, as the searches cost them: each link between two nodes of one floor or
// of the property's walkways at its stored value, each entrance crossed (a building node next to a
// property node) at its straight length, and each ride from floor to floor at its transition links'
// values plus the building's penalty for the transition's kind (once per ride) and its penalty per floor.
// Fails the test where two neighbours are not linked.
float sumOfLinks(const NodePath& walk, const std::vector<TransitionType>& rides) {
    float sum = 0.0F;
    size_t ride = 0;
    bool riding = false;
    for (size_t i = 0; i + 1 < walk.size(); ++i) {
        const Node& a = *walk[i];
        const Node& b = *walk[i + 1];
        if (a.getBuildingId() != b.getBuildingId()) {
            sum += MathCalc::distance(a, b);
            riding = false;
            continue;
        }
        const auto link = a.getLinkedNodes().find(b.getNodeId());
        if (link == a.getLinkedNodes().end()) {
            ADD_FAILURE() << a.getNodeId() << " -> " << b.getNodeId() << " is no link of the map";
            continue;
        }
        sum += link->second;
        if (a.getFloorId() == b.getFloorId()) {
            riding = false;
            continue;
        }
        const std::shared_ptr<BuildingDataUI> building =
            MapDataManager::getInstance()->getCachedBuildingDataUi(a.getBuildingId());
        const RoutingParams& params = building->getBuildingParams()->getRoutingParams();
        sum += params.getFloorDistancePenaltyMeters();
        if (!riding) {
            EXPECT_LT(ride, rides.size());
            const TransitionType kind =
                ride < rides.size() ? rides[ride] : TransitionType::UNKNOWN_TRANSITION;
            ++ride;
            sum += kind == TransitionType::STAIRS_TYPE     ? params.getStairsPenaltyMeters()
                   : kind == TransitionType::ELEVATOR_TYPE ? params.getElevatorPenaltyMeters()
                                                           : params.getEscalatorPenaltyMeters();
        }
        riding = true;
    }
    return sum;
}

// The walker's trip: along the route's nodes (the ride between floors as an elevator ride at the
// transition's place), with a detour on building 1's ground floor into the room south of the corridor.
TestSupport::Route walkAlong(const Route& route, bool withDetour) {
    TestSupport::Route walk;
    walk.walkingSpeed_mps = 1.3;
    for (const auto& segment : route.getSegments()) {
        for (const RouteNode& node : segment->getRouteNodes()) {
            TestSupport::Waypoint point{node.getX(), node.getY(), node.getFloorId()};
            if (!walk.waypoints.empty()) {
                const TestSupport::Waypoint& previous = walk.waypoints.back();
                if (previous.x == point.x && previous.y == point.y && previous.floorId == point.floorId)
                    continue;
                if (point.floorId >= 0 && previous.floorId != point.floorId && previous.x == point.x &&
                    previous.y == point.y) {
                    point.via = TestSupport::Leg::Elevator;
                }
            }
            // Outdoors the walker stays on the floor it left, until it enters the other building.
            if (point.floorId < 0) point.floorId = walk.waypoints.back().floorId;
            walk.waypoints.push_back(point);
            // The detour: from the corridor's node 2 into the room and back.
            if (withDetour && node.getNodeId() == StandardVenue::b1Node(0, 2)) {
                walk.waypoints.push_back({17.0, 21.0, StandardVenue::kB1Floor0});
                walk.waypoints.push_back({15.0, 11.0, StandardVenue::kB1Floor0, 2.0});
                walk.waypoints.push_back({17.0, 21.0, StandardVenue::kB1Floor0});
                walk.waypoints.push_back({node.getX(), node.getY(), StandardVenue::kB1Floor0});
            }
        }
    }
    return walk;
}

// Where the blue dot would show the walker: on the truth's floor inside a building's outline, at
// property level outside.
std::shared_ptr<const IMercatorZone> shownAt(const TestSupport::TruthSample& truth) {
    const bool inB1 = truth.x >= 10.0 && truth.x <= 50.0 && truth.y >= 10.0 && truth.y <= 40.0;
    const bool inB2 = truth.x >= 60.0 && truth.x <= 90.0 && truth.y >= 10.0 && truth.y <= 30.0;
    if (!inB1 && !inB2) return std::make_shared<MercatorZone>(kP, -1, -1, truth.x, truth.y);
    return std::make_shared<MercatorZone>(kP, truth.floorId / 10, truth.floorId, truth.x, truth.y);
}

// The time span of the walk during which the walker is in the room off the route.
struct Span {
    double from_ms = 0.0;
    double to_ms = 0.0;
};
Span inTheRoom(const TestSupport::SyntheticWalk& walk) {
    Span span{walk.endTime_ms, walk.startTime_ms};
    for (const TestSupport::TruthSample& t : walk.truth) {
        if (t.floorId != StandardVenue::kB1Floor0 || t.y > 20.0 || t.x > 22.0) continue;
        span.from_ms = std::min(span.from_ms, t.time_ms);
        span.to_ms = std::max(span.to_ms, t.time_ms);
    }
    return span;
}

// The trip with the detour as the walker makes it, and when the walker is in the room.
struct Trip {
    TestSupport::Route route;
    TestSupport::SyntheticWalk walk;
    Span detour;
};

class RouteEndToEndTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::property_id = kP;
        venue_ = TestSupport::installStandardRoutingVenue();
        routing_ = std::make_unique<RoutingManager>(MapDataManager::getInstance());
    }
    void TearDown() override {
        routing_.reset();
        RoutingCommon::resetForTesting();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    // The route from the hall of building 1's floor 2 to the store of building 2's floor 1, through the
    // manager: waits for its one answer.
    RouteResponse requestTheTrip(Responses& responses) {
        auto destinations = std::make_shared<WaypointList>();
        destinations->push_back(place(StandardVenue::kB2Floor1, kEndX, kEndY));
        auto request = std::make_shared<InitRouteRequest>(place(StandardVenue::kB1Floor2, kStartX, kStartY),
                                                          destinations, std::make_shared<RouteOptions>());
        routing_->requestRoute(request, &responses);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return responses.responses.size() == 1; }));
        EngineClock::waitUntilIdle();
        const std::optional<RouteResponse> response = responses.responses.last();
        return response.has_value() ? *response : RouteResponse();
    }

    // Asks for the trip, navigates it with `navigation`, which hears the routing status, and makes the
    // walker's trip along the route with the detour, from a second after the engine's time on.
    void navigateTheTrip(Navigation& navigation, Trip& trip) {
        const RouteResponse response = requestTheTrip(tripResponses_);
        ASSERT_TRUE(response.isSuccessful()) << response.getError();
        ASSERT_FALSE(response.getRoutes().empty());
        routing_->startNavigationMode(&navigation);
        EngineClock::waitUntilIdle();
        ASSERT_EQ(navigation.count(Event::Status), 1U);

        const TestSupport::WalkOptions options =
            TestSupport::truthOnlyWalk(std::floor(TimeHelper::unixTime_ms()) + 1000.0);
        trip.route = walkAlong(response.getRoutes().front(), true);
        trip.walk = TestSupport::SyntheticWalk::generate(*venue_, trip.route, 7, options);
        trip.detour = inTheRoom(trip.walk);
        ASSERT_LT(trip.detour.from_ms, trip.detour.to_ms);
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    std::unique_ptr<RoutingManager> routing_;
    Responses tripResponses_;
};

TEST_F(RouteEndToEndTest,
       ARouteBetweenTheBuildingsAcrossFloorsHasSegmentsFloorInstructionsAndTheSumOfItsLinks) {
    for (const bool multithread : {true, false}) {
        SCOPED_TRACE(multithread ? "multithreaded" : "one thread");
        RoutingCommon::multithread = multithread;
        Responses responses;
        const RouteResponse response = requestTheTrip(responses);
        ASSERT_TRUE(response.isSuccessful()) << response.getError();
        ASSERT_EQ(response.getRoutes().size(), 1U);
        const Route& route = response.getRoutes().front();
        ASSERT_TRUE(route.isSuccessful());
        const auto& segments = route.getSegments();
        ASSERT_GE(segments.size(), 4U);

        // Down building 1, along the property's walkways, up building 2.
        EXPECT_EQ(segments.front()->getBuildingId(), StandardVenue::kBuilding1);
        EXPECT_EQ(segments.front()->getFloorId(), StandardVenue::kB1Floor2);
        EXPECT_EQ(segments.back()->getBuildingId(), StandardVenue::kBuilding2);
        EXPECT_EQ(segments.back()->getFloorId(), StandardVenue::kB2Floor1);
        std::vector<int> buildings;
        for (const auto& segment : segments) {
            if (buildings.empty() || buildings.back() != segment->getBuildingId()) {
                buildings.push_back(segment->getBuildingId());
            }
            EXPECT_FALSE(segment->getPath().empty());
            EXPECT_GE(segment->getRouteNodes().size(), 2U);
        }
        EXPECT_EQ(buildings, (std::vector<int>{StandardVenue::kBuilding1, -1, StandardVenue::kBuilding2}));

        // A start, a destination, and every floor change named by the floor it reaches: the floor of the
        // segment that follows.
        EXPECT_EQ(segments.front()->getRouteNodes().front().getInstructionType(), InstructionType::START);
        EXPECT_EQ(segments.back()->getRouteNodes().back().getInstructionType(), InstructionType::DESTINATION);
        std::vector<TransitionType> rides;
        size_t floorChanges = 0;
        for (size_t s = 0; s + 1 < segments.size(); ++s) {
            const RouteNode& last = segments[s]->getRouteNodes().back();
            const RouteSegment& next = *segments[s + 1];
            if (next.getBuildingId() != segments[s]->getBuildingId()) continue;
            SCOPED_TRACE("floor change after segment " + std::to_string(s));
            ++floorChanges;
            EXPECT_TRUE(isFloorChange(last.getInstructionType()))
                << static_cast<int>(last.getInstructionType());
            EXPECT_EQ(last.getTransitionDestinationFloorId(), next.getFloorId());
            EXPECT_NE(last.getTransitionDestinationFloorId(), segments[s]->getFloorId());
            rides.push_back(segments[s]->getSegmentEndTransitionType());
        }
        // Floor 2 down to floor 0 in building 1, floor 0 up to floor 1 in building 2.
        EXPECT_EQ(floorChanges, 2U);

        // The length: the route's walk through the graph costs the sum of its links.
        const NodePath walk = mapWalk(route);
        ASSERT_FALSE(walk.empty());
        EXPECT_EQ(walk.front()->getFloorId(), StandardVenue::kB1Floor2);
        EXPECT_EQ(walk.back()->getFloorId(), StandardVenue::kB2Floor1);
        ThreadSafeDistanceMaps fresh;
        const float length =
            RoutingHelper::routeDistance(walk, InitRouteRequest(kP, -1, RouteOptions()), fresh);
        EXPECT_NEAR(length, sumOfLinks(walk, rides), 1e-3F);
        // The host's estimate is the straight lines between key points: never longer than the links.
        const std::shared_ptr<DistanceTime> estimate = route.requestEstimate();
        ASSERT_NE(estimate, nullptr);
        EXPECT_GT(estimate->getDistanceInMeters(), 0.0F);
        EXPECT_LE(estimate->getDistanceInMeters(), length);
    }
}

// How far the checks of a navigated walk bend to the way positions reach the routing manager.
struct Leeway {
    // How long after the walker leaves the room a first recalculation may still start.
    double recalculationLag_ms = 1000.0;
    // How far from the destination the walker may still be when arrival is reported.
    double arrivalRadius_m = 3.0;
};

// Prints a one-line summary of what the host heard on the walk, then checks it: a recalculation that
// starts while the walker is off the route in the room, progress in order along each route followed, the
// route-event cooldown, building 2's upper floor reached last, and one arrival near the destination,
// last of all.
void expectNavigationAlongTheWalk(const char* label, const Navigation& navigation,
                                  const TestSupport::SyntheticWalk& walk, const Span& detour,
                                  const Leeway& leeway) {
    const std::vector<Event> events = navigation.events.all();
    std::printf(
        "%s: %.0f s walked, in the room from %.0f s to %.0f s; %zu statuses, %zu "
        "segments "
        "reached, %zu progress reports, %zu instructions, %zu recalculations (first at %.0f s), %zu "
        "arrivals\n",
        label, (walk.endTime_ms - walk.startTime_ms) / 1000.0, (detour.from_ms - walk.startTime_ms) / 1000.0,
        (detour.to_ms - walk.startTime_ms) / 1000.0, navigation.count(Event::Status),
        navigation.count(Event::SegmentReached), navigation.count(Event::Progress),
        navigation.count(Event::Instruction), navigation.count(Event::Recalculation),
        [&] {
            for (const Event& e : events) {
                if (e.kind == Event::Recalculation) return (e.at_ms - walk.startTime_ms) / 1000.0;
            }
            return -1.0;
        }(),
        navigation.count(Event::Arrival));

    // Off the route in the room: recalculated while the walker is there, and never before.
    ASSERT_GE(navigation.count(Event::Recalculation), 1U);
    double firstRecalculation_ms = 0.0;
    for (const Event& e : events) {
        if (e.kind != Event::Recalculation) continue;
        firstRecalculation_ms = e.at_ms;
        break;
    }
    EXPECT_GE(firstRecalculation_ms, detour.from_ms);
    EXPECT_LE(firstRecalculation_ms, detour.to_ms + leeway.recalculationLag_ms);
    for (const RouteResponse& recalculated : navigation.recalculations.all()) {
        EXPECT_TRUE(recalculated.isSuccessful()) << recalculated.getError();
    }

    // Progress in order along each route followed: the segment and the index on its smoothed path never
    // go back until a recalculation starts a new route.
    int segment = -1;
    int pathIndex = -1;
    size_t progress = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        if (e.kind == Event::Recalculation) {
            segment = -1;
            pathIndex = -1;
        }
        if (e.kind != Event::Progress) continue;
        ++progress;
        SCOPED_TRACE("progress event " + std::to_string(i) + " at " + std::to_string(e.at_ms));
        EXPECT_TRUE(e.value > segment || (e.value == segment && e.pathIndex >= pathIndex))
            << "segment " << e.value << " index " << e.pathIndex << " after segment " << segment << " index "
            << pathIndex;
        segment = e.value;
        pathIndex = e.pathIndex;
    }
    EXPECT_GE(progress, 10U);

    // The cooldown on the manual clock: after a segment reached, an instruction or a recalculation, the
    // positions of the next 3 s are skipped; the first progress report after one comes 3000 ms later (the
    // positions come every second or more often).
    double lastRouteEvent_ms = -1.0;
    size_t afterCooldown = 0;
    for (const Event& e : events) {
        if (e.kind == Event::Progress && lastRouteEvent_ms >= 0.0 && e.at_ms > lastRouteEvent_ms) {
            EXPECT_GE(e.at_ms - lastRouteEvent_ms, 3000.0) << "progress at " << e.at_ms;
            afterCooldown += e.at_ms - lastRouteEvent_ms == 3000.0 ? 1 : 0;
        }
        if (e.kind == Event::SegmentReached || e.kind == Event::Instruction ||
            e.kind == Event::Recalculation) {
            lastRouteEvent_ms = e.at_ms;
        }
    }
    EXPECT_GE(afterCooldown, 1U);

    // The segments reached: building 2's upper floor last.
    std::vector<int> floorsReached;
    for (const Event& e : events) {
        if (e.kind == Event::SegmentReached) floorsReached.push_back(e.value);
    }
    ASSERT_FALSE(floorsReached.empty());
    EXPECT_EQ(floorsReached.back(), StandardVenue::kB2Floor1);

    // Arrival once, at the end of the walk, and nothing after it.
    ASSERT_EQ(navigation.count(Event::Arrival), 1U);
    EXPECT_EQ(events.back().kind, Event::Arrival);
    const TestSupport::TruthSample& arrivedAt = walk.truthAt(events.back().at_ms);
    EXPECT_EQ(arrivedAt.floorId, StandardVenue::kB2Floor1);
    EXPECT_LT(std::hypot(arrivedAt.x - kEndX, arrivedAt.y - kEndY), leeway.arrivalRadius_m);
}

TEST_F(RouteEndToEndTest, NavigationAlongTheWalkReportsProgressInOrderRecalculatesOffRouteAndArrivesOnce) {
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    Navigation navigation;
    Trip trip;
    ASSERT_NO_FATAL_FAILURE(navigateTheTrip(navigation, trip));
    const TestSupport::SyntheticWalk& walk = trip.walk;
    const Span& detour = trip.detour;

    // A shown position every second of the walk, then the walker stands at the destination for 10 s.
    for (double t = walk.startTime_ms; t <= walk.endTime_ms + 10000.0; t += 1000.0) {
        TestSupport::advanceTo(clock, t);
        routing_->updateRouteProgress(shownAt(walk.truthAt(t)), false);
        EngineClock::waitUntilIdle();
    }
    routing_->stopNavigationMode();
    EngineClock::waitUntilIdle();
    expectNavigationAlongTheWalk("RouteEndToEnd navigation", navigation, walk, detour, Leeway());
}

// Stands in for the service manager: every position the blue dot shows becomes the engine's user
// position, and its building the current building, which the routing manager reads. Keeps each shown
// position with the engine time it was shown at.
class ServiceManagerStandIn : public PositioningListener {
  public:
    struct Shown {
        double at_ms;
        Position position;
    };
    bool isBeingDestroyed() const override { return false; }
    void onPositionChange(std::shared_ptr<const IPosition> position) override {
        if (position == nullptr) return;
        const Position copy = Position::clone(*position);
        Current::user_position.set(copy);
        Current::building_id.store(copy.getBuildingId());
        shown.add({TimeHelper::unixTime_ms(), copy});
    }
    TestSupport::RecordedValues<Shown> shown;
};

// A ride from floor to floor, as the floor detector reports it: it starts when the height starts to
// change and ends when it stops.
struct Ride {
    double from_ms = 0.0;
    double to_ms = 0.0;
    int fromFloorId = 0;
    int toFloorId = 0;
    FloorChange::Direction direction = FloorChange::NO_CHANGE;
};
std::vector<Ride> ridesOf(const TestSupport::SyntheticWalk& walk) {
    std::vector<Ride> rides;
    bool riding = false;
    for (size_t i = 1; i < walk.truth.size(); ++i) {
        const TestSupport::TruthSample& before = walk.truth[i - 1];
        const TestSupport::TruthSample& now = walk.truth[i];
        const bool climbing = now.height_m != before.height_m;
        if (climbing && !riding) {
            rides.push_back({before.time_ms, 0.0, before.floorId, 0,
                             now.height_m > before.height_m ? FloorChange::UP : FloorChange::DOWN});
        }
        if (!climbing && riding) {
            rides.back().to_ms = before.time_ms;
            rides.back().toFloorId = before.floorId;
        }
        riding = climbing;
    }
    return rides;
}

// The floor change the detector reports at the end of a ride: one detail, certain, by elevator (the
// walker rides standing still). Floor numbers are the last digit of the standard venue's floor ids.
FloorChange floorChangeOf(const Ride& ride) {
    FloorChange change(ride.direction, ride.from_ms, ride.to_ms,
                       4.5F * static_cast<float>(ride.toFloorId % 10 - ride.fromFloorId % 10));
    auto detail = std::make_shared<FloorChangeDetail>(ride.fromFloorId, ride.fromFloorId % 10, ride.toFloorId,
                                                      ride.toFloorId % 10, Prob(1.0));
    detail->typeProbs[FloorChangeType::ELEVATOR] = Prob(1.0);
    change.details.push_back(std::move(detail));
    return change;
}

TEST_F(RouteEndToEndTest,
       NavigationDrivenByTheBlueDotReportsProgressInOrderRecalculatesOffRouteAndArrivesOnce) {
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    // The property's mode, as the service manager sets it when positioning starts; both buildings'
    // positioning data, which the blue dot reads for its zone checks and floor transitions.
    Current::positioning_mode = MODE_POSITIONING;
    AlgorithmParams::try_snap_blue_dot_to_route = true;
    ASSERT_NE(TestSupport::installVenueBuildingPos(*venue_, StandardVenue::kBuilding1), nullptr);
    ASSERT_NE(TestSupport::installVenueBuildingPos(*venue_, StandardVenue::kBuilding2), nullptr);

    // The blue dot registered with the routing manager and with the dead-reckoning hub's stand-in, whose
    // listeners the test calls as the hub would.
    TestSupport::FakeProcessingListeners hub;
    ServiceManagerStandIn service;
    auto blueDot = std::make_unique<BlueDotManager>(routing_.get(), &hub);
    blueDot->setPositioningListener(&service);

    Navigation navigation;
    Trip trip;
    ASSERT_NO_FATAL_FAILURE(navigateTheTrip(navigation, trip));
    const TestSupport::SyntheticWalk& walk = trip.walk;
    const Span& detour = trip.detour;
    const std::vector<Ride> rides = ridesOf(walk);
    ASSERT_EQ(rides.size(), 2U);

    // The fused estimates: the truth with 1 m of normal noise on each axis, in the zone the walker is in.
    std::mt19937_64 random(11);
    std::normal_distribution<double> noise(0.0, 1.0);
    const auto estimateAt = [&](double t) {
        const TestSupport::TruthSample& truth = walk.truthAt(t);
        const std::shared_ptr<const IMercatorZone> zone = shownAt(truth);
        // The particle filter's estimate lies in the zone it names: noise that would carry it across an
        // outline is drawn again.
        TestSupport::TruthSample noisy = truth;
        do {
            noisy.x = truth.x + noise(random);
            noisy.y = truth.y + noise(random);
        } while (shownAt(noisy)->getBuildingId() != zone->getBuildingId());
        return TestSupport::makeEstimate(
            Zone(zone->getPropertyId(), zone->getBuildingId(), zone->getFloorId()), noisy.x, noisy.y, 3.0F, t,
            truth.heading_rad);
    };
    const auto toFloorListeners = [&](const auto& call) {
        for (IPossibleFloorChangeListener* listener : hub.listeners<IPossibleFloorChangeListener>())
            call(*listener);
    };

    // The walk, then 10 s standing at the destination: an estimate every 500 ms, and in time order before
    // it the steps, the is-moving changes and each ride's floor change (started when the height starts to
    // change, occurred and ended when it stops).
    size_t nextStep = 0;
    size_t nextRide = 0;
    bool rideStarted = false;
    std::optional<bool> stationary;
    for (double t = walk.startTime_ms; t <= walk.endTime_ms + 10000.0; t += 500.0) {
        for (; nextStep < walk.stepTimes_ms.size() && walk.stepTimes_ms[nextStep] <= t; ++nextStep) {
            const double stepAt = walk.stepTimes_ms[nextStep];
            TestSupport::advanceTo(clock, stepAt);
            auto step = std::make_shared<Step>();
            step->stepLength = static_cast<float>(trip.route.stepLength_m);
            step->gyroHeading = walk.truthAt(stepAt).heading_rad;
            step->unixTime_ms = stepAt;
            step->isStepVerified = true;
            for (RealTimeStepListener* listener : hub.listeners<RealTimeStepListener>()) {
                listener->onRealTimeStep(step);
            }
            EngineClock::waitUntilIdle();
        }
        if (nextRide < rides.size() && !rideStarted && rides[nextRide].from_ms <= t) {
            TestSupport::advanceTo(clock, rides[nextRide].from_ms);
            toFloorListeners([&](IPossibleFloorChangeListener& l) {
                l.onPossibleFloorChangeStarted(rides[nextRide].direction);
            });
            rideStarted = true;
        }
        if (nextRide < rides.size() && rideStarted && rides[nextRide].to_ms <= t) {
            const Ride& ride = rides[nextRide];
            TestSupport::advanceTo(clock, ride.to_ms);
            toFloorListeners([&](IPossibleFloorChangeListener& l) {
                l.onPossibleFloorChangeOccurred(floorChangeOf(ride));
                l.onPossibleFloorChangeEnded(FloorChangeValidity(true, ride.from_ms, ride.to_ms));
            });
            rideStarted = false;
            ++nextRide;
        }
        TestSupport::advanceTo(clock, t);
        const bool still = !walk.truthAt(t).walking;
        if (stationary != still) {
            for (IsMovingListener* listener : hub.listeners<IsMovingListener>()) {
                listener->onIsUserMovingUpdate(still);
            }
            stationary = still;
        }
        blueDot->onFusedPositionEstimate(estimateAt(t));
        EngineClock::waitUntilIdle();
    }
    blueDot.reset();
    routing_->stopNavigationMode();
    EngineClock::waitUntilIdle();

    // Through the blue dot the walker is seen up to a few seconds late leaving the route, and the dot runs
    // ahead of the walker on the route with the steps it is given, so arrival may come a little early.
    expectNavigationAlongTheWalk("RouteEndToEnd blue-dot navigation", navigation, walk, detour,
                                 Leeway{3000.0, 5.0});

    // The dot went from zone to zone as the walker did, and changed floors only while the floor detector
    // reported a ride between those floors.
    std::vector<ServiceManagerStandIn::Shown> zones;
    for (const ServiceManagerStandIn::Shown& shown : service.shown.all()) {
        const Position& p = shown.position;
        if (!zones.empty() && zones.back().position.getBuildingId() == p.getBuildingId() &&
            zones.back().position.getFloorId() == p.getFloorId()) {
            continue;
        }
        zones.push_back(shown);
    }
    std::vector<int> floors;
    for (const ServiceManagerStandIn::Shown& zone : zones) floors.push_back(zone.position.getFloorId());
    EXPECT_EQ(floors, (std::vector<int>{StandardVenue::kB1Floor2, StandardVenue::kB1Floor0, -1,
                                        StandardVenue::kB2Floor0, StandardVenue::kB2Floor1}));
    for (size_t i = 1; i < zones.size(); ++i) {
        const Position& from = zones[i - 1].position;
        const Position& to = zones[i].position;
        if (from.getBuildingId() != to.getBuildingId()) continue;
        SCOPED_TRACE("floor " + std::to_string(from.getFloorId()) + " to " + std::to_string(to.getFloorId()));
        const bool duringARide = std::any_of(rides.begin(), rides.end(), [&](const Ride& ride) {
            return ride.fromFloorId == from.getFloorId() && ride.toFloorId == to.getFloorId() &&
                   zones[i].at_ms >= ride.from_ms && zones[i].at_ms <= ride.to_ms;
        });
        EXPECT_TRUE(duringARide) << "shown at " << zones[i].at_ms;
    }
    // While a ride goes on, the dot waits at the transition the walker rides, until the estimates reach
    // the other floor.
    for (const Ride& ride : rides) {
        SCOPED_TRACE("ride from floor " + std::to_string(ride.fromFloorId));
        const TestSupport::TruthSample& place = walk.truthAt(ride.to_ms);
        size_t waiting = 0;
        for (const ServiceManagerStandIn::Shown& shown : service.shown.all()) {
            if (shown.at_ms < ride.from_ms || shown.at_ms > ride.to_ms ||
                shown.position.getFloorId() != ride.fromFloorId) {
                continue;
            }
            ++waiting;
            EXPECT_LT(std::hypot(shown.position.getX() - place.x, shown.position.getY() - place.y), 0.01)
                << "shown at " << shown.at_ms;
        }
        EXPECT_GE(waiting, 1U);
    }
}

}  // namespace
}  // namespace VelnoraCpp
