// Routing takes what the host asks for (requests with any options and waypoints) and what the server's map
// data holds (any link values). Arbitrary bytes become a standard test venue whose graph links the input
// has changed (negative, NaN, infinite or huge lengths, self-links and links to nodes that do not exist),
// seeded into the map-data manager, and a list of routing operations on it: searches between two graph
// nodes (RoutingHelper::getAStarRoute), routes built from node-id paths (InitRoute) and route requests
// with arbitrary waypoints (unknown ids, other properties, empty lists, null entries, NaN coordinates)
// taken apart into their per-building requests, prepared for recalculation and searched leg by leg, one leg
// at a time and as a whole itinerary (RoutingHelper::findRoutesGeneral_MultiThread), and asked of the routing
// manager (requestRoute). Nothing may crash or hang, a search returns an empty path or one from its start to
// its end, a route that claims success has segments with finite estimates, and the manager answers each
// request with a callback once (within a time-out): successful with successful routes, or an error with its
// type.
//
// Input: one flag byte (bit 0 multithreaded searches), a byte count of graph edits (up to 8), each a
// container byte (property, building 1 or 2), a node index byte, a link index byte, an edit kind byte and
// a float; then up to 16 operations, each one selector byte (the kind) and the kind's values:
//   0 search: two node bytes (start and end), a request-building byte, an options byte;
//   1 route: a byte count of node ids (up to 11), each a node byte; a building byte, a property byte and
//     a flags byte (bit 0 successful, bit 1 starts at the user, bit 2 intermediate);
//   2 request: an options byte, a start waypoint, a byte count of destinations (up to 5) and each
//     destination waypoint, then a zone byte and floats x and y: the place a recalculation starts from.
//     A waypoint is a kind byte (null, locations, entity, no locations), a byte count of places (up to
//     3), each a zone byte and floats x and y (locations) or a zone byte and an entity byte (entities);
//   3 manager request: a flags byte (bit 0 without a callback), then a request as in 2 up to its
//     destination waypoints.
// A node byte picks from the venue's graph nodes and a few ids that no map data holds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteErrorType.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/swig-bridge/RouteRequestCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/EngineClock.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/BlueDotTestSupport.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/MapDataTestDoubles.h"
#include "tests/support/RoutingVenueNodes.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace VelnoraCpp;
using fuzz::FuzzInput;
using TestSupport::StandardVenue;
using NodePath = std::vector<std::shared_ptr<Node>>;

