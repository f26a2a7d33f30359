// One fused estimate through the predictive blue-dot processor to the position callback, on a 300 m
// routed segment at the routes' 0.1 m spacing (3000 points): the processor projects the estimate onto
// the rest of the path, sets its step ratio and accuracy, and the shown position goes to a positioning
// listener. Measured against the reference of its distance step alone, boost::geometry::distance from
// the estimate to the polyline; and the distance step itself (MathCalc::projPointOntoLineSegments and
// the distance to the projection) against that reference.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessingPredictive.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-routing/RouteSmoother.h"
#include "engine/map-routing/models/Path.h"
#include "engine/map-routing/models/PathUpdateEvent.h"
#include "engine/utils/helpers/MathCalc.h"

namespace {

namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<double>;
using BoostLine = bg::model::linestring<BoostPoint>;
using VelnoraCpp::Mercator;

constexpr int kFloor = 3;
constexpr int kNoBuilding = -1;

// A 300 m corridor segment with three right-angle turns, resampled and smoothed as routes are.
std::vector<Mercator> segmentPoints() {
    const std::vector<Mercator> corners{{0.0, 0.0}, {100.0, 0.0}, {100.0, 80.0}, {20.0, 80.0}, {20.0, 60.0}};
    return VelnoraCpp::RouteSmoother<Mercator>::interpolateRoundCorners(corners, 0.1F, 20);
}

// Estimates near the path: seeded, so every run measures the same ones.
std::vector<Mercator> estimates(const std::vector<Mercator>& path) {
    std::mt19937_64 random(12);
    std::uniform_int_distribution<std::size_t> index(0, path.size() - 1);
    std::normal_distribution<double> noise(0.0, 1.5);
    std::vector<Mercator> out;
    for (int i = 0; i < 256; ++i) {
        const Mercator& p = path[index(random)];
        out.emplace_back(p.getX() + noise(random), p.getY() + noise(random));
    }
    return out;
}

class CountingListener : public VelnoraCpp::PositioningListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onPositionChange(std::shared_ptr<const VelnoraCpp::IPosition> position) override {
        sum += position->getX();
    }
    double sum = 0.0;
};

void EstimateToCallback_Ours(benchmark::State& state) {
    const std::vector<Mercator> points = segmentPoints();
    const std::vector<Mercator> inputs = estimates(points);
    auto path = std::make_shared<VelnoraCpp::Path>(1, kNoBuilding, kFloor, VelnoraCpp::IPath::ROUTE, points);
    const VelnoraCpp::Position start(1, kNoBuilding, kFloor, 0.0, 0.0, 0.0, 3.0F, 0.0);
    const auto event = std::make_shared<VelnoraCpp::PathUpdateEvent>(path, 0);
    CountingListener listener;
    std::size_t i = 0;
    for (auto _ : state) {
        // A fresh processor at the segment's start for every estimate, so each one is projected onto the
        // whole segment (a jump would shorten the rest of the path for the estimates after it).
        state.PauseTiming();
        auto processor = std::make_unique<VelnoraCpp::BlueDotProcessingPredictive>(start, event);
        state.ResumeTiming();
        const Mercator& e = inputs[i++ % inputs.size()];
        processor->processPositionUpdate(std::make_shared<VelnoraCpp::Position>(
            1, kNoBuilding, kFloor, e.getX(), e.getY(), 0.0, 4.0F, 0.0));
        listener.onPositionChange(processor->getPosition());
    }
    benchmark::DoNotOptimize(listener.sum);
    state.counters["points"] = static_cast<double>(points.size());
}

// The reference of both groups: boost::geometry::distance from each estimate to the polyline.
void boostDistanceLoop(benchmark::State& state) {
    const std::vector<Mercator> points = segmentPoints();
    const std::vector<Mercator> inputs = estimates(points);
    BoostLine line;
    for (const Mercator& p : points) bg::append(line, BoostPoint(p.getX(), p.getY()));
    std::size_t i = 0;
    double sum = 0.0;
    for (auto _ : state) {
        const Mercator& e = inputs[i++ % inputs.size()];
        sum += bg::distance(BoostPoint(e.getX(), e.getY()), line);
    }
    benchmark::DoNotOptimize(sum);
}

void EstimateToCallback_RefBoostDistance(benchmark::State& state) { boostDistanceLoop(state); }

void DistanceStep_Ours(benchmark::State& state) {
    const std::vector<Mercator> points = segmentPoints();
    std::vector<VelnoraCpp::Position> inputs;
    for (const Mercator& e : estimates(points)) {
        inputs.emplace_back(1, kNoBuilding, kFloor, e.getX(), e.getY(), 0.0, 4.0F, 0.0);
    }
    std::size_t i = 0;
    double sum = 0.0;
    for (auto _ : state) {
        const VelnoraCpp::Position& e = inputs[i++ % inputs.size()];
        const std::shared_ptr<Mercator> projection =
            VelnoraCpp::MathCalc::projPointOntoLineSegments(e, points);
        sum += VelnoraCpp::MathCalc::distance(e, *projection);
    }
    benchmark::DoNotOptimize(sum);
}

void DistanceStep_RefBoost(benchmark::State& state) { boostDistanceLoop(state); }

}  // namespace

BENCHMARK(EstimateToCallback_Ours);
BENCHMARK(EstimateToCallback_RefBoostDistance);
BENCHMARK(DistanceStep_Ours);
BENCHMARK(DistanceStep_RefBoost);
