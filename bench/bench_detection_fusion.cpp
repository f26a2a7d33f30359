// One floor-fusion update with every source active: FloorBufferManager::insert of one event of three
// floor estimates while all 17 sources hold full buffers (40 items, user input 1) inside the window, as in
// a busy building. The references do the same buffer arithmetic over flat arrays (rings of plain items
// with floors as small indices, the floor detector's weights in an array): append the event's items,
// then per estimate trim every ring by age and decide against the change bar, fusing the rings into one
// probability per floor once per event (RefFlatArrays) or once per estimate, as the state machine is
// described (RefFlatArraysPerEstimate).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/data-fusion/positioning-indoor/floor-detection/FloorBufferManager.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"

namespace {

using namespace VelnoraCpp;

constexpr int kSources = 17;
constexpr int kFloors = 5;
constexpr int32_t kFirstFloorId = 10;
constexpr int kCapacity = 40;
constexpr double kNow_ms = 1796083200000.0;
constexpr float kWindow_ms = 20000.0f;
constexpr float kChangeRatio = 1.5f;

class FloorWeights : public IDataSourceWeights {
  public:
    const DataSourceWeightMap& getDataSourceWeights() const override { return FloorDetector::getWeights(); }
};

// The event of source `s`: three neighbouring floors, the first one most probable.
struct Estimate {
    int floor;
    float prob;
};
std::array<Estimate, 3> estimatesOf(int s) {
    return {{{s % kFloors, 0.6f}, {(s + 1) % kFloors, 0.3f}, {(s + 2) % kFloors, 0.1f}}};
}

LocationStateUpdateEvent eventOf(int s) {
    LocationStateUpdateEvent event(static_cast<DataSources>(s), kNow_ms);
    for (const Estimate& e : estimatesOf(s))
        event.estimates.emplace_back(kFirstFloorId + e.floor, Prob(e.prob));
    return event;
}

// The sources that a running benchmark feeds in turn: all but user input.
std::vector<int> fedSources() {
    std::vector<int> sources;
    for (int s = 0; s < kSources; ++s) {
        if (s != USER_INPUT) sources.push_back(s);
    }
    return sources;
}

void DetectionFusionOurs(benchmark::State& state) {
    FloorWeights weights;
    FloorBufferManager manager(&weights, kChangeRatio, false);
    std::vector<LocationStateUpdateEvent> events;
    for (int s = 0; s < kSources; ++s) events.push_back(eventOf(s));
    for (int round = 0; round < kCapacity; ++round) {
        for (LocationStateUpdateEvent& event : events) manager.insert(event);
    }
    const std::vector<int> sources = fedSources();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.insert(events[static_cast<size_t>(sources[next])]));
        next = next + 1 == sources.size() ? 0 : next + 1;
    }
}

// ---- The references: plain rings and arrays.

struct FlatItem {
    int floor;
    double time_ms;
    float weight;
};

struct FlatRing {
    std::array<FlatItem, kCapacity> items;
    int start = 0;
    int size = 0;
    int capacity = kCapacity;

    void add(const FlatItem& item) {
        if (size == capacity) {
            items[static_cast<size_t>(start)] = item;
            start = (start + 1) % capacity;
        } else {
            items[static_cast<size_t>((start + size) % capacity)] = item;
            ++size;
        }
    }
    const FlatItem& at(int i) const { return items[static_cast<size_t>((start + i) % capacity)]; }
    void trim(float window_ms, double now_ms) {
        while (size > 0 && now_ms - at(0).time_ms > window_ms) {
            start = (start + 1) % capacity;
            --size;
        }
    }
};

struct FlatFusion {
    std::array<FlatRing, kSources> rings;
    std::array<float, kSources> weights{};
    std::array<float, kFloors> fused{};
    int decided = -1;
    float decidedProb = 0.0f;

    FlatFusion() {
        for (const auto& [source, weight] : FloorDetector::getWeights()) {
            weights[static_cast<size_t>(source)] = weight;
        }
        rings[USER_INPUT].capacity = 1;
    }

    void fuse() {
        fused.fill(0.0f);
        float grand = 0.0f;
        for (int s = 0; s < kSources; ++s) {
            const FlatRing& ring = rings[static_cast<size_t>(s)];
            if (ring.size == 0) continue;
            std::array<float, kFloors> sums{};
            float total = 0.0f;
            for (int i = 0; i < ring.size; ++i) {
                const FlatItem& item = ring.at(i);
                sums[static_cast<size_t>(item.floor)] += item.weight;
                total += item.weight;
            }
            if (!(total > 0.0f)) continue;
            const float w = weights[static_cast<size_t>(s)];
            for (int f = 0; f < kFloors; ++f) {
                const float share = sums[static_cast<size_t>(f)] / total;
                fused[static_cast<size_t>(f)] += share * w;
                grand += share * w;
            }
        }
        if (grand > 0.0f) {
            for (float& value : fused) value /= grand;
        }
    }

    void decide() {
        int best = 0;
        for (int f = 1; f < kFloors; ++f) {
            if (fused[static_cast<size_t>(f)] > fused[static_cast<size_t>(best)]) best = f;
        }
        if (best == decided) {
            decidedProb = fused[static_cast<size_t>(best)];
            return;
        }
        const float current = decided < 0 ? 0.0f : fused[static_cast<size_t>(decided)];
        if (fused[static_cast<size_t>(best)] > kChangeRatio * current) {
            decided = best;
            decidedProb = fused[static_cast<size_t>(best)];
        }
    }

    int insert(int s, bool fusePerEstimate) {
        const std::array<Estimate, 3> estimates = estimatesOf(s);
        for (const Estimate& e : estimates) rings[static_cast<size_t>(s)].add({e.floor, kNow_ms, e.prob});
        for (size_t i = 0; i < estimates.size(); ++i) {
            for (FlatRing& ring : rings) ring.trim(kWindow_ms, kNow_ms);
            if (fusePerEstimate || i == 0) fuse();
            decide();
        }
        return decided;
    }
};

void runFlat(benchmark::State& state, bool fusePerEstimate) {
    FlatFusion fusion;
    for (int round = 0; round < kCapacity; ++round) {
        for (int s = 0; s < kSources; ++s) fusion.insert(s, fusePerEstimate);
    }
    const std::vector<int> sources = fedSources();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fusion.insert(sources[next], fusePerEstimate));
        next = next + 1 == sources.size() ? 0 : next + 1;
    }
}

void DetectionFusionRefFlatArrays(benchmark::State& state) { runFlat(state, false); }
void DetectionFusionRefFlatArraysPerEstimate(benchmark::State& state) { runFlat(state, true); }

}  // namespace

BENCHMARK(DetectionFusionOurs)->Name("DetectionFusion_Ours");
BENCHMARK(DetectionFusionRefFlatArrays)->Name("DetectionFusion_RefFlatArrays");
BENCHMARK(DetectionFusionRefFlatArraysPerEstimate)->Name("DetectionFusion_RefFlatArraysPerEstimate");