void checkAt(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "route_request: check failed at line %d\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

constexpr int kP = StandardVenue::kPropertyId;
constexpr int kB1 = StandardVenue::kBuilding1;
constexpr int kB2 = StandardVenue::kBuilding2;

// The node ids a node byte picks from: every graph node of the venue, then ids no map data holds.
std::vector<int32_t> makeNodeIds(const TestSupport::VenueBuilder& venue) {
    std::vector<int32_t> ids;
    const PositioningProto::PropertyNodes propertyNodes = venue.propertyNodes();
    for (const auto& pair : propertyNodes.nodemap()) ids.push_back(pair.key());
    for (const int building : {kB1, kB2}) {
        const PositioningProto::BuildingNodes buildingNodes = venue.buildingNodes(building);
        for (const auto& pair : buildingNodes.nodemap()) ids.push_back(pair.key());
    }
    for (const int32_t unknown : {0, -1, 999, 10099, 30001}) ids.push_back(unknown);
    return ids;
}

struct Venue {
    Venue() {
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        venue = TestSupport::standardVenue();
        nodeIds = makeNodeIds(*venue);
        // The map data the edits leave alone, made once: generating the buildings' hex grids took most
        // of an input's time.
        propertyItems = venue->propertyItems();
        for (const int id : {kB1, kB2}) buildingItems.push_back(venue->buildingItems(id));
    }
    std::unique_ptr<TestSupport::VenueBuilder> venue;
    std::vector<int32_t> nodeIds;
    HashMap<int32_t, ByteArray> propertyItems;
    std::vector<HashMap<int32_t, ByteArray>> buildingItems;
};

Venue& venue() {
    static Venue* const instance = new Venue();
    return *instance;
}

// Changes one link value of the nodes message: the kind picks the input's float, its negative, NaN, an
// infinity or a huge length; or adds a self-link or a link to a node that does not exist.
template <typename NodesMessage>
void editLink(NodesMessage& nodes, FuzzInput& input) {
    const auto nodeIndex = input.next<uint8_t>();
    const auto linkIndex = input.next<uint8_t>();
    const auto kind = input.selector(7);
    const float value = input.next<float>();
    if (nodes.nodemap_size() == 0) return;
    auto& pair = *nodes.mutable_nodemap(nodeIndex % nodes.nodemap_size());
    PositioningProto::Node& node = *pair.mutable_value();
    if (kind >= 5) {
        PositioningProto::KeyValuePair_Int32_Single* link = node.add_linkednodes();
        link->set_key(kind == 5 ? pair.key() : 77777);
        link->set_value(value);
        return;
    }
    if (node.linkednodes_size() == 0) return;
    const float values[] = {value, -std::fabs(value) - 1.0F, std::nanf(""), INFINITY, 3.0e38F};
    node.mutable_linkednodes(linkIndex % node.linkednodes_size())->set_value(values[kind]);
}

std::shared_ptr<ByteArray> toBytes(const google::protobuf::MessageLite& message) {
    const std::string bytes = message.SerializeAsString();
    return std::make_shared<ByteArray>(bytes.data(), bytes.size());
}

// Seeds the map-data manager with the venue after the input's graph edits: the description, the property
// data and both buildings with their routing parameters.
void installEditedVenue(const Venue& venue, FuzzInput& input) {
    const TestSupport::VenueBuilder& builder = *venue.venue;
    PositioningProto::PropertyNodes propertyNodes = builder.propertyNodes();
    PositioningProto::BuildingNodes buildingNodes[] = {builder.buildingNodes(kB1),
                                                       builder.buildingNodes(kB2)};
    const int edits = input.selector(9);
    for (int i = 0; i < edits; ++i) {
        const int container = input.selector(3);
        if (container == 0) {
            editLink(propertyNodes, input);
        } else {
            editLink(buildingNodes[container - 1], input);
        }
    }

    MapDataManager* manager = MapDataManager::getInstance();
    TestSupport::installVenueDescription(builder);
    HashMap<int32_t, ByteArray> propertyItems = venue.propertyItems;
    propertyItems.set(EnumsProto::PROPERTY_DATA_TYPE_NODES, toBytes(propertyNodes));
    manager->putPropertyData(kP, std::make_shared<PropertyData>(kP, propertyItems, 1));
    for (int i = 0; i < 2; ++i) {
        const int id = i == 0 ? kB1 : kB2;
        HashMap<int32_t, ByteArray> items = venue.buildingItems[i];
        items.set(TestSupport::TestBuildingDataUI::kNodesCode, toBytes(buildingNodes[i]));
        auto building =
            std::make_shared<TestSupport::TestBuildingDataUI>(kP, id, manager->getBuildingInfo(id));
        building->installCollections(items);
        building->setBuildingParams(std::make_shared<BuildingParams>(builder.buildingParams(id)));
        manager->putBuildingDataUi(id, building);
    }
}

int32_t nextNodeId(FuzzInput& input) {
    const std::vector<int32_t>& ids = venue().nodeIds;
    return ids[input.next<uint8_t>() % ids.size()];
}

RouteOptions nextOptions(FuzzInput& input) {
    const auto bits = input.next<uint8_t>();
    RouteOptions options;
    options.includeStairs = (bits & 0x01) == 0;
    options.includeEscalators = (bits & 0x02) == 0;
    options.includeElevators = (bits & 0x04) == 0;
    options.isAccessibleOnly = (bits & 0x08) != 0;
    options.isFromCurrentLocation = (bits & 0x10) != 0;
    options.isRoutingOptimized = (bits & 0x20) != 0;
    options.includeRestricted = (bits & 0x40) != 0;
    options.revisitBuildings = (bits & 0x80) != 0;
    return options;
}

// A request building: none, either building of the venue, or one no map data holds.
int32_t nextBuildingId(FuzzInput& input) {
    constexpr int32_t kBuildings[] = {-1, kB1, kB2, 99};
    return kBuildings[input.selector(4)];
}

// The zones a place may lie in: the floors of both buildings, the property's outdoors, a floor of an
// unknown building, another property and no zone at all.
struct ZoneIds {
    int32_t propertyId;
    int32_t buildingId;
    int32_t floorId;
};
constexpr ZoneIds kZones[] = {{kP, kB1, StandardVenue::kB1Floor0},
                              {kP, kB1, StandardVenue::kB1Floor1},
                              {kP, kB1, StandardVenue::kB1Floor2},
                              {kP, kB2, StandardVenue::kB2Floor0},
                              {kP, kB2, StandardVenue::kB2Floor1},
                              {kP, -1, -1},
                              {kP, 99, 990},
                              {7, 70, 700},
                              {-1, -1, -1}};
const ZoneIds& nextZone(FuzzInput& input) {
    return kZones[input.selector(sizeof(kZones) / sizeof(kZones[0]))];
}

// Entity ids: rooms, stores, stairs and entrances of the venue, property entities and unknown ids.
int32_t nextEntityId(FuzzInput& input) {
    constexpr int32_t kEntities[] = {StandardVenue::b1Entity(0, StandardVenue::kB1Room),
                                     StandardVenue::b1Entity(1, StandardVenue::kB1Store),
                                     StandardVenue::b1Entity(2, StandardVenue::kB1Hall),
                                     StandardVenue::b1Entity(0, StandardVenue::kB1Stairs),
                                     StandardVenue::kB1Entrance,
                                     StandardVenue::b2Entity(0, 3),
                                     StandardVenue::b2Entity(1, 5),
                                     StandardVenue::kB2AtmPoint,
                                     StandardVenue::kFountain,
                                     StandardVenue::kB1Outline,
                                     0,
                                     -1,
                                     4242};
    return kEntities[input.selector(sizeof(kEntities) / sizeof(kEntities[0]))];
}

std::shared_ptr<Waypoint> nextWaypoint(FuzzInput& input) {
    const int kind = input.selector(4);
    const int count = input.selector(4);
    if (kind == 1 || kind == 3) {
        Waypoint::Builder builder;
        for (int i = 0; i < count; ++i) {
            const ZoneIds& zone = nextZone(input);
            const double x = input.next<float>();
            const double y = input.next<float>();
            const MercatorZone place(zone.propertyId, zone.buildingId, zone.floorId, x, y);
            if (kind == 1) builder.addLocation(&place, "place");
        }
        return builder.build();
    }
    if (kind == 2) {
        EntityWaypoint::Builder builder;
        for (int i = 0; i < count; ++i) {
            const ZoneIds& zone = nextZone(input);
            builder.add(zone.propertyId, zone.buildingId, zone.floorId, nextEntityId(input), "entity");
        }
        return builder.build();
    }
    return nullptr;
}

// A searched path is empty or runs from the start to the end; its length is a number.
void checkSearch(const Node& start, const Node& end, const RouteRequest& request,
                 ThreadSafeDistanceMaps& maps) {
    const NodePath path = RoutingHelper::getAStarRoute(start, end, request, maps,
                                                       std::make_shared<RoutingCommon::NodeBlacklist>());
    if (path.empty()) return;
    if (start.getBuildingId() == end.getBuildingId() && start.getBuildingId() > 0) {
        check(path.front() != nullptr && path.front()->getNodeId() == start.getNodeId());
        check(path.back() != nullptr && path.back()->getNodeId() == end.getNodeId());
    }
    fuzz::consume(RoutingHelper::routeDistance(path, request, maps));
}

// A route that claims success has a finite estimate, and segments unless its path stays on one node (a
// leg whose ends coincide keeps no one-node segment).
void checkRoute(Route& route, bool oneNode) {
    if (!route.isSuccessful()) return;
    check(oneNode || !route.getSegments().empty());
    const std::shared_ptr<DistanceTime> estimate = route.requestEstimate();
    check(estimate != nullptr);
    check(std::isfinite(estimate->getDistanceInMeters()) && std::isfinite(estimate->getTimeInMinutes()));
}

void search(FuzzInput& input, ThreadSafeDistanceMaps& maps) {
    const int32_t startId = nextNodeId(input);
    const int32_t endId = nextNodeId(input);
    const int32_t buildingId = nextBuildingId(input);
    const RouteOptions options = nextOptions(input);
    const std::shared_ptr<Node> start = TestSupport::heldVenueNode(kP, startId);
    const std::shared_ptr<Node> end = TestSupport::heldVenueNode(kP, endId);
    if (start == nullptr || end == nullptr) return;
    checkSearch(*start, *end, InitRouteRequest(kP, buildingId, options), maps);
}

void buildRoute(FuzzInput& input) {
    const int count = input.selector(12);
    std::vector<int32_t> nodeIds;
    for (int i = 0; i < count; ++i) nodeIds.push_back(nextNodeId(input));
    const int32_t buildingId = nextBuildingId(input);
    constexpr int32_t kProperties[] = {kP, 7, -1};
    const int32_t propertyId = kProperties[input.selector(3)];
    const auto flags = input.next<uint8_t>();
    auto route = std::make_shared<InitRoute>(nodeIds, (flags & 0x01) != 0, buildingId, propertyId,
                                             (flags & 0x02) != 0, (flags & 0x04) != 0);
    const bool oneNode =
        std::all_of(nodeIds.begin(), nodeIds.end(), [&](int32_t id) { return id == nodeIds[0]; });
    checkRoute(*route, oneNode);
    if (!nodeIds.empty() && !route->isSuccessful()) check(route->getSegments().empty());
}

// The request taken apart and searched leg by leg between the graph nodes nearest to its stops.
// A request of the input, made by the host's builder and by the constructor the bridge uses.
struct Requests {
    std::shared_ptr<RouteRequest> built;
    std::shared_ptr<RouteRequest> direct;
};

Requests nextRequests(FuzzInput& input) {
    auto options = std::make_shared<RouteOptions>(nextOptions(input));
    const std::shared_ptr<Waypoint> start = nextWaypoint(input);
    auto destinations = std::make_shared<WaypointList>();
    const int count = input.selector(6);
    for (int i = 0; i < count; ++i) destinations->push_back(nextWaypoint(input));

    RouteRequest::Builder builder;
    builder.setRouteOptions(options);
    builder.setStartWaypoint(start.get());
    for (const std::shared_ptr<Waypoint>& destination : *destinations) {
        builder.addDestinationWaypoint(destination.get());
    }
    Requests requests{builder.build(), std::make_shared<InitRouteRequest>(start, destinations, options)};
    check(requests.built != nullptr);
    return requests;
}

void request(FuzzInput& input, ThreadSafeDistanceMaps& maps) {
    const Requests requests = nextRequests(input);
    const RouteRequest& direct = *requests.direct;
    const std::shared_ptr<RouteRequest>& built = requests.built;

    for (const RouteRequest* routeRequest :
         {static_cast<const RouteRequest*>(built.get()), static_cast<const RouteRequest*>(&direct)}) {
        fuzz::consume(routeRequest->getRouteType(), routeRequest->routeInThisBuilding(kB1));
        // Leg by leg through the map: nearest nodes of the stops' first places.
        std::vector<std::shared_ptr<Node>> stops;
        std::vector<std::shared_ptr<Waypoint>> waypoints{routeRequest->getStartWaypoint()};
        if (routeRequest->getDestinationWaypoints() != nullptr) {
            for (const auto& w : *routeRequest->getDestinationWaypoints()) waypoints.push_back(w);
        }
        for (const std::shared_ptr<Waypoint>& waypoint : waypoints) {
            if (waypoint == nullptr) continue;
            const std::shared_ptr<std::vector<MercatorZone>> places = waypoint->getLocations();
            if (places == nullptr || places->empty()) continue;
            if (std::shared_ptr<Node> node = RoutingHelper::getNearestNode(places->front(), false)) {
                stops.push_back(std::move(node));
            }
        }
        for (size_t i = 1; i < stops.size() && i < 3; ++i) {
            checkSearch(*stops[i - 1], *stops[i], *routeRequest, maps);
        }
        // The whole itinerary at once: one route per leg, every successful one with segments; a failed
        // leg makes the response unsuccessful.
        const std::shared_ptr<RouteResponse> response =
            RoutingHelper::findRoutesGeneral_MultiThread(stops, *routeRequest, maps, nullptr);
        check(response != nullptr);
        if (response->isSuccessful()) {
            check(stops.size() < 2 || response->getRoutes().size() == stops.size() - 1);
            for (size_t i = 0; i < response->getRoutes().size(); ++i) {
                Route& route = response->getRoutes()[i];
                check(route.isSuccessful());
                checkRoute(route, stops[i]->getNodeId() == stops[i + 1]->getNodeId());
            }
        }
    }

    // Recalculation from a place of the input, and the start moved to the building's entrance.
    const ZoneIds& zone = nextZone(input);
    const double x = input.next<float>();
    const double y = input.next<float>();
    RouteRequest recalculated(*built);
    recalculated.prepForRecalculation(MercatorZone(zone.propertyId, zone.buildingId, zone.floorId, x, y));
    fuzz::consume(recalculated.getRouteType());
    RouteRequest fromEntrance(direct);
    fromEntrance.setStartFromEntrance();
    fuzz::consume(fromEntrance.getRouteType());
}

// Hears the routing manager's answers.
class Answers : public RouteRequestCallback {
  public:
    void onRouteResponse(RouteResponse response) override { answers.add(std::move(response)); }
    TestSupport::RecordedValues<RouteResponse> answers;
};

// The request through the routing manager, with or without a callback: one answer within the time-out
// (none without a callback), successful with a route that is successful, or an error with its type.
void requestThroughTheManager(FuzzInput& input, RoutingManager& routing) {
    const bool withoutCallback = (input.next<uint8_t>() & 0x01) != 0;
    const Requests requests = nextRequests(input);
    Answers answers;
    routing.requestRoute(requests.built, withoutCallback ? nullptr : &answers);
    if (!withoutCallback) check(TestSupport::waitUntil([&] { return answers.answers.size() > 0; }));
    EngineClock::waitUntilIdle();
    check(answers.answers.size() == (withoutCallback ? 0U : 1U));
    if (withoutCallback) return;
    const RouteResponse answer = *answers.answers.last();
    if (!answer.isSuccessful()) {
        check(answer.getErrorType() != RouteErrorType::NO_FAILURE);
        return;
    }
    check(!answer.getRoutes().empty());
    for (const Route& route : answer.getRoutes()) check(route.isSuccessful());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    Venue& v = venue();
    const auto flags = input.next<uint8_t>();
    RoutingCommon::multithread = (flags & 0x01) != 0;
    installEditedVenue(v, input);

    ThreadSafeDistanceMaps maps;
    auto routing = std::make_unique<RoutingManager>(MapDataManager::getInstance());
    for (int n = 0; n < 16 && input.remaining() > 0; ++n) {
        switch (input.selector(4)) {
            case 0:
                search(input, maps);
                break;
            case 1:
                buildRoute(input);
                break;
            case 2:
                request(input, maps);
                break;
            default:
                requestThroughTheManager(input, *routing);
                break;
        }
    }
    routing.reset();
    TestSupport::resetMapData();
    RoutingCommon::resetForTesting();
    return 0;
}
