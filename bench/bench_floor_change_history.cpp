// Reading the floor-change history as the floor detector does at the start of every barometric floor
// change: a walk over all recorded changes for the one nearest in time to the change's start. Ours reads
// the bounded history in place; the reference keeps every change up to 330,000 (a capacity of
// ceil(5 x 60000 x 1.1) events) and hands out a full copy on every read. Each is measured after 1,000 and
// after 100,000 changes were recorded; the events carry the fused probabilities of three floors.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/data-fusion/positioning-indoor/floor-detection/FloorChangeEvent.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/FloorChangeHistory.h"
#include "engine/utils/data-structures/CircularBuffer.h"

namespace {

using VelnoraCpp::CircularBuffer;
using VelnoraCpp::FloorChangeEvent;
using VelnoraCpp::FloorChangeHistory;
using VelnoraCpp::Prob;

constexpr double kStart_ms = 1796083200000.0;
// One change every 2 s: 1,000 changes span 33 minutes, so the time window matters as well as the count.
constexpr double kSpacing_ms = 2000.0;
constexpr int32_t kCopyPerReadCapacity = 330000;

FloorChangeEvent makeEvent(int64_t i) {
    FloorChangeEvent event(10 + static_cast<int32_t>(i % 3), 10 + static_cast<int32_t>((i + 1) % 3),
                           kStart_ms + kSpacing_ms * static_cast<double>(i));
    for (int32_t floor = 10; floor < 13; ++floor) {
        event.fromProbs[floor] = Prob(0.2);
        event.toProbs[floor] = Prob(0.3);
    }
    return event;
}

// The floor of the change nearest in time to `start`, as the floor detector looks it up.
template <typename Events>
int32_t nearestFloor(const Events& events, double start) {
    int32_t floor = -1;
    float best = std::numeric_limits<float>::max();
    for (const FloorChangeEvent& event : events) {
        const float d = static_cast<float>(start - event.time);
        if (std::fabs(d) < best) {
            best = std::fabs(d);
            floor = d > 0.0f ? event.toFloorId : event.fromFloorId;
        }
    }
    return floor;
}

void FloorChangeHistoryReadOurs(benchmark::State& state) {
    FloorChangeHistory history(5);
    for (int64_t i = 0; i < state.range(0); ++i) history.add(makeEvent(i));
    const double start = kStart_ms + kSpacing_ms * static_cast<double>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(nearestFloor(history.get(), start));
    state.counters["events_held"] = static_cast<double>(history.size());
}

void FloorChangeHistoryReadRefCopyPerRead(benchmark::State& state) {
    CircularBuffer<FloorChangeEvent> history(kCopyPerReadCapacity);
    for (int64_t i = 0; i < state.range(0); ++i) history.add(makeEvent(i));
    const double start = kStart_ms + kSpacing_ms * static_cast<double>(state.range(0));
    for (auto _ : state) {
        const CircularBuffer<FloorChangeEvent> copy = history;
        benchmark::DoNotOptimize(nearestFloor(copy, start));
    }
    state.counters["events_held"] = static_cast<double>(history.size());
}

}  // namespace

BENCHMARK(FloorChangeHistoryReadOurs)->Name("FloorChangeHistoryRead_Ours")->Arg(1000)->Arg(100000);
BENCHMARK(FloorChangeHistoryReadRefCopyPerRead)
    ->Name("FloorChangeHistoryRead_RefCopyPerRead")
    ->Arg(1000)
    ->Arg(100000);
