// Building a route from a 500-node path over three floors of one building: cutting it into floor
// segments, key nodes, instructions with their landmarks, smoothed paths, key-point estimates and filler
// instructions (`Route` from node ids), reported per node of the path.
//
// The building: three floors, each a 250 m corridor with 25 stores on either side (landmark candidates
// for the turns) and a zig-zag walk of 165 nodes 1.5 m apart that bends every 10 nodes, joined to the next
// floor by stairs at its end.
//
// RouteBuild: ours against the plain polyline length plus the corner smoothing of the same 500 points
// (`RouteSmoother::interpolateRoundCorners` at the route's 0.1 m spacing), the least any route build does.
// RouteBuildPools: ours with the landmark search fanned out on the engine's worker pool
// (RoutingCommon::multithread on) against one thread per search (off), which shows what the fan-out
// costs or saves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RouteSmoother.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/Route.h"
#include "engine/utils/helpers/MathCalc.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/MapDataTestDoubles.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace VelnoraCpp;
using namespace VelnoraCpp::TestSupport;

constexpr int kProperty = 1;
constexpr int kBuilding = 3;
constexpr int kFloors = 3;
constexpr int kNodesPerFloor = 165;
constexpr double kNodeSpacing = 1.5;
constexpr double kCorridorLength = 250.0;
// The walk's own node ids: 500000 + 1000 * floor number + index.
constexpr int32_t walkNode(int floor, int index) { return 500000 + 1000 * floor + index; }

// The walk point of `index` on a floor: along x, stepping between y = 4 and y = 6 every 10 nodes.
XY walkPoint(int floor, int index) {
    // Odd floors walk back west, so that each floor starts where the stairs from the previous one end.
    const double along = 2.0 + kNodeSpacing * index;
    const double x = floor % 2 == 1 ? along : kCorridorLength + 2.0 - along;
    return {x, (index / 10) % 2 == 0 ? 4.0 : 6.0};
}

// The venue, installed in the map-data manager, and the 500-node path through it.
struct RouteBuildVenue {
    VenueBuilder venue{kProperty};
    std::vector<int32_t> path;

    RouteBuildVenue() {
        resetMapData();
        venue.name("Bench Yard").origin({0.0, 0.0}).boundary(rect(-10.0, -30.0, 270.0, 40.0));
        BuildingBuilder& b = venue.building(kBuilding);
        b.name("Bench Hall").outline(rect(-5.0, -25.0, 265.0, 35.0)).origin({0.0, 0.0}).defaultFloor(1);
        for (int n = 1; n <= kFloors; ++n) {
            FloorBuilder& f = b.floor(n);
            f.pathway(rect(0.0, 0.0, kCorridorLength + 4.0, 10.0), {}, "Corridor");
            for (int s = 0; s < 25; ++s) {
                const double x0 = 10.0 * s;
                f.store(rect(x0, 10.0, x0 + 9.0, 20.0), "North " + std::to_string(s));
                f.store(rect(x0, -10.0, x0 + 9.0, 0.0), "South " + std::to_string(s));
            }
        }
        // Stairs where each floor's walk ends: at the east end between floors 1 and 2, the west end above.
        const int32_t stairs12 = b.stairs(1, 2, rect(252.0, 1.0, 254.0, 3.0), {253.0, 2.0});
        const int32_t stairs23 = b.stairs(2, 3, rect(0.0, 1.0, 2.0, 3.0), {1.0, 2.0});

        // The builder's nodes plus the walk, linked in order and to the stairs.
        PositioningProto::BuildingNodes nodes = venue.buildingNodes(kBuilding);
        const auto transitionEnds = [&](int32_t transitionId) {
            for (const auto& t : b.transitions()) {
                if (t.id == transitionId) return std::pair{t.startNodeId, t.endNodeId};
            }
            return std::pair{0, 0};
        };
        const auto [up1, up2] = transitionEnds(stairs12);
        const auto [up2b, up3] = transitionEnds(stairs23);
        const auto addLink = [&](int32_t from, int32_t to, float length) {
            for (auto& pair : *nodes.mutable_nodemap()) {
                if (pair.key() != from) continue;
                auto* link = pair.mutable_value()->add_linkednodes();
                link->set_key(to);
                link->set_value(length);
            }
        };
        for (int n = 1; n <= kFloors; ++n) {
            if (n == 2) path.push_back(up2);
            if (n == 3) path.push_back(up3);
            for (int i = 0; i < kNodesPerFloor; ++i) {
                const XY at = walkPoint(n, i);
                auto* pair = nodes.add_nodemap();
                pair->set_key(walkNode(n, i));
                PositioningProto::Node& node = *pair->mutable_value();
                node.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
                node.set_floorid(b.floor(n).floorId());
                node.set_xlocal(static_cast<float>(at.x));
                node.set_ylocal(static_cast<float>(at.y));
                path.push_back(walkNode(n, i));
            }
            if (n == 1) path.push_back(up1);
            if (n == 2) path.push_back(up2b);
        }
        for (size_t i = 0; i + 1 < path.size(); ++i) addLink(path[i], path[i + 1], 1.5f);

        installVenueProperty(venue);
        HashMap<int32_t, ByteArray> items = venue.buildingItems(kBuilding);
        const std::string bytes = nodes.SerializeAsString();
        items.set(TestBuildingDataUI::kNodesCode, std::make_shared<ByteArray>(bytes.data(), bytes.size()));
        auto building = std::make_shared<TestBuildingDataUI>(
            kProperty, kBuilding, MapDataManager::getInstance()->getBuildingInfo(kBuilding));
        building->installCollections(items);
        building->setBuildingParams(std::make_shared<BuildingParams>(venue.buildingParams(kBuilding)));
        MapDataManager::getInstance()->putBuildingDataUi(kBuilding, building);
    }
    ~RouteBuildVenue() { resetMapData(); }
};

