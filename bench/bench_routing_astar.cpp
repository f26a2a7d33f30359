// Building A* (BuildingRouting::getAStarRouteBuilding) on synthetic multi-floor grids of 1 000, 10 000 and
// 50 000 nodes (five floors, grid links 2 to 2.5 m long, three stairways between each pair of floors),
// routing from the south-west quarter of the ground floor to the north-east quarter of the top floor.
//
// AStarCold: a fresh link-cost cache for every search. AStarWarm: one cache that earlier searches of the
// same pairs have used. The search itself needs no cache (a link within one floor costs its stored
// length, one across floors depends on the predecessor), so the two measure the same work. The reference of
// both is Boost.Graph's astar_search (binary heap, vectors indexed by vertex) over the same graph, with each
// arc's weight the link cost our search charges (stored length, floor term, stairs penalty) and the same
// heuristic (the stored length to the goal for its neighbours, else the straight line plus the floor term),
// computed on demand as ours computes it. Every stair node belongs to one stairway only, so no cost depends
// on the predecessor and both searches solve the same problem: the "mismatch" counter is the number of pairs
// whose two path costs differ.
//
// AStarOpenSet: our search with its binary-heap open set against the same search scanning a hash set for
// the least estimate (the reference form), warm cache, 1 000 and 10 000 nodes.
#include <benchmark/benchmark.h>

// Boost.Graph's edge iterator trips GCC's maybe-uninitialized analysis at -O2 (a false positive in the
// library's own header).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#pragma GCC diagnostic pop
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/params/BuildingParams.h"
#include "engine/core/params/RoutingParams.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/BuildingRouting.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/utils/helpers/MathCalc.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/SyntheticGridGraph.h"

namespace {

using namespace VelnoraCpp;

constexpr int kFloors = 5;
constexpr int kPairs = 8;

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, float>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

// One installed grid with its query pairs and the Boost form of the same graph.
struct Venue {
    std::unique_ptr<TestSupport::SyntheticGridGraph> grid;
    std::shared_ptr<BuildingDataUI> building;
    std::unique_ptr<InitRouteRequest> request;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    Graph graph;
    // Per vertex (node id - 1): the node and its floor number.
    std::vector<std::shared_ptr<Node>> nodes;
    std::vector<int32_t> floorNumbers;
    float floorTerm = 0.0f;  // map metres per floor apart
    int mismatches = 0;
};

// The heuristic of our search, for Boost: the stored length to the goal when the vertex links to it, else
// the straight line plus the floor term.
class SameHeuristic : public boost::astar_heuristic<Graph, float> {
  public:
    SameHeuristic(const Venue& venue, Vertex goal) : venue_(&venue), goal_(goal) {}
    float operator()(Vertex v) const {
        const Node& node = *venue_->nodes[v];
        const Node& goal = *venue_->nodes[goal_];
        const auto& linked = node.getLinkedNodes();
        const auto stored = linked.find(goal.getNodeId());
        const float length = stored != linked.end() ? stored->second : MathCalc::distance(node, goal);
        const float floorsApart =
            static_cast<float>(std::abs(venue_->floorNumbers[v] - venue_->floorNumbers[goal_]));
        return length + floorsApart * venue_->floorTerm;
    }

  private:
    const Venue* venue_;
    Vertex goal_;
};

struct FoundGoal {};

class GoalVisitor : public boost::default_astar_visitor {
  public:
    explicit GoalVisitor(Vertex goal) : goal_(goal) {}
    void examine_vertex(Vertex v, const Graph&) const {
        if (v == goal_) throw FoundGoal();
    }

