// HashMap get and set against std::unordered_map holding the same shared pointers, on n distinct
// integer keys in a fixed pseudo-random order. Each iteration touches every key once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/utils/data-structures/HashMap.h"

namespace {

using Value = std::shared_ptr<int>;

// Makes one reproducible set of keys and shared pointers and runs it through two maps, the
// engine's and the standard one. The get benchmarks fill their map before the timed loop and time
// look-ups alone; the set benchmarks build, refill and destroy a map inside it. Each pair of
// functions has the same steps, so a change to one has to be made in its counterpart too.
struct Data {
    std::vector<int32_t> keys;
    std::vector<Value> values;
};

// The fixed seed gives the engine's map and the standard map the same input for equal n.
Data makeData(int64_t n) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int32_t> pick(0, 1 << 30);
    std::unordered_set<int32_t> used;
    Data data;
    while (static_cast<int64_t>(data.keys.size()) < n) {
        const int32_t key = pick(random);
        // A key drawn twice is skipped and drawn again, so the loop ends with exactly n distinct
        // keys.
        if (used.insert(key).second) {
            data.keys.push_back(key);
            data.values.push_back(std::make_shared<int>(key));
        }
    }
    // Only the keys are shuffled, so a value's number need not match the key at its index. The
    // benchmarks pair them by index and never read the number.
    std::shuffle(data.keys.begin(), data.keys.end(), random);
    return data;
}

void HashMapGetOurs(benchmark::State& state) {
    const Data data = makeData(state.range(0));
    VelnoraCpp::HashMap<int32_t, int> map;
    for (size_t i = 0; i < data.keys.size(); ++i) {
        map.set(data.keys[i], data.values[i]);
    }
    for (auto _ : state) {
        for (int32_t key : data.keys) {
            Value value = map.get(key);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void HashMapGetRef(benchmark::State& state) {
    const Data data = makeData(state.range(0));
    std::unordered_map<int32_t, Value> map;
    for (size_t i = 0; i < data.keys.size(); ++i) {
        map.insert_or_assign(data.keys[i], data.values[i]);
    }
    for (auto _ : state) {
        for (int32_t key : data.keys) {
            const auto it = map.find(key);
            // Copies the shared pointer, so the reference count is paid for here as well.
            Value value = it == map.end() ? nullptr : it->second;
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Fills a fresh map with every key, then replaces every key's value once.
void HashMapSetOurs(benchmark::State& state) {
    const Data data = makeData(state.range(0));
    for (auto _ : state) {
        VelnoraCpp::HashMap<int32_t, int> map;
        for (size_t i = 0; i < data.keys.size(); ++i) {
            map.set(data.keys[i], data.values[i]);
        }
        for (size_t i = 0; i < data.keys.size(); ++i) {
            // Takes the values in reverse, so for n = 100 the key at index 0 changes from value 0
            // to value 99 and gets a different pointer.
            map.set(data.keys[i], data.values[data.keys.size() - 1 - i]);
        }
        benchmark::DoNotOptimize(map);
    }
    // Two passes over the keys: n = 100 counts as 200 items per iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

void HashMapSetRef(benchmark::State& state) {
    const Data data = makeData(state.range(0));
    for (auto _ : state) {
        std::unordered_map<int32_t, Value> map;
        for (size_t i = 0; i < data.keys.size(); ++i) {
            map.insert_or_assign(data.keys[i], data.values[i]);
        }
        for (size_t i = 0; i < data.keys.size(); ++i) {
            map.insert_or_assign(data.keys[i], data.values[data.keys.size() - 1 - i]);
        }
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

}  // namespace

// The argument is the n that the functions read through state.range(0).
BENCHMARK(HashMapGetOurs)->Name("HashMapGet_Ours")->Arg(100)->Arg(10000);
BENCHMARK(HashMapGetRef)->Name("HashMapGet_RefStdUnorderedMap")->Arg(100)->Arg(10000);
BENCHMARK(HashMapSetOurs)->Name("HashMapSet_Ours")->Arg(100)->Arg(10000);
BENCHMARK(HashMapSetRef)->Name("HashMapSet_RefStdUnorderedMap")->Arg(100)->Arg(10000);
