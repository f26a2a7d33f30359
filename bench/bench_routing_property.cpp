// The best route between two buildings (PropertyRouting::findBestRoutePropertyMultiThread) with 2, 10 and
// 50 doors in each building, so 4, 100 and 2 500 exit/entrance pairs. Two one-floor buildings 200 m wide
// stand 50 m apart north of one long walkway (nodes every 5 m); each door is a primary entrance on the
// building's south wall, its outside node linked to the nearest walkway node, its inside node to the
// nearest corridor node (corridor nodes every 5 m). The route runs from the middle of the west building's
// corridor to the middle of the east building's corridor. Every iteration starts with empty link caches,
// except in the Warm groups, whose iterations share one cache that a first, untimed search has filled (as
// the routing manager's caches are shared by its requests).
//
// Threads: the search with RoutingCommon::multithread on (the calling thread and the engine's worker pool,
// a thread for every eight pairs left, up to the hardware's threads). OneThread: the same search with the
// switch off. The reference of both is the exhaustive search over the same pairs
// with the same building and property searches, one thread: every pair's three legs searched in full and
// the shortest total kept, without the ordering, the bounds or the shared best. The "mismatch" counter is 1
// when the two totals differ by more than 1 mm.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/BuildingRouting.h"
#include "engine/map-routing/PropertyRouting.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace VelnoraCpp;
using TestSupport::rect;
using TestSupport::XY;

constexpr int kProperty = 5;
constexpr int kWest = 1;
constexpr int kEast = 2;
constexpr double kWidth = 200.0;

struct Venue {
    int doors = 0;
    std::unique_ptr<TestSupport::VenueBuilder> builder;
    std::shared_ptr<Node> start;
    std::shared_ptr<Node> end;
};

void addBuilding(TestSupport::VenueBuilder& venue, int buildingId, double x0, int doors) {
    TestSupport::BuildingBuilder& b = venue.building(buildingId);
    b.name("Hall " + std::to_string(buildingId)).outline(rect(x0, 20.0, x0 + kWidth, 60.0)).defaultFloor(0);
    std::vector<XY> corridor;
    for (double x = x0 + 2.5; x < x0 + kWidth; x += 5.0) corridor.push_back({x, 40.0});
    b.floor(0).pathway(rect(x0, 38.0, x0 + kWidth, 42.0), corridor, "Corridor");
    for (int k = 0; k < doors; ++k) {
        // Spread over the wall, off the corridor nodes' x so that no two doors are equally placed.
        const double x = x0 + kWidth * (k + 0.5) / doors + 0.3;
        b.entrance(0, rect(x - 0.5, 19.5, x + 0.5, 20.5), {x, 20.0}, {x, 16.0},
                   "Door " + std::to_string(k + 1));
    }
}

Venue& venueOf(int doors) {
    static std::unique_ptr<Venue> current;
    if (current != nullptr && current->doors == doors) return *current;
    TestSupport::resetMapData();
    current.reset();
    auto venue = std::make_unique<Venue>();
    venue->doors = doors;
    venue->builder = std::make_unique<TestSupport::VenueBuilder>(kProperty);
    TestSupport::VenueBuilder& builder = *venue->builder;
    builder.name("Two Halls").boundary(rect(0.0, 0.0, 480.0, 80.0));
    addBuilding(builder, kWest, 10.0, doors);
    addBuilding(builder, kEast, 260.0, doors);
    std::vector<XY> walkway;
    for (double x = 7.0; x < 465.0; x += 5.0) walkway.push_back({x, 11.0});
    builder.outdoorPathway(rect(5.0, 8.0, 465.0, 14.0), walkway, "Walkway");
    for (const int buildingId : {kWest, kEast}) {
        TestSupport::installVenueBuilding(builder, buildingId)
            ->setBuildingParams(std::make_shared<BuildingParams>(builder.buildingParams(buildingId)));
    }
    MapDataManager* manager = MapDataManager::getInstance();
    // The 20th corridor node of each building, near its middle.
    venue->start = manager->getCachedBuildingDataUi(kWest)->getNode(10020);
    venue->end = manager->getCachedBuildingDataUi(kEast)->getNode(20020);
    current = std::move(venue);
    return *current;
}

// Our search; returns the number of nodes of the route.
size_t ours(const Venue& venue, ThreadSafeDistanceMaps& maps) {
    const PropertyRouting routing(MapDataManager::getInstance());
    const InitRouteRequest request(kProperty, -1, RouteOptions());
    const std::vector<std::shared_ptr<Node>> route =
        routing.findBestRoutePropertyMultiThread(request, *venue.start, *venue.end, maps, nullptr);
    return route.size();
}

// The length of a building leg between a building node and a door's outside node, searched in full.
float buildingLeg(const PropertyRouting& routing, const BuildingRouting& buildingRouting, const Node& inside,
                  int outside, bool entering, ThreadSafeDistanceMaps& maps) {
    const InitRouteRequest request(kProperty, inside.getBuildingId(), RouteOptions());
    const std::vector<int> path = routing.getConnectionThroughBuilding(
        inside.getNodeId(), inside.getBuildingId(), outside, entering, request, maps, nullptr, false);
    if (path.empty()) return FLT_MAX;
    return buildingRouting.routeDistanceBuilding(path, request, maps);
}