  private:
    Vertex goal_;
};

// The Boost search: the goal's cost (costs, predecessors and distances in vectors made per search).
float boostAStar(const Venue& venue, int32_t start, int32_t end) {
    const auto n = boost::num_vertices(venue.graph);
    std::vector<Vertex> predecessors(n);
    std::vector<float> distances(n);
    const Vertex goal = static_cast<Vertex>(end - 1);
    try {
        boost::astar_search(venue.graph, static_cast<Vertex>(start - 1), SameHeuristic(venue, goal),
                            boost::predecessor_map(predecessors.data())
                                .distance_map(distances.data())
                                .visitor(GoalVisitor(goal)));
    } catch (const FoundGoal&) {
        return distances[goal];
    }
    return -1.0f;
}

Venue& venueOf(int nodeCount) {
    static std::unique_ptr<Venue> current;
    if (current != nullptr && current->grid->spec().nodeCount == nodeCount) return *current;
    TestSupport::resetMapData();
    current.reset();
    auto venue = std::make_unique<Venue>();
    TestSupport::SyntheticGridSpec spec;
    spec.nodeCount = nodeCount;
    spec.floors = kFloors;
    spec.stairsPerFloorPair = 3;
    spec.elevatorShafts = 0;
    spec.seed = 7;
    venue->grid = std::make_unique<TestSupport::SyntheticGridGraph>(spec);
    venue->building = venue->grid->install();
    venue->request = std::make_unique<InitRouteRequest>(spec.propertyId, spec.buildingId, RouteOptions());
    const TestSupport::SyntheticGridGraph& grid = *venue->grid;

    std::mt19937 random(11);
    std::uniform_int_distribution<int> lowRow(0, grid.rows() / 4);
    std::uniform_int_distribution<int> lowCol(0, grid.cols() / 4);
    for (int k = 0; k < kPairs; ++k) {
        venue->pairs.emplace_back(
            grid.nodeId(0, lowRow(random), lowCol(random)),
            grid.nodeId(kFloors - 1, grid.rows() - 1 - lowRow(random), grid.cols() - 1 - lowCol(random)));
    }

    // The Boost graph, with our link costs as weights.
    const BuildingRouting routing(MapDataManager::getInstance());
    ThreadSafeDistanceMaps scratch;
    const int count = grid.nodeCount();
    venue->graph = Graph(static_cast<size_t>(count));
    venue->nodes.resize(count);
    venue->floorNumbers.resize(count);
    const auto& floors = venue->building->getBuildingInfo()->getFloorInfoMap();
    for (int32_t id = 1; id <= count; ++id) {
        const std::shared_ptr<Node> node = venue->building->getNode(id);
        venue->nodes[id - 1] = node;
        venue->floorNumbers[id - 1] = floors.get(node->getFloorId())->getFloorNumber();
        for (const auto& [neighbour, length] : node->getLinkedNodes()) {
            boost::add_edge(static_cast<Vertex>(id - 1), static_cast<Vertex>(neighbour - 1),
                            routing.distanceBuildingAndUpdateMap(-1, id, neighbour, *venue->request, scratch),
                            venue->graph);
        }
    }
    venue->floorTerm =
        venue->building->getBuildingParams()->getRoutingParams().getFloorDistancePenaltyMeters() *
        MapDataManager::getInstance()->getPropertyInfo(spec.propertyId)->getGeoMagneticInfo().getRealToMap();

    for (const auto& [start, end] : venue->pairs) {
        const std::vector<int32_t> path =
            routing.getAStarRouteBuilding(start, end, *venue->request, scratch, nullptr);
        const float ours = routing.routeDistanceBuilding(path, *venue->request, scratch);
        const float reference = boostAStar(*venue, start, end);
        if (path.empty() || std::fabs(ours - reference) > 1e-3f * reference) ++venue->mismatches;
    }
    current = std::move(venue);
    return *current;
}

void runOurs(benchmark::State& state, bool warm, BuildingRouting::OpenSet openSet) {
    Venue& venue = venueOf(static_cast<int>(state.range(0)));
    const BuildingRouting routing(MapDataManager::getInstance(), openSet);
    auto maps = std::make_unique<ThreadSafeDistanceMaps>();
    if (warm) {
        for (const auto& [start, end] : venue.pairs)
            routing.getAStarRouteBuilding(start, end, *venue.request, *maps, nullptr);
    }
    size_t k = 0;
    for (auto _ : state) {
        const auto& [start, end] = venue.pairs[k++ % venue.pairs.size()];
        benchmark::DoNotOptimize(routing.getAStarRouteBuilding(start, end, *venue.request, *maps, nullptr));
        if (!warm) {
            state.PauseTiming();
            maps = std::make_unique<ThreadSafeDistanceMaps>();
            state.ResumeTiming();
        }
    }
    state.counters["nodes"] = static_cast<double>(venue.grid->nodeCount());
    state.counters["mismatch"] = venue.mismatches;
}

void runBoost(benchmark::State& state) {
    Venue& venue = venueOf(static_cast<int>(state.range(0)));
    size_t k = 0;
    for (auto _ : state) {
        const auto& [start, end] = venue.pairs[k++ % venue.pairs.size()];
        benchmark::DoNotOptimize(boostAStar(venue, start, end));
    }
    state.counters["nodes"] = static_cast<double>(venue.grid->nodeCount());
    state.counters["mismatch"] = venue.mismatches;
}

void AStarCold_Ours(benchmark::State& state) { runOurs(state, false, BuildingRouting::OpenSet::kBinaryHeap); }
void AStarCold_RefBoostAstar(benchmark::State& state) { runBoost(state); }
void AStarWarm_Ours(benchmark::State& state) { runOurs(state, true, BuildingRouting::OpenSet::kBinaryHeap); }
void AStarWarm_RefBoostAstar(benchmark::State& state) { runBoost(state); }
void AStarOpenSet_Ours(benchmark::State& state) {
    runOurs(state, true, BuildingRouting::OpenSet::kBinaryHeap);
}
void AStarOpenSet_RefScan(benchmark::State& state) { runOurs(state, true, BuildingRouting::OpenSet::kScan); }

// Registered size by size, so that each grid is built and installed once.
const bool kRegistered = [] {
    for (const int nodes : {1000, 10000, 50000}) {
        const std::vector<std::pair<const char*, void (*)(benchmark::State&)>> all = {
            {"AStarCold_Ours", AStarCold_Ours},       {"AStarCold_RefBoostAstar", AStarCold_RefBoostAstar},
            {"AStarWarm_Ours", AStarWarm_Ours},       {"AStarWarm_RefBoostAstar", AStarWarm_RefBoostAstar},
            {"AStarOpenSet_Ours", AStarOpenSet_Ours}, {"AStarOpenSet_RefScan", AStarOpenSet_RefScan},
        };
        for (const auto& [name, function] : all) {
            // The scan is quadratic in the nodes reached: leave it out at 50 000 nodes.
            if (nodes > 10000 && std::string(name).rfind("AStarOpenSet", 0) == 0) continue;
            benchmark::RegisterBenchmark(name, function)->Arg(nodes)->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}();

}  // namespace
