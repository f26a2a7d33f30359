// What the host bridge's routing calls cost beyond the engine's own work.
//
// EstimateToPoint: a one-target estimate through the bridge (`requestDistanceTimeEstimateToMercatorZone:`,
// which makes a routing manager for the call and destroys it afterwards) against the same estimate on one
// routing manager kept across calls (RefReusedManager). The ratio is what constructing the manager costs:
// its queue thread, its hooks and its distance caches, which start empty every time.
// EstimateToWaypoint: the same for the waypoint form, whose engine work is a straight-line estimate, so
// that nearly all of the bridge's time is the manager's construction.
// RouteProgress: the bridge value handed up on every progress event (`VLRouteUserProgress` from the
// engine's record, the whole current route converted) for a route of 2,000 nodes, against a deep copy of
// the engine's record (RefDeepCopy: its route and every segment copied). `share_of_100ms` is the time as
// a share of a 100 ms blue-dot period.
// RouteProgressReusedSegments: the same value built as the route-status adapter builds it on every event
// after the first of a route, with the route's segments converted once and reused, against the same copy.
//
// Venue: the route test venue (one long building, three floors); the user stands at the floor-1
// corridor's west end and the target lies 150 m along it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "bridge/converter/VLRouteOptionsConverter.h"
#include "bridge/data/VLRouteUserProgress.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/RouteUserProgress.h"
#include "engine/map-routing/models/Waypoint.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/RouteTestVenue.h"