RouteBuildVenue& buildVenue() {
    static RouteBuildVenue venue;
    return venue;
}

void buildRoute(benchmark::State& state, bool pools) {
    RouteBuildVenue& venue = buildVenue();
    RoutingCommon::multithread = pools;
    for (auto _ : state) {
        Route route(venue.path, kBuilding, kProperty, false);
        benchmark::DoNotOptimize(route.requestEstimate());
    }
    const Route route(venue.path, kBuilding, kProperty, false);
    const size_t segments = route.getSegments().size();
    size_t keyPoints = 0;
    for (const auto& segment : route.getSegments()) {
        for (const RouteNode& node : segment->getRouteNodes()) keyPoints += node.isKeyPoint() ? 1 : 0;
    }
    RoutingCommon::multithread = true;
    if (segments != kFloors) state.SkipWithError("the route was not cut into one segment per floor");
    state.counters["nodes"] = static_cast<double>(venue.path.size());
    state.counters["key_points"] = static_cast<double>(keyPoints);
    state.counters["per_node"] =
        benchmark::Counter(static_cast<double>(venue.path.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RouteBuild_Ours(benchmark::State& state) { buildRoute(state, true); }

void RouteBuild_RefPolylineSmoothing(benchmark::State& state) {
    RouteBuildVenue& venue = buildVenue();
    std::vector<Mercator> points;
    for (const int32_t id : venue.path) {
        const auto node = MapDataManager::getInstance()->getCachedBuildingDataUi(kBuilding)->getNode(id);
        points.emplace_back(node->getX(), node->getY());
    }
    for (auto _ : state) {
        float length = 0.0f;
        for (size_t i = 0; i + 1 < points.size(); ++i) length += MathCalc::distance(points[i], points[i + 1]);
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(RouteSmoother<Mercator>::interpolateRoundCorners(points, 0.1f, 20));
    }
    state.counters["per_node"] =
        benchmark::Counter(static_cast<double>(points.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RouteBuildPools_Ours(benchmark::State& state) { buildRoute(state, true); }
void RouteBuildPools_RefSingleThread(benchmark::State& state) { buildRoute(state, false); }

BENCHMARK(RouteBuild_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(RouteBuild_RefPolylineSmoothing)->Unit(benchmark::kMillisecond);
BENCHMARK(RouteBuildPools_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(RouteBuildPools_RefSingleThread)->Unit(benchmark::kMillisecond);

}  // namespace
