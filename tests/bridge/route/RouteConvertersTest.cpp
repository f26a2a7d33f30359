/*
 * Checks the converters between the bridge's route types and the engine's, in both directions.
 * Requests go down: options, destinations and the start entity become an engine request with
 * waypoints. Results come up: engine routes, segments, nodes and responses become bridge objects,
 * which are compared with the engine values they came from. Waypoints are also taken down and up
 * again to show what survives. Search entities get their name and zones from a scoped content
 * object, which is filled before a request is converted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/converter/VLRouteOptionsConverter.h"
#include "bridge/converter/VLRouteRequestConverter.h"
#include "bridge/converter/VLRouteResponseConverter.h"
#include "bridge/converter/WaypointHelper.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/RouteAlerts.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "tests/bridge/route/RouteTestDoubles.h"
#include "tests/engine/map-routing/route/RouteTestSupport.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::PlainSearchable;
using VelnoraCpp::TestSupport::PlainSearchEntity;
using VelnoraCpp::TestSupport::ScopedSearchContent;

// A floor-1 corridor route of the route test venue, and a route across two floors.
class RouteConvertersTest : public VelnoraCpp::TestSupport::RouteVenueFixture {
  protected:
    VelnoraCpp::Route corridorRoute() const {
        return VelnoraCpp::Route(corridor(1, 0, 100, 10), kBuilding, kProperty, false);
    }
    VelnoraCpp::Route twoFloorRoute() const {
        // The two middle nodes share the position 5, 16 on floors 1 and 2 and link the corridors,
        // so the route splits into one segment for each floor.
        return VelnoraCpp::Route(
            join({corridor(1, 60, 0, 10), {node(1, 5, 16), node(2, 5, 16)}, corridor(2, 0, 150, 50)}),
            kBuilding, kProperty, true);
    }
};

// Compares one converted node with its engine node. The ids are read partly from the entity zone
// and partly from the plain zone, which covers both. Distance and time are left to the caller,
// because they come from the segment and not from the node.
void expectNodeMatches(const VLRouteNode& bridge, const VelnoraCpp::RouteNode& engine) {
    EXPECT_EQ(bridge.x(), engine.getX());
    EXPECT_EQ(bridge.y(), engine.getY());
    EXPECT_EQ(bridge.nodeId(), engine.getNodeId());
    EXPECT_EQ(bridge.entityZone()->propertyId(), engine.getPropertyId());
    EXPECT_EQ(bridge.entityZone()->buildingId(), engine.getBuildingId());
    EXPECT_EQ(bridge.zone()->floorId(), engine.getFloorId());
    EXPECT_EQ(bridge.landmarkEntityId(), engine.getEntityId());
    // The same value is expected for every node; it is not compared with an engine field.
    EXPECT_EQ(bridge.mapDataType(), 2);
    EXPECT_EQ(bridge.isKeyPoint(), engine.isKeyPoint());
    EXPECT_EQ(bridge.instructionType(), static_cast<int32_t>(engine.getInstructionType()));
    EXPECT_EQ(bridge.transitionDestinationFloorId(), engine.getTransitionDestinationFloorId());
    EXPECT_EQ(bridge.landmarkEntityIds(), engine.getLandmarkEntityIds());
    // The angle is cut to a whole number, so 45.9 would become 45.
    EXPECT_EQ(bridge.mapRotationAngle(), static_cast<int64_t>(engine.getMapRotationAngle()));
}

TEST_F(RouteConvertersTest, SegmentsKeepEveryNodeAndTheKeyPointEstimates) {
    VelnoraCpp::Route route = twoFloorRoute();
    ASSERT_TRUE(route.isSuccessful());
    ASSERT_EQ(route.getSegments().size(), 2u);
    const auto converted = VLRouteResponseConverter::convertFromCppRoute(route);
    ASSERT_EQ(converted->segments().size(), 2u);
    int keyPointsWithEstimates = 0;
    for (size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const auto& engine = route.getSegments()[s];
        const auto& bridge = converted->segments()[s];
        EXPECT_EQ(bridge->floorId(), engine->getFloorId());
        EXPECT_EQ(bridge->transitionType(), static_cast<int32_t>(engine->getSegmentEndTransitionType()));
        EXPECT_EQ(bridge->segmentType(), static_cast<int32_t>(engine->getSegmentType()));
        ASSERT_EQ(bridge->routeNodes().size(), engine->getRouteNodes().size());
        for (size_t n = 0; n < engine->getRouteNodes().size(); ++n) {
            const auto& engineNode = engine->getRouteNodes()[n];
            expectNodeMatches(*bridge->routeNodes()[n], engineNode);
            // The segment finds its estimates by node id. A node gets one when it is a key point
            // and the lookup finds something; otherwise distTime must be null, not a zero value.
            const auto estimate = engine->getDistanceTimeByKeyPointNodeId(engineNode.getNodeId());
            if (engineNode.isKeyPoint() && estimate) {
                ++keyPointsWithEstimates;
                ASSERT_NE(bridge->routeNodes()[n]->distTime(), nullptr);
                EXPECT_EQ(bridge->routeNodes()[n]->distTime()->distanceInMeters(),
                          static_cast<double>(estimate->getDistanceInMeters()));
                EXPECT_EQ(bridge->routeNodes()[n]->distTime()->timeInMinutes(), estimate->getTimeInMinutes());
            } else {
                EXPECT_EQ(bridge->routeNodes()[n]->distTime(), nullptr);
            }
        }
        // The smoothed nodes stand for the segment's path, not for its route nodes, so their
        // number is compared with the path. The non-empty check protects the back() calls, which
        // are undefined on an empty vector.
        ASSERT_EQ(bridge->smoothedRouteNodes().size(), engine->getPath().size());
        ASSERT_FALSE(engine->getPath().empty());
        EXPECT_EQ(bridge->smoothedRouteNodes().back()->x(), engine->getPath().back().getX());
        EXPECT_EQ(bridge->smoothedRouteNodes().back()->y(), engine->getPath().back().getY());
    }
    // Without this the loop would pass even if no node ever had an estimate.
    EXPECT_GT(keyPointsWithEstimates, 0);

    expectNodeMatches(*converted->startNode(), *route.getStartRouteNode());
    expectNodeMatches(*converted->destinationNode(), *route.getDestinationRouteNode());
    // The route's own start node carries no estimate, even if the same node in a segment does.
    EXPECT_EQ(converted->startNode()->distTime(), nullptr);
    EXPECT_EQ(converted->startEntityId(), route.getStartEntityId());
    EXPECT_EQ(converted->destinationEntityId(), route.getDestinationEntityId());
    EXPECT_EQ(converted->distTime()->distanceInMeters(),
              static_cast<double>(route.requestEstimate()->getDistanceInMeters()));
    EXPECT_TRUE(converted->isStartAtUserLocation());
    // Here an object with zeros stands for no detour, unlike the distTime of a node, which is null
    // when there is no estimate.
    EXPECT_EQ(converted->detourDistanceTime()->distanceInMeters(), 0.0);  // no detour
    EXPECT_EQ(converted->detourDistanceTime()->timeInMinutes(), 0.0);

    // A copy, so renaming it leaves the route unchanged. The name has characters of two and three
    // bytes in UTF-8 and must arrive byte for byte.
    VelnoraCpp::RouteNode named = route.getSegments()[0]->getRouteNodes().front();
    named.setLandmarkName("Tür 3 — Süd 東");
    EXPECT_EQ(VLRouteResponseConverter::convertFromRouteNode(named, nullptr)->cppLandmarkName(),
              "Tür 3 — Süd 東");
}

TEST_F(RouteConvertersTest, ResponsesCarryRoutesOrTheMappedError) {
    VelnoraCpp::RouteResponse ok;
    ok.setPropertyId(kProperty);
    VelnoraCpp::Route detoured = corridorRoute();
    // These alerts belong to the route. The alert ids set on the response further down are
    // separate, though both use the same id.
    detoured.setRouteAlerts(std::make_shared<VelnoraCpp::RouteAlerts>(
        std::vector<std::string>{"closed"}, std::make_shared<VelnoraCpp::DistanceTime>(40.0f, 40.0 / 60.0)));
    ok.addRoute(detoured);
    ok.addRoute(corridorRoute());
    ok.setSuccessful(true);
    ok.setAlertIds({"closed"});
    const auto converted = VLRouteResponseConverter::convertFromRouteResponse(ok);
    EXPECT_TRUE(converted->isSuccessful());
    // Success has a number of its own: no error in the table below maps to 1.
    EXPECT_EQ(converted->errorType(), 1);
    EXPECT_EQ(converted->propertyId(), kProperty);
    ASSERT_TRUE(converted->routes().has_value());
    ASSERT_EQ(converted->routes()->size(), 2u);
    EXPECT_EQ((*converted->routes())[0]->alertIds(), std::vector<std::string>{"closed"});
    // The expected value is what the engine route reports and not the 40 put in above, so this
    // checks the conversion alone.
    const auto detour = detoured.getDetourDistanceTime();
    ASSERT_NE(detour, nullptr);
    EXPECT_EQ((*converted->routes())[0]->detourDistanceTime()->distanceInMeters(),
              static_cast<double>(detour->getDistanceInMeters()));
    EXPECT_EQ(converted->alertIds(), std::vector<std::string>{"closed"});

    struct Case {
        int engine;
        int64_t bridge;
    };
    // The error numbers are mapped, not passed on: 1 becomes 4, 4 becomes 8, 7 becomes 6 and 8
    // becomes 7, while 2, 3 and 5 keep their value. Engine 6 and 42 both become 0, so 0 does not
    // identify one engine error.
    const Case cases[] = {{1, 4}, {2, 2}, {3, 3}, {4, 8}, {5, 5}, {6, 0}, {7, 6}, {8, 7}, {42, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        VelnoraCpp::RouteResponse failed("no way", static_cast<VelnoraCpp::RouteErrorType>(c.engine));
        failed.setAlertIds({"a1", "a2"});
        const auto bridge = VLRouteResponseConverter::convertFromRouteResponse(failed);
        EXPECT_FALSE(bridge->isSuccessful());
        EXPECT_EQ(bridge->error(), "no way");
        EXPECT_EQ(bridge->errorType(), c.bridge);
        // No property id was set on this response. The routes are absent and not an empty list,
        // but the alert ids are still carried over.
        EXPECT_EQ(bridge->propertyId(), 0);
        EXPECT_FALSE(bridge->routes().has_value());
        EXPECT_EQ(bridge->alertIds(), (std::vector<std::string>{"a1", "a2"}));
    }
    EXPECT_EQ(VLRouteResponseConverter::convertFromCppRouteSegment(nullptr), nullptr);
    EXPECT_EQ(VLRouteResponseConverter::convertFromRouteNodeSharedPtr(nullptr, nullptr), nullptr);
}

TEST(RouteRequestConverterTest, OptionsCopyFiveFlagsOverTheEngineDefaults) {
    const VelnoraCpp::RouteOptions none = VLRouteOptionsConverter::convertToRouteOptions(VLRouteOptions());
    EXPECT_FALSE(none.includeStairs);
    EXPECT_FALSE(none.includeEscalators);
    EXPECT_FALSE(none.includeElevators);
    EXPECT_FALSE(none.isAccessibleOnly);
    EXPECT_FALSE(none.isFromCurrentLocation);
    EXPECT_FALSE(none.isRoutingOptimized);
    EXPECT_FALSE(none.includeRestricted);
    EXPECT_FALSE(none.revisitBuildings);
    const VelnoraCpp::RouteOptions all =
        VLRouteOptionsConverter::convertToRouteOptions(VLRouteOptions(true, true, true, true, true));
    EXPECT_TRUE(all.includeStairs && all.includeEscalators && all.includeElevators &&
                all.isFromCurrentLocation && all.isRoutingOptimized);
    // These three are not among the five flags copied, so they stay at the engine's default even
    // when all five are true.
    EXPECT_FALSE(all.isAccessibleOnly || all.includeRestricted || all.revisitBuildings);
}

TEST(RouteRequestConverterTest, RequestsGetTheirStopsAndStartAsWaypoints) {
    // Answers the lookups of name and zones while it is in scope, so it must outlive the
    // conversions below.
    ScopedSearchContent content;
    content->name = "Shoe Shop";
    content->zones = {std::make_shared<VLEntityZone>(1, 3, 31, 501),
                      std::make_shared<VLEntityZone>(1, 4, 41, 502)};
    // The entity itself names building 3 alone; its second zone, in building 4, comes from the
    // content object.
    const auto shop =
        VLSearchEntity::initWithSearchEntity(std::make_shared<PlainSearchEntity>(1, 3, 31, 501, 2));
    const auto plaza =
        VLSearchEntity::initWithSearchEntity(std::make_shared<PlainSearchEntity>(1, -1, 0, 7, 1));
    // This destination brings its own name and map point, so it needs neither from the content
    // object.
    const auto tag = std::make_shared<PlainSearchable>(
        "Bänk",
        std::vector<std::shared_ptr<VLMercatorZone>>{std::make_shared<VLMercatorZone>(1, 3, 31, 5, 6, 7)});

    const auto noStart = VLRouteRequest::initWithRouteOptions_destinations_startEntity(
        std::make_shared<VLRouteOptions>(false, false, true, true, false), {shop}, nullptr);
    EXPECT_TRUE(noStart->fromCurrentLocation());
    const VelnoraCpp::RouteRequest engineNoStart = VLRouteRequestConverter::convertToRouteRequest(*noStart);
    // A null start entity gives no start waypoint, in line with the current-location flag checked
    // above.
    EXPECT_EQ(engineNoStart.getStartWaypoint(), nullptr);
    ASSERT_NE(engineNoStart.getDestinationWaypoints(), nullptr);
    ASSERT_EQ(engineNoStart.getDestinationWaypoints()->size(), 1u);
    const auto& shopZones = (*engineNoStart.getDestinationWaypoints())[0]->getEntityZones();
    ASSERT_EQ(shopZones.size(), 2u);
    EXPECT_EQ(shopZones[0].getBuildingId(), 3);
    EXPECT_EQ(shopZones[1].getBuildingId(), 4);
    EXPECT_EQ((*engineNoStart.getDestinationWaypoints())[0]->getName(), "Shoe Shop");
    EXPECT_FALSE(engineNoStart.getRouteOptions()->includeStairs);
    EXPECT_TRUE(engineNoStart.getRouteOptions()->includeElevators);

    // A property-level search entity routes to its zones with building id -1.
    const auto withStart = VLRouteRequest::initWithRouteOptions_destinations_startEntity(
        std::make_shared<VLRouteOptions>(true, true, true, false, true), {plaza, tag}, tag);
    EXPECT_FALSE(withStart->fromCurrentLocation());
    const VelnoraCpp::RouteRequest engine = VLRouteRequestConverter::convertToRouteRequest(*withStart);
    ASSERT_EQ(engine.getDestinationWaypoints()->size(), 2u);
    const auto& plazaZones = (*engine.getDestinationWaypoints())[0]->getEntityZones();
    // The content object holds the same two zones as for the shop, in buildings 3 and 4, but here
    // the building is replaced by -1. Entity id 502 of the second zone is kept.
    ASSERT_EQ(plazaZones.size(), 2u);
    EXPECT_EQ(plazaZones[0].getBuildingId(), -1);
    EXPECT_EQ(plazaZones[1].getBuildingId(), -1);
    EXPECT_EQ(plazaZones[1].getEntityId(), 502);
    ASSERT_NE(engine.getStartWaypoint(), nullptr);
    const auto startLocations = engine.getStartWaypoint()->getLocations();
    ASSERT_NE(startLocations, nullptr);
    ASSERT_EQ(startLocations->size(), 1u);
    EXPECT_EQ((*startLocations)[0].getX(), 5.0);
    EXPECT_EQ((*startLocations)[0].getZ(), 7.0);
    EXPECT_EQ(engine.getStartWaypoint()->getName(), "Bänk");
    EXPECT_TRUE(engine.getRouteOptions()->isRoutingOptimized);
}

TEST(WaypointHelperTest, LocationWaypointsSurviveTheRoundTrip) {
    VelnoraWaypoint waypoint;
    // Three points go in, the last with building id 2^40, and the list of entity zones is empty.
    waypoint.initialize(1, 3, "Café Ünïcode ☕",
                        {std::make_shared<VLMercatorZone>(1, 3, 31, 10.25, -4.5, 2.0),
                         std::make_shared<VLMercatorZone>(1, 3, 32, 11.0, -5.0, 6.5),
                         std::make_shared<VLMercatorZone>(1, int64_t{1} << 40, 32, 0, 0, 0)},
                        {});
    const auto down = WaypointHelper::convertFrom(waypoint);
    const auto up = WaypointHelper::convertTo(down);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->getName(), "Café Ünïcode ☕");
    EXPECT_EQ(up->getPropertyId(), 1);
    EXPECT_EQ(up->getBuildingId(), 3);
    // The empty entity zones come back as absent, not as an empty list.
    EXPECT_FALSE(up->getEntityZones().has_value());
    // The point whose building id does not fit the engine's 32 bits is left out, not cut.
    ASSERT_EQ(up->getLocations().size(), 2u);
    // The dropped point was the last one, so the remaining two still line up with the source by
    // index.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(up->getLocations()[i]->x(), waypoint.getLocations()[i]->x());
        EXPECT_EQ(up->getLocations()[i]->y(), waypoint.getLocations()[i]->y());
        EXPECT_EQ(up->getLocations()[i]->z(), waypoint.getLocations()[i]->z());
        EXPECT_EQ(up->getLocations()[i]->floorId(), waypoint.getLocations()[i]->floorId());
    }
    EXPECT_EQ(WaypointHelper::convertTo(nullptr), nullptr);
}

TEST(WaypointHelperTest, EntityZonesBecomeEntityWaypoints) {
    const auto down = WaypointHelper::convertFromEntityZone(VLEntityZone(2, 8, 81, 4444));
    ASSERT_EQ(down->getEntityZones().size(), 1u);
    EXPECT_EQ(down->getName(), "");
    const auto up = WaypointHelper::convertTo(down);
    EXPECT_EQ(up->getPropertyId(), 2);
    EXPECT_EQ(up->getBuildingId(), 8);
    // The optional must hold a value before it is dereferenced below, so a missing one stops the
    // test here.
    ASSERT_TRUE(up->getEntityZones().has_value());
    EXPECT_EQ((*up->getEntityZones())[0]->floorId(), 81);
    EXPECT_EQ((*up->getEntityZones())[0]->entityId(), 4444);
    // The entity is not in memory, so it has no location.
    EXPECT_TRUE(up->getLocations().empty());
}

}  // namespace
}  // namespace Velnora