// The exhaustive search: the shortest total over every exit/entrance pair, each leg searched in full.
float exhaustive(const Venue& venue, ThreadSafeDistanceMaps& maps) {
    MapDataManager* manager = MapDataManager::getInstance();
    const PropertyRouting routing(manager);
    const BuildingRouting buildingRouting(manager);
    const InitRouteRequest request(kProperty, -1, RouteOptions());
    const std::shared_ptr<PropertyData> data = manager->getCachedPropertyData(kProperty);
    const HashSet<int> exits = routing.getStartPropertyNodeIds(*data, *venue.start, nullptr);
    const HashSet<int> entrances = routing.getEndPropertyNodeIds(*data, *venue.end, nullptr);
    float best = FLT_MAX;
    for (const int s : exits) {
        const float startLeg = buildingLeg(routing, buildingRouting, *venue.start, s, false, maps);
        for (const int e : entrances) {
            std::unordered_set<int> visited;
            const std::vector<int> leg = routing.getAStarRouteProperty(s, e, request, visited, maps, nullptr);
            if (leg.empty() || leg.front() != s || leg.back() != e) continue;
            const float total = startLeg + routing.routeDistanceProperty(leg, request, maps) +
                                buildingLeg(routing, buildingRouting, *venue.end, e, true, maps);
            if (total < best) best = total;
        }
    }
    return best;
}

// The winner's length of our search, from a fresh cache: the property leg's cached length plus both legs.
float oursLength(const Venue& venue) {
    ThreadSafeDistanceMaps maps;
    MapDataManager* manager = MapDataManager::getInstance();
    const PropertyRouting routing(manager);
    const BuildingRouting buildingRouting(manager);
    const InitRouteRequest request(kProperty, -1, RouteOptions());
    const std::vector<std::shared_ptr<Node>> route =
        routing.findBestRoutePropertyMultiThread(request, *venue.start, *venue.end, maps, nullptr);
    if (route.empty()) return FLT_MAX;
    // The first and last property nodes of the route are the winning pair.
    int s = -1;
    int e = -1;
    for (const std::shared_ptr<Node>& node : route) {
        if (node->getMapDataType() != 1) continue;
        if (s < 0) s = node->getNodeId();
        e = node->getNodeId();
    }
    const std::optional<float> property = maps.getPropertyLink(kProperty, s, e);
    return buildingLeg(routing, buildingRouting, *venue.start, s, false, maps) + property.value_or(FLT_MAX) +
           buildingLeg(routing, buildingRouting, *venue.end, e, true, maps);
}

void run(benchmark::State& state, bool multithread, bool reference, bool warm = false) {
    Venue& venue = venueOf(static_cast<int>(state.range(0)));
    RoutingCommon::multithread = multithread;
    const auto search = [&](ThreadSafeDistanceMaps& maps) {
        if (reference) {
            benchmark::DoNotOptimize(exhaustive(venue, maps));
        } else {
            benchmark::DoNotOptimize(ours(venue, maps));
        }
    };
    ThreadSafeDistanceMaps warmMaps;
    if (warm) search(warmMaps);
    for (auto _ : state) {
        if (warm) {
            search(warmMaps);
        } else {
            ThreadSafeDistanceMaps maps;
            search(maps);
        }
    }
    if (reference) {
        ThreadSafeDistanceMaps maps;
        state.counters["mismatch"] =
            std::fabs(exhaustive(venue, maps) - oursLength(venue)) > 1e-3f ? 1.0 : 0.0;
    }
    state.counters["pairs"] = static_cast<double>(state.range(0) * state.range(0));
    RoutingCommon::resetForTesting();
}

void PropertySearchThreads_Ours(benchmark::State& state) { run(state, true, false); }
void PropertySearchThreads_RefExhaustive(benchmark::State& state) { run(state, true, true); }
void PropertySearchOneThread_Ours(benchmark::State& state) { run(state, false, false); }
void PropertySearchOneThread_RefExhaustive(benchmark::State& state) { run(state, false, true); }
void PropertySearchWarmThreads_Ours(benchmark::State& state) { run(state, true, false, true); }
void PropertySearchWarmThreads_RefExhaustive(benchmark::State& state) { run(state, true, true, true); }
void PropertySearchWarmOneThread_Ours(benchmark::State& state) { run(state, false, false, true); }
void PropertySearchWarmOneThread_RefExhaustive(benchmark::State& state) { run(state, false, true, true); }

}  // namespace

BENCHMARK(PropertySearchThreads_Ours)->Arg(2)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(PropertySearchThreads_RefExhaustive)->Arg(2)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(PropertySearchOneThread_Ours)->Arg(2)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(PropertySearchOneThread_RefExhaustive)->Arg(2)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(PropertySearchWarmThreads_Ours)->Arg(2)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(PropertySearchWarmThreads_RefExhaustive)->Arg(2)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(PropertySearchWarmOneThread_Ours)->Arg(2)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(PropertySearchWarmOneThread_RefExhaustive)->Arg(2)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