namespace {

using namespace Velnora;
using VelnoraCpp::TestSupport::RouteTestVenue;

constexpr int32_t kP = RouteTestVenue::kPropertyId;
constexpr int32_t kB = RouteTestVenue::kBuildingId;
constexpr int32_t kF1 = RouteTestVenue::kFloor1;

// The route test venue in the map-data manager and the user at (0, 5) on floor 1, once for the process.
struct EstimateVenue {
    EstimateVenue() {
        VelnoraCpp::TestSupport::resetMapData();
        venue = VelnoraCpp::TestSupport::routeTestVenue();
        VelnoraCpp::TestSupport::installRouteTestVenue(*venue);
        VelnoraCpp::Current::user_position.set(VelnoraCpp::Position(kP, kB, kF1, 0.0, 5.0, 3.0f, 1.7e12));
    }
    std::unique_ptr<VelnoraCpp::TestSupport::VenueBuilder> venue;
    // Made after the venue is installed.
    std::unique_ptr<VLVelnoraLib> made;
    VLVelnoraLib& bridge() {
        if (!made) made = std::make_unique<VLVelnoraLib>();
        return *made;
    }
    const VLRouteOptions options{true, true, true, false, false};
    const VLMercatorZone target{kP, kB, kF1, 150.0, 5.0, 0.0};
};

EstimateVenue& estimateVenue() {
    static EstimateVenue* const venue = new EstimateVenue();
    return *venue;
}

// Times `estimate` per iteration; an iteration without an estimate ends the benchmark with an error.
template <typename Estimate>
void timeEstimates(benchmark::State& state, const Estimate& estimate) {
    for (auto _ : state) {
        auto result = estimate();
        if (!result) state.SkipWithError("no estimate");
        benchmark::DoNotOptimize(result);
    }
}

// The engine values of the venue's target and options, for the references.
const VelnoraCpp::MercatorZone kTarget(kP, kB, kF1, 150.0, 5.0, 0.0);
VelnoraCpp::RouteOptions engineOptions() {
    return VLRouteOptionsConverter::convertToRouteOptions(estimateVenue().options);
}

void EstimateToPoint_Ours(benchmark::State& state) {
    EstimateVenue& v = estimateVenue();
    timeEstimates(state, [&v] {
        return v.bridge().requestDistanceTimeEstimateToMercatorZone_routeOptions(v.target, v.options);
    });
}
BENCHMARK(EstimateToPoint_Ours)->Unit(benchmark::kMicrosecond);

void EstimateToPoint_RefReusedManager(benchmark::State& state) {
    VelnoraCpp::RoutingManager manager(VelnoraCpp::MapDataManager::getInstance());
    const VelnoraCpp::RouteOptions options = engineOptions();
    timeEstimates(state, [&] { return manager.requestEstimate(kTarget, options); });
}
BENCHMARK(EstimateToPoint_RefReusedManager)->Unit(benchmark::kMicrosecond);

void EstimateToWaypoint_Ours(benchmark::State& state) {
    EstimateVenue& v = estimateVenue();
    VelnoraWaypoint waypoint(kP, kB, "Hall");
    waypoint.addLocation(std::make_shared<VLMercatorZone>(v.target), std::nullopt);
    timeEstimates(state,
                  [&] { return v.bridge().requestDistanceTimeEstimate_routeOptions(waypoint, v.options); });
}
BENCHMARK(EstimateToWaypoint_Ours)->Unit(benchmark::kMicrosecond);

void EstimateToWaypoint_RefReusedManager(benchmark::State& state) {
    VelnoraCpp::RoutingManager manager(VelnoraCpp::MapDataManager::getInstance());
    const VelnoraCpp::RouteOptions options = engineOptions();
    const auto waypoint = VelnoraCpp::Waypoint::Builder().addLocation(&kTarget, "Hall").build();
    timeEstimates(state, [&] { return manager.requestEstimate(*waypoint, options); });
}
BENCHMARK(EstimateToWaypoint_RefReusedManager)->Unit(benchmark::kMicrosecond);

// ---- Route progress.

constexpr int kRouteNodes = 2000;
constexpr int kSegments = 4;
constexpr int kNodesPerSegment = kRouteNodes / kSegments;

// A progress record on a route of 2,000 nodes: four floor segments of 500 nodes 1.5 m apart, zig-zagging
// every 10 nodes with a turn instruction at each bend, the user on the second segment.
VelnoraCpp::RouteUserProgress longRouteProgress() {
    std::vector<std::shared_ptr<VelnoraCpp::RouteSegment>> segments;
    for (int s = 0; s < kSegments; ++s) {
        std::vector<VelnoraCpp::RouteNode> nodes;
        nodes.reserve(kNodesPerSegment);
        for (int i = 0; i < kNodesPerSegment; ++i) {
            PositioningProto::Node message;
            message.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
            message.set_floorid(kF1 + s);
            message.set_xlocal(static_cast<float>(1.5 * i));
            message.set_ylocal((i / 10) % 2 == 0 ? 4.0f : 6.0f);
            VelnoraCpp::RouteNode node(VelnoraCpp::Node(message, nullptr, 100000 * (s + 1) + i));
            if (i % 10 == 0) node.setInstruction(VelnoraCpp::InstructionType::TURN_LEFT);
            nodes.push_back(node);
        }
        segments.push_back(std::make_shared<VelnoraCpp::RouteSegment>(
            std::move(nodes), VelnoraCpp::RouteSegmentType::BUILDING_SEGMENT,
            VelnoraCpp::TransitionType::UNKNOWN_TRANSITION));
    }
    auto route = std::make_shared<VelnoraCpp::Route>(std::move(segments), true, true);
    return VelnoraCpp::RouteUserProgress(1, 120, 9, std::make_shared<VelnoraCpp::DistanceTime>(1.2f, 0.02),
                                         std::make_shared<VelnoraCpp::DistanceTime>(14.0f, 0.2),
                                         std::make_shared<VelnoraCpp::DistanceTime>(2100.0f, 26.0), route);
}

void setPeriodShare(benchmark::State& state) {
    state.counters["nodes"] = kRouteNodes;
    // Seconds per iteration over the 0.1 s period.
    state.counters["share_of_100ms"] =
        benchmark::Counter(0.1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RouteProgress_Ours(benchmark::State& state) {
    const VelnoraCpp::RouteUserProgress progress = longRouteProgress();
    for (auto _ : state) benchmark::DoNotOptimize(VLRouteUserProgress::initWithCppClass(progress));
    setPeriodShare(state);
}
BENCHMARK(RouteProgress_Ours)->Unit(benchmark::kMicrosecond);

// A shared copy of an estimate; null for null.
std::shared_ptr<VelnoraCpp::DistanceTime> copyOf(const std::shared_ptr<VelnoraCpp::DistanceTime>& estimate) {
    return estimate ? std::make_shared<VelnoraCpp::DistanceTime>(*estimate) : nullptr;
}

// The record with its own route, segments (nodes and smoothed paths) and estimates.
VelnoraCpp::RouteUserProgress deepCopy(const VelnoraCpp::RouteUserProgress& progress) {
    auto route = std::make_shared<VelnoraCpp::Route>(*progress.getCurrentRoute());
    for (auto& segment : route->getSegments()) segment = std::make_shared<VelnoraCpp::RouteSegment>(*segment);
    return VelnoraCpp::RouteUserProgress(
        progress.getRouteSegmentProgressIndex(), progress.getSmoothRouteProgressIndex(),
        progress.getNextKeyNodeIndex(), copyOf(progress.getUserDistanceTimeToRoute()),
        copyOf(progress.getDistanceTimeToNextKeyPoint()), copyOf(progress.getDistanceTimeToEndOfRoute()),
        std::move(route));
}

void RouteProgress_RefDeepCopy(benchmark::State& state) {
    const VelnoraCpp::RouteUserProgress progress = longRouteProgress();
    for (auto _ : state) benchmark::DoNotOptimize(deepCopy(progress));
    setPeriodShare(state);
}
BENCHMARK(RouteProgress_RefDeepCopy)->Unit(benchmark::kMicrosecond);

void RouteProgressReusedSegments_Ours(benchmark::State& state) {
    const VelnoraCpp::RouteUserProgress progress = longRouteProgress();
    std::vector<std::pair<std::shared_ptr<VelnoraCpp::RouteSegment>, std::shared_ptr<VLRouteSegment>>>
        converted;
    for (const auto& segment : progress.getCurrentRoute()->getSegments())
        converted.emplace_back(segment, VLRouteResponseConverter::convertFromCppRouteSegment(segment));
    const VLRouteResponseConverter::SegmentConverter reuse = [&converted](const auto& segment) {
        for (const auto& [engine, bridge] : converted) {
            if (engine == segment) return bridge;
        }
        return VLRouteResponseConverter::convertFromCppRouteSegment(segment);
    };
    for (auto _ : state) benchmark::DoNotOptimize(VLRouteUserProgress::initWithCppClass(progress, reuse));
    setPeriodShare(state);
}
BENCHMARK(RouteProgressReusedSegments_Ours)->Unit(benchmark::kMicrosecond);

void RouteProgressReusedSegments_RefDeepCopy(benchmark::State& state) { RouteProgress_RefDeepCopy(state); }
BENCHMARK(RouteProgressReusedSegments_RefDeepCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
