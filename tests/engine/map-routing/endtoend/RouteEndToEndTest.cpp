// Routing end to end on the standard venue: a route from the hall of building 1's top floor to a store
// upstairs in building 2, asked for through the routing manager, and navigation along it. The walker's
// positions come from the synthetic walk generator's truth (tests/support/SyntheticWalk.h) along the
// route, with a detour into a room of building 1: the particle filter's walk pipeline follows one floor of
// one building, so positions along a route through two buildings and four floors are taken from the
// walk's truth, as the blue dot would show them, and fed to updateRouteProgress once a second of engine
// time (a manual clock, which also drives the route-event cooldown). What the host hears is recorded.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/TransitionType.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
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
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/NavigationTestSupport.h"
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

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    std::unique_ptr<RoutingManager> routing_;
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

TEST_F(RouteEndToEndTest, NavigationAlongTheWalkReportsProgressInOrderRecalculatesOffRouteAndArrivesOnce) {
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    Responses responses;
    const RouteResponse response = requestTheTrip(responses);
    ASSERT_TRUE(response.isSuccessful()) << response.getError();
    ASSERT_FALSE(response.getRoutes().empty());
    const Route& route = response.getRoutes().front();

    Navigation navigation;
    routing_->startNavigationMode(&navigation);
    EngineClock::waitUntilIdle();
    ASSERT_EQ(navigation.count(Event::Status), 1U);

    const TestSupport::WalkOptions options =
        TestSupport::truthOnlyWalk(std::floor(TimeHelper::unixTime_ms()) + 1000.0);
    const TestSupport::SyntheticWalk walk =
        TestSupport::SyntheticWalk::generate(*venue_, walkAlong(route, true), 7, options);
    const Span detour = inTheRoom(walk);
    ASSERT_LT(detour.from_ms, detour.to_ms);

    // A shown position every second of the walk, then the walker stands at the destination for 10 s.
    for (double t = walk.startTime_ms; t <= walk.endTime_ms + 10000.0; t += 1000.0) {
        TestSupport::advanceTo(clock, t);
        routing_->updateRouteProgress(shownAt(walk.truthAt(t)), false);
        EngineClock::waitUntilIdle();
    }
    routing_->stopNavigationMode();
    EngineClock::waitUntilIdle();
    const std::vector<Event> events = navigation.events.all();
    std::printf(
        "RouteEndToEnd navigation: %.0f s walked, in the room from %.0f s to %.0f s; %zu statuses, %zu "
        "segments "
        "reached, %zu progress reports, %zu instructions, %zu recalculations (first at %.0f s), %zu "
        "arrivals\n",
        (walk.endTime_ms - walk.startTime_ms) / 1000.0, (detour.from_ms - walk.startTime_ms) / 1000.0,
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
    EXPECT_LE(firstRecalculation_ms, detour.to_ms + 1000.0);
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
    // positions come every second).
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
    EXPECT_LT(std::hypot(arrivedAt.x - kEndX, arrivedAt.y - kEndY), 3.0);
}

}  // namespace
}  // namespace VelnoraCpp
